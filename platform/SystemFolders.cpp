/*
 * Works out the two data folders afresh on each call: a root override first, then the shell's
 * folders on Windows, or the XDG variables and then HOME elsewhere. Nothing is cached, so a
 * changed override takes effect at the next query. The injected root is the only shared state,
 * guarded by a mutex.
 */
#include "platform/SystemFolders.h"

#if JUCE_WINDOWS
#include <shlobj.h>
#include <windows.h>
#endif

#include <cstdlib>
#include <mutex>

namespace ov::platform
{
namespace
{
std::mutex overrideMutex;
juce::File injectedRoot;

juce::File absoluteFolderFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr)
        return {};

    const juce::String text = juce::String::fromUTF8(value).trim();
    // A relative value such as "config" would depend on the working directory, so it counts as
    // unset.
    if (text.isEmpty() || !juce::File::isAbsolutePath(text))
        return {};

    const juce::File folder(text);
    // A filesystem root is its own parent. With HOME set to "/", this gives the empty file, and
    // homeChild then passes that on instead of "/.config".
    return folder.getParentDirectory() == folder ? juce::File() : folder;
}

#if JUCE_WINDOWS
juce::File shellFolder(int csidl)
{
    WCHAR buffer[MAX_PATH + 1] = {};
    if (SHGetSpecialFolderPathW(nullptr, buffer, csidl, FALSE))
        return juce::File(juce::String(buffer));
    return {};
}
#else
juce::File homeChild(const char* relativePath)
{
    const auto home = absoluteFolderFromEnvironment("HOME");
    return home == juce::File() ? juce::File() : home.getChildFile(relativePath);
}
#endif
} // namespace

void SystemFolders::setRootOverride(const juce::File& root)
{
    const std::lock_guard<std::mutex> lock(overrideMutex);
    injectedRoot = root;
}

juce::File SystemFolders::getRootOverride()
{
    {
        // The lock covers only the copy of the injected root, which wins over the environment
        // variable read after it.
        const std::lock_guard<std::mutex> lock(overrideMutex);
        if (injectedRoot != juce::File())
            return injectedRoot;
    }
    return absoluteFolderFromEnvironment(rootOverrideVariable);
}

juce::File SystemFolders::getUserApplicationDataFolder()
{
    if (const auto root = getRootOverride(); root != juce::File())
        return root.getChildFile("user");

#if JUCE_WINDOWS
    return shellFolder(CSIDL_APPDATA);
#else
    if (const auto xdg = absoluteFolderFromEnvironment("XDG_CONFIG_HOME"); xdg != juce::File())
        return xdg;
    return homeChild(".config");
#endif
}

juce::File SystemFolders::getCommonApplicationDataFolder()
{
    if (const auto root = getRootOverride(); root != juce::File())
        return root.getChildFile("common");

#if JUCE_WINDOWS
    return shellFolder(CSIDL_COMMON_APPDATA);
#else
    if (const auto xdg = absoluteFolderFromEnvironment("XDG_DATA_HOME"); xdg != juce::File())
        return xdg;
    return homeChild(".local/share");
#endif
}

} // namespace ov::platform
