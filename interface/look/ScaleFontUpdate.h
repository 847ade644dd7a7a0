#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ov::kelo
{

/** The font of the ruler, the keyboard and the readout: the product's mono face when the product
    look-and-feel is in effect, sized from the component's font class (at least 15 pixels, at most
    the component's height) times heightFactor. */
juce::Font updatedScaleFont(const juce::Component& component, const juce::Font& current, float heightFactor);

} // namespace ov::kelo
