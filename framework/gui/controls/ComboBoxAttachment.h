#pragma once

#include "framework/gui/controls/MessageThreadParameterAttachment.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ov::pluginCore
{

/** Binds a combo box to a choice parameter. The box holds its items already, each with the ID of its
    choice index plus one; choices left out of the box (empty names) simply have no item. One pick is one
    host gesture; the attachment's own updates of the box send nothing. */
class ComboBoxAttachment : private juce::ComboBox::Listener
{
public:
    /** Turns a choice index into the index whose item the box shows, for choices that stand for another. */
    using ChoiceMapping = std::function<int(int choiceIndex)>;

    /** The parameter must be a juce::AudioParameterChoice (anything else throws std::bad_cast). */
    ComboBoxAttachment(juce::RangedAudioParameter& parameter, juce::ComboBox& comboBox,
                       juce::UndoManager* undoManager = nullptr, ChoiceMapping shownChoice = {});
    ~ComboBoxAttachment() override;

private:
    void setValue(float newValue);
    void comboBoxChanged(juce::ComboBox*) override;

    juce::AudioParameterChoice& choiceParameter;
    juce::ComboBox& comboBox;
    const ChoiceMapping shownChoice;
    MessageThreadParameterAttachment attachment;
    bool ignoreCallbacks = false;

    JUCE_DECLARE_NON_COPYABLE(ComboBoxAttachment)
};

} // namespace ov::pluginCore
