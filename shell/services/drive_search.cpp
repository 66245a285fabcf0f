#include "shell/services/drive_search.h"

#include <cstring>

#include "shell/services/dos_services.h"

namespace korvane {
namespace {

constexpr uint8_t kDirectoryAttribute = 0x10;

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EndsWithProgramExtension(const char* name) {
  const size_t length = std::strlen(name);
  if (length < 4) return false;
  const char* dot = name + length - 4;
  if (dot[0] != '.') return false;
  char extension[4] = {Upper(dot[1]), Upper(dot[2]), Upper(dot[3]), '\0'};
  return std::strcmp(extension, "EXE") == 0 || std::strcmp(extension, "COM") == 0 ||
         std::strcmp(extension, "BAT") == 0;
}

// Whether `directory` is one of the ";"-separated entries of `list`, as DOS
// compares names (without case, a trailing backslash not counted).
bool OnList(const char* directory, const char* list) {
  if (list == nullptr) return false;
  size_t length = std::strlen(directory);
  if (length > 3 && directory[length - 1] == '\\') --length;
  while (*list != '\0') {
    const char* end = std::strchr(list, ';');
    size_t entry = end ? static_cast<size_t>(end - list) : std::strlen(list);
    size_t compared = entry;
    if (compared > 3 && list[compared - 1] == '\\') --compared;
    if (compared == length) {
      size_t i = 0;
      while (i < length && Upper(list[i]) == Upper(directory[i])) ++i;
      if (i == length) return true;
    }
    list += entry;
    if (*list == ';') ++list;
  }
  return false;
}

// `directory` and `name` joined by one backslash into `out`; false when
// that does not fit.
bool Join(char* out, size_t size, const char* directory, const char* name) {
  const size_t length = std::strlen(directory);
  const bool slash = length > 0 && directory[length - 1] != '\\';
  if (length + (slash ? 1 : 0) + std::strlen(name) + 1 > size) return false;
  std::strcpy(out, directory);
  if (slash) std::strcat(out, "\\");
  std::strcat(out, name);
  return true;
}

}  // namespace

SearchEnd SearchOneDirectory(const char* directory, const char* pattern, SearchMode mode,
                             const DriveSearchCalls& calls) {
  char spec[kSearchPathSize + 13];
  if (!Join(spec, sizeof spec, directory, pattern)) return SearchEnd::kRanToEnd;
  uint8_t area[kFindAreaSize];
  int found = FindFirst(spec, 0, area);
  for (; found == 0; found = FindNext(area)) {
    const char* name = reinterpret_cast<const char*>(area + platform::find_area::kName);
    if (mode != SearchMode::kEveryFile && !EndsWithProgramExtension(name)) continue;
    if (mode == SearchMode::kFirstProgram) return SearchEnd::kTaken;
    if (!calls.goOn(directory, name, mode)) return SearchEnd::kTaken;
  }
  return found < 0 ? SearchEnd::kFailed : SearchEnd::kRanToEnd;
}

namespace {

// One level of the walk: `path` holds the directory searched (as "X:" for
// the root, without a trailing backslash), and is left as it was found,
// except after a taken match or a stop.
SearchEnd SearchTree(char (&path)[kSearchPathSize], const char* pattern, SearchMode mode,
                     const char* skipList, const DriveSearchCalls& calls) {
  const size_t length = std::strlen(path);
  uint8_t area[kFindAreaSize];
  char spec[kSearchPathSize + 4];
  std::strcpy(spec, path);
  std::strcat(spec, "\\*.*");
  int found = FindFirst(spec, kDirectoryAttribute, area);
  for (; found == 0; found = FindNext(area)) {
    if ((area[platform::find_area::kAttribute] & kDirectoryAttribute) == 0) continue;
    const char* name = reinterpret_cast<const char*>(area + platform::find_area::kName);
    if (name[0] == '.') continue;
    // A path too long for DOS is not gone into.
    if (length + 1 + std::strlen(name) >= kSearchPathSize) continue;
    std::strcat(path, "\\");
    std::strcat(path, name);
    const SearchEnd below = SearchTree(path, pattern, mode, skipList, calls);
    if (below != SearchEnd::kRanToEnd) return below;
    path[length] = '\0';
  }
  if (found < 0) return SearchEnd::kFailed;
  if (length == 2) std::strcat(path, "\\");
  if (calls.stopWanted()) {
    path[0] = '\0';
    return SearchEnd::kStoppedByUser;
  }
  SearchEnd end = SearchEnd::kRanToEnd;
  if (!OnList(path, skipList)) end = SearchOneDirectory(path, pattern, mode, calls);
  if (end == SearchEnd::kRanToEnd) path[length] = '\0';
  return end;
}

}  // namespace

SearchEnd DriveSearch(char (&path)[kSearchPathSize], const char* pattern, SearchMode mode,
                      const char* skipList, const DriveSearchCalls& calls) {
  path[2] = '\0';
  return SearchTree(path, pattern, mode, skipList, calls);
}

}  // namespace korvane
