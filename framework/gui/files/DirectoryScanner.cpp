/*
 * Keeps one juce::DirectoryContentsList for each opened folder beside a root list that belongs to
 * the caller; the map owns the others, keyed by folder. The lists send their change messages to
 * one callback, which finds the folder by the list's address and passes both to the listener. When
 * the root list moves to another folder, the others are dropped before the listener hears of it,
 * so it can open folders afresh.
 */
#include "framework/gui/files/DirectoryScanner.h"

#include "framework/presets/PresetsManager.h"

namespace ov::pluginCore
{

DirectoryScanner::DirectoryScanner(juce::DirectoryContentsList& root, Listener& l)
    : rootList(root), listener(l), lastRootFolder(root.getDirectory())
{
    rootList.addChangeListener(this);
}

DirectoryScanner::~DirectoryScanner()
{
    rootList.removeChangeListener(this);
    for (auto& entry : folderLists)
        entry.second->removeChangeListener(this);
}

void DirectoryScanner::open(const juce::File& folder)
{
    if (folder == rootList.getDirectory() || folderLists.count(folder) > 0)
        return;

    auto list =
        std::make_unique<juce::DirectoryContentsList>(rootList.getFilter(), rootList.getTimeSliceThread());
    list->setIgnoresHiddenFiles(rootList.ignoresHiddenFiles());
    list->addChangeListener(this);
    auto* raw = list.get();
    folderLists.emplace(folder, std::move(list));
    // The key stays the folder as it was passed, even when the list reads a shortcut's target, so
    // close() and getContents() find it by that same path.
    raw->setDirectory(resolveShortcut(folder), rootList.isFindingDirectories(), rootList.isFindingFiles());
}

void DirectoryScanner::close(const juce::File& folder)
{
    const auto found = folderLists.find(folder);
    if (found == folderLists.end())
        return;

    found->second->removeChangeListener(this);
    folderLists.erase(found);
}

const juce::DirectoryContentsList* DirectoryScanner::getContents(const juce::File& folder) const
{
    if (folder == rootList.getDirectory())
        return &rootList;
    const auto found = folderLists.find(folder);
    return found != folderLists.end() ? found->second.get() : nullptr;
}

void DirectoryScanner::refresh()
{
    rootList.refresh();
    for (auto& entry : folderLists)
        entry.second->refresh();
}

void DirectoryScanner::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (source == &rootList)
    {
        // A change message doesn't say what changed, so the remembered folder tells a move of the
        // root from new contents.
        if (rootList.getDirectory() != lastRootFolder)
        {
            lastRootFolder = rootList.getDirectory();
            for (auto& entry : folderLists)
                entry.second->removeChangeListener(this);
            folderLists.clear();
            listener.rootChanged();
            return;
        }

        listener.directoryChanged(rootList.getDirectory(), rootList);
        return;
    }

    for (const auto& entry : folderLists)
        if (entry.second.get() == source)
        {
            // The listener may close folders while it rebuilds: hand it a key it can keep.
            const auto folder = entry.first;
            listener.directoryChanged(folder, *entry.second);
            // Leaves at once: the callback may have erased map entries, so the loop must not step
            // on from here.
            return;
        }
}

} // namespace ov::pluginCore
