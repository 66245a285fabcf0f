#include "shell/menus/menu_set_writer.h"

#include <cstring>

#include "shell/menus/menu_file_form.h"
#include "shell/menus/menu_tree.h"
#include "shell/services/stream.h"

namespace korvane {

namespace {

// A counted string holds at most 255 characters; a longer text is cut there
// rather than given a length byte that does not fit.
uint8_t CountedLength(const char* text) {
  size_t length = std::strlen(text);
  return static_cast<uint8_t>(length > 255 ? 255 : length);
}

// The bytes of a counted string: length byte, characters, terminating 00.
uint32_t StringSize(const char* text) {
  return text ? CountedLength(text) + 2u : 0u;
}

void WriteString(uint16_t stream, const char* text) {
  uint8_t bytes[257];
  uint8_t length = CountedLength(text);
  bytes[0] = length;
  std::memcpy(bytes + 1, text, length);
  bytes[length + 1] = 0;
  (void)StreamWrite(bytes, static_cast<uint16_t>(length + 2), 1, stream);
}

// The data string of a program or linked set item, which a file always
// holds (empty when the item has none).
const char* DataString(const MenuItem& item) {
  if (item.type != kProgramItem && item.type != kLinkedSetItem) return nullptr;
  return item.data.text ? item.data.text : "";
}

// The bytes of one record of the tree with the strings that follow it.
uint32_t NodeSize(MenuTreeNode node) {
  if (node.menu) return menu_file::kMenuSize + StringSize(node.menu->title);
  return menu_file::kItemSize + StringSize(node.item->name) + StringSize(DataString(*node.item));
}

// Where the root menu block starts.
uint32_t RootPosition(const MenuSetFile& header) {
  return menu_file::kHeaderSize + StringSize(header.signature) + StringSize(header.extraString);
}

// Writes a menu record and its title.
void WriteMenu(uint16_t stream, const Menu& menu) {
  uint8_t bytes[menu_file::kMenuSize];
  menu_file::EncodeMenu(menu, bytes);
  (void)StreamWrite(bytes, sizeof bytes, 1, stream);
  if (menu.title) WriteString(stream, menu.title);
}

// Writes an item record, its next pointer as `more` says, and its strings.
void WriteItem(uint16_t stream, const MenuItem& item, bool more) {
  uint8_t bytes[menu_file::kItemSize];
  menu_file::EncodeItem(item, bytes, more);
  (void)StreamWrite(bytes, sizeof bytes, 1, stream);
  if (item.name) WriteString(stream, item.name);
  if (const char* data = DataString(item)) WriteString(stream, data);
}

// Writes the records under `start` in file order.
void WriteTree(uint16_t stream, MenuTreeNode start) {
  WalkMenuTree(start, [stream](MenuTreeNode node) {
    if (node.menu) {
      WriteMenu(stream, *node.menu);
    } else {
      WriteItem(stream, *node.item, node.item->next != nullptr);
    }
  });
}

}  // namespace

void WriteMenuSet(uint16_t stream, const MenuSetFile& header) {
  uint8_t header_bytes[menu_file::kHeaderSize];
  menu_file::EncodeHeader(header, header_bytes);
  (void)StreamWrite(header_bytes, sizeof header_bytes, 1, stream);
  if (header.signature) WriteString(stream, header.signature);
  if (header.extraString) WriteString(stream, header.extraString);
  WriteTree(stream, {header.rootMenu, nullptr});
}

void WriteItemBlock(uint16_t stream, const MenuItem& item, bool more) {
  WriteItem(stream, item, more);
  WriteTree(stream, ChildOf(item));
}

uint32_t ItemPosition(const MenuSetFile& header, const MenuItem* item) {
  uint32_t position = RootPosition(header);
  uint32_t found = 0;
  WalkMenuTree({header.rootMenu, nullptr}, [&](MenuTreeNode node) {
    if (found) return;
    if (node.item == item && item) {
      found = position;
      return;
    }
    position += NodeSize(node);
  });
  return found;
}

}  // namespace korvane
