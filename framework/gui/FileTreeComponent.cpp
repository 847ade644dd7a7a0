/*
 * Shows a directory list as a tree whose folders are filled as they open. The controller maps each
 * file to its item and asks the scanner for the contents of opened folders; directoryChanged then
 * rebuilds the children of the folder that was listed. A file selected before it has an item waits
 * in pendingSelection until a rebuild creates that item.
 */
#include "framework/gui/FileTreeComponent.h"

#include "framework/gui/FileListTreeItem.h"

namespace ov::pluginCore
{

FileTreeComponent::Controller::Controller(FileTreeComponent& o)
    : owner(o), scanner(o.directoryContentsList, *this)
{
}

FileTreeComponent::Controller::~Controller() = default;

void FileTreeComponent::Controller::rootChanged()
{
    // The old root goes first, so the tree stays empty when no directory is set.
    owner.deleteRootItem();

    const auto folder = owner.directoryContentsList.getDirectory();
    if (folder == juce::File())
        return;

    // TreeView does not own its root item: deleteRootItem frees it, above and in the destructor.
    auto* root = new FileListTreeItem(owner, folder, 0, folder.getLastModificationTime(), true);
    owner.setRootItem(root);
    // The root row is hidden, so the user could not open it.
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

    // A closed folder takes no children; itemOpened fetches the contents when it opens.
    if (item != nullptr && item->isOpen())
        rebuildSubItems(*item, contents);
}

void FileTreeComponent::Controller::rebuildSubItems(FileListTreeItem& folderItem,
                                                    const juce::DirectoryContentsList& contents)
{
    // Folders that were open stay open, and the selection stays where it was.
    juce::Array<juce::File> openFolders;
    // Files are kept rather than item pointers, because clearSubItems deletes the items.
    juce::Array<juce::File> selected;
    for (int i = 0; i < folderItem.getNumSubItems(); ++i)
        if (auto* child = dynamic_cast<FileListTreeItem*>(folderItem.getSubItem(i)))
        {
            if (child->isOpen())
                openFolders.add(child->getFile());
            if (child->isSelected())
                selected.add(child->getFile());
        }

    folderItem.clearSubItems();

    juce::DirectoryContentsList::FileInfo info;
    for (int i = 0; contents.getFileInfo(i, info); ++i)
    {
        // Keyed below the folder as shown, also when it is a shortcut listing its target.
        const auto file = folderItem.getFile().getChildFile(info.filename);
        auto* child =
            new FileListTreeItem(owner, file, info.fileSize, info.modificationTime, info.isDirectory);
        folderItem.addSubItem(child);
        if (selected.contains(file))
            child->setSelected(true, false, juce::dontSendNotification);
        if (openFolders.contains(file))
            child->setOpen(true);
    }

    if (owner.pendingSelection != juce::File())
        if (auto* wanted = findItem(owner.pendingSelection))
        {
            // Cleared before selecting: setSelected notifies, and a file that a listener makes
            // pending in that call must not be wiped afterwards.
            owner.pendingSelection = juce::File();
            wanted->setSelected(true, true);
        }
}

void FileTreeComponent::Controller::itemCreated(FileListTreeItem& item)
{
    items[item.getFile()] = &item;
}

void FileTreeComponent::Controller::itemDeleted(FileListTreeItem& item)
{
    const auto found = items.find(item.getFile());
    // A newer item for the same file may have taken over the entry in itemCreated. Deleting the
    // older one must then neither remove that entry nor close the folder the newer one uses.
    if (found != items.end() && found->second == &item)
    {
        items.erase(found);
        scanner.close(item.getFile());
    }
}

void FileTreeComponent::Controller::itemOpened(FileListTreeItem& item)
{
    scanner.open(item.getFile());
    // Contents the scanner already holds are shown at once; otherwise the folder fills when
    // directoryChanged brings them.
    if (auto* contents = scanner.getContents(item.getFile()))
        rebuildSubItems(item, *contents);
}

void FileTreeComponent::Controller::itemClosed(FileListTreeItem& item)
{
    // The hidden root keeps its children and its scan even when closed.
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

// The items are deleted in the body because the controller, a member, still exists there; members
// are destroyed only after it.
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
    // An index outside the selection gives a null item, and so an empty file.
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
        // An older waiting file is dropped, or a later rebuild would take the selection away from
        // this one.
        pendingSelection = juce::File();
        item->setSelected(true, true);
        return;
    }

    clearSelectedItems();
    // The last call wins. An empty file leaves nothing waiting, so it simply clears the selection.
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
