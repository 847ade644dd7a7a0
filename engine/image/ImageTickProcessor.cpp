/*
 * Turns due analysis frames into picture columns, one tick at a time. A tick first takes over mode
 * and size settings, then pops frames, maps each to a column of levels and either batches it
 * directly or merges several into one. The finished batch is drawn in a single call and published
 * once. A partly merged column stays in the members between ticks, so a column may take several
 * ticks to complete.
 */
#include "engine/image/ImageTickProcessor.h"

#include <algorithm>
#include <array>

namespace ov::kelo
{

namespace
{
size_t toIndex(int i) noexcept
{
    return static_cast<size_t>(i);
}
} // namespace

ImageTickProcessor::ImageTickProcessor(FFTProcessor& frameSource, ImageSettings& imageSettings)
    : fft(frameSource), settings(imageSettings), batchColumns(toIndex(maxColumnsPerBatch))
{
}

ImageTickProcessor::Result ImageTickProcessor::processTick(float rate, const juce::Thread* owner)
{
    const int fpc = settings.getFramesPerColumn();
    const auto step = accounting.onTick(rate, fpc, fft.getNumFramesReady());
    if (step.frames == 0)
        return Result::idle;

    const int n = step.frames;
    // Stopping ends only the popping of frames; columns already batched are still drawn and
    // published.
    const auto shouldStop = [owner] { return owner != nullptr && owner->threadShouldExit(); };

    workingImage.setScrollMode(settings.isScrollMode());
    workingImage.setShareRing(settings.sharesWorkingImage());
    applyRenderSize();

    const bool canDraw = workingImage.isValid();
    batchCount = 0;

    // One frame makes one column here, so frames are mapped straight into the batch without the
    // merge buffers.
    if (fpc == 1 && !step.backlog)
    {
        // popFrame comes first in the condition, so due frames are consumed even while there is no
        // image to draw into.
        for (int i = 0; i < n && !shouldStop(); ++i)
            if (fft.popFrame(frame) && canDraw && batchCount < maxColumnsPerBatch)
                mapInto(batchColumns[toIndex(batchCount++)]);

        if (batchCount == 0)
            return Result::idle;
        drawColumns(batchCount);
        return Result::drew;
    }

    // With 4 frames per column and 3 frames a tick without backlog, the first tick completes
    // nothing; the second completes a column with its first frame and leaves two frames merged for
    // the third.
    for (int i = 0; i < n && !shouldStop(); ++i)
    {
        if (fft.popFrame(frame) && canDraw)
        {
            if (mergedFrameCount == 0)
            {
                mapInto(mergeColumn);
            }
            else
            {
                mapInto(scratchColumn);
                mergeInto(scratchColumn);
            }

            if (++mergedFrameCount >= fpc)
            {
                // The merge count restarts even when the batch is full, so a column beyond the
                // limit is dropped instead of growing without end.
                if (batchCount < maxColumnsPerBatch)
                    batchColumns[toIndex(batchCount++)] = mergeColumn; // same size: no allocation
                mergedFrameCount = 0;
            }
        }

        // Catching up: one extra frame at the start and one half way shortens the backlog. When a
        // column was just completed, the next column's first frame overwrites this one.
        if (step.backlog && (i == 0 || i == n / 2) && fft.popFrame(frame) && canDraw)
        {
            mapInto(scratchColumn);
            mergeInto(scratchColumn);
        }
    }

    if (batchCount == 0)
        return Result::columnIncomplete;
    drawColumns(batchCount);
    return Result::drew;
}

// Must run before any frame is mapped, because the column buffers and the mapper follow the
// working image's height.
void ImageTickProcessor::applyRenderSize()
{
    int width = 0, height = 0;
    settings.getRenderSize(width, height);
    if (width == renderWidth && height == renderHeight)
        return;

    renderWidth = width;
    renderHeight = height;
    workingImage.resize(width, height);
    writePositionShared.store(workingImage.getWritePosition(), std::memory_order_relaxed);
    prepareColumns(workingImage.getHeight());
}

void ImageTickProcessor::releaseImages()
{
    workingImage.resize(0, 0);
    exchange.reset();
    // Forgetting the size makes the next tick see any non-zero request as a change and build the
    // images again.
    renderWidth = renderHeight = 0;
    writePositionShared.store(0, std::memory_order_relaxed);

    // Swapping with an empty vector gives the memory back, which clear() would not do.
    for (auto& column : batchColumns)
        std::vector<float>().swap(column);
    std::vector<float>().swap(mergeColumn);
    std::vector<float>().swap(scratchColumn);
    mapper = FrameColumnMapper();
    mergedFrameCount = 0;
    preparedHeight = -1;
}

void ImageTickProcessor::prepareColumns(int height)
{
    if (height == preparedHeight)
        return;

    for (auto& column : batchColumns)
        column.assign(toIndex(height), 0.0f);
    mergeColumn.assign(toIndex(height), 0.0f);
    scratchColumn.assign(toIndex(height), 0.0f);
    mapper.prepare(height);

    // A half-merged column of the old height cannot be finished at the new one.
    mergedFrameCount = 0;
    preparedHeight = height;
}

// A pending scale kind is taken right before mapping, so it already applies to this frame. The
// shown range in Hz is updated only when the mapper reports success.
void ImageTickProcessor::mapInto(std::vector<float>& column)
{
    if (int type = 0; settings.takeScaleTypeRequest(type))
        frequencyScale.setScaleType(type);

    FrameColumnMapper::Settings mapping;
    mapping.minFrequencyFraction = settings.getMinFrequencyFraction();
    mapping.maxFrequencyFraction = settings.getMaxFrequencyFraction();
    mapping.floorDb = settings.getFloorDb();
    mapping.ceilingDb = settings.getCeilingDb();

    if (mapper.map(frame, mapping, frequencyScale, workingImage.getHeight(), column))
    {
        minHz.store(mapper.getLowHz());
        maxHz.store(mapper.getHighHz());
    }
}

// Keeps the larger level of each row, so a peak present in just one of the merged frames survives:
// {0.2, 0.9} and {0.5, 0.1} give {0.5, 0.9}.
void ImageTickProcessor::mergeInto(const std::vector<float>& source) noexcept
{
    const size_t count = std::min(source.size(), mergeColumn.size());
    for (size_t i = 0; i < count; ++i)
        mergeColumn[i] = std::max(mergeColumn[i], source[i]);
}

void ImageTickProcessor::drawColumns(int count)
{
    if (!workingImage.isValid() || count <= 0)
        return;
    count = std::min(count, maxColumnsPerBatch);

    std::array<const float*, maxColumnsPerBatch> levels{};
    std::array<int, maxColumnsPerBatch> lengths{};
    for (int i = 0; i < count; ++i)
    {
        levels[toIndex(i)] = batchColumns[toIndex(i)].data();
        lengths[toIndex(i)] = static_cast<int>(batchColumns[toIndex(i)].size());
    }

    // The batch holds its own reference, so a new map may come at any time.
    const auto map = settings.getColourMap();
    // Image and stamp belong to the same back slot and both have to be filled before publish,
    // which gives that slot away.
    workingImage.drawColumns(levels.data(), lengths.data(), count, *map,
                             settings.getFloorDb() > settings.getCeilingDb(), exchange.getBackImage(),
                             exchange.getBackStamp());
    writePositionShared.store(workingImage.getWritePosition(), std::memory_order_relaxed);
    exchange.publish();
}

} // namespace ov::kelo
