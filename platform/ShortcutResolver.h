#pragma once

#include <juce_core/juce_core.h>

namespace ov::platform
{

/** Follows the operating system's file shortcuts: Windows ".lnk" files through the shell, symbolic links
    elsewhere. */
class ShortcutResolver
{
public:
    /** The file a shortcut points to, one step only; the file itself when it is no shortcut or the
        shortcut cannot be read. The target need not exist. */
    static juce::File resolve(const juce::File& file);

    /** A name for the folder that is the same whichever links lead to it, so that searches can tell
        when they come back to a folder they have already seen. */
    static juce::String getCanonicalPath(const juce::File& file);

private:
    ShortcutResolver() = delete;
};

} // namespace ov::platform
