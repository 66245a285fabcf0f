#include "shell/launch/launch_directory.h"

#include <cstring>

#include "shell/files/file_manager.h"
#include "shell/services/bounded_text.h"
#include "shell/services/dos_services.h"
#include "shell/services/shell_state.h"
#include "shell/ui/file_error.h"

namespace korvane {
namespace {

// The longest path that DOS takes.
constexpr size_t kPathMax = 80;
constexpr uint16_t kErrorPathNotFound = 3;

}  // namespace

bool ChangeDriveAndDirectory(const char* path) {
  if (std::strchr(path, '/') != nullptr) {
    // DOS takes no forward slash in a path: reported as a path not found.
    LastDosError = kErrorPathNotFound;
    LastDosFunction = kFunctionChangeDir;
    ReportFileError(path, "");
    return false;
  }
  char buffer[kPathMax + 1];
  if (!Bounded(buffer).Copy(path)) return false;
  const bool done = ChangeDriveAndDirectory(buffer, false) != 0;
  ReadCurrentPath();
  return done;
}

}  // namespace korvane
