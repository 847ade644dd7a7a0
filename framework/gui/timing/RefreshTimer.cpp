#include "framework/gui/timing/RefreshTimer.h"

namespace ov::pluginCore
{

namespace
{
double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}
} // namespace

RefreshTimer::RefreshTimer(juce::Component& componentToUse, std::function<void()> callbackToUse)
    : component(&componentToUse), callback(std::move(callbackToUse))
{
}

RefreshTimer::~RefreshTimer()
{
    stop();
}

void RefreshTimer::start(int intervalMs)
{
    const bool wasRunning = isRunning();
    interval = juce::jmax(1, intervalMs);
    lastCall = nowMs();
    if (!wasRunning)
        attach();
    rideOnTimer();
}

void RefreshTimer::stop()
{
    interval = 0;
    riding = false;
    stopTimer();
    detach();
}

void RefreshTimer::attach()
{
    auto* c = component.getComponent();
    if (c == nullptr)
        return;
    c->addComponentListener(this);
    followPeer();
}

void RefreshTimer::detach()
{
    if (peer != nullptr && juce::ComponentPeer::isValidPeer(peer))
        peer->removeVBlankListener(this);
    peer = nullptr;
    if (auto* c = component.getComponent())
        c->removeComponentListener(this);
}

void RefreshTimer::followPeer()
{
    auto* c = component.getComponent();
    auto* newPeer = c != nullptr ? c->getPeer() : nullptr;
    // A peer that went away took its listeners with it, and a new one may sit at its address:
    // adding again is harmless, the list holds each listener once.
    if (newPeer != peer && peer != nullptr && juce::ComponentPeer::isValidPeer(peer))
        peer->removeVBlankListener(this);
    peer = newPeer;
    if (peer != nullptr)
        peer->addVBlankListener(this);
}

void RefreshTimer::componentParentHierarchyChanged(juce::Component&)
{
    followPeer();
}

void RefreshTimer::componentBeingDeleted(juce::Component&)
{
    detach();
    component = nullptr;
    if (isRunning())
        rideOnTimer();
}

void RefreshTimer::rideOnTimer()
{
    riding = false;
    startTimer(interval);
}

void RefreshTimer::onVBlank()
{
    if (!isRunning())
        return;

    const auto now = nowMs();
    const auto sinceLast = now - lastRefresh;
    lastRefresh = now;
    if (sinceLast > 0.5 && sinceLast < 100.0)
        refreshPeriod = sinceLast;

    if (!riding)
    {
        riding = true;
        startTimer(backstopMs);
    }

    // Waiting for the next refresh would make this call late.
    if (now - lastCall + refreshPeriod > (double)interval)
        fire(now);
}

void RefreshTimer::timerCallback()
{
    const auto now = nowMs();
    if (riding)
    {
        if (now - lastRefresh < (double)staleRefreshMs)
            return;
        rideOnTimer();
    }
    fire(now);
}

void RefreshTimer::fire(double now)
{
    lastCall = now;
    // The callback may destroy this timer: nothing here touches it afterwards.
    if (callback)
        callback();
}

} // namespace ov::pluginCore
