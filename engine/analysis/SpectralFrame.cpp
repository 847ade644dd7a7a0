/*
 * Keeps a frame's bins in a vector of fixed length and tracks how many are in use, so copies move
 * only the used bins and the format. Declaring the copy operations leaves the class without move
 * operations: moving a frame copies it, and the source keeps its storage.
 */
#include "engine/analysis/SpectralFrame.h"

#include <juce_core/juce_core.h>

#include <algorithm>

namespace ov::kelo
{

SpectralFrame::SpectralFrame() : bins(static_cast<size_t>(maxBins)) {}

SpectralFrame::SpectralFrame(const SpectralFrame& other)
    : bins(static_cast<size_t>(maxBins)), numBins(other.numBins), format(other.format)
{
    std::copy(other.begin(), other.end(), bins.begin());
}

SpectralFrame& SpectralFrame::operator=(const SpectralFrame& other) noexcept
{
    if (this != &other)
    {
        numBins = other.numBins;
        format = other.format;
        std::copy(other.begin(), other.end(), bins.begin());
    }
    return *this;
}

void SpectralFrame::resize(int newNumBins) noexcept
{
    newNumBins = std::clamp(newNumBins, 0, maxBins);
    // Shrinking leaves old values behind the end, so growing must clear them: going from 9 bins to
    // 5 and back to 9 resets bins 5 to 8.
    if (newNumBins > numBins)
        std::fill(bins.begin() + numBins, bins.begin() + newNumBins, SpectralBin{});
    numBins = newNumBins;
}

SpectralBin& SpectralFrame::operator[](int index) noexcept
{
    jassert(index >= 0 && index < numBins);
    return bins[static_cast<size_t>(index)];
}

const SpectralBin& SpectralFrame::operator[](int index) const noexcept
{
    jassert(index >= 0 && index < numBins);
    return bins[static_cast<size_t>(index)];
}

} // namespace ov::kelo
