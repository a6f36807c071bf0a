package zevtest;

import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;

/**
 * A service program for the systemd tests. With "hold" it installs a shutdown hook, prints
 * what it sees of NOTIFY_SOCKET, creates the file that ZEV_GO names and waits until the VM
 * is ended (SIGTERM). Otherwise it
 * waits (two minutes at most) until the file that ZEV_GO names exists, so that the test sees
 * what the service manager heard before the program printed anything, prints what it sees
 * of NOTIFY_SOCKET and then returns, or ends the VM with the number given.
 */
public class Notified {
    public static void main(String[] args) throws Exception {
        String how = args.length > 0 ? args[0] : "return";
        if (how.equals("hold")) {
            Runtime.getRuntime().addShutdownHook(new Thread(() -> {
                System.out.println("shutdown hook");
                System.out.flush();
            }));
            report();
            Files.createFile(Paths.get(System.getenv("ZEV_GO")));
            Thread.sleep(Long.MAX_VALUE);
        }
        Path go = Paths.get(System.getenv("ZEV_GO"));
        long limit = System.nanoTime() + 120_000_000_000L;
        while (!Files.exists(go) && System.nanoTime() < limit) Thread.sleep(10);
        report();
        if (!how.equals("return")) System.exit(Integer.parseInt(how));
    }

    private static void report() {
        System.out.println("NOTIFY_SOCKET=" + System.getenv("NOTIFY_SOCKET"));
        System.out.flush();
    }
}
