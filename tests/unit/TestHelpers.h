#pragma once

#include "platform/SystemFolders.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
// JUCE's own message pump (Linux and Windows), which its plug-in wrappers call the same way;
// runDispatchLoopUntil is compiled out without modal loops.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace kelotest
{

/** Runs the message loop of this (the message) thread until done() holds or the time is up; a
    deadline, not a timing check: done() is what the test asserts. */
inline bool pumpMessagesUntil(const std::function<bool()>& done, int timeoutMs = 3000)
{
    const auto endTime = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (!done())
    {
        if (juce::Time::getMillisecondCounter() > endTime)
            return false;
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
    }
    return true;
}

/** Dispatches pending messages, timers included, for the given time. */
inline void pumpMessagesFor(int milliseconds)
{
    pumpMessagesUntil([] { return false; }, milliseconds);
}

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
