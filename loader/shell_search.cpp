#include "loader/shell_search.h"

#include <cstring>
#include <string>

#include "loader/handoff_block.h"

namespace korvane {
namespace {

constexpr char kLoaderName[] = "KORVANE.EXE";
constexpr char kShellName[] = "KORVANE.OVL";
constexpr int kMotorDrives = 4;  // bits 0-3 of the motor status: A to D

// True when `path` opens for reading (the file is then closed again).
bool Opens(platform::Dos& dos, const std::string& path) {
  const auto handle = dos.Open(path.c_str(), 0);
  if (!handle.ok()) return false;
  (void)dos.Close(handle.value);
  return true;
}

// Appends a backslash unless the text already ends with one.
void AppendBackslash(std::string& text) {
  if (text.empty() || text.back() != '\\') text += '\\';
}

std::string DriveText(uint8_t drive) {
  return std::string(1, static_cast<char>('A' + drive)) + ':';
}

// "X:\DIR\" for drive `drive` (0 = A): its root and current directory.
std::string CurrentDirectoryOf(platform::Dos& dos, uint8_t drive) {
  char directory[64] = "";
  if (!dos.GetCurrentDirectory(static_cast<uint8_t>(drive + 1), directory).ok()) directory[0] = 0;
  std::string text = DriveText(drive) + '\\' + directory;
  AppendBackslash(text);
  return text;
}

// Stores `path` as the shell path when it fits the 80-byte buffer and the
// image opens there.
bool TakeShellPath(platform::Dos& dos, const std::string& path, char* shell_path) {
  if (path.size() >= kDirBufferSize || !Opens(dos, path)) return false;
  std::memcpy(shell_path, path.c_str(), path.size() + 1);
  return true;
}

// The outcome for a place where the loader's file was found: the shell
// image must be there too.
ShellSearchResult ShellAt(platform::Dos& dos, const std::string& directory, char* shell_path) {
  return TakeShellPath(dos, directory + kShellName, shell_path) ? ShellSearchResult::kFound
                                                                : ShellSearchResult::kNotBeside;
}

// Tries the current directory of drive `drive` (0 = A).
bool LoaderOnDrive(platform::Dos& dos, uint8_t drive) {
  return Opens(dos, DriveText(drive) + kLoaderName);
}

}  // namespace

ShellSearchResult PlaceShellBesideLoader(platform::Dos& dos, const char* loader_path,
                                         char* shell_path) {
  const char* rest = loader_path;
  uint8_t drive = dos.GetCurrentDrive();
  if (rest[0] != '\0' && rest[1] == ':') {
    drive = static_cast<uint8_t>((rest[0] & ~0x20) - 'A');
    rest += 2;
  }
  std::string path = rest[0] == '\\' ? DriveText(drive) : CurrentDirectoryOf(dos, drive);
  path += rest;
  path.erase(path.rfind('\\') + 1);
  return ShellAt(dos, path, shell_path);
}

ShellSearchResult SearchForShell(platform::Dos& dos, uint8_t motor_status,
                                 const char* path_variable, char* shell_path) {
  if (Opens(dos, kLoaderName)) {
    return ShellAt(dos, CurrentDirectoryOf(dos, dos.GetCurrentDrive()), shell_path);
  }
  if (path_variable != nullptr) {
    for (const char* start = path_variable; *start != '\0';) {
      const char* end = std::strchr(start, ';');
      if (end == nullptr) end = start + std::strlen(start);
      std::string directory(start, end);
      start = *end == ';' ? end + 1 : end;
      // An empty element (";;" or a trailing ";") names no directory.
      if (directory.empty()) continue;
      AppendBackslash(directory);
      if (Opens(dos, directory + kLoaderName)) return ShellAt(dos, directory, shell_path);
    }
  }
  for (uint8_t drive = 0; drive < kMotorDrives; ++drive) {
    if ((motor_status & (1 << drive)) != 0 && LoaderOnDrive(dos, drive)) {
      return ShellAt(dos, CurrentDirectoryOf(dos, drive), shell_path);
    }
  }
  const uint8_t drives = dos.SelectDrive(dos.GetCurrentDrive());
  for (int drive = drives - 1; drive >= 0; --drive) {
    const auto letter = static_cast<uint8_t>(drive);
    if (dos.ParseFileName(DriveText(letter).c_str()) == 0xFF) continue;
    if (LoaderOnDrive(dos, letter))
      return ShellAt(dos, CurrentDirectoryOf(dos, letter), shell_path);
  }
  return ShellSearchResult::kNotFound;
}

}  // namespace korvane
