package zevtest;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/**
 * main returns at once while a non-daemon thread runs for a second. A shutdown hook names
 * the thread that ends the VM, so a test sees who destroyed it and that it waited.
 */
public class Background {
    public static void main(String[] args) throws Exception {
        Runtime.getRuntime().addShutdownHook(new Thread(() -> {
            List<String> names = new ArrayList<>();
            for (Thread thread : Thread.getAllStackTraces().keySet()) {
                if (!thread.isDaemon() && thread != Thread.currentThread()) names.add(thread.getName());
            }
            Collections.sort(names);
            System.out.println("shutdown, non-daemon threads " + names);
            System.out.flush();
        }));
        Thread worker = new Thread(() -> {
            try {
                Thread.sleep(1000);
            } catch (InterruptedException e) {
                return;
            }
            System.out.println("background ends");
            System.out.flush();
            if (args.length > 0) System.exit(Integer.parseInt(args[0]));
        }, "worker");
        worker.start();
        System.out.println("main returns");
        System.out.flush();
    }
}
