/** A modular application; its jar names app.Main as the module's main class. */
module app {
    requires greeter;
}
