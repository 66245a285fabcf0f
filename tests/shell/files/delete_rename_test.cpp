/*
 * Plays whole file manager sessions from queued keystrokes against drive D: and checks what
 * deleting, renaming and making a directory do. A test queues its keys and typed names first,
 * because OpenFileManager reads them while it runs; Run adds the last Esc and opens it. Afterwards
 * the messages shown on the way, the files on the drive and the last screen are compared, and
 * AllInputTaken proves that no key was left over.
 */
#include <gtest/gtest.h>

#include "shell/files/file_manager.h"
#include "tests/shell/files/file_manager_fixture.h"

namespace korvane::testing {
namespace {

constexpr KeyCode kAltD = 0x2000;
constexpr KeyCode kAltR = 0x1300;

// D:\WORK holds .., EMPTY, FULL, A.TXT, B.TXT, LETTER.TXT, RO.TXT.
class DeleteRenameTest : public FileManagerTest {
 protected:
  DeleteRenameTest() {
    AddText("WORK\\A.TXT", "a");
    AddText("WORK\\B.TXT", "b");
    AddText("WORK\\LETTER.TXT", "dear");
    AddText("WORK\\RO.TXT", "ro");
    // No AddDirectory is needed for FULL: adding a file inside it brings the directory along.
    AddText("WORK\\FULL\\IN.TXT", "in");
    AddDirectory("WORK\\EMPTY");
    (void)screen_.machine().dos().SetAttributes("D:\\WORK\\RO.TXT", 0x01);
    (void)screen_.machine().dos().ChangeDirectory("D:\\WORK");
  }
  // The closing Esc leaves at once only if nothing is selected, so a test that may still have a
  // selection ends its keys with Alt-U.
  void Run(std::initializer_list<KeyCode> keys) {
    screen_.Keys(keys);
    screen_.Keys({key::kEsc});
    OpenFileManager("*.*", false);
  }
};

// Alt-S also moves the highlight down one entry: after A.TXT it stands on B.TXT, so two Downs
// reach RO.TXT. Enter confirms the deletion and F10 answers the message about RO.TXT.
TEST_F(DeleteRenameTest, DeletingFilesAsksOnceAndReportsEachFailure) {
  // A.TXT and RO.TXT: Down to A.TXT (fourth), Alt-S, Down twice to RO.TXT.
  Run({key::kDown, key::kDown, key::kDown, key::kAltS, key::kDown, key::kDown, key::kAltS, kAltD,
       key::kEnter, key::kF10, key::kAltU});
  EXPECT_TRUE(EverShown(screen_, "You are about to delete 2 files "));
  EXPECT_TRUE(EverShown(screen_, "Can't delete D:\\WORK\\RO.TXT"));
  EXPECT_TRUE(EverShown(screen_, "because it is a read-only, hidden, or system file."));
  EXPECT_FALSE(Exists("WORK\\A.TXT"));
  EXPECT_TRUE(Exists("WORK\\RO.TXT"));
  EXPECT_FALSE(Shows(screen_.Last(), Boxed("A       .TXT |")));
  EXPECT_TRUE(Shows(screen_.Last(), Boxed("B       .TXT |")));
  EXPECT_TRUE(screen_.AllInputTaken());
}

TEST_F(DeleteRenameTest, EscapeAtTheQuestionDeletesNothing) {
  Run({key::kDown, key::kDown, key::kDown, key::kAltS, kAltD, key::kEsc, key::kAltU});
  EXPECT_TRUE(EverShown(screen_, "You are about to delete 1 file "));
  // For files the count is followed by a blank, not by the full stop that ends the question about
  // directories.
  EXPECT_FALSE(EverShown(screen_, "You are about to delete 1 file."));
  EXPECT_TRUE(Exists("WORK\\A.TXT"));
  EXPECT_TRUE(screen_.AllInputTaken());
}

TEST_F(DeleteRenameTest, DeletingDirectories) {
  // F3, "Select all directories" (2), Alt-D.
  Run({key::kF3, '2', kAltD, key::kEnter, key::kEsc, key::kAltU});
  // The count is 2, EMPTY and FULL: the parent entry is not selected with them.
  EXPECT_TRUE(EverShown(screen_, "You are about to delete 2 directories."));
  EXPECT_TRUE(EverShown(screen_, "You can't delete directory D:\\WORK\\FULL"));
  EXPECT_TRUE(EverShown(screen_, "because it isn't empty."));
  EXPECT_FALSE(Exists("WORK\\EMPTY"));
  EXPECT_TRUE(Exists("WORK\\FULL\\IN.TXT"));
  EXPECT_TRUE(screen_.AllInputTaken());
}

TEST_F(DeleteRenameTest, RenamingChecksTheNewName) {
  // LETTER.TXT is the sixth entry.
  screen_.Keys({key::kDown, key::kDown, key::kDown, key::kDown, key::kDown, key::kAltS, kAltR});
  screen_.Type("letter.txt\r");
  // Esc closes the message, and Ctrl-Backspace empties the field so that the next name isn't added
  // to the refused one.
  screen_.Keys({key::kEsc, key::kCtrlBackspace});
  screen_.Type("empty\r");
  screen_.Keys({key::kEsc, key::kCtrlBackspace});
  screen_.Type("X\\Y\r");
  screen_.Keys({key::kEsc, key::kCtrlBackspace});
  screen_.Type("NOTES.\r");
  Run({key::kAltU});
  EXPECT_TRUE(EverShown(screen_, "Rename LETTER.TXT"));
  EXPECT_TRUE(EverShown(screen_, "The new name can't be the same as the old name."));
  EXPECT_TRUE(EverShown(screen_, "EMPTY already exists."));
  EXPECT_TRUE(EverShown(screen_, "Backslashes (\\) are not allowed for this feature."));
  // The trailing dot of the typed name is dropped.
  EXPECT_EQ(Contents("WORK\\NOTES"), "dear");
  EXPECT_FALSE(Exists("WORK\\LETTER.TXT"));
  EXPECT_TRUE(Shows(screen_.Last(), Boxed("NOTES        |")));
  EXPECT_TRUE(screen_.AllInputTaken());
}

TEST_F(DeleteRenameTest, RenamingOverAFileAsksAndTakesItsEntryOut) {
  screen_.Keys({key::kDown, key::kDown, key::kDown, key::kAltS, kAltR});
  screen_.Type("B.TXT\r");
  Run({key::kEnter, key::kAltU});
  EXPECT_TRUE(EverShown(screen_, "About to replace D:\\WORK\\B.TXT"));
  EXPECT_EQ(Contents("WORK\\B.TXT"), "a");
  EXPECT_FALSE(Exists("WORK\\A.TXT"));
  // Four files less the replaced one; the padding to 15 characters also catches remains of a
  // longer text.
  EXPECT_EQ(At(screen_.Last(), 20, 13, 15), "  3 files      ");
  EXPECT_TRUE(screen_.AllInputTaken());
}

TEST_F(DeleteRenameTest, MakeADirectoryShowsItInPlace) {
  // F3, "Make a directory" (4): NEWDIR, then a name that a file has.
  screen_.Keys({key::kF3, '4'});
  screen_.Type("newdir\r");
  screen_.Keys({key::kF3, '4'});
  screen_.Type("A.TXT\r");
  screen_.Keys({key::kEsc, key::kEsc});
  Run({});
  EXPECT_TRUE(Exists("WORK\\NEWDIR"));
  EXPECT_TRUE(EverShown(screen_, "A.TXT already exists."));
  // .., EMPTY, FULL, NEWDIR: the new one highlighted on the fourth row.
  EXPECT_EQ(ListRow(screen_.Last(), 3).substr(0, 9), "\x10 NEWDIR ");
  // Unlike the deletion count, this total includes the parent entry.
  EXPECT_EQ(At(screen_.Last(), 21, 13, 15), "  4 <DIR>s     ");
  EXPECT_TRUE(screen_.AllInputTaken());
}

}  // namespace
}  // namespace korvane::testing
