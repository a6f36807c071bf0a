package zevtest;

/** A class without a main method. */
public class NoMain {
    public static int notMain(String[] args) {
        return 0;
    }
}
