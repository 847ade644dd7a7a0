#include "framework/gui/controls/ParameterChangeRelay.h"

#include "framework/gui/timing/RefreshTimer.h"

#include <algorithm>

namespace ov::pluginCore
{

namespace
{
// The message thread as the relays last saw it, so that a changing thread compares thread ids and asks
// the message manager nothing (it would take a mutex). Each look writes it from the message thread
// itself, so it follows a wrapper that hands the message thread over to the host's run loop.
std::atomic<juce::Thread::ThreadID> messageThread{nullptr};
} // namespace

class ParameterChangeRelay::Slot final : public juce::AudioProcessorParameter::Listener
{
public:
    Slot(ParameterChangeRelay& ownerIn, size_t indexIn, juce::RangedAudioParameter* parameterIn)
        : owner(ownerIn), index(indexIn), parameter(parameterIn)
    {
        if (parameter != nullptr)
            parameter->addListener(this);
    }

    ~Slot() override
    {
        // Waits for a callback that another thread is running right now: the parameter holds its
        // listener lock while it calls us.
        if (parameter != nullptr)
            parameter->removeListener(this);
    }

    void parameterValueChanged(int, float) override
    {
        if (juce::Thread::getCurrentThreadId() == messageThread.load(std::memory_order_relaxed))
            owner.deliver(index);
        else
            pending.store(true, std::memory_order_release);
    }

    void parameterGestureChanged(int, bool) override {}

    bool takePending() noexcept
    {
        return pending.load(std::memory_order_relaxed) && pending.exchange(false, std::memory_order_acquire);
    }

    juce::RangedAudioParameter* getParameter() const noexcept { return parameter; }

private:
    ParameterChangeRelay& owner;
    const size_t index;
    juce::RangedAudioParameter* const parameter;
    std::atomic<bool> pending{false};
};

/** One message-thread timer for every relay of the process: the process wakes once a period however
    many controls listen, and not at all while no relay exists or none of their controls can be seen.
    It rides on the refresh of a seen control's window, so that it wakes nothing of its own there. */
class ParameterChangeRelay::Poller final
{
public:
    static void add(ParameterChangeRelay& relay)
    {
        if (shared == nullptr)
            shared = new Poller();
        shared->relays.push_back(&relay);
        refresh();
    }

    /** Runs exactly while some relay's control may be seen. */
    static void refresh()
    {
        if (shared == nullptr)
            return;

        const auto& list = shared->relays;
        const bool needed =
            std::any_of(list.begin(), list.end(), [](auto* r) { return r != nullptr && r->seen; });
        if (!needed)
        {
            shared->timer.reset();
            shared->rideOn = nullptr;
            return;
        }

        juce::Component* component = nullptr;
        for (auto* r : list)
            if (r != nullptr && r->seen && r->control != nullptr)
            {
                component = r->control.getComponent();
                break;
            }
        if (shared->timer != nullptr && component == shared->rideOn)
            return;

        shared->rideOn = component;
        shared->timer = std::make_unique<RefreshTimer>(component != nullptr ? *component : shared->noWindow,
                                                       [] { shared->poll(); });
        shared->timer->start(pollIntervalMs);
    }

    static void remove(ParameterChangeRelay& relay)
    {
        if (shared == nullptr)
            return;

        auto& list = shared->relays;
        const auto found = std::find(list.begin(), list.end(), &relay);
        if (found == list.end())
            return;

        // A relay may go inside a delivery (its control destroyed by the callback): the loop skips
        // the gap and tidies up after itself.
        if (shared->delivering)
            *found = nullptr;
        else
            list.erase(found);

        if (std::none_of(list.begin(), list.end(), [](auto* r) { return r != nullptr; }))
        {
            if (!shared->delivering)
                deleteShared();
            return;
        }
        refresh();
    }

    static bool isRunning() noexcept
    {
        return shared != nullptr && shared->timer != nullptr && shared->timer->isRunning();
    }
    static int getInterval() noexcept { return isRunning() ? shared->timer->getInterval() : 0; }
    static bool isRidingRefresh() noexcept { return isRunning() && shared->timer->isRidingRefresh(); }

private:
    Poller() = default;

    static void deleteShared()
    {
        delete shared;
        shared = nullptr;
    }

    void poll()
    {
        // A timer's callback: this is the message thread, wherever the plug-in's wrapper has moved it.
        messageThread.store(juce::Thread::getCurrentThreadId(), std::memory_order_relaxed);

        bool delivered = false;
        delivering = true;
        for (size_t i = 0; i < relays.size(); ++i)
            if (auto* relay = relays[i])
                delivered = relay->deliverPendingChanges() || delivered;
        delivering = false;

        relays.erase(std::remove(relays.begin(), relays.end(), nullptr), relays.end());
        if (relays.empty())
        {
            deleteShared();
            return;
        }

        if (timer == nullptr)
            return;

        // Automation comes in runs: while one lasts the relays keep up at the fast rate; a second
        // without any slows the look down to the idle rate, and the next change speeds it up again.
        // At a window's refresh a look wakes nothing, so it stays at the fast rate there.
        idlePolls = delivered ? 0 : idlePolls + 1;
        const bool idle = idlePolls * pollIntervalMs >= 1000 && !timer->isRidingRefresh();
        const int interval = idle ? idlePollIntervalMs : pollIntervalMs;
        if (timer->getInterval() != interval)
            timer->start(interval);
    }

    static inline Poller* shared = nullptr;
    std::unique_ptr<RefreshTimer> timer;
    juce::Component* rideOn = nullptr;
    juce::Component noWindow;
    std::vector<ParameterChangeRelay*> relays;
    bool delivering = false;
    int idlePolls = 0;
};

ParameterChangeRelay::ParameterChangeRelay(const std::vector<juce::RangedAudioParameter*>& parameters,
                                           Callback callbackIn, juce::Component* shownBy)
    : callback(std::move(callbackIn))
{
    // The message thread, or a thread holding the MessageManagerLock: that thread's own changes are no
    // message-thread changes until it really is the message thread.
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    messageThread.store(juce::MessageManager::getInstance()->getCurrentMessageThread(),
                        std::memory_order_relaxed);

    slots.reserve(parameters.size());
    for (size_t i = 0; i < parameters.size(); ++i)
        slots.push_back(std::make_unique<Slot>(*this, i, parameters[i]));

    if (shownBy != nullptr)
    {
        // Changes wait while nobody can see them and arrive, latest first, as the control shows.
        control = shownBy;
        watcher = std::make_unique<ShowingWatcher>(*shownBy);
        seen = watcher->mayBeSeen();
        watcher->onChange = [this]
        {
            const bool seenNow = watcher->mayBeSeen();
            if (seenNow == seen)
                return;
            seen = seenNow;
            if (seen)
                deliverPendingChanges();
            Poller::refresh();
        };
    }
    Poller::add(*this);
}

ParameterChangeRelay::~ParameterChangeRelay()
{
    watcher.reset();
    Poller::remove(*this);
    slots.clear();
}

bool ParameterChangeRelay::isPolling() noexcept
{
    return Poller::isRunning();
}

void ParameterChangeRelay::sendInitialUpdate()
{
    for (size_t i = 0; i < slots.size(); ++i)
        deliver(i);
}

bool ParameterChangeRelay::deliverPendingChanges()
{
    bool delivered = false;
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i]->takePending())
        {
            deliver(i);
            delivered = true;
        }
    return delivered;
}

bool ParameterChangeRelay::isPollingAtRefresh() noexcept
{
    return Poller::isRidingRefresh();
}

int ParameterChangeRelay::getPollingInterval() noexcept
{
    return Poller::getInterval();
}

void ParameterChangeRelay::deliver(size_t index)
{
    auto* parameter = slots[index]->getParameter();
    if (parameter == nullptr || !callback)
        return;

    callback((int)index, parameter->convertFrom0to1(parameter->getValue()));
}

} // namespace ov::pluginCore
