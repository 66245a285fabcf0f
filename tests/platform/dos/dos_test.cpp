/*
 * The DOS file and system calls are tested here against real host files, with a fake console and
 * clock. Most tests put drive C: on a scratch directory, adjust the options, boot a machine and
 * compare what the calls return with what the host then holds. Some build a second machine on the
 * same shared memory to stand for the next program of a session. Since a newly built machine
 * becomes the current one, those tests set the first back with SetTheMachine. The error code
 * tables and time stamps are checked without a machine.
 */
#include "platform/dos/dos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos/host_errors.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_machine.h"

namespace platform {
namespace {

using korvane::testing::FakeClock;
using korvane::testing::FakeConsole;
using korvane::testing::ScratchDirectory;
using korvane::testing::TestMachine;
using korvane::testing::TestMemory;

// HostPath's answers are compared with resolved paths, so the scratch path must be resolved as
// well. If realpath fails, the path is returned as it is.
std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? resolved : path;
}

// Turns a failure into text such as "error 15", so that one string comparison covers result and
// error. Drive 0 is the current drive, 1 is A:.
std::string CurrentDirectory(Dos& dos, uint8_t drive = 0) {
  char buffer[64] = {};
  DosStatus status = dos.GetCurrentDirectory(drive, buffer);
  return status.ok() ? buffer : "error " + std::to_string(status.error);
}

// Drive C: on a scratch directory, started in its root.
class DosTest : public ::testing::Test {
 protected:
  // Each call makes a fresh set, so a test can change its copy before booting a machine with it.
  MachineOptions Options() {
    MachineOptions options;
    options.drives = "C=" + scratch_.path();
    options.host_directory = scratch_.path();
    return options;
  }

  ScratchDirectory scratch_;
};

TEST_F(DosTest, PathsNeverLeaveTheDrive) {
  scratch_.MakeDirectory("sub");
  TestMachine machine(Options());
  Dos& dos = machine.dos();
  std::string root = RealPath(scratch_.path());
  // A ".." at the root stays at the root, so both of them vanish and the rest is looked up below
  // the drive's directory.
  EXPECT_EQ(dos.HostPath("C:\\..\\..\\etc\\passwd"), root + "/etc/passwd");
  // The first ".." undoes SUB and the second has no effect. The name does not exist yet, so it is
  // given in lower case.
  EXPECT_EQ(dos.HostPath("C:\\SUB\\..\\..\\NEW.TXT"), root + "/new.txt");
  EXPECT_EQ(dos.HostPath("C:/sub/./x"), root + "/sub/x");
  ASSERT_TRUE(dos.ChangeDirectory("SUB").ok());
  EXPECT_EQ(CurrentDirectory(dos), "SUB");
  ASSERT_TRUE(dos.ChangeDirectory("..\\..\\..").ok());
  EXPECT_EQ(CurrentDirectory(dos), "");
  EXPECT_EQ(dos.HostPath("."), root);
  EXPECT_EQ(dos.DosPathOf(root + "/sub"), "C:\\SUB");
  // The host root has a DOS path only if the drive itself lies on it.
  EXPECT_EQ(dos.DosPathOf("/"), root == "/" ? "C:\\" : "");
}

TEST_F(DosTest, HostPathsThroughLinksKeepTheirDosPaths) {
  scratch_.WriteFile("outside/x", "");
  chmod(scratch_.PathOf("outside/x").c_str(), 0755);
  scratch_.MakeDirectory("c");
  // The link puts a directory from outside the drive inside it under the name "bin".
  symlink(scratch_.PathOf("outside").c_str(), scratch_.PathOf("c/bin").c_str());
  MachineOptions options = Options();
  options.drives = "C=" + scratch_.PathOf("c");
  options.host_directory = scratch_.PathOf("c/bin");
  TestMachine machine(options);
  // The path is taken as written, through the link, so it stays on C:. The file is executable and
  // has no extension, and shows as X.EXE.
  EXPECT_EQ(machine.dos().DosPathOf(scratch_.PathOf("c/bin/x")), "C:\\BIN\\X.EXE");
  // The same file by its direct path lies on no drive, which gives an empty string.
  EXPECT_EQ(machine.dos().DosPathOf(scratch_.PathOf("outside/x")), "");
  EXPECT_EQ(CurrentDirectory(machine.dos()), "BIN");
}

TEST_F(DosTest, CurrentDirectoryStartsAtTheHostDirectory) {
  scratch_.MakeDirectory("Work/Deep");
  MachineOptions options = Options();
  options.host_directory = scratch_.PathOf("Work/Deep");
  TestMachine inside(options);
  // GetCurrentDrive counts from 0, so 2 is C:.
  EXPECT_EQ(inside.dos().GetCurrentDrive(), 2);
  EXPECT_EQ(CurrentDirectory(inside.dos()), "WORK\\DEEP");

  options.host_directory = "/";  // no drive holds it: the first drive's root
  // "A=" names no directory and makes a diskette drive, which is passed over; D:, number 3, is the
  // first that can be current.
  options.drives = "A=;D=" + scratch_.path();
  TestMachine outside(options);
  EXPECT_EQ(outside.dos().GetCurrentDrive(), 3);
  EXPECT_EQ(CurrentDirectory(outside.dos()), "");
}

TEST_F(DosTest, ChangeDirectoryErrors) {
  scratch_.WriteFile("file.txt", "");
  TestMachine machine(Options());
  EXPECT_EQ(machine.dos().ChangeDirectory("NOPE").error, kErrorPathNotFound);
  EXPECT_EQ(machine.dos().ChangeDirectory("FILE.TXT").error, kErrorPathNotFound);
  EXPECT_EQ(machine.dos().ChangeDirectory("Q:\\").error, kErrorPathNotFound);
  // Drive 17 is Q:, counted from 1. Asking for its directory gives error 15, while changing to it
  // above is a path error.
  EXPECT_EQ(CurrentDirectory(machine.dos(), 17), "error 15");
}

TEST_F(DosTest, KernelDataLivesOnInTheNextProgramsMachine) {
  scratch_.MakeDirectory("one/two");
  scratch_.MakeDirectory("d");
  MachineOptions options = Options();
  options.drives += ";D=" + scratch_.PathOf("d");
  TestMachine parent(options, TestMemory::kShared);
  ASSERT_TRUE(parent.dos().ChangeDirectory("C:\\ONE\\TWO").ok());
  // SelectDrive counts from 0, so 3 is D: here, while 3 means C: in the CurrentDirectory calls
  // below.
  parent.dos().SelectDrive(3);

  // The child maps the same memory through a duplicate descriptor, so closing its own leaves the
  // parent's open.
  auto child = std::make_unique<Machine>(options, std::make_unique<FakeConsole>(),
                                         std::make_unique<FakeClock>(),
                                         PcMemory::MapInherited(dup(parent.memory().descriptor())));
  EXPECT_EQ(child->dos().GetCurrentDrive(), 3);
  EXPECT_EQ(CurrentDirectory(child->dos(), 3), "ONE\\TWO");
  ASSERT_TRUE(child->dos().ChangeDirectory("C:\\ONE").ok());
  child.reset();
  // Building the child made it the current machine, so the parent must be put back before it is
  // used again.
  SetTheMachine(&parent.machine());
  // The change made by the child is seen here because the current directories live in the shared
  // memory, not in the machine object.
  EXPECT_EQ(CurrentDirectory(parent.dos(), 3), "ONE");

  // A machine booted afresh starts again where the host says.
  TestMachine fresh(options);
  EXPECT_EQ(fresh.dos().GetCurrentDrive(), 2);
  EXPECT_EQ(CurrentDirectory(fresh.dos()), "");
}

// The names of the files that a search of `pattern` shows.
std::vector<std::string> Shown(Dos& dos, const char* pattern) {
  // Each successful search call writes its result into this area, so the name must be copied
  // before the next call. The loop ends at the first call that fails, which includes the normal
  // end of the search; no match gives an empty list.
  uint8_t area[find_area::kSize] = {};
  dos.SetTransferArea(area);
  std::vector<std::string> names;
  for (DosStatus s = dos.FindFirst(pattern, 0); s.ok(); s = dos.FindNext()) {
    names.emplace_back(reinterpret_cast<const char*>(area + find_area::kName));
  }
  return names;
}

// A file made under an alias that a search showed for a host name gets
// that host name, on another drive too, and shows under the same alias; a
// machine that never showed the alias makes the name as DOS gave it. (The
// programs of a session share what they showed: see the hand-off tests.)
TEST_F(DosTest, AFileMadeUnderAShownAliasGetsItsHostName) {
  scratch_.WriteFile("d/my file.txt", "one");
  scratch_.MakeDirectory("made");
  MachineOptions options = Options();
  options.drives += ";D=" + scratch_.PathOf("d");
  TestMachine machine(options);
  const std::vector<std::string> mine = Shown(machine.dos(), "D:\\*.*");
  ASSERT_EQ(mine.size(), 1u);
  auto made = machine.dos().Create(("C:\\MADE\\" + mine[0]).c_str(), 0);
  ASSERT_TRUE(made.ok());
  (void)machine.dos().Close(made.value);
  EXPECT_TRUE(scratch_.Exists("made/my file.txt"));
  // The new file lies in another directory and on another drive, yet shows under the alias it was
  // created with.
  EXPECT_EQ(Shown(machine.dos(), "C:\\MADE\\*.*"), mine);

  // This machine has its own memory and has made no search, so it knows no alias and creates the
  // short name in lower case.
  TestMachine fresh(Options());
  made = fresh.dos().Create(("C:\\" + mine[0]).c_str(), 0);
  ASSERT_TRUE(made.ok());
  (void)fresh.dos().Close(made.value);
  std::string lower = mine[0];
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_TRUE(scratch_.Exists(lower));
}

TEST_F(DosTest, ProgramDirectoryGetsTheNextFreeLetter) {
  scratch_.MakeDirectory("c");
  scratch_.WriteFile("programs/korvane.ovl", "");
  MachineOptions options = Options();
  options.drives = "C=" + scratch_.PathOf("c");
  options.program_directory = scratch_.PathOf("programs");
  TestMachine machine(options);
  // C: covers just "c", so the program directory gets D:.
  EXPECT_EQ(machine.dos().DosPathOf(scratch_.PathOf("programs/korvane.ovl")), "D:\\KORVANE.OVL");
  // Held by a drive already: no new letter.
  options.drives = "C=" + scratch_.path();
  TestMachine held(options);
  EXPECT_EQ(held.dos().DosPathOf(scratch_.PathOf("programs/korvane.ovl")),
            "C:\\PROGRAMS\\KORVANE.OVL");
  // ParseFileName answers 0xFF for a drive that does not exist, which shows that no letter was
  // added.
  EXPECT_EQ(held.dos().ParseFileName("D:"), 0xFF);
}

TEST_F(DosTest, HostRootGetsTheNextLetterWhenNoDriveHoldsAPathDirectory) {
  scratch_.MakeDirectory("c");
  scratch_.MakeDirectory("tools");
  scratch_.WriteFile("programs/korvane.ovl", "");
  MachineOptions options = Options();
  options.drives = "C=" + scratch_.PathOf("c");
  options.program_directory = scratch_.PathOf("programs");
  // Only "tools" exists outside the drives; the relative entry and the missing directory must not
  // disturb the result.
  options.environment = {"PATH=" + scratch_.PathOf("tools") + ":relative:/no/such/dir"};
  TestMachine machine(options);
  // D: is the program directory's, E: the host root behind it.
  EXPECT_EQ(machine.dos().DosPathOf(scratch_.PathOf("programs/korvane.ovl")), "D:\\KORVANE.OVL");
  std::string tools = machine.dos().DosPathOf(scratch_.PathOf("tools"));
  ASSERT_EQ(tools.substr(0, 3), "E:\\");
  // Going to the DOS path and back must arrive at the same host directory.
  EXPECT_EQ(machine.dos().HostPath(tools.c_str()), RealPath(scratch_.PathOf("tools")));
  EXPECT_EQ(machine.dos().HostPath("E:\\"), "/");

  // Every directory of PATH held by a drive, or none existing: no host root.
  for (const std::string& path : {"PATH=" + scratch_.PathOf("c"), std::string("PATH=/no/such")}) {
    // The first PATH is held by C: and the second does not exist, so the letter behind D: stays
    // unused in both rounds.
    options.environment = {path};
    TestMachine held(options);
    EXPECT_EQ(held.dos().ParseFileName("E:"), 0xFF) << path;
  }
  // Without a program directory's letter the host root comes right after C:.
  options.program_directory.clear();
  options.environment = {"PATH=" + scratch_.PathOf("tools")};
  TestMachine plain(options);
  EXPECT_EQ(plain.dos().HostPath("D:\\"), "/");
}

TEST_F(DosTest, DrivesAsDosCountsAndTestsThem) {
  MachineOptions options = Options();
  // Leaves gaps in the letters: A:, C: and G: are given, D: to F: are not.
  options.drives += ";A=;G=" + scratch_.path();
  TestMachine machine(options);
  Dos& dos = machine.dos();
  EXPECT_EQ(dos.SelectDrive(2), 7);  // up to G:
  EXPECT_EQ(dos.SelectDrive(5), 7);  // F: does not exist: C: stays current
  EXPECT_EQ(dos.GetCurrentDrive(), 2);
  // The answer is 1 with wildcards, 0 without and 0xFF for a drive that does not exist. Blanks
  // before the name are skipped, and "1:" fails because a digit is no drive letter.
  struct Case {
    const char* text;
    uint8_t answer;
  };
  // B: is the phantom of the one diskette drive A:.
  const Case cases[] = {{"C:", 0},       {"c:\\X", 0}, {"A:", 0},      {"B:", 0},
                        {"F:FOO", 0xFF}, {"  G:", 0},  {"G:*.EXE", 1}, {"README.TXT", 0},
                        {"R?AD.ME", 1},  {"1:", 0xFF}};
  for (const Case& c : cases) EXPECT_EQ(dos.ParseFileName(c.text), c.answer) << c.text;

  // IsRemovable counts from 1 with 0 for the current drive, so these are A:, C:, B: and the
  // current C:. The 6 below is the missing F:.
  EXPECT_TRUE(dos.IsRemovable(1).value);
  EXPECT_FALSE(dos.IsRemovable(3).value);
  EXPECT_TRUE(dos.IsRemovable(2).value);
  EXPECT_FALSE(dos.IsRemovable(0).value);
  EXPECT_EQ(dos.IsRemovable(6).error, kErrorInvalidDrive);
  EXPECT_EQ(dos.GetFreeSpace(6).error, kErrorInvalidDrive);

  auto free = dos.GetFreeSpace(0);
  ASSERT_TRUE(free.ok());
  EXPECT_EQ(free.value.bytes_per_sector, 512);
  EXPECT_LE(free.value.sectors_per_cluster, 64);
  EXPECT_LE(free.value.free_clusters, free.value.total_clusters);
  // Widened to 64 bits before multiplying so that the product cannot overflow. The free space
  // reported must stay below 2 GB, however much the host has.
  uint64_t bytes = uint64_t{free.value.bytes_per_sector} * free.value.sectors_per_cluster *
                   free.value.free_clusters;
  EXPECT_LT(bytes, uint64_t{1} << 31);

  // Under version 2.11 the question about removable drives is answered as an unknown function.
  options.dos_version = {2, 11};
  TestMachine old(options);
  EXPECT_EQ(old.dos().IsRemovable(1).error, kErrorInvalidFunction);
  EXPECT_EQ(old.dos().Version().major, 2);
  EXPECT_EQ(old.dos().Version().minor, 11);
}

// What the critical-error handler of the test saw.
struct CriticalLog {
  // Counts the handler's calls. The log is global because the handler is a plain function that
  // gets nothing but the error.
  int calls = 0;
  CriticalErrorInfo info;
  // The extended error as it stood during the handler's call, not after the failed function
  // returned.
  uint16_t extended = 0;
  CriticalAction answer = CriticalAction::kFail;
  // How many times the handler asks for a retry before it gives its answer.
  int retries_left = 0;
} critical_log;

CriticalAction LogCriticalError(const CriticalErrorInfo& info) {
  ++critical_log.calls;
  critical_log.info = info;
  // Read inside the handler, which proves that the error is already recorded when the handler
  // runs.
  critical_log.extended = TheMachine().dos().GetExtendedError().code;
  if (critical_log.retries_left > 0) {
    --critical_log.retries_left;
    return CriticalAction::kRetry;
  }
  return critical_log.answer;
}

TEST_F(DosTest, DisketteDrivesAreNotReadyThroughInterrupt24h) {
  MachineOptions options = Options();
  // Both are diskette drives without a directory behind them, B: with a size of its own.
  options.drives += ";A=;B=:720K";
  TestMachine machine(options);
  Dos& dos = machine.dos();

  // Nothing hooked: the call fails quietly.
  critical_log = {};
  EXPECT_EQ(dos.Open("A:\\KORVANE.EXE", 0).error, kErrorDriveNotReady);
  EXPECT_EQ(critical_log.calls, 0);

  // Only an address handed out by AddressOf leads back to a function of this program, so the
  // handler is registered that way.
  dos.SetVector(0x24, dos.AddressOf(LogCriticalError));
  struct Case {
    const char* what;
    uint16_t error;
    bool writing;
    uint8_t drive;
  };
  // The DOS call stands in the argument and so has run by the time the body starts. The body
  // compares what the handler logged and clears the log for the next call.
  auto check = [&](const Case& c) {
    EXPECT_EQ(c.error, kErrorDriveNotReady) << c.what;
    EXPECT_EQ(critical_log.calls, 1) << c.what;
    // This 2 is INT 24h's own number for a drive that is not ready, unlike the DOS error that the
    // caller receives.
    EXPECT_EQ(critical_log.info.error, 2) << c.what;
    EXPECT_EQ(critical_log.info.drive, c.drive) << c.what;
    EXPECT_EQ(critical_log.info.writing, c.writing) << c.what;
    EXPECT_EQ(critical_log.extended, kErrorDriveNotReady) << c.what;
    critical_log = {};
  };
  check({"open", dos.Open("A:KORVANE.EXE", 0).error, false, 0});
  // Creating counts as writing; the other calls in this list count as reading.
  check({"create", dos.Create("B:\\NEW.TXT", 0).error, true, 1});
  check({"find", dos.FindFirst("A:\\*.*", 0x10).error, false, 0});
  // The drive is 1 for A: in this call and 2 for B: in the next, while the handler is told 0 and
  // 1.
  check({"free space", dos.GetFreeSpace(1).error, false, 0});
  check({"current directory", dos.GetCurrentDirectory(2, nullptr).error, false, 1});
  check({"change directory", dos.ChangeDirectory("A:\\").error, false, 0});

  critical_log.retries_left = 2;
  EXPECT_EQ(dos.Open("A:X", 0).error, kErrorDriveNotReady);
  // The first call and the second are answered with a retry, the third with a failure, which ends
  // the loop.
  EXPECT_EQ(critical_log.calls, 3);

  // A vector that is not one of this program's handlers (the loader's while
  // the shell runs) fails the call without calling anything.
  critical_log = {};
  // FarPtr takes the offset first, so this is F000:1234.
  dos.SetVector(0x24, FarPtr{0x1234, 0xF000});
  EXPECT_EQ(dos.Open("A:X", 0).error, kErrorDriveNotReady);
  EXPECT_EQ(critical_log.calls, 0);
  // These questions do not touch the diskette, so they work although the drive is not ready.
  EXPECT_EQ(dos.IsRemovable(1).value, true);
  // The count is 5 although the drives given end at C:.
  EXPECT_EQ(dos.SelectDrive(0), 5);
  EXPECT_EQ(dos.GetCurrentDrive(), 0);
}

// False tells DOS to stop the program; CheckBreak hands this answer on.
bool StopOnCtrlC() {
  return false;
}
void IgnoreBreak() {}

TEST_F(DosTest, VectorsAndHandlerAddresses) {
  TestMachine machine(Options(), TestMemory::kShared);
  Dos& dos = machine.dos();
  FarPtr critical = dos.AddressOf(LogCriticalError);
  FarPtr ctrl_c = dos.AddressOf(StopOnCtrlC);
  FarPtr ctrl_break = dos.AddressOf(IgnoreBreak);
  // Asking twice for one function gives one address, and different functions get different ones.
  EXPECT_EQ(dos.AddressOf(LogCriticalError), critical);
  EXPECT_NE(critical, ctrl_c);
  EXPECT_NE(ctrl_c, ctrl_break);
  EXPECT_TRUE(dos.CheckBreak());  // nothing hooked: continue
  FarPtr saved = dos.GetVector(0x23);
  dos.SetVector(0x23, ctrl_c);
  EXPECT_EQ(dos.GetVector(0x23), ctrl_c);
  // A vector takes four bytes at the bottom of memory, offset before segment; number 0x23 lies at
  // 0x8C.
  EXPECT_EQ(machine.memory().ReadWord(0, 0x23 * 4), ctrl_c.offset);
  EXPECT_EQ(machine.memory().ReadWord(0, 0x23 * 4 + 2), ctrl_c.segment);
  EXPECT_FALSE(dos.CheckBreak());
  // With the old vector back, nothing is hooked and the program continues.
  dos.SetVector(0x23, saved);
  EXPECT_TRUE(dos.CheckBreak());
  dos.SetVector(0x1B, ctrl_break);
  // Passes if the call finds the handler and returns.
  dos.CallBreakHandler();

  // Another program of the session never gets the same addresses, and the
  // vectors it finds are this program's, which it cannot call.
  Machine child(Options(), std::make_unique<FakeConsole>(), std::make_unique<FakeClock>(),
                PcMemory::MapInherited(dup(machine.memory().descriptor())));
  FarPtr child_ctrl_c = child.dos().AddressOf(StopOnCtrlC);
  EXPECT_NE(child_ctrl_c, critical);
  EXPECT_NE(child_ctrl_c, ctrl_c);
  EXPECT_NE(child_ctrl_c, ctrl_break);
  // The child sees this vector through the shared memory, but the function behind it belongs to
  // the other program, so the check must continue as if nothing were hooked.
  dos.SetVector(0x23, ctrl_c);
  EXPECT_TRUE(child.dos().CheckBreak());
  child.dos().SetVector(0x23, child_ctrl_c);
  // Its own handler under the same vector is called and stops the program.
  EXPECT_FALSE(child.dos().CheckBreak());
  // The child became the current machine when it was built; it is destroyed at the end of the
  // test, before the first one.
  SetTheMachine(&machine.machine());
}

TEST_F(DosTest, FilesByHandle) {
  TestMachine machine(Options());
  Dos& dos = machine.dos();
  auto created = dos.Create("NOTES.TXT", 0);
  ASSERT_TRUE(created.ok());
  uint16_t h = created.value;
  // Handles 0 to 4 are the standard devices, so files start at 5.
  EXPECT_GE(h, 5);
  EXPECT_EQ(dos.Write(h, "hello world", 11).value, 11);
  // The last argument says where to count from: 0 the start, 1 the current position, 2 the end.
  EXPECT_EQ(dos.Seek(h, 5, 0).value, 5u);
  // A write of no bytes sets the file's length to the position, which turns "hello world" into
  // "hello".
  EXPECT_EQ(dos.Write(h, "", 0).value, 0);  // cuts the file here
  EXPECT_EQ(dos.Seek(h, 0, 2).value, 5u);
  // The position is 5 after the seek to the end, so going back 2 gives 3. The origin 3 below does
  // not exist.
  EXPECT_EQ(dos.Seek(h, -2, 1).value, 3u);
  EXPECT_EQ(dos.Seek(h, 0, 3).error, kErrorInvalidFunction);
  // Time packs hour, minute and seconds halved, date packs years since 1980, month and day:
  // 13:45:20 on 5 March 1990.
  FileStamp stamp{static_cast<uint16_t>((13 << 11) | (45 << 5) | 10),
                  static_cast<uint16_t>((10 << 9) | (3 << 5) | 5)};
  EXPECT_TRUE(dos.SetFileTime(h, stamp).ok());
  EXPECT_EQ(dos.GetFileTime(h).value.date, stamp.date);
  EXPECT_EQ(dos.GetFileTime(h).value.time, stamp.time);
  EXPECT_TRUE(dos.Close(h).ok());
  EXPECT_EQ(dos.Close(h).error, kErrorInvalidHandle);
  EXPECT_EQ(scratch_.ReadFile("notes.txt"), "hello");  // lower case on the host

  auto opened = dos.Open("notes.txt", 0);
  ASSERT_TRUE(opened.ok());
  char buffer[16] = {};
  EXPECT_EQ(dos.Read(opened.value, buffer, sizeof buffer).value, 5);
  // At the end of the file a read succeeds with 0 bytes.
  EXPECT_EQ(dos.Read(opened.value, buffer, sizeof buffer).value, 0);
  // Mode 0 opened the file for reading only; 3 is no valid mode.
  EXPECT_EQ(dos.Write(opened.value, "x", 1).error, kErrorAccessDenied);
  EXPECT_TRUE(dos.Close(opened.value).ok());
  EXPECT_EQ(dos.Open("NOTES.TXT", 3).error, kErrorInvalidAccess);

  // Fifteen files at once (handles 5-19), then the table is full.
  std::vector<uint16_t> handles;
  for (int i = 0; i < 15; ++i) {
    auto more = dos.Open("NOTES.TXT", 0);
    ASSERT_TRUE(more.ok()) << i;
    handles.push_back(more.value);
  }
  EXPECT_EQ(dos.Open("NOTES.TXT", 0).error, kErrorTooManyOpenFiles);
  // The extended error keeps the code of the last call that failed.
  EXPECT_EQ(dos.GetExtendedError().code, kErrorTooManyOpenFiles);
  for (uint16_t handle : handles) EXPECT_TRUE(dos.Close(handle).ok());

  // Handle 1 is standard output and leads to the console.
  EXPECT_EQ(dos.Write(1, "to the console", 14).value, 14);
  EXPECT_EQ(machine.console().output, "to the console");
}

// Programs that DOS runs by their name may be run on the host when a DOS
// program creates them (an installer's copies); other files may not. The
// umask takes its share of both.
TEST_F(DosTest, CreatedProgramsGetTheExecuteBitsTheUmaskAllows) {
  struct Case {
    const char* dos_name;
    const char* host_name;
    mode_t umask_bits;
    mode_t mode;
  };
  // Programs start from 0777 and other files from 0666, less the umask: with 022 that is 0755 and
  // 0644, with 077 it is 0700 and 0600. The name "EXE" has no extension and counts as an ordinary
  // file.
  const Case cases[] = {
      {"KORVANE.EXE", "korvane.exe", 022, 0755}, {"TOOL.COM", "tool.com", 022, 0755},
      {"KORVANE.OVL", "korvane.ovl", 022, 0755}, {"NOTES.TXT", "notes.txt", 022, 0644},
      {"EXE", "exe", 022, 0644},                 {"SETUP.EXE", "setup.exe", 077, 0700},
      {"README", "readme", 077, 0600},
  };
  TestMachine machine(Options());
  Dos& dos = machine.dos();
  for (const Case& c : cases) {
    // The umask belongs to the whole process, so it is put back before any assertion can leave the
    // test.
    const mode_t saved = umask(c.umask_bits);
    auto created = dos.Create(c.dos_name, 0);
    umask(saved);
    ASSERT_TRUE(created.ok()) << c.dos_name;
    EXPECT_TRUE(dos.Close(created.value).ok());
    struct stat info {};
    ASSERT_EQ(stat(scratch_.PathOf(c.host_name).c_str(), &info), 0) << c.host_name;
    EXPECT_EQ(info.st_mode & 0777, c.mode) << c.dos_name;
  }
}

TEST_F(DosTest, FilesByNameAndTheirErrors) {
  scratch_.MakeDirectory("Dest");
  scratch_.WriteFile("Quarterly Report.txt", "q");
  scratch_.WriteFile("keep.txt", "k");
  scratch_.WriteFile("ro.txt", "r");
  chmod(scratch_.PathOf("ro.txt").c_str(), 0444);
  TestMachine machine(Options());
  Dos& dos = machine.dos();
  // Cutting three characters removes "C:\" and leaves the alias that DOS shows for the long name.
  std::string alias = dos.DosPathOf(scratch_.PathOf("Quarterly Report.txt")).substr(3);
  ASSERT_FALSE(alias.empty());

  // Moving with the DOS name kept keeps the host name; a new name is lower case.
  EXPECT_TRUE(dos.Rename(alias.c_str(), ("DEST\\" + alias).c_str()).ok());
  EXPECT_TRUE(scratch_.Exists("Dest/Quarterly Report.txt"));
  EXPECT_TRUE(dos.Rename("KEEP.TXT", "DEST\\Moved.TXT").ok());
  EXPECT_TRUE(scratch_.Exists("Dest/moved.txt"));
  // Renaming a directory takes its files along; the new name is in lower case like that of a file.
  EXPECT_TRUE(dos.Rename("DEST", "TARGET").ok());
  EXPECT_TRUE(scratch_.Exists("target/moved.txt"));

  struct Case {
    const char* what;
    uint16_t got;
    uint16_t want;
  };
  // The calls run in this order while the table is being filled, before the first comparison. They
  // are all expected to fail, so the files are unchanged for the checks that follow.
  const Case cases[] = {
      {"open missing", dos.Open("MISSING.TXT", 0).error, kErrorFileNotFound},
      {"open in missing dir", dos.Open("NODIR\\X.TXT", 0).error, kErrorPathNotFound},
      {"open a directory", dos.Open("TARGET", 0).error, kErrorAccessDenied},
      {"open with wildcards", dos.Open("*.TXT", 0).error, kErrorFileNotFound},
      {"create in missing dir", dos.Create("NODIR\\X.TXT", 0).error, kErrorPathNotFound},
      {"create bad name", dos.Create("A+B.TXT", 0).error, kErrorPathNotFound},
      {"rename over existing", dos.Rename("RO.TXT", "TARGET\\MOVED.TXT").error, kErrorAccessDenied},
      {"rename missing", dos.Rename("GONE.TXT", "NEW.TXT").error, kErrorFileNotFound},
      {"rename to other drive", dos.Rename("RO.TXT", "D:\\RO.TXT").error, kErrorPathNotFound},
      {"delete missing", dos.Delete("GONE.TXT").error, kErrorFileNotFound},
      {"delete directory", dos.Delete("TARGET").error, kErrorAccessDenied},
      {"make existing", dos.MakeDirectory("TARGET").error, kErrorAccessDenied},
      {"remove non-empty", dos.RemoveDirectory("TARGET").error, kErrorAccessDenied},
      {"remove missing", dos.RemoveDirectory("NODIR").error, kErrorPathNotFound},
      {"attributes of missing", dos.GetAttributes("GONE.TXT").error, kErrorFileNotFound},
      {"set directory bit", dos.SetAttributes("RO.TXT", kAttributeDirectory).error,
       kErrorAccessDenied},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;

  // The host mode 0444 shows as the read-only attribute, which must block deleting, opening for
  // writing and creating anew.
  EXPECT_EQ(dos.GetAttributes("RO.TXT").value, kAttributeArchive | kAttributeReadOnly);
  EXPECT_EQ(dos.Delete("RO.TXT").error, kErrorAccessDenied);
  EXPECT_EQ(dos.Open("RO.TXT", 2).error, kErrorAccessDenied);
  EXPECT_EQ(dos.Create("RO.TXT", 0).error, kErrorAccessDenied);
  EXPECT_TRUE(dos.SetAttributes("RO.TXT", 0).ok());
  // Archive is reported even after the attributes were set to 0; clearing read-only is what took
  // effect.
  EXPECT_EQ(dos.GetAttributes("RO.TXT").value, kAttributeArchive);
  EXPECT_TRUE(dos.SetAttributes("RO.TXT", kAttributeReadOnly | kAttributeArchive).ok());
  EXPECT_EQ(dos.GetAttributes("RO.TXT").value, kAttributeArchive | kAttributeReadOnly);
  EXPECT_TRUE(dos.SetAttributes("RO.TXT", kAttributeArchive).ok());
  EXPECT_TRUE(dos.Delete("RO.TXT").ok());
  EXPECT_EQ(dos.GetAttributes("TARGET").value, kAttributeDirectory);

  EXPECT_TRUE(dos.MakeDirectory("NEWDIR").ok());
  EXPECT_TRUE(scratch_.Exists("newdir"));
  ASSERT_TRUE(dos.ChangeDirectory("NEWDIR").ok());
  // The current directory of a drive cannot be removed; after going back to the root the same call
  // succeeds.
  EXPECT_EQ(dos.RemoveDirectory("\\NEWDIR").error, kErrorRemoveCurrentDirectory);
  ASSERT_TRUE(dos.ChangeDirectory("\\").ok());
  EXPECT_TRUE(dos.RemoveDirectory("NEWDIR").ok());
}

TEST_F(DosTest, MovesAcrossHostFileSystemsOfOneDrive) {
  // The test needs a second host file system, and /dev/shm usually is one. Without it, or if both
  // directories are on one device, the test is skipped.
  char other_template[] = "/dev/shm/dosfiles-XXXXXX";
  if (mkdtemp(other_template) == nullptr) GTEST_SKIP() << "no /dev/shm";
  std::string other = other_template;
  struct stat here {
  }, there{};
  stat(scratch_.path().c_str(), &here);
  stat(other.c_str(), &there);
  if (here.st_dev == there.st_dev) {
    rmdir(other.c_str());
    GTEST_SKIP() << "one file system";
  }
  // The link brings the second file system into drive C:, so DOS sees a move within one drive
  // while the host cannot simply rename.
  symlink(other.c_str(), scratch_.PathOf("other").c_str());
  scratch_.WriteFile("Report.txt", "contents");
  // An old fixed time makes a copy with a new time stamp stand out.
  struct timespec old_times[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
  utimensat(AT_FDCWD, scratch_.PathOf("Report.txt").c_str(), old_times, 0);
  {
    TestMachine machine(Options());
    EXPECT_TRUE(machine.dos().Rename("REPORT.TXT", "OTHER\\REPORT.TXT").ok());
  }
  struct stat moved {};
  // These are expectations, not assertions, so that the clean-up at the end runs even after a
  // failure.
  EXPECT_EQ(stat((other + "/Report.txt").c_str(), &moved), 0);
  EXPECT_EQ(moved.st_mtim.tv_sec, 1'000'000'000);
  EXPECT_EQ(moved.st_size, 8);
  EXPECT_FALSE(scratch_.Exists("Report.txt"));
  unlink((other + "/Report.txt").c_str());
  rmdir(other.c_str());
}

TEST(HostErrorsTest, ErrnoMapsToDosCodes) {
  struct Case {
    int error;
    PathPart part;
    uint16_t code;
  };
  // The first two rows differ only in the part of the path that was missing: the last name gives
  // file not found, a directory before it gives path not found.
  const Case cases[] = {
      {ENOENT, PathPart::kLastName, kErrorFileNotFound},
      {ENOENT, PathPart::kDirectory, kErrorPathNotFound},
      {ENOTDIR, PathPart::kLastName, kErrorPathNotFound},
      {EMFILE, PathPart::kLastName, kErrorTooManyOpenFiles},
      {ENFILE, PathPart::kLastName, kErrorTooManyOpenFiles},
      {EACCES, PathPart::kLastName, kErrorAccessDenied},
      {EPERM, PathPart::kLastName, kErrorAccessDenied},
      {EROFS, PathPart::kLastName, kErrorAccessDenied},
      {ENOTEMPTY, PathPart::kLastName, kErrorAccessDenied},
      {EEXIST, PathPart::kLastName, kErrorAccessDenied},
      {EXDEV, PathPart::kLastName, kErrorNotSameDevice},
      {EBADF, PathPart::kLastName, kErrorInvalidHandle},
      {EIO, PathPart::kLastName, kErrorGeneralFailure},
  };
  for (const Case& c : cases) EXPECT_EQ(DosErrorFromErrno(c.error, c.part), c.code) << c.error;
}

TEST(HostErrorsTest, StampsInLocalTimeFrom1980) {
  // Stamps hold local time, so the zone is fixed to keep the numbers the same on every host.
  setenv("TZ", "UTC", 1);
  tzset();
  FileStamp stamp = FileStampFromUnix(636'641'130);  // 1990-03-05 12:45:30 UTC
  EXPECT_EQ(stamp.date, (10 << 9) | (3 << 5) | 5);
  // Seconds are stored halved, so 30 becomes 15, and an even second survives the way back.
  EXPECT_EQ(stamp.time, (12 << 11) | (45 << 5) | 15);
  EXPECT_EQ(UnixFromFileStamp(stamp), 636'641'130);
  // The Unix epoch, 1970, lies before the first year a stamp can hold, so it becomes 1 January
  // 1980 at midnight.
  FileStamp old = FileStampFromUnix(0);
  EXPECT_EQ(old.date, (0 << 9) | (1 << 5) | 1);
  EXPECT_EQ(old.time, 0);
}

TEST_F(DosTest, DateTimeVersionAndPrintString) {
  setenv("TZ", "UTC", 1);
  tzset();
  TestMachine machine(Options());
  // The fake clock stands at 5 March 1990, 12:45:30 UTC; the calls below must split this into its
  // parts.
  machine.clock().unix_seconds = 636'641'130;
  DosDate date = machine.dos().GetDate();
  EXPECT_EQ(date.year, 1990);
  EXPECT_EQ(date.month, 3);
  EXPECT_EQ(date.day, 5);
  // Days of the week count from 0 for Sunday.
  EXPECT_EQ(date.day_of_week, 1);  // a Monday
  DosTime time = machine.dos().GetTime();
  EXPECT_EQ(time.hour, 12);
  EXPECT_EQ(time.minute, 45);
  EXPECT_EQ(time.second, 30);
  EXPECT_EQ(machine.dos().Version().major, 5);
  // The text ends at the dollar sign, which is not printed itself.
  machine.dos().PrintString("Could not find KORVANE.OVL\r\n$ignored");
  EXPECT_EQ(machine.console().output, "Could not find KORVANE.OVL\r\n");
}

}  // namespace
}  // namespace platform
