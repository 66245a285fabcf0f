/*
 * Copies or moves the marked files of the file list to a directory that the user picks.
 * CopyOrMoveFiles notes which of the two is wanted and runs the directory list with CarryOut as
 * its callback, which checks the destination and then handles the files one by one. Afterwards the
 * source directory is made current again and the file list becomes the active one.
 */
#include <cstring>

#include "platform/machine.h"
#include "shell/files/copy_move.h"
#include "shell/files/drive_status.h"
#include "shell/files/file_commands.h"
#include "shell/files/file_list.h"
#include "shell/files/file_manager.h"
#include "shell/services/bounded_text.h"
#include "shell/services/dos_services.h"
#include "shell/ui/dialog.h"
#include "shell/ui/file_error.h"

namespace korvane {
namespace {

// The longest destination directory that leaves room for a file name.
constexpr size_t kLongestDestination = 66;
// Paragraphs left free for DOS and the shell beside the copy buffer.
constexpr uint16_t kKeptFree = 256;

// CarryOut takes no arguments, so the choice between copy and move reaches it through this flag,
// which must be set before the directory list runs.
bool g_moving = false;

void ShowError(const char* text) {
  TwoLineBox(text, "", kErrorTitle, kAllowEsc);
}

// The copy or move itself, once a destination is chosen: 0 when a check of
// the destination failed (the user may choose again), else 1.
int CarryOut() {
  FileManagerState& state = TheFileManager();
  const Menu& directories = state.directoryList;
  Menu& files = state.fileList;
  char destination[kJoinedPathSize];
  Bounded(destination).CopyCut(directories.title);
  int chosen = 0;
  // With no directory marked, the destination is the listed directory itself; one marked entry is
  // joined to it, and a second is refused.
  for (const MenuItem* item = directories.firstItem; item != nullptr; item = item->next) {
    if (item->selectionMark == 0) continue;
    if (++chosen > 1) {
      ShowError("You can select only one destination directory.");
      return 0;
    }
    char name[13];
    EntryName(item->name, name);
    char joined[kJoinedPathSize];
    JoinPath(destination, name, joined);
    Bounded(destination).Copy(joined);
  }
  // 66 characters, a backslash and an 8.3 name of 12 make a path of 79.
  if (std::strlen(destination) > kLongestDestination) {
    ShowError(g_moving ? "You can't move files to that directory. The path is too long."
                       : "You can't copy files to that directory. The path is too long.");
    return 0;
  }
  if (std::strcmp(destination, files.title) == 0) {
    ShowError("The destination directory must be different from the source directory.");
    return 0;
  }
  // A move within one drive only renames, so it needs no copy buffer and works even when memory is
  // short.
  const bool sameDrive = g_moving && destination[0] == files.title[0];
  uint16_t segment = 0;
  uint32_t bufferSize = 0;
  if (!sameDrive) {
    // The answer to this oversized request is used as the size of the largest free block. If that
    // is 4096 paragraphs, 3840 are taken, which gives a buffer of 61440 bytes.
    const uint16_t largest = AllocParagraphs(0xFFFF);
    if (largest <= kKeptFree) {
      ShowError("There is not enough memory available to do this operation");
      // Answers 1, not 0, because choosing another directory wouldn't free any memory.
      return 1;
    }
    segment = AllocParagraphs(static_cast<uint16_t>(largest - kKeptFree));
    if (segment == 0) {
      ShowError("There is not enough memory available to do this operation");
      return 1;
    }
    bufferSize = static_cast<uint32_t>(largest - kKeptFree) * 16;
  }
  uint8_t* buffer = segment != 0 ? platform::TheMachine().memory().At(segment, 0) : nullptr;
  for (MenuItem* item = files.firstItem; item != nullptr; item = item->next) {
    if (item->selectionMark == 0) continue;
    char name[13];
    EntryName(item->name, name);
    int result = kFileAgain;
    while (result == kFileAgain) {
      if (sameDrive) {
        result = MoveOneFileByRename(files.title, name, destination, name, MoveFlag::kMove);
        // A move that replaced an existing file also took the source away, so it must count as
        // done for the entry to leave the list.
        if (result == kFileReplaced) result = kFileDone;
      } else {
        result = CopyOneFile(files.title, name, destination, buffer, bufferSize,
                             g_moving ? Transfer::kMove : Transfer::kCopy);
      }
    }
    // Cancelling leaves only the loop: files already moved must still be taken off the list and
    // the buffer freed.
    if (result == kFileCancel) break;
    if (g_moving && result == kFileDone) {
      item->selectionMark = 0;
      AddToTotal(-static_cast<int32_t>(EntrySize(item->name)));
      // The entry is only flagged here, since the loop still needs its `next`; RemoveMarkedEntries
      // takes the flagged ones out afterwards.
      item->number = kRemovedMark;
    }
  }
  if (g_moving) RemoveMarkedEntries(&files);
  if (segment != 0) FreeBlock(segment);
  ShowStatusLine("");
  return 1;
}

}  // namespace

int CopyOrMoveFiles(bool move) {
  FileManagerState& state = TheFileManager();
  g_moving = move;
  if (!DosChangeDir("\\")) {
    LastDosError = 0;
    char path[kJoinedPathSize];
    CurrentDirectory(path, true);
    if (!DosChangeDir("\\")) {
      LastDosError = 0;
      return 1;
    }
  }
  RunDirectoryList(move ? "Select a directory to move files to, then press F10."
                        : "Select a directory to copy files to, then press F10.",
                   &CarryOut);
  // The title of the file list still names the source directory, which is how the way back is
  // found after the change to the root.
  char back[kPathSize + 1];
  Bounded(back).CopyCut(state.fileList.title);
  if (ChangeDriveAndDirectory(back, true) == 0) {
    FreeEntries(&state.fileList);
    ReadDirectory(&state.fileList, ListContents::kFilesAndDirectories);
  }
  state.activeList = &state.fileList;
  return 1;
}

}  // namespace korvane
