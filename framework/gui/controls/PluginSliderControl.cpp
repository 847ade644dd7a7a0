/*
 * Lays out and binds a captioned slider for one parameter or a minimum and maximum pair. An
 * attachment links the thumbs to the parameters, while the relay passes parameter values to
 * showParameterValue for the text boxes. Text typed into a box returns through labelTextChanged
 * and the pair attachment. lookAndFeelChanged makes the boxes, then has colourChanged and resized
 * finish them, so the slider must exist and be bound before it runs.
 */
#include "framework/gui/controls/PluginSliderControl.h"

#include "framework/ApproximatelyEqual.h"
#include "framework/PluginProcessor.h"

namespace ov::pluginCore
{

namespace
{
bool isRotary(juce::Slider::SliderStyle style)
{
    return style == juce::Slider::Rotary || style == juce::Slider::RotaryHorizontalDrag ||
           style == juce::Slider::RotaryVerticalDrag || style == juce::Slider::RotaryHorizontalVerticalDrag;
}
} // namespace

PluginSliderControl::PluginSliderControl(PluginProcessor& processorIn, const juce::String& parameterID,
                                         const juce::String& labelText)
    : PluginSliderControl(processorIn, juce::StringArray{parameterID}, labelText)
{
}

PluginSliderControl::PluginSliderControl(PluginProcessor& processorIn,
                                         const juce::StringArray& parameterIDsIn,
                                         const juce::String& labelText)
    : processor(processorIn), parameterIDs(parameterIDsIn), label({}, {})
{
    setOpaque(true);

    slider = std::make_unique<ParameterSlider>();
    slider->setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
    slider->setTextBoxStyle(juce::Slider::TextBoxBelow, false, slider->getTextBoxWidth(),
                            slider->getTextBoxHeight());

    label.setText(labelText, juce::dontSendNotification);
    label.setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label.setInterceptsMouseClicks(false, false);
    label.setJustificationType(juce::Justification::centred);

    auto& state = processor.getParameterState();
    bool allFound = !parameterIDs.isEmpty();
    for (const auto& id : parameterIDs)
    {
        auto* parameter = state.getParameter(id);
        // Missing parameters are added as null too, but the list is cleared below before anything
        // dereferences them.
        allFound = allFound && parameter != nullptr;
        parameters.add(parameter);
    }

    if (!allFound)
    {
        // A control for a parameter that does not exist stays empty rather than half-bound.
        DBG("PluginSliderControl: no parameter among " << parameterIDs.joinIntoString(", "));
        jassertfalse;
        parameters.clear();
        return;
    }

    addAndMakeVisible(*slider);
    addAndMakeVisible(label);

    if (parameterIDs.size() == 1)
    {
        singleAttachment =
            std::make_unique<ParameterSliderAttachment>(*parameters[0], *slider, state.undoManager);
    }
    else
    {
        // The owner may still choose the vertical form; the pair needs a two-value slider from the start.
        slider->setSliderStyle(juce::Slider::TwoValueHorizontal);
        pairAttachment = std::make_unique<TwoValueSliderAttachment>(state, parameterIDs, *slider);
    }

    // The slider uses this count only when it has no textFromValueFunction, so a single parameter
    // keeps its own text format.
    slider->setNumDecimalPlacesToDisplay(2);
    // Both thumbs of a pair show the first parameter's unit.
    const auto unit = parameters[0]->getLabel();
    if (unit != slider->getTextValueSuffix())
        slider->setTextValueSuffix(unit);

    // For a pair this makes the first two boxes, hidden; for a single parameter it returns at
    // once.
    lookAndFeelChanged();

    std::vector<juce::RangedAudioParameter*> watched(parameters.begin(), parameters.end());
    relay = std::make_unique<ParameterChangeRelay>(
        watched, [this](int index, float value) { showParameterValue(index, value); }, this);
}

PluginSliderControl::~PluginSliderControl()
{
    // The order matters: the relay's callback uses the slider and the boxes, so it goes first. The
    // attachments refer to the slider and must go before it; the single one still removes its
    // listener from it.
    relay.reset();
    for (auto& box : valueBoxes)
        box.reset();
    pairAttachment.reset();
    singleAttachment.reset();
    slider.reset();
}

juce::Label* PluginSliderControl::getValueBox(int index) const
{
    return index >= 0 && index < (int)valueBoxes.size() ? valueBoxes[(size_t)index].get() : nullptr;
}

bool PluginSliderControl::hasTwoValueStyle() const
{
    return slider->isTwoValue();
}

// Does nothing for a single-value slider. The text is set without notification, so showing a value
// never runs labelTextChanged and cannot loop back to the parameter.
void PluginSliderControl::showParameterValue(int index, float realValue)
{
    if (!hasTwoValueStyle())
        return;
    if (auto* box = getValueBox(index))
        box->setText(slider->getTextFromValue(realValue), juce::dontSendNotification);
}

void PluginSliderControl::labelTextChanged(juce::Label* changed)
{
    if (pairAttachment == nullptr)
        return;

    const double value =
        slider->snapValue(slider->getValueFromText(changed->getText()), juce::Slider::notDragging);
    // A value equal to the thumb's present one makes no gesture. With thumbs at 2 and 8, typing 2
    // into box 0 sends nothing to the host, and the box text is merely formatted again.
    if (changed == getValueBox(0) && !approximatelyEqual(value, slider->getMinValue()))
        pairAttachment->setThumbValueAsCompleteGesture(ParameterSlider::minimumThumb, value);
    else if (changed == getValueBox(1) && !approximatelyEqual(value, slider->getMaxValue()))
        pairAttachment->setThumbValueAsCompleteGesture(ParameterSlider::maximumThumb, value);

    // The boxes show what the thumbs took, also when a typed value stopped at the partner.
    showParameterValue(0, (float)slider->getMinValue());
    showParameterValue(1, (float)slider->getMaxValue());
}

// Replaces both boxes, since the look-and-feel decides what kind of label they are. Text, tooltip
// and visibility are carried over; anything else an owner set on a box is lost, and pointers from
// getValueBox go stale.
void PluginSliderControl::lookAndFeelChanged()
{
    if (!hasTwoValueStyle() || !isBound())
        return;

    const double thumbValues[] = {slider->getMinValue(), slider->getMaxValue()};
    for (size_t i = 0; i < valueBoxes.size(); ++i)
    {
        auto& box = valueBoxes[i];
        const bool visible = box != nullptr && box->isVisible();
        // A first box starts from the thumb's value rather than empty.
        const auto text = box != nullptr ? box->getText() : slider->getTextFromValue(thumbValues[i]);
        const auto tooltip = box != nullptr ? box->getTooltip() : juce::String();

        // The look-and-feel returns a new label that this control then owns; reset deletes the old
        // one, which also removes it from its parent.
        box.reset(slider->getLookAndFeel().createSliderTextBox(*slider));
        box->setText(text, juce::dontSendNotification);
        box->setTooltip(tooltip);
        // One click starts editing, and losing the focus keeps the typed text instead of
        // discarding it.
        box->setEditable(true, false, false);
        box->addListener(this);
        addChildComponent(*box);
        box->setVisible(visible);
    }

    colourChanged();
    resized();
}

void PluginSliderControl::paint(juce::Graphics& g)
{
    // An opaque component must fill its whole area, or old pixels would remain. An owner that
    // turns opacity off gets a see-through background.
    if (isOpaque())
        g.fillAll(findColour(juce::Slider::backgroundColourId, true));
}

void PluginSliderControl::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    // The boxes overlap the slider's lower edge, and the caption gets no bounds here. At 101 by
    // 100 the slider is 50 high and the boxes are 36 high from y = 43. Each is 50 wide, at x = 0
    // and x = 51, so the odd pixel falls between them.
    if (valueBoxes[0] != nullptr && valueBoxes[1] != nullptr)
    {
        const int sliderHeight = juce::jmin(h, (int)((float)h * 0.5f));
        slider->setBounds(0, 0, w, sliderHeight);
        const int boxHeight = (int)((float)(h - sliderHeight) * 0.73f);
        const int y = sliderHeight - (int)((float)boxHeight * 0.22f);
        const int halfWidth = (int)((float)w * 0.5f);
        const int w0 = juce::jmin(w, halfWidth);
        const int w1 = juce::jmin(w - w0, halfWidth);
        valueBoxes[0]->setBounds(0, y, w0, boxHeight);
        valueBoxes[0]->setJustificationType(juce::Justification::topLeft);
        valueBoxes[1]->setBounds(w - w1, y, w1, boxHeight);
        valueBoxes[1]->setJustificationType(juce::Justification::topRight);
    }
    else if (label.getText().isNotEmpty() && isRotary(slider->getSliderStyle()))
    {
        // The caption sits half its height above the bottom, and the slider is the largest centred
        // square in the rest, less a margin. At 100 by 100 the caption covers y = 70 to 90 and the
        // slider is 78 square at (11, 1), so they overlap by 9 pixels.
        const int lh = (int)((double)h * 0.2);
        const int labelHeight = juce::jmin(h, lh);
        label.setBounds(0, h - lh / 2 - labelHeight, w, labelHeight);
        const int availableWidth = juce::jmax(0, w - 2);
        const int availableHeight = juce::jmax(0, h - labelHeight - 2);
        const int side = juce::jmin(availableWidth, availableHeight);
        slider->setBounds((availableWidth - side) / 2 + 1, (availableHeight - side) / 2 + 1, side, side);
    }
    else if (label.getText().isNotEmpty())
    {
        const int lh = juce::jmin(h, (int)((float)h * 0.1f));
        // The property is read only during layout, so setting it later needs another resized call
        // to show.
        if ((bool)getProperties().getWithDefault("labelAbove", false))
        {
            label.setBounds(0, 0, w, lh);
            slider->setBounds(0, lh, w, h - lh);
        }
        else
        {
            label.setBounds(0, h - lh, w, lh);
            slider->setBounds(0, 0, w, h - lh);
        }
    }
    else
    {
        slider->setBounds(0, 0, w, h);
    }
}

// Owners set colours on this control, and they are copied down to the slider and boxes. A box may
// still be null here, as it is for a single parameter.
void PluginSliderControl::colourChanged()
{
    slider->setColour(juce::Slider::backgroundColourId, findColour(juce::Slider::backgroundColourId));
    slider->setColour(juce::Slider::thumbColourId, findColour(juce::Slider::thumbColourId));
    for (auto& box : valueBoxes)
        if (box != nullptr)
            box->setColour(juce::Label::textColourId, findColour(juce::Slider::textBoxTextColourId, true));
}

} // namespace ov::pluginCore
