// Find files' drive search for a pattern over a tree of 100,000 files in
// 1,000 directories, against a plain recursive readdir walk of the same
// tree doing the same match (the least any search of the tree must do).

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "shell/services/dos_services.h"
#include "shell/services/drive_search.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_machine.h"

namespace {

constexpr int kTopDirectories = 10;
constexpr int kDirectoriesEach = 100;  // below each top directory: 1,000 in all
constexpr int kFilesEach = 100;        // in each of those: 100,000 files
constexpr int kPasses = 5;
constexpr char kPattern[] = "FILE5*.TXT";

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// The walk that a program written for the host would do: readdir with the
// entry types it gives, the pattern matched without regard to case.
int HostWalk(const std::string& path) {
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return 0;
  int matches = 0;
  while (dirent* e = readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    if (e->d_type == DT_DIR) {
      matches += HostWalk(path + "/" + e->d_name);
    } else if (e->d_type == DT_REG && fnmatch(kPattern, e->d_name, FNM_CASEFOLD) == 0) {
      ++matches;
    }
  }
  closedir(dir);
  return matches;
}

int g_found = 0;

const korvane::SearchHooks kCountingHooks{
    .continueSearching =
        [](const char*, const char*, char) {
          ++g_found;
          return true;
        },
    .reportFindError = [](const char*) {},
    .stopRequested = [] { return false; },
};

int DosWalk() {
  g_found = 0;
  char path[korvane::kSearchPathLimit + 1] = "C:";
  (void)korvane::DriveSearch(path, kPattern, korvane::SearchMode::kAskEveryMatch, nullptr,
                             kCountingHooks);
  return g_found;
}

// The median of `kPasses` timed passes.
template <typename Pass>
double Median(Pass pass, int* count) {
  std::vector<double> times;
  for (int i = 0; i < kPasses; ++i) {
    auto start = std::chrono::steady_clock::now();
    *count = pass();
    times.push_back(Seconds(std::chrono::steady_clock::now() - start));
  }
  std::sort(times.begin(), times.end());
  return times[kPasses / 2];
}

}  // namespace

int main() {
  korvane::testing::ScratchDirectory scratch;
  for (int top = 0; top < kTopDirectories; ++top) {
    for (int d = 0; d < kDirectoriesEach; ++d) {
      std::string directory = "T" + std::to_string(top) + "/D" + std::to_string(d);
      scratch.MakeDirectory(directory);
      for (int f = 0; f < kFilesEach; ++f) {
        std::string name = directory + "/file" + std::to_string(f) + (f % 2 ? ".txt" : ".dat");
        close(open(scratch.PathOf(name).c_str(), O_CREAT | O_WRONLY, 0644));
      }
    }
  }
  usleep(100'000);  // past the window in which a listing is not trusted

  platform::MachineOptions options;
  options.drives = "C=" + scratch.path();
  options.host_directory = scratch.path();
  korvane::testing::TestMachine machine(options);
  korvane::ClearWorkingData();

  int host_count = 0;
  int dos_count = 0;
  auto first = std::chrono::steady_clock::now();
  DosWalk();
  double first_walk = Seconds(std::chrono::steady_clock::now() - first);
  double host = Median([&] { return HostWalk(scratch.path()); }, &host_count);
  double dos = Median(DosWalk, &dos_count);
  std::printf("tree: %d directories, %d files; pattern %s\n",
              kTopDirectories * (kDirectoriesEach + 1),
              kTopDirectories * kDirectoriesEach * kFilesEach, kPattern);
  std::printf("matches: %d host walk, %d drive search\n", host_count, dos_count);
  std::printf("first drive search (listings read): %.1f ms\n", first_walk * 1e3);
  std::printf("readdir walk: %.1f ms (median of %d)\n", host * 1e3, kPasses);
  std::printf("drive search: %.1f ms (median of %d)\n", dos * 1e3, kPasses);
  std::printf("ratio: %.2f (goal <= 1.5)\n", dos / host);
  return dos_count == host_count ? 0 : 1;
}
