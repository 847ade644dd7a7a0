#pragma once

#include "framework/ProductIdentity.h"

#include <juce_core/juce_core.h>

namespace ov::pluginCore
{

/** Installs one of the framework's translation tables as JUCE's current mappings, chosen from the
    user's display language, with the product's own texts on top: both go in as one installation. */
class LocalisedStringsManager
{
public:
    using TranslationTableSource = ProductIdentity::TranslationTableSource;

    /** Chooses the user's language at once. The source gives the product's table for a language code
        (empty: framework texts only). */
    explicit LocalisedStringsManager(TranslationTableSource productTable = {});

    bool chooseSystemLanguage();
    /** Installs the table of "en", "fr", "es", "it" or "pt" plus the product's entries; any other code
        installs the English table and returns false. */
    bool setLanguage(const juce::String& code);

    const juce::String& getCurrentLanguage() const { return currentLanguage; }

    /** Two-letter code for a display language such as "fr-CA" or "fre"; other texts come back cut at '-'. */
    static juce::String languageCodeFor(const juce::String& displayLanguage);

    /** The user's display language. On Linux JUCE reports a locale name rather than a language, so the
        locale variables are read the way gettext reads them. */
    static juce::String getDisplayLanguage();

    /** The text of one of the framework's compiled-in translation tables, empty when there is none of
        that name. */
    static juce::String getTableText(const char* resourceName);

private:
    /** Adds the product's entries for the code that setLanguage received to the mappings it is about
        to install; false when the product has no table for it. */
    bool addProductTranslations(const juce::String& languageCode, juce::LocalisedStrings& mappings) const;

    TranslationTableSource productTable;
    juce::String currentLanguage;

    JUCE_DECLARE_NON_COPYABLE(LocalisedStringsManager)
};

} // namespace ov::pluginCore
