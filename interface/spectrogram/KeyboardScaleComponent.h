#pragma once

#include "engine/scale/FrequencyScale.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace ov::kelo
{

/** A vertical piano keyboard beside the spectrogram: every key spans exactly the band of its note
    (a semitone centred on it) on the current frequency axis. C keys are labelled, and the note under
    the mouse can be highlighted. */
class KeyboardScaleComponent : public juce::Component,
                               public FrequencyScale::Listener,
                               public juce::AsyncUpdater
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x2733300,
        whiteKeyColourId = 0x2733301,
        blackKeyColourId = 0x2733302,
        keyEdgeColourId = 0x2733303,
        highlightColourId = 0x2733304,
        textColourId = 0x2733305
    };

    /** Lowest and highest note the keyboard can show (about 65 Hz and 8.4 kHz). */
    static constexpr int lowestNote = 36;
    static constexpr int highestNote = 120;

    struct Key
    {
        int noteNumber = 0;
        float lowFrequency = 0.0f;
        float highFrequency = 0.0f;
        bool isBlack = false;
        bool hasLabel = false;
        juce::Path shape;
        juce::String label;
    };

    explicit KeyboardScaleComponent(FrequencyScale& scaleToDraw);
    ~KeyboardScaleComponent() override;

    void paint(juce::Graphics&) override;
    void resized() override;
    void frequencyScaleChanged(FrequencyScale&) override;
    void handleAsyncUpdate() override;

    /** -1 for none. */
    void setHighlightedNote(int note);
    int getHighlightedNote() const noexcept { return highlightedNote; }

    /** Rebuilds the keys from the scale's range and the component's size. */
    void computeKeys();

    const std::vector<Key>& getKeys() const noexcept { return keys; }
    const juce::Font& getFont() const noexcept { return font; }

    /** Width of the black keys for a keyboard width. */
    static int blackKeyWidth(int width) noexcept;

private:
    /** Top row of a frequency's position (rounded), with 1 at the top of the axis. */
    int rowFor(float frequency) const noexcept;

    FrequencyScale& scale;
    std::vector<Key> keys;
    int highlightedNote = -1;
    juce::Font font{14.0f};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(KeyboardScaleComponent)
};

} // namespace ov::kelo
