#pragma once

#include "framework/gui/controls/ComponentIgnoringRightButton.h"
#include "framework/presets/PresetsManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <set>

namespace ov::pluginCore
{

class PluginProcessor;

/** A ready-made preset strip: a wide button with the current preset's name ("*" while it has unsaved
    changes) that opens the presets menu on a left click and a menu of state and file actions on a right
    click, and two arrows that step through the listed presets. */
class PresetsBar : public juce::Component,
                   public juce::Button::Listener,
                   public PresetsManager::Listener,
                   public juce::AsyncUpdater
{
public:
    enum ColourIds
    {
        backgroundColourId = 0xc19910
    };

    struct LookAndFeelMethods
    {
        virtual ~LookAndFeelMethods() = default;
        virtual void layoutPresetsBar(PresetsBar&, juce::Button& presetsButton, juce::Button& previousButton,
                                      juce::Button& nextButton) = 0;
    };

    /** Menu ids of the presets menu's fixed items. */
    enum PresetsMenuIds
    {
        saveItemId = 1,
        saveAsItemId = 2,
        initItemId = 3,
        manualItemId = 4,
        showLocationItemId = 5
    };

    /** Menu ids of the right-click menu. */
    enum RightClickMenuIds
    {
        copyItemId = 1,
        pasteItemId = 2,
        setAsDefaultItemId = 3,
        revealPresetItemId = 4
    };

    /** The text button with one callback for left clicks and one for right clicks. */
    class PresetsButton : public juce::TextButton
    {
    public:
        std::function<void()> onLeftClick;
        std::function<void()> onRightClick;

        void mouseDown(const juce::MouseEvent&) override;
        void mouseDrag(const juce::MouseEvent&) override;
        void mouseUp(const juce::MouseEvent&) override;

    protected:
        void clicked() override;

    private:
        bool handlingPopupClick = false;
    };

    /** Loads picked presets through the given undo manager (none: not undoable). */
    PresetsBar(PresetsManager& manager, juce::UndoManager* undoManager);
    /** The processor's presets and undo manager; it also offers the processor's manual. */
    explicit PresetsBar(PluginProcessor& processor);
    ~PresetsBar() override;

    /** Only the presets and the item that shows their folder; no saving, loading of "Init" or manual. */
    void setBrowseOnly(bool shouldBeBrowseOnly) { browseOnly = shouldBeBrowseOnly; }
    bool isBrowseOnly() const { return browseOnly; }

    void showPresetsMenu();
    void showRightClickMenu();
    void presetsMenuItemChosen(int result);
    static void presetsMenuItemChosen(int result, PresetsBar* bar);
    void rightClickMenuItemChosen(int result, const juce::File& presetFileWhenShown);
    void loadPresetAt(int index);

    /** Rebuilds the presets menu and the list of presets the arrows step through. */
    void buildPresetsMenu();
    juce::PopupMenu buildRightClickMenu();
    /** Where and how both menus open. */
    juce::PopupMenu::Options getMenuOptions();

    const juce::PopupMenu& getPresetsMenu() const { return presetsMenu; }
    const juce::StringArray& getPresetPaths() const { return presetPaths; }
    juce::TextButton& getPresetsButton() { return presetsButton; }
    juce::DrawableButton& getPreviousButton() { return previousButton; }
    juce::DrawableButton& getNextButton() { return nextButton; }

    /** A folder named "Legacy", in any case. */
    static bool isLegacyPresetsFolder(const juce::File& folder);

    /** The outside world, replaced by tests: the file browser and the clipboard. The manual opens
        through WebPageOpener. */
    std::function<void(const juce::File&)> revealInFileBrowser = [](const juce::File& f)
    { f.revealToUser(); };
    std::function<juce::String()> readClipboardText = []
    { return juce::SystemClipboard::getTextFromClipboard(); };

    static constexpr int firstPresetItemId = 6;

    void paint(juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;
    void lookAndFeelChanged() override;
    void buttonClicked(juce::Button*) override;
    void presetLoaded(const juce::File&) override;
    void presetDirtyStateChanged(bool) override;
    void handleAsyncUpdate() override;

private:
    PresetsBar(PluginProcessor* processor, PresetsManager& manager, juce::UndoManager* undoManager);

    void updateDisplayedName();
    void updateArrowIcons();
    /** Adds the folder's presets and sub-folders; returns how many items it added. The folders being
        walked are passed down so that a link back to one of them is not entered again. */
    int addFolderItems(juce::PopupMenu& menu, const juce::File& folder, int& nextId,
                       std::set<juce::String>& foldersBeingWalked, int depth);

    PluginProcessor* processor = nullptr;
    PresetsManager& presetsManager;
    juce::UndoManager* undoManager = nullptr;
    PresetsButton presetsButton;
    juce::PopupMenu presetsMenu;
    juce::StringArray presetPaths;
    ComponentIgnoringRightButton<juce::DrawableButton> previousButton{"previous",
                                                                      juce::DrawableButton::ImageFitted};
    ComponentIgnoringRightButton<juce::DrawableButton> nextButton{"next", juce::DrawableButton::ImageFitted};
    bool browseOnly = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetsBar)
};

} // namespace ov::pluginCore
