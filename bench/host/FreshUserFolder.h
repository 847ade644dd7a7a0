#pragma once

#include <juce_core/juce_core.h>

namespace kelohostbench
{

/** A new, empty user: HOME, XDG_CONFIG_HOME and ORVANE_DATA_ROOT point into a new temporary folder
    for the rest of the run, so that nothing a user saved (the editor's size, above all) counts. The
    only setting written is the update check switched off: a benchmark never reaches the network. */
class FreshUserFolder
{
public:
    /** Sets the environment; call before the plug-in is loaded. */
    FreshUserFolder();
    ~FreshUserFolder();

    /** Needs JUCE's message manager (a properties file notifies its listeners asynchronously). */
    bool switchOffUpdateChecks() const;

    const juce::File& get() const noexcept { return root; }

private:
    juce::File root;

    JUCE_DECLARE_NON_COPYABLE(FreshUserFolder)
};

} // namespace kelohostbench
