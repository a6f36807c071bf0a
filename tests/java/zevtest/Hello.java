package zevtest;

/** The smallest program, for start-up measurements. */
public class Hello {
    public static void main(String[] args) {
        System.out.println("Hello");
    }
}
