/*
 * Fills the EditorServices functions with the real sources; the display list is asked anew at each
 * call, so a changed screen layout is seen.
 */
#include "framework/gui/editor/EditorServices.h"

#include "platform/HostFocusProbe.h"

namespace ov::pluginCore
{
namespace
{
// Copies the fields, so the answer holds no pointer into JUCE's display list.
std::optional<EditorServices::Display> toDisplay(const juce::Displays::Display* display)
{
    if (display == nullptr)
        return std::nullopt;
    return EditorServices::Display{display->totalArea, display->userArea, display->scale};
}
} // namespace

EditorServices EditorServices::system()
{
    EditorServices services;
    services.hostHasFocus = [](void* nativeWindow)
    { return platform::HostFocusProbe::hostHasFocus(nativeWindow); };
    services.displayForPoint = [](juce::Point<int> point)
    { return toDisplay(juce::Desktop::getInstance().getDisplays().getDisplayForPoint(point)); };
    // false: the area is in logical coordinates, not physical pixels.
    services.displayForArea = [](juce::Rectangle<int> area)
    { return toDisplay(juce::Desktop::getInstance().getDisplays().getDisplayForRect(area, false)); };
    services.currentTimeMillis = [] { return juce::Time::currentTimeMillis(); };
    return services;
}

} // namespace ov::pluginCore
