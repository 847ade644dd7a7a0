#include "framework/gui/files/PresetsBar.h"

#include "framework/PluginProcessor.h"
#include "framework/gui/editor/WebPageOpener.h"
#include "framework/gui/look/ButtonIcons.h"
#include "framework/gui/look/FrameworkIcons.h"
#include "platform/ShortcutResolver.h"

#include <algorithm>

namespace ov::pluginCore
{

namespace
{
// Backstop for loops that canonical paths cannot see (Windows junctions).
constexpr int maxMenuDepth = 64;

// Under a look-and-feel that doesn't know the bar, it keeps the framework's background.
juce::Colour backgroundOf(const juce::Component& bar)
{
    if (bar.isColourSpecified(PresetsBar::backgroundColourId) ||
        bar.getLookAndFeel().isColourSpecified(PresetsBar::backgroundColourId))
        return bar.findColour(PresetsBar::backgroundColourId);
    return juce::Colour(0xff111111);
}
} // namespace

//==============================================================================
void PresetsBar::PresetsButton::mouseDown(const juce::MouseEvent& e)
{
    handlingPopupClick = e.mods.isPopupMenu();
    if (!handlingPopupClick)
        juce::TextButton::mouseDown(e);
}

void PresetsBar::PresetsButton::mouseDrag(const juce::MouseEvent& e)
{
    if (!handlingPopupClick)
        juce::TextButton::mouseDrag(e);
}

void PresetsBar::PresetsButton::mouseUp(const juce::MouseEvent& e)
{
    if (!handlingPopupClick)
    {
        juce::TextButton::mouseUp(e);
        return;
    }

    handlingPopupClick = false;
    if (onRightClick && getLocalBounds().contains(e.getPosition()))
        onRightClick();
}

void PresetsBar::PresetsButton::clicked()
{
    if (onLeftClick)
        onLeftClick();
}

//==============================================================================
PresetsBar::PresetsBar(PresetsManager& manager, juce::UndoManager* um) : PresetsBar(nullptr, manager, um) {}

PresetsBar::PresetsBar(PluginProcessor& p) : PresetsBar(&p, p.getPresetsManager(), &p.getUndoManager()) {}

PresetsBar::PresetsBar(PluginProcessor* p, PresetsManager& manager, juce::UndoManager* um)
    : processor(p), presetsManager(manager), undoManager(um)
{
    presetsButton.onLeftClick = [this] { showPresetsMenu(); };
    presetsButton.onRightClick = [this] { showRightClickMenu(); };

    addAndMakeVisible(previousButton);
    addAndMakeVisible(presetsButton);
    addAndMakeVisible(nextButton);
    previousButton.addListener(this);
    nextButton.addListener(this);

    presetsManager.addListener(this);
    updateArrowIcons();
    updateDisplayedName();
}

PresetsBar::~PresetsBar()
{
    presetsManager.removeListener(this);
    previousButton.removeListener(this);
    nextButton.removeListener(this);
}

//==============================================================================
bool PresetsBar::isLegacyPresetsFolder(const juce::File& folder)
{
    return folder.getFileName().equalsIgnoreCase("Legacy");
}

void PresetsBar::updateDisplayedName()
{
    const auto current = presetsManager.getCurrentPresetFile();
    if (current.getFullPathName().isEmpty())
        return;

    // juce::File splits at the platform's separator, so '/' and '\' paths both give the bare name.
    presetsButton.setButtonText(current.getFileNameWithoutExtension() +
                                (presetsManager.isDirty() ? "*" : ""));
}

void PresetsBar::buildPresetsMenu()
{
    presetsMenu.clear();
    presetPaths.clear();

    const auto& config = presetsManager.getConfig();

    if (!browseOnly)
    {
        presetsMenu.addItem(saveItemId, juce::translate("Save"),
                            presetsManager.isCurrentPresetAUserPreset() &&
                                presetsManager.isCurrentPresetWritable());
        presetsMenu.addItem(saveAsItemId, juce::translate("Save as") + "...");
        presetsMenu.addSeparator();
        if (presetsManager.isPresetFile(config.initPresetFile))
        {
            presetsMenu.addItem(initItemId, juce::translate("Init"));
            presetsMenu.addSeparator();
        }
    }

    presetsMenu.addItem(showLocationItemId, juce::translate("Show presets location") + "...");

    if (!browseOnly)
    {
        if (processor != nullptr && !processor->getManualUrl().isEmpty())
            presetsMenu.addItem(manualItemId, juce::translate("Manual"));
        presetsMenu.addSeparator();
    }

    int nextId = firstPresetItemId;
    const std::pair<juce::File, const char*> roots[] = {{config.userFolder, "User Presets"},
                                                        {config.factoryFolder, "Factory Presets"},
                                                        {config.designerFolder, "Designer Presets"}};
    for (const auto& [root, title] : roots)
    {
        if (root == juce::File() || !presetsManager.hasPresetFiles(root))
            continue;

        presetsMenu.addSectionHeader(juce::translate(title));
        std::set<juce::String> foldersBeingWalked;
        addFolderItems(presetsMenu, root, nextId, foldersBeingWalked, 0);
    }
}

int PresetsBar::addFolderItems(juce::PopupMenu& menu, const juce::File& folder, int& nextId,
                               std::set<juce::String>& foldersBeingWalked, int depth)
{
    const auto canonical = platform::ShortcutResolver::getCanonicalPath(folder);
    if (depth > maxMenuDepth || !foldersBeingWalked.insert(canonical).second)
        return 0;

    const auto& config = presetsManager.getConfig();
    const auto current = presetsManager.getCurrentPresetFile();
    const bool isFactoryRoot = folder == config.factoryFolder;

    auto children = folder.findChildFiles(juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles,
                                          false, "*");
    juce::File::NaturalFileComparator comparator{false};
    children.sort(comparator);
    if (isFactoryRoot)
        std::stable_sort(children.begin(), children.end(),
                         [](const juce::File& a, const juce::File& b)
                         {
                             const auto rank = [](const juce::File& f)
                             { return f.isDirectory() && isLegacyPresetsFolder(f) ? 1 : 0; };
                             return rank(a) < rank(b);
                         });

    int added = 0;
    for (const auto& child : children)
    {
        if (child.isDirectory())
        {
            // A link back to a folder being walked would list that folder inside itself for ever.
            if (foldersBeingWalked.count(platform::ShortcutResolver::getCanonicalPath(child)) > 0 ||
                !presetsManager.hasPresetFiles(child))
                continue;

            if (isFactoryRoot && isLegacyPresetsFolder(child))
                menu.addSeparator();

            juce::PopupMenu subMenu;
            const int subItems = addFolderItems(subMenu, child, nextId, foldersBeingWalked, depth + 1);
            menu.addSubMenu(child.getFileName(), subMenu, subItems > 0, juce::Image(),
                            current.isAChildOf(child));
            ++added;
        }
        else if (presetsManager.isPresetFile(child) && child != config.initPresetFile)
        {
            menu.addItem(nextId, child.getFileNameWithoutExtension(), true, child == current);
            presetPaths.add(child.getFullPathName());
            ++nextId;
            ++added;
        }
    }

    foldersBeingWalked.erase(canonical);
    return added;
}

juce::PopupMenu::Options PresetsBar::getMenuOptions()
{
    auto options = juce::PopupMenu::Options()
                       .withTargetComponent(&presetsButton)
                       .withMinimumWidth(presetsButton.getWidth())
                       .withStandardItemHeight(juce::roundToInt(0.7 * presetsButton.getHeight()));

    if (auto* editor = findParentComponentOfClass<juce::AudioProcessorEditor>())
        options = options.withParentComponent(editor);

    return options;
}

void PresetsBar::showPresetsMenu()
{
    buildPresetsMenu();
    presetsMenu.showMenuAsync(getMenuOptions(), juce::ModalCallbackFunction::forComponent(
                                                    &PresetsBar::presetsMenuItemChosen, this));
}

void PresetsBar::presetsMenuItemChosen(int result, PresetsBar* bar)
{
    if (bar != nullptr)
        bar->presetsMenuItemChosen(result);
}

void PresetsBar::presetsMenuItemChosen(int result)
{
    if (result <= 0)
        return;

    const auto& config = presetsManager.getConfig();

    switch (result)
    {
    case saveItemId:
        presetsManager.savePreset();
        break;
    case saveAsItemId:
        presetsManager.savePresetAs(true);
        break;
    case initItemId:
        // The bar's own undo manager: a bar made without a processor has no other.
        presetsManager.loadPresetFile(config.initPresetFile, undoManager);
        break;
    case manualItemId:
        if (processor != nullptr && !processor->getManualUrl().isEmpty())
            WebPageOpener::open(processor->getManualUrl()); // a browser that cannot start is no news
        break;
    case showLocationItemId:
        if (revealInFileBrowser)
            revealInFileBrowser(config.userFolder);
        break;
    default:
        loadPresetAt(result - firstPresetItemId);
        break;
    }
}

void PresetsBar::loadPresetAt(int index)
{
    if (!juce::isPositiveAndBelow(index, presetPaths.size()))
        return;
    presetsManager.loadPresetFile(juce::File(presetPaths[index]), undoManager);
}

juce::PopupMenu PresetsBar::buildRightClickMenu()
{
    juce::PopupMenu menu;
    menu.addItem(copyItemId, juce::translate("Copy to clipboard"));
    menu.addItem(pasteItemId, juce::translate("Paste from clipboard"),
                 readClipboardText && readClipboardText().isNotEmpty());
    menu.addSeparator();
    menu.addItem(setAsDefaultItemId, juce::translate("Set as Default Preset"),
                 presetsManager.isPresetFile(presetsManager.getCurrentPresetFile()));
    menu.addItem(revealPresetItemId, juce::translate("Show preset in Finder"));
    return menu;
}

void PresetsBar::showRightClickMenu()
{
    const auto presetFileWhenShown = presetsManager.getCurrentPresetFile();
    juce::Component::SafePointer<PresetsBar> safeThis(this);
    buildRightClickMenu().showMenuAsync(getMenuOptions(),
                                        [safeThis, presetFileWhenShown](int result)
                                        {
                                            if (auto* bar = safeThis.getComponent())
                                                bar->rightClickMenuItemChosen(result, presetFileWhenShown);
                                        });
}

void PresetsBar::rightClickMenuItemChosen(int result, const juce::File& presetFileWhenShown)
{
    switch (result)
    {
    case copyItemId:
        presetsManager.copyStateToClipboard();
        break;
    case pasteItemId:
        presetsManager.pasteStateFromClipboard();
        break;
    case setAsDefaultItemId:
        presetsManager.setAsDefaultPreset(presetFileWhenShown);
        break;
    case revealPresetItemId:
        if (revealInFileBrowser)
            revealInFileBrowser(presetFileWhenShown.existsAsFile() ? presetFileWhenShown
                                                                   : presetsManager.getConfig().userFolder);
        break;
    default:
        break;
    }
}

//==============================================================================
void PresetsBar::buttonClicked(juce::Button* button)
{
    if (button != &previousButton && button != &nextButton)
        return;

    // The list is read afresh, so the arrows work before the menu was ever opened and see new files.
    buildPresetsMenu();
    if (presetPaths.isEmpty())
        return;

    const auto current = presetsManager.getCurrentPresetFile();
    int index = -1;
    for (int i = 0; i < presetPaths.size() && index < 0; ++i)
        if (juce::File(presetPaths[i]) == current)
            index = i;

    const int count = presetPaths.size();
    if (index < 0)
        index = 0;
    else
        index = (index + (button == &nextButton ? 1 : count - 1)) % count;

    loadPresetAt(index);
}

void PresetsBar::presetLoaded(const juce::File&)
{
    triggerAsyncUpdate();
}

void PresetsBar::presetDirtyStateChanged(bool)
{
    triggerAsyncUpdate();
}

void PresetsBar::handleAsyncUpdate()
{
    updateDisplayedName();
}

//==============================================================================
void PresetsBar::paint(juce::Graphics& g)
{
    g.fillAll(backgroundOf(*this));
}

void PresetsBar::resized()
{
    if (auto* methods = dynamic_cast<LookAndFeelMethods*>(&getLookAndFeel()))
    {
        methods->layoutPresetsBar(*this, presetsButton, previousButton, nextButton);
        return;
    }

    const int w = getWidth();
    const int h = getHeight();
    const int s = std::min(w, h);
    const int inset = h / 6;
    const int arrowHeight = std::max(h - 2 * inset, 0);
    const int nextWidth = std::min(w - s, h);

    previousButton.setBounds(0, inset, std::max(s, 0), arrowHeight);
    nextButton.setBounds(w - nextWidth, inset, std::max(nextWidth, 0), arrowHeight);
    presetsButton.setBounds(s, 0, w - s - nextWidth, h);
}

void PresetsBar::colourChanged()
{
    updateArrowIcons();
}

void PresetsBar::lookAndFeelChanged()
{
    updateArrowIcons();
}

void PresetsBar::updateArrowIcons()
{
    const auto background = backgroundOf(*this);
    const auto normal = background.contrasting(0.3f);
    const auto on = background.contrasting(0.7f);
    const auto over = background.contrasting(0.5f);

    const auto chevron = createChevronPath();
    setButtonIcons(nextButton, chevron, normal, chevron, on, over, over);

    auto backwards = chevron;
    backwards.applyTransform(juce::AffineTransform::rotation(juce::MathConstants<float>::pi));
    setButtonIcons(previousButton, backwards, normal, backwards, on, over, over);
}

} // namespace ov::pluginCore
