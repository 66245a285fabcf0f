/*
 * Turns menu set records into fixed-size byte images and back, byte by byte, so that the layout
 * does not depend on struct padding or the machine's byte order. Pointers shrink to
 * present-or-absent flags, and decoding returns just the few fields a reader uses. Strings and
 * lists are not handled here.
 */
#include "shell/menus/menu_file_form.h"

#include <cstring>

namespace korvane::menu_file {

namespace {

// The low byte goes first: 0x0102 is stored as 02 01.
void PutWord(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

// A pointer field: kPresent when the pointer is set, else zero.
void PutFlag(uint8_t* at, bool present) {
  uint32_t value = present ? kPresent : 0;
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint16_t GetWord(const uint8_t* at) {
  return static_cast<uint16_t>(at[0] | at[1] << 8);
}

// All four bytes are combined, so 00 01 00 00 also counts as present.
bool GetFlag(const uint8_t* at) {
  return (at[0] | at[1] | at[2] | at[3]) != 0;
}

// Whether an item's data pointer leads somewhere; only the types that have
// data in a file say so.
bool HasData(const MenuItem& item) {
  // The type decides which member of data is tested; any other type is written as having no data,
  // even if its pointer is set.
  switch (item.type) {
    case kProgramItem:
    case kLinkedSetItem:
      return item.data.text != nullptr;
    case kSubmenuItem:
      return item.data.submenu != nullptr;
    case kNestedListItem:
      return item.data.items != nullptr;
    default:
      return false;
  }
}

}  // namespace

// Offsets 12-15, 16-19 (the file name lives in memory only), 20-27 and 28-31
// carry nothing into a file and are written as zero.
void EncodeHeader(const MenuSetFile& header, uint8_t (&bytes)[kHeaderSize]) {
  std::memset(bytes, 0, sizeof bytes);
  PutFlag(bytes + 0, header.signature != nullptr);
  PutFlag(bytes + 4, header.rootMenu != nullptr);
  PutFlag(bytes + 8, header.extraString != nullptr);
}

void EncodeMenu(const Menu& menu, uint8_t (&bytes)[kMenuSize]) {
  // Clearing first matters for offsets 12-15, which no field below writes.
  std::memset(bytes, 0, sizeof bytes);
  PutFlag(bytes + 0, menu.nextMenu != nullptr);
  PutFlag(bytes + 4, menu.title != nullptr);
  PutFlag(bytes + 8, menu.firstItem != nullptr);
  PutWord(bytes + 16, menu.width);
  PutWord(bytes + 18, menu.visibleRows);
  PutWord(bytes + 20, menu.itemCount);
  PutFlag(bytes + 22, menu.cursorMoved != nullptr);
  PutWord(bytes + 26, menu.cursorIndex);
  PutWord(bytes + 28, menu.pullDown);
  PutWord(bytes + 30, menu.lastItemNumber);
  PutFlag(bytes + 32, menu.topItem != nullptr);
  PutFlag(bytes + 36, menu.parentItem != nullptr);
  PutFlag(bytes + 40, menu.blankRowText != nullptr);
}

// The ten fields cover all 32 bytes without a gap, so the buffer is not cleared first; a field
// removed here would let stale bytes reach the caller.
void EncodeItem(const MenuItem& item, uint8_t (&bytes)[kItemSize], bool more) {
  // Taken from the argument and not from item.next, so the caller decides where the list ends.
  PutFlag(bytes + 0, more);
  PutFlag(bytes + 4, item.previous != nullptr);
  PutFlag(bytes + 8, item.name != nullptr);
  PutWord(bytes + 12, item.displayKind);
  PutFlag(bytes + 14, HasData(item));
  PutWord(bytes + 18, item.number);
  PutWord(bytes + 20, item.selectionMark);
  PutFlag(bytes + 22, item.hotKey != nullptr);
  PutFlag(bytes + 26, item.owner != nullptr);
  PutWord(bytes + 30, item.type);
}

// The root menu flag at offset 4 is written by EncodeHeader but not returned here.
HeaderFlags DecodeHeader(const uint8_t (&bytes)[kHeaderSize]) {
  return {GetFlag(bytes + 0), GetFlag(bytes + 8)};
}

MenuFlags DecodeMenu(const uint8_t (&bytes)[kMenuSize]) {
  return {GetFlag(bytes + 4), GetFlag(bytes + 8)};
}

// These offsets must stay equal to those in EncodeItem.
ItemFields DecodeItem(const uint8_t (&bytes)[kItemSize]) {
  return {GetFlag(bytes + 0), GetFlag(bytes + 8), GetWord(bytes + 12), GetWord(bytes + 30)};
}

}  // namespace korvane::menu_file
