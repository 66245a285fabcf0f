#include "shell/menus/safe_set_write.h"

#include <string>

#include "shell/services/dos_services.h"

namespace korvane {
namespace {

// "$$$.SET" in the directory of `path` (behind its last backslash or colon).
std::string TemporaryPathBeside(const char* path) {
  std::string directory = path;
  size_t end = directory.find_last_of("\\:");
  directory.resize(end == std::string::npos ? 0 : end + 1);
  return directory + "$$$.SET";
}

// Deletes the temporary file after a failure; the failure's error stays
// pending (a pending error would stop the deletion, so it steps aside).
void DiscardTemporary(const std::string& temporary) {
  const uint16_t error = LastDosError;
  const uint16_t function = LastDosFunction;
  LastDosError = 0;
  (void)DosDelete(temporary.c_str());
  LastDosError = error;
  LastDosFunction = function;
}

}  // namespace

SetFileWrite WriteSetFileSafely(const char* path, SetFileWriter write, const void* data) {
  const std::string temporary = TemporaryPathBeside(path);
  const uint16_t stream = DosCreate(temporary.c_str());
  if (!stream) return SetFileWrite::kNotCreated;
  write(stream, data);
  (void)DosClose(stream);
  if (LastDosError != 0) {
    DiscardTemporary(temporary);
    return SetFileWrite::kWriteFailed;
  }
  if (!DosReplaceFile(temporary.c_str(), path)) {
    DiscardTemporary(temporary);
    return SetFileWrite::kNotReplaced;
  }
  return SetFileWrite::kWritten;
}

}  // namespace korvane
