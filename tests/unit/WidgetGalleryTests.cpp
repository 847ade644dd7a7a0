/*
 * Draws the product's widgets in their various states on one canvas and writes it as two PNG
 * files, at scale 1 and 2. Most widgets are real components; menu items and hover or press states
 * go through small previews that call the look-and-feel directly with fixed flags. The test lays
 * out rows with a running y, shows the editor in a real window, snapshots the combo box popup,
 * closes it, hovers a button and paints the popup's picture over the editor's. The checks cover
 * sizes, hover and tooltip, not the pixels drawn.
 */
#include "X11AtomGuard.h"
#include "framework/gui/look/TooltipDisplayComponent.h"
#include "interface/look/IconPaths.h"
#include "interface/look/InterfaceHelpers.h"
#include "interface/look/PluginLookAndFeel.h"
#include "support/FrameworkTestProcessor.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using ov::kelo::PluginLookAndFeel;

namespace
{
const juce::Colour panelColour(0xff323232), sideBarColour(0xff232323);

/** An editor-sized canvas in the product's panel grey; every widget below lives inside it, so the
    design-space sizes apply as in the plug-in. */
class GalleryEditor : public juce::AudioProcessorEditor
{
public:
    GalleryEditor(juce::AudioProcessor& owner, int width, int height) : AudioProcessorEditor(owner)
    {
        setSize(width, height);
    }

    void paint(juce::Graphics& g) override
    {
        g.fillAll(panelColour);
        g.setColour(juce::Colours::grey);
        g.setFont(13.0f);
        for (const auto& caption : captions)
            g.drawText(caption.second, caption.first, juce::Justification::bottomLeft);
    }

    // Only records the caption; paint draws it at the bottom left of its area, so an area from y -
    // 24 with height 22 puts the text just above a widget at y. Nothing is repainted here, so
    // captions belong before the editor is shown.
    void caption(juce::Rectangle<int> area, const juce::String& text) { captions.emplace_back(area, text); }

private:
    std::vector<std::pair<juce::Rectangle<int>, juce::String>> captions;
};

/** A popup menu drawn by the look-and-feel as the menu window would: background, then each item in
    its column, at the sizes the look asks for. */
class MenuPreview : public juce::Component
{
public:
    // The test fills these by position, and all but the text are bools, so changing the order here
    // would silently change which state an item shows.
    struct Item
    {
        juce::String text;
        bool separator = false;
        bool header = false;
        bool active = true;
        bool highlighted = false;
        bool ticked = false;
        bool subMenu = false;
    };

    // Measures everything up front, so the component knows its size before it is placed: each
    // column gets the width of the widest item, and the height is that of the tallest column, plus
    // the border on every side. The number of columns must be at least 1, as it is a divisor.
    MenuPreview(PluginLookAndFeel& lookToUse, std::vector<Item> menuItems, int columns, int itemHeight)
        : look(lookToUse), items(std::move(menuItems)), numColumns(columns), standardHeight(itemHeight)
    {
        // Rounds up, so the last columns may be short or empty: 7 items in 3 columns give 3, 3 and
        // 1, and 4 items give 2, 2 and 0.
        const int perColumn = ((int)items.size() + numColumns - 1) / numColumns;
        int width = 0;
        for (const auto& item : items)
        {
            int w = 0, h = 0;
            look.getIdealPopupMenuItemSize(item.text, item.separator, standardHeight, w, h);
            width = std::max(width, w);
        }
        columnWidth = width;
        const auto border = look.getPopupMenuBorderSizeWithOptions({});
        int tallest = 0;
        for (int c = 0; c < numColumns; ++c)
        {
            int height = 0;
            for (int i = c * perColumn; i < std::min((int)items.size(), (c + 1) * perColumn); ++i)
                height += heightOf(items[(size_t)i]);
            tallest = std::max(tallest, height);
        }
        setSize(2 * border + numColumns * columnWidth, 2 * border + tallest);
    }

    void paint(juce::Graphics& g) override
    {
        look.drawPopupMenuBackgroundWithOptions(g, getWidth(), getHeight(), {});
        const auto border = look.getPopupMenuBorderSizeWithOptions({});
        // Must split the items exactly as the constructor did, or rows would run outside the size
        // worked out there.
        const int perColumn = ((int)items.size() + numColumns - 1) / numColumns;
        for (int c = 0; c < numColumns; ++c)
        {
            int y = border;
            for (int i = c * perColumn; i < std::min((int)items.size(), (c + 1) * perColumn); ++i)
            {
                const auto& item = items[(size_t)i];
                const juce::Rectangle<int> area(border + c * columnWidth, y, columnWidth, heightOf(item));
                // A header is drawn without state flags and wins over a separator if both are set.
                // The empty arguments of an ordinary item are shortcut text, icon and text colour.
                if (item.header)
                    look.drawPopupMenuSectionHeader(g, area, item.text);
                else
                    look.drawPopupMenuItem(g, area, item.separator, item.active, item.highlighted,
                                           item.ticked, item.subMenu, item.text, {}, nullptr, nullptr);
                y += area.getHeight();
            }
        }
    }

private:
    // Asks the look with the same arguments as the constructor's width pass; sizing and painting
    // both use it, so the rows add up to the measured height. The width that comes back is
    // dropped.
    int heightOf(const Item& item) const
    {
        int w = 0, h = 0;
        look.getIdealPopupMenuItemSize(item.text, item.separator, standardHeight, w, h);
        return h;
    }

    PluginLookAndFeel& look;
    std::vector<Item> items;
    int numColumns;
    int standardHeight;
    int columnWidth = 0;
};

/** A text button drawn in a given hover and press state by the look-and-feel. */
class ButtonStatePreview : public juce::Component
{
public:
    ButtonStatePreview(PluginLookAndFeel& lookToUse, const juce::String& text, bool over, bool down)
        : look(lookToUse), highlighted(over), pressed(down)
    {
        button.setButtonText(text);
        // Added without being made visible: the button lends its text, colours and size to the
        // look but never paints itself, so its own hover state cannot get into the picture.
        addChildComponent(button);
    }

    // The look's button calls are passed no size and have only the button to read it from, so it
    // has to follow the preview's bounds.
    void resized() override { button.setBounds(getLocalBounds()); }

    void paint(juce::Graphics& g) override
    {
        look.drawButtonBackground(g, button, button.findColour(juce::TextButton::buttonColourId), highlighted,
                                  pressed);
        look.drawButtonText(g, button, highlighted, pressed);
    }

private:
    PluginLookAndFeel& look;
    juce::TextButton button;
    bool highlighted, pressed;
};

/** Text in a given font, for the faces that no label uses. */
class FontSample : public juce::Component
{
public:
    FontSample(juce::Font f, const juce::String& sample) : font(f), text(sample) {}

    void paint(juce::Graphics& g) override
    {
        g.setColour(juce::Colours::white);
        g.setFont(font.withHeight((float)getHeight() * 0.8f));
        g.drawText(text, getLocalBounds(), juce::Justification::centredLeft);
    }

private:
    juce::Font font;
    juce::String text;
};

// Shows the corner resizer in a fixed hover state, never as being dragged, on black rather than
// the panel grey.
class CornerPreview : public juce::Component
{
public:
    CornerPreview(PluginLookAndFeel& lookToUse, bool over) : look(lookToUse), mouseOver(over) {}

    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colours::black);
        look.drawCornerResizer(g, getWidth(), getHeight(), mouseOver, false);
    }

private:
    PluginLookAndFeel& look;
    bool mouseOver;
};

// Builds a toggle button with an icon and a colour for each state; the caller owns it. Both paths
// may be the same, and then only the colours tell off from on.
std::unique_ptr<juce::DrawableButton> makeIconButton(const juce::Path& off, const juce::Path& on,
                                                     bool toggled)
{
    auto button = std::make_unique<juce::DrawableButton>("icon", juce::DrawableButton::ImageFitted);
    button->setClickingTogglesState(true);
    ov::kelo::setButtonIcons(*button, off, juce::Colour(0xff808080), on, juce::Colour(0xffeeeeee),
                             juce::Colour(0xffbfbfbf), juce::Colour(0xffeeeeee));
    button->setToggleState(toggled, juce::dontSendNotification);
    return button;
}

// The ASSERT macros return from this function only, so a failure here marks the test as failed
// while the caller goes on.
void writePng(const juce::Image& image, const juce::String& name)
{
    auto folder = juce::File(KELO_TEST_OUTPUT_DIR);
    ASSERT_TRUE(folder.createDirectory());
    const auto file = folder.getChildFile(name);
    // FileOutputStream appends to an existing file, so an image from an earlier run has to go
    // first.
    file.deleteFile();
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk());
    juce::PNGImageFormat png;
    ASSERT_TRUE(png.writeImageToStream(image, out));
}
} // namespace

TEST(WidgetGalleryOnScreen, EveryProductWidgetDrawnWithTheProductLook)
{
    // On screen, so that the pointer can hover a button and the tooltip strip can show its tooltip.
    if (!kelotest::X11AtomGuard::isDisplayAvailable())
        GTEST_SKIP() << "no display";
    // Parks the pointer outside the editor, whose top left corner goes to (40, 40), so nothing is
    // hovered until the test moves the pointer again.
    kelotest::X11AtomGuard::movePointer(5, 5);

    kelotest::ScopedDataRoot root;
    kelotest::FrameworkTestProcessor processor;
    PluginLookAndFeel look;
    const int width = 1100, height = 900;
    look.editorWidth = width;
    look.editorHeight = height;

    // As in the plug-in, the product look is the default while widgets are made: they build their
    // text boxes through it.
    juce::LookAndFeel::setDefaultLookAndFeel(&look);
    GalleryEditor editor(processor, width, height);
    std::vector<std::unique_ptr<juce::Component>> owned;
    // Places a widget and keeps it alive: addAndMakeVisible takes no ownership here, so the widget
    // is held in owned until the end. The returned reference stays valid, because the move passes
    // on the pointer and leaves the widget where it is.
    auto add = [&](std::unique_ptr<juce::Component> c, juce::Rectangle<int> bounds) -> juce::Component&
    {
        auto& ref = *c;
        editor.addAndMakeVisible(ref);
        ref.setBounds(bounds);
        owned.push_back(std::move(c));
        return ref;
    };

    // Combo box, closed; its real popup in three columns below it; beside it, menu items drawn by
    // the look in the states a combo box does not show (highlighted, sub-menu).
    editor.caption({20, 0, 400, 22}, "combo box and its popup (numCol 3)");
    auto combo = std::make_unique<juce::ComboBox>();
    combo->addSectionHeading("Perceptual");
    // Ids count up from the number given: gray to cividis get 1 to 7, turbo to voltage 20 to 23.
    // So id 22, disabled below, is ember, and the selected id 3 is viridis.
    combo->addItemList({"gray", "cubehelix", "viridis", "plasma", "inferno", "magma", "cividis"}, 1);
    combo->addSeparator();
    combo->addItemList({"turbo", "amber", "ember", "voltage"}, 20);
    combo->setItemEnabled(22, false);
    combo->setSelectedId(3, juce::dontSendNotification);
    combo->getProperties().set("numCol", 3);
    combo->setJustificationType(juce::Justification::centred);
    combo->setTooltip("Colour map");
    auto& box = static_cast<juce::ComboBox&>(add(std::move(combo), {20, 24, 260, 44}));

    std::vector<MenuPreview::Item> items{
        {"plasma"},
        {"inferno", false, false, true, true},
        {"magma", false, false, true, true, true},
        {"", true},
        {"More maps", false, false, true, false, false, true},
        {"More maps", false, false, true, true, false, true},
    };
    const int itemHeight = juce::roundToInt((float)box.getHeight() * 0.85f);
    auto menu = std::make_unique<MenuPreview>(look, items, 1, itemHeight);
    const auto menuSize = menu->getBounds();
    editor.caption({760, 0, 340, 22}, "items drawn: highlighted, ticked, sub-menu");
    add(std::move(menu), menuSize.withPosition(760, 24));

    // Button sliders, normal and reversed.
    int y = std::max(24 + menuSize.getHeight(), 300) + 30;
    // Here y is 330, or more if the menu preview reaches below 300. Later rows add the height of
    // the row before and a gap, so changing one height moves all that follows.
    editor.caption({20, y - 24, 500, 22}, "button sliders: 0.3, 0.7 reversed, 1.0");
    struct SliderCase
    {
        double value;
        bool reversed;
    };
    int x = 20;
    // The range is 140 wide and starts at -140, which gives the proportions in the caption: (-98 +
    // 140) / 140 = 0.3, (-42 + 140) / 140 = 0.7, and 1.0 at the top.
    for (const auto c : {SliderCase{-98.0, false}, SliderCase{-42.0, true}, SliderCase{0.0, false}})
    {
        auto slider = std::make_unique<juce::Slider>(juce::Slider::RotaryHorizontalVerticalDrag,
                                                     juce::Slider::TextBoxBelow);
        // Setting a property triggers no repaint in JUCE, so these are set before the slider is
        // placed and drawn.
        slider->getProperties().set("buttonSlider", true);
        slider->getProperties().set("reversed", c.reversed);
        slider->setRange(-140.0, 0.0, 1.0);
        slider->setTextValueSuffix(" dB");
        slider->setValue(c.value, juce::dontSendNotification);
        add(std::move(slider), {x, y, 240, 44});
        x += 260;
    }

    // Text buttons: plain, on, hover, pressed; a connected group; buttons inside a button bar.
    y += 44 + 34;
    editor.caption({20, y - 24, 600, 22},
                   "text buttons: off, on, hover, pressed; connected group; in a button bar");
    auto plain = std::make_unique<juce::TextButton>("Classic");
    add(std::move(plain), {20, y, 130, 44});
    auto on = std::make_unique<juce::TextButton>("Enhanced");
    on->setToggleState(true, juce::dontSendNotification);
    add(std::move(on), {160, y, 130, 44});
    add(std::make_unique<ButtonStatePreview>(look, "Hover", true, false), {300, y, 130, 44});
    add(std::make_unique<ButtonStatePreview>(look, "Pressed", false, true), {440, y, 130, 44});

    x = 600;
    const juce::StringArray scales{"Linear", "Log", "Mel"};
    for (int i = 0; i < scales.size(); ++i)
    {
        auto b = std::make_unique<juce::TextButton>(scales[i]);
        // Inner edges are joined and outer ones left free: Linear connects on the right, Mel on
        // the left, and Log, the one switched on, on both sides.
        int flags = 0;
        if (i > 0)
            flags |= juce::Button::ConnectedOnLeft;
        if (i < scales.size() - 1)
            flags |= juce::Button::ConnectedOnRight;
        b->setConnectedEdges(flags);
        b->setToggleState(i == 1, juce::dontSendNotification);
        add(std::move(b), {x, y, 100, 44});
        x += 100;
    }

    y += 44 + 14;
    auto bar = std::make_unique<juce::Component>();
    bar->getProperties().set("buttonBar", true);
    auto& barRef = add(std::move(bar), {20, y, 420, 50});
    std::vector<std::unique_ptr<juce::TextButton>> barButtons;
    for (int i = 0; i < 3; ++i)
    {
        barButtons.push_back(std::make_unique<juce::TextButton>(juce::StringArray{"512", "1024", "2048"}[i]));
        barButtons.back()->setToggleState(i == 2, juce::dontSendNotification);
        barRef.addAndMakeVisible(*barButtons.back());
        barButtons.back()->setBounds(5 + i * 137, 3, 137, 44);
    }

    // Icon buttons with their shadows, on the side bar's grey.
    y += 50 + 34;
    editor.caption({20, y - 24, 700, 22}, "icon buttons: off, on, with \"bg\", without shadows, disabled");
    struct IconCase
    {
        juce::Path off, on;
        bool toggled, background, noShadows, disabled;
    };
    namespace IconPaths = ov::kelo::IconPaths;
    const std::vector<IconCase> icons{
        {IconPaths::getFreezeIcon(), IconPaths::getFreezeIcon(), false, false, false, false},
        {IconPaths::getFreezeIcon(), IconPaths::getFreezeIcon(), true, false, false, false},
        {IconPaths::getSettingsIcon(), IconPaths::getSettingsPanelIcon(), false, false, false, false},
        {IconPaths::getSettingsIcon(), IconPaths::getSettingsPanelIcon(), true, false, false, false},
        {IconPaths::getExportIcon(), IconPaths::getExportIcon(), false, true, false, false},
        {IconPaths::getFullViewIcon(), IconPaths::getStandardViewIcon(), false, false, true, false},
        {IconPaths::getFullViewIcon(), IconPaths::getStandardViewIcon(), true, false, true, false},
        {IconPaths::getAutoFreezeIcon(), IconPaths::getAutoFreezeIcon(), false, true, false, true},
    };
    x = 20;
    juce::DrawableButton* firstIconButton = nullptr;
    for (const auto& icon : icons)
    {
        auto button = makeIconButton(icon.off, icon.on, icon.toggled);
        // Remembers the freeze button in its off state for the hover further down; the pointer
        // stays valid until owned is cleared.
        if (firstIconButton == nullptr)
            firstIconButton = button.get();
        button->getProperties().set("bg", icon.background);
        button->getProperties().set("noShadows", icon.noShadows);
        button->setEnabled(!icon.disabled);
        add(std::move(button), {x, y, 60, 60});
        x += 72;
    }
    auto wordmark = IconPaths::getWordmarkIcon();
    // A quarter turn counter-clockwise, hence the tall, narrow box. From y - 20 with height 100 it
    // is centred at y + 30, like the row of 60 pixel icons.
    wordmark.applyTransform(juce::AffineTransform::rotation(-juce::MathConstants<float>::halfPi));
    add(makeIconButton(wordmark, wordmark, false), {x + 10, y - 20, 40, 100});

    // A label in each font.
    y += 60 + 50;
    editor.caption({20, y - 24, 600, 22}, "labels: cat 0, 1, 2, 4 (medium); regular and mono faces");
    x = 20;
    for (const auto category : {0, 1, 2, 4})
    {
        auto label = std::make_unique<juce::Label>("label", "Level " + juce::String(category));
        label->getProperties().set("cat", category);
        add(std::move(label), {x, y, 180, 40});
        x += 190;
    }
    y += 44;
    add(std::make_unique<FontSample>(look.regularFont, "Regular: Frequency range 20 Hz to 20 kHz"),
        {20, y, 500, 26});
    add(std::make_unique<FontSample>(look.monoFont, "Mono: 440.00 Hz A4  1234567890"), {540, y, 500, 26});

    // The tooltip strip with a bold run, and the corner resizer.
    y += 26 + 40;
    editor.caption(
        {20, y - 24, 600, 22},
        "tooltip strip showing the hovered freeze button's tooltip; corner resizer, normal and hovered");
    auto tooltipStrip = std::make_unique<ov::pluginCore::TooltipDisplayComponent>();
    tooltipStrip->hostHasFocus = [] { return true; };
    tooltipStrip->defaultText = "No tooltip here";
    auto& strip =
        static_cast<ov::pluginCore::TooltipDisplayComponent&>(add(std::move(tooltipStrip), {20, y, 900, 32}));
    strip.layoutRichText();
    add(std::make_unique<CornerPreview>(look, false), {940, y - 8, 48, 48});
    add(std::make_unique<CornerPreview>(look, true), {1000, y - 8, 48, 48});

    // Lives on the stack and not in owned, so the editor only refers to it; being declared after
    // the editor, it is destroyed first.
    juce::ResizableCornerComponent resizer(&editor, nullptr);
    editor.addAndMakeVisible(resizer);
    resizer.setBounds(width - 24, height - 24, 24, 24);

    editor.setTopLeftPosition(40, 40);
    // A real window is needed, since the hover below depends on mouse events from the X server.
    editor.addToDesktop(0);
    editor.setVisible(true);
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return editor.isShowing(); }, 2000));

    // The popup first: while it is open it blocks the rest of the editor, tooltips included.
    box.showPopup();
    juce::Component* popup = nullptr;
    ASSERT_TRUE(kelotest::pumpMessagesUntil(
        [&]
        {
            // Looks for a visible child that has children itself, is at least as wide as the box
            // and lies lower down. The loop does not stop at a match, and later children lie in
            // front, so the front-most match is kept.
            for (auto* child : editor.getChildren())
                if (child->isVisible() && child->getNumChildComponents() > 0 &&
                    child->getWidth() >= box.getWidth() && dynamic_cast<juce::ComboBox*>(child) == nullptr &&
                    child->getY() > box.getY())
                    popup = child;
            return popup != nullptr;
        }));
    // Bounds and a snapshot for each scale are taken now, because the popup component goes away
    // once it is hidden.
    const auto popupBounds = popup->getBounds();
    const auto popupImages =
        std::make_pair(popup->createComponentSnapshot(popup->getLocalBounds(), true, 1.0f),
                       popup->createComponentSnapshot(popup->getLocalBounds(), true, 2.0f));
    box.hidePopup();
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return !box.isPopupActive(); }));
    kelotest::pumpMessagesFor(100);

    // Hover the freeze button: its hover image and shadow, and its tooltip in the strip.
    auto& hovered = *firstIconButton;
    hovered.setTooltip("Shift-click the picture to **freeze** it; right-click for the menu.");
    kelotest::X11AtomGuard::movePointer(hovered.getScreenBounds().getCentreX(),
                                        hovered.getScreenBounds().getCentreY());
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return strip.getShownTooltip() == hovered.getTooltip(); }));
    EXPECT_TRUE(hovered.isMouseOver());
    kelotest::pumpMessagesFor(100);

    for (const auto scale : {1.0f, 2.0f})
    {
        auto image = editor.createComponentSnapshot(editor.getLocalBounds(), true, scale);
        EXPECT_EQ(image.getWidth(), juce::roundToInt(width * scale));
        {
            // The closed popup is missing from the editor's snapshot, so its picture is laid over
            // it. That picture was taken at the same scale, so only the position is multiplied: x
            // = 20 becomes 40 at scale 2. The block ends the Graphics before the image is written.
            juce::Graphics g(image);
            const auto& popupImage = scale == 1.0f ? popupImages.first : popupImages.second;
            g.drawImageAt(popupImage, juce::roundToInt((float)popupBounds.getX() * scale),
                          juce::roundToInt((float)popupBounds.getY() * scale));
        }
        writePng(image, scale == 1.0f ? "widget-gallery.png" : "widget-gallery@2x.png");
    }

    // Takes things apart from the inside out: the bar lets go of its buttons, then the editor of
    // its children, and only then are the widgets deleted. barRef refers to a widget in owned, so
    // it must not be used after the clear.
    editor.removeFromDesktop();
    for (auto& b : barButtons)
        barRef.removeChildComponent(b.get());
    editor.removeAllChildren();
    owned.clear();
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}
