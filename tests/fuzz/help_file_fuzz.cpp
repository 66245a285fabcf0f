// KORVANE.HLP opened by the shell at start-up and its topics shown by F1 in
// the menus. A damaged help file never costs the shell: a start that runs
// out of memory over it is a find.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/fuzz/fuzz_shell.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  auto keys = korvane::fuzz::TakeKeys(data, 8);
  keys.insert(keys.begin(), korvane::key::kF1);
  const std::string help = data.ConsumeRemainingBytesAsString();
  korvane::fuzz::ShellRun run;
  run.dir_.WriteFile("KORVANE.HLP", help);
  (void)run.Run(keys);
  if (run.Shown("not enough memory")) std::abort();
  return 0;
}
