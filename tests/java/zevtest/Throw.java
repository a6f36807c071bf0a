package zevtest;

/** Lets an exception with non-ASCII text escape main. */
public class Throw {
    public static void main(String[] args) {
        System.out.println("about to throw");
        throw new IllegalStateException("Fehler \u00e4\u00f6\u00fc \u2713 \u4f8b\u5916");
    }
}
