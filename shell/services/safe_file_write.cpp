#include "shell/services/safe_file_write.h"

#include <string>

#include "shell/services/dos_services.h"

namespace korvane {
namespace {

// `name` in the directory of `path` (behind its last backslash or colon).
std::string PathBeside(const char* path, const char* name) {
  std::string directory = path;
  size_t end = directory.find_last_of("\\:");
  directory.resize(end == std::string::npos ? 0 : end + 1);
  return directory + name;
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

SafeFileWrite WriteFileSafely(const char* path, const char* temporaryName, SafeFileWriter write,
                              const void* data) {
  const std::string temporary = PathBeside(path, temporaryName);
  const uint16_t stream = DosCreate(temporary.c_str());
  if (!stream) return SafeFileWrite::kNotCreated;
  write(stream, data);
  (void)DosClose(stream);
  if (LastDosError != 0) {
    DiscardTemporary(temporary);
    return SafeFileWrite::kWriteFailed;
  }
  if (!DosReplaceFile(temporary.c_str(), path)) {
    DiscardTemporary(temporary);
    return SafeFileWrite::kNotReplaced;
  }
  return SafeFileWrite::kWritten;
}

}  // namespace korvane
