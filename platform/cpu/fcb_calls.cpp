#include "platform/cpu/pc_process.h"
#include "platform/cpu/pc_program.h"

namespace platform {

bool FcbCall(PcProcess&, CpuRegisters&) {
  return false;
}

}  // namespace platform
