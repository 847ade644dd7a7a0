#pragma once

// The settings panel inside a small editor on the framework's editor base, with the product's
// processor and look-and-feel, in a temporary data root.

#include "ControlsTestSupport.h"
#include "EditorTestSupport.h"
#include "TestPictures.h"
#include "engine/AudioPluginAudioProcessor.h"
#include "interface/look/PluginLookAndFeel.h"
#include "interface/settings/SettingsComponent.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>

#include <memory>

namespace settingstest
{
using ov::kelo::AudioPluginAudioProcessor;
using ov::kelo::PluginLookAndFeel;
using ov::kelo::SettingsComponent;

/** A product editor holding nothing but the panel, at the panel's own place on the left. */
class PanelEditor : public ov::pluginCore::PluginEditor
{
public:
    PanelEditor(AudioPluginAudioProcessor& p, ov::pluginCore::EditorServices editorServices)
        : PluginEditor(p, std::move(editorServices)), panel(*this, p)
    {
        addAndMakeVisible(panel);
        setSize(1818, 1000);
    }

    ov::pluginCore::SizeLimits getSizeLimits() override { return {100, 100, 10000, 10000}; }
    double getFixedAspectRatio() override { return 0.0; }
    /** The panel takes 418 of the editor's 1818 design units across, as in the product. */
    void resized() override
    {
        panel.setBounds(0, 0, juce::roundToInt(418.0f * (float)getWidth() / 1818.0f), getHeight());
    }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xff101010)); }

    SettingsComponent panel;
};

inline juce::RangedAudioParameter& param(juce::AudioProcessor& p, const juce::String& id)
{
    auto& state = dynamic_cast<ov::pluginCore::PluginProcessor&>(p).getParameterState();
    auto* found = state.getParameter(id);
    if (found == nullptr)
        throw std::runtime_error(("no parameter " + id).toStdString());
    return *found;
}

inline float valueOf(juce::AudioProcessor& p, const juce::String& id)
{
    auto& parameter = param(p, id);
    return parameter.convertFrom0to1(parameter.getValue());
}

inline void setValue(juce::AudioProcessor& p, const juce::String& id, float realValue)
{
    auto& parameter = param(p, id);
    parameter.setValueNotifyingHost(parameter.convertTo0to1(realValue));
}

struct PanelFixture : ::testing::Test
{
    PanelFixture()
    {
        juce::LookAndFeel::setDefaultLookAndFeel(&look);
        processor = makeProcessor();
    }

    ~PanelFixture() override
    {
        editor.reset();
        processor.reset();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

    static std::unique_ptr<AudioPluginAudioProcessor> makeProcessor()
    {
        auto p = std::make_unique<AudioPluginAudioProcessor>();
        p->initialise();
        return p;
    }

    SettingsComponent& openPanel()
    {
        editor = std::make_unique<PanelEditor>(*processor, world.services());
        editor->setLookAndFeel(&look);
        // What the editor base tells its look-and-feel once it is set up; the popup font follows it.
        look.editorWidth = editor->getWidth();
        look.editorHeight = editor->getHeight();
        return editor->panel;
    }

    int preferredMap() { return (int)processor->getGlobalSettings().getProperty("preferedMap", -1); }

    kelotest::ScopedDataRoot root;
    kelotest::FakeWorld world;
    PluginLookAndFeel look;
    std::unique_ptr<AudioPluginAudioProcessor> processor;
    std::unique_ptr<PanelEditor> editor;
};

/** The text in a slider's value box. */
inline juce::String shownText(juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child))
            return label->getText();
    return "<no box>";
}

inline void writeImage(const juce::Image& image, const juce::String& name)
{
    ASSERT_TRUE(kelotest::writePicture(image, kelotest::testPictureFile(name)));
}
} // namespace settingstest
