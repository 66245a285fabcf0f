#include "shell/editing/item_editing.h"

#include <cstring>

#include "shell/editing/edit_forms.h"
#include "shell/editing/menu_set_management.h"
#include "shell/launch/program_search.h"
#include "shell/menus/builtin_menus.h"
#include "shell/menus/current_menu_set.h"
#include "shell/menus/menu_screen.h"
#include "shell/services/bounded_text.h"
#include "shell/services/text_buffers.h"
#include "shell/ui/file_error.h"
#include "shell/ui/format_text.h"
#include "shell/ui/help_context.h"
#include "shell/ui/memory.h"

namespace korvane {
namespace {

// What a command answers after a change.
int Changed(int argument) {
  return argument == 2 ? 2 : 1;
}

Menu* CurrentMenu() {
  return TheNavigation().currentMenu;
}

// A new string: the program item's data from the edit buffers.
char* ProgramData() {
  const EditBuffers& buffers = TheEditBuffers();
  const size_t length =
      std::strlen(buffers.programDirectory) + 3 + std::strlen(buffers.startingCommand);
  auto* data = static_cast<char*>(MemAlloc(length + 1));
  const char pause = buffers.pause[0];
  FormatText(std::span<char>(data, length + 1), "%s,%s,%s", buffers.programDirectory,
             pause == 'y' || pause == 'Y' ? "Y" : "N", buffers.startingCommand);
  return data;
}

// Splits a program item's data string at its first two commas into the
// edit buffers; without a comma it fills only the directory.
void SplitProgramData(const char* data) {
  EditBuffers& buffers = TheEditBuffers();
  buffers.programDirectory[0] = buffers.pause[0] = buffers.startingCommand[0] = '\0';
  if (data == nullptr) return;
  const char* comma = std::strchr(data, ',');
  const size_t directory = comma ? static_cast<size_t>(comma - data) : std::strlen(data);
  Bounded(buffers.programDirectory).CopyCut(std::string_view(data, directory));
  if (comma == nullptr) return;
  const char* pause = comma + 1;
  const char* second = std::strchr(pause, ',');
  if (second == nullptr) {
    Bounded(buffers.pause).CopyCut(pause);
    return;
  }
  buffers.pause[0] = second > pause ? pause[0] : '\0';
  buffers.pause[1] = '\0';
  Bounded(buffers.startingCommand).CopyCut(second + 1);
}

// What an edit replaces, kept until the save has told whether it stays.
struct ItemText {
  // The two strings are separate allocations, since EditMenuItem frees each on its own.
  char* name;
  char* data;  // the data string, or a submenu's title
};

// The text that `item`'s edit changes.
ItemText TextOf(const MenuItem* item) {
  // Hands out the item's own pointers, not copies, so they stay valid only until the strings are
  // freed.
  if (item->type == kSubmenuItem) return {item->name, item->data.submenu->title};
  return {item->name, item->data.text};
}

void SetText(MenuItem* item, ItemText text) {
  item->name = text.name;
  if (item->type == kSubmenuItem) {
    item->data.submenu->title = text.data;
  } else {
    item->data.text = text.data;
  }
}

// Asks for the item's new texts by its type; false when the user left the
// form or the type has nothing to edit.
bool AskNewText(const MenuItem* item, ItemText& text) {
  EditBuffers& buffers = TheEditBuffers();
  switch (item->type) {
    case kSubmenuItem:
      Bounded(buffers.submenuName).CopyCut(item->name ? item->name : "");
      if (Form(SubmenuForm(), "Edit a submenu item") != key::kEnter) return false;
      RemoveBlanks(buffers.submenuName, Blanks::kTrailing);
      text = {CopyString(buffers.submenuName), CopyString(buffers.submenuName)};
      return true;
    case kProgramItem:
      Bounded(buffers.itemName).CopyCut(item->name ? item->name : "");
      SplitProgramData(item->data.text);
      if (ProgramForm("Edit a program item") != key::kEnter) return false;
      text = {CopyString(buffers.itemName), ProgramData()};
      return true;
    case kLinkedSetItem:
      Bounded(buffers.itemName).CopyCut(item->name ? item->name : "");
      Bounded(buffers.menuSetName).CopyCut(item->data.text ? item->data.text : "");
      if (AskMenuSetName(LinkedSetForm(), "Edit a linked menu set item") != key::kEnter) {
        return false;
      }
      RemoveBlanks(buffers.itemName, Blanks::kTrailing);
      text = {CopyString(buffers.itemName), CopyString(buffers.menuSetName)};
      return true;
    default:
      return false;
  }
}

}  // namespace

// Null without a current menu. As the `after` of LinkItems, null means the head of the list.
MenuItem* CurrentItem() {
  const Menu* menu = CurrentMenu();
  return menu ? ItemAt(menu, menu->cursorIndex) : nullptr;
}

bool RefuseTooManyItems(const Menu* menu, int adding) {
  // The total may reach the limit but not pass it. `adding` is the whole number of new items, so a
  // paste is refused or accepted as one.
  if (menu->itemCount + adding <= kMaxVisibleRows) return false;
  (void)TwoLineBox("You can't have more than 14 items on a menu.", "", kErrorTitle, kAllowEsc);
  return true;
}

KeyCode ProgramForm(const char* title) {
  return ProgramItemDialog(ProgramItemForm(), title, ProgramFields());
}

// Overwrites the name and data pointers without freeing them, so the item has to be a new one.
void FillProgramItem(MenuItem* item) {
  item->name = CopyString(TheEditBuffers().itemName);
  item->data.text = ProgramData();
  item->displayKind = kChoiceKind;
  item->type = kProgramItem;
}

// `first` to `last` must already be chained. The tail is joined to the rest of the list before the
// front is hooked in; the other way round the rest would be lost. Counts and numbers are left to
// the BuildMenu that callers run next.
void LinkItems(Menu* menu, MenuItem* after, MenuItem* first, MenuItem* last) {
  if (after != nullptr) {
    last->next = after->next;
    after->next = first;
  } else {
    last->next = menu->firstItem;
    menu->firstItem = first;
  }
}

// Takes out everything behind `after`, or from the head when it is null, up to and including
// `last`. Nothing is freed: the items stay chained to each other, and the cleared link makes them
// a list of their own.
void UnlinkItems(Menu* menu, MenuItem* after, MenuItem* last) {
  if (after != nullptr) {
    after->next = last->next;
  } else {
    menu->firstItem = last->next;
  }
  last->next = nullptr;
}

// On false the item is out of the menu again and still belongs to the caller, who has to free it.
bool InsertItem(Menu* menu, MenuItem* after, MenuItem* item) {
  item->owner = menu;
  LinkItems(menu, after, item, item);
  BuildMenu(menu, Numbering::kRenumber);
  if (SaveCurrentMenuSet()) return true;
  UnlinkItems(menu, after, item);
  BuildMenu(menu, Numbering::kRenumber);
  return false;
}

int AddMenuItem(int argument) {
  Menu* menu = CurrentMenu();
  if (menu == nullptr || RefuseTooManyItems(menu, 1)) return 0;
  KeyCode key = key::kNone;
  MenuItem* chosen = PopUpMenu(&TheBuiltInMenus().addMenuItem, key, "Add a menu item");
  int result = 0;
  // The command is run with 0, so it does not see how this one was started; the last line turns a
  // success into 2 when the argument was 2. Closing the pop-up without Enter gives 0.
  if (chosen != nullptr && key == key::kEnter) result = chosen->data.command(0);
  PopHelpContext();
  DrawFunctionKeyBar(TheNavigation().currentBar);
  return result != 0 && argument == 2 ? 2 : result;
}

int AddProgram(int argument) {
  Menu* menu = CurrentMenu();
  if (menu == nullptr || RefuseTooManyItems(menu, 1)) return 0;
  EditBuffers& buffers = TheEditBuffers();
  buffers.itemName[0] = buffers.startingCommand[0] = buffers.programDirectory[0] = '\0';
  Bounded(buffers.pause).Copy("N");
  if (ProgramForm("Add a program") != key::kEnter) return 0;
  MenuItem* item = NewMenuItem();
  FillProgramItem(item);
  if (!InsertItem(menu, CurrentItem(), item)) {
    FreeItemList(item);
    return 0;
  }
  return Changed(argument);
}

int AddSubmenu(int argument) {
  Menu* menu = CurrentMenu();
  if (menu == nullptr) return 0;
  EditBuffers& buffers = TheEditBuffers();
  buffers.submenuName[0] = '\0';
  if (Form(SubmenuForm(), "Add a submenu") != key::kEnter) return 0;
  RemoveBlanks(buffers.submenuName, Blanks::kTrailing);
  Menu* submenu = NewMenu();
  submenu->title = CopyString(buffers.submenuName);
  // The new menu joins the list of the set's menus behind its main menu.
  Menu* root = CurrentMenuSet->rootMenu;
  // The submenu goes directly behind the main menu, which is what lets a failed save take it out
  // without a search.
  submenu->nextMenu = root->nextMenu;
  root->nextMenu = submenu;
  MenuItem* item = NewNamedMenuItem(buffers.submenuName);
  item->type = kSubmenuItem;
  item->displayKind = kChoiceKind;
  item->data.submenu = submenu;
  // Item and submenu point at each other; both links are set before the insert saves the set.
  submenu->parentItem = item;
  if (!InsertItem(menu, CurrentItem(), item)) {
    // Taken off the list before the item is freed, so that the list keeps no pointer to the
    // discarded submenu.
    root->nextMenu = submenu->nextMenu;
    FreeItemList(item);
    return 0;
  }
  return Changed(argument);
}

int EditMenuItem(int argument) {
  Menu* menu = CurrentMenu();
  MenuItem* item = CurrentItem();
  // A null item also covers the case of no current menu, so `menu` is usable from here on.
  if (item == nullptr) return 0;
  ItemText changed{};
  if (!AskNewText(item, changed)) return 0;
  // The old pointers must be fetched before SetText replaces them. Both texts stay allocated until
  // the save decides which pair is freed.
  const ItemText old = TextOf(item);
  SetText(item, changed);
  BuildMenu(menu, Numbering::kRenumber);
  if (SaveCurrentMenuSet()) {
    Free(old.name);
    Free(old.data);
    return Changed(argument);
  }
  Free(changed.name);
  Free(changed.data);
  // Puts the old pointers back before BuildMenu works on the menu again.
  SetText(item, old);
  BuildMenu(menu, Numbering::kRenumber);
  return 0;
}

}  // namespace korvane
