/*
 * Ties DOS paths, host paths and the drives that hold them together, and answers the DOS calls for
 * version, date, time, text output and the last error. The DosFiles constructor fills a table of
 * 26 drive slots and, unless it joins an already booted kernel, chooses the starting drive and
 * directory. Resolve then turns DOS path text into a slot and a list of names, while LocateHost
 * goes the other way from a host path; both depend on the table being filled. The last error lives
 * in the state of Dos, which hands it to DosFiles by reference, so that state has to exist first.
 */
#include "platform/dos/dos.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <string_view>

#include "platform/bios/diskette_controller.h"
#include "platform/dos/diskette_drive.h"
#include "platform/dos/drive_substitution.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_state.h"
#include "platform/dos/drive_map.h"
#include "platform/dos/host_drive.h"
#include "platform/dos/host_errors.h"
#include "platform/machine.h"

namespace platform {
namespace {

// realpath needs the path to exist; when it fails the path comes back as given, so a missing
// directory keeps its links and dots.
std::string Canonical(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) != nullptr) return resolved;
  return path;
}

std::string HostCurrentDirectory() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string("/");
}

// The root gives an empty string and no leading backslash is written, the form that CurrentPath
// splits up again.
std::string PathText(const DosPath& path) {
  std::string text;
  for (const FcbName& name : path) {
    if (!text.empty()) text += '\\';
    text += FromFcbName(name);
  }
  return text;
}

// The path with "." and ".." taken out and slashes single, as written
// (symbolic links stay).
std::string Normalised(const std::string& path) {
  // Works on the text alone: "/a/./b//../c" becomes "/a/c", and after a link ".." drops the link's
  // name, not a level of its target.
  std::vector<std::string> parts;
  std::string_view rest(path);
  while (!rest.empty()) {
    size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    // The last part has no slash after it; npos + 1 would wrap to 0, remove nothing and loop
    // forever.
    rest.remove_prefix(slash == std::string_view::npos ? rest.size() : slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // A ".." at the root is dropped, so "/../a" gives "/a".
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.emplace_back(part);
  }
  std::string out;
  for (const std::string& part : parts) out += "/" + part;
  return out.empty() ? "/" : out;
}

// The absolute directories of the host PATH that exist.
std::vector<std::string> HostPathDirectories(const std::vector<std::string>& environment) {
  std::vector<std::string> directories;
  for (const std::string& entry : environment) {
    if (!entry.starts_with("PATH=")) continue;
    std::string_view rest = std::string_view(entry).substr(5);
    while (!rest.empty()) {
      size_t colon = rest.find(':');
      std::string directory(rest.substr(0, colon));
      rest.remove_prefix(colon == std::string_view::npos ? rest.size() : colon + 1);
      struct stat st {};
      // Empty and relative entries depend on the current directory and are passed over; stat
      // follows links, so a link to a directory counts.
      if (!directory.empty() && directory[0] == '/' && stat(directory.c_str(), &st) == 0 &&
          S_ISDIR(st.st_mode)) {
        directories.push_back(directory);
      }
    }
  }
  return directories;
}

}  // namespace

ExtendedError ExtendedErrorFor(uint16_t code) {
  // Classes: 1 out of resource, 3 authorisation, 5 hardware, 7 application,
  // 8 not found, 11 media; actions: 3 ask the user, 4 abort, 7 retry after
  // the user acts; loci: 1 unknown, 2 block device, 5 memory.
  switch (code) {
    case kErrorNone:
      return {};
    case kErrorFileNotFound:
    case kErrorPathNotFound:
    case kErrorInvalidDrive:
    case kErrorNoMoreFiles:
      return {code, 8, 3, 2};
    case kErrorTooManyOpenFiles:
      return {code, 1, 4, 1};
    case kErrorAccessDenied:
    case kErrorRemoveCurrentDirectory:
    case kErrorNotSameDevice:
      return {code, 3, 3, 2};
    case kErrorInsufficientMemory:
    case kErrorMemoryBlocksDestroyed:
    case kErrorInvalidBlock:
      return {code, 1, 4, 5};
    default:
      // Critical errors share action 7 and the block device locus; a general failure is classed as
      // hardware (5), the others as media (11).
      if (IsCriticalError(code))
        return {code, code == kErrorGeneralFailure ? uint8_t{5} : uint8_t{11}, 7, 2};
      return {code, 7, 4, 1};
  }
}

DosFiles::DosFiles(Machine& m, ExtendedError& error)
    : machine(m), last_error(error), kernel(m.memory()) {
  const MachineOptions& options = m.options();
  Clock& clock = m.clock();
  // The clock is captured by reference and read anew for every stamp, so it must outlive the
  // drives that keep this function.
  auto now = [&clock] { return FileStampFromUnix(static_cast<time_t>(clock.UnixSeconds())); };
  DisketteController& diskettes = m.bios().diskettes();
  // A process that inherits PC memory with a booted kernel joins it: the drives are built anew
  // here, but the current drive and directories stay as they were left.
  const bool joining = m.memory().inherited() && kernel.booted();
  // Has to come before the drives, since each HostDrive is given this alias book.
  aliases = joining ? AliasBook::Join(kernel.alias_book())
                    : AliasBook::Create(m.memory().descriptor() >= 0);
  for (const DriveSpec& spec : ParseDriveMap(options.drives)) {
    int d = spec.letter - 'A';
    if (spec.diskette) {
      drives[d] = std::make_unique<DisketteDrive>(diskettes, static_cast<uint8_t>(d), now);
    } else {
      drives[d] = std::make_unique<HostDrive>(Canonical(spec.path), options.mount_table, aliases);
    }
  }
  // With one diskette drive, B: is A:'s phantom: the same drive, as DOS has it.
  if (diskettes.drive_count() == 1 && diskettes.type(0) != kNoDiskette && !drives[1]) {
    drives[1] = std::make_unique<DisketteDrive>(diskettes, 0, now);
  }
  // Checked after the mapped drives are in place, so a letter is used up only when none of them
  // already reaches the directory.
  if (!options.program_directory.empty() && !LocateHost(options.program_directory)) {
    AddHostDrive(Canonical(options.program_directory), options.mount_table);
  }
  // Programs that a user types are looked for along PATH, so every host
  // directory of it must have a DOS path; the host root holds them all.
  for (const std::string& directory : HostPathDirectories(options.environment)) {
    if (!LocateHost(directory)) {
      AddHostDrive("/", options.mount_table);
      break;
    }
  }
  // Runs once the table is complete and before the starting directory is located, so that the
  // search sees the substituted drives.
  ApplyDriveSubstitutions(m.memory(), drives);
  if (joining) {
    kernel.set_alias_book(aliases->descriptor());
    return;
  }

  std::optional<std::pair<uint8_t, DosPath>> start =
      LocateHost(options.host_directory.empty() ? HostCurrentDirectory() : options.host_directory);
  int drive = -1;
  DosPath path;
  // A directory whose text is too long for the kernel's field is treated like one on no drive:
  // `path` stays empty and a fallback drive starts at its root.
  if (start && PathText(start->second).size() <= KernelData::kDirectoryLength) {
    drive = start->first;
    path = start->second;
  }
  // Fixed drives are preferred, so that starting does not depend on a diskette being in place;
  // removable ones are taken only when there is nothing else.
  for (int d = 0; d < 26 && drive < 0; ++d) {
    if (drives[d] && !drives[d]->removable()) drive = d;
  }
  for (int d = 0; d < 26 && drive < 0; ++d) {
    if (drives[d]) drive = d;
  }
  // With no drive at all the current drive is still C:, and Resolve then refuses paths on it.
  if (drive < 0) drive = 2;
  kernel.Boot(static_cast<uint8_t>(drive));
  kernel.set_alias_book(aliases->descriptor());
  kernel.set_directory(static_cast<uint8_t>(drive), PathText(path));
}

void DosFiles::AddHostDrive(const std::string& host_root, const std::string& mount_table) {
  // Starting at 1 keeps A: and B: out of use even when both are empty. With A:, C: and E: taken,
  // `highest` is 4 and the new drive becomes F:.
  int highest = 1;
  for (int d = 0; d < 26; ++d) {
    if (drives[d]) highest = d;
  }
  int letter = highest + 1;
  while (letter < 26 && drives[letter]) ++letter;
  if (letter >= 26) {
    // Z: is taken, so the first gap from C: on is used instead; when there is none, the drive is
    // silently not added.
    for (letter = 2; letter < 26 && drives[letter]; ++letter) {
    }
  }
  if (letter < 26) drives[letter] = std::make_unique<HostDrive>(host_root, mount_table, aliases);
}

std::optional<std::pair<uint8_t, DosPath>> DosFiles::LocateHost(const std::string& host) {
  std::vector<std::string> candidates;
  // The path as written is tried before the one with links resolved, so a directory reached
  // through a link keeps the DOS path the user knows. A relative path has only the resolved form.
  if (!host.empty() && host[0] == '/') candidates.push_back(Normalised(host));
  std::string canonical = Canonical(host);
  if (candidates.empty() || canonical != candidates[0]) candidates.push_back(canonical);
  for (const std::string& candidate : candidates) {
    int drive = DriveHolding(candidate);
    if (drive < 0) continue;
    std::optional<DosPath> path = drives[drive]->PathOfHost(candidate);
    if (path) return std::make_pair(static_cast<uint8_t>(drive), std::move(*path));
  }
  return std::nullopt;
}

// Picks the drive with the longest host root that contains the path, hence the most specific one;
// between equal roots the lowest letter wins. Gives -1 when no drive holds it.
int DosFiles::DriveHolding(const std::string& host) const {
  int best = -1;
  size_t best_length = 0;
  for (int d = 0; d < 26; ++d) {
    const std::string* root = drives[d] ? drives[d]->host_root() : nullptr;
    if (root == nullptr) continue;
    // The match must end at a name boundary: root "/home/u" holds "/home/u/x" but not
    // "/home/user". "/" is tested apart because the character after it is already part of a name.
    bool holds = *root == "/" || (host.compare(0, root->size(), *root) == 0 &&
                                  (host.size() == root->size() || host[root->size()] == '/'));
    if (holds && (best < 0 || root->size() > best_length)) {
      best = d;
      best_length = root->size();
    }
  }
  return best;
}

// Records the full error for GetExtendedError and hands the code back, so a caller can record and
// return it in one expression.
uint16_t DosFiles::Fail(uint16_t code) {
  last_error = ExtendedErrorFor(code);
  return code;
}

DosPath DosFiles::CurrentPath(uint8_t drive) {
  DosPath path;
  // The views below point into this string, so it has to live as long as the loop.
  std::string owned = kernel.directory(drive);
  std::string_view rest(owned);
  while (!rest.empty()) {
    size_t slash = rest.find('\\');
    std::string_view name = rest.substr(0, slash);
    if (!name.empty()) path.push_back(ToFcbName(name));
    rest.remove_prefix(slash == std::string_view::npos ? rest.size() : slash + 1);
  }
  return path;
}

// Works on names only and does not look on the drive, so the result need not exist. With \DIR
// current on C:, "c:sub\..\X.TXT" gives drive 2 and the names DIR, X.TXT. Failures are returned
// without being recorded in `last_error`.
DosResult<DosFiles::Resolved> DosFiles::Resolve(std::string_view text) {
  Resolved out;
  out.drive = kernel.current_drive();
  if (text.size() >= 2 && text[1] == ':') {
    char letter = text[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') return DosResult<Resolved>::Fail(kErrorPathNotFound);
    out.drive = static_cast<uint8_t>(letter - 'A');
    text.remove_prefix(2);
  }
  // Also covers text without a letter, since the current drive comes from the kernel's data and
  // may have no drive in this process's table.
  if (out.drive >= 26 || !drives[out.drive]) return DosResult<Resolved>::Fail(kErrorPathNotFound);
  if (!text.empty() && (text[0] == '\\' || text[0] == '/')) {
    text.remove_prefix(1);
  } else {
    // Each drive has its own current directory, so this asks for the one of the drive named, not
    // of the current drive.
    out.path = CurrentPath(out.drive);
  }
  while (!text.empty()) {
    size_t slash = text.find_first_of("\\/");
    std::string_view name = text.substr(0, slash);
    text.remove_prefix(slash == std::string_view::npos ? text.size() : slash + 1);
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      if (!out.path.empty()) out.path.pop_back();
      continue;
    }
    bool wildcards = false;
    std::optional<FcbName> fcb = ParseComponent(name, &wildcards);
    if (!fcb) return DosResult<Resolved>::Fail(kErrorPathNotFound);
    if (wildcards) {
      // `text` has already lost this name and its slash, so empty means the last name: "DIR\*.*"
      // answers file not found, "D*\X" path not found.
      return DosResult<Resolved>::Fail(text.empty() ? kErrorFileNotFound : kErrorPathNotFound);
    }
    out.path.push_back(*fcb);
  }
  return {out};
}

Dos::Dos(Machine& machine) : machine_(machine), state_(std::make_unique<State>()) {
  state_->files = std::make_unique<DosFiles>(machine, state_->last_error);
}

// Defined here, where State is a complete type, because the unique_ptr to it cannot be destroyed
// with only the header's declaration.
Dos::~Dos() = default;

DosVersion Dos::Version() const {
  machine_.bios().NoteServiceCall();
  return machine_.options().dos_version;
}

DosDate Dos::GetDate() const {
  machine_.bios().LookAtClock(Bios::kLookDosDate);
  time_t now = static_cast<time_t>(machine_.clock().UnixSeconds());
  struct tm t {};
  localtime_r(&now, &t);
  // tm counts years from 1900 and months from 0; its weekday already starts at 0 for Sunday, as
  // DOS's does.
  return DosDate{static_cast<uint16_t>(t.tm_year + 1900), static_cast<uint8_t>(t.tm_mon + 1),
                 static_cast<uint8_t>(t.tm_mday), static_cast<uint8_t>(t.tm_wday)};
}

DosTime Dos::GetTime() const {
  machine_.bios().LookAtClock(Bios::kLookDosTime);
  time_t now = static_cast<time_t>(machine_.clock().UnixSeconds());
  struct tm t {};
  localtime_r(&now, &t);
  // time_t has no fraction, so the hundredths come from the monotonic clock: 12345 ms gives 1234,
  // and so 34.
  auto hundredths = static_cast<uint8_t>(machine_.clock().MonotonicMilliseconds() / 10 % 100);
  return DosTime{static_cast<uint8_t>(t.tm_hour), static_cast<uint8_t>(t.tm_min),
                 static_cast<uint8_t>(t.tm_sec), hundredths};
}

void Dos::PrintString(const char* dollar_terminated) {
  machine_.bios().NoteServiceCall();
  // DOS prints up to the dollar sign, NULs included; a segment is the most.
  size_t length = 0;
  while (length < 0xFFFF && dollar_terminated[length] != '$') ++length;
  // The length is passed along because the text may contain NULs; the dollar sign itself is not
  // printed.
  machine_.console().WriteText(std::string_view(dollar_terminated, length));
}

// Reading the error does not clear it, so repeated calls answer the same until another one is
// recorded.
ExtendedError Dos::GetExtendedError() const {
  machine_.bios().NoteServiceCall();
  return state_->last_error;
}

}  // namespace platform
