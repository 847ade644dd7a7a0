#pragma once

#include "platform/SystemFolders.h"

#include <juce_core/juce_core.h>

namespace kelotest
{

/** A fresh folder that every per-user and all-users data path points into while it lives. */
class ScopedDataRoot
{
public:
    ScopedDataRoot()
        : root(juce::File::getSpecialLocation(juce::File::tempDirectory)
                   .getChildFile("kelo-test-" + juce::Uuid().toString()))
    {
        root.createDirectory();
        ov::platform::SystemFolders::setRootOverride(root);
    }

    ~ScopedDataRoot()
    {
        ov::platform::SystemFolders::setRootOverride({});
        root.deleteRecursively();
    }

    const juce::File& get() const { return root; }
    juce::File userFolder() const { return root.getChildFile("user"); }
    juce::File commonFolder() const { return root.getChildFile("common"); }
    juce::File settingsFile() const { return userFolder().getChildFile("Orvane/Kelo/Kelo.settings"); }

private:
    juce::File root;

    JUCE_DECLARE_NON_COPYABLE(ScopedDataRoot)
};

/** Sets an environment variable for the lifetime of the object and restores it afterwards. */
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* variableName, const char* value) : name(variableName)
    {
        if (const char* old = std::getenv(name))
        {
            hadValue = true;
            previous = old;
        }
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }

    ~ScopedEnvironment()
    {
        if (hadValue)
            setenv(name, previous.toRawUTF8(), 1);
        else
            unsetenv(name);
    }

private:
    const char* name;
    bool hadValue = false;
    juce::String previous;

    JUCE_DECLARE_NON_COPYABLE(ScopedEnvironment)
};

} // namespace kelotest
