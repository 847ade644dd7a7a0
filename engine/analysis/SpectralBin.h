#pragma once

namespace ov::kelo
{

/** One FFT bin of a spectral frame. The offsets are only meaningful in the enhanced mode and are 0
    wherever they were not computed (classic mode, or a magnitude stored as 0). */
struct SpectralBin
{
    /** Scaled magnitude: a full-scale sine on the bin centre reads about 1.0; 0 when not above the
        floor threshold. */
    float magnitude = 0.0f;

    /** Reassigned time of the bin's energy in samples, relative to the window centre (index
        windowLength / 2 of the analysed block); positive means later, towards newer samples. */
    float timeOffset = 0.0f;

    /** Reassigned frequency of the bin's energy in Hz, relative to the bin centre
        k * sampleRate / fftSize; positive means above the centre. */
    float frequencyOffset = 0.0f;
};

} // namespace ov::kelo
