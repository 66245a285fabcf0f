/*
 * Reads and sets file times and attributes, and answers questions about free space, file identity
 * and drive letters. The time and attribute routines follow the pending-error model: they do
 * nothing while an error waits, and record their own failure for a later check. The remaining
 * queries go straight to DOS and leave LastDosError alone.
 */
#include "platform/machine.h"
#include "shell/services/dos_services.h"
#include "shell/services/pending_error.h"

namespace korvane {
namespace {

constexpr uint16_t kFunctionFileTime = 0x57;
constexpr uint16_t kFunctionAttributes = 0x43;
// What DOS answers for the sectors per cluster of an invalid drive.
constexpr uint16_t kInvalidDriveAnswer = 0xFFFF;

platform::Dos& TheDos() {
  return platform::TheMachine().dos();
}

}  // namespace

// On failure `time` and `date` keep the caller's values, so test the result before using them.
bool DosGetFileTime(uint16_t handle, uint16_t& time, uint16_t& date) {
  if (!BeginFileOperation()) return false;
  const platform::DosResult<platform::FileStamp> stamp = TheDos().GetFileTime(handle);
  if (!stamp.ok()) {
    RecordDosFailure(stamp.error, kFunctionFileTime);
    return false;
  }
  time = stamp.value.time;
  date = stamp.value.date;
  return true;
}

bool DosSetFileTime(uint16_t handle, uint16_t time, uint16_t date) {
  if (!BeginFileOperation()) return false;
  const platform::DosStatus status = TheDos().SetFileTime(handle, {time, date});
  if (status.ok()) return true;
  RecordDosFailure(status.error, kFunctionFileTime);
  return false;
}

// The result is an int so that -1 stays distinct from every attribute byte, 0 to 255.
int DosGetAttributes(const char* path) {
  if (!BeginFileOperation()) return -1;
  const platform::DosResult<uint8_t> attributes = TheDos().GetAttributes(path);
  if (attributes.ok()) return attributes.value;
  RecordDosFailure(attributes.error, kFunctionAttributes);
  return -1;
}

bool DosSetAttributes(const char* path, uint8_t attributes) {
  if (!BeginFileOperation()) return false;
  const platform::DosStatus status = TheDos().SetAttributes(path, attributes);
  if (status.ok()) return true;
  RecordDosFailure(status.error, kFunctionAttributes);
  return false;
}

uint32_t DiskFreeBytes(uint8_t drive) {
  const platform::DosResult<platform::DiskFree> free = TheDos().GetFreeSpace(drive);
  // An invalid drive can also show up as a marker in the sectors-per-cluster field, so both signs
  // are tested before multiplying. For example, 512 bytes times 4 sectors times 1000 free clusters
  // gives 2,048,000.
  if (!free.ok() || free.value.sectors_per_cluster == kInvalidDriveAnswer) return 0;
  return static_cast<uint32_t>(free.value.bytes_per_sector) * free.value.sectors_per_cluster *
         free.value.free_clusters;
}

bool DosSameFile(const char* first, const char* second) {
  return TheDos().SameFile(first, second);
}

bool DriveLetterValid(char letter) {
  const char text[3] = {letter, ':', '\0'};
  return TheDos().ParseFileName(text) != 0xFF;
}

}  // namespace korvane
