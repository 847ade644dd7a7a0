#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace ov::pluginCore
{

/** What an editor asks of the world outside the plug-in: whether the host is in front, which display
    a point or an area stands on, and the time. system() gives the real answers; tests give their
    own. */
struct EditorServices
{
    /** One display in logical (desktop) coordinates. */
    struct Display
    {
        juce::Rectangle<int> totalArea;
        juce::Rectangle<int> userArea;
        double scale = 1.0;

        bool operator==(const Display& other) const
        {
            return totalArea == other.totalArea && userArea == other.userArea && scale == other.scale;
        }
        bool operator!=(const Display& other) const { return !operator==(other); }
    };

    /** nativeWindow: the editor's top-level window handle, or null. Unknown counts as in front. */
    std::function<bool(void* nativeWindow)> hostHasFocus;
    /** None when there is no display at all. */
    std::function<std::optional<Display>(juce::Point<int> screenPoint)> displayForPoint;
    std::function<std::optional<Display>(juce::Rectangle<int> screenArea)> displayForArea;
    /** Milliseconds since 1970. */
    std::function<juce::int64()> currentTimeMillis;

    /** The platform's focus probe, JUCE's display list and the system clock. */
    static EditorServices system();
};

} // namespace ov::pluginCore
