#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ov::pluginCore
{

/** Gives an icon button its images: the off path in the normal and over colours, the on path in the
    on and on-over colours. A button that fires on mouse-down and toggles on click keeps its normal
    image while pressed, so the press does not flash the on state before the toggle lands. */
void setButtonIcons(juce::DrawableButton& button, const juce::Path& offPath, juce::Colour normalColour,
                    const juce::Path& onPath, juce::Colour onColour, juce::Colour overColour,
                    juce::Colour onOverColour);

} // namespace ov::pluginCore
