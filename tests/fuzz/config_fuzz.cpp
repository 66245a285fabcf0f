// KORVANE.CFG read by the shell at start-up, its settings shown and changed.
#include <cstdint>
#include <string>

#include "tests/fuzz/fuzz_shell.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  const auto keys = korvane::fuzz::TakeKeys(data, 12);
  const std::string config = data.ConsumeRemainingBytesAsString();
  korvane::fuzz::ShellRun run;
  run.dir_.WriteFile("KORVANE.CFG", config);
  (void)run.Run(keys);
  return 0;
}
