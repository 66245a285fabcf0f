// SUBST and JOIN: what they record is how the drives of every program
// started afterwards in the session look.
#include <unistd.h>

#include "doscommands/commands.h"
#include "tests/doscommands/command_fixture.h"

namespace korvane::testing {
namespace {

using namespace korvane::dos_commands;

class DriveLettersTest : public DosCommandTest {
 protected:
  // The file goes in before Boot so that drive C: already holds it. The host names are lower case,
  // while the tests use the upper-case DOS names for the same files.
  void SetUp() override {
    scratch_.WriteFile("c/projects/1991/report.txt", "report\r\n");
    image_ = MakeDiskette("a.img");
    // Shared memory is what lets NextProgram map this machine's memory a second time through its
    // descriptor.
    Boot("A=" + image_, {}, TestMemory::kShared);
  }

  // A program started after the command: a machine of its own over the
  // session's memory, as a child process maps it.
  std::unique_ptr<platform::Machine> NextProgram() {
    // The new machine takes the running one's options, so both start from the same drives, and a
    // difference in the letters comes from what the memory holds. The descriptor goes over as a
    // duplicate, which leaves the fixture's own one open.
    platform::MachineOptions options = machine_->machine().options();
    return std::make_unique<platform::Machine>(
        options, std::make_unique<FakeConsole>(), std::make_unique<FakeClock>(),
        platform::PcMemory::MapInherited(dup(machine_->memory().descriptor())));
  }

  std::string image_;
};

TEST_F(DriveLettersTest, ASubstitutedLetterIsTheDirectoryInLaterPrograms) {
  EXPECT_EQ(Run(&SubstMain, "E: C:\\PROJECTS\\1991"), 0);
  EXPECT_EQ(Run(&SubstMain, ""), 0);
  EXPECT_EQ(output(), "E: => C:\\PROJECTS\\1991\n");
  {
    std::unique_ptr<platform::Machine> next = NextProgram();
    // The current machine is one pointer for the whole process, so it is switched to the new
    // machine before files are opened through it.
    platform::SetTheMachine(next.get());
    auto file = next->dos().Open("E:\\REPORT.TXT", 0);
    EXPECT_TRUE(file.ok());
    if (file.ok()) (void)next->dos().Close(file.value);
    auto made = next->dos().Create("E:\\NEW.TXT", 0);
    ASSERT_TRUE(made.ok());
    (void)next->dos().Close(made.value);
    // The fixture's machine goes back while next still exists, because the end of the block
    // destroys next and the Run calls below work on the fixture's machine.
    platform::SetTheMachine(&machine_->machine());
  }
  // Created as E:\NEW.TXT, the file must lie in the host directory behind C:\PROJECTS\1991.
  EXPECT_TRUE(scratch_.Exists("c/projects/1991/new.txt"));
  EXPECT_EQ(Run(&SubstMain, "E: /D"), 0);
  EXPECT_EQ(Run(&SubstMain, ""), 0);
  EXPECT_EQ(output(), "");
  std::unique_ptr<platform::Machine> after = NextProgram();
  // ParseFileName gives 0xFF for a drive that is not valid, so the deleted letter is gone for a
  // later program too.
  EXPECT_EQ(after->dos().ParseFileName("E:"), 0xFF);
  platform::SetTheMachine(&machine_->machine());
}

TEST_F(DriveLettersTest, AJoinedDiskettesFilesAppearInTheDirectory) {
  ASSERT_EQ(Run(&XcopyMain, "PROJECTS\\1991\\REPORT.TXT A:\\"), 0);
  EXPECT_EQ(Run(&JoinMain, "A: C:\\DRIVEA"), 0);
  // SetUp makes no such directory, so JOIN itself has created it.
  EXPECT_TRUE(scratch_.Exists("c/drivea"));
  EXPECT_EQ(Run(&JoinMain, ""), 0);
  EXPECT_EQ(output(), "A: => C:\\DRIVEA\n");
  {
    std::unique_ptr<platform::Machine> next = NextProgram();
    platform::SetTheMachine(next.get());
    // While the join stands, the diskette is reached through C:\DRIVEA and its own letter is
    // refused.
    EXPECT_EQ(next->dos().ParseFileName("A:"), 0xFF);
    EXPECT_TRUE(next->dos().GetAttributes("C:\\DRIVEA\\REPORT.TXT").ok());
    EXPECT_TRUE(next->dos().MakeDirectory("C:\\DRIVEA\\SUB").ok());
    platform::SetTheMachine(&machine_->machine());
  }
  // The directory made through C: is looked for in the image itself, which shows that the write
  // went to the diskette and not to the host directory.
  EXPECT_NE(Mtools("mdir", {"-b", "-i", image_, "::"}).find("SUB"), std::string::npos);
  EXPECT_EQ(Run(&JoinMain, "A: /D"), 0);
}

TEST_F(DriveLettersTest, Refusals) {
  // A directory with a file in it, for the case where JOIN finds its target not empty.
  scratch_.WriteFile("c/full/x.txt", "x");
  struct Case {
    int (*entry)(platform::Machine&);
    const char* tail;
    const char* message;
  } cases[] = {
      {&SubstMain, "C: C:\\PROJECTS", "Invalid parameter - C:\n"},
      {&SubstMain, "E: C:\\NOSUCH", "Path not found - C:\\NOSUCH\n"},
      {&SubstMain, "E:", "Required parameter missing\n"},
      {&SubstMain, "F: /D", "Invalid parameter - F:\n"},
      {&JoinMain, "A: C:\\FULL", "Directory not empty\n"},
      {&JoinMain, "C: C:\\X", "Invalid parameter - C:\n"},
      {&JoinMain, "Q: C:\\X", "Invalid drive specification\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.entry, c.tail), 1) << c.tail;
    EXPECT_EQ(output(), c.message) << c.tail;
  }
}

}  // namespace
}  // namespace korvane::testing
