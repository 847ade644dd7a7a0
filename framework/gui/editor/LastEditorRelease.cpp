#include "framework/gui/editor/LastEditorRelease.h"

#include "platform/X11Connection.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ov::pluginCore
{

LastEditorRelease::~LastEditorRelease()
{
    // Only editors put images there (file icons); the cache would keep them a while longer.
    juce::ImageCache::releaseUnusedImages();
    // Only editors ask the window system about their windows.
    platform::X11Connection::close();
}

} // namespace ov::pluginCore
