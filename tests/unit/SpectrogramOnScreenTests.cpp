/*
 * Shows the spectrogram container in a real X11 window, fed by the real processor, and checks the
 * drawn tones, the mouse readout and the threads behind the view. The fixture opens the window and
 * waits until the analysis has resumed; a test then sets parameters, lets the feeder play while
 * messages are pumped, and takes snapshots. Tones are judged by turning a frequency into a row
 * through the container's own scale and reading brightness from a gray colour map, so those checks
 * must come before a test changes the map. The last test compares thread activity before, during
 * and after a minimise.
 */
#include "AudioFeeder.h"
#include "EditorTestSupport.h"
#include "ForeignHostWindow.h"
#include "SpectrogramTestSupport.h"
#include "TestPictures.h"
#include "ThreadActivity.h"
#include "WindowManagerMarks.h"
#include "X11AtomGuard.h"
#include "engine/colour/ColourMap.h"
#include "interface/look/PluginLookAndFeel.h"
#include "interface/spectrogram/SpectrogramContainer.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cmath>

using kelotest::KeloProcessorFixture;
using ov::kelo::FrequencyScale;
using ov::kelo::SpectrogramContainer;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 480; // 10 ms

using kelotest::AudioFeeder;
using Signal = kelotest::AudioFeeder::Signal;

struct SpectrogramOnScreenTest : KeloProcessorFixture
{
    // A skip or a failed assertion returns from here early and the test body is not run, but
    // TearDown still is, with whatever pointers have been set so far.
    void SetUp() override
    {
        if (!kelotest::X11AtomGuard::isDisplayAvailable())
            GTEST_SKIP() << "no display";

        prepare(sampleRate, blockSize);
        set("ruler", 1.0f);
        set("keyboard", 1.0f);
        // checkTones reads the red channel as the level, which holds for a gray map.
        processor->getImageBuilder().setColourMap(std::make_unique<ov::kelo::ColourMap>(0)); // gray

        editor = std::make_unique<kelotest::TestEditor>(*processor, 1091, 600);
        editor->setLookAndFeel(&lookAndFeel);
        container = std::make_unique<SpectrogramContainer>(*processor, processor->getFftProcessor(),
                                                           processor->getImageBuilder());
        editor->addAndMakeVisible(*container);
        container->setBounds(editor->getLocalBounds());
        editor->setTopLeftPosition(40, 40);
        editor->addToDesktop(0);
        editor->setVisible(true);

        // The analysis resumes through messages, so they have to be pumped here. The feeder is
        // made afterwards, when its audio can already be analysed.
        ASSERT_TRUE(
            kelotest::pumpMessagesUntil([this] { return !processor->getAnalysisSuspended().load(); }, 3000))
            << "the view shows and resumes the analysis";
        feeder = std::make_unique<AudioFeeder>(*processor, sampleRate, blockSize);
    }

    void TearDown() override
    {
        // The order matters: the feeder goes first because it uses the processor, and the
        // container before the editor that is its parent. The editor lets go of the look and feel
        // and is reported to the processor while it still exists.
        feeder.reset();
        if (editor != nullptr)
        {
            editor->removeFromDesktop();
            container.reset();
            editor->setLookAndFeel(nullptr);
            processor->editorBeingDeleted(editor.get());
            editor.reset();
        }
    }

    void play(Signal signal, int milliseconds)
    {
        // The signal stays selected after the call returns, so the picture may go on moving
        // between two snapshots.
        feeder->signal.store(signal);
        kelotest::pumpMessagesFor(milliseconds);
    }

    // Paints the component into an image at scale 1, so picture pixels are the component's own
    // coordinates. It does not read the screen.
    juce::Image snapshotOf(juce::Component& c) { return c.createComponentSnapshot(c.getLocalBounds()); }

    void save(const juce::Image& image, const juce::String& name)
    {
        // A failed assertion leaves just this helper; the calling test carries on with its checks.
        ASSERT_TRUE(kelotest::writePicture(image, kelotest::testPictureFile(name + ".png")));
    }

    /** Row of the view where the container's axis puts a frequency (row centres at y + 0.5). */
    float expectedRow(float frequency, int height)
    {
        // Solves (y + 0.5) / height = 1 - proportion for y. At height 400 a proportion of 0.5
        // gives 199.5, the boundary between rows 199 and 200.
        return (1.0f - container->getFrequencyScale().frequencyToProportion(frequency)) * (float)height -
               0.5f;
    }

    /** In each of the newest columns of a scrolling picture, each tone is brightest at its row (within
        two rows) of the band around it, and rows far from every tone are black. */
    void checkTones(const juce::Image& picture, const std::vector<float>& tones)
    {
        const int w = picture.getWidth();
        const int h = picture.getHeight();
        // Rows from the top of a visible tooltip downwards are left out of the checks; with no
        // tooltip the limit is the full height.
        const int tooltipTop =
            container->getTooltipDisplay().isVisible() ? container->getTooltipDisplay().getY() : h;
        const auto& scale = container->getFrequencyScale();
        const auto level = [&](int x, int y) { return (int)picture.getPixelAt(x, y).getRed(); };

        int columns = 0;
        // Samples 42 columns, from w - 300 to w - 13, so the picture must be at least 300 pixels
        // wide.
        for (int x = w - 300; x < w - 10; x += 7)
        {
            ++columns;
            for (const float tone : tones)
            {
                const float row = expectedRow(tone, h);
                // The band up to halfway (in pitch) to the neighbouring tones, a quarter octave at most.
                float above = 1.19f, below = 1.19f;
                // The square root of the ratio is the midpoint in pitch, which keeps a louder
                // neighbour out of the band. For 329.6 Hz between 261.6 and 392.0 Hz, above
                // becomes about 1.09 and below about 1.12; for 440 and 3000 Hz the midpoint is far
                // off and 1.19 stays.
                for (const float other : tones)
                {
                    if (other > tone)
                        above = std::min(above, std::sqrt(other / tone));
                    if (other < tone)
                        below = std::min(below, std::sqrt(tone / other));
                }
                // Rows count downwards while frequency rises upwards, so the higher limit gives
                // the top row.
                const int top = juce::jmax(0, (int)expectedRow(tone * above, h));
                const int bottom = juce::jmin(tooltipTop - 1, (int)expectedRow(tone / below, h) + 1);
                int brightest = top;
                for (int y = top; y <= bottom; ++y)
                    if (level(x, y) > level(x, brightest))
                        brightest = y;
                EXPECT_GT(level(x, brightest), 100) << "a loud tone at " << tone << " Hz, column " << x;
                // The expected row is left unrounded, so the tolerance is measured from the exact
                // position.
                EXPECT_NEAR((float)brightest, row, 2.0f) << tone << " Hz, column " << x;
            }

            // Silence: rows more than an octave from every tone.
            for (int y = 0; y < tooltipTop; ++y)
            {
                // The inverse of expectedRow, taken at the centre of row y.
                const float f = scale.proportionToFrequency(1.0f - ((float)y + 0.5f) / (float)h);
                bool nearTone = false;
                for (const float tone : tones)
                    nearTone = nearTone || (f > tone * 0.5f && f < tone * 2.0f);
                // With tones at 440 and 3000 Hz, 220 to 880 Hz and 1500 to 6000 Hz are exempt; the
                // gap between them and the rows beyond must be exactly black.
                if (!nearTone && level(x, y) != 0)
                {
                    ADD_FAILURE() << "something drawn at " << f << " Hz (row " << y << ", column " << x
                                  << "): level " << level(x, y);
                    // One stray pixel ends the whole check, so a wrong picture does not report
                    // thousands of failures.
                    return;
                }
            }
        }
        EXPECT_GT(columns, 10);
    }

    // Declared before the editor so that it is destroyed after it.
    ov::kelo::PluginLookAndFeel lookAndFeel;
    std::unique_ptr<kelotest::TestEditor> editor;
    std::unique_ptr<SpectrogramContainer> container;
    std::unique_ptr<AudioFeeder> feeder;
};
} // namespace

TEST_F(SpectrogramOnScreenTest, SteadyTonesAreBrightestAtTheirRowsInEveryModeAndScale)
{
    set("drawMode", 1.0f); // scroll
    const struct
    {
        int mode;
        int scale;
        const char* name;
    } cases[] = {
        {1, FrequencyScale::log, "spectrogram-enhanced-log-scroll-tones"},
        {0, FrequencyScale::log, "spectrogram-classic-log-scroll-tones"},
        {1, FrequencyScale::mel, "spectrogram-enhanced-mel-scroll-tones"},
        {0, FrequencyScale::mel, "spectrogram-classic-mel-scroll-tones"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The Classic analysis's window leaks a loud tone's energy above -100 dB up to two octaves
        // away; at -60 dB only the tone's own neighbourhood is lit.
        set("floor", c.mode == 0 ? -60.0f : -100.0f);
        set("mode", (float)c.mode);
        set("freqScale", (float)c.scale);
        // At the default speed, about 4.5 columns per 1/60 s, this brings some 675 columns. The
        // 300 newest that checkTones looks at then hold nothing from the previous case.
        play(Signal::tones, 2500);
        const auto picture = snapshotOf(container->getSpectrogram());
        save(snapshotOf(*container), c.name);
        checkTones(picture, {440.0f, 3000.0f});
    }
}

TEST_F(SpectrogramOnScreenTest, SweepAndChordInScrollAndStaticDrawing)
{
    const auto& view = container->getSpectrogram();
    const auto screen = view.localPointToGlobal(juce::Point<int>(view.getWidth() / 2, view.getHeight() / 3));
    // Moves the real pointer over the view, so the readout checked further down comes from genuine
    // mouse movement.
    kelotest::X11AtomGuard::movePointer(screen.x, screen.y);

    set("mode", 1.0f);
    set("freqScale", (float)FrequencyScale::log);
    set("drawMode", 0.0f); // static
    play(Signal::sweep, 2500);
    save(snapshotOf(*container), "spectrogram-enhanced-log-static-sweep");

    set("drawMode", 1.0f);
    play(Signal::sweep, 2500);
    save(snapshotOf(*container), "spectrogram-enhanced-log-scroll-sweep");

    EXPECT_TRUE(container->getReadoutPopup().isVisible()) << "the mouse over the view shows the readout";
    EXPECT_TRUE(container->getReadoutPopup().getText().endsWith(")"))
        << container->getReadoutPopup().getText();

    set("freqScale", (float)FrequencyScale::mel);
    play(Signal::chord, 2500);
    const auto picture = snapshotOf(container->getSpectrogram());
    save(snapshotOf(*container), "spectrogram-enhanced-mel-scroll-chord");
    // The tones lie so close that their exempt ranges merge: blackness is required below about 131
    // Hz and above about 784 Hz.
    checkTones(picture, {261.6256f, 329.6276f, 391.9954f});

    set("mode", 0.0f);
    play(Signal::chord, 2500);
    save(snapshotOf(*container), "spectrogram-classic-mel-scroll-chord");

    // A press over the middle tone: the crosshair, the readout beside the mouse and the key of the note.
    auto& spectrogram = container->getSpectrogram();
    const float y = expectedRow(329.6276f, spectrogram.getHeight());
    // A hand-made left press, passed straight to the view; its position and its press position are
    // the same, as nothing has been dragged.
    const auto press = juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {500.0f, y},
                                        juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                        &spectrogram, &spectrogram, juce::Time::getCurrentTime(), {500.0f, y},
                                        juce::Time::getCurrentTime(), 1, false);
    spectrogram.mouseDown(press);
    // Keeps the button down while refreshes bring the crosshair and readout up to date.
    play(Signal::chord, 300);
    EXPECT_EQ(container->getKeyboard().getHighlightedNote(), 64) << "E4";
    // Note 64 is 329.6 Hz. The readout names octaves so that note 60 is C3, which makes this E3,
    // while the message above uses the naming that calls it E4.
    EXPECT_TRUE(container->getReadoutPopup().getText().contains("(E3"))
        << container->getReadoutPopup().getText();
    save(snapshotOf(*container), "spectrogram-classic-mel-press-on-e");
    spectrogram.mouseUp(press);

    set("mode", 1.0f);
    set("drawMode", 0.0f);
    // From here on red is no longer the level, so the picture is saved and not passed to
    // checkTones.
    processor->getImageBuilder().setColourMap(std::make_unique<ov::kelo::ColourMap>(4)); // inferno
    play(Signal::chord, 2500);
    save(snapshotOf(*container), "spectrogram-enhanced-mel-static-chord");
}

// A compositing window manager minimises a plug-in window by marking the host's window, the one it
// manages, and keeps it mapped for its previews: nothing tells our window inside it.
TEST_F(SpectrogramOnScreenTest, AMinimisedHostWindowThatStaysMappedStopsBothThreadsAndRestoringItRunsThem)
{
    // The host's own window, made on another connection as a host makes it, managed by the window
    // manager from the start.
    kelotest::ForeignHostWindow host(*editor);
    // The connection and window belong to host, which is destroyed at the end of the body, before
    // TearDown closes the editor.
    auto* display = static_cast<Display*>(host.getDisplay());
    const auto hostWindow = host.getWindow();
    using Marks = kelotest::WindowManagerMarks;
    Marks::setIconic(display, hostWindow, false);
    host.embed(*editor);
    ASSERT_TRUE(kelotest::pumpMessagesUntil([this] { return container->isShowing(); }, 2000));

    using kelotest::ThreadActivity;
    // Needs both the analysis and an image thread, so its negation is true as soon as either
    // stops; the two are therefore checked separately after the wait.
    const auto running = [this]
    { return !processor->getAnalysisSuspended().load() && !ThreadActivity::findThreads("ima").empty(); };
    const auto anaCpuOver = [this](int milliseconds)
    {
        // The difference of two readings gives the CPU time spent in this interval alone.
        const auto before = ThreadActivity::getCpuNanoseconds("ana");
        play(Signal::tones, milliseconds);
        return ThreadActivity::getCpuNanoseconds("ana") - before;
    };
    ASSERT_TRUE(kelotest::pumpMessagesUntil(running, 2000));
    ASSERT_GT(anaCpuOver(500), 0) << "the analysis runs while the view shows";

    Marks::setIconic(display, hostWindow, true);
    Marks::setHidden(display, hostWindow, true);
    const auto minimised = juce::Time::getMillisecondCounterHiRes();
    // Sound keeps playing, so an idle analysis thread cannot be put down to silence.
    feeder->signal.store(Signal::tones);
    EXPECT_TRUE(kelotest::pumpMessagesUntil([&] { return !running(); }, 1000)) << "stopped within a second";
    EXPECT_TRUE(processor->getAnalysisSuspended().load());
    EXPECT_TRUE(ThreadActivity::findThreads("ima").empty()) << "the image thread ended";
    // Waits out the rest of the first second before measuring: after a stop at 300 ms, another 700
    // ms. A longer stop gives 0 rather than a negative wait.
    kelotest::pumpMessagesFor(
        juce::jmax(0, 1000 - (int)(juce::Time::getMillisecondCounterHiRes() - minimised)));
    EXPECT_EQ(anaCpuOver(500), 0) << "no analysis behind a minimised window";
    // Zeroed attributes read as IsUnmapped, so a failed query fails the check too. IsViewable
    // shows that the threads stopped because of the marks and not because the window was unmapped.
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, hostWindow, &attributes);
    EXPECT_EQ(attributes.map_state, IsViewable) << "the host's window stayed mapped all along";

    Marks::setIconic(display, hostWindow, false);
    Marks::setHidden(display, hostWindow, false);
    EXPECT_TRUE(kelotest::pumpMessagesUntil(running, 1000)) << "running again within a second";
    EXPECT_GT(anaCpuOver(500), 0) << "the analysis runs again once restored";
}
