#include "shell/services/drive_search.h"

#include <strings.h>

#include <cstring>

#include "shell/services/bounded_text.h"
#include "shell/services/dos_services.h"

namespace korvane {
namespace {

constexpr uint8_t kDirectoryMask = platform::kAttributeDirectory;
// "\*.*", which the walk appends to the search path to list a directory.
constexpr size_t kAllEntriesLength = 4;

const char* FoundName(const uint8_t* area) {
  return reinterpret_cast<const char*>(area + platform::find_area::kName);
}

// Whether a found name is one that the command interpreter runs.
bool IsProgramName(const char* name) {
  const char* dot = std::strrchr(name, '.');
  return dot != nullptr && (std::strcmp(dot, ".EXE") == 0 || std::strcmp(dot, ".COM") == 0 ||
                            std::strcmp(dot, ".BAT") == 0);
}

// Whether `directory` is on the ";"-separated `skipList`, whatever the case
// and with or without a trailing backslash.
bool OnSkipList(const char* directory, const char* skipList) {
  if (skipList == nullptr) return false;
  const size_t length = std::strlen(directory);
  for (const char* entry = skipList; *entry != '\0';) {
    const char* end = std::strchr(entry, ';');
    if (end == nullptr) end = entry + std::strlen(entry);
    size_t entryLength = static_cast<size_t>(end - entry);
    if (entryLength > 3 && entry[entryLength - 1] == '\\') --entryLength;
    if (entryLength == length && strncasecmp(entry, directory, length) == 0) return true;
    entry = *end == ';' ? end + 1 : end;
  }
  return false;
}

// The mask of a search that skips the entries sharing no bit with a
// non-zero `mask`: the platform does it without looking the others up,
// which spares a walk the details of every file while it looks for
// directories.
uint8_t OnlyMatching(uint8_t mask) {
  return mask == 0 ? uint8_t{0} : static_cast<uint8_t>(mask | platform::kSearchOnlyMatching);
}

}  // namespace

int FindFirstMatching(const char* pattern, uint8_t mask, uint8_t* area) {
  return FindFirst(pattern, OnlyMatching(mask), area);
}

namespace {

// Whether a failed first find says that its directory is not there: no
// critical error, just DOS's "path not found". The pending error is cleared
// then, as nothing is reported.
bool DirectoryWentAway() {
  if (LastDosError != platform::kErrorPathNotFound || CriticalErrorCode != 0) return false;
  LastDosError = 0;
  LastDosFunction = 0;
  return true;
}

// Searches one directory; `walked` says that the drive search has just seen
// it in its parent, so that a directory gone since then (a program's
// temporary directory, removed while the walk was on) holds nothing to
// search rather than stopping the walk.
SearchResult SearchDirectory(const char* directory, const char* pattern, SearchMode mode,
                             const SearchHooks& hooks, bool walked) {
  char searchPath[kSearchPathLimit + 16];
  auto search = Bounded(searchPath);
  search.CopyCut(std::string_view(directory, strnlen(directory, kSearchPathLimit)));
  const size_t at = search.size();
  if (at == 0 || searchPath[at - 1] != '\\') search.AppendCut("\\");
  search.AppendCut(pattern);

  uint8_t area[kFindAreaSize];
  int found = FindFirstMatching(searchPath, 0, area);
  bool first = true;
  while (found == 0) {
    const char* name = FoundName(area);
    if (mode == SearchMode::kAskEveryMatch || IsProgramName(name)) {
      if (mode == SearchMode::kFirstProgram) return kSearchStopped;
      const char preset = mode == SearchMode::kAskEveryMatch ? 'Y' : 'N';
      if (!hooks.continueSearching(name, directory, preset)) return kSearchStopped;
    }
    found = FindNext(area);
    first = false;
  }
  if (found > 0) return kSearchGoOn;
  if (walked && first && DirectoryWentAway()) return kSearchGoOn;
  hooks.reportFindError(first ? searchPath : "");
  return kSearchFailed;
}

}  // namespace

SearchResult SearchOneDirectory(const char* directory, const char* pattern, SearchMode mode,
                                const SearchHooks& hooks) {
  return SearchDirectory(directory, pattern, mode, hooks, false);
}

SearchResult DriveSearch(char* path, const char* pattern, SearchMode mode, const char* skipList,
                         const SearchHooks& hooks) {
  auto search = BoundedText<kSearchPathLimit + 1>::Over(path);
  const size_t length = search.size();
  search.AppendCut("\\*.*");
  uint8_t area[kFindAreaSize];
  int found = FindFirstMatching(path, kDirectoryMask, area);
  bool first = true;
  while (found == 0) {
    const char* name = FoundName(area);
    const size_t nameLength = std::strlen(name);
    if (name[0] != '.' && length + 1 + nameLength + kAllEntriesLength <= kSearchPathLimit) {
      path[length] = '\\';
      path[length + 1] = '\0';
      search.AppendCut(name);
      const SearchResult below = DriveSearch(path, pattern, mode, skipList, hooks);
      if (below != kSearchGoOn) return below;
    }
    found = FindNext(area);
    first = false;
  }
  const bool subdirectory = length > 2;
  if (found < 0 && first && subdirectory && DirectoryWentAway()) {
    path[length] = '\0';
    return kSearchGoOn;
  }
  if (found < 0) {
    hooks.reportFindError(first ? path : "");
    path[0] = '\0';
    return kSearchFailed;
  }
  path[length] = '\0';
  if (length == 2) search.AppendCut("\\");
  if (hooks.stopRequested()) {
    path[0] = '\0';
    return kSearchStopped;
  }
  if (OnSkipList(path, skipList)) return kSearchGoOn;
  const SearchResult result = SearchDirectory(path, pattern, mode, hooks, subdirectory);
  if (result == kSearchFailed) path[0] = '\0';
  return result;
}

}  // namespace korvane
