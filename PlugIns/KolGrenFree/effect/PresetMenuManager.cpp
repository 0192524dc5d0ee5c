/*
 * Keeps three menus in step with the algorithm's preset list: the preset menu, the action menu and
 * the delete submenu. The action menu holds Current, separator, Save, Save As and Delete. It also
 * runs choosing, saving, Save As name entry and deleting. Init must come first, and every change
 * to the list ends in RebuildMenus. Name entry shows the save container and disables the other
 * controls until EndNameEntry restores them.
 */
#include "PresetMenuManager.h"

#include "CZVNDSPAlgInterface.h"
#include "CZVNPlugInInterface.h"
#include "CZVNPresetSaveContainer.h"
#include "PresetEntry.h"
#include "SystemUtil.h"
#include "vstgui/CControl.h"
#include "vstgui/CFrame.h"
#include "vstgui/COptionMenu.h"
#include "vstgui/CTextEdit.h"
#include "vstgui/PluginGUIEditor.h"

namespace {
constexpr char kProductName[] = "kolGren Free";
// Compared with the overwrite question's answer; any other answer counts as no.
constexpr int kYes = 2;
} // namespace

// Unknown codes show nothing and return 0. Only code 5 asks a question and returns the box's
// answer; the others report and return 0.
int32_t ShowPresetMessage(int32_t code, void* owner)
{
    switch (code) {
    case 2:
        ShowMessageBox(owner, kProductName, "Built-in preset cannot be overwritten", 0, 0);
        return 0;
    case 3:
        ShowMessageBox(owner, kProductName, "Built-in preset cannot be deleted", 1, 0);
        return 0;
    case 4:
        ShowMessageBox(owner, kProductName, "Built-in preset cannot be renamed", 1, 0);
        return 0;
    case 5:
        return ShowMessageBox(owner, kProductName, "Preset already exists. Do you want to overwrite it?", 1, 1);
    default:
        return 0;
    }
}

void PresetMenuManager::Init(PluginGUIEditor* ed, CZVNPlugInInterface* plug, CZVNDSPAlgInterface* alg,
                             COptionMenu* presets, COptionMenu* actions, COptionMenu* deletes,
                             CZVNPresetSaveContainer* container, CTextEdit* field,
                             const std::map<int32_t, CControl*>* registered)
{
    editor = ed;
    plugIn = plug;
    algorithm = alg;
    presetMenu = presets;
    actionMenu = actions;
    deleteMenu = deletes;
    saveContainer = container;
    nameField = field;
    controls = registered;
    // The action menu gets a fixed order: a placeholder that RebuildMenus replaces with the
    // current preset's title, then a separator, Save, Save As, and a disabled Delete that becomes
    // the submenu once user presets exist.
    if (actionMenu) {
        actionMenu->removeAllEntry();
        actionMenu->addEntry("Current Preset");
        actionMenu->addEntry("-");
        actionMenu->addEntry("Save");
        actionMenu->addEntry("Save As");
        actionMenu->addEntry("Delete", -1, CMenuItem::kDisabled);
        actionMenu->setCurrent(kDeleteEntry);
    }
    // With an empty name the first preset is selected and its title written into the field.
    RebuildMenus("", true);
    nameEntry = false;
}

void PresetMenuManager::RebuildMenus(const std::string& name, bool showInField)
{
    // The counts are reset before the early return, so a missing menu or algorithm leaves them at
    // zero.
    builtInCount = 0;
    userCount = 0;
    if (!presetMenu || !actionMenu || !algorithm)
        return;
    presetMenu->removeAllEntry();
    if (deleteMenu)
        deleteMenu->removeAllEntry();
    // Presets come in the map's key order. Every preset goes into the preset menu, but only user
    // presets go into the delete submenu.
    for (const auto& [key, preset] : algorithm->GetPresets()) {
        presetMenu->addEntry(preset->GetName());
        if (preset->IsBuiltIn()) {
            ++builtInCount;
        } else {
            if (deleteMenu)
                deleteMenu->addEntry(preset->GetName());
            ++userCount;
        }
    }
    // The separator is only added when both kinds exist, e.g. 3 built-in presets of 5 entries.
    if (builtInCount != 0 && builtInCount != presetMenu->getNbEntries())
        presetMenu->addSeparator(builtInCount);

    // An empty name selects index 0. A name that is not found selects the last entry, and a match
    // selects its own index.
    int32_t selected = 0;
    if (!name.empty()) {
        selected = presetMenu->getNbEntries() - 1;
        for (int32_t i = 0; i < presetMenu->getNbEntries(); ++i)
            if (presetMenu->getEntry(i)->getTitle() == name) {
                selected = i;
                break;
            }
    }
    presetMenu->setCurrent(selected);
    presetMenu->setValue(static_cast<float>(selected));
    const CMenuItem* entry = presetMenu->getEntry(selected);
    // An empty menu has no entry at that index, so the title becomes empty.
    const std::string title = entry ? entry->getTitle() : std::string();

    actionMenu->removeEntry(kCurrentEntry);
    actionMenu->addEntry(title, kCurrentEntry);
    if (showInField)
        SetNameField(title);
    actionMenu->removeEntry(kDeleteEntry);
    // Delete stays disabled without user presets or without a delete menu. Otherwise it opens the
    // submenu of user presets.
    if (userCount < 1 || !deleteMenu)
        actionMenu->addEntry("Delete", kDeleteEntry, CMenuItem::kDisabled);
    else
        actionMenu->addEntry(deleteMenu, "Delete", kDeleteEntry);
    actionMenu->setCurrent(kDeleteEntry);
}

void PresetMenuManager::ApplyPreset(const std::string& name)
{
    if (!algorithm)
        return;
    // The preset is loaded first, then the apply flag is raised for it.
    algorithm->LoadPreset(name);
    algorithm->RaiseApplyPending();
}

void PresetMenuManager::OnPresetChosen()
{
    if (!presetMenu || !actionMenu)
        return;
    const CMenuItem* entry = presetMenu->getCurrentEntry();
    // Separators and a missing selection change nothing.
    if (!entry || entry->isSeparator())
        return;
    const std::string title = entry->getTitle();
    actionMenu->removeEntry(kCurrentEntry);
    actionMenu->addEntry(title, kCurrentEntry);
    SetNameField(title);
    ApplyPreset(title);
    // The plug-in side is synced only after the preset has been applied.
    if (plugIn)
        plugIn->SyncAllParameters();
}

void PresetMenuManager::OnActionChosen(int32_t index)
{
    switch (index) {
    case kCurrentEntry:
        // Reloads the current preset, discarding edits made since it was applied.
        if (algorithm && algorithm->GetCurrentPreset()) {
            ApplyPreset(algorithm->GetCurrentPreset()->GetName());
            if (plugIn)
                plugIn->SyncAllParameters();
        }
        break;
    case kSaveEntry:
        CommitSave(true);
        break;
    case kSaveAsEntry:
        BeginNameEntry();
        break;
    case kDeleteEntry:
        DeleteChosenPreset();
        break;
    default:
        break;
    }
    // Resets the shown item whichever action ran.
    if (actionMenu)
        actionMenu->setCurrent(kDeleteEntry);
}

void PresetMenuManager::BeginNameEntry()
{
    CFrame* frame = editor ? editor->getFrame() : nullptr;
    // remember() balances the forget done by removeView(…, true) in EndNameEntry, so the container
    // survives for the next entry. It is only added when it is not already a child.
    if (frame && saveContainer && !frame->isChild(saveContainer)) {
        saveContainer->remember();
        frame->addView(saveContainer);
    }
    // Each control's mouse state is recorded before it is disabled, so EndNameEntry can re-enable
    // only the controls that were enabled.
    savedMouseEnabled.clear();
    if (controls)
        for (const auto& [tag, control] : *controls) {
            if (control == nullptr || control == nameField)
                continue;
            savedMouseEnabled[tag] = control->getMouseEnabled();
            control->setMouseEnabled(false);
        }
    if (nameField) {
        nameField->setText("New Preset");
        nameField->setMouseEnabled(true);
        if (frame)
            frame->setFocusView(nameField);
        // What the field shows when it opens is selected: typing replaces it.
        nameField->selectAll();
        nameField->invalid();
    }
    nameEntry = true;
}

void PresetMenuManager::EndNameEntry()
{
    CFrame* frame = editor ? editor->getFrame() : nullptr;
    if (frame) {
        if (saveContainer && frame->isChild(saveContainer))
            frame->removeView(saveContainer, true);
        if (controls)
            for (const auto& [tag, enabled] : savedMouseEnabled) {
                const auto it = controls->find(tag);
                if (enabled && it != controls->end() && it->second)
                    it->second->setMouseEnabled(true);
            }
        if (nameField && frame->getFocusView() == nameField)
            frame->setFocusView(nullptr);
    }
    savedMouseEnabled.clear();
    if (nameField)
        nameField->setMouseEnabled(false);
    // The field returns to the title of the current action entry, dropping whatever was typed.
    if (actionMenu && actionMenu->getEntry(kCurrentEntry))
        SetNameField(actionMenu->getEntry(kCurrentEntry)->getTitle());
    if (frame)
        frame->invalid();
    nameEntry = false;
}

void PresetMenuManager::CommitSave(bool fromMenu)
{
    if (!algorithm || !plugIn)
        return;
    if (fromMenu) {
        const PresetEntry* current = algorithm->GetCurrentPreset();
        // A user preset is overwritten in place and stays selected. A built-in preset, or none at
        // all, leads into Save As instead.
        if (current && !current->IsBuiltIn()) {
            const std::string name = current->GetName();
            plugIn->SavePreset(*algorithm, name, true);
            RebuildMenus(name, true);
        } else {
            BeginNameEntry();
        }
        return;
    }
    CFrame* frame = editor ? editor->getFrame() : nullptr;
    if (!nameField)
        return;
    // Focus is taken from the field before its text is read.
    if (frame && frame->getFocusView() == nameField)
        frame->setFocusView(nullptr);
    const std::string name = nameField->getText();
    // Gives the field focus back with its text selected, so the user can type over it and try
    // again.
    auto refocus = [&] {
        if (frame)
            frame->setFocusView(nameField);
        nameField->selectAll();
    };
    if (name.empty() || name == kNamePrompt) {
        // Nothing typed over the prompt: there is no name to save under.
        nameField->setText("");
        refocus();
        return;
    }
    // A save that failed was reported; the entry stays open with the name,
    // and the list and the current preset stay as they were.
    const PresetEntry* existing = algorithm->FindPresetByName(name);
    // A new name is saved without overwrite. On success the menus are rebuilt with it selected, it
    // is applied, and entry ends.
    if (existing == nullptr) {
        if (!plugIn->SavePreset(*algorithm, name, false)) {
            refocus();
            return;
        }
        RebuildMenus(name, true);
        ApplyPreset(name);
        EndNameEntry();
    } else if (existing->IsBuiltIn()) {
        ShowPresetMessage(2, OwnerWindow());
        refocus();
    } else if (ShowPresetMessage(5, OwnerWindow()) == kYes && plugIn->SavePreset(*algorithm, name, true)) {
        EndNameEntry();
    } else {
        refocus();
    }
}

void PresetMenuManager::DeleteChosenPreset()
{
    if (!deleteMenu || !algorithm || !plugIn)
        return;
    const CMenuItem* entry = deleteMenu->getCurrentEntry();
    if (!entry)
        return;
    // The title chosen in the submenu is looked up again. A name no longer in the list does
    // nothing.
    const PresetEntry* preset = algorithm->FindPresetByName(entry->getTitle());
    if (!preset)
        return;
    if (preset->IsBuiltIn()) {
        ShowPresetMessage(3, OwnerWindow());
        return;
    }
    // The name is held as its own string across the delete.
    const std::string name = preset->GetName();
    plugIn->DeletePreset(*algorithm, name);
    // Afterwards the first preset is selected, and the name field is left unchanged.
    RebuildMenus("", false);
}

void PresetMenuManager::SetNameField(const std::string& text)
{
    if (nameField) {
        nameField->setText(text);
        nameField->invalid();
    }
}

void* PresetMenuManager::OwnerWindow() const
{
    // Null without an editor or a frame; it is the owner handed to the message boxes.
    return editor && editor->getFrame() ? editor->getFrame()->getSystemWindow() : nullptr;
}
