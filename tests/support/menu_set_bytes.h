#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::testing {

// Builds the bytes of a menu set file record by record, the way another
// program might write one: every pointer field that says "present" holds
// `pointer` (any four non-zero bytes), and the fields that a reader must
// ignore hold junk. Remembers where each item record starts.
class MenuSetBytes {
 public:
  explicit MenuSetBytes(uint32_t pointer = 0x21212121) : pointer_(pointer) {}

  // The header record and the signature string.
  MenuSetBytes& Header(bool extra_string = false);
  // A header record alone, with the signature pointer as given.
  MenuSetBytes& HeaderRecord(bool signature, bool extra_string);
  MenuSetBytes& String(std::string_view text);
  MenuSetBytes& Menu(bool title, bool items);
  // An item record. `data` is the data pointer field only: a program or
  // linked set item is followed by its string whatever it says.
  MenuSetBytes& Item(bool next, bool name, uint16_t type, bool data = true, uint16_t kind = 0);

  // Shorthands: a titled menu block start, a named program item with its
  // command, a named submenu item (its menu block must follow).
  MenuSetBytes& TitledMenu(std::string_view title) { return Menu(true, true).String(title); }
  MenuSetBytes& Program(bool next, std::string_view name, std::string_view command) {
    return Item(next, true, 1).String(name).String(command);
  }
  MenuSetBytes& Submenu(bool next, std::string_view name) {
    return Item(next, true, 2).String(name);
  }

  const std::vector<uint8_t>& bytes() const { return bytes_; }
  // The offsets of the item records, in file order.
  const std::vector<uint32_t>& item_offsets() const { return item_offsets_; }

 private:
  void Word(uint16_t value);
  void Pointer(bool present);

  uint32_t pointer_;
  std::vector<uint8_t> bytes_;
  std::vector<uint32_t> item_offsets_;
};

}  // namespace korvane::testing
