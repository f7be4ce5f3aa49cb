// Menu objects: creation, items, enabling and state queries.
#include "platform/wm/menu_model.h"

#include <cwctype>
#include <memory>

namespace platform::wm {

// Every public menu call below looks its handle up here, so a stale handle fails with
// ERROR_INVALID_MENU_HANDLE set.
MenuObject* FindMenu(HMENU menu) {
    auto* m = Find<MenuObject>(menu, Kind::Menu);
    if (!m) SetLastError(ERROR_INVALID_MENU_HANDLE);
    return m;
}

WCHAR AccessKeyOf(const std::u16string& text) {
    // The loop ends one short of the end, so a lone '&' in last place names nothing. "&&" is
    // skipped as a literal ampersand and only the first single '&' counts: "Save &As" gives 'a',
    // "A&&B" gives 0.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&') continue;
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        return static_cast<WCHAR>(std::towlower(static_cast<wint_t>(text[i + 1])));
    }
    return 0;
}

std::u16string StripAccessMarks(const std::u16string& text, int* underlined) {
    std::u16string out;
    int mark = -1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A '&' with a character after it is dropped and that character copied; a '&' in last
        // place is copied as it is. "Save &As" yields "Save As" with mark 5, and "&&x" yields "&x"
        // with mark -1.
        if (text[i] == u'&' && i + 1 < text.size()) {
            // mark indexes the output string, not the input, and only the first single '&' sets
            // it.
            if (text[i + 1] != u'&' && mark < 0) mark = static_cast<int>(out.size());
            ++i;
        }
        out.push_back(text[i]);
    }
    if (underlined) *underlined = mark;
    return out;
}

namespace {

// The item that `idOrPosition` names: by position in `menu`, or by command
// identifier anywhere in `menu` and its submenus.
MenuItem* LocateItem(MenuObject* menu, UINT idOrPosition, UINT flags, int depth = 0) {
    if (flags & MF_BYPOSITION) {
        // By position only the menu's own items count, never those of its submenus.
        if (idOrPosition >= menu->items.size()) return nullptr;
        return &menu->items[idOrPosition];
    }
    if (depth > 32) return nullptr;  // a menu listed inside itself must not recurse forever
    for (MenuItem& item : menu->items) {
        // This menu's own commands are searched before any submenu is entered; separators and
        // submenu titles never match an identifier, since their id is not a command.
        if (!(item.flags & MF_POPUP) && !(item.flags & MF_SEPARATOR) && item.id == idOrPosition) return &item;
    }
    for (MenuItem& item : menu->items) {
        if (!(item.flags & MF_POPUP)) continue;
        if (MenuObject* sub = Find<MenuObject>(item.submenu, Kind::Menu)) {
            if (MenuItem* found = LocateItem(sub, idOrPosition, flags & ~MF_BYPOSITION, depth + 1))
                return found;
        }
    }
    return nullptr;
}

void DestroyMenuTree(HMENU menu, int depth) {
    auto* m = Find<MenuObject>(menu, Kind::Menu);
    if (!m || depth > 32) return;
    // The submenu handles are copied out before RemoveObject, because m is not valid after it. A
    // submenu reached twice is gone the second time, and Find then returns null.
    std::vector<HMENU> subs;
    for (const MenuItem& item : m->items) {
        if (item.flags & MF_POPUP) subs.push_back(item.submenu);
    }
    RemoveObject(menu);
    for (HMENU sub : subs)
        DestroyMenuTree(sub, depth + 1);
}

}  // namespace

}  // namespace platform::wm

using platform::wm::FindMenu;
using platform::wm::MenuItem;
using platform::wm::MenuObject;

HMENU CreateMenu() {
    // false makes a menu bar and true a drop-down menu; the handle table takes ownership of the
    // object.
    return static_cast<HMENU>(platform::AddObject(std::make_unique<MenuObject>(false)));
}

HMENU CreatePopupMenu() {
    return static_cast<HMENU>(platform::AddObject(std::make_unique<MenuObject>(true)));
}

BOOL DestroyMenu(HMENU menu) {
    if (!FindMenu(menu)) return FALSE;
    platform::wm::DestroyMenuTree(menu, 0);
    return TRUE;
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCWSTR text) {
    MenuObject* m = FindMenu(menu);
    if (!m) return FALSE;
    MenuItem item;
    // Only these four flags are stored; any other bits passed in are dropped.
    item.flags = flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR | MF_POPUP);
    if (flags & MF_POPUP) {
        HMENU sub = reinterpret_cast<HMENU>(idOrPopup);
        // A submenu must be a live menu other than the menu itself.
        if (sub == menu || !FindMenu(sub)) {
            SetLastError(ERROR_INVALID_MENU_HANDLE);
            return FALSE;
        }
        item.submenu = sub;
    } else if (!(flags & MF_SEPARATOR)) {
        // Separators keep id 0, and get no text below either.
        item.id = idOrPopup;
    }
    if (text && !(flags & MF_SEPARATOR)) item.text = text;
    m->items.push_back(std::move(item));
    return TRUE;
}

BOOL EnableMenuItem(HMENU menu, UINT idOrPosition, UINT flags) {
    MenuObject* m = FindMenu(menu);
    // -1 reports both a stale handle and an item that was not found.
    if (!m) return -1;
    MenuItem* item = platform::wm::LocateItem(m, idOrPosition, flags);
    if (!item) return -1;
    const UINT previous = item->flags & (MF_GRAYED | MF_DISABLED);
    // Only the grayed and disabled bits change. The result is the previous pair of bits, e.g. 0
    // for an item that was enabled before.
    item->flags = (item->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return static_cast<BOOL>(previous);
}

int GetMenuItemCount(HMENU menu) {
    MenuObject* m = FindMenu(menu);
    if (!m) return -1;
    return static_cast<int>(m->items.size());
}

UINT GetMenuState(HMENU menu, UINT idOrPosition, UINT flags) {
    MenuObject* m = FindMenu(menu);
    if (!m) return static_cast<UINT>(-1);
    MenuItem* item = platform::wm::LocateItem(m, idOrPosition, flags);
    if (!item) return static_cast<UINT>(-1);
    if (item->flags & MF_POPUP) {
        // A submenu title reports its item count in the high byte of the low word.
        const int count = GetMenuItemCount(item->submenu);
        // A submenu of 3 items with no state bits reports (3 << 8) | MF_POPUP, i.e. 0x300 |
        // MF_POPUP; a stale submenu handle counts as 0 items.
        return (static_cast<UINT>(count < 0 ? 0 : count) << 8) | (item->flags & 0xFF) | MF_POPUP;
    }
    return item->flags;
}
