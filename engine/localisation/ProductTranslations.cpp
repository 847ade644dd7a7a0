/*
 * Picks a language's translation text out of the resources compiled into the binary: tableFor
 * matches the code against a fixed list of pairs, and getTableText turns the paired resource into
 * a string.
 */
#include "engine/localisation/ProductTranslations.h"

#include "KeloBinaryData.h"

#include <utility>

namespace ov::kelo
{

juce::String ProductTranslations::getTableText(const char* resourceName)
{
    int size = 0;
    if (const auto* data = KeloBinaryData::getNamedResource(resourceName, size); data != nullptr && size > 0)
        return juce::String::createStringFromData(data, size);
    return {};
}

juce::String ProductTranslations::tableFor(const juce::String& languageCode)
{
    static constexpr std::pair<const char*, const char*> tables[] = {{"en", "product_english_txt"},
                                                                     {"fr", "product_french_txt"},
                                                                     {"es", "product_spanish_txt"},
                                                                     {"pt", "product_portuguese_txt"},
                                                                     {"it", "product_italian_txt"}};

    // The whole code has to match, so a regional one such as "fr-CA" gets no table rather than the
    // French one.
    for (const auto& [code, resourceName] : tables)
        if (languageCode == code)
            return getTableText(resourceName);

    return {};
}

} // namespace ov::kelo
