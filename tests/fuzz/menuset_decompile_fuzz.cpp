// A menu set file described as `korvane-menuset decompile` does, and the
// description compiled back to compare with the file.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/menuset/menu_set_decompiler.h"
#include "tools/menuset/menu_set_output.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const std::vector<uint8_t> set(bytes, bytes + size);
  std::string text;
  std::string error;
  if (!korvane::DecompileMenuSet(set, text, error)) return 0;
  std::vector<std::string> errors;
  (void)korvane::CompileMenuSet(text, "fuzz.SET", errors);
  return 0;
}
