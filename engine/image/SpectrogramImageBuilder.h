#pragma once

#include "engine/analysis/FFTProcessor.h"
#include "engine/analysis/SpectralFrame.h"
#include "engine/colour/ColourMap.h"
#include "engine/image/DisplayTick.h"
#include "engine/scale/FrequencyScale.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace ov::kelo
{

/** The image thread "ima": follows the view's DisplayTick, pops spectral frames, turns each into a
    column of levels along its FrequencyScale, colours the columns through the current ColourMap into
    a working image (a ring twice the render width) and publishes the visible part through a
    lock-free exchange of three images.

    Threads: the message thread constructs, destroys, starts and stops "ima", calls the setters and
    reads the exchange (getNewestImage). Every setter is a single atomic store (the colour map an
    atomic shared_ptr store), picked up by "ima" between frames or batches. "ima" allocates nothing in
    steady state: buffers and published images change size only with the render size, the window
    length or the hop. */
class alignas(128) SpectrogramImageBuilder : private juce::Thread
{
public:
    /** manual is for tests: no thread runs, and runTick does one step on the caller's thread. */
    enum class ThreadMode
    {
        automatic,
        manual
    };

    /** Largest render width or height taken from the view; larger requests are limited to it. */
    static constexpr int maxRenderDimension = 8192;

    SpectrogramImageBuilder(FFTProcessor& fftProcessor, DisplayTick& displayTick,
                            ThreadMode mode = ThreadMode::automatic);
    ~SpectrogramImageBuilder() override;

    //==============================================================================
    /** Message thread. Starts "ima" unless it runs; a thread still finishing an earlier stop is
        waited for first, so a quick hide and show never leaves the picture stopped. Does nothing in
        manual mode. */
    bool startThread(juce::Thread::Priority threadPriority = juce::Thread::Priority::high);

    /** Message thread. Asks "ima" to exit and waits up to timeoutMs (negative: no limit). Never
        kills the thread: false means it is still finishing and will exit on its own shortly. */
    bool stopThread(int timeoutMs);

    using juce::Thread::isThreadRunning;

    //==============================================================================
    /** Replaces the colour map for the next batch; a null map is ignored. */
    void setColourMap(std::unique_ptr<ColourMap> newMap);
    std::shared_ptr<const ColourMap> getColourMap() const;

    /** Frames merged into one column; limited to 1 .. the frames the FIFO can hold. */
    void setFramesPerColumn(int frames) noexcept;

    /** Requested size in pixels (doubled for 2x rendering); both values change together. Applied by
        "ima" at its next batch. A size with a zero side means no picture. */
    void setRenderSize(int width, int height) noexcept;

    void setScrollMode(bool shouldScroll) noexcept { scrollMode.store(shouldScroll); }

    /** Kinds outside 0..4 (the padded "freqScale" choices) act as the last real kind. On the thread
        that made the builder (the message thread) the kind changes at once; from any other thread
        (host automation on the audio thread) it is only stored, and "ima" applies it with its next
        frame, so that the caller never posts a message. */
    void setFrequencyScaleType(int type) noexcept;

    /** Lowest and highest shown frequency as fractions of the Nyquist frequency. */
    void setMinFrequencyFraction(float fraction) noexcept { minFrequencyFraction.store(fraction); }
    void setMaxFrequencyFraction(float fraction) noexcept { maxFrequencyFraction.store(fraction); }

    /** Levels mapped to 0 and to 1; the floor may be above the ceiling (an inverted picture). */
    void setFloorDb(float dB) noexcept { floorDb.store(dB); }
    void setCeilingDb(float dB) noexcept { ceilingDb.store(dB); }

    bool isScrollMode() const noexcept { return scrollMode.load(); }
    float getFloorDb() const noexcept { return floorDb.load(); }
    float getCeilingDb() const noexcept { return ceilingDb.load(); }
    float getMinFrequencyFraction() const noexcept { return minFrequencyFraction.load(); }
    float getMaxFrequencyFraction() const noexcept { return maxFrequencyFraction.load(); }

    /** The builder's own scale (rows of the image). The view may call proportionToFrequency and the
        getters on it from the message thread; its range and tables belong to "ima". */
    const FrequencyScale& getFrequencyScale() const noexcept { return frequencyScale; }

    /** The shown range in Hz as last derived from a frame. */
    float getMinFrequencyHz() const noexcept { return minHz.load(); }
    float getMaxFrequencyHz() const noexcept { return maxHz.load(); }

    //==============================================================================
    /** Reader side of the image exchange, for one thread only (the view's paint): takes the newest
        published image if one waits, and returns the image to paint (null until the first image
        was published; paint it as opaque black). The returned image stays untouched by "ima" until
        the next call. */
    const juce::Image& getNewestImage() noexcept;

    static constexpr juce::uint32 backgroundColour = 0xff000000;

    //==============================================================================
    // Image-thread operations, public so that tests can drive them in manual mode. Never call them
    // from another thread while "ima" runs.

    /** Manual mode: if the tick advanced since the last call, does what "ima" does for it. Returns
        whether the tick had advanced. */
    bool runTick();

    /** Applies a requested render size (done at every batch). */
    void resizeIfNeeded();

    /** One frame into a column of levels 0..1 of the render height (entry 0 = top row = highest
        frequency). Enhanced frames carry their energy into pending columns for later frames, so
        the state runs from call to call; the frame's own format decides the mode and scaling. */
    void mapFrameToColumn(const SpectralFrame& frame, std::vector<float>& column);

    /** Working-image column for the next column. */
    int getWritePosition() const noexcept { return writePositionShared.load(std::memory_order_relaxed); }

    /** Number of pending columns for a window length and hop: ceil(length / hop) + 1. */
    static int pendingColumnCount(int windowLength, int hop) noexcept;

    /** Draws the old working image into the new one after a resize (both ARGB, the new one already
        black) and returns the write position for the new one. */
    static int copyOldContent(const juce::Image& oldImage, juce::Image& newImage, int oldWritePosition,
                              bool scrolling);

private:
    struct alignas(128) ImageSlot
    {
        juce::Image image;
    };

    struct alignas(128) ReadyPointer
    {
        std::atomic<std::uintptr_t> value{0};
    };

    using Column = std::vector<float>;

    void run() override;
    void processTick();
    void applyScrollModeChange();
    void prepareColumns(int height);
    void mapClassic(const SpectralFrame& frame, float* column, int height, float binWidth, float lowHz,
                    float highHz, float floor, float ceiling);
    void mapEnhanced(const SpectralFrame& frame, int height, float binWidth, float lowHz, float highHz,
                     float floor, float ceiling) noexcept;
    void shiftPendingColumns() noexcept;
    void ensurePendingColumns(int count, int height);
    float* pendingColumn(int index) noexcept;
    void mapInto(Column& column);
    void mergeInto(const Column& source) noexcept;
    void drawColumns(int count);
    void publish() noexcept;
    void setWritePosition(int position) noexcept;
    bool shouldStop() const noexcept;

    void updateClassicRows(int height, float binWidth, float lowHz, float highHz, int lastBin, int frameSize);

    static float levelFromDb(float dB, float floor, float ceiling) noexcept;

    const ThreadMode threadMode;
    const juce::Thread::ThreadID ownerThread = juce::Thread::getCurrentThreadId();
    static constexpr int noScaleTypeRequest = std::numeric_limits<int>::min();
    std::atomic<int> requestedScaleType{noScaleTypeRequest};

    FrequencyScale frequencyScale;
    std::atomic<int> framesPerColumn{1};
    std::atomic<float> floorDb{-100.0f}, ceilingDb{0.0f};
    std::atomic<bool> scrollMode{false};
    bool lastScrollMode = false;
    std::atomic<float> minFrequencyFraction{0.0f}, maxFrequencyFraction{1.0f};
    std::atomic<float> minHz{0.0f}, maxHz{20000.0f};
    int writePosition = 0;
    std::atomic<int> writePositionShared{0};
    int mergedFrameCount = 0;
    juce::SoftwareImageType imageType;
    juce::Image workingImage;

    FFTProcessor& fft;
    DisplayTick& tick;
    std::int64_t lastSeenTick = 0;

    SpectralFrame frame;
    // Pending reassigned energy: a ring of pendingCount columns; entry 0 is the one leaving next.
    std::vector<float> pendingStorage;
    int pendingCount = 0;
    int pendingHeight = 0;
    int pendingHead = 0;
    std::vector<Column> batchColumns; // always frameFifoSize columns; batchCount of them in use
    int batchCount = 0;
    Column mergeColumn, scratchColumn;
    std::vector<float> rowEdgeHz; // classic mode: frequency at each row boundary

    // Classic mode: what each row reads from a frame, which depends only on the axis and format, so
    // it is worked out once per change rather than once per frame.
    struct ClassicRow
    {
        int i0 = 0, i1 = 0;     // bins interpolated at the row's low edge
        float s = 0.0f;         // weight of i1
        int first = 0, end = 0; // bins wholly inside the row
    };
    struct ClassicRowsKey
    {
        float scaleMin = 0.0f, scaleMax = 0.0f, lowHz = 0.0f, highHz = 0.0f, binWidth = 0.0f;
        int scaleType = -1, height = -1, lastBin = -1, frameSize = -1;
        bool operator==(const ClassicRowsKey& o) const noexcept
        {
            return scaleMin == o.scaleMin && scaleMax == o.scaleMax && lowHz == o.lowHz &&
                   highHz == o.highHz && binWidth == o.binWidth && scaleType == o.scaleType &&
                   height == o.height && lastBin == o.lastBin && frameSize == o.frameSize;
        }
    };
    std::vector<ClassicRow> classicRows;
    ClassicRowsKey classicRowsKey;
    bool classicRowsValid = false;
    double columnAccumulator = 0.0;

    std::shared_ptr<const ColourMap> colourMap;

    ImageSlot slots[3];
    ReadyPointer readyImage;
    ImageSlot* backImage = &slots[0];
    ImageSlot* frontImage = &slots[2];

    // Packed width << 32 | height, so a reader never mixes two requests.
    std::atomic<std::uint64_t> requestedSize{0};
    int renderWidth = 0, renderHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SpectrogramImageBuilder)
};

} // namespace ov::kelo
