#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ov::pluginCore
{

/** Binds a minimum and a maximum parameter to the two thumbs of a two-value slider. Both thumbs use the
    minimum parameter's range and text conversion. A drag is one gesture on the dragged thumb's parameter,
    and on the partner too when the drag pushes it along; host values move the thumbs without writing
    anything back. */
class TwoValueSliderAttachment
{
public:
    /** parameterIDs: the minimum's ID, then the maximum's. When either names no parameter nothing is
        bound (and a debug build asserts). */
    TwoValueSliderAttachment(juce::AudioProcessorValueTreeState& state, const juce::StringArray& parameterIDs,
                             juce::Slider& slider);
    ~TwoValueSliderAttachment();

    bool isBound() const noexcept { return pimpl != nullptr; }

    /** Sets one thumb (1 minimum, 2 maximum) as one complete gesture on its parameter, as typing into a
        value box does; the thumb stops at its partner instead of pushing it. */
    void setThumbValueAsCompleteGesture(int thumb, double newValue);

private:
    class Pimpl;
    std::unique_ptr<Pimpl> pimpl;

    JUCE_DECLARE_NON_COPYABLE(TwoValueSliderAttachment)
};

} // namespace ov::pluginCore
