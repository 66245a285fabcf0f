#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "command/command_line.h"
#include "command/program_search.h"
#include "command/streams.h"
#include "platform/dos/dos_error.h"

namespace platform {
class Machine;
}

namespace korvane::command {

// A batch file being run: where its next line starts, its parameters (%0 is
// its name) and how far SHIFT has moved them.
struct BatchFrame {
  std::string path;  // the full DOS path
  uint32_t offset = 0;
  std::vector<std::string> parameters;
  size_t shift = 0;
};

// The command interpreter of the PC: the state that lines share (echo, the
// batch files being run, the last exit code, the environment in PC memory)
// and the evaluator that runs parsed lines. Output and input go through the
// streams of the command that runs, so every command can be redirected.
class Interpreter {
 public:
  explicit Interpreter(platform::Machine& machine);
  ~Interpreter();

  // Runs one line typed at the prompt or given with /C.
  void RunLine(std::string_view line);
  // Runs the batch file `path` with its parameters until it ends (or, when
  // `nested` is false, in place of the batch file that runs now).
  void RunBatch(const std::string& path, std::vector<std::string> parameters, bool nested);
  // Runs the batch files started so far until none is left.
  void RunBatchLines();
  // The prompt text with PROMPT's $ codes expanded.
  std::string PromptText();
  // Reads a line from the keyboard, echoing it; none after Ctrl-C.
  std::optional<std::string> ReadLine();

  // The environment of this interpreter (its PSP's block).
  std::optional<std::string> Variable(std::string_view name);
  // Sets (or with an empty value removes) a variable: false when the
  // environment has no room for it.
  bool SetVariable(std::string_view name, std::string_view value);
  std::vector<std::string> Variables();
  // Makes the environment `bytes` large (the /E switch).
  void SetEnvironmentSize(unsigned bytes);

  // Whether Ctrl-C waits in the keyboard (taken from it): a long command
  // (DIR, TYPE, FOR) stops there, as DOS stops it.
  bool CtrlCPressed();

  bool exit_requested() const { return exit_requested_; }
  bool echo() const { return echo_; }
  // Whether CLS cleared the screen since the last prompt: the prompt then
  // stands on the top row, with no blank line above it.
  bool TakeScreenCleared() { return std::exchange(screen_cleared_, false); }
  uint8_t error_level() const { return error_level_; }

  platform::Machine& machine() { return machine_; }

 private:
  friend struct Builtins;

  // Runs a parsed line: each command of the pipeline with its streams
  // (`outer`: those of the command that runs this one, as IF and FOR do).
  void RunPipeline(const Pipeline& pipeline, std::string_view line, Streams* outer = nullptr);
  // Runs a line given to IF, FOR or CALL with their streams.
  void RunNested(std::string_view line, Streams& streams);
  // Runs one command that is no host program: an internal command, a drive
  // change, or the batch file or program of the PC `found` for its first word.
  void RunCommand(const SimpleCommand& command, std::string_view line,
                  const std::optional<FoundProgram>& found, Streams& streams);
  // Runs the host shell on `text`, its input from `input_host` (empty: the terminal).
  void RunHostCommand(const std::string& text, const std::string& input_host);
  // Runs `program` with `tail`, the whole line in CMDLINE (`name` first)
  // when it is longer than a tail holds.
  platform::DosStatus ExecWithTail(const std::string& program, const std::string& name,
                                   const std::string& tail);
  // Runs a program of the PC or a DOS program with its command tail.
  void RunPcProgram(const std::string& dos_path, const std::string& tail, Streams& streams);
  // The next line of the batch file that runs; none at its end.
  std::optional<std::string> NextBatchLine();
  // Asks "Terminate batch job (Y/N)?" after Ctrl-C; true ends every batch file.
  bool AskTerminateBatch();
  // Replaces %0-%9 (in batch files) and %NAME%, and %% in batch files by %.
  std::string ExpandParameters(std::string_view line, bool in_batch);
  std::string PipeFileName();

  platform::Machine& machine_;
  bool echo_ = true;
  bool screen_cleared_ = false;
  bool echo_before_batch_ = true;
  bool exit_requested_ = false;
  bool verify_ = false;
  bool break_ = false;
  bool running_batch_ = false;
  uint8_t error_level_ = 0;
  std::vector<BatchFrame> batches_;
  std::string last_line_;
  uint16_t tail_segment_ = 0;  // a buffer in PC memory for the tails of programs
  int pipe_serial_ = 0;
};

}  // namespace korvane::command
