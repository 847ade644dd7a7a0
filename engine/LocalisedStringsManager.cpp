#include "engine/LocalisedStringsManager.h"

#include "KeloBinaryData.h"

namespace ov::kelo
{

LocalisedStringsManager::LocalisedStringsManager()
{
    // The base constructor could only reach its own hook; choose again so that ours runs.
    chooseSystemLanguage();
}

bool LocalisedStringsManager::addProductTranslations(const juce::String& languageCode)
{
    static constexpr std::pair<const char*, const char*> tables[] = {{"en", "product_english_txt"},
                                                                     {"fr", "product_french_txt"},
                                                                     {"es", "product_spanish_txt"},
                                                                     {"pt", "product_portuguese_txt"},
                                                                     {"it", "product_italian_txt"}};

    for (const auto& [code, resourceName] : tables)
    {
        if (languageCode != code)
            continue;

        int size = 0;
        const auto* data = KeloBinaryData::getNamedResource(resourceName, size);
        if (data == nullptr || size <= 0)
            return false;

        const juce::LocalisedStrings productStrings(juce::String::createStringFromData(data, size), false);
        if (auto* current = juce::LocalisedStrings::getCurrentMappings())
            current->addStrings(productStrings);
        return true;
    }

    return false;
}

} // namespace ov::kelo
