#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace ov::pluginCore
{

class TableLabel;

/** A table of a contents list's files, one row per file, each cell a label. A click reports the row's
    file; a right click offers to show it in the system's file browser. Products supply the columns and
    the cell texts. */
class FileTableComponent : public juce::Component,
                           public juce::TableListBoxModel,
                           public juce::DirectoryContentsDisplayComponent,
                           public juce::ChangeListener
{
public:
    /** Draws a row's background in place of the table's own fill. */
    struct LookAndFeelMethods
    {
        virtual ~LookAndFeelMethods() = default;
        virtual void drawFileTableRowBackground(juce::Graphics&, FileTableComponent&, int row, int width,
                                                int height, bool isSelected) = 0;
    };

    explicit FileTableComponent(juce::DirectoryContentsList& contents);
    ~FileTableComponent() override;

    void paint(juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;
    void colourChanged() override {}
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDoubleClick(const juce::MouseEvent&) override;

    /** The header with the columns; made once, at the first layout, and kept with its column widths and
        sort order from then on. A juce::TableHeaderComponent becomes the table's header. */
    virtual std::unique_ptr<juce::Component> createHeaderComponent() = 0;
    virtual juce::String getCellText(const juce::File& file,
                                     const juce::DirectoryContentsList::FileInfo& info, int columnId) = 0;

    std::function<void(const juce::File&)> onFileChosen;
    /** Not called by the table; for the product's own use. */
    std::function<void()> onContentsChanged;

    /** The outside world, replaced by tests: the system's file browser and the showing of the menu. */
    std::function<void(const juce::File&)> revealInFileBrowser = [](const juce::File& f)
    { f.revealToUser(); };
    std::function<void(juce::PopupMenu&, const juce::PopupMenu::Options&)> showMenu =
        [](juce::PopupMenu& m, const juce::PopupMenu::Options& options) { m.showMenuAsync(options); };

    int getNumRows() override;
    void paintRowBackground(juce::Graphics&, int row, int width, int height, bool isSelected) override;
    void paintCell(juce::Graphics&, int, int, int, int, bool) override {}
    juce::Component* refreshComponentForCell(int row, int columnId, bool isSelected,
                                             juce::Component* existing) override;
    void cellClicked(int row, int columnId, const juce::MouseEvent&) override;
    void cellDoubleClicked(int row, int columnId, const juce::MouseEvent&) override;
    void selectedRowsChanged(int lastRowSelected) override;
    void returnKeyPressed(int lastRowSelected) override;

    void changeListenerCallback(juce::ChangeBroadcaster*) override;

    int getNumSelectedFiles() const override;
    juce::File getSelectedFile(int index) const override;
    void deselectAllFiles() override;
    void scrollToTop() override;
    /** Selects the row of the file (by the file system's letter case rule); no match changes nothing. */
    void setSelectedFile(const juce::File&) override;

    juce::TableListBox& getTable() { return table; }
    const juce::PopupMenu& getMenu() const { return menu; }

protected:
    juce::TableListBox table;
    juce::PopupMenu menu;
    juce::WeakReference<juce::LookAndFeel> lookAndFeel;
    /** Free for the product (a filter or status text, say). */
    juce::String text;

private:
    void chooseRow(int row);
    void reportFile(int row);

    bool headerMade = false;
    bool selectingFromClick = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FileTableComponent)
};

} // namespace ov::pluginCore
