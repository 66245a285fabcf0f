#include "tools/menuset/menu_set_decompiler.h"

#include <algorithm>
#include <cstring>

#include "shell/menus/menu_file_form.h"
#include "shell/menus/menu_records.h"
#include "tools/menuset/menu_set_fields.h"

namespace korvane {

namespace {

// Indentation shows nesting up to this depth and no deeper, so that the
// description of a very deep set stays as long as the set.
constexpr int kDeepestIndent = 40;

// Walks the bytes of a set in file order and writes its description. Only
// the bytes are read, not the shell's records, because the reader clears
// the state that the description must keep. The walk keeps the item lists
// it is inside on a stack of its own, so that no nesting is too deep for it.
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
    std::string lead;
    if (Flag(header + 8)) {
      std::string extra;
      if (!String(extra)) return Fail(error_, error);
      lead += "extra " + SpellField(extra, FieldPlace::kData) + "\n";
    }
    if (!Walk()) return Fail(error_, error);
    if (position_ != bytes_.size()) return Fail("bytes after the root menu", error);
    // The Program Finder sets the header's spare pointers and leaves every
    // link that a reader rebuilds empty.
    std::string form;
    if (Flag(header + 12) || Flag(header + 28)) form += " spares";
    if (root_has_items_ && !any_back_link_) form += " unlinked";
    if (!form.empty()) lead += "set-state" + form + "\n";
    text = lead;
    for (const std::string& piece : pieces_) text += piece;
    return true;
  }

 private:
  // A menu's state line, written once its items have been read: what the
  // record says against what its items give.
  struct MenuState {
    size_t piece;  // of `pieces_`, where the line goes
    int depth;
    std::string before;  // cursor, shown, chained
    std::string after;   // the title
    uint16_t width;
    uint16_t rows;
    uint16_t count;
  };

  // An item list being read: of a menu that the compiler builds (numbered
  // and sized as BuildMenu does) or not; whether another item follows;
  // whether its end closes a submenu or list line; the menu whose state
  // line waits for it, if any, and the width and count its items give.
  struct OpenList {
    bool built;
    int depth;
    uint16_t number;
    bool more;
    bool closes;
    int menu;  // index into `menus_`, or -1
    uint16_t width;
    uint16_t count;
  };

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

  static std::string Indent(int depth) {
    return std::string(2u * static_cast<unsigned>(std::min(depth, kDeepestIndent)), ' ');
  }

  // A menu record and its title; `parent_name` is the submenu item's name
  // (null for the root), against which the title is compared, and `built`
  // whether the compiler builds the menu (those reached from the root
  // through submenus only). Opens the list of its items, if it has any, or
  // closes its submenu line at once.
  bool Menu(const std::string* parent_name, int depth, bool built, bool closes) {
    const uint8_t* record = Take(menu_file::kMenuSize);
    if (record == nullptr) return false;
    MenuState state{pieces_.size(),   depth, "", "", Word(record + 16), Word(record + 18),
                    Word(record + 20)};
    const uint16_t cursor = Word(record + 26);
    const uint16_t shown = Word(record + 30);
    if (cursor != 0) state.before += " cursor " + std::to_string(cursor);
    if (shown != 0) state.before += " shown " + std::to_string(shown);
    if (Flag(record + 0)) state.before += " chained";
    if (Flag(record + 32) || Flag(record + 36)) any_back_link_ = true;
    if (Flag(record + 4)) {
      std::string title;
      if (!String(title)) return false;
      if (parent_name == nullptr || title != *parent_name) {
        state.after += " title " + SpellField(title, FieldPlace::kData);
      }
    } else if (parent_name != nullptr) {
      state.after += " untitled";
    }
    pieces_.emplace_back();
    pieces_.emplace_back();
    if (!Flag(record + 8)) {
      WriteMenuState(state, 0, 0);
      if (closes) Text() += Indent(depth - 1) + "end\n";
      return true;
    }
    int waiting = -1;
    if (built) {
      waiting = static_cast<int>(menus_.size());
      menus_.push_back(std::move(state));
    } else {
      WriteMenuState(state, 0, 0);
    }
    lists_.push_back({built, depth, 0, true, closes, waiting, 0, 0});
    return true;
  }

  // The state line of a menu whose items give `width` and `count`.
  void WriteMenuState(const MenuState& menu, uint16_t width, uint16_t count) {
    std::string state = menu.before;
    const uint16_t rows = std::min<uint16_t>(count, kMaxVisibleRows);
    if (menu.width != width) state += " width " + std::to_string(menu.width);
    if (menu.rows != rows) state += " rows " + std::to_string(menu.rows);
    if (menu.count != count) state += " count " + std::to_string(menu.count);
    state += menu.after;
    if (!state.empty()) pieces_[menu.piece] = Indent(menu.depth) + "menu-state" + state + "\n";
  }

  std::string& Text() { return pieces_.back(); }

  // The next item of the innermost open list, and whatever it opens.
  bool Item() {
    static const char* const kKinds[] = {"command", "program", "submenu", "link", "list"};
    const uint8_t* record = Take(menu_file::kItemSize);
    if (record == nullptr) return false;
    OpenList& list = lists_.back();
    list.more = Flag(record + 0);
    const int depth = list.depth;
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
    if (Flag(record + 4) || Flag(record + 26)) any_back_link_ = true;
    if (depth == 0) root_has_items_ = true;
    std::string name;
    if (!String(name)) return false;
    list.width = std::max<uint16_t>(list.width, static_cast<uint16_t>(name.size() + 2));
    ++list.count;
    std::string line = Indent(depth) + kKinds[type] + " " + SpellField(name, FieldPlace::kName);
    if (type == kProgramItem || type == kLinkedSetItem) {
      std::string data;
      if (!String(data)) return false;
      line += " = " + SpellField(data, FieldPlace::kData);
    }
    Text() += line + "\n";

    std::string state;
    uint16_t expected = 0;
    if (list.built && kind < kTextLineKind) expected = ++list.number;
    if (Word(record + 18) != expected) state += " number " + std::to_string(Word(record + 18));
    if (Word(record + 20) != 0) state += " mark " + std::to_string(Word(record + 20));
    if (kind != 0) state += " kind " + std::to_string(kind);
    if (!state.empty()) Text() += Indent(depth + 1) + "item-state" + state + "\n";

    // As the reader has it: a submenu item is followed by its menu block
    // and a nested list item by its items, whatever the data pointer says.
    if (type == kSubmenuItem) return Menu(&name, depth + 1, list.built, true);
    if (type == kNestedListItem) {
      lists_.push_back({false, depth + 1, 0, true, true, -1, 0, 0});
    }
    return true;
  }

  bool Walk() {
    if (!Menu(nullptr, 0, true, false)) return false;
    while (!lists_.empty()) {
      if (lists_.back().more) {
        if (!Item()) return false;
        continue;
      }
      const OpenList done = lists_.back();
      lists_.pop_back();
      if (done.menu >= 0) WriteMenuState(menus_[done.menu], done.width, done.count);
      if (done.closes) Text() += Indent(done.depth - 1) + "end\n";
    }
    return true;
  }

  const std::vector<uint8_t>& bytes_;
  size_t position_ = 0;
  // The description in pieces: text, and each menu's state line between.
  std::vector<std::string> pieces_{std::string()};
  std::string error_;
  std::vector<OpenList> lists_;
  std::vector<MenuState> menus_;
  bool root_has_items_ = false;
  bool any_back_link_ = false;
};

}  // namespace

bool DecompileMenuSet(const std::vector<uint8_t>& bytes, std::string& text, std::string& error) {
  return Decompiler(bytes).Run(text, error);
}

}  // namespace korvane
