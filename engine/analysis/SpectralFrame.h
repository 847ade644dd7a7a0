#pragma once

#include "engine/analysis/SpectralBin.h"

#include <vector>

namespace ov::kelo
{

/** One analysed hop: a bin per FFT bin up to Nyquist (bin k at index k), plus the analysis format
    it was made with. Storage is allocated once for the largest transform, so copying, resizing and
    assigning frames never allocates after construction. A consumer must size its work by the frame
    it holds: frames made before a settings change keep their own format. */
class SpectralFrame
{
public:
    static constexpr int maxFftSize = 8192;
    static constexpr int maxBins = maxFftSize / 2 + 1;

    /** How the frame was made. */
    struct Format
    {
        int fftSize = 0;      // padded transform size P; the frame holds P / 2 + 1 bins
        int windowLength = 0; // analysed samples L
        int hopSize = 0;      // samples between this frame and the previous one
        double sampleRate = 0.0;
        bool enhanced = false; // offsets were computed
    };

    SpectralFrame();
    SpectralFrame(const SpectralFrame& other);
    SpectralFrame& operator=(const SpectralFrame& other) noexcept;
    ~SpectralFrame() = default;

    int size() const noexcept { return numBins; }
    bool empty() const noexcept { return numBins == 0; }

    /** Sets the number of bins, clamped to 0..maxBins; new bins are zero. Never allocates. */
    void resize(int newNumBins) noexcept;

    SpectralBin& operator[](int index) noexcept;
    const SpectralBin& operator[](int index) const noexcept;

    SpectralBin* data() noexcept { return bins.data(); }
    const SpectralBin* data() const noexcept { return bins.data(); }
    SpectralBin* begin() noexcept { return bins.data(); }
    SpectralBin* end() noexcept { return bins.data() + numBins; }
    const SpectralBin* begin() const noexcept { return bins.data(); }
    const SpectralBin* end() const noexcept { return bins.data() + numBins; }

    const Format& getFormat() const noexcept { return format; }
    void setFormat(const Format& newFormat) noexcept { format = newFormat; }

    int getFftSize() const noexcept { return format.fftSize; }
    int getWindowLength() const noexcept { return format.windowLength; }
    int getHopSize() const noexcept { return format.hopSize; }
    double getSampleRate() const noexcept { return format.sampleRate; }
    bool isEnhanced() const noexcept { return format.enhanced; }

private:
    std::vector<SpectralBin> bins; // always maxBins long; only the first numBins are in use
    int numBins = 0;
    Format format;
};

} // namespace ov::kelo
