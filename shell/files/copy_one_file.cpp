/*
 * Copies or moves one file through the caller's buffer, or moves it by renaming, and asks the user
 * when something stands in the way. Both entry functions build the two full paths, show a status
 * line and let CheckDestination settle whether the target name may be used; it turns to
 * ReplaceCheck when a file is there. Failures travel through the globals LastDosError and
 * LastDosFunction, so cleanup saves the error before further DOS calls and puts it back before it
 * is reported. A failed copy removes what it wrote, and a move deletes its source as the last
 * step.
 */
#include <cstring>

#include "shell/files/copy_move.h"
#include "shell/files/drive_status.h"
#include "shell/files/file_manager.h"
#include "shell/services/bounded_text.h"
#include "shell/services/dos_services.h"
#include "shell/ui/dialog.h"
#include "shell/ui/file_error.h"

namespace korvane {
namespace {

// The most that one DOS read or write moves.
constexpr uint32_t kLargestTransfer = 0xEE00;
constexpr uint16_t kAccessDenied = 5;
constexpr uint8_t kProtectedAttributes = 0x07;
constexpr uint8_t kReadOnly = 0x01;
// The three protected bits and the archive bit (0x20): what a move carries over to the new file.
constexpr uint8_t kCopiedAttributes = 0x27;
constexpr int kPathBuffer = 2 * kJoinedPathSize;

constexpr char kSameFile[] =
    "The destination directory must be different from the source directory.";

// Any key but F10 counts as Esc and cancels the command.
int SkipOrCancel(KeyCode key) {
  return key == key::kF10 ? kFileSkip : kFileCancel;
}

// The box of a destination that a directory (or another entry that cannot
// be opened) holds already.
int AlreadyExists(const char* path) {
  char text[kPathBuffer];
  Bounded(text).CopyCut(path);
  Bounded(text).AppendCut(" already exists.");
  return SkipOrCancel(TwoLineBox(text, "", kErrorTitle, kAllowF10 | kAllowEsc));
}

// Deletes what was written of `path`, keeping the error that stopped it.
void DeletePartial(uint16_t handle, const char* path) {
  // Closing and deleting are DOS calls too and may change both globals, which the caller's error
  // box still needs.
  const uint16_t error = LastDosError;
  const uint16_t function = LastDosFunction;
  DosClose(handle);
  LastDosError = 0;
  // With one diskette drive serving as A and B, the source diskette may be the one inserted now.
  DisketteSwap(path[0]);
  DosDelete(path);
  LastDosError = error;
  LastDosFunction = function;
}

// What the user answers to a failed write.
int WriteFailed(const char* destinationDir, const char* name) {
  // Only a short write means a full disk; other errors get the general error box.
  if (LastDosError != kShortWriteError) return ReportFileErrorOrSkip(destinationDir, name);
  // Drives count from 1 here: "A:" gives 1 and "C:" gives 3, so the path must begin with a capital
  // drive letter.
  const uint8_t drive = static_cast<uint8_t>(destinationDir[0] - 'A' + 1);
  if (IsDriveFixed(drive)) {
    TwoLineBox("The disk is full.", "", kErrorTitle, kAllowEsc);
    return kFileCancel;
  }
  // By now the partial copy is deleted, so Enter can have the caller start the file again from its
  // beginning.
  const KeyCode key = TwoLineBox("The disk is full.  Insert another disk before proceeding.", "",
                                 kErrorTitle, kAllowEnter | kAllowEsc);
  return key == key::kEnter ? kFileAgain : kFileCancel;
}

// Checks a destination before it is made: 1 to go on (`replacing` says
// whether a file of that name goes), else the user's answer.
int CheckDestination(const char* source, const char* destination, const char* destinationDir,
                     const char* name, bool& replacing) {
  DisketteSwap(destination[0]);
  replacing = false;
  // Opening for reading serves as the test for an existing file; the handle is closed at once.
  const uint16_t handle = DosOpenRead(destination);
  if (handle != 0) {
    DosClose(handle);
    replacing = true;
    // Two names of one file (two drives over one host directory, a link):
    // creating the destination would empty the source.
    if (DosSameFile(source, destination))
      return SkipOrCancel(TwoLineBox(kSameFile, "", kErrorTitle, kAllowF10 | kAllowEsc));
    const uint16_t key = ReplaceCheck(destination);
    return key == key::kEnter ? 1 : SkipOrCancel(key);
  }
  // A missing destination is the normal case, so the flag is reset before it can be taken for a
  // later failure.
  if (FileNotFoundFlag) {
    FileNotFoundFlag = false;
    return 1;
  }
  // DOS answers with this error when a directory is opened as a file.
  if (LastDosError == kAccessDenied) return AlreadyExists(destination);
  return ReportFileErrorOrSkip(destinationDir, name);
}

}  // namespace

uint16_t ReplaceCheck(const char* destinationPath) {
  const int attributes = DosGetAttributes(destinationPath);
  LastDosError = 0;
  // A negative result means that the attributes could not be read; such a file gets the ordinary
  // question below. For a protected file Enter is not offered, so the user can only skip it or
  // cancel.
  if (attributes > 0 && (attributes & kProtectedAttributes) != 0) {
    static DialogLine second{.label = "already exists as a read-only, hidden, or system file.",
                             .row = 3};
    static DialogLine first{.next = &second, .row = 2};
    static Dialog box{.firstLine = &first};
    second.previous = &first;
    first.label = destinationPath;
    const int firstLength = static_cast<int>(std::strlen(destinationPath));
    const int secondLength = static_cast<int>(std::strlen(second.label));
    const int longest = firstLength > secondLength ? firstLength : secondLength;
    // Centers the shorter line over the longer one. The second line has 54 characters, so an
    // 8-character path starts at 2 + (54 - 8) / 2 = column 25 and the second line at column 2.
    first.column = static_cast<uint16_t>(2 + (longest - firstLength) / 2);
    second.column = static_cast<uint16_t>(2 + (longest - secondLength) / 2);
    return MessageBox(kAllowF10 | kAllowEsc, box, kErrorTitle);
  }
  char text[kPathBuffer];
  Bounded(text).Copy("About to replace ");
  Bounded(text).AppendCut(destinationPath);
  return TwoLineBox(text, "", kCautionTitle, kAllowEnter | kAllowF10 | kAllowEsc);
}

int CopyOneFile(const char* sourceDir, const char* name, const char* destinationDir,
                uint8_t* buffer, uint32_t bufferSize, Transfer transfer) {
  char source[kPathBuffer];
  char destination[kPathBuffer];
  JoinPath(sourceDir, name, source);
  JoinPath(destinationDir, name, destination);
  char status[2 * kPathBuffer];
  Bounded(status).CopyCut(transfer == Transfer::kMove ? "Moving " : "Copying ");
  Bounded(status).AppendCut(source);
  Bounded(status).AppendCut(" to ");
  Bounded(status).AppendCut(destinationDir);
  ShowStatusLine(status);

  DisketteSwap(source[0]);
  // The source is opened before the user is asked about the destination, so an unreadable source
  // costs no question and no existing file. From here on each way out must close `input`.
  const uint16_t input = DosOpenRead(source);
  if (input == 0) return ReportFileErrorOrSkip(sourceDir, name);
  bool replacing = false;
  if (const int check = CheckDestination(source, destination, destinationDir, name, replacing);
      check != 1) {
    DosClose(input);
    return check;
  }
  DisketteSwap(destination[0]);
  const uint16_t output = DosCreate(destination);
  if (output == 0) {
    DosClose(input);
    return ReportFileErrorOrSkip(destinationDir, name);
  }
  // DOS counts are 16 bits wide, and the limit keeps the cast from cutting the value: a buffer of
  // 100000 bytes is used in pieces of 60928, one of 4096 in full.
  const auto piece =
      static_cast<uint16_t>(bufferSize < kLargestTransfer ? bufferSize : kLargestTransfer);
  bool writeFailed = false;
  for (;;) {
    DisketteSwap(source[0]);
    // Zero ends the loop at the end of the file and on a read error alike; LastDosError tells them
    // apart afterwards.
    const uint16_t got = DosRead(input, buffer, piece);
    if (got == 0) break;
    DisketteSwap(destination[0]);
    if (DosWrite(output, buffer, got) != got || LastDosError != 0) {
      writeFailed = true;
      break;
    }
  }
  // This test comes before that of LastDosError, because a write error sets that as well and would
  // be reported against the source.
  if (writeFailed) {
    DeletePartial(output, destination);
    DosClose(input);
    return WriteFailed(destinationDir, name);
  }
  if (LastDosError != 0) {
    DeletePartial(output, destination);
    DosClose(input);
    return ReportFileErrorOrSkip(sourceDir, name);
  }
  uint16_t time = 0;
  uint16_t date = 0;
  // The time is copied through the open handles, after the last write and before the closes.
  // Failing to read it does not stop the copy.
  if (DosGetFileTime(input, time, date)) DosSetFileTime(output, time, date);
  DosClose(input);
  // The last data may reach the disk only as the file is closed.
  DosClose(output);
  // The handle is closed already, so the file is deleted here by path and not through
  // DeletePartial.
  if (LastDosError != 0) {
    const uint16_t error = LastDosError;
    LastDosError = 0;
    DosDelete(destination);
    LastDosError = error;
    return WriteFailed(destinationDir, name);
  }
  if (transfer == Transfer::kCopy) return kFileDone;

  const int attributes = DosGetAttributes(source);
  if (attributes >= 0) {
    // The read-only bit is taken off the source because DOS refuses to delete a read-only file.
    // With attributes 0x21 the copy gets 0x21 and the source 0x20.
    DosSetAttributes(destination, static_cast<uint8_t>(attributes & kCopiedAttributes));
    DosSetAttributes(source, static_cast<uint8_t>(attributes & ~kReadOnly));
  }
  // An error from the attribute calls also keeps the source from being deleted.
  if (LastDosError == 0 && DosDelete(source)) return kFileDone;
  const uint16_t error = LastDosError;
  const uint16_t function = LastDosFunction;
  LastDosError = 0;
  // Undoes the move: the copy may have become read-only and must lose that before it can be
  // deleted, and the source gets its old attributes back. The first error is then restored for the
  // box.
  DosSetAttributes(destination, 0);
  DosDelete(destination);
  if (attributes >= 0) DosSetAttributes(source, static_cast<uint8_t>(attributes));
  LastDosError = error;
  LastDosFunction = function;
  return ReportFileErrorOrSkip(sourceDir, name);
}

int MoveOneFileByRename(const char* sourceDir, const char* sourceName, const char* destinationDir,
                        const char* destinationName, MoveFlag move) {
  char source[kPathBuffer];
  char destination[kPathBuffer];
  JoinPath(sourceDir, sourceName, source);
  JoinPath(destinationDir, destinationName, destination);
  char status[2 * kPathBuffer];
  Bounded(status).CopyCut(move == MoveFlag::kMove ? "Moving " : "Renaming ");
  Bounded(status).AppendCut(source);
  Bounded(status).AppendCut(" to ");
  Bounded(status).AppendCut(move == MoveFlag::kMove ? destinationDir : destinationName);
  ShowStatusLine(status);

  bool replacing = false;
  const int check =
      CheckDestination(source, destination, destinationDir, destinationName, replacing);
  if (check != 1) return check;
  // Both paths are on one drive, so asking for the source's diskette is enough.
  DisketteSwap(source[0]);
  // Replacing renames over the old file in one step, so that a failed
  // rename never leaves the user without either file.
  const bool renamed =
      replacing ? DosReplaceFile(source, destination) : DosRename(source, destination);
  if (!renamed) {
    if (move == MoveFlag::kMove) LastDosFunction = 0xFF;
    return ReportFileErrorOrSkip(sourceDir, sourceName);
  }
  // The separate answer tells RenameEntries to take the replaced file's entry off its list.
  return replacing ? kFileReplaced : kFileDone;
}

}  // namespace korvane
