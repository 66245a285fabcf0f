#pragma once

#include <cstdint>

namespace platform {

// DOS error codes as interrupt 21h returns them; 19-31 are the critical errors
// 0-12 of interrupt 24h plus 19, the numbering of DOS's extended errors.
enum DosError : uint16_t {
  kErrorNone = 0,
  kErrorInvalidFunction = 1,
  kErrorFileNotFound = 2,
  kErrorPathNotFound = 3,
  kErrorTooManyOpenFiles = 4,
  kErrorAccessDenied = 5,
  kErrorInvalidHandle = 6,
  kErrorMemoryBlocksDestroyed = 7,
  kErrorInsufficientMemory = 8,
  kErrorInvalidBlock = 9,
  kErrorBadEnvironment = 10,
  kErrorBadFormat = 11,
  kErrorInvalidAccess = 12,
  kErrorInvalidData = 13,
  kErrorInvalidDrive = 15,
  kErrorRemoveCurrentDirectory = 16,
  kErrorNotSameDevice = 17,
  kErrorNoMoreFiles = 18,
  kErrorWriteProtect = 19,
  kErrorUnknownUnit = 20,
  kErrorDriveNotReady = 21,
  kErrorUnknownCommand = 22,
  kErrorCrc = 23,
  kErrorBadRequestLength = 24,
  kErrorSeek = 25,
  kErrorUnknownMedia = 26,
  kErrorSectorNotFound = 27,
  kErrorOutOfPaper = 28,
  kErrorWriteFault = 29,
  kErrorReadFault = 30,
  kErrorGeneralFailure = 31,
  kErrorSharingViolation = 32,
  kErrorLockViolation = 33,
  kErrorFileExists = 80,
  kErrorCannotMake = 82,
  kErrorFailOnInt24 = 83,
};

// True for the codes that come from a device through interrupt 24h.
constexpr bool IsCriticalError(uint16_t code) { return code >= 19 && code <= 31; }

// The answer of a DOS service: carry clear with a value, or carry set with an
// error code in `error`.
template <typename T>
struct [[nodiscard]] DosResult {
  T value{};
  uint16_t error = kErrorNone;

  bool ok() const { return error == kErrorNone; }
  static DosResult Fail(uint16_t code) { return DosResult{T{}, code}; }
};

struct [[nodiscard]] DosStatus {
  uint16_t error = kErrorNone;
  bool ok() const { return error == kErrorNone; }
};

}  // namespace platform
