#pragma once

#include "framework/gui/files/FileTreeComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ov::pluginCore
{

/** A tree of the folders below a root folder that tells its listeners which folder the user picked. */
class FolderTreeComponent : public juce::Component, public juce::FileBrowserListener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void folderSelected(FolderTreeComponent&, const juce::File& folder) = 0;
    };

    /** Lists folders alone, hidden ones left out, whose names match the wildcard (in the file system's
        letter case rule), on the given thread, which must outlive the component. */
    FolderTreeComponent(const juce::File& rootFolder, juce::TimeSliceThread& thread,
                        const juce::String& folderWildcard = "*");
    ~FolderTreeComponent() override;

    void addListener(Listener* listener) { listeners.add(listener); }
    void removeListener(Listener* listener) { listeners.remove(listener); }

    juce::File getRootFolder() const { return juce::File(pathText); }
    juce::File getCurrentFolder() const { return currentFolder; }
    FileTreeComponent& getFileTree() { return fileTree; }
    juce::DirectoryContentsList& getContentsList() { return contentsList; }

    /** Keeps an object of the owner's alive exactly as long as the tree. */
    void keepWhileAlive(std::shared_ptr<void> object) { extra = std::move(object); }

    void paint(juce::Graphics&) override {}
    void paintOverChildren(juce::Graphics&) override {}
    void resized() override;

    void selectionChanged() override;
    void fileClicked(const juce::File&, const juce::MouseEvent&) override {}
    void fileDoubleClicked(const juce::File&) override {}
    void browserRootChanged(const juce::File&) override {}

private:
    /** Folders whose names match a wildcard; no files. */
    class FolderFilter : public juce::FileFilter
    {
    public:
        explicit FolderFilter(const juce::String& folderWildcard);
        bool isFileSuitable(const juce::File&) const override { return false; }
        bool isDirectorySuitable(const juce::File& folder) const override;

    private:
        const juce::String wildcard;
    };

    juce::ListenerList<Listener> listeners;
    FolderFilter folderFilter;
    juce::DirectoryContentsList contentsList;
    juce::File currentFolder;
    juce::String pathText;
    FileTreeComponent fileTree;
    std::shared_ptr<void> extra;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FolderTreeComponent)
};

} // namespace ov::pluginCore
