// COMMAND.COM's lines: each line of the input through the parser, then the
// whole input as a batch file run by the interpreter on a scratch C: (its
// only drive). Host programs cannot start: the host's PATH is emptied and
// every posix_spawn of the target refuses.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "command/command_line.h"
#include "command/command_program.h"
#include "command/interpreter.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_machine.h"

namespace {

void Parse(std::string_view line) {
  const korvane::command::ParsedLine parsed = korvane::command::ParseCommandLine(line);
  if (parsed.error != korvane::command::ParseError::kNone) return;
  for (const korvane::command::SimpleCommand& command : parsed.pipeline.commands) {
    if (command.words.empty() || command.start > line.size()) std::abort();
    for (const std::string& word : command.words) (void)korvane::command::Unquoted(word);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("PATH", "", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const std::string text(reinterpret_cast<const char*>(bytes), size);
  for (size_t start = 0; start <= text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    Parse(std::string_view(text).substr(start, end - start));
    start = end + 1;
  }

  korvane::testing::ScratchDirectory scratch;
  scratch.WriteFile("F.BAT", text);
  platform::MachineOptions options;
  options.drives = "C=" + scratch.path();
  options.host_directory = scratch.path();
  options.program_directory = scratch.path();
  options.mount_table = "/dev/null";
  options.pc_tick_limit = 3;
  korvane::testing::TestMachine machine(options);
  korvane::command::Interpreter shell(machine.machine());
  korvane::command::InstallHandlers(machine.machine());
  // Every look at the keyboard takes a key; now and then Ctrl-C and Y end
  // the batch job. A batch job that still runs after a second (Ctrl-C taken
  // by a question, CALLs of itself, work that is only slow) loses its
  // scratch drive, which ends every batch file at its next line.
  machine.console().takeEveryLook = true;
  size_t looks = 0;
  machine.console().onPoll = [&machine, &looks] {
    if (++looks % 200 != 0) return;
    machine.console().QueueKey(0x2E03);
    machine.console().QueueKey('y');
  };
  std::jthread watchdog([&scratch](std::stop_token stop) {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    if (wake.wait_for(lock, stop, std::chrono::seconds(1), [] { return false; })) return;
    if (stop.stop_requested()) return;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.path(), error)) {
      std::filesystem::remove_all(entry.path(), error);
    }
  });
  shell.RunBatch("C:\\F.BAT", {"C:\\F.BAT", "ONE", "TWO"}, false);
  shell.RunBatchLines();
  return 0;
}
