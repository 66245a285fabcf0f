#pragma once

#include <cstdint>

#include "shell/menus/menu_records.h"
#include "shell/ui/key_codes.h"

namespace korvane {

// The hot key of a built-in menu item. The item's hotKey field points at its
// record; lookups always go through the items of the menus of the current
// bar, never through a list of records.
//
// Invariant: `item->hotKey` points back at this record.
struct HotKeyRecord {
  MenuItem* item;
  KeyCode key;
  uint16_t type;  // kRunHotKey or kPassHotKey
};
// What a hot key does: run the item's command, or hand the key to the list
// that is waiting (Alt-S, Alt-U: the list knows its current item).
constexpr uint16_t kRunHotKey = 1;
constexpr uint16_t kPassHotKey = 2;

// One entry of a function-key bar on screen row 2.
//
// Invariants: `pullDown` is null for a placeholder entry (blanks, no key),
// which can never be opened; `x` and `length` are where the entry's text was
// last drawn; `open` is 1 exactly while its pull-down is on the screen.
struct FunctionKeyBarEntry {
  FunctionKeyBarEntry* next;
  FunctionKeyBarEntry* previous;
  const char* text;
  Menu* pullDown;
  uint16_t x;
  uint16_t length;
  uint16_t hidden;  // 0: drawn (every built-in entry)
  KeyCode key;      // F2, F3 or F4; 0 for a placeholder
  uint16_t open;
};

// A function-key bar: its entries in order (index 0 opens with F2, 1 with
// F3, 2 with F4).
struct FunctionKeyBar {
  FunctionKeyBarEntry* first;
};

// The state of the menu screen while the shell runs.
//
// Invariants: `currentMenu` is the menu shown by the navigation (null before
// start-up has chosen one); `currentBar` is the bar last drawn; `title` is
// the title line's text; `lastMinute` is the minute the clock shows (-1:
// draw it at the next tick); `clockHasRoom` is false when the title reaches
// into the clock's columns; `altXShown` is set exactly while the bar shows
// "Alt-X Exit", and only then does Alt-X leave the shell;
// `windowsAtCommand` is the number of open windows when the last pull-down
// command started; `pullDownLeft` is the left column of the last pull-down
// window, beside which pop-ups open.
struct NavigationState {
  Menu* currentMenu;
  FunctionKeyBar* currentBar;
  char title[81];
  MenuItem* submenuItem;  // the submenu to open at the navigation's recovery point
  int windowsAtCommand;
  int lastMinute;
  bool clockHasRoom;
  bool altXShown;
  int pullDownLeft;
};
NavigationState& TheNavigation();

// The value with which OpenSubmenu returns to the navigation loop's
// recovery point (never seen by the start-up's recovery point).
constexpr int kOpenSubmenuJump = 3;

// Makes the menus' drawing and keys known to the screen, keyboard and dialog
// code below them (function-key bar, title line, clock, Ctrl-F1, hot keys,
// clicks on the bar).
void InstallMenuHooks();

// Draws screen row 2 with `bar` and makes it the current bar.
void DrawFunctionKeyBar(FunctionKeyBar* bar);
// Draws screen row 1 with `title` (the menu set name too on the main menu
// of the first menu set) and remembers the title.
void DrawTitleLine(const char* title);
// Redraws the date and time on the title line when the minute has changed.
void ClockTick();
// The key that a click at 1-based `column` of the function-key bar means:
// Alt-X over "Alt-X Exit", Esc over "Esc-Previous menu", F2 + index over an
// entry, else 0.
[[nodiscard]] KeyCode FunctionKeyBarClick(int column);

// Draws the visible rows of `menu` into the current window and returns the
// number of the last numbered item shown.
int DrawMenuItems(Menu* menu);
// Redraws one item's row, highlighted or plainly, if it is visible.
void DrawMenuItemRow(Menu* menu, MenuItem* item, bool highlighted);
// The character that stands for `item` on the help-context stack: "1".."9",
// "A".."Z" by its place among the items of kinds 0-2 of its menu.
[[nodiscard]] uint16_t ItemCharacter(const Menu* menu, const MenuItem* item);

// The list engine: moves the highlight of `menu` (drawn in the current
// window) by keys and mouse until a key ends it. `key` may hold a key to act
// on first; on return it holds the key that ended the loop, and the result
// is the current item (null for Esc, Tab, and keys that choose nothing).
MenuItem* MenuKeyLoop(Menu* menu, KeyCode& key);

// Looks `key` up among the hot keys of the current bar's menus and runs a
// command found: 0 not a hot key (always while a pull-down is open), 1 the
// command is done, 2 done and the list is to be left, 3 the list is to have
// the key.
int FindHotKey(KeyCode key);

// Draws `menu` into the current window: cleared (with frame edges in a
// monochrome scheme, unless the list has a cursor-moved callback and draws
// its own box), its items, and its shadow (recoloured for pull-downs and
// pop-ups). Remembers the last item number shown.
void DrawMenuWindow(Menu* menu);
// The left column of the pull-down window of bar entry `entry`.
[[nodiscard]] int PullDownLeft(const FunctionKeyBarEntry& entry);

// Opens the pull-down of entry `index` of `bar` and runs it until a command
// has completed or the user leaves it.
void PullDownMenu(FunctionKeyBar* bar, int index);
// Shows `menu` as a pop-up titled `title` beside the open pull-down and
// returns the item chosen (key Enter) or null (key Esc). The highlighted
// item's character stays on the help-context stack for the caller to pop.
MenuItem* PopUpMenu(Menu* menu, KeyCode& key, const char* title);

// Shows one menu of the menu set in its box under `title` until an item is
// chosen (key Enter) or the menu is left (Esc), or the user asks for the
// main menu (Ctrl-Home, no item).
MenuItem* ShowMenu(Menu* menu, const char* title, KeyCode& key);

// While help is up (`helpUp`) the bar offers "F1-Help" only; afterwards the
// bar shown before comes back. Before the menu screen has drawn a bar there
// is none to change.
void ShowHelpOnlyBar(bool helpUp);

// Makes the submenu of `item` the current menu, from anywhere inside the
// navigation loop (a nested item list, a command): the work in hand is
// abandoned and the loop shows the submenu.
[[noreturn]] void OpenSubmenu(MenuItem* item);

// The selection command of a menu of the menu set: flips the mark of the
// current item; `moveOn` (Alt-S) then moves the highlight to the next item.
void ToggleItemSelection(Menu* menu, bool moveOn);

// The information box of Ctrl-F1.
void ShowInformationBox();

// A word on the help-context stack for as long as it lives, so that the
// stack stays balanced however the work in hand ends.
class HelpContextWord {
 public:
  explicit HelpContextWord(uint16_t word);
  ~HelpContextWord();
  HelpContextWord(const HelpContextWord&) = delete;
  HelpContextWord& operator=(const HelpContextWord&) = delete;
};

// The depth of the chain of linked menu sets (0 until start-up has found the
// hand-off block).
[[nodiscard]] uint16_t LinkDepth();
// The item at 0-based `index` of `menu`'s list (null beyond its end), and the
// index of `item` in it (-1 when it is not there).
[[nodiscard]] MenuItem* ItemAt(const Menu* menu, int index);
[[nodiscard]] int IndexOf(const Menu* menu, const MenuItem* item);

}  // namespace korvane
