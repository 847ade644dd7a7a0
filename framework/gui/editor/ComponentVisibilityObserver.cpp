#include "framework/gui/editor/ComponentVisibilityObserver.h"

#include "framework/gui/timing/RefreshTimer.h"
#include "platform/WindowVisibility.h"

namespace ov::pluginCore::GuiUtils
{

class ComponentVisibilityObserver::Pimpl : private juce::ComponentMovementWatcher
{
public:
    Pimpl(juce::Component& componentToWatch, ComponentVisibilityObserver& ownerToUse)
        : juce::ComponentMovementWatcher(&componentToWatch), component(&componentToWatch), owner(ownerToUse),
          componentShowing(componentToWatch.isShowing()), poll(componentToWatch, [this] { pollWindow(); })
    {
        updatePolling();
    }

    ~Pimpl() override
    {
        poll.stop();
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
            poll.stop();
            return false;
        }
        if (poll.isRunning())
            return false;
        poll.start(pollIntervalMs);
        return true;
    }

    void pollWindow()
    {
        // The window system may announce a minimise as a visibility change of the component but
        // say nothing when the window comes back, so the poll looks at the component part too.
        const auto state = readWindow();
        if (state.window == windowShowing && state.component == componentShowing)
            return;
        windowShowing = state.window;
        componentShowing = state.component;
        report(state.window && state.component);
    }

    struct State
    {
        bool component = false; // as juce::Component::isShowing() tells
        bool window = false;
    };

    /** Both parts in one go. The window system's answers are kept by the platform layer between its
        reports of a change, so a poll asks it nothing. */
    State readWindow() const
    {
        auto* c = component.get();
        auto* peer = c != nullptr ? c->getPeer() : nullptr;
        if (peer == nullptr)
            return {};

        bool flagsVisible = true;
        for (auto* p = c; p != nullptr && flagsVisible; p = p->getParentComponent())
            flagsVisible = p->isVisible();

        const auto state = platform::WindowVisibility::getState(peer->getNativeHandle());
        const bool minimised = isMinimised(*peer, state);
        // A host may hide the window holding the editor without telling JUCE: the window system says.
        return {flagsVisible && !minimised, !minimised && peer->getComponent().isVisible() && state.viewable};
    }

    static bool isMinimised([[maybe_unused]] juce::ComponentPeer& peer,
                            [[maybe_unused]] const platform::WindowVisibility::State& state)
    {
#if JUCE_LINUX || JUCE_BSD || JUCE_WINDOWS
        // Not the peer's isMinimised: JUCE asks about its own window, which in a host is a child the
        // window manager never marks (Windows: the placement of the peer's own HWND; X11: WM_STATE on
        // the peer's window). The platform asks about the top-level window holding it, from its
        // kept answers.
        return state.minimised;
#else
        return peer.isMinimised();
#endif
    }

    bool isWindowShowing() const
    {
        return readWindow().window;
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
    // On the window's refresh where it has one: a wake-up of its own would cost more than the poll.
    RefreshTimer poll;
    static constexpr int pollIntervalMs = 40;
};

ComponentVisibilityObserver::ComponentVisibilityObserver(juce::Component& component)
    : pimpl(std::make_unique<Pimpl>(component, *this))
{
}

ComponentVisibilityObserver::~ComponentVisibilityObserver() = default;

} // namespace ov::pluginCore::GuiUtils
