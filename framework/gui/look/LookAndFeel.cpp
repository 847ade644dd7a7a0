/*
 * Supplies fonts and default colours and draws labels, scroll bars, tree arrows, file rows and
 * path buttons in one style. Text sizes are mostly shares of a component's height, so they are
 * worked out anew on each call from regularFont or boldFont rather than stored. Path buttons take
 * their hover and press amounts from ComponentMouseAnimator, and properties set on a component
 * adjust its drawing without a subclass. The confirm dialog is laid out here too, and its button
 * widths depend on the text button font, which in turn depends on the button's current width.
 */
#include "framework/gui/look/LookAndFeel.h"

#include "framework/SharedInstance.h"
#include "framework/gui/look/ComponentMouseAnimator.h"
#include "framework/gui/look/TooltipDisplayComponent.h"

#include "OvCoreBinaryData.h"

#include <algorithm>
#include <cmath>

namespace ov::pluginCore
{

namespace
{
juce::Font loadFont(const char* data, int size)
{
    return juce::Font(juce::Typeface::createSystemTypefaceFor(data, static_cast<size_t>(size)));
}

// Colour ids of framework components that draw with this look.
constexpr int changeLogBackgroundColourId = 0xc89320;
constexpr int displayTextBackgroundColourId = 0xcbdef31;
constexpr int displayTextTextColourId = 0xcbdef32;
constexpr int presetsBarBackgroundColourId = 0xc19910;

// Every other style, rotary ones included, counts as not vertical, which gives its text box the
// larger font share in getLabelFont.
bool isVerticalStyle(juce::Slider::SliderStyle style)
{
    return style == juce::Slider::LinearVertical || style == juce::Slider::LinearBarVertical ||
           style == juce::Slider::TwoValueVertical || style == juce::Slider::ThreeValueVertical;
}

// Scales the alpha the colour already has instead of replacing it, so a translucent colour stays
// fainter than an opaque one: alpha 128 at factor 0.4 becomes 51. The cap at 255 keeps a factor
// above 1 from wrapping round in the cast to uint8.
juce::Colour withAlphaScaled(juce::Colour colour, float factor)
{
    const auto alpha = std::min(255, juce::roundToInt(static_cast<float>(colour.getAlpha()) * factor));
    return colour.withAlpha(static_cast<juce::uint8>(alpha));
}
} // namespace

LookAndFeel::OvFonts::OvFonts()
    : regular(loadFont(OvCoreBinaryData::BarlowRegular_ttf, OvCoreBinaryData::BarlowRegular_ttfSize)),
      semiBold(loadFont(OvCoreBinaryData::BarlowSemiBold_ttf, OvCoreBinaryData::BarlowSemiBold_ttfSize)),
      bold(loadFont(OvCoreBinaryData::BarlowBold_ttf, OvCoreBinaryData::BarlowBold_ttfSize)),
      mono(loadFont(OvCoreBinaryData::OverpassMonoMedium_ttf, OvCoreBinaryData::OverpassMonoMedium_ttfSize))
{
}

LookAndFeel::OvFonts::~OvFonts() = default;

LookAndFeel::MyCaretComponent::MyCaretComponent(juce::Component* keyFocusOwner)
    : juce::CaretComponent(keyFocusOwner)
{
}

// The base call has to come first, because it sets bounds of its own; the second call then
// replaces them with the wanted width. A negative width counts as 0.
void LookAndFeel::MyCaretComponent::setCaretPosition(const juce::Rectangle<int>& characterArea)
{
    juce::CaretComponent::setCaretPosition(characterArea);
    setBounds(characterArea.withWidth(std::max(width, 0)));
}

// The initialisers rely on the declaration order in the class: ovFonts must be set before the four
// copies read it, and those before regularFont and boldFont. Note that boldFont is built from the
// SemiBold face, not from Bold.
LookAndFeel::LookAndFeel()
    : ovFonts(getSharedInstance<OvFonts>()), barlowRegular(ovFonts->regular),
      barlowSemiBold(ovFonts->semiBold), barlowBold(ovFonts->bold), barlowMono(ovFonts->mono),
      defaultFont(14.0f), regularFont(barlowRegular.withHeight(14.0f)),
      boldFont(barlowSemiBold.withHeight(14.0f))
{
    // These are defaults: a component that sets one of these ids on itself overrides the value
    // here, because findColour looks at the component first.
    setColour(changeLogBackgroundColourId, juce::Colour(0xff111111));
    setColour(ConfirmDialogComponent::backgroundColourId, juce::Colour(0xffd3d3d3));
    setColour(ConfirmDialogComponent::textColourId, juce::Colour(0xff000000));
    setColour(displayTextBackgroundColourId, juce::Colour(0xff0c0c0c));
    setColour(displayTextTextColourId, juce::Colour(0xffeeeeee));
    setColour(TooltipDisplayComponent::backgroundColourId, juce::Colour(0xff111111));
    setColour(TooltipDisplayComponent::textColourId, juce::Colour(0xffaaaaaa));
    setColour(TooltipDisplayComponent::boldTextColourId, juce::Colour(0xfff2f2f2));
    setColour(TooltipDisplayComponent::defaultTextColourId, juce::Colour(0xfff08080));
    // Both are fully transparent, so a drawable button shows no background whether it is toggled
    // or not.
    setColour(juce::DrawableButton::backgroundColourId, juce::Colour(0x00000000));
    setColour(juce::DrawableButton::backgroundOnColourId, juce::Colour(0x00000000));
    setColour(presetsBarBackgroundColourId, juce::Colour(0xff111111));
    // The three background states share one grey, so hover and press show only in the path's
    // colour, shape and size.
    setColour(FilledPathButton::backgroundDownColourId, juce::Colour(0xff555555));
    setColour(FilledPathButton::backgroundColourId, juce::Colour(0xff555555));
    setColour(FilledPathButton::backgroundOverColourId, juce::Colour(0xff555555));
    setColour(FilledPathButton::pathOnColourId, juce::Colour(0xffffffff));
    setColour(FilledPathButton::pathColourId, juce::Colour(0xffd3d3d3));
    setColour(FilledPathButton::pathOverColourId, juce::Colour(0xffd3d3d3).brighter(0.4f));
}

LookAndFeel::~LookAndFeel() = default;

// Measures the text at the full height, then shrinks the height by the ratio of the widths: text
// 160 wide at height 20 in a width of 100 gives 100 / 160 * 20 = 12.5, cut to 12. Rounding the
// measured width up and the result down both lean towards a fit. The check for a positive width
// prevents a division by zero when the text is empty and maxWidth is negative.
int LookAndFeel::getFittedFontHeight(juce::Font font, int maxWidth, int height, const juce::String& text)
{
    font = font.withHeight(static_cast<float>(height)).withHorizontalScale(1.0f);
    const auto width = std::ceil(font.getStringWidthFloat(text));

    if (width > static_cast<float>(maxWidth) && width > 0.0f)
        return std::max(0,
                        static_cast<int>(static_cast<float>(maxWidth) / width * static_cast<float>(height)));
    return height;
}

// The first rule that applies wins: an explicit "fontScale", then a slider parent, then a tooltip
// parent, then the general share of 0.8. A property that is not set reads as false or 0 and so
// falls through. For a label 20 high these give 18 in a horizontal slider, 12 in a tooltip and 16
// elsewhere.
juce::Font LookAndFeel::getLabelFont(juce::Label& label)
{
    const auto& face = static_cast<bool>(label.getProperties()["bold"]) ? boldFont : regularFont;
    const auto scale = static_cast<float>(static_cast<double>(label.getProperties()["fontScale"]));
    const auto labelHeight = static_cast<float>(label.getHeight());

    if (scale > 0.0f)
        return face.withHeight(labelHeight * scale);

    // Any slider ancestor counts, not just the direct parent, and it is tested before the tooltip,
    // so a slider's text box inside a tooltip keeps the slider's size.
    if (auto* slider = label.findParentComponentOfClass<juce::Slider>())
    {
        const auto across = static_cast<bool>(label.getProperties()["vertical"])
                                ? static_cast<float>(label.getWidth())
                                : labelHeight;
        return face.withHeight(across * (isVerticalStyle(slider->getSliderStyle()) ? 0.6f : 0.9f));
    }

    if (label.findParentComponentOfClass<TooltipDisplayComponent>() != nullptr)
        return face.withHeight(labelHeight * 0.6f);

    return face.withHeight(labelHeight * 0.8f);
}

void LookAndFeel::drawLabel(juce::Graphics& g, juce::Label& label)
{
    const auto bounds = label.getLocalBounds();
    g.fillAll(label.findColour(juce::Label::backgroundColourId));

    // While the label is edited its text editor shows the text, so drawing it here as well would
    // make it appear twice.
    if (label.isBeingEdited())
    {
        if (label.isEnabled())
        {
            g.setColour(label.findColour(juce::Label::outlineColourId));
            g.drawRect(bounds);
        }
        return;
    }

    // isEnabled is false when the label or any parent is disabled.
    const auto alphaFactor = label.isEnabled() ? 1.0f : 0.4f;
    const auto font = getLabelFont(label);

    g.setColour(withAlphaScaled(label.findColour(juce::Label::textColourId), alphaFactor));
    g.setFont(font);

    const auto textArea = getLabelBorderSize(label).subtractedFrom(bounds);
    // Two lines are allowed even where the height holds only one; beyond that the count is how
    // many whole lines fit, so an area 60 high with a 16 high font gives 3. The last argument of
    // 1.0 forbids squeezing the letters horizontally.
    const auto maxLines =
        std::max(2, static_cast<int>(static_cast<float>(textArea.getHeight()) / font.getHeight()));
    g.drawFittedText(label.getText(), textArea, label.getJustificationType(), maxLines, 1.0f);

    g.setColour(withAlphaScaled(label.findColour(juce::Label::outlineColourId), alphaFactor));
    g.drawRect(bounds);
}

// With no inset, drawLabel gives the text the whole label area, and text aligned to a side touches
// the label's edge.
juce::BorderSize<int> LookAndFeel::getLabelBorderSize(juce::Label&)
{
    return {0, 0, 0, 0};
}

// Two limits apply: 0.9 of the height at which the text fits the width, and 0.7 of the button
// height. With a button 30 high and 100 wide, text measuring 150 fits at 20 and gets min(18, 21) =
// 18, while short text gets min(27, 21) = 21.
juce::Font LookAndFeel::getTextButtonFont(juce::TextButton& button, int buttonHeight)
{
    const auto fitted = getFittedFontHeight(regularFont.withHeight(static_cast<float>(buttonHeight)),
                                            button.getWidth(), buttonHeight, button.getButtonText());
    return regularFont.withHeight(
        std::min(static_cast<float>(fitted) * 0.9f, static_cast<float>(buttonHeight) * 0.7f));
}

juce::Font LookAndFeel::getPopupMenuFont()
{
    return regularFont;
}

// The caller takes ownership of the new caret.
juce::CaretComponent* LookAndFeel::createCaretComponent(juce::Component* keyFocusOwner)
{
    auto* caret = new MyCaretComponent(keyFocusOwner);
    caret->width = 1;
    return caret;
}

void LookAndFeel::drawScrollbar(juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y, int width,
                                int height, bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                                bool isMouseOver, bool)
{
    // When the visible range equals the whole range there is nothing to scroll, so no thumb is
    // drawn.
    if (scrollbar.getCurrentRange() == scrollbar.getRangeLimit())
        return;

    auto colour = scrollbar.findColour(juce::ScrollBar::thumbColourId);
    if (isMouseOver)
        colour = colour.brighter(0.25f);

    // The thumb is inset by one pixel on every side: a vertical bar 8 wide with a thumb 40 long
    // draws 6 by 38. The lower limit of 0 keeps a thumb or bar under 2 pixels from getting a
    // negative size.
    const auto thumb = isScrollbarVertical
                           ? juce::Rectangle<int>(x + 1, thumbStartPosition + 1, std::max(0, width - 2),
                                                  std::max(0, thumbSize - 2))
                           : juce::Rectangle<int>(thumbStartPosition + 1, y + 1, std::max(0, thumbSize - 2),
                                                  std::max(0, height - 2));
    g.setColour(colour);
    g.fillRoundedRectangle(thumb.toFloat(), 4.0f);
}

// The triangle points down when open and right when closed. Its coordinates only set the
// proportions, since the transform scales it into the middle third of the row's height without
// distortion: in an 18 by 18 area the open one comes out 12 by 6 and the closed one 3 by 6. The
// contrasting colour keeps it visible on light and dark backgrounds.
void LookAndFeel::drawTreeviewPlusMinusBox(juce::Graphics& g, const juce::Rectangle<float>& area,
                                           juce::Colour backgroundColour, bool isOpen, bool isMouseOver)
{
    juce::Path triangle;
    if (isOpen)
        triangle.addTriangle(0.0f, 0.0f, 1.0f, 0.0f, 0.5f, 0.5f);
    else
        triangle.addTriangle(0.0f, 0.0f, 0.5f, 0.5f, 0.0f, 1.0f);

    g.setColour(backgroundColour.contrasting().withAlpha(isMouseOver ? 0.5f : 0.3f));
    const juce::Rectangle<float> box(area.getX() + 2.0f, area.getY() + area.getHeight() / 3.0f,
                                     area.getWidth(), area.getHeight() / 3.0f);
    g.fillPath(triangle, triangle.getTransformToScaleToFit(box, true));
}

void LookAndFeel::drawFileBrowserRow(juce::Graphics& g, int width, int height, const juce::File&,
                                     const juce::String& filename, juce::Image* icon,
                                     const juce::String& fileSizeDescription,
                                     const juce::String& fileTimeDescription, bool isDirectory,
                                     bool isItemSelected, int,
                                     juce::DirectoryContentsDisplayComponent& display)
{
    // The display interface is not itself a component, so this casts across to the list or tree
    // that implements it. Its colours come first, and this look's own serve as the fallback when
    // the cast fails.
    auto* list = dynamic_cast<juce::Component*>(&display);
    const auto colourOf = [this, list](int colourId)
    { return list != nullptr ? list->findColour(colourId) : findColour(colourId); };

    g.fillAll(colourOf(juce::TreeView::backgroundColourId));

    if (isItemSelected)
    {
        const auto clip = g.getClipBounds().toFloat();
        g.setColour(colourOf(juce::DirectoryContentsDisplayComponent::highlightColourId));
        g.fillRoundedRectangle(clip, clip.getHeight() * 0.25f);
    }

    const auto h = static_cast<float>(height);
    const bool noFolderIcon = list != nullptr && static_cast<bool>(list->getProperties()["noFolderIcon"]);
    int x = 0;
    // The text offset depends on whether an icon slot is reserved: in a row 20 high the name
    // starts at 10 without a slot and at 30 with one. An icon that is given but not valid still
    // keeps its slot, so the name lines up with rows whose icon is drawn.
    if (noFolderIcon || icon == nullptr)
    {
        x = juce::roundToInt(h * 0.5f);
    }
    else
    {
        x = juce::roundToInt(h * 1.5f);
        if (icon->isValid())
            g.drawImageWithin(*icon, 2, 2, x - 4, height - 4,
                              juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                              false);
    }

    g.setColour(colourOf(isItemSelected ? juce::DirectoryContentsDisplayComponent::highlightedTextColourId
                                        : juce::DirectoryContentsDisplayComponent::textColourId));
    g.setFont(regularFont.withHeight(h * 0.7f));

    // Only files in rows wider than 450 get the size and date columns; a directory's name may use
    // the full width. At width 500 the size column starts at 350 and the date column at 400, and
    // each text ends 8 pixels before its column does, which keeps the size apart from the date.
    if (width > 450 && !isDirectory)
    {
        const auto w = static_cast<float>(width);
        const auto sizeX = juce::roundToInt(w * 0.7f);
        const auto dateX = juce::roundToInt(w * 0.8f);

        g.drawFittedText(filename, x, 0, sizeX - x, height, juce::Justification::centredLeft, 1);

        g.setFont(regularFont.withHeight(h * 0.5f));
        g.setColour(juce::Colour(0xff555555));
        g.drawFittedText(fileSizeDescription, sizeX, 0, dateX - sizeX - 8, height,
                         juce::Justification::centredRight, 1);
        g.drawFittedText(fileTimeDescription, dateX, 0, width - dateX - 8, height,
                         juce::Justification::centredRight, 1);
    }
    else
    {
        g.drawFittedText(filename, x, 0, width - x, height, juce::Justification::centredLeft, 1);
    }
}

void LookAndFeel::drawFilledPathButton(juce::Graphics& g, juce::Button& button,
                                       bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown,
                                       const juce::BorderSize<int>& border)
{
    const auto width = button.getWidth();
    const auto height = button.getHeight();
    // The margin is a tenth of the side but at most 3 pixels: 2 for a side of 20, 3 for a side of
    // 100.
    const auto marginX = std::min(3, juce::roundToInt(static_cast<float>(width) * 0.1f));
    const auto marginY = std::min(3, juce::roundToInt(static_cast<float>(height) * 0.1f));
    auto area = border.subtractedFrom(button.getLocalBounds().reduced(marginX, marginY)).toFloat();

    // A disabled button never counts as highlighted, so the path it gets from getPath stays
    // consistent with the hover amount of 0 that the animator reports for it.
    const bool highlighted = shouldDrawButtonAsHighlighted && button.isEnabled();
    const auto hover = ComponentMouseAnimator::getHoverAmount(button, highlighted ? 1.0f : 0.0f);
    // The icon grows with the hover, from 90% of the area at 0 to the full area at 1; an area 40
    // wide gives 36, 38 and 40 at hover 0, 0.5 and 1. Without an animator it jumps between the two
    // ends.
    if (hover != 1.0f)
        area = area.withSizeKeepingCentre(area.getWidth() * (0.9f + 0.1f * hover),
                                          area.getHeight() * (0.9f + 0.1f * hover));

    auto* pathButton = dynamic_cast<FilledPathButton*>(&button);
    const bool on = pathButton != nullptr ? pathButton->isOn(shouldDrawButtonAsDown)
                                          : (button.getToggleState() ||
                                             (!button.getClickingTogglesState() && shouldDrawButtonAsDown));

    juce::Colour colour;
    // The on colour takes precedence over hover, so a button that is on changes only in size and
    // rotation as the mouse enters.
    if (on)
        colour = button.findColour(FilledPathButton::pathOnColourId);
    else if (hover >= 0.0f && hover <= 1.0f)
        colour = button.findColour(FilledPathButton::pathColourId)
                     .interpolatedWith(button.findColour(FilledPathButton::pathOverColourId), hover);
    else
        colour = button.findColour(highlighted ? FilledPathButton::pathOverColourId
                                               : FilledPathButton::pathColourId);
    if (!button.isEnabled())
        colour = colour.withMultipliedAlpha(0.5f);

    if (pathButton == nullptr)
        return;

    // This has to be a copy: applyTransform below changes the path in place, and getPath returns a
    // reference to the one the button keeps.
    auto path = pathButton->getPath(on, highlighted);
    if (path.isEmpty())
        return;

    auto transform = path.getTransformToScaleToFit(area, true);
    // The property counts full turns, so 0.25 is a quarter turn clockwise once t reaches 1. When
    // it is not set it reads as 0 and the path stays upright.
    const auto rotate = static_cast<float>(static_cast<double>(button.getProperties()["rotate"]));
    if (rotate != 0.0f)
    {
        // The two sources rest at opposite ends. Hover rests at 0, so the path is upright until
        // the mouse enters; press progress rests at 1, so the path normally stands at its full
        // rotation and each press replays the way there. With a "rotate" of 1 that resting
        // position looks upright.
        const auto t = static_cast<bool>(button.getProperties()["animateOnMouseDown"])
                           ? ComponentMouseAnimator::getPressProgress(button)
                           : hover;
        // The rotation is added after the scaling, so its pivot is in button coordinates. The
        // area's centre is also the centre of the fitted path, which makes it turn on the spot.
        transform = transform.rotated(t * rotate * juce::MathConstants<float>::twoPi, area.getCentreX(),
                                      area.getCentreY());
    }
    path.applyTransform(transform);

    g.setColour(colour);
    g.fillPath(path);
    // The thin outline makes the path slightly heavier while the button is on.
    if (on)
        g.strokePath(path, juce::PathStrokeType(0.5f));
}

// Puts the message in the top third and the two buttons side by side below it. For a dialog of 400
// by 120 the margin is 8, the message 384 by 37, the button height 30, the gap 25 and the buttons'
// top 74 - 15 = 59. With button widths of 80 and 65 the row is 170 wide, so the first starts at
// 192 - 85 = 107 and the second at 212.
void LookAndFeel::layoutConfirmDialog(ConfirmDialogComponent& dialog, juce::Label& message,
                                      juce::Button& first, juce::Button& second)
{
    const auto width = dialog.getWidth();
    const auto height = dialog.getHeight();
    const auto margin = juce::roundToInt(static_cast<float>(width) * 0.02f);

    message.setBounds(margin, margin, std::max(width - 2 * margin, 0), std::max(height - margin, 0) / 3);

    const auto buttonHeight = juce::roundToInt(static_cast<float>(height) * 0.25f);
    message.setFont(regularFont.withHeight(static_cast<float>(buttonHeight) * 0.75f));

    // A text button is measured by its own look-and-feel, which need not be this one; any other
    // button becomes a square.
    const auto widthOf = [buttonHeight](juce::Button& button)
    {
        if (auto* textButton = dynamic_cast<juce::TextButton*>(&button))
            return button.getLookAndFeel().getTextButtonWidthToFitText(*textButton, buttonHeight);
        return buttonHeight;
    };

    // A text button's font shrinks to fit the button's current width, so a button measured at its
    // old (or zero) width would come out too narrow: measure it as wide as the dialog.
    first.setSize(std::max(width, 1), buttonHeight);
    second.setSize(std::max(width, 1), buttonHeight);
    const auto firstWidth = widthOf(first);
    const auto secondWidth = widthOf(second);

    const auto messageWidth = message.getWidth();
    const auto gap = static_cast<int>(static_cast<float>(messageWidth) * 0.067f);
    const auto top = 2 * message.getHeight() - buttonHeight / 2;
    const auto firstX =
        messageWidth / 2 - juce::roundToInt(static_cast<float>(firstWidth + secondWidth + gap) / 2.0f);

    // These bounds replace the temporary full-width sizes, so both widths must have been measured
    // before this point.
    first.setBounds(firstX, top, firstWidth, buttonHeight);
    second.setBounds(firstX + firstWidth + gap, top, secondWidth, buttonHeight);
}

} // namespace ov::pluginCore
