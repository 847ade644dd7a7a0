#pragma once

#include "X11AtomGuard.h"
#include "support/MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelotest
{

/** A component shown as a top-level window on the X server for as long as this lives. */
struct ScreenWindow
{
    ScreenWindow(juce::Component& c, juce::Rectangle<int> bounds) : component(c)
    {
        // The real pointer stays off the window, so that only the test's own events reach it.
        X11AtomGuard::movePointer(bounds.getRight() + 20, bounds.getBottom() + 20);
        component.setBounds(bounds);
        component.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        component.setVisible(true);
        pumpMessagesUntil([this] { return component.isShowing(); }, 2000);
        pumpMessagesFor(50);
    }
    ~ScreenWindow() { component.removeFromDesktop(); }

    bool isReady() const { return component.isShowing() && component.getPeer() != nullptr; }

    /** A press and release at a point of a component inside the window, delivered through the
        window's peer as the system delivers them, so that hit-testing picks the receiver. */
    void click(juce::Component& target, juce::Point<int> localPoint,
               juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier)
    {
        auto* peer = component.getPeer();
        const auto at = component.getLocalPoint(&target, localPoint).toFloat();
        const auto none = juce::ModifierKeys();
        const auto send = [&](juce::ModifierKeys mods)
        {
            peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, mods,
                                   juce::MouseInputSource::defaultPressure,
                                   juce::MouseInputSource::defaultOrientation,
                                   juce::Time::currentTimeMillis());
        };
        send(none);
        send(button);
        send(none);
        pumpPendingMessages();
    }

    juce::Component& component;
};

} // namespace kelotest
