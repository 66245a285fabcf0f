#pragma once

#include <string>

#include "platform/dos/memory_drive.h"
#include "tests/support/menu_screen_fixture.h"

namespace korvane::testing {

// A DOS date and time as the find data and the entry lines carry them.
struct Stamp {
  int year;
  int month;
  int day;
  int hour;
  int minute;
};

// The menu screen's machine with drive D: in memory as the current drive
// (its root current), a program directory on it for KORVANE.CFG, and the
// settings of the file manager: dates mm-dd-yy, times hh:mma in 12-hour
// mode, sorted by name, directories shown, "*" as the selection marker.
class FileManagerTest : public MenuScreenTest {
 protected:
  explicit FileManagerTest(uint32_t freeBytes = 1 << 20, platform::MachineOptions options = {});

  // A file of `size` bytes (or of `contents`) made through DOS, with its
  // date and time; directories on the way are made as needed.
  void AddFile(const std::string& path, uint32_t size, Stamp stamp = {1990, 3, 5, 14, 7});
  void AddText(const std::string& path, const std::string& contents,
               Stamp stamp = {1990, 3, 5, 14, 7});
  void AddDirectory(const std::string& path);
  // What the memory drive holds.
  std::string Contents(const std::string& path);
  bool Exists(const std::string& path);

  // The characters of screen row `row` from `column`, `count` long.
  static std::string At(const ScreenCells& screen, int row, int column, int count) {
    return DialogScreen::TextAt(screen, column, row, count);
  }
  // The entry rows of the file list box on `screen` (0-based rows 8-18),
  // from the pointer column to the box's right edge, trailing blanks cut.
  static std::string ListRow(const ScreenCells& screen, int index);

  platform::MemoryDrive* drive_ = nullptr;
};

// Replaces "|" by the box character of the entry lines.
std::string Boxed(std::string text);

}  // namespace korvane::testing

namespace korvane::testing {

// Whether `text` stands anywhere on `screen`.
bool Shows(const ScreenCells& screen, const std::string& text);
// Whether any screen the user saw at a wait for input shows `text`.
bool EverShown(DialogScreen& screen, const std::string& text);

}  // namespace korvane::testing
