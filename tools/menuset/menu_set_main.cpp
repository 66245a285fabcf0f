// korvane-menuset: menu set files and their readable descriptions.
//
//   korvane-menuset compile SOURCE FILE.SET     writes the set that SOURCE describes
//   korvane-menuset decompile FILE.SET [SOURCE] describes a set (on standard output
//                                               when no SOURCE is named)
//
// A description compiles back to the very bytes it was decompiled from;
// decompile checks that and fails when it cannot be so.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tools/menuset/menu_set_decompiler.h"
#include "tools/menuset/menu_set_output.h"

namespace {

std::optional<std::string> ReadWhole(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Writes `bytes` to `path` through a temporary file beside it, so that the
// old file stays whole until the new one is.
bool WriteWhole(const std::string& path, const void* bytes, size_t size) {
  const std::string temporary = path + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    if (!out.flush()) return false;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

int Compile(const char* source, const char* target) {
  std::optional<std::string> text = ReadWhole(source);
  if (!text) {
    std::fprintf(stderr, "%s: cannot be read\n", source);
    return 1;
  }
  std::vector<std::string> errors;
  std::optional<std::vector<uint8_t>> bytes = korvane::CompileMenuSet(*text, source, errors);
  for (const std::string& error : errors) std::fprintf(stderr, "%s\n", error.c_str());
  if (!bytes) return 1;
  if (!WriteWhole(target, bytes->data(), bytes->size())) {
    std::fprintf(stderr, "%s: cannot be written\n", target);
    return 1;
  }
  return 0;
}

int Decompile(const char* file, const char* target) {
  std::optional<std::string> contents = ReadWhole(file);
  if (!contents) {
    std::fprintf(stderr, "%s: cannot be read\n", file);
    return 1;
  }
  const std::vector<uint8_t> bytes(contents->begin(), contents->end());
  std::string text;
  std::string error;
  if (!korvane::DecompileMenuSet(bytes, text, error)) {
    std::fprintf(stderr, "%s: %s\n", file, error.c_str());
    return 1;
  }
  std::vector<std::string> errors;
  std::optional<std::vector<uint8_t>> again = korvane::CompileMenuSet(text, file, errors);
  if (!again) {
    for (const std::string& fault : errors) std::fprintf(stderr, "%s\n", fault.c_str());
    std::fprintf(stderr, "%s: its description cannot be compiled back to check it\n", file);
    return 1;
  }
  if (*again != bytes) {
    size_t at = 0;
    while (at < again->size() && at < bytes.size() && (*again)[at] == bytes[at]) ++at;
    std::fprintf(stderr,
                 "%s: its description would not compile to the same bytes (they differ from "
                 "byte %zu); the file was not written by this shell's writer\n",
                 file, at);
    return 1;
  }
  if (target == nullptr) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  if (!WriteWhole(target, text.data(), text.size())) {
    std::fprintf(stderr, "%s: cannot be written\n", target);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "compile") == 0) return Compile(argv[2], argv[3]);
  if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "decompile") == 0) {
    return Decompile(argv[2], argc == 4 ? argv[3] : nullptr);
  }
  std::fprintf(stderr,
               "usage: korvane-menuset compile SOURCE FILE.SET\n"
               "       korvane-menuset decompile FILE.SET [SOURCE]\n");
  return 2;
}
