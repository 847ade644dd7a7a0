#pragma once

namespace ov::pluginCore
{

/** Held by every open editor of the process, so that it goes with the last one: it then empties
    JUCE's image cache, which only editors fill, and closes the platform's X connection. What the
    heap keeps after the editor's memory is freed is the allocator's business, shared with the host:
    the plug-in never trims it. Message thread only. */
class LastEditorRelease
{
public:
    LastEditorRelease() = default;
    ~LastEditorRelease();

    LastEditorRelease(const LastEditorRelease&) = delete;
    LastEditorRelease& operator=(const LastEditorRelease&) = delete;
};

} // namespace ov::pluginCore
