// Creating and switching menu sets and the chain of linked sets, in whole
// runs of the shell: the forms and their refusals, five levels of links and
// the way back up, and a program run deep in the chain coming back there.

#include "shell/editing/menu_set_management.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/frontend/screen_text.h"
#include "shell/menus/menu_screen.h"
#include "shell/services/shell_state.h"
#include "shell/ui/help_context.h"
#include "tests/shell/editing/editing_fixture.h"
#include "tools/menuset/menu_set_output.h"

namespace korvane {
namespace {

using testing::kAltA;

class MenuSetManagementTest : public testing::EditingTest {
 protected:
  // KORVANE.SET and L1.SET .. L6.SET: each holds a program and, as its
  // second item, a link to the next one ("Level N").
  void WriteChain() {
    for (int level = 0; level <= 6; ++level) {
      const std::string name = level == 0 ? "KORVANE.SET" : "L" + std::to_string(level) + ".SET";
      std::string set =
          "program P" + std::to_string(level) + " = ,N,p" + std::to_string(level) + "\n";
      if (level < 6) {
        set += "link Level " + std::to_string(level + 1) + " = L" + std::to_string(level + 1) +
               ".SET\n";
      }
      WriteSet("", name, set);
    }
  }
  bool TitleShows(const std::string& title) { return LastRow(0).find(title) != std::string::npos; }
  // Whether a screen shown had `title` on its title line and `row` on a
  // row below.
  bool ShownTogether(const std::string& title, const std::string& row) {
    for (const auto& frame : machine().console().frames) {
      const auto rows = platform::ScreenTextRows(frame.data());
      if (rows[0].find(title) == std::string::npos) continue;
      for (size_t r = 2; r < rows.size(); ++r) {
        if (rows[r].find(row) != std::string::npos) return true;
      }
    }
    return false;
  }
};

TEST_F(MenuSetManagementTest, ANewSetIsCreatedEmptyAndBecomesCurrent) {
  WriteSet("", "KORVANE.SET", "program First = ,N,first\n");
  Boot();
  // F4, "4" Create a new menu set.
  Keys({key::kF4, '4'});
  Type("NEW");
  Keys({key::kEnter});
  EXPECT_EQ(RunShell(), 0);
  EXPECT_TRUE(Shown("Menu set to create: NEW"));
  EXPECT_STREQ(handoff().menuSetName(), "NEW.SET");
  EXPECT_STREQ(handoff().menuSetDir(), "C:\\");
  EXPECT_STREQ(TheShell().menuSetPath, "C:\\NEW.SET");
  EXPECT_EQ(TheNavigation().currentMenu->itemCount, 0);
  EXPECT_EQ(LastRow(0).substr(0, 7), "NEW.SET");
  EXPECT_EQ(SetNow("NEW.SET"), "");
  ExpectRoundTrip("new.set");
}

TEST_F(MenuSetManagementTest, AnExistingSetIsOverwrittenOnlyAfterTheCaution) {
  WriteSet("", "KORVANE.SET", "program First = ,N,first\n");
  WriteSet("", "OLD.SET", "program Kept = ,N,kept\n");
  Boot();
  // Esc at the caution brings the form back; Enter there overwrites.
  Keys({key::kF4, '4'});
  Type("old.set");
  Keys({key::kEnter, key::kEsc, key::kEnter, key::kEnter});
  EXPECT_EQ(RunShell(), 0);
  EXPECT_TRUE(Shown("This menu set already exists."));
  EXPECT_TRUE(Shown("If you proceed, it will be"));
  EXPECT_TRUE(Shown("overwritten."));
  EXPECT_EQ(SetNow("OLD.SET"), "");
  EXPECT_STREQ(handoff().menuSetName(), "old.set");
}

// A set that may not be written over cannot be created: the message, the
// form again, and the old file as it was.
TEST_F(MenuSetManagementTest, AReadOnlySetCannotBeCreatedOver) {
  WriteSet("", "KORVANE.SET", "program First = ,N,first\n");
  WriteSet("", "OLD.SET", "program Kept = ,N,kept\n");
  const std::string before = dir_.ReadFile("old.set");
  ASSERT_EQ(chmod(dir_.PathOf("old.set").c_str(), 0444), 0);
  Boot();
  Keys({key::kF4, '4'});
  Type("OLD");
  Keys({key::kEnter, key::kEnter, key::kEsc});
  Pause();
  Keys({key::kEsc});
  EXPECT_EQ(RunShell(), 0);
  EXPECT_TRUE(Shown("This menu set already exists."));
  EXPECT_TRUE(Shown("Korvane can't create the menu set."));
  EXPECT_TRUE(Shown("Menu set to create: OLD.SET"));
  EXPECT_EQ(dir_.ReadFile("old.set"), before);
  EXPECT_FALSE(dir_.Exists("$$$.set"));
  EXPECT_STREQ(handoff().menuSetName(), "KORVANE.SET");
}

// A name with no room left in its field for ".SET" is refused: cut short
// it would name another file, here one that would be written over.
TEST_F(MenuSetManagementTest, ANameWithNoRoomForItsExtensionIsRefused) {
  WriteSet("", "KORVANE.SET", "program First = ,N,first\n");
  std::string folder;
  std::string typed = "C:\\";
  for (int level = 0; level < 8; ++level) {
    folder += "dir12345/";
    typed += "DIR12345\\";
    dir_.MakeDirectory(folder);
  }
  dir_.WriteFile(folder + "abc.s", "kept");
  typed += "ABC";  // two characters short of the field's 80
  ASSERT_EQ(typed.size(), 78u);
  Boot();
  Keys({key::kF4, '4'});
  Type(typed);
  Keys({key::kEnter, key::kEnter, key::kEsc});
  Pause();
  Keys({key::kEsc});
  EXPECT_EQ(RunShell(), 0);
  EXPECT_TRUE(Shown("You must enter a valid filename."));
  EXPECT_FALSE(Shown("This menu set already exists."));
  EXPECT_EQ(dir_.ReadFile(folder + "abc.s"), "kept");
  EXPECT_STREQ(handoff().menuSetName(), "KORVANE.SET");
}

TEST_F(MenuSetManagementTest, NamesThatSwitchMenuSetsRefuses) {
  struct Case {
    const char* typed;  // behind the "C:\" that the field starts with
    const char* message;
  };
  const Case cases[] = {
      {"WORK.MNU", "A menu set file must have the extension 'SET'"},
      {"TOOLONGNAME.SET", "You must enter a valid filename."},
      {"NOPE\\", "The specified directory can't be found."},
      {"A/B.SET", "This is not a valid path or wildcard specification."},
      {"/MENUS", "This is not a valid path or wildcard specification."},
      {"/MENUS\\", "The specified directory can't be found."},
      {"MISSING", "The specified menu set was not found."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    WriteSet("", "KORVANE.SET", "program First = ,N,first\n");
    WriteSet("menus", "WORK.SET", "program Work = ,N,work\n");
    Boot();
    Keys({key::kF4, '3'});
    Type(c.typed);
    Keys({key::kEnter, key::kEsc});
    Pause();
    Keys({key::kEsc});
    EXPECT_EQ(RunShell(), 0);
    EXPECT_TRUE(Shown(c.message));
    EXPECT_STREQ(handoff().menuSetName(), "KORVANE.SET");
  }
}

TEST_F(MenuSetManagementTest, SwitchingLoadsTheSetInItsDirectory) {
  WriteSet("", "KORVANE.SET", "program First = ,N,first\n");
  WriteSet("menus", "WORK.SET", "program Work = ,N,work\nprogram More = ,N,more\n");
  Boot();
  Keys({key::kF4, '3'});
  Type("menus\\work.set");
  Keys({key::kEnter});
  EXPECT_EQ(RunShell(), 0);
  EXPECT_TRUE(Shown("New menu set name: C:\\menus\\work.set"));
  EXPECT_STREQ(handoff().menuSetDir(), "C:\\MENUS");
  EXPECT_STREQ(handoff().menuSetName(), "work.set");
  EXPECT_STREQ(TheShell().menuSetPath, "C:\\MENUS\\work.set");
  EXPECT_EQ(TheNavigation().currentMenu->itemCount, 2);
  EXPECT_EQ(handoff().linkDepth(), 0);
  // The pull-down that the switch left gave back its help context.
  EXPECT_EQ(HelpContext().depth, 0);
}

TEST_F(MenuSetManagementTest, TheBarAfterASwitchShowsNoEntryOpen) {
  WriteSet("", "KORVANE.SET", "program First = ,N,first\n");
  WriteSet("", "WORK.SET", "link Back = KORVANE.SET\n");
  Boot();
  // Switched from the F4 pull-down, then down the link: the linked set's
  // bar offers the way back, which it leaves out while an entry is open.
  Keys({key::kF4, '3'});
  Type("WORK");
  Keys({key::kEnter, '1'});
  EXPECT_EQ(RunShell(), 0);
  EXPECT_EQ(handoff().linkDepth(), 1);
  EXPECT_TRUE(TitleShows("Back"));
  EXPECT_EQ(LastRow(1).substr(63), "Esc-Previous menu");
}

TEST_F(MenuSetManagementTest, ADirectoryOpensThePickerOnItsSets) {
  WriteSet("", "KORVANE.SET", "program First = ,N,first\n");
  WriteSet("menus", "WORK.SET", "program Work = ,N,work\n");
  dir_.WriteFile("menus/notes.txt", "");
  Boot();
  // "MENUS\" behind "C:\": the picker lists ".." and WORK.SET; the form
  // comes back with the picked set for a second Enter.
  Keys({key::kF4, '3'});
  Type("MENUS\\");
  Keys({key::kEnter, key::kDown, key::kEnter, key::kEnter});
  EXPECT_EQ(RunShell(), 0);
  EXPECT_TRUE(Shown("Files in C:\\MENUS\\*.SET"));
  EXPECT_FALSE(Shown("NOTES"));
  EXPECT_TRUE(Shown("New menu set name: C:\\MENUS\\WORK.SET"));
  EXPECT_STREQ(TheShell().menuSetPath, "C:\\MENUS\\WORK.SET");
}

TEST_F(MenuSetManagementTest, FiveLevelsOfLinksAndTheWayBack) {
  WriteChain();
  Boot();
  // Down five levels, each by its second item; a sixth is refused and the
  // menu stays; then Esc five times, up to the top.
  Keys({'2', '2', '2', '2', '2', '2', key::kEsc});
  Pause();
  Keys({key::kEsc, key::kEsc, key::kEsc, key::kEsc, key::kEsc});
  EXPECT_EQ(RunShell(), 0);
  EXPECT_TRUE(Shown("Linked menu sets can be only 5 levels deep."));
  EXPECT_FALSE(Shown("1. P6"));
  // Each level was shown under the linking item's name, and each Esc came
  // back onto the item that had linked down.
  for (int level = 5; level >= 1; --level) {
    SCOPED_TRACE(level);
    EXPECT_TRUE(ShownTogether("Level " + std::to_string(level), "   1. P" + std::to_string(level)));
    if (level < 5) {
      EXPECT_TRUE(ShownTogether("Level " + std::to_string(level),
                                "► 2. Level " + std::to_string(level + 1)));
    }
  }
  EXPECT_EQ(handoff().linkDepth(), 0);
  EXPECT_STREQ(handoff().menuSetName(), "KORVANE.SET");
  EXPECT_EQ(TheNavigation().currentMenu->cursorIndex, 1);
  EXPECT_TRUE(TheShell().topLevel);
  EXPECT_EQ(LastRow(1).substr(70), "Alt-X Exit");
}

TEST_F(MenuSetManagementTest, CtrlHomeGoesToTheTopOfTheChain) {
  WriteChain();
  Boot();
  Keys({'2', '2', '2', key::kCtrlHome});
  EXPECT_EQ(RunShell(), 0);
  EXPECT_EQ(handoff().linkDepth(), 0);
  EXPECT_STREQ(handoff().menuSetName(), "KORVANE.SET");
  EXPECT_TRUE(TheShell().topLevel);
  EXPECT_EQ(LastRow(1).substr(70), "Alt-X Exit");
}

TEST_F(MenuSetManagementTest, AProgramRunFromTheFourthLinkedSetComesBackToItsItem) {
  WriteChain();
  Boot();
  Keys({'2', '2', '2', '2', '1'});
  ASSERT_EQ(RunShell(), 2);
  EXPECT_EQ(handoff().linkDepth(), 4);
  const uint8_t* command = handoff().commandBuffer();
  EXPECT_NE(std::string(reinterpret_cast<const char*>(command + 1), command[0]).find("/C p4"),
            std::string::npos);
  // Back from the program: the same item of the same set, under its title.
  // The opening wipe looks at the keyboard as it goes; Esc is typed once the
  // menu is shown, and it goes up to the third set, onto its link.
  bool typed = false;
  machine().console().onPoll = [&] {
    platform::InputEvent event;
    if (typed) return;
    if (std::string(TheNavigation().title) == "Level 4") {
      EXPECT_STREQ(TheShell().menuSetPath, "C:\\L4.SET");
      EXPECT_EQ(TheNavigation().currentMenu->cursorIndex, 0);
      EXPECT_EQ(handoff().linkDepth(), 4);
      event.kind = platform::InputEvent::Kind::kKey;
      event.key = key::kEsc;
      typed = true;
    } else {
      // Nothing typed yet: the look takes a moment without a key.
      event.kind = platform::InputEvent::Kind::kResize;
    }
    machine().console().events.push_front(event);
  };
  EXPECT_EQ(RunShell(), 0);
  machine().console().onPoll = nullptr;
  EXPECT_TRUE(typed);
  EXPECT_EQ(handoff().linkDepth(), 3);
  EXPECT_STREQ(TheShell().menuSetPath, "C:\\L3.SET");
  EXPECT_EQ(TheNavigation().currentMenu->cursorIndex, 1);
  EXPECT_TRUE(TitleShows("Level 3")) << LastRow(0);
}

TEST_F(MenuSetManagementTest, AParentSetThatChangedEndsTheChain) {
  WriteChain();
  std::vector<std::string> errors;
  // L1.SET without its first item: the linking item starts elsewhere.
  const auto changed = CompileMenuSet("link Level 2 = L2.SET\n", "changed", errors);
  ASSERT_TRUE(changed);
  Boot();
  // Two levels down, then L1.SET changes while L2.SET is shown, then Esc.
  bool rewritten = false;
  machine().console().onPoll = [&] {
    if (rewritten || std::string(TheNavigation().title) != "Level 2") return;
    dir_.WriteFile("l1.set", std::string(changed->begin(), changed->end()));
    rewritten = true;
  };
  Keys({'2', '2', key::kEsc, key::kEsc});
  EXPECT_EQ(RunShell(), 0);
  machine().console().onPoll = nullptr;
  EXPECT_TRUE(rewritten);
  EXPECT_TRUE(Shown("Korvane can't get back to the previous menu set."));
  EXPECT_EQ(handoff().linkDepth(), 0);
  // The set shown is the top of a new chain.
  EXPECT_STREQ(handoff().menuSetName(), "L2.SET");
  EXPECT_TRUE(TheShell().topLevel);
  EXPECT_EQ(LastRow(1).substr(70), "Alt-X Exit");
}

TEST_F(MenuSetManagementTest, ALinkedItemIsAddedWithItsExtension) {
  WriteSet("", "KORVANE.SET", "program First = ,N,first\n");
  WriteSet("", "SALES.SET", "");
  Boot();
  Keys({kAltA, '3'});
  Type("Sales");
  // The name field starts with "C:\", typed over from its first column.
  Keys({key::kTab});
  Type("SALES");
  Keys({key::kEnter});
  EXPECT_EQ(RunShell(), 0);
  EXPECT_TRUE(Shown("Menu set filename: C:\\"));
  EXPECT_EQ(SetNow(), "program First = ,N,first\nlink Sales = SALES.SET\n");
  ExpectRoundTrip();
}

}  // namespace
}  // namespace korvane
