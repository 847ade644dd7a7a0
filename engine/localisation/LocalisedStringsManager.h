#pragma once

#include "framework/LocalisedStringsManager.h"

namespace ov::kelo
{

/** The framework's translations plus Kelo's own texts. */
class LocalisedStringsManager : public pluginCore::LocalisedStringsManager
{
public:
    LocalisedStringsManager();

    /** The text of one of Kelo's compiled-in translation tables, empty when there is none of that name. */
    static juce::String getProductTableText(const char* resourceName);

protected:
    bool addProductTranslations(const juce::String& languageCode, juce::LocalisedStrings& mappings) override;
};

} // namespace ov::kelo
