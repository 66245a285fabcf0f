/*
 * Sets the global DOS error state as a failed call would leave it, lets the error boxes run on
 * queued keys and reads their text back from the screen. ReadBox finds the box by its Escape
 * prompt and works out the other lines from there, so it depends on the exact prompt text and row
 * distances. The fixture mounts a drive in memory because some messages depend on the attributes
 * or contents of the named file or directory. Reporting clears the error state, so every report
 * needs it set again.
 */
#include "shell/ui/file_error.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/dos/memory_drive.h"
#include "shell/services/dos_services.h"
#include "shell/ui/dialog.h"
#include "tests/support/dialog_screen.h"

namespace korvane {
namespace {

using testing::DialogScreen;
using testing::ScreenCells;

// Has to match the prompt on the screen exactly, since ReadBox locates the box by it.
const char kEscLine[] = "Press Escape to cancel.";
const char kSkipLine[] = "Press F10 to skip and go on to the next one.";

// The lines of the box that the last wait for input showed: the text lines
// above the first prompt line, and whether the skip line was there.
struct ShownBox {
  std::string first;
  std::string second;
  std::string title;
  bool skipOffered = false;
};

// Strips blanks only, at both ends; a blank row becomes an empty string, which ReadBox uses to
// tell an unused row.
std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  return text;
}

ShownBox ReadBox(const ScreenCells& screen) {
  ShownBox box;
  for (int row = 0; row < 25; ++row) {
    const std::string text = DialogScreen::Text(screen, row);
    const size_t column = text.find(kEscLine);
    if (column == std::string::npos) continue;
    // Reads from the column where the prompt starts, which leaves out the box's left border and
    // anything before it.
    auto line = [&](int r) {
      return Trimmed(
          DialogScreen::TextAt(screen, static_cast<int>(column), r, 78 - static_cast<int>(column)));
    };
    // Text from body row 2; a blank row before the prompts.
    const bool twoLines = !line(row - 3).empty() && row - 3 > 0 &&
                          DialogScreen::Text(screen, row - 4).find('_') == std::string::npos;
    // With the prompt in row 12, a one-line box has its text in row 10, and a two-line box in rows
    // 9 and 10. An underscore in row 8 is taken as the line under the title of a one-line box, so
    // row 9 isn't read as text then.
    box.first = twoLines ? line(row - 3) : line(row - 2);
    box.second = twoLines ? line(row - 2) : "";
    // The title is 5 rows above the prompt, or 6 with two text lines: row 7 or 6 for a prompt in
    // row 12. The whole row is trimmed, so nothing else may stand in it.
    box.title = Trimmed(DialogScreen::Text(screen, row - (twoLines ? 6 : 5)));
    // The skip prompt is looked for only in the row right below the Escape prompt.
    box.skipOffered = DialogScreen::Text(screen, row + 1).find(kSkipLine) != std::string::npos;
    return box;
  }
  // ADD_FAILURE doesn't leave the function, which an ASSERT couldn't do here because it returns a
  // value. The empty box then goes back to the caller.
  ADD_FAILURE() << "no Error box on the screen";
  return box;
}

// Drive D: in memory with files and directories of every kind.
class FileErrorTest : public ::testing::Test {
 protected:
  FileErrorTest() {
    auto drive = std::make_unique<platform::MemoryDrive>();
    drive->AddFile("DOCS\\PLAIN.TXT", "text");
    // Read-only and hidden files get the longer message with a reason; PLAIN.TXT is the
    // counterpart without one.
    drive->AddFile("DOCS\\RO.TXT", "text", platform::kAttributeReadOnly);
    drive->AddFile("DOCS\\HID.TXT", "text", platform::kAttributeHidden);
    // The file is there to make FULL a directory that isn't empty.
    drive->AddFile("FULL\\KEEP.TXT", "text");
    drive->AddDirectory("SYSDIR");
    // Drives count from 0 for A:, so 3 is D:. The drive is moved away here; later changes go
    // through dos(), as the system attribute of SYSDIR does.
    screen_.machine().dos().Mount(3, std::move(drive));
    (void)screen_.machine().dos().SetAttributes("D:\\SYSDIR", platform::kAttributeSystem);
    // These are globals, so values from an earlier test would otherwise leak into this one.
    LastDosError = 0;
    LastDosFunction = 0;
    FileNotFoundFlag = false;
  }
  ~FileErrorTest() override {
    LastDosError = 0;
    FileNotFoundFlag = false;
  }

  DialogScreen screen_;
};

TEST_F(FileErrorTest, EveryMessageOfBothTables) {
  struct Case {
    uint16_t code;
    // The DOS function that failed. It matters above all for code 5, where it picks the verb: 41h
    // gives "Can't delete", 56h "Can't rename", and 3Dh just "Access denied".
    uint16_t function;
    // Set with code 0, it alone is enough for the "Can't find file" message.
    bool notFound;
    const char* directory;
    // When empty, the message names the directory alone.
    const char* file;
    const char* first;
    const char* second;
  };
  const char* ro = "because it is a read-only, hidden, or system file.";
  const char* rodir = "because it is a read-only, hidden, or system directory.";
  // For code 5 with 3Ah the directory itself decides: SYSDIR has the system attribute and gets
  // that reason, while FULL is ordinary and is reported as not empty. A root directory joins the
  // name without a second backslash, giving D:\A.TXT. Codes without a text of their own end as
  // "Disk drive error", as 80 and 82 do, or with their number in decimal, as 83 does.
  const Case cases[] = {
      {15, 0x3B, false, "D:\\DOCS", "A.TXT", "Incorrect drive letter.", ""},
      {16, 0x3A, false, "D:\\DOCS", "", "You can't delete the current directory.", ""},
      {17, 0x56, false, "D:\\DOCS", "A.TXT", "You can't rename a file to a different drive.", ""},
      {18, 0x4F, false, "D:\\DOCS", "A.TXT", "Disk drive error", ""},
      {19, 0x40, false, "D:\\DOCS", "A.TXT", "The diskette is write-protected.", ""},
      {20, 0x3D, false, "D:\\DOCS", "A.TXT", "That device doesn't exist.", ""},
      {21, 0x3D, false, "D:\\DOCS", "A.TXT", "The drive is not ready.", ""},
      {22, 0x3D, false, "D:\\DOCS", "A.TXT", "Disk drive error", ""},
      {23, 0x3F, false, "D:\\DOCS", "A.TXT", "Disk data error.", ""},
      {24, 0x3F, false, "D:\\DOCS", "A.TXT", "Disk drive error", ""},
      {25, 0x3F, false, "D:\\DOCS", "A.TXT", "Disk seek error.", ""},
      {26, 0x3F, false, "D:\\DOCS", "A.TXT", "Unknown media type.", ""},
      {27, 0x3F, false, "D:\\DOCS", "A.TXT", "Disk sector not found.", ""},
      {28, 0x40, false, "D:\\DOCS", "A.TXT", "Printer out of paper.", ""},
      {29, 0x40, false, "D:\\DOCS", "A.TXT", "Disk write error.", ""},
      {30, 0x3F, false, "D:\\DOCS", "A.TXT", "Disk read error.", ""},
      {31, 0x3F, false, "D:\\DOCS", "A.TXT", "The disk is not formatted.", ""},
      {32, 0x3D, false, "D:\\DOCS", "A.TXT", "File sharing violation.", ""},
      {33, 0x3F, false, "D:\\DOCS", "A.TXT", "File locking violation.", ""},
      {34, 0x3F, false, "D:\\DOCS", "A.TXT", "Improper disk change.", ""},
      {0, 0, true, "D:\\DOCS", "A.TXT", "Can't find file D:\\DOCS\\A.TXT", ""},
      {2, 0x3D, false, "D:\\DOCS", "A.TXT", "Can't find file D:\\DOCS\\A.TXT", ""},
      {2, 0x3D, false, "D:\\", "A.TXT", "Can't find file D:\\A.TXT", ""},
      {2, 0x3D, false, "D:\\DOCS", "", "Can't find file D:\\DOCS", ""},
      {3, 0x3C, false, "D:\\DEST", "A.TXT", "Can't find directory D:\\DEST", ""},
      {4, 0x3D, false, "D:\\DOCS", "A.TXT", "Too many files are open", ""},
      {5, 0x39, false, "D:\\NEW", "", "Can't make directory D:\\NEW", ""},
      {5, 0x3A, false, "D:\\SYSDIR", "", "Can't delete D:\\SYSDIR", rodir},
      {5, 0x3A, false, "D:\\FULL", "", "You can't delete directory D:\\FULL",
       "because it isn't empty."},
      {5, 0x3C, false, "D:\\DOCS", "NEW.TXT", "Can't create D:\\DOCS\\NEW.TXT", ""},
      {5, 0x40, false, "D:\\DOCS", "PLAIN.TXT", "Can't write to D:\\DOCS\\PLAIN.TXT", ""},
      {5, 0x41, false, "D:\\DOCS", "RO.TXT", "Can't delete D:\\DOCS\\RO.TXT", ro},
      {5, 0x41, false, "D:\\DOCS", "HID.TXT", "Can't delete D:\\DOCS\\HID.TXT", ro},
      {5, 0x41, false, "D:\\DOCS", "PLAIN.TXT", "Can't delete D:\\DOCS\\PLAIN.TXT", ""},
      {5, 0x56, false, "D:\\DOCS", "PLAIN.TXT", "Can't rename D:\\DOCS\\PLAIN.TXT", ""},
      {5, 0xFF, false, "D:\\DOCS", "PLAIN.TXT", "Can't move D:\\DOCS\\PLAIN.TXT", ""},
      {5, 0x3D, false, "D:\\DOCS", "PLAIN.TXT", "Access denied", ""},
      {0x100, 0x40, false, "D:\\DOCS", "A.TXT", "The disk is full.", ""},
      {12, 0x3D, false, "D:\\DOCS", "A.TXT", "Disk drive error", ""},
      {80, 0x3C, false, "D:\\DOCS", "A.TXT", "Disk drive error", ""},
      {82, 0x39, false, "D:\\DOCS", "A.TXT", "Disk drive error", ""},
      {83, 0x3D, false, "D:\\DOCS", "A.TXT", "Error number 83", ""},
      {11, 0x4B, false, "D:\\DOCS", "A.TXT", "Error number 11", ""},
      {1, 0x44, false, "D:\\DOCS", "A.TXT", "Error number 1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " " + c.first);
    LastDosError = c.code;
    LastDosFunction = c.function;
    FileNotFoundFlag = c.notFound;
    // Without a skip offer, neither Enter nor F10 may close the box; both are read and ignored
    // until Esc.
    screen_.Keys({key::kEnter, key::kF10, key::kEsc});
    EXPECT_EQ(ReportFileError(c.directory, c.file), 0);
    // The last wait was the one for Esc, so the box was still on the screen in that picture.
    const ShownBox box = ReadBox(screen_.Last());
    EXPECT_EQ(box.first, c.first);
    EXPECT_EQ(box.second, c.second);
    EXPECT_EQ(box.title, "Error");
    EXPECT_FALSE(box.skipOffered);
    EXPECT_EQ(LastDosError, 0);
    EXPECT_FALSE(FileNotFoundFlag);
    // Fails if Enter or F10 had closed the box early, as keys would then be left over.
    EXPECT_TRUE(screen_.AllInputTaken());
  }
}

TEST_F(FileErrorTest, SkipIsOfferedWithF10) {
  for (KeyCode closing : {key::kF10, key::kEsc}) {
    // Set in each pass, because the report before it cleared the code.
    LastDosError = 5;
    LastDosFunction = 0x41;
    screen_.Keys({key::kEnter, closing});
    // -1 tells the caller to skip this file and go on, 0 to cancel. Enter closes nothing here
    // either.
    EXPECT_EQ(ReportFileErrorOrSkip("D:\\DOCS", "RO.TXT"), closing == key::kF10 ? -1 : 0);
    const ShownBox box = ReadBox(screen_.Last());
    EXPECT_EQ(box.first, "Can't delete D:\\DOCS\\RO.TXT");
    EXPECT_TRUE(box.skipOffered);
    EXPECT_EQ(LastDosError, 0);
  }
}

TEST_F(FileErrorTest, MessageForACodeAlone) {
  // With no function, path or flag to go by, the text depends on the code alone.
  EXPECT_STREQ(FileErrorText(21), "The drive is not ready.");
  EXPECT_STREQ(FileErrorText(31), "The disk is not formatted.");
  EXPECT_STREQ(FileErrorText(18), "Disk drive error");
  // A code without a text is named by its number.
  EXPECT_STREQ(FileErrorText(200), "Error number 200");
}

// The file operations' own boxes: the pending error is cleared first, and
// an empty second line gives a one-line box.
TEST_F(FileErrorTest, TwoLineBoxShowsOneOrTwoLines) {
  // A pending code must be dropped without showing up in the box.
  LastDosError = 80;
  // Enter closes this box because kAllowEnter is given, and the closing key is the return value.
  screen_.Keys({key::kEnter});
  EXPECT_EQ(TwoLineBox("D:\\DOCS\\A.TXT already exists.", "Replace it?", kCautionTitle,
                       kAllowEsc | kAllowEnter),
            key::kEnter);
  EXPECT_EQ(LastDosError, 0);
  ShownBox box = ReadBox(screen_.Last());
  EXPECT_EQ(box.first, "D:\\DOCS\\A.TXT already exists.");
  EXPECT_EQ(box.second, "Replace it?");
  EXPECT_EQ(box.title, "Caution");

  // Only Esc is allowed for the second box, which has to come out with the one-line layout.
  screen_.Keys({key::kEsc});
  EXPECT_EQ(
      TwoLineBox("You can select only one destination directory.", "", kErrorTitle, kAllowEsc),
      key::kEsc);
  box = ReadBox(screen_.Last());
  EXPECT_EQ(box.first, "You can select only one destination directory.");
  EXPECT_EQ(box.second, "");
  EXPECT_EQ(box.title, "Error");
}

}  // namespace
}  // namespace korvane
