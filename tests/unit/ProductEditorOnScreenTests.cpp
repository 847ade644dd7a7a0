/*
 * Puts the complete editor into a real X11 window, plays two sine tones through the processor from
 * a second thread and reads pixels back to see where the tones land. The fixture opens the window,
 * waits until the analysis runs and only then starts the tones; teardown goes the other way and
 * ends the audio thread first. The test body stays on the message thread and pumps messages, since
 * showing, hiding and drawing depend on that loop. The last test puts the editor inside a window
 * that JUCE does not own and follows what happens when that window is unmapped and mapped again.
 */
#include "EditorTestSupport.h"
#include "ForeignHostWindow.h"
#include "SpectrogramTestSupport.h"
#include "X11AtomGuard.h"
#include "engine/scale/FrequencyScale.h"
#include "engine/state/ParameterIds.h"
#include "interface/AudioPluginAudioProcessorEditor.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

using ov::kelo::AudioPluginAudioProcessorEditor;
namespace ViewIds = ov::kelo::ViewIds;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 480; // 10 ms

/** 440 Hz and 3 kHz through the processor in real time from its own thread, as a host plays them. */
class TonePlayer
{
public:
    explicit TonePlayer(juce::AudioProcessor& p) : processor(p), thread([this] { run(); }) {}
    ~TonePlayer()
    {
        // The flag is read once per block, so the join waits for about one block period at most.
        // Destroying a thread that is still joinable would terminate the process.
        stop.store(true);
        thread.join();
    }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer(2, blockSize);
        juce::MidiBuffer midi;
        auto next = std::chrono::steady_clock::now();
        double phaseLow = 0.0, phaseHigh = 0.0;
        const auto twoPi = juce::MathConstants<double>::twoPi;
        while (!stop.load())
        {
            for (int i = 0; i < blockSize; ++i)
            {
                // The two sines add up to at most 0.25 * 2 = 0.5, which stays below full scale.
                const auto v = (float)(0.25 * (std::sin(phaseLow) + std::sin(phaseHigh)));
                // The phases live outside the block loop, so the sines run on without a jump at
                // block borders. One sample advances the low tone by 2 pi * 440 / 48000, about
                // 0.0576 rad, and fmod keeps the phase small.
                phaseLow = std::fmod(phaseLow + twoPi * 440.0 / sampleRate, twoPi);
                phaseHigh = std::fmod(phaseHigh + twoPi * 3000.0 / sampleRate, twoPi);
                buffer.setSample(0, i, v);
                buffer.setSample(1, i, v);
            }
            processor.processBlock(buffer, midi);
            // Has to match blockSize / sampleRate: 480 / 48000 s is 10 ms. Adding to the last
            // deadline, not to the current time, lets a late block be caught up instead of slowing
            // the stream.
            next += std::chrono::milliseconds(10);
            std::this_thread::sleep_until(next);
        }
    }

    juce::AudioProcessor& processor;
    std::atomic<bool> stop{false};
    // Declared last because members are initialised in this order: run() uses processor and stop
    // as soon as the thread starts.
    std::thread thread;
};

struct ProductEditorOnScreen : kelotest::KeloProcessorFixture
{
    void SetUp() override
    {
        // A skip leaves SetUp at once but TearDown still runs, with editor and player both null.
        if (!kelotest::X11AtomGuard::isDisplayAvailable())
            GTEST_SKIP() << "no display";

        world.displays = {kelotest::FakeWorld::display({0, 0, 1920, 1080}, 1920, 1080)};
        processor->getGlobalSettings().setProperty("checkForUpdates", "0");
        prepare(sampleRate, blockSize);
        set("ruler", 1.0f);
        set("keyboard", 1.0f);
        set("colourMap", 0.0f); // gray: the level is the brightness
        set("drawMode", 1.0f);  // scroll
        set("mode", 1.0f);
        set("freqScale", (float)ov::kelo::FrequencyScale::log);
        set("floor", -100.0f);

        editor = std::make_unique<AudioPluginAudioProcessorEditor>(*processor, world.services());
        editor->initialiseEditor();
        editor->setSize(1091, 600);
        // The window will cover x 40 to 1131 and y 40 to 640, so this point lies outside it and
        // the controls that depend on the pointer start hidden.
        kelotest::X11AtomGuard::movePointer(1500, 1000);
        editor->setTopLeftPosition(40, 40);
        editor->addToDesktop(0);
        editor->setVisible(true);
        ASSERT_TRUE(
            kelotest::pumpMessagesUntil([this] { return !processor->getAnalysisSuspended().load(); }, 3000))
            << "the spectrogram shows and resumes the analysis";
        player = std::make_unique<TonePlayer>(*processor);
    }

    void TearDown() override
    {
        // Joins the audio thread before the editor is taken down, so that no block is processed
        // meanwhile.
        player.reset();
        if (editor != nullptr)
        {
            editor->removeFromDesktop();
            // The processor has to hear of the editor's end while the pointer is still valid.
            processor->editorBeingDeleted(editor.get());
            editor.reset();
        }
    }

    void save(const juce::Image& image, const juce::String& name)
    {
        const auto folder = juce::File(KELO_TEST_OUTPUT_DIR);
        ASSERT_TRUE(folder.createDirectory());
        const auto file = folder.getChildFile(name + ".png");
        // A juce::FileOutputStream appends to an existing file, so an image from an earlier run
        // has to go first.
        file.deleteFile();
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk());
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
    }

    /** In the newest columns, each tone is brightest within two rows of where the axis puts it, over
        the quarter octave around it. */
    void checkTones()
    {
        auto& container = editor->getMainComponent().getSpectrogramContainer();
        auto& view = container.getSpectrogram();
        const auto picture = view.createComponentSnapshot(view.getLocalBounds());
        const int h = picture.getHeight();
        // Proportion 1 is the top of the picture, so rows count down as the frequency rises. The
        // half row turns an edge position into a pixel centre: at height 600 a proportion of 0.5
        // gives row 299.5.
        const auto rowOf = [&](float f)
        { return (1.0f - container.getFrequencyScale().frequencyToProportion(f)) * (float)h - 0.5f; };
        // Red alone is enough because the gray map gives all three channels the same value.
        const auto level = [&](int x, int y) { return (int)picture.getPixelAt(x, y).getRed(); };

        // Eight columns, leaving out the last four: a width of 1000 gives 988 to 995.
        for (int x = picture.getWidth() - 12; x < picture.getWidth() - 4; ++x)
            for (const float tone : {440.0f, 3000.0f})
            {
                // A factor of 1.19 is about 2 to the power 1/4. For 440 Hz the search runs from
                // about 524 Hz at the top row to about 370 Hz at the bottom row, clamped to the
                // picture.
                const int top = juce::jmax(0, (int)rowOf(tone * 1.19f));
                const int bottom = juce::jmin(h - 1, (int)rowOf(tone / 1.19f) + 1);
                int brightest = top;
                for (int y = top; y <= bottom; ++y)
                    if (level(x, y) > level(x, brightest))
                        brightest = y;
                // In an empty picture the search would simply stay at the top row, so the
                // brightness is checked as well as the place.
                EXPECT_GT(level(x, brightest), 100) << tone << " Hz, column " << x;
                EXPECT_NEAR((float)brightest, rowOf(tone), 2.0f) << tone << " Hz, column " << x;
            }
    }

    juce::Image snapshot() { return editor->createComponentSnapshot(editor->getLocalBounds()); }

    kelotest::FakeWorld world;
    std::unique_ptr<AudioPluginAudioProcessorEditor> editor;
    std::unique_ptr<TonePlayer> player;
};
} // namespace

TEST_F(ProductEditorOnScreen, TheStandardViewShowsTheTonesBesideTheSettings)
{
    auto& main = editor->getMainComponent();
    main.getSideBar().getSettingsButton().setToggleState(true, juce::sendNotificationSync);
    // Gives the tones time to reach the newest columns while the message loop keeps drawing.
    kelotest::pumpMessagesFor(2500);
    ASSERT_TRUE(main.getSettingsPanel().isVisible());
    save(snapshot(), "editor-standard-settings-tones");
    checkTones();
}

TEST_F(ProductEditorOnScreen, TheFullViewFrozenShowsItsButtonsOverTheTones)
{
    processor->getUIView().getTree().setProperty(ViewIds::CLEAN_VIEW_MODE, true, nullptr);
    kelotest::pumpMessagesFor(2500);
    auto& main = editor->getMainComponent();
    ASSERT_FALSE(main.getSideBar().isVisible());
    checkTones();

    set("freeze", 1.0f);
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return main.getExportButton().isVisible(); }, 1000));
    EXPECT_TRUE(main.getFreezeControl().isVisible());
    // The pointer inside the window shows the view toggle.
    const auto inside = editor->localPointToGlobal(juce::Point<int>(500, 300));
    kelotest::X11AtomGuard::movePointer(inside.x, inside.y);
    EXPECT_TRUE(kelotest::pumpMessagesUntil(
        [&] { return main.getViewToggleButton().isVisible() && editor->getResizer().isVisible(); }, 1000));
    kelotest::pumpMessagesFor(100);
    save(snapshot(), "editor-full-frozen-tones");
    checkTones();

    // Outside the window: neither the view toggle nor the corner resizer shows.
    kelotest::X11AtomGuard::movePointer(1500, 1000);
    EXPECT_TRUE(kelotest::pumpMessagesUntil(
        [&] { return !main.getViewToggleButton().isVisible() && !editor->getResizer().isVisible(); }, 1000));
}

TEST_F(ProductEditorOnScreen, AHostThatHidesTheWindowAroundTheEditorStopsItsPollingAndDrawing)
{
    // The host's own window, as a host in another toolkit makes it: JUCE is not told when it hides.
    kelotest::ForeignHostWindow host(*editor);
    auto* display = static_cast<Display*>(host.getDisplay());
    const auto hostWindow = host.getWindow();
    host.embed(*editor);
    auto& content = editor->getMainComponent();
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return content.isShowing(); }, 2000));
    ASSERT_TRUE(
        kelotest::pumpMessagesUntil([this] { return !processor->getAnalysisSuspended().load(); }, 3000));
    // Waiting for the count to grow past this value proves that polling is going on now, not just
    // that it happened once while opening.
    const int queriesShown = world.focusQueries;
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return world.focusQueries > queriesShown; }, 1000))
        << "the editor asks whether the host is in front while it shows";

    XUnmapWindow(display, hostWindow);
    // Xlib buffers requests; XSync sends the unmap and waits until the server has handled it, so
    // the wait below starts from a window that is really hidden.
    XSync(display, False);
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return !content.isVisible(); }, 1000));
    EXPECT_TRUE(processor->getAnalysisSuspended().load());
    // Read only after the content has been hidden, so that queries made before the editor noticed
    // are not counted against it.
    const int queriesHidden = world.focusQueries;
    kelotest::pumpMessagesFor(300);
    EXPECT_EQ(world.focusQueries, queriesHidden) << "no polling in a hidden editor";

    XMapWindow(display, hostWindow);
    XSync(display, False);
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return content.isShowing(); }, 1000));
    EXPECT_TRUE(
        kelotest::pumpMessagesUntil([this] { return !processor->getAnalysisSuspended().load(); }, 1000));
    EXPECT_GT(world.focusQueries, queriesHidden) << "polling again once shown";
}
