/*
 * Changes the current drive and directory, makes new directories and points a list at another
 * path. The two commands with a form repeat it until the input works or the user leaves.
 * ChangeDriveAndDirectory switches the drive first and the directory second, then rereads the file
 * list's title from DOS. A new directory is looked up on the disk again, so that its entry carries
 * the date and time that DOS gave it.
 */
#include <cstring>

#include "shell/config/config.h"
#include "shell/files/drive_status.h"
#include "shell/files/file_commands.h"
#include "shell/files/file_list.h"
#include "shell/files/file_manager.h"
#include "shell/menus/menu_screen.h"
#include "shell/services/bounded_text.h"
#include "shell/services/dos_services.h"
#include "shell/services/file_name_check.h"
#include "shell/ui/dialog.h"
#include "shell/ui/file_error.h"

namespace korvane {
namespace {

constexpr char kValidDirectoryName[] = "You must enter a valid directory name.";
constexpr char kNoBackslashes[] = "Backslashes (\\) are not allowed for this feature.";
// Includes the hidden, system and directory bits, so a name held by an entry that the list may not
// show is found too.
constexpr uint8_t kAnyEntry = 0x37;

void ShowError(const char* first, const char* second = "") {
  TwoLineBox(first, second, kErrorTitle, kAllowEsc);
}

// Works in place: "docs  " becomes "DOCS".
void TrimAndUpper(char* text) {
  size_t length = std::strlen(text);
  while (length > 0 && text[length - 1] == ' ') text[--length] = '\0';
  for (char* p = text; *p != '\0'; ++p) {
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 32);
  }
}

// Puts the entry of the new directory `name` into `list` at its sorted
// place and highlights it.
void ShowNewDirectory(Menu* list, const char* name) {
  uint8_t area[kFindAreaSize];
  // If the directory can't be found again, the list stays as it was.
  if (FindFirstEntry(name, 0x10, area) != 0) return;
  FoundFile found{};
  found.name = name;
  found.attributes = area[platform::find_area::kAttribute];
  found.time = static_cast<uint16_t>(area[platform::find_area::kTime] |
                                     area[platform::find_area::kTime + 1] << 8);
  // DOS stores the low byte first: the bytes 0x21, 0x2A make 0x2A21, which is 1 January 2001.
  found.date = static_cast<uint16_t>(area[platform::find_area::kDate] |
                                     area[platform::find_area::kDate + 1] << 8);
  DirEntry* entry = InsertDirectoryEntry(list, found);
  // Sorting moves the new entry, so its index is taken afterwards.
  SortList(list);
  const int index = IndexOf(list, &entry->item);
  list->cursorIndex = static_cast<uint16_t>(index);
  // An entry beyond the first screenful becomes the top row; a nearer one is visible with the list
  // shown from its head.
  if (index >= kListRows) {
    list->topItem = &entry->item;
  } else {
    list->topItem = list->firstItem;
  }
}

}  // namespace

// Returns 1 when the change worked and 0 when it did not. `path` must be writable: it is changed
// during the call and put back. With `silent` a failed check or change shows no error box.
int ChangeDriveAndDirectory(char* path, bool silent) {
  if (std::strchr(path, '/') != nullptr) return 0;
  char* rest = path;
  if (path[0] != '\0' && path[1] == ':') {
    // Clearing bit 0x20 raises a small letter, so "c:" and "C:" both give drive 2.
    const int drive = (path[0] & ~0x20) - 'A';
    // The drive is tested before it is selected, so a drive that can't be used leaves the current
    // one in place.
    if (DriveCheck(drive, silent) != 0) return 0;
    SelectDrive(static_cast<uint8_t>(drive));
    rest = path + 2;
  }
  size_t length = std::strlen(rest);
  // DOS does not accept "\DOCS\" as a directory to change to, so the last backslash is taken off
  // for the call. The root "\" has length 1 and keeps its own.
  const bool trailing = length > 1 && rest[length - 1] == '\\';
  if (trailing) rest[length - 1] = '\0';
  bool done = true;
  if (silent) {
    // For "D:" alone nothing is left after the drive, and selecting the drive was the whole job.
    if (rest[0] != '\0' && !DosChangeDir(rest)) done = false;
    LastDosError = 0;
  } else {
    done = ChangeDirectory(rest) == 0;
  }
  if (trailing) rest[length - 1] = '\\';
  Menu& list = TheFileManager().fileList;
  // Done after a failure as well, because the drive may have changed even though the directory did
  // not.
  if (list.title != nullptr) CurrentDirectory(list.title, false);
  return done ? 1 : 0;
}

int MakeADirectory() {
  FileManagerState& state = TheFileManager();
  Menu* list = state.activeList;
  static char name[13];
  static DialogLine line{
      .label = "Directory name: ", .value = name, .limit = 12, .width = 12, .row = 2, .column = 2};
  static Dialog form{.firstLine = &line};
  // The buffer is static and would otherwise show the name from the previous call. Within the loop
  // it is kept, so a refused name can be corrected.
  name[0] = '\0';
  for (;;) {
    if (Form(form, "Make a directory") != key::kEnter) return 1;
    TrimAndUpper(name);
    // Enter on an empty or blank field leaves the command without making anything.
    if (name[0] == '\0') return 1;
    if (std::strchr(name, '\\') != nullptr) {
      ShowError(kValidDirectoryName, kNoBackslashes);
      continue;
    }
    if (!CheckFileName(name, Wildcards::kRefused)) {
      ShowError(kValidDirectoryName);
      continue;
    }
    uint8_t area[kFindAreaSize];
    const int found = FindFirstEntry(name, kAnyEntry, area);
    // FindFirstEntry has shown the error box already, so none is added here.
    if (found < 0) continue;
    if (found == 0) {
      char text[40];
      Bounded(text).Copy(name);
      Bounded(text).AppendCut(" already exists.");
      ShowError(text);
      continue;
    }
    if (!DosMakeDir(name)) {
      ReportFileError(list->title, name);
      continue;
    }
    break;
  }
  const bool directoryList = list == &state.directoryList;
  const bool hidden = TheShellConfig().directoriesHidden != 0;
  // The setting that hides directories applies to the file list; the directory list shows the new
  // entry regardless.
  if (directoryList || !hidden) ShowNewDirectory(list, name);
  if (directoryList && !hidden && state.fileList.title != nullptr &&
      std::strcmp(state.fileList.title, list->title) == 0) {
    // ShowNewDirectory moves the highlight to the new entry. That is wanted in the active list,
    // but the file list beside it gets its cursor index and top item back.
    const uint16_t cursor = state.fileList.cursorIndex;
    MenuItem* top = state.fileList.topItem;
    ShowNewDirectory(&state.fileList, name);
    state.fileList.cursorIndex = cursor;
    state.fileList.topItem = top;
  }
  return 1;
}

// Returns Esc when the form is left, Enter when the list was read again, and 0 when reading
// failed; by then the old entries are gone.
int ChangeTheCurrentDirectory() {
  FileManagerState& state = TheFileManager();
  Menu* list = state.activeList;
  static char text[kPathSize + 1];
  static DialogLine line{.label = "Directory name: ",
                         .value = text,
                         .limit = kPathSize,
                         .width = 40,
                         .row = 2,
                         .column = 2};
  static Dialog form{.firstLine = &line};
  text[0] = '\0';
  for (;;) {
    if (Form(form, "Change current directory") != key::kEnter) return key::kEsc;
    if (text[0] == '\0') continue;
    Bounded(state.field).Copy(text);
    // ProcessFieldText works on this copy, so the form still shows what was typed if the text is
    // refused.
    char work[kPathSize + 1];
    Bounded(work).Copy(text);
    // Set when the failure has been explained to the user already, which keeps a second box from
    // following.
    bool explained = false;
    if (ProcessFieldText(list, work, explained) != 0) {
      FreeEntries(list);
      const ListContents contents = list == &state.directoryList
                                        ? ListContents::kDirectoriesOnly
                                        : ListContents::kFilesAndDirectories;
      if (ReadDirectory(list, contents) != 0) return 0;
      return key::kEnter;
    }
    if (!explained) ShowError("This is not a valid path or wildcard specification.");
  }
}

}  // namespace korvane
