package zevtest;

import java.awt.SplashScreen;
import java.nio.file.Files;
import java.nio.file.Path;

// Reports what the runtime's splash screen looks like from inside the program. With exactly
// two arguments it then writes the first file and waits (up to 30 seconds) for the second, so
// a test can look at the screen while the program runs.
public class SplashProbe {
  public static void main(String[] args) throws Exception {
    try {
      SplashScreen splash = SplashScreen.getSplashScreen();
      if (splash == null) {
        System.out.println("splash absent");
      } else {
        System.out.println("splash present " + splash.getImageURL() + " " + splash.getSize().width + "x"
            + splash.getSize().height);
      }
    } catch (java.awt.HeadlessException e) {
      System.out.println("splash headless");
    }
    for (String arg : args) System.out.println("argument [" + arg + "]");
    System.out.flush();
    if (args.length == 2) {
      Files.writeString(Path.of(args[0]), "ready");
      for (int waited = 0; waited < 30000 && !Files.exists(Path.of(args[1])); waited += 50) Thread.sleep(50);
    }
  }
}
