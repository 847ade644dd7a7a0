#pragma once

namespace ov::kelo
{

/** What the spectrogram view derives from "speed", "mode", "fftSize", the sample rate and 2x
    rendering: the time per image column, the analysis hop and the frames merged per column.

    The column period falls steeply from 16 ms ("speed" 0) to 2.5 ms ("speed" 100), halved in 2x
    rendering. Classic analyses once per column; Enhanced analyses several times per column, with a
    hop of at least an eighth (a sixteenth in 2x) of the window, so that reassignment has frames
    that overlap enough. */
class ViewTiming
{
public:
    ViewTiming(double sampleRate, float speed, bool enhanced, int fftSize, bool hiDpi) noexcept;

    float getSecondsPerColumn() const noexcept { return secondsPerColumn; }
    int getSamplesPerColumn() const noexcept { return samplesPerColumn; }

    /** Analysis hop in samples; 0 when the sample rate is too low for the Enhanced hop, and then
        neither the hop nor the frames per column should be handed on. */
    int getHop() const noexcept { return hop; }

    /** Frames merged into one column (at least 1). */
    int getFramesPerColumn() const noexcept { return framesPerColumn; }

    /** Seconds per column for a "speed" (0..100) and 2x rendering. */
    static float secondsPerColumnFor(float speed, bool hiDpi) noexcept;

    /** The power of two nearest to n, ties going up (3 gives 4, 6 gives 8). */
    static int nearestPowerOfTwo(int n) noexcept;

private:
    float secondsPerColumn = 0.0f;
    int samplesPerColumn = 0;
    int hop = 0;
    int framesPerColumn = 1;
};

} // namespace ov::kelo
