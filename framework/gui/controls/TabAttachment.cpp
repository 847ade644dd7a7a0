/*
 * Keeps a row of toggle buttons and one parameter in step. A parameter value arrives in setValue,
 * which switches on the button at that index without a notification, so it does not come back as a
 * click. A click goes the other way through buttonClicked, which writes the button's index to the
 * parameter. Both directions use the same list, filled in the constructor.
 */
#include "framework/gui/controls/TabAttachment.h"

namespace ov::pluginCore
{
namespace
{
// The buttons stand together: the first one tells whether the tabs can be seen.
juce::Component* firstButton(const std::vector<juce::Button*>& buttons)
{
    for (auto* button : buttons)
        if (button != nullptr)
            return button;
    return nullptr;
}
} // namespace

TabAttachment::TabAttachment(juce::RangedAudioParameter& parameter,
                             const std::vector<juce::Button*>& buttonList, juce::UndoManager* undoManager)
    : callback([this](float value) { setValue(value); }),
      attachment(parameter, callback, undoManager, firstButton(buttonList))
{
    const auto& id = parameter.getParameterID();
    const int group = radioGroupIdFor(id);

    for (auto* button : buttonList)
    {
        if (button == nullptr)
            continue;
        buttons.emplace_back(button);
        button->addListener(this);
        button->setRadioGroupId(group);
        button->setClickingTogglesState(true);
        button->setComponentID(id);
    }

    // Comes after the loop because setValue looks the button up in the list: with the list still
    // empty no tab would be selected.
    attachment.sendInitialUpdate();
}

TabAttachment::~TabAttachment()
{
    for (auto& button : buttons)
        if (button != nullptr)
            button->removeListener(this);
}

int TabAttachment::radioGroupIdFor(const juce::String& parameterID)
{
    // The unsigned cast keeps a negative hash from giving a negative group: -1 becomes 4294967295,
    // whose remainder is 0, so the group is 65535.
    const auto group = (int)((juce::uint32)parameterID.hashCode() % 65535u);
    // 65535 is outside the range of the hash's remainder, so it is no other row's group.
    return group != 0 ? group : 65535;
}

void TabAttachment::setValue(float newValue)
{
    const int index = juce::roundToInt(newValue);
    if (index >= 0 && index < (int)buttons.size())
        if (auto* button = buttons[(size_t)index].getComponent())
            button->setToggleState(true, juce::dontSendNotification);
}

void TabAttachment::buttonClicked(juce::Button* button)
{
    // The radio group also reports a click for the button it switches off, and only the one now on
    // may write.
    if (!button->getToggleState())
        return;

    int place = -1;
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].getComponent() == button)
            place = (int)i;

    if (place >= 0)
        attachment.setValueAsCompleteGesture((float)place);
}

} // namespace ov::pluginCore
