package modern;

/** A private static main(String[]) does not count; the instance main() is the one. */
public class PrivateStatic {
    private static void main(String[] args) {
        System.out.println("private static main(String[]) called");
    }

    void main() {
        System.out.println("instance main() chosen");
    }
}
