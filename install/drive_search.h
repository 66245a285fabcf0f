#pragma once

#include "install/counted_text.h"
#include "install/product_list.h"

namespace korvane::install {

// Drive letters from the first character on, blanks behind them; its length
// is the number of letters before the first blank.
struct DriveList {
  char letters[24];
  int Length() const;
};

// What one run of the Program Finder looks for.
enum FinderMode : int {
  kProgramsOnly = 0,
  kProgramsAndDos = 1,
  kDosOnly = 2,
};

// How a run ended.
enum FinderResult : int {
  kNothingFound = 0,
  kProgramsFound = 1,
  kMemoryRanOut = 2,
};

// The hard drives: every drive from C to Z whose free space DOS can tell.
[[nodiscard]] DriveList BuildHardDriveList();

// The drive screens: the user types the drives to search (or takes them
// all) and starts the search, or leaves the Program Finder. True with the
// chosen letters in place of `drives`, in the order typed and without
// repeats; false for "3. Exit Program Finder".
bool ChooseDrives(DriveList& drives);

// What a run hands back: the found programs in their sorted order, the
// product list they point into (both to be freed by the caller), and the
// number of programs found.
struct FinderRun {
  FinderResult result = kNothingFound;
  FoundList found;
  ProductList products;
};

// Searches the drives of `drives` for listed programs and, unless the mode
// is kProgramsOnly, for the DOS directory, which replaces `dos_directory`
// (empty when no directory holds MODE.COM). The caller has drawn the search
// box with its "Searching: " label; the run shows the directory it reads
// and the last match in it.
FinderRun RunProgramFinder(FinderMode mode, const DriveList& drives, PathText& dos_directory);

// Frees what a run handed back.
void FreeFinderRun(FinderRun& run);

}  // namespace korvane::install
