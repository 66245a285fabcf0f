/*
 * Checks that one call to Beep() leaves exactly one tone on the console, the pair 500 and 100.
 */
#include "shell/ui/beep.h"

#include <gtest/gtest.h>

#include "tests/support/test_machine.h"

namespace korvane {
namespace {

TEST(Beep, SoundsTheSpeakerAt500HertzFor100Milliseconds) {
  testing::TestMachine machine;
  Beep();
  ASSERT_EQ(machine.console().tones.size(), 1u);
  EXPECT_EQ(machine.console().tones[0], (std::pair<unsigned, unsigned>{500, 100}));
}

}  // namespace
}  // namespace korvane
