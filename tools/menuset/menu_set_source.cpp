#include "tools/menuset/menu_set_source.h"

#include <charconv>
#include <sstream>
#include <string_view>

#include "shell/menus/menu_tree.h"
#include "shell/ui/memory.h"
#include "tools/menuset/menu_set_fields.h"

namespace korvane {
namespace {

// A list being filled while the description is read: the menu whose items
// it holds, or the nested list item; and the item added last.
struct OpenList {
  // Exactly one of `menu` and `nesting` is set. `last` is null until the first item, and `line` is
  // where the list was opened, 0 for the root.
  Menu* menu;
  MenuItem* nesting;
  MenuItem* last;
  int line;
};

void Append(OpenList& list, MenuItem* item) {
  if (list.last != nullptr) {
    list.last->next = item;
  } else if (list.menu != nullptr) {
    list.menu->firstItem = item;
  } else {
    list.nesting->data.items = item;
  }
  list.last = item;
}

// A word of the description as a message shows it: in double quotes, with
// control characters spelt as escapes, so that a binary file given by
// mistake cannot drive the terminal the faults are printed on.
std::string Quoted(std::string_view word) {
  // SpellField may have quoted the word already; a result that starts with a quote is always in
  // the quoted form, so it is not wrapped twice.
  const std::string spelt = SpellField(word, FieldPlace::kData);
  return spelt.front() == '"' ? spelt : "\"" + spelt + "\"";
}

std::string_view Trim(std::string_view text) {
  const size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  const size_t end = text.find_last_not_of(' ');
  return text.substr(start, end - start + 1);
}

// Every menu reached from `root` through submenus numbered and sized as a
// loaded set is; a stack of its own keeps deep sets from the call stack.
void BuildMenus(Menu* root) {
  std::vector<Menu*> pending{root};
  while (!pending.empty()) {
    Menu* menu = pending.back();
    pending.pop_back();
    BuildMenu(menu, Numbering::kRenumber);
    for (MenuItem* item = menu->firstItem; item != nullptr; item = item->next) {
      // The field lies unaligned in the record: it is copied, not bound.
      if (item->type == kSubmenuItem) pending.push_back(static_cast<Menu*>(item->data.submenu));
    }
  }
}

// Leaves empty every link that a reader rebuilds, as the Program Finder
// writes its sets.
void Unlink(Menu* root) {
  WalkMenuTree({root, nullptr}, [](MenuTreeNode node) {
    if (node.menu != nullptr) {
      node.menu->topItem = nullptr;
      node.menu->parentItem = nullptr;
    } else {
      node.item->previous = nullptr;
      node.item->owner = nullptr;
    }
  });
}

// The name and data of an item line behind its kind; `has_data` tells
// whether " = " was there. False when a quoted field is not well formed.
struct ItemText {
  std::string name;
  bool quoted_name = false;
  bool has_data = false;
  std::string data;
};

bool ReadItemText(std::string_view rest, ItemText& out) {
  if (std::string_view lead = Trim(rest); !lead.empty() && lead.front() == '"') {
    rest = lead;
    std::optional<std::string> name = ReadQuotedField(rest);
    if (!name) return false;
    out.name = *name;
    out.quoted_name = true;
    if (rest.empty()) return true;
    // The line was trimmed at its end, so empty data may have left only " =", two characters,
    // which the removal below allows for.
    if (!rest.starts_with(" = ") && rest != " =") return false;
    out.has_data = true;
    rest.remove_prefix(rest.size() < 3 ? rest.size() : 3);
  } else {
    // The first " = " splits the line, so later ones belong to the data. In " Edit = X,0,Y" it is
    // at 5, the name is "Edit" and the data starts at 8.
    const size_t equals = rest.find(" = ");
    out.name = std::string(Trim(rest.substr(0, equals)));
    if (equals == std::string_view::npos) return true;
    out.has_data = true;
    rest.remove_prefix(equals + 3);
  }
  rest = Trim(rest);
  if (!rest.empty() && rest.front() == '"') {
    std::optional<std::string> data = ReadQuotedField(rest);
    if (!data || !rest.empty()) return false;
    out.data = *data;
  } else {
    out.data = std::string(rest);
  }
  return true;
}

// The next blank-separated word of a state line.
std::string_view NextWord(std::string_view& text) {
  text = Trim(text);
  const size_t blank = text.find(' ');
  std::string_view word = text.substr(0, blank);
  text.remove_prefix(blank == std::string_view::npos ? text.size() : blank);
  return word;
}

bool ReadNumber(std::string_view& text, uint16_t& value) {
  const std::string_view word = NextWord(text);
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The whole word must be a number in range: "12x" stops early, "70000" does not fit 16 bits and
  // "-1" has no digit at its start.
  return error == std::errc() && end == word.data() + word.size() && !word.empty();
}

}  // namespace

MenuSetFile* ParseMenuSetSource(const std::string& text, const std::string& source_name,
                                const char* file_name, std::vector<std::string>& errors,
                                SetForm* form) {
  MenuSetFile* header = NewMenuSetFile(file_name);
  header->signature = CopyString(kMenuSetSignature);
  header->rootMenu = NewMenu();
  std::vector<OpenList> lists{{header->rootMenu, nullptr, nullptr, 0}};
  // Item numbers that a description gives are put back after the menus
  // have been numbered.
  std::vector<std::pair<MenuItem*, uint16_t>> numbers;
  std::vector<Menu*> chained;
  // Sizes that a description gives, put in after the menus are built.
  struct Size {
    Menu* menu;
    uint16_t Menu::*field;
    uint16_t value;
  };
  std::vector<Size> sizes;
  SetForm set_form;
  bool set_state_seen = false;
  MenuItem* item_of_last_line = nullptr;
  bool any_item = false;

  std::istringstream lines(text);
  std::string raw;
  int number = 0;
  auto fault = [&](const std::string& message) {
    errors.push_back(source_name + ":" + std::to_string(number) + ": " + message);
  };
  while (std::getline(lines, raw)) {
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const std::string_view line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    const size_t blank = line.find(' ');
    const std::string_view kind = line.substr(0, blank);
    // The blank after the kind stays, so that an empty name still meets " = ".
    std::string_view rest = blank == std::string_view::npos ? "" : line.substr(blank);
    MenuItem* state_item = item_of_last_line;
    item_of_last_line = nullptr;

    if (kind == "end") {
      if (lists.size() == 1) {
        fault("\"end\" without a submenu or list");
      } else {
        lists.pop_back();
      }
      continue;
    }
    if (kind == "extra") {
      std::string_view value = Trim(rest);
      std::optional<std::string> quoted;
      if (!value.empty() && value.front() == '"') quoted = ReadQuotedField(value);
      if (any_item || header->extraString != nullptr) {
        fault("\"extra\" comes once, before the first item");
      } else {
        header->extraString = CopyString(quoted ? quoted->c_str() : std::string(value).c_str());
      }
      continue;
    }
    if (kind == "set-state") {
      if (any_item || set_state_seen) {
        fault("\"set-state\" comes once, before the first item");
        continue;
      }
      set_state_seen = true;
      for (std::string_view word = NextWord(rest); !word.empty(); word = NextWord(rest)) {
        if (word == "spares") {
          set_form.spares = true;
        } else if (word == "unlinked") {
          set_form.unlinked = true;
        } else {
          fault("\"set-state\" takes spares and unlinked");
          break;
        }
      }
      continue;
    }
    if (kind == "item-state") {
      if (state_item == nullptr) {
        fault("\"item-state\" must follow its item's line");
        continue;
      }
      for (std::string_view word = NextWord(rest); !word.empty(); word = NextWord(rest)) {
        uint16_t value = 0;
        const bool known = word == "number" || word == "mark" || word == "kind";
        if (!known || !ReadNumber(rest, value)) {
          fault("\"item-state\" takes number N, mark N and kind N");
          break;
        }
        if (word == "number") numbers.emplace_back(state_item, value);
        if (word == "mark") state_item->selectionMark = value;
        if (word == "kind") state_item->displayKind = value;
      }
      item_of_last_line = state_item;
      continue;
    }
    if (kind == "menu-state") {
      Menu* menu = lists.back().menu;
      if (menu == nullptr || lists.back().last != nullptr) {
        fault("\"menu-state\" must come before the first item of its menu");
        continue;
      }
      for (std::string_view word = NextWord(rest); !word.empty(); word = NextWord(rest)) {
        if (word == "cursor" || word == "shown") {
          uint16_t value = 0;
          if (!ReadNumber(rest, value)) {
            fault(Quoted(word) + " needs a number");
            break;
          }
          (word == "cursor" ? menu->cursorIndex : menu->lastItemNumber) = value;
        } else if (word == "width" || word == "rows" || word == "count") {
          uint16_t value = 0;
          if (!ReadNumber(rest, value)) {
            fault(Quoted(word) + " needs a number");
            break;
          }
          sizes.push_back({menu,
                           word == "width"  ? &Menu::width
                           : word == "rows" ? &Menu::visibleRows
                                            : &Menu::itemCount,
                           value});
        } else if (word == "chained") {
          chained.push_back(menu);
        } else if (word == "untitled" || word == "title") {
          Free(menu->title);
          menu->title = nullptr;
          if (word == "untitled") continue;
          ItemText title;
          if (!ReadItemText(" = " + std::string(Trim(rest)), title) || !title.has_data) {
            fault("\"title\" needs its text");
          } else {
            menu->title = CopyString(title.data.c_str());
          }
          break;
        } else {
          fault(
              "\"menu-state\" takes cursor N, shown N, width N, rows N, count N, chained, "
              "untitled and title TEXT");
          break;
        }
      }
      continue;
    }

    ItemText fields;
    if (!ReadItemText(rest, fields)) {
      fault("a quoted name or data is not closed or holds a bad escape");
      continue;
    }
    if (fields.name.empty() && !fields.quoted_name) {
      fault("an item needs a name");
      continue;
    }
    MenuItem* item = NewNamedMenuItem(fields.name.c_str());
    if (kind == "program" || kind == "link") {
      item->type = kind == "program" ? kProgramItem : kLinkedSetItem;
      item->data.text = CopyString(fields.data.c_str());
      if (!fields.has_data) {
        fault(Quoted(kind) + " needs \" = \" and its data");
      } else if (item->type == kProgramItem && fields.data.find(',') == std::string::npos) {
        fault("a program needs DIRECTORY,PAUSE,COMMAND");
      }
    } else if (kind == "command") {
      item->type = kCommandItem;
    } else if (kind == "submenu") {
      item->type = kSubmenuItem;
      // As the shell makes a submenu: titled with its item's name.
      Menu* submenu = NewMenu();
      submenu->title = CopyString(fields.name.c_str());
      submenu->parentItem = item;
      item->data.submenu = submenu;
    } else if (kind == "list") {
      item->type = kNestedListItem;
    } else {
      fault("unknown kind " + Quoted(kind));
      FreeItemList(item);
      continue;
    }
    Append(lists.back(), item);
    any_item = true;
    item_of_last_line = item;
    if (item->type == kSubmenuItem) lists.push_back({item->data.submenu, nullptr, nullptr, number});
    if (item->type == kNestedListItem) lists.push_back({nullptr, item, nullptr, number});
  }
  for (size_t i = 1; i < lists.size(); ++i) {
    number = lists[i].line;
    fault("no \"end\" for this submenu or list");
  }
  if (!errors.empty()) {
    FreeMenuSet(header);
    return nullptr;
  }
  BuildMenus(header->rootMenu);
  for (auto [item, value] : numbers) item->number = value;
  for (const Size& size : sizes) size.menu->*size.field = size.value;
  if (set_form.unlinked) Unlink(header->rootMenu);
  if (form != nullptr) *form = set_form;
  // Only whether a menu has a next one in the loaded list reaches the file.
  for (Menu* menu : chained) menu->nextMenu = header->rootMenu;
  return header;
}

}  // namespace korvane
