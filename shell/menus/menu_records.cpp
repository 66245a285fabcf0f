#include "shell/menus/menu_records.h"

#include <cstring>
#include <new>

#include "shell/menus/menu_tree.h"
#include "shell/ui/memory.h"

namespace korvane {

namespace {

// A zero-filled record of type T in a block of its own.
template <typename T>
T* NewRecord() {
  return new (MemAlloc(sizeof(T))) T{};
}

// Releases one record of a tree with the strings that belong to it alone.
void FreeNode(MenuTreeNode node) {
  if (node.menu) {
    Free(node.menu->title);
    Free(node.menu);
    return;
  }
  MenuItem* item = node.item;
  Free(item->name);
  if (item->type == kProgramItem || item->type == kLinkedSetItem) Free(item->data.text);
  Free(item);
}

}  // namespace

MenuItem* NewMenuItem() {
  return NewRecord<MenuItem>();
}

MenuItem* NewNamedMenuItem(const char* name) {
  MenuItem* item = NewMenuItem();
  item->name = CopyString(name);
  return item;
}

Menu* NewMenu() {
  return NewRecord<Menu>();
}

char* CopyString(const char* text) {
  size_t length = std::strlen(text);
  // Length + 8 rounded down to a multiple of 8: room for the NUL, in the
  // heap's grain.
  auto* copy = static_cast<char*>(MemAlloc((length + 8) & ~size_t{7}));
  std::memcpy(copy, text, length + 1);
  return copy;
}

MenuSetFile* NewMenuSetFile(const char* path) {
  auto* header = NewRecord<MenuSetFile>();
  header->fileName = CopyString(path);
  return header;
}

void BuildMenu(Menu* menu, Numbering numbering) {
  menu->width = 0;
  menu->topItem = menu->firstItem;
  uint16_t count = 0;
  uint16_t number = 0;
  MenuItem* previous = nullptr;
  for (MenuItem* item = menu->firstItem; item; item = item->next) {
    item->previous = previous;
    // Text lines and separators carry no number.
    if (numbering == Numbering::kRenumber && item->displayKind < kTextLineKind) {
      item->number = ++number;
    }
    size_t name_width = (item->name ? std::strlen(item->name) : 0) + 2;
    if (name_width > menu->width) menu->width = static_cast<uint16_t>(name_width);
    item->owner = menu;
    previous = item;
    ++count;
  }
  menu->itemCount = count;
  menu->visibleRows = count > kMaxVisibleRows ? kMaxVisibleRows : count;
}

void FreeMenuSetContents(MenuSetFile* header) {
  Free(header->signature);
  Free(header->extraString);
  FreeMenu(header->rootMenu);
  header->signature = nullptr;
  header->extraString = nullptr;
  header->rootMenu = nullptr;
}

void FreeMenuSet(MenuSetFile* header) {
  if (!header) return;
  FreeMenuSetContents(header);
  Free(header->fileName);
  Free(header);
}

void FreeMenu(Menu* menu) {
  WalkMenuTree({menu, nullptr}, FreeNode);
}

void FreeItemList(MenuItem* first) {
  WalkMenuTree({nullptr, first}, FreeNode);
}

}  // namespace korvane
