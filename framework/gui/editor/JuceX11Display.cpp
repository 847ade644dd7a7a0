#include "framework/gui/editor/JuceX11Display.h"

// juce_core defines JUCE_LINUX and JUCE_BSD: JUCE's X headers are asked for under the same condition
// that uses them below, before juce_gui_basics comes.
#include <juce_core/juce_core.h>

#if JUCE_LINUX || JUCE_BSD
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif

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
