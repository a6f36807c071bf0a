package zevtest;

/** Prints the runtime it runs on (java.home, java.version) and its arguments; java.base only. */
public class RuntimeHome {
    public static void main(String[] args) {
        System.out.println("java.home=" + System.getProperty("java.home"));
        System.out.println("java.version=" + System.getProperty("java.version"));
        for (String arg : args) {
            System.out.println("[" + arg + "]");
        }
    }
}
