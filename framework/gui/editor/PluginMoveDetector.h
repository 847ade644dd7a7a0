#pragma once

#include "framework/gui/timing/RefreshTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ov::pluginCore
{

class PluginEditor;
struct EditorServices;

/** Finds out by polling what hosts seldom tell an editor: that its window moved, that another
    application came to the front or went away again, and whether the window stands on a retina
    display. Position and display are looked at only while the host is in front. Message thread only. */
class PluginMoveDetector
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void pluginMoved(PluginMoveDetector&) = 0;
        /** hostLostFocus: true when another application came to the front, false when the host is back. */
        virtual void hostFocusChanged(PluginMoveDetector&, bool hostLostFocus) = 0;
        /** On every change, and once when the listener is added. */
        virtual void retinaDisplayChanged(PluginMoveDetector&, bool onRetinaDisplay) = 0;
    };

    static constexpr int pollIntervalMs = 59;

    /** Polls once at once (nobody is told of that), then every pollIntervalMs. */
    explicit PluginMoveDetector(PluginEditor& editor);
    ~PluginMoveDetector();

    /** Stops polling while the editor's window is hidden; resuming polls once at once. */
    void setPolling(bool shouldPoll);

    /** Tells the listener the current retina state before it returns. */
    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    bool isOnRetinaDisplay() const noexcept { return onRetinaDisplay; }
    bool doesHostHaveFocus() const noexcept { return hostHasFocus; }

    /** A retina display: an overall scale (component scale times display scale) that is an even
        whole number, 2, 4 or 6. The scale is rounded first, so 2.0000001 counts as 2. */
    static bool isRetinaScale(double componentScale, double displayScale);

    /** Whether it polls now (false while the editor's window is hidden). */
    bool isPolling() const noexcept { return timer.isRunning(); }

private:
    void poll();
    juce::Component* findTopLevelComponent();

    const EditorServices& services;
    juce::ListenerList<Listener> listeners;
    juce::WeakReference<juce::Component> editor;
    juce::WeakReference<juce::Component> topLevelComponent;
    juce::Point<float> lastScreenPosition;
    bool hostHasFocus = false;
    bool onRetinaDisplay = false;
    // On the window's refresh where it has one, so that the poll wakes nothing of its own.
    RefreshTimer timer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PluginMoveDetector)
};

} // namespace ov::pluginCore
