/*
 * Plays looped noise through the target instances on a thread of its own, paced by a block clock.
 * The message thread swaps the target list through one atomic pointer, and the counters are
 * atomics too, so neither side takes a lock.
 */
#include "AudioFeeder.h"

#include "ProcessProbe.h"
#include "support/BlockClock.h"

namespace kelohostbench
{

namespace
{
// With blocks of 512 samples the loop is 65536 samples long, about 1.4 s at 48 kHz.
constexpr int noiseBlocks = 128;
constexpr float noiseLevel = 0.01f; // -40 dB
} // namespace

AudioFeeder::AudioFeeder(double rate, int size)
    : juce::Thread("audio"), sampleRate(rate), blockSize(size), noise(2, size * noiseBlocks), block(2, size)
{
    juce::Random random(20250101);
    for (int channel = 0; channel < noise.getNumChannels(); ++channel)
        for (int i = 0; i < noise.getNumSamples(); ++i)
            noise.setSample(channel, i, noiseLevel * (2.0f * random.nextFloat() - 1.0f));
}

AudioFeeder::~AudioFeeder()
{
    // run() uses the buffers, so the thread has to end before they are destroyed.
    stopThread(2000);
}

void AudioFeeder::setTargets(const std::vector<juce::AudioPluginInstance*>* instances) noexcept
{
    targets.store(instances, std::memory_order_release);
}

void AudioFeeder::run()
{
    threadId = ProcessProbe::currentThreadId();

    juce::MidiBuffer midi;
    kelotest::BlockClock clock(sampleRate, blockSize);
    for (juce::int64 index = 0; !threadShouldExit(); ++index)
    {
        if (clock.waitForNextBlock())
            ++lateBlocks;

        // Block 130 plays from (130 % 128) * 512 = sample 1024.
        const int offset = (int)(index % noiseBlocks) * blockSize;
        if (const auto* instances = targets.load(std::memory_order_acquire))
        {
            for (auto* instance : *instances)
            {
                // processBlock works in place, so each instance needs a fresh copy of the noise.
                for (int channel = 0; channel < block.getNumChannels(); ++channel)
                    block.copyFrom(channel, 0, noise, channel, offset, blockSize);
                midi.clear();
                instance->processBlock(block, midi);
            }
        }
        else
        {
            for (int channel = 0; channel < block.getNumChannels(); ++channel)
                block.copyFrom(channel, 0, noise, channel, offset, blockSize);
        }
        ++blocks;
    }
}

} // namespace kelohostbench
