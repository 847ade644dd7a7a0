#include "framework/gui/look/ComponentMouseAnimator.h"

#include "framework/gui/look/GenericComponentAnimator.h"

#include <algorithm>

namespace ov::pluginCore
{

namespace
{
float progressOf(int elapsedMs, int durationMs)
{
    if (durationMs <= 0)
        return 1.0f;
    return std::min(1.0f, static_cast<float>(elapsedMs) / static_cast<float>(durationMs));
}
} // namespace

ComponentMouseAnimator::ComponentMouseAnimator() = default;

ComponentMouseAnimator::~ComponentMouseAnimator()
{
    hoverToken.reset();
    // The animator usually lives inside its target and dies before the target's component base;
    // the target's listener lists must not keep a pointer to it.
    detach();
    target = nullptr;
    stopTimer();
}

void ComponentMouseAnimator::detach()
{
    if (auto* current = target.get())
    {
        current->removeMouseListener(this);
        current->removeComponentListener(this);
    }
}

void ComponentMouseAnimator::attachTo(juce::Component& component, int milliseconds)
{
    stopTimer();
    detach();

    target = &component;
    component.addMouseListener(this, true);
    component.addComponentListener(this);

    for (int slot = 1; slot < numSlots; ++slot)
    {
        elapsed[static_cast<size_t>(slot)] = milliseconds;
        duration[static_cast<size_t>(slot)] = milliseconds;
    }
}

void ComponentMouseAnimator::startTransition(int slot, State newState)
{
    if (state == newState)
        return;

    elapsed[static_cast<size_t>(slot)] = 0;
    state = newState;
    startTimer(step);
}

void ComponentMouseAnimator::timerCallback()
{
    bool allFinished = true;
    for (size_t slot = 0; slot < numSlots; ++slot)
    {
        elapsed[slot] += step;
        allFinished = allFinished && elapsed[slot] >= duration[slot];
    }

    if (allFinished && state != idle)
    {
        state = idle;
        stopTimer();
    }

    updateComponent();
}

void ComponentMouseAnimator::updateComponent()
{
    if (auto* current = target.get())
        current->repaint(0, 0, current->getWidth(), current->getHeight());
}

void ComponentMouseAnimator::mouseEnter(const juce::MouseEvent&)
{
    if (hoverToken != nullptr)
        return;

    hoverToken = std::make_unique<HoverToken>(*this);
    startTransition(1, hoverBegan);
}

void ComponentMouseAnimator::mouseExit(const juce::MouseEvent&)
{
    auto* current = target.get();
    if (current == nullptr)
        return;

    // Moving onto a child, or dragging, keeps the hover.
    for (auto& source : juce::Desktop::getInstance().getMouseSources())
    {
        auto* under = source.getComponentUnderMouse();
        if (under != nullptr && (under == current || current->isParentOf(under)) &&
            (source.isDragging() || !source.isTouch()))
            return;
    }

    hoverToken.reset();
}

void ComponentMouseAnimator::mouseDown(const juce::MouseEvent&)
{
    startTransition(3, pressed);
}

void ComponentMouseAnimator::mouseUp(const juce::MouseEvent&)
{
    startTransition(4, released);
}

void ComponentMouseAnimator::componentVisibilityChanged(juce::Component& component)
{
    if (component.isVisible())
        startTransition(5, shown);
}

float ComponentMouseAnimator::getHoverAmount() const
{
    if (state != idle)
    {
        const auto hoverIn = progressOf(elapsed[1], duration[1]);
        if (hoverIn < 1.0f)
            return hoverIn;

        const auto hoverOut = progressOf(elapsed[2], duration[2]);
        if (hoverOut < 1.0f)
            return 1.0f - hoverOut;
    }

    return hoverToken != nullptr ? 1.0f : 0.0f;
}

float ComponentMouseAnimator::getPressProgress() const
{
    return state != idle ? progressOf(elapsed[3], duration[3]) : 1.0f;
}

const ComponentMouseAnimator* ComponentMouseAnimator::find(const juce::Component& component)
{
    if (auto* carrier = dynamic_cast<const GenericComponentAnimator*>(&component))
        return &carrier->animator;
    return nullptr;
}

float ComponentMouseAnimator::getHoverAmount(const juce::Component& component, float fallback)
{
    const auto* animator = find(component);
    if (animator == nullptr)
        return fallback;
    // isEnabled is false when the component or any of its parents is disabled.
    if (!component.isEnabled())
        return 0.0f;
    return animator->getHoverAmount();
}

float ComponentMouseAnimator::getPressProgress(const juce::Component& component)
{
    const auto* animator = find(component);
    if (animator == nullptr || !component.isEnabled())
        return 1.0f;
    return animator->getPressProgress();
}

} // namespace ov::pluginCore
