#pragma once

#include "framework/gui/files/DirectoryScanner.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <vector>

namespace ov::pluginCore
{

class FileListTreeItem;

/** A tree of the files and folders below a contents list's folder. Each open folder is listed by a
    list of its own with the root list's settings. Folders show an open/close box only when they hold
    sub-folders and the list looks for folders alone. */
class FileTreeComponent : public juce::TreeView, public juce::DirectoryContentsDisplayComponent
{
public:
    /** Keeps one item per file shown and rebuilds a folder's items when its listing reports. */
    class Controller : public DirectoryScanner::Listener
    {
    public:
        explicit Controller(FileTreeComponent& owner);
        ~Controller() override;

        void rootChanged() override;
        void directoryChanged(const juce::File& folder, const juce::DirectoryContentsList& contents) override;

        void itemCreated(FileListTreeItem& item);
        void itemDeleted(FileListTreeItem& item);
        void itemOpened(FileListTreeItem& item);
        void itemClosed(FileListTreeItem& item);

        /** The item shown for the file (the file system's rule for letter case), or null. */
        FileListTreeItem* findItem(const juce::File& file) const;
        DirectoryScanner& getScanner() { return scanner; }

        /** The list's entries in its order, each once, also while its thread is still adding some. */
        static std::vector<juce::DirectoryContentsList::FileInfo>
        readEntries(const juce::DirectoryContentsList& contents);

    private:
        void rebuildSubItems(FileListTreeItem& folderItem, const juce::DirectoryContentsList& contents);

        FileTreeComponent& owner;
        DirectoryScanner scanner;
        std::map<juce::File, FileListTreeItem*> items;

        JUCE_DECLARE_NON_COPYABLE(Controller)
    };

    explicit FileTreeComponent(juce::DirectoryContentsList& contents);
    ~FileTreeComponent() override;

    int getNumSelectedFiles() const override;
    juce::File getSelectedFile(int index = 0) const override;
    void deselectAllFiles() override;
    void scrollToTop() override;
    /** Selects the file's item; a file not listed yet is selected once its folder's listing shows it. */
    void setSelectedFile(const juce::File& file) override;

    /** Lists every open folder again. */
    void refresh();

    void setItemHeight(int newHeight);
    int getItemHeight() const { return itemHeight; }

    Controller& getController() { return *controller; }

private:
    friend class Controller;

    int itemHeight = 22;
    juce::File pendingSelection;
    std::unique_ptr<Controller> controller;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FileTreeComponent)
};

} // namespace ov::pluginCore
