package zevtest;

import java.io.BufferedReader;
import java.io.InputStreamReader;

/**
 * A command-line program. "echo" writes its other arguments to System.out, a line to
 * System.err, then reads one line of System.in and writes it back. "wait" registers a
 * shutdown hook, says "ready" and sleeps for a minute, so that a test can interrupt it.
 */
public class Console {
    public static void main(String[] args) throws Exception {
        String mode = args.length > 0 ? args[0] : "echo";
        if (mode.equals("wait")) {
            Runtime.getRuntime().addShutdownHook(new Thread(() -> System.out.println("shutdown hook")));
            System.out.println("ready");
            Thread.sleep(60000);
            return;
        }
        StringBuilder words = new StringBuilder("out");
        for (int i = 1; i < args.length; i++) words.append(" [").append(args[i]).append(']');
        System.out.println(words);
        System.err.println("err line");
        String line = new BufferedReader(new InputStreamReader(System.in)).readLine();
        System.out.println("echo [" + line + "]");
    }
}
