package instance;

/**
 * A main class whose secondaryMain is the int form. The answer: a first argument that is a
 * number n gives n + 100, "throw" throws, anything else (or nothing) gives -5.
 */
public class IntForm {
    public static void main(String[] args) throws Exception {
        Recorder.mainAndWait(args);
    }

    public static int secondaryMain(String[] args) throws Exception {
        Recorder.record(Recorder.describe("secondary", args));
        Recorder.holdIfAsked(args);
        if (args.length > 0 && args[0].equals("throw")) throw new IllegalStateException("secondaryMain throws");
        int answer = -5;
        if (args.length > 0 && args[0].matches("-?\\d+")) answer = Integer.parseInt(args[0]) + 100;
        Recorder.record("returned " + answer);
        return answer;
    }
}
