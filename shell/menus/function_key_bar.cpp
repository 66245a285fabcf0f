#include <cstring>

#include "shell/menus/builtin_menus.h"
#include "shell/menus/menu_screen.h"
#include "shell/ui/screen.h"

namespace korvane {
namespace {

// Colour roles of the bar.
enum : int {
  kRoleBar = 12,
  kRoleOpenEntry = 15,
};

constexpr int kBarRow = 2;
constexpr int kFirstEntryColumn = 9;
constexpr char kHelpEntry[] = "F1-Help";
constexpr char kExitEntry[] = "Alt-X Exit";
constexpr char kPreviousMenuEntry[] = "Esc-Previous menu";
// Where a click means the right-hand entries: the blank before each counts.
constexpr int kExitClickColumn = 70;
constexpr int kPreviousMenuClickColumn = 63;

// Whether a pull-down of `bar` is on the screen.
bool AnyEntryOpen(const FunctionKeyBar* bar) {
  for (const FunctionKeyBarEntry* entry = bar->first; entry != nullptr; entry = entry->next) {
    if (entry->open != 0) return true;
  }
  return false;
}

// Whether the menu shown is the main menu of the first menu set, where
// Alt-X leaves the shell.
bool AtTopLevel() {
  const Menu* menu = TheNavigation().currentMenu;
  return (menu == nullptr || menu->parentItem == nullptr) && LinkDepth() == 0;
}

// Whether `bar` offers "Esc-Previous menu" at its right end.
bool ShowsPreviousMenu(const FunctionKeyBar* bar) {
  return bar == &TheBuiltInMenus().mainBar && !TheNavigation().altXShown && !AnyEntryOpen(bar);
}

}  // namespace

void DrawFunctionKeyBar(FunctionKeyBar* bar) {
  NavigationState& navigation = TheNavigation();
  navigation.currentBar = bar;
  PushWindow(1, kBarRow, kScreenColumns, kBarRow);
  SetAttr(kRoleBar);
  ClearWindow();
  GotoXY(1, 1);
  PutText(kHelpEntry);
  int column = kFirstEntryColumn;
  for (FunctionKeyBarEntry* entry = bar->first; entry != nullptr; entry = entry->next) {
    entry->x = static_cast<uint16_t>(column + 1);
    entry->length = static_cast<uint16_t>(std::strlen(entry->text));
    if (entry->hidden == 0) {
      GotoXY(column, 1);
      if (entry->open != 0) SetAttr(kRoleOpenEntry);
      PutChar(' ');
      PutText(entry->text);
      PutChar(' ');
      SetAttr(kRoleBar);
    }
    column = entry->x + entry->length + 1;
  }
  const bool mainBar = bar == &TheBuiltInMenus().mainBar;
  navigation.altXShown = mainBar && AtTopLevel();
  if (navigation.altXShown) {
    GotoXY(kScreenColumns + 1 - static_cast<int>(std::strlen(kExitEntry)), 1);
    PutText(kExitEntry);
  } else if (ShowsPreviousMenu(bar)) {
    GotoXY(kScreenColumns + 1 - static_cast<int>(std::strlen(kPreviousMenuEntry)), 1);
    PutText(kPreviousMenuEntry);
  }
  PopWindow();
}

KeyCode FunctionKeyBarClick(int column) {
  const NavigationState& navigation = TheNavigation();
  const FunctionKeyBar* bar = navigation.currentBar;
  if (bar == nullptr) return key::kNone;
  if (navigation.altXShown && column >= kExitClickColumn) return key::kAltX;
  if (ShowsPreviousMenu(bar) && column >= kPreviousMenuClickColumn) return key::kEsc;
  int index = 0;
  for (const FunctionKeyBarEntry* entry = bar->first; entry != nullptr;
       entry = entry->next, ++index) {
    // The entry with the blanks drawn on either side of its text.
    if (column >= entry->x - 1 && column <= entry->x + entry->length) {
      return static_cast<KeyCode>(key::kF2 + (index << 8));
    }
  }
  return key::kNone;
}

}  // namespace korvane
