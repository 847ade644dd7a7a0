/*
 * Redirects the data folder variable of the process for as long as an object lives: the
 * constructor keeps the old value, makes a uniquely named folder and points the variable at it,
 * and the destructor undoes both.
 */
#include "ScopedDataRoot.h"

#include <cstdlib>

namespace ov::kelo::hosttest
{
namespace
{
constexpr const char* dataRootVariable = "ORVANE_DATA_ROOT";

std::optional<std::string> readVariable()
{
    if (const char* value = std::getenv(dataRootVariable))
        return std::string(value);
    return std::nullopt;
}

// Fixed at first use: the folder CTest hands us, else the system's temporary folder.
const juce::File& baseFolder()
{
    // The first constructor call gets here before it overwrites the variable, so later or nested
    // objects share this base instead of placing their folders inside another run's.
    static const juce::File base = []
    {
        if (const auto value = readVariable(); value && juce::File::isAbsolutePath(juce::String(*value)))
            return juce::File(juce::String(*value));
        return juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("kelo-host-tests");
    }();
    return base;
}
} // namespace

ScopedDataRoot::ScopedDataRoot()
    : folder(baseFolder().getChildFile("run-" + juce::Uuid().toDashedString())), previousValue(readVariable())
{
    folder.createDirectory();
    ::setenv(dataRootVariable, folder.getFullPathName().toRawUTF8(), 1);
}

ScopedDataRoot::~ScopedDataRoot()
{
    if (previousValue)
        ::setenv(dataRootVariable, previousValue->c_str(), 1);
    else
        ::unsetenv(dataRootVariable);

    folder.deleteRecursively();
}

} // namespace ov::kelo::hosttest
