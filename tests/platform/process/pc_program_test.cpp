/*
 * Checks how a program built for the PC is told from other files, and what a new process is given
 * to join a running session.
 */
#include "platform/process/pc_program.h"

#include <gtest/gtest.h>

#include "tests/support/scratch_directory.h"

namespace platform {
namespace {

using korvane::testing::ScratchDirectory;

TEST(IsProgramOfThePc, KnowsOurProgramsWhereverTheyAreCopied) {
  ScratchDirectory scratch;
  scratch.CopyIn(KORVANE_HANDOFF_PROBE, "elsewhere/renamed");
  // The script holds the marker's text and the short file only three of the four ELF magic bytes;
  // neither may pass.
  scratch.WriteFile("script", "#!/bin/sh\necho .korvane_pc\n");
  scratch.WriteFile("short",
                    "\x7F"
                    "EL");
  EXPECT_TRUE(IsProgramOfThePc(KORVANE_HANDOFF_PROBE));
  EXPECT_TRUE(IsProgramOfThePc(scratch.PathOf("elsewhere/renamed")));
  EXPECT_FALSE(IsProgramOfThePc("/bin/sh"));
  EXPECT_FALSE(IsProgramOfThePc(scratch.PathOf("script")));
  EXPECT_FALSE(IsProgramOfThePc(scratch.PathOf("short")));
  EXPECT_FALSE(IsProgramOfThePc(scratch.PathOf("missing")));
}

TEST(JoinSession, HandsOnTheMemoryTheKeysAndTheDriveMap) {
  SpawnRequest request;
  request.arguments.push_back("/dist/DOS/XCOPY");
  // Descriptor 7 and the number 0x1234 reach the child as 7,1234, in hex without a prefix. The old
  // KORVANE_SESSION_PROGRAMS is replaced, not doubled.
  JoinSession(request, {7, {9, 10}, 0x1234, "/dist", {"HOME=/h", "KORVANE_SESSION_PROGRAMS=/old"}});
  EXPECT_EQ(request.arguments,
            (std::vector<std::string>{"/dist/DOS/XCOPY", "--korvane-machine=7,1234"}));
  EXPECT_EQ(request.environment,
            (std::vector<std::string>{"HOME=/h", "KORVANE_SESSION_PROGRAMS=/dist"}));
  EXPECT_EQ(request.inherited_descriptors, (std::vector<int>{7, 9, 10}));
}

}  // namespace
}  // namespace platform
