/*
 * Shows a fixed-size black editor; being opaque, it must fill its whole area when painting.
 */
#include "BaselineEditor.h"

namespace kelobaseline
{

BaselineEditor::BaselineEditor(juce::AudioProcessor& owner) : juce::AudioProcessorEditor(owner)
{
    setOpaque(true);
    setSize(1050, 578);
}

void BaselineEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black);
}

} // namespace kelobaseline
