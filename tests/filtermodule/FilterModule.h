#pragma once

/** A stand-in for one plug-in built on the framework, as far as X errors go: its own copy of the X
    error filter, built into a module of its own. Tests load it with dlopen (RTLD_LOCAL), as a host
    loads a plug-in, and reach it through these names only. */
extern "C"
{
    /** An instance with an editor open: holds the filter, adds a connection of its own to it. */
    void* filterModuleCreateInstance();
    void filterModuleDestroyInstance(void* instance);

    /** The instance's own X connection (a Display*). */
    void* filterModuleConnection(void* instance);

    /** How many errors the module's filter took on that connection. */
    unsigned long filterModuleErrorCount(void* display);

    /** How many times the module's handler was entered. */
    unsigned long filterModuleEntryCount();
}
