/*
 * Brings up the shell on a test machine over a scratch directory, and offers helpers to write menu
 * set files, read the screen and inspect a loaded set. A set is a tree: menus hold items chained
 * by `next`, and an item can lead to a submenu or to a nested list of items. Describe,
 * ItemsInFileOrder and ExpectLoadedInvariants walk that tree by recursion, taking an item before
 * what hangs below it. The constructor loads the shell program before it installs the handlers,
 * and the destructor takes them out again.
 */
#include "tests/support/menu_set_fixture.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "platform/frontend/screen_text.h"
#include "shell/services/dos_services.h"
#include "shell/services/working_state.h"
#include "shell/ui/video_adapter.h"

namespace korvane::testing {

namespace {

constexpr uint16_t kShellImageParagraphs = 0x400;

// One directory serves as drive C:, host directory and program directory, so a file written there
// has a DOS path directly under C:\.
platform::MachineOptions Options(const std::string& directory) {
  platform::MachineOptions options;
  options.drives = "C=" + directory;
  options.host_directory = directory;
  options.program_directory = directory;
  return options;
}

// Null becomes a bare dash, which keeps a missing string apart from an empty one, shown as two
// quotes.
std::string Quoted(const char* text) {
  return text ? '"' + std::string(text) + '"' : "-";
}

// Declared ahead because menus and items describe each other in turn.
void DescribeMenu(const Menu& menu, int depth, std::string& out);

// Each depth indents by two spaces. A root menu at depth 0 has its items at depth 1, a submenu's
// line at depth 2 and that submenu's items at depth 3.
void DescribeItems(const MenuItem* item, int depth, std::string& out) {
  for (; item; item = item->next) {
    out += std::string(2 * depth, ' ') + "item " + std::to_string(item->number) + " " +
           Quoted(item->name) + " type " + std::to_string(item->type) + " kind " +
           std::to_string(item->displayKind);
    // The item's type tells which member of `data` is in use, so the text is read only for the two
    // types that carry a string.
    if (item->type == kProgramItem || item->type == kLinkedSetItem) {
      out += " data " + Quoted(item->data.text);
    }
    out += "\n";
    if (item->type == kSubmenuItem && item->data.submenu) {
      DescribeMenu(*item->data.submenu, depth + 1, out);
    }
    // A nested list has no menu record, so it gets no line of its own and its items simply stand
    // one level deeper.
    if (item->type == kNestedListItem) DescribeItems(item->data.items, depth + 1, out);
  }
}

void DescribeMenu(const Menu& menu, int depth, std::string& out) {
  out += std::string(2 * depth, ' ') + "menu " + Quoted(menu.title) + " width " +
         std::to_string(menu.width) + " rows " + std::to_string(menu.visibleRows) + " count " +
         std::to_string(menu.itemCount) + "\n";
  DescribeItems(menu.firstItem, depth + 1, out);
}

void CollectMenus(Menu* menu, std::vector<Menu*>& menus);

void CollectFromItems(MenuItem* item, std::vector<Menu*>& menus) {
  for (; item; item = item->next) {
    if (item->type == kSubmenuItem && item->data.submenu) CollectMenus(item->data.submenu, menus);
    // The list itself is no menu, but items inside it may lead to submenus, which must be
    // collected too.
    if (item->type == kNestedListItem) CollectFromItems(item->data.items, menus);
  }
}

void CollectMenus(Menu* menu, std::vector<Menu*>& menus) {
  menus.push_back(menu);
  CollectFromItems(menu->firstItem, menus);
}

// An item comes before the contents of its submenu or nested list, and those before its next
// sibling: A with a submenu holding B, followed by C, gives A, B, C.
void CollectItems(MenuItem* item, std::vector<MenuItem*>& items) {
  for (; item; item = item->next) {
    items.push_back(item);
    if (item->type == kSubmenuItem && item->data.submenu) {
      CollectItems(item->data.submenu->firstItem, items);
    }
    if (item->type == kNestedListItem) CollectItems(item->data.items, items);
  }
}

// Checks that the fields tying an item to a menu stay clear at every level of nested lists.
// Submenus are not followed here, since CollectMenus finds them for the main check.
void ExpectNestedItems(const MenuItem* item) {
  for (; item; item = item->next) {
    EXPECT_EQ(item->owner, nullptr) << "a nested list lies in no menu";
    EXPECT_EQ(item->selectionMark, 0);
    EXPECT_EQ(item->hotKey, nullptr);
    if (item->type == kNestedListItem) ExpectNestedItems(item->data.items);
  }
}

}  // namespace

// The order of the members matters: dir_ is declared before machine_, so its path exists when the
// options are built, and console_ points to the console of the finished machine.
MenuSetTest::MenuSetTest() : machine_(Options(dir_.path())), console_(&machine_.console()) {
  // The program's block is cut right after loading, which leaves the memory beyond it free for
  // later allocations.
  uint16_t psp = machine_.dos().LoadProgram("C:\\KORVANE.OVL", "").value;
  (void)machine_.dos().Resize(psp, kShellImageParagraphs);
  ClearWorkingData();
  InstallHandlers();
  (void)InitVideo();
}

MenuSetTest::~MenuSetTest() {
  // Runs before the members are destroyed, so the handlers are taken out while machine_ still
  // exists.
  RestoreHandlers();
}

std::string MenuSetTest::WriteSet(const std::string& name, const std::vector<uint8_t>& bytes) {
  dir_.WriteFile(name, std::string(bytes.begin(), bytes.end()));
  return "C:\\" + name;
}

std::vector<uint8_t> MenuSetTest::ReadSet(const std::string& name) const {
  std::string text = dir_.ReadFile(name);
  return {text.begin(), text.end()};
}

void MenuSetTest::QueueEsc() {
  // The high byte is the scan code 01h and the low byte the ASCII code 1Bh.
  machine_.console().QueueKey(0x011B);
}

std::array<std::string, 25> MenuSetTest::Screen() const {
  return platform::ScreenTextRows(console_shown());
}

bool MenuSetTest::ScreenShows(const std::string& text) const {
  return RowOf(text) >= 0;
}

int MenuSetTest::RowOf(const std::string& text) const {
  // Searches a single copy of the screen from the top, so the uppermost match wins. Text that runs
  // on from one row to the next is not found.
  auto rows = Screen();
  for (int row = 0; row < 25; ++row) {
    if (rows[row].find(text) != std::string::npos) return row;
  }
  return -1;
}

std::string Describe(const MenuSetFile& header) {
  // An absent extra string or root menu adds nothing, so a set with neither gives an empty string.
  std::string out;
  if (header.extraString) out += "extra " + Quoted(header.extraString) + "\n";
  if (header.rootMenu) DescribeMenu(*header.rootMenu, 0, out);
  return out;
}

std::vector<MenuItem*> ItemsInFileOrder(const MenuSetFile& header) {
  std::vector<MenuItem*> items;
  if (header.rootMenu) CollectItems(header.rootMenu->firstItem, items);
  return items;
}

void ExpectLoadedInvariants(const MenuSetFile& header) {
  // ASSERT leaves this function at once, since the code below follows these pointers. The EXPECT
  // checks carry on and report further mismatches.
  ASSERT_NE(header.rootMenu, nullptr);
  ASSERT_NE(header.signature, nullptr);
  EXPECT_STREQ(header.signature, kMenuSetSignature);
  EXPECT_EQ(header.rootMenu->parentItem, nullptr);
  std::vector<Menu*> menus;
  CollectMenus(header.rootMenu, menus);
  for (Menu* menu : menus) {
    EXPECT_EQ(menu->topItem, menu->firstItem);
    EXPECT_EQ(menu->cursorIndex, 0);
    EXPECT_EQ(menu->pullDown, 0);
    EXPECT_EQ(menu->cursorMoved, nullptr);
    EXPECT_EQ(menu->blankRowText, nullptr);
    uint16_t count = 0;
    uint16_t width = 0;
    const MenuItem* previous = nullptr;
    uint16_t number = 0;
    for (const MenuItem* item = menu->firstItem; item; item = item->next) {
      ++count;
      EXPECT_EQ(item->previous, previous);
      EXPECT_EQ(item->owner, menu);
      EXPECT_EQ(item->selectionMark, 0);
      EXPECT_EQ(item->hotKey, nullptr);
      // Items of kind kTextLineKind or above have no number checked and do not advance the count:
      // an item, a text line and an item carry 1, none and 2.
      if (item->displayKind < kTextLineKind) {
        EXPECT_EQ(item->number, ++number);
      }
      // The expected width is the longest name plus 2: names of 4 and 9 characters give 11. A
      // nameless item counts as 2, and a menu without items has width 0.
      width = std::max<uint16_t>(
          width, static_cast<uint16_t>((item->name ? std::strlen(item->name) : 0) + 2));
      if (item->type == kProgramItem || item->type == kLinkedSetItem) {
        EXPECT_NE(item->data.text, nullptr);
      }
      if (item->type == kSubmenuItem) {
        EXPECT_NE(item->data.submenu, nullptr);
        // EXPECT_NE does not stop the test, so the pointer is tested again before it is followed.
        if (item->data.submenu) {
          EXPECT_EQ(item->data.submenu->parentItem, item);
        }
      }
      if (item->type == kNestedListItem) ExpectNestedItems(item->data.items);
      previous = item;
    }
    EXPECT_EQ(menu->itemCount, count);
    // Longer menus show only kMaxVisibleRows rows, while itemCount still counts every item.
    EXPECT_EQ(menu->visibleRows, std::min<uint16_t>(count, kMaxVisibleRows));
    EXPECT_EQ(menu->width, width);
  }
  // The list of menus starts at the root and holds each menu once.
  std::set<Menu*> listed;
  for (Menu* menu = header.rootMenu; menu && listed.size() <= menus.size(); menu = menu->nextMenu) {
    listed.insert(menu);
  }
  // Compared as sets, so the order of the menus after the root does not matter, but a menu found
  // on only one side fails the check.
  EXPECT_EQ(listed, std::set<Menu*>(menus.begin(), menus.end()));
}

}  // namespace korvane::testing
