#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/menus/menu_records.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_machine.h"

namespace korvane::testing {

// A machine on which the shell is the running program, with drive C: a
// scratch directory, the shell's handlers installed and its screen, windows
// and memory manager set up, as the shell has them when it reads its menu set.
class MenuSetTest : public ::testing::Test {
 protected:
  MenuSetTest();
  ~MenuSetTest() override;

  // Writes `bytes` as the host file `name` in C:\ and gives its DOS path.
  std::string WriteSet(const std::string& name, const std::vector<uint8_t>& bytes);
  std::vector<uint8_t> ReadSet(const std::string& name) const;
  // Queues Esc, the key that closes an Error box.
  void QueueEsc();
  // The screen as last shown, one string a row.
  std::array<std::string, 25> Screen() const;
  // Whether any screen row holds `text`.
  bool ScreenShows(const std::string& text) const;
  // The first screen row (0-based) that holds `text`, or -1.
  int RowOf(const std::string& text) const;

  const uint8_t* console_shown() const { return console_->shown.data(); }

  ScratchDirectory dir_;
  TestMachine machine_;
  FakeConsole* console_;
};

// The tree of a menu set as text, one record a line, with every field that a
// load derives: used to compare loads with each other and with expectations.
std::string Describe(const MenuSetFile& header);

// Checks what every loaded menu must satisfy (links, owners, numbers,
// derived sizes, cleared fields) and that the menu list holds every menu.
void ExpectLoadedInvariants(const MenuSetFile& header);

// The items of a set in file order.
std::vector<MenuItem*> ItemsInFileOrder(const MenuSetFile& header);

}  // namespace korvane::testing
