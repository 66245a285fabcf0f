/*
 * Holds the shared error state, the basic file and directory calls, and a buffered byte reader. A
 * call normally passes BeginFileOperation, asks DOS, and hands a failure to RecordDosFailure,
 * after which later calls refuse until someone clears LastDosError. ReadByte draws on a single
 * global buffer, refilled through DosRead; opening, creating, seeking and closing empty it, even
 * when the call itself is then refused or fails.
 */
#include <array>

#include "platform/machine.h"
#include "shell/services/dos_services.h"
#include "shell/services/pending_error.h"

namespace korvane {

uint16_t LastDosError = 0;
uint16_t LastDosFunction = 0;
bool FileNotFoundFlag = false;
uint16_t CriticalErrorCode = 0;
uint16_t CriticalErrorClass = 0;

namespace {

constexpr uint16_t kReadBufferSize = 512;

// The sequential reader's buffer. Invariant: position <= fill <= 512; the
// bytes [position, fill) are the next bytes of `handle` (0 when empty); a
// pushed-back byte is returned before them.
struct ReadBuffer {
  std::array<uint8_t, kReadBufferSize> bytes{};
  uint16_t fill = 0;
  uint16_t position = 0;
  uint16_t handle = 0;
  bool at_end = false;
  bool has_pushed_back = false;
  uint8_t pushed_back = 0;
};

ReadBuffer g_read_buffer;

// Forgets what the buffer holds, the pushed-back byte included.
void EmptyReadBuffer() {
  g_read_buffer = {};
}

// Restores the same values as the initialisers above, so state added to this file needs a matching
// reset here.
const WorkingStateReset kResetFileState{[] {
  LastDosError = 0;
  LastDosFunction = 0;
  FileNotFoundFlag = false;
  CriticalErrorCode = 0;
  CriticalErrorClass = 0;
  EmptyReadBuffer();
}};

platform::Dos& TheDos() {
  return platform::TheMachine().dos();
}

// Runs a status-only DOS call under the pending-error model.
template <typename Call>
bool RunStatusCall(uint16_t function, Call call) {
  if (!BeginFileOperation()) return false;
  const platform::DosStatus status = call(TheDos());
  if (status.ok()) return true;
  RecordDosFailure(status.error, function);
  return false;
}

}  // namespace

bool BeginFileOperation() {
  // Cleared before the test, so even a refused operation wipes the previous critical error; read
  // CriticalErrorCode before starting another call.
  CriticalErrorCode = 0;
  return LastDosError == 0;
}

void RecordDosFailure(uint16_t dos_error, uint16_t function) {
  // The handler's code wins because it is more specific than the error DOS returns for the failed
  // call. The function number stays that of the call either way.
  LastDosError = CriticalErrorCode != 0 ? CriticalErrorCode : dos_error;
  LastDosFunction = function;
}

uint16_t DosOpenRead(const char* path) {
  EmptyReadBuffer();
  if (!BeginFileOperation()) return 0;
  const auto result = TheDos().Open(path, 0);
  if (result.ok()) return result.value;
  // A missing file leaves no pending error, so later calls still run. The flag is only ever raised
  // here; a caller must clear it before an open whose outcome it wants to test.
  if (result.error == platform::kErrorFileNotFound && CriticalErrorCode == 0) {
    FileNotFoundFlag = true;
  } else {
    RecordDosFailure(result.error, kFunctionOpen);
  }
  return 0;
}

uint16_t DosCreate(const char* path) {
  EmptyReadBuffer();
  if (!BeginFileOperation()) return 0;
  const auto result = TheDos().Create(path, 0);
  if (result.ok()) return result.value;
  RecordDosFailure(result.error, kFunctionCreate);
  return 0;
}

// Zero is also a valid position, so LastDosError must tell a failure apart. ReadByte reads ahead:
// after one byte of a 1000-byte file DOS's pointer stands at 512, and origin 1 counts from there.
uint32_t DosSeek(uint16_t handle, int32_t offset, uint8_t origin) {
  EmptyReadBuffer();
  if (!BeginFileOperation()) return 0;
  const auto result = TheDos().Seek(handle, offset, origin);
  if (result.ok()) return result.value;
  RecordDosFailure(result.error, kFunctionSeek);
  return 0;
}

uint16_t DosRead(uint16_t handle, void* buffer, uint16_t count) {
  if (!BeginFileOperation()) return 0;
  const auto result = TheDos().Read(handle, buffer, count);
  if (result.ok()) return result.value;
  RecordDosFailure(result.error, kFunctionRead);
  return 0;
}

uint16_t DosWrite(uint16_t handle, const void* buffer, uint16_t count) {
  if (!BeginFileOperation()) return 0;
  const auto result = TheDos().Write(handle, buffer, count);
  if (!result.ok()) {
    RecordDosFailure(result.error, kFunctionWrite);
    return 0;
  }
  // DOS reports success for a short write, so the count is compared here. Asking for 512 and
  // writing 200 returns 200 with LastDosError at 256.
  if (result.value < count) {
    LastDosError = kShortWriteError;
    LastDosFunction = kFunctionWrite;
  }
  return result.value;
}

bool DosClose(uint16_t handle) {
  EmptyReadBuffer();
  // Only the critical slot is cleared, without BeginFileOperation, whose refusal would leave the
  // handle open after an earlier error.
  CriticalErrorCode = 0;
  const platform::DosStatus status = TheDos().Close(handle);
  if (status.ok()) return true;
  // The first failure is the one worth reporting.
  if (LastDosError == 0) RecordDosFailure(status.error, kFunctionClose);
  return false;
}

bool DosDelete(const char* path) {
  return RunStatusCall(kFunctionDelete, [&](platform::Dos& dos) { return dos.Delete(path); });
}

bool DosRename(const char* old_path, const char* new_path) {
  return RunStatusCall(kFunctionRename,
                       [&](platform::Dos& dos) { return dos.Rename(old_path, new_path); });
}

bool DosMakeDir(const char* path) {
  return RunStatusCall(kFunctionMakeDir,
                       [&](platform::Dos& dos) { return dos.MakeDirectory(path); });
}

bool DosRemoveDir(const char* path) {
  return RunStatusCall(kFunctionRemoveDir,
                       [&](platform::Dos& dos) { return dos.RemoveDirectory(path); });
}

bool DosChangeDir(const char* path) {
  return RunStatusCall(kFunctionChangeDir,
                       [&](platform::Dos& dos) { return dos.ChangeDirectory(path); });
}

uint8_t ReadByte(uint16_t handle) {
  ReadBuffer& b = g_read_buffer;
  // The pushed-back byte is returned whatever `handle` is, and before the end-of-file state is
  // considered. There is room for one; a second push replaces the first.
  if (b.has_pushed_back) {
    b.has_pushed_back = false;
    return b.pushed_back;
  }
  // Bytes of another file are not this file's next bytes.
  if (b.handle != handle) {
    b.fill = b.position = 0;
    b.at_end = false;
    b.handle = handle;
  }
  if (b.position == b.fill) {
    // The end is remembered, so further calls return 0 without asking DOS again, until the buffer
    // is emptied or another handle is read.
    if (b.at_end) return 0;
    b.position = 0;
    b.fill = DosRead(handle, b.bytes.data(), kReadBufferSize);
    // DosRead gives 0 for a failure or a pending error too, so both look like the end. A zero byte
    // in the file also returns 0; ReadByteAtEnd tells them apart.
    if (b.fill == 0) {
      b.at_end = true;
      return 0;
    }
  }
  return b.bytes[b.position++];
}

void PushBackByte(uint8_t byte) {
  g_read_buffer.pushed_back = byte;
  g_read_buffer.has_pushed_back = true;
}

bool ReadByteAtEnd() {
  return g_read_buffer.at_end;
}

}  // namespace korvane
