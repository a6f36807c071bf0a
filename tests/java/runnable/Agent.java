package runnable;

import java.lang.instrument.Instrumentation;

/** The jar's Launcher-Agent-Class: runs before main when the runtime applies the manifest. */
public class Agent {
    public static void agentmain(String arguments, Instrumentation instrumentation) {
        System.setProperty("runnable.agent", "yes");
    }
}
