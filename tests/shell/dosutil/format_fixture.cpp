/*
 * Boots a shell on a machine built from a scratch directory, which serves both as C: and as the
 * home of the A: image, so a test can run the shell and then read the image's bytes or its past
 * screens. The constructor turns its arguments into machine options before the screen exists, and
 * installs handlers that the destructor restores. A separate function runs the host's FAT checker
 * on an image and filters its report.
 */
#include "tests/shell/dosutil/format_fixture.h"

#include <unistd.h>

#include "shell/services/dos_services.h"
#include "tests/support/host_program.h"

namespace korvane::testing {

FormatTest::FormatTest(const std::string& type, const std::string& faults,
                       const std::string& drive_a, bool mouse)
    : screen_(Options(type, faults, drive_a, mouse)) {
  InstallHandlers();
}

FormatTest::~FormatTest() {
  RestoreHandlers();
}

platform::MachineOptions FormatTest::Options(const std::string& type, const std::string& faults,
                                             const std::string& drive_a, bool mouse) {
  platform::MachineOptions options;
  // With type "1.44M" the drive becomes the image path plus ":1.44M"; a given drive_a is used as
  // it stands and type is ignored.
  std::string a = drive_a.empty() ? ImagePath() + ":" + type : drive_a;
  options.drives = "A=" + a + ";C=" + dir_.path();
  options.host_directory = dir_.path();
  options.disk_faults = faults;
  options.mouse = mouse ? 1 : 0;
  return options;
}

std::vector<uint8_t> FormatTest::Image() const {
  const std::string bytes = dir_.ReadFile("A.IMG");
  return {bytes.begin(), bytes.end()};
}

const ScreenCells* FormatTest::FirstShowing(const std::string& text) const {
  for (const ScreenCells& cells : screen_.Snapshots()) {
    for (int row = 0; row < 25; ++row) {
      // The text must lie within one row; a message broken over two rows is not found.
      if (DialogScreen::Text(cells, row).find(text) != std::string::npos) return &cells;
    }
  }
  return nullptr;
}

std::string FsckFindings(const std::string& image) {
  const std::string fsck = "/usr/sbin/fsck.fat";
  if (access(fsck.c_str(), X_OK) != 0) return "skipped";
  HostRun run;
  run.program = fsck;
  run.arguments = {"-n", image};
  HostRunResult result = RunHostProgram(run);
  if (result.exit_code == 0) return "";
  // A boot sector without the extended record has no label, which this
  // tool reports (and would remove) although DOS never needs one.
  std::string findings;
  size_t start = 0;
  while (start < result.output.size()) {
    size_t end = result.output.find('\n', start);
    if (end == std::string::npos) end = result.output.size();
    std::string line = result.output.substr(start, end - start);
    start = end + 1;
    // Banner, label and summary lines are dropped, so a nonzero exit caused by the label alone
    // still gives an empty result.
    if (line.rfind("fsck.fat ", 0) == 0 ||
        line.find("stored in boot sector is not valid") != std::string::npos ||
        line.find("Auto-removing label") != std::string::npos ||
        line.find("Leaving filesystem unchanged") != std::string::npos || line.empty() ||
        line.find(image + ":") == 0) {
      continue;
    }
    findings += line + "\n";
  }
  return findings;
}

}  // namespace korvane::testing
