/*
 * Tests two interface helpers through what can be seen from outside. For setButtonIcons() the
 * tests read back the images a DrawableButton offers in a given state and compare path and colour.
 * For nudgeInternalParameter() a listener on a real processor records the values and gestures that
 * a host would receive.
 */
#include "engine/AudioPluginAudioProcessor.h"
#include "interface/look/InterfaceHelpers.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ov::kelo;

namespace
{
// Four different colours, so an image put in the wrong slot shows up as a mismatch.
const juce::Colour normal(0xff808080), on(0xffeeeeee), over(0xffbfbfbf), onOver(0xffdddddd);

// The off icon in these tests; triangle() is the on icon, so the shape alone tells which of the
// two is shown.
juce::Path square()
{
    juce::Path p;
    p.addRectangle(0.0f, 0.0f, 10.0f, 10.0f);
    return p;
}

juce::Path triangle()
{
    juce::Path p;
    p.addTriangle(0.0f, 0.0f, 10.0f, 5.0f, 0.0f, 10.0f);
    return p;
}

/** The path and colour a button image shows, when it is one filled path. */
struct Shown
{
    juce::Path path;
    juce::Colour colour;
};

Shown shown(juce::Drawable* image)
{
    auto* drawable = dynamic_cast<juce::DrawablePath*>(image);
    // A null image or another kind of drawable gives an empty path, which fails the comparison in
    // expectShows() instead of crashing.
    if (drawable == nullptr)
        return {};
    return {drawable->getPath(), drawable->getFill().colour};
}

void expectShows(juce::Drawable* image, const juce::Path& path, juce::Colour colour)
{
    const auto s = shown(image);
    EXPECT_TRUE(s.path == path);
    EXPECT_EQ(s.colour, colour);
}
} // namespace

TEST(SetButtonIcons, OffAndOnImagesInTheirColours)
{
    juce::DrawableButton button("b", juce::DrawableButton::ImageFitted);
    ov::kelo::setButtonIcons(button, square(), normal, triangle(), on, over, onOver);

    expectShows(button.getNormalImage(), square(), normal);
    expectShows(button.getOverImage(), square(), over);

    // The getters pick the image for the current toggle state, so the same calls now return the on
    // images.
    button.setToggleState(true, juce::dontSendNotification);
    expectShows(button.getNormalImage(), triangle(), on);
    expectShows(button.getOverImage(), triangle(), onOver);
    // No down-on image: pressing an on button shows its on-over image.
    expectShows(button.getDownImage(), triangle(), onOver);
}

TEST(SetButtonIcons, DownImageDependsOnHowTheButtonReactsToPresses)
{
    struct Case
    {
        bool triggeredOnMouseDown;
        bool togglesOnClick;
        bool downShowsOn;
    };
    // The button stays off here, so getDownImage() gives the off-state down image. It shows the
    // off icon only when both flags are set: JUCE then flips the state on the press itself, and
    // this image is seen when a press has just turned the button off. In the other three cases it
    // shows the on icon.
    for (const auto c : {Case{true, true, false}, Case{false, true, true}, Case{true, false, true},
                         Case{false, false, true}})
    {
        SCOPED_TRACE(juce::String("mouse-down ") + (c.triggeredOnMouseDown ? "yes" : "no") + ", toggles " +
                     (c.togglesOnClick ? "yes" : "no"));
        juce::DrawableButton button("b", juce::DrawableButton::ImageFitted);
        // Both flags are set before the icons, because the expected down image depends on them.
        button.setTriggeredOnMouseDown(c.triggeredOnMouseDown);
        button.setClickingTogglesState(c.togglesOnClick);
        ov::kelo::setButtonIcons(button, square(), normal, triangle(), on, over, onOver);

        if (c.downShowsOn)
            expectShows(button.getDownImage(), triangle(), on);
        else
            expectShows(button.getDownImage(), square(), normal);
    }
}

namespace
{
/** Counts what the host is told about one parameter: gestures and value changes. */
struct HostSide : juce::AudioProcessorListener
{
    explicit HostSide(int index) : parameterIndex(index) {}

    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override
    {
        // The listener hears about every parameter of the processor, so the others are filtered
        // out by index.
        if (index == parameterIndex)
            values.push_back(value);
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        if (index == parameterIndex)
            events.push_back("begin");
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override
    {
        if (index == parameterIndex)
            events.push_back("end");
    }

    int parameterIndex;
    // Values and gestures go into separate lists, so the order within each is kept but not the
    // order between them.
    std::vector<float> values;
    std::vector<juce::String> events;
};
} // namespace

TEST(NudgeInternalParameter, StepsByOneHundredthAndWrapsToZeroInOneGesture)
{
    kelotest::ScopedDataRoot root;
    AudioPluginAudioProcessor processor;
    processor.initialise();
    auto* internal =
        dynamic_cast<juce::AudioParameterFloat*>(processor.getParameterState().getParameter("internal"));
    // The cast gives null if the parameter is missing or not a float parameter.
    ASSERT_NE(internal, nullptr);

    struct Case
    {
        float before;
        float after;
    };
    // 0.5 steps to 0.51. From 0.995 a step would reach 1.005, past the end, and the result is 0
    // rather than the remainder 0.005.
    for (const auto c : {Case{0.5f, 0.51f}, Case{0.995f, 0.0f}, Case{0.0f, 0.01f}})
    {
        SCOPED_TRACE(c.before);
        internal->setValueNotifyingHost(c.before);

        // The listener is added after the starting value is set, so that change is not counted,
        // and it is removed before it goes out of scope, since the processor outlives it.
        HostSide host(internal->getParameterIndex());
        processor.addListener(&host);
        nudgeInternalParameter(processor);
        processor.removeListener(&host);

        // get() returns real units while the host receives normalised values; both can equal the
        // same number because this parameter runs from 0 to 1.
        EXPECT_NEAR(internal->get(), c.after, 1e-6f);
        ASSERT_EQ(host.values.size(), 1u);
        EXPECT_NEAR(host.values[0], c.after, 1e-6f);
        EXPECT_EQ(host.events, (std::vector<juce::String>{"begin", "end"}));
    }
}
