#pragma once

#include "engine/scale/FrequencyScale.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

namespace ov::kelo
{

/** The frequency ruler beside the spectrogram: labels at both ends of the shown range and at the
    1-2-5 steps of every decade, each at the height where the spectrogram shows that frequency. */
class FreqScaleComponent : public juce::Component, public FrequencyScale::Listener, public juce::AsyncUpdater
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x2733209
    };

    static constexpr juce::uint32 labelColour = 0xffd3d3d3;

    explicit FreqScaleComponent(FrequencyScale& scaleToDraw);
    ~FreqScaleComponent() override;

    void paint(juce::Graphics&) override;
    void resized() override;
    void frequencyScaleChanged(FrequencyScale&) override;

    /** Rebuilds the tick list from the scale's range. */
    void computeTicks();

    /** Tick frequencies in Hz, ascending, without duplicates. */
    const std::vector<float>& getTicks() const noexcept { return ticks; }
    const juce::Font& getFont() const noexcept { return font; }

    /** "440", "1k", "1.5k", "20k". */
    static juce::String formatTickLabel(float frequency);

    /** Where the label of tick i goes: its top edge, or nothing when it is left out. */
    std::optional<int> getLabelTop(size_t tickIndex) const;

    void handleAsyncUpdate() override;

private:
    FrequencyScale& scale;
    std::vector<float> ticks;
    juce::Font font{14.0f};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FreqScaleComponent)
};

} // namespace ov::kelo
