package runnable;

import java.lang.reflect.Field;

/**
 * The main class of a runnable jar whose manifest names a launcher agent, opens java.lang
 * and enables native access. Prints what of that it was granted; with "native" it calls a
 * restricted method, which Java 24 and later warn about unless native access is enabled.
 */
public class Main {
    public static void main(String[] args) throws Exception {
        System.out.println("agent before main: " + System.getProperty("runnable.agent", "no"));
        Field value = String.class.getDeclaredField("value");
        try {
            value.setAccessible(true);
            System.out.println("java.lang opened: yes");
        } catch (RuntimeException e) {
            System.out.println("java.lang opened: no (" + e.getClass().getSimpleName() + ")");
        }
        if (args.length > 0 && args[0].equals("native")) {
            try {
                System.loadLibrary("zevlaunch-no-such-library");
            } catch (UnsatisfiedLinkError expected) {
                System.out.println("restricted method called");
            }
        }
    }
}
