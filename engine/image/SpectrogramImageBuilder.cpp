#include "engine/image/SpectrogramImageBuilder.h"

#include <algorithm>

namespace ov::kelo
{

SpectrogramImageBuilder::SpectrogramImageBuilder(FFTProcessor& fftProcessor, DisplayTick& displayTick)
    : juce::Thread("ima"), tick(displayTick), ticks(fftProcessor, settings)
{
}

SpectrogramImageBuilder::~SpectrogramImageBuilder()
{
    // No time-out: run() looks at the exit request between frames, so this returns promptly and
    // the thread is never killed.
    stopThread(-1);
}

bool SpectrogramImageBuilder::startThread(juce::Thread::Priority threadPriority)
{
    if (isThreadRunning())
    {
        if (!threadShouldExit())
            return true;

        // An earlier stop that timed out: that run is about to end, and a second one cannot start
        // before it has.
        waitForThreadToExit(-1);
    }

    return juce::Thread::startThread(threadPriority);
}

bool SpectrogramImageBuilder::stopThread(int timeoutMs)
{
    if (!isThreadRunning())
        return true;

    signalThreadShouldExit();
    tick.wake();
    notify();
    return waitForThreadToExit(timeoutMs);
}

void SpectrogramImageBuilder::removeView()
{
    jassert(numViews > 0);
    numViews = std::max(numViews - 1, 0);
    if (numViews == 0)
        releaseImages();
}

void SpectrogramImageBuilder::releaseImages()
{
    // No time-out: the images belong to "ima" until it has ended, and it ends between frames.
    stopThread(-1);
    ticks.releaseImages();
}

void SpectrogramImageBuilder::setFrequencyScaleType(int type) noexcept
{
    if (juce::Thread::getCurrentThreadId() == ownerThread)
    {
        settings.clearScaleTypeRequest();
        ticks.getFrequencyScale().setScaleType(type);
    }
    else
    {
        settings.requestScaleType(type);
    }
}

void SpectrogramImageBuilder::run()
{
    auto lastSeenTick = tick.getTickCount();

    while (!threadShouldExit())
    {
        const auto now = tick.getTickCount();
        if (now == lastSeenTick)
        {
            // No view ticking (hidden, or not drawing yet): sleep until it ticks or we stop.
            tick.waitForAdvance(lastSeenTick);
            continue;
        }

        lastSeenTick = now;
        const auto rate = tick.getColumnsToAdvance();
        if (ticks.processTick(rate, this) == ImageTickProcessor::Result::columnIncomplete)
            wait(1);
    }
}

} // namespace ov::kelo
