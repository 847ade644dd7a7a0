#pragma once

#include "engine/analysis/LoopPath.h"
#include "engine/analysis/SpectralBin.h"

namespace ov::kelo
{

/** Magnitudes of a transform's bins, and the frame bins of the classic mode: the magnitude where
    it is above the floor, else 0, and no offsets. */
class ClassicSpectrum
{
public:
    /** |x| of numBins interleaved complex values. */
    static void computeMagnitudes(const float* interleaved, float* magnitudes, int numBins,
                                  LoopPath path = LoopPath::vector) noexcept;

    /** bins[k] = {m if above threshold else 0, 0, 0}, with m = |x[k]| of numBins interleaved complex
        values, the same value computeMagnitudes gives. One pass, no magnitude table. */
    static void fillBins(const float* interleaved, float threshold, SpectralBin* bins, int numBins,
                         LoopPath path = LoopPath::vector) noexcept;
};

} // namespace ov::kelo
