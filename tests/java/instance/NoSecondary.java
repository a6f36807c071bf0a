package instance;

/** A main class without secondaryMain: later instances get no answer from it. */
public class NoSecondary {
    public static void main(String[] args) throws Exception {
        Recorder.mainAndWait(args);
    }
}
