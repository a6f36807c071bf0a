package instance;

/**
 * A system class loader (-Djava.system.class.loader=instance.SlowStart) that takes a while
 * to be made: the VM makes it while it is being created, so a first instance that uses it
 * is still starting its runtime for that long. It records when it is done.
 */
public class SlowStart extends ClassLoader {
    public SlowStart(ClassLoader parent) throws InterruptedException {
        super(parent);
        Thread.sleep(1500);
        Recorder.record("runtime started");
    }
}
