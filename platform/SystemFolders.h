#pragma once

#include <juce_core/juce_core.h>

namespace ov::platform
{

/** The operating system's per-user and all-users data folders.

    Windows: the shell's roaming application-data and program-data folders. Linux: the XDG
    per-user configuration folder and the per-user data folder, both writable without root.

    A failed query gives the empty file, never a folder at the filesystem root. Setting a root
    override (or the environment variable ORVANE_DATA_ROOT) puts both below that folder, as
    "user" and "common"; tests use it so that they never touch a real home folder. */
class SystemFolders
{
public:
    static juce::File getUserApplicationDataFolder();
    static juce::File getCommonApplicationDataFolder();

    /** Empty file: use the environment variable, if any, or the real folders. */
    static void setRootOverride(const juce::File& root);
    static juce::File getRootOverride();

    static constexpr const char* rootOverrideVariable = "ORVANE_DATA_ROOT";

private:
    SystemFolders() = delete;
};

} // namespace ov::platform
