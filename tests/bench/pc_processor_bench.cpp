// The PC's processor: a CPU-bound DOS program (a sieve built with the
// 16-bit C compiler) on the PC against the same program on the bare CPU
// emulator library with no service of ours; one DOS call (2Ah) from a DOS
// program; and a DOS program's start and end through the host shell's /C,
// as the DOS window runs it, against the host shell running `true`.

#include <unicorn/unicorn.h>

#include <sys/mman.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/frontend/screen_text.h"
#include "platform/process/program_segment.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_machine.h"

extern char** environ;

namespace {

using korvane::testing::ScratchDirectory;
using korvane::testing::TestMachine;

constexpr int kRuns = 5;
constexpr int kStarts = 50;

double Seconds(std::chrono::steady_clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Runs a .COM file on the bare engine: the file at `segment`:0100 (where
// the PC loaded it, as the engine's speed over code and data on one page
// depends on where they lie), the DOS calls that the C library's start-up
// and exit make answered in a line each.
double BareRun(const std::string& image, const std::string& tail, uint32_t segment) {
  auto* memory = static_cast<uint8_t*>(
      mmap(nullptr, 0x100000, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  const uint32_t psp = segment << 4;
  memory[psp] = 0xCD;
  memory[psp + 1] = 0x20;
  memory[psp + 2] = 0x00;  // memory top A000h
  memory[psp + 3] = 0xA0;
  memory[psp + 0x80] = static_cast<uint8_t>(tail.size());
  std::memcpy(memory + psp + 0x81, tail.data(), tail.size());
  memory[psp + 0x81 + tail.size()] = '\r';
  std::memcpy(memory + psp + 0x100, image.data(), image.size());
  uc_engine* engine = nullptr;
  uc_open(UC_ARCH_X86, UC_MODE_16, &engine);
  uc_mem_map_ptr(engine, 0, 0x100000, UC_PROT_ALL, memory);
  struct Bare {
    bool ended = false;
  } bare;
  uc_hook hook;
  auto on_interrupt = +[](uc_engine* uc, uint32_t, void* user) {
    uint32_t ax = 0, cx = 0;
    uc_reg_read(uc, UC_X86_REG_AX, &ax);
    uc_reg_read(uc, UC_X86_REG_CX, &cx);
    const uint32_t function = (ax >> 8) & 0xFF;
    if (function == 0x4C || function == 0x00 || (ax & 0xFF) == 0x20) {
      static_cast<Bare*>(user)->ended = true;
      uc_emu_stop(uc);
    }
    if (function == 0x40) uc_reg_write(uc, UC_X86_REG_AX, &cx);
    if (function == 0x30) {
      ax = 5;
      uc_reg_write(uc, UC_X86_REG_AX, &ax);
    }
  };
  uc_hook_add(engine, &hook, UC_HOOK_INTR, reinterpret_cast<void*>(on_interrupt), &bare, 1, 0);
  uint32_t sp = 0xFFFE, ip = 0x100;
  for (uc_x86_reg reg : {UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS}) {
    uc_reg_write(engine, reg, &segment);
  }
  uc_reg_write(engine, UC_X86_REG_SP, &sp);
  uc_reg_write(engine, UC_X86_REG_IP, &ip);
  const auto start = std::chrono::steady_clock::now();
  uc_emu_start(engine, psp + 0x100, ~uint64_t{0}, 0, 0);
  const double seconds = Seconds(std::chrono::steady_clock::now() - start);
  if (!bare.ended) std::fprintf(stderr, "the bare run did not end\n");
  uc_close(engine);
  munmap(memory, 0x100000);
  return seconds;
}

std::vector<std::string> HostEnvironment() {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  return environment;
}

// Runs `program` with `tail` as function 4B00h does; its seconds.
double PcRun(TestMachine& machine, const char* program, const std::string& tail) {
  platform::PcMemory& memory = machine.memory();
  const uint16_t psp = machine.dos().CurrentPsp();
  platform::WriteTextTail(memory, psp, tail.data(), tail.size());
  platform::ExecBlock block;
  block.command_tail = platform::FarPtr{platform::psp::kCommandTail, psp};
  const auto start = std::chrono::steady_clock::now();
  const platform::DosStatus status = machine.dos().Exec(program, block);
  const double seconds = Seconds(std::chrono::steady_clock::now() - start);
  if (!status.ok()) std::fprintf(stderr, "%s: error %u\n", program, status.error);
  (void)machine.dos().ReturnCode();
  return seconds;
}

// The segment where the sieve says the PC loaded it ("N primes (PSP SSSS)").
uint32_t LoadSegment(TestMachine& machine) {
  for (const std::string& row : platform::ScreenTextRows(machine.memory().At(0xB800, 0))) {
    const size_t at = row.find("(PSP ");
    if (at != std::string::npos)
      return static_cast<uint32_t>(std::stoul(row.substr(at + 5, 4), nullptr, 16));
  }
  return 0x1000;
}

}  // namespace

int main() {
  ScratchDirectory dir;
  for (const char* program : {"sieve.com", "calls.com", "child.com"}) {
    dir.CopyIn(std::string(KORVANE_DOS_PROGRAMS_DIR) + "/" + program, program);
  }
  platform::MachineOptions options;
  options.drives = "C=" + dir.path();
  options.host_directory = dir.path();
  options.environment = HostEnvironment();
  TestMachine machine(options);

  const std::string sieve = dir.ReadFile("sieve.com");
  const std::string rounds = " 1000";
  std::vector<double> pc, bare;
  for (int run = 0; run < kRuns; ++run) {
    pc.push_back(PcRun(machine, "SIEVE.COM", rounds));
    bare.push_back(BareRun(sieve, rounds, LoadSegment(machine)));
  }
  std::printf(
      "sieve, 1000 rounds: bare engine %.3f s, on the PC %.3f s: %.3f times"
      " (goal: at most 1.1)\n",
      Median(bare), Median(pc), Median(pc) / Median(bare));

  std::vector<double> with_calls, without;
  for (int run = 0; run < kRuns; ++run) {
    with_calls.push_back(PcRun(machine, "CALLS.COM", ""));
    without.push_back(PcRun(machine, "CALLS.COM", " 0"));
  }
  const double per_call = (Median(with_calls) - Median(without)) / (10.0 * 65536) * 1e6;
  std::printf("INT 21h function 2Ah from a DOS program: %.2f us a call (goal: under 2)\n",
              per_call);

  std::vector<double> pc_starts, host_starts;
  const std::string shell = "/bin/sh";
  for (int run = 0; run < kStarts; ++run) {
    pc_starts.push_back(PcRun(machine, shell.c_str(), "/C child 0"));
    host_starts.push_back(PcRun(machine, shell.c_str(), "/C true"));
  }
  std::printf(
      "start and end through the host shell's /C: a DOS program %.2f ms, host true %.2f ms\n",
      Median(pc_starts) * 1e3, Median(host_starts) * 1e3);
  return 0;
}
