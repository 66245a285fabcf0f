// The host settings that a program of ours reads at its start, one a line:
// KORVANE_DRIVES, KORVANE_DISK_FAULTS, KORVANE_DOSVER, KORVANE_VIDEO,
// KORVANE_MEMORY and KORVANE_MOUSE; a machine is booted with what they give
// (its drives kept in a scratch directory, so that nothing of the host is
// touched).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/bios/diskette_controller.h"
#include "platform/bios/video_option.h"
#include "platform/dos/drive_map.h"
#include "platform/machine.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  static constexpr const char* kNames[] = {"KORVANE_DRIVES", "KORVANE_VIDEO",
                                           "KORVANE_DOSVER", "KORVANE_MEMORY",
                                           "KORVANE_MOUSE",  "KORVANE_DISK_FAULTS"};
  const std::string text(reinterpret_cast<const char*>(bytes), size);
  size_t start = 0;
  for (const char* name : kNames) {
    size_t end = start <= text.size() ? text.find('\n', start) : std::string::npos;
    std::string value = start <= text.size()
                            ? text.substr(start, end == std::string::npos ? end : end - start)
                            : std::string();
    // A value cannot hold a zero byte.
    value = value.substr(0, value.find('\0'));
    setenv(name, value.c_str(), 1);
    start = end == std::string::npos ? text.size() + 1 : end + 1;
  }
  platform::MachineOptions options = platform::MachineOptions::FromEnvironment();
  (void)platform::ParseDriveMap(options.drives);
  (void)platform::DriveMapProblems(options.drives);
  (void)platform::ParseDiskFaults(options.disk_faults);
  (void)platform::ParseVideoOption(options.video);

  korvane::testing::ScratchDirectory scratch;
  options.drives = "C=" + scratch.path() + ";A=" + scratch.PathOf("a.img");
  options.host_directory = scratch.path();
  options.program_directory = scratch.path();
  options.environment.clear();
  korvane::testing::TestMachine machine(options);
  (void)machine.dos().GetFreeSpace(1);
  (void)machine.dos().GetFreeSpace(3);
  return 0;
}
