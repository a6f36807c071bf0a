package instance;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardOpenOption;

/**
 * What the single-instance test programs share. Every call is recorded as one line in the
 * file that ZEV_INSTANCE_RECORD names: the kind of call, then each argument in brackets
 * ("secondary [a] [] [b]"). main waits until the file that ZEV_INSTANCE_STOP names exists
 * and then ends the VM with the number written in it, or returns when it says "return".
 */
final class Recorder {
    private Recorder() {}

    static String describe(String kind, String[] args) {
        StringBuilder line = new StringBuilder(kind);
        for (String arg : args) line.append(" [").append(arg).append(']');
        return line.toString();
    }

    static synchronized void record(String line) {
        String file = System.getenv("ZEV_INSTANCE_RECORD");
        if (file == null) return;
        try {
            Files.write(Paths.get(file), (line + "\n").getBytes(StandardCharsets.UTF_8),
                    StandardOpenOption.CREATE, StandardOpenOption.APPEND);
        } catch (IOException e) {
            throw new IllegalStateException(e);
        }
    }

    /** Waits (at most two minutes) until the file named by the variable exists; its text. */
    static String awaitFile(String variable) throws Exception {
        String name = System.getenv(variable);
        if (name == null) return "";
        Path file = Paths.get(name);
        long limit = System.nanoTime() + 120_000_000_000L;
        while (!Files.exists(file) && System.nanoTime() < limit) Thread.sleep(10);
        return Files.exists(file) ? new String(Files.readAllBytes(file), StandardCharsets.UTF_8).trim() : "";
    }

    static void mainAndWait(String[] args) throws Exception {
        record(describe("main", args));
        String code = awaitFile("ZEV_INSTANCE_STOP");
        if (code.equals("return")) return;
        System.exit(code.isEmpty() ? 0 : Integer.parseInt(code));
    }

    /** "hold" as the first argument keeps a call until the ZEV_INSTANCE_RELEASE file exists. */
    static void holdIfAsked(String[] args) throws Exception {
        if (args.length > 0 && args[0].equals("hold")) awaitFile("ZEV_INSTANCE_RELEASE");
    }
}
