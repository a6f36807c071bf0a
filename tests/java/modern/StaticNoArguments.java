package modern;

/** A static main without parameters, which java starts from Java 25 on. */
public class StaticNoArguments {
    static void main() {
        System.out.println("static main()");
    }
}
