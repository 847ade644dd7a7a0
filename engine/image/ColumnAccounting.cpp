#include "engine/image/ColumnAccounting.h"

#include <algorithm>
#include <cmath>

namespace ov::kelo
{

namespace
{
// Rates like 0.4 are not exact in binary; without the tolerance the 5th tick of 0.4 could miss.
constexpr double accumulatorTolerance = 1.0e-6;
} // namespace

ColumnAccounting::Step ColumnAccounting::onTick(float rate, int framesPerColumn, int framesAvailable) noexcept
{
    if (!(rate >= 0.0f))
        rate = 0.0f; // NaN would stick in the accumulator for good
    rate = std::min(rate, maxColumnsPerTick);
    const int fpc = std::max(framesPerColumn, 1);
    const int available = std::max(framesAvailable, 0);

    accumulator += static_cast<double>(rate);
    if (rate < 1.0f && accumulator < 1.0 - accumulatorTolerance)
        return {};

    const double r = std::max(static_cast<double>(rate), 1.0);
    accumulator -= r;

    const int wanted = static_cast<int>(std::min(std::floor(fpc * r), static_cast<double>(available)));
    if (wanted < fpc)
        return {};

    return {wanted - wanted % fpc, available >= 3 * wanted};
}

} // namespace ov::kelo
