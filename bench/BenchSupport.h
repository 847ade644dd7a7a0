#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace ov::kelo
{
class FFTProcessor;
}

namespace kelobench
{

constexpr double sampleRate = 48000.0;
constexpr int largestFftSize = 8192;
constexpr float defaultSpeed = 40.0f;     // the "speed" parameter's default
constexpr double displayRefreshHz = 60.0; // one view refresh, hence one image tick, per display frame
constexpr float floorDb = -100.0f;        // "floor" and "ceiling" defaults
constexpr float ceilingDb = 0.0f;

/** A few tones over low-level white noise: every bin sits above the -100 dB floor, so both the
    analysis and the image work on every bin, as with dense music. Deterministic. */
std::vector<float> makeTestSignal(int numSamples, double rate);

/** Prepares a manual analysis at 48 kHz, FFT 8192, the default floor, the given mode and hop. */
void configureAnalysis(ov::kelo::FFTProcessor& fft, bool enhanced, int hop);

/** CPU time used so far by the live threads of this process whose names are given, and how many
    such threads there are (-1 where the system cannot tell). */
struct ThreadCpuTime
{
    double seconds = 0.0;
    int threads = -1;
};
ThreadCpuTime threadCpuTime(std::initializer_list<const char*> threadNames);

/** The system's load averages over 1, 5 and 15 minutes; empty where the system cannot tell. */
std::string loadAverage();

void registerAnalysisBenchmarks();
void registerClosedEditorBenchmarks();
void registerImageBenchmarks();
void registerAudioPathBenchmarks();
void registerBreakdownBenchmarks();
void registerViewBenchmarks();
void registerWholePluginBenchmarks();

} // namespace kelobench
