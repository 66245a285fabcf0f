#pragma once

#include <cstdint>
#include <ctime>

#include "platform/dos/dos.h"

namespace platform {

// Which part of a path a host failure concerns: ENOENT on the last name is
// "file not found", anywhere before it "path not found".
enum class PathPart : uint8_t { kLastName, kDirectory };

// The DOS error code for a host errno.
uint16_t DosErrorFromErrno(int error, PathPart part = PathPart::kLastName);

// A host time as DOS stamps it, in local time; years before 1980 are 1980.
FileStamp FileStampFromUnix(time_t seconds);
// The host time of a DOS stamp read as local time.
time_t UnixFromFileStamp(FileStamp stamp);

}  // namespace platform
