package modern;

/** A main the subclass inherits. */
public class Base {
    protected void main(String[] args) {
        System.out.println("inherited main(String[]) on " + getClass().getName());
    }
}
