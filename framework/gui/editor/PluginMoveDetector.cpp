/*
 * Samples the watched editor's window on a timer and turns differences from the last sample into
 * listener calls. Each poll keeps a fixed order, focus first, then position, then display, and it
 * stops early while the host is in the background, has no window or has not moved. The remembered
 * retina state also serves addListener, which hands it to a newcomer.
 */
#include "framework/gui/editor/PluginMoveDetector.h"

#include "framework/gui/editor/EditorServices.h"
#include "framework/gui/editor/PluginEditor.h"

#include <cmath>

namespace ov::pluginCore
{

PluginMoveDetector::PluginMoveDetector(PluginEditor& editorToWatch)
    : services(editorToWatch.getServices()), editor(&editorToWatch), timer(editorToWatch, [this] { poll(); })
{
    poll();
    timer.start(pollIntervalMs);
}

PluginMoveDetector::~PluginMoveDetector()
{
    timer.stop();
}

void PluginMoveDetector::setPolling(bool shouldPoll)
{
    // Asking for the state it is already in does nothing, so a repeated true causes no extra poll.
    if (shouldPoll == timer.isRunning())
        return;

    if (!shouldPoll)
    {
        timer.stop();
        return;
    }

    // A move or focus change that happened while polling was off is reported here, not one
    // interval later.
    poll();
    timer.start(pollIntervalMs);
}

void PluginMoveDetector::addListener(Listener* listener)
{
    if (listener == nullptr)
        return;
    listener->retinaDisplayChanged(*this, onRetinaDisplay);
    listeners.add(listener);
}

void PluginMoveDetector::removeListener(Listener* listener)
{
    listeners.remove(listener);
}

bool PluginMoveDetector::isRetinaScale(double componentScale, double displayScale)
{
    // Scales come out of float arithmetic; a hair above or below a whole number is that number.
    const auto scale = std::round(componentScale * displayScale * 1000.0) / 1000.0;
    // The first test keeps out zero, whose remainder is 0 as well. A component scale of 1.5 on a
    // display of 2.0 gives 3, remainder 1, so it does not count; 1.0 on 2.0 does.
    return scale > 1.0 && std::fmod(scale, 2.0) == 0.0;
}

juce::Component* PluginMoveDetector::findTopLevelComponent()
{
    // Found again when gone, or when the window it stood for was put inside another one.
    if (topLevelComponent == nullptr || topLevelComponent->getParentComponent() != nullptr)
    {
        auto* c = editor.get();
        if (c == nullptr)
            return nullptr;
        while (auto* parent = c->getParentComponent())
            c = parent;
        topLevelComponent = c;
    }
    return topLevelComponent.get();
}

void PluginMoveDetector::poll()
{
    auto* topLevel = findTopLevelComponent();
    auto* peer = topLevel != nullptr ? topLevel->getPeer() : nullptr;

    // Without the service the host counts as being in front.
    const bool hasFocus = services.hostHasFocus
                              ? services.hostHasFocus(peer != nullptr ? peer->getNativeHandle() : nullptr)
                              : true;
    if (hasFocus != hostHasFocus)
    {
        hostHasFocus = hasFocus;
        listeners.call([this](Listener& l) { l.hostFocusChanged(*this, !hostHasFocus); });
    }

    // lastScreenPosition stays untouched here, so a move made in the background is reported by the
    // first poll that finds the host in front again.
    if (!hostHasFocus || peer == nullptr)
        return;

    const auto position = peer->localToGlobal(juce::Point<float>());
    if (position == lastScreenPosition)
        return;

    lastScreenPosition = position;
    listeners.call([this](Listener& l) { l.pluginMoved(*this); });

    auto* watched = editor.get();
    if (watched == nullptr)
        return;

    // Stays false when no display is found for the editor's area.
    bool retina = false;
    if (services.displayForArea)
        if (const auto display =
                services.displayForArea(watched->localAreaToGlobal(watched->getLocalBounds())))
            retina = isRetinaScale(juce::Component::getApproximateScaleFactorForComponent(watched),
                                   display->scale);

    if (retina != onRetinaDisplay)
    {
        onRetinaDisplay = retina;
        listeners.call([this](Listener& l) { l.retinaDisplayChanged(*this, onRetinaDisplay); });
    }
}

} // namespace ov::pluginCore
