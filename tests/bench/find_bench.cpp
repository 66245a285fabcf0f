// Find first / find next over a large host directory against the plain host
// listing (readdir and stat of every entry), the least any search must do.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/dos/dos.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_machine.h"

namespace {

constexpr int kEntries = 10'000;
constexpr int kPasses = 20;

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// One pass of readdir and stat over the directory; returns the entries seen.
int HostPass(const std::string& path) {
  DIR* dir = opendir(path.c_str());
  int count = 0;
  while (dirent* e = readdir(dir)) {
    struct stat st {};
    if (fstatat(dirfd(dir), e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode)) ++count;
  }
  closedir(dir);
  return count;
}

// One search of every file; returns the entries found.
int DosPass(platform::Dos& dos) {
  uint8_t area[platform::find_area::kSize];
  dos.SetTransferArea(area);
  int count = 0;
  for (platform::DosStatus s = dos.FindFirst("C:\\*.*", 0); s.ok(); s = dos.FindNext()) ++count;
  return count;
}

template <typename Pass>
double Time(Pass pass, int* count) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kPasses; ++i) *count = pass();
  return Seconds(std::chrono::steady_clock::now() - start) / kPasses;
}

}  // namespace

int main() {
  korvane::testing::ScratchDirectory scratch;
  for (int i = 0; i < kEntries; ++i) {
    // Half valid 8.3 names, half long names that need aliases.
    std::string name = i % 2 ? "f" + std::to_string(i) + ".txt"
                             : "a long file name " + std::to_string(i) + ".text";
    int fd = open(scratch.PathOf(name).c_str(), O_CREAT | O_WRONLY, 0644);
    close(fd);
  }
  usleep(100'000);  // past the window in which a listing is not trusted

  platform::MachineOptions options;
  options.drives = "C=" + scratch.path();
  options.host_directory = scratch.path();
  korvane::testing::TestMachine machine(options);

  int host_count = 0;
  int dos_count = 0;
  auto first = std::chrono::steady_clock::now();
  DosPass(machine.dos());
  double first_search = Seconds(std::chrono::steady_clock::now() - first);
  double host = Time([&] { return HostPass(scratch.path()); }, &host_count);
  double dos = Time([&] { return DosPass(machine.dos()); }, &dos_count);
  std::printf("entries: %d host, %d found\n", host_count, dos_count);
  std::printf("first search (listing and names built): %.2f ms\n", first_search * 1e3);
  std::printf("readdir+stat: %.2f ms a pass\n", host * 1e3);
  std::printf("find first/next: %.2f ms a pass\n", dos * 1e3);
  std::printf("ratio: %.2f (goal <= 1.5)\n", dos / host);
  return dos_count == host_count ? 0 : 1;
}
