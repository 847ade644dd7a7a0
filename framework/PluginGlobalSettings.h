#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace ov::pluginCore
{

/** A shared reference to the per-user settings of the process. The settings are read from their
    file when the first holder appears and written back when the last one goes. Use on the message
    thread only. */
class PluginGlobalSettings
{
public:
    class InnerData : public juce::PropertiesFile
    {
    public:
        InnerData();
        ~InnerData() override;

        juce::ValueTree settings;

    private:
        JUCE_DECLARE_NON_COPYABLE(InnerData)
    };

    PluginGlobalSettings();

    juce::ValueTree& getTree() const { return shared->settings; }
    juce::var getProperty(const juce::Identifier& key, const juce::var& defaultValue = {}) const;
    void setProperty(const juce::Identifier& key, const juce::var& value);

    static juce::PropertiesFile::Options makeGlobalSettingsOptions();
    /** Where the settings live: the per-user data folder, then maker and product. */
    static juce::File getSettingsFile();

private:
    std::shared_ptr<InnerData> shared;
};

} // namespace ov::pluginCore
