/*
 * Carries out the file services that take a path or a handle, on top of the drive map and handle
 * table in DosFiles. A path call resolves its text to a drive and names, then runs the drive's
 * operation through OnDrive, which offers device failures to the critical-error handler and may
 * repeat the operation. A handle call looks up the open file; reads and writes on handles 0-4 go
 * to a redirected file or the console instead. Failures are recorded with Fail for function 59h to
 * report.
 */
#include "platform/dos/console_device.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_state.h"
#include "platform/machine.h"
#include "platform/process/standard_files.h"

namespace platform {
namespace {

// The open file behind a handle, or null for a free or device handle.
OpenFile* FileOf(DosFiles& files, uint16_t handle) {
  return handle < DosFiles::kHandles ? files.handles[handle].get() : nullptr;
}

// Goes by the number alone. Read, Write, Seek and Close ask this before FileOf, whose null for
// handles 0-4 would otherwise be reported as an invalid handle.
bool IsDevice(uint16_t handle) {
  return handle < DosFiles::kFirstFileHandle;
}

// Resolves a path whose last name must be given (not the root).
DosResult<DosFiles::Resolved> ResolveName(DosFiles& files, const char* path) {
  auto resolved = files.Resolve(path);
  if (!resolved.ok()) return DosResult<DosFiles::Resolved>::Fail(files.Fail(resolved.error));
  return resolved;
}

// Takes ownership of the opened file and puts it in the lowest free slot from 5 up, whose index
// becomes the handle. A failed open was already recorded by OnDrive. With slots 5-19 taken, the
// file object is destroyed together with `opened`.
DosResult<uint16_t> TakeHandle(DosFiles& files, uint8_t drive,
                               DosResult<std::unique_ptr<OpenFile>> opened) {
  if (!opened.ok()) return DosResult<uint16_t>::Fail(opened.error);
  for (size_t h = DosFiles::kFirstFileHandle; h < DosFiles::kHandles; ++h) {
    if (!files.handles[h]) {
      files.handles[h] = std::move(opened.value);
      // Later reads and writes give this drive to OnDrive. Close leaves it in place, so it means
      // something only while the slot holds a file.
      files.handle_drives[h] = drive;
      return {static_cast<uint16_t>(h)};
    }
  }
  return DosResult<uint16_t>::Fail(files.Fail(kErrorTooManyOpenFiles));
}

}  // namespace

DosResult<uint16_t> Dos::Create(const char* path, uint8_t attributes) {
  machine_.bios().NoteServiceCall();
  DosFiles& files = *state_->files;
  auto at = ResolveName(files, path);
  if (!at.ok()) return DosResult<uint16_t>::Fail(at.error);
  Drive& drive = *files.drives[at.value.drive];
  // OnDrive calls the lambda again on a retry, so it may run more than once; `true` marks the
  // operation as a write for the critical-error handler.
  return TakeHandle(files, at.value.drive, files.OnDrive(at.value.drive, true, [&] {
    return drive.Create(at.value.path, attributes);
  }));
}

DosResult<uint16_t> Dos::Open(const char* path, uint8_t mode) {
  machine_.bios().NoteServiceCall();
  DosFiles& files = *state_->files;
  // Only the low three bits choose the access: mode 0x42 gives 2 and is accepted, 0x03 gives 3 and
  // fails before the path is looked at.
  uint8_t access = mode & 7;
  if (access > 2) return DosResult<uint16_t>::Fail(files.Fail(kErrorInvalidAccess));
  auto at = ResolveName(files, path);
  if (!at.ok()) return DosResult<uint16_t>::Fail(at.error);
  Drive& drive = *files.drives[at.value.drive];
  return TakeHandle(files, at.value.drive, files.OnDrive(at.value.drive, false, [&] {
    return drive.Open(at.value.path, static_cast<OpenMode>(access));
  }));
}

DosStatus Dos::Close(uint16_t handle) {
  machine_.bios().NoteServiceCall();
  DosFiles& files = *state_->files;
  if (IsDevice(handle)) return {};
  if (!FileOf(files, handle)) return {files.Fail(kErrorInvalidHandle)};
  files.handles[handle].reset();
  return {};
}

DosResult<uint16_t> Dos::Read(uint16_t handle, void* buffer, uint16_t count) {
  machine_.bios().NoteServiceCall();
  DosFiles& files = *state_->files;
  if (IsDevice(handle)) {
    // Standard input that the command interpreter redirected to a file.
    if (uint8_t redirected =
            RedirectedStandardHandle(machine_.memory(), state_->current_psp, handle))
      return ReadStandardFile(*this, machine_.memory(), redirected, buffer, count);
    // Without redirection only handle 0 has input. Handles 1-4 read zero bytes without an error,
    // which a caller takes as end of file.
    if (handle == 0) return ReadConsole(machine_, buffer, count);
    return {0};
  }
  OpenFile* file = FileOf(files, handle);
  if (!file) return DosResult<uint16_t>::Fail(files.Fail(kErrorInvalidHandle));
  return files.OnDrive(files.handle_drives[handle], false,
                       [&] { return file->Read(buffer, count); });
}

DosResult<uint16_t> Dos::Write(uint16_t handle, const void* buffer, uint16_t count) {
  machine_.bios().NoteServiceCall();
  DosFiles& files = *state_->files;
  if (IsDevice(handle)) {
    if (uint8_t redirected =
            RedirectedStandardHandle(machine_.memory(), state_->current_psp, handle))
      return WriteStandardFile(*this, machine_.memory(), redirected, buffer, count);
    if (handle == 1 || handle == 2) {
      machine_.console().WriteText(std::string_view(static_cast<const char*>(buffer), count));
    }
    // Devices report the full count, as DOS callers treat a short count as a full disk; on handles
    // 0, 3 and 4 the bytes are dropped.
    return {count};
  }
  OpenFile* file = FileOf(files, handle);
  if (!file) return DosResult<uint16_t>::Fail(files.Fail(kErrorInvalidHandle));
  return files.OnDrive(files.handle_drives[handle], true,
                       [&] { return file->Write(buffer, count); });
}

DosResult<uint32_t> Dos::Seek(uint16_t handle, int32_t offset, uint8_t origin) {
  machine_.bios().NoteServiceCall();
  DosFiles& files = *state_->files;
  if (IsDevice(handle)) return {0};
  OpenFile* file = FileOf(files, handle);
  if (!file) return DosResult<uint32_t>::Fail(files.Fail(kErrorInvalidHandle));
  // Called without OnDrive, so a failure is recorded for function 59h but raises no critical error
  // and is not retried. The origin is handed to the file unchecked.
  auto result = file->Seek(offset, origin);
  if (!result.ok()) files.Fail(result.error);
  return result;
}

DosResult<FileStamp> Dos::GetFileTime(uint16_t handle) {
  machine_.bios().NoteServiceCall();
  DosFiles& files = *state_->files;
  OpenFile* file = FileOf(files, handle);
  if (!file) return DosResult<FileStamp>::Fail(files.Fail(kErrorInvalidHandle));
  auto result = file->GetTime();
  if (!result.ok()) files.Fail(result.error);
  return result;
}

DosStatus Dos::SetFileTime(uint16_t handle, FileStamp stamp) {
  machine_.bios().NoteServiceCall();
  DosFiles& files = *state_->files;
  OpenFile* file = FileOf(files, handle);
  if (!file) return {files.Fail(kErrorInvalidHandle)};
  return files.OnDrive(files.handle_drives[handle], true, [&] { return file->SetTime(stamp); });
}

DosStatus Dos::Delete(const char* path) {
  machine_.bios().NoteServiceCall();
  DosFiles& files = *state_->files;
  auto at = ResolveName(files, path);
  if (!at.ok()) return {at.error};
  Drive& drive = *files.drives[at.value.drive];
  return files.OnDrive(at.value.drive, true, [&] { return drive.Delete(at.value.path); });
}

DosStatus Dos::Rename(const char* old_path, const char* new_path) {
  machine_.bios().NoteServiceCall();
  DosFiles& files = *state_->files;
  auto from = ResolveName(files, old_path);
  if (!from.ok()) return {from.error};
  auto to = ResolveName(files, new_path);
  if (!to.ok()) return {to.error};
  // Both paths are resolved first, so this compares real drives even when a path names none: with
  // C: current, "A.TXT" to "D:A.TXT" fails here with error 17.
  if (from.value.drive != to.value.drive) return {files.Fail(kErrorNotSameDevice)};
  Drive& drive = *files.drives[from.value.drive];
  return files.OnDrive(from.value.drive, true,
                       [&] { return drive.Rename(from.value.path, to.value.path); });
}

DosResult<uint8_t> Dos::GetAttributes(const char* path) {
  machine_.bios().NoteServiceCall();
  DosFiles& files = *state_->files;
  auto at = ResolveName(files, path);
  if (!at.ok()) return DosResult<uint8_t>::Fail(at.error);
  // The root resolves to an empty path and has no directory entry to take attributes from, so
  // "C:\" gives path not found.
  if (at.value.path.empty()) return DosResult<uint8_t>::Fail(files.Fail(kErrorPathNotFound));
  Drive& drive = *files.drives[at.value.drive];
  auto details = files.OnDrive(at.value.drive, false, [&] { return drive.Stat(at.value.path); });
  if (!details.ok()) return DosResult<uint8_t>::Fail(details.error);
  return {details.value.attributes};
}

DosStatus Dos::SetAttributes(const char* path, uint8_t attributes) {
  machine_.bios().NoteServiceCall();
  DosFiles& files = *state_->files;
  auto at = ResolveName(files, path);
  if (!at.ok()) return {at.error};
  Drive& drive = *files.drives[at.value.drive];
  return files.OnDrive(at.value.drive, true,
                       [&] { return drive.SetAttributes(at.value.path, attributes); });
}

DosStatus Dos::MakeDirectory(const char* path) {
  machine_.bios().NoteServiceCall();
  DosFiles& files = *state_->files;
  auto at = ResolveName(files, path);
  if (!at.ok()) return {at.error};
  Drive& drive = *files.drives[at.value.drive];
  return files.OnDrive(at.value.drive, true, [&] { return drive.MakeDirectory(at.value.path); });
}

DosStatus Dos::RemoveDirectory(const char* path) {
  machine_.bios().NoteServiceCall();
  DosFiles& files = *state_->files;
  auto at = ResolveName(files, path);
  if (!at.ok()) return {at.error};
  // CurrentPath is asked for the drive in the path, so this also covers a drive other than the
  // default one. An empty path, the root, is left to the drive.
  if (!at.value.path.empty() && at.value.path == files.CurrentPath(at.value.drive)) {
    return {files.Fail(kErrorRemoveCurrentDirectory)};
  }
  Drive& drive = *files.drives[at.value.drive];
  return files.OnDrive(at.value.drive, true, [&] { return drive.RemoveDirectory(at.value.path); });
}

DosStatus Dos::ChangeDirectory(const char* path) {
  machine_.bios().NoteServiceCall();
  DosFiles& files = *state_->files;
  auto at = ResolveName(files, path);
  if (!at.ok()) return {at.error};
  Drive& drive = *files.drives[at.value.drive];
  std::string text;
  // Rebuilds the text from the resolved names, so "..\D" given in A\B is stored as "A\D", without
  // drive letter or leading backslash; the root gives an empty string.
  for (const FcbName& name : at.value.path) {
    if (!text.empty()) text += '\\';
    text += FromFcbName(name);
  }
  if (text.size() > KernelData::kDirectoryLength) return {files.Fail(kErrorPathNotFound)};
  auto details = files.OnDrive(at.value.drive, false, [&] { return drive.Stat(at.value.path); });
  if (!details.ok()) {
    // A device failure keeps its code, having been through the critical-error handler. Other codes
    // become path not found, which replaces the one OnDrive recorded.
    if (IsCriticalError(details.error)) return {details.error};
    return {files.Fail(kErrorPathNotFound)};
  }
  if (!(details.value.attributes & kAttributeDirectory)) return {files.Fail(kErrorPathNotFound)};
  // Reached only after the checks above, so a failed call keeps the old directory. The default
  // drive does not change.
  files.kernel.set_directory(at.value.drive, text);
  return {};
}

}  // namespace platform
