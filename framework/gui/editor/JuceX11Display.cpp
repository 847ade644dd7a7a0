#if defined(__linux__) || defined(__FreeBSD__)
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif

#include "framework/gui/editor/JuceX11Display.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ov::pluginCore
{

void* JuceX11Display::get()
{
#if JUCE_LINUX || JUCE_BSD
    if (auto* windowSystem = juce::XWindowSystem::getInstance())
        return windowSystem->getDisplay();
#endif
    return nullptr;
}

} // namespace ov::pluginCore
