#include "framework/gui/files/FileTreeComponent.h"

#include "framework/gui/files/FileListTreeItem.h"

#include <algorithm>
#include <set>

namespace ov::pluginCore
{

FileTreeComponent::Controller::Controller(FileTreeComponent& o)
    : owner(o), scanner(o.directoryContentsList, *this)
{
}

FileTreeComponent::Controller::~Controller() = default;

void FileTreeComponent::Controller::rootChanged()
{
    owner.deleteRootItem();

    const auto folder = owner.directoryContentsList.getDirectory();
    if (folder == juce::File())
        return;

    auto* root = new FileListTreeItem(owner, folder, 0, folder.getLastModificationTime(), true);
    owner.setRootItem(root);
    root->setOpen(true);
}

void FileTreeComponent::Controller::directoryChanged(const juce::File& folder,
                                                     const juce::DirectoryContentsList& contents)
{
    auto* item = findItem(folder);
    if (item == nullptr && owner.getRootItem() == nullptr &&
        folder == owner.directoryContentsList.getDirectory())
    {
        rootChanged();
        return;
    }

    if (item != nullptr && item->isOpen())
        rebuildSubItems(*item, contents);
}

void FileTreeComponent::Controller::rebuildSubItems(FileListTreeItem& folderItem,
                                                    const juce::DirectoryContentsList& contents)
{
    // Asked before reading: a list that had finished is complete while this thread reads it.
    const bool complete = !contents.isStillLoading();
    const auto entries = readEntries(contents);

    std::map<juce::File, FileListTreeItem*> shown;
    for (int i = 0; i < folderItem.getNumSubItems(); ++i)
        if (auto* child = dynamic_cast<FileListTreeItem*>(folderItem.getSubItem(i)))
            shown.emplace(child->getFile(), child);

    // Rows of files still listed keep their item, so open folders stay open, the selection stays, and
    // listing the same contents again changes no row.
    std::vector<FileListTreeItem*> listed;
    std::map<FileListTreeItem*, FileListTreeItem*> replacements;
    for (const auto& info : entries)
    {
        // Keyed below the folder as shown, also when it is a shortcut listing its target.
        const auto file = folderItem.getFile().getChildFile(info.filename);
        const auto found = shown.find(file);
        if (found != shown.end() && found->second->isDirectory() == info.isDirectory)
        {
            found->second->setListing(info.fileSize, info.modificationTime);
            listed.push_back(found->second);
            continue;
        }

        auto* fresh =
            new FileListTreeItem(owner, file, info.fileSize, info.modificationTime, info.isDirectory);
        listed.push_back(fresh);
        if (found != shown.end())
            replacements[found->second] = fresh;
    }

    std::vector<FileListTreeItem*> rows;
    if (complete)
    {
        rows = listed;
    }
    else
    {
        // While the list is being read (again), rows only come: each new one after the entry listed
        // before it. What the list no longer holds goes once it is complete.
        for (int i = 0; i < folderItem.getNumSubItems(); ++i)
            if (auto* child = dynamic_cast<FileListTreeItem*>(folderItem.getSubItem(i)))
            {
                const auto replaced = replacements.find(child);
                rows.push_back(replaced != replacements.end() ? replaced->second : child);
            }

        auto next = rows.begin();
        for (auto* item : listed)
        {
            // Rows already shown are usually met in the list's order: look ahead first.
            auto at = std::find(next, rows.end(), item);
            if (at == rows.end())
            {
                at = std::find(rows.begin(), next, item);
                if (at == next)
                {
                    next = rows.insert(next, item) + 1;
                    continue;
                }
            }
            next = at + 1;
        }
    }

    // Puts each row in its place; rows left over at the end are no longer listed.
    for (int row = 0; row < static_cast<int>(rows.size()); ++row)
    {
        auto* item = rows[static_cast<size_t>(row)];
        if (folderItem.getSubItem(row) == item)
            continue;
        if (item->getParentItem() == &folderItem)
            folderItem.removeSubItem(item->getIndexInParent(), false);
        folderItem.addSubItem(item, row);
    }
    while (folderItem.getNumSubItems() > static_cast<int>(rows.size()))
        folderItem.removeSubItem(folderItem.getNumSubItems() - 1, true);

    // Open/close boxes may have changed with the listing.
    owner.repaint();

    if (owner.pendingSelection != juce::File())
        if (auto* wanted = findItem(owner.pendingSelection))
        {
            owner.pendingSelection = juce::File();
            wanted->setSelected(true, true);
        }
}

std::vector<juce::DirectoryContentsList::FileInfo>
FileTreeComponent::Controller::readEntries(const juce::DirectoryContentsList& contents)
{
    // The list is read one entry at a time while its thread may still insert entries in sorted order:
    // an entry inserted between two reads moves the rest down, so the entry just read comes again
    // and the inserted one is missed. Names are unique in a list, so a repeat is dropped; the missed
    // entry comes with the change message its insertion sends.
    std::vector<juce::DirectoryContentsList::FileInfo> entries;
    std::set<juce::String> names;
    juce::DirectoryContentsList::FileInfo info;
    for (int i = 0; contents.getFileInfo(i, info); ++i)
        if (names.insert(info.filename).second)
            entries.push_back(info);
    return entries;
}

void FileTreeComponent::Controller::itemCreated(FileListTreeItem& item)
{
    items[item.getFile()] = &item;
}

void FileTreeComponent::Controller::itemDeleted(FileListTreeItem& item)
{
    const auto found = items.find(item.getFile());
    if (found != items.end() && found->second == &item)
    {
        items.erase(found);
        scanner.close(item.getFile());
    }
}

void FileTreeComponent::Controller::itemOpened(FileListTreeItem& item)
{
    scanner.open(item.getFile());
    if (auto* contents = scanner.getContents(item.getFile()))
        rebuildSubItems(item, *contents);
}

void FileTreeComponent::Controller::itemClosed(FileListTreeItem& item)
{
    if (owner.getRootItem() == &item)
        return;
    item.clearSubItems();
    scanner.close(item.getFile());
}

FileListTreeItem* FileTreeComponent::Controller::findItem(const juce::File& file) const
{
    // juce::File orders and compares by the file system's case rule.
    const auto found = items.find(file);
    return found != items.end() ? found->second : nullptr;
}

//==============================================================================
FileTreeComponent::FileTreeComponent(juce::DirectoryContentsList& contents)
    : juce::DirectoryContentsDisplayComponent(contents)
{
    setRootItemVisible(false);
    controller = std::make_unique<Controller>(*this);
    controller->rootChanged();
}

FileTreeComponent::~FileTreeComponent()
{
    // The items tell the controller as they go.
    deleteRootItem();
}

int FileTreeComponent::getNumSelectedFiles() const
{
    return juce::TreeView::getNumSelectedItems();
}

juce::File FileTreeComponent::getSelectedFile(int index) const
{
    if (auto* item = dynamic_cast<const FileListTreeItem*>(getSelectedItem(index)))
        return item->getFile();
    return {};
}

void FileTreeComponent::deselectAllFiles()
{
    clearSelectedItems();
}

void FileTreeComponent::scrollToTop()
{
    getViewport()->getVerticalScrollBar().setCurrentRangeStart(0);
}

void FileTreeComponent::setSelectedFile(const juce::File& file)
{
    if (auto* item = controller->findItem(file))
    {
        pendingSelection = juce::File();
        item->setSelected(true, true);
        return;
    }

    clearSelectedItems();
    pendingSelection = file;
}

void FileTreeComponent::refresh()
{
    controller->getScanner().refresh();
}

void FileTreeComponent::setItemHeight(int newHeight)
{
    if (itemHeight == newHeight)
        return;
    itemHeight = newHeight;
    if (auto* root = getRootItem())
        root->treeHasChanged();
}

} // namespace ov::pluginCore
