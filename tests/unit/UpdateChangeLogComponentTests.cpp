// The update notice: its layout and colours under the framework look-and-feel, its buttons through
// the web-page seam, and two pictures of it written into the build folder.

#include "EditorTestSupport.h"
#include "TestPictures.h"

#include "framework/gui/editor/UpdateChangeLogComponent.h"
#include "framework/gui/editor/WebPageOpener.h"
#include "framework/gui/look/LookAndFeel.h"

#include <gtest/gtest.h>

using ov::pluginCore::DisplayTextComponent;
using ov::pluginCore::UpdateChangeLogComponent;
using ov::pluginCore::WebPageOpener;

namespace
{
struct ChangeLogOverlay : ::testing::Test
{
    ChangeLogOverlay() { overlay.setLookAndFeel(&lookAndFeel); }
    ~ChangeLogOverlay() override { overlay.setLookAndFeel(nullptr); }

    ov::pluginCore::LookAndFeel lookAndFeel;
    UpdateChangeLogComponent overlay;
};

/** Writes a picture for a person to look at, and reads it back. */
void writePicture(const juce::Image& image, const char* name)
{
    const auto file = kelotest::testPictureFile(name);
    ASSERT_TRUE(kelotest::writePicture(image, file));
    const auto back = juce::ImageFileFormat::loadFrom(file);
    ASSERT_TRUE(back.isValid());
    EXPECT_EQ(back.getWidth(), image.getWidth());
}

bool fitsInside(const juce::Rectangle<int>& inner, const juce::Rectangle<int>& outer)
{
    return outer.contains(inner) || inner.isEmpty();
}
} // namespace

TEST_F(ChangeLogOverlay, LaysItsPanelOutInProportionToTheEditor)
{
    overlay.setSize(1000, 500);
    // Panel 15 % in from each side, 70 % of the size; margin min(8 % of 350, 8 % of 700) = 28;
    // inner area 644 x 294; rows of trunc(12 % of 294) = 35 with gaps of 11.
    EXPECT_EQ(overlay.getPanelBounds(), juce::Rectangle<int>(150, 75, 700, 350));
    EXPECT_EQ(overlay.getTitleLabel().getBounds(), juce::Rectangle<int>(178, 103, 644, 35));
    const auto& close = overlay.getCloseButton();
    const auto& download = overlay.getDownloadButton();
    EXPECT_EQ(close.getBottom(), 75 + 350 - 28);
    EXPECT_EQ(close.getHeight(), 35);
    EXPECT_EQ(close.getRight(), 150 + 700 - 28);
    EXPECT_EQ(download.getRight(), close.getX() - 35) << "a spacer one row high between the buttons";
    EXPECT_EQ(download.getY(), close.getY());
    const auto textWidth = [](juce::TextButton& b)
    { return b.getLookAndFeel().getTextButtonFont(b, 35).getStringWidth(b.getButtonText()); };
    EXPECT_GT(close.getWidth(), textWidth(overlay.getCloseButton()));
    EXPECT_GT(download.getWidth(), textWidth(overlay.getDownloadButton()));

    // The log fills what is left between title and buttons, a gap short at each end.
    EXPECT_EQ(overlay.getChangeLogView().getBounds(),
              juce::Rectangle<int>(178, 103 + 35 + 11, 644, 294 - 35 - 11 - 35 - 11));
    EXPECT_FLOAT_EQ(overlay.getChangeLogView().getTextEditor().getFont().getHeight(), 17.5f);
}

TEST_F(ChangeLogOverlay, AVerySmallEditorGivesEmptyRowsWithoutFailing)
{
    for (const auto& size : {juce::Point<int>(0, 0), juce::Point<int>(3, 2), juce::Point<int>(40, 12)})
    {
        overlay.setSize(size.x, size.y);
        const auto panel = overlay.getPanelBounds();
        for (auto* child : overlay.getChildren())
        {
            EXPECT_GE(child->getWidth(), 0);
            EXPECT_GE(child->getHeight(), 0);
            EXPECT_TRUE(fitsInside(child->getBounds(), panel)) << size.x << "x" << size.y;
        }
        // Painting a tiny overlay draws nothing outside and does not fail.
        if (size.x > 0 && size.y > 0)
        {
            EXPECT_TRUE(overlay.createComponentSnapshot(overlay.getLocalBounds()).isValid());
        }
    }
}

TEST_F(ChangeLogOverlay, TheTextViewTakesItsColoursFromThePanel)
{
    auto& view = overlay.getChangeLogView();
    // 0xff111111 darker by 0.1: each channel 17 / 1.1, truncated.
    EXPECT_EQ(view.findColour(DisplayTextComponent::backgroundColourId).getARGB(), 0xff0f0f0fu);
    // White at alpha 0.8 over 0xff111111: 17 + 0.8 * (255 - 17) = 207.4.
    const auto text = view.findColour(DisplayTextComponent::textColourId);
    EXPECT_NEAR(text.getRed(), 207, 1);
    EXPECT_EQ(text.getRed(), text.getGreen());
    EXPECT_EQ(view.getTextEditor().findColour(juce::TextEditor::backgroundColourId).getARGB(), 0xff0f0f0fu);

    // A new panel colour recolours the text view at once.
    lookAndFeel.setColour(UpdateChangeLogComponent::backgroundColourId, juce::Colour(0xffe0e0e0));
    overlay.sendLookAndFeelChange();
    EXPECT_EQ(view.findColour(DisplayTextComponent::backgroundColourId),
              juce::Colour(0xffe0e0e0).darker(0.1f));
    EXPECT_LT(view.getTextEditor().findColour(juce::TextEditor::textColourId).getBrightness(), 0.5f)
        << "dark text on a light panel";
}

TEST_F(ChangeLogOverlay, ButtonsOpenOnlyTheDownloadPageAndCallBack)
{
    std::vector<juce::String> opened;
    WebPageOpener::ScopedOverride browser(
        [&](const juce::URL& url)
        {
            opened.push_back(url.toString(true));
            return true;
        });
    int downloads = 0;
    int closes = 0;
    overlay.onDownloadPageOpened = [&] { ++downloads; };
    overlay.onClose = [&] { ++closes; };

    // An empty address opens nothing; the callback still closes the notice.
    overlay.getDownloadButton().triggerClick();
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return downloads == 1; }));
    EXPECT_TRUE(opened.empty());

    // Addresses in the change log are only text.
    overlay.setChangeLog("See https://elsewhere.example.org/get or file:///etc/passwd");
    overlay.setDownloadUrl("https://www.example.com/product");
    overlay.getDownloadButton().triggerClick();
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return downloads == 2; }));
    EXPECT_EQ(opened, std::vector<juce::String>{"https://www.example.com/product"});

    overlay.getCloseButton().triggerClick();
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return closes == 1; }));
    EXPECT_EQ(downloads, 2);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(overlay.getChangeLogView().getTextEditor().isReadOnly());
}

TEST(WebPageOpener, HandsOnlyWebAddressesToTheBrowser)
{
    std::vector<juce::String> opened;
    WebPageOpener::ScopedOverride browser(
        [&](const juce::URL& url)
        {
            opened.push_back(url.toString(true));
            return true;
        });
    const std::pair<const char*, bool> cases[] = {
        {"https://www.example.com/product", true},
        {"http://www.example.com/notes?v=1", true},
        {"HTTPS://www.example.com/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"", false},
        {"ftp://www.example.com/x", false},
        {"https://", false},
    };
    for (const auto& [address, expected] : cases)
        EXPECT_EQ(WebPageOpener::open(juce::URL(address)), expected) << address;
    EXPECT_EQ(opened.size(), 3u);
}

//==============================================================================
namespace
{
const char* const sampleChangeLog =
    "Version 1.3.0\n"
    "- Faster drawing of the scrolling view\n"
    "- The piano keyboard follows the host's middle C\n"
    "- Fixed: the frequency readout could stay on screen after the mouse left\n"
    "\n"
    "Version 1.2.2\n"
    "- New colour maps\n"
    "- Presets remember the frequency range\n"
    "- Smaller memory use with large FFT sizes\n"
    "\n"
    "Version 1.2.1\n"
    "- First release for Linux";
} // namespace

using UpdateNoticePictures = kelotest::EditorFixture;

TEST_F(UpdateNoticePictures, InTheEditorAtTwoSizes)
{
    processor.getEditorWidth() = 1050;
    processor.getEditorHeight() = 620;
    auto editor = openEditor();
    ASSERT_EQ(editor->getWidth(), 1050);
    editor->getChangeLogOverlay().setChangeLog(sampleChangeLog);
    editor->showChangeLogOverlay(true);

    auto& overlay = editor->getChangeLogOverlay();
    const auto notice = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
    writePicture(notice, "update-notice.png");

    // Every part of the notice stands inside the panel and the buttons do not overlap.
    const auto panel = overlay.getPanelBounds();
    for (auto* child : overlay.getChildren())
        EXPECT_TRUE(panel.contains(child->getBounds()));
    EXPECT_FALSE(overlay.getDownloadButton().getBounds().intersects(overlay.getCloseButton().getBounds()));
    // Dimmed around the panel: the editor's background shows through darker.
    const auto outside = notice.getPixelAt(5, 5);
    EXPECT_LT(outside.getBrightness(), juce::Colour(0xff2a2d33).getBrightness());
    EXPECT_GT(outside.getBrightness(), 0.0f);
    closeEditor(editor);

    // A small editor: the log no longer fits and scrolls.
    processor.getEditorWidth() = 560;
    processor.getEditorHeight() = 420;
    editor = openEditor();
    editor->getChangeLogOverlay().setChangeLog(sampleChangeLog);
    editor->showChangeLogOverlay(true);
    const auto small = editor->createComponentSnapshot(editor->getLocalBounds(), true, 2.0f);
    writePicture(small, "update-notice-small@2x.png");
    auto& log = editor->getChangeLogOverlay().getChangeLogView().getTextEditor();
    EXPECT_GT(log.getTextHeight(), log.getHeight()) << "the sample is meant to overflow here";
    closeEditor(editor);
}
