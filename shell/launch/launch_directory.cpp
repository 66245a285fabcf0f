#include "shell/launch/launch_directory.h"

#include <cstring>

#include "shell/files/file_manager.h"
#include "shell/services/shell_state.h"

namespace korvane {
namespace {

// The longest path that DOS takes.
constexpr size_t kPathMax = 80;

}  // namespace

bool ChangeDriveAndDirectory(const char* path) {
  if (std::strlen(path) > kPathMax) return false;
  char buffer[kPathMax + 1];
  std::strcpy(buffer, path);
  const bool done = ChangeDriveAndDirectory(buffer, false) != 0;
  ReadCurrentPath();
  return done;
}

}  // namespace korvane
