/*
 * Checks how the host's environment becomes a DOS one, from the list of strings to the bytes in PC
 * memory. DosEnvironmentStrings rewrites PATH and COMSPEC through a path-mapping function,
 * EnvironmentBlock lays strings out as DOS keeps them, and the readers take them back out of
 * memory. The mapping is a stand-alone function or lambda here, so no real drive map is needed.
 */
#include "platform/process/dos_environment.h"

#include <gtest/gtest.h>

#include "tests/support/scratch_directory.h"

namespace platform {
namespace {

// A drive map of C=/ as far as names go: every host path has a DOS path.
std::string DosPathOnC(const std::string& host_path) {
  // An empty result says that no drive holds the path.
  if (host_path.starts_with("/unmapped")) return "";
  std::string dos = "C:";
  for (char c : host_path) dos += c == '/' ? '\\' : static_cast<char>(std::toupper(c));
  if (dos == "C:") dos += '\\';
  return dos;
}

TEST(DosEnvironmentStrings, ShowsPathAndComspecInDosForm) {
  struct Case {
    const char* name;
    std::vector<std::string> host;
    std::vector<std::string> dos;
  };
  // Order is part of the check: a variable that is set keeps its place, even when its empty value
  // is replaced, and a missing COMSPEC goes at the end.
  const Case cases[] = {
      {"PATH in DOS form, the host shell supplied",
       {"HOME=/home/u", "PATH=/usr/bin:/bin"},
       {"HOME=/home/u", "PATH=C:\\USR\\BIN;C:\\BIN", "COMSPEC=C:\\BIN\\SH"}},
      {"an empty COMSPEC counts as unset",
       {"COMSPEC=", "TERM=xterm"},
       {"COMSPEC=C:\\BIN\\SH", "TERM=xterm"}},
      {"a host COMSPEC is shown by its DOS path",
       {"COMSPEC=/usr/bin/bash"},
       {"COMSPEC=C:\\USR\\BIN\\BASH"}},
      {"a shell that no drive holds keeps its host path",
       {"COMSPEC=/unmapped/sh"},
       {"COMSPEC=/unmapped/sh"}},
      {"directories that no drive holds and empty entries leave PATH",
       {"PATH=/unmapped/bin::/opt/x/bin:"},
       {"PATH=C:\\OPT\\X\\BIN", "COMSPEC=C:\\BIN\\SH"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DosEnvironmentStrings(c.host, DosPathOnC), c.dos);
  }
}

TEST(DosEnvironmentStrings, ThePcsOwnInterpreterIsComspecWhenTheHostNamesNone) {
  korvane::testing::ScratchDirectory dist;
  dist.WriteFile("COMMAND.COM", "");
  dist.MakeDirectory("DOS");
  const std::string root = dist.path();
  // Knows just two places on F:, the interpreter and the DOS directory: every other path under the
  // root also comes out as F:\DOS.
  auto dos_path_of = [&root](const std::string& host) {
    return host.starts_with(root)
               ? "F:" + std::string(host.substr(root.size()) == "/COMMAND.COM" ? "\\COMMAND.COM"
                                                                               : "\\DOS")
               : DosPathOnC(host);
  };
  // The distribution's DOS directory goes in front of the host's PATH, and its COMMAND.COM takes
  // the place of /bin/sh.
  EXPECT_EQ(DosEnvironmentStrings({"PATH=/bin"}, dos_path_of, root),
            (std::vector<std::string>{"PATH=F:\\DOS;C:\\BIN", "COMSPEC=F:\\COMMAND.COM"}));
  // Without a host PATH one is added that holds the DOS directory alone.
  EXPECT_EQ(DosEnvironmentStrings({"COMSPEC="}, dos_path_of, root),
            (std::vector<std::string>{"COMSPEC=F:\\COMMAND.COM", "PATH=F:\\DOS"}));
  // A host shell named by the host keeps its place.
  EXPECT_EQ(DosEnvironmentStrings({"COMSPEC=/bin/bash"}, dos_path_of, root),
            (std::vector<std::string>{"COMSPEC=C:\\BIN\\BASH", "PATH=F:\\DOS"}));
  // KORVANE_DIST wins over the directory given as second argument, and a directory that doesn't
  // exist gives an empty string.
  EXPECT_EQ(DistributionDirectory({}, root), root);
  EXPECT_EQ(DistributionDirectory({"KORVANE_DIST=" + root}, "/nowhere"), root);
  EXPECT_EQ(DistributionDirectory({"KORVANE_DIST=/nowhere"}, "/nowhere"), "");
}

TEST(HostShell, IsComspecOrBinSh) {
  EXPECT_EQ(HostShell({}), "/bin/sh");
  EXPECT_EQ(HostShell({"COMSPEC="}), "/bin/sh");
  // COMSPECX comes first to show that the whole name must match, not just its beginning.
  EXPECT_EQ(HostShell({"COMSPECX=/bin/zsh", "COMSPEC=/bin/bash"}), "/bin/bash");
}

TEST(EnvironmentBlock, IsStringsDoubleNulCountAndProgramPath) {
  std::string program = "C:\\KORVANE\\KORVANE.EXE";
  std::vector<uint8_t> block = EnvironmentBlock({"A=1", "PATH=C:\\BIN"}, &program);
  // The length is given because the string would otherwise end at its first NUL. It adds up as 4 +
  // 12 for the strings, 1 for the second NUL, 2 for the count word (low byte first) and 23 for the
  // path with its NUL.
  std::string expected("A=1\0PATH=C:\\BIN\0\0\1\0C:\\KORVANE\\KORVANE.EXE\0", 42);
  EXPECT_EQ(std::string(block.begin(), block.end()), expected);

  // Without strings two NULs still stand, and without a program neither count nor path follows.
  std::vector<uint8_t> empty = EnvironmentBlock({}, nullptr);
  EXPECT_EQ(std::string(empty.begin(), empty.end()), std::string("\0\0", 2));
}

TEST(EnvironmentBlock, ReadsBackFromPcMemory) {
  PcMemory memory = PcMemory::CreatePrivate();
  std::string program = "C:\\X.EXE";
  std::vector<uint8_t> block = EnvironmentBlock({"COMSPEC=C:\\BIN\\SH", "PATH=C:\\BIN"}, &program);
  std::copy(block.begin(), block.end(), memory.At(0x2000, 0));
  // Reading stops at the empty string, so the count and the program path behind it are not taken
  // for variables.
  EXPECT_EQ(ReadEnvironmentStrings(memory, 0x2000),
            (std::vector<std::string>{"COMSPEC=C:\\BIN\\SH", "PATH=C:\\BIN"}));
  EXPECT_EQ(EnvironmentValue(memory, 0x2000, "PATH"), "C:\\BIN");
  EXPECT_EQ(EnvironmentValue(memory, 0x2000, "PAT"), std::nullopt);
  EXPECT_EQ(EnvironmentValue(memory, 0x2000, "HOME"), std::nullopt);
}

}  // namespace
}  // namespace platform
