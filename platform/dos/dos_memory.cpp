#include "platform/dos/dos_state.h"
#include "platform/dos/memory_arena.h"
#include "platform/machine.h"

namespace platform {

// A block owned by the running program.
DosResult<uint16_t> Dos::Allocate(uint16_t paragraphs) {
  machine_.bios().NoteServiceCall();
  return MemoryArena(machine_.memory()).Allocate(state_->current_psp, paragraphs);
}

// Gives a block back.
DosStatus Dos::Free(uint16_t segment) {
  machine_.bios().NoteServiceCall();
  return MemoryArena(machine_.memory()).Free(segment);
}

// Changes a block's size in place.
DosResult<uint16_t> Dos::Resize(uint16_t segment, uint16_t paragraphs) {
  machine_.bios().NoteServiceCall();
  return MemoryArena(machine_.memory()).Resize(segment, paragraphs);
}

}  // namespace platform
