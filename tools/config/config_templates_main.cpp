// korvane_config_templates DIRECTORY: writes COLOR.CFG and MONO.CFG, the
// configurations that the installer copies as KORVANE.CFG, into DIRECTORY.
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/config/config_templates.h"

namespace {

bool WriteTemplate(const std::string& path, korvane::ScreenKind kind) {
  const std::vector<uint8_t> bytes = korvane::ConfigFileBytes(korvane::ConfigTemplate(kind));
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // A failed open sets the stream's failure state and turns the write into a no-op, so a DIRECTORY
  // that does not exist is reported here too.
  if (!out) std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: korvane_config_templates DIRECTORY\n");
    return 2;
  }
  const std::string directory = argv[1];
  // Both results are stored before they are combined, so MONO.CFG is still attempted when
  // COLOR.CFG fails; calls placed inside the && would skip it.
  const bool color = WriteTemplate(directory + "/COLOR.CFG", korvane::ScreenKind::kColor);
  const bool mono = WriteTemplate(directory + "/MONO.CFG", korvane::ScreenKind::kMonochrome);
  return color && mono ? 0 : 1;
}
