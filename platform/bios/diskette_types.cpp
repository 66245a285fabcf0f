#include "platform/bios/diskette_types.h"

#include <sys/stat.h>

#include <string>

namespace platform {

namespace {

DisketteType TypeOfSuffix(std::string_view suffix) {
  if (suffix == "360K") return kDiskette360K;
  if (suffix == "720K") return kDiskette720K;
  if (suffix == "1.2M") return kDiskette1200K;
  if (suffix == "1.44M") return kDiskette1440K;
  return kNoDiskette;
}

DisketteType TypeOfImage(const std::string& path) {
  struct stat info {};
  if (path.empty() || stat(path.c_str(), &info) != 0) return kDiskette1440K;
  switch (info.st_size) {
    case 368640:
      return kDiskette360K;
    case 737280:
      return kDiskette720K;
    case 1228800:
      return kDiskette1200K;
    default:
      return kDiskette1440K;
  }
}

}  // namespace

std::array<DisketteType, 2> DisketteDriveTypes(std::string_view drives) {
  std::array<DisketteType, 2> types{kNoDiskette, kNoDiskette};
  while (!drives.empty()) {
    size_t end = drives.find(';');
    std::string_view entry = drives.substr(0, end);
    drives = end == std::string_view::npos ? std::string_view() : drives.substr(end + 1);
    if (entry.size() < 2 || entry[1] != '=') continue;
    char letter = entry[0];
    if (letter != 'A' && letter != 'B' && letter != 'a' && letter != 'b') continue;
    std::string_view path = entry.substr(2);
    DisketteType type = kNoDiskette;
    size_t colon = path.rfind(':');
    if (colon != std::string_view::npos) type = TypeOfSuffix(path.substr(colon + 1));
    if (type == kNoDiskette) {
      type = TypeOfImage(std::string(path));
    }
    types[(letter == 'A' || letter == 'a') ? 0 : 1] = type;
  }
  return types;
}

}  // namespace platform
