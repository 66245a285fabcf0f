#include <cctype>
#include <cerrno>
#include <cstdio>

#include "platform/dos/dos.h"
#include "platform/dos/host_errors.h"
#include "platform/machine.h"

namespace platform {

namespace {

// The drive letter that a DOS path names, the current one when it has none.
char DriveOf(const char* path, uint8_t current_drive) {
  if (path[0] && path[1] == ':') return static_cast<char>(std::toupper(path[0]));
  return static_cast<char>('A' + current_drive);
}

}  // namespace

// A target that does not exist yet is an ordinary rename. On a host
// directory drive the host's rename replaces the target atomically; drives
// without host files (memory, diskette images) have no such step and fall
// back to delete and rename.
DosStatus Dos::ReplaceFile(const char* old_path, const char* new_path) {
  machine_.bios().NoteServiceCall();
  DosResult<uint8_t> target = GetAttributes(new_path);
  if (!target.ok()) {
    if (target.error == kErrorFileNotFound) return Rename(old_path, new_path);
    return {target.error};
  }
  if (target.value & (kAttributeReadOnly | kAttributeDirectory)) return {kErrorAccessDenied};
  DosResult<uint8_t> source = GetAttributes(old_path);
  if (!source.ok()) return {source.error};
  if (source.value & kAttributeDirectory) return {kErrorAccessDenied};

  if (DriveOf(old_path, GetCurrentDrive()) != DriveOf(new_path, GetCurrentDrive())) {
    return {kErrorNotSameDevice};
  }

  std::optional<std::string> host_old = HostPath(old_path);
  std::optional<std::string> host_new = HostPath(new_path);
  if (host_old && host_new) {
    if (std::rename(host_old->c_str(), host_new->c_str()) != 0) return {DosErrorFromErrno(errno)};
    return {};
  }
  DosStatus deleted = Delete(new_path);
  if (!deleted.ok()) return deleted;
  return Rename(old_path, new_path);
}

}  // namespace platform
