/*
 * Builds the data and preset folder paths by nesting one helper: base folder, then maker, then
 * product, then the preset folder. Each level is created as it is asked for, so these getters
 * write to the disk. An empty result at one level passes through the levels below it, and
 * createPresetsConfig gathers the finished paths for the preset code.
 */
#include "engine/state/DataFolders.h"

#include "engine/state/KeloIdentity.h"
#include "platform/SystemFolders.h"

namespace ov::kelo
{
namespace
{
juce::File childCreatedWhenMissing(const juce::File& parent, const juce::String& name)
{
    // An empty maker name thus empties the product and preset folders too, instead of placing them
    // one level higher.
    if (parent == juce::File() || name.isEmpty())
        return {};

    const auto child = parent.getChildFile(name);
    // The result of createDirectory is dropped, so the path comes back even when the folder could
    // not be made; a returned path is no proof that the folder exists.
    if (!child.exists())
        (void)child.createDirectory();
    return child;
}
} // namespace

juce::File getUserApplicationDataPath()
{
    return platform::SystemFolders::getUserApplicationDataFolder();
}

juce::File getCommonApplicationDataPath()
{
    return platform::SystemFolders::getCommonApplicationDataFolder();
}

juce::File getUserAppDataSubFolder(const juce::String& folderName)
{
    return childCreatedWhenMissing(getUserApplicationDataPath(), folderName);
}

juce::File getCommonAppDataSubFolder(const juce::String& folderName)
{
    return childCreatedWhenMissing(getCommonApplicationDataPath(), folderName);
}

juce::File getUserDataFolder(const juce::String& makerName, const juce::String& productName)
{
    return childCreatedWhenMissing(getUserAppDataSubFolder(makerName), productName);
}

juce::File getCommonDataFolder(const juce::String& makerName, const juce::String& productName)
{
    return childCreatedWhenMissing(getCommonAppDataSubFolder(makerName), productName);
}

juce::File getUserPresetsFolder(const juce::String& makerName, const juce::String& productName)
{
    return childCreatedWhenMissing(getUserDataFolder(makerName, productName), "presets");
}

juce::File getFactoryPresetsFolder(const juce::String& makerName, const juce::String& productName)
{
    return childCreatedWhenMissing(getCommonDataFolder(makerName, productName), "presets");
}

juce::File getDesignerPresetsFolder(const juce::String& makerName, const juce::String& productName)
{
    return childCreatedWhenMissing(getCommonDataFolder(makerName, productName), "DesignersPresets");
}

pluginCore::PresetsConfig createPresetsConfig()
{
    pluginCore::PresetsConfig config;
    // The same maker and product names as the settings file, from the build.
    const auto identity = createKeloIdentity();
    const auto& maker = identity.makerName;
    const auto& product = identity.productName;
    config.factoryFolder = getFactoryPresetsFolder(maker, product);
    config.userFolder = getUserPresetsFolder(maker, product);
    config.designerFolder = getDesignerPresetsFolder(maker, product);
    const auto factory = getFactoryPresetsFolder(maker, product);
    // The test keeps an empty factory folder from turning into a path made of the file name alone.
    // Whether the file exists is not checked here.
    config.initPresetFile = factory == juce::File() ? juce::File() : factory.getChildFile("Init.ovpreset");
    config.fileExtension = ".ovpreset";
    return config;
}

} // namespace ov::kelo
