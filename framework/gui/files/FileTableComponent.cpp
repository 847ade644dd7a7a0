/*
 * Shows a juce::DirectoryContentsList as a table and passes chosen files to onFileChosen. The
 * list's change messages make the table ask for its row count and cells again; each cell is a
 * TableLabel that carries its row and column. Clicks on labels come to mouseDown() through a mouse
 * listener, keyboard moves through selectedRowsChanged(), and both end in reportFile(). A flag
 * held while a click selects its row stops that selection from being reported as well. Rows are
 * list indices, so a row number holds only until the list changes.
 */
#include "framework/gui/files/FileTableComponent.h"

#include "framework/gui/files/TableLabel.h"

namespace ov::pluginCore
{

FileTableComponent::FileTableComponent(juce::DirectoryContentsList& contents)
    : juce::DirectoryContentsDisplayComponent(contents)
{
    table.setModel(this);
    addAndMakeVisible(table);
    directoryContentsList.addChangeListener(this);
    lookAndFeel = &getLookAndFeel();
}

FileTableComponent::~FileTableComponent()
{
    directoryContentsList.removeChangeListener(this);
    // The table member outlives this destructor's body, so it is cut off from the model while the
    // overrides it calls still exist.
    table.setModel(nullptr);
}

void FileTableComponent::paint(juce::Graphics& g)
{
    g.fillAll(findColour(juce::ListBox::backgroundColourId));
}

void FileTableComponent::resized()
{
    table.setBounds(getLocalBounds());

    // One header for the table's life: a new one at every layout would lose the user's column widths
    // and sort order.
    if (!headerMade)
    {
        // Set before the header is made, so a layout started meanwhile can't make a second one.
        // The header waits for the first layout because a constructor can't reach a subclass's
        // createHeaderComponent().
        headerMade = true;
        auto header = createHeaderComponent();
        if (auto* tableHeader = dynamic_cast<juce::TableHeaderComponent*>(header.get()))
        {
            header.release();
            table.setHeader(std::unique_ptr<juce::TableHeaderComponent>(tableHeader));
        }
        else if (header != nullptr)
        {
            table.setHeaderComponent(std::move(header));
        }
    }

    // A tenth of the height, rounded down: 405 pixels give a header of 40.
    const auto headerHeight = static_cast<int>(static_cast<float>(getHeight()) * 0.1f);
    if (auto* header = table.getHeaderComponent())
        header->setSize(header->getWidth(), headerHeight);
    table.setHeaderHeight(headerHeight);
    table.resized();
}

void FileTableComponent::lookAndFeelChanged()
{
    lookAndFeel = &getLookAndFeel();
}

int FileTableComponent::getNumRows()
{
    return directoryContentsList.getNumFiles(); // under the list's own lock
}

void FileTableComponent::paintRowBackground(juce::Graphics& g, int row, int width, int height,
                                            bool isSelected)
{
    // Gives null when the look and feel has been deleted or lacks this interface; the plain fill
    // below then draws the row.
    if (auto* methods = dynamic_cast<LookAndFeelMethods*>(lookAndFeel.get()))
    {
        methods->drawFileTableRowBackground(g, *this, row, width, height, isSelected);
        return;
    }

    const auto background = findColour(juce::ListBox::backgroundColourId);
    g.setColour(background);
    g.fillRect(0, 0, width, height);

    if (isSelected)
    {
        g.setColour(background.brighter(0.1f));
        g.fillRoundedRectangle(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height),
                               static_cast<float>(height) * 0.25f);
    }
}

juce::Component* FileTableComponent::refreshComponentForCell(int row, int columnId, bool,
                                                             juce::Component* existing)
{
    auto* label = dynamic_cast<TableLabel*>(existing);
    if (label == nullptr)
    {
        // The table hands over the old component, so one that can't be reused must be deleted
        // here; the returned label belongs to the table.
        delete existing;
        label = new TableLabel({}, {});
        label->addMouseListener(this, false);
    }

    // Written at every refresh, because the table reuses labels for other rows and mouseDown()
    // reads the row from the label.
    label->row = row;
    label->columnId = columnId;
    label->setColour(juce::Label::textColourId,
                     findColour(juce::DirectoryContentsDisplayComponent::textColourId));

    juce::DirectoryContentsList::FileInfo info;
    juce::String cellText;
    if (directoryContentsList.getFileInfo(row, info))
        cellText =
            getCellText(directoryContentsList.getDirectory().getChildFile(info.filename), info, columnId);
    label->setText(cellText, juce::dontSendNotification);
    return label;
}

void FileTableComponent::reportFile(int row)
{
    // With five files, rows 0 to 4 pass; 5 is dropped, and so is -1, which stands for no selected
    // row.
    if (!onFileChosen || !juce::isPositiveAndBelow(row, directoryContentsList.getNumFiles()))
        return;
    onFileChosen(directoryContentsList.getFile(row));
}

void FileTableComponent::cellClicked(int row, int, const juce::MouseEvent&)
{
    reportFile(row);
}

void FileTableComponent::cellDoubleClicked(int row, int, const juce::MouseEvent&)
{
    reportFile(row);
}

void FileTableComponent::selectedRowsChanged(int lastRowSelected)
{
    // A click reports its file itself, once.
    if (!selectingFromClick)
        reportFile(lastRowSelected);
}

void FileTableComponent::returnKeyPressed(int lastRowSelected)
{
    reportFile(lastRowSelected);
}

void FileTableComponent::chooseRow(int row)
{
    if (table.getSelectedRow(0) != row)
    {
        // selectRow() calls selectedRowsChanged() before it returns, so the flag needs to hold for
        // this call alone.
        const juce::ScopedValueSetter<bool> fromClick(selectingFromClick, true);
        table.selectRow(row);
    }
    reportFile(row);
}

void FileTableComponent::mouseDown(const juce::MouseEvent& e)
{
    auto* label = dynamic_cast<TableLabel*>(e.eventComponent);
    if (label == nullptr)
        return;
    auto* listBox = label->findParentComponentOfClass<juce::ListBox>();
    if (listBox == nullptr)
        return;

    if (!e.mods.isPopupMenu())
    {
        if (table.getSelectedRow(0) != label->row)
        {
            {
                const juce::ScopedValueSetter<bool> fromClick(selectingFromClick, true);
                table.selectRow(label->row);
            }
            listBox->mouseDown(e.getEventRelativeTo(listBox));
        }
        reportFile(label->row);
        return;
    }

    // Fetched now and copied into the menu action: by the time the user picks it, the list may
    // hold another file at this row, or the component may be gone.
    const auto file = directoryContentsList.getFile(label->row);
    menu.clear();
    menu.addItem(juce::translate("Reveal in the explorer"),
                 [file, safeThis = juce::Component::SafePointer<FileTableComponent>(this)]
                 {
                     if (safeThis != nullptr && safeThis->revealInFileBrowser)
                         safeThis->revealInFileBrowser(file);
                 });
    if (showMenu)
        showMenu(menu, juce::PopupMenu::Options().withStandardItemHeight(
                           juce::roundToInt(static_cast<float>(table.getRowHeight()) * 0.75f)));
}

void FileTableComponent::mouseDoubleClick(const juce::MouseEvent& e)
{
    auto* label = dynamic_cast<TableLabel*>(e.eventComponent);
    if (label == nullptr || label->findParentComponentOfClass<juce::ListBox>() == nullptr ||
        e.mods.isPopupMenu())
        return;
    chooseRow(label->row);
}

void FileTableComponent::changeListenerCallback(juce::ChangeBroadcaster*)
{
    table.updateContent();
}

int FileTableComponent::getNumSelectedFiles() const
{
    return table.getNumSelectedRows();
}

juce::File FileTableComponent::getSelectedFile(int index) const
{
    return directoryContentsList.getFile(table.getSelectedRow(index));
}

void FileTableComponent::deselectAllFiles()
{
    table.deselectAllRows();
}

void FileTableComponent::scrollToTop()
{
    table.getVerticalScrollBar().setCurrentRangeStart(0);
}

void FileTableComponent::setSelectedFile(const juce::File& file)
{
    // Unlike the tree, the table doesn't remember the file, so a call made during loading has no
    // effect.
    if (directoryContentsList.isStillLoading())
        return;

    for (int row = directoryContentsList.getNumFiles(); --row >= 0;)
        if (directoryContentsList.getFile(row) == file)
        {
            // The change message that updates the table comes later than the change in the list,
            // so without this the table may still count too few rows and ignore the selection.
            table.updateContent();
            table.selectRow(row);
            return;
        }
}

} // namespace ov::pluginCore
