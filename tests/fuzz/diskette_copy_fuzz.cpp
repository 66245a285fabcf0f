// The file manager's copy and move over a FAT12 diskette image in A: (into
// its root and into A:\SUB, and its files to C:), with keys to answer the
// boxes that a damaged diskette brings up.
#include <cstdint>
#include <string>
#include <vector>

#include "shell/files/copy_move.h"
#include "shell/services/recovery.h"
#include "tests/fuzz/fuzz_diskette.h"
#include "tests/fuzz/fuzz_shell.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  const auto keys = korvane::fuzz::TakeKeys(data, 16);
  const std::vector<uint8_t> image = data.ConsumeRemainingBytes<uint8_t>();
  korvane::fuzz::ShellAtWork shell;
  shell.dir_.WriteFile("SRC.TXT", std::string(5000, 's'));
  auto bios = korvane::fuzz::InsertDiskette(
      shell.machine_.dos(), korvane::fuzz::DisketteImage(image.data(), image.size()));
  shell.Queue(keys);
  std::vector<uint8_t> buffer(4096);
  const auto buffer_size = static_cast<uint32_t>(buffer.size());
  try {
    using korvane::CopyOneFile;
    using korvane::Transfer;
    (void)CopyOneFile("C:\\", "SRC.TXT", "A:\\SUB", buffer.data(), buffer_size, Transfer::kCopy);
    (void)CopyOneFile("C:\\", "SRC.TXT", "A:\\", buffer.data(), buffer_size, Transfer::kCopy);
    (void)CopyOneFile("A:\\SUB", "SRC.TXT", "C:\\", buffer.data(), buffer_size, Transfer::kMove);
    (void)CopyOneFile("A:\\", "DATA.TXT", "A:\\SUB", buffer.data(), buffer_size, Transfer::kMove);
  } catch (const korvane::fuzz::InputUsedUp&) {
  } catch (const korvane::RecoveryJump&) {
  }
  return 0;
}
