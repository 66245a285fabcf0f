#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/machine.h"

namespace korvane::testing {

// One screen as the user saw it: 25 rows of characters (code page 437 as
// UTF-8) and of attributes (two hex digits a cell).
struct InstallerScreen {
  std::array<std::string, 25> rows;
  std::array<std::string, 25> attributes;
};

// What a run of the installer did.
struct InstallerRun {
  int exitCode = -1;
  // The screen at each key the installer waited for, in order (the key
  // given there is the next one of the run's keys).
  std::vector<InstallerScreen> waits;
  // The screens shown while the installer paused (a message that stays for
  // some seconds), each once, in order.
  std::vector<InstallerScreen> pauses;
  // The screens the display showed during a search, each once.
  std::vector<InstallerScreen> searches;
  // The screen when the installer ended.
  InstallerScreen last;
  // Tones sounded: hertz and milliseconds.
  std::vector<std::pair<unsigned, unsigned>> tones;
};

// Key words as the BIOS gives them.
uint16_t CharacterKey(char c);
constexpr uint16_t kHomeKey = 0x4700;
constexpr uint16_t kLeftKey = 0x4B00;
constexpr uint16_t kRightKey = 0x4D00;
constexpr uint16_t kEndKey = 0x4F00;
constexpr uint16_t kDelKey = 0x5300;
constexpr uint16_t kEnterKey = 0x1C0D;
constexpr uint16_t kEscKey = 0x011B;
constexpr uint16_t kBackspaceKey = 0x0E08;
// The keys of a text, one a character.
std::vector<uint16_t> TextKeys(const std::string& text);

// Runs INSTALL as the program DOS started from `start_directory` (a DOS
// path such as "D:\"), on a machine of `options` with a fake console and
// clock (so its pauses take no time), in a process of its own since the
// installer ends its process. Each key is handed over only when the
// installer waits for a key with everything before it read (type-ahead
// flushes never see it); when the keys are used up the run ends as a
// user's session does.
// `prepare` may change the machine's DOS first (mount a drive of its own).
InstallerRun RunInstaller(const platform::MachineOptions& options,
                          const std::string& start_directory, const std::vector<uint16_t>& keys,
                          const std::function<void(platform::Dos&)>& prepare = {});

// The rows of a screen joined with newlines, for failure messages.
std::string Joined(const InstallerScreen& screen);

}  // namespace korvane::testing
