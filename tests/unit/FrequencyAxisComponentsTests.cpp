/*
 * Pins down what the user reads along the frequency axis: the readout text, the ruler's ticks and
 * labels, the piano keys beside the spectrogram and the popup that shows the readout. The
 * components hold a reference to one FrequencyScale, and the tests change that scale, run the
 * message loop and then read the derived ticks, keys or pixels. Expected rows come from the scale
 * itself through rowOf, so a component passes when it agrees with the mapping the spectrogram
 * uses. Expected notes and key bands are worked out separately from equal temperament. The message
 * loop has to run between a change and a check, because the scale tells its listeners later and
 * not inside the setter.
 */
#include "engine/scale/FrequencyScale.h"
#include "interface/spectrogram/FreqReadoutPopup.h"
#include "interface/spectrogram/FreqScaleComponent.h"
#include "interface/spectrogram/KeyboardScaleComponent.h"
#include "interface/spectrogram/NoteNames.h"
#include "interface/spectrogram/SpectrogramContainer.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <cmath>

using ov::kelo::FreqReadoutPopup;
using ov::kelo::FreqScaleComponent;
using ov::kelo::FrequencyScale;
using ov::kelo::KeyboardScaleComponent;
using ov::kelo::SpectrogramContainer;

namespace
{
// Makes both changes first and pumps once afterwards. The scale's notice waits in the message
// queue, so a caller that read ticks or keys without the pump could still see those of the
// previous range.
void setScale(FrequencyScale& scale, int type, float low, float high)
{
    // The type goes in before the range, but both notices fold into one, so the listeners see the
    // final pair.
    scale.setScaleType(type);
    scale.setRange(low, high);
    kelotest::pumpPendingMessages();
}

// Equal temperament from A4 = 440 Hz.
double noteFrequency(int note)
{
    // Twelve semitones double the frequency: note 69 gives 440 Hz and note 81 gives 880 Hz.
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Rows count downwards while proportions count upwards, hence the 1 - p. With a height of 1000,
// proportion 0 gives 1000 (just past the last row), 0.5 gives 500 and 1 gives 0.
float rowOf(const FrequencyScale& scale, double frequency, int height)
{
    return (1.0f - scale.frequencyToProportion((float)frequency)) * (float)height;
}
} // namespace

TEST(FrequencyReadout, TextsWithNotesAndCents)
{
    // An assertion and not an expectation, because the note names in the table below carry this
    // octave number; with another setting each of them would fail for the same reason.
    ASSERT_EQ(ov::kelo::NoteNames::getMiddleCOctave(), 3) << "an unknown host counts middle C as C3";

    struct Case
    {
        double frequency;
        const char* text;
    };
    // Cents are 1200 * log2(f / note), rounded to the nearest whole number: 441 Hz is 3.93 cents
    // above A3 and reads +4. Sign and digits are padded to three characters, which is why +4 has
    // an extra space in front. A deviation that rounds to zero is left out, and a text without a
    // note keeps its trailing space.
    const Case cases[] = {
        {440.0, "440.00Hz (A3)"},
        {441.0, "441.00Hz (A3  +4cents)"}, // 3.93 cents
        {445.0, "445.00Hz (A3 +20cents)"}, // 19.56 cents
        {430.0, "430.00Hz (A3 -40cents)"}, // -39.80 cents
        {261.6256, "261.63Hz (C3)"},       // middle C
        {466.1638, "466.16Hz (A#3)"},
        {15.0, "15.00Hz "},
        {20.0, "20.00Hz "}, // the ends themselves show no note
        {10000.0, "10000.00Hz "},
        {0.0, "0.00Hz "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpectrogramContainer::formatReadout(c.frequency), juce::String(c.text)) << c.frequency;

    // Strictly inside the band there is always a note.
    for (const double f : {20.001, 27.5, 9999.99})
        EXPECT_TRUE(SpectrogramContainer::formatReadout(f).contains("(")) << f;
}

TEST(FrequencyReadout, NoteUnderTheMouseIsNoneForFrequenciesWithoutOne)
{
    using ov::kelo::NoteNames::noteForFrequency;
    // The nearest note wins: 261.63 Hz is a hair above middle C and still gives 60.
    EXPECT_EQ(noteForFrequency(440.0f), 69);
    EXPECT_EQ(noteForFrequency(261.63f), 60);
    // Zero and negative frequencies have no usable logarithm, so they must be caught before the
    // note is computed.
    EXPECT_EQ(noteForFrequency(0.0f), -1);
    EXPECT_EQ(noteForFrequency(-5.0f), -1);
    // NaN and infinity must not reach a conversion to int, whose result would be undefined.
    EXPECT_EQ(noteForFrequency(std::numeric_limits<float>::quiet_NaN()), -1);
    EXPECT_EQ(noteForFrequency(std::numeric_limits<float>::infinity()), -1);
    // This one is positive and has a finite logarithm, but the formula lands near note -1232. Such
    // negative results have to become -1 as well, since callers compare with that one value.
    EXPECT_EQ(noteForFrequency(1.0e-30f), -1);
}

TEST(FrequencyRuler, TickLabels)
{
    struct Case
    {
        float frequency;
        const char* label;
    };
    // The pair 994 and 995 fixes where labels change from hertz to thousands. From there on one
    // decimal is kept and a zero decimal is dropped: 1500 becomes 1.5k, while 995 rounds to 1.0
    // and becomes 1k.
    const Case cases[] = {
        {0.0f, "0"},
        {5.0f, "5"},
        {440.0f, "440"},
        {994.0f, "994"},
        {995.0f, "1k"},
        {1000.0f, "1k"},
        {1500.0f, "1.5k"},
        {2000.0f, "2k"},
        {20000.0f, "20k"},
        // 22050 x 0.001 in single precision lies just above 22.05: one decimal, rounded up.
        {22050.0f, "22.1k"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FreqScaleComponent::formatTickLabel(c.frequency), juce::String(c.label)) << c.frequency;
}

TEST(FrequencyRuler, TicksAtTheEndsAndTheOneTwoFiveStepsOfEveryDecade)
{
    FrequencyScale scale;
    FreqScaleComponent ruler(scale);
    ruler.setSize(50, 1000);

    setScale(scale, FrequencyScale::linear, 0.0f, 22050.0f);
    // The vectors are compared exactly, so the ticks must be ascending, free of duplicates and
    // free of accumulated rounding. The upper end 22050 is no 1-2-5 step and is there because it
    // ends the range.
    const std::vector<float> expected{0,   1,   2,    5,    10,   20,    50,    100,
                                      200, 500, 1000, 2000, 5000, 10000, 20000, 22050};
    EXPECT_EQ(ruler.getTicks(), expected);

    // The range starts and stops inside a decade: 30 and 3000 appear as ends, and the steps
    // strictly between them run from 50 to 2000.
    setScale(scale, FrequencyScale::log, 30.0f, 3000.0f);
    EXPECT_EQ(ruler.getTicks(), (std::vector<float>{30, 50, 100, 200, 500, 1000, 2000, 3000}));

    setScale(scale, FrequencyScale::log, 100.0f, 100.0f);
    EXPECT_TRUE(ruler.getTicks().empty()) << "an empty range has no ticks";
}

// Each label is centred on the row where the spectrogram shows its frequency; the ends are always
// labelled and inner labels too close to them are left out.
TEST(FrequencyRuler, LabelsSitAtTheirFrequenciesOnEveryScale)
{
    FrequencyScale scale;
    FreqScaleComponent ruler(scale);
    // A height of 1000 makes one row a thousandth of the axis, so the one-row tolerance below is
    // tight.
    ruler.setSize(50, 1000);

    for (int type = 0; type < FrequencyScale::numScaleTypes; ++type)
    {
        SCOPED_TRACE(type);
        setScale(scale, type, 0.0f, 22050.0f);
        const auto& ticks = ruler.getTicks();
        ASSERT_GE(ticks.size(), 2u);
        const float fh = ruler.getFont().getHeight();
        EXPECT_FLOAT_EQ(fh, 25.0f * 0.8f) << "its font class, unscaled without an editor";

        int shown = 0;
        for (size_t i = 0; i < ticks.size(); ++i)
        {
            // An empty optional means that the label is left out for lack of room; the tick itself
            // stays in the list.
            const auto top = ruler.getLabelTop(i);
            const bool isEnd = i == 0 || i + 1 == ticks.size();
            // The ends are asserted before the skip below, so a missing end label fails here and
            // is not passed over as a crowded one.
            if (isEnd)
            {
                ASSERT_TRUE(top.has_value());
            }
            if (!top)
                continue;
            ++shown;
            const auto labelTop = (float)*top;
            EXPECT_GE(labelTop, 0.0f);
            // A label box is two font heights tall, 40 rows here. The limit is 1001 and not 1000
            // to allow for rounding the top to a whole row.
            EXPECT_LE(labelTop + 2.0f * fh, 1001.0f);
            // End labels are moved inwards to stay visible and so are not centred: the lower end
            // sits at row 1000, where a centred box would reach down to 1020.
            if (!isEnd)
            {
                EXPECT_NEAR(labelTop + fh, rowOf(scale, ticks[i], 1000), 1.0f) << ticks[i];
            }
        }
        // More than the two ends must remain, otherwise a ruler that dropped its inner labels
        // would pass the loop above.
        EXPECT_GT(shown, 2);
    }
}

TEST(PianoKeyboard, KeysSpanTheirNoteBandsOnEveryScale)
{
    FrequencyScale scale;
    KeyboardScaleComponent keyboard(scale);
    keyboard.setSize(50, 1000);

    for (int type = 0; type < FrequencyScale::numScaleTypes; ++type)
    {
        SCOPED_TRACE(type);
        setScale(scale, type, 0.0f, 22050.0f);
        const auto& keys = keyboard.getKeys();
        // 120 - 36 + 1 = 85. The assertion also guards the loop, which derives the note number
        // from the index.
        ASSERT_EQ(keys.size(), 85u) << "notes 36 to 120";

        for (size_t i = 0; i < keys.size(); ++i)
        {
            const auto& key = keys[i];
            const int n = 36 + (int)i;
            ASSERT_EQ(key.noteNumber, n);
            // A key's band reaches half a semitone to either side, a factor of 2^(1/24). For note
            // 69 that is 427.47 to 452.89 Hz.
            EXPECT_NEAR(key.lowFrequency, noteFrequency(n) * std::pow(2.0, -1.0 / 24.0),
                        1.0e-3 * noteFrequency(n));
            EXPECT_NEAR(key.highFrequency, noteFrequency(n) * std::pow(2.0, 1.0 / 24.0),
                        1.0e-3 * noteFrequency(n));
            const int pitchClass = n % 12;
            const bool black =
                pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10;
            EXPECT_EQ(key.isBlack, black) << n;
            EXPECT_EQ(key.hasLabel, pitchClass == 0) << n;
            if (pitchClass == 0)
            {
                // Note 36 gives 36 / 12 - 2 = 1, so C1, and note 60 gives C3, in step with the
                // readout's octave numbering.
                EXPECT_EQ(key.label, "C" + juce::String(n / 12 - 2)) << n;
            }
            else
            {
                EXPECT_TRUE(key.label.isEmpty());
            }

            // At the left edge a key covers exactly its note's band: the rows where the spectrogram
            // draws that note.
            const float top = rowOf(scale, key.highFrequency, 1000);
            const float bottom = rowOf(scale, key.lowFrequency, 1000);
            const auto bounds = key.shape.getBounds();
            EXPECT_FLOAT_EQ(bounds.getX(), 0.0f);
            // Black keys stop at 30 of the 50 columns; the white ones behind them fill the full
            // width.
            EXPECT_FLOAT_EQ(bounds.getRight(), black ? 30.0f : 50.0f) << n;
            // The probes lie one row inside and one and a half rows outside the band, so a thin
            // band leaves no room for them. On the linear axis note 36 covers 3.78 Hz of 22050,
            // about 0.17 rows, and is skipped.
            if (bottom - top > 4.0f)
            {
                EXPECT_TRUE(key.shape.contains(1.0f, top + 1.0f)) << n;
                EXPECT_TRUE(key.shape.contains(1.0f, bottom - 1.0f)) << n;
                EXPECT_FALSE(key.shape.contains(1.0f, top - 1.5f)) << n;
                EXPECT_FALSE(key.shape.contains(1.0f, bottom + 1.5f)) << n;
            }
        }
    }
}

TEST(PianoKeyboard, KeysAreCutToTheRangeAndAbsentWhereTheirBandIsEmpty)
{
    FrequencyScale scale;
    KeyboardScaleComponent keyboard(scale);
    keyboard.setSize(50, 400);

    // Note 36 spans 63.54 to 67.32 Hz, so a range ending at 64 Hz cuts it at the top and ends
    // before note 37 begins.
    setScale(scale, FrequencyScale::log, 0.0f, 64.0f);
    ASSERT_EQ(keyboard.getKeys().size(), 1u) << "only note 36 reaches into 0 to 64 Hz";
    EXPECT_EQ(keyboard.getKeys()[0].noteNumber, 36);
    EXPECT_NEAR(keyboard.getKeys()[0].lowFrequency, noteFrequency(36) * std::pow(2.0, -1.0 / 24.0), 0.01);
    EXPECT_FLOAT_EQ(keyboard.getKeys()[0].highFrequency, 64.0f);

    // The first range ends just below note 36's band at 63.54 Hz and the second starts just above
    // note 120's at 8617.33 Hz. The last two are a range of zero width and an inverted one.
    const struct
    {
        float low, high;
    } empty[] = {{0.0f, 63.5f}, {8617.5f, 20000.0f}, {1000.0f, 1000.0f}, {2000.0f, 1000.0f}};
    for (const auto& range : empty)
    {
        setScale(scale, FrequencyScale::linear, range.low, range.high);
        EXPECT_TRUE(keyboard.getKeys().empty()) << range.low << " to " << range.high;
    }

    // A range inside one octave: every key is cut at the ends, and consecutive keys meet.
    setScale(scale, FrequencyScale::mel, 430.0f, 900.0f);
    const auto& keys = keyboard.getKeys();
    ASSERT_FALSE(keys.empty());
    // 430 Hz lies inside note 69's band (427.47 to 452.89 Hz) and 900 Hz inside note 81's (854.95
    // to 905.79 Hz), so the outer keys take the range ends in place of their own.
    EXPECT_FLOAT_EQ(keys.front().lowFrequency, 430.0f);
    EXPECT_FLOAT_EQ(keys.back().highFrequency, 900.0f);
    for (size_t i = 1; i < keys.size(); ++i)
        EXPECT_NEAR(keys[i].lowFrequency, keys[i - 1].highFrequency, 0.01f);
}

TEST(PianoKeyboard, HighlightedNoteIsStoredAndNoneIsMinusOne)
{
    FrequencyScale scale;
    KeyboardScaleComponent keyboard(scale);
    keyboard.setSize(50, 400);
    EXPECT_EQ(keyboard.getHighlightedNote(), -1);
    keyboard.setHighlightedNote(69);
    EXPECT_EQ(keyboard.getHighlightedNote(), 69);
    keyboard.setHighlightedNote(-1);
    EXPECT_EQ(keyboard.getHighlightedNote(), -1);
}

// The highlighted key is drawn in the highlight colour, and the keyboard paints its keys'
// colours where the keys are.
TEST(PianoKeyboard, PaintsKeysAndTheHighlightedOne)
{
    FrequencyScale scale;
    KeyboardScaleComponent keyboard(scale);
    // Each part gets a colour of its own, so a single pixel tells which part was painted there.
    keyboard.setColour(KeyboardScaleComponent::backgroundColourId, juce::Colours::blue);
    keyboard.setColour(KeyboardScaleComponent::whiteKeyColourId, juce::Colours::white);
    keyboard.setColour(KeyboardScaleComponent::blackKeyColourId, juce::Colours::black);
    keyboard.setColour(KeyboardScaleComponent::highlightColourId, juce::Colours::red);
    keyboard.setColour(KeyboardScaleComponent::keyEdgeColourId, juce::Colours::grey);
    keyboard.setColour(KeyboardScaleComponent::textColourId, juce::Colours::green);
    keyboard.setSize(50, 600);
    setScale(scale, FrequencyScale::log, 200.0f, 1000.0f);

    // The row of a note's centre frequency. With 200 to 1000 Hz over 600 rows a semitone is about
    // 21 rows tall, so this row keeps well clear of the key edges.
    const auto rowOfNote = [&](int note) { return (int)rowOf(scale, noteFrequency(note), 600); };
    auto picture = keyboard.createComponentSnapshot(keyboard.getLocalBounds());
    EXPECT_EQ(picture.getPixelAt(10, rowOfNote(70)), juce::Colours::black) << "A#3 is black";
    EXPECT_EQ(picture.getPixelAt(10, rowOfNote(69)), juce::Colours::white) << "A3 is white";
    // Column 45 lies to the right of the black key, which ends at 30, so the same row shows a
    // white neighbour.
    EXPECT_EQ(picture.getPixelAt(45, rowOfNote(70)), juce::Colours::white) << "white keys reach behind";

    keyboard.setHighlightedNote(69);
    picture = keyboard.createComponentSnapshot(keyboard.getLocalBounds());
    EXPECT_EQ(picture.getPixelAt(10, rowOfNote(69)), juce::Colours::red);
    // Moving the highlight must also give note 69 its white back, which the last check of this
    // group confirms.
    keyboard.setHighlightedNote(70);
    picture = keyboard.createComponentSnapshot(keyboard.getLocalBounds());
    EXPECT_EQ(picture.getPixelAt(10, rowOfNote(70)), juce::Colours::red);
    EXPECT_EQ(picture.getPixelAt(10, rowOfNote(69)), juce::Colours::white);

    keyboard.setHighlightedNote(10); // outside the keys: nothing to see
    picture = keyboard.createComponentSnapshot(keyboard.getLocalBounds());
    EXPECT_EQ(picture.getPixelAt(10, rowOfNote(70)), juce::Colours::black);
}

TEST(ReadoutPopup, WidthIsTheTextWidthPlusHalfTheHeight)
{
    FreqReadoutPopup popup;
    popup.getProperties().set("cat", 4); // as the container sets it
    popup.setBounds(7, 9, 40, 40);
    // Long texts come before short ones on the same popup, so a width kept from an earlier text
    // would show.
    for (const juce::String text : {"440.00Hz (A3)", "10000.00Hz ", "x", ""})
    {
        popup.setText(text, juce::Justification::centredLeft);
        const int textWidth = (int)std::ceil(popup.getFont().getStringWidthFloat(text));
        // 20 is half the height of 40. Text narrower than 40 counts as 40, so the empty text gives
        // a width of 60.
        EXPECT_EQ(popup.getWidth(), juce::jmax(40, textWidth) + 20) << text;
        // Only the width follows the text; the corner stays put and the popup grows to the right.
        EXPECT_EQ(popup.getPosition(), juce::Point<int>(7, 9));
        EXPECT_EQ(popup.getHeight(), 40);
    }
    EXPECT_FLOAT_EQ(popup.getFont().getHeight(), 25.0f) << "its font class unscaled without an editor";
}

TEST(ReadoutPopup, AnEmptyTextPaintsNothing)
{
    FreqReadoutPopup popup;
    popup.setColour(FreqReadoutPopup::backgroundColourId, juce::Colours::white);
    popup.setBounds(0, 0, 40, 40);
    popup.setText({}, juce::Justification::centredLeft);
    auto picture = popup.createComponentSnapshot(popup.getLocalBounds());
    // Zero alpha despite a white background colour: without text the background is left out too.
    EXPECT_EQ(picture.getPixelAt(20, 20).getAlpha(), 0);

    popup.setText("440.00Hz (A3)", juce::Justification::centredLeft);
    picture = popup.createComponentSnapshot(popup.getLocalBounds());
    EXPECT_EQ(picture.getPixelAt(2, 20), juce::Colours::white);
}

// The scale notifies once per turn, and the ruler and keyboard ask for one repaint for it.
TEST(FrequencyRuler, TwoChangesInOneTurnAskForOneRepaint)
{
    // Both subclasses count a call and then hand it on, so the base class still does its work and
    // the tick check at the end remains meaningful.
    struct CountingRuler : FreqScaleComponent
    {
        using FreqScaleComponent::FreqScaleComponent;
        void handleAsyncUpdate() override
        {
            ++repaints;
            FreqScaleComponent::handleAsyncUpdate();
        }
        int repaints = 0;
    };
    struct CountingKeyboard : KeyboardScaleComponent
    {
        using KeyboardScaleComponent::KeyboardScaleComponent;
        void handleAsyncUpdate() override
        {
            ++repaints;
            KeyboardScaleComponent::handleAsyncUpdate();
        }
        int repaints = 0;
    };

    FrequencyScale scale;
    CountingRuler ruler(scale);
    CountingKeyboard keyboard(scale);
    ruler.setSize(50, 500);
    keyboard.setSize(50, 500);
    kelotest::pumpPendingMessages();
    // Construction and the first resize may have queued updates of their own; they are run off and
    // the counters cleared so that just the two changes below are counted.
    ruler.repaints = keyboard.repaints = 0;

    scale.setRange(0.0f, 10000.0f);
    scale.setScaleType(FrequencyScale::mel);
    // The loop has to deliver the scale's notice first and then the update which that notice
    // triggers in each component.
    kelotest::pumpMessagesFor(50);
    EXPECT_EQ(ruler.repaints, 1);
    EXPECT_EQ(keyboard.repaints, 1);
    EXPECT_EQ(ruler.getTicks().back(), 10000.0f) << "both changes are in";
}
