package modern;

/** An instance main without parameters, called on an object the class makes. */
public class InstanceNoArguments {
    private final String made = "made by the constructor";

    void main() {
        System.out.println("instance main() " + made);
    }
}
