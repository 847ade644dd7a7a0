#include "interface/SideBarComponent.h"

#include "engine/AudioPluginAudioProcessor.h"
#include "engine/state/ParameterIds.h"
#include "interface/look/IconPaths.h"
#include "interface/look/InterfaceHelpers.h"
#include "interface/look/PluginLookAndFeel.h"

namespace ov::kelo
{
namespace
{
const juce::Colour grey{0xff808080};
const juce::Colour light{0xffaaaaaa};
const juce::Colour bright{0xffeeeeee};
const juce::Colour edgeLine{0xff1a1a1a};

// The freeze toggle while the picture stands still only because the host is stopped.
constexpr float autoFrozenAlpha = 0.7f;
constexpr int defaultEdgeIndent = 3;
} // namespace

SideBarComponent::SideBarComponent(AudioPluginAudioProcessor& processorIn) : processor(processorIn)
{
    setOpaque(true);

    settingsButton.setTriggeredOnMouseDown(true);
    settingsButton.setClickingTogglesState(true);
    setButtonIcons(settingsButton, IconPaths::getSettingsIcon(), grey, IconPaths::getSettingsPanelIcon(),
                   bright, light, bright);
    settingsButton.setTooltip(juce::translate("Show or hide settings panel"));
    settingsButton.onClick = [this] { settingsButtonClicked(); };
    addAndMakeVisible(settingsButton);

    auto* freezeButton = new IconButton(juce::String(), juce::DrawableButton::ImageFitted);
    freezeButton->setClickingTogglesState(true);
    const auto freezeIcon = IconPaths::getFreezeIcon();
    setButtonIcons(*freezeButton, freezeIcon, grey, freezeIcon, bright, light, bright);
    freezeControl = std::make_unique<pluginCore::PluginToggleControl>(
        processor, ParamIDs::freeze.getParamID(), freezeButton, juce::translate("Freeze"),
        juce::translate("Unfreeze"));
    addAndMakeVisible(*freezeControl);

    exportButton.onClick = [this]
    {
        if (onExportClicked)
            onExportClicked();
    };
    const auto exportIcon = IconPaths::getExportIcon();
    setButtonIcons(exportButton, exportIcon, grey, exportIcon, bright, light, bright);
    exportButton.setTooltip(juce::translate("Export as PNG"));
    addChildComponent(exportButton);

    // Made once the buttons it shows exist: it hands over the state at once.
    frozenStateTimer = std::make_unique<FrozenStatePoll>(
        *this, processor, [this](const FrozenStatePoll::State& state) { return showFrozenState(state); });

    aboutButton.onClick = [this]
    {
        if (onAboutClicked)
            onAboutClicked();
    };
    // Upright, read from the bottom up.
    auto wordmark = IconPaths::getWordmarkIcon();
    wordmark.applyTransform(juce::AffineTransform::rotation(-juce::MathConstants<float>::halfPi));
    // Lights down under the mouse.
    setButtonIcons(aboutButton, wordmark, bright, wordmark, grey, light, bright);
    aboutButton.setTriggeredOnMouseDown(true);
    addAndMakeVisible(aboutButton);
}

SideBarComponent::~SideBarComponent()
{
    frozenStateTimer.reset();
    freezeControl.reset();
}

void SideBarComponent::settingsButtonClicked()
{
    const bool on = settingsButton.getToggleState();
    // The icon shrinks a little while the panel is open; setEdgeIndent lays the image out again.
    settingsButton.setEdgeIndent(on ? juce::roundToInt((float)settingsButton.getWidth() * 0.11f)
                                    : defaultEdgeIndent);
    settingsButton.repaint();
    if (onSettingsToggled)
        onSettingsToggled(on);
}

bool SideBarComponent::showFrozenState(const FrozenStatePoll::State& state)
{
    exportButton.setVisible(state.isFrozen());
    // setAlpha repaints only when the stored opacity byte changes.
    freezeControl->setAlpha(state.autoFrozen && !state.frozenByHand ? autoFrozenAlpha : 1.0f);
    // Polled wherever the bar is: the poll pauses by itself while the bar is hidden.
    return true;
}

void SideBarComponent::paint(juce::Graphics& g)
{
    g.fillAll(findColour(PluginLookAndFeel::sideBarBackgroundColourId));
    const auto lineWidth = juce::jmin(1, getWidth());
    g.setColour(edgeLine);
    g.fillRect(getWidth() - lineWidth, 0, lineWidth, getHeight());
}

void SideBarComponent::resized()
{
    const int W = getWidth();
    const int H = getHeight();
    const int bar = juce::jmax(juce::jmin(W, 15), (4 * W) / 6);
    const int pad = (W - bar) / 2;
    const int gap = bar / 7;
    int remaining = juce::jmax(H - 2 * gap, 0);

    const int s1 = juce::jmin(remaining, W);
    settingsButton.setBounds(pad, gap + pad, juce::jmax(W - 2 * pad, 0), juce::jmax(s1 - 2 * pad, 0));
    remaining -= s1;

    // The freeze and export slots sit a little higher than their squares, closer to the gear.
    const int s2 = juce::jmin(remaining, W);
    const int y2 = gap + s1;
    freezeControl->setBounds(pad, y2 - W / 8 + pad, juce::jmax(W - 2 * pad, 0), juce::jmax(s2 - 2 * pad, 0));
    remaining -= s2;

    const int s3 = juce::jmin(remaining, W);
    const int y3 = y2 + s2;
    const int p3 = juce::roundToInt((float)pad * 1.1f);
    exportButton.setBounds(p3, y3 - W / 4 + p3, juce::jmax(W - 2 * p3, 0), juce::jmax(s3 - 2 * p3, 0));
    remaining -= s3;

    remaining -= juce::jmin(remaining, pad);
    const int block = juce::jmin(remaining, 3 * W);
    const int blockY = y3 + s3 + (remaining - block);
    const int topSquare = juce::jmin(block, W);
    const int inset = W / 6;
    aboutButton.setBounds(inset, blockY + topSquare, juce::jmax(W - 2 * inset, 0), block - topSquare);
}

} // namespace ov::kelo
