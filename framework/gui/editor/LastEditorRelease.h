#pragma once

#include <functional>

namespace ov::pluginCore
{

/** Held by every open editor of the process, so that it goes with the last one: it then empties
    JUCE's image cache, which only editors fill, closes the platform's X connection, and afterwards
    hands the freed memory back to the system. Message thread only. */
class LastEditorRelease
{
public:
    /** returnFreedMemory: what gives freed memory back (may be empty). */
    explicit LastEditorRelease(std::function<void()> returnFreedMemory);
    ~LastEditorRelease();

    LastEditorRelease(const LastEditorRelease&) = delete;
    LastEditorRelease& operator=(const LastEditorRelease&) = delete;

private:
    std::function<void()> returnFreedMemory;
};

} // namespace ov::pluginCore
