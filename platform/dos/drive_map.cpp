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

void SetDiskette(DriveSpec& spec) {
  spec.diskette = true;
  for (const TypeName& t : kTypes) {
    std::string_view path(spec.path);
    if (path.size() >= t.suffix.size() && path.substr(path.size() - t.suffix.size()) == t.suffix) {
      spec.path.resize(path.size() - t.suffix.size());
      spec.type = t.type;
      return;
    }
  }
  struct stat st {};
  if (!spec.path.empty() && stat(spec.path.c_str(), &st) == 0) {
    for (const TypeName& t : kTypes) {
      if (st.st_size == t.bytes) spec.type = t.type;
    }
  }
}

}  // namespace

std::vector<DriveSpec> ParseDriveMap(std::string_view text) {
  std::map<char, DriveSpec> drives;
  while (!text.empty()) {
    size_t end = text.find(';');
    std::string_view item = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (item.size() < 2 || item[1] != '=') continue;
    char letter = item[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') continue;
    DriveSpec spec;
    spec.letter = letter;
    spec.path = std::string(item.substr(2));
    struct stat st {};
    bool directory = !spec.path.empty() && stat(spec.path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    if (letter <= 'B' && !directory) {
      SetDiskette(spec);
    } else if (spec.path.empty()) {
      continue;
    }
    drives[letter] = spec;
  }
  std::vector<DriveSpec> out;
  for (auto& [letter, spec] : drives) out.push_back(spec);
  return out;
}

}  // namespace platform
