/*
 * Generates test signals and feeds them to a processor in real time from a thread of its own. The
 * thread starts with the object and is joined when it goes, so the processor must be ready for
 * blocks beforehand and outlive the feeder. A test picks the signal through an atomic field, even
 * while audio runs.
 */
#pragma once

#include "support/BlockClock.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cmath>
#include <thread>

namespace kelotest
{

/** Plays synthetic audio through a processor in real time from its own thread, as a host's audio
    thread would: one stereo block per block duration. */
class AudioFeeder
{
public:
    enum class Signal
    {
        silence,
        tones, // 440 Hz and 3 kHz
        sweep, // 100 Hz to 10 kHz, exponential, every 2 s
        chord  // C major: C4, E4, G4
    };

    AudioFeeder(juce::AudioProcessor& p, double rate, int samplesPerBlock)
        : processor(p), sampleRate(rate), blockSize(samplesPerBlock), thread([this] { run(); })
    {
    }
    ~AudioFeeder()
    {
        // The loop looks at this once per block, so the join waits for the block under way.
        stop.store(true);
        thread.join();
    }

    std::atomic<Signal> signal{Signal::silence};

private:
    void run()
    {
        juce::AudioBuffer<float> buffer(2, blockSize);
        juce::MidiBuffer midi;
        BlockClock clock(sampleRate, blockSize);
        double sweepTime = 0.0;
        while (!stop.load())
        {
            clock.waitForNextBlock();
            // Read once per block, so a change of signal takes effect at a block's start.
            const auto kind = signal.load();
            for (int i = 0; i < blockSize; ++i)
            {
                float v = 0.0f;
                switch (kind)
                {
                case Signal::silence:
                    break;
                case Signal::tones:
                    v = 0.25f * (sine(0, 440.0) + sine(1, 3000.0));
                    break;
                case Signal::sweep:
                {
                    // Rises by a factor of 100 in two seconds: 100 Hz at 0 s, 1 kHz at 1 s, close
                    // to 10 kHz just before it starts over.
                    const double f = 100.0 * std::pow(100.0, std::fmod(sweepTime, 2.0) / 2.0);
                    sweepTime += 1.0 / sampleRate;
                    v = 0.4f * sine(0, f);
                    break;
                }
                case Signal::chord:
                    v = 0.2f * (sine(0, 261.6256) + sine(1, 329.6276) + sine(2, 391.9954));
                    break;
                }
                buffer.setSample(0, i, v);
                buffer.setSample(1, i, v);
            }
            processor.processBlock(buffer, midi);
        }
    }

    // Each index keeps its own phase from call to call, so a tone runs on without a jump between
    // blocks and while its frequency changes.
    float sine(int index, double frequency)
    {
        auto& phase = phases[(size_t)index];
        const auto v = (float)std::sin(phase);
        phase = std::fmod(phase + juce::MathConstants<double>::twoPi * frequency / sampleRate,
                          juce::MathConstants<double>::twoPi);
        return v;
    }

    juce::AudioProcessor& processor;
    const double sampleRate;
    const int blockSize;
    std::atomic<bool> stop{false};
    std::array<double, 3> phases{};
    // Must stay the last member: the thread starts at once and uses the members above.
    std::thread thread;
};

} // namespace kelotest
