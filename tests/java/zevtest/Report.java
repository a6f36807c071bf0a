package zevtest;

import java.io.FileDescriptor;
import java.io.FileOutputStream;
import java.io.PrintStream;
import java.lang.management.ManagementFactory;
import java.nio.charset.StandardCharsets;

/** Prints what the VM was given: class path, input arguments, memory, environment. */
public class Report {
    public static void main(String[] args) {
        PrintStream out = new PrintStream(new FileOutputStream(FileDescriptor.out), true, StandardCharsets.UTF_8);
        out.println("java.class.path=" + System.getProperty("java.class.path"));
        out.println("java.library.path=" + System.getProperty("java.library.path"));
        for (String argument : ManagementFactory.getRuntimeMXBean().getInputArguments()) {
            out.println("input=" + argument);
        }
        out.println("max.memory=" + Runtime.getRuntime().maxMemory());
        out.println("ZEV_APP_DIR=" + System.getenv("ZEV_APP_DIR"));
        out.println("ZEV_JVM_HOME=" + System.getenv("ZEV_JVM_HOME"));
        out.println("ZEV_JVM_PATH=" + System.getenv("ZEV_JVM_PATH"));
        out.println("PATH=" + System.getenv("PATH"));
        out.println("thread=" + Thread.currentThread().getName());
    }
}
