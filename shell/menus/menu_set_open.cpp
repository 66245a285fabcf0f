#include "shell/menus/menu_set_open.h"

#include <cstring>

#include "loader/handoff_block.h"
#include "shell/services/bounded_text.h"
#include "shell/services/dos_services.h"
#include "shell/services/file_name_check.h"
#include "shell/services/shell_state.h"

namespace korvane {
namespace {

constexpr char kDefaultMenuSet[] = "KORVANE.SET";

void TrimTrailingBlanks(char* text) {
  size_t length = std::strlen(text);
  while (length > 0 && text[length - 1] == ' ') text[--length] = '\0';
}

// Makes `path` (drive, colon, directory) the current drive and directory
// without any message; false when DOS refused.
bool ChangeToDirectory(const char* path) {
  const char* directory = path;
  if (path[0] != '\0' && path[1] == ':') {
    char letter = path[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    (void)SelectDrive(static_cast<uint8_t>(letter - 'A'));
    if (GetCurrentDrive() != letter - 'A') return false;
    directory = path + 2;
  }
  char buffer[sizeof ShellWorkingState::currentPath];
  Bounded(buffer).CopyCut(directory);
  const size_t length = std::strlen(buffer);
  if (length > 1 && buffer[length - 1] == '\\') buffer[length - 1] = '\0';
  return buffer[0] == '\0' || DosChangeDir(buffer);
}

// Resolves the loader's name in the working copy; false when it cannot name
// a menu set file.
bool ResolveMenuSetName() {
  ShellWorkingState& shell = TheShell();
  const HandoffBlock handoff = Handoff();
  BoundedText<kDirBufferSize>::Over(handoff.startDir()).CopyCut(shell.currentPath);
  BoundedText<4>::Over(handoff.fileManagerDir()).CopyCut(shell.currentPath);

  char* name = shell.menuSetName;
  const size_t length = std::strlen(name);
  if (length >= 2 && std::strcmp(name + length - 2, "-t") == 0) {
    shell.clockOffOption = true;
    name[length - 2] = '\0';
    TrimTrailingBlanks(name);
  }
  if (name[0] == '\0') Bounded(shell.menuSetName).Copy(kDefaultMenuSet);

  char* const backslash = std::strrchr(name, '\\');
  char* const colon = std::strrchr(name, ':');
  char* const split = backslash > colon ? backslash : colon;
  const char* file = split ? split + 1 : name;
  if (!CheckFileName(file, Wildcards::kRefused)) return false;

  if (split != nullptr) {
    char directory[sizeof shell.menuSetName];
    const size_t directoryLength = static_cast<size_t>(split - name) + 1;
    Bounded(directory).CopyCut(std::string_view(name, directoryLength));
    // "C:" alone names the drive's current directory, as DOS takes it. A
    // failed change may have selected another drive: the current one is
    // selected again, and the directory that failed is the one that the
    // report of the pending error names.
    if (!ChangeToDirectory(directory)) {
      (void)ChangeToDirectory(shell.currentPath);
      if (directoryLength > 1 && directory[directoryLength - 1] == '\\' &&
          directory[directoryLength - 2] != ':') {
        directory[directoryLength - 1] = '\0';
      }
      Bounded(shell.menuSetDirectory).Copy(directory);
      return false;
    }
    char full[kCurrentDirSize];
    const bool read = CurrentDirWithDrive(full) != nullptr;
    (void)ChangeToDirectory(shell.currentPath);
    if (!read) return false;
    Bounded(shell.menuSetDirectory).Copy(full);
    Bounded(shell.menuSetName).CopyCut(file);
  }
  if (std::strchr(name, '.') == nullptr) Bounded(shell.menuSetName).AppendCut(".SET");
  // A resolved name is a valid 8.3 name, which the smallest buffer holds.
  BoundedText<kMenuSetNameSize>::Over(handoff.menuSetName()).CopyCut(name);
  return true;
}

// Whether the menu set file opens in `directory`; if so it becomes the menu
// set path.
bool OpensIn(const char* directory) {
  ShellWorkingState& shell = TheShell();
  char path[sizeof shell.menuSetPath];
  JoinPath(path, directory, shell.menuSetName);
  const uint16_t handle = DosOpenRead(path);
  if (handle == 0) return false;
  (void)DosClose(handle);
  Bounded(shell.menuSetPath).Copy(path);
  return true;
}

}  // namespace

bool FindMenuSetFile(MenuSetStart start) {
  ShellWorkingState& shell = TheShell();
  if (start == MenuSetStart::kReturning) return OpensIn(shell.menuSetDirectory);

  if (Handoff().linkDepth() == 0 && !ResolveMenuSetName()) return false;
  const char* const candidates[] = {shell.menuSetDirectory, shell.currentPath,
                                    shell.programDirectory};
  for (const char* directory : candidates) {
    if (directory[0] == '\0') continue;
    FileNotFoundFlag = false;
    if (!OpensIn(directory)) continue;
    // The candidate may be the menu set directory itself.
    char found[sizeof shell.menuSetDirectory];
    Bounded(found).CopyCut(directory);
    Bounded(shell.menuSetDirectory).Copy(found);
    BoundedText<kDirBufferSize>::Over(Handoff().menuSetDir()).CopyCut(found);
    return true;
  }
  FileNotFoundFlag = false;
  return false;
}

}  // namespace korvane
