package zevtest;

/** Writes one line to System.out and one to System.err (the first argument is the tag). */
public class Streams {
    public static void main(String[] args) {
        String tag = args.length > 0 ? args[0] : "run";
        System.out.println("out " + tag + " \u00e4\u00f6\u00fc");
        System.err.println("err " + tag + " \u00e4\u00f6\u00fc");
    }
}
