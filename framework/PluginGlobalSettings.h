#pragma once

#include "framework/ProductIdentity.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace ov::pluginCore
{

/** A shared reference to the per-user settings of the process. The settings are read from their
    file when the first holder appears and written back when the last one goes. Use on the message
    thread only.

    The first holder names the product whose file it is; the holders that join while it lives share
    that file whatever they name (a process holds one product). Copies share the same settings. */
class PluginGlobalSettings
{
public:
    class InnerData : public juce::PropertiesFile
    {
    public:
        explicit InnerData(const ProductIdentity& identity);
        ~InnerData() override;

        juce::ValueTree settings;

    private:
        JUCE_DECLARE_NON_COPYABLE(InnerData)
    };

    explicit PluginGlobalSettings(const ProductIdentity& identity);

    juce::ValueTree& getTree() const { return shared->settings; }
    juce::var getProperty(const juce::Identifier& key, const juce::var& defaultValue = {}) const;
    void setProperty(const juce::Identifier& key, const juce::var& value);

    static juce::PropertiesFile::Options makeGlobalSettingsOptions(const ProductIdentity& identity);
    /** Where the settings live: the per-user data folder, then maker and product. */
    static juce::File getSettingsFile(const ProductIdentity& identity);

private:
    std::shared_ptr<InnerData> shared;
};

} // namespace ov::pluginCore
