package instance;

/** A main class whose secondaryMain is the void form; its answer is 0, given before the call. */
public class VoidForm {
    public static void main(String[] args) throws Exception {
        Recorder.mainAndWait(args);
    }

    public static void secondaryMain(String[] args) throws Exception {
        Recorder.record(Recorder.describe("secondary", args));
        Recorder.holdIfAsked(args);
        Recorder.record(Recorder.describe("returned", args));
    }
}
