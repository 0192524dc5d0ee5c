#pragma once
#include <cstdint>
#include <map>
#include <string>

class CControl;
class COptionMenu;
class CTextEdit;
class CZVNDSPAlgInterface;
class CZVNPlugInInterface;
class CZVNPresetSaveContainer;
class PluginGUIEditor;

/** The message boxes of the preset actions (title "kolGren Free"): 2
 *  built-in preset cannot be overwritten, 3 ... deleted, 4 ... renamed, 5
 *  "Preset already exists. Do you want to overwrite it?" (Yes/No). Answers
 *  the box's answer (Yes 2, No 3) for 5, otherwise 0; other codes show
 *  nothing. */
int32_t ShowPresetMessage(int32_t code, void* owner);

/**
 * The editor's preset menus and actions: fills the preset list menu (the
 * factory presets, a separator, the user's presets) and the action menu
 * (current preset, separator, "Save", "Save As", "Delete" with a submenu of
 * the user presets), applies a chosen preset, and runs "Save", "Save As"
 * (a name entry in the save container during which every other control
 * ignores the mouse) and "Delete". Every save and delete is written to the
 * preset file at once.
 * [main thread]
 */
class PresetMenuManager {
public:
    /** Action menu entries. */
    enum ActionEntry : int32_t {
        kCurrentEntry = 0,
        kSeparatorEntry = 1,
        kSaveEntry = 2,
        kSaveAsEntry = 3,
        kDeleteEntry = 4
    };
    /** What the name field shows when name entry opens; it names nothing. */
    static constexpr char kNamePrompt[] = "Type new preset name here";

    PresetMenuManager() = default;
    PresetMenuManager(const PresetMenuManager&) = delete;
    PresetMenuManager& operator=(const PresetMenuManager&) = delete;

    /** Stores the collaborators, fills the action menu and the lists. */
    void Init(PluginGUIEditor* editor, CZVNPlugInInterface* plugIn, CZVNDSPAlgInterface* algorithm,
              COptionMenu* presetMenu, COptionMenu* actionMenu, COptionMenu* deleteMenu,
              CZVNPresetSaveContainer* saveContainer, CTextEdit* nameField,
              const std::map<int32_t, CControl*>* controls);

    /** Refills both menus; selects the entry titled `name` (the first when
     *  empty, the last when none matches); with `showInField` the name
     *  field shows it too. */
    void RebuildMenus(const std::string& name, bool showInField = true);
    /** A preset was chosen in the preset list menu: apply it. */
    void OnPresetChosen();
    /** An entry of the action menu was chosen (current entry index). */
    void OnActionChosen(int32_t index);
    void BeginNameEntry();
    void EndNameEntry();
    /** "Save" (`fromMenu`) or the commit button of name entry. */
    void CommitSave(bool fromMenu);
    /** Deletes the preset picked in the delete submenu. */
    void DeleteChosenPreset();

    bool IsInNameEntry() const { return nameEntry; }
    int32_t GetBuiltInCount() const { return builtInCount; }
    int32_t GetUserCount() const { return userCount; }
    CZVNPresetSaveContainer* GetSaveContainer() const { return saveContainer; }

private:
    void ApplyPreset(const std::string& name);
    void SetNameField(const std::string& text);
    void* OwnerWindow() const;

    PluginGUIEditor* editor = nullptr;
    CZVNPlugInInterface* plugIn = nullptr;
    CZVNDSPAlgInterface* algorithm = nullptr;
    COptionMenu* presetMenu = nullptr;
    COptionMenu* actionMenu = nullptr;
    COptionMenu* deleteMenu = nullptr;
    CZVNPresetSaveContainer* saveContainer = nullptr;
    CTextEdit* nameField = nullptr;
    const std::map<int32_t, CControl*>* controls = nullptr;
    int32_t builtInCount = 0;
    int32_t userCount = 0;
    bool nameEntry = false;
    std::map<int32_t, bool> savedMouseEnabled;
};
