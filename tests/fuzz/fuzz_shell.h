#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "shell/ui/key_codes.h"
#include "tests/support/menu_set_fixture.h"
#include "tests/support/shell_start_fixture.h"

namespace korvane::fuzz {

// Up to `most` keys of the shell's menus, lists and boxes, taken from the
// input's front.
std::vector<KeyCode> TakeKeys(FuzzedDataProvider& data, size_t most);

// The bytes of a menu set of one program item, compiled once.
const std::string& OneProgramSet();

// Whole runs of the shell in this process, on a scratch drive C: with the
// distribution's configuration, help file and a one-item menu set
// (OneProgramSet) as KORVANE.SET.
class ShellRun : public testing::ShellStartTest {
 public:
  ShellRun();
  using ShellStartTest::Boot;
  using ShellStartTest::dir_;
  using ShellStartTest::RunShell;
  using ShellStartTest::Shown;
  void TestBody() override {}
  // One run that types `keys` and then leaves.
  int Run(const std::vector<KeyCode>& keys);
};

// The shell as the running program, as it is when it reads its files, with
// the end of the queued keys ending the operation instead of the process.
class ShellAtWork : public testing::MenuSetTest {
 public:
  ShellAtWork();
  ~ShellAtWork() override;
  using MenuSetTest::dir_;
  using MenuSetTest::machine_;
  void TestBody() override {}
  // Queues `keys` and then the end of input.
  void Queue(const std::vector<KeyCode>& keys);
};

// Thrown when a program waits for a key and none is left.
struct InputUsedUp {};

}  // namespace korvane::fuzz
