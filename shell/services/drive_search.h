#pragma once

namespace korvane {

// How Search one directory looks at the files it finds: every name, each
// match asked about (Find files); only program files (.EXE, .COM, .BAT),
// each asked about; only program files, the first one taken without asking.
enum class SearchMode { kEveryFile = 0, kAskPrograms = 1, kFirstProgram = 2 };

// What a search asks of the screen above it: whether to go on after a
// match (the "Continue searching" question of the asking modes), and
// whether the user wants the walk stopped (Escape or the right button).
struct DriveSearchCalls {
  bool (*goOn)(const char* directory, const char* name, SearchMode mode);
  bool (*stopWanted)();
};

// How a search ended: it ran through everything; a match was taken (by the
// answer, or as the first program file); the user stopped the walk; or a
// DOS error stopped it (the error is pending for the caller to report).
enum class SearchEnd { kRanToEnd, kTaken, kStoppedByUser, kFailed };

// The longest search path: "X:" and the directories walked.
constexpr int kSearchPathSize = 81;

// Searches the one directory `directory` (with or without a trailing
// backslash) for `pattern` in `mode`; ordinary files only (read-only ones
// included, hidden and system ones not).
[[nodiscard]] SearchEnd SearchOneDirectory(const char* directory, const char* pattern,
                                           SearchMode mode, const DriveSearchCalls& calls);

// Searches every directory of the drive whose search path `path` holds
// ("X:"), subdirectories before their parent, so the root comes last. The
// directories of `skipList` (a ";"-separated list, as PATH is, or null) are
// walked through but not searched. On return `path` holds the directory of
// a taken match ("X:\" for the root), and is empty when the user stopped.
// Keeps one find area per level on the stack and no list of names.
[[nodiscard]] SearchEnd DriveSearch(char (&path)[kSearchPathSize], const char* pattern,
                                    SearchMode mode, const char* skipList,
                                    const DriveSearchCalls& calls);

}  // namespace korvane
