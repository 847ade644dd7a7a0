#pragma once

#include "framework/gui/controls/ComboBoxAttachment.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace ov::pluginCore
{
class PluginProcessor;
}

namespace ov::kelo
{

/** The catalogue index of a colour-map name (exact match), or 0 when the catalogue lacks it. */
int getColourMapIndex(const juce::String& name);

/** The colour-map chooser: a combo box bound to a choice parameter whose list shows each map as a
    gradient strip with its name, gray first and then by name. Item ids are catalogue index + 1. */
class ColourComboBoxControl : public juce::Component
{
public:
    ColourComboBoxControl(pluginCore::PluginProcessor& processor, const juce::String& parameterID);
    ~ColourComboBoxControl() override;

    void resized() override;

    bool isBound() const noexcept { return attachment != nullptr; }

    juce::ComboBox comboBox;

private:
    std::unique_ptr<pluginCore::ComboBoxAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ColourComboBoxControl)
};

} // namespace ov::kelo
