package app;

/** Prints what a module's main sees: its module, the greeting of the module it requires, the class path and sun.java.command. */
public class Main {
    public static void main(String[] args) {
        System.out.println(greeter.Greeter.greet(args));
        System.out.println("module: " + Main.class.getModule().getName());
        System.out.println("java.class.path=" + System.getProperty("java.class.path"));
        System.out.println("sun.java.command=" + System.getProperty("sun.java.command"));
    }
}
