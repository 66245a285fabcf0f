/*
 * Wraps DOS file calls for the commands: finding entries, taking paths apart, copying and writing
 * files, and turning dates and error codes into text. CopyFile takes the stamp from FindEntries
 * and the contents from ReadWholeFile, then hands both to WriteWholeFile, which builds a temporary
 * file beside the target and moves it into place through PutInPlace. IsDirectory and
 * MakeDirectories start from FullPath, so both work on absolute paths. Failures are returned to
 * the caller, not printed.
 */
#include "doscommands/file_work.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/machine.h"

namespace korvane::dos_commands {
namespace {

platform::Dos& TheDos() {
  return platform::TheMachine().dos();
}

uint32_t Get(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

FoundEntry FromArea(const uint8_t* area) {
  namespace find = platform::find_area;
  FoundEntry entry;
  entry.name = reinterpret_cast<const char*>(area + find::kName);
  entry.attributes = area[find::kAttribute];
  entry.stamp.time = static_cast<uint16_t>(Get(area + find::kTime, 2));
  entry.stamp.date = static_cast<uint16_t>(Get(area + find::kDate, 2));
  entry.size = Get(area + find::kFileSize, 4);
  return entry;
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// A name for the copy under way beside its target, free in that directory.
std::string TemporaryName(const std::string& target) {
  // The temporary file goes in the target's own directory, so that PutInPlace can finish with a
  // rename instead of a move across drives.
  const SplitName split = Split(target);
  for (int n = 0; n < 100; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "KVCOPY%02d.$$$", n);
    std::string path = split.directory + name;
    if (!Exists(path)) return path;
  }
  return split.directory + "KVCOPY00.$$$";
}

// Gives the finished copy its name: a new name by renaming, an existing
// file replaced in one step.
uint16_t PutInPlace(const std::string& temporary, const std::string& target) {
  platform::Dos& dos = TheDos();
  const platform::DosStatus renamed = dos.Rename(temporary.c_str(), target.c_str());
  // A rename onto a name in use fails, and that failure is what leads to ReplaceFile. If the
  // target is not there, the rename failed for another reason and its error is the answer.
  if (renamed.ok() || !Exists(target)) return renamed.error;
  return dos.ReplaceFile(temporary.c_str(), target.c_str()).error;
}

}  // namespace

platform::DosResult<std::vector<FoundEntry>> FindEntries(const std::string& pattern,
                                                         uint8_t attributes) {
  platform::Dos& dos = TheDos();
  uint8_t area[platform::find_area::kSize] = {};
  uint8_t* saved = dos.GetTransferArea();
  // FindFirst and FindNext keep the state of the search in the transfer area, so this one must
  // stay set through the loop. The caller's area is put back before the return, since this one is
  // on the stack.
  dos.SetTransferArea(area);
  std::vector<FoundEntry> entries;
  platform::DosStatus status = dos.FindFirst(pattern.c_str(), attributes);
  const uint16_t first_error = status.error;
  while (status.ok()) {
    FoundEntry entry = FromArea(area);
    if (entry.name != "." && entry.name != "..") entries.push_back(std::move(entry));
    status = dos.FindNext();
  }
  dos.SetTransferArea(saved);
  if (first_error != platform::kErrorNone) {
    return platform::DosResult<std::vector<FoundEntry>>::Fail(first_error);
  }
  return {std::move(entries)};
}

SplitName Split(std::string_view path) {
  const size_t cut = path.find_last_of("\\:");
  if (cut == std::string_view::npos) return {"", std::string(path)};
  return {std::string(path.substr(0, cut + 1)), std::string(path.substr(cut + 1))};
}

std::string JoinPath(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (!path.empty() && path.back() != '\\' && path.back() != ':') path += '\\';
  path += name;
  return path;
}

uint8_t DriveOf(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':') {
    return static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(path[0])) - 'A');
  }
  return TheDos().GetCurrentDrive();
}

bool DriveExists(std::string_view path) {
  if (path.size() < 2 || path[1] != ':') return true;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
  if (letter < 'A' || letter > 'Z') return false;
  const std::string drive{letter, ':'};
  return TheDos().ParseFileName(drive.c_str()) != 0xFF;
}

std::string FullPath(std::string_view path) {
  platform::Dos& dos = TheDos();
  const uint8_t drive = DriveOf(path);
  if (path.size() >= 2 && path[1] == ':') path.remove_prefix(2);
  std::vector<std::string> names;
  auto add_names = [&names](std::string_view text) {
    size_t i = 0;
    while (i <= text.size()) {
      size_t end = text.find('\\', i);
      if (end == std::string_view::npos) end = text.size();
      std::string_view name = text.substr(i, end - i);
      // A ".." with nothing before it is dropped, so the result stays at the root. Empty names
      // from a leading or doubled backslash fall away too.
      if (name == "..") {
        if (!names.empty()) names.pop_back();
      } else if (!name.empty() && name != ".") {
        names.push_back(Upper(name));
      }
      i = end + 1;
    }
  };
  // A path without a leading backslash starts from the current directory of its own drive. With
  // \DOS current on C:, "C:..\A.TXT" collects DOS, drops it for "..", and becomes C:\A.TXT. The
  // DOS call numbers drives from 1, hence drive + 1.
  if (path.empty() || path[0] != '\\') {
    char current[64] = {};
    if (dos.GetCurrentDirectory(static_cast<uint8_t>(drive + 1), current).ok()) {
      add_names(current);
    }
  }
  add_names(path);
  std::string full{static_cast<char>('A' + drive), ':', '\\'};
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) full += '\\';
    full += names[i];
  }
  return full;
}

bool HasWildcards(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

bool IsDirectory(const std::string& path) {
  const std::string full = FullPath(path);
  // Three characters are a bare root such as C:\, which has no directory entry whose attributes
  // could be asked for.
  if (full.size() == 3) return DriveExists(full);
  auto attributes = TheDos().GetAttributes(full.c_str());
  return attributes.ok() && (attributes.value & platform::kAttributeDirectory) != 0;
}

bool Exists(const std::string& path) {
  return TheDos().GetAttributes(path.c_str()).ok();
}

const char* ErrorText(uint16_t code) {
  switch (code) {
    case platform::kErrorFileNotFound:
    case platform::kErrorNoMoreFiles:
      return "File not found";
    case platform::kErrorPathNotFound:
      return "Path not found";
    case platform::kErrorTooManyOpenFiles:
      return "Too many open files";
    case platform::kErrorAccessDenied:
    case platform::kErrorCannotMake:
      return "Access denied";
    case platform::kErrorInsufficientMemory:
      return "Insufficient memory";
    case platform::kErrorInvalidDrive:
      return "Invalid drive specification";
    case platform::kErrorWriteProtect:
      return "Write protect error";
    case platform::kErrorDriveNotReady:
      return "Not ready error";
    case kDiskFull:
      return "Insufficient disk space";
    default:
      return platform::IsCriticalError(code) ? "General failure" : "Access denied";
  }
}

// The source is read completely and closed before the target is touched. Attribute 0 means the
// copy does not take over read-only, hidden or system.
platform::DosStatus CopyFile(const std::string& source, const std::string& target) {
  auto found = FindEntries(source, kEverything);
  if (!found.ok()) return {found.error};
  if (found.value.empty()) return {platform::kErrorFileNotFound};
  auto contents = ReadWholeFile(source);
  if (!contents.ok()) return {contents.error};
  return WriteWholeFile(target, contents.value, found.value.front().stamp, 0);
}

platform::DosStatus WriteWholeFile(const std::string& path, const std::string& contents,
                                   platform::FileStamp stamp, uint8_t attributes) {
  platform::Dos& dos = TheDos();
  const std::string temporary = TemporaryName(path);
  auto out = dos.Create(temporary.c_str(), 0);
  if (!out.ok()) return {out.error};
  uint16_t error = platform::kErrorNone;
  for (size_t done = 0; done < contents.size() && error == platform::kErrorNone;) {
    // The count must fit DOS's 16 bits: 70000 bytes go as 32768, 32768 and 4464. Empty contents
    // skip the loop and leave a file of length 0.
    const auto count = static_cast<uint16_t>(std::min<size_t>(contents.size() - done, 0x8000));
    auto written = dos.Write(out.value, contents.data() + done, count);
    if (!written.ok()) {
      error = written.error;
    } else if (written.value < count) {
      error = kDiskFull;
    }
    done += count;
  }
  // The stamp needs the open handle and must follow the last write, which would otherwise set the
  // time anew.
  if (error == platform::kErrorNone) (void)dos.SetFileTime(out.value, stamp);
  // The file is closed before PutInPlace renames it. A close that fails counts as a full disk,
  // unless an earlier error is already held.
  if (!dos.Close(out.value).ok() && error == platform::kErrorNone) error = kDiskFull;
  if (error == platform::kErrorNone) error = PutInPlace(temporary, path);
  if (error != platform::kErrorNone) {
    (void)dos.Delete(temporary.c_str());
    return {error};
  }
  // Other bits are masked off; with nothing left the attributes are not touched, otherwise the
  // archive bit is added.
  const uint8_t kept = attributes & (platform::kAttributeReadOnly | platform::kAttributeHidden |
                                     platform::kAttributeSystem);
  if (kept != 0)
    (void)dos.SetAttributes(path.c_str(), static_cast<uint8_t>(kept | platform::kAttributeArchive));
  return {};
}

bool MakeDirectories(const std::string& path) {
  const std::string full = FullPath(path);
  if (IsDirectory(full)) return true;
  const SplitName split = Split(full);
  std::string parent = split.directory;
  if (parent.size() > 3) parent.pop_back();
  if (!MakeDirectories(parent)) return false;
  return TheDos().MakeDirectory(full.c_str()).ok();
}

std::string ApplyNamePattern(const std::string& name, const std::string& pattern) {
  auto parts = [](const std::string& text) {
    const size_t dot = text.find('.');
    return std::pair<std::string, std::string>{
        text.substr(0, dot), dot == std::string::npos ? "" : text.substr(dot + 1)};
  };
  // Mask and source advance in step, and * takes the rest from its own position. REPORT.TXT with
  // NEW*.B?K gives NEW + ORT and B + X + K, so NEWORT.BXK. A ? past the end of the source adds
  // nothing.
  auto apply = [](const std::string& source, const std::string& mask) {
    std::string out;
    for (size_t i = 0; i < mask.size(); ++i) {
      if (mask[i] == '*') {
        if (i < source.size()) out += source.substr(i);
        break;
      }
      if (mask[i] == '?') {
        if (i < source.size()) out += source[i];
      } else {
        out += mask[i];
      }
    }
    return out;
  };
  const auto [source_name, source_extension] = parts(name);
  const auto [mask_name, mask_extension] = parts(pattern);
  std::string result = apply(source_name, mask_name);
  const std::string extension = apply(source_extension, mask_extension);
  if (!extension.empty()) result += "." + extension;
  return result;
}

std::optional<uint16_t> ParseDate(std::string_view text) {
  unsigned month = 0, day = 0, year = 0;
  char s1 = 0, s2 = 0;
  int used = 0;
  const std::string copy(text);
  if (std::sscanf(copy.c_str(), "%u%c%u%c%u%n", &month, &s1, &day, &s2, &year, &used) != 5 ||
      static_cast<size_t>(used) != copy.size()) {
    return std::nullopt;
  }
  auto separator = [](char c) { return c == '-' || c == '/' || c == '.'; };
  if (!separator(s1) || !separator(s2)) return std::nullopt;
  if (year < 100) year += year >= 80 ? 1900 : 2000;
  if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1980 || year > 2099) {
    return std::nullopt;
  }
  // The years since 1980 sit in bits 9 and up, the month in bits 5 to 8, the day below: 1-4-27
  // gives 47 * 512 + 32 + 4 = 24100.
  return static_cast<uint16_t>((year - 1980) << 9 | month << 5 | day);
}

std::string DateText(uint16_t date) {
  char text[16];
  std::snprintf(text, sizeof text, "%02u-%02u-%02u", (date >> 5) & 15u, date & 31u,
                ((date >> 9) + 1980u) % 100);
  return text;
}

std::string TimeText(uint16_t time) {
  unsigned hour = time >> 11;
  // The half is taken before the hour is reduced: 13 becomes 1 with p, noon stays 12 with p, and
  // midnight 0 becomes 12 with a.
  const char half = hour >= 12 ? 'p' : 'a';
  hour %= 12;
  if (hour == 0) hour = 12;
  char text[16];
  std::snprintf(text, sizeof text, "%2u:%02u%c", hour, (time >> 5) & 63u, half);
  return text;
}

platform::DosResult<std::string> ReadWholeFile(const std::string& path) {
  platform::Dos& dos = TheDos();
  auto in = dos.Open(path.c_str(), 0);
  if (!in.ok()) return platform::DosResult<std::string>::Fail(in.error);
  std::string contents;
  char buffer[0x4000];
  for (;;) {
    auto read = dos.Read(in.value, buffer, sizeof buffer);
    if (!read.ok()) {
      (void)dos.Close(in.value);
      return platform::DosResult<std::string>::Fail(read.error);
    }
    // A read of 0 bytes is the end of the file; a read shorter than the buffer just goes on to the
    // next.
    if (read.value == 0) break;
    contents.append(buffer, read.value);
  }
  (void)dos.Close(in.value);
  return {std::move(contents)};
}

}  // namespace korvane::dos_commands
