#pragma once

#include <juce_events/juce_events.h>

#include <atomic>

namespace ov::kelo
{

/** Maps frequency to a 0..1 position along the frequency axis and back, for the Linear, Log, Mel,
    Bark and ERB axes. Frequency to proportion interpolates in precomputed tables; proportion to
    frequency uses each scale's closed-form inverse. Listeners hear of range or kind changes
    asynchronously on the message thread.

    Threads: setRange and frequencyToProportion belong to one thread per instance (the one owning
    the tables). setScaleType, the getters and proportionToFrequency may be called from any thread.
    setRange and setScaleType post a message, so neither may run on the audio thread. */
class FrequencyScale : public juce::AsyncUpdater
{
public:
    enum ScaleType : int
    {
        linear = 0,
        log = 1,
        mel = 2,
        bark = 3,
        erb = 4
    };
    static constexpr int numScaleTypes = 5;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void frequencyScaleChanged(FrequencyScale& scale) = 0;
    };

    FrequencyScale();
    ~FrequencyScale() override;

    /** Ignored when both values are approximately the current ones; otherwise rebuilds the tables.
        Negative or non-finite values count as 0 Hz. */
    void setRange(float minHz, float maxHz);

    /** Any kind outside 0..4 (the padded "freqScale" choice 5) acts as the last real kind, erb. */
    void setScaleType(int type);

    int getScaleType() const noexcept { return scaleType.load(std::memory_order_relaxed); }
    float getMinFrequency() const noexcept { return minFrequency.load(std::memory_order_relaxed); }
    float getMaxFrequency() const noexcept { return maxFrequency.load(std::memory_order_relaxed); }

    /** Always in 0..1: 0 at or below the minimum (and for NaN), 1 at or above the maximum; 0 for
        every frequency when the range is empty. */
    float frequencyToProportion(float frequency) const noexcept;

    /** Within [min, max] for proportions 0..1 on every axis; the linear axis extrapolates finite
        proportions outside that. Never NaN or infinite. */
    float proportionToFrequency(float proportion) const noexcept;

    void addListener(Listener* listener) { listeners.add(listener); }
    void removeListener(Listener* listener) { listeners.remove(listener); }

    /** Points per table: one per hertz of the range, at least 1000. */
    int getTableSize() const noexcept { return tableSize; }

    void handleAsyncUpdate() override;

    static int normaliseScaleType(int type) noexcept;

    static float hzToMel(float hz) noexcept;
    static float melToHz(float mel) noexcept;
    static float hzToBark(float hz) noexcept;
    static float barkToHz(float bark) noexcept;
    static float hzToErb(float hz) noexcept;
    static float erbToHz(float erb) noexcept;

    /** Below this the log axis runs linearly, so 0 Hz has a place on it. */
    static constexpr float logLinearLimitHz = 50.0f;
    /** Upper bound of the points per table; wider ranges get coarser than 1 Hz steps. */
    static constexpr int maxTableSize = 1 << 19;

private:
    /** Everything proportionToFrequency needs, written as one record under a sequence counter so a
        reader on another thread never mixes two ranges. */
    struct AxisParameters
    {
        float minHz = 0.0f, maxHz = 0.0f;
        bool linearBelow50 = false;
        float linearShare = 0.0f, inverseLinearShare = 1.0f;
        float octaves = 0.0f, inverseOctaves = 1.0f;
        float melMin = 0.0f, melMax = 0.0f, barkMin = 0.0f, barkMax = 0.0f, erbMin = 0.0f, erbMax = 0.0f;
    };

    struct SharedAxisParameters
    {
        std::atomic<float> minHz{0.0f}, maxHz{0.0f};
        std::atomic<bool> linearBelow50{false};
        std::atomic<float> linearShare{0.0f}, inverseLinearShare{1.0f};
        std::atomic<float> octaves{0.0f}, inverseOctaves{1.0f};
        std::atomic<float> melMin{0.0f}, melMax{0.0f}, barkMin{0.0f}, barkMax{0.0f}, erbMin{0.0f},
            erbMax{0.0f};
    };

    static AxisParameters computeAxisParameters(float minHz, float maxHz) noexcept;
    void publish(const AxisParameters& p) noexcept;
    AxisParameters readAxisParameters() const noexcept;
    void rebuildTables();

    juce::ListenerList<Listener> listeners;
    std::atomic<float> minFrequency{0.0f};
    std::atomic<float> maxFrequency{20000.0f};
    std::atomic<int> scaleType{linear};

    int tableSize = 0;
    float positionScale = 0.0f; // table steps per hertz
    juce::Array<float> tables[numScaleTypes];

    std::atomic<juce::uint32> sequence{0};
    SharedAxisParameters shared;

    JUCE_DECLARE_NON_COPYABLE(FrequencyScale)
};

} // namespace ov::kelo
