package zevtest;

/** A service's main class with a stop method in its (String[]) form, for the inspector. */
public class Stoppable {
    private static volatile boolean stopped;

    public static void main(String[] args) throws Exception {
        while (!stopped) Thread.sleep(10);
    }

    public static void stop(String[] args) {
        stopped = true;
    }
}
