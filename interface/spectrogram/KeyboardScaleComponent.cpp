/*
 * Builds one key for each note that overlaps the scale's range and paints the keys as a vertical
 * keyboard. computeKeys stores clamped band edges, outlines and labels; paint works out rows again
 * from those edges through rowFor. Outlines are in pixels, so both a scale change and a resize
 * must rebuild them, or they would disagree with the rows used for lines, black keys and labels.
 * The highlight is kept apart from the keys and looked up only while painting.
 */
#include "interface/spectrogram/KeyboardScaleComponent.h"

#include "interface/look/ScaleFontUpdate.h"
#include "interface/spectrogram/NoteNames.h"

#include <cmath>

namespace ov::kelo
{

namespace
{
// A quarter tone down and up: the edges of a note's band.
constexpr float quarterToneDown = 0.9715319f;
constexpr float quarterToneUp = 1.0293022f;

bool isBlackNote(int note) noexcept
{
    switch (note % 12)
    {
    case 1:
    case 3:
    case 6:
    case 8:
    case 10:
        return true;
    default:
        return false;
    }
}
} // namespace

KeyboardScaleComponent::KeyboardScaleComponent(FrequencyScale& scaleToDraw) : scale(scaleToDraw)
{
    // Being opaque obliges paint to cover the whole area, which its first fill does even when
    // there are no keys.
    setOpaque(true);
    setBufferedToImage(true);
    scale.addListener(this);
    getProperties().set("cat", 4);
}

KeyboardScaleComponent::~KeyboardScaleComponent()
{
    scale.removeListener(this);
}

void KeyboardScaleComponent::frequencyScaleChanged(FrequencyScale&)
{
    computeKeys();
    triggerAsyncUpdate();
}

void KeyboardScaleComponent::handleAsyncUpdate()
{
    repaint();
}

void KeyboardScaleComponent::resized()
{
    font = updatedScaleFont(*this, font, 0.8f);
    computeKeys();
}

void KeyboardScaleComponent::setHighlightedNote(int note)
{
    highlightedNote = note;
    // The component is buffered to an image, so a new highlight shows only after a repaint; the
    // keys themselves stay as they are.
    repaint();
}

int KeyboardScaleComponent::blackKeyWidth(int width) noexcept
{
    return juce::jmax(1, (int)((float)width * 0.6f));
}

int KeyboardScaleComponent::rowFor(float frequency) const noexcept
{
    // Proportion 1 gives row 0 and proportion 0 gives the full height, so a higher frequency has a
    // smaller row number.
    return (int)std::round((1.0f - scale.frequencyToProportion(frequency)) * (float)getHeight());
}

void KeyboardScaleComponent::computeKeys()
{
    keys.clear();
    const float lo = scale.getMinFrequency();
    const float hi = scale.getMaxFrequency();
    if (lo < 0.0f || !(lo < hi) || !std::isfinite(hi))
        return;

    // One spare note is taken at each end and dropped later if it falls outside. From 100 Hz the
    // formula gives 43.35, so the loop starts at 42. The tiny minimum keeps log2 finite when the
    // range starts at 0.
    const int first = juce::jmax(
        lowestNote, (int)std::floor(12.0f * std::log2(juce::jmax(lo, 0.000001f) / 440.0f) + 69.0f) - 1);
    const int last = juce::jmin(
        highestNote, (int)std::ceil(12.0f * std::log2(juce::jmax(hi, 0.000001f) / 440.0f) + 69.0f) + 1);

    const int w = getWidth();
    const int blackW = blackKeyWidth(w);
    const auto limit = [lo, hi](float f) { return juce::jlimit(lo, hi, f); };

    for (int n = first; n <= last; ++n)
    {
        const auto f = (float)(440.0 * std::pow(2.0, (n - 69) / 12.0));
        const float low = limit(f * quarterToneDown);
        const float high = limit(f * quarterToneUp);
        // A note wholly outside the range has both edges clamped to the same limit: note 42 ends
        // near 95 Hz, so with a lower limit of 100 both edges become 100 and it is skipped.
        if (high <= low)
            continue;

        Key key;
        key.noteNumber = n;
        key.lowFrequency = low;
        key.highFrequency = high;
        key.isBlack = isBlackNote(n);

        const int yTop = rowFor(high);
        const int yBot = rowFor(low);
        // Notes squeezed into less than one row still get a key one row high.
        const int keyH = juce::jmax(1, yBot - yTop);

        if (key.isBlack)
        {
            key.shape.addRectangle((float)0, (float)yTop, (float)blackW, (float)keyH);
        }
        else
        {
            key.shape.addRectangle(0.0f, (float)yTop, (float)w, (float)keyH);
            const int noteClass = n % 12;
            // Right of the black keys a white key reaches to the middle of its black neighbours.
            if (n != first && noteClass != 0 && noteClass != 5)
            {
                // A second quarter tone below the band's lower edge is the centre of the note a
                // semitone down.
                const int y2 = rowFor(limit(low * quarterToneDown));
                key.shape.addRectangle((float)blackW, (float)yTop, (float)(w - blackW),
                                       (float)(y2 - yTop - 1));
            }
            // E and B have a white key directly above. This part starts one row above the black
            // key's middle, where the part reaching down from the next white key stops, so the two
            // meet without overlapping.
            if (n != last && noteClass != 4 && noteClass != 11)
            {
                const int y3 = rowFor(limit(high * quarterToneUp));
                key.shape.addRectangle((float)blackW, (float)(y3 - 1), (float)(w - blackW),
                                       (float)(yBot - y3 + 1));
            }
        }
        // The rectangles of a white key overlap right of the black keys; with even-odd filling the
        // overlap would come out as a hole.
        key.shape.setUsingNonZeroWinding(true);

        if (n % 12 == 0)
        {
            key.hasLabel = true;
            key.label = NoteNames::getNameWithOctave(n);
        }

        keys.push_back(std::move(key));
    }
}

void KeyboardScaleComponent::paint(juce::Graphics& g)
{
    g.fillAll(findColour(backgroundColourId));
    if (keys.empty())
        return;

    const int w = getWidth();
    const int h = getHeight();
    const int blackW = blackKeyWidth(w);
    const auto white = findColour(whiteKeyColourId);
    const auto edge = findColour(keyEdgeColourId);
    const auto highlight = findColour(highlightColourId);
    const auto black = findColour(blackKeyColourId);
    const auto text = findColour(textColourId);

    // White keys go first, because their outlines would otherwise paint over the dividing lines
    // drawn along the middle of the black keys.
    for (const auto& key : keys)
    {
        if (key.isBlack)
            continue;
        const int yTop = rowFor(key.highFrequency);
        const int keyH = juce::jmax(1, rowFor(key.lowFrequency) - yTop);
        g.setColour(key.noteNumber == highlightedNote ? highlight : white);
        g.fillPath(key.shape);
        const int noteClass = key.noteNumber % 12;
        // Only C and F meet a white key at their lower edge and need a line there; the other white
        // keys are divided in the black key pass. Keys of three rows or fewer get no line, as it
        // would cover much of them.
        if (keyH > 3 && (noteClass == 0 || noteClass == 5))
        {
            g.setColour(edge);
            g.fillRect(0, yTop - 1 + keyH, w, 1);
        }
    }

    for (const auto& key : keys)
    {
        if (!key.isBlack)
            continue;
        const int yTop = rowFor(key.highFrequency);
        const int keyH = juce::jmax(1, rowFor(key.lowFrequency) - yTop);
        g.setColour(black);
        g.fillRect(0, yTop, blackW, keyH);
        if (key.noteNumber == highlightedNote)
        {
            g.setColour(highlight);
            // The inset leaves a black border of one row above and below and one column at the
            // right; a black key two rows high or less shows no highlight.
            g.fillRect(0, yTop + 1, juce::jmax(0, blackW - 2) + 1, juce::jmax(0, keyH - 2));
        }
        if (keyH > 3)
        {
            g.setColour(edge);
            g.fillRect(blackW, yTop - 1 + keyH / 2, w - blackW, 1);
        }
    }

    g.setFont(font);
    g.setColour(text);
    const float fh = font.getHeight();
    for (const auto& key : keys)
    {
        if (!key.hasLabel)
            continue;
        const int yA = (int)std::floor((1.0f - scale.frequencyToProportion(key.highFrequency)) * (float)h);
        const int yB = (int)std::ceil((1.0f - scale.frequencyToProportion(key.lowFrequency)) * (float)h);
        const int span = std::abs(yB - yA);
        // A C squeezed by the zoom or cut off at the end of the range loses its label once its
        // band is lower than the text.
        if ((float)span >= fh)
            g.drawFittedText(key.label, 0, yA, w, span, juce::Justification::centredLeft, 1, 0.0f);
    }
}

} // namespace ov::kelo
