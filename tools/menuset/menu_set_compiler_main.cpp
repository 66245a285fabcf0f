// korvane_menu_set_compiler DIRECTORY NAME SOURCE: writes the menu set that
// SOURCE describes as the file NAME (a DOS name such as KORVANE.SET) in
// DIRECTORY, through the shell's own menu set writer.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/menuset/menu_set_output.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: korvane_menu_set_compiler DIRECTORY NAME SOURCE\n");
    return 2;
  }
  std::ifstream in(argv[3], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot be read\n", argv[3]);
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<std::string> errors;
  const bool written = korvane::WriteMenuSetFile(argv[1], argv[2], text.str(), argv[3], errors);
  for (const std::string& error : errors) std::fprintf(stderr, "%s\n", error.c_str());
  if (!written) return 1;
  // DOS creates new files under lower-case host names; the distribution
  // keeps the name as given.
  std::string created = argv[2];
  for (char& c : created) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string directory = argv[1];
  if (created != argv[2]) {
    (void)std::rename((directory + "/" + created).c_str(), (directory + "/" + argv[2]).c_str());
  }
  return 0;
}
