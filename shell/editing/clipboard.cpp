#include "shell/editing/clipboard.h"

#include <cstring>

#include "shell/editing/item_editing.h"
#include "shell/menus/current_menu_set.h"
#include "shell/menus/menu_screen.h"
#include "shell/menus/menu_set_open.h"
#include "shell/menus/menu_set_reader.h"
#include "shell/menus/menu_set_writer.h"
#include "shell/menus/menu_tree.h"
#include "shell/menus/safe_set_write.h"
#include "shell/services/bounded_text.h"
#include "shell/services/dos_services.h"
#include "shell/services/shell_state.h"
#include "shell/ui/dialog.h"
#include "shell/ui/file_error.h"
#include "shell/ui/memory.h"

namespace korvane {
namespace {

int Done(int argument) {
  return argument == 2 ? 2 : 1;
}

// CLIP.SET in the program directory.
void ClipboardPath(char (&path)[96]) {
  JoinPath(path, TheShell().programDirectory, "CLIP.SET");
}

// The items to write into the clipboard, in menu order: the selected ones
// of a menu (copy), or a chain of their own (cut).
struct ClipboardItems {
  MenuItem* first;
  bool selectedOnly;

  MenuItem* After(MenuItem* item) const {
    MenuItem* next = item->next;
    while (selectedOnly && next != nullptr && next->selectionMark == 0) next = next->next;
    return next;
  }
};

// Writes a clipboard file: the header, the signature, and a root menu
// without title holding the items, as the set file of a menu with just
// those items would hold them. The items are written through copies of
// their records, so that the menu they come from (or the numbers that a cut
// keeps) stay as they are; the copies share the strings and submenus.
void WriteClipboard(uint16_t stream, const void* data) {
  const auto& items = *static_cast<const ClipboardItems*>(data);
  Menu* root = NewMenu();
  MenuItem* last = nullptr;
  for (MenuItem* item = items.first; item != nullptr; item = items.After(item)) {
    MenuItem* copy = NewMenuItem();
    *copy = *item;
    copy->next = nullptr;
    copy->selectionMark = 0;
    if (last != nullptr) {
      last->next = copy;
    } else {
      root->firstItem = copy;
    }
    last = copy;
  }
  BuildMenu(root, Numbering::kRenumber);
  char signature[sizeof kMenuSetSignature];
  Bounded(signature).Copy(kMenuSetSignature);
  MenuSetFile header{};
  header.signature = signature;
  header.rootMenu = root;
  WriteMenuSet(stream, header);
  for (MenuItem* copy = root->firstItem; copy != nullptr;) {
    MenuItem* next = copy->next;
    Free(copy);
    copy = next;
  }
  Free(root);
}

// Writes the clipboard file; false after the DOS error has been reported
// for it.
bool SaveClipboard(const ClipboardItems& items) {
  char path[96];
  ClipboardPath(path);
  if (WriteSetFileSafely(path, &WriteClipboard, &items) == SetFileWrite::kWritten) return true;
  (void)ReportFileError(path, "");
  return false;
}

void NoneSelected() {
  (void)TwoLineBox("There are no selected menu items.", "", kErrorTitle, kAllowEsc);
}

// Takes every menu of the tree under `item` out of the list of the set's
// menus, before the tree is freed.
void ForgetMenusUnder(MenuItem* item) {
  Menu* root = CurrentMenuSet->rootMenu;
  WalkMenuTree(ChildOf(*item), [root](MenuTreeNode node) {
    if (node.menu == nullptr) return;
    for (Menu* menu = root; menu != nullptr; menu = menu->nextMenu) {
      if (menu->nextMenu == node.menu) {
        menu->nextMenu = node.menu->nextMenu;
        break;
      }
    }
  });
}

// Puts every menu of the tree under `item` on the list of the set's menus
// (the clipboard's list went with the clipboard).
void JoinMenusUnder(MenuItem* item) {
  Menu* root = CurrentMenuSet->rootMenu;
  WalkMenuTree(ChildOf(*item), [root](MenuTreeNode node) {
    if (node.menu == nullptr) return;
    node.menu->nextMenu = root->nextMenu;
    root->nextMenu = node.menu;
  });
}

}  // namespace

int CopyToClipboard(int argument) {
  Menu* menu = TheNavigation().currentMenu;
  MenuItem* first = menu ? menu->firstItem : nullptr;
  while (first != nullptr && first->selectionMark == 0) first = first->next;
  if (first == nullptr) {
    NoneSelected();
    return Done(argument);
  }
  (void)SaveClipboard({first, true});
  for (MenuItem* item = first; item != nullptr; item = item->next) item->selectionMark = 0;
  return Done(argument);
}

int CutToClipboard(int argument) {
  Menu* menu = TheNavigation().currentMenu;
  if (menu == nullptr) return Done(argument);
  // The items keep their numbers while they are out, so that a failure can
  // put each back where it was.
  BuildMenu(menu, Numbering::kRenumber);
  MenuItem* cut = nullptr;
  MenuItem* cutEnd = nullptr;
  MenuItem* kept = nullptr;
  for (MenuItem* item = menu->firstItem; item != nullptr;) {
    MenuItem* next = item->next;
    if (item->selectionMark == 0) {
      kept = item;
    } else {
      UnlinkItems(menu, kept, item);
      if (cutEnd != nullptr) {
        cutEnd->next = item;
      } else {
        cut = item;
      }
      cutEnd = item;
    }
    item = next;
  }
  if (cut == nullptr) {
    NoneSelected();
    return Done(argument);
  }
  menu->cursorIndex = 0;
  BuildMenu(menu, Numbering::kKeep);
  if (SaveClipboard({cut, false}) && SaveCurrentMenuSet()) {
    for (MenuItem* item = cut; item != nullptr; item = item->next) ForgetMenusUnder(item);
    FreeItemList(cut);
    BuildMenu(menu, Numbering::kRenumber);
    return Done(argument);
  }
  // Back in their places, lowest number first, so that each finds the
  // items before it already there.
  while (cut != nullptr) {
    MenuItem* item = cut;
    cut = item->next;
    MenuItem* after = nullptr;
    for (int place = 1; place < item->number; ++place) {
      MenuItem* next = after ? after->next : menu->firstItem;
      if (next == nullptr) break;
      after = next;
    }
    LinkItems(menu, after, item, item);
  }
  BuildMenu(menu, Numbering::kRenumber);
  return Done(argument);
}

int PasteFromClipboard(int argument) {
  Menu* menu = TheNavigation().currentMenu;
  if (menu == nullptr) return Done(argument);
  char path[96];
  ClipboardPath(path);
  MenuSetFile* clipboard = NewMenuSetFile(path);
  if (LoadMenuSet(clipboard, path, 0, MenuSetKind::kClipboard).header == nullptr) {
    FreeMenuSet(clipboard);
    return Done(argument);
  }
  MenuItem* first = clipboard->rootMenu->firstItem;
  MenuItem* last = first;
  int count = first ? 1 : 0;
  for (; last != nullptr && last->next != nullptr; last = last->next) ++count;
  if (count == 0 || RefuseTooManyItems(menu, count)) {
    FreeMenuSet(clipboard);
    return Done(argument);
  }
  // The items now belong to the menu; the clipboard file keeps its own.
  clipboard->rootMenu->firstItem = nullptr;
  FreeMenuSet(clipboard);
  for (MenuItem* item = first; item != last->next; item = item->next) JoinMenusUnder(item);

  MenuItem* after = CurrentItem();
  LinkItems(menu, after, first, last);
  BuildMenu(menu, Numbering::kRenumber);
  if (!SaveCurrentMenuSet()) {
    for (MenuItem* item = first; item != last->next; item = item->next) ForgetMenusUnder(item);
    UnlinkItems(menu, after, last);
    FreeItemList(first);
    BuildMenu(menu, Numbering::kRenumber);
  }
  return Done(argument);
}

}  // namespace korvane
