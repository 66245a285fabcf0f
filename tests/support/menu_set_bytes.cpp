#include "tests/support/menu_set_bytes.h"

namespace korvane::testing {

namespace {
constexpr char kSignature[] = "It is a far better thing.";
}  // namespace

void MenuSetBytes::Word(uint16_t value) {
  bytes_.push_back(static_cast<uint8_t>(value));
  bytes_.push_back(static_cast<uint8_t>(value >> 8));
}

void MenuSetBytes::Pointer(bool present) {
  uint32_t value = present ? pointer_ : 0;
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

MenuSetBytes& MenuSetBytes::Header(bool extra_string) {
  return HeaderRecord(true, extra_string).String(kSignature);
}

MenuSetBytes& MenuSetBytes::HeaderRecord(bool signature, bool extra_string) {
  Pointer(signature);
  Pointer(true);  // root menu: ignored
  Pointer(extra_string);
  Pointer(true);  // no meaning
  Pointer(true);  // file name: memory only
  Pointer(true);  // memory only, 8 bytes
  Pointer(true);
  Pointer(true);  // no meaning
  return *this;
}

MenuSetBytes& MenuSetBytes::String(std::string_view text) {
  bytes_.push_back(static_cast<uint8_t>(text.size()));
  bytes_.insert(bytes_.end(), text.begin(), text.end());
  bytes_.push_back(0);
  return *this;
}

MenuSetBytes& MenuSetBytes::Menu(bool title, bool items) {
  Pointer(true);  // next menu
  Pointer(title);
  Pointer(items);
  Pointer(true);  // nothing
  Word(99);       // width
  Word(99);       // visible rows
  Word(99);       // item count
  Pointer(true);  // cursor-moved callback
  Word(4);        // cursor index
  Word(1);        // pull-down flag
  Word(5);        // last item number
  Pointer(true);  // top item
  Pointer(true);  // parent item
  Pointer(true);  // blank-row text
  return *this;
}

MenuSetBytes& MenuSetBytes::Item(bool next, bool name, uint16_t type, bool data, uint16_t kind) {
  item_offsets_.push_back(static_cast<uint32_t>(bytes_.size()));
  Pointer(next);
  Pointer(true);  // previous item
  Pointer(name);
  Word(kind);
  Pointer(data);
  Word(77);       // item number
  Word(0x10);     // selection mark
  Pointer(true);  // hot-key record
  Pointer(true);  // owner menu
  Word(type);
  return *this;
}

}  // namespace korvane::testing
