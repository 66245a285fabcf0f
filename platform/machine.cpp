#include "platform/machine.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/bios/video_option.h"
#include "platform/dos/drive_map.h"
#include "platform/process/boot.h"
#include "platform/process/handoff_argument.h"
#include "platform/process/pc_program.h"
#include "platform/process/program_exit.h"

extern char** environ;

namespace platform {

namespace {

Machine* the_machine = nullptr;

// The machine that RunDosProgram made for this process; it is taken down on
// every way out so that the console's destructor restores the terminal.
std::unique_ptr<Machine> program_machine;
// The DOS file name of the program that RunDosProgram runs.
const char* program_name = "";

// Reads "3.30" as 3 and 30 and "3.3" as 3 and 30 too, as DOS versions are
// written; anything unreadable leaves the default.
DosVersion ParseDosVersion(const char* text, DosVersion fallback) {
  unsigned major = 0, minor = 0;
  int used = 0;
  if (std::sscanf(text, "%u%n", &major, &used) != 1 || major == 0 || major > 9) return fallback;
  const char* rest = text + used;
  if (*rest == '.') {
    ++rest;
    size_t digits = std::strspn(rest, "0123456789");
    if (digits == 0 || digits > 2 || rest[digits] != '\0') return fallback;
    minor = static_cast<unsigned>(std::atoi(std::string(rest, digits).c_str()));
    if (digits == 1) minor *= 10;
  } else if (*rest != '\0') {
    return fallback;
  }
  return DosVersion{static_cast<uint8_t>(major), static_cast<uint8_t>(minor)};
}

// The directory that holds this process's executable.
std::string ProgramDirectory() {
  char path[4096];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return ".";
  std::string text(path, static_cast<size_t>(length));
  size_t slash = text.rfind('/');
  return slash == 0 ? "/" : text.substr(0, slash);
}

// Where the host started this process.
std::string HostWorkingDirectory() {
  char path[4096];
  return getcwd(path, sizeof path) != nullptr ? std::string(path) : std::string("/");
}

// A host variable's value; an empty one counts as unset.
const char* NonEmptyVariable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

// Signals that end a program from outside or by a crash: the terminal is
// handed back before the default action (and its core dump) happens.
constexpr int kFatalSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                 SIGABRT, SIGBUS, SIGFPE,  SIGILL};

volatile sig_atomic_t in_fatal_signal = 0;

// Hands the terminal back, then lets the signal do what it does by default.
void OnFatalSignal(int signal_number) {
  if (in_fatal_signal == 0) {
    in_fatal_signal = 1;
    RestoreTerminal();
  }
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

// Sets how this process meets Ctrl-C and the signals that end it.
void InstallSignalHandlers() {
  // Ctrl-C is a key for our programs, never a signal that ends them.
  signal(SIGINT, SIG_IGN);
  for (int signal_number : kFatalSignals) {
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_NODEFER;
    sigaction(signal_number, &action, nullptr);
  }
}

// The DOS path of this process's executable, so that a program finds the
// files beside it from its environment as on DOS 3 and later.
std::string ProgramDosPath(const Dos& dos, const ProgramImage& image) {
  char path[4096];
  if (realpath("/proc/self/exe", path) != nullptr) {
    std::string dos_path = dos.DosPathOf(path);
    if (!dos_path.empty()) return dos_path;
  }
  return image.dos_name;
}

// The command tail of a program started by hand: its arguments as a DOS
// command line, a blank before each, cut to what a tail holds.
std::string TailFromArguments(int argc, char** argv, int first) {
  std::string tail;
  for (int i = first; i < argc; ++i) {
    tail += ' ';
    tail += argv[i];
  }
  if (tail.size() > 126) tail.resize(126);
  return tail;
}

}  // namespace

MachineOptions MachineOptions::FromEnvironment() {
  MachineOptions options;
  auto problem = [&options](const char* name, const char* value, const std::string& what) {
    options.problems.push_back(std::string(name) + ": \"" + value + "\": " + what);
  };
  if (const char* drives = NonEmptyVariable("KORVANE_DRIVES")) {
    options.drives = drives;
    for (std::string& line : DriveMapProblems(drives)) options.problems.push_back(std::move(line));
  }
  if (const char* faults = NonEmptyVariable("KORVANE_DISK_FAULTS")) options.disk_faults = faults;
  if (const char* version = NonEmptyVariable("KORVANE_DOSVER")) {
    const DosVersion read = ParseDosVersion(version, DosVersion{0, 0});
    if (read.major == 0) {
      problem("KORVANE_DOSVER", version, "not a DOS version such as 3.30; 5.00 is used");
    } else {
      options.dos_version = read;
    }
  }
  if (const char* video = NonEmptyVariable("KORVANE_VIDEO")) {
    if (ParseVideoOption(video).unknown_word) {
      problem("KORVANE_VIDEO", video, "no such display adapter; vga is used");
    } else {
      options.video = video;
    }
  }
  if (const char* memory = NonEmptyVariable("KORVANE_MEMORY")) {
    char* end = nullptr;
    unsigned long kb = std::strtoul(memory, &end, 10);
    if (end == memory || *end != '\0' || memory[0] == '-') {
      problem("KORVANE_MEMORY", memory, "not a number of KB; 640 is used");
    } else if (kb > 640) {
      problem("KORVANE_MEMORY", memory, "more than 640 KB; 640 is used");
    } else {
      options.memory_kb = static_cast<unsigned>(kb);
    }
  }
  if (const char* mouse = NonEmptyVariable("KORVANE_MOUSE")) {
    const std::string_view value(mouse);
    if (value == "0" || value == "1") {
      options.mouse = value == "0" ? 0 : 1;
    } else {
      problem("KORVANE_MOUSE", mouse, "not 0 or 1; the mouse is there when the terminal has one");
    }
  }
  options.host_directory = HostWorkingDirectory();
  // A program joined to a session keeps its parent's drive map, whatever
  // directory it was started from.
  const char* session_programs = NonEmptyVariable(kSessionProgramDirectory);
  options.program_directory = session_programs ? session_programs : ProgramDirectory();
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    options.environment.emplace_back(*entry);
  }
  return options;
}

Machine::Machine(const MachineOptions& options, std::unique_ptr<Console> console,
                 std::unique_ptr<Clock> clock, PcMemory memory)
    : options_(options),
      console_(std::move(console)),
      clock_(std::move(clock)),
      memory_(std::move(memory)) {
  bios_ = std::make_unique<Bios>(*this);
  dos_ = std::make_unique<Dos>(*this);
  // A joined machine was booted by the first program of the session.
  if (!memory_.inherited()) BootDosMemory(*this);
}

Machine::~Machine() {
  if (the_machine == this) the_machine = nullptr;
}

Machine& TheMachine() {
  return *the_machine;
}

void SetTheMachine(Machine* machine) {
  the_machine = machine;
}

void EndProcess(int code) {
  if (program_machine != nullptr) {
    program_machine->bios().Refresh();
    program_machine->console().Ended(program_name, code & 0xFF);
    program_machine.reset();
  }
  std::fflush(nullptr);
  std::exit(code & 0xFF);
}

int RunDosProgram(int argc, char** argv, const ProgramImage& image, int (*dos_main)(Machine&)) {
  CarryProgramMark();
  MachineOptions options = MachineOptions::FromEnvironment();
  std::optional<HandoffArgument> handoff;
  if (argc > 1) handoff = ParseHandoffArgument(argv[1]);

  PcMemory memory =
      handoff ? PcMemory::MapInherited(handoff->memory_descriptor) : PcMemory::CreateShared();
  if (!memory.mapped()) {
    std::fprintf(stderr, "%s: no PC memory: %s\n", image.dos_name, std::strerror(errno));
    return 255;
  }
  InstallSignalHandlers();
  program_name = image.dos_name;
  FrontEnd front_end = CreateFrontEnd();
  if (!front_end.unusable.empty()) {
    std::fprintf(stderr, "%s\n", front_end.unusable.c_str());
    return 1;
  }
  program_machine = std::make_unique<Machine>(options, std::move(front_end.console),
                                              std::move(front_end.clock), std::move(memory));
  Machine& machine = *program_machine;
  SetTheMachine(&machine);

  // The settings are told about once a session, before the screen opens.
  if (!handoff) {
    for (const std::string& line : options.problems) std::fprintf(stderr, "%s\n", line.c_str());
  }
  Dos& dos = machine.dos();
  if (handoff) {
    machine.console().ReturnsToParent();
    dos.SetCurrentPsp(handoff->psp);
  } else {
    // Started by hand: the first command interpreter runs it, as from a
    // DOS prompt, with the arguments as its command tail.
    std::string tail = TailFromArguments(argc, argv, 1);
    std::string dos_path = ProgramDosPath(dos, image);
    if (!dos.LoadProgram(dos_path.c_str(), tail).ok()) {
      std::fprintf(stderr, "%s: not enough memory\n", image.dos_name);
      EndProcess(255);
    }
  }
  // As a C start-up does: the program keeps what its image needs.
  (void)dos.Resize(dos.CurrentPsp(), image.image_paragraphs);
  EndProcess(dos_main(machine));
}

}  // namespace platform
