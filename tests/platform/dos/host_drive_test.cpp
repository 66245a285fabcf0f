#include "platform/dos/host_drive.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "tests/support/scratch_directory.h"
#include "tests/support/test_machine.h"

namespace platform {
namespace {

using korvane::testing::ScratchDirectory;
using korvane::testing::TestMachine;

// What a search of the whole drive shows of one entry.
struct Shown {
  std::string dos_name;
  uint8_t attributes;
};

// A drive C: on a host directory whose names meet in every way that the
// clash rules settle, with links, programs without an extension, read-only
// files and entries DOS does not show. Every regular file holds its own host
// name, so that reading it tells which host file a DOS name reached.
class HostDriveNamesTest : public ::testing::Test {
 protected:
  HostDriveNamesTest() {
    for (const char* name :
         {"tool.exe", "data", "NOTES", "notes", "abc~12.txt", "a long name.text", "readme.txt"}) {
      scratch_.WriteFile(name, name);
    }
    for (const char* name : {"tool", "Run", "run", "dash", "LongProgramName"}) {
      scratch_.WriteFile(name, name);
      chmod(scratch_.PathOf(name).c_str(), 0755);
    }
    scratch_.WriteFile("locked.txt", "locked.txt");
    chmod(scratch_.PathOf("locked.txt").c_str(), 0444);
    scratch_.WriteFile(".hidden", ".hidden");
    scratch_.MakeDirectory("bin");
    symlink("dash", scratch_.PathOf("sh").c_str());
    symlink("readme.txt", scratch_.PathOf("link.txt").c_str());
    symlink("bin", scratch_.PathOf("lnkdir").c_str());
    symlink("missing", scratch_.PathOf("broken").c_str());
    mkfifo(scratch_.PathOf("pipe").c_str(), 0644);
  }

  MachineOptions Options() const {
    MachineOptions options;
    options.drives = "C=" + scratch_.path();
    options.host_directory = scratch_.path();
    return options;
  }

  // What reading the file `dos_name` gives, in a machine of its own.
  std::string ContentsOf(const std::string& dos_name) const {
    TestMachine machine(Options());
    auto opened = machine.dos().Open(dos_name.c_str(), 0);
    if (!opened.ok()) return "(error " + std::to_string(opened.error) + ")";
    char buffer[64] = {};
    auto read = machine.dos().Read(opened.value, buffer, sizeof buffer - 1);
    (void)machine.dos().Close(opened.value);
    return read.ok() ? std::string(buffer, read.value) : "(read error)";
  }

  // The whole directory as a search shows it, keyed by the host name behind
  // each entry (for links, the name of the link).
  std::map<std::string, Shown> Search() const {
    TestMachine machine(Options());
    Dos& dos = machine.dos();
    uint8_t area[find_area::kSize] = {};
    dos.SetTransferArea(area);
    std::map<std::string, Shown> shown;
    std::map<std::string, std::string> directories = {{"BIN", "bin"}, {"LNKDIR", "lnkdir"}};
    for (DosStatus s = dos.FindFirst("C:\\*.*", 0x16); s.ok(); s = dos.FindNext()) {
      std::string name = reinterpret_cast<const char*>(area + find_area::kName);
      uint8_t attributes = area[find_area::kAttribute];
      std::string host = (attributes & kAttributeDirectory) ? directories[name] : ContentsOf(name);
      if (host == "readme.txt" && name == "LINK.TXT") host = "link.txt";
      if (host == "dash" && name == "SH.EXE") host = "sh";
      shown[host] = {name, attributes};
    }
    return shown;
  }

  ScratchDirectory scratch_;
};

TEST_F(HostDriveNamesTest, ASearchShowsEachEntryUnderItsRuledName) {
  std::map<std::string, Shown> shown = Search();
  const std::map<std::string, Shown> expected = {
      {"tool.exe", {"TOOL.EXE", kAttributeArchive}},
      {"data", {"DATA", kAttributeArchive}},
      {"NOTES", {"NOTES", kAttributeArchive}},
      {"abc~12.txt", {"ABC~12.TXT", kAttributeArchive}},
      {"readme.txt", {"README.TXT", kAttributeArchive}},
      {"Run", {"RUN.EXE", kAttributeArchive}},
      {"dash", {"DASH.EXE", kAttributeArchive}},
      {"sh", {"SH.EXE", kAttributeArchive}},
      {"link.txt", {"LINK.TXT", kAttributeArchive}},
      {"locked.txt", {"LOCKED.TXT", kAttributeArchive | kAttributeReadOnly}},
      {"bin", {"BIN", kAttributeDirectory}},
      {"lnkdir", {"LNKDIR", kAttributeDirectory}},
  };
  for (const auto& [host, want] : expected) {
    ASSERT_TRUE(shown.count(host)) << host;
    EXPECT_EQ(shown[host].dos_name, want.dos_name) << host;
    EXPECT_EQ(shown[host].attributes, want.attributes) << host;
  }
  // Those that lost their name to another, and the long names, are aliased.
  for (const char* host : {"tool", "run", "notes", "a long name.text", "LongProgramName"}) {
    ASSERT_TRUE(shown.count(host)) << host;
    EXPECT_NE(shown[host].dos_name.find('~'), std::string::npos) << host;
  }
  EXPECT_EQ(shown["tool"].dos_name.substr(shown["tool"].dos_name.size() - 4), ".EXE");
  ASSERT_TRUE(shown.count(".hidden"));
  EXPECT_EQ(shown[".hidden"].attributes, kAttributeArchive | kAttributeHidden);
  EXPECT_FALSE(shown.count("broken"));
  EXPECT_FALSE(shown.count("pipe"));
  EXPECT_EQ(shown.size(), expected.size() + 6);
}

// A machine that has not searched the directory looks names up without the
// whole listing; it must reach the very entries a search shows, with their
// attributes, both ways.
TEST_F(HostDriveNamesTest, LookupsWithoutASearchAgreeWithIt) {
  for (const auto& [host, shown] : Search()) {
    std::string dos_path = "C:\\" + shown.dos_name;
    {
      TestMachine machine(Options());
      EXPECT_EQ(machine.dos().DosPathOf(scratch_.PathOf(host)), dos_path) << host;
    }
    {
      TestMachine machine(Options());
      auto attributes = machine.dos().GetAttributes(dos_path.c_str());
      ASSERT_TRUE(attributes.ok()) << dos_path;
      EXPECT_EQ(attributes.value, shown.attributes) << dos_path;
    }
    {
      TestMachine machine(Options());
      EXPECT_EQ(machine.dos().HostPath(dos_path.c_str()), scratch_.PathOf(host)) << dos_path;
    }
    if (!(shown.attributes & kAttributeDirectory)) {
      std::string expected = host == "sh" ? "dash" : host == "link.txt" ? "readme.txt" : host;
      EXPECT_EQ(ContentsOf(dos_path), expected) << dos_path;
    }
  }
  TestMachine machine(Options());
  EXPECT_EQ(machine.dos().DosPathOf(scratch_.PathOf("broken")), "");
  EXPECT_EQ(machine.dos().DosPathOf(scratch_.PathOf("pipe")), "");
  EXPECT_EQ(machine.dos().GetAttributes("C:\\BROKEN").error, kErrorFileNotFound);
  EXPECT_EQ(machine.dos().GetAttributes("C:\\PIPE").error, kErrorFileNotFound);
  EXPECT_EQ(machine.dos().GetAttributes("C:\\NONE~00.TXT").error, kErrorFileNotFound);
}

}  // namespace
}  // namespace platform
