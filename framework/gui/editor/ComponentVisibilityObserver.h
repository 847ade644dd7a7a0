#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace ov::pluginCore::GuiUtils
{

/** Tells its owner whether a component can really be seen: it is showing, the window system shows
    its window and every window it sits in (a host may hide the window holding the editor without
    telling JUCE), and the top-level window holding it is not minimised (in a host, the host's window;
    on X11 by the window manager's marks on it, as a compositing one keeps a minimised window mapped).
    The callback runs on the message thread on every change of either part, so it may get the same
    value twice in a row. The window part starts false: the first true report comes from the first
    40 ms poll after the window shows. */
class ComponentVisibilityObserver
{
public:
    explicit ComponentVisibilityObserver(juce::Component& component);
    ~ComponentVisibilityObserver();

    std::function<void(bool)> callback;

private:
    class Pimpl;
    std::unique_ptr<Pimpl> pimpl;

    JUCE_DECLARE_NON_COPYABLE(ComponentVisibilityObserver)
};

} // namespace ov::pluginCore::GuiUtils
