#pragma once

#include <vector>

namespace ov::kelo
{

/** The three tables one analysis window needs: the window w, its per-sample derivative (for the
    reassigned frequency) and the time-weighted window (i - L / 2) w[i] (for the reassigned time).
    Storage is allocated once for the longest window, so building never allocates. */
class AnalysisWindow
{
public:
    /** The methods of juce::dsp::WindowingFunction in JUCE's order, plus a Gaussian window. Values
        above gaussian build a Gaussian window with the numerical derivative. */
    enum class Type : int
    {
        rectangular = 0,
        triangular,
        hann,
        hamming,
        blackman,
        blackmanHarris,
        flatTop,
        kaiser,
        gaussian
    };

    explicit AnalysisWindow(int maxLength);

    /** Builds the tables for a window of length samples (1..maxLength). JUCE's windows are
        normalised to sum to their length; every table is then multiplied by scale. */
    void build(Type type, int length, float scale) noexcept;

    int getLength() const noexcept { return length; }
    const float* getWindow() const noexcept { return window.data(); }
    const float* getDerivative() const noexcept { return derivative.data(); }
    const float* getTimeWeighted() const noexcept { return timeWeighted.data(); }

    /** Per-sample derivative of a window: the central difference inside, with the window's linear
        trend and its end steps handled so that a window not falling to 0 at its ends gets the steps
        there. derivative must hold size values. */
    static void computeDerivative(const float* window, float* derivative, int size) noexcept;

private:
    std::vector<float> window, derivative, timeWeighted;
    int length = 0;
};

} // namespace ov::kelo
