#include "shell/ui/help_context.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

class HelpContextTest : public ::testing::Test {
 protected:
  void SetUp() override { HelpContext() = HelpContextStack{}; }
  void TearDown() override { HelpContext() = HelpContextStack{}; }
};

TEST_F(HelpContextTest, PushesAndPopsInOrder) {
  PushHelpContext(0x3C00);
  PushHelpContext('3');
  EXPECT_EQ(HelpContext().count(), 2);
  EXPECT_EQ(TopHelpContext(), '3');
  PopHelpContext();
  EXPECT_EQ(TopHelpContext(), 0x3C00);
  PopHelpContext();
  EXPECT_EQ(HelpContext().depth, 0);
  EXPECT_EQ(TopHelpContext(), 0);
  PopHelpContext();  // an extra pop leaves the stack empty, not negative
  EXPECT_EQ(HelpContext().depth, 0);
}

// Nesting deeper than the stack holds keeps the first ten words and still
// pops back to the words below.
TEST_F(HelpContextTest, OverflowKeepsPopsBalanced) {
  for (uint16_t word = 1; word <= 12; ++word) PushHelpContext(word);
  EXPECT_EQ(HelpContext().count(), HelpContextStack::kCapacity);
  EXPECT_EQ(HelpContext().words[9], 10);
  PopHelpContext();
  PopHelpContext();
  PopHelpContext();
  EXPECT_EQ(TopHelpContext(), 9);
}

}  // namespace
}  // namespace korvane
