#include <gtest/gtest.h>

#include "shell/config/config.h"
#include "shell/files/file_manager.h"
#include "tests/shell/files/file_manager_fixture.h"

namespace korvane::testing {
namespace {

constexpr KeyCode kAltC = 0x2E00;

class SelectionSortTest : public FileManagerTest {
 protected:
  // The names on the list rows of `screen`, in order.
  static std::vector<std::string> Names(const ScreenCells& screen) {
    // Reads the 11 list rows, 12 columns each from column 16. Inner padding stays, so EARLY.C
    // comes back as "EARLY   .C"; blank rows are dropped.
    std::vector<std::string> names;
    for (int i = 0; i < 11; ++i) {
      std::string name = DialogScreen::TextAt(screen, 16, 8 + i, 12);
      while (!name.empty() && name.back() == ' ') name.pop_back();
      if (!name.empty()) names.push_back(name);
    }
    return names;
  }
  static std::string Total(const ScreenCells& screen) { return At(screen, 20, 35, 24); }
};

TEST_F(SelectionSortTest, SelectingKeepsTheTotal) {
  AddFile("A.TXT", 100);
  AddFile("B.TXT", 250);
  AddFile("C.TXT", 7);
  AddDirectory("SUB");
  // Down past KORVANE and SUB to A.TXT; Alt-S twice (A and B), then back up
  // to B and unselect it.
  screen_.Keys({key::kDown, key::kDown, key::kAltS, key::kAltS, key::kUp, key::kAltS});
  // This is key 6, so seen[6] shows what the last Alt-S left: 350 - 250 = 100.
  screen_.Keys({key::kNone});
  screen_.Keys({key::kEsc, key::kEnter});
  OpenFileManager("*.*", false);
  const auto& seen = screen_.InputScreens();
  EXPECT_EQ(Total(seen[3]), "Total selected:      100");
  EXPECT_EQ(Total(seen[4]), "Total selected:      350");
  EXPECT_EQ(Total(seen[6]), "Total selected:      100");
  // Row 10 is the third entry, after KORVANE and SUB; the marker stands in column 15, just before
  // the name.
  EXPECT_EQ(At(seen[6], 10, 14, 3), " *A");
  EXPECT_EQ(At(seen[6], 10, 16, 5), "A    ");
  // Esc with a selection asks first.
  EXPECT_TRUE(EverShown(screen_, "You have files selected."));
  EXPECT_TRUE(screen_.AllInputTaken());
}

TEST_F(SelectionSortTest, LeavingADirectoryWithASelectionStartsTheTotalAgain) {
  AddFile("A.TXT", 100);
  AddFile("SUB\\X.TXT", 1);
  // KORVANE, SUB, A.TXT: mark A.TXT, go back up to SUB and open it; the
  // Caution box is confirmed, the marks go, and so does their total.
  screen_.Keys({key::kDown, key::kDown, key::kAltS, key::kUp, key::kEnter});
  screen_.Keys({key::kEnter});
  screen_.Keys({key::kNone});
  screen_.Keys({key::kEsc});
  OpenFileManager("*.*", false);
  EXPECT_TRUE(EverShown(screen_, "You have files selected."));
  bool inSub = false;
  for (const ScreenCells& seen : screen_.InputScreens()) {
    if (!Shows(seen, "Files in D:\\SUB\\*.*")) continue;
    inSub = true;
    EXPECT_EQ(Total(seen), "Total selected:        0");
  }
  EXPECT_TRUE(inSub);
  EXPECT_TRUE(screen_.AllInputTaken());
}

TEST_F(SelectionSortTest, SelectionRefusals) {
  AddFile("A.TXT", 100);
  AddFile("SUB\\X.TXT", 1);
  (void)screen_.machine().dos().ChangeDirectory("D:\\SUB");
  // ".." cannot be marked; X.TXT is; then ".." again and Alt-S.
  screen_.Keys({key::kAltS, key::kDown, key::kAltS, key::kUp, key::kAltS});
  screen_.Keys({key::kUp, key::kUp});
  // Alt-U drops the selection, so that the Esc after it leaves without a question.
  screen_.Keys({key::kAltU, key::kEsc});
  OpenFileManager("*.*", false);
  EXPECT_EQ(At(screen_.InputScreens()[2], 8, 14, 4), "  ..");
  EXPECT_EQ(Total(screen_.InputScreens()[3]), "Total selected:        1");
  EXPECT_FALSE(EverShown(screen_, "You can't select both files and directories."));
  EXPECT_TRUE(screen_.AllInputTaken());
}

TEST_F(SelectionSortTest, BothKindsAreRefused) {
  AddFile("A.TXT", 100);
  AddDirectory("SUB");
  // KORVANE, SUB, A.TXT: mark SUB, then try A.TXT.
  screen_.Keys({key::kDown, key::kAltS, key::kAltS, key::kEsc, key::kAltU, key::kEsc});
  OpenFileManager("*.*", false);
  EXPECT_TRUE(EverShown(screen_, "You can't select both files and directories."));
  EXPECT_TRUE(screen_.AllInputTaken());
}

TEST_F(SelectionSortTest, PendingCommandWaitsForASelection) {
  AddFile("A.TXT", 100);
  // The three Escs close the message box, clear the prompt and leave the file manager, in that
  // order.
  screen_.Keys({kAltC, key::kF10, key::kEsc, key::kEsc, key::kEsc});
  OpenFileManager("*.*", false);
  const auto& seen = screen_.InputScreens();
  EXPECT_EQ(DialogScreen::Text(seen[1], 24).substr(0, 40),
            " Select files to copy, then press F10.  ");
  EXPECT_TRUE(Shows(seen[2], "You must select some files first."));
  // The prompt is still there after the box; Esc clears it.
  EXPECT_EQ(DialogScreen::Text(seen[3], 24).substr(0, 40),
            " Select files to copy, then press F10.  ");
  EXPECT_FALSE(Shows(seen[4], "Select files to copy"));
  EXPECT_TRUE(screen_.AllInputTaken());
}

TEST_F(SelectionSortTest, TheFourSortOrders) {
  // The stamps cross from 1999 to 2000, where two-digit years run from 99 to 00, and include 0:30,
  // shown as 12:30a yet earlier than 1:15. Equal sizes and extensions make ties.
  AddFile("OLD.DOC", 300, {1999, 12, 31, 23, 0});
  AddFile("NEW.TXT", 10, {2001, 1, 1, 1, 0});
  AddFile("MID", 300, {2000, 6, 15, 12, 5});
  AddFile("MORN.C", 20, {2000, 6, 15, 11, 59});
  AddFile("EARLY.C", 20, {2000, 6, 15, 0, 30});
  AddFile("LATER.C", 20, {2000, 6, 15, 1, 15});
  AddDirectory("ZED");
  struct Case {
    char item;  // the item's number in Display options
    std::vector<std::string> names;
  };
  // By name, by extension (none first), newest first and largest first. Directories lead in each,
  // and ties in extension or size fall back to the name: at 300 bytes MID precedes OLD.DOC.
  const Case cases[] = {
      {'3',
       {"KORVANE", "ZED", "EARLY   .C", "LATER   .C", "MID", "MORN    .C", "NEW     .TXT",
        "OLD     .DOC"}},
      {'4',
       {"KORVANE", "ZED", "MID", "EARLY   .C", "LATER   .C", "MORN    .C", "OLD     .DOC",
        "NEW     .TXT"}},
      {'5',
       {"KORVANE", "ZED", "NEW     .TXT", "MID", "MORN    .C", "LATER   .C", "EARLY   .C",
        "OLD     .DOC"}},
      {'6',
       {"KORVANE", "ZED", "MID", "OLD     .DOC", "EARLY   .C", "LATER   .C", "MORN    .C",
        "NEW     .TXT"}},
  };
  (void)screen_.machine().dos().MakeDirectory("D:\\ZED");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    screen_.Keys({key::kF4, static_cast<KeyCode>(c.item), key::kEsc});
    OpenFileManager("*.*", false);
    // The last recorded screen is the one on which this round's closing Esc was pressed, after the
    // new order took effect.
    EXPECT_EQ(Names(screen_.InputScreens().back()), c.names);
  }
}

// Names that differ only in the last byte of a key, made in the wrong order,
// and ".." ahead of a directory that sorts before it: every order keeps ".."
// first and tells the names apart by that byte.
TEST_F(SelectionSortTest, EveryKeyCountsToItsLastByteAndTheParentStaysFirst) {
  AddDirectory("SUB\\ZED");
  AddDirectory("SUB\\!OLD");
  AddFile("SUB\\NOTE.TXB", 300);
  AddFile("SUB\\NOTE.TXA", 300);
  AddFile("SUB\\ABCDEFGB.X", 5);
  AddFile("SUB\\ABCDEFGA.X", 5);
  AddFile("SUB\\X2.DAT", 301);
  AddFile("SUB\\X1.DAT", 300);
  (void)screen_.machine().dos().ChangeDirectory("D:\\SUB");
  struct Case {
    char item;  // the item's number in Display options
    std::vector<std::string> files;
  };
  const std::vector<std::string> byName = {"ABCDEFGA.X",   "ABCDEFGB.X",   "NOTE    .TXA",
                                           "NOTE    .TXB", "X1      .DAT", "X2      .DAT"};
  const Case cases[] = {
      {'3', byName},
      {'4',
       {"X1      .DAT", "X2      .DAT", "NOTE    .TXA", "NOTE    .TXB", "ABCDEFGA.X",
        "ABCDEFGB.X"}},
      {'5', byName},  // one date and time for all
      {'6',
       {"X2      .DAT", "NOTE    .TXA", "NOTE    .TXB", "X1      .DAT", "ABCDEFGA.X",
        "ABCDEFGB.X"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    screen_.Keys({key::kF4, static_cast<KeyCode>(c.item), key::kEsc});
    OpenFileManager("*.*", false);
    std::vector<std::string> expected = {"..", "!OLD", "ZED"};
    expected.insert(expected.end(), c.files.begin(), c.files.end());
    EXPECT_EQ(Names(screen_.InputScreens().back()), expected);
  }
}

}  // namespace
}  // namespace korvane::testing
