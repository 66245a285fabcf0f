/*
 * Checks that one line of a key script parses into the right step, is skipped, or is refused.
 * ParseScriptLine gives a step for a valid line, neither step nor error for a line to skip, and an
 * error without a step for a wrong one. Key names must give the same BIOS codes as the terminal's
 * keys of that name.
 */
#include "platform/frontend/key_script.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(KeyScript, KeyNamesGiveBiosCodes) {
  const std::pair<const char*, uint16_t> cases[] = {
      {"Enter", 0x1C0D},     {"Esc", 0x011B},       {"Tab", 0x0F09},
      {"Shift-Tab", 0x0F00}, {"Backspace", 0x0E08}, {"Ctrl-Backspace", 0x0E7F},
      {"F1", 0x3B00},        {"F10", 0x4400},       {"Ctrl-F1", 0x5E00},
      {"Alt-F10", 0x7100},   {"Shift-F1", 0x5400},  {"Up", 0x4800},
      {"Down", 0x5000},      {"Left", 0x4B00},      {"Right", 0x4D00},
      {"Home", 0x4700},      {"End", 0x4F00},       {"PgUp", 0x4900},
      {"PgDn", 0x5100},      {"Ins", 0x5200},       {"Del", 0x5300},
      {"Ctrl-Home", 0x7700}, {"Ctrl-End", 0x7500},  {"Ctrl-PgUp", 0x8400},
      {"Ctrl-PgDn", 0x7600}, {"Alt-A", 0x1E00},     {"Alt-X", 0x2D00},
      {"Alt-Z", 0x2C00},     {"Ctrl-A", 0x1E01},    {"Ctrl-Z", 0x2C1A},
  };
  for (const auto& [name, code] : cases) {
    ScriptLine line = ParseScriptLine(name);
    // The step is optional, so it is asserted before the lines below read through it.
    ASSERT_TRUE(line.step) << name;
    EXPECT_EQ(line.step->kind, ScriptStep::Kind::kKey) << name;
    EXPECT_EQ(line.step->key, code) << name;
  }
}

TEST(KeyScript, StepsOtherThanKeys) {
  // The two UTF-8 bytes of the ö become the single code page 437 byte 0x94.
  ScriptLine text = ParseScriptLine("text Hello, wörld");
  ASSERT_TRUE(text.step);
  EXPECT_EQ(text.step->kind, ScriptStep::Kind::kText);
  EXPECT_EQ(text.step->text, "Hello, w\x94rld");

  // Only the line end comes off a text: blanks at its end are typed too.
  const std::pair<const char*, const char*> texts[] = {
      {"text   ", "  "}, {"text a b  \r", "a b  "}, {"  text  x \r\n", " x "},
      {"text", ""},      {"text \r", ""},
  };
  // One blank after the word text separates it from what is typed, and the rest stays: three
  // blanks leave two. Blanks before the word are dropped.
  for (const auto& [written, typed] : texts) {
    ScriptLine line = ParseScriptLine(written);
    ASSERT_TRUE(line.step) << written;
    EXPECT_EQ(line.step->kind, ScriptStep::Kind::kText) << written;
    EXPECT_EQ(line.step->text, typed) << written;
  }

  // Script cells count from 1 and the step's from 0, so 80 25 gives 79, 24. Unlike in a text,
  // blanks and tabs at the end don't matter.
  ScriptLine click = ParseScriptLine("click 80 25 right shift \t");
  ASSERT_TRUE(click.step);
  EXPECT_EQ(click.step->kind, ScriptStep::Kind::kClick);
  EXPECT_EQ(click.step->column, 79);
  EXPECT_EQ(click.step->row, 24);
  EXPECT_TRUE(click.step->right);
  EXPECT_TRUE(click.step->shift);

  ScriptLine sleep = ParseScriptLine("  sleep 250\r");
  ASSERT_TRUE(sleep.step);
  EXPECT_EQ(sleep.step->kind, ScriptStep::Kind::kSleep);
  EXPECT_EQ(sleep.step->milliseconds, 250u);

  ScriptLine screen = ParseScriptLine("screen");
  ASSERT_TRUE(screen.step);
  EXPECT_EQ(screen.step->kind, ScriptStep::Kind::kScreen);
}

TEST(KeyScript, BlankAndCommentLinesAreSkippedAndNonsenseIsAnError) {
  for (const char* skipped : {"", "   ", "# a comment", "  # indented"}) {
    ScriptLine line = ParseScriptLine(skipped);
    EXPECT_FALSE(line.step) << skipped;
    EXPECT_TRUE(line.error.empty()) << skipped;
  }
  // Clicks must lie within 1 to 80 and 1 to 25, and left is no word of the click line. Alt-1 and
  // F11 are refused here although the terminal decoder has codes for them.
  for (const char* wrong : {"Enterr", "click 0 1", "click 81 1", "click 1 26", "sleep x",
                            "click 1 1 left", "Alt-1", "F11"}) {
    ScriptLine line = ParseScriptLine(wrong);
    EXPECT_FALSE(line.step) << wrong;
    EXPECT_FALSE(line.error.empty()) << wrong;
  }
}

}  // namespace
}  // namespace platform
