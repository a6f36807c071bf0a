package modern;

/** The constructor an instance main needs throws: as an exception escaping main. */
public class ThrowingConstructor {
    ThrowingConstructor() {
        System.out.println("constructor runs");
        throw new IllegalStateException("constructor fails");
    }

    void main() {
        System.out.println("never");
    }
}
