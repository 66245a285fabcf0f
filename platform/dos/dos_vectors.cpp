/*
 * Lets C++ functions stand in the PC's interrupt vector table. AddressOf hands a function to
 * Register, which gives it a made-up far address; a caller stores that address with SetVector.
 * When an event comes, the vector is read back from PC memory and HandlerAt looks the address up
 * in this process's own list. An address not in that list finds no function, so each caller has
 * its own fallback.
 */
#include "platform/dos/dos.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_state.h"
#include "platform/machine.h"

namespace platform {
namespace {

// Handler addresses lie in the ROM segment, four bytes apart, numbered by
// the session-wide counter in DOS's data so that no two programs of one
// session hand out the same address.
constexpr uint16_t kHandlerSegment = 0xF000;
constexpr uint16_t kFirstHandlerOffset = 0x8000;
// Keeps offsets within 16 bits: the last slot, 0x1FEF, gives 0x8000 + 4 * 0x1FEF = 0xFFBC.
constexpr uint16_t kHandlerSlots = 0x1FF0;

}  // namespace

// Registering the same function again returns its earlier address and uses up no new number.
FarPtr DosFiles::Register(const Registered& handler) {
  for (const Registered& r : handlers) {
    if (r.critical == handler.critical && r.ctrl_c == handler.ctrl_c &&
        r.ctrl_break == handler.ctrl_break) {
      return r.address;
    }
  }
  uint16_t n = static_cast<uint16_t>(kernel.NextHandlerNumber() % kHandlerSlots);
  Registered added = handler;
  added.address = FarPtr{static_cast<uint16_t>(kFirstHandlerOffset + 4 * n), kHandlerSegment};
  handlers.push_back(added);
  return added.address;
}

const DosFiles::Registered* DosFiles::HandlerAt(FarPtr address) const {
  for (const Registered& r : handlers) {
    if (r.address == address) return &r;
  }
  return nullptr;
}

// Reads vector 24h at 0000:0090 (offset) and 0000:0092 (segment) at each error, so a changed
// vector takes effect at once. Without a critical handler there, program_critical_error decides,
// or the call fails if that is unset.
CriticalAction DosFiles::CriticalError(const CriticalErrorInfo& info) {
  PcMemory& memory = machine.memory();
  FarPtr vector{memory.ReadWord(0, 0x24 * 4), memory.ReadWord(0, 0x24 * 4 + 2)};
  const Registered* handler = HandlerAt(vector);
  if (handler == nullptr || handler->critical == nullptr) {
    return program_critical_error ? program_critical_error(info) : CriticalAction::kFail;
  }
  return handler->critical(info);
}

FarPtr Dos::GetVector(uint8_t interrupt) const {
  machine_.bios().NoteServiceCall();
  PcMemory& memory = machine_.memory();
  return FarPtr{memory.ReadWord(0, static_cast<uint16_t>(interrupt * 4)),
                memory.ReadWord(0, static_cast<uint16_t>(interrupt * 4 + 2))};
}

void Dos::SetVector(uint8_t interrupt, FarPtr handler) {
  machine_.bios().NoteServiceCall();
  PcMemory& memory = machine_.memory();
  memory.WriteWord(0, static_cast<uint16_t>(interrupt * 4), handler.offset);
  memory.WriteWord(0, static_cast<uint16_t>(interrupt * 4 + 2), handler.segment);
}

FarPtr Dos::AddressOf(CriticalErrorHandler handler) {
  return state_->files->Register({{}, handler, nullptr, nullptr});
}

FarPtr Dos::AddressOf(CtrlCHandler handler) {
  return state_->files->Register({{}, nullptr, handler, nullptr});
}

FarPtr Dos::AddressOf(BreakHandler handler) {
  return state_->files->Register({{}, nullptr, nullptr, handler});
}

// An address registered for another kind of handler has a null ctrl_c and gives true, as an
// unknown one does.
bool Dos::CheckBreak() {
  const DosFiles::Registered* handler = state_->files->HandlerAt(GetVector(0x23));
  if (handler == nullptr || handler->ctrl_c == nullptr) return true;
  return handler->ctrl_c();
}

void Dos::CallBreakHandler() {
  const DosFiles::Registered* handler = state_->files->HandlerAt(GetVector(0x1B));
  if (handler != nullptr && handler->ctrl_break != nullptr) handler->ctrl_break();
}

}  // namespace platform
