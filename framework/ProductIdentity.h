#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace ov::pluginCore
{

/** Who makes the product and what it is called: everything the framework would otherwise have to
    know of one particular product. The product fills it from its build. */
struct ProductIdentity
{
    /** The text of the product's translation table for a two-letter language code; empty when the
        product has none for that code. */
    using TranslationTableSource = std::function<juce::String(const juce::String& languageCode)>;

    juce::String makerName;
    juce::String productName;
    /** "1.2.1": no beta part, which the processor adds itself. */
    juce::String versionText;
    /** "Mon d yyyy", English month. */
    juce::String buildDate;
    TranslationTableSource translationTable;
};

} // namespace ov::pluginCore
