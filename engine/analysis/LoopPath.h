#pragma once

namespace ov::kelo
{

/** Which loop a spectrum routine runs: the vector loop where the platform has one (the scalar loop
    elsewhere, and for the bins left over), or the scalar loop throughout. Both give the same
    results; tests run them against each other. */
enum class LoopPath
{
    vector,
    scalar
};

} // namespace ov::kelo
