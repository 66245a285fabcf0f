// korvane_help_decompiler FILE.HLP [SOURCE]: turns a help file back into
// help source text (on standard output when no SOURCE is named).
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/help/help_decompiler.h"
#include "tools/help/help_source.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: korvane_help_decompiler FILE.HLP [SOURCE]\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
    return 1;
  }
  // The extra parentheses keep this from being parsed as a function declaration. Stream buffer
  // iterators take every byte, blanks and line ends included.
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  std::vector<korvane::HelpTopic> topics;
  std::string error;
  if (!korvane::ReadHelpFileTopics(file, topics, error)) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
    return 1;
  }
  const std::string source = korvane::FormatHelpSource(topics);
  // The help file has been read and decoded completely by now, so a damaged one produces no
  // partial source and leaves an existing SOURCE untouched.
  if (argc == 2) {
    std::fwrite(source.data(), 1, source.size(), stdout);
    return 0;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << source;
  // Also reached when the open failed, because inserting into a failed stream writes nothing and
  // keeps the failure state.
  if (!out) {
    std::fprintf(stderr, "%s: cannot be written\n", argv[2]);
    return 1;
  }
  return 0;
}
