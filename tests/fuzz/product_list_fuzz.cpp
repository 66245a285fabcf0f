// PRODUCT.LST read by the installer, and the Program Finder's search of a
// drive that holds the programs and companion files the list names.
#include <cstdint>
#include <memory>
#include <string>

#include "install/drive_search.h"
#include "install/product_list.h"
#include "platform/dos/memory_drive.h"
#include "tests/fuzz/fuzz_installer.h"

namespace {

std::string Named(const korvane::install::FileNameText& name) {
  return std::string(name.view());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  korvane::fuzz::InstallerAtWork installer;
  installer.dir_.WriteFile("PRODUCT.LST", std::string(reinterpret_cast<const char*>(bytes), size));
  korvane::install::ProductList list;
  if (!korvane::install::LoadProductList(list)) return 0;
  // Drive E: holds each listed program with its companion (and the start
  // file beside the program or at the root), one directory a record.
  auto drive = std::make_unique<platform::MemoryDrive>();
  int n = 0;
  for (const auto* r = list.head; r != nullptr && n < 200; r = r->next, ++n) {
    const std::string directory = "P" + std::to_string(n) + "\\";
    if (!r->programFile.empty()) drive->AddFile(directory + Named(r->programFile), "x");
    if (!r->companionFile.empty()) drive->AddFile(directory + Named(r->companionFile), "x");
    if (!r->startFile.empty()) {
      drive->AddFile((n % 2 ? directory : std::string()) + Named(r->startFile) + ".BAT", "x");
    }
  }
  korvane::install::FreeProductList(list);
  installer.machine_.dos().Mount(4, std::move(drive));
  korvane::install::DriveList drives;
  std::fill(std::begin(drives.letters), std::end(drives.letters), ' ');
  drives.letters[0] = 'E';
  korvane::install::PathText dos;
  auto run = korvane::install::RunProgramFinder(korvane::install::kProgramsAndDos, drives, dos);
  korvane::install::FreeFinderRun(run);
  return 0;
}
