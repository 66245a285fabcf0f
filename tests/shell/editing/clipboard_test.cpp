// Cut, copy and paste through CLIP.SET in whole runs of the shell: the
// selection, the clipboard file read back, pasting across menus and sets,
// and what a failure puts back.

#include "shell/editing/clipboard.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>

#include "shell/menus/menu_screen.h"
#include "tests/shell/editing/editing_fixture.h"

namespace korvane {
namespace {

using testing::kAltC;
using testing::kAltD;
using testing::kAltP;

// The helper counts from the first item, so it belongs right after Boot(): Down reaches item 2,
// marking it moves to 3, and Down reaches 4.
class ClipboardTest : public testing::EditingTest {
 protected:
  // Selects the second and fourth items (Alt-S moves on to the next item).
  void SelectSecondAndFourth() { Keys({key::kDown, key::kAltS, key::kDown, key::kAltS}); }
};

// "Two" nests two levels deep, so cutting or copying it shows whether a whole tree travels with
// its item. The sets read back show nesting by indentation alone, without the "end" lines.
constexpr char kFive[] =
    "program One = ,N,1\n"
    "submenu Two\n"
    "  program Inside = ,N,in\n"
    "  submenu Deeper\n"
    "    program Deepest = ,N,d\n"
    "  end\n"
    "end\n"
    "program Three = ,N,3\n"
    "program Four = ,N,4\n"
    "program Five = ,N,5\n";

TEST_F(ClipboardTest, CutTakesTheSelectedItemsWithTheirTreesAndPasteBringsThemBack) {
  WriteSet("", "KORVANE.SET", kFive);
  Boot();
  // The cut and the paste happen in separate runs, so the items can only come back through
  // CLIP.SET on disk.
  SelectSecondAndFourth();
  Keys({kAltD});
  EXPECT_EQ(RunShell(), 0);
  EXPECT_EQ(SetNow(), "program One = ,N,1\nprogram Three = ,N,3\nprogram Five = ,N,5\n");
  EXPECT_EQ(SetNow("CLIP.SET"),
            "submenu Two\n"
            "  program Inside = ,N,in\n"
            "  submenu Deeper\n"
            "    program Deepest = ,N,d\n"
            "program Four = ,N,4\n");
  ExpectRoundTrip();
  ExpectRoundTrip("clip.set");

  // Pasted twice behind "Three": the same items each time.
  Boot();
  // After the cut the menu is One, Three, Five, so a single Down lands on "Three". Two pastes of
  // two items make seven, well within the limit of 14.
  Keys({key::kDown, kAltP, kAltP});
  EXPECT_EQ(RunShell(), 0);
  EXPECT_EQ(SetNow(),
            "program One = ,N,1\n"
            "program Three = ,N,3\n"
            "submenu Two\n"
            "  program Inside = ,N,in\n"
            "  submenu Deeper\n"
            "    program Deepest = ,N,d\n"
            "program Four = ,N,4\n"
            "submenu Two\n"
            "  program Inside = ,N,in\n"
            "  submenu Deeper\n"
            "    program Deepest = ,N,d\n"
            "program Four = ,N,4\n"
            "program Five = ,N,5\n");
  ExpectRoundTrip();
}

TEST_F(ClipboardTest, CopyLeavesTheMenuAndClearsTheMarks) {
  WriteSet("", "KORVANE.SET", kFive);
  const std::string before = dir_.ReadFile("korvane.set");
  Boot();
  SelectSecondAndFourth();
  Keys({kAltC});
  EXPECT_EQ(RunShell(), 0);
  // The file is compared byte for byte, so even a rewrite that left the same items but other bytes
  // would fail here.
  EXPECT_EQ(dir_.ReadFile("korvane.set"), before);
  // The marks are checked in the menu still in memory after the run, since the unchanged file says
  // nothing about them.
  for (const MenuItem* item = TheNavigation().currentMenu->firstItem; item; item = item->next) {
    EXPECT_EQ(item->selectionMark, 0) << item->name;
  }
  EXPECT_EQ(SetNow("CLIP.SET"),
            "submenu Two\n"
            "  program Inside = ,N,in\n"
            "  submenu Deeper\n"
            "    program Deepest = ,N,d\n"
            "program Four = ,N,4\n");
  ExpectRoundTrip("clip.set");
}

TEST_F(ClipboardTest, PasteIntoAnotherSetAndIntoASubmenu) {
  WriteSet("", "KORVANE.SET", kFive);
  WriteSet("", "OTHER.SET", "program Alone = ,N,a\nsubmenu Empty\nend\n");
  Boot();
  // Three Downs lead from "One" to "Four", the only item copied.
  Keys({key::kDown, key::kDown, key::kDown, key::kAltS, kAltC});
  EXPECT_EQ(RunShell(), 0);
  Boot();
  SetLoaderName("OTHER");
  // Into the empty submenu (at its front), then behind "Alone".
  Keys({'2', kAltP, key::kEsc, key::kUp, kAltP});
  EXPECT_EQ(RunShell(), 0);
  EXPECT_EQ(SetNow("OTHER.SET"),
            "program Alone = ,N,a\n"
            "program Four = ,N,4\n"
            "submenu Empty\n"
            "  program Four = ,N,4\n");
  ExpectRoundTrip("other.set");
}

TEST_F(ClipboardTest, NothingSelectedAndBadClipboards) {
  struct Case {
    const char* what;
    const char* clipboard;  // null: no CLIP.SET
    KeyCode key;
    const char* message;
    size_t cutTo = 0;  // a clipboard of kFive cut to this many bytes
  };
  // The order of the rows matters: the scratch directory is shared by all cases and no row deletes
  // CLIP.SET, so "no clipboard" must come before the rows that write one. It also relies on the
  // refused cut and copy leaving no clipboard file behind.
  const Case cases[] = {
      {"cut, nothing selected", nullptr, kAltD, "There are no selected menu items."},
      {"copy, nothing selected", nullptr, kAltC, "There are no selected menu items."},
      {"no clipboard", nullptr, kAltP, "Korvane can't find the clipboard."},
      {"not a clipboard", "It is not a menu set at all, this text.", kAltP,
       "The clipboard file is bad."},
      {"a clipboard that ends early", nullptr, kAltP, "Korvane can't read the clipboard.", 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteSet("", "KORVANE.SET", kFive);
    if (c.clipboard != nullptr) dir_.WriteFile("clip.set", c.clipboard);
    if (c.cutTo != 0) {
      // A valid set is written first and then cut to 150 bytes of its compiled form, not of the
      // text in kFive. The start is therefore genuine and the reading fails further on, which
      // gives a different message from a file that was never a set.
      WriteSet("", "CLIP.SET", kFive);
      dir_.WriteFile("clip.set", dir_.ReadFile("clip.set").substr(0, c.cutTo));
    }
    const std::string before = dir_.ReadFile("korvane.set");
    Boot();
    // Esc closes the message box so that the run can end.
    Keys({c.key, key::kEsc});
    EXPECT_EQ(RunShell(), 0);
    EXPECT_TRUE(Shown(c.message));
    EXPECT_EQ(dir_.ReadFile("korvane.set"), before);
  }
}

// The clipboard of three items is written once and serves both rounds. Eleven items plus three
// make exactly 14 and are accepted; twelve plus three would make 15, so the paste is refused.
TEST_F(ClipboardTest, PastingPastFourteenItemsIsRefused) {
  std::string clipboard = "program A = ,N,a\nprogram B = ,N,b\nprogram C = ,N,c\n";
  WriteSet("", "CLIP.SET", clipboard);
  for (const int items : {11, 12}) {
    SCOPED_TRACE(items);
    std::string set;
    for (int i = 1; i <= items; ++i) set += "program P" + std::to_string(i) + " = ,N,p\n";
    WriteSet("", "KORVANE.SET", set);
    Boot();
    Keys({kAltP, key::kEsc});
    EXPECT_EQ(RunShell(), 0);
    // Comparing with items == 12 checks both directions: the message must appear for 12 and must
    // not appear for 11.
    EXPECT_EQ(Shown("You can't have more than 14 items on a menu."), items == 12);
    // A refused paste adds nothing at all: the menu stays at 12 rather than being filled up to 14.
    EXPECT_EQ(TheNavigation().currentMenu->itemCount, items == 12 ? 12 : 14);
  }
}

TEST_F(ClipboardTest, ACutThatCannotBeSavedPutsTheItemsBackInPlace) {
  WriteSet("", "KORVANE.SET", kFive);
  const std::string before = dir_.ReadFile("korvane.set");
  Boot();
  // The set is made read-only only after WriteSet() has written it, and before the run, so it is
  // the save during the cut that fails.
  ASSERT_EQ(chmod(dir_.PathOf("korvane.set").c_str(), 0444), 0);
  SelectSecondAndFourth();
  Keys({kAltD, key::kEsc});
  EXPECT_EQ(RunShell(), 0);
  EXPECT_TRUE(Shown("because it is read-only."));
  EXPECT_EQ(dir_.ReadFile("korvane.set"), before);
  // The unchanged file does not prove that the menu in memory was restored, so the list is walked
  // as well: order, names and numbers 1 to 5 must all be as before the cut.
  const Menu* menu = TheNavigation().currentMenu;
  const char* const names[] = {"One", "Two", "Three", "Four", "Five"};
  int index = 0;
  for (const MenuItem* item = menu->firstItem; item; item = item->next, ++index) {
    // Stops the walk before names[] is read past its end if the list is too long or loops; the
    // count after the loop catches one that is too short.
    ASSERT_LT(index, 5);
    EXPECT_STREQ(item->name, names[index]);
    EXPECT_EQ(item->number, index + 1);
  }
  EXPECT_EQ(index, 5);
}

}  // namespace
}  // namespace korvane
