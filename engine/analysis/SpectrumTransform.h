#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>
#include <vector>

namespace ov::kelo
{

/** Windowed real forward transforms of one power-of-two size P, each into its own work buffer.
    Every size from minSize to the largest is planned at construction and every buffer is allocated
    for the largest, so changing the size or transforming never allocates.

    Scaling: the window passed in carries the scale of the bins between DC and Nyquist (2 / P for
    the analysis); DC and Nyquist take half of it, so that a one-sided spectrum reads the amplitude. */
class SpectrumTransform
{
public:
    static constexpr int minSize = 16;
    static constexpr int maxOrder = 13;

    /** maxSize: a power of two from minSize to 2^maxOrder; numBuffers: how many spectra are kept. */
    SpectrumTransform(int maxSize, int numBuffers);

    /** size: a power of two from minSize to the largest size. */
    void setSize(int size) noexcept;
    int getSize() const noexcept { return size; }
    int getNumBins() const noexcept { return size / 2 + 1; }

    /** Transforms samples[0, length) times window[0, length), zero-padded to the size, into work
        buffer bufferIndex; length is at most the size. Returns the buffer: bins 0 to P / 2 as
        interleaved real and imaginary parts, the imaginary parts of DC and Nyquist 0. */
    float* perform(int bufferIndex, const float* samples, const float* window, int length) noexcept;

    float* getSpectrum(int bufferIndex) noexcept { return buffers[static_cast<size_t>(bufferIndex)].data(); }

    /** Floats in every work buffer: juce::dsp::FFT's real-only transform may use twice its size. */
    int getBufferSize() const noexcept { return bufferSize; }

private:
    std::array<std::unique_ptr<juce::dsp::FFT>, maxOrder + 1> transforms; // by order
    std::vector<std::vector<float>> buffers;
    juce::dsp::FFT* transform = nullptr;
    int bufferSize = 0;
    int size = 0;
};

} // namespace ov::kelo
