package modern;

/** Both forms: the one taking String[] is preferred, static or not. */
public class Preferred {
    static void main() {
        System.out.println("static main()");
    }

    void main(String[] args) {
        System.out.println("instance main(String[]) " + args.length);
    }
}
