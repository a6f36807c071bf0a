package greeter;

public final class Greeter {
    private Greeter() {}

    public static String greet(String[] names) {
        return "hello " + String.join(",", names);
    }
}
