// The view repaints only what changed between two refreshes: what the window shows after each
// refresh must still be, pixel for pixel, what a repaint of the whole view shows at that moment.

#include "AudioFeeder.h"
#include "EditorTestSupport.h"
#include "SpectrogramTestSupport.h"
#include "TestPictures.h"
#include "WindowGrabber.h"
#include "X11AtomGuard.h"
#include "engine/colour/ColourMap.h"
#include "interface/look/PluginLookAndFeel.h"
#include "interface/spectrogram/SpectrogramContainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using kelotest::AudioFeeder;
using kelotest::WindowGrabber;
using ov::kelo::SpectrogramComponent;
using ov::kelo::SpectrogramContainer;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 480;
constexpr double refreshPeriod = 1.0 / 60.0;
const juce::Point<int> noDifference{-1, -1};

/** A child of the view that draws nothing and keeps the areas JUCE painted: the view's repaints,
    as the window really received them. */
struct PaintProbe : juce::Component
{
    PaintProbe()
    {
        setInterceptsMouseClicks(false, false);
        setOpaque(false);
    }
    void paint(juce::Graphics& g) override { painted.add(g.getClipBounds()); }
    juce::RectangleList<int> painted;
};

struct SpectrogramRepaintOnScreen : kelotest::KeloProcessorFixture
{
    void SetUp() override
    {
        if (!kelotest::X11AtomGuard::isDisplayAvailable())
            GTEST_SKIP() << "no display";
        // The real pointer stays off the window: only the test's own events reach it.
        kelotest::X11AtomGuard::movePointer(1900, 1060);

        prepare(sampleRate, blockSize);
        set("ruler", 1.0f);
        set("keyboard", 1.0f);
        set("mode", 0.0f);
        set("floor", -80.0f);
        processor->getImageBuilder().setColourMap(std::make_unique<ov::kelo::ColourMap>(4)); // inferno
        feeder = std::make_unique<AudioFeeder>(*processor, sampleRate, blockSize);
        feeder->signal.store(AudioFeeder::Signal::sweep);
    }

    void TearDown() override
    {
        closeWindow();
        feeder.reset();
        juce::Desktop::getInstance().setGlobalScaleFactor(1.0f);
    }

    /** The spectrogram area in a window of its own, at a display scale; the view's refreshes then
        come only from the test's clock. */
    void openWindow(float scale)
    {
        juce::Desktop::getInstance().setGlobalScaleFactor(scale);
        editor = std::make_unique<kelotest::TestEditor>(*processor, 560, 300);
        editor->setLookAndFeel(&lookAndFeel);
        container = std::make_unique<SpectrogramContainer>(*processor, processor->getFftProcessor(),
                                                           processor->getImageBuilder());
        editor->addAndMakeVisible(*container);
        container->setBounds(editor->getLocalBounds());
        view().addAndMakeVisible(probe);
        probe.setBounds(view().getLocalBounds());
        editor->setTopLeftPosition(30, 30);
        editor->addToDesktop(0);
        editor->setVisible(true);
        ASSERT_TRUE(
            kelotest::pumpMessagesUntil([this] { return !processor->getAnalysisSuspended().load(); }, 3000))
            << "the view shows and resumes the analysis";

        // The display's own refreshes still arrive, but see a clock that stands still and do nothing.
        clock = juce::Time::getMillisecondCounterHiRes() * 0.001 + 1000.0;
        view().refreshClock = [this] { return clock; };
    }

    void closeWindow()
    {
        if (editor == nullptr)
            return;
        editor->removeFromDesktop();
        container.reset();
        editor->setLookAndFeel(nullptr);
        processor->editorBeingDeleted(editor.get());
        editor.reset();
        kelotest::pumpPendingMessages();
    }

    SpectrogramComponent& view() { return container->getSpectrogram(); }

    /** One display refresh, then a moment for "ima" to draw the columns it asked for. */
    void refresh()
    {
        clock += refreshPeriod;
        view().handleVBlank(clock);
        kelotest::pumpMessagesFor(30);
    }

    /** The window after a refresh must equal the window after a repaint of the whole view. */
    void expectWindowEqualsFullRepaint(const juce::String& what)
    {
        const auto afterRefresh = WindowGrabber::grabSettled(*editor);
        ASSERT_TRUE(afterRefresh.isValid()) << what;
        view().repaint();
        const auto afterFullRepaint = WindowGrabber::grabSettled(*editor);
        ASSERT_TRUE(afterFullRepaint.isValid()) << what;

        const auto at = WindowGrabber::firstDifference(afterRefresh, afterFullRepaint);
        if (at != noDifference)
        {
            kelotest::writePicture(afterRefresh,
                                   kelotest::testPictureFile("repaint-partial-" + what + ".png"));
            kelotest::writePicture(afterFullRepaint,
                                   kelotest::testPictureFile("repaint-full-" + what + ".png"));
        }
        EXPECT_EQ(at, noDifference) << what << ": the window differs from a full repaint at "
                                    << at.toString();

        if (lastWindow.isValid() && WindowGrabber::firstDifference(lastWindow, afterRefresh) != noDifference)
            ++windowChanges;
        lastWindow = afterRefresh;
    }

    static juce::MouseEvent pressAt(juce::Component& c, juce::Point<float> p)
    {
        return {juce::Desktop::getInstance().getMainMouseSource(),
                p,
                juce::ModifierKeys::leftButtonModifier,
                1.0f,
                0.0f,
                0.0f,
                0.0f,
                0.0f,
                &c,
                &c,
                juce::Time::getCurrentTime(),
                p,
                juce::Time::getCurrentTime(),
                1,
                false};
    }

    ov::kelo::PluginLookAndFeel lookAndFeel;
    std::unique_ptr<AudioFeeder> feeder;
    std::unique_ptr<kelotest::TestEditor> editor;
    std::unique_ptr<SpectrogramContainer> container;
    PaintProbe probe;
    double clock = 0.0;
    juce::Image lastWindow;
    int windowChanges = 0;
};
} // namespace

TEST_F(SpectrogramRepaintOnScreen, TheWindowAfterEachRefreshIsWhatAFullRepaintShows)
{
    const struct
    {
        bool scroll;
        bool hiDpi;
        float displayScale;
        const char* name;
    } cases[] = {
        {false, false, 1.0f, "static-1x"},       {true, false, 1.0f, "scroll-1x"},
        {false, true, 1.0f, "static-2x-on-1x"},  {true, true, 1.0f, "scroll-2x-on-1x"},
        {false, true, 2.0f, "static-2x-on-2x"},  {true, true, 2.0f, "scroll-2x-on-2x"},
        {false, false, 2.0f, "static-1x-on-2x"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        set("drawMode", c.scroll ? 1.0f : 0.0f);
        openWindow(c.displayScale);
        if (HasFatalFailure())
            return;
        view().setHiDpi(c.hiDpi);
        lastWindow = {};
        windowChanges = 0;

        // A picture to start from, then refreshes one by one, a press and a drag among them.
        for (int i = 0; i < 30; ++i)
            refresh();
        for (int step = 0; step < 8; ++step)
        {
            // Left of the middle, so that the readout beside the pointer stays over the view.
            const juce::Point<float> press{(float)view().getWidth() * 0.2f, (float)view().getHeight() * 0.4f};
            if (step == 3)
                view().mouseDown(pressAt(view(), press));
            if (step == 4 || step == 5)
                view().mouseDrag(pressAt(view(), press + juce::Point<float>(23.5f * (float)step, -17.25f)));
            if (step == 6)
                view().mouseUp(pressAt(view(), press));

            refresh();
            expectWindowEqualsFullRepaint(juce::String(c.name) + "-" + juce::String(step));
        }
        EXPECT_GE(windowChanges, 6) << "the picture moved on at the refreshes";
        kelotest::writePicture(lastWindow,
                               kelotest::testPictureFile(juce::String("repaint-") + c.name + ".png"));
        closeWindow();
    }
}

TEST_F(SpectrogramRepaintOnScreen, StaticRefreshesPaintOnlyTheNewColumnsAndScrollingPaintsAll)
{
    set("drawMode", 0.0f);
    openWindow(1.0f);
    ASSERT_FALSE(HasFatalFailure());
    for (int i = 0; i < 30; ++i)
        refresh();

    // Static: a refresh brings a few new columns (4.5 at the default speed), and only they are painted.
    for (int step = 0; step < 5; ++step)
    {
        kelotest::pumpMessagesFor(100);
        probe.painted.clear();
        refresh();
        kelotest::pumpMessagesFor(100);
        const auto area = probe.painted.getBounds();
        EXPECT_FALSE(area.isEmpty()) << "new columns came and were painted";
        EXPECT_LE(area.getWidth(), 16) << area.toString();
        EXPECT_EQ(area.getHeight(), view().getHeight());
    }

    // Frozen: no new columns, so a refresh paints nothing.
    set("freeze", 1.0f);
    for (int i = 0; i < 40; ++i)
        refresh(); // the frames analysed before the freeze are drawn and taken
    kelotest::pumpMessagesFor(100);
    probe.painted.clear();
    for (int i = 0; i < 5; ++i)
        refresh();
    kelotest::pumpMessagesFor(100);
    EXPECT_TRUE(probe.painted.isEmpty()) << probe.painted.getBounds().toString();
    set("freeze", 0.0f);

    // Scroll: every pixel moves, and the whole view is painted.
    set("drawMode", 1.0f);
    for (int i = 0; i < 5; ++i)
        refresh();
    kelotest::pumpMessagesFor(100);
    probe.painted.clear();
    refresh();
    kelotest::pumpMessagesFor(100);
    EXPECT_EQ(probe.painted.getBounds(), probe.getLocalBounds());
}

TEST_F(SpectrogramRepaintOnScreen, ThePictureComesBackWhenTheViewClosesAndOpensAgain)
{
    set("drawMode", 1.0f);
    auto& builder = processor->getImageBuilder();
    const auto litColumns = [this]
    {
        const auto picture = view().createComponentSnapshot(view().getLocalBounds());
        int lit = 0;
        for (int x = 0; x < picture.getWidth(); ++x)
            for (int y = 0; y < picture.getHeight(); y += 3)
                if (picture.getPixelAt(x, y).getBrightness() > 0.3f)
                {
                    ++lit;
                    break;
                }
        return lit;
    };

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        openWindow(1.0f);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(litColumns(), 0) << "a view opens on a black picture";
        for (int i = 0; i < 60; ++i)
            refresh();
        EXPECT_GT(litColumns(), view().getWidth() / 4) << "the sweep is drawn";
        expectWindowEqualsFullRepaint("reopened-" + juce::String(round));

        closeWindow();
        EXPECT_FALSE(builder.getShownImage().isValid()) << "the last view gone, its images are freed";
        EXPECT_FALSE(builder.isThreadRunning());
    }
}
