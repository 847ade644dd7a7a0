#include "engine/localisation/LocalisedStringsManager.h"

#include "KeloBinaryData.h"

#include <utility>

namespace ov::kelo
{

LocalisedStringsManager::LocalisedStringsManager()
{
    // The base constructor could only reach its own hook; choose again so that ours runs.
    chooseSystemLanguage();
}

juce::String LocalisedStringsManager::getProductTableText(const char* resourceName)
{
    int size = 0;
    if (const auto* data = KeloBinaryData::getNamedResource(resourceName, size); data != nullptr && size > 0)
        return juce::String::createStringFromData(data, size);
    return {};
}

bool LocalisedStringsManager::addProductTranslations(const juce::String& languageCode,
                                                     juce::LocalisedStrings& mappings)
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

        // Exact-case entries only: a product key replaces the framework's text of the same key, and the
        // framework's any-case fallback stays as it is.
        const juce::LocalisedStrings productStrings(getProductTableText(resourceName), false);
        mappings.addStrings(productStrings);
        return true;
    }

    return false;
}

} // namespace ov::kelo
