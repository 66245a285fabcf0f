#include "command/command_program.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "command/builtins.h"
#include "command/interpreter.h"
#include "command/streams.h"
#include "platform/machine.h"
#include "platform/process/comspec_tail.h"
#include "platform/process/dos_environment.h"
#include "platform/process/program_segment.h"

namespace korvane::command {

namespace {

// The environment a secondary interpreter keeps free for SET without /E.
constexpr unsigned kEnvironmentRoom = 512;

// Asks "Abort, Retry, Fail?" about a drive failure, as DOS's handler does;
// Abort ends the command as Fail does, and the prompt comes back.
platform::CriticalAction OnCriticalError(const platform::CriticalErrorInfo& info) {
  platform::Machine& machine = platform::TheMachine();
  static constexpr const char* kErrors[] = {"Write protect error", "Invalid unit error",
                                            "Not ready",           "Invalid command error",
                                            "Data error",          "Invalid request error",
                                            "Seek error",          "Invalid media type error",
                                            "Sector not found",    "Printer out of paper error",
                                            "Write fault error",   "Read fault error",
                                            "General failure"};
  ScreenOutput screen(machine);
  KeyboardInput keyboard(machine);
  std::string line = std::string("\r\n") + kErrors[info.error <= 12 ? info.error : 12] +
                     (info.writing ? " writing drive " : " reading drive ") +
                     static_cast<char>('A' + info.drive) + "\r\nAbort, Retry, Fail?";
  (void)screen.Write(line);
  while (std::optional<uint16_t> key = keyboard.ReadKey()) {
    char c = static_cast<char>(std::toupper(*key & 0xFF));
    if (c == 'A' || c == 'R' || c == 'F') {
      (void)screen.Write(std::string(1, c) + "\r\n");
      return c == 'R' ? platform::CriticalAction::kRetry : platform::CriticalAction::kFail;
    }
  }
  return platform::CriticalAction::kFail;
}

// Ctrl-C never ends the interpreter: the running command sees it.
bool OnCtrlC() {
  return true;
}

// The tail of this program, from CMDLINE when it is longer than a tail holds.
std::string OwnTail(platform::Machine& machine) {
  platform::PcMemory& memory = machine.memory();
  uint16_t psp = machine.dos().CurrentPsp();
  uint8_t length = memory.ReadByte(psp, platform::psp::kCommandTail);
  if (length == platform::kLongTailLength) {
    uint16_t environment = memory.ReadWord(psp, platform::psp::kEnvironment);
    if (auto line = platform::EnvironmentValue(memory, environment, "CMDLINE"))
      return std::string(platform::TailOfCommandLine(*line));
  }
  std::string tail(reinterpret_cast<const char*>(memory.At(psp, platform::psp::kCommandTail + 1)),
                   length > 126 ? 126 : length);
  size_t cr = tail.find('\r');
  if (cr != std::string::npos) tail.resize(cr);
  return tail;
}

}  // namespace

CommandSwitches ReadCommandSwitches(std::string_view tail) {
  CommandSwitches switches;
  size_t i = 0;
  while (i < tail.size()) {
    if (tail[i] == ' ' || tail[i] == '\t') {
      ++i;
      continue;
    }
    if (tail[i] != '/') {
      // The interpreter's own directory or a device: nothing to do here.
      while (i < tail.size() && tail[i] != ' ' && tail[i] != '\t' && tail[i] != '/') ++i;
      continue;
    }
    char letter = i + 1 < tail.size() ? static_cast<char>(std::toupper(tail[i + 1])) : ' ';
    if (letter == 'C' || letter == 'K') {
      size_t start = i + 2;
      while (start < tail.size() && (tail[start] == ' ' || tail[start] == '\t')) ++start;
      switches.line = std::string(tail.substr(start));
      return switches;
    }
    size_t end = i + 1;
    while (end < tail.size() && tail[end] != ' ' && tail[end] != '\t' && tail[end] != '/') ++end;
    std::string word(tail.substr(i + 1, end - i - 1));
    for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (word == "P") {
      switches.permanent = true;
    } else if (word.starts_with("E:") && word.size() > 2 &&
               word.find_first_not_of("0123456789", 2) == std::string::npos) {
      switches.environment_size = static_cast<unsigned>(std::atoi(word.c_str() + 2));
    } else if (switches.valid) {
      switches.valid = false;
      switches.bad_switch = word;
    }
    i = end;
  }
  return switches;
}

void InstallHandlers(platform::Machine& machine) {
  platform::Dos& dos = machine.dos();
  dos.SetVector(0x24, dos.AddressOf(&OnCriticalError));
  dos.SetVector(0x23, dos.AddressOf(&OnCtrlC));
}

int CommandMain(platform::Machine& machine) {
  platform::Dos& dos = machine.dos();
  InstallHandlers(machine);
  CommandSwitches switches = ReadCommandSwitches(OwnTail(machine));
  Interpreter shell(machine);
  ScreenOutput screen(machine);
  KeyboardInput keyboard(machine);
  Streams streams{&screen, &keyboard};
  if (!switches.valid) WriteLine(streams, InvalidSwitch(switches.bad_switch));
  unsigned used = 0;
  for (const std::string& entry : shell.Variables())
    used += static_cast<unsigned>(entry.size() + 1);
  shell.SetEnvironmentSize(switches.environment_size != 0 ? switches.environment_size
                                                          : used + kEnvironmentRoom);
  if (switches.line) {
    shell.RunLine(*switches.line);
    return shell.error_level();
  }
  if (switches.permanent) {
    auto attributes = dos.GetAttributes("C:\\AUTOEXEC.BAT");
    if (attributes.ok()) shell.RunLine("C:\\AUTOEXEC.BAT");
  }
  while (!shell.exit_requested()) {
    if (shell.echo()) {
      (void)screen.Write((shell.TakeScreenCleared() ? "" : "\r\n") + shell.PromptText());
    }
    std::optional<std::string> line = shell.ReadLine();
    if (!line) continue;
    shell.RunLine(*line);
  }
  return shell.error_level();
}

}  // namespace korvane::command
