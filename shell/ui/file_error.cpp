#include "shell/ui/file_error.h"

#include <cstring>
#include <span>

#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "shell/services/dos_services.h"
#include "shell/ui/dialog.h"
#include "shell/ui/format_text.h"

namespace korvane {
namespace {

// Messages of the codes 15 to 34 that need no name; null where a code has
// none and falls through to the general rules.
constexpr const char* kCodeMessages[] = {
    "Incorrect drive letter.",                        // 15
    "You can't delete the current directory.",        // 16
    "You can't rename a file to a different drive.",  // 17
    nullptr,                                          // 18
    "The diskette is write-protected.",               // 19
    "That device doesn't exist.",                     // 20
    "The drive is not ready.",                        // 21
    nullptr,                                          // 22
    "Disk data error.",                               // 23
    nullptr,                                          // 24
    "Disk seek error.",                               // 25
    "Unknown media type.",                            // 26
    "Disk sector not found.",                         // 27
    "Printer out of paper.",                          // 28
    "Disk write error.",                              // 29
    "Disk read error.",                               // 30
    "The disk is not formatted.",                     // 31
    "File sharing violation.",                        // 32
    "File locking violation.",                        // 33
    "Improper disk change.",                          // 34
};
constexpr uint16_t kFirstCodeMessage = 15;
constexpr uint16_t kLastCodeMessage = 34;

// Function number that the file manager records for a move done by rename.
constexpr uint16_t kFunctionMoveByRename = 0xFF;

// The attribute bits that make a file or directory protected from deletion.
constexpr uint8_t kProtectedAttributes =
    platform::kAttributeReadOnly | platform::kAttributeHidden | platform::kAttributeSystem;

// The message of every report is composed here.
char g_message[160];

// A full name: the directory and the file joined with a backslash, which is
// left out when the directory ends in one or there is no file.
struct FullName {
  char text[96];
  FullName(const char* directory, const char* file) {
    const size_t length = std::strlen(directory);
    const bool separator = file[0] != '\0' && length > 0 && directory[length - 1] != '\\';
    FormatText(text, separator ? "%s\\\\%s" : "%s%s", directory, file);
  }
};

// Whether DOS reports `path` as read-only, hidden or system. The query is
// made while the failure is still pending, so it goes to DOS directly
// rather than through the file services, which refuse to work until the
// error is cleared.
bool IsProtected(const char* path) {
  const platform::DosResult<uint8_t> attributes = platform::TheMachine().dos().GetAttributes(path);
  return attributes.ok() && (attributes.value & kProtectedAttributes) != 0;
}

// Composes the text for the pending error into g_message (first line) and
// `second` (the second line, or "").
void ComposeMessage(uint16_t code, uint16_t function, const char* directory, const char* file,
                    const char*& second) {
  second = "";
  if (code >= kFirstCodeMessage && code <= kLastCodeMessage &&
      kCodeMessages[code - kFirstCodeMessage] != nullptr) {
    FormatText(g_message, "%s", kCodeMessages[code - kFirstCodeMessage]);
    return;
  }
  if (code == 0 && FileNotFoundFlag) code = platform::kErrorFileNotFound;
  const FullName full(directory, file);
  switch (code) {
    case platform::kErrorFileNotFound:
      FormatText(g_message, "Can't find file %s", full.text);
      return;
    case platform::kErrorPathNotFound:
      FormatText(g_message, "Can't find directory %s", directory);
      return;
    case platform::kErrorTooManyOpenFiles:
      FormatText(g_message, "Too many files are open");
      return;
    case platform::kErrorAccessDenied:
      break;
    case kShortWriteError:
      FormatText(g_message, "The disk is full.");
      return;
    default:
      if (code >= 12 && code <= 82) {
        FormatText(g_message, "Disk drive error");
      } else {
        FormatText(g_message, "Error number %d", code);
      }
      return;
  }
  switch (function) {
    case kFunctionMakeDir:
      FormatText(g_message, "Can't make directory %s", full.text);
      return;
    case kFunctionRemoveDir:
      if (IsProtected(full.text)) {
        FormatText(g_message, "Can't delete %s", full.text);
        second = "because it is a read-only, hidden, or system directory.";
      } else {
        FormatText(g_message, "You can't delete directory %s", full.text);
        second = "because it isn't empty.";
      }
      return;
    case kFunctionCreate:
      FormatText(g_message, "Can't create %s", full.text);
      return;
    case kFunctionWrite:
      FormatText(g_message, "Can't write to %s", full.text);
      return;
    case kFunctionDelete:
      FormatText(g_message, "Can't delete %s", full.text);
      if (IsProtected(full.text)) second = "because it is a read-only, hidden, or system file.";
      return;
    case kFunctionRename:
      FormatText(g_message, "Can't rename %s", full.text);
      return;
    case kFunctionMoveByRename:
      FormatText(g_message, "Can't move %s", full.text);
      return;
    default:
      FormatText(g_message, "Access denied");
      return;
  }
}

// Shows the report for the pending error with the prompt lines of `choices`
// and clears the error.
KeyCode Report(const char* directory, const char* file, uint16_t choices) {
  const char* second = nullptr;
  ComposeMessage(LastDosError, LastDosFunction, directory, file, second);
  const KeyCode key = TwoLineBox(g_message, second, kErrorTitle, choices);
  FileNotFoundFlag = false;
  LastDosError = 0;
  return key;
}

// The box of TwoLineBox: its two text lines at rows 2 and 3.
DialogLine g_twoLines[2] = {
    {.next = &g_twoLines[1], .row = 2, .column = 2},
    {.previous = &g_twoLines[0], .row = 3, .column = 2},
};
Dialog g_twoLineBox{.firstLine = &g_twoLines[0]};

}  // namespace

int ReportFileError(const char* directory, const char* file) {
  (void)Report(directory, file, kAllowEsc);
  return 0;
}

int ReportFileErrorOrSkip(const char* directory, const char* file) {
  return Report(directory, file, kAllowEsc | kAllowF10) == key::kF10 ? -1 : 0;
}

const char* FileErrorText(uint16_t code) {
  const char* second = nullptr;
  ComposeMessage(code, 0, "", "", second);
  return g_message;
}

KeyCode TwoLineBox(const char* first, const char* second, const char* title, uint16_t choices) {
  LastDosError = 0;
  g_twoLines[0].label = first;
  g_twoLines[1].label = second;
  g_twoLineBox.lineLimit = second[0] == '\0' ? 1 : 0;
  return MessageBox(choices, g_twoLineBox, title);
}

}  // namespace korvane
