/*
 * Runs a callback at an interval while a component may be seen. It listens to the component and
 * all its parents, since hiding one of them hides it too, and update then matches the timer to
 * mayBeSeen.
 */
#include "framework/gui/TimerWhileShowing.h"

namespace ov::pluginCore
{

TimerWhileShowing::TimerWhileShowing(juce::Component& componentToWatch, std::function<void()> callbackToUse,
                                     Watch whatToWatch)
    : component(&componentToWatch), callback(std::move(callbackToUse)), watch(whatToWatch)
{
    listenToParents();
}

TimerWhileShowing::~TimerWhileShowing()
{
    stopTimer();
    stopListening();
}

void TimerWhileShowing::start(int intervalMs)
{
    // Kept even while the component is hidden, so that update can start the timer later. Zero
    // means stopped, and no event restarts it then.
    interval = intervalMs;
    if (mayBeSeen())
        startTimer(interval);
}

void TimerWhileShowing::stop()
{
    interval = 0;
    stopTimer();
}

void TimerWhileShowing::timerCallback()
{
    if (callback)
        callback();
}

void TimerWhileShowing::componentParentHierarchyChanged(juce::Component&)
{
    // Added to or taken out of a parent, or a window made or gone: the chain to watch is another.
    listenToParents();
    update();
}

void TimerWhileShowing::componentBeingDeleted(juce::Component& deleted)
{
    if (&deleted == component)
    {
        stopTimer();
        stopListening();
        // With no component left mayBeSeen is false, so a later start does nothing.
        component = nullptr;
        return;
    }
    deleted.removeComponentListener(this);
    watched.removeFirstMatchingValue(&deleted);
}

void TimerWhileShowing::listenToParents()
{
    // Drops the former parents, which may no longer be in the chain.
    stopListening();
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
    {
        c->addComponentListener(this);
        watched.add(c);
    }
}

void TimerWhileShowing::stopListening()
{
    for (auto* c : watched)
        c->removeComponentListener(this);
    watched.clear();
}

bool TimerWhileShowing::mayBeSeen() const
{
    if (component == nullptr)
        return false;
    // Tested first, because isShowing is false without a window.
    if (component->getPeer() == nullptr)
        return true;

    if (watch == Watch::component)
        return component->isShowing();

    auto* parent = component->getParentComponent();
    return parent == nullptr || parent->isShowing();
}

void TimerWhileShowing::update()
{
    if (interval <= 0)
        return;

    const bool run = mayBeSeen();
    // Repeated events must neither restart the countdown nor call back again.
    if (run == isTimerRunning())
        return;

    if (!run)
    {
        stopTimer();
        return;
    }

    startTimer(interval);
    timerCallback();
}

} // namespace ov::pluginCore
