package app;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;

/**
 * A module's single-instance program, recording as tests/java/instance does: main records
 * "main [args]" in the ZEV_INSTANCE_RECORD file and waits for the ZEV_INSTANCE_STOP file,
 * whose number ends the VM; secondaryMain records "secondary [args]".
 */
public class Instance {
    public static void main(String[] args) throws Exception {
        record("main", args);
        Path stop = Path.of(System.getenv("ZEV_INSTANCE_STOP"));
        for (long limit = System.nanoTime() + 120_000_000_000L; !Files.exists(stop) && System.nanoTime() < limit;) {
            Thread.sleep(10);
        }
        String code = Files.exists(stop) ? Files.readString(stop).trim() : "";
        System.exit(code.isEmpty() || code.equals("return") ? 0 : Integer.parseInt(code));
    }

    public static void secondaryMain(String[] args) throws Exception {
        record("secondary", args);
    }

    private static synchronized void record(String kind, String[] args) throws Exception {
        StringBuilder line = new StringBuilder(kind);
        for (String arg : args) line.append(" [").append(arg).append(']');
        Files.writeString(Path.of(System.getenv("ZEV_INSTANCE_RECORD")), line + "\n", StandardCharsets.UTF_8,
                StandardOpenOption.CREATE, StandardOpenOption.APPEND);
    }
}
