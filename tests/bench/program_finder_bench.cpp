// The Program Finder's walk of a drive over the host root with the shipped
// product list: how long the whole walk takes and what it finds.
// Usage: program_finder_bench [HOST-DIRECTORY] (default /).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "install/drive_search.h"
#include "install/installer_heap.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_machine.h"

int main(int argc, char** argv) {
  using namespace korvane;
  const std::string root = argc > 1 ? argv[1] : "/";
  testing::ScratchDirectory dir;
  // The product list goes into a scratch directory of its own, mounted as D:, so nothing is
  // written to the directory being walked.
  dir.CopyIn(std::string(KORVANE_SOURCE_DIR) + "/data/PRODUCT.LST", "PRODUCT.LST");
  platform::MachineOptions options;
  options.drives = "C=" + root + ";D=" + dir.path();
  options.host_directory = dir.path();
  testing::TestMachine machine(options);
  (void)machine.dos().LoadProgram("D:\\INSTALL.EXE", "");
  (void)machine.dos().Resize(machine.dos().CurrentPsp(), 0x0800);
  // The program's block has just been cut to 0x0800 paragraphs, 32,768 bytes; the heap is made
  // after that.
  install::CreateInstallerHeap();
  install::PathText dos_directory;
  install::DriveList drives;
  // A blank marks an unused slot. With only the first slot set, C: is walked and D: is not.
  std::fill(std::begin(drives.letters), std::end(drives.letters), ' ');
  drives.letters[0] = 'C';
  // The clock starts here, so copying the list and setting up the machine stay out of the figure.
  const auto start = std::chrono::steady_clock::now();
  install::FinderRun run =
      install::RunProgramFinder(install::kProgramsAndDos, drives, dos_directory);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("walk of C: over %s: %.2f s, result %d, %d programs found\n", root.c_str(), seconds,
              run.result, run.found.count);
  // Follows the linked results in the order the run holds them. This must come before
  // FreeFinderRun, which gives up the entries being read here.
  for (const install::FoundProgram* f = run.found.head; f != nullptr; f = f->next) {
    std::printf("  %-40s %s\n", f->product->title.c_str(), f->directory.c_str());
  }
  install::FreeFinderRun(run);
  return 0;
}
