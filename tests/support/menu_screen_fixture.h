#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "shell/menus/menu_records.h"
#include "tests/support/dialog_screen.h"

namespace korvane::testing {

// The screen as a test expects it: 25 rows of characters and their
// attributes, painted piece by piece over the menu screen's background.
struct ExpectedScreen {
  ExpectedScreen();
  // Writes `text` at 0-based `column`, `row` in `attribute`.
  void Put(int row, int column, const std::string& text, uint8_t attribute);
  void Fill(int row, int column, int count, char ch, uint8_t attribute);
  std::array<std::string, 25> text;
  std::array<std::string, 25> attributes;  // two hex digits a cell
};

// Compares every row of `screen` with `expected`.
void ExpectScreen(const ScreenCells& screen, const ExpectedScreen& expected);

// A machine on which the shell shows its menu screen: the screen set up in
// colour scheme 1 with the menus' hooks (keeping the test's input feed), the
// built-in menus prepared with their hot keys, a current menu set
// "C:\WORK.SET" whose main menu the tests fill, and the configuration's
// title, markers and time template.
class MenuScreenTest : public ::testing::Test {
 protected:
  explicit MenuScreenTest(platform::MachineOptions options = {});
  ~MenuScreenTest() override;

  // Appends items named `names` (display kind 0, program items) to `menu`
  // and rebuilds it.
  static void AddItems(Menu* menu, std::initializer_list<const char*> names);
  // A submenu item named `name` in `menu` whose submenu holds `names`.
  static MenuItem* AddSubmenu(Menu* menu, const char* name,
                              std::initializer_list<const char*> names);

  Menu* root() const;

  DialogScreen screen_;
};

}  // namespace korvane::testing
