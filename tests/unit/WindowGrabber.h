#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelotest
{

/** What the X server shows in a component's own window, read back with XGetImage through the test
    program's own connection: the pixels a user sees, not a fresh rendering of the component. */
class WindowGrabber
{
public:
    /** The window's pixels at its physical size (RGB); a null image without a window or display. */
    static juce::Image grab(juce::Component& topLevel);

    /** Grabs until two grabs some time apart agree, so that repaints under way have landed; null
        when the window did not settle within the time-out. */
    static juce::Image grabSettled(juce::Component& topLevel, int timeoutMs = 3000);

    /** Positions of the first pixel where the two images differ, or (-1, -1) when they are equal
        (images of different sizes differ at (0, 0)). */
    static juce::Point<int> firstDifference(const juce::Image& a, const juce::Image& b);

private:
    WindowGrabber() = delete;
};

} // namespace kelotest
