/*
 * Builds a row of buttons from the choices of a parameter and ties them to it through a tab
 * attachment. The constructor creates the buttons first and the attachment last, because the
 * attachment is given plain pointers to them. Layout then shares the bar's width among the
 * buttons, and painting draws the rounded bar behind them. When the parameter is missing or is no
 * choice parameter, the bar stays empty and has no attachment.
 */
#include "interface/settings/ButtonBarComponent.h"

#include "interface/look/DesignSpace.h"

namespace ov::kelo
{

ButtonBarComponent::ButtonBarComponent(juce::AudioProcessorValueTreeState& parameters,
                                       const juce::String& parameterID)
{
    getProperties().set("buttonBar", true);

    auto* parameter = dynamic_cast<juce::AudioParameterChoice*>(parameters.getParameter(parameterID));
    jassert(parameter != nullptr);
    if (parameter == nullptr)
        return;

    auto choices = parameter->choices;
    choices.removeEmptyStrings(true);

    // These pointers stay valid while the buttons vector grows, since moving a unique_ptr leaves
    // the button itself where it is.
    std::vector<juce::Button*> tabs;
    for (const auto& choice : choices)
    {
        auto button = std::make_unique<pluginCore::AnimatedTextButton>(choice);
        button->setName(choice);
        button->getProperties().set("cat", 2);
        button->setTriggeredOnMouseDown(true);
        button->initialiseAnimation(160);
        addAndMakeVisible(*button);
        tabs.push_back(button.get());
        buttons.push_back(std::move(button));
    }

    tabAttachment = std::make_unique<pluginCore::TabAttachment>(*parameter, tabs, nullptr);
}

ButtonBarComponent::~ButtonBarComponent()
{
    // The attachment goes before the buttons whose pointers it was given.
    tabAttachment.reset();
}

void ButtonBarComponent::setTooltips(const juce::StringArray& tooltips)
{
    const auto count = std::min(buttons.size(), (size_t)tooltips.size());
    for (size_t i = 0; i < count; ++i)
        buttons[i]->setTooltip(tooltips[(int)i]);
}

void ButtonBarComponent::paint(juce::Graphics& g)
{
    const auto w = (float)getWidth();
    const auto h = (float)getHeight();
    const auto corner = scaleToEditorWidth(*this, 10.0f);
    const juce::Rectangle<float> area{1.5f, 1.5f, std::max(w - 3.0f, 0.0f), std::max(h - 3.0f, 0.0f)};

    g.setColour(findColour(backgroundColourId));
    g.fillRoundedRectangle(area, corner);
    g.drawRoundedRectangle(area, corner, 2.0f);
}

void ButtonBarComponent::resized()
{
    const int n = (int)buttons.size();
    if (n == 0)
        return;

    const int height = getHeight();
    // Three buttons in 100 pixels give a slot of 33: they start at 0, 33 and 65 with widths 34, 34
    // and 35. Neighbours overlap, and the last one takes up the rounding remainder, ending exactly
    // at 100.
    const int slot = getWidth() / n;
    int x = 0;
    int remaining = getWidth();

    for (int i = 0; i < n - 1; ++i)
    {
        const int width = std::min(remaining, slot);
        buttons[(size_t)i]->setBounds(x, 0, width + 1, height);
        x += width;
        remaining -= width;
    }

    buttons.back()->setBounds(x - 1, 0, std::max(remaining + 1, 0), height);
}

} // namespace ov::kelo
