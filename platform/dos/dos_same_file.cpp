#include <sys/stat.h>

#include "platform/dos/dos.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_state.h"

namespace platform {

// Host files are one when the host says so; a drive without host files
// (memory, diskette image) holds each file under one path only.
DosResult<bool> Dos::IsSameFile(const char* path, const char* other_path) {
  DosFiles& files = *state_->files;
  DosFiles::Resolved at[2];
  const char* paths[2] = {path, other_path};
  for (int i = 0; i < 2; ++i) {
    auto resolved = files.Resolve(paths[i]);
    if (!resolved.ok()) return DosResult<bool>::Fail(files.Fail(resolved.error));
    at[i] = resolved.value;
    Drive& drive = *files.drives[at[i].drive];
    auto details = files.OnDrive(at[i].drive, false, [&] { return drive.Stat(at[i].path); });
    if (!details.ok()) return DosResult<bool>::Fail(details.error);
  }
  std::optional<std::string> host = files.drives[at[0].drive]->HostPath(at[0].path);
  std::optional<std::string> other_host = files.drives[at[1].drive]->HostPath(at[1].path);
  if (host && other_host) {
    struct stat one {
    }, other{};
    if (stat(host->c_str(), &one) == 0 && stat(other_host->c_str(), &other) == 0) {
      return {one.st_dev == other.st_dev && one.st_ino == other.st_ino};
    }
  }
  return {at[0].drive == at[1].drive && at[0].path == at[1].path};
}

}  // namespace platform
