/*
 * Draws the buttons, combo boxes, menus, sliders and resize handles in one flat, rounded style.
 * The constructor fills the colour table and the drawing methods read it back, either directly or
 * through the component. Variants are chosen by component properties such as "cat", "buttonSlider"
 * or "bg", looked up by name, so a misspelt name silently gives the default. Fonts and corner
 * radii of components follow the editor's width through scaleToEditorWidth; menus have no
 * component to ask and use the stored editorWidth. For button sliders, layout, label and drawing
 * depend on each other: the label covers the slider and passes the mouse on to it.
 */
#include "interface/look/PluginLookAndFeel.h"

#include "framework/SharedInstance.h"
#include "framework/gui/look/TooltipDisplayComponent.h"
#include "interface/look/DesignSpace.h"

#include "KeloBinaryData.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>

namespace ov::kelo
{

namespace
{
juce::Font loadFont(const char* data, int size)
{
    return juce::Font(juce::Typeface::createSystemTypefaceFor(data, static_cast<size_t>(size)));
}

bool isRotary(juce::Slider::SliderStyle style)
{
    return style == juce::Slider::Rotary || style == juce::Slider::RotaryHorizontalDrag ||
           style == juce::Slider::RotaryVerticalDrag || style == juce::Slider::RotaryHorizontalVerticalDrag;
}

// The search starts at the parent, so a flag on the component itself does not count. An ancestor
// without the property yields a void var, which converts to false.
bool isInsideButtonBar(const juce::Component& component)
{
    for (auto* parent = component.getParentComponent(); parent != nullptr;
         parent = parent->getParentComponent())
        if (static_cast<bool>(parent->getProperties()["buttonBar"]))
            return true;
    return false;
}

// The size is held at zero for components smaller than the two insets: a width of 4 with an inset
// of 2.5 gives 0, not -1. A 2 pixel outline is centred on the edge of this area, so an inset of
// 2.5 keeps it between 1.5 and 3.5 pixels from the border, inside the component.
juce::Rectangle<float> insetArea(float x, float y, int width, int height, float inset)
{
    return {x + inset, y + inset, std::max(static_cast<float>(width) - 2.0f * inset, 0.0f),
            std::max(static_cast<float>(height) - 2.0f * inset, 0.0f)};
}
} // namespace

float getFontSizeFor(const juce::Component& component)
{
    const auto& properties = component.getProperties();
    // Without a "cat" property the component counts as category 2. A value outside 0 to 4 keeps
    // the 36 set below.
    const int category = properties.getWithDefault("cat", 2);

    float designSize = 36.0f;
    switch (category)
    {
    case 0:
        designSize = 55.0f;
        break;
    case 1:
        designSize = 40.0f;
        break;
    case 2:
    case 3:
        designSize = 33.0f;
        break;
    case 4:
        designSize = 25.0f;
        break;
    default:
        break;
    }

    const auto fontScale =
        static_cast<float>(static_cast<double>(properties.getWithDefault("fontScale", 1.0)));
    // A category 2 component in an editor 909 pixels wide gets 33 design units, about 16.5 pixels,
    // and with a "fontScale" of 2 about 33. Outside an editor the design size is used as if it
    // were pixels.
    return scaleToEditorWidth(component, designSize) * fontScale;
}

// The flag may sit on the slider or on the component directly around it. Ancestors further up are
// not looked at, unlike in isInsideButtonBar.
bool isButtonSlider(const juce::Component& component)
{
    if (static_cast<bool>(component.getProperties()["buttonSlider"]))
        return true;

    const auto* parent = component.getParentComponent();
    return parent != nullptr && static_cast<bool>(parent->getProperties()["buttonSlider"]);
}

juce::Point<int> getIconShadowOffset(const juce::Button& button)
{
    if (!button.isEnabled())
        return {0, 0};

    const auto over = button.isMouseOverOrDragging(true);
    const auto down = button.isMouseButtonDown(true);
    const auto mods = juce::ModifierKeys::currentModifiers;

    // This test has to come before the one for a pressed button: a right click, or Ctrl and Alt
    // held together, keeps the resting offset instead of showing the icon as pushed in. The
    // modifiers are global, so they count even when the mouse is elsewhere.
    if (mods.isRightButtonDown() || (mods.isCtrlDown() && mods.isAltDown()))
        return {1, 1};
    if (down)
        return {0, 0};
    // The shadow drops one pixel further under the mouse, which makes the icon seem to lift; when
    // pressed it has no offset at all.
    return over ? juce::Point<int>(1, 2) : juce::Point<int>(1, 1);
}

//==============================================================================
PluginLookAndFeel::Fonts::Fonts()
    : regular(loadFont(KeloBinaryData::RedHatTextRegular_ttf, KeloBinaryData::RedHatTextRegular_ttfSize)),
      medium(loadFont(KeloBinaryData::RedHatTextMedium_ttf, KeloBinaryData::RedHatTextMedium_ttfSize)),
      mono(loadFont(KeloBinaryData::AzeretMonoLight_ttf, KeloBinaryData::AzeretMonoLight_ttfSize))
{
}

PluginLookAndFeel::Fonts::~Fonts() = default;

//==============================================================================
PluginLookAndFeel::SliderLabelComp::SliderLabelComp() : juce::Label({}, {}) {}

// Gives the slider that should receive the label's mouse events, or nullptr if the nearest
// enclosing slider is not rotary. Callers must check for null.
juce::Slider* PluginLookAndFeel::SliderLabelComp::findRotarySlider() const
{
    auto* slider = findParentComponentOfClass<juce::Slider>();
    return slider != nullptr && isRotary(slider->getSliderStyle()) ? slider : nullptr;
}

// Works for any slider style, in contrast to the forwarding of clicks and drags, which is limited
// to rotary sliders.
void PluginLookAndFeel::SliderLabelComp::repaintSlider() const
{
    if (auto* slider = findParentComponentOfClass<juce::Slider>())
        slider->repaint();
}

void PluginLookAndFeel::SliderLabelComp::mouseEnter(const juce::MouseEvent&)
{
    repaintSlider();
}

void PluginLookAndFeel::SliderLabelComp::mouseExit(const juce::MouseEvent&)
{
    repaintSlider();
}

// On a button slider the label lies over the whole slider, see getSliderLayout, so without this
// forwarding a drag would never reach the slider. The event is converted first because the slider
// expects positions in its own coordinates.
void PluginLookAndFeel::SliderLabelComp::mouseDown(const juce::MouseEvent& e)
{
    if (auto* slider = findRotarySlider())
        slider->mouseDown(e.getEventRelativeTo(slider));
}

void PluginLookAndFeel::SliderLabelComp::mouseDrag(const juce::MouseEvent& e)
{
    if (auto* slider = findRotarySlider())
        slider->mouseDrag(e.getEventRelativeTo(slider));
}

void PluginLookAndFeel::SliderLabelComp::mouseUp(const juce::MouseEvent& e)
{
    // The label handles the release first, as it may open its text editor on a click. The slider
    // must still get its own mouseUp afterwards, to end the drag that mouseDown started.
    juce::Label::mouseUp(e);

    if (auto* slider = findRotarySlider())
    {
        slider->mouseUp(e.getEventRelativeTo(slider));
        slider->repaint();
    }
}

void PluginLookAndFeel::SliderLabelComp::mouseWheelMove(const juce::MouseEvent& e,
                                                        const juce::MouseWheelDetails& wheel)
{
    // The wheel goes one way or the other, never both: the base version passes it on to the
    // parent, so calling it as well would move a rotary slider twice.
    if (auto* slider = findRotarySlider())
        slider->mouseWheelMove(e.getEventRelativeTo(slider), wheel);
    else
        juce::Label::mouseWheelMove(e, wheel);
}

juce::TextEditor* PluginLookAndFeel::SliderLabelComp::createEditorComponent()
{
    auto* textEditor = juce::Label::createEditorComponent();
    // Border and indents are removed to match the label's own zero border from
    // createSliderTextBox; otherwise the number would jump sideways when editing starts.
    textEditor->setBorder({0, 0, 0, 0});
    textEditor->setJustification(getJustificationType());
    textEditor->setTooltip(getTooltip());
    textEditor->setIndents(0, 0);
    return textEditor;
}

//==============================================================================
PluginLookAndFeel::PluginLookAndFeel()
    : fonts(pluginCore::getSharedInstance<Fonts>()), regularFont(fonts->regular), mediumFont(fonts->medium),
      monoFont(fonts->mono)
{
    // Values are ARGB, so 0x80 in front means about half transparent and 0x00 invisible. A colour
    // set on a component overrides this table where the drawing code asks the component, as in
    // box.findColour; a plain findColour in this class reads the table alone.
    setColour(juce::Label::textColourId, juce::Colour(0xffffffff));
    setColour(juce::Slider::textBoxTextColourId, juce::Colour(0xffffffff));
    setColour(juce::Slider::textBoxOutlineColourId, juce::Colour(0x00000000));
    setColour(cornerResizerColourId, juce::Colour(0x80555555));
    setColour(sideBarBackgroundColourId, juce::Colour(0xff232323));
    setColour(freqScaleBackgroundColourId, juce::Colour(0xff101010));
    setColour(keyboardBackgroundColourId, juce::Colour(0xff101010));
    setColour(keyboardWhiteKeyColourId, juce::Colour(0xffbbbbbb));
    setColour(keyboardBlackKeyColourId, juce::Colour(0xff101010));
    setColour(keyboardHighlightColourId, juce::Colour(0xffffffff));
    setColour(keyboardKeyEdgeColourId, juce::Colour(0xff101010));
    setColour(keyboardTextColourId, juce::Colour(0xff555555).darker(0.1f));
    setColour(settingsPanelBackgroundColourId, juce::Colour(0xff323232));
    setColour(cyclingArrowsBackgroundColourId, juce::Colour(0xff323232));
    setColour(buttonBarBackgroundColourId, juce::Colour(0xff232323));
    setColour(colourMapPreviewBackgroundColourId, juce::Colour(0xff232323));
    setColour(pluginCore::TooltipDisplayComponent::backgroundColourId, juce::Colour(0x80232323));
    setColour(freqReadoutBackgroundColourId, juce::Colour(0x80232323));
    setColour(freqReadoutTextColourId, juce::Colour(0xffffffff));
    setColour(juce::CaretComponent::caretColourId, juce::Colour(0xffaaaaaa));
    setColour(juce::TextButton::buttonColourId, juce::Colour(0xff232323));
    setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xffe7e7e7));
    setColour(juce::TextButton::textColourOffId, juce::Colour(0xffe7e7e7));
    setColour(juce::TextButton::textColourOnId, juce::Colour(0xff232323));
    setColour(juce::ComboBox::backgroundColourId, juce::Colour(0xff232323));
    setColour(juce::ComboBox::outlineColourId, juce::Colour(0x00ffffff));
    setColour(juce::ComboBox::textColourId, juce::Colour(0xffffffff));
    setColour(juce::ComboBox::arrowColourId, juce::Colour(0xffffffff));
    setColour(juce::ComboBox::focusedOutlineColourId, juce::Colour(0xffffffff));
    setColour(juce::Slider::backgroundColourId, juce::Colour(0xff323232));
    setColour(juce::Slider::thumbColourId, juce::Colour(0xff232323));
    setColour(juce::Slider::textBoxTextColourId, juce::Colour(0xffffffff));
    setColour(juce::Slider::textBoxHighlightColourId, juce::Colour(0x80ffffff));
    setColour(juce::PopupMenu::backgroundColourId, juce::Colour(0xfa2b2b2b));
    setColour(juce::PopupMenu::textColourId, juce::Colour(0xffeaeaea));
    setColour(juce::PopupMenu::headerTextColourId, juce::Colour(0xff323232));
    setColour(juce::PopupMenu::highlightedBackgroundColourId, juce::Colour(0xfff2f2f2));
    setColour(juce::PopupMenu::highlightedTextColourId, juce::Colour(0xff232323));
    setColour(juce::ScrollBar::thumbColourId, juce::Colour(0xffffffff));
}

PluginLookAndFeel::~PluginLookAndFeel() = default;

//==============================================================================
void PluginLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                             const juce::Colour& backgroundColour,
                                             bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto corner = scaleToEditorWidth(button, 10.0f);

    // Keyboard focus is shown by stronger saturation, a disabled button by half the opacity.
    // Pressed takes precedence over highlighted in the contrast step that follows.
    auto base = backgroundColour.withMultipliedSaturation(button.hasKeyboardFocus(true) ? 1.3f : 0.9f)
                    .withMultipliedAlpha(button.isEnabled() ? 1.0f : 0.5f);
    if (shouldDrawButtonAsDown)
        base = base.contrasting(0.2f);
    else if (shouldDrawButtonAsHighlighted)
        base = base.contrasting(0.05f);
    g.setColour(base);

    const bool isOn = shouldDrawButtonAsDown || button.getToggleState();
    const bool left = button.isConnectedOnLeft(), right = button.isConnectedOnRight();
    const bool top = button.isConnectedOnTop(), bottom = button.isConnectedOnBottom();

    // A button with no connected side is drawn slightly inside its bounds and returns early, so
    // its toggle state adds no outline here.
    if (!(left || right || top || bottom))
    {
        const auto area = insetArea(0.0f, 0.0f, button.getWidth(), button.getHeight(), 1.5f);
        g.fillRoundedRectangle(area, corner);

        if (isInsideButtonBar(button))
        {
            // Painted in the bar's own background colour, the outline covers the outermost pixel
            // of the fill, so the button looks a little smaller than it is.
            g.setColour(findColour(buttonBarBackgroundColourId));
            g.drawRoundedRectangle(area, corner, 2.0f);
        }
        return;
    }

    // Connected buttons fill their full bounds so that neighbours touch without a gap. A corner is
    // rounded only if neither of its two sides is connected: with a neighbour on the right, both
    // left corners stay round and both right corners become square.
    juce::Path outline;
    outline.addRoundedRectangle(0.0f, 0.0f, static_cast<float>(button.getWidth()),
                                static_cast<float>(button.getHeight()), corner, corner, !(left || top),
                                !(right || top), !(left || bottom), !(right || bottom));
    g.fillPath(outline);

    if (isOn)
    {
        g.setColour(button.findColour(juce::ComboBox::focusedOutlineColourId));
        g.strokePath(outline, juce::PathStrokeType(1.0f));
    }
}

juce::Font PluginLookAndFeel::getTextButtonFont(juce::TextButton& button, int)
{
    // The height handed in by JUCE is ignored; the size comes from the button's category and the
    // editor's width.
    return mediumFont.withHeight(getFontSizeFor(button));
}

void PluginLookAndFeel::drawDrawableButton(juce::Graphics& g, juce::DrawableButton& button, bool, bool)
{
    const auto& properties = button.getProperties();

    // Background and shadow are painted by the button itself, before its child image, so the icon
    // ends up on top of both.
    if (static_cast<bool>(properties["bg"]))
    {
        const auto corner = scaleToEditorWidth(button, 10.0f) * 0.5f;
        const auto colour = button.findColour(juce::ComboBox::backgroundColourId);
        const auto area = insetArea(0.0f, 0.0f, button.getWidth(), button.getHeight(), 2.5f);

        g.setColour(button.isMouseButtonDown(false) ? colour.brighter(0.06f) : colour);
        g.fillRoundedRectangle(area, corner);
        // The rim keeps the plain colour while the inside brightens, so a pressed button shows a
        // darker edge.
        g.setColour(colour);
        g.drawRoundedRectangle(area, corner, 2.0f);
    }

    // Comes after the background on purpose of order: a button may have "bg" and "noShadows"
    // together and still gets its background.
    if (static_cast<bool>(properties["noShadows"]))
        return;

    auto* image = button.getCurrentImage();
    if (image == nullptr)
        return;

    // The image is a child of the button, placed by its transform: its outline is in button space.
    const auto outline = image->getOutlineAsPath();

    // The toggled state wins over hovering. A disabled button halves whichever value was chosen,
    // so a toggled one goes from 0.8 to 0.4, and getIconShadowOffset then puts the shadow straight
    // behind the icon.
    auto alpha = button.getToggleState() ? 0.8f : (button.isMouseOver(false) ? 0.6f : 0.4f);
    if (!button.isEnabled())
        alpha *= 0.5f;

    juce::DropShadow(juce::Colours::black.withAlpha(alpha), 2, getIconShadowOffset(button))
        .drawForPath(g, outline);
}

//==============================================================================
void PluginLookAndFeel::drawPopupMenuBackgroundWithOptions(juce::Graphics& g, int width, int height,
                                                           const juce::PopupMenu::Options&)
{
    const auto background = findColour(juce::PopupMenu::backgroundColourId);

    // Without translucent windows (X11 with no compositor) the menu window is opaque and JUCE fills
    // it white first: square corners in the menu's colour, not white ones.
    if (!juce::Desktop::canUseSemiTransparentWindows())
        g.fillAll(background.withAlpha(1.0f));

    g.setColour(background);
    g.fillRoundedRectangle(insetArea(0.0f, 0.0f, width, height, 0.5f), 4.0f);
}

void PluginLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area,
                                          bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                          bool hasSubMenu, const juce::String& text,
                                          const juce::String& shortcutKeyText, const juce::Drawable* icon,
                                          const juce::Colour* textColour)
{
    // Items with an icon are left entirely to JUCE's version, so the filled row for ticked items
    // below applies to items without one.
    if (icon != nullptr)
    {
        juce::LookAndFeel_V4::drawPopupMenuItem(g, area, isSeparator, isActive, isHighlighted, isTicked,
                                                hasSubMenu, text, shortcutKeyText, icon, textColour);
        return;
    }

    if (isSeparator)
    {
        const auto h = std::max(area.getHeight(), 0);
        g.setColour(findColour(juce::PopupMenu::backgroundColourId).contrasting(0.15f));
        // The line is one pixel high and stops 4 pixels short of either side. For a separator 10
        // pixels high it lies at y + 4.
        g.fillRect(area.getX() + 4, area.getY() + h / 2 - 1, std::max(area.getWidth() - 8, 0), 1);
        return;
    }

    const auto plainText = findColour(juce::PopupMenu::textColourId);
    const auto highlightedText = findColour(juce::PopupMenu::highlightedTextColourId);
    // A ticked item that opens a submenu is not filled; it keeps the normal text colour until it
    // is highlighted.
    const bool tickedLeaf = isTicked && !hasSubMenu;

    auto fill = findColour(juce::PopupMenu::highlightedBackgroundColourId);
    auto itemText = plainText;
    // An item's own colour becomes the fill of a ticked row. On other rows it colours the text,
    // and under the mouse it serves as the fill too, because the text then switches to the
    // highlighted colour.
    if (textColour != nullptr)
    {
        if (tickedLeaf)
            fill = *textColour;
        else
        {
            itemText = *textColour;
            if (isTicked || isHighlighted)
                fill = *textColour;
        }
    }

    // Integer division sets the spacing: a row 25 pixels high has a margin of 5, is reduced by 2
    // on each side to 21, and gets a fill 20 high with a corner radius of 5.
    const int margin = area.getHeight() / 5;
    const auto inner = area.reduced(margin / 2);
    const juce::Rectangle<float> fillArea(static_cast<float>(inner.getX()) + 0.5f,
                                          static_cast<float>(inner.getY()) + 0.5f,
                                          std::max(static_cast<float>(inner.getWidth()) - 1.0f, 0.0f),
                                          std::max(static_cast<float>(inner.getHeight()) - 1.0f, 0.0f));
    const auto corner = static_cast<float>(margin);

    // A ticked item shows as a filled row, without a tick mark.
    if (tickedLeaf)
    {
        g.setColour(fill);
        g.fillRoundedRectangle(fillArea, corner);
    }
    if (isHighlighted)
    {
        // The cast selects the overload that takes 0 to 255, where 153 is 60 % opacity; a float
        // would be read on a scale from 0 to 1. Hovered rows thus look softer than ticked ones.
        g.setColour(fill.withAlpha(static_cast<juce::uint8>(153)));
        g.fillRoundedRectangle(fillArea, corner);
    }

    const auto menuFont = getPopupMenuFont();
    const auto fittedHeight = getFittedFontHeight(menuFont, area.getWidth(), area.getHeight(), text);
    // The limit of three quarters of the row height is the same factor with which
    // getIdealPopupMenuItemSize measures the text. Change both together, or the width reserved for
    // an item no longer matches what is drawn.
    const auto font = menuFont.withHeight(
        std::min(static_cast<float>(area.getHeight()) * 0.75f, static_cast<float>(fittedHeight)));

    const auto innerWidth = static_cast<float>(inner.getWidth());
    const auto pad = std::min(static_cast<float>(inner.getHeight()) * 0.2f, innerWidth);
    auto textX = static_cast<float>(inner.getX()) + pad;
    auto textWidth = innerWidth - pad;
    // An inactive item is dimmed unless it is ticked, so the current choice stays readable even
    // when it cannot be picked.
    const auto opacity = (!isActive && !isTicked) ? 0.4f : 1.0f;

    if (hasSubMenu)
    {
        const auto ascent = menuFont.getAscent();
        // Room for the arrow is taken from the text before the text is drawn. With an ascent of
        // 12, 6 pixels are reserved and the triangle is 3 wide and 6 high.
        textWidth -= std::min(std::round(ascent / 2.0f), textWidth);
        const auto ax = textX + textWidth;
        const auto cy = static_cast<float>(inner.getY()) + static_cast<float>(inner.getHeight()) * 0.5f;

        juce::Path arrow;
        arrow.addTriangle(ax, cy - ascent / 4.0f, ax, cy + ascent / 4.0f, ax + ascent / 4.0f, cy);
        g.setColour((isHighlighted ? highlightedText : itemText).withMultipliedAlpha(opacity));
        g.fillPath(arrow);
    }

    g.setColour(((tickedLeaf || isHighlighted) ? highlightedText : itemText).withMultipliedAlpha(opacity));
    textWidth -= std::min(textWidth, 3.0f);
    g.setFont(font);

    const juce::Rectangle<int> textBox(juce::roundToInt(textX), inner.getY(), juce::roundToInt(textWidth),
                                       inner.getHeight());
    g.drawFittedText(text, textBox, juce::Justification::centredLeft, 1, 0.0f);

    // The shortcut shares the text's box and is aligned to its right edge, at three quarters of
    // the item's font size.
    if (shortcutKeyText.isNotEmpty())
    {
        g.setFont(font.withHeight(font.getHeight() * 0.75f).withHorizontalScale(0.95f));
        g.drawText(shortcutKeyText, textBox, juce::Justification::centredRight, true);
    }
}

void PluginLookAndFeel::drawPopupMenuSectionHeader(juce::Graphics& g, const juce::Rectangle<int>& area,
                                                   const juce::String& sectionName)
{
    const auto header = findColour(juce::PopupMenu::headerTextColourId);
    const auto margin = static_cast<int>(static_cast<float>(area.getHeight()) * 0.15f);

    g.setColour(header.contrasting(0.9f));
    g.fillRect(area.getX(), area.getY() + margin, std::max(area.getWidth(), 0),
               std::max(area.getHeight() - 2 * margin, 0));

    const auto font = getPopupMenuFont();
    g.setFont(font.withHeight(font.getHeight() * 0.8f));
    g.setColour(header);

    // Text box and coloured band end at the same height. For a header 20 pixels high, the band
    // starts at 3 and is 14 high; the text box starts at 1 and is 16 high; both end at 17.
    const auto pad = static_cast<int>(static_cast<float>(area.getHeight()) * 0.2f);
    g.drawFittedText(sectionName, area.getX() + pad, area.getY() + pad / 4, area.getWidth() - pad,
                     area.getHeight() - pad, juce::Justification::bottomLeft, 1);
}

juce::Font PluginLookAndFeel::getPopupMenuFont()
{
    // One thirty-fifth of the editor's width, but at least 11 pixels: a width of 909 gives about
    // 26, while 350 would give 10 and is raised to 11. editorWidth must be current before a menu
    // opens, since this method is given no component to measure.
    return mediumFont.withHeight(std::max(static_cast<float>(editorWidth) * (1.0f / 35.0f), 11.0f));
}

void PluginLookAndFeel::getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator,
                                                  int standardMenuItemHeight, int& idealWidth,
                                                  int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        // A separator takes a tenth of the standard row height, or 10 pixels if no standard height
        // is given.
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 10 : 10;
        return;
    }

    const auto font = getPopupMenuFont();
    idealHeight =
        standardMenuItemHeight > 0 ? standardMenuItemHeight : juce::roundToInt(font.getHeight() * 0.8f);

    const auto textWidth = static_cast<int>(
        std::ceil(font.withHeight(static_cast<float>(idealHeight) * 0.75f).getStringWidthFloat(text)));
    // One row height is added to the text for the padding at its sides, and an item is at least
    // twice as wide as high. With a height of 20, text 30 pixels wide gives 50, and text 10 wide
    // gives 40.
    idealWidth = std::max(2 * idealHeight, textWidth + idealHeight);
}

int PluginLookAndFeel::getPopupMenuBorderSizeWithOptions(const juce::PopupMenu::Options&)
{
    return 3;
}

//==============================================================================
void PluginLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                     juce::ComboBox& box)
{
    // The button area passed in is not used: no arrow is drawn, and positionComboBoxText gives the
    // text the full width.
    const auto corner = scaleToEditorWidth(box, 10.0f);
    const auto background = box.findColour(juce::ComboBox::backgroundColourId);
    const auto area = insetArea(0.0f, 0.0f, width, height, 2.5f);

    g.setColour(box.isMouseOverOrDragging(true) ? background.brighter(0.06f) : background);
    g.fillRoundedRectangle(area, corner);
    g.setColour(background);
    g.drawRoundedRectangle(area, corner, 2.0f);
}

juce::Font PluginLookAndFeel::getComboBoxFont(juce::ComboBox& box)
{
    return mediumFont.withHeight(getFontSizeFor(box));
}

juce::Label* PluginLookAndFeel::createComboBoxTextBox(juce::ComboBox&)
{
    auto* label = new juce::Label({}, {});
    // Clicks must fall through the label, which covers the whole box, so that the box itself
    // receives them and opens its menu.
    label->setInterceptsMouseClicks(false, false);
    return label;
}

void PluginLookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    // The label's height set here also decides the row height of the menu, see
    // getOptionsForComboBoxPopupMenu.
    label.setBounds(0, 0, box.getWidth(), box.getHeight());
    label.setFont(getComboBoxFont(box));
}

juce::PopupMenu::Options PluginLookAndFeel::getOptionsForComboBoxPopupMenu(juce::ComboBox& box,
                                                                           juce::Label& label)
{
    const int numItems = box.getNumItems();
    // A positive "numCol" fixes the number of columns, as minimum and maximum alike. Without it
    // the minimum is 1 and the maximum 0, which leaves the upper limit to JUCE.
    const int columns = box.getProperties().getWithDefault("numCol", -1);

    // With an editor as parent the menu opens inside it; without one the parent is null and the
    // menu becomes a desktop window. Rows are 85 % of the label's height, so 40 pixels give 34.
    auto options =
        juce::PopupMenu::Options()
            .withParentComponent(findParentEditor(box))
            .withTargetComponent(&box)
            .withInitiallySelectedItem(box.getSelectedId())
            .withItemThatMustBeVisible(numItems > 0 ? box.getItemId(numItems - 1) : 0)
            .withMinimumWidth(box.getWidth())
            .withMinimumNumColumns(columns > 0 ? columns : 1)
            .withMaximumNumColumns(columns > 0 ? columns : 0)
            .withPreferredPopupDirection(juce::PopupMenu::Options::PopupDirection::downwards)
            .withStandardItemHeight(juce::roundToInt(static_cast<float>(label.getHeight()) * 0.85f));
    return options;
}

juce::Font PluginLookAndFeel::getLabelFont(juce::Label& label)
{
    return mediumFont.withHeight(getFontSizeFor(label));
}

//==============================================================================
int PluginLookAndFeel::getSliderThumbRadius(juce::Slider&)
{
    return 1;
}

void PluginLookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height,
                                         float sliderPosProportional, float rotaryStartAngle,
                                         float rotaryEndAngle, juce::Slider& slider)
{
    // Ordinary rotary sliders keep JUCE's dial. A button slider is drawn as a horizontal bar
    // instead, and the start and end angles play no part.
    if (!isButtonSlider(slider))
    {
        juce::LookAndFeel_V4::drawRotarySlider(g, x, y, width, height, sliderPosProportional,
                                               rotaryStartAngle, rotaryEndAngle, slider);
        return;
    }

    const auto corner = scaleToEditorWidth(slider, 10.0f);
    const auto colour = slider.findColour(juce::Slider::thumbColourId);
    const auto outer = insetArea(static_cast<float>(x), static_cast<float>(y), width, height, 2.5f);

    g.setColour(colour);
    g.fillRoundedRectangle(outer, corner);

    {
        // The clip keeps the bar's fill and outline within the rounded corners, where a short bar
        // would otherwise stick out. The saved state ends with this block, so the final rim is
        // drawn unclipped.
        juce::Graphics::ScopedSaveState state(g);
        juce::Path clip;
        clip.addRoundedRectangle(insetArea(static_cast<float>(x), static_cast<float>(y), width, height, 2.0f),
                                 corner);
        g.reduceClipRegion(clip);

        const bool reversed = static_cast<bool>(slider.getProperties()["reversed"]);
        const auto share = reversed ? 1.0f - sliderPosProportional : sliderPosProportional;
        // At a width of 100 and a position of 0.25 the bar is 25 wide from the left, or 75 from
        // the right when "reversed" is set. The limit of width - 5 equals the width of the outer
        // area, so a full bar ends exactly at its edge.
        const auto barWidth =
            static_cast<float>(std::min(width - 5, static_cast<int>(static_cast<float>(width) * share)));
        const auto bar = reversed ? outer.withLeft(outer.getRight() - barWidth) : outer.withWidth(barWidth);

        if (barWidth > 0.0f)
        {
            g.setColour(colour.brighter(0.06f));
            g.fillRoundedRectangle(bar, corner);
            g.setColour(colour);
            g.drawRoundedRectangle(bar, corner, 2.0f);
        }
    }

    // Drawn last, so that the rim lies over the ends of the bar.
    g.setColour(colour);
    g.drawRoundedRectangle(outer, corner, 2.0f);
}

juce::Label* PluginLookAndFeel::createSliderTextBox(juce::Slider& slider)
{
    // The slider that asked for the text box takes ownership of it.
    auto* label = new SliderLabelComp();
    label->setTooltip(slider.getTooltip());

    const auto style = slider.getSliderStyle();
    if (style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearBar ||
        style == juce::Slider::TwoValueHorizontal || style == juce::Slider::ThreeValueHorizontal)
    {
        label->setJustificationType(juce::Justification::centredRight);
    }
    else
    {
        // Read once, while the text box is created, so "justification" has to be set on the slider
        // before that. Any other value, or none, centres the text.
        const auto justification = slider.getProperties()["justification"].toString();
        label->setJustificationType(justification == "left"    ? juce::Justification::centredLeft
                                    : justification == "right" ? juce::Justification::centredRight
                                                               : juce::Justification::centred);
    }

    if (isButtonSlider(slider))
        label->getProperties().set("cat", 4);

    label->setKeyboardType(juce::TextInputTarget::decimalKeyboard);

    const auto text = slider.findColour(juce::Slider::textBoxTextColourId);
    const auto background = slider.findColour(juce::Slider::textBoxBackgroundColourId);
    const auto outline = slider.findColour(juce::Slider::textBoxOutlineColourId);
    const auto highlight = slider.findColour(juce::Slider::textBoxHighlightColourId);
    const bool isBar = style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical;

    label->setColour(juce::Label::textColourId, text);
    label->setColour(juce::Label::textWhenEditingColourId, text);
    label->setColour(juce::TextEditor::textColourId, text);
    // In the bar styles the text lies on the bar, so the label stays transparent and the bar shows
    // through. While editing it gets the slider's background instead.
    label->setColour(juce::Label::backgroundColourId, isBar ? juce::Colour(0x00000000) : background);
    label->setColour(juce::Label::backgroundWhenEditingColourId, background);
    label->setColour(juce::Label::outlineColourId, outline);
    // The TextEditor colours are set on the label because it hands its explicit colours to the
    // editor it opens.
    label->setColour(juce::TextEditor::outlineColourId, outline);
    label->setColour(juce::TextEditor::focusedOutlineColourId, outline);
    label->setColour(juce::TextEditor::highlightColourId, highlight);
    label->setColour(juce::TextEditor::highlightedTextColourId, highlight.contrasting(0.8f));

    label->setBorderSize({0, 0, 0, 0});
    return label;
}

juce::Slider::SliderLayout PluginLookAndFeel::getSliderLayout(juce::Slider& slider)
{
    // Slider and text box both get the full area, which puts the value on top of the bar. This
    // relies on SliderLabelComp forwarding the mouse.
    if (isRotary(slider.getSliderStyle()) && isButtonSlider(slider))
    {
        juce::Slider::SliderLayout layout;
        layout.sliderBounds = slider.getLocalBounds();
        layout.textBoxBounds = slider.getLocalBounds();
        return layout;
    }

    return juce::LookAndFeel_V2::getSliderLayout(slider);
}

//==============================================================================
void PluginLookAndFeel::drawCornerResizer(juce::Graphics& g, int w, int h, bool isMouseOver,
                                          bool isMouseDragging)
{
    const auto colour = findColour(cornerResizerColourId);
    g.setColour((isMouseOver || isMouseDragging) ? colour.brighter(0.2f) : colour.darker(0.3f));

    const auto width = static_cast<float>(w), height = static_cast<float>(h);
    // The triangle fills the bottom right corner, with sides of 60 % of the shorter edge: in a 20
    // x 20 area it runs from (20, 8) to (8, 20).
    const auto side = std::min(width, height) * 0.6f;

    juce::Path triangle;
    triangle.addTriangle(width, height, width, height - side, width - side, height);
    g.fillPath(triangle);
}

void PluginLookAndFeel::drawResizableFrame(juce::Graphics& g, int w, int h,
                                           const juce::BorderSize<int>& border)
{
    if (border.isEmpty())
        return;

    juce::Graphics::ScopedSaveState state(g);
    // The inside of the frame is cut out of the clip region, so the outline cannot paint over the
    // content.
    g.excludeClipRegion(
        {border.getLeft(), border.getTop(), w - border.getLeftAndRight(), h - border.getTopAndBottom()});
    g.setColour(findColour(juce::PopupMenu::backgroundColourId).contrasting(0.01f));
    g.drawRoundedRectangle(insetArea(0.0f, 0.0f, w, h, 0.5f), 3.0f, 1.0f);
}

} // namespace ov::kelo
