#pragma once

#include "engine/analysis/LoopPath.h"
#include "engine/analysis/SpectralBin.h"

namespace ov::kelo
{

/** Time-frequency reassignment of one frame, from the transforms of the same samples with the
    window (X), its derivative (D) and the time-weighted window (T), each numBins interleaved
    complex values. For a bin above the floor whose magnitude m = |X| is at least
    minimumMagnitude, with r = 1 / m^2:
      timeOffset = Re(T conj X) r, in samples from the window centre (positive is later);
      frequencyOffset = -Im(D conj X) r sampleRate / (2 pi), in Hz from the bin centre.
    Other bins carry no offsets, and bins not above the floor no magnitude either. */
class Reassignment
{
public:
    static constexpr float minimumMagnitude = 1e-6f;

    struct Spectra
    {
        const float* x = nullptr;
        const float* d = nullptr;
        const float* t = nullptr;
    };

    /** magnitudes: |X| per bin, as ClassicSpectrum::computeMagnitudes gives it. */
    static void fillBins(const Spectra& spectra, const float* magnitudes, float threshold, double sampleRate,
                         SpectralBin* bins, int numBins, LoopPath path = LoopPath::vector) noexcept;
};

} // namespace ov::kelo
