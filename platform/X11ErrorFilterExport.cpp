// Compiled into each plug-in module itself, not into a static library, so that the module exports
// it: how other plug-ins' copies of the X error filter find this one.
#include "platform/X11ErrorFilter.h"

#include <juce_core/system/juce_TargetPlatform.h>

#if JUCE_LINUX || JUCE_BSD
// Never called from inside this module: a host that loads modules with global symbols would send
// the call to another module's.
extern "C" __attribute__((visibility("default"))) const void* ov_pluginCore_x11ErrorFilterPeer_v1()
{
    return ov::platform::X11ErrorFilter::getPeer();
}
#endif
