#pragma once

#include "framework/gui/controls/ComboBoxAttachment.h"
#include "framework/gui/controls/ComponentIgnoringRightButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ov::pluginCore
{

class PluginProcessor;

/** A combo box bound to a choice parameter; each choice with a name is one item. A parameter that is no
    choice (or no parameter at all) leaves the control empty. Clicking the box never takes the keyboard
    focus from the host. */
class PluginComboBoxControl : public juce::Component
{
public:
    PluginComboBoxControl(PluginProcessor& processor, const juce::String& parameterID);
    ~PluginComboBoxControl() override;

    juce::ComboBox& getComboBox() noexcept { return comboBox; }
    bool isBound() const noexcept { return attachment != nullptr; }

    void resized() override;

private:
    ComponentIgnoringRightButton<juce::ComboBox> comboBox;
    std::unique_ptr<ComboBoxAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PluginComboBoxControl)
};

} // namespace ov::pluginCore
