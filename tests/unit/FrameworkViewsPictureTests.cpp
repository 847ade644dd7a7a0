/*
 * Builds a small preset library in a temporary folder, shows it in the framework's own views on
 * one sheet and writes a snapshot of the sheet as a PNG. The test waits for each view to reach a
 * known state (button text, number of tree items, number of files) before it goes on, because
 * scanning and updates happen on a background thread and through messages. A wrong look fails
 * nothing here: the checks cover only the setup and that the picture can be written and read back.
 */
#include "PresetsTestSupport.h"
#include "TestPictures.h"

#include "framework/gui/files/ConfirmDialogComponent.h"
#include "framework/gui/files/FileListTreeItem.h"
#include "framework/gui/files/FileTableComponent.h"
#include "framework/gui/files/FolderTreeComponent.h"
#include "framework/gui/files/PresetsBar.h"
#include "framework/gui/look/LookAndFeel.h"

#include <gtest/gtest.h>

using namespace presetstest;

namespace
{

// A concrete file table for the picture. The column ids given to the header come back in
// getCellText, so the two methods have to agree on them.
struct NameSizeDateTable : ov::pluginCore::FileTableComponent
{
    using FileTableComponent::FileTableComponent;

    std::unique_ptr<juce::Component> createHeaderComponent() override
    {
        auto header = std::make_unique<juce::TableHeaderComponent>();
        // The three widths add up to 530, which fits the 610 pixels the table gets on the sheet.
        header->addColumn("Name", 1, 220);
        header->addColumn("Size", 2, 110);
        header->addColumn("Modified", 3, 200);
        return header;
    }

    juce::String getCellText(const juce::File& f, const juce::DirectoryContentsList::FileInfo& info,
                             int columnId) override
    {
        switch (columnId)
        {
        case 1:
            return f.getFileNameWithoutExtension();
        case 2:
            return juce::File::descriptionOfSizeInBytes(info.fileSize);
        // Stands for column 3, the only other id the header hands out.
        default:
            return info.modificationTime.formatted("%Y-%m-%d %H:%M");
        }
    }
};

} // namespace

// The presets bar, the folder tree, the file table and the dialog drawn by the framework's look, written
// to the build folder for a person to look at.
TEST(FrameworkViewsPicture, PresetsBarTreesTableAndDialog)
{
    // Declared first and so destroyed last, after the views and the processor that use files below
    // it.
    TempRoot root;
    const auto tree = root.get().getChildFile("tree");
    const auto factory = tree.getChildFile("Factory");
    const auto user = tree.getChildFile("User");
    FrameworkTestProcessor processor(0, configBelow(factory, user, tree.getChildFile("Designer")));
    auto& presets = processor.getPresetsManager();
    for (const auto* path : {"Drums/Tight Kick", "Drums/Room Snare", "Keys/Warm Pad", "Keys/Bright Piano"})
    {
        const auto file = factory.getChildFile(juce::String(path) + ".ovpreset");
        // The folder has to exist before the preset is written into it.
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE(presets.writePresetFile(file, false));
    }
    // Creating "Keys" again is harmless, as it already exists. With the link added next, the
    // factory folder has four entries: Drums, Keys, Shared drums and Vocals.
    for (const auto* folder : {"Drums/Acoustic", "Drums/Electronic", "Keys", "Vocals/Lead"})
        factory.getChildFile(folder).createDirectory();
    ASSERT_TRUE(juce::File::createSymbolicLink(factory.getChildFile("Shared drums"),
                                               factory.getChildFile("Drums").getFullPathName(), true));

    // Declared before the sheet and the views, so it outlives every component that draws with it.
    ov::pluginCore::LookAndFeel lookAndFeel;
    juce::Component sheet;
    sheet.setLookAndFeel(&lookAndFeel);
    const int width = 960;
    const int height = 560;
    sheet.setSize(width, height);

    // Presets bar: a factory preset with unsaved changes.
    ov::pluginCore::PresetsBar bar(processor);
    sheet.addAndMakeVisible(bar);
    bar.setBounds(20, 40, 420, 36);
    ASSERT_TRUE(presets.loadPresetFile(factory.getChildFile("Keys/Warm Pad.ovpreset"), nullptr));
    // Set after loading, so the change applies to the loaded preset; the star in the button's text
    // is how the bar shows it.
    presets.setDirty(true);
    ASSERT_TRUE(pumpUntil([&] { return bar.getPresetsButton().getButtonText() == "Warm Pad*"; }));

    // Folder tree over the factory folder, one folder open and one selected.
    juce::TimeSliceThread thread("picture scan");
    // One thread scans for both the folder tree and the file table, and it must be running before
    // the waits below can end.
    thread.startThread();
    ov::pluginCore::FolderTreeComponent folders(factory, thread);
    sheet.addAndMakeVisible(folders);
    folders.setBounds(20, 120, 280, 240);
    folders.getFileTree().setItemHeight(26);
    auto& fileTree = folders.getFileTree();
    ASSERT_TRUE(pumpUntil(
        [&] { return fileTree.getRootItem() != nullptr && fileTree.getRootItem()->getNumSubItems() == 4; }));
    // Fetched only after the root's four items have arrived; before that there would be no item to
    // open.
    auto* drums = fileTree.getRootItem()->getSubItem(0);
    drums->setOpen(true);
    // "Drums" holds two folders and two presets. A count of 2 means its folders are listed and its
    // files are not.
    ASSERT_TRUE(pumpUntil([&] { return drums->getNumSubItems() == 2; }));
    drums->getSubItem(1)->setSelected(true, true);

    // File table over the "Drums" folder's presets, one row selected.
    juce::WildcardFileFilter presetFilter("*.ovpreset", "*", "presets");
    juce::DirectoryContentsList contents(&presetFilter, thread);
    // Lists files but no folders, so "Keys" yields its two presets, Bright Piano and Warm Pad.
    contents.setDirectory(factory.getChildFile("Keys"), false, true);
    ASSERT_TRUE(pumpUntil([&] { return !contents.isStillLoading() && contents.getNumFiles() == 2; }));
    NameSizeDateTable table(contents);
    sheet.addAndMakeVisible(table);
    table.setBounds(330, 120, 610, 240);
    table.getTable().setRowHeight(28);
    // Brings the rows up to date with the finished scan, so the file selected next has a row.
    table.getTable().updateContent();
    table.setSelectedFile(factory.getChildFile("Keys/Warm Pad.ovpreset"));

    // Confirmation dialog.
    ov::pluginCore::ConfirmDialogComponent dialog("Overwrite the preset \"Warm Pad\"?", "Overwrite",
                                                  "Cancel");
    sheet.addAndMakeVisible(dialog);
    dialog.setBounds(330, 400, 420, 140);

    // Lets updates that are still queued run, so that the snapshot shows the views in their final
    // state.
    kelotest::pumpMessagesFor(100);

    // Paints the sheet with all its children into an image; the sheet needs no window for it.
    const auto snapshot = sheet.createComponentSnapshot(sheet.getLocalBounds(), true, 1.0f);
    juce::Image picture(juce::Image::ARGB, width, height, true);
    {
        // The inner scope ends the drawing before the picture is written.
        juce::Graphics g(picture);
        // Filled first, as the snapshot is transparent wherever no view has painted.
        g.fillAll(juce::Colour(0xff2a2a2a));
        g.drawImageAt(snapshot, 0, 0);
        g.setColour(juce::Colours::white);
        g.setFont(lookAndFeel.getOvFonts().semiBold.withHeight(16.0f));
        g.drawText("Presets bar", 20, 12, 400, 24, juce::Justification::centredLeft);
        g.drawText("Folder tree", 20, 92, 280, 24, juce::Justification::centredLeft);
        g.drawText("File table", 330, 92, 400, 24, juce::Justification::centredLeft);
        g.drawText("Confirmation dialog", 330, 372, 400, 24, juce::Justification::centredLeft);
    }

    const auto file = kelotest::testPictureFile("framework-views.png");
    ASSERT_TRUE(kelotest::writePicture(picture, file));
    // Decodes the file again, which shows that it holds a readable image and not just some bytes.
    EXPECT_TRUE(juce::ImageFileFormat::loadFrom(file).isValid());

    // The sheet was declared before the views and outlives them, so it lets go of them here. The
    // look is detached next, and the scan thread gets up to 2000 ms to finish.
    sheet.removeAllChildren();
    sheet.setLookAndFeel(nullptr);
    thread.stopThread(2000);
}
