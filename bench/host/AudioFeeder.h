#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <vector>

namespace kelohostbench
{

/** The host's audio thread ("audio"): stereo blocks of white noise at -40 dB, each handed to every
    target instance's processBlock when its samples would be due at real time. Without targets it
    only fills the block, which is what the host costs without the plug-in. */
class AudioFeeder : public juce::Thread
{
public:
    AudioFeeder(double sampleRate, int blockSize);
    ~AudioFeeder() override;

    /** Message thread. The instances must outlive the feeder's run or the next call; the feeder
        reads the list from its next block on. */
    void setTargets(const std::vector<juce::AudioPluginInstance*>* instances) noexcept;

    /** Blocks that began later than a block's length after they were due. */
    int getLateBlocks() const noexcept { return lateBlocks.load(); }
    juce::int64 getBlocks() const noexcept { return blocks.load(); }
    pid_t getThreadId() const noexcept { return threadId.load(); }

    void run() override;

private:
    const double sampleRate;
    const int blockSize;
    juce::AudioBuffer<float> noise; // whole blocks, played in a loop
    juce::AudioBuffer<float> block;
    std::atomic<const std::vector<juce::AudioPluginInstance*>*> targets{nullptr};
    std::atomic<int> lateBlocks{0};
    std::atomic<juce::int64> blocks{0};
    std::atomic<pid_t> threadId{0};
};

} // namespace kelohostbench
