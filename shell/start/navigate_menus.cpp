#include "shell/start/navigate_menus.h"

#include <cstring>

#include "shell/config/config.h"
#include "shell/editing/menu_set_management.h"
#include "shell/launch/run_item.h"
#include "shell/menus/current_menu_set.h"
#include "shell/menus/menu_screen.h"
#include "shell/services/bounded_text.h"
#include "shell/services/recovery.h"
#include "shell/services/shell_state.h"
#include "shell/start/builtin_commands.h"
#include "shell/ui/dialog.h"
#include "shell/ui/help_context.h"
#include "shell/ui/screen.h"

namespace korvane {
namespace {

// Copies `title` into the title buffer, cut to fit.
void SetTitle(const char* title) {
  char* buffer = TheNavigation().title;
  if (title == buffer) return;
  Bounded(TheNavigation().title).CopyCut(title != nullptr ? title : "");
}

// Makes `menu` the one shown, with `title` above it.
void MakeCurrent(Menu* menu, const char* title) {
  SetTitle(title);
  TheNavigation().currentMenu = menu;
  TheShell().topLevel = menu->parentItem == nullptr && LinkDepth() == 0;
}

// The title of a main menu: the configured one in the first menu set, the
// linking item's name in a linked set.
const char* MainMenuTitleAtDepth() {
  return LinkDepth() == 0 ? MainMenuTitle() : LinkedSetTitle();
}

// Enter on a submenu item: its submenu under the item's name.
void EnterSubmenu(MenuItem* item) {
  MakeCurrent(item->data.submenu, item->name);
}

// Esc in a submenu: back to the menu that holds its item, on that item.
void LeaveSubmenu(Menu* menu) {
  MenuItem* parent = menu->parentItem;
  Menu* above = parent->owner;
  if (above == nullptr) {
    // An item of a nested item list belongs to no menu: go to the main menu.
    above = CurrentMenuSet->rootMenu;
  } else {
    above->cursorIndex = static_cast<uint16_t>(IndexOf(above, parent));
  }
  const char* title = above->title;
  if (above->parentItem == nullptr) {
    title = MainMenuTitleAtDepth();
  } else if (title == nullptr) {
    title = above->parentItem->name;
  }
  MakeCurrent(above, title);
}

// Ctrl-Home: the main menu of the first menu set of the chain.
void GoToMainMenu() {
  if (LinkDepth() != 0) {
    ReturnToFirstSet();
    return;
  }
  Menu* root = CurrentMenuSet->rootMenu;
  root->cursorIndex = 0;
  MakeCurrent(root, MainMenuTitle());
}

// Whether any item of `menu` carries a selection mark.
bool AnySelected(const Menu* menu) {
  for (const MenuItem* item = menu->firstItem; item != nullptr; item = item->next) {
    if (item->selectionMark != 0) return true;
  }
  return false;
}

// Asks whether the selections may go before the menu acts; true (and all
// unselected) when the user pressed Enter.
bool ConfirmUnselect(Menu* menu) {
  DialogLine lines[3];
  const char* texts[3] = {"You have menu items selected.", "To unselect them and proceed,",
                          "press Enter."};
  for (int i = 0; i < 3; ++i) {
    lines[i].label = texts[i];
    lines[i].row = static_cast<uint16_t>(2 + i);
    lines[i].column = 2;
    if (i > 0) {
      lines[i].previous = &lines[i - 1];
      lines[i - 1].next = &lines[i];
    }
  }
  Dialog dialog;
  dialog.firstLine = &lines[0];
  if (MessageBox(kAllowEsc | kAllowEnter, dialog, kCautionTitle) != key::kEnter) return false;
  for (MenuItem* item = menu->firstItem; item != nullptr; item = item->next) {
    item->selectionMark = 0;
  }
  return true;
}

// One menu shown and what its answer asks for.
void NavigateOnce() {
  Menu* menu = TheNavigation().currentMenu;
  KeyCode key = key::kNone;
  MenuItem* item = ShowMenu(menu, TheNavigation().title, key);
  if (key == key::kCtrlHome) {
    GoToMainMenu();
    return;
  }
  const bool mainMenu = menu->parentItem == nullptr;
  if (key == key::kEsc && mainMenu && LinkDepth() == 0) return;
  const bool acts = key == key::kEsc || (key == key::kEnter && item != nullptr);
  if (!acts) return;
  if (AnySelected(menu) && !ConfirmUnselect(menu)) return;
  if (key == key::kEnter) {
    if (item->type == kSubmenuItem && item->data.submenu != nullptr) {
      EnterSubmenu(item);
    } else {
      (void)RunItem(item);
    }
  } else if (mainMenu) {
    ReturnToParentSet();
  } else {
    LeaveSubmenu(menu);
  }
}

}  // namespace

void NavigateMenus(Menu* menu) {
  TheNavigation().currentMenu = menu;
  TheShell().topLevel = menu->parentItem == nullptr && LinkDepth() == 0;
  const int windows = OpenWindowCount();
  for (;;) {
    try {
      for (;;) NavigateOnce();
    } catch (const RecoveryJump& jump) {
      if (jump.value != kOpenSubmenuJump) throw;
      // The work that opened the submenu may have left its windows open.
      while (OpenWindowCount() > windows) PopWindow();
      EnterSubmenu(TheNavigation().submenuItem);
    }
  }
}

}  // namespace korvane
