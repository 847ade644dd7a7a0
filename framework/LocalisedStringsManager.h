#pragma once

#include <juce_core/juce_core.h>

namespace ov::pluginCore
{

/** Installs one of the framework's translation tables as JUCE's current mappings, chosen from the
    user's display language, and lets a product add its own texts on top. */
class LocalisedStringsManager
{
public:
    LocalisedStringsManager();
    virtual ~LocalisedStringsManager() = default;

    bool chooseSystemLanguage();
    bool setLanguage(const juce::String& code);

    const juce::String& getCurrentLanguage() const { return currentLanguage; }

    /** Two-letter code for a display language such as "fr-CA" or "fre"; other texts come back cut at '-'. */
    static juce::String languageCodeFor(const juce::String& displayLanguage);

    /** The user's display language. On Linux JUCE reports a locale name rather than a language, so the
        usual locale variables are read instead. */
    static juce::String getDisplayLanguage();

protected:
    virtual bool addProductTranslations(const juce::String& languageCode);

private:
    juce::String currentLanguage;

    JUCE_DECLARE_NON_COPYABLE(LocalisedStringsManager)
};

} // namespace ov::pluginCore
