/*
 * Turns a shared scale's range into sorted tick frequencies and paints them as text. A scale
 * change or a resize rebuilds the list through computeTicks; paint then asks getLabelTop for each
 * tick's position and formatTickLabel for its text. Only frequencies are stored, since rows are
 * worked out from the scale and the current height while painting.
 */
#include "interface/spectrogram/FreqScaleComponent.h"

#include "interface/look/ScaleFontUpdate.h"

#include <algorithm>
#include <cmath>

namespace ov::kelo
{

FreqScaleComponent::FreqScaleComponent(FrequencyScale& scaleToDraw) : scale(scaleToDraw)
{
    setOpaque(true);
    setBufferedToImage(true);
    // The scale is held by reference and must outlive this component, whose destructor still calls
    // it.
    scale.addListener(this);
    getProperties().set("cat", 4);
}

FreqScaleComponent::~FreqScaleComponent()
{
    scale.removeListener(this);
}

void FreqScaleComponent::frequencyScaleChanged(FrequencyScale&)
{
    computeTicks();
    // Several changes before the message loop runs end in a single repaint.
    triggerAsyncUpdate();
}

void FreqScaleComponent::handleAsyncUpdate()
{
    repaint();
}

void FreqScaleComponent::resized()
{
    font = updatedScaleFont(*this, font, 0.8f);
    computeTicks();
}

void FreqScaleComponent::computeTicks()
{
    ticks.clear();
    const float lo = scale.getMinFrequency();
    const float hi = scale.getMaxFrequency();
    if (!(lo < hi) || !std::isfinite(lo) || !std::isfinite(hi))
        return;

    ticks.push_back(lo);
    ticks.push_back(hi);

    // For 30 to 20000 Hz the exponents run from 1 to 5: 20 and 20000 fail the strict test below,
    // leaving 50, 100, 200 up to 10000 between the ends.
    const int firstDecade = (int)std::floor(std::log10(std::max(lo, 1.0f)));
    const int lastDecade = (int)std::ceil(std::log10(hi));
    for (int e = firstDecade; e <= lastDecade; ++e)
    {
        const float p = std::pow(10.0f, (float)e);
        for (const float m : {1.0f, 2.0f, 5.0f})
            if (const float t = p * m; lo < t && t < hi)
                ticks.push_back(t);
    }

    std::sort(ticks.begin(), ticks.end());
    ticks.erase(std::unique(ticks.begin(), ticks.end()), ticks.end());
}

juce::String FreqScaleComponent::formatTickLabel(float frequency)
{
    // 995 becomes 0.995, within 0.05 of 1, and so reads "1k".
    if (frequency < 995.0f)
        return juce::String((int)std::round(frequency));

    const float k = frequency * 0.001f;
    if (std::abs(k - std::round(k)) >= 0.05f)
        return juce::String(k, 1) + "k";
    return juce::String((int)std::round(k)) + "k";
}

std::optional<int> FreqScaleComponent::getLabelTop(size_t tickIndex) const
{
    if (tickIndex >= ticks.size())
        return std::nullopt;

    const float h = (float)getHeight();
    const float fh = font.getHeight();
    // The label box is two font heights tall with its text centred, so starting one font height
    // higher centres the text on the tick's row.
    const int y = (int)((1.0f - scale.frequencyToProportion(ticks[tickIndex])) * h - fh);
    const bool isEnd = tickIndex == 0 || tickIndex + 1 == ticks.size();
    // Inner labels must clear both end labels: at height 400 and font height 14, only tops from 29
    // to 343 pass.
    if (!isEnd && !((int)(2.0f * fh) < y && y < getHeight() - (int)(4.0f * fh)))
        return std::nullopt;

    const int lowest = (int)(h - 2.0f * fh);
    return y > lowest ? lowest : std::max(y, 0);
}

void FreqScaleComponent::paint(juce::Graphics& g)
{
    g.fillAll(findColour(backgroundColourId));
    g.setColour(juce::Colour(labelColour));
    g.setFont(font);

    const int labelHeight = (int)(2.0f * font.getHeight());
    for (size_t i = 0; i < ticks.size(); ++i)
        if (const auto top = getLabelTop(i))
            g.drawFittedText(formatTickLabel(ticks[i]), 1, *top, getWidth() - 1, labelHeight,
                             juce::Justification::centredLeft, 1, 0.0f);
}

} // namespace ov::kelo
