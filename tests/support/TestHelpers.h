#pragma once

#include "platform/SystemFolders.h"
#include "support/MessagePump.h"
#include "support/ScopedDataRoot.h"

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace kelotest
{

/** Tells the code under test of the folder directly: the tests share the process with it. */
struct DataRootInProcess
{
    void apply(const juce::File& folder) { ov::platform::SystemFolders::setRootOverride(folder); }
    void restore() { ov::platform::SystemFolders::setRootOverride({}); }
};

/** A data root for code that runs in the test's own process. */
using ScopedDataRoot = BasicScopedDataRoot<DataRootInProcess>;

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
