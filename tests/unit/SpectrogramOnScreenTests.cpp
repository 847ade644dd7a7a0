#include "EditorTestSupport.h"
#include "SpectrogramTestSupport.h"
#include "X11AtomGuard.h"
#include "engine/colour/ColourMap.h"
#include "interface/PluginLookAndFeel.h"
#include "interface/SpectrogramContainer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

using kelotest::KeloProcessorFixture;
using ov::kelo::FrequencyScale;
using ov::kelo::SpectrogramContainer;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 480; // 10 ms

enum class Signal
{
    silence,
    tones, // 440 Hz and 3 kHz
    sweep, // 100 Hz to 10 kHz, exponential, every 2 s
    chord  // C major: C4, E4, G4
};

/** Plays synthetic audio through the processor in real time from its own thread, as a host's
    audio thread would. */
class AudioFeeder
{
public:
    explicit AudioFeeder(juce::AudioProcessor& p) : processor(p), thread([this] { run(); }) {}
    ~AudioFeeder()
    {
        stop.store(true);
        thread.join();
    }

    std::atomic<Signal> signal{Signal::silence};

private:
    void run()
    {
        juce::AudioBuffer<float> buffer(2, blockSize);
        juce::MidiBuffer midi;
        auto next = std::chrono::steady_clock::now();
        double sweepTime = 0.0;
        while (!stop.load())
        {
            const auto kind = signal.load();
            for (int i = 0; i < blockSize; ++i)
            {
                float v = 0.0f;
                switch (kind)
                {
                case Signal::silence:
                    break;
                case Signal::tones:
                    v = 0.25f * (sine(0, 440.0) + sine(1, 3000.0));
                    break;
                case Signal::sweep:
                {
                    const double f = 100.0 * std::pow(100.0, std::fmod(sweepTime, 2.0) / 2.0);
                    sweepTime += 1.0 / sampleRate;
                    v = 0.4f * sine(0, f);
                    break;
                }
                case Signal::chord:
                    v = 0.2f * (sine(0, 261.6256) + sine(1, 329.6276) + sine(2, 391.9954));
                    break;
                }
                buffer.setSample(0, i, v);
                buffer.setSample(1, i, v);
            }
            processor.processBlock(buffer, midi);
            next += std::chrono::microseconds(10000);
            std::this_thread::sleep_until(next);
        }
    }

    float sine(int index, double frequency)
    {
        auto& phase = phases[(size_t)index];
        const auto v = (float)std::sin(phase);
        phase = std::fmod(phase + juce::MathConstants<double>::twoPi * frequency / sampleRate,
                          juce::MathConstants<double>::twoPi);
        return v;
    }

    juce::AudioProcessor& processor;
    std::atomic<bool> stop{false};
    std::array<double, 3> phases{};
    std::thread thread;
};

struct SpectrogramOnScreenTest : KeloProcessorFixture
{
    void SetUp() override
    {
        if (!kelotest::X11AtomGuard::isDisplayAvailable())
            GTEST_SKIP() << "no display";

        prepare(sampleRate, blockSize);
        set("ruler", 1.0f);
        set("keyboard", 1.0f);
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

        ASSERT_TRUE(
            kelotest::pumpMessagesUntil([this] { return !processor->getAnalysisSuspended().load(); }, 3000))
            << "the view shows and resumes the analysis";
        feeder = std::make_unique<AudioFeeder>(*processor);
    }

    void TearDown() override
    {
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
        feeder->signal.store(signal);
        kelotest::pumpMessagesFor(milliseconds);
    }

    juce::Image snapshotOf(juce::Component& c) { return c.createComponentSnapshot(c.getLocalBounds()); }

    void save(const juce::Image& image, const juce::String& name)
    {
        const auto folder = juce::File(KELO_TEST_OUTPUT_DIR);
        ASSERT_TRUE(folder.createDirectory());
        const auto file = folder.getChildFile(name + ".png");
        file.deleteFile();
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk());
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
    }

    /** Row of the view where the container's axis puts a frequency (row centres at y + 0.5). */
    float expectedRow(float frequency, int height)
    {
        return (1.0f - container->getFrequencyScale().frequencyToProportion(frequency)) * (float)height -
               0.5f;
    }

    /** In each of the newest columns of a scrolling picture, each tone is brightest at its row (within
        two rows) of the band around it, and rows far from every tone are black. */
    void checkTones(const juce::Image& picture, const std::vector<float>& tones)
    {
        const int w = picture.getWidth();
        const int h = picture.getHeight();
        const int tooltipTop =
            container->getTooltipDisplay().isVisible() ? container->getTooltipDisplay().getY() : h;
        const auto& scale = container->getFrequencyScale();
        const auto level = [&](int x, int y) { return (int)picture.getPixelAt(x, y).getRed(); };

        int columns = 0;
        for (int x = w - 300; x < w - 10; x += 7)
        {
            ++columns;
            for (const float tone : tones)
            {
                const float row = expectedRow(tone, h);
                // The band up to halfway (in pitch) to the neighbouring tones, a quarter octave at most.
                float above = 1.19f, below = 1.19f;
                for (const float other : tones)
                {
                    if (other > tone)
                        above = std::min(above, std::sqrt(other / tone));
                    if (other < tone)
                        below = std::min(below, std::sqrt(tone / other));
                }
                const int top = juce::jmax(0, (int)expectedRow(tone * above, h));
                const int bottom = juce::jmin(tooltipTop - 1, (int)expectedRow(tone / below, h) + 1);
                int brightest = top;
                for (int y = top; y <= bottom; ++y)
                    if (level(x, y) > level(x, brightest))
                        brightest = y;
                EXPECT_GT(level(x, brightest), 100) << "a loud tone at " << tone << " Hz, column " << x;
                EXPECT_NEAR((float)brightest, row, 2.0f) << tone << " Hz, column " << x;
            }

            // Silence: rows more than an octave from every tone.
            for (int y = 0; y < tooltipTop; ++y)
            {
                const float f = scale.proportionToFrequency(1.0f - ((float)y + 0.5f) / (float)h);
                bool nearTone = false;
                for (const float tone : tones)
                    nearTone = nearTone || (f > tone * 0.5f && f < tone * 2.0f);
                if (!nearTone && level(x, y) != 0)
                {
                    ADD_FAILURE() << "something drawn at " << f << " Hz (row " << y << ", column " << x
                                  << "): level " << level(x, y);
                    return;
                }
            }
        }
        EXPECT_GT(columns, 10);
    }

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
    checkTones(picture, {261.6256f, 329.6276f, 391.9954f});

    set("mode", 0.0f);
    play(Signal::chord, 2500);
    save(snapshotOf(*container), "spectrogram-classic-mel-scroll-chord");

    set("mode", 1.0f);
    set("drawMode", 0.0f);
    processor->getImageBuilder().setColourMap(std::make_unique<ov::kelo::ColourMap>(4)); // inferno
    play(Signal::chord, 2500);
    save(snapshotOf(*container), "spectrogram-enhanced-mel-static-chord");
}
