/*
 * Checks the hover, press, release and show transitions that a ComponentMouseAnimator runs for the
 * component it is attached to. Off screen, the mouse handlers are called with made-up events and
 * timerCallback is stepped by hand, so an amount can be compared after a known number of ticks.
 * The on-screen tests move the real pointer over a window and pump messages until the animator has
 * followed. A transition can only start after initialiseAnimation or attachTo, and some tests
 * destroy the component or the animator in mid-transition to show that no timer or listener stays
 * behind.
 */
#include "framework/gui/look/AnimatedComponent.h"
#include "framework/gui/look/ComponentMouseAnimator.h"

#include "X11AtomGuard.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

using ov::pluginCore::AnimatedComponent;
using ov::pluginCore::ComponentMouseAnimator;

namespace
{

// The event carries no modifier flags and sits at position zero, so it names neither mouse button.
// The component is both the event's target and its originator, so it never looks like an event
// passed on from a child.
juce::MouseEvent eventOn(juce::Component& component)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {},
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component,
                            &component, now, {}, now, 1, false);
}

/** Steps the animator's clock by hand, one timer period at a time, and records the hover amount
    after each step. The message loop is not pumped, so the real timer never interferes. */
std::vector<float> hoverAfterTicks(ComponentMouseAnimator& animator, int ticks)
{
    std::vector<float> amounts;
    for (int i = 0; i < ticks; ++i)
    {
        // Called directly, a step happens even when the timer has stopped, so callers pass exactly
        // the number of ticks a transition should need.
        animator.timerCallback();
        amounts.push_back(animator.getHoverAmount());
    }
    return amounts;
}

// The constructor only gives a size. Like any new JUCE component it starts out hidden, and each
// test decides whether and when to call initialiseAnimation.
struct Animated : AnimatedComponent<juce::Component>
{
    Animated() { setSize(40, 20); }
};

// The share of a 120 transition that one tick covers: a step of 40 out of 120.
constexpr float third = 1.0f / 3.0f;

} // namespace

TEST(MouseAnimation, HoverRisesAndFallsOverThreeTicksThenTheTimerStops)
{
    Animated button;
    button.initialiseAnimation(120);
    auto& animator = button.animator;

    EXPECT_FALSE(animator.isRunning()) << "every transition starts out finished";
    EXPECT_FLOAT_EQ(animator.getHoverAmount(), 0.0f);
    EXPECT_EQ(animator.getStep(), 40);

    animator.mouseEnter(eventOn(button));
    EXPECT_TRUE(animator.isRunning());
    // Entering starts the timer but moves nothing yet; the first change comes with the first tick.
    EXPECT_FLOAT_EQ(animator.getHoverAmount(), 0.0f);

    // Two ticks of 40 out of 120 give 1/3 and 2/3. The third is taken separately, so that the
    // timer can be seen running just before the end.
    const auto rising = hoverAfterTicks(animator, 2);
    EXPECT_NEAR(rising[0], third, 1e-6f);
    EXPECT_NEAR(rising[1], 2 * third, 1e-6f);
    EXPECT_TRUE(animator.isRunning());
    EXPECT_FLOAT_EQ(hoverAfterTicks(animator, 1)[0], 1.0f);
    EXPECT_FALSE(animator.isRunning()) << "stops after the tick that completes every slot";
    EXPECT_EQ(animator.getState(), ComponentMouseAnimator::idle);
    EXPECT_FLOAT_EQ(animator.getHoverAmount(), 1.0f) << "still hovering";

    // A second enter while hovering starts nothing.
    animator.mouseEnter(eventOn(button));
    EXPECT_FALSE(animator.isRunning());

    animator.mouseExit(eventOn(button));
    EXPECT_FALSE(animator.isHovering());
    EXPECT_TRUE(animator.isRunning());
    // The fall begins at the full amount reached before, then goes 2/3, 1/3, 0 in three ticks.
    EXPECT_FLOAT_EQ(animator.getHoverAmount(), 1.0f);
    const auto falling = hoverAfterTicks(animator, 3);
    EXPECT_NEAR(falling[0], 2 * third, 1e-6f);
    EXPECT_NEAR(falling[1], third, 1e-6f);
    EXPECT_FLOAT_EQ(falling[2], 0.0f);
    EXPECT_FALSE(animator.isRunning());
}

TEST(MouseAnimation, AClickRunsPressThenReleaseAndStopsWhenBothHaveFinished)
{
    Animated button;
    button.initialiseAnimation(120);
    auto& animator = button.animator;

    // With no press so far the progress reads 1, meaning finished. Zero therefore stands for a
    // press that has just begun, not for the lack of one.
    EXPECT_FLOAT_EQ(animator.getPressProgress(), 1.0f);
    animator.mouseDown(eventOn(button));
    EXPECT_EQ(animator.getState(), ComponentMouseAnimator::pressed);
    EXPECT_FLOAT_EQ(animator.getPressProgress(), 0.0f);
    animator.timerCallback();
    EXPECT_NEAR(animator.getPressProgress(), third, 1e-6f);

    // The state names the latest transition only. Press and release count separately: the press
    // has had one tick here, the release none.
    animator.mouseUp(eventOn(button));
    EXPECT_EQ(animator.getState(), ComponentMouseAnimator::released);
    // The press keeps counting while the release runs.
    animator.timerCallback();
    EXPECT_NEAR(animator.getPressProgress(), 2 * third, 1e-6f);
    // This is the third tick for the press but only the second for the release, so the timer has
    // to go on for one more.
    animator.timerCallback();
    EXPECT_TRUE(animator.isRunning()) << "the release has one step to go";
    animator.timerCallback();
    EXPECT_FALSE(animator.isRunning());
    EXPECT_FLOAT_EQ(animator.getPressProgress(), 1.0f);
}

TEST(MouseAnimation, ShowingAHiddenComponentRunsTheShowTransition)
{
    Animated button;
    button.setVisible(false);
    // At 40 a tick, 160 takes four ticks: the loop below checks that the timer survives the first
    // three, and the fourth ends it.
    button.initialiseAnimation(160);
    auto& animator = button.animator;

    button.setVisible(false);
    EXPECT_FALSE(animator.isRunning()) << "hiding starts nothing";

    button.setVisible(true);
    EXPECT_EQ(animator.getState(), ComponentMouseAnimator::shown);
    for (int tick = 1; tick < 4; ++tick)
    {
        animator.timerCallback();
        EXPECT_TRUE(animator.isRunning()) << tick;
    }
    animator.timerCallback();
    EXPECT_FALSE(animator.isRunning());
    // The show transition counts on its own and must not be mistaken for a hover.
    EXPECT_FLOAT_EQ(animator.getHoverAmount(), 0.0f);
}

TEST(MouseAnimation, DisabledComponentsAndParentsShowNoHoverAndAFinishedPress)
{
    juce::Component parent;
    Animated button;
    juce::Component plain;
    parent.addAndMakeVisible(button);
    parent.addAndMakeVisible(plain);
    // Both children were made visible before this call, so no show transition mixes with the hover
    // and press below.
    button.initialiseAnimation(120);

    button.animator.mouseEnter(eventOn(button));
    hoverAfterTicks(button.animator, 3);
    button.animator.mouseDown(eventOn(button));
    // The fallback of 0.5 differs from both ends of the hover, so the result tells whether the
    // animator or the fallback answered.
    EXPECT_FLOAT_EQ(ComponentMouseAnimator::getHoverAmount(button, 0.5f), 1.0f);
    // No tick has run since the mouse went down, so the press is still at its start.
    EXPECT_FLOAT_EQ(ComponentMouseAnimator::getPressProgress(button), 0.0f);

    // The button's own flag stays set here. JUCE's isEnabled also asks the parents, and the static
    // getters must follow it: no hover, and a press that counts as finished.
    parent.setEnabled(false);
    EXPECT_FLOAT_EQ(ComponentMouseAnimator::getHoverAmount(button, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ(ComponentMouseAnimator::getPressProgress(button), 1.0f);
    // The parent is enabled again first, so that only the button's own flag decides the next
    // result.
    parent.setEnabled(true);
    button.setEnabled(false);
    EXPECT_FLOAT_EQ(ComponentMouseAnimator::getHoverAmount(button, 0.5f), 0.0f);

    // Without an animator the caller's fallback stands, enabled or not.
    EXPECT_FLOAT_EQ(ComponentMouseAnimator::getHoverAmount(plain, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(ComponentMouseAnimator::getPressProgress(plain), 1.0f);
    EXPECT_EQ(ComponentMouseAnimator::find(plain), nullptr);
    // Finding the animator does not depend on the enabled state; the button is still disabled
    // here.
    EXPECT_EQ(ComponentMouseAnimator::find(button), &button.animator);
}

TEST(MouseAnimation, AnUninitialisedAnimatorStaysInert)
{
    Animated button;
    button.setVisible(false);
    button.setVisible(true);
    EXPECT_FALSE(button.animator.isRunning());
    EXPECT_EQ(button.animator.getTarget(), nullptr);
    // The animator is found although it has no target, so the answer is its own 0 and not the
    // fallback of 0.5.
    EXPECT_FLOAT_EQ(ComponentMouseAnimator::getHoverAmount(button, 0.5f), 0.0f);
}

TEST(MouseAnimation, MovingToAnotherTargetLeavesTheFirstOneAlone)
{
    juce::Component first, second;
    ComponentMouseAnimator animator;
    animator.attachTo(first, 120);
    animator.attachTo(second, 120);
    EXPECT_EQ(animator.getTarget(), &second);

    // A new component starts out hidden, so this is a real visibility change and would start the
    // show transition if the first target were still being listened to.
    first.setVisible(true);
    EXPECT_FALSE(animator.isRunning()) << "no longer listening to the first component";
    second.setVisible(true);
    EXPECT_TRUE(animator.isRunning());
}

TEST(MouseAnimation, ADestroyedAnimatorLeavesNothingInItsTargetsListenerLists)
{
    // An animator of its own, outliving nothing: the component must never call into it afterwards.
    juce::Component target;
    target.setSize(20, 20);
    // Held by pointer so that it can be destroyed while its target lives on.
    auto animator = std::make_unique<ComponentMouseAnimator>();
    animator->attachTo(target, 120);
    animator->mouseEnter(eventOn(target));
    // The timer has to be running at this point, or the destruction below would not test a
    // transition cut short.
    ASSERT_TRUE(animator->isRunning());
    animator.reset();

    // These would reach the dead animator if it had stayed registered (ASan reports that).
    target.setVisible(true);
    target.setVisible(false);
    // Runs the real message loop, so that a timer left behind would get its turn.
    kelotest::pumpMessagesFor(100);

    // The component still serves a new animator normally.
    ComponentMouseAnimator next;
    next.attachTo(target, 80);
    // The target was hidden again above, so this is a change that the new animator's listener
    // hears.
    target.setVisible(true);
    EXPECT_EQ(next.getState(), ComponentMouseAnimator::shown);
    EXPECT_TRUE(next.isRunning());
}

TEST(MouseAnimation, ADestroyedAnimatedComponentWhileAnimatingLeavesNoTimerOrListener)
{
    juce::Component parent;
    parent.setSize(100, 100);
    auto button = std::make_unique<AnimatedComponent<juce::TextButton>>("Freeze");
    button->setBounds(10, 10, 50, 20);
    parent.addAndMakeVisible(*button);
    button->initialiseAnimation(120);
    button->animator.mouseEnter(eventOn(*button));
    button->animator.mouseDown(eventOn(*button));
    ASSERT_TRUE(button->animator.isRunning());

    // Destroys the component in mid-hover and mid-press while it is still a child. JUCE takes a
    // component out of its parent when it is destroyed, hence the count of 0 below.
    button.reset();
    EXPECT_EQ(parent.getNumChildComponents(), 0);
    kelotest::pumpMessagesFor(150);
    parent.setVisible(false);
    parent.setVisible(true);
}

namespace
{
/** A top-level window on the X server, shown and ready for pointer moves. */
struct ScreenWindow
{
    explicit ScreenWindow(juce::Component& c, juce::Rectangle<int> bounds) : component(c)
    {
        component.setBounds(bounds);
        // On X11 JUCE creates temporary windows outside the window manager's control, so nothing
        // moves or frames them and the screen positions worked out in the tests hold.
        component.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        component.setVisible(true);
        kelotest::pumpMessagesUntil([this] { return component.isShowing(); }, 2000);
        kelotest::pumpMessagesFor(50);
    }
    ~ScreenWindow() { component.removeFromDesktop(); }

    juce::Component& component;
};

// Takes screen coordinates, so callers add the window's origin: 200 + 70 is 70 inside a window
// placed at 200.
void movePointerTo(juce::Point<int> screenPosition)
{
    kelotest::X11AtomGuard::movePointer(screenPosition.x, screenPosition.y);
}
} // namespace

TEST(MouseAnimationOnScreen, MovingOntoAChildKeepsTheHoverAndLeavingEndsIt)
{
    if (!kelotest::X11AtomGuard::isDisplayAvailable())
        GTEST_SKIP() << "no display";

    juce::Component window;
    Animated button;
    juce::Component child;
    button.addAndMakeVisible(child);
    window.addAndMakeVisible(button);
    button.setBounds(50, 50, 200, 100);
    child.setBounds(100, 25, 50, 50);
    button.initialiseAnimation(120);

    // Parks the pointer outside the window before it opens, so that the hover starts with a move
    // and not with the window appearing under the pointer.
    movePointerTo({10, 10});
    ScreenWindow shown(window, {200, 200, 400, 300});

    // The button covers 250 to 450 by 250 to 350 on screen. The point 270, 270 is 20, 20 inside
    // it, well clear of the child that starts at 100, 25.
    movePointerTo({200 + 70, 200 + 70});
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return button.animator.isHovering(); }));
    EXPECT_EQ(button.animator.getState(), ComponentMouseAnimator::hoverBegan);
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return !button.animator.isRunning(); }));
    EXPECT_FLOAT_EQ(button.animator.getHoverAmount(), 1.0f);

    // Onto the child: the pointer is still inside the button.
    movePointerTo({200 + 50 + 120, 200 + 50 + 45});
    // Waits until JUCE itself reports the child under the mouse. Without this the checks below
    // could pass before the move had arrived.
    ASSERT_TRUE(kelotest::pumpMessagesUntil(
        [&]
        { return juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse() == &child; }));
    // Leaves time for a wrongly handled exit from the button to show up.
    kelotest::pumpMessagesFor(100);
    EXPECT_TRUE(button.animator.isHovering());
    EXPECT_NE(button.animator.getState(), ComponentMouseAnimator::hoverEnded);
    EXPECT_FLOAT_EQ(button.animator.getHoverAmount(), 1.0f);

    // Off the button onto the window's background.
    movePointerTo({200 + 10, 200 + 10});
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return !button.animator.isHovering(); }));
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return !button.animator.isRunning(); }));
    EXPECT_FLOAT_EQ(button.animator.getHoverAmount(), 0.0f);
}

TEST(MouseAnimationOnScreen, AnUninitialisedComponentNeverStartsItsTimer)
{
    if (!kelotest::X11AtomGuard::isDisplayAvailable())
        GTEST_SKIP() << "no display";

    juce::Component window;
    Animated button;
    window.addAndMakeVisible(button);
    button.setBounds(20, 20, 100, 50);
    movePointerTo({10, 10});
    ScreenWindow shown(window, {200, 200, 200, 100});

    movePointerTo({200 + 50, 200 + 40});
    // Proves that the pointer has reached the button, so that a timer which is not running means
    // something.
    ASSERT_TRUE(kelotest::pumpMessagesUntil(
        [&]
        { return juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse() == &button; }));
    kelotest::pumpMessagesFor(100);
    EXPECT_FALSE(button.animator.isRunning());
    EXPECT_FLOAT_EQ(ComponentMouseAnimator::getHoverAmount(button, 0.5f), 0.0f);
}

TEST(MouseAnimationOnScreen, DestroyingAHoveredAnimatedButtonLeavesTheWindowWorking)
{
    if (!kelotest::X11AtomGuard::isDisplayAvailable())
        GTEST_SKIP() << "no display";

    juce::Component window;
    auto button = std::make_unique<AnimatedComponent<juce::TextButton>>("Export");
    window.addAndMakeVisible(*button);
    button->setBounds(20, 20, 100, 50);
    button->initialiseAnimation(120);
    movePointerTo({10, 10});
    ScreenWindow shown(window, {200, 200, 200, 100});

    movePointerTo({200 + 50, 200 + 40});
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return button->animator.isHovering(); }));
    // The button goes while JUCE's mouse source still has it under the pointer; the moves that
    // follow make the source look for a new component.
    button.reset();

    // First where the button used to be, then onto the bare window, then outside it, so both a
    // move within the window and an exit happen after the destruction.
    movePointerTo({200 + 60, 200 + 45});
    movePointerTo({200 + 5, 200 + 5});
    movePointerTo({5, 5});
    kelotest::pumpMessagesFor(150);
    EXPECT_EQ(window.getNumChildComponents(), 0);
}
