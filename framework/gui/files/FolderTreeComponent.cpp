#include "framework/gui/files/FolderTreeComponent.h"

namespace ov::pluginCore
{

FolderTreeComponent::FolderFilter::FolderFilter(const juce::String& folderWildcard)
    : juce::FileFilter("Folders"), wildcard(folderWildcard.isEmpty() ? juce::String("*") : folderWildcard)
{
}

bool FolderTreeComponent::FolderFilter::isDirectorySuitable(const juce::File& folder) const
{
    return folder.getFileName().matchesWildcard(wildcard, !juce::File::areFileNamesCaseSensitive());
}

FolderTreeComponent::FolderTreeComponent(const juce::File& rootFolder, juce::TimeSliceThread& thread,
                                         const juce::String& folderWildcard)
    : folderFilter(folderWildcard), contentsList(&folderFilter, thread),
      pathText(rootFolder.getFullPathName()), fileTree(contentsList)
{
    contentsList.setIgnoresHiddenFiles(true);
    contentsList.setDirectory(rootFolder, true, false);
    fileTree.addListener(this);
    addAndMakeVisible(fileTree);
}

FolderTreeComponent::~FolderTreeComponent()
{
    fileTree.removeListener(this);
}

void FolderTreeComponent::resized()
{
    fileTree.setBounds(1, 1, std::max(getWidth() - 2, 0), std::max(getHeight() - 2, 0));
}

void FolderTreeComponent::selectionChanged()
{
    const auto folder = fileTree.getSelectedFile(0);
    if (folder.getFullPathName().isEmpty() || !folder.exists())
        return;

    if (auto* root = fileTree.getRootItem(); root != nullptr && root->getNumSubItems() > 0)
        root->getSubItem(0)->setOpen(true);

    currentFolder = folder;
    listeners.call([this](Listener& l) { l.folderSelected(*this, fileTree.getSelectedFile(0)); });
}

} // namespace ov::pluginCore
