#pragma once

#include <sstream>
#include <string>

namespace kelobench
{

/** value with exactly decimals digits after the point, as the reports print their figures. */
inline std::string fixed(double value, int decimals)
{
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(decimals);
    out << value;
    return out.str();
}

} // namespace kelobench
