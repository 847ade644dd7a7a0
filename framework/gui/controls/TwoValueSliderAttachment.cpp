/*
 * Carries values between a two-thumb slider and two parameters through a private Pimpl. Host
 * values enter through setValue under a guard that stops the slider's callbacks from writing. User
 * changes enter through the drag callbacks or setThumbValueAsCompleteGesture, open the gesture of
 * the thumb concerned and go through writeBothParameters, which writes only what differs.
 * userChangeRunning marks that span, and gestureOpen records which gestures still need an end.
 */
#include "framework/gui/controls/TwoValueSliderAttachment.h"

#include "framework/ApproximatelyEqual.h"
#include "framework/gui/controls/AttachedParamsControlBase.h"

#include <array>

namespace ov::pluginCore
{

class TwoValueSliderAttachment::Pimpl final : private AttachedParamsControlBase,
                                              private juce::Slider::Listener
{
public:
    Pimpl(juce::AudioProcessorValueTreeState& stateIn, const juce::StringArray& ids, juce::Slider& sliderIn)
        : AttachedParamsControlBase(stateIn, ids), slider(sliderIn), minimumID(ids[0]), maximumID(ids[1])
    {
        jassert(slider.isTwoValue());
        auto* minimum = getBoundParameter(minimumID);
        jassert(minimum != nullptr);

        const auto range = minimum->getNormalisableRange();
        slider.setRange(range.start, range.end, range.interval);
        slider.setSkewFactor(range.skew, range.symmetricSkew);

        // Both text functions capture the minimum parameter itself and stay on the slider after
        // this object is gone, so the parameter must outlive their use. The clamp comes before the
        // conversion: text that reads as 1.2 normalised is taken as 1.0.
        slider.valueFromTextFunction = [minimum](const juce::String& text)
        {
            const auto normalised = juce::jlimit(0.0f, 1.0f, minimum->getValueForText(text));
            return (double)minimum->getNormalisableRange().snapToLegalValue(
                minimum->convertFrom0to1(normalised));
        };
        slider.textFromValueFunction = [minimum](double value)
        {
            const auto snapped = minimum->getNormalisableRange().snapToLegalValue((float)value);
            return minimum->getText(minimum->convertTo0to1(snapped), 0);
        };

        startListening(&slider);
        slider.addListener(this);
    }

    // A drag may still be running here; ending its gestures gives the host an end for each begin.
    // The slider must still exist, as the listener is taken off it.
    ~Pimpl() override
    {
        slider.removeListener(this);
        endOpenGestures();
    }

    // Any thumb other than 2 is taken as the minimum. The call does nothing while a drag or
    // another such call is running, so gestures do not nest.
    void setThumbValueAsCompleteGesture(int thumb, double newValue)
    {
        if (userChangeRunning)
            return;
        userChangeRunning = true;
        openGesture(thumb == 2 ? maximumSlot : minimumSlot);

        // The synchronous notification reaches sliderValueChanged while the gesture is open. With
        // nudging off, a minimum of 8 against a maximum of 5 stops at 5 and leaves the maximum
        // thumb where it is.
        if (thumb == 2)
            slider.setMaxValue(newValue, juce::sendNotificationSync, false);
        else
            slider.setMinValue(newValue, juce::sendNotificationSync, false);

        writeBothParameters();
        endOpenGestures();
        userChangeRunning = false;
    }

private:
    static constexpr size_t minimumSlot = 0;
    static constexpr size_t maximumSlot = 1;

    void setValue(const juce::String& id, float value) override
    {
        // The slider pushes the other thumb along where needed, but a host value never writes the other
        // parameter back: the partner keeps its own value until the host changes it.
        const juce::ScopedValueSetter<bool> guard(ignoreCallbacks, true);
        // The notification has to be synchronous: a later one would arrive after the guard is
        // released and could write the pushed partner.
        if (id == minimumID)
            slider.setMinValue(value, juce::sendNotificationSync, true);
        else if (id == maximumID)
            slider.setMaxValue(value, juce::sendNotificationSync, true);
    }

    juce::RangedAudioParameter* parameterFor(size_t slot) const
    {
        return getBoundParameter(slot == minimumSlot ? minimumID : maximumID);
    }

    void openGesture(size_t slot)
    {
        // One begin per slot until endOpenGestures clears the flag, however many drag steps ask
        // for it.
        if (gestureOpen[slot])
            return;
        if (auto* parameter = parameterFor(slot))
        {
            gestureOpen[slot] = true;
            parameter->beginChangeGesture();
        }
    }

    void endOpenGestures()
    {
        for (size_t slot : {minimumSlot, maximumSlot})
        {
            if (!gestureOpen[slot])
                continue;
            gestureOpen[slot] = false;
            if (auto* parameter = parameterFor(slot))
                parameter->endChangeGesture();
        }
    }

    void writeParameter(size_t slot, double realValue)
    {
        auto* parameter = parameterFor(slot);
        if (parameter == nullptr)
            return;

        // The comparison is made on the normalised scale: in a linear range of 0 to 200, 50 is
        // 0.25. An unchanged value returns before openGesture, so a partner that stays put gets no
        // gesture.
        const auto normalised = parameter->convertTo0to1((float)realValue);
        if (approximatelyEqual(parameter->getValue(), normalised))
            return;

        if (userChangeRunning)
        {
            // A thumb that the dragged one pushes along joins the running gesture.
            openGesture(slot);
            parameter->setValueNotifyingHost(normalised);
        }
        else
        {
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost(normalised);
            parameter->endChangeGesture();
        }
    }

    void writeBothParameters()
    {
        writeParameter(minimumSlot, slider.getMinValue());
        writeParameter(maximumSlot, slider.getMaxValue());
    }

    void sliderValueChanged(juce::Slider*) override
    {
        if (ignoreCallbacks || ignoringDrag || juce::ModifierKeys::currentModifiers.isRightButtonDown())
            return;
        writeBothParameters();
    }

    void sliderDragStarted(juce::Slider*) override
    {
        if (userChangeRunning)
            return;
        // A drag with the right button is ignored to its end: no gesture opens, and ignoringDrag
        // keeps its steps from being written even if the button state changes meanwhile.
        if (juce::ModifierKeys::currentModifiers.isRightButtonDown())
        {
            ignoringDrag = true;
            return;
        }
        if (auto* undoManager = state.undoManager)
            undoManager->beginNewTransaction();

        userChangeRunning = true;
        openGesture(slider.getThumbBeingDragged() == 1 ? minimumSlot : maximumSlot);
    }

    void sliderDragEnded(juce::Slider*) override
    {
        if (ignoringDrag)
        {
            // The thumbs go back to the parameters, so the slider's late change message finds
            // nothing to write.
            ignoringDrag = false;
            // The minimum goes first and may push the maximum along; setting the maximum next puts
            // it back on its own value.
            for (const auto* id : {&minimumID, &maximumID})
                if (auto* parameter = getBoundParameter(*id))
                    setValue(*id, parameter->convertFrom0to1(parameter->getValue()));
            return;
        }
        if (!userChangeRunning)
            return;
        // A two-value slider reports drag steps asynchronously: what it has not reported yet is
        // written now, inside the gesture.
        if (!ignoreCallbacks)
            writeBothParameters();
        // The flag drops last: were it clear during the write above, writeParameter would begin a
        // second gesture on a parameter whose gesture is still open.
        endOpenGestures();
        userChangeRunning = false;
    }

    juce::Slider& slider;
    const juce::String minimumID;
    const juce::String maximumID;
    bool ignoreCallbacks = false;
    bool userChangeRunning = false;
    bool ignoringDrag = false;
    std::array<bool, 2> gestureOpen{false, false};
};

TwoValueSliderAttachment::TwoValueSliderAttachment(juce::AudioProcessorValueTreeState& state,
                                                   const juce::StringArray& parameterIDs,
                                                   juce::Slider& slider)
{
    // Checked before Pimpl is made, because its constructor dereferences the minimum parameter.
    if (parameterIDs.size() < 2 || state.getParameter(parameterIDs[0]) == nullptr ||
        state.getParameter(parameterIDs[1]) == nullptr)
    {
        DBG("TwoValueSliderAttachment: no parameter pair " << parameterIDs.joinIntoString(", "));
        jassertfalse;
        return;
    }

    pimpl = std::make_unique<Pimpl>(state, parameterIDs, slider);
}

TwoValueSliderAttachment::~TwoValueSliderAttachment() = default;

void TwoValueSliderAttachment::setThumbValueAsCompleteGesture(int thumb, double newValue)
{
    if (pimpl != nullptr)
        pimpl->setThumbValueAsCompleteGesture(thumb, newValue);
}

} // namespace ov::pluginCore
