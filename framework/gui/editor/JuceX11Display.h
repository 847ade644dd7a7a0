#pragma once

namespace ov::pluginCore
{

/** JUCE's own X connection, the one the editor's windows use. Apart from the editor's code because
    the X11 headers' macros clash with JUCE's. */
class JuceX11Display
{
public:
    /** An X11 Display*, opening JUCE's connection if need be; null without X11 or a display. */
    static void* get();

private:
    JuceX11Display() = delete;
};

} // namespace ov::pluginCore
