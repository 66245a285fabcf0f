#pragma once

#include <cstdint>

namespace korvane {

struct Menu;
struct MenuItem;
// The hot-key record of a built-in menu item (item, key, type); the menu
// screen defines it. Items of menu set files never have one.
struct HotKeyRecord;

// What a built-in command item (display kind 1) runs; `argument` is 0 when
// the command is chosen in its pull-down and 2 when a hot key starts it.
using MenuCommand = int (*)(int argument);
// Told by the list engine which item is highlighted now; `direction` is 0,
// or -1 / +1 after Ctrl-PgUp / Ctrl-PgDn.
using CursorMovedCallback = void (*)(MenuItem* current, int direction);

// The item types of the `type` field.
enum ItemType : uint16_t {
  kCommandItem = 0,
  kProgramItem = 1,
  kSubmenuItem = 2,
  kLinkedSetItem = 3,
  kNestedListItem = 4,
};

// The display kinds of the `displayKind` field: numbered choices and built-in
// commands, unnumbered text lines, and separators that the cursor skips.
enum DisplayKind : uint16_t {
  kChoiceKind = 0,
  kBuiltInCommandKind = 1,
  kTextLineKind = 2,
  kSeparatorKind = 3,
};

// A menu shows at most this many items at once.
constexpr uint16_t kMaxVisibleRows = 14;

// The records below live in the memory manager's blocks, which start at any
// byte address (a block is its 6-byte header and exactly the bytes asked
// for), as the records of a DOS program do. They are therefore byte-packed,
// so that they may be used wherever they lie: read and assign their fields,
// but never take a field's address or bind a reference to a field (g++
// refuses or warns about both); copy the value instead.
#define KORVANE_PACKED __attribute__((packed))

// What a menu item's data pointer holds; which member is meant follows from
// the item's type (and, for built-in lists, its display kind):
//   program item: `text`, the starting command;
//   linked menu set item: `text`, the menu set file name;
//   submenu item: `submenu`;
//   nested item list: `items`, the first item of the nested list;
//   built-in command (display kind 1): `command`.
union KORVANE_PACKED MenuItemData {
  char* text;
  Menu* submenu;
  MenuItem* items;
  MenuCommand command;
};

// One entry of a list on the screen: an item of a menu set, of a built-in
// menu, or a line of the file manager or the command reference.
//
// Invariants for an item of a loaded menu set: every string and record it
// points to is a block of its own from MemAlloc; `owner` is the menu whose
// item list holds it (null for the items of a nested item list); `previous`
// and `number` match the list order after BuildMenu; program and linked set
// items always hold a data string (possibly empty); a submenu item's submenu
// has this item as its parent item; `hotKey` is null.
struct KORVANE_PACKED MenuItem {
  MenuItem* next;
  MenuItem* previous;
  char* name;
  uint16_t displayKind;
  MenuItemData data;
  uint16_t number;         // 1, 2, 3 ... among the numbered items of its menu
  uint16_t selectionMark;  // the marker character while selected, else 0
  HotKeyRecord* hotKey;
  Menu* owner;
  uint16_t type;
};

// A list of items and how it is shown. The menus of a menu set derive
// `width`, `visibleRows`, `itemCount` and `topItem` from their items
// (BuildMenu); the other fields serve the built-in lists.
//
// Invariants for a menu of a loaded menu set: `title` is null for the root
// menu of a file; `parentItem` is the submenu item that owns it (null for the
// root); `cursorMoved`, `blankRowText` and `pullDown` are zero; `nextMenu`
// links the menus read from one file, the root menu first.
struct KORVANE_PACKED Menu {
  Menu* nextMenu;
  char* title;
  MenuItem* firstItem;
  uint16_t width;        // longest item name + 2
  uint16_t visibleRows;  // item count, at most kMaxVisibleRows
  uint16_t itemCount;
  CursorMovedCallback cursorMoved;
  uint16_t cursorIndex;     // 0-based index of the highlighted item
  uint16_t pullDown;        // 0 menu of a set, 1 built-in pull-down, 2 pop-up
  uint16_t lastItemNumber;  // set when the menu is drawn
  MenuItem* topItem;        // the item on the first row
  MenuItem* parentItem;
  const char* blankRowText;
};

// The header of a loaded menu set (or clipboard) and the way to its tree.
//
// Invariants: `fileName` is the caller's copy of the set's full path and
// belongs to the header; `signature`, `extraString` and the tree under
// `rootMenu` are blocks from MemAlloc owned by the header; a loaded header
// always has a signature and a root menu.
struct KORVANE_PACKED MenuSetFile {
  char* signature;
  Menu* rootMenu;
  char* extraString;  // kept when a file holds one; the shell never sets it
  char* fileName;
};

#undef KORVANE_PACKED

// The signature that opens every menu set file.
inline constexpr char kMenuSetSignature[] = "It is a far better thing.";

// A new zero-filled item.
[[nodiscard]] MenuItem* NewMenuItem();
// A new zero-filled item whose name is a copy of `name`.
[[nodiscard]] MenuItem* NewNamedMenuItem(const char* name);
// A new zero-filled menu.
[[nodiscard]] Menu* NewMenu();
// A copy of `text` in a block of its own.
[[nodiscard]] char* CopyString(const char* text);
// A new empty header that holds a copy of `path` as its file name.
[[nodiscard]] MenuSetFile* NewMenuSetFile(const char* path);

// Whether BuildMenu numbers the items afresh or leaves their numbers alone
// (only cutting to the clipboard keeps them, to put items back in place).
enum class Numbering { kRenumber, kKeep };

// Recomputes what a menu derives from its items: the previous links, owners
// and numbers of the items, its width, item count, visible rows and top item.
void BuildMenu(Menu* menu, Numbering numbering);

// Releases a whole menu set: its tree with every string, the header's
// strings, its file name and the header itself. A null header does nothing.
void FreeMenuSet(MenuSetFile* header);
// Releases what a header holds (signature, extra string, the tree) and clears
// those fields, leaving the header and its file name.
void FreeMenuSetContents(MenuSetFile* header);
// Releases a menu with its title and its items, all the way down.
void FreeMenu(Menu* menu);
// Releases a chain of items (following `next`) and everything under them.
void FreeItemList(MenuItem* first);

}  // namespace korvane
