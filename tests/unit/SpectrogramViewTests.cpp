#include "ControlsTestSupport.h"
#include "SpectrogramTestSupport.h"
#include "ThreadActivity.h"
#include "interface/spectrogram/SpectrogramComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using kelotest::KeloProcessorFixture;
using ov::kelo::SpectrogramComponent;

namespace
{
// The column period written from its definition: 2.5 ms plus 13.5 ms times (1 - speed / 100) to the
// power log2(27), halved in 2x rendering.
double referenceSecondsPerColumn(double speed, bool hiDpi)
{
    const double x = std::clamp(1.0 - speed / 100.0, 0.0, 1.0);
    return (2.5 + 13.5 * std::pow(x, std::log2(27.0))) * (hiDpi ? 0.5 : 1.0) / 1000.0;
}

struct SpectrogramViewTest : KeloProcessorFixture
{
    std::unique_ptr<SpectrogramComponent> makeView()
    {
        auto view = std::make_unique<SpectrogramComponent>(*processor, processor->getFftProcessor(),
                                                           processor->getImageBuilder());
        pumpPendingMessages();
        return view;
    }

    static void pumpPendingMessages() { kelotest::pumpPendingMessages(); }
};
} // namespace

// The worked timings: samples per column, hop and frames per column as the image thread and the
// analysis get them.
TEST_F(SpectrogramViewTest, ColumnTimingAndHopForSpeedModeSizeAndRate)
{
    struct Case
    {
        double rate;
        float speed;
        int mode; // 0 Classic, 1 Enhanced
        int fftChoice;
        bool hiDpi;
        int samplesPerColumn, hop, framesPerColumn;
    };
    const Case cases[] = {
        {48000.0, 40.0f, 1, 3, false, 177, 177, 1},  // 2048: h runs 22, 44, 88, 176, 352
        {44100.0, 0.0f, 1, 2, false, 706, 176, 4},   // 1024: h 88, then 176 (nearest power 128)
        {48000.0, 100.0f, 0, 3, false, 120, 120, 1}, // 2.5 ms
        {48000.0, 100.0f, 0, 3, true, 60, 60, 1},    // 1.25 ms
        {48000.0, 0.0f, 0, 3, false, 768, 768, 1},   // 16 ms
        {48000.0, 0.0f, 0, 3, true, 384, 384, 1},    // 8 ms
        {48000.0, 0.0f, 1, 3, false, 768, 192, 4},   // 2048: h 96, 192 (nearest 256 >= 255)
        {48000.0, 0.0f, 1, 5, false, 768, 768, 1},   // 8192: h doubles to 768 (ties go up: 1024)
        // The padded choices act as 8192, as the processor analyses them.
        {48000.0, 0.0f, 1, 6, false, 768, 768, 1},
        {48000.0, 0.0f, 1, 9, false, 768, 768, 1},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, speed " << c.speed << ", mode " << c.mode
                                        << ", fftSize choice " << c.fftChoice << (c.hiDpi ? ", 2x" : ""));
        prepare(c.rate);
        set("speed", c.speed);
        set("mode", (float)c.mode);
        set("fftSize", (float)c.fftChoice);
        auto view = makeView();
        view->setHiDpi(c.hiDpi);

        EXPECT_NEAR(view->getSecondsPerColumn(), referenceSecondsPerColumn(c.speed, c.hiDpi), 1.0e-6);
        EXPECT_EQ(view->getSamplesPerColumn(), c.samplesPerColumn);
        EXPECT_EQ(view->getHopSize(), c.hop);
        EXPECT_EQ(processor->getFftProcessor().getHopSize(), c.hop);
        EXPECT_EQ(processor->getImageBuilder().getFramesPerColumn(), c.framesPerColumn);
    }
}

TEST_F(SpectrogramViewTest, TimingFollowsTheParametersAndTheSampleRateWhileTheViewLives)
{
    prepare(48000.0);
    set("mode", 1.0f);
    set("fftSize", 3.0f);
    set("speed", 40.0f);
    auto view = makeView();
    EXPECT_EQ(view->getSamplesPerColumn(), 177);

    set("speed", 0.0f);
    EXPECT_EQ(view->getSamplesPerColumn(), 768);
    EXPECT_EQ(processor->getFftProcessor().getHopSize(), 192);

    set("mode", 0.0f);
    EXPECT_EQ(processor->getFftProcessor().getHopSize(), 768);

    prepare(44100.0); // the FFT processor reports it on the message thread
    EXPECT_EQ(view->getSamplesPerColumn(), 706);
    EXPECT_EQ(processor->getFftProcessor().getHopSize(), 706);

    view.reset();
    prepare(96000.0);
    EXPECT_EQ(processor->getFftProcessor().getHopSize(), 706) << "a gone view is told nothing";
}

// Below a few kilohertz the Enhanced hop comes out as 0: nothing is handed on then.
TEST_F(SpectrogramViewTest, AZeroHopLeavesTheAnalysisAndTheImageAlone)
{
    prepare(1000.0); // 2.5 ms are 3 samples, an eighth of that is 0
    set("speed", 100.0f);
    set("mode", 1.0f);
    processor->getFftProcessor().setHopSize(333);
    processor->getImageBuilder().setFramesPerColumn(7);
    processor->getImageBuilder().setRenderSize(0, 0);

    auto view = makeView();
    view->setBounds(0, 0, 300, 200);

    EXPECT_EQ(view->getHopSize(), 0);
    EXPECT_EQ(processor->getFftProcessor().getHopSize(), 333);
    EXPECT_EQ(processor->getImageBuilder().getFramesPerColumn(), 7);
    EXPECT_EQ(processor->getImageBuilder().getRequestedRenderSize(), juce::Rectangle<int>())
        << "no render size";
}

TEST_F(SpectrogramViewTest, RenderSizeIsThePixelSizeDoubledIn2x)
{
    prepare(48000.0);
    auto view = makeView();
    auto& builder = processor->getImageBuilder();

    view->setBounds(0, 0, 640, 360);
    EXPECT_EQ(builder.getRequestedRenderSize(), juce::Rectangle<int>(640, 360));

    view->setHiDpi(true);
    EXPECT_TRUE(view->isHiDpi());
    EXPECT_EQ(builder.getRequestedRenderSize(), juce::Rectangle<int>(1280, 720));
    EXPECT_NEAR(view->getSecondsPerColumn(), referenceSecondsPerColumn(value("speed"), true), 1.0e-6);

    view->setSize(100, 50);
    EXPECT_EQ(builder.getRequestedRenderSize(), juce::Rectangle<int>(200, 100));

    view->setHiDpi(false);
    EXPECT_EQ(builder.getRequestedRenderSize(), juce::Rectangle<int>(100, 50));

    view->setSize(0, 50);
    EXPECT_EQ(builder.getRequestedRenderSize(), juce::Rectangle<int>(100, 50))
        << "an empty view asks for nothing";
}

// The view may have its size before its timing is known: a host that delivers the parameters' first
// values after the editor is laid out, or an Enhanced hop of 0 at a very low rate. The size it has goes
// to the image as soon as the timing is known, without waiting for the next resize.
TEST_F(SpectrogramViewTest, AViewSizedBeforeItsTimingIsKnownHandsItsSizeOnOnceItIs)
{
    prepare(1000.0);
    set("speed", 100.0f);
    set("mode", 1.0f);
    auto& builder = processor->getImageBuilder();
    builder.setRenderSize(0, 0);
    auto view = makeView();
    view->setBounds(0, 0, 300, 200);
    ASSERT_EQ(view->getHopSize(), 0);
    EXPECT_EQ(builder.getRequestedRenderSize(), juce::Rectangle<int>()) << "nothing to draw yet";

    struct Case
    {
        const char* change;
        std::function<void()> apply;
    };
    const Case cases[] = {
        {"speed", [&] { set("speed", 0.0f); }},     // 16 samples per column: a hop of 16
        {"sample rate", [&] { prepare(48000.0); }}, // reported on the message thread
        {"mode", [&] { set("mode", 0.0f); }},       // Classic: the hop is the column
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.change);
        prepare(1000.0);
        set("speed", 100.0f);
        set("mode", 1.0f);
        builder.setRenderSize(0, 0);
        ASSERT_EQ(view->getHopSize(), 0);

        c.apply();
        ASSERT_GT(view->getHopSize(), 0);
        EXPECT_EQ(builder.getRequestedRenderSize(), juce::Rectangle<int>(300, 200));
    }
}

TEST_F(SpectrogramViewTest, ARefreshWithin10MsIsDroppedAndTheNextCarriesTheWholeTime)
{
    prepare(48000.0);
    set("speed", 100.0f); // 2.5 ms per column
    auto view = makeView();
    auto& tick = processor->getDisplayTick();

    view->handleVBlank(100.0);
    const auto afterFirst = tick.getTickCount();
    EXPECT_GT(afterFirst, 0);

    view->handleVBlank(100.005);
    EXPECT_EQ(tick.getTickCount(), afterFirst) << "5 ms after the last: dropped";

    view->handleVBlank(100.025);
    EXPECT_EQ(tick.getTickCount(), afterFirst + 1);
    EXPECT_NEAR(tick.getColumnsToAdvance(), 0.025 / 0.0025, 1.0e-3) << "the whole 25 ms since 100.0";

    view->handleVBlank(100.02);
    EXPECT_EQ(tick.getTickCount(), afterFirst + 1) << "a clock going back is no refresh";
}

// The first refresh measures from time 0: the column count stays a finite number of int range.
TEST_F(SpectrogramViewTest, TheFirstRefreshAfterConstructionKeepsItsColumnCountInRange)
{
    prepare(48000.0);
    set("speed", 100.0f);
    auto view = makeView();
    auto& tick = processor->getDisplayTick();

    for (const double t : {5.0e8, 1.0e12})
    {
        auto fresh = makeView();
        const auto before = tick.getTickCount();
        fresh->handleVBlank(t);
        EXPECT_EQ(tick.getTickCount(), before + 1);
        const float columns = tick.getColumnsToAdvance();
        EXPECT_TRUE(std::isfinite(columns));
        EXPECT_GE(columns, 0.0f);
        EXPECT_LE(columns, (float)std::numeric_limits<int>::max());
    }
}

TEST_F(SpectrogramViewTest, TheRefreshClockIsTheHighResolutionCounterInSeconds)
{
    auto view = makeView();
    ASSERT_TRUE(view->refreshClock);
    const double before = juce::Time::getMillisecondCounterHiRes() * 0.001;
    const double now = view->refreshClock();
    const double after = juce::Time::getMillisecondCounterHiRes() * 0.001;
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
}

TEST_F(SpectrogramViewTest, PaintsBlackWithoutAnImageAndThePublishedImageOnceThereIsOne)
{
    prepare(48000.0);
    set("mode", 0.0f);
    set("speed", 100.0f);
    auto view = makeView();
    view->setBounds(0, 0, 200, 100);

    const auto black = view->createComponentSnapshot(view->getLocalBounds());
    for (int y = 0; y < 100; y += 9)
        for (int x = 0; x < 200; x += 13)
            ASSERT_EQ(black.getPixelAt(x, y).getARGB(), 0xff000000u) << x << "," << y;

    // A loud noise for a while, so that every row of the image gets some level.
    view->handleVisibilityChange(true);
    juce::Random random(7);
    juce::AudioBuffer<float> block(2, 480);
    juce::MidiBuffer midi;
    double t = 10.0;
    juce::Image picture;
    const bool drawn = kelotest::pumpMessagesUntil(
        [&]
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < block.getNumSamples(); ++i)
                    block.setSample(c, i, random.nextFloat() * 2.0f - 1.0f);
            processor->processBlock(block, midi);
            view->handleVBlank(t += 0.01);
            juce::Thread::sleep(10);
            picture = view->createComponentSnapshot(view->getLocalBounds());
            return picture.getPixelAt(100, 50).getARGB() != 0xff000000u;
        },
        5000);
    EXPECT_TRUE(drawn) << "the published picture is painted";

    // What is painted is the image the builder published, unscaled.
    const auto& image = processor->getImageBuilder().getNewestImage();
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getBounds(), view->getLocalBounds());
    view->handleVisibilityChange(false);
}

TEST_F(SpectrogramViewTest, ShowingStartsTheImageThreadAndAnalysisWithEmptyFifosAndHidingStopsThem)
{
    prepare(48000.0);
    auto view = makeView();
    auto& fft = processor->getFftProcessor();
    auto& builder = processor->getImageBuilder();

    std::vector<float> stale(4096, 0.5f);
    fft.pushSamples(stale.data(), (int)stale.size());
    ASSERT_GT(fft.getNumSamplesWaiting(), 0);
    EXPECT_TRUE(processor->getAnalysisSuspended().load());

    view->handleVisibilityChange(true);
    EXPECT_TRUE(builder.isThreadRunning());
    EXPECT_FALSE(processor->getAnalysisSuspended().load());
    EXPECT_TRUE(fft.isRunning());
    EXPECT_EQ(fft.getNumSamplesWaiting(), 0) << "no stale audio is drawn";
    EXPECT_EQ(fft.getNumFramesReady(), 0);
    EXPECT_TRUE(view->isRefreshAttached());
    EXPECT_TRUE(
        kelotest::pumpMessagesUntil([] { return !kelotest::ThreadActivity::findThreads("ima").empty(); }));

    const auto hideStart = juce::Time::getMillisecondCounterHiRes();
    view->handleVisibilityChange(false);
    EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - hideStart, 1000.0);
    EXPECT_FALSE(builder.isThreadRunning()) << "stopped within the second";
    EXPECT_TRUE(processor->getAnalysisSuspended().load());
    EXPECT_FALSE(fft.isRunning());
    EXPECT_FALSE(view->isRefreshAttached());

    // Showing again works the same way.
    fft.pushSamples(stale.data(), (int)stale.size());
    view->handleVisibilityChange(true);
    EXPECT_TRUE(builder.isThreadRunning());
    EXPECT_EQ(fft.getNumSamplesWaiting(), 0);

    view.reset();
    EXPECT_FALSE(builder.isThreadRunning()) << "the destructor stops the image thread";
}

TEST_F(SpectrogramViewTest, ShiftClickTogglesFreezeAsOneGestureAndShowsNoCrosshair)
{
    prepare(48000.0);
    auto view = makeView();
    view->setBounds(0, 0, 200, 100);
    int drags = 0;
    view->onMouseDragFrequency = [&](const juce::MouseEvent&, float) { ++drags; };
    kelotest::HostGestureLog gestures(*processor);

    const juce::ModifierKeys shiftLeft(juce::ModifierKeys::leftButtonModifier |
                                       juce::ModifierKeys::shiftModifier);
    for (const float expected : {1.0f, 0.0f})
    {
        gestures.clear();
        view->mouseDown(kelotest::mouseEvent(*view, {50.0f, 50.0f}, shiftLeft, {50.0f, 50.0f}));
        EXPECT_EQ(value("freeze"), expected);
        EXPECT_EQ(gestures.events("freeze"), "BSE");
        EXPECT_FALSE(view->isCrosshairVisible());
        view->mouseUp(kelotest::mouseEvent(*view, {50.0f, 50.0f}, shiftLeft, {50.0f, 50.0f}));
    }
    EXPECT_EQ(drags, 0);

    // A right-click shows no crosshair either; a plain press does, until the release.
    view->mouseDown(kelotest::mouseEvent(*view, {50.0f, 50.0f}, kelotest::rightButton, {50.0f, 50.0f}));
    EXPECT_FALSE(view->isCrosshairVisible());
    EXPECT_EQ(drags, 0);
    view->mouseDown(kelotest::mouseEvent(*view, {50.0f, 50.0f}, kelotest::leftButton, {50.0f, 50.0f}));
    EXPECT_TRUE(view->isCrosshairVisible());
    EXPECT_EQ(drags, 1);
    view->mouseUp(kelotest::mouseEvent(*view, {50.0f, 50.0f}, kelotest::leftButton, {50.0f, 50.0f}));
    EXPECT_FALSE(view->isCrosshairVisible());
}

// The mouse reports frequencies on the image builder's axis: the top edge is its maximum, the bottom
// its minimum; a view without height reports the minimum rather than a NaN.
TEST_F(SpectrogramViewTest, MouseFrequenciesFollowTheImageAxisAndStayFiniteWithoutHeight)
{
    prepare(48000.0);
    auto view = makeView();
    const auto& scale = processor->getImageBuilder().getFrequencyScale();
    view->setBounds(0, 0, 300, 200);

    std::vector<float> moves;
    view->onMouseMoveFrequency = [&](const juce::MouseEvent& e, float f)
    {
        moves.push_back(f);
        EXPECT_LE(e.position.x, 300.0f) << "the event is moved inside the view";
    };
    view->mouseMove(kelotest::mouseEvent(*view, {10.0f, -0.5f}, {}));
    view->mouseMove(kelotest::mouseEvent(*view, {500.0f, 199.5f}, {}));
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_FLOAT_EQ(moves[0], scale.getMaxFrequency());
    EXPECT_FLOAT_EQ(moves[1], scale.getMinFrequency());

    view->setBounds(0, 0, 300, 0);
    for (const float y : {0.0f, 10.0f, -10.0f})
    {
        const float f = view->frequencyAtY(y);
        EXPECT_TRUE(std::isfinite(f));
        EXPECT_FLOAT_EQ(f, scale.getMinFrequency());
    }
}

namespace
{
/** Pixels of a row or a column that have exactly the colour. */
int countInRow(const juce::Image& image, int y, juce::Colour colour)
{
    int n = 0;
    for (int x = 0; x < image.getWidth(); ++x)
        n += image.getPixelAt(x, y) == colour ? 1 : 0;
    return n;
}

int countInColumn(const juce::Image& image, int x, juce::Colour colour)
{
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        n += image.getPixelAt(x, y) == colour ? 1 : 0;
    return n;
}

int countInImage(const juce::Image& image, juce::Colour colour)
{
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        n += countInRow(image, y, colour);
    return n;
}
} // namespace

// While the left button is down the view draws a grey cross: one pixel wide on whole pixels, or half a
// pixel wide on half pixels in 2x rendering, which a 2x screen shows as one of its own pixels.
TEST_F(SpectrogramViewTest, TheCrosshairIsOneGreyPixelOnWholePixelsOrOnHalvesIn2x)
{
    prepare(48000.0);
    auto view = makeView();
    view->setBounds(0, 0, 200, 100);
    view->onMouseDragFrequency = [](const juce::MouseEvent&, float) {};
    const auto grey = juce::Colour(0xff808080);
    const auto black = juce::Colour(0xff000000);

    struct Case
    {
        bool hiDpi;
        juce::Point<float> mouse;
        float scale;
        int column, row; // in the snapshot's pixels
    };
    const Case cases[] = {
        {false, {37.6f, 20.4f}, 1.0f, 38, 20}, // to the nearest whole pixels
        {false, {120.2f, 79.5f}, 1.0f, 120, 80},
        {true, {37.3f, 20.3f}, 2.0f, 75, 41}, // 37.5 and 20.5: halves, on a 2x screen pixels 75 and 41
        {true, {120.1f, 60.2f}, 2.0f, 240, 120},
    };
    // The crosshair shows and goes with the next display refresh.
    double refreshTime = 100.0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mouse.x << ", " << c.mouse.y << (c.hiDpi ? " in 2x" : ""));
        view->setHiDpi(c.hiDpi);
        view->mouseDown(kelotest::mouseEvent(*view, c.mouse, kelotest::leftButton, c.mouse));
        ASSERT_TRUE(view->isCrosshairVisible());
        view->handleVBlank(refreshTime += 0.02);

        const auto picture = view->createComponentSnapshot(view->getLocalBounds(), true, c.scale);
        const int w = picture.getWidth(), h = picture.getHeight();
        ASSERT_EQ(w, (int)(200 * c.scale));
        EXPECT_EQ(countInRow(picture, c.row, grey), w) << "across the whole view";
        EXPECT_EQ(countInColumn(picture, c.column, grey), h) << "over the whole height";
        EXPECT_EQ(countInImage(picture, grey), w + h - 1) << "nothing else is grey";
        EXPECT_EQ(countInImage(picture, black), w * h - (w + h - 1)) << "and nothing is blended";

        view->mouseUp(kelotest::mouseEvent(*view, c.mouse, kelotest::leftButton, c.mouse));
        EXPECT_FALSE(view->isCrosshairVisible());
        view->handleVBlank(refreshTime += 0.02);
        const auto after = view->createComponentSnapshot(view->getLocalBounds(), true, c.scale);
        EXPECT_EQ(countInImage(after, grey), 0) << "gone with the release";
    }
}

namespace
{
/** Pixels of the picture that match no pixel of the image under them: the image pixels that the
    placement maps onto the picture pixel, or one beside them. mapX and mapY take the picture's
    coordinates to the image's. A step or two per channel is allowed: the rasteriser may cover an edge
    pixel by a little less than the whole. */
int countUnmapped(const juce::Image& picture, const juce::Image& image,
                  const std::function<float(float)>& mapX, const std::function<float(float)>& mapY)
{
    const auto near = [](juce::Colour a, juce::Colour b)
    {
        return std::abs(a.getRed() - b.getRed()) <= 3 && std::abs(a.getGreen() - b.getGreen()) <= 3 &&
               std::abs(a.getBlue() - b.getBlue()) <= 3;
    };
    int misses = 0;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
        {
            const auto p = picture.getPixelAt(x, y);
            const int x0 = std::max(0, (int)std::floor(mapX((float)x)) - 1);
            const int x1 = std::min(image.getWidth() - 1, (int)std::floor(mapX((float)x + 1.0f)));
            const int y0 = std::max(0, (int)std::floor(mapY((float)y)) - 1);
            const int y1 = std::min(image.getHeight() - 1, (int)std::floor(mapY((float)y + 1.0f)));
            bool found = false;
            for (int iy = y0; iy <= y1 && !found; ++iy)
                for (int ix = x0; ix <= x1 && !found; ++ix)
                    found = near(image.getPixelAt(ix, iy), p);
            misses += found ? 0 : 1;
        }
    return misses;
}
} // namespace

// An image whose size is not the view's (the 2x picture, or one made before the view was resized) is
// stretched over the whole view from its top-left corner.
TEST_F(SpectrogramViewTest, AnImageOfAnotherSizeIsStretchedOverTheWholeView)
{
    prepare(48000.0);
    set("mode", 0.0f);
    set("speed", 100.0f);
    auto view = makeView();
    view->setBounds(0, 0, 200, 100);
    view->setHiDpi(true); // the builder draws 400 x 200

    // Noise until the image is drawn from edge to edge: a picture with detail in every pixel.
    view->handleVisibilityChange(true);
    juce::Random random(11);
    juce::AudioBuffer<float> block(2, 480);
    juce::MidiBuffer midi;
    double t = 10.0;
    const bool filled = kelotest::pumpMessagesUntil(
        [&]
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < block.getNumSamples(); ++i)
                    block.setSample(c, i, random.nextFloat() * 2.0f - 1.0f);
            processor->processBlock(block, midi);
            view->handleVBlank(t += 0.01);
            juce::Thread::sleep(10);
            const auto shot = view->createComponentSnapshot(view->getLocalBounds());
            return shot.getPixelAt(1, 50).getARGB() != 0xff000000u &&
                   shot.getPixelAt(198, 50).getARGB() != 0xff000000u;
        },
        8000);
    ASSERT_TRUE(filled);
    // With the image thread stopped the image stays as it is while the view changes its size.
    view->handleVisibilityChange(false);
    view->createComponentSnapshot(view->getLocalBounds()); // takes whatever was published last
    const auto image = processor->getImageBuilder().getNewestImage().createCopy();
    ASSERT_EQ(image.getBounds(), juce::Rectangle<int>(400, 200));

    struct Case
    {
        int width, height;
    };
    for (const auto c : {Case{200, 100}, Case{300, 60}, Case{150, 180}})
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        view->setSize(c.width, c.height);
        const auto picture = view->createComponentSnapshot(view->getLocalBounds(), true, 1.0f);
        ASSERT_EQ(processor->getImageBuilder().getNewestImage().getWidth(), 400) << "the same image";

        const float sx = 400.0f / (float)c.width, sy = 200.0f / (float)c.height;
        const auto stretchX = [=](float x) { return x * sx; };
        const auto stretchY = [=](float y) { return y * sy; };
        EXPECT_EQ(countUnmapped(picture, image, stretchX, stretchY), 0) << "each axis scaled on its own";

        // The picture has detail enough to tell: unscaled, or scaled with its proportions kept from
        // the top-left corner, it would not match.
        const auto total = c.width * c.height;
        const auto same = [](float v) { return v; };
        EXPECT_GT(countUnmapped(picture, image, same, same), total / 4);
        const float fit = std::max(sx, sy);
        const auto keepProportions = [=](float v) { return v * fit; };
        if (sx != sy)
        {
            EXPECT_GT(countUnmapped(picture, image, keepProportions, keepProportions), total / 4);
        }
    }
}
