#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>

namespace ov::pluginCore
{

/** Watches a root contents list and one more list per open folder below it, all with the root list's
    filter, thread and type flags, and tells its listener when the root moves or a folder's contents
    change. Message thread only. */
class DirectoryScanner : public juce::ChangeListener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** The root list now shows another folder; every folder list was dropped. */
        virtual void rootChanged() = 0;
        /** The contents of the folder opened under this key changed (the root list's folder included). */
        virtual void directoryChanged(const juce::File& folder,
                                      const juce::DirectoryContentsList& contents) = 0;
    };

    DirectoryScanner(juce::DirectoryContentsList& rootList, Listener& listener);
    ~DirectoryScanner() override;

    /** Starts listing a folder; a shortcut to a folder lists its target. The root folder needs no list
        of its own. */
    void open(const juce::File& folder);
    void close(const juce::File& folder);
    /** The list that shows the folder: the root list for the root folder, null when not open. */
    const juce::DirectoryContentsList* getContents(const juce::File& folder) const;
    void refresh();

    juce::DirectoryContentsList& getRootList() const { return rootList; }

private:
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    juce::DirectoryContentsList& rootList;
    Listener& listener;
    juce::File lastRootFolder;
    std::map<juce::File, std::unique_ptr<juce::DirectoryContentsList>> folderLists;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DirectoryScanner)
};

} // namespace ov::pluginCore
