/*
 * Starts host scripts as DOS programs and checks the arguments they receive, the exit code that
 * comes back and the memory left afterwards. The scripts write their arguments to files in the
 * fixture's directory, where the tests read them.
 */
#include <sys/stat.h>

#include <string>

#include "shell/services/dos_services.h"
#include "tests/shell/services/service_fixture.h"

namespace korvane {
namespace {

using testing::ServiceTest;

class ProgramsTest : public ServiceTest {
 protected:
  // A host script that the DOS side sees as C:\NAME.EXE.
  void WriteScript(const std::string& name, const std::string& body) {
    dir_.WriteFile(name, "#!/bin/sh\n" + body + "\n");
    // The host runs the script directly, so it needs execute permission.
    chmod(dir_.PathOf(name).c_str(), 0755);
  }
};

TEST_F(ProgramsTest, JoinsThePiecesIntoTheTailAndReturnsTheExitCode) {
  WriteScript("ECHOARGS", "printf '%s|' \"$@\" > " + dir_.PathOf("args.out") + "\nexit 7");
  // The pieces are joined as they are, so each brings its own leading space; the null pointer ends
  // the list.
  const char* const pieces[] = {" one", " two", " three", nullptr};
  EXPECT_EQ(RunProgram("C:\\ECHOARGS.EXE", pieces), 0x0007);
  EXPECT_EQ(dir_.ReadFile("args.out"), "one|two|three|");
}

// A tail longer than DOS's 126 characters goes whole through CMDLINE; the
// environment copy that carried it goes back to DOS afterwards.
TEST_F(ProgramsTest, ATailLongerThanATailHoldsReachesTheProgramWhole) {
  WriteScript("FIRSTARG", "printf '%s' \"$1\" > " + dir_.PathOf("arg.out"));
  const std::string word(200, 'x');
  const char* const pieces[] = {" ", word.c_str(), nullptr};
  // A request for 0xFFFF paragraphs is answered with the size of the largest free block. The same
  // size after the run shows that no memory was kept.
  const uint16_t largest = AllocParagraphs(0xFFFF);
  EXPECT_EQ(RunProgram("C:\\FIRSTARG.EXE", pieces), 0);
  EXPECT_EQ(dir_.ReadFile("arg.out"), word);
  EXPECT_EQ(AllocParagraphs(0xFFFF), largest);
}

TEST_F(ProgramsTest, RefusedProgramGivesTheRefusalValue) {
  const char* const pieces[] = {nullptr};
  EXPECT_EQ(RunProgram("C:\\MISSING.EXE", pieces), kRunRefused);
}

TEST_F(ProgramsTest, AllocationAnswersWithSegmentsAndTheLargestBlock) {
  const uint16_t largest = AllocParagraphs(0xFFFF);
  EXPECT_GT(largest, 0x100);
  const uint16_t segment = AllocParagraphs(0x100);
  ASSERT_NE(segment, 0);
  EXPECT_LT(AllocParagraphs(0xFFFF), largest);
  // The earlier size no longer fits while the segment is held, and an ordinary failed request
  // gives 0.
  EXPECT_EQ(AllocParagraphs(static_cast<uint16_t>(largest)), 0);
  FreeBlock(segment);
  EXPECT_EQ(AllocParagraphs(0xFFFF), largest);
}

}  // namespace
}  // namespace korvane
