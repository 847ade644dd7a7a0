#pragma once

#include "framework/gui/controls/PluginSliderControl.h"
#include "framework/gui/controls/PluginToggleControl.h"
#include "framework/gui/editor/PluginEditor.h"
#include "support/FrameworkTestProcessor.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <vector>

namespace kelotest
{

/** A bare editor, so that components can find the editor above them as they do in the plug-in. */
class TestEditor : public juce::AudioProcessorEditor
{
public:
    TestEditor(juce::AudioProcessor& owner, int width, int height) : AudioProcessorEditor(owner)
    {
        setSize(width, height);
    }

    void paint(juce::Graphics&) override {}
};

/** The world an editor sees, set by the test: whether the host is in front, the displays, the time. */
struct FakeWorld
{
    using Display = ov::pluginCore::EditorServices::Display;

    bool hostInFront = true;
    /** Displays side by side; a point or area outside all of them takes the first. Empty: no display. */
    std::vector<Display> displays{Display{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 1.0}};
    juce::int64 nowMs = 1767000000000; // a fixed moment late in 2025
    int focusQueries = 0;

    static Display display(juce::Rectangle<int> total, int userWidth, int userHeight, double scale = 1.0)
    {
        return Display{total, total.withSize(userWidth, userHeight), scale};
    }

    std::optional<Display> displayAt(juce::Point<int> p) const
    {
        if (displays.empty())
            return std::nullopt;
        for (const auto& d : displays)
            if (d.totalArea.contains(p))
                return d;
        return displays.front();
    }

    ov::pluginCore::EditorServices services()
    {
        ov::pluginCore::EditorServices s;
        s.hostHasFocus = [this](void*)
        {
            ++focusQueries;
            return hostInFront;
        };
        s.displayForPoint = [this](juce::Point<int> p) { return displayAt(p); };
        s.displayForArea = [this](juce::Rectangle<int> area) { return displayAt(area.getCentre()); };
        s.currentTimeMillis = [this] { return nowMs; };
        return s;
    }
};

/** A product editor on the base: a slider control over "gain", a toggle control over "freeze", a bare
    component naming "mode", and a plain button. */
class PluginTestEditor : public ov::pluginCore::PluginEditor
{
public:
    struct Options
    {
        ov::pluginCore::SizeLimits limits{100, 100, 10000, 10000};
        double aspectRatio = 0.0;
        /** Like a product view that keeps the update notice to itself. */
        bool hideUpdateNotice = false;
    };

    PluginTestEditor(FrameworkTestProcessor& p, ov::pluginCore::EditorServices editorServices, Options o)
        : PluginEditor(p, std::move(editorServices)), options(o), sliderControl(p, "gain", "Gain"),
          toggleControl(p, "freeze", new juce::TextButton("Freeze"), "Freeze", "Unfreeze")
    {
        addAndMakeVisible(sliderControl);
        addAndMakeVisible(toggleControl);
        modeComponent.setComponentID("mode");
        addAndMakeVisible(modeComponent);
        addAndMakeVisible(plainButton);
        addAndMakeVisible(disabledButton);
        disabledButton.setEnabled(false);
    }

    ov::pluginCore::SizeLimits getSizeLimits() override { return options.limits; }
    double getFixedAspectRatio() override { return options.aspectRatio; }

    void resized() override
    {
        const auto w = getWidth();
        sliderControl.setBounds(20, 20, w / 4, 140);
        toggleControl.setBounds(40 + w / 4, 20, 120, 40);
        modeComponent.setBounds(40 + w / 4, 80, 120, 40);
        plainButton.setBounds(180 + w / 4, 20, 120, 40);
        disabledButton.setBounds(180 + w / 4, 80, 120, 40);
    }

    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colour(0xff2a2d33));
        g.setColour(juce::Colour(0xff3c4048));
        for (int x = 0; x < getWidth(); x += 40)
            g.drawVerticalLine(x, 0.0f, static_cast<float>(getHeight()));
        for (int y = 0; y < getHeight(); y += 40)
            g.drawHorizontalLine(y, 0.0f, static_cast<float>(getWidth()));
    }

    void retinaDisplayChanged(ov::pluginCore::PluginMoveDetector&, bool onRetina) override
    {
        retinaCalls.push_back(onRetina);
    }

    void updateCheckFinished(ov::pluginCore::UpdateChecker& checker, bool available,
                             juce::int64 date) override
    {
        ++finishedChecks;
        if (!options.hideUpdateNotice)
            PluginEditor::updateCheckFinished(checker, available, date);
    }

    Options options;
    ov::pluginCore::PluginSliderControl sliderControl;
    ov::pluginCore::PluginToggleControl toggleControl;
    juce::Component modeComponent;
    juce::TextButton plainButton{"Plain"};
    juce::TextButton disabledButton{"Disabled"};
    std::vector<bool> retinaCalls;
    int finishedChecks = 0;
};

/** Settings in a temporary folder, a fake world, and editors made through the processor's
    createEditor as a host makes them. */
struct EditorFixture : ::testing::Test
{
    EditorFixture()
    {
        // Nothing listens there: a check that the test did not plan fails at once, on this machine.
        processor.releaseNotesUrl = "http://127.0.0.1:1/";
        processor.makeEditor = [this](FrameworkTestProcessor& p)
        { return new PluginTestEditor(p, world.services(), options); };
    }

    std::unique_ptr<PluginTestEditor> openEditor() { return openEditorFor(processor); }

    std::unique_ptr<PluginTestEditor> openEditorFor(FrameworkTestProcessor& p)
    {
        auto* editor = dynamic_cast<PluginTestEditor*>(p.createEditor());
        EXPECT_NE(editor, nullptr);
        return std::unique_ptr<PluginTestEditor>(editor);
    }

    static void closeEditor(std::unique_ptr<PluginTestEditor>& editor)
    {
        if (editor != nullptr)
            editor->getAudioProcessor()->editorBeingDeleted(editor.get());
        editor.reset();
    }

    juce::String setting(const char* key)
    {
        return processor.getGlobalSettings().getProperty(key, "<none>").toString();
    }
    void setSetting(const char* key, const juce::String& value)
    {
        processor.getGlobalSettings().setProperty(key, value);
    }

    ScopedDataRoot root;
    FakeWorld world;
    PluginTestEditor::Options options;
    FrameworkTestProcessor processor;
};

} // namespace kelotest
