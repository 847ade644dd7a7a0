/*
 * Checks the about panel's layout, texts, clicks and drawing. One fixture puts the panel into a
 * test editor of 1818 by 1000 with the plug-in's look, and the layout and text tests read its
 * labels directly. A second fixture builds on it and records the pages the panel asks to open. The
 * tests that click need a real window, so they skip themselves without a display; the picture test
 * draws into an image and needs none.
 */
#include "EditorTestSupport.h"
#include "ScreenTestSupport.h"
#include "TestPictures.h"
#include "engine/AudioPluginAudioProcessor.h"
#include "framework/gui/editor/WebPageOpener.h"
#include "interface/AboutComponent.h"
#include "interface/SideBarComponent.h"
#include "interface/look/PluginLookAndFeel.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using ov::kelo::AboutComponent;
using ov::kelo::AudioPluginAudioProcessor;
using ov::kelo::PluginLookAndFeel;

namespace
{
struct AboutPanel : ::testing::Test
{
    AboutPanel()
    {
        editor.setLookAndFeel(&look);
        editor.addAndMakeVisible(panel);
        panel.setBounds(editor.getLocalBounds());
    }
    // Takes the look off while both it and the editor still live, since a component does not own
    // its look.
    ~AboutPanel() override { editor.setLookAndFeel(nullptr); }

    /** The link's width as the panel must measure it: its text in the label font of its look. */
    static int textWidth(juce::Label& label)
    {
        const auto font = label.getLookAndFeel().getLabelFont(label);
        return (int)std::ceil(font.getStringWidthFloat(label.getText()));
    }

    // Declared first, so that the data folder is in place before the processor is built and goes
    // only after the processor has been destroyed.
    kelotest::ScopedDataRoot root;
    AudioPluginAudioProcessor processor;
    PluginLookAndFeel look;
    kelotest::TestEditor editor{processor, 1818, 1000};
    AboutComponent panel{processor};
};
} // namespace

TEST_F(AboutPanel, LayoutAtTheDesignSize)
{
    // The margin is 30 on each side: 1818 - 60 = 1758 wide, and the footer ends at 923 + 47 = 970.
    // The rows for name, info and credit overlap, as the name ends at 453 and the info starts at
    // 422.
    EXPECT_EQ(panel.getFooterLabel().getBounds(), juce::Rectangle<int>(30, 923, 1758, 47));
    EXPECT_EQ(panel.getYearLabel().getBounds(), panel.getFooterLabel().getBounds());
    EXPECT_EQ(panel.getNameLabel().getBounds(), juce::Rectangle<int>(30, 171, 1758, 282));
    EXPECT_EQ(panel.getInfoLabel().getBounds(), juce::Rectangle<int>(30, 422, 1758, 75));
    EXPECT_EQ(panel.getCreditLabel().getBounds(), juce::Rectangle<int>(30, 466, 1758, 150));

    // The link row is (30, 616, 1758, 75); the label covers only its text, centred on it.
    auto& link = panel.getLinkLabel();
    // The width depends on the fonts at hand, so it is measured rather than written down. A text
    // 400 wide would put the link at 30 + (1758 - 400) / 2 = 709.
    const int t = textWidth(link);
    EXPECT_GT(t, 0);
    EXPECT_EQ(link.getBounds(), juce::Rectangle<int>(30 + (1758 - t) / 2, 616, t, 75));
    // The look's font grows with "fontScale" 2: larger than a plain label's text.
    juce::Label plain({}, link.getText());
    // The plain label has to be a child of the editor to find the same look through its parent; it
    // is added without being made visible.
    editor.addChildComponent(plain);
    EXPECT_GT(t, textWidth(plain) * 3 / 2);
}

TEST_F(AboutPanel, TheLinkFollowsANewLook)
{
    auto& link = panel.getLinkLabel();
    const int before = link.getWidth();

    juce::LookAndFeel_V4 other;
    // A look set on the panel itself goes before the one it inherits from the editor, so the link
    // has to be measured and centred again without any resize.
    panel.setLookAndFeel(&other);
    const int after = textWidth(link);
    EXPECT_NE(after, before);
    EXPECT_EQ(link.getWidth(), after);
    EXPECT_EQ(link.getX(), 30 + (1758 - after) / 2);
    // Needed before the local look goes out of scope, and it also shows that the inherited look
    // brings the old width back.
    panel.setLookAndFeel(nullptr);
    EXPECT_EQ(link.getWidth(), before);
}

TEST_F(AboutPanel, ShortPanelsGiveTheLowerLabelsWhatIsLeft)
{
    // The sizes run from a wide panel with no height down to a single pixel, where fixed row
    // heights no longer fit.
    for (const auto& size : {juce::Point<int>{1818, 0}, {100, 5}, {100, 20}, {300, 60}, {1, 1}})
    {
        SCOPED_TRACE(juce::String(size.x) + " x " + juce::String(size.y));
        panel.setSize(size.x, size.y);
        const auto area = panel.getLocalBounds();
        for (auto* label :
             {&panel.getNameLabel(), &panel.getInfoLabel(), &panel.getCreditLabel(), &panel.getFooterLabel()})
        {
            // A label with no room left may be empty, wherever it then lies, but its height must
            // not go below zero.
            EXPECT_GE(label->getHeight(), 0);
            EXPECT_TRUE(area.contains(label->getBounds()) || label->getBounds().isEmpty());
        }
        EXPECT_LE(panel.getLinkLabel().getBottom(), juce::jmax(area.getBottom(), 0));
    }
    panel.setSize(1818, 0);
    for (auto* label : {&panel.getNameLabel(), &panel.getInfoLabel(), &panel.getCreditLabel()})
        EXPECT_EQ(label->getHeight(), 0);
    EXPECT_EQ(panel.getLinkLabel().getHeight(), 0);
}

TEST_F(AboutPanel, TextsNameTheProductItsBuildAndItsMaker)
{
    const auto& identity = processor.getProductIdentity();
    EXPECT_EQ(panel.getNameLabel().getText(), "KELO");
    EXPECT_EQ(panel.getInfoLabel().getText(), processor.getInfoText());
    EXPECT_TRUE(panel.getInfoLabel().getText().contains(identity.versionText));
    EXPECT_EQ(panel.getCreditLabel().getText(),
              juce::translate("Design / DSP / GUI") + "\n" + identity.makerName);
    // Only the end of the text is compared, so what stands before the year is left open.
    EXPECT_TRUE(panel.getYearLabel().getText().endsWith(juce::String(processor.getCopyrightYear()) + " " +
                                                        identity.makerName));
    // The click test below relies on this alignment when it aims near the label's bottom left
    // corner to hit the year.
    EXPECT_EQ(panel.getYearLabel().getJustificationType(), juce::Justification::bottomLeft);

    const auto url = AboutComponent::getMakerWebsiteUrl();
    EXPECT_TRUE(url.toString(false).startsWith(KELO_WEB_BASE));
    EXPECT_TRUE(ov::pluginCore::WebPageOpener::isWebAddress(url));
    EXPECT_EQ(panel.getLinkLabel().getText(), url.getDomain());
    EXPECT_FALSE(panel.getLinkLabel().getText().containsChar('/'));
}

namespace
{
struct AboutPanelOnScreen : AboutPanel
{
    AboutPanelOnScreen()
    {
        opened = std::make_unique<ov::pluginCore::WebPageOpener::ScopedOverride>(
            [this](const juce::URL& url)
            {
                pages.push_back(url.toString(true));
                return false; // as when no browser starts: the panel hides all the same
            });
    }

    std::vector<juce::String> pages;
    // Declared after the list its callback writes to, so it is destroyed first and no call can
    // reach a list that is gone.
    std::unique_ptr<ov::pluginCore::WebPageOpener::ScopedOverride> opened;
};
} // namespace

TEST_F(AboutPanelOnScreen, ALinkClickOpensThePageOnceAndEveryClickHides)
{
    if (!kelotest::X11AtomGuard::isDisplayAvailable())
        GTEST_SKIP() << "no display";

    kelotest::ScreenWindow window(editor, {60, 40, 909, 500});
    ASSERT_TRUE(window.isReady());
    // The fixture laid the panel out for 1818 by 1000, so it is fitted to the editor again before
    // any click position is taken from it.
    panel.setBounds(editor.getLocalBounds());
    auto& link = panel.getLinkLabel();
    ASSERT_GT(link.getWidth(), 4);

    struct Click
    {
        const char* where;
        juce::Point<int> at;
        // A running total over the whole table, not a count for one click: it stays at 1 until the
        // last click on the link makes it 2.
        size_t pagesAfter;
    };
    // A link at x 400 and 100 wide covers 400 to 499, so the two near misses at 397 and 502 each
    // lie three pixels outside it.
    const auto row = link.getBounds();
    const std::vector<Click> clicks{
        {"on the link", row.getCentre(), 1},
        {"just left of the text", {row.getX() - 3, row.getCentreY()}, 1},
        {"just right of the text", {row.getRight() + 2, row.getCentreY()}, 1},
        {"on the product name", panel.getNameLabel().getBounds().getCentre(), 1},
        {"on the year", panel.getYearLabel().getBounds().getBottomLeft() + juce::Point<int>(5, -3), 1},
        {"at the link's left edge", {row.getX() + 1, row.getCentreY()}, 2},
    };
    for (const auto& c : clicks)
    {
        SCOPED_TRACE(c.where);
        // The click before has hidden the panel, so it is shown again for each one.
        panel.setVisible(true);
        window.click(panel, c.at);
        EXPECT_FALSE(panel.isVisible());
        EXPECT_EQ(pages.size(), c.pagesAfter);
    }
    for (const auto& page : pages)
        EXPECT_EQ(page, AboutComponent::getMakerWebsiteUrl().toString(true));
}

TEST_F(AboutPanelOnScreen, TheWordmarkOpensThePanel)
{
    if (!kelotest::X11AtomGuard::isDisplayAvailable())
        GTEST_SKIP() << "no display";

    // As the main component wires them: the side bar under the overlay.
    ov::kelo::SideBarComponent sideBar(processor);
    editor.addAndMakeVisible(sideBar);
    // The side bar was added last and would cover the panel. This puts the panel on top without
    // giving it the keyboard focus.
    panel.toFront(false);
    // Hidden at first, so that the first click reaches the wordmark and not the panel above it.
    panel.setVisible(false);
    sideBar.onAboutClicked = [&] { panel.setVisible(true); };
    kelotest::ScreenWindow window(editor, {60, 40, 909, 500});
    ASSERT_TRUE(window.isReady());
    sideBar.setBounds(0, 0, 45, 500);
    panel.setBounds(editor.getLocalBounds());

    auto& about = sideBar.getAboutButton();
    window.click(about, about.getLocalBounds().getCentre());
    EXPECT_TRUE(panel.isVisible());
    // Over the side bar now: a click on the wordmark's place hides the panel, and no page opens.
    window.click(about, about.getLocalBounds().getCentre());
    EXPECT_FALSE(panel.isVisible());
    EXPECT_TRUE(pages.empty());
}

TEST_F(AboutPanel, Picture)
{
    editor.setSize(909, 500);
    panel.setBounds(editor.getLocalBounds());
    const auto shot = editor.createComponentSnapshot(editor.getLocalBounds());

    // Text lights the dark background on the name's and the link's rows, not between them.
    const auto litPixels = [&](juce::Rectangle<int> area)
    {
        // Counts pixels brighter than half. The background 0x111111 has a brightness of 17 / 255,
        // about 0.07, so it does not count.
        int lit = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                lit += shot.getPixelAt(x, y).getBrightness() > 0.5f ? 1 : 0;
        return lit;
    };
    EXPECT_GT(litPixels(panel.getNameLabel().getBounds()), 100);
    EXPECT_GT(litPixels(panel.getLinkLabel().getBounds()), 20);
    // The corner lies clear of the text and shows the plain background.
    EXPECT_EQ(shot.getPixelAt(2, 2), juce::Colour(0xff111111));

    const auto file = kelotest::testPictureFile("about-panel.png");
    ASSERT_TRUE(kelotest::writePicture(shot, file));
    EXPECT_TRUE(juce::ImageFileFormat::loadFrom(file).isValid());
}
