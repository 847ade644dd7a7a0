#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace ov::pluginCore
{

/** Times the hover, press and appearance transitions of one component and repaints it every step
    while any of them runs. Drawing code asks how far the hover and the press have come.

    It is inert (no target, all durations 0) until attachTo gives it a component. */
class ComponentMouseAnimator : private juce::Timer, public juce::MouseListener, public juce::ComponentListener
{
public:
    enum State
    {
        idle = 0,
        hoverBegan = 1,
        hoverEnded = 2,
        pressed = 3,
        released = 4,
        shown = 5
    };

    ComponentMouseAnimator();
    ~ComponentMouseAnimator() override;

    /** Listens to the component (and the mouse over its children) from now on, with every
        transition lasting the given time; every transition starts out finished. */
    void attachTo(juce::Component& component, int milliseconds);

    /** One step of the clock: the timer calls it every getStep() milliseconds. */
    void timerCallback() override;

    /** Repaints the target. */
    virtual void updateComponent();

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void componentVisibilityChanged(juce::Component& component) override;

    /** Highlight strength in [0, 1] of this animator's transitions, ignoring enablement. */
    float getHoverAmount() const;
    /** How far the last press has come, in [0, 1]; 1 when nothing runs. */
    float getPressProgress() const;

    int getState() const { return state; }
    int getStep() const { return step; }
    bool isRunning() const { return isTimerRunning(); }
    bool isHovering() const { return hoverToken != nullptr; }
    juce::Component* getTarget() const { return target.get(); }

    /** The hover amount of any component: the fallback when it has no animator, 0 when it or a
        parent is disabled. */
    static float getHoverAmount(const juce::Component& component, float fallback);
    /** The press progress of any component: 1 without an animator or when disabled. */
    static float getPressProgress(const juce::Component& component);
    /** The animator a component carries, if any. */
    static const ComponentMouseAnimator* find(const juce::Component& component);

private:
    struct HoverToken
    {
        explicit HoverToken(ComponentMouseAnimator& ownerToUse) : owner(ownerToUse) {}
        ~HoverToken() { owner.startTransition(2, hoverEnded); }
        ComponentMouseAnimator& owner;
    };

    void startTransition(int slot, State newState);
    void detach();

    static constexpr int numSlots = 6;

    juce::WeakReference<juce::Component> target;
    int step = 40;
    std::array<int, numSlots> elapsed{};
    std::array<int, numSlots> duration{};
    int state = idle;
    std::unique_ptr<HoverToken> hoverToken;

    JUCE_DECLARE_NON_COPYABLE(ComponentMouseAnimator)
};

} // namespace ov::pluginCore
