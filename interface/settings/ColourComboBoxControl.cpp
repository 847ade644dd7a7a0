/*
 * Fills a combo box with one custom-drawn entry for each named choice of a parameter and binds the
 * two. The names are sorted for display while the item ids come from the catalogue, so the order
 * on screen has no effect on the ids. If no choice parameter is found, the box is never made
 * visible and no attachment exists, which isBound reports.
 */
#include "interface/settings/ColourComboBoxControl.h"

#include "engine/colour/ColourMaps.h"
#include "framework/PluginProcessor.h"
#include "interface/settings/ColourMapMenuItem.h"

#include <algorithm>

namespace ov::kelo
{

int getColourMapIndex(const juce::String& name)
{
    return std::max(getColourMapNames().indexOf(name, false), 0);
}

ColourComboBoxControl::ColourComboBoxControl(pluginCore::PluginProcessor& processor,
                                             const juce::String& parameterID)
    : comboBox(juce::String())
{
    if (auto* parameter = processor.getParameterAs<juce::AudioParameterChoice>(parameterID))
    {
        comboBox.setComponentID(parameterID);

        auto names = parameter->choices;
        names.removeEmptyStrings(true);
        // Explicitly without case: JUCE's own natural sort leaves the case rule to its defaults.
        std::sort(names.begin(), names.end(),
                  [](const juce::String& a, const juce::String& b)
                  { return a.compareNatural(b, false) < 0; });
        const auto first = getColourMapNames()[0];
        // Removing the name before inserting it keeps it from appearing twice, and puts it on top
        // even if the parameter's choices lack it.
        names.removeString(first, false);
        names.insert(0, first);

        addAndMakeVisible(comboBox);

        for (const auto& name : names)
        {
            // JUCE reserves item id 0 for "nothing selected", hence the + 1: index 3 gets id 4.
            // The name is passed along as the text the closed box shows.
            const int index = getColourMapIndex(name);
            comboBox.getRootMenu()->addCustomItem(index + 1, std::make_unique<ColourMapMenuItem>(index),
                                                  nullptr, name);
        }

        // Values past the catalogue (the padded choices) mean gray, as they do for the picture.
        attachment = std::make_unique<pluginCore::ComboBoxAttachment>(*parameter, comboBox, nullptr,
                                                                      &normaliseColourMapIndex);
    }

    // Keyboard focus flags belong to one component each, so the wrapper and the box both have to
    // refuse it.
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
    comboBox.setWantsKeyboardFocus(false);
    comboBox.setMouseClickGrabsKeyboardFocus(false);
}

ColourComboBoxControl::~ColourComboBoxControl() = default;

void ColourComboBoxControl::resized()
{
    comboBox.setBounds(0, 0, getWidth(), getHeight());
}

} // namespace ov::kelo
