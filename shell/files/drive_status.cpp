/*
 * Answers questions about drives and directories, and deals with the user when a diskette is
 * missing or unreadable. The checks loop: each failure is offered for another try through
 * OfferRetry until it succeeds or the user gives up, while an invalid drive ends the loop at once.
 * DisketteSwap handles machines where A and B are one physical drive and has to run before a path
 * on either letter is used. LastDosError is cleared around these checks so that an error already
 * dealt with is not reported again later.
 */
#include "shell/files/drive_status.h"

#include <cstring>

#include "shell/files/file_list.h"
#include "shell/services/bounded_text.h"
#include "shell/services/dos_services.h"
#include "shell/services/drive_search.h"
#include "shell/ui/dialog.h"
#include "shell/ui/file_error.h"

namespace korvane {
namespace {

constexpr uint16_t kInvalidDriveError = 15;
constexpr uint16_t kNotReadyError = 21;

// A stored text with the drive letter put in at its underscore.
template <size_t N>
void WithLetter(char (&out)[N], const char* text, char letter) {
  // The first underscore is replaced: "Drive _ is not ready." with 'A' becomes "Drive A is not
  // ready."
  Bounded(out).CopyCut(text);
  if (char* underscore = std::strchr(out, '_'); underscore != nullptr) *underscore = letter;
}

void InvalidDriveBox(char letter) {
  char text[40];
  WithLetter(text, "_ is not a valid drive.", letter);
  TwoLineBox(text, "", kErrorTitle, kAllowEsc);
}

// The boxes of a drive that failed with `error`: Enter to try again (true),
// Esc to give up (false).
bool OfferRetry(uint16_t error, char letter) {
  char text[48];
  if (error == kNotReadyError) {
    WithLetter(text, "Drive _ is not ready.", letter);
    return TwoLineBox(text, "Insert a diskette before proceeding.", kErrorTitle,
                      kAllowEsc | kAllowEnter) == key::kEnter;
  }
  WithLetter(text, "Can't access the diskette in drive _.", letter);
  // Errors outside 15 to 34 leave the middle line of the box empty.
  const char* middle = error >= 15 && error <= 34 ? FileErrorText(error) : "";
  static DialogLine third{
      .label = "Insert a different diskette before proceeding.", .row = 4, .column = 2};
  static DialogLine second{.next = &third, .row = 3, .column = 2};
  static DialogLine first{.next = &second, .row = 2, .column = 2};
  static Dialog box{.firstLine = &first};
  // The records are static, but `text` lives on the stack, so the labels are set anew on each call
  // and hold good only while the box is open.
  second.previous = &first;
  third.previous = &second;
  first.label = text;
  second.label = middle;
  LastDosError = 0;
  return MessageBox(kAllowEsc | kAllowEnter, box, kErrorTitle) == key::kEnter;
}

// A find call's answer; an error is reported with `name`.
int Reported(int found, const char* name) {
  // Zero and positive answers pass through unchanged. A negative one has been shown to the user
  // when -1 comes back, so callers must not report it again.
  if (found >= 0) return found;
  ReportFileError(name, "");
  return -1;
}

}  // namespace

int FindFirstEntry(const char* path, uint8_t mask, uint8_t* area) {
  return Reported(FindFirstMatching(path, mask, area), path);
}

// Returns 1 only when `buffer` holds the directory of the drive that was current on entry. With
// `substituting` it falls back to drive C and still returns 0, so the caller can tell that the
// drive changed.
int CurrentDirectory(char* buffer, bool substituting) {
  for (;;) {
    LastDosError = 0;
    const char letter = static_cast<char>('A' + GetCurrentDrive());
    if (CurrentDirWithDrive(buffer) != nullptr) return 1;
    const uint16_t error = LastDosError;
    LastDosError = 0;
    if (error == kInvalidDriveError) {
      InvalidDriveBox(letter);
    } else if (OfferRetry(error, letter)) {
      continue;
    }
    if (!substituting) return 0;
    // Drives count from 0 here, so 2 is C.
    SelectDrive(2);
    if (CurrentDirWithDrive(buffer) == nullptr) {
      LastDosError = 0;
      BoundedText<kPathSize>::Over(buffer).Copy("[invalid drive]");
    }
    return 0;
  }
}

bool DriveExists(char letter) {
  return DriveLetterValid(letter);
}

void DisketteSwap(char letter) {
  // Capital letters are expected; other drives have no diskette to exchange.
  if (letter != 'A' && letter != 'B') return;
  if (!ClaimSingleDriveLetter(static_cast<uint8_t>(letter - 'A'))) return;
  // Comes before the box, while the previous diskette is still in the drive.
  ResetDisks();
  char text[32];
  WithLetter(text, "Insert disk for drive _.", letter);
  TwoLineBox(text, "", "Directions", kAllowEnter);
}

// Returns 0 for a usable drive and 1 otherwise. `drive` counts from 0, but CurrentDirOfDrive
// counts from 1, so C comes in as 2 and is passed on as 3.
int DriveCheck(int drive, bool silent) {
  const char letter = static_cast<char>('A' + drive);
  DisketteSwap(letter);
  for (;;) {
    const uint16_t error = DriveExists(letter) ? CurrentDirOfDrive(static_cast<uint8_t>(drive + 1))
                                               : kInvalidDriveError;
    if (error == 0) return 0;
    if (silent) return 1;
    if (error == kInvalidDriveError) {
      InvalidDriveBox(letter);
      return 1;
    }
    if (!OfferRetry(error, letter)) return 1;
  }
}

// An empty path means that there is nothing to change and counts as success. The -1 comes after
// the error box has been shown.
int ChangeDirectory(const char* path) {
  if (path[0] == '\0') return 0;
  if (DosChangeDir(path)) return 0;
  ReportFileError(path, "");
  return -1;
}

bool Exists(const char* path) {
  uint8_t area[kFindAreaSize];
  const int found = FindFirst(path, 0x10, area);
  // A missing entry is an ordinary answer here, so no error is left behind. A failed search also
  // counts as not existing.
  LastDosError = 0;
  return found == 0;
}

uint32_t FreeSpace() {
  return DiskFreeBytes(0);
}

}  // namespace korvane
