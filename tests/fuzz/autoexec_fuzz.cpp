// C:\AUTOEXEC.BAT read by the installer's last step, which puts the Korvane
// and DOS directories on its PATH line and may add the start lines.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "install/autoexec_update.h"
#include "tests/fuzz/fuzz_installer.h"
#include "tests/fuzz/fuzz_shell.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  const bool start_lines = data.ConsumeBool();
  const bool dos_known = data.ConsumeBool();
  korvane::fuzz::InstallerAtWork installer;
  installer.dir_.WriteFile("AUTOEXEC.BAT", data.ConsumeRemainingBytesAsString());
  installer.Queue(start_lines ? "y" : "n");
  try {
    korvane::install::UpdateAutoexec(korvane::install::PathText("C:\\KORVANE"),
                                     korvane::install::PathText(dos_known ? "C:\\DOS" : ""));
  } catch (const korvane::fuzz::InputUsedUp&) {
  }
  return 0;
}
