// A whole format of a blank 1.44 MB image as the user runs it: from the
// drive form to the question "Format another diskette (Y/N)? ", with the
// image a host file. The form and the question are answered at once.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "shell/dosutil/format_diskettes.h"
#include "shell/services/dos_services.h"
#include "shell/ui/key_codes.h"
#include "tests/support/dialog_screen.h"
#include "tests/support/scratch_directory.h"

namespace {

constexpr int kRuns = 15;

}  // namespace

int main() {
  using korvane::testing::DialogScreen;
  korvane::testing::ScratchDirectory scratch;
  platform::MachineOptions options;
  options.drives = "A=" + scratch.PathOf("a.img") + ":1.44M;C=" + scratch.path();
  options.host_directory = scratch.path();
  std::vector<double> ms;
  for (int run = 0; run < kRuns; ++run) {
    unlink(scratch.PathOf("a.img").c_str());
    DialogScreen screen(options);
    korvane::InstallHandlers();
    screen.Type("a");
    screen.Keys({korvane::key::kEnter, korvane::key::kEnter});
    auto start = std::chrono::steady_clock::now();
    (void)korvane::FormatDiskettes(0);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
    korvane::RestoreHandlers();
  }
  std::sort(ms.begin(), ms.end());
  std::printf(
      "format of a blank 1.44 MB image, form to question (%d runs): median %.2f ms, "
      "fastest %.2f ms, slowest %.2f ms (goal: under 100 ms)\n",
      kRuns, ms[kRuns / 2], ms.front(), ms.back());
  return 0;
}
