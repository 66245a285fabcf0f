/*
 * Runs directory searches, reports and switches the current drive and directory, and tells fixed
 * drives from removable ones. FindFirst, FindNext and CurrentDirWithDrive follow the pending-error
 * model, so BeginFileOperation may refuse them; the other routines neither check LastDosError nor
 * set it.
 */
#include "platform/machine.h"
#include "shell/services/dos_services.h"
#include "shell/services/pending_error.h"

namespace korvane {
namespace {

// DOS's single-drive owner byte: which letter the one diskette drive plays.
constexpr uint16_t kSingleDriveSegment = 0x0050;
constexpr uint16_t kSingleDriveOffset = 0x0004;

// The work buffer of CurrentDirOfDrive.
char g_drive_dir[64];

const WorkingStateReset kResetDriveDir{[] { g_drive_dir[0] = '\0'; }};

platform::Dos& TheDos() {
  return platform::TheMachine().dos();
}

// Runs a find call with the transfer area pointed at the caller's area,
// putting DOS's own back afterwards.
template <typename Call>
int RunFind(uint16_t function, uint8_t* area, Call call) {
  if (!BeginFileOperation()) return -1;
  platform::Dos& dos = TheDos();
  // DOS keeps a search's state in the transfer area, so a search must pass the same area from
  // FindFirst through each FindNext; separate areas let searches nest.
  uint8_t* saved = dos.GetTransferArea();
  dos.SetTransferArea(area);
  const platform::DosStatus status = call(dos);
  dos.SetTransferArea(saved);
  if (status.ok()) return 0;
  // "Nothing found" counts as an answer only if the critical-error handler stayed silent;
  // otherwise the same codes are a failure.
  if (CriticalErrorCode == 0 && (status.error == platform::kErrorFileNotFound ||
                                 status.error == platform::kErrorNoMoreFiles)) {
    return 1;
  }
  RecordDosFailure(status.error, function);
  return -1;
}

}  // namespace

int FindFirst(const char* pattern, uint8_t attributes, uint8_t* area) {
  return RunFind(kFunctionFindFirst, area,
                 [&](platform::Dos& dos) { return dos.FindFirst(pattern, attributes); });
}

int FindNext(uint8_t* area) {
  return RunFind(kFunctionFindNext, area, [](platform::Dos& dos) { return dos.FindNext(); });
}

char* CurrentDirWithDrive(char* buffer) {
  if (!BeginFileOperation()) return nullptr;
  platform::Dos& dos = TheDos();
  buffer[0] = static_cast<char>('A' + dos.GetCurrentDrive());
  buffer[1] = ':';
  buffer[2] = '\\';
  // Drive 0 means the current drive here, while GetCurrentDrive above counts A as 0.
  const platform::DosStatus status = dos.GetCurrentDirectory(0, buffer + 3);
  if (status.ok()) return buffer;
  RecordDosFailure(status.error, kFunctionCurrentDir);
  return nullptr;
}

uint16_t CurrentDirOfDrive(uint8_t drive) {
  g_drive_dir[0] = '\0';
  return TheDos().GetCurrentDirectory(drive, g_drive_dir).error;
}

const char* DriveDirText() {
  return g_drive_dir;
}

uint8_t GetCurrentDrive() {
  return TheDos().GetCurrentDrive();
}

uint8_t SelectDrive(uint8_t drive) {
  return TheDos().SelectDrive(drive);
}

void ResetDisks() {
  TheDos().ResetDisks();
}

bool IsDriveFixed(uint8_t drive) {
  // Before DOS 3, or when the query fails, the number decides: 1 and 2 (A, B) are removable, 3 (C)
  // and up fixed.
  if (DosVersionNumber().major >= 3) {
    const auto removable = TheDos().IsRemovable(drive);
    if (removable.ok()) return !removable.value;
  }
  return drive > 2;
}

bool ClaimSingleDriveLetter(uint8_t drive) {
  if (DisketteDriveCount() != 1) return false;
  platform::PcMemory& memory = platform::TheMachine().memory();
  if (memory.ReadByte(kSingleDriveSegment, kSingleDriveOffset) == drive) return false;
  // Buffers are flushed while the old letter still holds. With the byte at 0, claiming 1 stores 1
  // and returns true; claiming 1 again returns false.
  ResetDisks();
  memory.WriteByte(kSingleDriveSegment, kSingleDriveOffset, drive);
  return true;
}

}  // namespace korvane
