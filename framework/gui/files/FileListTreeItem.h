#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace ov::pluginCore
{

class FileTreeComponent;

/** One file or folder of a FileTreeComponent. Its icon is made on the contents list's thread the first
    time the row is drawn, cached, and the row repainted. */
class FileListTreeItem : public juce::TreeViewItem, public juce::TimeSliceClient, public juce::AsyncUpdater
{
public:
    FileListTreeItem(FileTreeComponent& owner, const juce::File& file, juce::int64 fileSize,
                     juce::Time modificationTime, bool isDirectory);
    ~FileListTreeItem() override;

    const juce::File& getFile() const { return file; }
    bool isDirectory() const { return directory; }
    juce::int64 getFileSize() const { return fileSize; }
    juce::Time getModificationTime() const { return modificationTime; }

    /** The file was listed again: takes its size and time, and asks again whether it holds
        sub-folders. */
    void setListing(juce::int64 newFileSize, juce::Time newModificationTime);

    /** Only folders that hold a sub-folder (shortcuts to folders counted) in a tree that lists folders
        alone and whose filter accepts them. */
    bool mightContainSubItems() override;
    juce::String getUniqueName() const override;
    int getItemHeight() const override;
    void itemOpennessChanged(bool isNowOpen) override;
    void paintItem(juce::Graphics&, int width, int height) override;
    void itemClicked(const juce::MouseEvent&) override;
    void itemDoubleClicked(const juce::MouseEvent&) override;
    void itemSelectionChanged(bool isNowSelected) override;
    juce::String getAccessibilityName() override { return file.getFileName(); }

    int useTimeSlice() override;
    void handleAsyncUpdate() override;

    /** The key of the item's icon in juce::ImageCache. */
    static juce::int64 getIconCacheKey(const juce::File& file);

private:
    juce::Image getIcon();

    FileTreeComponent& owner;
    const juce::File file;
    juce::int64 fileSize;
    juce::Time modificationTime;
    const bool directory;
    juce::Image icon;
    juce::CriticalSection iconLock;
    bool iconRequested = false;
    std::optional<bool> hasSubFolders;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FileListTreeItem)
};

} // namespace ov::pluginCore
