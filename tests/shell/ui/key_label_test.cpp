/*
 * Compares KeyLabel with a table of key codes, where an empty label marks a code that has no name.
 */
#include "shell/ui/key_label.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(KeyLabel, NamesEveryKindOfHotKey) {
  // Control letters count from 1, so 0x13 is 19, the letter S. 0x1B and 0x7200 lie one past Ctrl-Z
  // and Alt-F10.
  const struct {
    KeyCode key;
    const char* label;
  } cases[] = {
      {0x2E00, "Alt-C"},   {0x1E00, "Alt-A"},    {0x1000, "Alt-Q"},  {0x3200, "Alt-M"},
      {0x1A00, "Alt-_"},   {0x0013, "Ctrl-S"},   {0x0001, "Ctrl-A"}, {0x001A, "Ctrl-Z"},
      {0x5E00, "Ctrl-F1"}, {0x6700, "Ctrl-F10"}, {0x6800, "Alt-F1"}, {0x7100, "Alt-F10"},
      {0x5300, "Del"},     {0x5200, "Ins"},      {0x4800, ""},       {0x3B00, ""},
      {0x3300, ""},        {0x0F00, ""},         {0x0000, ""},       {0x001B, ""},
      {0x0041, ""},        {0x7200, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyLabel(c.key), c.label) << std::hex << c.key;
}

}  // namespace
}  // namespace korvane
