/*
 * Draws one row of the file tree and tells the tree's controller when the item is created, opened,
 * closed or destroyed; the controller adds or removes the sub-items. The first paint looks for the
 * icon in juce::ImageCache and, on a miss, queues the item on the contents list's thread. That
 * thread makes the icon, stores it under a lock and triggers an async update, which repaints the
 * row on the message thread.
 */
#include "framework/gui/files/FileListTreeItem.h"

#include "framework/gui/files/FileTreeComponent.h"
#include "framework/presets/PresetsManager.h"

namespace juce
{
// The system's icon for a file, from JUCE's native code (empty where the system gives none).
Image juce_createIconForFile(const File& file);
} // namespace juce

namespace ov::pluginCore
{

FileListTreeItem::FileListTreeItem(FileTreeComponent& o, const juce::File& f, juce::int64 size,
                                   juce::Time modified, bool isDir)
    : owner(o), file(f), fileSize(size), modificationTime(modified), directory(isDir)
{
    owner.getController().itemCreated(*this);
}

FileListTreeItem::~FileListTreeItem()
{
    // Comes first: the call waits for a running useTimeSlice() to end, so the thread can't touch a
    // half-destroyed item.
    owner.directoryContentsList.getTimeSliceThread().removeTimeSliceClient(this);
    clearSubItems();
    owner.getController().itemDeleted(*this);
}

void FileListTreeItem::setListing(juce::int64 newFileSize, juce::Time newModificationTime)
{
    // Reset even when size and time are the same, since neither is relied on to show that a
    // sub-folder came or went.
    hasSubFolders.reset();
    if (fileSize == newFileSize && modificationTime == newModificationTime)
        return;
    fileSize = newFileSize;
    modificationTime = newModificationTime;
    repaintItem();
}

juce::int64 FileListTreeItem::getIconCacheKey(const juce::File& f)
{
    // The suffix keeps this key apart from the hash of the bare path, under which juce::ImageCache
    // stores an image loaded from the file itself.
    return (f.getFullPathName() + "_iconCacheSalt").hashCode64();
}

bool FileListTreeItem::mightContainSubItems()
{
    if (owner.getRootItem() == this)
        return true; // the hidden root

    const auto& list = owner.directoryContentsList;
    if (auto* filter = list.getFilter(); filter != nullptr && !filter->isDirectorySuitable(file))
        return false;
    if (list.isFindingFiles())
        return false;

    // The answer costs a folder listing: one per item, until the item is listed again.
    if (!hasSubFolders.has_value())
        hasSubFolders = hasChildFilesFollowingShortcuts(file, juce::File::findDirectories, true, "*");
    return *hasSubFolders;
}

juce::String FileListTreeItem::getUniqueName() const
{
    return file.getFullPathName();
}

int FileListTreeItem::getItemHeight() const
{
    return owner.getItemHeight();
}

void FileListTreeItem::itemOpennessChanged(bool isNowOpen)
{
    if (isNowOpen)
        owner.getController().itemOpened(*this);
    else
        owner.getController().itemClosed(*this);
}

juce::Image FileListTreeItem::getIcon()
{
    {
        const juce::ScopedLock lock(iconLock);
        if (icon.isValid() || iconRequested)
            return icon;
    }

    auto cached = juce::ImageCache::getFromHashCode(getIconCacheKey(file));
    const juce::ScopedLock lock(iconLock);
    // Stays set when the system gives no icon, so a row without one queues the work once, not at
    // every paint.
    iconRequested = true;
    if (cached.isValid())
        icon = cached;
    else
        owner.directoryContentsList.getTimeSliceThread().addTimeSliceClient(this);
    return icon;
}

void FileListTreeItem::paintItem(juce::Graphics& g, int width, int height)
{
    auto image = getIcon();
    const auto sizeText = directory ? juce::String() : juce::File::descriptionOfSizeInBytes(fileSize);
    const auto timeText = modificationTime.toString(true, true);

    owner.getLookAndFeel().drawFileBrowserRow(g, width, height, file, file.getFileName(),
                                              image.isValid() ? &image : nullptr, sizeText, timeText,
                                              directory, isSelected(), getIndexInParent(), owner);
}

void FileListTreeItem::itemClicked(const juce::MouseEvent& e)
{
    owner.sendMouseClickMessage(file, e);
}

void FileListTreeItem::itemDoubleClicked(const juce::MouseEvent& e)
{
    // The base class opens or closes the item here, if it may hold sub-items.
    juce::TreeViewItem::itemDoubleClicked(e);
    owner.sendDoubleClickMessage(file);
}

// Moving the selection from one row to another calls this on both; only the newly selected row
// reports it, so one message goes out.
void FileListTreeItem::itemSelectionChanged(bool isNowSelected)
{
    if (isNowSelected)
        owner.sendSelectionChangeMessage();
}

int FileListTreeItem::useTimeSlice()
{
    // On the contents list's thread.
    auto made = juce::juce_createIconForFile(file);
    if (made.isValid())
    {
        juce::ImageCache::addImageToCache(made, getIconCacheKey(file));
        {
            const juce::ScopedLock lock(iconLock);
            icon = made;
        }
        triggerAsyncUpdate();
    }
    // A negative result takes the item off the thread's client list, so this runs once.
    return -1;
}

void FileListTreeItem::handleAsyncUpdate()
{
    repaintItem();
}

} // namespace ov::pluginCore
