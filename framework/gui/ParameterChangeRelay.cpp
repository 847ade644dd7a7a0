/*
 * Carries parameter changes to one callback on the message thread. A change made there is
 * delivered at once; one from another thread only sets its slot's flag, which a timer looks for.
 * Several changes between two looks become one call with the latest value.
 */
#include "framework/gui/ParameterChangeRelay.h"

namespace ov::pluginCore
{

// Listens to one parameter for as long as it exists. A null parameter still gets a slot, so that
// slot indexes match the positions in the list given to the relay.
class ParameterChangeRelay::Slot final : public juce::AudioProcessorParameter::Listener
{
public:
    Slot(ParameterChangeRelay& ownerIn, size_t indexIn, juce::RangedAudioParameter* parameterIn,
         juce::Thread::ThreadID messageThreadIn)
        : owner(ownerIn), index(indexIn), parameter(parameterIn), messageThread(messageThreadIn)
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
        // The value passed in is not used: deliver reads the parameter's current one.
        if (juce::Thread::getCurrentThreadId() == messageThread)
            owner.deliver(index);
        else
            pending.store(true, std::memory_order_release);
    }

    void parameterGestureChanged(int, bool) override {}

    bool takePending() noexcept
    {
        // The plain load spares an atomic write when nothing waits. The flag is cleared before the
        // value is read, so a change that arrives during delivery raises it again for the next
        // look.
        return pending.load(std::memory_order_relaxed) && pending.exchange(false, std::memory_order_acquire);
    }

    juce::RangedAudioParameter* getParameter() const noexcept { return parameter; }

private:
    ParameterChangeRelay& owner;
    const size_t index;
    juce::RangedAudioParameter* const parameter;
    const juce::Thread::ThreadID messageThread;
    std::atomic<bool> pending{false};
};

class ParameterChangeRelay::Poller final : private juce::Timer
{
public:
    explicit Poller(ParameterChangeRelay& ownerIn) : owner(ownerIn) { startTimer(pollIntervalMs); }
    ~Poller() override { stopTimer(); }

private:
    void timerCallback() override { owner.deliverPendingChanges(); }

    ParameterChangeRelay& owner;
};

ParameterChangeRelay::ParameterChangeRelay(const std::vector<juce::RangedAudioParameter*>& parameters,
                                           Callback callbackIn, juce::Component* shownBy)
    : callback(std::move(callbackIn))
{
    JUCE_ASSERT_MESSAGE_THREAD
    // Read once here, so that the changing thread compares thread ids and asks the message manager
    // nothing (it would take a mutex).
    const auto messageThread = juce::Thread::getCurrentThreadId();

    slots.reserve(parameters.size());
    for (size_t i = 0; i < parameters.size(); ++i)
        slots.push_back(std::make_unique<Slot>(*this, i, parameters[i], messageThread));

    if (shownBy != nullptr)
    {
        // Changes wait while nobody can see them and arrive, latest first, as the control shows.
        shownPoller = std::make_unique<TimerWhileShowing>(*shownBy, [this] { deliverPendingChanges(); });
        shownPoller->start(pollIntervalMs);
    }
    else
    {
        poller = std::make_unique<Poller>(*this);
    }
}

ParameterChangeRelay::~ParameterChangeRelay()
{
    // The timers stop before the slots go, since their callbacks walk the slots.
    poller.reset();
    shownPoller.reset();
    slots.clear();
}

void ParameterChangeRelay::sendInitialUpdate()
{
    // Flags are left as they are, so a change already waiting is delivered once more at the next
    // look.
    for (size_t i = 0; i < slots.size(); ++i)
        deliver(i);
}

void ParameterChangeRelay::deliverPendingChanges()
{
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i]->takePending())
            deliver(i);
}

void ParameterChangeRelay::deliver(size_t index)
{
    auto* parameter = slots[index]->getParameter();
    if (parameter == nullptr || !callback)
        return;

    // The callback gets the real value: in a linear range from 20 to 220, a normalised 0.5 arrives
    // as 120.
    callback((int)index, parameter->convertFrom0to1(parameter->getValue()));
}

} // namespace ov::pluginCore
