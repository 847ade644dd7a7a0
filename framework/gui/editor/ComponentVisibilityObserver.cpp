#include "framework/gui/editor/ComponentVisibilityObserver.h"

#include "platform/WindowVisibility.h"

namespace ov::pluginCore::GuiUtils
{

class ComponentVisibilityObserver::Pimpl : private juce::ComponentMovementWatcher, private juce::Timer
{
public:
    Pimpl(juce::Component& componentToWatch, ComponentVisibilityObserver& ownerToUse)
        : juce::ComponentMovementWatcher(&componentToWatch), component(&componentToWatch), owner(ownerToUse),
          componentShowing(componentToWatch.isShowing())
    {
        updatePolling();
    }

    ~Pimpl() override
    {
        stopTimer();
        component = nullptr;
    }

private:
    using juce::ComponentMovementWatcher::componentVisibilityChanged;

    void componentMovedOrResized(bool, bool) override {}
    void componentPeerChanged() override {}

    void componentVisibilityChanged() override
    {
        // Back from a pause, the window part is read again rather than taken from before it.
        if (updatePolling())
            windowShowing = isWindowShowing();

        const bool showing = component != nullptr && component->isShowing();
        if (showing == componentShowing)
            return;
        componentShowing = showing;
        report(showing && windowShowing);
    }

    /** Hidden by its own flag or a parent's, the component cannot be seen whatever its window does:
        polling waits for the component events. A minimised window leaves every flag on and gives no
        event when restored, so it goes on polling. Returns true when polling has just resumed. */
    bool updatePolling()
    {
        bool hiddenByFlag = component == nullptr;
        for (auto* c = component.get(); c != nullptr && !hiddenByFlag; c = c->getParentComponent())
            hiddenByFlag = !c->isVisible();

        if (hiddenByFlag)
        {
            stopTimer();
            return false;
        }
        if (isTimerRunning())
            return false;
        startTimer(40);
        return true;
    }

    void timerCallback() override
    {
        // The window system may announce a minimise as a visibility change of the component but
        // say nothing when the window comes back, so the poll looks at the component part too.
        const bool showing = component != nullptr && component->isShowing();
        const bool window = isWindowShowing();
        if (window == windowShowing && showing == componentShowing)
            return;
        windowShowing = window;
        componentShowing = showing;
        report(window && showing);
    }

    bool isWindowShowing() const
    {
        if (component == nullptr)
            return false;
        auto* peer = component->getPeer();
        // A host may hide the window holding the editor without telling JUCE: ask the window system.
        return peer != nullptr && !peer->isMinimised() && peer->getComponent().isVisible() &&
               platform::WindowVisibility::isViewable(peer->getNativeHandle());
    }

    void report(bool visible)
    {
        if (owner.callback)
            owner.callback(visible);
    }

    juce::WeakReference<juce::Component> component;
    ComponentVisibilityObserver& owner;
    bool componentShowing;
    bool windowShowing = false;
};

ComponentVisibilityObserver::ComponentVisibilityObserver(juce::Component& component)
    : pimpl(std::make_unique<Pimpl>(component, *this))
{
}

ComponentVisibilityObserver::~ComponentVisibilityObserver() = default;

} // namespace ov::pluginCore::GuiUtils
