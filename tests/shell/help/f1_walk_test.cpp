// F1 at every place of the menu screen that asks for help, walked by keys
// through the real navigation, pull-downs, pop-ups and forms with the help
// file compiled from the shipped help texts: each place shows its own topic
// and Esc gives the screen before it back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "shell/config/config.h"
#include "shell/help/help_file.h"
#include "shell/menus/current_menu_set.h"
#include "shell/menus/menu_screen.h"
#include "shell/services/recovery.h"
#include "shell/services/shell_state.h"
#include "shell/services/stream.h"
#include "shell/start/builtin_menus_table.h"
#include "shell/start/navigate_menus.h"
#include "shell/ui/help_context.h"
#include "shell/ui/ui_hooks.h"
#include "tests/support/dialog_screen.h"
#include "tests/support/scratch_directory.h"
#include "tools/help/help_source.h"
#include "tools/help/help_writer.h"

namespace korvane {
namespace {

using testing::DialogScreen;
using testing::ScreenCells;

using KeyPath = std::vector<uint16_t>;

// The exit code with which Alt-X leaves the navigation.
constexpr int kLeftByAltX = 2;

// The function-key bar's screen row (0-based).
constexpr int kBarRow = 1;
// The help window: its body of 50 columns from 0-based column 14, the text
// area of 14 rows of 47 columns from column 16, row 7; its title centred
// over the body on row 4 and its prompt on row 22.
constexpr int kBodyColumn = 14;
constexpr int kBodyColumns = 50;
constexpr int kTextColumn = 16;
constexpr int kTextRow = 7;
constexpr int kTextRows = 14;
constexpr int kTextColumns = 47;
constexpr int kTitleRow = 4;
constexpr int kPromptRow = 22;
constexpr int kMoreColumn = 41;
constexpr char kNoHelp[] = "No help available";

// The help texts of the distribution, read from their sources: every key
// path (aliases too) with the text stored for it.
std::map<KeyPath, std::string> ShippedTexts(std::vector<HelpTopic>& topics) {
  std::vector<std::string> errors;
  EXPECT_TRUE(
      ParseHelpSourceDirectory(std::string(KORVANE_SOURCE_DIR) + "/data/help", topics, errors));
  for (const std::string& error : errors) ADD_FAILURE() << error;
  std::map<KeyPath, std::string> texts;
  for (const HelpTopic& topic : topics) {
    texts[topic.path] = topic.text;
    for (const KeyPath& alias : topic.aliases) texts[alias] = topic.text;
  }
  return texts;
}

// A key path as the help sources write it.
std::string PathText(const KeyPath& path) {
  std::string words;
  for (uint16_t word : path) words += (words.empty() ? "" : " ") + HelpWordText(word);
  return words;
}

// The 14 rows that the help window shows first for `text`: markers take no
// column, a line shows its first 47 columns, the rest is blank.
std::vector<std::string> FirstPage(const std::string& text) {
  std::vector<std::string> rows;
  std::istringstream in(text);
  for (std::string line; rows.size() < kTextRows && std::getline(in, line);) {
    std::string shown;
    for (char c : line) {
      if (c != '^' && c != '~' && shown.size() < kTextColumns) shown += c;
    }
    rows.push_back(shown);
  }
  while (rows.size() < kTextRows) rows.emplace_back();
  for (std::string& row : rows) row.resize(kTextColumns, ' ');
  return rows;
}

// The number of lines of a topic's text.
int LineCount(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// One place that shows help: the keys that lead there from the main menu,
// the key that asks for help there, the key path of the topic it must show,
// the keys that lead back to the main menu once the window is closed with
// Esc, and the window's title. Closing the window shows the screen on which
// the help was asked for again, or, for a window that ends the command that
// showed it, the screen on which key `to[returnsTo]` was pressed.
struct HelpPlace {
  std::string name;
  std::vector<KeyCode> to;
  KeyCode ask;
  KeyPath path;
  std::vector<KeyCode> back;
  const char* title = "Help";
  int returnsTo = -1;  // -1: the screen of `ask`
};

// The menu screen of a small menu set, "Main Menu" with two programs and a
// submenu, on drive C: whose root is the program directory and holds the
// help file compiled from the shipped texts.
class F1WalkTest : public ::testing::TestWithParam<HelpPlace> {
 protected:
  F1WalkTest() : texts_(ShippedTexts(topics_)), screen_(OnDrive(WriteHelpFile())) {
    std::snprintf(TheShell().programDirectory, sizeof TheShell().programDirectory, "C:\\");
    EXPECT_TRUE(OpenHelpFile("C:\\"));
    // The menus' hooks, but the test screen keeps feeding input at each
    // wait (and the clock stays still).
    void (*feed)() = TheUiHooks().clockTick;
    InstallMenuHooks();
    TheUiHooks().clockTick = feed;
    AttachHotKeys();
    ShellConfig& config = TheShellConfig();
    config.colorScheme = 1;
    config.title = CopyString("Main Menu");
    config.selectionMarker = '*';
    config.menuMarker = 0x10;
    std::snprintf(config.timeTemplate, sizeof config.timeTemplate, "hh:mm");
    CurrentMenuSet = NewMenuSetFile("C:\\WORK.SET");
    CurrentMenuSet->rootMenu = NewMenu();
    AddItems(root(), {"Word processor", "Spreadsheet"});
    MenuItem* games = AddItems(root(), {"Games"});
    Menu* submenu = NewMenu();
    submenu->title = CopyString("Games");
    submenu->parentItem = games;
    games->type = kSubmenuItem;
    games->data.submenu = submenu;
    AddItems(submenu, {"Chess", "Go"});
    TheNavigation().currentMenu = root();
    std::snprintf(TheNavigation().title, sizeof TheNavigation().title, "Main Menu");
  }
  ~F1WalkTest() override { (void)StreamClose(TheHelpFile().stream); }

  static platform::MachineOptions OnDrive(const testing::ScratchDirectory& dir) {
    platform::MachineOptions options;
    options.drives = "C=" + dir.path();
    options.host_directory = dir.path();
    options.program_directory = dir.path();
    return options;
  }

  const testing::ScratchDirectory& WriteHelpFile() {
    std::vector<uint8_t> file;
    std::vector<std::string> errors;
    EXPECT_TRUE(BuildHelpFile(topics_, file, errors));
    for (const std::string& error : errors) ADD_FAILURE() << error;
    dir_.WriteFile("KORVANE.HLP", std::string(file.begin(), file.end()));
    return dir_;
  }

  static Menu* root() { return CurrentMenuSet->rootMenu; }

  // Appends program items named `names` to `menu`; the last one added.
  static MenuItem* AddItems(Menu* menu, std::initializer_list<const char*> names) {
    MenuItem* last = menu->firstItem;
    while (last != nullptr && last->next != nullptr) last = last->next;
    for (const char* name : names) {
      MenuItem* item = NewNamedMenuItem(name);
      item->type = kProgramItem;
      item->data.text = CopyString("");
      (last != nullptr ? last->next : menu->firstItem) = item;
      last = item;
    }
    BuildMenu(menu, Numbering::kRenumber);
    return last;
  }

  // Runs the navigation from the main menu with the keys queued; Alt-X
  // leaves it, as it can only from the main menu.
  void Navigate() {
    screen_.Keys({key::kAltX});
    try {
      NavigateMenus(root());
    } catch (const RecoveryJump& jump) {
      EXPECT_EQ(jump.value, kLeftByAltX);
    }
    EXPECT_TRUE(screen_.AllInputTaken());
    EXPECT_EQ(HelpContext().depth, 0);
  }

  testing::ScratchDirectory dir_;
  std::vector<HelpTopic> topics_;
  std::map<KeyPath, std::string> texts_;
  DialogScreen screen_;
};

// A place in a test's messages: its name and key path.
void PrintTo(const HelpPlace& place, std::ostream* out) {
  *out << place.name << " [" << PathText(place.path) << "]";
}

// `count` presses of Down, and `keys` followed by `more`.
std::vector<KeyCode> Downs(int count) {
  return std::vector<KeyCode>(static_cast<size_t>(count), key::kDown);
}
std::vector<KeyCode> Then(std::vector<KeyCode> keys, const std::vector<KeyCode>& more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

// The lists that show help for their items: the three pull-downs of the
// main bar and the pop-ups that their commands open. `to` opens the list
// from where the pull-down bar can be used, `path` is what the help-context
// stack holds there, `back` closes it again.
struct HelpList {
  const char* name;
  std::vector<KeyCode> to;
  KeyPath path;
  int items;
  std::vector<KeyCode> back;
};

// The lists; a pull-down keeps its cursor where it was last, and `home`
// brings the Configuration pull-down's cursor to its first item once it is
// open.
std::vector<HelpList> Lists(const std::vector<KeyCode>& home) {
  constexpr uint16_t kF2 = key::kF2;
  constexpr uint16_t kF3 = key::kF3;
  constexpr uint16_t kF4 = key::kF4;
  const std::vector<KeyCode> configuration = Then({key::kF4}, home);
  const std::vector<KeyCode> escTwice = {key::kEsc, key::kEsc};
  return {
      {"DosUtilities", {key::kF2}, {kF2}, 4, {key::kEsc}},
      {"MenuSetup", {key::kF3}, {kF3}, 6, {key::kEsc}},
      {"Configuration", configuration, {kF4}, 5, {key::kEsc}},
      // The colours pop-up opens on the scheme in use, the first.
      {"Colors", Then(configuration, {key::kEnter}), {kF4, '1'}, 5, escTwice},
      {"InformationTopics",
       Then(Then(configuration, Downs(4)), {key::kEnter}),
       {kF4, '5'},
       5,
       escTwice},
  };
}

// Every place where help is asked for, after `keys` that lead to where the
// pull-down bar can be used with `words` on the help-context stack, and
// before `back` that leads from there to the main menu: each item of every
// list reached with Down, the main menu title field, and the pages of
// "Customer information", which end the command and its pull-down.
void AddPlaces(std::vector<HelpPlace>& places, const std::string& prefix,
               const std::vector<KeyCode>& keys, const KeyPath& words,
               const std::vector<KeyCode>& back, const std::vector<KeyCode>& home) {
  for (const HelpList& list : Lists(home)) {
    for (int i = 0; i < list.items; ++i) {
      KeyPath path = words;
      path.insert(path.end(), list.path.begin(), list.path.end());
      path.push_back(static_cast<uint16_t>('1' + i));
      places.push_back({prefix + list.name + "Item" + std::to_string(i + 1),
                        Then(Then(keys, list.to), Downs(i)), key::kF1, path,
                        Then(list.back, back)});
    }
  }
  const std::vector<KeyCode> configuration = Then(Then(keys, {key::kF4}), home);
  KeyPath field = words;
  field.insert(field.end(), {key::kF4, '2', 40});
  places.push_back({prefix + "MainMenuTitleField", Then(configuration, {key::kDown, key::kEnter}),
                    key::kF1, field, Then({key::kEsc, key::kEsc}, back)});
  const std::vector<KeyCode> information = Then(Then(configuration, Downs(4)), {key::kEnter});
  for (int i = 0; i < 5; ++i) {
    KeyPath path = words;
    path.insert(path.end(), {key::kF4, '5', static_cast<uint16_t>('1' + i), 1});
    places.push_back({prefix + "InformationPage" + std::to_string(i + 1),
                      Then(information, Downs(i)), key::kEnter, path, back, "Information",
                      static_cast<int>(keys.size())});
  }
}

// Every place of the menu screen: the menus of the menu set, the places
// above from the main menu and, one level deep, from the pull-downs that
// F2, F3 and F4 open over the main menu title field; pull-downs reached by
// Left and Right from another and from a submenu.
std::vector<HelpPlace> Places() {
  constexpr uint16_t kF2 = key::kF2;
  constexpr uint16_t kF3 = key::kF3;
  constexpr uint16_t kF4 = key::kF4;
  std::vector<HelpPlace> places = {
      {"MainMenu", {}, key::kF1, {1}, {}},
      {"MainMenuOnItem3", Downs(2), key::kF1, {1}, {}},
      {"Submenu", {'3'}, key::kF1, {1}, {key::kEsc}},
      {"DosUtilitiesFromASubmenu", {'3', key::kF2}, key::kF1, {kF2, '1'}, {key::kEsc, key::kEsc}},
      {"MenuSetupByRightFromDosUtilities",
       {key::kF2, key::kRight, key::kDown},
       key::kF1,
       {kF3, '2'},
       {key::kEsc}},
      {"ConfigurationByLeftFromDosUtilities",
       {key::kF2, key::kLeft},
       key::kF1,
       {kF4, '1'},
       {key::kEsc}},
  };
  AddPlaces(places, "", {}, {}, {}, {});
  // The title field's form is left with Esc, which keeps the Configuration
  // pull-down open. Opened again over the field, that pull-down has its
  // cursor on "Set main menu title".
  AddPlaces(places, "InTheTitleField", {key::kF4, key::kDown, key::kEnter}, {kF4, '2'},
            {key::kEsc, key::kEsc}, {key::kUp});
  return places;
}

TEST_P(F1WalkTest, ShowsItsOwnTopicAndEscGivesTheScreenBack) {
  const HelpPlace& place = GetParam();
  const auto text = texts_.find(place.path);
  ASSERT_NE(text, texts_.end()) << "no help text for " << PathText(place.path);

  for (KeyCode k : place.to) screen_.Keys({k});
  screen_.Keys({place.ask, key::kEsc});
  for (KeyCode k : place.back) screen_.Keys({k});
  Navigate();

  // The screens on which the keys were pressed: the place, the window, and
  // what closing it left.
  const std::vector<ScreenCells>& screens = screen_.InputScreens();
  const size_t ask = place.to.size();
  ASSERT_GT(screens.size(), ask + 2);
  const ScreenCells& shown = screens[ask + 1];
  const std::string title = place.title;
  const int titleColumn = kBodyColumn + (kBodyColumns - static_cast<int>(title.size())) / 2;
  EXPECT_EQ(DialogScreen::TextAt(shown, titleColumn, kTitleRow, static_cast<int>(title.size())),
            title);
  EXPECT_EQ(DialogScreen::TextAt(shown, kTextColumn, kPromptRow, 23), "Press Escape to cancel.");
  const std::vector<std::string> page = FirstPage(text->second);
  for (int row = 0; row < kTextRows; ++row) {
    const std::string line = DialogScreen::TextAt(shown, kTextColumn, kTextRow + row, kTextColumns);
    if (row == 0) {
      EXPECT_NE(line.substr(0, sizeof kNoHelp - 1), kNoHelp);
    }
    EXPECT_EQ(line, page[static_cast<size_t>(row)]) << "text row " << row + 1;
  }
  const std::string more = LineCount(text->second) > kTextRows ? "\x19,PgDn -- more" : "";
  EXPECT_EQ(DialogScreen::TextAt(shown, kMoreColumn, kPromptRow, 22),
            more + std::string(22 - more.size(), ' '));

  // A window that ends its command leaves the screen on which the command's
  // pull-down was opened. The colours of the bar are not compared then: an
  // entry has one open flag, so the Configuration entry, opened again over
  // the title field of its own pull-down, shows closed once the inner
  // pull-down has closed.
  const bool endsCommand = place.returnsTo >= 0;
  const ScreenCells& before = screens[endsCommand ? place.returnsTo : ask];
  const ScreenCells& after = screens[ask + 2];
  for (int row = 0; row < 25; ++row) {
    EXPECT_EQ(DialogScreen::Text(after, row), DialogScreen::Text(before, row)) << "row " << row;
    if (endsCommand && row == kBarRow) continue;
    EXPECT_EQ(DialogScreen::Attributes(after, row), DialogScreen::Attributes(before, row))
        << "row " << row;
  }
}

// The test's name for a place.
std::string PlaceName(const ::testing::TestParamInfo<HelpPlace>& place) {
  return place.param.name;
}

INSTANTIATE_TEST_SUITE_P(Places, F1WalkTest, ::testing::ValuesIn(Places()), PlaceName);

}  // namespace
}  // namespace korvane
