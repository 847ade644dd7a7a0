#pragma once

#include "engine/analysis/FFTProcessor.h"
#include "engine/analysis/SpectralFrame.h"
#include "engine/image/ColumnAccounting.h"
#include "engine/image/FrameColumnMapper.h"
#include "engine/image/ImageExchange.h"
#include "engine/image/ImageSettings.h"
#include "engine/image/WorkingImage.h"
#include "engine/scale/FrequencyScale.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

namespace ov::kelo
{

/** What one display tick asks of the image: pops the frames it is due (ColumnAccounting), maps
    them into level columns (FrameColumnMapper), merges them frames-per-column at a time, draws the
    columns into the WorkingImage and publishes the visible part through the ImageExchange. Runs on
    one thread ("ima", or a test's); only the exchange's reader side, the settings and the atomic
    getters belong to other threads. Allocates nothing in steady state: buffers change size only
    with the render size, the window length or the hop. */
class ImageTickProcessor
{
public:
    enum class Result
    {
        idle,            // nothing was due, or the due frames gave no column
        drew,            // columns were drawn and an image published
        columnIncomplete // frames were merged but no column completed: worth a short wait
    };

    ImageTickProcessor(FFTProcessor& frameSource, ImageSettings& settings);

    /** One tick of rate columns. owner, when given, is asked between frames whether to stop. */
    Result processTick(float rate, const juce::Thread* owner = nullptr);

    /** Reader side of the exchange (the view; one thread). */
    const juce::Image& getNewestImage() noexcept { return exchange.getNewestImage(); }
    const juce::Image& getShownImage() const noexcept { return exchange.getFrontImage(); }
    const ImageStamp& getShownStamp() const noexcept { return exchange.getFrontStamp(); }

    /** Frees every image and the buffers sized for them; the next tick makes them again for the
        render size then requested, starting black. Only while neither processTick nor the reader
        runs. */
    void releaseImages();

    /** Working-image column for the next column; any thread. */
    int getWritePosition() const noexcept { return writePositionShared.load(std::memory_order_relaxed); }

    /** The image rows' scale. Its range and tables belong to the processing thread; other threads
        may set its kind and read it (proportionToFrequency). */
    FrequencyScale& getFrequencyScale() noexcept { return frequencyScale; }
    const FrequencyScale& getFrequencyScale() const noexcept { return frequencyScale; }

    /** The shown range in Hz as last derived from a frame; any thread. */
    float getMinFrequencyHz() const noexcept { return minHz.load(); }
    float getMaxFrequencyHz() const noexcept { return maxHz.load(); }

private:
    void applyRenderSize();
    void prepareColumns(int height);
    void mapInto(std::vector<float>& column);
    void mergeInto(const std::vector<float>& source) noexcept;
    void drawColumns(int count);

    static constexpr int maxColumnsPerBatch = FFTProcessor::frameFifoSize;
    static_assert(maxColumnsPerBatch <= WorkingImage::maxColumnsPerDraw);

    FFTProcessor& fft;
    ImageSettings& settings;
    FrequencyScale frequencyScale;
    ColumnAccounting accounting;
    FrameColumnMapper mapper;
    WorkingImage workingImage;
    ImageExchange exchange;

    SpectralFrame frame;
    std::vector<std::vector<float>> batchColumns; // always maxColumnsPerBatch; batchCount in use
    int batchCount = 0;
    std::vector<float> mergeColumn, scratchColumn;
    int mergedFrameCount = 0;
    int preparedHeight = -1;
    int renderWidth = 0, renderHeight = 0;
    std::atomic<int> writePositionShared{0};
    std::atomic<float> minHz{0.0f}, maxHz{20000.0f};

    JUCE_DECLARE_NON_COPYABLE(ImageTickProcessor)
};

} // namespace ov::kelo
