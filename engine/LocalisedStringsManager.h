#pragma once

#include "framework/LocalisedStringsManager.h"

namespace ov::kelo
{

/** The framework's translations plus Kelo's own texts. */
class LocalisedStringsManager : public pluginCore::LocalisedStringsManager
{
public:
    LocalisedStringsManager();

protected:
    bool addProductTranslations(const juce::String& languageCode, juce::LocalisedStrings& mappings) override;
};

} // namespace ov::kelo
