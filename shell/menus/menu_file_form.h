#pragma once

#include <cstdint>

#include "shell/menus/menu_records.h"

namespace korvane {

// The records of a menu set file, byte by byte. Numbers are little-endian;
// a pointer field is 4 bytes that say only whether what it points to follows
// in the file (non-zero) or not (zero), so a reader never takes it for an
// address and any non-zero value counts the same.
namespace menu_file {

constexpr uint16_t kHeaderSize = 32;
constexpr uint16_t kMenuSize = 44;
constexpr uint16_t kItemSize = 32;

// What this shell writes into a pointer field whose target is present.
constexpr uint32_t kPresent = 0x21212121;

// What a reader takes from a header record.
struct HeaderFlags {
  bool signature;
  bool extraString;
};

// What a reader takes from a menu record.
struct MenuFlags {
  bool title;
  bool firstItem;
};

// What a reader takes from an item record; the rest is derived or cleared.
struct ItemFields {
  bool next;
  bool name;
  uint16_t displayKind;
  uint16_t type;
};

void EncodeHeader(const MenuSetFile& header, uint8_t (&bytes)[kHeaderSize]);
void EncodeMenu(const Menu& menu, uint8_t (&bytes)[kMenuSize]);
// `more` is what the next pointer says: whether another item of the same
// list follows.
void EncodeItem(const MenuItem& item, uint8_t (&bytes)[kItemSize], bool more);

[[nodiscard]] HeaderFlags DecodeHeader(const uint8_t (&bytes)[kHeaderSize]);
[[nodiscard]] MenuFlags DecodeMenu(const uint8_t (&bytes)[kMenuSize]);
[[nodiscard]] ItemFields DecodeItem(const uint8_t (&bytes)[kItemSize]);

}  // namespace menu_file

}  // namespace korvane
