/*
 * Lets tests work on controls without a host, a window or a real mouse. ControlsTestProcessor
 * supplies the parameters a control binds to, the mouse functions call a component's handlers
 * directly, and HostGestureLog records what a host would be told as a result. A test that uses the
 * log creates it after the processor, acts on the control and then compares the recorded letters.
 * The log keeps a reference to the processor and unregisters in its destructor, so it must be
 * destroyed first.
 */
#pragma once

#include "engine/state/DataFolders.h"
#include "engine/state/KeloIdentity.h"
#include "framework/PluginProcessor.h"
#include "support/TestHelpers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <mutex>

namespace kelotest
{

/** A framework product with one parameter of each kind the controls bind to. */
class ControlsTestProcessor : public ov::pluginCore::PluginProcessor
{
public:
    ControlsTestProcessor()
        : PluginProcessor(ov::kelo::createKeloIdentity(), createLayout(), ov::kelo::createPresetsConfig(), {},
                          [](juce::ValueTree& settings)
                          { settings.appendChild(juce::ValueTree("UIVIEW"), nullptr); })
    {
    }

    // Static because it runs for the base class constructor's arguments, before this object's own
    // part exists.
    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        // The range steps by 0.5 from -60 to 0, so the default of -6 is 0.9 in the normalised form
        // a host uses.
        layout.add(std::make_unique<juce::AudioParameterFloat>(
            juce::ParameterID{"gain", 1}, "Gain", juce::NormalisableRange<float>{-60.0f, 0.0f, 0.5f}, -6.0f,
            juce::AudioParameterFloatAttributes().withLabel("dB")));
        layout.add(std::make_unique<juce::AudioParameterFloat>(
            juce::ParameterID{"low", 1}, "Low", juce::NormalisableRange<float>{0.0f, 100.0f, 1.0f}, 20.0f));
        // The pair's maximum has a range and texts of its own, so that a control taking the wrong
        // parameter's shows it.
        layout.add(std::make_unique<juce::AudioParameterFloat>(
            juce::ParameterID{"high", 1}, "High", juce::NormalisableRange<float>{0.0f, 150.0f, 0.5f}, 80.0f,
            juce::AudioParameterFloatAttributes()
                .withStringFromValueFunction([](float v, int) { return juce::String(v, 1) + " Hz"; })
                .withValueFromStringFunction([](const juce::String& text) { return text.getFloatValue(); })));
        layout.add(
            std::make_unique<juce::AudioParameterBool>(juce::ParameterID{"freeze", 1}, "Freeze", false));
        layout.add(std::make_unique<juce::AudioParameterChoice>(juce::ParameterID{"mode", 1}, "Mode",
                                                                juce::StringArray{"A", "B", "C"}, 0));
        // A fixed-length list: a hole in the middle and padding at the end.
        layout.add(std::make_unique<juce::AudioParameterChoice>(
            juce::ParameterID{"gapped", 1}, "Gapped", juce::StringArray{"One", " ", "Three", "Four", "", ""},
            0));
        layout.add(std::make_unique<juce::AudioParameterChoice>(juce::ParameterID{"tabs", 1}, "Tabs",
                                                                juce::StringArray{"X", "Y", "Z"}, 0));
        layout.add(std::make_unique<juce::AudioParameterChoice>(
            juce::ParameterID{"otherTabs", 1}, "Other tabs", juce::StringArray{"P", "Q"}, 1));
        return layout;
    }

    // The overrides below process no audio and make no editor; the controls need only the
    // parameters.
    void releaseResources() override {}
    double getTailLengthSeconds() const override { return 0.0; }
    juce::String getReleaseNotesUrl() const override { return "https://www.example.com/notes"; }
    juce::String getProductPageUrl() const override { return "https://www.example.com/product"; }
    void prepareToPlayInternal(double, int) override {}
    int getBypassDelaySamples(const juce::dsp::ProcessSpec&) override { return 0; }
    void processBlockInternal(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    int getCopyrightYear() const override { return 2025; }
    juce::AudioProcessorEditor* createEditorInternal() override { return nullptr; }

    juce::RangedAudioParameter& param(const juce::String& id)
    {
        // The id must be one that createLayout added, because getParameter returns null for any
        // other.
        return *getParameterState().getParameter(id);
    }
    // Gives the value in the parameter's own units: a normalised 0.9 of "gain" comes back as -6.
    float value(const juce::String& id) { return param(id).convertFrom0to1(param(id).getValue()); }
    /** As the host sets it: the value reaches the listeners but no gesture is recorded. */
    void set(const juce::String& id, float realValue)
    {
        // Hosts work with 0 to 1, so the real value is converted first: -30 for "gain" is sent as
        // 0.5.
        param(id).setValueNotifyingHost(param(id).convertTo0to1(realValue));
    }
};

/** What the host sees of each parameter: gesture begins ('B'), value changes ('S') and gesture ends
    ('E'), in order. */
class HostGestureLog : public juce::AudioProcessorListener
{
public:
    explicit HostGestureLog(juce::AudioProcessor& processorIn) : processor(processorIn)
    {
        processor.addListener(this);
    }
    ~HostGestureLog() override { processor.removeListener(this); }

    /** The events of one parameter since the last clear, e.g. "BSSE". */
    std::string events(const juce::String& id) const
    {
        // JUCE may call the listener from whichever thread changes a parameter, so reading takes
        // the same lock as add.
        const std::lock_guard<std::mutex> lock(mutex);
        // An unknown id becomes index -1, under which nothing is logged, so it reads as empty,
        // just like a parameter without events. Check the spelling when an empty result surprises.
        const auto found = log.find(indexOf(id));
        return found != log.end() ? found->second : std::string();
    }
    std::string allEvents() const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        // Joined in order of parameter index, not of time: two overlapping gestures logged as B B
        // S S E E across two parameters come out as "BSEBSE".
        std::string all;
        for (const auto& entry : log)
            all += entry.second;
        return all;
    }
    void clear()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        log.clear();
    }

    /** True when the events are one gesture: one begin, at least one change, one end. */
    static bool isOneGesture(const std::string& events)
    {
        // The first character after the B that is not an S must be the last one. "BSSE" finds E at
        // 3, the end, and passes; "BSEBSE" finds E at 2 instead of 5 and fails; "BE" is too short.
        return events.size() >= 3 && events.front() == 'B' && events.back() == 'E' &&
               events.find_first_not_of('S', 1) == events.size() - 1;
    }

    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override { add(index, 'S'); }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        add(index, 'B');
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override
    {
        add(index, 'E');
    }

private:
    // The listener callbacks identify a parameter only by index, so ids are translated here. The
    // cast passes over parameters that are not ranged.
    int indexOf(const juce::String& id) const
    {
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter))
                if (ranged->getParameterID() == id)
                    return ranged->getParameterIndex();
        return -1;
    }
    void add(int index, char event)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        // The first event of a parameter creates its empty string.
        log[index] += event;
    }

    juce::AudioProcessor& processor;
    // Mutable so that the const readers can lock it.
    mutable std::mutex mutex;
    // Event letters by parameter index, oldest first within each string.
    std::map<int, std::string> log;
};

/** A mouse event on a component, in its own coordinates, as the desktop would deliver it. */
inline juce::MouseEvent mouseEvent(juce::Component& component, juce::Point<float> position,
                                   juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                                   juce::Point<float> downPosition = {}, int clicks = 1, bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    // The component is both the event's target and its origin, and the press time equals the event
    // time, so a press seems to last no time. If downPosition is left out it is (0, 0): an event
    // at (39, 39) then reports a distance of about 55 from its press, so pass the position
    // wherever a handler measures movement.
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component,
                            &component, now, downPosition, now, clicks, dragged);
}

// Inline variables, so that every test file including this header shares one definition.
inline const juce::ModifierKeys leftButton{juce::ModifierKeys::leftButtonModifier};
inline const juce::ModifierKeys rightButton{juce::ModifierKeys::rightButtonModifier};
inline const juce::ModifierKeys ctrlAltLeft{juce::ModifierKeys::leftButtonModifier |
                                            juce::ModifierKeys::ctrlModifier |
                                            juce::ModifierKeys::altModifier};

/** Presses at from, drags to to and releases there. */
inline void dragComponent(juce::Component& component, juce::Point<float> from, juce::Point<float> to,
                          juce::ModifierKeys mods = leftButton)
{
    // Calling the handler directly reaches this component alone: JUCE does not look up a child
    // under the point or inform added mouse listeners.
    component.mouseDown(mouseEvent(component, from, mods, from));
    // Two drag steps, so a handler sees movement before the final position. From (0, 0) to (10,
    // 20) they are (5, 10) and (10, 20), and each event keeps the original press position.
    const auto middle = from + (to - from) * 0.5f;
    component.mouseDrag(mouseEvent(component, middle, mods, from, 1, true));
    component.mouseDrag(mouseEvent(component, to, mods, from, 1, true));
    component.mouseUp(mouseEvent(component, to, mods, from, 1, true));
}

inline void clickComponent(juce::Component& component, juce::Point<float> at,
                           juce::ModifierKeys mods = leftButton)
{
    component.mouseDown(mouseEvent(component, at, mods, at));
    // The modifiers still name the button, as JUCE does when it is released. The dragged flag
    // stays false, which makes this a click and not the end of a drag.
    component.mouseUp(mouseEvent(component, at, mods, at));
}

} // namespace kelotest
