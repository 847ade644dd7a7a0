#pragma once

#include <juce_core/juce_core.h>

namespace ov::kelo
{

/** Kelo's own translation tables, which the framework's localisation manager installs on top of
    its own. */
class ProductTranslations
{
public:
    /** The table of "en", "fr", "es", "pt" or "it" (exact case); empty for any other code. */
    static juce::String tableFor(const juce::String& languageCode);

    /** The text of one of Kelo's compiled-in translation tables, empty when there is none of that name. */
    static juce::String getTableText(const char* resourceName);

private:
    ProductTranslations() = delete;
};

} // namespace ov::kelo
