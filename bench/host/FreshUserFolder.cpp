/*
 * Builds a throwaway folder tree, points three environment variables into it and deletes it when
 * the object goes. The variables are not put back, so the object has to outlive whatever still
 * reads them; main declares it before JUCE's initialiser, so it is destroyed after it.
 */
#include "FreshUserFolder.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdlib>

namespace kelohostbench
{

FreshUserFolder::FreshUserFolder()
    : root(juce::File::getSpecialLocation(juce::File::tempDirectory)
               .getNonexistentChildFile("KeloHostBench", ""))
{
    root.getChildFile("home/.config").createDirectory();
    root.getChildFile("data").createDirectory();
    ::setenv("HOME", root.getChildFile("home").getFullPathName().toRawUTF8(), 1);
    ::setenv("XDG_CONFIG_HOME", root.getChildFile("home/.config").getFullPathName().toRawUTF8(), 1);
    ::setenv("ORVANE_DATA_ROOT", root.getChildFile("data").getFullPathName().toRawUTF8(), 1);
}

FreshUserFolder::~FreshUserFolder()
{
    root.deleteRecursively();
}

bool FreshUserFolder::switchOffUpdateChecks() const
{
    // Where the plug-in keeps its per-user settings below the data root.
    const auto file = root.getChildFile("data/user/Orvane/Kelo/Kelo.settings");
    if (!file.getParentDirectory().createDirectory())
        return false;
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    juce::PropertiesFile settings(file, options);
    settings.setValue("settings", "<settings checkForUpdates=\"0\"/>");
    // Saving here, rather than leaving it to the destructor, lets a failed write reach the caller
    // as false.
    return settings.saveIfNeeded();
}

} // namespace kelohostbench
