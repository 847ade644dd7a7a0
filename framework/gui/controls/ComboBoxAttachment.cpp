/*
 * Keeps a combo box and a choice parameter in step. Item IDs are the choice index plus one,
 * because JUCE uses ID 0 for no selection.
 */
#include "framework/gui/controls/ComboBoxAttachment.h"

namespace ov::pluginCore
{

ComboBoxAttachment::ComboBoxAttachment(juce::RangedAudioParameter& parameter, juce::ComboBox& box,
                                       juce::UndoManager* undoManager, ChoiceMapping mapping)
    : choiceParameter(dynamic_cast<juce::AudioParameterChoice&>(parameter)), comboBox(box),
      shownChoice(std::move(mapping)),
      attachment(
          parameter, [this](float value) { setValue(value); }, undoManager, &box)
{
    attachment.sendInitialUpdate();
    comboBox.addListener(this);
}

ComboBoxAttachment::~ComboBoxAttachment()
{
    comboBox.removeListener(this);
}

void ComboBoxAttachment::setValue(float newValue)
{
    const int numItems = comboBox.getNumItems();
    int id = 0;
    if (numItems > 0)
    {
        const int firstId = comboBox.getItemId(0);
        const int lastId = comboBox.getItemId(numItems - 1);
        // A value past the last item shows the last one; a choice without an item of its own shows none.
        int choice = juce::roundToInt(newValue);
        if (shownChoice)
            choice = shownChoice(choice);
        // With IDs 1 to 4, a value of 6 becomes 7 and is limited to 4. This needs the first item
        // to have the lowest ID and the last the highest.
        id = juce::jlimit(firstId, lastId, choice + 1);
        if (comboBox.indexOfItemId(id) < 0)
            id = 0;
    }

    if (comboBox.getSelectedId() != id)
    {
        const juce::ScopedValueSetter<bool> guard(ignoreCallbacks, true);
        // Sent synchronously so that comboBoxChanged runs while the guard is set; an asynchronous
        // call would come after it and look like a pick.
        comboBox.setSelectedId(id, juce::sendNotificationSync);
    }
}

void ComboBoxAttachment::comboBoxChanged(juce::ComboBox*)
{
    if (ignoreCallbacks)
        return;
    const int id = comboBox.getSelectedId();
    // Picking ID 3 sends choice 2.
    if (id > 0)
        attachment.setValueAsCompleteGesture((float)(id - 1));
}

} // namespace ov::pluginCore
