/*
 * Fills the window, derivative and time-weighted tables that spectral analysis multiplies its
 * samples with. A build writes the window first, because the other two tables are computed from
 * it, and applies the scale last. The buffers are sized once in the constructor, and only the
 * first length entries belong to the current window.
 */
#include "engine/analysis/AnalysisWindow.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

namespace ov::kelo
{

namespace
{
constexpr float kaiserBeta = 5.0f;
} // namespace

AnalysisWindow::AnalysisWindow(int maxLength)
    : window(static_cast<size_t>(maxLength)), derivative(static_cast<size_t>(maxLength)),
      timeWeighted(static_cast<size_t>(maxLength))
{
}

void AnalysisWindow::build(Type type, int newLength, float scale) noexcept
{
    length = std::clamp(newLength, 1, static_cast<int>(window.size()));
    const int typeValue = static_cast<int>(type);
    float* w = window.data();
    float* d = derivative.data();

    if (typeValue >= 0 && typeValue < static_cast<int>(Type::gaussian))
    {
        juce::dsp::WindowingFunction<float>::fillWindowingTables(
            w, static_cast<size_t>(length),
            static_cast<juce::dsp::WindowingFunction<float>::WindowingMethod>(typeValue), true, kaiserBeta);
        computeDerivative(w, d, length);
    }
    else
    {
        const auto lengthF = static_cast<float>(length);
        const float centre = static_cast<float>(length - 1) / 2.0f;
        for (int i = 0; i < length; ++i)
        {
            // The standard deviation is length / 6 samples, so a long window ends near x = -3 and
            // 3, where w is about 0.011.
            const float x = (6.0f / lengthF) * (static_cast<float>(i) - centre);
            w[i] = std::exp(-0.5f * x * x);
        }

        if (type == Type::gaussian)
        {
            // Differentiating the exponential gives -(6 / length)^2 (i - centre) w[i], hence about
            // -36 / length^2.
            const float factor = -35.999996f / (lengthF * lengthF);
            for (int i = 0; i < length; ++i)
                d[i] = factor * (static_cast<float>(i) - centre) * w[i];
        }
        else
        {
            computeDerivative(w, d, length);
        }
    }

    const int half = length / 2;
    float* t = timeWeighted.data();
    for (int i = 0; i < length; ++i)
        t[i] = static_cast<float>(i - half) * w[i];

    // Scaling has to come last: timeWeighted is built from w, so scaling w earlier would apply the
    // factor to it twice.
    for (auto* table : {w, d, t})
        for (int i = 0; i < length; ++i)
            table[i] *= scale;
}

void AnalysisWindow::computeDerivative(const float* w, float* d, int size) noexcept
{
    if (size <= 0)
        return;
    if (size == 1)
    {
        d[0] = 0.0f;
        return;
    }

    const float a = (w[0] + w[size - 1]) / 2.0f;
    const float s = (w[0] - w[size - 1]) / static_cast<float>(size - 1);
    const int c = (size - 1) / 2;

    // The window less its linear trend, zero outside.
    const auto detrended = [&](int i)
    { return i < 0 || i >= size ? 0.0f : w[i] - a - static_cast<float>(i - c) * s; };

    for (int i = 0; i < size; ++i)
        d[i] = (detrended(i + 1) - detrended(i - 1)) * 0.5f + s;

    // Puts back the steps from and to 0 at the ends, which detrending took out: four ones give 1,
    // 0, 0, -1.
    d[0] += a;
    d[size - 1] -= a;
}

} // namespace ov::kelo
