package zevtest;

/** Ends the VM with the code given as first argument (3 without one). */
public class Exit {
    public static void main(String[] args) {
        System.exit(args.length > 0 ? Integer.parseInt(args[0]) : 3);
    }
}
