/*
 * Describes the built-in menus as constant tables and builds the linked menus and the function-key
 * bars from them. ForEachMenu pairs a table with its menu and item array in TheBuiltInMenus, and
 * PrepareMenu and AttachHotKeys are two passes over these pairs. The first wipes and relinks the
 * items without hot keys; the second fills g_hotKeys and points items at its records, so it has to
 * run after the first, and again after a reset. Item i of a menu comes from entry i of its table,
 * and both passes rely on that.
 */
#include "shell/start/builtin_menus_table.h"

#include <cstring>
#include <initializer_list>
#include <span>

#include "shell/editing/clipboard.h"
#include "shell/editing/item_editing.h"
#include "shell/editing/menu_set_management.h"
#include "shell/files/file_manager_commands.h"
#include "shell/services/working_state.h"
#include "shell/start/builtin_commands.h"

namespace korvane {
namespace {

// The keys of the hot keys.
constexpr KeyCode kAltA = 0x1E00;
constexpr KeyCode kAltC = 0x2E00;
constexpr KeyCode kAltD = 0x2000;
constexpr KeyCode kAltE = 0x1200;
constexpr KeyCode kAltF = 0x2100;
constexpr KeyCode kAltH = 0x2300;
constexpr KeyCode kAltM = 0x3200;
constexpr KeyCode kAltP = 0x1900;
constexpr KeyCode kAltR = 0x1300;
constexpr KeyCode kAltV = 0x2F00;
constexpr KeyCode kAltW = 0x1100;

// One item of a built-in menu as the program holds it: a null name with the
// separator kind is an unnamed separator line.
struct ItemSpec {
  const char* name;
  uint16_t kind;
  // Null for choices and separators.
  MenuCommand command;
  KeyCode hotKey;
  // How the key acts, kRunHotKey or kPassHotKey; 0 for an item without a key.
  uint16_t hotKeyType;
};

// A built-in command item, with its hot key if it has one.
constexpr ItemSpec Command(const char* name, MenuCommand command, KeyCode hotKey = 0,
                           uint16_t type = kRunHotKey) {
  // Without a key the type becomes 0, so the default kRunHotKey does not end up on a keyless item.
  return {name, kBuiltInCommandKind, command, hotKey, hotKey != 0 ? type : uint16_t{0}};
}
// A choice of a pop-up list.
constexpr ItemSpec Choice(const char* name) {
  return {name, kChoiceKind, nullptr, 0, 0};
}
constexpr ItemSpec kSeparator = {nullptr, kSeparatorKind, nullptr, 0, 0};

constexpr ItemSpec kDosUtilities[] = {
    Command("Use file manager", &UseFileManager, kAltF),
    Command("Format diskettes", &FormatDiskettes),
    Command("Use DOS window", &UseDosWindow, kAltW),
    Command("Find files", &FindFiles),
};
constexpr ItemSpec kMenuSetup[] = {
    Command("Select this menu item", &SelectThisMenuItem, key::kAltS, kPassHotKey),
    kSeparator,
    Command("Add a menu item", &AddMenuItem, kAltA),
    Command("Edit a menu item", &EditMenuItem, kAltE),
    kSeparator,
    Command("Cut to clipboard", &CutToClipboard, kAltD),
    Command("Copy to clipboard", &CopyToClipboard, kAltC),
    Command("Paste from clipboard", &PasteFromClipboard, kAltP),
};
constexpr ItemSpec kConfiguration[] = {
    Command("Set display colors", &SetDisplayColors),
    Command("Set main menu title", &SetMainMenuTitle),
    Command("Switch menu sets", &SwitchMenuSets),
    Command("Create a new menu set", &CreateMenuSet),
    Command("Customer information", &CustomerInformation),
};
constexpr ItemSpec kAddMenuItem[] = {
    Command("Add a program", &AddProgram),
    Command("Add a submenu", &AddSubmenu),
    Command("Link to another menu set", &AddLinkedItem),
};
constexpr ItemSpec kFileOperations[] = {
    Command("Select this file", &SelectThisFile, key::kAltS, kPassHotKey),
    Command("Select all files", &SelectAllFiles),
    Command("Unselect all files", &UnselectAllFiles, key::kAltU, kPassHotKey),
    kSeparator,
    Command("Copy files", &CopyFiles, kAltC),
    Command("Move files", &MoveFiles, kAltM),
    Command("Delete files", &DeleteFiles, kAltD),
    Command("Rename files", &RenameFiles, kAltR),
    Command("View files", &ViewFiles, kAltV),
};
constexpr ItemSpec kDirectoryOperations[] = {
    Command("Select this directory", &SelectThisDirectory, key::kAltS, kPassHotKey),
    Command("Select all directories", &SelectAllDirectories),
    Command("Unselect all directories", &UnselectAllDirectories, key::kAltU, kPassHotKey),
    kSeparator,
    Command("Make a directory", &MakeDirectory),
    Command("Delete directories", &DeleteDirectories, kAltD),
    Command("Rename directories", &RenameDirectories, kAltR),
    kSeparator,
    Command("Change current directory", &ChangeCurrentDirectory),
};
// Hide and Show share Alt-H, yet each takes a record of its own in g_hotKeys.
constexpr ItemSpec kDisplayOptions[] = {
    Command("Hide directories", &HideDirectories, kAltH),
    Command("Show directories", &ShowDirectories, kAltH),
    kSeparator,
    Command("Sort by name", &SortByName),
    Command("Sort by extension", &SortByExtension),
    Command("Sort by date/time", &SortByDateTime),
    Command("Sort by size", &SortBySize),
    Command("Don't sort", &DontSort),
};
constexpr ItemSpec kColors[] = {
    Choice("Cyan and blue"),   Choice("Blue and black"),     Choice("Red and gray"),
    Choice("Bold monochrome"), Choice("Reverse monochrome"),
};
constexpr ItemSpec kInformation[] = {
    Choice("Registering"),
    Choice("Upgrading"),
    Choice("Getting product support"),
    Choice("Getting customer service"),
    Choice("Other products"),
};

// A built-in menu, its items and their description.
struct MenuTable {
  Menu* menu;
  // Needs room for at least `specs.size()` items; PrepareMenu writes that many without a check.
  MenuItem* items;
  std::span<const ItemSpec> specs;
};

// Every built-in menu with its description.
template <typename Visit>
void ForEachMenu(Visit visit) {
  BuiltInMenus& m = TheBuiltInMenus();
  // The order here is also the order in which the menus' hot keys take their records in g_hotKeys.
  const MenuTable tables[] = {
      {&m.dosUtilities, m.dosUtilitiesItems, kDosUtilities},
      {&m.menuSetup, m.menuSetupItems, kMenuSetup},
      {&m.configuration, m.configurationItems, kConfiguration},
      {&m.addMenuItem, m.addMenuItemItems, kAddMenuItem},
      {&m.fileOperations, m.fileOperationsItems, kFileOperations},
      {&m.directoryOperations, m.directoryOperationsItems, kDirectoryOperations},
      {&m.displayOptions, m.displayOptionsItems, kDisplayOptions},
      {&m.colors, m.colorsItems, kColors},
      {&m.information, m.informationItems, kInformation},
  };
  for (const MenuTable& table : tables) visit(table);
}

// Links the items of one built-in menu in table order and numbers them.
void PrepareMenu(const MenuTable& table) {
  *table.menu = Menu{};
  MenuItem* previous = nullptr;
  for (size_t i = 0; i < table.specs.size(); ++i) {
    const ItemSpec& spec = table.specs[i];
    MenuItem& item = table.items[i];
    item = MenuItem{};
    // The item's name is not const, but it points at a string literal here, so nothing may write
    // through it or free it. A separator keeps its null name.
    item.name = const_cast<char*>(spec.name);
    item.displayKind = spec.kind;
    item.data.command = spec.command;
    // Choices and separators get this type as well, with a null command; `displayKind` is what
    // tells them apart.
    item.type = kCommandItem;
    if (previous != nullptr) {
      previous->next = &item;
    } else {
      table.menu->firstItem = &item;
    }
    previous = &item;
  }
  // Comes after the loop because only then is the chain from `firstItem` complete.
  BuildMenu(table.menu, Numbering::kRenumber);
  table.menu->pullDown = 1;
}

// Links a bar's entries in order.
void PrepareBar(FunctionKeyBar& bar, std::span<FunctionKeyBarEntry> entries,
                std::initializer_list<FunctionKeyBarEntry> contents) {
  // `contents` must not hold more entries than `entries` has room for. With fewer, the entries
  // behind them would keep their old text but still be linked into the bar.
  size_t i = 0;
  for (const FunctionKeyBarEntry& content : contents) entries[i++] = content;
  // A second pass, since copying an entry above also overwrites its links. In a bar of three,
  // entry 0 gets no previous, entry 1 gets both neighbours and entry 2 gets no next.
  for (i = 0; i < entries.size(); ++i) {
    entries[i].previous = i > 0 ? &entries[i - 1] : nullptr;
    entries[i].next = i + 1 < entries.size() ? &entries[i + 1] : nullptr;
  }
  bar.first = entries.data();
}

// A bar entry with its text, pull-down and key, not yet placed.
FunctionKeyBarEntry Entry(const char* text, Menu* pullDown, KeyCode key) {
  // Value-initialised, so the links stay null until PrepareBar sets them.
  FunctionKeyBarEntry entry{};
  entry.text = text;
  entry.pullDown = pullDown;
  entry.key = key;
  return entry;
}

// The blanks of the placeholder entries: as wide as the entries that they
// stand in for, so that the other entries keep their columns.
constexpr char kFileOperationsBlanks[] = "                  ";
// 23 blanks, the length of "F3-Directory operations"; a change to that text needs the same change
// here.
constexpr char kDirectoryOperationsBlanks[] = "                       ";

// The four function-key bars with their entries.
void PrepareBars() {
  BuiltInMenus& m = TheBuiltInMenus();
  PrepareBar(m.mainBar, m.mainBarEntries,
             {Entry("F2-DOS utilities", &m.dosUtilities, key::kF2),
              Entry("F3-Menu setup", &m.menuSetup, key::kF3),
              Entry("F4-Configuration", &m.configuration, key::kF4)});
  PrepareBar(m.fileManagerBar, m.fileManagerBarEntries,
             {Entry("F2-File operations", &m.fileOperations, key::kF2),
              Entry("F3-Directory operations", &m.directoryOperations, key::kF3),
              Entry("F4-Display options", &m.displayOptions, key::kF4)});
  // The middle entry is a placeholder: it has no pull-down and key 0, but keeps F4 in the column
  // it has in the file manager's bar.
  PrepareBar(m.filesOnlyBar, m.filesOnlyBarEntries,
             {Entry("F2-File operations", &m.fileOperations, key::kF2),
              Entry(kDirectoryOperationsBlanks, nullptr, 0),
              Entry("F4-Display options", &m.displayOptions, key::kF4)});
  PrepareBar(m.directoryChooserBar, m.directoryChooserBarEntries,
             {Entry(kFileOperationsBlanks, nullptr, 0),
              Entry("F3-Directory operations", &m.directoryOperations, key::kF3)});
}

// The hot-key records: one for each item that the tables give a hot key.
constexpr size_t kHotKeyCount = 21;
// The tables give 2 + 6 + 7 + 4 + 2 = 21 keys (DOS utilities, menu setup, file, directory and
// display). AttachHotKeys does not check the bound, so a new hot key in a table needs a higher
// count. The array is static because the items keep pointers into it.
HotKeyRecord g_hotKeys[kHotKeyCount];

}  // namespace

// Drops the hot keys and widths that AttachHotKeys set, so that function has to run again
// afterwards.
void PrepareBuiltInMenus() {
  ForEachMenu(&PrepareMenu);
  PrepareBars();
}

void AttachHotKeys() {
  // Counts across the menus, not per menu. Starting from 0 makes a repeated call refill the same
  // records instead of running past the end.
  size_t used = 0;
  ForEachMenu([&used](const MenuTable& table) {
    uint16_t longest = 0;
    bool any = false;
    for (size_t i = 0; i < table.specs.size(); ++i) {
      const ItemSpec& spec = table.specs[i];
      // Measured before the hot-key test, so names without a key count towards the width too;
      // separators have no name to measure.
      if (spec.name != nullptr && std::strlen(spec.name) > longest) {
        longest = static_cast<uint16_t>(std::strlen(spec.name));
      }
      if (spec.hotKey == 0) continue;
      HotKeyRecord& record = g_hotKeys[used++];
      record = {&table.items[i], spec.hotKey, spec.hotKeyType};
      table.items[i].hotKey = &record;
      any = true;
    }
    // The DOS utilities have 16 characters in their longest name, "Use file manager", so the width
    // becomes 16 + 9 = 25. A menu without hot keys, such as the configuration, keeps the width it
    // had.
    if (any) table.menu->width = static_cast<uint16_t>(longest + 9);
  });
}

namespace {
// The built-in menus point into the hot-key records and at each other; a
// restart builds them afresh.
const WorkingStateReset kResetBuiltInMenus{[] {
  // Clearing the records leaves the old items pointing at empty ones, which the rebuild in the
  // next step ends by wiping the items.
  for (HotKeyRecord& record : g_hotKeys) record = {};
  PrepareBuiltInMenus();
}};
}  // namespace

}  // namespace korvane
