#include "framework/LocalisedStringsManager.h"

#include "OvCoreBinaryData.h"

#include <cstdlib>
#include <utility>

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

#if JUCE_LINUX || JUCE_BSD
juce::String environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr ? juce::String() : juce::String::fromUTF8(value);
}

/** "pt_BR.UTF-8@euro" becomes "pt-BR", like the languages other systems report. */
juce::String languageOfLocale(const juce::String& locale)
{
    return locale.upToFirstOccurrenceOf(".", false, false)
        .upToFirstOccurrenceOf("@", false, false)
        .replaceCharacter('_', '-');
}
#endif
} // namespace

LocalisedStringsManager::LocalisedStringsManager(TranslationTableSource productTableSource)
    : productTable(std::move(productTableSource))
{
    chooseSystemLanguage();
}

juce::String LocalisedStringsManager::getDisplayLanguage()
{
#if JUCE_LINUX || JUCE_BSD
    // The messages locale is the first set of LC_ALL, LC_MESSAGES and LANG. Like gettext, a C or POSIX
    // locale means untranslated text whatever LANGUAGE says; otherwise LANGUAGE's first entry wins.
    juce::String locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        locale = environmentValue(name);
        if (locale.isNotEmpty())
            break;
    }

    const auto localeLanguage = languageOfLocale(locale);
    if (localeLanguage.isEmpty() || localeLanguage == "C" || localeLanguage == "POSIX")
        return "en";

    juce::StringArray preferred;
    preferred.addTokens(environmentValue("LANGUAGE"), ":", {});
    for (const auto& entry : preferred)
        if (const auto language = languageOfLocale(entry); language.isNotEmpty())
            return language;

    return localeLanguage;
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

juce::String LocalisedStringsManager::getTableText(const char* resourceName)
{
    int size = 0;
    if (const auto* data = OvCoreBinaryData::getNamedResource(resourceName, size);
        data != nullptr && size > 0)
        return juce::String::createStringFromData(data, size);
    return {};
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

    // Exact keys first, then any case. The product's entries join the exact-case mappings before
    // they are installed: JUCE's lock covers only the installation, so nothing may change them after.
    const auto text = getTableText(picked->resourceName);
    auto mappings = std::make_unique<juce::LocalisedStrings>(text, false);
    mappings->setFallback(new juce::LocalisedStrings(text, true));

    addProductTranslations(code, *mappings);

    juce::LocalisedStrings::setCurrentMappings(mappings.release());
    return known;
}

bool LocalisedStringsManager::addProductTranslations(const juce::String& languageCode,
                                                     juce::LocalisedStrings& mappings) const
{
    if (!productTable)
        return false;

    const auto text = productTable(languageCode);
    if (text.isEmpty())
        return false;

    // Exact-case entries only: a product key replaces the framework's text of the same key, and the
    // framework's any-case fallback stays as it is.
    mappings.addStrings(juce::LocalisedStrings(text, false));
    return true;
}

} // namespace ov::pluginCore
