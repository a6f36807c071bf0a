package modern;

/** An instance main taking the arguments. */
public class InstanceArguments {
    void main(String[] args) {
        System.out.println("instance main(String[]) " + String.join(",", args));
    }
}
