// Saving a menu set is safe against the shell being killed at any moment:
// a child process saves a set of 100 items over and over, alternating two
// versions, and is killed with SIGKILL at random moments; every time the
// set file is whole, the old version or the new one.

#include "shell/menus/safe_set_write.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "shell/menus/current_menu_set.h"
#include "shell/services/dos_services.h"
#include "shell/services/working_state.h"
#include "shell/ui/memory.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_machine.h"
#include "tools/menuset/menu_set_output.h"
#include "tools/menuset/menu_set_source.h"

namespace korvane {
namespace {

using testing::ScratchDirectory;
using testing::TestMachine;

// A set of 100 program items, named after `version`.
std::string HundredItems(const std::string& version) {
  std::string text;
  for (int i = 1; i <= 100; ++i) {
    text += "program " + version + " item " + std::to_string(i) + " = C:\\DIR" +
            std::to_string(i) + ",N,program" + std::to_string(i) + " --option\n";
  }
  return text;
}

// The child: saves the two versions in turn until it is killed.
[[noreturn]] void SaveForever(const std::string& directory, const std::string& first,
                              const std::string& second) {
  platform::MachineOptions options;
  options.drives = "C=" + directory;
  options.host_directory = directory;
  TestMachine machine(options);
  const uint16_t psp = machine.StartProgram("C:\\KORVANE.OVL");
  (void)machine.dos().Resize(psp, 0x400);
  ClearWorkingData();
  InstallHandlers();
  InitMemory();
  std::vector<std::string> errors;
  MenuSetFile* versions[2] = {
      ParseMenuSetSource(first, "first", "C:\\KORVANE.SET", errors),
      ParseMenuSetSource(second, "second", "C:\\KORVANE.SET", errors),
  };
  if (versions[0] == nullptr || versions[1] == nullptr) _exit(2);
  for (int turn = 0;; turn ^= 1) {
    CurrentMenuSet = versions[turn];
    if (!SaveCurrentMenuSet()) _exit(3);
  }
}

std::string ReadAll(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return "(missing)";
  std::string bytes;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
  std::fclose(file);
  return bytes;
}

TEST(SafeSetWriteTest, ASetSavedWhileTheShellIsKilledIsAlwaysWhole) {
  const std::string first = HundredItems("Old");
  const std::string second = HundredItems("New");
  std::vector<std::string> errors;
  const auto firstBytes = CompileMenuSet(first, "first", errors);
  const auto secondBytes = CompileMenuSet(second, "second", errors);
  ASSERT_TRUE(firstBytes && secondBytes);
  const std::string old(firstBytes->begin(), firstBytes->end());
  const std::string renewed(secondBytes->begin(), secondBytes->end());

  ScratchDirectory dir;
  dir.WriteFile("korvane.set", old);
  std::mt19937 random(20261225);
  std::uniform_int_distribution<int> delay(0, 20000);
  constexpr int kKills = 200;
  int sawOld = 0;
  int sawNew = 0;
  for (int kill_number = 0; kill_number < kKills; ++kill_number) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) SaveForever(dir.path(), first, second);
    usleep(static_cast<useconds_t>(delay(random)));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Killed, not ended by a failed save.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child ended with " << WEXITSTATUS(status);
    const std::string now = ReadAll(dir.PathOf("korvane.set"));
    ASSERT_TRUE(now == old || now == renewed)
        << "kill " << kill_number << ": the set file has " << now.size() << " bytes";
    (now == old ? sawOld : sawNew) += 1;
  }
  // Kills fell while either version was being saved.
  std::printf("%d kills: %d found the old version, %d the new one\n", kKills, sawOld, sawNew);
  EXPECT_GT(sawOld, 0);
  EXPECT_GT(sawNew, 0);
}

}  // namespace
}  // namespace korvane
