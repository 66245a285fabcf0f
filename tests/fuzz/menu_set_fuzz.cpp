// A menu set file read by the shell at start-up, drawn, and worked with keys
// (items opened and run, menus pulled down, help asked for).
#include <cstdint>
#include <string>

#include "tests/fuzz/fuzz_shell.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  const auto keys = korvane::fuzz::TakeKeys(data, 12);
  const std::string set = data.ConsumeRemainingBytesAsString();
  korvane::fuzz::ShellRun run;
  run.dir_.WriteFile("KORVANE.SET", set);
  (void)run.Run(keys);
  return 0;
}
