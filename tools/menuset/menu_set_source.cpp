#include "tools/menuset/menu_set_source.h"

#include <sstream>

namespace korvane {
namespace {

// A list being filled while the description is read: the menu whose items
// it holds, or the nested list item; and the item added last.
struct OpenList {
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

std::string Trim(const std::string& text) {
  const size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return "";
  const size_t end = text.find_last_not_of(' ');
  return text.substr(start, end - start + 1);
}

// Every menu under `menu` numbered and sized as a loaded set is.
void BuildMenus(Menu* menu) {
  BuildMenu(menu, Numbering::kRenumber);
  for (MenuItem* item = menu->firstItem; item != nullptr; item = item->next) {
    if (item->type == kSubmenuItem) BuildMenus(item->data.submenu);
  }
}

}  // namespace

MenuSetFile* ParseMenuSetSource(const std::string& text, const std::string& source_name,
                                const char* file_name, std::vector<std::string>& errors) {
  MenuSetFile* header = NewMenuSetFile(file_name);
  header->signature = CopyString(kMenuSetSignature);
  header->rootMenu = NewMenu();
  std::vector<OpenList> lists{{header->rootMenu, nullptr, nullptr, 0}};

  std::istringstream lines(text);
  std::string raw;
  int number = 0;
  auto fault = [&](const std::string& message) {
    errors.push_back(source_name + ":" + std::to_string(number) + ": " + message);
  };
  while (std::getline(lines, raw)) {
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    const size_t blank = line.find(' ');
    const std::string kind = line.substr(0, blank);
    // The blank after the kind stays, so that an empty name still meets " = ".
    const std::string rest = blank == std::string::npos ? "" : line.substr(blank);
    const size_t equals = rest.find(" = ");
    const std::string name = Trim(rest.substr(0, equals));
    const std::string data = equals == std::string::npos ? "" : Trim(rest.substr(equals + 3));

    if (kind == "end") {
      if (lists.size() == 1) {
        fault("\"end\" without a submenu or list");
      } else {
        lists.pop_back();
      }
      continue;
    }
    if (name.empty()) {
      fault("an item needs a name");
      continue;
    }
    MenuItem* item = NewNamedMenuItem(name.c_str());
    if (kind == "program" || kind == "link") {
      item->type = kind == "program" ? kProgramItem : kLinkedSetItem;
      item->data.text = CopyString(data.c_str());
      if (equals == std::string::npos) {
        fault("\"" + kind + "\" needs \" = \" and its data");
      } else if (item->type == kProgramItem && data.find(',') == std::string::npos) {
        fault("a program needs DIRECTORY,PAUSE,COMMAND");
      }
    } else if (kind == "command") {
      item->type = kCommandItem;
    } else if (kind == "submenu") {
      item->type = kSubmenuItem;
      Menu* submenu = NewMenu();
      submenu->parentItem = item;
      item->data.submenu = submenu;
    } else if (kind == "list") {
      item->type = kNestedListItem;
    } else {
      fault("unknown kind \"" + kind + "\"");
      continue;
    }
    Append(lists.back(), item);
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
  return header;
}

}  // namespace korvane
