/*
 * Turns the text of a drive map into drive specs and, separately, into messages about its items.
 * ForEachItem cuts the text at semicolons, ReadItem judges an item, and SetDiskette works out the
 * type of a diskette drive. ParseDriveMap and DriveMapProblems both act on ReadItem's verdict, so
 * a change to the verdicts must be carried into both to keep drives and messages in step. Both ask
 * the host through stat, so the results depend on what exists at the time of the call.
 */
#include "platform/dos/drive_map.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>

namespace platform {
namespace {

struct TypeName {
  std::string_view suffix;
  DisketteType type;
  off_t bytes;
};
constexpr TypeName kTypes[] = {
    {":360K", DisketteType::k360K, 368'640},
    {":720K", DisketteType::k720K, 737'280},
    {":1.2M", DisketteType::k1200K, 1'228'800},
    {":1.44M", DisketteType::k1440K, 1'474'560},
};

// Whether `text` reads as a size such as "9M" or "2.88M": digits and dots
// before a K or an M.
bool LooksLikeAType(std::string_view text) {
  if (text.size() < 2 || (text.back() != 'K' && text.back() != 'M')) return false;
  text.remove_suffix(1);
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

// Takes the type suffix off a diskette drive's path; false when the suffix
// names no type (the type then follows the image's size, as without one).
bool SetDiskette(DriveSpec& spec) {
  spec.diskette = true;
  for (const TypeName& t : kTypes) {
    std::string_view path(spec.path);
    // A known suffix settles the type without a look at the image: "disk.img:720K" leaves the path
    // "disk.img" and the type k720K.
    if (path.size() >= t.suffix.size() && path.substr(path.size() - t.suffix.size()) == t.suffix) {
      spec.path.resize(path.size() - t.suffix.size());
      spec.type = t.type;
      return true;
    }
  }
  bool known = true;
  const size_t colon = spec.path.rfind(':');
  // A slash after the last colon means that the colon belongs to a directory name, so the path
  // stays whole. "disk.img:9M" passes the test, loses its suffix and makes the result false.
  if (colon != std::string::npos && spec.path.find('/', colon) == std::string::npos &&
      LooksLikeAType(std::string_view(spec.path).substr(colon + 1))) {
    spec.path.resize(colon);
    known = false;
  }
  // The suffix has to be off by now, or stat would look for the wrong name. An image of 737'280
  // bytes gives k720K; a missing file or another size leaves the type at its default.
  struct stat st {};
  if (!spec.path.empty() && stat(spec.path.c_str(), &st) == 0) {
    for (const TypeName& t : kTypes) {
      if (st.st_size == t.bytes) spec.type = t.type;
    }
  }
  return known;
}

// What one item of a drive map says.
enum class ItemVerdict : uint8_t { kDrive, kUnknownType, kNoLetter, kNoDirectory, kEmptyPath };

// Reads one item ("C=/dir") into `spec`.
ItemVerdict ReadItem(std::string_view item, DriveSpec& spec) {
  if (item.size() < 2 || item[1] != '=') return ItemVerdict::kNoLetter;
  char letter = item[0];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return ItemVerdict::kNoLetter;
  spec.letter = letter;
  spec.path = std::string(item.substr(2));
  struct stat st {};
  bool directory = !spec.path.empty() && stat(spec.path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  // For A and B a path that is not a directory, even an empty or missing one, still makes a drive,
  // so this test comes before the two that refuse such paths.
  if (letter <= 'B' && !directory) {
    return SetDiskette(spec) ? ItemVerdict::kDrive : ItemVerdict::kUnknownType;
  }
  if (spec.path.empty()) return ItemVerdict::kEmptyPath;
  return directory ? ItemVerdict::kDrive : ItemVerdict::kNoDirectory;
}

// Calls `each` with every item of the map, blank items skipped.
template <typename Each>
void ForEachItem(std::string_view text, Each each) {
  while (!text.empty()) {
    size_t end = text.find(';');
    std::string_view item = text.substr(0, end);
    // After the last item `end` is npos, and npos + 1 would wrap to 0 and remove nothing, so the
    // loop would never end; the whole rest is removed instead.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!item.empty()) each(item);
  }
}

}  // namespace

std::vector<DriveSpec> ParseDriveMap(std::string_view text) {
  // The map's key order gives the letter order, and a later spec replaces an earlier one. Unusable
  // items are not stored, so a second "C=" with a missing directory leaves the first one in force.
  std::map<char, DriveSpec> drives;
  ForEachItem(text, [&](std::string_view item) {
    DriveSpec spec;
    const ItemVerdict verdict = ReadItem(item, spec);
    if (verdict == ItemVerdict::kDrive || verdict == ItemVerdict::kUnknownType) {
      drives[spec.letter] = spec;
    }
  });
  std::vector<DriveSpec> out;
  for (auto& [letter, spec] : drives) out.push_back(spec);
  return out;
}

std::vector<std::string> DriveMapProblems(std::string_view text) {
  std::vector<std::string> problems;
  std::map<char, int> named;
  ForEachItem(text, [&](std::string_view item) {
    DriveSpec spec;
    const ItemVerdict verdict = ReadItem(item, spec);
    const std::string quoted = "KORVANE_DRIVES: \"" + std::string(item) + "\": ";
    const std::string drive = std::string(1, spec.letter) + ":";
    switch (verdict) {
      case ItemVerdict::kNoLetter:
        problems.push_back(quoted + "not a drive (LETTER=PATH); it is left out");
        return;
      case ItemVerdict::kNoDirectory:
        problems.push_back(quoted + "no such directory; there is no drive " + drive);
        return;
      case ItemVerdict::kEmptyPath:
        problems.push_back(quoted + "no directory given; there is no drive " + drive);
        return;
      case ItemVerdict::kUnknownType:
        problems.push_back(
            quoted +
            "no such diskette type (360K, 720K, 1.2M, 1.44M); the type follows the image's size");
        // An unknown type still makes a drive, so the item also counts as a naming of its letter
        // and can add a second message.
        [[fallthrough]];
      case ItemVerdict::kDrive:
        if (++named[spec.letter] > 1) {
          problems.push_back(quoted + "drive " + drive + " is named again; this last one is used");
        }
        return;
    }
  });
  return problems;
}

}  // namespace platform
