/*
 * Checks that a memory descriptor and a PSP segment survive the way through one command-line
 * argument, and that an ordinary argument or a damaged one is not taken for it.
 */
#include "platform/process/handoff_argument.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(HandoffArgument, RoundTripsAndRejectsAnythingElse) {
  std::string text = FormatHandoffArgument({7, 0x1A2B});
  // The descriptor is written in decimal, the segment in lower-case hex without a prefix.
  EXPECT_EQ(text, "--korvane-machine=7,1a2b");
  auto parsed = ParseHandoffArgument(text);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->memory_descriptor, 7);
  EXPECT_EQ(parsed->psp, 0x1A2B);

  // Both numbers must be there and use up the whole text. A negative descriptor, segment 0 and
  // 12345, which does not fit 16 bits, are refused as well.
  const char* rejected[] = {"WORK",
                            "--korvane-machine=",
                            "--korvane-machine=7",
                            "--korvane-machine=7,",
                            "--korvane-machine=,1a2b",
                            "--korvane-machine=x,1a2b",
                            "--korvane-machine=7,1a2bz",
                            "--korvane-machine=-1,1a2b",
                            "--korvane-machine=7,0",
                            "--korvane-machine=7,12345"};
  for (const char* argument : rejected) {
    SCOPED_TRACE(argument);
    EXPECT_FALSE(ParseHandoffArgument(argument));
  }
}

}  // namespace
}  // namespace platform
