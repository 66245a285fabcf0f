/*
 * Turns the bytes of a menu set file into its text description in one forward pass. Run checks the
 * header and signature, then Menu and Items call each other for the nested blocks, reading a
 * fixed-size record first and then what its flags and type announce. They all move one shared
 * position through Take and append to one text, so the order of the reads is the file format
 * itself. State words are written just where a record differs from what its plain item lines would
 * give.
 */
#include "tools/menuset/menu_set_decompiler.h"

#include <cstring>

#include "shell/menus/menu_file_form.h"
#include "shell/menus/menu_records.h"
#include "tools/menuset/menu_set_fields.h"

namespace korvane {

namespace {

// Walks the bytes of a set in file order and writes its description. Only
// the bytes are read, not the shell's records, because the reader clears
// the state that the description must keep.
class Decompiler {
 public:
  explicit Decompiler(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

  bool Run(std::string& text, std::string& error) {
    const uint8_t* header = Take(menu_file::kHeaderSize);
    if (header == nullptr || !Flag(header + 0)) return Fail("no menu set header", error);
    std::string signature;
    if (!String(signature) || signature != kMenuSetSignature) {
      return Fail("no menu set signature", error);
    }
    if (Flag(header + 8)) {
      std::string extra;
      if (!String(extra)) return Fail(error_, error);
      text_ += "extra " + SpellField(extra, FieldPlace::kData) + "\n";
    }
    if (!Menu(nullptr, 0)) return Fail(error_, error);
    if (position_ != bytes_.size()) return Fail("bytes after the root menu", error);
    // The caller's text is set on success alone; after a failure it keeps what it held.
    text = text_;
    return true;
  }

 private:
  bool Fail(const std::string& why, std::string& error) {
    error = why + " (at byte " + std::to_string(position_) + ")";
    return false;
  }

  const uint8_t* Take(size_t count) {
    // position_ never passes the end, so the subtraction cannot wrap. A failed read leaves
    // position_ where it was, and Fail then reports the byte at which the missing piece should
    // start.
    if (bytes_.size() - position_ < count) {
      error_ = "the file ends inside a record";
      return nullptr;
    }
    const uint8_t* at = bytes_.data() + position_;
    position_ += count;
    return at;
  }

  // A four-byte field counts only as zero or not zero: 00 00 01 00 is true.
  static bool Flag(const uint8_t* at) { return (at[0] | at[1] | at[2] | at[3]) != 0; }
  static uint16_t Word(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

  bool String(std::string& out) {
    const uint8_t* length = Take(1);
    if (length == nullptr) return false;
    // One byte more than the length is taken and left out of `out`: a length of 3 uses 5 bytes in
    // all, and an empty string still uses 2.
    const uint8_t* chars = Take(*length + 1u);
    if (chars == nullptr) return false;
    out.assign(reinterpret_cast<const char*>(chars), *length);
    return true;
  }

  std::string Indent(int depth) const {
    return std::string(2u * static_cast<unsigned>(depth), ' ');
  }

  // A menu block; `parent_name` is the submenu item's name (null for the
  // root), against which the title is compared.
  bool Menu(const std::string* parent_name, int depth) {
    const uint8_t* record = Take(menu_file::kMenuSize);
    if (record == nullptr) return false;
    std::string state;
    const uint16_t cursor = Word(record + 26);
    const uint16_t shown = Word(record + 30);
    if (cursor != 0) state += " cursor " + std::to_string(cursor);
    if (shown != 0) state += " shown " + std::to_string(shown);
    if (Flag(record + 0)) state += " chained";
    if (Flag(record + 4)) {
      std::string title;
      if (!String(title)) return false;
      // The title goes last, because the parser reads everything behind the word as its text. A
      // submenu's title that equals its item's name is left out, as the parser gives it that title
      // by itself.
      if (parent_name == nullptr || title != *parent_name) {
        state += " title " + SpellField(title, FieldPlace::kData);
      }
    } else if (parent_name != nullptr) {
      state += " untitled";
    }
    if (!state.empty()) text_ += Indent(depth) + "menu-state" + state + "\n";
    return !Flag(record + 8) || Items(true, depth);
  }

  // An item list, of a menu (numbered as BuildMenu numbers) or nested.
  bool Items(bool in_menu, int depth) {
    // Indexed by the item type, so the order must match the type constants; the check against
    // kNestedListItem below keeps the index inside.
    static const char* const kKinds[] = {"command", "program", "submenu", "link", "list"};
    uint16_t count = 0;
    for (bool more = true; more;) {
      const uint8_t* record = Take(menu_file::kItemSize);
      if (record == nullptr) return false;
      more = Flag(record + 0);
      const uint16_t kind = Word(record + 12);
      const uint16_t type = Word(record + 30);
      if (!Flag(record + 8)) {
        error_ = "an item without a name";
        return false;
      }
      if (type > kNestedListItem) {
        error_ = "an item of type " + std::to_string(type);
        return false;
      }
      std::string name;
      if (!String(name)) return false;
      std::string line = Indent(depth) + kKinds[type] + " " + SpellField(name, FieldPlace::kName);
      if (type == kProgramItem || type == kLinkedSetItem) {
        std::string data;
        if (!String(data)) return false;
        line += " = " + SpellField(data, FieldPlace::kData);
      }
      // The item's own line must come before its state line, which the parser ties to the item
      // just read.
      text_ += line + "\n";

      std::string state;
      uint16_t expected = 0;
      // In a menu, kinds below kTextLineKind count from 1 and the others expect 0: kinds 0,
      // kTextLineKind, 0 expect 1, 0, 2. In a nested list every item expects 0.
      if (in_menu && kind < kTextLineKind) expected = ++count;
      if (Word(record + 18) != expected) state += " number " + std::to_string(Word(record + 18));
      if (Word(record + 20) != 0) state += " mark " + std::to_string(Word(record + 20));
      if (kind != 0) state += " kind " + std::to_string(kind);
      if (!state.empty()) text_ += Indent(depth + 1) + "item-state" + state + "\n";

      // As the reader has it: a submenu item is followed by its menu block
      // and a nested list item by its items, whatever the data pointer says.
      if (type == kSubmenuItem || type == kNestedListItem) {
        if (type == kSubmenuItem && !Menu(&name, depth + 1)) return false;
        if (type == kNestedListItem && !Items(false, depth + 1)) return false;
        text_ += Indent(depth) + "end\n";
      }
    }
    return true;
  }

  const std::vector<uint8_t>& bytes_;
  size_t position_ = 0;
  std::string text_;
  std::string error_;
};

}  // namespace

bool DecompileMenuSet(const std::vector<uint8_t>& bytes, std::string& text, std::string& error) {
  return Decompiler(bytes).Run(text, error);
}

}  // namespace korvane
