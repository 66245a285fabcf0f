#pragma once

#include "shell/services/safe_file_write.h"

namespace korvane {

using SetFileWrite = SafeFileWrite;
using SetFileWriter = SafeFileWriter;

// Writes a menu set file (the set, the clipboard, a new set) at `path`
// through "$$$.SET" in the same directory (see WriteFileSafely).
[[nodiscard]] SetFileWrite WriteSetFileSafely(const char* path, SetFileWriter write,
                                              const void* data);

}  // namespace korvane
