/*
 * Runs the file, date and time commands on a scratch host directory that serves as drive C, and
 * checks both the screen text and the files left on the host. A test gets a fresh directory and
 * session, but its lines share them, so files, current directory and unread keys carry over from
 * one line to the next. Answers are queued before the line that asks for them.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "tests/command/command_session.h"
#include "tests/support/scratch_directory.h"

namespace korvane::command {
namespace {

using korvane::testing::ScratchDirectory;

// The lines of a command's output.
std::vector<std::string> Lines(const std::string& text) {
  // A line counts when its LF is found, so text after the last LF is dropped: "a\nb" gives just
  // "a". Blank lines are kept as empty strings, which the checks of the dir layout rely on.
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// c_ is declared before session_ because the constructor passes its path to the session, and the
// directory must outlive the session.
class FileCommands : public ::testing::Test {
 protected:
  FileCommands() : session_("C=" + c_.path(), c_.path()) {}
  // Gives a file the local date and time that DOS shows for it.
  void SetStamp(const std::string& name, int year, int month, int day, int hour, int minute) {
    // std::tm counts years from 1900 and months from 0, so April 1991 becomes 91 and 3.
    std::tm when{};
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = hour;
    when.tm_min = minute;
    // Lets mktime work out whether daylight saving applied on that date; a fixed value could shift
    // the hour that dir shows.
    when.tm_isdst = -1;
    // The first entry is the access time and the second the modification time.
    const timespec times[2] = {{std::mktime(&when), 0}, {std::mktime(&when), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, c_.PathOf(name).c_str(), times, 0), 0);
  }
  ScratchDirectory c_;
  CommandSession session_;
};

// The rows run in one session and find keep.txt as the sole file, so a row that changed something
// could upset the later ones. The checks after the loop confirm that keep.txt is intact and that
// the failed copy and rename made no files.
TEST_F(FileCommands, BadInputGetsDosMessagesAndChangesNothing) {
  c_.WriteFile("keep.txt", "kept");
  struct Case {
    const char* line;
    const char* output;
  };
  const Case cases[] = {
      {"frobnicate", "Bad command or file name\n"},
      {"dir q:", "Invalid drive specification\n"},
      {"q:", "Invalid drive specification\n"},
      {"del nothing.txt", "File not found\n"},
      {"type nothing.txt", "File not found\n"},
      {"del", "Required parameter missing\n"},
      {"md", "Required parameter missing\n"},
      {"ren keep.txt", "Required parameter missing\n"},
      {"type a b", "Too many parameters\n"},
      {"cd a b", "Too many parameters\n"},
      {"dir /z", "Invalid switch - /Z\n"},
      {"cd nowhere", "Invalid directory\n"},
      {"rd nowhere", "Invalid path, not directory,\nor directory not empty\n"},
      {"copy keep.txt keep.txt", "File cannot be copied onto itself\n        0 file(s) copied\n"},
      {"copy nothing.txt x.txt", "File not found - nothing.txt\n        0 file(s) copied\n"},
      {"ren nothing.txt other.txt", "Duplicate file name or file not found\n"},
      {"if exist", "Syntax error\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(session_.Run(c.line), c.output);
  }
  // A copy of the files onto themselves stops at the first.
  c_.WriteFile("also.txt", "also");
  // Without a destination the files go to the current directory, which is where they already are.
  const std::string onto_themselves = session_.Run("copy *.txt");
  EXPECT_TRUE(
      onto_themselves.ends_with(".TXT\nFile cannot be copied onto itself\n"
                                "        0 file(s) copied\n"))
      << onto_themselves;
  // Three line ends are one file name, the message and the count. Going on to the second file
  // would add more. Which name comes first is left open, so the check above just looks for .TXT.
  EXPECT_EQ(std::count(onto_themselves.begin(), onto_themselves.end(), '\n'), 3) << onto_themselves;
  EXPECT_EQ(c_.ReadFile("keep.txt"), "kept");
  EXPECT_FALSE(c_.Exists("x.txt"));
  EXPECT_FALSE(c_.Exists("other.txt"));
}

TEST_F(FileCommands, CopyMakesJoinsAndReplacesFilesOnTheHost) {
  c_.WriteFile("a.txt", "alpha\r\n");
  c_.WriteFile("b.txt", "beta\r\n");
  c_.MakeDirectory("save");
  EXPECT_EQ(session_.Run("copy a.txt c.txt"), "        1 file(s) copied\n");
  EXPECT_EQ(c_.ReadFile("c.txt"), "alpha\r\n");
  EXPECT_EQ(session_.Run("copy a.txt+b.txt both.txt"), "        1 file(s) copied\n");
  // Joined files are text: they end in Ctrl-Z, as DOS writes them.
  EXPECT_EQ(c_.ReadFile("both.txt"), "alpha\r\nbeta\r\n\x1A");
  // The destination is also the first source, so a.txt has to be read before it is replaced. With
  // /b no Ctrl-Z is added.
  EXPECT_EQ(session_.Run("copy a.txt+b.txt a.txt /b"), "        1 file(s) copied\n");
  EXPECT_EQ(c_.ReadFile("a.txt"), "alpha\r\nbeta\r\n");
  // ? stands for one character: a.txt, b.txt and c.txt match but both.txt does not, hence the
  // count of 3.
  std::string listed = session_.Run("copy ?.txt save");
  EXPECT_NE(listed.find("A.TXT\n"), std::string::npos);
  EXPECT_NE(listed.find("B.TXT\n"), std::string::npos);
  EXPECT_NE(listed.find("        3 file(s) copied\n"), std::string::npos);
  EXPECT_EQ(c_.ReadFile("save/b.txt"), "beta\r\n");
  // A copy to the NUL device stores nothing but still counts as a file copied.
  EXPECT_EQ(session_.Run("copy save\\a.txt nul"), "        1 file(s) copied\n");
  EXPECT_EQ(session_.Run("copy /v b.txt checked.txt"), "        1 file(s) copied\n");
  EXPECT_EQ(c_.ReadFile("checked.txt"), "beta\r\n");
  EXPECT_EQ(session_.Run("copy b.txt con"), "beta\n        1 file(s) copied\n");
  // A read-only destination is refused and stays as it was.
  c_.WriteFile("locked.txt", "locked");
  // Without write permission on the host, the file is read-only to DOS.
  chmod(c_.PathOf("locked.txt").c_str(), 0444);
  EXPECT_EQ(session_.Run("copy b.txt locked.txt"), "Access denied\n        0 file(s) copied\n");
  EXPECT_EQ(c_.ReadFile("locked.txt"), "locked");
  // The refused copy must not leave a temporary file of this name.
  EXPECT_FALSE(c_.Exists("copy$$$$.tmp"));
}

// /A and /B hold for the name before them and the names after them: a
// source read as text stops at its Ctrl-Z, a destination written as text
// ends in one.
TEST_F(FileCommands, CopyReadsAndWritesEachNameAsItsSwitchesSay) {
  // The literal is split because a hex escape takes in as many hex digits as follow, and c and d
  // are hex digits.
  c_.WriteFile("z.bin", std::string("ab\x1A"
                                    "cd"));
  c_.WriteFile("t.txt", "t\r\n");
  struct Case {
    const char* line;
    std::string bytes;
  };
  // A single source is copied as binary by default, while joined ones are read as text, so
  // t.txt+z.bin stops after ab and gains a Ctrl-Z. With "z.bin /a out /b" the source ends before
  // its Ctrl-Z and the destination adds none, which leaves "ab".
  const Case cases[] = {
      {"copy z.bin out",
       "ab\x1A"
       "cd"},
      {"copy /a z.bin out", "ab\x1A"},
      {"copy z.bin out /a",
       "ab\x1A"
       "cd\x1A"},
      {"copy z.bin /a out /b", "ab"},
      {"copy /b z.bin out /a",
       "ab\x1A"
       "cd\x1A"},
      {"copy t.txt+z.bin out", "t\r\nab\x1A"},
      {"copy /b t.txt+z.bin out",
       "t\r\nab\x1A"
       "cd"},
      {"copy t.txt+z.bin /b out",
       "t\r\nab\x1A"
       "cd"},
      {"copy t.txt+z.bin out /b", "t\r\nab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(session_.Run(c.line), "        1 file(s) copied\n");
    // The rows write to the same file, so a short result after a long one also shows that the old
    // end is gone: the second row leaves 3 bytes where the first left 5.
    EXPECT_EQ(c_.ReadFile("out"), c.bytes);
  }
}

TEST_F(FileCommands, CopyConWritesWhatIsTypedUpToCtrlZ) {
  session_.Type("first line");
  // Control characters echo as ^ and a letter; Backspace takes both away.
  session_.Type("second\x01\b\x1A");
  // ^A takes two columns on the screen, so the one Backspace echoes two backspace-blank-backspace
  // groups.
  EXPECT_EQ(session_.Run("copy con note.txt"),
            "first line\nsecond^A\b \b\b \b^Z\n        1 file(s) copied\n");
  // Ctrl-Z ends the input and isn't stored. It comes before the Enter, so the second line has no
  // CR LF.
  EXPECT_EQ(c_.ReadFile("note.txt"), "first line\r\nsecond");
}

TEST_F(FileCommands, DelAsksBeforeAllFilesAndSparesReadOnlyOnes) {
  c_.WriteFile("one.bak", "1");
  c_.WriteFile("two.bak", "2");
  c_.WriteFile("keep.txt", "k");
  EXPECT_EQ(session_.Run("del *.bak"), "");
  EXPECT_FALSE(c_.Exists("one.bak"));
  EXPECT_TRUE(c_.Exists("keep.txt"));

  // Type adds Enter, which this question waits for; the echoed n and line end show up in the
  // expected text.
  session_.Type("n");
  EXPECT_EQ(session_.Run("del *.*"),
            "All files in directory will be deleted!\nAre you sure (Y/N)?n\n");
  EXPECT_TRUE(c_.Exists("keep.txt"));

  c_.WriteFile("ro.txt", "r");
  chmod(c_.PathOf("ro.txt").c_str(), 0444);
  session_.Type("y");
  // A read-only file is reported and passed over, and the others are still deleted.
  std::string answer = session_.Run("del *.*");
  EXPECT_NE(answer.find("Access denied\n"), std::string::npos);
  EXPECT_FALSE(c_.Exists("keep.txt"));
  EXPECT_TRUE(c_.Exists("ro.txt"));

  c_.WriteFile("a.txt", "a");
  c_.WriteFile("b.txt", "b");
  // /P asks for each file, with its full name.
  session_.machine().console().QueueKey('n');
  // The /P question takes a single key without Enter, hence QueueKey and not Type.
  session_.machine().console().QueueKey('y');
  std::string asked = session_.Run("del /p ?.txt");
  EXPECT_NE(asked.find(",    Delete (Y/N)?"), std::string::npos);
  // One no and one yes leave exactly one file, whichever was asked about first. ro.txt isn't
  // matched by ?.txt and uses up no key.
  EXPECT_EQ(c_.Exists("a.txt") + c_.Exists("b.txt"), 1);
}

TEST_F(FileCommands, RenameMdRdCdAndTypeWorkOnTheHost) {
  c_.WriteFile("jan.txt", "j");
  c_.WriteFile("feb.txt", "f");
  // The * in the new name takes over the old base name, so jan.txt becomes jan.doc.
  EXPECT_EQ(session_.Run("ren *.txt *.doc"), "");
  EXPECT_TRUE(c_.Exists("jan.doc"));
  EXPECT_TRUE(c_.Exists("feb.doc"));
  // The target exists, so the rename is refused and feb.doc must keep its own contents.
  EXPECT_EQ(session_.Run("ren jan.doc feb.doc"), "Duplicate file name or file not found\n");
  EXPECT_EQ(c_.ReadFile("feb.doc"), "f");

  EXPECT_EQ(session_.Run("md work"), "");
  EXPECT_EQ(session_.Run("md work"), "Unable to create directory\n");
  EXPECT_EQ(session_.Run("cd work"), "");
  EXPECT_EQ(session_.Run("cd"), "C:\\WORK\n");
  // With no blank before the >, the echoed text is exactly "inside", and echo adds CR LF.
  EXPECT_EQ(session_.Run("echo inside> note.txt"), "");
  EXPECT_EQ(c_.ReadFile("work/note.txt"), "inside\r\n");
  EXPECT_EQ(session_.Run("type note.txt"), "inside\n");
  EXPECT_EQ(session_.Run("type nul"), "");
  EXPECT_EQ(session_.Run("cd.."), "");
  // The directory still holds note.txt, so rd has to fail here and succeeds after the del below.
  EXPECT_EQ(session_.Run("rd work"), "Invalid path, not directory,\nor directory not empty\n");
  session_.Type("y");
  // Naming a directory means every file in it, so the same question is asked as for *.*.
  EXPECT_EQ(session_.Run("del work"),
            "All files in directory will be deleted!\nAre you sure (Y/N)?y\n");
  EXPECT_FALSE(c_.Exists("work/note.txt"));
  EXPECT_EQ(session_.Run("rd work"), "");
  EXPECT_FALSE(c_.Exists("work"));
}

TEST_F(FileCommands, DirListsNamesSizesTotalsAndFreeSpace) {
  c_.WriteFile("readme.txt", "12345");
  c_.WriteFile("prog.exe", "1234567890");
  c_.MakeDirectory("docs");
  SetStamp("readme.txt", 1991, 4, 9, 5, 0);
  SetStamp("prog.exe", 1992, 12, 6, 22, 5);
  // Set after the directory is made, and before inner.txt is written to it, as a new entry would
  // change its time.
  SetStamp("docs", 1991, 4, 9, 17, 30);
  // The lines as DOS lays them out: the heading right under the volume
  // lines, the time after two blanks, and the two totals figures ending
  // in one column.
  const std::vector<std::string> lines = Lines(session_.Run("dir /on"));
  // Must be an ASSERT, because the checks below index up to lines[9].
  ASSERT_EQ(lines.size(), 10u) << ::testing::PrintToString(lines);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], " Volume in drive C has no label");
  EXPECT_TRUE(lines[2].starts_with(" Volume Serial Number is ")) << lines[2];
  EXPECT_EQ(lines[3], " Directory of C:\\");
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(lines[5], "DOCS         <DIR>     04-09-91   5:30p");
  EXPECT_EQ(lines[6], "PROG     EXE        10 12-06-92  10:05p");
  EXPECT_EQ(lines[7], "README   TXT         5 04-09-91   5:00a");
  // Directories are not counted: 2 files with 5 + 10 = 15 bytes.
  EXPECT_EQ(lines[8], "        2 file(s)         15 bytes");
  EXPECT_TRUE(lines[9].ends_with(" bytes free")) << lines[9];
  EXPECT_EQ(lines[9].find(" bytes free"), lines[8].find(" bytes")) << lines[9];

  EXPECT_EQ(session_.Run("dir /b /on"), "DOCS\nPROG.EXE\nREADME.TXT\n");
  // /o-s puts the largest first, 10 bytes before 5, and /a-d leaves out DOCS.
  EXPECT_EQ(session_.Run("dir /b /o-s /a-d"), "PROG.EXE\nREADME.TXT\n");
  EXPECT_EQ(session_.Run("dir /b /l *.txt"), "readme.txt\n");
  EXPECT_EQ(session_.Run("dir /b nothing.*"), "");
  EXPECT_TRUE(session_.Run("dir nothing.*").ends_with(" Directory of C:\\\n\nFile not found\n"));
  std::string wide = session_.Run("dir /w /on");
  // A wide column is 16 characters: [DOCS] is padded with 10 blanks and PROG.EXE with 8.
  EXPECT_NE(wide.find("[DOCS]          PROG.EXE        README.TXT"), std::string::npos);
  c_.WriteFile("docs/inner.txt", "x");
  std::string tree = session_.Run("dir /s /b");
  EXPECT_NE(tree.find("C:\\DOCS\\INNER.TXT\n"), std::string::npos);
  tree = session_.Run("dir /s");
  EXPECT_NE(tree.find(" bytes\n\n Directory of C:\\DOCS\n\n"), std::string::npos) << tree;
  // The grand total adds the one byte of inner.txt to the 15 bytes of the root.
  EXPECT_NE(tree.find(" bytes\n\nTotal files listed:\n        3 file(s)         16 bytes\n"),
            std::string::npos)
      << tree;
  // /P waits for a key after each screenful.
  for (int i = 0; i < 30; ++i) c_.WriteFile("many/f" + std::to_string(i) + ".txt", "");
  // Without /p this key must stay unread in the queue, as the size check shows; the /p run then
  // uses it to get past its pause.
  session_.machine().console().QueueKey(' ');
  std::string paged = session_.Run("dir many");
  EXPECT_EQ(paged.find("Press any key to continue . . ."), std::string::npos);
  EXPECT_EQ(session_.machine().console().events.size(), 1u);
  paged = session_.Run("dir many /p");
  size_t pause = paged.find("Press any key to continue . . .\n");
  ASSERT_NE(pause, std::string::npos) << paged;
  // Counts the lines above the prompt: 23 are shown before the listing stops.
  EXPECT_EQ(std::count(paged.begin(), paged.begin() + static_cast<long>(pause), '\n'), 23);
  // Ctrl-C stops a listing.
  session_.machine().console().takeEveryLook = true;
  session_.machine().console().QueueKey(0x2E03);
  // The listing stops before it writes a single name.
  EXPECT_EQ(session_.Run("dir /b"), "^C\n");
}

TEST_F(FileCommands, DateAndTimeShowTheClockAndCheckWhatIsTyped) {
  // A bad value after the command is asked for again.
  session_.Type("");
  std::string date = session_.Run("date 13-01-91");
  EXPECT_EQ(date, "Invalid date\nEnter new date (mm-dd-yy): \n");
  // 1992 is a leap year and 1991 is not, so the same day is accepted here and refused below.
  EXPECT_EQ(session_.Run("date 2-29-92"), "");
  session_.Type("2-28-91");
  // A valid date typed at the question is accepted, and nothing more is asked.
  EXPECT_EQ(session_.Run("date 2-29-91"), "Invalid date\nEnter new date (mm-dd-yy): 2-28-91\n");
  session_.Type("");
  EXPECT_EQ(session_.Run("time 25:00"), "Invalid time\nEnter new time: \n");
  EXPECT_EQ(session_.Run("time 14:30:05.50"), "");
  // Two answers for one command: the first is refused and brings the question back, the second
  // ends it.
  session_.Type("99-99-99");
  session_.Type("");
  date = session_.Run("date");
  EXPECT_TRUE(date.starts_with("Current date is ")) << date;
  EXPECT_NE(date.find("\nEnter new date (mm-dd-yy): 99-99-99\nInvalid date\n"
                      "Enter new date (mm-dd-yy): \n"),
            std::string::npos)
      << date;
  session_.Type("");
  // The clock's own value can't be known in advance, so just the text around it is checked.
  std::string time = session_.Run("time");
  EXPECT_TRUE(time.starts_with("Current time is ")) << time;
  EXPECT_TRUE(time.ends_with("\nEnter new time: \n")) << time;
}

}  // namespace
}  // namespace korvane::command
