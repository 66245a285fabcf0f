#include "shell/launch/program_search.h"

#include <cstring>

#include "shell/launch/interpreter.h"
#include "shell/launch/launch_directory.h"
#include "shell/launch/search_answer.h"
#include "shell/services/bios_services.h"
#include "shell/services/dos_services.h"
#include "shell/services/drive_search.h"
#include "shell/services/shell_state.h"
#include "shell/services/text_buffers.h"
#include "shell/ui/file_error.h"
#include "shell/ui/keyboard.h"
#include "shell/ui/mouse.h"
#include "shell/ui/screen.h"

namespace korvane {
namespace {

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

void ShowError(const char* text) {
  (void)TwoLineBox(text, "", kErrorTitle, kAllowEsc);
}

// A match shown during a search is taken with N (or Escape); Y goes on.
// Inside a walk of a drive the long operation gives way while the box waits.
bool g_inDriveWalk = false;
bool AnswerMatch(const char* directory, const char* name, SearchMode) {
  if (g_inDriveWalk) EndLongOperation();
  const bool goOn = AskContinueSearching(directory, name, 'N');
  if (g_inDriveWalk) BeginLongOperation();
  return goOn;
}

// Escape typed (other waiting keys are read and dropped) or the right
// button held stops a walk.
bool StopWanted() {
  for (KeyCode key = KeyReady(); key != key::kNone; key = KeyReady()) {
    (void)ReadKey();
    if (key == key::kEsc) return true;
  }
  return (MouseButtons() & kRightButton) != 0;
}

constexpr DriveSearchCalls kAskingCalls{&AnswerMatch, &StopWanted};

// A search of one directory in the asking mode. A directory that is not
// there (PATH may name one) is no error: it holds nothing.
SearchEnd SearchDirectory(const char* directory, const char* pattern) {
  const SearchEnd end =
      SearchOneDirectory(directory, pattern, SearchMode::kAskPrograms, kAskingCalls);
  if (end == SearchEnd::kFailed && LastDosError == platform::kErrorPathNotFound) {
    LastDosError = 0;
    return SearchEnd::kRanToEnd;
  }
  return end;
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
    if (letter >= 'A' && letter <= 'Z' && DriveExists(letter)) return true;
    ReportInvalidDrive(letter == '\0' ? ' ' : letter);
  }
}

// The walk of a whole drive under the box that says so.
SearchEnd WalkDrive(char (&path)[kSearchPathSize], const char* pattern) {
  Dialog box{};
  DialogLine line{.label = "Korvane is searching your disk...", .row = 2, .column = 2};
  box.firstLine = &line;
  void* saved = DrawDialog(box, nullptr);
  BeginLongOperation();
  g_inDriveWalk = true;
  const SearchEnd end =
      DriveSearch(path, pattern, SearchMode::kAskPrograms, Interpreter().path, kAskingCalls);
  g_inDriveWalk = false;
  EndLongOperation();
  RestoreArea(saved);
  PopWindow();
  return end;
}

// The first word of `command` (up to the first blank) into `name`.
template <size_t N>
void FirstWord(char (&name)[N], const char* command) {
  size_t length = std::strcspn(command, " ");
  if (length > N - 1) length = N - 1;
  std::memcpy(name, command, length);
  name[length] = '\0';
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
  std::strcpy(path, directory);
  if (length > 0 && directory[length - 1] != '\\') std::strcat(path, "\\");
  std::strncat(path, name, sizeof path - std::strlen(path) - 1);
  const uint16_t handle = DosOpenRead(path);
  LastDosError = 0;
  if (handle == 0) return false;
  (void)DosClose(handle);
  return true;
}

// What the checks of the starting command decided.
enum class Checked { kPassed, kShowAgain };

Checked CheckProgram(const ProgramFormFields& fields) {
  char name[128];
  FirstWord(name, fields.startingCommand);
  const char* extension = ExtensionOf(name);
  char found[kProgramDirectorySize];
  if (extension != nullptr) {
    if (!IsProgramExtension(extension)) {
      ShowError("The starting command has an invalid extension.");
      return Checked::kShowAgain;
    }
    if (fields.programDirectory[0] != '\0') {
      if (FileOpens(fields.programDirectory, name)) return Checked::kPassed;
      ShowError("The starting command can't be found");
      return Checked::kShowAgain;
    }
    switch (SearchForProgram(name, found)) {
      case ProgramSearch::kNotFound:
        ShowError("The starting command can't be found");
        return Checked::kShowAgain;
      case ProgramSearch::kFound:
        std::strcpy(fields.programDirectory, found);
        return Checked::kShowAgain;
      case ProgramSearch::kNothingChosen:
        return Checked::kPassed;
    }
  }
  char pattern[sizeof name + 2];
  std::strcpy(pattern, name);
  std::strcat(pattern, ".*");
  if (fields.programDirectory[0] != '\0') {
    const SearchEnd end = SearchOneDirectory(fields.programDirectory, pattern,
                                             SearchMode::kFirstProgram, kAskingCalls);
    LastDosError = 0;
    if (end == SearchEnd::kTaken) return Checked::kPassed;
    ShowError("The starting command can't be found");
    return Checked::kShowAgain;
  }
  switch (SearchForProgram(pattern, found)) {
    case ProgramSearch::kNotFound:
      ShowError("The starting command can't be found");
      break;
    case ProgramSearch::kFound:
      std::strcpy(fields.programDirectory, found);
      break;
    case ProgramSearch::kNothingChosen:
      fields.programDirectory[0] = '\0';
      break;
  }
  return Checked::kShowAgain;
}

}  // namespace

ProgramSearch SearchForProgram(const char* pattern, char (&found)[kProgramDirectorySize]) {
  ReadCurrentPath();
  const char* current = TheShell().currentPath;
  SearchEnd end = SearchDirectory(current, pattern);
  if (end == SearchEnd::kTaken) {
    CopyInto(found, current);
    return ProgramSearch::kFound;
  }
  for (const char* list = Interpreter().path; end == SearchEnd::kRanToEnd && list && *list;) {
    const size_t length = std::strcspn(list, ";");
    char directory[kProgramDirectorySize];
    const size_t kept = length < sizeof directory - 1 ? length : sizeof directory - 1;
    std::memcpy(directory, list, kept);
    directory[kept] = '\0';
    list += length;
    if (*list == ';') ++list;
    if (directory[0] == '\0') continue;
    end = SearchDirectory(directory, pattern);
    if (end == SearchEnd::kTaken) {
      CopyInto(found, directory);
      return ProgramSearch::kFound;
    }
  }
  if (end == SearchEnd::kRanToEnd) {
    char letter = '\0';
    if (!AskDriveToSearch(letter)) return ProgramSearch::kNothingChosen;
    char path[kSearchPathSize] = {letter, ':', '\0'};
    end = WalkDrive(path, pattern);
    if (end == SearchEnd::kTaken) {
      CopyInto(found, path);
      return ProgramSearch::kFound;
    }
    if (end == SearchEnd::kRanToEnd) return ProgramSearch::kNotFound;
  }
  if (end == SearchEnd::kFailed) (void)ReportFileError(pattern, "");
  return ProgramSearch::kNothingChosen;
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
    if (fields.startingCommand[0] == '\0') continue;
    if (CheckProgram(fields) == Checked::kShowAgain) continue;
    RemoveBlanks(fields.itemName, Blanks::kTrailing);
    return key::kEnter;
  }
}

}  // namespace korvane
