package zevtest;

import java.io.FileDescriptor;
import java.io.FileOutputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;

/** Prints its arguments, one per line in brackets, in UTF-8 whatever the locale. */
public class Arguments {
    public static void main(String[] args) {
        PrintStream out = new PrintStream(new FileOutputStream(FileDescriptor.out), true, StandardCharsets.UTF_8);
        out.println("count=" + args.length);
        for (String arg : args) {
            out.println("[" + arg + "]");
        }
    }
}
