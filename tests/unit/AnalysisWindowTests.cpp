#include "engine/analysis/AnalysisWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
using ov::kelo::AnalysisWindow;

constexpr double pi = 3.14159265358979323846;

// The symmetric Hann window scaled to sum to L, from its definition.
double hann(double i, int length)
{
    const double n = length - 1;
    return (0.5 - 0.5 * std::cos(2.0 * pi * i / n)) * 2.0 * length / n;
}

struct WindowCase
{
    int length;
    float scale;
};

class HannWindow : public ::testing::TestWithParam<WindowCase>
{
};

TEST_P(HannWindow, TablesFollowTheDefinitionsTimesTheScale)
{
    const auto [length, scaleF] = GetParam();
    const auto scale = static_cast<double>(scaleF);
    AnalysisWindow window(8192);
    window.build(AnalysisWindow::Type::hann, length, scaleF);
    ASSERT_EQ(window.getLength(), length);

    // dw/di of the normalised Hann window; the table's central difference is within h^2 / 6 of it.
    const double step = 2.0 * pi / (length - 1);
    const double peakSlope = 0.5 * step * 2.0 * length / (length - 1);
    for (int i = 0; i < length; ++i)
    {
        const double w = hann(i, length);
        EXPECT_NEAR(static_cast<double>(window.getWindow()[i]), scale * w, scale * 1e-5) << "i " << i;
        EXPECT_NEAR(static_cast<double>(window.getTimeWeighted()[i]), scale * (i - length / 2) * w,
                    scale * length * 1e-5)
            << "i " << i;
        if (i > 0 && i < length - 1)
        {
            const double slope = peakSlope * std::sin(step * i);
            // Float differences of values near 2 add a few 1e-7.
            EXPECT_NEAR(static_cast<double>(window.getDerivative()[i]), scale * slope,
                        scale * (peakSlope * step * step / 6.0 + 1e-6))
                << "i " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, HannWindow,
                         ::testing::Values(WindowCase{16, 1.0f}, WindowCase{255, 2.0f / 256.0f},
                                           WindowCase{1023, 2.0f / 2048.0f},
                                           WindowCase{8191, 2.0f / 8192.0f}));

// A window that does not fall to 0 steps up at its start and down at its end: a rectangle's
// derivative is +1 at the first sample, -1 at the last and 0 between.
TEST(AnalysisWindow, RectangleDerivativeIsItsTwoSteps)
{
    AnalysisWindow window(512);
    window.build(AnalysisWindow::Type::rectangular, 300, 0.5f);
    const float* d = window.getDerivative();
    EXPECT_FLOAT_EQ(d[0], 0.5f);
    EXPECT_FLOAT_EQ(d[299], -0.5f);
    for (int i = 1; i < 299; ++i)
        ASSERT_NEAR(d[i], 0.0f, 1e-6f) << "i " << i;
}

TEST(AnalysisWindow, DerivativeInsideIsTheCentralDifference)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    for (int size : {3, 17, 400})
    {
        std::vector<float> w(static_cast<size_t>(size)), d(static_cast<size_t>(size));
        for (auto& x : w)
            x = value(rng);
        AnalysisWindow::computeDerivative(w.data(), d.data(), size);
        for (int i = 1; i + 1 < size; ++i)
            EXPECT_NEAR(d[static_cast<size_t>(i)],
                        (w[static_cast<size_t>(i + 1)] - w[static_cast<size_t>(i - 1)]) / 2.0f, 1e-5f)
                << "size " << size << " i " << i;
    }
}

// The Gaussian window's analytic derivative agrees with its central difference.
TEST(AnalysisWindow, GaussianDerivativeIsTheAnalyticOne)
{
    constexpr int length = 1023;
    AnalysisWindow window(length);
    window.build(AnalysisWindow::Type::gaussian, length, 1.0f);
    const float* w = window.getWindow();
    const float* d = window.getDerivative();
    const double c = (length - 1) / 2.0;
    for (int i = 1; i < length - 1; ++i)
    {
        const double x = 6.0 * (i - c) / length;
        EXPECT_NEAR(static_cast<double>(w[i]), std::exp(-0.5 * x * x), 1e-6) << "i " << i;
        EXPECT_NEAR(static_cast<double>(d[i]), static_cast<double>(w[i + 1] - w[i - 1]) / 2.0, 2e-6)
            << "i " << i;
    }
}

} // namespace
