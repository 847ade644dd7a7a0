/*
 * Turns design units into pixels, with two different yardsticks. The scale functions walk up to
 * the enclosing editor and use its current size, so their results must be fetched again after a
 * resize; nothing here keeps them. setDesignBounds measures against the reference it is handed
 * instead, then moves the result into the coordinates of the child's parent.
 */
#include "interface/look/DesignSpace.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace ov::kelo
{

juce::AudioProcessorEditor* findParentEditor(const juce::Component& component)
{
    for (auto* parent = component.getParentComponent(); parent != nullptr;
         parent = parent->getParentComponent())
        if (auto* editor = dynamic_cast<juce::AudioProcessorEditor*>(parent))
            return editor;

    return nullptr;
}

float scaleToEditorWidth(const juce::Component& component, float designValue)
{
    return scaleToEditor(component, designValue, true);
}

float scaleToEditor(const juce::Component& component, float designValue, bool horizontal)
{
    const auto* editor = findParentEditor(component);
    if (editor == nullptr)
        return designValue;

    // At an editor width of 909, a design value of 10 gives 909 * (10 * 0.000550055), about 5
    // pixels.
    if (horizontal)
        return static_cast<float>(editor->getWidth()) * (designValue * DesignSpace::inverseWidth);

    return static_cast<float>(editor->getHeight()) * (designValue * DesignSpace::inverseHeight);
}

float getDiagonalScale(const juce::Component& component)
{
    const auto* editor = findParentEditor(component);
    if (editor == nullptr)
        return DesignSpace::listItemHeight;

    const auto w = static_cast<float>(editor->getWidth());
    const auto h = static_cast<float>(editor->getHeight());
    // About 2074.9, worked out on the first call that finds an editor. A 909 x 500 editor has half
    // that diagonal and so returns about 23.
    static const float designDiagonal =
        std::sqrt(DesignSpace::width * DesignSpace::width + DesignSpace::height * DesignSpace::height);

    return std::sqrt(w * w + h * h) * DesignSpace::listItemHeight / designDiagonal;
}

void setDesignBounds(juce::Component& child, const juce::Component& reference,
                     juce::Rectangle<int> designBounds)
{
    auto* parent = child.getParentComponent();
    if (parent == nullptr)
    {
        child.setBounds({});
        return;
    }

    const auto w = static_cast<float>(reference.getWidth());
    const auto h = static_cast<float>(reference.getHeight());
    const juce::Rectangle<float> inReference{
        static_cast<float>(designBounds.getX()) * DesignSpace::inverseWidth * w,
        static_cast<float>(designBounds.getY()) * DesignSpace::inverseHeight * h,
        static_cast<float>(designBounds.getWidth()) * DesignSpace::inverseWidth * w,
        static_cast<float>(designBounds.getHeight()) * DesignSpace::inverseHeight * h};

    const auto inParent = parent->getLocalArea(&reference, inReference);

    // The position is rounded down, the size to the nearest pixel: x 10.7 and width 20.4 become 10
    // and 20.
    child.setBounds(static_cast<int>(std::floor(inParent.getX())),
                    static_cast<int>(std::floor(inParent.getY())), juce::roundToInt(inParent.getWidth()),
                    juce::roundToInt(inParent.getHeight()));
}

} // namespace ov::kelo
