/*
 * Windows, zero-pads and transforms samples in place in one of several work buffers. The
 * constructor plans an FFT per order, setSize picks one of them, and perform uses that choice
 * until the next setSize. A spectrum stays in its buffer until perform is called again with the
 * same index.
 */
#include "engine/analysis/SpectrumTransform.h"

#include <algorithm>

namespace ov::kelo
{

namespace
{
// Rounds up for values between powers: 16 gives 4, 17 gives 5.
int orderOf(int powerOfTwo) noexcept
{
    int order = 0;
    while ((1 << order) < powerOfTwo)
        ++order;
    return order;
}
} // namespace

SpectrumTransform::SpectrumTransform(int maxSize, int numBuffers)
    : bufferSize(2 * std::clamp(juce::nextPowerOfTwo(maxSize), minSize, 1 << maxOrder))
{
    for (int order = orderOf(minSize); order <= orderOf(bufferSize / 2); ++order)
        transforms[static_cast<size_t>(order)] = std::make_unique<juce::dsp::FFT>(order);

    buffers.resize(static_cast<size_t>(std::max(numBuffers, 1)));
    for (auto& buffer : buffers)
        buffer.assign(static_cast<size_t>(bufferSize), 0.0f);

    // Leaves transform pointing at a plan, so perform works even before the first setSize by a
    // caller.
    setSize(minSize);
}

void SpectrumTransform::setSize(int newSize) noexcept
{
    const int order = std::clamp(orderOf(newSize), orderOf(minSize), orderOf(bufferSize / 2));
    transform = transforms[static_cast<size_t>(order)].get();
    size = 1 << order;
}

float* SpectrumTransform::perform(int bufferIndex, const float* samples, const float* window,
                                  int length) noexcept
{
    float* work = getSpectrum(bufferIndex);
    length = std::clamp(length, 0, size);

    for (int i = 0; i < length; ++i)
        work[i] = samples[i] * window[i];
    // The transform reads P values; the rest of the buffer is its own scratch space.
    std::fill(work + length, work + size, 0.0f);

    transform->performRealOnlyForwardTransform(work, true);

    // With a flat window of 2 / P, a constant input of 1.0 sums to 2 at DC; halving brings it back
    // to 1.
    const int last = size / 2;
    work[0] *= 0.5f;
    work[1] *= 0.5f;
    work[2 * last] *= 0.5f;
    work[2 * last + 1] *= 0.5f;
    return work;
}

} // namespace ov::kelo
