#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace ov::pluginCore
{

/** Equal within one ulp-sized relative step of the larger magnitude, or within the smallest normal
    number of each other; non-finite values compare exactly. JUCE 7's version of this misbehaves for
    negative numbers, hence our own. */
template <typename T, std::enable_if_t<std::is_floating_point_v<T>, int> = 0>
constexpr bool approximatelyEqual(T a, T b)
{
    if (!(std::isfinite(a) && std::isfinite(b)))
        return a == b;

    const T diff = std::abs(a - b);
    return diff <= std::numeric_limits<T>::min() ||
           diff <= std::numeric_limits<T>::epsilon() * std::max(std::abs(a), std::abs(b));
}

} // namespace ov::pluginCore
