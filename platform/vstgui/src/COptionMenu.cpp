/*
 * Option menu control built on CParamDisplay. It keeps a list of owned CMenuItem entries, each of
 * which may hold a submenu; value and current track the selected index, and vmax stays at the
 * entry count minus one. popup asks the parent frame to show the menu tree. choose then records
 * the picked menu and index, marks the selection path through nested submenus and notifies the
 * listener between beginEdit and endEdit. draw shows the click background while the menu is open
 * and the current entry's title as text.
 */
#include "vstgui/COptionMenu.h"

#include "vstgui/CBitmap.h"
#include "vstgui/CDrawContext.h"
#include "vstgui/CFrame.h"

CMenuItem::CMenuItem(const std::string& t, int32_t f, COptionMenu* sub) : title(t), flags(f)
{
    // A title of exactly "-" becomes a separator whatever flags were passed.
    if (title == "-")
        flags |= kSeparator;
    setSubmenu(sub);
}

CMenuItem::~CMenuItem()
{
    setSubmenu(nullptr);
}

void CMenuItem::setSubmenu(COptionMenu* menu)
{
    AssignRemembered(submenu, menu);
}

COptionMenu::COptionMenu(const CRect& s, CControlListener* l, int32_t t, CBitmap* bg, CBitmap* bgClick, int32_t st)
    : CParamDisplay(s, bg, st), bgWhenClick(bgClick)
{
    listener = l;
    tag = t;
    // The click background is remembered here and forgotten in the destructor, so the two calls
    // form a pair.
    if (bgWhenClick)
        bgWhenClick->remember();
    // An empty menu has vmax 0; addEntry and removeEntry keep vmax at the entry count minus one.
    vmax = 0.0f;
}

COptionMenu::~COptionMenu()
{
    items.clear();
    if (bgWhenClick)
        bgWhenClick->forget();
}

CMenuItem* COptionMenu::addEntry(const std::string& title, int32_t index, int32_t itemFlags)
{
    auto item = std::make_unique<CMenuItem>(title, itemFlags);
    CMenuItem* raw = item.get();
    // Negative or out-of-range indices append. Otherwise the entry goes in before the one at
    // index, and later entries shift down.
    if (index < 0 || index >= getNbEntries())
        items.push_back(std::move(item));
    else
        items.insert(items.begin() + index, std::move(item));
    vmax = static_cast<float>(getNbEntries() - 1);
    return raw;
}

CMenuItem* COptionMenu::addEntry(COptionMenu* submenu, const std::string& title, int32_t index)
{
    CMenuItem* item = addEntry(title, index);
    item->setSubmenu(submenu);
    return item;
}

CMenuItem* COptionMenu::addSeparator(int32_t index)
{
    return addEntry("-", index, CMenuItem::kSeparator);
}

bool COptionMenu::removeEntry(int32_t index)
{
    if (index < 0 || index >= getNbEntries())
        return false;
    items.erase(items.begin() + index);
    vmax = static_cast<float>(getNbEntries() > 0 ? getNbEntries() - 1 : 0);
    // If current now points past the end, it moves back to the last entry; removing the only entry
    // leaves it at -1.
    if (current >= getNbEntries())
        current = getNbEntries() - 1;
    return true;
}

void COptionMenu::removeAllEntry()
{
    items.clear();
    current = -1;
    vmax = 0.0f;
    // The last pick is cleared too, so getLastItemMenu reports nullptr and -1 afterwards.
    lastMenu = nullptr;
    lastResult = -1;
}

CMenuItem* COptionMenu::getEntry(int32_t index) const
{
    return index >= 0 && index < getNbEntries() ? items[static_cast<size_t>(index)].get() : nullptr;
}

COptionMenu* COptionMenu::getSubMenu(int32_t index) const
{
    const CMenuItem* item = getEntry(index);
    return item ? item->getSubmenu() : nullptr;
}

bool COptionMenu::setCurrent(int32_t index, bool countSeparator)
{
    if (!countSeparator) {
        // The index counts only entries that are not separators.
        int32_t n = -1;
        // Example: for entries A, -, B, index 1 maps to B at position 2. If too few non-separators
        // exist, index is left as given and then checked against the full list.
        for (int32_t i = 0; i < getNbEntries(); ++i)
            if (!items[static_cast<size_t>(i)]->isSeparator() && ++n == index) {
                index = i;
                break;
            }
    }
    if (index < 0 || index >= getNbEntries())
        return false;
    current = index;
    value = static_cast<float>(index);
    setDirty(true);
    return true;
}

void COptionMenu::setValue(float v)
{
    // Rounds to the nearest entry, so 1.6 selects index 2. Values outside the entries are stored
    // unrounded, and current keeps its old index.
    const int32_t index = static_cast<int32_t>(v + 0.5f);
    if (index >= 0 && index < getNbEntries()) {
        current = index;
        value = static_cast<float>(index);
    } else {
        value = v;
    }
}

bool COptionMenu::checkEntry(int32_t index, bool on)
{
    CMenuItem* item = getEntry(index);
    if (!item)
        return false;
    item->setChecked(on);
    return true;
}

COptionMenu* COptionMenu::getLastItemMenu(int32_t& indexInMenu) const
{
    indexInMenu = lastResult;
    return lastMenu;
}

int32_t COptionMenu::indexOfSubmenu(const COptionMenu* menu) const
{
    for (int32_t i = 0; i < getNbEntries(); ++i) {
        const COptionMenu* sub = items[static_cast<size_t>(i)]->getSubmenu();
        // Depth-first search that returns the index in this menu whose submenu is menu or contains
        // it at any depth, or -1.
        if (sub == menu || (sub && sub->indexOfSubmenu(menu) >= 0))
            return i;
    }
    return -1;
}

bool COptionMenu::choose(COptionMenu* menu, int32_t index)
{
    if (!menu || !menu->getEntry(index))
        return false;
    // own is the index the listener sees in this menu: the pick itself for a top-level choice, or
    // the entry leading to the submenu that holds the pick.
    int32_t own = index;
    if (menu != this) {
        own = indexOfSubmenu(menu);
        if (own < 0)
            return false;
        // Every menu on the way down shows the path to the pick.
        COptionMenu* m = this;
        // Walks down from this menu and sets each level's selection to the branch toward menu. The
        // walk ends because indexOfSubmenu already found menu below this one.
        while (m != menu) {
            const int32_t i = m->indexOfSubmenu(menu);
            m->current = i;
            m->value = static_cast<float>(i);
            m = m->getSubMenu(i);
        }
        menu->current = index;
        menu->value = static_cast<float>(index);
    }
    lastMenu = menu;
    lastResult = index;
    current = own;
    value = static_cast<float>(own);
    // lastMenu and lastResult are set before the notification, so the listener can read them
    // through getLastItemMenu.
    beginEdit();
    valueChanged();
    endEdit();
    setDirty(true);
    return true;
}

bool COptionMenu::popup()
{
    if (!parentFrame)
        return false;
    // open makes draw use the click background. The frame idles before popupMenu runs, and a null
    // menu from popupMenu ends without a selection.
    open = true;
    invalid();
    parentFrame->idle();
    const auto [menu, index] = parentFrame->popupMenu(this, CPoint(size.left, size.bottom));
    open = false;
    // After the popup closes, the whole frame is invalidated, not just this control.
    parentFrame->invalid();
    if (!menu)
        return false;
    return choose(menu, index);
}

void COptionMenu::draw(CDrawContext* context)
{
    CBitmap* shown = open && bgWhenClick ? bgWhenClick : background;
    drawBitmap(context, shown, size);
    if (!(style & kNoTextStyle)) {
        const CMenuItem* item = getEntry(current);
        CBitmap* saved = background;
        background = nullptr;
        const bool savedTransparency = transparencyEnabled;
        // background is cleared and transparency forced for the drawText call, so the text does
        // not repaint a fill over the bitmap just drawn. Both settings are restored afterwards.
        transparencyEnabled = transparencyEnabled || shown != nullptr;
        drawText(context, item ? item->getTitle() : std::string(), size);
        transparencyEnabled = savedTransparency;
        background = saved;
    }
    setDirty(false);
}

CMouseEventResult COptionMenu::onMouseDown(CPoint&, const int32_t& buttons)
{
    if (!(buttons & (kLButton | kRButton)))
        return kMouseEventNotHandled;
    popup();
    // Left and right buttons both open the popup. The pick is done by the time popup returns, so
    // no move or up events are requested.
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}
