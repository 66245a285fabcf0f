/*
 * These tests check how DOS processes are laid out in memory, started, run and ended. The first
 * ones boot a machine and read the memory blocks, program segments and environments directly. The
 * later ones go through a fixture that starts a program, shrinks it and keeps a block for a
 * command tail, then calls Exec on real host commands or on a helper program. What a command did
 * is judged from its return code, the files it left in the scratch directory and the DOS state
 * afterwards. Comparing the largest free block before and after shows whether memory was lost.
 */
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "platform/dos/dos_names.h"
#include "platform/dos/memory_arena.h"
#include "platform/process/comspec_tail.h"
#include "platform/process/dos_environment.h"
#include "platform/process/program_segment.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_machine.h"

extern char** environ;

namespace platform {
namespace {

using korvane::testing::ScratchDirectory;
using korvane::testing::TestMachine;
using korvane::testing::TestMemory;

// Copies the strings, so a setenv in a test body, which runs after the fixture is built, does not
// reach the options made from this list.
std::vector<std::string> HostEnvironment() {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  return environment;
}

// Resolves links so that expected paths match the ones that processes report. A path that realpath
// cannot resolve comes back unchanged.
std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? resolved : path;
}

// The bytes behind the environment's strings: the string count and the
// program's path.
std::string ProgramPathOf(PcMemory& memory, uint16_t environment) {
  const char* text = reinterpret_cast<const char*>(memory.At(environment, 0));
  // The strings end with an empty one, seen here as two zero bytes in a row. With "A=1" as the
  // only string the loop stops at i = 3, and adding 2 gives 5, where the count word lies. The scan
  // has no limit, so the environment must be well formed.
  size_t i = 0;
  while (!(text[i] == '\0' && text[i + 1] == '\0')) ++i;
  i += 2;
  // The count must be 1; the path starts right after this two-byte word.
  if (memory.ReadWord(environment, static_cast<uint16_t>(i)) != 1) return "(no count)";
  return text + i + 2;
}

TEST(DosBoot, LeavesTheFirstInterpreterWithItsEnvironmentAndTheRestFree) {
  MachineOptions options;
  options.memory_kb = 256;
  options.environment = {"PATH=/usr/bin:/tmp", "HOME=/home/user"};
  TestMachine machine(options);
  PcMemory& memory = machine.memory();
  uint16_t interpreter = machine.dos().CurrentPsp();

  auto walk = MemoryArena(memory).Walk();
  ASSERT_TRUE(walk.ok());
  // The interpreter's own block, its environment and the free rest, in that order in memory.
  ASSERT_EQ(walk.value.size(), 3u);
  EXPECT_EQ(walk.value[0].segment(), interpreter);
  EXPECT_EQ(walk.value[0].owner, interpreter);
  // The first interpreter has no parent to return to, so its parent field names itself.
  EXPECT_EQ(memory.ReadWord(interpreter, psp::kParent), interpreter);
  // Stored low byte first, the word gives the bytes CD 20, the instruction INT 20h.
  EXPECT_EQ(memory.ReadWord(interpreter, psp::kInt20), 0x20CD);

  uint16_t environment = memory.ReadWord(interpreter, psp::kEnvironment);
  EXPECT_EQ(walk.value[1].segment(), environment);
  EXPECT_EQ(walk.value[1].owner, interpreter);
  // Block sizes count paragraphs of 16 bytes, so at least 15 paragraphs are wanted here.
  EXPECT_GE(walk.value[1].size * 16, 240);
  std::vector<std::string> strings = ReadEnvironmentStrings(memory, environment);
  ASSERT_EQ(strings.size(), 3u);
  // PATH is rewritten with DOS names and semicolons, HOME stays in host form, and COMSPEC is added
  // behind the strings that were given.
  EXPECT_EQ(strings[0], "PATH=C:\\USR\\BIN;C:\\TMP");
  EXPECT_EQ(strings[1], "HOME=/home/user");
  EXPECT_TRUE(strings[2].starts_with("COMSPEC=C:\\")) << strings[2];

  EXPECT_TRUE(walk.value[2].free());
  EXPECT_TRUE(walk.value[2].last);
  // The end is a segment: 1 KB is 64 paragraphs, so 256 KB end at segment 16384.
  EXPECT_EQ(walk.value[2].end(), 256 * 64);
}

TEST(DosProgramStart, GivesTheProgramItsPspEnvironmentAndTail) {
  MachineOptions options;
  options.environment = {"PATH=/bin", "LANG=C"};
  TestMachine machine(options);
  PcMemory& memory = machine.memory();
  Dos& dos = machine.dos();
  uint16_t interpreter = dos.CurrentPsp();
  uint16_t interpreter_environment = memory.ReadWord(interpreter, psp::kEnvironment);

  uint16_t program = machine.StartProgram("C:\\GAMES\\TEST.EXE", " WORK -t");
  ASSERT_NE(program, 0);
  EXPECT_EQ(dos.CurrentPsp(), program);
  EXPECT_EQ(memory.ReadWord(program, psp::kParent), interpreter);
  // The length byte leaves out the closing carriage return: " WORK -t" has 8 characters, and the
  // next check reads 9 bytes to include the return.
  EXPECT_EQ(memory.ReadByte(program, psp::kCommandTail), 8);
  EXPECT_EQ(
      std::string(reinterpret_cast<const char*>(memory.At(program, psp::kCommandTail + 1)), 9),
      " WORK -t\r");

  uint16_t environment = memory.ReadWord(program, psp::kEnvironment);
  // The strings are the same as the interpreter's, but the block is the program's own, as the
  // owner check in the loop below shows.
  EXPECT_EQ(ReadEnvironmentStrings(memory, environment),
            ReadEnvironmentStrings(memory, interpreter_environment));
  EXPECT_EQ(ProgramPathOf(memory, environment), "C:\\GAMES\\TEST.EXE");

  // The program has all free memory and owns both of its blocks.
  auto walk = MemoryArena(memory).Walk();
  ASSERT_TRUE(walk.ok());
  const MemoryBlock& last = walk.value.back();
  EXPECT_EQ(last.segment(), program);
  EXPECT_EQ(last.owner, program);
  EXPECT_EQ(memory.ReadWord(program, psp::kMemoryTop), last.end());
  // The block's name is the program's file name without directory and extension.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(memory.At(last.mcb, mcb::kName))), "TEST");
  for (const MemoryBlock& block : walk.value) {
    if (block.segment() == environment) {
      EXPECT_EQ(block.owner, program);
    }
  }

  // What it allocates once it has shrunk to its image is its own.
  ASSERT_TRUE(dos.Resize(program, 0x100).ok());
  // This can succeed because the resize above gave memory back; until then the program held all of
  // it.
  auto block = dos.Allocate(0x20);
  ASSERT_TRUE(block.ok());
  // A block's control paragraph lies directly before its first segment, hence the minus 1.
  EXPECT_EQ(memory.ReadWord(block.value - 1, mcb::kOwner), program);
  // The program keeps 0x100 paragraphs, the new control block takes the one at program + 0x100,
  // and the memory itself starts one further on.
  EXPECT_EQ(block.value, program + 0x101);
}

TEST(DosProgramStart, TerminateEndsTheProcessWithTheCode) {
  TestMachine machine;
  machine.StartProgram("C:\\TEST.EXE");
  // EXPECT_EXIT runs the statement in a process of its own, so the test runner survives the exit.
  EXPECT_EXIT(machine.dos().Terminate(3), ::testing::ExitedWithCode(3), "");
}

// Runs host commands through the real Exec, in a scratch directory that is
// the DOS current directory.
class DosExecTest : public ::testing::Test {
 protected:
  // Where the drives are: drive C: the host root (the default), or drives
  // C: and D: over the scratch directory's "c" and "d".
  enum class Drives { kHostRoot, kScratch };

  // scratch_ is declared before machine_ and so exists when Options uses it; swapping the two
  // members would break this. The shared memory has a descriptor, which the tests on hand-off and
  // on inherited files depend on.
  explicit DosExecTest(Drives drives = Drives::kHostRoot)
      : machine_(Options(scratch_, drives), TestMemory::kShared) {
    program_ = machine_.StartProgram("C:\\TEST.EXE");
    // As a C start-up does, the program keeps only what its image needs.
    (void)machine_.dos().Resize(program_, 0x100);
    // Has to follow the resize, since a freshly started program holds all free memory and nothing
    // could be allocated.
    tail_ = machine_.dos().Allocate(psp::kParagraphs).value;
  }

  // Static because it runs while machine_ is still being built; it may use nothing of the fixture
  // but the scratch directory passed in.
  static MachineOptions Options(const ScratchDirectory& scratch, Drives drives) {
    MachineOptions options;
    options.host_directory = scratch.path();
    options.program_directory = scratch.path();
    options.environment = HostEnvironment();
    if (drives == Drives::kScratch) {
      scratch.MakeDirectory("c");
      scratch.MakeDirectory("d");
      options.drives = "C=" + scratch.PathOf("c") + ";D=" + scratch.PathOf("d");
      // Commands then start in the root of C:, from where "../d" leads to the directory behind D:.
      options.host_directory = scratch.PathOf("c");
      // No drive over the host root for PATH: the host's directories stay
      // outside every drive.
      std::erase_if(options.environment,
                    [](const std::string& entry) { return entry.starts_with("PATH="); });
    }
    return options;
  }

  // Gives an empty string if the program's environment has no COMSPEC.
  std::string Comspec() {
    uint16_t environment = memory().ReadWord(program_, psp::kEnvironment);
    return EnvironmentValue(memory(), environment, "COMSPEC").value_or("");
  }

  // Execs `program` with `tail` as its DOS command tail.
  DosStatus Exec(const std::string& program, std::string_view tail) {
    // The tail goes to the same offset in tail_ that it has in a program segment, so the far
    // pointer below can use psp::kCommandTail.
    WriteTextTail(memory(), tail_, tail.data(), tail.size());
    ExecBlock block;
    block.command_tail = FarPtr{psp::kCommandTail, tail_};
    return machine_.dos().Exec(program.c_str(), block);
  }

  // DOS's current drive and directory, "C:\\DIR".
  std::string CurrentDirectory() {
    // Drive 0 asks for the current drive, and the answer has neither letter nor leading backslash,
    // so both are added below. GetCurrentDrive counts from 0 for A:, so 2 gives 'C'.
    char directory[64] = {};
    EXPECT_TRUE(machine_.dos().GetCurrentDirectory(0, directory).ok());
    return std::string(1, static_cast<char>('A' + machine_.dos().GetCurrentDrive())) + ":\\" +
           directory;
  }

  // Tests take this before and after an Exec; an equal value means that the blocks made for the
  // child were given back.
  uint16_t Largest() { return MemoryArena(memory()).Largest().value; }
  PcMemory& memory() { return machine_.memory(); }

  // The execute bits are what lets the host start the script by its name.
  void WriteScript(const std::string& name, const std::string& body) {
    scratch_.WriteFile(name, "#!/bin/sh\n" + body);
    chmod(scratch_.PathOf(name).c_str(), 0755);
  }

  ScratchDirectory scratch_;
  TestMachine machine_;
  uint16_t program_ = 0;
  uint16_t tail_ = 0;  // a block holding the tail, laid out as a PSP's
};

TEST_F(DosExecTest, ACommandRunsInTheDosCurrentDirectoryAndItsCodeComesBack) {
  uint16_t largest = Largest();
  DosStatus status = Exec(Comspec(), "/E:256 /C pwd > where.txt; exit 7");
  ASSERT_TRUE(status.ok()) << status.error << " " << Comspec();
  // Reading the return code also clears it, so the second read gives 0.
  EXPECT_EQ(machine_.dos().ReturnCode(), 7);
  EXPECT_EQ(machine_.dos().ReturnCode(), 0);
  EXPECT_EQ(scratch_.ReadFile("where.txt"), RealPath(scratch_.path()) + "\n");
  // The console is handed over once for the command and taken back once afterwards.
  EXPECT_EQ(machine_.console().releases, 1);
  EXPECT_EQ(machine_.console().reclaims, 1);
  EXPECT_EQ(Largest(), largest);
  EXPECT_EQ(machine_.dos().CurrentPsp(), program_);
}

TEST_F(DosExecTest, CtrlCEndsTheCommandButNotTheProgramWaitingForIt) {
  // The interrupt reaches this process as well, as Ctrl-C at the terminal
  // reaches every process of the job: it must go on.
  ASSERT_TRUE(Exec(Comspec(), "/E:256 /C kill -INT $PPID; kill -INT $$").ok());
  // The high byte tells how the command ended and the low byte, here 0, holds its exit code.
  EXPECT_EQ(machine_.dos().ReturnCode(), kTerminatedByCtrlC << 8);
}

TEST_F(DosExecTest, TheFirstWordNamingADosProgramRunsThatProgram) {
  WriteScript("tool", "echo \"$@\" > args.txt\nexit 5\n");
  // TOOL finds the host script "tool". The two blanks in the tail separate arguments, and echo
  // joins them again with one.
  ASSERT_TRUE(Exec(Comspec(), "/E:256 /C TOOL a  b").ok());
  EXPECT_EQ(machine_.dos().ReturnCode(), 5);
  EXPECT_EQ(scratch_.ReadFile("args.txt"), "a b\n");
}

TEST_F(DosExecTest, AHostProgramGetsItsTailAsArguments) {
  WriteScript("show", "echo \"$#:$1:$2\" > args.txt\n");
  // SHOW.EXE finds a host file without any extension. The tail " x  y" becomes two arguments, so
  // the script writes "2:x:y".
  ASSERT_TRUE(Exec("SHOW.EXE", " x  y").ok());
  EXPECT_EQ(machine_.dos().ReturnCode(), 0);
  EXPECT_EQ(scratch_.ReadFile("args.txt"), "2:x:y\n");
}

TEST_F(DosExecTest, HostCommandsDoNotGetTheKeyScript) {
  // Opened without O_CLOEXEC, so the command would inherit the descriptor unless it is kept back
  // on purpose.
  int keys = open(scratch_.PathOf("keys").c_str(), O_CREAT | O_RDWR, 0644);
  ASSERT_GE(keys, 0);
  setenv("KORVANE_KEYS_FD", std::to_string(keys).c_str(), 1);
  // The command writes the variable's value or "none", then adds "open" if the descriptor exists
  // in the shell. A file with just "none" therefore proves that both were withheld.
  std::string command = "/C echo ${KORVANE_KEYS_FD:-none} > seen.txt; test -e /proc/self/fd/" +
                        std::to_string(keys) + " && echo open >> seen.txt";
  DosStatus status = Exec(Comspec(), command);
  // Undone before the assertion, which may leave the test early and would pass the variable on to
  // later tests.
  unsetenv("KORVANE_KEYS_FD");
  close(keys);
  ASSERT_TRUE(status.ok());
  EXPECT_EQ(scratch_.ReadFile("seen.txt"), "none\n");
}

// The session's memory and its alias book are for our own programs only.
TEST_F(DosExecTest, HostCommandsDoNotGetTheSessionsMemoryFiles) {
  // Without a descriptor there would be nothing to inherit, and the search below would prove
  // nothing.
  ASSERT_GE(memory().descriptor(), 0);
  ASSERT_TRUE(Exec(Comspec(), "/C ls -l /proc/self/fd/ > fds.txt").ok());
  const std::string seen = scratch_.ReadFile("fds.txt");
  // The listing's own output file must show up, which proves that the listing worked before
  // "memfd:", Linux's name for anonymous memory files, is found missing.
  EXPECT_NE(seen.find("fds.txt"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("memfd:"), std::string::npos) << seen;
}

TEST_F(DosExecTest, AProgramThatCannotStartIsRefusedAndCostsNoMemory) {
  uint16_t largest = Largest();
  scratch_.WriteFile("PLAIN.EXE", "not a program");
  // A missing directory, a missing file, and a file that exists but cannot be run.
  const char* programs[] = {"C:\\NO\\SUCH\\PROGRAM.EXE", "NOSUCH.EXE", "PLAIN.EXE"};
  for (const char* program : programs) {
    SCOPED_TRACE(program);
    EXPECT_FALSE(Exec(program, "").ok());
    // Whatever the attempt had allocated before it failed must be free again.
    EXPECT_EQ(Largest(), largest);
  }
  EXPECT_EQ(machine_.dos().CurrentPsp(), program_);
}

TEST_F(DosExecTest, ACdInTheCommandMovesTheDosCurrentDirectory) {
  scratch_.MakeDirectory("sub");
  ASSERT_TRUE(Exec(Comspec(), "/E:256 /C cd sub; exit 3").ok());
  EXPECT_EQ(machine_.dos().ReturnCode(), 3);
  // The directory is followed although the command ends with a code other than 0.
  EXPECT_EQ(CurrentDirectory(), machine_.dos().DosPathOf(RealPath(scratch_.PathOf("sub"))));
}

// A command line longer than a tail holds comes whole from CMDLINE.
TEST_F(DosExecTest, ALongCommandLineComesWholeFromTheEnvironment) {
  const std::string words(140, 'w');
  const std::string tail = " /E:256 /C echo " + words + " > long.txt";
  std::string program = Comspec();
  const std::string strings[] = {"CMDLINE=" + program + tail};
  std::vector<uint8_t> block =
      EnvironmentBlock(std::vector<std::string>(std::begin(strings), std::end(strings)), nullptr);
  // Rounds the byte size up to whole paragraphs: 300 bytes give 315 / 16 = 19.
  auto environment = machine_.dos().Allocate(static_cast<uint16_t>((block.size() + 15) / 16));
  ASSERT_TRUE(environment.ok());
  std::memcpy(memory().At(environment.value, 0), block.data(), block.size());
  // Only the first 126 characters go into the tail. The length is overwritten afterwards, because
  // WriteTextTail stores one of its own; the special value tells the reader to take the whole line
  // from CMDLINE.
  WriteTextTail(memory(), tail_, tail.data(), 126);
  memory().WriteByte(tail_, psp::kCommandTail, kLongTailLength);
  ExecBlock exec;
  exec.environment = environment.value;
  exec.command_tail = FarPtr{psp::kCommandTail, tail_};
  ASSERT_TRUE(machine_.dos().Exec(program.c_str(), exec).ok());
  EXPECT_EQ(scratch_.ReadFile("long.txt"), words + "\n");
}

TEST_F(DosExecTest, OurOwnProgramSharesTheMemoryAndLeavesNothingBehind) {
  auto mark = machine_.dos().Allocate(1);
  ASSERT_TRUE(mark.ok());
  // Cleared first, so that the 0x5A expected later can only come from the child.
  memory().WriteByte(mark.value, 0, 0);
  uint16_t largest = Largest();
  // The segment of the mark travels as two bytes, low byte first: 0x1234 would be sent as 0x34,
  // 0x12.
  const uint8_t handoff[] = {
      0xAA, 0x00, 0x00, static_cast<uint8_t>(mark.value), static_cast<uint8_t>(mark.value >> 8),
      '\r'};
  std::memcpy(memory().At(tail_, psp::kCommandTail), handoff, sizeof handoff);
  ExecBlock block;
  block.command_tail = FarPtr{psp::kCommandTail, tail_};
  std::string probe = machine_.dos().DosPathOf(RealPath(KORVANE_HANDOFF_PROBE));
  ASSERT_FALSE(probe.empty());
  setenv("KORVANE_FRONTEND", "headless", 1);
  DosStatus status = machine_.dos().Exec(probe.c_str(), block);
  unsetenv("KORVANE_FRONTEND");
  ASSERT_TRUE(status.ok()) << status.error;
  EXPECT_EQ(machine_.dos().ReturnCode(), 42);
  EXPECT_EQ(memory().ReadByte(mark.value, 0), 0x5A);
  EXPECT_EQ(Largest(), largest);
}

// The aliases that a program shows are host names in the program it runs,
// and the other way round: the alias book goes to the child and back.
TEST_F(DosExecTest, OurOwnProgramsShareTheAliasesShown) {
  scratch_.WriteFile("from/my file.txt", "mine");
  scratch_.WriteFile("sub/second file.txt", "second");
  scratch_.MakeDirectory("to");
  const std::string here = machine_.dos().DosPathOf(RealPath(scratch_.path()));
  ASSERT_FALSE(here.empty());
  uint8_t area[find_area::kSize] = {};
  machine_.dos().SetTransferArea(area);
  // Showing the alias here puts it into this program's alias book, which the child needs for the
  // create below.
  ASSERT_TRUE(machine_.dos().FindFirst((here + "\\FROM\\*.*").c_str(), 0).ok());
  const std::string mine = reinterpret_cast<const char*>(area + find_area::kName);
  machine_.dos().SetTransferArea(nullptr);

  auto mark = machine_.dos().Allocate(1);
  ASSERT_TRUE(mark.ok());
  const uint8_t handoff[] = {
      0xAA, 0x00, 0x00, static_cast<uint8_t>(mark.value), static_cast<uint8_t>(mark.value >> 8),
      '\r'};
  std::memcpy(memory().At(tail_, psp::kCommandTail), handoff, sizeof handoff);
  ExecBlock block;
  block.command_tail = FarPtr{psp::kCommandTail, tail_};
  std::string probe = machine_.dos().DosPathOf(RealPath(KORVANE_HANDOFF_PROBE));
  ASSERT_FALSE(probe.empty());
  setenv("KORVANE_FRONTEND", "headless", 1);
  // The child searches SUB, which shows it the second file's alias, and creates a file in TO under
  // the alias shown here. It can name that file "my file.txt" only if it received the book.
  setenv("KORVANE_PROBE_SEARCH", (here + "\\SUB\\*.*").c_str(), 1);
  setenv("KORVANE_PROBE_CREATE", (here + "\\TO\\" + mine).c_str(), 1);
  DosStatus status = machine_.dos().Exec(probe.c_str(), block);
  unsetenv("KORVANE_PROBE_CREATE");
  unsetenv("KORVANE_PROBE_SEARCH");
  unsetenv("KORVANE_FRONTEND");
  ASSERT_TRUE(status.ok()) << status.error;
  ASSERT_EQ(machine_.dos().ReturnCode(), 42);
  EXPECT_TRUE(scratch_.Exists("to/my file.txt"));

  // The child showed the alias of the second file; this program never did.
  const std::string second = AliasCandidate("second file.txt", false, 0);
  auto made = machine_.dos().Create((here + "\\TO\\" + second).c_str(), 0);
  ASSERT_TRUE(made.ok());
  (void)machine_.dos().Close(made.value);
  EXPECT_TRUE(scratch_.Exists("to/second file.txt"));
}

// Drives C: and D: over two scratch directories, C:\\ current.
class DosExecOnDrivesTest : public DosExecTest {
 protected:
  DosExecOnDrivesTest() : DosExecTest(Drives::kScratch) {}
};

TEST_F(DosExecOnDrivesTest, TheDirectoryACommandEndsInIsFollowedWhereADriveHoldsIt) {
  scratch_.MakeDirectory("d/work");
  scratch_.MakeDirectory("c/keep");
  ASSERT_TRUE(Exec(Comspec(), "/C cd ../d/work").ok());
  EXPECT_EQ(CurrentDirectory(), "D:\\WORK");
  // This sets the directory of C: but leaves D: as the current drive, which is why D:\WORK is
  // still expected below.
  ASSERT_TRUE(machine_.dos().ChangeDirectory("C:\\KEEP").ok());
  // Outside every drive: DOS stays where it was.
  ASSERT_TRUE(Exec(Comspec(), "/C cd /").ok());
  EXPECT_EQ(CurrentDirectory(), "D:\\WORK");
  char directory[64] = {};
  // Here drives count from 1, so 3 is C:, and 0 would mean the current drive.
  ASSERT_TRUE(machine_.dos().GetCurrentDirectory(3, directory).ok());
  EXPECT_STREQ(directory, "KEEP");
}

TEST_F(DosExecOnDrivesTest, ARemovedCurrentDirectoryGivesWayToTheNearestOneAbove) {
  scratch_.MakeDirectory("c/a/b/c");
  scratch_.MakeDirectory("d/x");
  ASSERT_TRUE(machine_.dos().ChangeDirectory("D:\\X").ok());
  // From c/a/b/c the command's "../../b" is c/a/b and "../../../../d/x" is d/x, so the current
  // directories of both drives disappear.
  ASSERT_TRUE(machine_.dos().ChangeDirectory("C:\\A\\B\\C").ok());
  // The command ends outside the drives, so only the removal counts.
  ASSERT_TRUE(Exec(Comspec(), "/C rm -r ../../b ../../../../d/x; cd /").ok());
  EXPECT_EQ(CurrentDirectory(), "C:\\A");
  char directory[64] = {};
  // Drive 4 is D:. Above X only the root is left, and the root is an empty string.
  ASSERT_TRUE(machine_.dos().GetCurrentDirectory(4, directory).ok());
  EXPECT_STREQ(directory, "");
}

}  // namespace
}  // namespace platform
