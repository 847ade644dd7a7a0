/*
 * Keeps one settings tree in memory and stores it as XML text under a single key of a JUCE
 * properties file. The first PluginGlobalSettings creates the InnerData that reads the file; the
 * accessors then work on its tree alone. Changes therefore reach the file when InnerData is
 * destroyed, not when setProperty is called.
 */
#include "framework/PluginGlobalSettings.h"

#include "framework/SettingsIds.h"
#include "framework/SharedInstance.h"
#include "platform/SystemFolders.h"

namespace ov::pluginCore
{

juce::PropertiesFile::Options PluginGlobalSettings::makeGlobalSettingsOptions(const ProductIdentity& identity)
{
    juce::PropertiesFile::Options options;
    options.applicationName = identity.productName;
    options.folderName = identity.makerName + juce::File::getSeparatorString() + identity.productName;
    options.filenameSuffix = "settings";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 10;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}

juce::File PluginGlobalSettings::getSettingsFile(const ProductIdentity& identity)
{
    const auto base = platform::SystemFolders::getUserApplicationDataFolder();
    // An empty File is the sign for "no usable place"; optionsForSettingsFile turns it into
    // doNotSave.
    if (base == juce::File() || identity.makerName.isEmpty() || identity.productName.isEmpty())
        return {};

    const auto options = makeGlobalSettingsOptions(identity);
    return base.getChildFile(identity.makerName)
        .getChildFile(identity.productName)
        .getChildFile(options.applicationName + "." + options.filenameSuffix);
}

namespace
{
juce::PropertiesFile::Options optionsForSettingsFile(const ProductIdentity& identity)
{
    auto options = PluginGlobalSettings::makeGlobalSettingsOptions(identity);
    // Without a usable folder nothing is written anywhere.
    options.doNotSave = PluginGlobalSettings::getSettingsFile(identity) == juce::File();
    return options;
}
} // namespace

PluginGlobalSettings::InnerData::InnerData(const ProductIdentity& identity)
    : juce::PropertiesFile(getSettingsFile(identity), optionsForSettingsFile(identity)),
      settings(Ids::settings)
{
    // On a first run the value is empty, parseXML gives null and the empty tree from the
    // initialiser list stays.
    const auto text = getValue(Ids::settings.toString(), {});
    if (auto xml = juce::parseXML(text))
        settings = juce::ValueTree::fromXml(*xml);

    // An invalid tree cannot hold properties, so later setProperty calls would be lost without
    // this replacement.
    if (!settings.isValid())
        settings = juce::ValueTree(Ids::settings);
}

PluginGlobalSettings::InnerData::~InnerData()
{
    // The file keeps the tree as nested XML and hands it back reformatted, so compare trees, not text:
    // unchanged settings must not rewrite the file.
    const auto stored = juce::parseXML(getValue(Ids::settings.toString(), {}));
    // With nothing stored, even an empty tree counts as changed and is written.
    const bool unchanged = stored != nullptr && juce::ValueTree::fromXml(*stored).isEquivalentTo(settings);

    if (!unchanged)
    {
        juce::String text;
        if (auto xml = settings.createXml())
            text = xml->toString();
        setValue(Ids::settings.toString(), text);
    }

    // The folder is created just when there is something to write, so a run without changes leaves
    // no empty folders.
    if (needsToBeSaved() && getFile() != juce::File())
        getFile().getParentDirectory().createDirectory();

    // Writes now, since the object and its delayed-save timer are about to go.
    saveIfNeeded();
}

PluginGlobalSettings::PluginGlobalSettings(const ProductIdentity& identity)
    : shared(getSharedInstance<InnerData>([&identity] { return new InnerData(identity); }))
{
}

juce::var PluginGlobalSettings::getProperty(const juce::Identifier& key, const juce::var& defaultValue) const
{
    return shared->settings.getProperty(key, defaultValue);
}

void PluginGlobalSettings::setProperty(const juce::Identifier& key, const juce::var& value)
{
    // No undo manager: changes to settings stay out of any undo history.
    shared->settings.setProperty(key, value, nullptr);
}

} // namespace ov::pluginCore
