#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

namespace ov::kelo::hosttest
{

/** Gives the plug-in a fresh data folder of its own: ORVANE_DATA_ROOT points at a new, unique
    folder while this object lives, so settings and presets never land in a real home folder.
    The previous value of the variable comes back and the folder is removed afterwards. */
class ScopedDataRoot
{
public:
    ScopedDataRoot();
    ~ScopedDataRoot();

    const juce::File& getFolder() const { return folder; }

private:
    juce::File folder;
    std::optional<std::string> previousValue;

    JUCE_DECLARE_NON_COPYABLE(ScopedDataRoot)
};

} // namespace ov::kelo::hosttest
