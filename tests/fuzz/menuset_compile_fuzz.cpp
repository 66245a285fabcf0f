// A menu set description compiled into a set file, as `korvane-menuset
// compile` does, and the set read back into a description.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/menuset/menu_set_decompiler.h"
#include "tools/menuset/menu_set_output.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const std::string text(reinterpret_cast<const char*>(bytes), size);
  std::vector<std::string> errors;
  const auto set = korvane::CompileMenuSet(text, "fuzz.txt", errors);
  if (!set) return 0;
  std::string again;
  std::string error;
  (void)korvane::DecompileMenuSet(*set, again, error);
  return 0;
}
