// korvane_help_compiler -o KORVANE.HLP SOURCE...: compiles help sources into
// the help file that the shell reads.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/help/help_source.h"
#include "tools/help/help_writer.h"

int main(int argc, char** argv) {
  std::string output;
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // A "-o" with nothing after it is taken as an input name; a repeated "-o" replaces the earlier
    // output name.
    if (argument == "-o" && i + 1 < argc) {
      output = argv[++i];
    } else {
      inputs.push_back(argument);
    }
  }
  if (output.empty() || inputs.empty()) {
    std::fprintf(stderr, "usage: korvane_help_compiler -o FILE.HLP SOURCE...\n");
    return 2;
  }
  std::vector<korvane::HelpTopic> topics;
  std::vector<std::string> errors;
  // The result is ignored because `errors` carries it: parsing goes on after a bad source, so one
  // run reports the problems of all of them.
  for (const std::string& input : inputs) {
    (void)korvane::ParseHelpSourceFile(input, topics, errors);
  }
  std::vector<uint8_t> file;
  if (errors.empty()) (void)korvane::BuildHelpFile(topics, file, errors);
  for (const std::string& error : errors) std::fprintf(stderr, "%s\n", error.c_str());
  // Leaving before the output is opened keeps an existing help file intact when compilation fails,
  // since opening it truncates it.
  if (!errors.empty()) return 1;
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  if (!out) {
    std::fprintf(stderr, "%s: cannot be written\n", output.c_str());
    return 1;
  }
  return 0;
}
