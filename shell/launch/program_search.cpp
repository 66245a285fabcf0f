#include "shell/launch/program_search.h"

#include <cstring>

#include "shell/files/busy_box.h"
#include "shell/files/drive_status.h"
#include "shell/files/file_manager.h"
#include "shell/files/search_hooks.h"
#include "shell/launch/interpreter.h"
#include "shell/launch/launch_directory.h"
#include "shell/services/bios_services.h"
#include "shell/services/bounded_text.h"
#include "shell/services/dos_services.h"
#include "shell/services/drive_search.h"
#include "shell/services/shell_state.h"
#include "shell/services/text_buffers.h"
#include "shell/ui/file_error.h"

namespace korvane {
namespace {

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

void ShowError(const char* text) {
  (void)TwoLineBox(text, "", kErrorTitle, kAllowEsc);
}

// Asks for the drive to search, preset to the current one; false for
// Escape. An unknown drive is refused and asked again.
bool AskDriveToSearch(char& letter) {
  char drive[2] = {static_cast<char>('A' + GetCurrentDrive()), '\0'};
  DialogLine lines[7] = {
      {.label = "The starting command was not found", .row = 2, .column = 2},
      {.label = "searching the DOS path.", .row = 3, .column = 2},
      {.label = "To search the drive indicated below, ", .row = 4, .column = 2},
      {.label = "press Enter.", .row = 5, .column = 2},
      {.label = "To search a different drive, type", .row = 6, .column = 2},
      {.label = "a new drive letter and press Enter.", .row = 7, .column = 2},
      {.label = "Drive to search: ", .value = drive, .limit = 1, .width = 1, .row = 9, .column = 2},
  };
  for (int i = 1; i < 7; ++i) {
    lines[i].previous = &lines[i - 1];
    lines[i - 1].next = &lines[i];
  }
  Dialog form{.firstLine = &lines[0]};
  for (;;) {
    if (Form(form, nullptr) != key::kEnter) return false;
    letter = Upper(drive[0]);
    // An unknown drive gets its message from the check.
    if (letter >= 'A' && letter <= 'Z' && DriveCheck(letter - 'A', false) == 0) return true;
    if (letter < 'A' || letter > 'Z') {
      char text[] = "_ is not a valid drive.";
      text[0] = letter == '\0' ? ' ' : letter;
      ShowError(text);
    }
  }
}

// The walk of a whole drive under the box that says so.
SearchResult WalkDrive(char (&path)[kSearchPathLimit + 1], const char* pattern) {
  ShowBusyBox("Korvane is searching your disk...");
  BeginLongOperation();
  const SearchResult result = DriveSearch(path, pattern, SearchMode::kAskPrograms,
                                          Interpreter().path, InteractiveSearchHooks());
  EndLongOperation();
  RemoveBusyBox();
  return result;
}

// The first word of `command` (up to the first blank) into `name`.
template <size_t N>
void FirstWord(char (&name)[N], const char* command) {
  Bounded(name).CopyCut(std::string_view(command, std::strcspn(command, " ")));
}

// The extension of a program name (behind the dot of its last part), or
// null when it has none.
const char* ExtensionOf(const char* name) {
  const char* part = std::strrchr(name, '\\');
  part = part ? part + 1 : name;
  const char* dot = std::strrchr(part, '.');
  return dot ? dot + 1 : nullptr;
}

bool IsProgramExtension(const char* extension) {
  char upper[4] = {};
  if (std::strlen(extension) > 3) return false;
  for (int i = 0; extension[i] != '\0'; ++i) upper[i] = Upper(extension[i]);
  return std::strcmp(upper, "EXE") == 0 || std::strcmp(upper, "COM") == 0 ||
         std::strcmp(upper, "BAT") == 0;
}

// Whether the file `directory`\`name` opens.
bool FileOpens(const char* directory, const char* name) {
  char path[kProgramDirectorySize + 128];
  const size_t length = std::strlen(directory);
  Bounded(path).CopyCut(directory);
  if (length > 0 && directory[length - 1] != '\\') Bounded(path).AppendCut("\\");
  Bounded(path).AppendCut(name);
  const uint16_t handle = DosOpenRead(path);
  LastDosError = 0;
  if (handle == 0) return false;
  (void)DosClose(handle);
  return true;
}

// The next directory of the PATH value at `list` into `directory`, moving
// `list` past it; false at the end of the value.
bool NextPathDirectory(const char*& list, char (&directory)[kProgramDirectorySize]) {
  if (list == nullptr || *list == '\0') return false;
  const size_t length = std::strcspn(list, ";");
  Bounded(directory).CopyCut(std::string_view(list, length));
  list += length;
  if (*list == ';') ++list;
  return true;
}

// Whether the program `name` is in `directory`: the file itself, or for a
// name without an extension the first program file matching `pattern`.
bool ProgramIn(const char* directory, const char* name, const char* pattern) {
  if (pattern == nullptr) return FileOpens(directory, name);
  return SearchOneDirectory(directory, pattern, SearchMode::kFirstProgram,
                            InteractiveSearchHooks()) == kSearchStopped;
}

// Whether the directory `path` is there; a root (which no search finds)
// is there when its drive is.
bool DirectoryThere(const char* path) {
  const size_t length = std::strlen(path);
  if (std::strcmp(path, "\\") == 0) return true;
  if (length >= 2 && path[1] == ':' && (length == 2 || (length == 3 && path[2] == '\\'))) {
    return DriveExists(path[0]);
  }
  return Exists(path);
}

// Whether the command interpreter, started in `directory`, finds the
// program: there, or for a name without a path along PATH, as it looks.
// The item keeps `directory` to run in, so a program of PATH can work in a
// directory of the user's choice, which must be there.
bool InterpreterFinds(const char* directory, const char* name, const char* pattern) {
  if (ProgramIn(directory, name, pattern)) return true;
  if (std::strpbrk(name, "\\:") != nullptr || !DirectoryThere(directory)) return false;
  const char* list = Interpreter().path;
  char other[kProgramDirectorySize];
  while (NextPathDirectory(list, other)) {
    // PATH may name directories that are not there: they hold nothing.
    if (other[0] != '\0' && DirectoryThere(other) && ProgramIn(other, name, pattern)) return true;
  }
  return false;
}

// What the checks of the starting command decided.
enum class Checked { kPassed, kShowAgain };

Checked CheckProgram(const ProgramFormFields& fields) {
  char name[128];
  FirstWord(name, fields.startingCommand);
  // A forward slash makes the name a host path (/bin/date), which no DOS
  // search can look at: the command interpreter hands it to the host as it
  // stands. A program directory given must still be there.
  if (std::strchr(name, '/') != nullptr) {
    if (fields.programDirectory[0] == '\0' || DirectoryThere(fields.programDirectory))
      return Checked::kPassed;
    ShowError("The starting command can't be found");
    return Checked::kShowAgain;
  }
  const char* extension = ExtensionOf(name);
  char found[kProgramDirectorySize];
  if (extension != nullptr) {
    if (!IsProgramExtension(extension)) {
      ShowError("The starting command has an invalid extension.");
      return Checked::kShowAgain;
    }
    if (fields.programDirectory[0] != '\0') {
      if (InterpreterFinds(fields.programDirectory, name, nullptr)) return Checked::kPassed;
      ShowError("The starting command can't be found");
      return Checked::kShowAgain;
    }
    switch (SearchForProgram(name, found)) {
      case ProgramSearch::kNotFound:
        ShowError("The starting command can't be found");
        return Checked::kShowAgain;
      case ProgramSearch::kFound:
        BoundedText<kProgramDirectorySize>::Over(fields.programDirectory).Copy(found);
        return Checked::kShowAgain;
      case ProgramSearch::kNothingChosen:
        return Checked::kPassed;
    }
  }
  char pattern[sizeof name + 2];
  Bounded(pattern).Copy(name);
  Bounded(pattern).AppendCut(".*");
  if (fields.programDirectory[0] != '\0') {
    if (InterpreterFinds(fields.programDirectory, name, pattern)) return Checked::kPassed;
    ShowError("The starting command can't be found");
    return Checked::kShowAgain;
  }
  switch (SearchForProgram(pattern, found)) {
    case ProgramSearch::kNotFound:
      ShowError("The starting command can't be found");
      break;
    case ProgramSearch::kFound:
      BoundedText<kProgramDirectorySize>::Over(fields.programDirectory).Copy(found);
      break;
    case ProgramSearch::kNothingChosen:
      fields.programDirectory[0] = '\0';
      break;
  }
  return Checked::kShowAgain;
}

// Searches the current directory, then each directory of PATH that is
// there; kSearchStopped with the directory in `found` when a match was
// taken.
SearchResult SearchDirectoryAndPath(const char* pattern, char (&found)[kProgramDirectorySize]) {
  const SearchHooks& hooks = InteractiveSearchHooks();
  ReadCurrentPath();
  const char* current = TheShell().currentPath;
  SearchResult result = SearchOneDirectory(current, pattern, SearchMode::kAskPrograms, hooks);
  if (result == kSearchStopped) {
    Bounded(found).CopyCut(current);
    return result;
  }
  const char* list = Interpreter().path;
  char directory[kProgramDirectorySize];
  while (result == kSearchGoOn && NextPathDirectory(list, directory)) {
    if (directory[0] == '\0' || !DirectoryThere(directory)) continue;
    result = SearchOneDirectory(directory, pattern, SearchMode::kAskPrograms, hooks);
    if (result == kSearchStopped) Bounded(found).Copy(directory);
  }
  return result;
}

// An empty starting command: the user picks the program in the file
// manager, from the program directory (the root of the current drive when
// there is none); the picked file becomes the starting command and its
// directory the program directory. The current directory is as it was
// afterwards.
void PickProgram(const ProgramFormFields& fields) {
  char saved[sizeof TheShell().currentPath];
  ReadCurrentPath();
  Bounded(saved).Copy(TheShell().currentPath);
  const char* start = fields.programDirectory[0] != '\0' ? fields.programDirectory : "\\";
  if (!ChangeDriveAndDirectory(start)) return;
  if (OpenFileManager("*.*", true) == key::kEnter && PickedFileName()[0] != '\0') {
    const char* picked = PickedFileName();
    const char* name = std::strrchr(picked, '\\');
    name = name ? name + 1 : picked;
    BoundedText<kStartingCommandSize>::Over(fields.startingCommand).CopyCut(name);
    // The directory keeps its backslash only when it is a root.
    size_t directory = static_cast<size_t>(name - picked);
    if (directory > 3) --directory;
    BoundedText<kProgramDirectorySize>::Over(fields.programDirectory)
        .CopyCut(std::string_view(picked, directory));
  }
  (void)ChangeDriveAndDirectory(saved);
}

}  // namespace

ProgramSearch SearchForProgram(const char* pattern, char (&found)[kProgramDirectorySize]) {
  // The match box steps out of a long operation while it waits and back in
  // afterwards, so the searches of the current directory and PATH run in
  // one too.
  BeginLongOperation();
  SearchResult result = SearchDirectoryAndPath(pattern, found);
  EndLongOperation();
  if (result == kSearchStopped) return ProgramSearch::kFound;
  if (result != kSearchGoOn) return ProgramSearch::kNothingChosen;
  char letter = '\0';
  if (!AskDriveToSearch(letter)) return ProgramSearch::kNothingChosen;
  char path[kSearchPathLimit + 1] = {letter, ':', '\0'};
  result = WalkDrive(path, pattern);
  if (result == kSearchGoOn) return ProgramSearch::kNotFound;
  // A walk that the user or a DOS error stopped leaves the path empty.
  if (path[0] == '\0') return ProgramSearch::kNothingChosen;
  Bounded(found).Copy(path);
  return ProgramSearch::kFound;
}

KeyCode ProgramItemDialog(Dialog& form, const char* title, const ProgramFormFields& fields) {
  for (;;) {
    if (Form(form, title) != key::kEnter) return key::kEsc;
    RemoveBlanks(fields.startingCommand, Blanks::kBoth);
    RemoveBlanks(fields.programDirectory, Blanks::kBoth);
    char name[128];
    FirstWord(name, fields.startingCommand);
    if (std::strpbrk(name, "?*") != nullptr) {
      ShowError("You can't type a wildcard for the starting command.");
      continue;
    }
    const char pause = fields.pause[0];
    if (pause != 'Y' && pause != 'N' && pause != 'y' && pause != 'n') {
      ShowError("Pause must be Y or N");
      continue;
    }
    if (fields.startingCommand[0] == '\0') {
      PickProgram(fields);
      continue;
    }
    if (CheckProgram(fields) == Checked::kShowAgain) continue;
    RemoveBlanks(fields.itemName, Blanks::kTrailing);
    return key::kEnter;
  }
}

}  // namespace korvane
