#include "framework/gui/controls/PluginComboBoxControl.h"

#include "framework/PluginProcessor.h"

namespace ov::pluginCore
{

PluginComboBoxControl::PluginComboBoxControl(PluginProcessor& processor, const juce::String& parameterID)
{
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*>(
            processor.getParameterState().getParameter(parameterID)))
    {
        comboBox.setComponentID(parameterID);

        // Each item keeps its choice's index (ID = index + 1): a choice without a name gets no item but
        // never shifts the later ones onto the wrong choice.
        for (int index = 0; index < choice->choices.size(); ++index)
        {
            const auto& text = choice->choices[index];
            if (text.trim().isNotEmpty())
                comboBox.addItem(text, index + 1);
        }

        addAndMakeVisible(comboBox);
        attachment = std::make_unique<ComboBoxAttachment>(*choice, comboBox);
    }
    else
    {
        DBG("PluginComboBoxControl: no choice parameter " << parameterID);
        jassertfalse;
    }

    for (juce::Component* component :
         {static_cast<juce::Component*>(this), static_cast<juce::Component*>(&comboBox)})
    {
        component->setWantsKeyboardFocus(false);
        component->setMouseClickGrabsKeyboardFocus(false);
    }
}

PluginComboBoxControl::~PluginComboBoxControl()
{
    attachment.reset();
}

void PluginComboBoxControl::resized()
{
    comboBox.setBounds(getLocalBounds());
}

} // namespace ov::pluginCore
