#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kelohostbench
{

/** An area of the X screen as the server shows it (a hosted editor lives in the plug-in's own X
    window, which the host's component snapshot can't see), saved as PNG. */
class ScreenGrab
{
public:
    static bool save(juce::Rectangle<int> screenArea, const juce::File& file);

private:
    ScreenGrab() = delete;
};

} // namespace kelohostbench
