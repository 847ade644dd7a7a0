#include "framework/gui/files/ConfirmDialogComponent.h"
#include "framework/gui/files/FileListTreeItem.h"
#include "framework/gui/files/FileTableComponent.h"
#include "framework/gui/files/FileTreeComponent.h"
#include "framework/gui/files/FolderTreeComponent.h"
#include "framework/gui/files/TableLabel.h"
#include "framework/gui/look/LookAndFeel.h"

#include "support/MessagePump.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

using ov::pluginCore::ConfirmDialogComponent;
using ov::pluginCore::FileListTreeItem;
using ov::pluginCore::FileTableComponent;
using ov::pluginCore::FileTreeComponent;
using ov::pluginCore::FolderTreeComponent;
using ov::pluginCore::TableLabel;

namespace
{

juce::MouseEvent mouseOn(juce::Component& component, juce::ModifierKeys mods, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    const auto centre = component.getLocalBounds().getCentre().toFloat();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), centre, mods,
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component,
                            &component, now, centre, now, clicks, false);
}

const juce::ModifierKeys leftButton{juce::ModifierKeys::leftButtonModifier};
const juce::ModifierKeys rightButton{juce::ModifierKeys::rightButtonModifier};

/** Folders for the trees: one whose only child is a link to a folder, one with only files, one with a
    real sub-folder, an empty one, and one holding a link back to itself. */
struct FolderTreeFixture : ::testing::Test
{
    kelotest::ScopedDataRoot root;
    juce::File tree = root.get().getChildFile("tree");
    juce::TimeSliceThread thread{"folder scan"};

    void SetUp() override
    {
        thread.startThread();
        folder("target/inner");
        link("onlyLink/toTarget", tree.getChildFile("target").getFullPathName());
        file("onlyFiles/a.txt");
        file("onlyFiles/b.txt");
        folder("withSub/sub");
        folder("empty");
        link("cycle/back", "..");
    }

    void TearDown() override { thread.stopThread(2000); }

    void folder(const juce::String& path) const { ASSERT_TRUE(tree.getChildFile(path).createDirectory()); }
    void file(const juce::String& path) const
    {
        const auto f = tree.getChildFile(path);
        f.getParentDirectory().createDirectory();
        ASSERT_TRUE(f.replaceWithText("x"));
    }
    void link(const juce::String& path, const juce::String& target) const
    {
        const auto l = tree.getChildFile(path);
        l.getParentDirectory().createDirectory();
        ASSERT_TRUE(juce::File::createSymbolicLink(l, target, true)) << path;
    }

    /** The names of an item's rows, in order. */
    static std::vector<juce::String> rowNames(const juce::TreeViewItem& item)
    {
        std::vector<juce::String> names;
        for (int i = 0; i < item.getNumSubItems(); ++i)
            if (auto* row = dynamic_cast<const FileListTreeItem*>(item.getSubItem(i)))
                names.push_back(row->getFile().getFileName());
        return names;
    }

    static std::vector<juce::String> listedNames(const juce::DirectoryContentsList& contents)
    {
        std::vector<juce::String> names;
        juce::DirectoryContentsList::FileInfo info;
        for (int i = 0; contents.getFileInfo(i, info); ++i)
            names.push_back(info.filename);
        return names;
    }

    /** Waits for what a user sees once the folder is read: the list has finished and the tree shows
        each of its entries, in its order. */
    static bool waitForListing(FileTreeComponent& fileTree)
    {
        return kelotest::pumpMessagesUntil(
            [&]
            {
                const auto& contents = fileTree.directoryContentsList;
                auto* rootItem = fileTree.getRootItem();
                return rootItem != nullptr && !contents.isStillLoading() &&
                       rowNames(*rootItem) == listedNames(contents);
            },
            listingDeadlineMs);
    }

    /** A deadline for a folder to be read, generous for sanitizer builds on a busy machine. */
    static constexpr int listingDeadlineMs = 60000;

    /** The items directly below the tree's hidden root, by file name, once the listing is in. */
    static std::map<juce::String, FileListTreeItem*> topItems(FileTreeComponent& fileTree)
    {
        std::map<juce::String, FileListTreeItem*> items;
        EXPECT_TRUE(waitForListing(fileTree));
        if (auto* rootItem = fileTree.getRootItem())
            for (int i = 0; i < rootItem->getNumSubItems(); ++i)
                if (auto* item = dynamic_cast<FileListTreeItem*>(rootItem->getSubItem(i)))
                    items[item->getFile().getFileName()] = item;
        return items;
    }

    struct Recorder : FolderTreeComponent::Listener
    {
        void folderSelected(FolderTreeComponent&, const juce::File& f) override { folders.push_back(f); }
        std::vector<juce::File> folders;
    };
};

} // namespace

#if !JUCE_WINDOWS
TEST_F(FolderTreeFixture, OpenCloseBoxesOnlyOnFoldersHoldingSubFoldersLinksCounted)
{
    FolderTreeComponent folders(tree, thread);
    auto items = topItems(folders.getFileTree());
    ASSERT_EQ(items.size(), 6u);

    const std::map<juce::String, bool> expected{{"onlyLink", true}, {"onlyFiles", false}, {"withSub", true},
                                                {"empty", false},   {"target", true},     {"cycle", true}};
    for (const auto& [name, mightContain] : expected)
    {
        ASSERT_EQ(items.count(name), 1u) << name;
        EXPECT_EQ(items[name]->mightContainSubItems(), mightContain) << name;
    }

    // Opening the folder with the link lists the link, which leads to a folder with a sub-folder.
    items["onlyLink"]->setOpen(true);
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return items["onlyLink"]->getNumSubItems() == 1; }));
    auto* viaLink = dynamic_cast<FileListTreeItem*>(items["onlyLink"]->getSubItem(0));
    ASSERT_NE(viaLink, nullptr);
    EXPECT_EQ(viaLink->getFile(), tree.getChildFile("onlyLink/toTarget"));
    EXPECT_TRUE(viaLink->mightContainSubItems());

    // The link back up to the tree's folder opens one level at a time: the tree never walks the loop
    // by itself.
    items["cycle"]->setOpen(true);
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return items["cycle"]->getNumSubItems() == 1; }));
    auto* back = items["cycle"]->getSubItem(0);
    EXPECT_EQ(back->getNumSubItems(), 0);
    back->setOpen(true);
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return back->getNumSubItems() == 6; }));
    for (int i = 0; i < back->getNumSubItems(); ++i)
        EXPECT_EQ(back->getSubItem(i)->getNumSubItems(), 0);

    // Closing drops the listing.
    items["cycle"]->setOpen(false);
    EXPECT_EQ(items["cycle"]->getNumSubItems(), 0);
}

TEST_F(FolderTreeFixture, AListThatLooksForFilesShowsNoOpenCloseBoxes)
{
    juce::DirectoryContentsList contents(nullptr, thread);
    contents.setDirectory(tree, true, true);
    FileTreeComponent fileTree(contents);
    auto items = topItems(fileTree);
    ASSERT_EQ(items.size(), 6u);
    for (const auto& [name, item] : items)
        EXPECT_FALSE(item->mightContainSubItems()) << name;
}

TEST_F(FolderTreeFixture, AFolderTheFilterRefusesShowsNoOpenCloseBox)
{
    FolderTreeComponent folders(tree, thread, "with*");
    auto items = topItems(folders.getFileTree());
    ASSERT_EQ(items.size(), 1u);
    ASSERT_EQ(items.count("withSub"), 1u);
    EXPECT_TRUE(items["withSub"]->mightContainSubItems());

    // A folder the filter turns down, with a sub-folder of its own.
    FileListTreeItem refused(folders.getFileTree(), tree.getChildFile("target"), 0, {}, true);
    EXPECT_FALSE(refused.mightContainSubItems());
}
#endif

namespace
{
bool hasRepeats(const std::vector<juce::String>& names)
{
    return std::set<juce::String>(names.begin(), names.end()).size() != names.size();
}

/** Accepts folders only, each after a moment on the list's thread, so that the tree reads the list
    while its thread is still adding entries between the tree's reads. */
struct UnhurriedFolderFilter : juce::FileFilter
{
    UnhurriedFolderFilter() : juce::FileFilter("Folders") {}
    bool isFileSuitable(const juce::File&) const override { return false; }
    bool isDirectorySuitable(const juce::File&) const override
    {
        if (!juce::MessageManager::getInstance()->isThisTheMessageThread())
            juce::Thread::sleep(1);
        return true;
    }
};

/** A tree over a folder of many sub-folders whose list fills slowly. */
struct BigFolderTree
{
    explicit BigFolderTree(FolderTreeFixture& fixture)
        : folder(fixture.tree.getChildFile("big")), contents(&filter, fixture.thread)
    {
        for (int i = 0; i < count; ++i)
            fixture.folder("big/f" + juce::String((i * 7919) % count).paddedLeft('0', 3));
        contents.setDirectory(folder, true, false);
        fileTree = std::make_unique<FileTreeComponent>(contents);
    }

    /** Pumps until the tree shows the whole list (or stop() holds), noting any moment a row showed
        twice. */
    bool waitForListing(const std::function<bool()>& stop = [] { return false; })
    {
        return kelotest::pumpMessagesUntil(
            [&]
            {
                auto* rootItem = fileTree->getRootItem();
                if (rootItem == nullptr)
                    return false;
                if (const auto rows = FolderTreeFixture::rowNames(*rootItem);
                    repeated.empty() && hasRepeats(rows))
                    repeated = rows;
                return stop() || (!contents.isStillLoading() && FolderTreeFixture::rowNames(*rootItem) ==
                                                                    FolderTreeFixture::listedNames(contents));
            },
            FolderTreeFixture::listingDeadlineMs);
    }

    static constexpr int count = 300;
    const juce::File folder;
    UnhurriedFolderFilter filter;
    juce::DirectoryContentsList contents;
    std::unique_ptr<FileTreeComponent> fileTree;
    std::vector<juce::String> repeated;
};
} // namespace

TEST_F(FolderTreeFixture, WhileAFolderIsBeingReadEachRowShowsOnce)
{
    BigFolderTree big(*this);
    ASSERT_TRUE(big.waitForListing());
    EXPECT_TRUE(big.repeated.empty()) << "a row showed twice among " << big.repeated.size() << " rows";
    EXPECT_EQ(big.fileTree->getRootItem()->getNumSubItems(), BigFolderTree::count);
}

TEST_F(FolderTreeFixture, ReadingAFolderAgainKeepsItsOpenRowAndChangesOnlyWhatChanged)
{
    BigFolderTree big(*this);
    ASSERT_TRUE(big.waitForListing());
    auto& controller = big.fileTree->getController();

    // The folder the scan meets last, so that a partial listing lacks it; open, with a sub-folder.
    juce::File last;
    for (const auto& entry :
         juce::RangedDirectoryIterator(big.folder, false, "*", juce::File::findDirectories))
        last = entry.getFile();
    ASSERT_TRUE(last.getChildFile("inner").createDirectory());
    auto* openRow = controller.findItem(last);
    ASSERT_NE(openRow, nullptr);
    openRow->setOpen(true);
    openRow->setSelected(true, true);
    ASSERT_TRUE(
        kelotest::pumpMessagesUntil([&] { return openRow->getNumSubItems() == 1; }, listingDeadlineMs));
    auto* innerRow = openRow->getSubItem(0);

    folder("big/added");
    ASSERT_TRUE(big.folder.getChildFile("f000").deleteRecursively());
    big.fileTree->refresh();

    // Checked at every message while the list fills again, before the row could be used again.
    bool lostTheOpenRow = false;
    ASSERT_TRUE(big.waitForListing(
        [&]
        {
            lostTheOpenRow = controller.findItem(last) != openRow ||
                             openRow->getParentItem() != big.fileTree->getRootItem();
            return lostTheOpenRow;
        }));
    ASSERT_FALSE(lostTheOpenRow);
    EXPECT_TRUE(big.repeated.empty()) << "a row showed twice among " << big.repeated.size() << " rows";
    EXPECT_TRUE(openRow->isOpen());
    EXPECT_TRUE(openRow->isSelected());
    EXPECT_EQ(openRow->getSubItem(0), innerRow);

    const auto rows = rowNames(*big.fileTree->getRootItem());
    EXPECT_EQ(rows.size(), static_cast<size_t>(BigFolderTree::count));
    EXPECT_NE(std::find(rows.begin(), rows.end(), "added"), rows.end());
    EXPECT_EQ(std::find(rows.begin(), rows.end(), "f000"), rows.end());
}

TEST_F(FolderTreeFixture, SelectingAFolderTellsTheListenersAndOpensTheFirstFolder)
{
    FolderTreeComponent folders(tree, thread);
    folders.setSize(300, 400);
    EXPECT_EQ(folders.getFileTree().getBounds(), juce::Rectangle<int>(1, 1, 298, 398));

    Recorder recorder;
    folders.addListener(&recorder);
    auto items = topItems(folders.getFileTree());
    ASSERT_EQ(items.count("withSub"), 1u);

    items["withSub"]->setSelected(true, true);
    EXPECT_EQ(recorder.folders, std::vector<juce::File>{tree.getChildFile("withSub")});
    EXPECT_EQ(folders.getCurrentFolder(), tree.getChildFile("withSub"));
    EXPECT_TRUE(folders.getFileTree().getRootItem()->getSubItem(0)->isOpen());

    // A folder that has gone since it was listed is not reported.
    ASSERT_TRUE(tree.getChildFile("empty").deleteRecursively());
    items["empty"]->setSelected(true, true);
    EXPECT_EQ(recorder.folders.size(), 1u);
    EXPECT_EQ(folders.getCurrentFolder(), tree.getChildFile("withSub"));

    // Selecting by file, also before the folder's listing is in.
    folders.getFileTree().setSelectedFile(tree.getChildFile("withSub/sub"));
    items["withSub"]->setOpen(true);
    EXPECT_TRUE(kelotest::pumpMessagesUntil([&] { return recorder.folders.size() == 2; }));
    EXPECT_EQ(folders.getFileTree().getSelectedFile(0), tree.getChildFile("withSub/sub"));
    EXPECT_EQ(folders.getFileTree().getNumSelectedFiles(), 1);
    folders.removeListener(&recorder);
}

namespace
{

/** The smallest product table: name and size columns. */
struct NameAndSizeTable : FileTableComponent
{
    using FileTableComponent::FileTableComponent;

    std::unique_ptr<juce::Component> createHeaderComponent() override
    {
        ++headersMade;
        auto header = std::make_unique<juce::TableHeaderComponent>();
        header->addColumn("Name", 1, 200);
        header->addColumn("Size", 2, 100);
        return header;
    }

    juce::String getCellText(const juce::File& f, const juce::DirectoryContentsList::FileInfo& info,
                             int columnId) override
    {
        return columnId == 1 ? f.getFileName() : juce::String(info.fileSize);
    }

    int headersMade = 0;
};

struct FileTableFixture : ::testing::Test
{
    kelotest::ScopedDataRoot root;
    juce::File folder = root.get().getChildFile("sounds");
    juce::TimeSliceThread thread{"file scan"};
    juce::DirectoryContentsList contents{nullptr, thread};
    std::unique_ptr<NameAndSizeTable> table;
    std::vector<juce::File> chosen;

    void SetUp() override
    {
        thread.startThread();
        write("kick.wav", 3);
        write("snare.wav", 7);
        if (juce::File::areFileNamesCaseSensitive())
            write("Kick.wav", 5);
        contents.setDirectory(folder, false, true);
        ASSERT_TRUE(kelotest::pumpMessagesUntil(
            [&] { return !contents.isStillLoading() && contents.getNumFiles() == expectedFiles(); }));

        table = std::make_unique<NameAndSizeTable>(contents);
        table->setSize(400, 300);
        table->getTable().setRowHeight(24);
        table->getTable().updateContent();
        table->onFileChosen = [this](const juce::File& f) { chosen.push_back(f); };
    }

    void TearDown() override
    {
        table.reset();
        thread.stopThread(2000);
    }

    static int expectedFiles() { return juce::File::areFileNamesCaseSensitive() ? 3 : 2; }

    void write(const juce::String& name, int bytes) const
    {
        folder.createDirectory();
        ASSERT_TRUE(folder.getChildFile(name).replaceWithText(juce::String::repeatedString("x", bytes)));
    }

    int rowOf(const juce::String& name) const
    {
        for (int row = 0; row < contents.getNumFiles(); ++row)
            if (contents.getFile(row).getFileName() == name)
                return row;
        return -1;
    }

    TableLabel* label(int row, int column) const
    {
        return dynamic_cast<TableLabel*>(table->getTable().getCellComponent(column, row));
    }
};

} // namespace

TEST_F(FileTableFixture, CellsAreLabelsWithTheProductsTextsOneRowPerFile)
{
    EXPECT_EQ(table->getNumRows(), expectedFiles());
    const int snare = rowOf("snare.wav");
    ASSERT_GE(snare, 0);

    auto* name = label(snare, 1);
    auto* size = label(snare, 2);
    ASSERT_NE(name, nullptr);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(name->getText(), "snare.wav");
    EXPECT_EQ(size->getText(), "7");
    EXPECT_EQ(size->row, snare);
    EXPECT_EQ(size->columnId, 2);
    EXPECT_NEAR(name->getFont().getHeight(), static_cast<float>(name->getHeight()) * 0.7f, 1e-3f);

    // A label is reused for another row, and a row past the list gets an empty text.
    auto* reused = table->refreshComponentForCell(99, 1, false, name);
    EXPECT_EQ(reused, name);
    EXPECT_EQ(name->row, 99);
    EXPECT_EQ(name->getText(), "");
}

TEST_F(FileTableFixture, AClickReportsTheFileOnceAndClickingTheSelectedRowReportsItAgain)
{
    const int snare = rowOf("snare.wav");
    auto* cell = label(snare, 1);
    ASSERT_NE(cell, nullptr);

    table->mouseDown(mouseOn(*cell, leftButton));
    EXPECT_EQ(chosen, std::vector<juce::File>{folder.getChildFile("snare.wav")});
    EXPECT_EQ(table->getTable().getSelectedRow(0), snare);
    EXPECT_EQ(table->getSelectedFile(0), folder.getChildFile("snare.wav"));

    table->mouseDown(mouseOn(*cell, leftButton));
    EXPECT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen.back(), folder.getChildFile("snare.wav"));
    EXPECT_EQ(table->getNumSelectedFiles(), 1);
    EXPECT_EQ(table->getTable().getSelectedRow(0), snare);

    table->mouseDoubleClick(mouseOn(*cell, leftButton, 2));
    EXPECT_EQ(chosen.size(), 3u);

    // Events of other components are not the table's business.
    table->mouseDown(mouseOn(*table, leftButton));
    EXPECT_EQ(chosen.size(), 3u);

    table->deselectAllFiles();
    EXPECT_EQ(table->getNumSelectedFiles(), 0);
}

TEST_F(FileTableFixture, ARightClickOffersOnlyToRevealTheRowsFile)
{
    std::vector<juce::File> revealed;
    table->revealInFileBrowser = [&](const juce::File& f) { revealed.push_back(f); };
    std::vector<int> itemHeights;
    table->showMenu = [&](juce::PopupMenu&, const juce::PopupMenu::Options& options)
    { itemHeights.push_back(options.getStandardItemHeight()); };

    const int snare = rowOf("snare.wav");
    auto* cell = label(snare, 2);
    ASSERT_NE(cell, nullptr);
    table->mouseDown(mouseOn(*cell, rightButton));

    std::vector<juce::String> texts;
    for (juce::PopupMenu::MenuItemIterator it(table->getMenu()); it.next();)
    {
        texts.push_back(it.getItem().text);
        ASSERT_TRUE(it.getItem().action != nullptr);
        it.getItem().action();
    }
    EXPECT_EQ(texts, std::vector<juce::String>{juce::translate("Reveal in the explorer")});
    EXPECT_EQ(revealed, std::vector<juce::File>{folder.getChildFile("snare.wav")});
    EXPECT_EQ(itemHeights, std::vector<int>{18}); // 0.75 x 24
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(table->getNumSelectedFiles(), 0);
}

TEST_F(FileTableFixture, SetSelectedFileFollowsTheFileSystemsLetterCaseRule)
{
    table->setSelectedFile(folder.getChildFile("snare.wav"));
    EXPECT_EQ(table->getSelectedFile(0), folder.getChildFile("snare.wav"));

    if (juce::File::areFileNamesCaseSensitive())
    {
        // "kick.wav" and "Kick.wav" are two files here: each selects its own row, and a third spelling
        // names no file at all.
        table->setSelectedFile(folder.getChildFile("kick.wav"));
        EXPECT_EQ(table->getSelectedFile(0).getFileName(), "kick.wav");
        table->setSelectedFile(folder.getChildFile("Kick.wav"));
        EXPECT_EQ(table->getSelectedFile(0).getFileName(), "Kick.wav");
        table->setSelectedFile(folder.getChildFile("KICK.WAV"));
        EXPECT_EQ(table->getSelectedFile(0).getFileName(), "Kick.wav");
    }
    else
    {
        table->setSelectedFile(folder.getChildFile("KICK.WAV"));
        EXPECT_EQ(table->getSelectedFile(0).getFileName(), "kick.wav");
    }

    table->setSelectedFile(folder.getChildFile("missing.wav"));
    EXPECT_EQ(table->getNumSelectedFiles(), 1);
}

TEST_F(FileTableFixture, KeepsItsHeaderColumnWidthsAndSortOrderAcrossLayouts)
{
    auto& header = table->getTable().getHeader();
    EXPECT_EQ(header.getHeight(), 30);
    header.setColumnWidth(1, 123);
    header.setSortColumnId(2, false);

    table->setSize(500, 420);
    EXPECT_EQ(table->headersMade, 1);
    EXPECT_EQ(&table->getTable().getHeader(), &header);
    EXPECT_EQ(header.getColumnWidth(1), 123);
    EXPECT_EQ(header.getSortColumnId(), 2);
    EXPECT_FALSE(header.isSortedForwards());
    EXPECT_EQ(header.getHeight(), 42);
    EXPECT_EQ(table->getTable().getBounds(), table->getLocalBounds());
}

TEST_F(FileTableFixture, RowsFillWithTheListColourAndASelectedRowIsARoundedBrighterBar)
{
    const auto background = juce::Colour(0xff303848);
    table->setColour(juce::ListBox::backgroundColourId, background);

    const int width = 200;
    const int height = 80;
    const auto paintRow = [&](bool selected)
    {
        juce::Image image(juce::Image::ARGB, width, height, true);
        juce::Graphics g(image);
        table->paintRowBackground(g, 0, width, height, selected);
        return image;
    };

    const auto plain = paintRow(false);
    for (const auto& p : {juce::Point<int>(0, 0), juce::Point<int>(100, 40), juce::Point<int>(199, 79)})
        EXPECT_EQ(plain.getPixelAt(p.x, p.y), background);

    // Each channel moves a tenth of the way up: 255 - (255 - c) / 1.1.
    const auto up = [](int c) { return static_cast<juce::uint8>(255.0 - (255.0 - c) * 0.9090909); };
    const auto brighter = juce::Colour(up(0x30), up(0x38), up(0x48));

    const auto selected = paintRow(true);
    EXPECT_EQ(selected.getPixelAt(100, 40), brighter);
    // Corner size 20 (a quarter of the height): the corner pixel keeps the list colour, a point 10 in
    // from both edges is inside the bar (it would be outside with a corner of 40).
    EXPECT_EQ(selected.getPixelAt(2, 2), background);
    EXPECT_EQ(selected.getPixelAt(10, 10), brighter);
    EXPECT_EQ(selected.getPixelAt(width - 11, height - 11), brighter);
    EXPECT_EQ(selected.getPixelAt(width - 3, height - 3), background);
    EXPECT_EQ(selected.getPixelAt(0, 40), brighter);
}

TEST(FileTableLabel, FontIsSevenTenthsOfTheLabelHeight)
{
    TableLabel label;
    for (const int h : {10, 33, 33, 50})
    {
        label.setSize(100, h);
        EXPECT_NEAR(label.getFont().getHeight(), 0.7f * static_cast<float>(h), 1e-4f) << h;
    }
}

TEST(FrameworkConfirmDialog, IsOpaqueExactlyWhenItsBackgroundIsAndShowsTheMessageInItsTextColour)
{
    ov::pluginCore::LookAndFeel lf;
    ConfirmDialogComponent dialog("Replace the preset?", "Replace", "Keep");
    dialog.setLookAndFeel(&lf);
    EXPECT_TRUE(dialog.isOpaque()); // the framework's own light grey
    EXPECT_EQ(dialog.messageLabel.findColour(juce::Label::textColourId), juce::Colour(0xff000000));

    dialog.setColour(ConfirmDialogComponent::backgroundColourId, juce::Colour(0x80102030));
    EXPECT_FALSE(dialog.isOpaque());
    dialog.setColour(ConfirmDialogComponent::backgroundColourId, juce::Colour(0xff102030));
    EXPECT_TRUE(dialog.isOpaque());
    dialog.setColour(ConfirmDialogComponent::textColourId, juce::Colour(0xffe0e0e0));
    EXPECT_EQ(dialog.messageLabel.findColour(juce::Label::textColourId), juce::Colour(0xffe0e0e0));

    dialog.setSize(300, 120);
    const auto image = dialog.createComponentSnapshot(dialog.getLocalBounds());
    EXPECT_EQ(image.getPixelAt(1, 119), juce::Colour(0xff102030));
    EXPECT_EQ(dialog.messageLabel.getText(), "Replace the preset?");
    dialog.setLookAndFeel(nullptr);
}
