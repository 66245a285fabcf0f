#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/bios/bios.h"
#include "platform/dos/dos.h"
#include "platform/frontend/console.h"
#include "platform/pc/pc_memory.h"

namespace platform {

// How the machine is set up: read from the KORVANE_* settings of the host
// environment, or filled in by a test.
struct MachineOptions {
  std::string drives = "C=/";     // KORVANE_DRIVES
  std::string disk_faults;        // KORVANE_DISK_FAULTS, e.g. "A:10/0 A:0/0"
  DosVersion dos_version{5, 0};   // KORVANE_DOSVER
  std::string video = "vga";      // KORVANE_VIDEO, e.g. "cga,compaq"
  unsigned memory_kb = 640;       // KORVANE_MEMORY
  // When not 0, a program on the PC's processor that is still running after
  // this many of the timer's ticks is ended (fuzzing runs programs that may
  // never end; a person at the PC would press the reset button).
  unsigned pc_tick_limit = 0;
  int mouse = -1;                 // KORVANE_MOUSE: 0 none, 1 present, -1 as the console reports
  std::string host_directory;     // where the DOS current directory starts (empty: the host's)
  std::string program_directory;  // the host directory of the programs themselves
  // The host's mount table, whose pseudo filesystems host drives leave out
  // (a test's own table in tests).
  std::string mount_table = "/proc/self/mountinfo";
  // The host environment ("NAME=value"), which boot turns into the first
  // command interpreter's DOS environment (empty in tests unless set).
  std::vector<std::string> environment;
  // One line for each setting that could not be used as written: the
  // setting, its value, what is wrong and what is used instead.
  std::vector<std::string> problems;

  static MachineOptions FromEnvironment();
};

// What a program built on this layer tells the machine about itself.
struct ProgramImage {
  const char* dos_name;       // "KORVANE.EXE"
  uint16_t image_paragraphs;  // memory the program's image and data keep after start-up
};

// One PC with DOS: its memory, BIOS and DOS, and the console and clock it is
// shown on. A process has one machine; the programs of one session share its
// memory (see PcMemory), everything else is per process.
class Machine {
 public:
  // A new machine: memory laid out as DOS leaves it at boot, no program running.
  Machine(const MachineOptions& options, std::unique_ptr<Console> console,
          std::unique_ptr<Clock> clock, PcMemory memory);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  PcMemory& memory() { return memory_; }
  Dos& dos() { return *dos_; }
  Bios& bios() { return *bios_; }
  Console& console() { return *console_; }
  Clock& clock() { return *clock_; }
  const MachineOptions& options() const { return options_; }

 private:
  MachineOptions options_;
  std::unique_ptr<Console> console_;
  std::unique_ptr<Clock> clock_;
  PcMemory memory_;
  std::unique_ptr<Bios> bios_;
  std::unique_ptr<Dos> dos_;
};

// The machine of the running program (set by RunDosProgram, or by a test).
Machine& TheMachine();
void SetTheMachine(Machine* machine);

// The host side of a DOS program: boots a machine, or joins the one of the
// parent that started this process with a hand-off; gives the program its
// PSP, command tail and environment; runs `dos_main`; and ends the process
// with the program's exit code, handing the terminal back in a sane state on
// every way out.
int RunDosProgram(int argc, char** argv, const ProgramImage& image, int (*dos_main)(Machine&));

}  // namespace platform
