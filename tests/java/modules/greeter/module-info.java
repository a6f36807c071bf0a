/** The library module the application module requires. */
module greeter {
    exports greeter;
}
