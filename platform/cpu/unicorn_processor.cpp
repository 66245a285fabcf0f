#include <unicorn/unicorn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/cpu/processor.h"
#include "platform/cpu/rom_entries.h"

namespace platform {
namespace {

// The 64 KB above the first megabyte that a segment near FFFFh reaches.
constexpr uint64_t kHighMemory = 0x10000;

// The PC's memory as the engine maps it: where a program's code may lie,
// and where none lies (the vectors and the BIOS's and DOS's data in the
// first page, the video and adapter area, the ROM outside the PC's
// entries). Fetching an instruction there means the program has run
// away. (Protection, not a hook on those instructions: the engine keeps
// running at full speed over code that shares its pages with data.)
struct Region {
  uint32_t begin, end;  // end exclusive, 4 KB aligned
  bool code;
};
constexpr Region kRegions[] = {
    {0x00000, 0x01000, false},
    {0x01000, 0xA0000, true},
    {0xA0000, rom_entries::kFirstLinear & ~0xFFFu, false},
    {rom_entries::kFirstLinear & ~0xFFFu, (rom_entries::kEndLinear + 0xFFF) & ~0xFFFu, true},
    {(rom_entries::kEndLinear + 0xFFF) & ~0xFFFu, PcMemory::kSize, false},
};

// One engine of the CPU emulator library in 16-bit mode. The PC's memory is
// mapped by pointer, so the program and the PC's services see the same bytes.
class UnicornProcessor : public Processor {
 public:
  UnicornProcessor(PcMemory& memory, PortSpace& ports) : ports_(ports) {
    if (uc_open(UC_ARCH_X86, UC_MODE_16, &engine_) != UC_ERR_OK) Fail("cannot be opened");
    for (const Region& region : kRegions) {
      const uint32_t protection =
          region.code ? uint32_t{UC_PROT_ALL} : uint32_t{UC_PROT_READ | UC_PROT_WRITE};
      if (uc_mem_map_ptr(engine_, region.begin, region.end - region.begin, protection,
                         memory.Linear(region.begin)) != UC_ERR_OK) {
        Fail("cannot map the PC's memory");
      }
    }
    if (uc_mem_map(engine_, PcMemory::kSize, kHighMemory, UC_PROT_ALL) != UC_ERR_OK) {
      Fail("cannot map the PC's memory");
    }
    uc_hook hook;
    uc_hook_add(engine_, &hook, UC_HOOK_INTR, reinterpret_cast<void*>(&OnInterrupt), this, 1, 0);
    uc_hook_add(engine_, &hook, UC_HOOK_INSN, reinterpret_cast<void*>(&OnIn), this, 1, 0,
                UC_X86_INS_IN);
    uc_hook_add(engine_, &hook, UC_HOOK_INSN, reinterpret_cast<void*>(&OnOut), this, 1, 0,
                UC_X86_INS_OUT);
  }

  ~UnicornProcessor() override { uc_close(engine_); }

  SliceEnd Run() override {
    interrupted_ = false;
    uint16_t cs = 0, ip = 0;
    uc_reg_read(engine_, UC_X86_REG_CS, &cs);
    uc_reg_read(engine_, UC_X86_REG_IP, &ip);
    // A Stop() that came while no slice ran ends this one at once.
    if (stop_requested_.exchange(false)) return SliceEnd{SliceEnd::Kind::kStopped, 0};
    running_ = true;
    uc_err error = uc_emu_start(engine_, (uint64_t{cs} << 4) + ip, ~uint64_t{0}, 0, 0);
    running_ = false;
    stop_requested_ = false;
    switch (error) {
      case UC_ERR_OK:
        break;
      case UC_ERR_FETCH_PROT:
        return SliceEnd{SliceEnd::Kind::kRunaway, 0};
      case UC_ERR_INSN_INVALID:
        return SliceEnd{SliceEnd::Kind::kInvalidOpcode, 0};
      default:
        return SliceEnd{SliceEnd::Kind::kMemoryFault, 0};
    }
    if (interrupted_) return SliceEnd{SliceEnd::Kind::kInterrupt, vector_};
    uint8_t opcode = 0;
    uc_reg_read(engine_, UC_X86_REG_CS, &cs);
    uc_reg_read(engine_, UC_X86_REG_IP, &ip);
    uc_mem_read(engine_, (uint64_t{cs} << 4) + static_cast<uint16_t>(ip - 1), &opcode, 1);
    if (opcode == 0xF4 && !stopped_by_request_) return SliceEnd{SliceEnd::Kind::kHalted, 0};
    stopped_by_request_ = false;
    return SliceEnd{SliceEnd::Kind::kStopped, 0};
  }

  CpuRegisters registers() const override {
    CpuRegisters r;
    Read(UC_X86_REG_AX, r.ax);
    Read(UC_X86_REG_BX, r.bx);
    Read(UC_X86_REG_CX, r.cx);
    Read(UC_X86_REG_DX, r.dx);
    Read(UC_X86_REG_SI, r.si);
    Read(UC_X86_REG_DI, r.di);
    Read(UC_X86_REG_BP, r.bp);
    Read(UC_X86_REG_SP, r.sp);
    Read(UC_X86_REG_CS, r.cs);
    Read(UC_X86_REG_DS, r.ds);
    Read(UC_X86_REG_ES, r.es);
    Read(UC_X86_REG_SS, r.ss);
    Read(UC_X86_REG_IP, r.ip);
    Read(UC_X86_REG_FLAGS, r.flags);
    return r;
  }

  void set_registers(const CpuRegisters& r) override {
    Write(UC_X86_REG_AX, r.ax);
    Write(UC_X86_REG_BX, r.bx);
    Write(UC_X86_REG_CX, r.cx);
    Write(UC_X86_REG_DX, r.dx);
    Write(UC_X86_REG_SI, r.si);
    Write(UC_X86_REG_DI, r.di);
    Write(UC_X86_REG_BP, r.bp);
    Write(UC_X86_REG_SP, r.sp);
    Write(UC_X86_REG_CS, r.cs);
    Write(UC_X86_REG_DS, r.ds);
    Write(UC_X86_REG_ES, r.es);
    Write(UC_X86_REG_SS, r.ss);
    Write(UC_X86_REG_IP, r.ip);
    Write(UC_X86_REG_FLAGS, r.flags);
  }

  void Stop() override {
    stop_requested_ = true;
    if (running_) {
      stopped_by_request_ = true;
      uc_emu_stop(engine_);
    }
  }

  void MemoryWritten(uint32_t linear, uint32_t bytes) override {
    if (bytes == 0) return;
    uc_ctl_remove_cache(engine_, linear, uint64_t{linear} + bytes);
  }

 private:
  [[noreturn]] static void Fail(const char* what) {
    std::fprintf(stderr, "The PC's processor %s.\n", what);
    std::abort();
  }

  void Read(uc_x86_reg reg, uint16_t& value) const {
    uint32_t wide = 0;
    uc_reg_read(engine_, reg, &wide);
    value = static_cast<uint16_t>(wide);
  }
  void Write(uc_x86_reg reg, uint16_t value) {
    uint32_t wide = value;
    uc_reg_write(engine_, reg, &wide);
  }

  static void OnInterrupt(uc_engine* engine, uint32_t vector, void* self) {
    auto* processor = static_cast<UnicornProcessor*>(self);
    processor->interrupted_ = true;
    processor->vector_ = static_cast<uint8_t>(vector);
    uc_emu_stop(engine);
  }

  static uint32_t OnIn(uc_engine*, uint32_t port, int size, void* self) {
    auto* processor = static_cast<UnicornProcessor*>(self);
    uint32_t value = processor->ports_.In(static_cast<uint16_t>(port));
    if (size >= 2) value |= uint32_t{processor->ports_.In(static_cast<uint16_t>(port + 1))} << 8;
    return value;
  }

  static void OnOut(uc_engine*, uint32_t port, int size, uint32_t value, void* self) {
    auto* processor = static_cast<UnicornProcessor*>(self);
    processor->ports_.Out(static_cast<uint16_t>(port), static_cast<uint8_t>(value));
    if (size >= 2) {
      processor->ports_.Out(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
    }
  }

  uc_engine* engine_ = nullptr;
  PortSpace& ports_;
  bool interrupted_ = false;
  uint8_t vector_ = 0;
  std::atomic<bool> running_{false};
  std::atomic<bool> stop_requested_{false};
  std::atomic<bool> stopped_by_request_{false};
};

}  // namespace

std::unique_ptr<Processor> CreateProcessor(PcMemory& memory, PortSpace& ports) {
  return std::make_unique<UnicornProcessor>(memory, ports);
}

}  // namespace platform

#if defined(__SANITIZE_ADDRESS__)
// The engine keeps a small table for code pages that programs write to and
// does not free it when it is closed; that is the library's, not ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libunicorn.so\n";
}
#endif
