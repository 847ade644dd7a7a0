#include "framework/gui/look/ButtonIcons.h"

namespace ov::pluginCore
{

namespace
{
juce::DrawablePath makeFilledPath(const juce::Path& path, juce::Colour colour)
{
    juce::DrawablePath drawable;
    drawable.setPath(path);
    drawable.setFill(colour);
    return drawable;
}
} // namespace

void setButtonIcons(juce::DrawableButton& button, const juce::Path& offPath, juce::Colour normalColour,
                    const juce::Path& onPath, juce::Colour onColour, juce::Colour overColour,
                    juce::Colour onOverColour)
{
    const auto normal = makeFilledPath(offPath, normalColour);
    const auto over = makeFilledPath(offPath, overColour);
    const auto on = makeFilledPath(onPath, onColour);
    const auto onOver = makeFilledPath(onPath, onOverColour);

    const bool keepsNormalWhilePressed = button.getTriggeredOnMouseDown() && button.getClickingTogglesState();

    // DrawableButton keeps copies of the images it is given.
    button.setImages(&normal, &over, keepsNormalWhilePressed ? &normal : &on, nullptr, &on, &onOver, nullptr,
                     nullptr);
}

} // namespace ov::pluginCore
