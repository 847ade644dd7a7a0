#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace kelotest
{

/** The variable that moves every per-user and all-users data folder of the plug-in below one folder. */
constexpr const char* dataRootVariable = "ORVANE_DATA_ROOT";

/** Tells the code under test of the folder through the environment: what a loaded bundle, which
    shares no code with the test, reads. */
struct DataRootThroughEnvironment
{
    void apply(const juce::File& folder)
    {
        if (const char* value = std::getenv(dataRootVariable))
            previous = std::string(value);
        ::setenv(dataRootVariable, folder.getFullPathName().toRawUTF8(), 1);
    }

    void restore()
    {
        if (previous)
            ::setenv(dataRootVariable, previous->c_str(), 1);
        else
            ::unsetenv(dataRootVariable);
    }

    std::optional<std::string> previous;
};

/** A fresh folder that every per-user and all-users data path points into while it lives, so that
    settings and presets never land in a real home folder; removed afterwards. Where the folder is
    made: below the folder the variable names when the run starts (CTest sets it for the host tests),
    else below the system's temporary folder. Applier says how the code under test learns of it. */
template <typename Applier> class BasicScopedDataRoot
{
public:
    BasicScopedDataRoot() : root(baseFolder().getChildFile("run-" + juce::Uuid().toDashedString()))
    {
        root.createDirectory();
        applier.apply(root);
    }

    ~BasicScopedDataRoot()
    {
        applier.restore();
        root.deleteRecursively();
    }

    const juce::File& get() const { return root; }
    juce::File userFolder() const { return root.getChildFile("user"); }
    juce::File commonFolder() const { return root.getChildFile("common"); }
    juce::File settingsFile() const { return userFolder().getChildFile("Orvane/Kelo/Kelo.settings"); }

private:
    static const juce::File& baseFolder()
    {
        static const juce::File base = []
        {
            if (const char* value = std::getenv(dataRootVariable))
                if (const auto text = juce::String::fromUTF8(value); juce::File::isAbsolutePath(text))
                    return juce::File(text);
            return juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("kelo-tests");
        }();
        return base;
    }

    juce::File root;
    Applier applier;

    JUCE_DECLARE_NON_COPYABLE(BasicScopedDataRoot)
};

} // namespace kelotest
