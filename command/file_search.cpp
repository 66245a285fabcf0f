/*
 * Searches directories through DOS calls, takes DOS path strings apart and builds the volume
 * header lines of a drive. The pure string helpers work on their arguments alone, while the
 * functions given a Dos object ask it about drives, directories and attributes. VolumeLines goes
 * through ReadVolume, which uses FindEntries to find the label and then looks for a serial number
 * in the host file system or in a diskette's boot sector. No DOS error code reaches a caller: a
 * failure turns into an empty, false or absent result.
 */
#include "command/file_search.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/dos/dos.h"
#include "platform/machine.h"

namespace korvane::command {

std::vector<FoundEntry> FindEntries(platform::Dos& dos, const std::string& pattern,
                                    uint8_t attributes, bool with_dots) {
  std::vector<FoundEntry> entries;
  uint8_t area[platform::find_area::kSize + 85] = {};
  uint8_t* saved = dos.GetTransferArea();
  // DOS writes what it finds into the current transfer area and FindNext continues from the state
  // left there, so this local one must stay set until the loop ends. The saved one is put back
  // because the local array dies with this function.
  dos.SetTransferArea(area);
  // A failing status of whatever kind ends the loop, so a missing directory gives the same empty
  // list as a pattern without matches.
  for (platform::DosStatus status = dos.FindFirst(pattern.c_str(), attributes); status.ok();
       status = dos.FindNext()) {
    FoundEntry entry;
    entry.name = reinterpret_cast<const char*>(area + platform::find_area::kName);
    entry.attributes = area[platform::find_area::kAttribute];
    // The fields are copied byte for byte, which avoids unaligned reads but takes a host with
    // DOS's little-endian order.
    std::memcpy(&entry.time, area + platform::find_area::kTime, 2);
    std::memcpy(&entry.date, area + platform::find_area::kDate, 2);
    std::memcpy(&entry.size, area + platform::find_area::kFileSize, 4);
    if (!with_dots && (entry.name == "." || entry.name == "..")) continue;
    entries.push_back(std::move(entry));
  }
  dos.SetTransferArea(saved);
  return entries;
}

// The cut falls after the last backslash or colon, so this part and NamePart put together give the
// path back.
std::string DirectoryPart(std::string_view path) {
  size_t end = path.find_last_of("\\:");
  return end == std::string_view::npos ? std::string() : std::string(path.substr(0, end + 1));
}

std::string NamePart(std::string_view path) {
  size_t end = path.find_last_of("\\:");
  return std::string(end == std::string_view::npos ? path : path.substr(end + 1));
}

// `device` has to come in upper case and without a colon, since `name` is the side that gets
// normalised: "con:" becomes "CON".
bool IsDevice(std::string_view name, std::string_view device) {
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (!upper.empty() && upper.back() == ':') upper.pop_back();
  return upper == device;
}

bool HasWildcards(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

bool IsDirectory(platform::Dos& dos, const std::string& path) {
  // An empty path stands for the current directory.
  if (path.empty()) return true;
  std::string text = path;
  // "C:\DIR\" is asked about as "C:\DIR". "C:\" keeps its backslash, because "C:" would mean the
  // drive's current directory instead of its root.
  if (text.size() > 1 && (text.back() == '\\' || text.back() == '/') &&
      text[text.size() - 2] != ':')
    text.pop_back();
  auto drive_ready = [&dos](char letter) {
    char directory[64];
    // This call counts drives from 1, with 0 as the current drive: 'C' gives 3.
    auto drive = static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(letter)) - 'A' + 1);
    return dos.GetCurrentDirectory(drive, directory).ok();
  };
  if ((text.size() == 2 && text[1] == ':') ||
      (text.size() == 3 && text[1] == ':' && text[2] == '\\'))
    return drive_ready(text[0]);
  if (text == "\\") return true;
  if (text == "." || text == "..") return true;
  auto attributes = dos.GetAttributes(text.c_str());
  return attributes.ok() && (attributes.value & platform::kAttributeDirectory) != 0;
}

std::string Joined(const std::string& directory, std::string_view name) {
  if (directory.empty()) return std::string(name);
  char last = directory.back();
  if (last == '\\' || last == ':') return directory + std::string(name);
  return directory + "\\" + std::string(name);
}

// Base and extension are made separately, each name being split at its first dot. "README.TXT"
// with "A?C*.*" gives "AECDME.TXT": A, the old E, C, then the old base from its fourth character
// on. A pattern without a dot yields no extension.
std::string NameFromPattern(std::string_view old_name, std::string_view pattern) {
  auto split = [](std::string_view name) {
    size_t dot = name.find('.');
    return std::pair<std::string_view, std::string_view>(
        name.substr(0, dot),
        dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1));
  };
  auto [old_base, old_ext] = split(old_name);
  auto [new_base, new_ext] = split(pattern);
  auto part = [](std::string_view old_part, std::string_view new_part) {
    std::string made;
    for (size_t i = 0; i < new_part.size(); ++i) {
      if (new_part[i] == '*') {
        // A star ends its part, so pattern characters after it have no effect.
        if (i < old_part.size()) made += old_part.substr(i);
        break;
      }
      if (new_part[i] == '?') {
        if (i < old_part.size()) made += old_part[i];
      } else {
        made += new_part[i];
      }
    }
    return made;
  };
  std::string name = part(old_base, new_base);
  std::string ext = part(old_ext, new_ext);
  return ext.empty() ? name : name + "." + ext;
}

// Names are gathered as a stack and ".." takes the last one off; at the root it does nothing. With
// C:\WORK\SRC current, "..\lib\.\a.txt" becomes "C:\WORK\LIB\A.TXT". Whether the path exists is
// not checked.
std::string FullPath(platform::Dos& dos, std::string_view path) {
  std::string text(path);
  uint8_t drive = dos.GetCurrentDrive();
  if (text.size() >= 2 && text[1] == ':') {
    drive = static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(text[0])) - 'A');
    text = text.substr(2);
  }
  std::string full = std::string(1, static_cast<char>('A' + drive)) + ":\\";
  std::vector<std::string> names;
  if (text.empty() || text[0] != '\\') {
    // DOS gives the directory without drive and leading backslash. If the call fails, the zeroed
    // buffer makes the path start at the root.
    char directory[64] = {};
    (void)dos.GetCurrentDirectory(static_cast<uint8_t>(drive + 1), directory);
    std::string current = directory;
    size_t start = 0;
    while (start < current.size()) {
      size_t end = current.find('\\', start);
      if (end == std::string::npos) end = current.size();
      if (end > start) names.push_back(current.substr(start, end - start));
      start = end + 1;
    }
  }
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\\', start);
    if (end == std::string::npos) end = text.size();
    std::string name = text.substr(start, end - start);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name == "..") {
      if (!names.empty()) names.pop_back();
    } else if (!name.empty() && name != ".") {
      names.push_back(name);
    }
    start = end + 1;
  }
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) full += '\\';
    full += names[i];
  }
  return full;
}

namespace {

// The volume label of a drive (0 = A) and its serial number, when it has them.
struct VolumeInfo {
  std::string label;  // empty: no label
  bool has_serial = false;
  uint32_t serial = 0;
};

// A diskette's serial number, from the extended record of its boot sector.
void ReadDisketteSerial(platform::Machine& machine, uint8_t drive, VolumeInfo& info) {
  platform::Dos& dos = machine.dos();
  // 32 paragraphs are 512 bytes, room for one sector.
  auto buffer = dos.Allocate(32);
  if (!buffer.ok()) return;
  platform::Registers r;
  r.ax = 0x0201;  // read one sector: cylinder 0, head 0, sector 1
  r.cx = 0x0001;
  r.dx = drive;
  r.es = buffer.value;
  r.bx = 0;
  machine.bios().Diskette(r);
  platform::PcMemory& memory = machine.memory();
  // The serial number counts only behind the 0x29 mark. Its low word comes first: 0x5678 and then
  // 0x1234 make 0x12345678.
  if (!r.carry && memory.ReadByte(buffer.value, 0x26) == 0x29) {
    info.serial = memory.ReadWord(buffer.value, 0x27) |
                  static_cast<uint32_t>(memory.ReadWord(buffer.value, 0x29)) << 16;
    info.has_serial = true;
  }
  (void)dos.Free(buffer.value);
}

VolumeInfo ReadVolume(platform::Dos& dos, uint8_t drive) {
  VolumeInfo info;
  std::string root = std::string(1, static_cast<char>('A' + drive)) + ":\\";
  std::vector<FoundEntry> labels =
      FindEntries(dos, root + "*.*", platform::kAttributeVolume | platform::kSearchOnlyMatching);
  if (!labels.empty()) {
    // A label comes back in the form of a file name, with a dot after its eighth character:
    // "BACKUPDI.SK1" is the label BACKUPDISK1.
    for (char c : labels[0].name) {
      if (c != '.') info.label += c;
    }
  }
  // A host directory's number is its file system's, as a disk's is its own.
  if (std::optional<std::string> host = dos.HostPath(root.c_str())) {
    struct stat status {};
    if (stat(host->c_str(), &status) == 0) {
      auto device = static_cast<uint64_t>(status.st_dev);
      // The multiplication spreads small device numbers over all 32 bits: device 1 gives
      // 0x9E3779B9. The same device number gives the same serial number again.
      info.serial = static_cast<uint32_t>((device * 0x9E3779B97F4A7C15ull) >> 32);
      info.has_serial = true;
    }
  } else if (drive < 2) {
    ReadDisketteSerial(platform::TheMachine(), drive, info);
  }
  return info;
}

}  // namespace

std::vector<std::string> VolumeLines(platform::Dos& dos, uint8_t drive) {
  VolumeInfo info = ReadVolume(dos, drive);
  std::vector<std::string> lines;
  std::string letter(1, static_cast<char>('A' + drive));
  lines.push_back(info.label.empty() ? " Volume in drive " + letter + " has no label"
                                     : " Volume in drive " + letter + " is " + info.label);
  if (info.has_serial) {
    char line[48];
    // The high half is printed first, so 0x12345678 shows as 1234-5678.
    std::snprintf(line, sizeof line, " Volume Serial Number is %04X-%04X", info.serial >> 16,
                  info.serial & 0xFFFF);
    lines.emplace_back(line);
  }
  return lines;
}

}  // namespace korvane::command
