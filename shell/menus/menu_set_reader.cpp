#include "shell/menus/menu_set_reader.h"

#include <cstring>
#include <vector>

#include "shell/menus/menu_file_form.h"
#include "shell/services/dos_services.h"
#include "shell/services/recovery.h"
#include "shell/services/stream.h"
#include "shell/ui/dialog.h"
#include "shell/ui/file_error.h"
#include "shell/ui/memory.h"

namespace korvane {

namespace {

// The messages of one kind of file.
struct Wording {
  const char* not_found;
  const char* bad;
  const char* unreadable;
  const char* no_memory;
};

constexpr Wording kMenuSetWording{
    "Korvane can't find the menu set.",
    "The menu set file is bad.",
    "Korvane can't read the menu set.",
    "Not enough memory to read the menu set.",
};

constexpr Wording kClipboardWording{
    "Korvane can't find the clipboard.",
    "The clipboard file is bad.",
    "Korvane can't read the clipboard.",
    "Not enough memory to read the clipboard.",
};

// An item list while it is read: the menu whose list it is, or the nested
// list item whose list it is; the item read last (null before the first);
// and whether that item said that another one follows.
struct OpenList {
  Menu* menu;
  MenuItem* nestingItem;
  MenuItem* last;
  bool more;

  // Links `item` in behind the items read so far.
  void Append(MenuItem* item) {
    if (last) {
      last->next = item;
    } else if (menu) {
      menu->firstItem = item;
    } else {
      nestingItem->data.items = item;
    }
    last = item;
  }
};

// Reads one menu set file into a header. Every record and string is linked
// into the tree the moment it is allocated, so whatever point reading stops
// at (a read error, or running out of memory inside MemAlloc), the header
// leads to all that was allocated and nothing else.
class MenuSetReader {
 public:
  MenuSetReader(uint16_t stream, uint32_t target) : stream_(stream), target_(target) {}

  // Reads the header record and the signature over `header` (its file name
  // kept); false when the signature is missing or not the right one.
  bool ReadHeader(MenuSetFile& header) {
    uint8_t bytes[menu_file::kHeaderSize];
    header.signature = nullptr;
    header.rootMenu = nullptr;
    header.extraString = nullptr;
    if (!ReadBytes(bytes, sizeof bytes)) return false;
    menu_file::HeaderFlags flags = menu_file::DecodeHeader(bytes);
    has_extra_string_ = flags.extraString;
    if (!flags.signature) return false;
    uint8_t length = 0;
    char* signature = ReadString([&](char* text) { header.signature = text; }, &length);
    return signature && length == std::strlen(kMenuSetSignature) &&
           std::memcmp(signature, kMenuSetSignature, length) == 0;
  }

  // Reads the extra string, if the header announced one, and the root menu
  // block with everything under it; false on a read error.
  bool ReadTree(MenuSetFile& header) {
    if (has_extra_string_ && !ReadString([&](char* text) { header.extraString = text; })) {
      return false;
    }
    Menu* root = NewMenu();
    header.rootMenu = root;
    if (!ReadMenu(root)) return false;
    while (!lists_.empty()) {
      OpenList& list = lists_.back();
      if (!list.more) {
        Menu* menu = list.menu;
        lists_.pop_back();
        if (menu) FinishMenu(menu);
        continue;
      }
      if (!ReadItem()) return false;
    }
    return true;
  }

  // Prepares every menu read for display. The root menu, finished last,
  // heads the list of menus.
  void BuildMenus() {
    for (Menu* menu = menus_; menu; menu = menu->nextMenu) BuildMenu(menu, Numbering::kRenumber);
  }

  MenuItem* found() const { return found_; }

  // Reads one item record with its name and, for a program or linked set
  // item, its data string, but nothing that it leads to; null when reading
  // fails (nothing is then kept).
  MenuItem* ReadLoneItem() {
    MenuItem* item = NewMenuItem();
    uint8_t bytes[menu_file::kItemSize];
    bool read = ReadBytes(bytes, sizeof bytes);
    if (read) {
      menu_file::ItemFields fields = menu_file::DecodeItem(bytes);
      item->displayKind = fields.displayKind;
      item->type = fields.type;
      if (fields.name) read = ReadString([item](char* text) { item->name = text; }) != nullptr;
    }
    if (read && (item->type == kProgramItem || item->type == kLinkedSetItem)) {
      read = ReadString([item](char* text) { item->data.text = text; }) != nullptr;
    }
    if (read) return item;
    FreeItemList(item);
    return nullptr;
  }

 private:
  // Reads `count` bytes, or nothing at all once any read (this reader's or
  // another file operation's) has failed.
  bool ReadBytes(void* buffer, uint16_t count) {
    if (failed_ || LastDosError != 0 || StreamRead(buffer, count, 1, stream_) != 1) {
      failed_ = true;
      return false;
    }
    position_ += count;
    return true;
  }

  // Reads a counted string into a block of its own, which `attach` links
  // into the tree before the characters are read; the text, or null.
  template <typename Attach>
  char* ReadString(Attach attach, uint8_t* length_read = nullptr) {
    uint8_t length = 0;
    if (!ReadBytes(&length, 1)) return nullptr;
    // Length + 1 rounded up to a multiple of 8.
    auto* text = static_cast<char*>(MemAlloc((length + 8u) & ~7u));
    attach(text);
    if (!ReadBytes(text, static_cast<uint16_t>(length + 1))) return nullptr;
    text[length] = '\0';
    if (length_read) *length_read = length;
    return text;
  }

  // Reads a menu record and its title into `menu`, already linked into the
  // tree, and opens its item list if it has one.
  bool ReadMenu(Menu* menu) {
    uint8_t bytes[menu_file::kMenuSize];
    if (!ReadBytes(bytes, sizeof bytes)) return false;
    menu_file::MenuFlags flags = menu_file::DecodeMenu(bytes);
    if (flags.title && !ReadString([menu](char* text) { menu->title = text; })) return false;
    if (flags.firstItem) {
      lists_.push_back({menu, nullptr, nullptr, true});
    } else {
      FinishMenu(menu);
    }
    return true;
  }

  // Reads the next item of the innermost open list with its strings, and
  // opens the submenu or nested list it leads to.
  bool ReadItem() {
    size_t list = lists_.size() - 1;
    MenuItem* item = NewMenuItem();
    lists_[list].Append(item);
    uint32_t position = position_;
    uint8_t bytes[menu_file::kItemSize];
    if (!ReadBytes(bytes, sizeof bytes)) return false;
    if (position == target_) found_ = item;
    menu_file::ItemFields fields = menu_file::DecodeItem(bytes);
    lists_[list].more = fields.next;
    item->displayKind = fields.displayKind;
    item->type = fields.type;
    if (fields.name && !ReadString([item](char* text) { item->name = text; })) return false;
    switch (item->type) {
      case kProgramItem:
      case kLinkedSetItem:
        return ReadString([item](char* text) { item->data.text = text; }) != nullptr;
      case kSubmenuItem: {
        Menu* submenu = NewMenu();
        item->data.submenu = submenu;
        submenu->parentItem = item;
        return ReadMenu(submenu);
      }
      case kNestedListItem:
        lists_.push_back({nullptr, item, nullptr, true});
        return true;
      default:
        return true;
    }
  }

  // Puts a menu whose items are all read on the list of menus.
  void FinishMenu(Menu* menu) {
    menu->nextMenu = menus_;
    menus_ = menu;
  }

  uint16_t stream_;
  uint32_t target_;
  uint32_t position_ = 0;
  bool failed_ = false;
  bool has_extra_string_ = false;
  MenuItem* found_ = nullptr;
  Menu* menus_ = nullptr;
  std::vector<OpenList> lists_;
};

// An Error box with one line.
void ShowError(const char* text) {
  (void)TwoLineBox(text, "", kErrorTitle, kAllowEsc);
}

}  // namespace

MenuSetLoad LoadMenuSet(MenuSetFile* header, const char* path, uint32_t target, MenuSetKind kind) {
  const Wording& wording = kind == MenuSetKind::kClipboard ? kClipboardWording : kMenuSetWording;
  FileNotFoundFlag = false;
  uint16_t stream = StreamOpen(path, "rb");
  if (!stream) {
    if (FileNotFoundFlag) {
      FileNotFoundFlag = false;
      ShowError(wording.not_found);
    } else {
      (void)ReportFileError(path, "");
    }
    return {};
  }

  MenuSetLoad result;
  const char* message = nullptr;
  bool report_dos_error = false;
  // The reader's own recovery point: running out of memory while reading
  // abandons only the reading.
  try {
    MenuSetReader reader(stream, target);
    if (!reader.ReadHeader(*header)) {
      message = wording.bad;
    } else if (!reader.ReadTree(*header)) {
      report_dos_error = LastDosError != 0;
      if (!report_dos_error) message = wording.unreadable;
    } else {
      reader.BuildMenus();
      result = {header, reader.found()};
    }
  } catch (const RecoveryJump&) {
    message = wording.no_memory;
  }

  if (!result.header) FreeMenuSetContents(header);
  if (message) ShowError(message);
  if (report_dos_error) (void)ReportFileError(path, "");
  (void)StreamClose(stream);
  return result;
}

MenuItem* ReadMenuItemAt(const char* path, uint32_t position) {
  FileNotFoundFlag = false;
  uint16_t stream = StreamOpen(path, "rb");
  if (!stream) {
    FileNotFoundFlag = false;
    return nullptr;
  }
  MenuItem* item = nullptr;
  if (StreamSeek(stream, static_cast<int32_t>(position), 0) == position) {
    item = MenuSetReader(stream, 0).ReadLoneItem();
  }
  (void)StreamClose(stream);
  return item;
}

}  // namespace korvane
