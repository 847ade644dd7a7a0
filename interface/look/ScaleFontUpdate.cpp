/*
 * Works out the typeface and pixel height for text drawn in a component, keeping the caller's
 * typeface when another look-and-feel is in effect.
 */
#include "interface/look/ScaleFontUpdate.h"

#include "framework/ApproximatelyEqual.h"
#include "interface/look/PluginLookAndFeel.h"

namespace ov::kelo
{

juce::Font updatedScaleFont(const juce::Component& component, const juce::Font& current, float heightFactor)
{
    juce::Font font = current;
    if (auto* look = dynamic_cast<PluginLookAndFeel*>(&component.getLookAndFeel()))
        font = look->monoFont;

    // The component's height wins over the 15 pixel minimum: a component 12 pixels high gets 12,
    // times heightFactor.
    const float size = juce::jmin(juce::jmax(getFontSizeFor(component), 15.0f), (float)component.getHeight());
    const float height = juce::jlimit(0.1f, 10000.0f, size * heightFactor);
    if (!pluginCore::approximatelyEqual(height, font.getHeight()))
        font.setHeight(height);
    return font;
}

} // namespace ov::kelo
