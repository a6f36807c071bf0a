package modern;

/** Declares no main: Base's counts. */
public class Inherited extends Base {}
