#pragma once
#include <memory>
#include <string>
#include <vector>

#include "vstgui/CParamDisplay.h"

class COptionMenu;

/** An entry of an option menu: a title, flags and an optional submenu
 *  (remembered while the entry holds it). The title "-" makes a separator. */
class CMenuItem {
public:
    enum Flags : int32_t { kNoFlags = 0, kDisabled = 1 << 0, kChecked = 1 << 1, kSeparator = 1 << 2 };
    explicit CMenuItem(const std::string& title, int32_t flags = kNoFlags, COptionMenu* submenu = nullptr);
    ~CMenuItem();
    CMenuItem(const CMenuItem&) = delete;
    CMenuItem& operator=(const CMenuItem&) = delete;

    const std::string& getTitle() const { return title; }
    void setTitle(const std::string& t) { title = t; }
    bool isEnabled() const { return (flags & kDisabled) == 0; }
    void setEnabled(bool on) { flags = on ? (flags & ~kDisabled) : (flags | kDisabled); }
    bool isChecked() const { return (flags & kChecked) != 0; }
    void setChecked(bool on) { flags = on ? (flags | kChecked) : (flags & ~kChecked); }
    bool isSeparator() const { return (flags & kSeparator) != 0; }
    COptionMenu* getSubmenu() const { return submenu; }
    void setSubmenu(COptionMenu* menu);

private:
    std::string title;
    int32_t flags;
    COptionMenu* submenu = nullptr;
};

/** A button that pops up a list of entries. Entries may be separators,
 *  disabled, or open a submenu. Choosing an entry makes it current, sets
 *  the value to its index and reports to the listener; a pick inside a
 *  submenu makes that entry the submenu's current one and reports through
 *  this menu with the submenu entry's index as current entry. Styles:
 *  kNoTextStyle draws only the bitmap; kCheckStyle ticks the current entry
 *  in the pop-up list. The bitmap holds the normal state; a second bitmap
 *  shows while the list is open. [main thread] */
class COptionMenu : public CParamDisplay {
public:
    COptionMenu(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background = nullptr,
                CBitmap* bgWhenClick = nullptr, int32_t style = 0);
    ~COptionMenu() override;

    /** Adds an entry at `index` (-1 or beyond the end: at the end). */
    CMenuItem* addEntry(const std::string& title, int32_t index = -1, int32_t itemFlags = CMenuItem::kNoFlags);
    /** Adds an entry that opens `submenu` (remembered). */
    CMenuItem* addEntry(COptionMenu* submenu, const std::string& title, int32_t index = -1);
    CMenuItem* addSeparator(int32_t index = -1);
    bool removeEntry(int32_t index);
    void removeAllEntry();
    int32_t getNbEntries() const { return static_cast<int32_t>(items.size()); }
    CMenuItem* getEntry(int32_t index) const;
    COptionMenu* getSubMenu(int32_t index) const;
    /** Makes an entry current and sets the value to its index. */
    bool setCurrent(int32_t index, bool countSeparator = true);
    int32_t getCurrent() const { return current; }
    CMenuItem* getCurrentEntry() const { return getEntry(current); }
    bool checkEntry(int32_t index, bool on);
    void setValue(float v) override;
    /** The menu of the last choice (this one or a submenu) and its index. */
    COptionMenu* getLastItemMenu(int32_t& indexInMenu) const;
    int32_t getStyle() const { return style; }

    /** Pops the list up at the menu's bottom-left corner and applies the
     *  choice (see the class). Answers whether an entry was chosen. */
    bool popup();
    /** Applies a choice made in this menu or one of its submenus. */
    bool choose(COptionMenu* menu, int32_t index);

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const int32_t& buttons) override;
    bool isTypeOf(std::string_view name) const override
    {
        return name == "COptionMenu" || CParamDisplay::isTypeOf(name);
    }

private:
    int32_t indexOfSubmenu(const COptionMenu* menu) const;

    std::vector<std::unique_ptr<CMenuItem>> items;
    CBitmap* bgWhenClick = nullptr;
    int32_t current = -1;
    COptionMenu* lastMenu = nullptr;
    int32_t lastResult = -1;
    bool open = false;
};
