/*
 * Translates host error numbers and times into DOS's codes and packed 16-bit stamps, and stamps
 * back into host times. The functions share no state; what DOS cannot express is clamped or folded
 * into the nearest answer.
 */
#include "platform/dos/host_errors.h"

#include <cerrno>

namespace platform {

uint16_t DosErrorFromErrno(int error, PathPart part) {
  switch (error) {
    case 0:
      return kErrorNone;
    case ENOENT:
      return part == PathPart::kLastName ? kErrorFileNotFound : kErrorPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kErrorPathNotFound;
    case EMFILE:
    case ENFILE:
      return kErrorTooManyOpenFiles;
    case EBADF:
      return kErrorInvalidHandle;
    case ENOMEM:
      return kErrorInsufficientMemory;
    case EXDEV:
      return kErrorNotSameDevice;
    case EIO:
      return kErrorGeneralFailure;
    default:
      // EACCES, EPERM, EROFS, ENOTEMPTY, EEXIST, EISDIR, EBUSY, ETXTBSY and
      // whatever else refuses the operation.
      return kErrorAccessDenied;
  }
}

FileStamp FileStampFromUnix(time_t seconds) {
  struct tm t {};
  // A time that localtime_r cannot convert is treated like one before 1980: midnight on the first
  // day DOS can store.
  if (localtime_r(&seconds, &t) == nullptr || t.tm_year < 80) {
    return FileStamp{0, (0 << 9) | (1 << 5) | 1};
  }
  // The year field has seven bits, so 2107 is the last year; later times become its final
  // representable moment.
  if (t.tm_year > 80 + 127) {
    return FileStamp{static_cast<uint16_t>((23 << 11) | (59 << 5) | 29),
                     static_cast<uint16_t>((127 << 9) | (12 << 5) | 31)};
  }
  FileStamp stamp;
  // Seconds are stored halved: 13:05:42 gives 13<<11 | 5<<5 | 21 = 26805, and 13:05:43 gives the
  // same.
  stamp.time = static_cast<uint16_t>((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
  stamp.date = static_cast<uint16_t>(((t.tm_year - 80) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
  return stamp;
}

time_t UnixFromFileStamp(FileStamp stamp) {
  struct tm t {};
  t.tm_year = (stamp.date >> 9) + 80;
  t.tm_mon = ((stamp.date >> 5) & 15) - 1;
  t.tm_mday = stamp.date & 31;
  t.tm_hour = stamp.time >> 11;
  t.tm_min = (stamp.time >> 5) & 63;
  t.tm_sec = (stamp.time & 31) * 2;
  // -1 lets mktime decide whether daylight saving applies; 0 would shift summer times by an hour.
  t.tm_isdst = -1;
  return mktime(&t);
}

}  // namespace platform
