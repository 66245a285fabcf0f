// XCOPY, ATTRIB, COMP and TREE over host drives and diskette images.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "doscommands/commands.h"
#include "tests/doscommands/command_fixture.h"

namespace korvane::testing {
namespace {

using namespace korvane::dos_commands;

class FileCommandsTest : public DosCommandTest {
 protected:
  // There is no Boot here, since some tests first add files or need a diskette, and each names its
  // own drives.
  void SetUp() override {
    scratch_.WriteFile("c/proj/a.txt", "alpha\r\n");
    scratch_.WriteFile("c/proj/sub/b.txt", "beta\r\n");
    // This directory tells /S from /S /E, as only the latter copies a directory without files.
    scratch_.MakeDirectory("c/proj/sub/empty");
  }
};

TEST_F(FileCommandsTest, XcopyCopiesATreeWithItsEmptyDirectoriesUnderE) {
  Boot();
  // The backslash at the end names COPY as a directory, so XCOPY does not ask what the new target
  // is and no keys are supplied.
  EXPECT_EQ(Run(&XcopyMain, "PROJ COPY\\ /S /E"), 0);
  EXPECT_EQ(HostBytes(C("copy/a.txt")), "alpha\r\n");
  EXPECT_EQ(HostBytes(C("copy/sub/b.txt")), "beta\r\n");
  struct stat info {};
  EXPECT_EQ(stat(C("copy/sub/empty").c_str(), &info), 0);
  // The count is of files alone: A.TXT and B.TXT make 2, and the directories made on the way add
  // nothing.
  EXPECT_NE(output().find("      2 File(s) copied"), std::string::npos) << output();

  // Without /E the empty directory is not made.
  EXPECT_EQ(Run(&XcopyMain, "PROJ OTHER\\ /S"), 0);
  EXPECT_NE(stat(C("other/sub/empty").c_str(), &info), 0);
  EXPECT_EQ(HostBytes(C("other/sub/b.txt")), "beta\r\n");
}

TEST_F(FileCommandsTest, XcopyAsksWhetherANewTargetIsAFileOrADirectory) {
  Boot();
  // NEW.TXT does not exist and has no backslash after it, so XCOPY has to ask. The typed "f" is
  // echoed as a capital F.
  EXPECT_EQ(Run(&XcopyMain, "PROJ\\A.TXT NEW.TXT", "f"), 0);
  EXPECT_NE(output().find("Does NEW.TXT specify a file name\nor directory name on the target\n"
                          "(F = file, D = directory)?F"),
            std::string::npos)
      << output();
  EXPECT_EQ(HostBytes(C("new.txt")), "alpha\r\n");
  // With "d" the target becomes a directory, and the file keeps its own name inside it.
  EXPECT_EQ(Run(&XcopyMain, "PROJ\\A.TXT INTO", "d"), 0);
  EXPECT_EQ(HostBytes(C("into/a.txt")), "alpha\r\n");
}

TEST_F(FileCommandsTest, XcopyWithPAsksForEachFileAndWithWWaitsFirst) {
  Boot();
  // The keys are used in order: the blank ends the wait of /W, "n" declines A.TXT and "y" accepts
  // B.TXT. The expected text also fixes the order of the walk, with the files of a directory
  // before those below it.
  EXPECT_EQ(Run(&XcopyMain, "PROJ NEW\\ /S /P /W", " ny"), 0);
  EXPECT_NE(output().find("Press any key to begin copying file(s)\nReading source file(s)...\n"
                          "C:\\PROJ\\A.TXT (Y/N)?N\nC:\\PROJ\\SUB\\B.TXT (Y/N)?Y\n"
                          "      1 File(s) copied"),
            std::string::npos)
      << output();
  EXPECT_FALSE(scratch_.Exists("c/new/a.txt"));
  EXPECT_EQ(HostBytes(C("new/sub/b.txt")), "beta\r\n");
}

TEST_F(FileCommandsTest, XcopyWithMCopiesArchivedFilesAndClearsTheirBit) {
  const std::string image = MakeDiskette("a.img");
  Boot("A=" + image);
  // ATTRIB succeeds on the host drive even though the cleared bit does not last there.
  ASSERT_EQ(Run(&AttribMain, "-A PROJ\\SUB\\B.TXT"), 0);
  // On a host drive the archive bit cannot be kept off; copy from the image.
  EXPECT_EQ(Run(&XcopyMain, "PROJ A:\\ /S"), 0);
  // With the bit off B.TXT and still on A.TXT, /M has one file to copy and one to pass over.
  EXPECT_EQ(Run(&AttribMain, "-A A:\\SUB\\B.TXT"), 0);
  EXPECT_EQ(Run(&XcopyMain, "A:\\ BACK\\ /S /M"), 0);
  EXPECT_EQ(HostBytes(C("back/a.txt")), "alpha\r\n");
  EXPECT_FALSE(scratch_.Exists("c/back/sub/b.txt"));
  EXPECT_EQ(Run(&AttribMain, "A:\\A.TXT"), 0);
  // The column for the archive letter is blank, so /M has cleared the bit on the source file after
  // copying it.
  EXPECT_EQ(output(), "           A:\\A.TXT\n");
  if (HaveTools()) {
    EXPECT_EQ(Fsck(image), "");
  }
}

TEST_F(FileCommandsTest, XcopyOntoAFullDisketteLeavesNoHalfCopyAndSaysSo) {
  const std::string image = MakeDiskette("a.img", platform::DisketteType::k360K);
  // 400 * 1024 is 409600 bytes, more than the 368640 of a whole 360K diskette, so the copy must
  // run out of space partway.
  scratch_.WriteFile("c/big.bin", std::string(400 * 1024, 'x'));
  Boot("A=" + image + ":360K");
  EXPECT_EQ(Run(&XcopyMain, "BIG.BIN A:\\"), 4);
  EXPECT_NE(output().find("Insufficient disk space"), std::string::npos) << output();
  // The source keeps its full size after the failed copy.
  EXPECT_EQ(HostBytes(C("big.bin")).size(), 400u * 1024);
  if (HaveTools()) {
    EXPECT_EQ(Fsck(image), "");
    // An empty listing of the root shows that the part already written was removed, entry and all.
    EXPECT_EQ(Mtools("mdir", {"-b", "-i", image, "::"}), "");
  }
}

TEST_F(FileCommandsTest, XcopyRefusals) {
  const std::string image = MakeDiskette("a.img");
  // Without write permission on the host file, the diskette counts as write protected, which the
  // case with exit code 5 needs.
  chmod(image.c_str(), 0444);
  Boot("A=" + image);
  // The exit codes differ by cause: 1 when no source file is found, 4 for a bad command line,
  // drive or pair of paths, and 5 when the disk refuses the write. The message is searched for in
  // the output, so other lines may stand around it.
  struct Case {
    const char* tail;
    int code;
    const char* message;
  } cases[] = {
      {"", 4, "Invalid number of parameters"},
      {"A B C", 4, "Invalid number of parameters"},
      {"PROJ /X", 4, "Invalid switch - /X"},
      {"NOSUCH.TXT", 1, "File not found - NOSUCH.TXT"},
      {"Q:*.* C:\\", 4, "Invalid drive specification"},
      {"PROJ PROJ\\SUB /S", 4, "Cannot perform a cyclic copy"},
      {"PROJ\\A.TXT PROJ", 4, "File cannot be copied onto itself"},
      {"PROJ\\A.TXT A:\\", 5, "Write protect error"},
      {"PROJ /D:13-40-91", 4, "Invalid date"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(&XcopyMain, c.tail), c.code) << c.tail;
    EXPECT_NE(output().find(c.message), std::string::npos) << c.tail << ": " << output();
  }
  // A.TXT was named as its own target in one of the cases and must come through with its contents
  // whole.
  EXPECT_EQ(HostBytes(C("proj/a.txt")), "alpha\r\n");
}

TEST_F(FileCommandsTest, XcopyIntoItsOwnTreeThroughAnotherLetterCopiesItOnce) {
  Boot("D=" + scratch_.PathOf("c/proj"));
  EXPECT_EQ(Run(&XcopyMain, "PROJ D:\\OUT\\ /S"), 0);
  EXPECT_EQ(HostBytes(C("proj/out/sub/b.txt")), "beta\r\n");
  // A walk that entered the OUT directory it was filling would have made a second OUT inside it.
  EXPECT_FALSE(scratch_.Exists("c/proj/out/out"));
}

TEST_F(FileCommandsTest, XcopyKeepsAReadOnlyTarget) {
  const std::string image = MakeDiskette("a.img");
  Boot("A=" + image);
  // B.TXT is stored under the name A.TXT, so that the contents tell later which file is there:
  // "beta" is the old target, "alpha" would be the new copy.
  ASSERT_EQ(Run(&XcopyMain, "PROJ\\SUB\\B.TXT A:\\A.TXT", "f"), 0);
  ASSERT_EQ(Run(&AttribMain, "+R A:\\A.TXT"), 0);
  EXPECT_EQ(Run(&XcopyMain, "PROJ\\A.TXT A:\\"), 5);
  EXPECT_NE(output().find("Access denied"), std::string::npos) << output();
  EXPECT_EQ(Mtools("mtype", {"-i", image, "::A.TXT"}), "beta\r\n");
  if (HaveTools()) {
    EXPECT_EQ(Fsck(image), "");
    // The root lists A.TXT alone, so the refused copy left no other entry behind.
    EXPECT_EQ(Mtools("mdir", {"-b", "-i", image, "::"}), "::/A.TXT\n");
  }
}

TEST_F(FileCommandsTest, XcopyWithDCopiesOnlyFilesOfThatDateOrLater) {
  Boot();
  const std::string old_file = C("proj/a.txt");
  // The first entry leaves the access time as it is and the second sets the modification time.
  // That lies a full year before the date given to /D, so the host's time zone cannot change the
  // outcome.
  struct timespec times[2] = {{0, UTIME_OMIT}, {631152000, 0}};  // 1990-01-01
  utimensat(AT_FDCWD, old_file.c_str(), times, 0);
  // B.TXT has just been written by SetUp, so its date is later than the limit and it is copied.
  EXPECT_EQ(Run(&XcopyMain, "PROJ NEW\\ /S /D:01-01-91"), 0);
  EXPECT_FALSE(scratch_.Exists("c/new/a.txt"));
  EXPECT_TRUE(scratch_.Exists("c/new/sub/b.txt"));
}

TEST_F(FileCommandsTest, AttribListsAndChangesReadOnly) {
  Boot();
  // Looks at the host's permission bits and not at what ATTRIB reports. One write bit for owner,
  // group or others is enough, and a file that cannot be read by stat counts as not writable.
  auto writable = [this] {
    struct stat info {};
    return stat(C("proj/a.txt").c_str(), &info) == 0 && (info.st_mode & 0222) != 0;
  };
  EXPECT_EQ(Run(&AttribMain, "+R PROJ\\A.TXT"), 0);
  EXPECT_FALSE(writable());
  // With /S the pattern is applied in the subdirectories as well. SUB and EMPTY match *.* too, but
  // only files are listed.
  EXPECT_EQ(Run(&AttribMain, "PROJ\\*.* /S"), 0);
  EXPECT_EQ(output(), "A    R     C:\\PROJ\\A.TXT\nA          C:\\PROJ\\SUB\\B.TXT\n");
  EXPECT_EQ(Run(&AttribMain, "-R PROJ\\A.TXT"), 0);
  EXPECT_TRUE(writable());
  EXPECT_EQ(Run(&AttribMain, "+X PROJ"), 1);
  EXPECT_EQ(output(), "Parameter format not correct - +X\n");
  EXPECT_EQ(Run(&AttribMain, "NONE.TXT"), 1);
  EXPECT_EQ(output(), "File not found - C:\\NONE.TXT\n");
}

TEST_F(FileCommandsTest, AttribLeavesHiddenFilesOfAnImageAloneUnlessToldSo) {
  const std::string image = MakeDiskette("a.img");
  Boot("A=" + image);
  ASSERT_EQ(Run(&XcopyMain, "PROJ\\A.TXT A:\\"), 0);
  ASSERT_EQ(Run(&AttribMain, "+H A:\\A.TXT"), 0);
  EXPECT_EQ(Run(&AttribMain, "+R A:\\A.TXT"), 0);
  // The hidden file is skipped with a message, yet the exit code is still 0.
  EXPECT_EQ(output(), "Not resetting hidden file A:\\A.TXT\n");
  // Taking the hidden bit off in the same command is enough for +R to go through.
  EXPECT_EQ(Run(&AttribMain, "-H +R A:\\A.TXT"), 0);
  // A bare drive letter lists the files there; the line shows A and R and no H, so both changes
  // were kept.
  EXPECT_EQ(Run(&AttribMain, "A:"), 0);
  EXPECT_EQ(output(), "A    R     A:\\A.TXT\n");
  if (HaveTools()) {
    EXPECT_EQ(Fsck(image), "");
  }
}

TEST_F(FileCommandsTest, CompReportsAgreementDifferencesAndSizes) {
  scratch_.WriteFile("c/one.txt", "abcdef");
  // Differs from ONE.TXT at two places counted from zero: offset 2 holds 'c' (63 hex) against 'X'
  // (58), and offset 5 holds 'f' (66) against 'Y' (59).
  scratch_.WriteFile("c/two.txt", "abXdeY");
  scratch_.WriteFile("c/same.txt", "abcdef");
  scratch_.WriteFile("c/short.txt", "abc");
  Boot();
  // The "n" answers the question whether to compare more files. COMP ends with 0 in each of these
  // runs, also when files differ or one is missing, so the output has to be checked.
  EXPECT_EQ(Run(&CompMain, "ONE.TXT SAME.TXT", "n"), 0);
  EXPECT_EQ(output(),
            "Comparing ONE.TXT and SAME.TXT...\nFiles compare OK\n\n"
            "Compare more files (Y/N) ? N\n");
  EXPECT_EQ(Run(&CompMain, "ONE.TXT TWO.TXT", "n"), 0);
  EXPECT_EQ(output(),
            "Comparing ONE.TXT and TWO.TXT...\n"
            "Compare error at OFFSET 2\nfile1 = 63\nfile2 = 58\n"
            "Compare error at OFFSET 5\nfile1 = 66\nfile2 = 59\n\n"
            "Compare more files (Y/N) ? N\n");
  EXPECT_EQ(Run(&CompMain, "ONE.TXT SHORT.TXT", "n"), 0);
  EXPECT_NE(output().find("Files are different sizes"), std::string::npos);
  EXPECT_EQ(Run(&CompMain, "NONE.TXT ONE.TXT", "n"), 0);
  EXPECT_NE(output().find("Can't find/open file: NONE.TXT"), std::string::npos);
}

TEST_F(FileCommandsTest, CompMatchesWildcardsWithTheSameNamesElsewhere) {
  scratch_.WriteFile("c/copy/a.txt", "alpha\r\n");
  scratch_.WriteFile("c/copy/sub/b.txt", "other\r\n");
  Boot();
  // A directory as the second argument means that each file matched is compared with the one of
  // the same name in it.
  EXPECT_EQ(Run(&CompMain, "PROJ\\*.TXT COPY", "n"), 0);
  EXPECT_NE(output().find("Comparing PROJ\\A.TXT and COPY\\A.TXT...\nFiles compare OK"),
            std::string::npos)
      << output();
  // Asked for the names when none are given.
  EXPECT_EQ(Run(&CompMain, "", "PROJ\\A.TXT\rCOPY\\A.TXT\rn"), 0);
  EXPECT_NE(output().find("Files compare OK"), std::string::npos) << output();
}

TEST_F(FileCommandsTest, TreeDrawsDirectoriesAndWithFTheirFiles) {
  Boot();
  // Each directory is drawn below its parent, indented by four columns for each level. With /F its
  // files come first, followed by a line with a bar alone. The full output is compared, so blanks
  // and empty lines count.
  struct Case {
    const char* tail;
    const char* expected;
  } cases[] = {
      {"PROJ /A", "Directory PATH listing\nC:PROJ\n\\---SUB\n    \\---EMPTY\n\n"},
      {"PROJ /F /A",
       "Directory PATH listing\nC:PROJ\n|   A.TXT\n|\n\\---SUB\n    |   B.TXT\n    |\n"
       "    \\---EMPTY\n\n"},
      {"PROJ\\SUB\\EMPTY",
       "Directory PATH listing\nC:PROJ\\SUB\\EMPTY\nNo subdirectories exist\n\n"},
      {"NOSUCH", "Invalid path - \\NOSUCH\n"},
  };
  for (const Case& c : cases) {
    (void)Run(&TreeMain, c.tail);
    EXPECT_EQ(output(), c.expected) << c.tail;
  }
  (void)Run(&TreeMain, "PROJ");
  // Without /A the branches are drawn with the line characters of the PC's character set. The
  // literal is split before EMPTY because E is a hexadecimal digit and would otherwise be read as
  // part of the \xC4 escape; the S of SUB is none.
  EXPECT_NE(output().find("\xC0\xC4\xC4\xC4SUB\n    \xC0\xC4\xC4\xC4"
                          "EMPTY"),
            std::string::npos)
      << output();
}

}  // namespace
}  // namespace korvane::testing
