/*
 * Answers the calls about drives and translates between DOS and host paths. Drive numbers come in
 * two forms: SelectDrive and Mount take 0 as A:, while the free space, removable and current
 * directory calls take 0 as the current drive and convert it first. An index is checked against
 * the table before its drive is used. The current drive and directories are read from the kernel
 * data.
 */
#include <sys/stat.h>

#include "platform/dos/dos.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_state.h"
#include "platform/machine.h"

namespace platform {
namespace {

// Drive number of 36h, 47h and 4408h (0 = current, 1 = A) to a drive index.
uint8_t DriveIndex(DosFiles& files, uint8_t drive) {
  // 1 becomes 0 (A:) and 255 becomes 254, so callers must still check the result against 26.
  return drive == 0 ? files.kernel.current_drive() : static_cast<uint8_t>(drive - 1);
}

}  // namespace

uint8_t Dos::GetCurrentDrive() const {
  machine_.bios().NoteServiceCall();
  return state_->files->kernel.current_drive();
}

uint8_t Dos::SelectDrive(uint8_t drive) {
  machine_.bios().NoteServiceCall();
  DosFiles& files = *state_->files;
  // A letter without a drive leaves the current drive as it was; the count is returned either way,
  // so a caller has to read the current drive back to learn whether it changed.
  if (drive < 26 && files.drives[drive]) files.kernel.set_current_drive(drive);
  // As LASTDRIVE: at least E, or the highest drive there is.
  uint8_t count = 5;
  // The count is one more than the highest index: a drive H: (index 7) gives 8, even with gaps
  // below it.
  for (uint8_t d = 0; d < 26; ++d) {
    if (files.drives[d] && d + 1 > count) count = static_cast<uint8_t>(d + 1);
  }
  return count;
}

void Dos::ResetDisks() {
  machine_.bios().NoteServiceCall();
}

void Dos::Mount(uint8_t letter, std::unique_ptr<Drive> drive) {
  // The drive that held the letter is destroyed here. A letter past Z: is ignored, and the drive
  // passed in is destroyed on return.
  if (letter < 26) state_->files->drives[letter] = std::move(drive);
}

DosResult<DiskFree> Dos::GetFreeSpace(uint8_t drive) {
  machine_.bios().NoteServiceCall();
  DosFiles& files = *state_->files;
  uint8_t d = DriveIndex(files, drive);
  if (d >= 26 || !files.drives[d]) return DosResult<DiskFree>::Fail(files.Fail(kErrorInvalidDrive));
  return files.OnDrive(d, false, [&] { return files.drives[d]->FreeSpace(); });
}

DosResult<bool> Dos::IsRemovable(uint8_t drive) {
  machine_.bios().NoteServiceCall();
  DosFiles& files = *state_->files;
  if (Version().major < 3) return DosResult<bool>::Fail(files.Fail(kErrorInvalidFunction));
  uint8_t d = DriveIndex(files, drive);
  if (d >= 26 || !files.drives[d]) return DosResult<bool>::Fail(files.Fail(kErrorInvalidDrive));
  return {files.drives[d]->removable()};
}

uint8_t Dos::ParseFileName(const char* text) const {
  machine_.bios().NoteServiceCall();
  const DosFiles& files = *state_->files;
  std::string_view rest(text);
  while (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t')) rest.remove_prefix(1);
  if (rest.size() >= 2 && rest[1] == ':') {
    char letter = rest[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z' || !files.drives[letter - 'A']) return 0xFF;
    rest.remove_prefix(2);
  }
  // Only the first name is searched, its extension included: "C:*.TXT" answers 1, but "C:\*.TXT"
  // answers 0 because the name ends at the backslash straight after the colon.
  size_t end = rest.find_first_of(" \t\r/\\:;,=+<>|\"[]");
  return rest.substr(0, end).find_first_of("*?") != std::string_view::npos ? 1 : 0;
}

DosStatus Dos::GetCurrentDirectory(uint8_t drive, char* buffer) {
  machine_.bios().NoteServiceCall();
  DosFiles& files = *state_->files;
  uint8_t d = DriveIndex(files, drive);
  if (d >= 26 || !files.drives[d]) return {files.Fail(kErrorInvalidDrive)};
  // The text comes from memory, not from the disk, so the drive is asked first; otherwise an empty
  // diskette drive would seem to have a directory.
  DosStatus ready = files.OnDrive(d, false, [&] { return files.drives[d]->CheckReady(); });
  if (!ready.ok()) return ready;
  std::string text = files.kernel.directory(d);
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = '\0';
  return {};
}

std::optional<std::string> Dos::HostPath(const char* dos_path) const {
  DosFiles& files = *state_->files;
  // Resolve records no error, so a failed lookup leaves the program's extended error alone.
  auto resolved = files.Resolve(dos_path);
  if (!resolved.ok()) return std::nullopt;
  return files.drives[resolved.value.drive]->HostPath(resolved.value.path);
}

std::string Dos::DosPathOf(const std::string& host_path) const {
  DosFiles& files = *state_->files;
  std::optional<std::pair<uint8_t, DosPath>> located = files.LocateHost(host_path);
  if (!located) return {};
  uint8_t best = located->first;
  const DosPath* path = &located->second;
  // The prefix already ends in a backslash, so the root is "C:\" and separators start with the
  // second name.
  std::string text = std::string(1, static_cast<char>('A' + best)) + ":\\";
  for (size_t i = 0; i < path->size(); ++i) {
    if (i > 0) text += '\\';
    text += FromFcbName((*path)[i]);
  }
  return text;
}

bool Dos::SameFile(const char* first, const char* second) const {
  machine_.bios().NoteServiceCall();
  DosFiles& files = *state_->files;
  auto a = files.Resolve(first);
  auto b = files.Resolve(second);
  if (!a.ok() || !b.ok()) return false;
  if (a.value.drive == b.value.drive && a.value.path == b.value.path) return true;
  std::optional<std::string> hostA = files.drives[a.value.drive]->HostPath(a.value.path);
  std::optional<std::string> hostB = files.drives[b.value.drive]->HostPath(b.value.path);
  if (!hostA || !hostB) return false;
  struct stat statA {};
  struct stat statB {};
  if (stat(hostA->c_str(), &statA) != 0 || stat(hostB->c_str(), &statB) != 0) return false;
  // An inode number is unique only within its file system, so the device must match too. stat
  // follows links, which makes a link equal to its target.
  return statA.st_dev == statB.st_dev && statA.st_ino == statB.st_ino;
}

}  // namespace platform
