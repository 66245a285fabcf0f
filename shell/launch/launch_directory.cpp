#include "shell/launch/launch_directory.h"

#include <cstring>

#include "shell/files/drive_status.h"
#include "shell/services/dos_services.h"
#include "shell/services/shell_state.h"
#include "shell/ui/file_error.h"

namespace korvane {
namespace {

// The longest path that DOS takes.
constexpr size_t kPathMax = 80;

}  // namespace

bool ChangeDriveAndDirectory(const char* path) {
  if (std::strchr(path, '/') != nullptr) return false;
  if (std::strlen(path) > kPathMax) return false;
  const char* directory = path;
  if (path[0] != '\0' && path[1] == ':') {
    char letter = path[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    // A diskette drive is asked for (one drive playing A: and B:) and
    // waited for (door open, unreadable diskette) before it is made current.
    if (DriveCheck(letter - 'A', false) != 0) return false;
    (void)SelectDrive(static_cast<uint8_t>(letter - 'A'));
    directory = path + 2;
  }
  char buffer[kPathMax + 1];
  std::strcpy(buffer, directory);
  const size_t length = std::strlen(buffer);
  if (length > 1 && buffer[length - 1] == '\\') buffer[length - 1] = '\0';
  if (buffer[0] != '\0' && !DosChangeDir(buffer)) {
    (void)ReportFileError(path, "");
    return false;
  }
  ReadCurrentPath();
  return true;
}

}  // namespace korvane
