// The file manager against the host's own tools: (a) reading a directory of
// 2,000 files into the file list (entry lines built, sorted by name) against
// readdir and stat of the same directory; (b) copying 1,000 and 2,000 files
// of 1 KB one by one as "Copy files" does against cp -p; (c) copying one
// 256 MB file with the copy of "Copy files" against cp.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "shell/config/config.h"
#include "shell/config/sort_keys.h"
#include "shell/files/copy_move.h"
#include "shell/files/file_list.h"
#include "shell/services/dos_services.h"
#include "tests/support/dialog_screen.h"
#include "tests/support/scratch_directory.h"

namespace {

using korvane::testing::DialogScreen;
using korvane::testing::ScratchDirectory;

constexpr int kFiles = 2'000;
constexpr int kPasses = 20;
// 256 shifted left by 20 bits is 268,435,456 bytes.
constexpr size_t kCopyBytes = 256u << 20;

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Takes its own copy, so sorting leaves the caller's order alone. The list must not be empty. With
// an even count the upper of the two middle values is returned: index 10 of 20 passes, index 1 of
// 3.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

template <typename Pass>
double MedianOf(int passes, Pass pass) {
  std::vector<double> times;
  for (int i = 0; i < passes; ++i) {
    const auto start = std::chrono::steady_clock::now();
    pass();
    times.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
  }
  return Median(times);
}

// readdir and stat of every entry: the least any listing must do.
int HostListing(const std::string& path) {
  DIR* dir = opendir(path.c_str());
  int count = 0;
  // The entries "." and ".." are counted too, so a directory of 2,000 files gives 2,002.
  while (dirent* e = readdir(dir)) {
    struct stat st {};
    if (fstatat(dirfd(dir), e->d_name, &st, 0) == 0) ++count;
  }
  closedir(dir);
  return count;
}

std::string Upper(std::string text) {
  // toupper is defined only for EOF and the values of unsigned char, so a negative char has to be
  // converted first.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Writes the file as 256 blocks of 1 MB. A write that fails or falls short ends the loop and
// leaves the file at the length reached.
void WriteBigFile(const std::string& path) {
  std::vector<char> block(1 << 20);
  // The cast keeps the low byte of i * 7, so the bytes run 0, 7, 14 and so on, and the pattern
  // repeats after 256 bytes.
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 7);
  const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
  for (size_t done = 0; done < kCopyBytes; done += block.size()) {
    if (write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size())) break;
  }
  close(fd);
}

}  // namespace

// The goals are printed for the reader and not enforced: a ratio above its goal still ends with
// status 0. A failed copy, by CopyOneFile or by cp, ends the run with status 1.
int main() {
  ScratchDirectory scratch;
  scratch.MakeDirectory("many");
  for (int i = 0; i < kFiles; ++i) {
    const int fd = open(scratch.PathOf("many/f" + std::to_string(i) + ".txt").c_str(),
                        O_CREAT | O_WRONLY, 0644);
    close(fd);
  }
  scratch.MakeDirectory("src");
  scratch.MakeDirectory("dst");
  WriteBigFile(scratch.PathOf("src/big.dat"));
  usleep(100'000);  // past the window in which a listing is not trusted

  platform::MachineOptions options;
  options.drives = "C=" + scratch.path();
  options.host_directory = scratch.path();
  DialogScreen screen(options);
  korvane::ShellConfig& config = korvane::TheShellConfig();
  std::snprintf(config.dateTemplate, sizeof config.dateTemplate, "mm-dd-yy");
  std::snprintf(config.timeTemplate, sizeof config.timeTemplate, "hh:mma");
  config.sortOrder = korvane::kSortByName;
  // Called after both templates are filled in, since it takes them as arguments.
  korvane::RebuildDateTimeSortKeys(config.dateTemplate, config.timeTemplate, false);
  (void)korvane::DosChangeDir("C:\\MANY");

  // (a) the directory read.
  korvane::Menu* list = &korvane::TheFileManager().fileList;
  int entries = 0;
  // The entries of the pass before are freed first, so each pass builds the list anew instead of
  // adding to it. That freeing is part of the measured time.
  const double read = MedianOf(kPasses, [&] {
    korvane::FreeEntries(list);
    korvane::ReadDirectory(list, korvane::ListContents::kFilesAndDirectories);
    entries = list->itemCount;
  });
  int hostEntries = 0;
  const double host = MedianOf(kPasses, [&] { hostEntries = HostListing(scratch.PathOf("many")); });
  korvane::FreeEntries(list);
  std::printf(
      "(a) directory of %d files: read into the list %.2f ms, readdir+stat %.2f ms"
      " (%d entries), median of %d\n",
      entries, read, host, hostEntries, kPasses);
  std::printf("    ratio %.2f (goal <= 1.5)\n", read / host);

  // The answer to this request for 65,535 paragraphs (1,048,560 bytes) is used as a size in
  // paragraphs, not as a segment. The second call then makes the real allocation, 256 paragraphs
  // (4,096 bytes) smaller, so that much is left over.
  const uint16_t largest = korvane::AllocParagraphs(0xFFFF);
  const uint16_t paragraphs = static_cast<uint16_t>(largest - 256);
  const uint16_t segment = korvane::AllocParagraphs(paragraphs);
  uint8_t* buffer = platform::TheMachine().memory().At(segment, 0);

  // (b) many small files, into a directory that fills as they come.
  double per_thousand = 0;
  // The order matters: the round of 1,000 sets `per_thousand`, by which the round of 2,000
  // divides.
  for (const int count : {1'000, 2'000}) {
    const std::string source = "s" + std::to_string(count);
    scratch.MakeDirectory(source);
    const std::string block(1024, 'k');
    for (int i = 0; i < count; ++i) {
      scratch.WriteFile(source + "/f" + std::to_string(i) + ".txt", block);
    }
    usleep(100'000);
    std::vector<double> copies;
    std::vector<double> cps;
    for (int pass = 0; pass < 3; ++pass) {
      // Each pass copies into a new, empty directory: s1000c0, s1000c1 and s1000c2 here, and
      // s1000p0 to s1000p2 for cp. The names stay within eight characters, so in upper case they
      // serve as DOS names as they are.
      const std::string target = source + "c" + std::to_string(pass);
      scratch.MakeDirectory(target);
      const std::string from = "C:\\" + Upper(source);
      const std::string to = "C:\\" + Upper(target);
      auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < count; ++i) {
        const std::string name = "F" + std::to_string(i) + ".TXT";
        // The buffer's length is passed in bytes, 16 to a paragraph. One failed file stops the
        // benchmark, since the time of an incomplete set could not be compared with cp's.
        if (korvane::CopyOneFile(from.c_str(), name.c_str(), to.c_str(), buffer,
                                 static_cast<uint32_t>(paragraphs) * 16,
                                 korvane::Transfer::kCopy) != korvane::kFileDone) {
          std::fprintf(stderr, "the copy of %s failed\n", name.c_str());
          return 1;
        }
      }
      copies.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
      const std::string cp_target = scratch.PathOf(source + "p" + std::to_string(pass));
      scratch.MakeDirectory(source + "p" + std::to_string(pass));
      const std::string command = "cp -p '" + scratch.PathOf(source) + "'/* '" + cp_target + "'";
      start = std::chrono::steady_clock::now();
      if (std::system(command.c_str()) != 0) return 1;
      cps.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
    }
    const double copy = Median(copies);
    std::printf("(b) %d files of 1 KB: Copy files %.1f ms, cp -p %.1f ms, median of 3\n", count,
                copy, Median(cps));
    std::printf("    ratio %.2f (goal <= 2)", copy / Median(cps));
    // Time that grows in step with the number of files would give 2.0 in the second round; a
    // higher figure means that a file costs more as the target directory fills.
    if (count == 1'000) {
      per_thousand = copy;
      std::printf("\n");
    } else {
      std::printf(", %.2f times the time of 1,000 (goal <= 2.2)\n", copy / per_thousand);
    }
  }

  // (c) the copy of one 256 MB file.
  std::vector<double> copies;
  std::vector<double> cps;
  for (int i = 0; i < 3; ++i) {
    // Removed before the clock starts, so each pass creates the file instead of overwriting it. In
    // the first pass there is nothing to remove, and the result is ignored.
    std::remove(scratch.PathOf("dst/big.dat").c_str());
    auto start = std::chrono::steady_clock::now();
    const int result =
        korvane::CopyOneFile("C:\\SRC", "BIG.DAT", "C:\\DST", buffer,
                             static_cast<uint32_t>(paragraphs) * 16, korvane::Transfer::kCopy);
    copies.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
    if (result != korvane::kFileDone) {
      std::fprintf(stderr, "the copy failed (%d)\n", result);
      return 1;
    }
    std::remove(scratch.PathOf("dst/cp.dat").c_str());
    const std::string command =
        "cp '" + scratch.PathOf("src/big.dat") + "' '" + scratch.PathOf("dst/cp.dat") + "'";
    start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) return 1;
    cps.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
  }
  // Freed after the last copy, because `buffer` points into this block and parts (b) and (c) both
  // use it.
  korvane::FreeBlock(segment);
  std::printf(
      "(c) one 256 MB file: Copy files %.0f ms, cp %.0f ms, median of 3"
      " (buffer %u bytes)\n",
      Median(copies), Median(cps), static_cast<unsigned>(paragraphs) * 16);
  std::printf("    ratio %.2f (goal <= 1.3)\n", Median(copies) / Median(cps));
  return 0;
}
