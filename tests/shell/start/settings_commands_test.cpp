// The settings commands of the Configuration pull-down, run by keys from
// F4 on the menu screen: the colours pop-up, the main menu title form and
// the Customer information pages.
#include <sys/stat.h>

#include <cstring>

#include "shell/help/help_file.h"
#include "shell/menus/current_menu_set.h"
#include "shell/menus/menu_screen.h"
#include "shell/start/builtin_menus_table.h"
#include "shell/ui/color_scheme.h"
#include "shell/ui/help_context.h"
#include "shell/ui/screen.h"
#include "shell/ui/ui_hooks.h"
#include "tests/shell/config/config_fixture.h"
#include "tests/support/shell_start_fixture.h"
#include "tests/support/handoff_session.h"

namespace korvane::testing {
namespace {

constexpr int kConfigurationEntry = 2;  // F4 of the main bar

// The menu screen as the navigation shows the root menu of the first menu
// set, read from a configuration with the title "Old title".
class SettingsCommandTest : public ConfigTest {
 protected:
  explicit SettingsCommandTest(const std::string& video = "vga") : ConfigTest(video) {
    handoff_ = MakeLoaderBuffers(screen_.machine(), "C:\\KORVANE.OVL");
    TheShell().handoffAddress = handoff_.address();
    std::strcpy(TheShell().menuSetName, "KORVANE.SET");
    CurrentMenuSet = NewMenuSetFile("C:\\KORVANE.SET");
    CurrentMenuSet->signature = CopyString(kMenuSetSignature);
    CurrentMenuSet->rootMenu = NewMenu();
    // The menus' hooks, but the test screen keeps feeding input at each
    // wait.
    void (*feed)() = TheUiHooks().clockTick;
    InstallMenuHooks();
    TheUiHooks().clockTick = feed;
    PrepareBuiltInMenus();
    ConfigFields fields;
    fields.title = "Old title";
    WriteConfig(ConfigBytes(fields));
    EXPECT_EQ(ReadConfig(), 1);

    NavigationState& navigation = TheNavigation();
    navigation.currentMenu = CurrentMenuSet->rootMenu;
    std::strcpy(navigation.title, "Old title");
    PaintBackground();
    DrawFunctionKeyBar(&TheBuiltInMenus().mainBar);
    DrawTitleLine(navigation.title);
  }

  // Opens the Configuration pull-down and runs it with the keys given.
  void RunConfigurationPullDown() {
    PullDownMenu(&TheBuiltInMenus().mainBar, kConfigurationEntry);
    EXPECT_TRUE(screen_.AllInputTaken());
    EXPECT_EQ(HelpContext().depth, 0);
  }

  // The first screen seen at a wait that shows `text` anywhere, or null.
  const ScreenCells* FirstShowing(const std::string& text) const {
    for (const ScreenCells& cells : screen_.Snapshots()) {
      for (int row = 0; row < 25; ++row) {
        if (DialogScreen::Text(cells, row).find(text) != std::string::npos) return &cells;
      }
    }
    return nullptr;
  }

  static std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
  }

  HandoffBlock handoff_{screen_.machine().memory(), {}};
};

TEST_F(SettingsCommandTest, TheColoursPopUpOpensOnTheCurrentSchemeAndEnterSavesTheChoice) {
  screen_.Type("1");  // "Set display colors"
  screen_.Keys({key::kDown, key::kDown, key::kEnter});
  RunConfigurationPullDown();

  const ScreenCells* popUp = FirstShowing("Cyan and blue");
  ASSERT_NE(popUp, nullptr);
  // Its title box, and the five schemes in the order of the colour menu
  // with the cursor on the scheme in use.
  std::string rows;
  for (int row = 6; row < 18; ++row) rows += Trimmed(DialogScreen::Text(*popUp, row)) + "\n";
  EXPECT_NE(rows.find("Set display colors"), std::string::npos) << rows;
  const size_t cyan = rows.find("1. Cyan and blue");
  const size_t blue = rows.find("2. Blue and black");
  const size_t red = rows.find("3. Red and gray");
  const size_t bold = rows.find("4. Bold monochrome");
  const size_t reverse = rows.find("5. Reverse monochrome");
  ASSERT_NE(reverse, std::string::npos) << rows;
  EXPECT_TRUE(cyan < blue && blue < red && red < bold && bold < reverse) << rows;
  bool cursorOnCyan = false;
  for (int row = 6; row < 18; ++row) {
    const std::string text = DialogScreen::Text(*popUp, row);
    const size_t at = text.find("Cyan and blue");
    if (at != std::string::npos) cursorOnCyan = static_cast<uint8_t>(text[at - 5]) == 0x10;
  }
  EXPECT_TRUE(cursorOnCyan);

  EXPECT_EQ(ActiveColorSchemeNumber(), 3);
  EXPECT_EQ(TheShellConfig().colorScheme, 3);
  EXPECT_EQ(ConfigOnDisk()[12], 3);
  EXPECT_EQ(TheBuiltInMenus().colors.cursorIndex, 2);
  // The screen is drawn again in the new colours: the background of "Red
  // and gray" in the bottom row, far from the pull-down.
  EXPECT_EQ(DialogScreen::Attributes(screen_.Now(), 24).substr(0, 2), "78");
}

TEST_F(SettingsCommandTest, EscapeInTheColoursPopUpChangesNothing) {
  const std::vector<uint8_t> before = ConfigOnDisk();
  screen_.Type("1");
  screen_.Keys({key::kDown, key::kEsc, key::kEsc});  // the pop-up, then the pull-down
  RunConfigurationPullDown();
  EXPECT_EQ(ActiveColorSchemeNumber(), 1);
  EXPECT_EQ(TheShellConfig().colorScheme, 1);
  EXPECT_EQ(TheBuiltInMenus().colors.cursorIndex, 0);
  EXPECT_EQ(ConfigOnDisk(), before);
}

class MonochromeSettingsTest : public SettingsCommandTest {
 protected:
  MonochromeSettingsTest() : SettingsCommandTest("mda") {}
};

TEST_F(MonochromeSettingsTest, AColourSchemeChosenIsSavedButDrawnInBoldMonochrome) {
  screen_.Type("1");
  screen_.Keys({key::kDown, key::kEnter});  // "Blue and black"
  RunConfigurationPullDown();
  EXPECT_EQ(ActiveColorSchemeNumber(), 4);
  EXPECT_EQ(TheShellConfig().colorScheme, 2);
  EXPECT_EQ(ConfigOnDisk()[12], 2);
}

TEST_F(SettingsCommandTest, TheNewMainMenuTitleIsSavedWithoutTrailingBlanksAndShown) {
  screen_.Type("2");  // "Set main menu title"
  screen_.Keys({key::kCtrlBackspace});
  screen_.Type("  Sales office   ");
  screen_.Keys({key::kEnter});
  RunConfigurationPullDown();

  // The form, filled with the title in use.
  const ScreenCells* form = FirstShowing("Main menu title: Old title");
  ASSERT_NE(form, nullptr);
  EXPECT_NE(FirstShowing("Set main menu title"), nullptr);

  EXPECT_STREQ(MainMenuTitle(), "  Sales office");
  EXPECT_STREQ(TheNavigation().title, "  Sales office");
  ConfigFields fields;
  fields.title = "  Sales office";
  EXPECT_EQ(ConfigOnDisk(), ConfigBytes(fields));
  // Centred on the title line: (80 - 14) / 2 = column 33, counted from 1.
  EXPECT_EQ(DialogScreen::TextAt(screen_.Now(), 32, 0, 14), "  Sales office");
}

TEST_F(SettingsCommandTest, EscapeInTheTitleFormChangesNothing) {
  const std::vector<uint8_t> before = ConfigOnDisk();
  screen_.Type("2");
  screen_.Type("xyz");
  screen_.Keys({key::kEsc, key::kEsc});  // the form, then the pull-down
  RunConfigurationPullDown();
  EXPECT_STREQ(MainMenuTitle(), "Old title");
  EXPECT_EQ(ConfigOnDisk(), before);
}

// Away from the root menu of the first menu set the title is saved, and
// the title on the screen stays.
TEST_F(SettingsCommandTest, TheTitleOnTheScreenStaysInASubmenuOrALinkedSet) {
  MenuItem* submenuItem = NewNamedMenuItem("Games");
  Menu* submenu = NewMenu();
  submenu->parentItem = submenuItem;
  struct Case {
    Menu* menu;
    uint16_t linkDepth;
  };
  const Case cases[] = {{submenu, 0}, {CurrentMenuSet->rootMenu, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.linkDepth);
    TheNavigation().currentMenu = c.menu;
    handoff_.setLinkDepth(c.linkDepth);
    std::strcpy(TheNavigation().title, "Games");
    DrawTitleLine("Games");
    screen_.Type("2");
    screen_.Keys({key::kCtrlBackspace});
    screen_.Type("Saved only");
    screen_.Keys({key::kEnter});
    RunConfigurationPullDown();
    EXPECT_STREQ(MainMenuTitle(), "Saved only");
    EXPECT_STREQ(TheNavigation().title, "Games");
    EXPECT_EQ(Trimmed(DialogScreen::Text(screen_.Now(), 0)), "Games");
    ConfigFields fields;
    fields.title = "Saved only";
    EXPECT_EQ(ConfigOnDisk(), ConfigBytes(fields));
  }
}

TEST_F(SettingsCommandTest, ASchemeThatCannotBeSavedIsReportedAndStaysInUse) {
  const std::vector<uint8_t> before = ConfigOnDisk();
  ASSERT_EQ(chmod(dir_.PathOf("KORVANE.CFG").c_str(), 0444), 0);
  screen_.Type("1");
  screen_.Keys({key::kDown, key::kEnter, key::kEsc});  // Esc closes the Error box
  RunConfigurationPullDown();

  EXPECT_NE(FirstShowing("Can't create C:\\KORVANE.CFG"), nullptr);
  EXPECT_EQ(ActiveColorSchemeNumber(), 2);
  EXPECT_EQ(TheShellConfig().colorScheme, 2);
  EXPECT_EQ(ConfigOnDisk(), before);
}

class CustomerInformationTest : public SettingsCommandTest {
 protected:
  CustomerInformationTest() {
    dir_.CopyIn(std::string(KORVANE_DIST_DIR) + "/KORVANE.HLP", "KORVANE.HLP");
    EXPECT_TRUE(OpenHelpFile(TheShell().programDirectory));
  }
};

TEST_F(CustomerInformationTest, EachTopicShowsItsPageInAnInformationWindowThatOnlyEscCloses) {
  screen_.Type("5");  // "Customer information"
  screen_.Type("2");  // "Upgrading"
  screen_.Keys({key::kF1, key::kEsc});
  RunConfigurationPullDown();

  const ScreenCells* topics = FirstShowing("Getting product support");
  ASSERT_NE(topics, nullptr);
  std::string rows;
  for (int row = 0; row < 25; ++row) rows += Trimmed(DialogScreen::Text(*topics, row)) + "\n";
  EXPECT_NE(rows.find("Customer information"), std::string::npos) << rows;
  for (const char* topic : {"1. Registering", "2. Upgrading", "3. Getting product support",
                            "4. Getting customer service", "5. Other products"}) {
    EXPECT_NE(rows.find(topic), std::string::npos) << topic << "\n" << rows;
  }

  // The page of the topic under the words F4, "5", "2", 1, in the window
  // titled "Information". F1 leaves it open: the Esc after it is still
  // taken by the window, not left over.
  const ScreenCells* page = FirstShowing("Press Escape to cancel.");
  ASSERT_NE(page, nullptr);
  rows.clear();
  for (int row = 0; row < 25; ++row) rows += Trimmed(DialogScreen::Text(*page, row)) + "\n";
  EXPECT_NE(rows.find("Information"), std::string::npos) << rows;
  EXPECT_NE(rows.find("Upgrading"), std::string::npos) << rows;
  EXPECT_EQ(rows.find("No help available"), std::string::npos) << rows;
}

constexpr char kOneProgram[] = "program Date = ,N,date\n";

// Whole runs of the shell: what a setting changes is on the menu screen at
// once, and is there again at the next start.
class SettingsRunTest : public ShellStartTest {
 protected:
  // The attributes of the last screen, rows 2 to 25 (the title line holds
  // the clock).
  std::string BelowTitleLine() const {
    std::string attributes;
    for (int row = 1; row < 25; ++row) attributes += LastAttributes(row);
    return attributes;
  }
};

TEST_F(SettingsRunTest, AChosenSchemeRedrawsTheMenuScreenAndIsThereAtTheNextStart) {
  WriteSet("", "KORVANE.SET", kOneProgram);
  Boot();
  Keys({key::kF4, '1', key::kDown, key::kEnter});  // "Blue and black"
  EXPECT_EQ(RunShell(), 0);

  // No cell is left in an attribute that only "Cyan and blue" has.
  std::string screen;
  for (int row = 0; row < 25; ++row) screen += LastAttributes(row);
  for (const char* attribute : {"3F", "31", "38", "10", "3B", "03", "30"}) {
    for (size_t at = 0; at < screen.size(); at += 2) {
      ASSERT_NE(screen.substr(at, 2), attribute) << "cell " << at / 2;
    }
  }
  bool menuShown = false;
  for (int row = 2; row < 25; ++row) menuShown |= LastRow(row).find("1. Date") != std::string::npos;
  EXPECT_TRUE(menuShown);
  const std::string chosen = BelowTitleLine();

  Boot();
  EXPECT_EQ(RunShell(), 0);
  EXPECT_EQ(ActiveColorSchemeNumber(), 2);
  EXPECT_EQ(BelowTitleLine(), chosen);
}

TEST_F(SettingsRunTest, ANewMainMenuTitleIsOnTheTitleLineAtOnceAndAtTheNextStart) {
  WriteSet("", "KORVANE.SET", kOneProgram);
  Boot();
  Keys({key::kF4, '2', key::kCtrlBackspace, 'T', 'o', 'o', 'l', 's', ' ', key::kEnter});
  EXPECT_EQ(RunShell(), 0);
  // (80 - 5) / 2 = column 37, counted from 1.
  EXPECT_EQ(LastRow(0).substr(36, 5), "Tools") << LastRow(0);

  Boot();
  EXPECT_EQ(RunShell(), 0);
  EXPECT_EQ(LastRow(0).substr(36, 5), "Tools") << LastRow(0);
}

}  // namespace
}  // namespace korvane::testing
