/*
 * Exposes one plug-in instance's use of the X error filter through plain C functions. Creating an
 * instance takes a Scope, opens a connection and registers it; destroying it undoes these steps in
 * reverse, and the two counters read the filter directly.
 */
#include "FilterModule.h"

#include "platform/X11ErrorFilter.h"

#include <X11/Xlib.h>

using ov::platform::X11ErrorFilter;

namespace
{
struct Instance
{
    // Held from before XOpenDisplay runs until after XCloseDisplay, because it is built with the
    // Instance and goes only with the delete.
    X11ErrorFilter::Scope scope;
    Display* display = nullptr;
};
} // namespace

#define FILTER_MODULE_API __attribute__((visibility("default")))

extern "C"
{
    FILTER_MODULE_API void* filterModuleCreateInstance()
    {
        auto* instance = new Instance;
        instance->display = XOpenDisplay(nullptr);
        // As the editor base does when an editor opens.
        X11ErrorFilter::addConnection(instance->display);
        X11ErrorFilter::reinstallIfBypassed();
        return instance;
    }

    FILTER_MODULE_API void filterModuleDestroyInstance(void* instance)
    {
        auto* i = static_cast<Instance*>(instance);
        X11ErrorFilter::removeConnection(i->display);
        if (i->display != nullptr)
            XCloseDisplay(i->display);
        delete i;
    }

    FILTER_MODULE_API void* filterModuleConnection(void* instance)
    {
        return static_cast<Instance*>(instance)->display;
    }

    FILTER_MODULE_API unsigned long filterModuleErrorCount(void* display)
    {
        return X11ErrorFilter::getErrorCount(display);
    }

    FILTER_MODULE_API unsigned long filterModuleEntryCount()
    {
        return X11ErrorFilter::getEntryCount();
    }
}
