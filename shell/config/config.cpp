#include "shell/config/config.h"

#include <cstring>

#include "shell/config/sort_keys.h"
#include "shell/services/bounded_text.h"
#include "shell/services/dos_services.h"
#include "shell/services/safe_file_write.h"
#include "shell/services/shell_state.h"
#include "shell/services/working_state.h"
#include "shell/ui/color_scheme.h"
#include "shell/ui/file_error.h"
#include "shell/ui/memory.h"
#include "shell/ui/screen.h"

namespace korvane {

namespace {

ShellConfig g_config;
AdapterCode g_adapter;
const WorkingStateReset kResetConfig{[] {
  g_config = {};
  g_adapter = 0;
}};

// The full DOS path of KORVANE.CFG in the program directory.
struct ConfigPath {
  char text[sizeof ShellWorkingState::programDirectory + sizeof config_file::kFileName + 1];
  ConfigPath() {
    auto path = Bounded(text);
    path.Copy(TheShell().programDirectory);
    const size_t at = path.size();
    if (at > 0 && text[at - 1] != '\\' && text[at - 1] != ':') path.AppendCut("\\");
    path.AppendCut(config_file::kFileName);
  }
};

// Reads one counted string into a zero-terminated block of its own and
// gives its length. Whatever the file does not hold (it ends inside the
// string) stays zero, as the block comes zero-filled; the terminating byte
// of the file is read and not used.
char* ReadCountedString(uint16_t handle, uint8_t& length) {
  length = 0;
  (void)DosRead(handle, &length, 1);
  auto* text = static_cast<char*>(MemAlloc(length + 1u));
  if (length > 0) (void)DosRead(handle, text, length);
  uint8_t terminator = 0;
  (void)DosRead(handle, &terminator, 1);
  return text;
}

void WriteCountedString(uint16_t handle, const char* text, uint8_t length) {
  uint8_t bytes[257];
  bytes[0] = length;
  std::memcpy(bytes + 1, text, length);
  bytes[length + 1] = 0;
  (void)DosWrite(handle, bytes, static_cast<uint16_t>(length + 2));
}

}  // namespace

ShellConfig& TheShellConfig() {
  return g_config;
}

const char* MainMenuTitle() {
  return g_config.title ? g_config.title : "";
}

AdapterCode ConfiguredAdapter() {
  return g_adapter;
}

void ActivateColorScheme(uint16_t number) {
  int scheme = number >= 1 && number <= kColorSchemes ? number : 1;
  const bool monochromeAdapter = g_adapter <= adapter::kMda;
  if (scheme < 4 && monochromeAdapter) scheme = 4;
  SetColorScheme(scheme);
}

int ReadConfig() {
  const ConfigPath path;
  const uint16_t handle = DosOpenRead(path.text);
  if (handle == 0) return 0;

  // A file shorter than the block leaves the rest of it zero.
  uint8_t block[config_file::kBlockSize] = {};
  (void)DosRead(handle, block, sizeof block);
  if (!HasConfigStamp(block)) {
    (void)DosClose(handle);
    return 0;
  }
  const ConfigStrings strings = DecodeConfigBlock(block, g_config);
  if (strings.extraText) g_config.extraText = ReadCountedString(handle, g_config.extraTextLength);
  if (strings.title) {
    // The title is text: it ends at its first zero byte, if it has one.
    uint8_t length = 0;
    g_config.title = ReadCountedString(handle, length);
  }
  (void)DosClose(handle);

  g_adapter = DetectAdapter();
  ResetPalette(g_adapter);
  UseUnderlineCursor();

  ActivateColorScheme(g_config.colorScheme);
  RebuildDateTimeSortKeys(g_config.dateTemplate, g_config.timeTemplate,
                          g_config.twentyFourHour != 0);
  return 1;
}

namespace {

// Fills a new KORVANE.CFG with the block and its strings.
void WriteConfig(uint16_t handle, const void*) {
  uint8_t block[config_file::kBlockSize];
  EncodeConfigBlock(g_config, block);
  (void)DosWrite(handle, block, sizeof block);
  if (g_config.extraText) {
    WriteCountedString(handle, g_config.extraText, g_config.extraTextLength);
  }
  if (g_config.title) {
    // A counted string holds at most 255 characters.
    WriteCountedString(handle, g_config.title, static_cast<uint8_t>(strnlen(g_config.title, 255)));
  }
}

}  // namespace

int SaveConfig() {
  const ConfigPath path;
  // The old file stays until the new one is whole, so a full disk or a
  // crash in the middle never costs the next start its settings.
  const SafeFileWrite written =
      WriteFileSafely(path.text, config_file::kTemporaryName, &WriteConfig, nullptr);
  if (written == SafeFileWrite::kWritten) return 1;
  // A file that cannot take the new settings (read-only) is one that could
  // not be created, as when it was rewritten in place.
  if (written == SafeFileWrite::kNotReplaced) LastDosFunction = kFunctionCreate;
  (void)ReportFileError(TheShell().programDirectory, config_file::kFileName);
  return 0;
}

}  // namespace korvane
