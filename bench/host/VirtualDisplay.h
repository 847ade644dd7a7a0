#pragma once

#include <string>

namespace kelohostbench
{

/** Makes the bare X server look like a user's display to JUCE, before JUCE reads its displays:
    the work area a window manager publishes (without it JUCE ignores RandR altogether), and a mode
    with a refresh rate on the server's one output (Xvfb's own has none, and JUCE then drives every
    window's display callbacks at 100 Hz). */
class VirtualDisplay
{
public:
    /** An error message, or empty when the display now refreshes at refreshHz for JUCE. */
    static std::string setUp(int refreshHz);

private:
    VirtualDisplay() = delete;
};

} // namespace kelohostbench
