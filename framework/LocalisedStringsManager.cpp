#include "framework/LocalisedStringsManager.h"

#include "KeloBinaryData.h"

#include <cstdlib>

namespace ov::pluginCore
{
namespace
{
struct Table
{
    const char* code;
    const char* resourceName;
};

constexpr Table frameworkTables[] = {{"en", "framework_english_txt"},
                                     {"fr", "framework_french_txt"},
                                     {"es", "framework_spanish_txt"},
                                     {"it", "framework_italian_txt"},
                                     {"pt", "framework_portuguese_txt"}};

juce::String tableText(const char* resourceName)
{
    int size = 0;
    if (const auto* data = KeloBinaryData::getNamedResource(resourceName, size); data != nullptr && size > 0)
        return juce::String::createStringFromData(data, size);
    return {};
}
} // namespace

LocalisedStringsManager::LocalisedStringsManager()
{
    chooseSystemLanguage();
}

juce::String LocalisedStringsManager::getDisplayLanguage()
{
#if JUCE_LINUX || JUCE_BSD
    // Same precedence as gettext: LANGUAGE (first entry), LC_ALL, LC_MESSAGES, LANG.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == 0)
            continue;

        auto text = juce::String::fromUTF8(value).upToFirstOccurrenceOf(":", false, false);
        text = text.upToFirstOccurrenceOf(".", false, false).upToFirstOccurrenceOf("@", false, false);
        if (text.isEmpty() || text == "C" || text == "POSIX")
            continue;

        // pt_BR becomes pt-BR, like the languages other systems report.
        return text.replaceCharacter('_', '-');
    }
    return "en";
#else
    const auto language = juce::SystemStats::getDisplayLanguage();
    return language.isEmpty() ? juce::String("en") : language;
#endif
}

juce::String LocalisedStringsManager::languageCodeFor(const juce::String& displayLanguage)
{
    const auto base = displayLanguage.upToFirstOccurrenceOf("-", false, false);

    if (base == "en" || base == "eng")
        return "en";
    if (base == "fr" || base == "fre")
        return "fr";
    if (base == "es" || base == "spa")
        return "es";
    if (base == "pt" || base == "por")
        return "pt";
    if (base == "it" || base == "ita")
        return "it";
    return base;
}

bool LocalisedStringsManager::chooseSystemLanguage()
{
    return setLanguage(languageCodeFor(getDisplayLanguage()));
}

bool LocalisedStringsManager::setLanguage(const juce::String& code)
{
    const Table* picked = &frameworkTables[0];
    bool known = false;
    for (const auto& table : frameworkTables)
        if (code == table.code)
        {
            picked = &table;
            known = true;
            break;
        }

    currentLanguage = picked->code;

    const auto text = tableText(picked->resourceName);
    auto mappings = std::make_unique<juce::LocalisedStrings>(text, false);
    mappings->setFallback(new juce::LocalisedStrings(text, true));
    juce::LocalisedStrings::setCurrentMappings(mappings.release());

    addProductTranslations(code);
    return known;
}

bool LocalisedStringsManager::addProductTranslations(const juce::String&)
{
    return false;
}

} // namespace ov::pluginCore
