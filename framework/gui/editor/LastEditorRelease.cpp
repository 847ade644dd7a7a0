#include "framework/gui/editor/LastEditorRelease.h"

#include "platform/X11Connection.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ov::pluginCore
{

LastEditorRelease::LastEditorRelease(std::function<void()> returnFreedMemoryToUse)
    : returnFreedMemory(std::move(returnFreedMemoryToUse))
{
}

LastEditorRelease::~LastEditorRelease()
{
    // Only editors put images there (file icons); the cache would keep them a while longer.
    juce::ImageCache::releaseUnusedImages();
    // Only editors ask the window system about their windows.
    platform::X11Connection::close();

    // Later, on the message thread: the host takes the editor's window, and the window its image,
    // down only after the editor itself has gone.
    if (returnFreedMemory)
        juce::MessageManager::callAsync(returnFreedMemory);
}

} // namespace ov::pluginCore
