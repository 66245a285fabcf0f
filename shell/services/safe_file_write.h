#pragma once

#include <cstdint>

namespace korvane {

// How writing a file through a temporary file beside it ended: written; the
// temporary could not be created; writing it failed; or it could not take
// the file's name (a read-only file, for one).
enum class SafeFileWrite { kWritten, kNotCreated, kWriteFailed, kNotReplaced };

// What fills the new file: writes to the open `stream`, leaving failures in
// the pending DOS error.
using SafeFileWriter = void (*)(uint16_t stream, const void* data);

// Writes the file at `path` without ever leaving a broken one under that
// name: `write` fills `temporaryName` in the same directory, which then
// takes the name in one step, so an interruption at any moment (a full
// disk, a crash) leaves the old file or the new one. On failure the
// temporary file is gone, the file at `path` is as it was, and the DOS error
// of the failed step is pending for the caller's report.
[[nodiscard]] SafeFileWrite WriteFileSafely(const char* path, const char* temporaryName,
                                            SafeFileWriter write, const void* data);

}  // namespace korvane
