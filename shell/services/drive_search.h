#pragma once

#include <cstddef>
#include <cstdint>

namespace korvane {

// What a search of one directory does with the files it finds.
enum class SearchMode : uint8_t {
  // Every match is shown and the user asked, the answer preset to Y (Find files).
  kAskEveryMatch = 0,
  // Only programs (.EXE, .COM, .BAT) are shown and asked about, the answer
  // preset to N (the program search).
  kAskPrograms = 1,
  // The first program is taken without asking.
  kFirstProgram = 2,
};

// What a search needs of the screens above the service layer.
struct SearchHooks {
  // Shows that `name` was found in `directory` and asks whether to go on,
  // with the answer preset to `preset` ('Y' or 'N'); true to go on.
  bool (*continueSearching)(const char* name, const char* directory, char preset);
  // Reports the pending DOS error of a search of `path` (empty for a search
  // that went on) and clears it.
  void (*reportFindError)(const char* path);
  // True when the user asked to stop the walk: Esc typed (other keys typed
  // meanwhile are read and dropped) or the right button pressed.
  bool (*stopRequested)();
};

// Find first that skips, for a non-zero `mask`, the entries that share no
// attribute bit with it (DOS gives ordinary files with a directory mask
// too), and so does FindNext with its area: 0 found, 1 none, -1 another DOS
// error, left pending.
[[nodiscard]] int FindFirstMatching(const char* pattern, uint8_t mask, uint8_t* area);

// The result of a search: go on with the next directory, stopped by the
// user's answer or a match (the search path names the directory where it
// stopped), or stopped by a DOS error (reported).
enum SearchResult : int { kSearchStopped = 0, kSearchGoOn = 1, kSearchFailed = -1 };

// Searches `directory` ("X:\" or "X:\DIR") for ordinary files matching
// `pattern` (hidden and system files are never found), in DOS's order.
[[nodiscard]] SearchResult SearchOneDirectory(const char* directory, const char* pattern,
                                              SearchMode mode, const SearchHooks& hooks);

// The search path of a drive search: "X:" and the directory being searched.
constexpr size_t kSearchPathLimit = 80;

// Searches the whole drive of `path` (kSearchPathLimit + 1 bytes holding
// "X:"): every subdirectory before the files of its parent, so the root's
// own files come last. Directories on `skipList` (";"-separated, null for
// none) are walked but their files are not searched; a subdirectory whose
// path would not fit the search path is left out. Each level keeps its own
// find area on the stack and no list of names is kept, so a drive of any
// size is walked in little memory. Returns kSearchGoOn when the walk ran to
// its end; after a stop `path` holds the directory of the match that
// stopped it, and it is empty when the user stopped the walk or a DOS error
// did (reported through `hooks`).
[[nodiscard]] SearchResult DriveSearch(char* path, const char* pattern, SearchMode mode,
                                       const char* skipList, const SearchHooks& hooks);

}  // namespace korvane
