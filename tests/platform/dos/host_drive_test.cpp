#include "platform/dos/host_drive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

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

// Two host names whose first alias candidate is the same, the first before
// the second in byte order.
std::pair<std::string, std::string> ClashingNames() {
  std::map<std::string, std::string> seen;
  for (int i = 0;; ++i) {
    std::string name = "report " + std::to_string(1000 + i) + ".txt";
    auto [it, added] = seen.emplace(AliasCandidate(name, false, 0), name);
    if (!added) return {it->second, name};
  }
}

// The host name behind each DOS name that a search of C:\ shows (every
// file holds its own host name).
std::map<std::string, std::string> HostNamesShown(Dos& dos) {
  uint8_t area[find_area::kSize] = {};
  std::map<std::string, std::string> shown;
  std::vector<std::string> names;
  dos.SetTransferArea(area);
  for (DosStatus s = dos.FindFirst("C:\\*.*", 0); s.ok(); s = dos.FindNext()) {
    names.emplace_back(reinterpret_cast<const char*>(area + find_area::kName));
  }
  for (const std::string& name : names) {
    auto opened = dos.Open(("C:\\" + name).c_str(), 0);
    if (!opened.ok()) continue;
    char buffer[64] = {};
    auto read = dos.Read(opened.value, buffer, sizeof buffer - 1);
    (void)dos.Close(opened.value);
    if (read.ok()) shown[std::string(buffer, read.value)] = name;
  }
  return shown;
}

// An alias once shown stays with its file for the machine's life: a name
// that would take it first in byte order comes later and gets another, and
// when the file that had the first candidate goes, the other keeps its own.
TEST(HostDriveAliasesTest, AnAliasShownStaysWhenAClashAppearsOrGoes) {
  const auto [first, second] = ClashingNames();
  ScratchDirectory scratch;
  MachineOptions options;
  options.drives = "C=" + scratch.path();
  scratch.WriteFile(second, second);
  TestMachine machine(options);
  const std::string alias = AliasCandidate(second, false, 0);
  EXPECT_EQ(HostNamesShown(machine.dos())[second], alias);

  scratch.WriteFile(first, first);
  std::map<std::string, std::string> shown = HostNamesShown(machine.dos());
  EXPECT_EQ(shown[second], alias);
  ASSERT_EQ(shown.count(first), 1u);
  EXPECT_NE(shown[first], alias);
  // A machine of its own, which never showed the second one alone, gives
  // the first candidate to the first name in byte order.
  {
    TestMachine other(options);
    EXPECT_EQ(HostNamesShown(other.dos())[first], alias);
  }
  SetTheMachine(&machine.machine());

  const std::string kept = shown[first];
  std::remove(scratch.PathOf(second).c_str());
  EXPECT_EQ(HostNamesShown(machine.dos())[first], kept);
  // The alias is free again for the file it was first shown for.
  scratch.WriteFile(second, second);
  EXPECT_EQ(HostNamesShown(machine.dos())[second], alias);
}

// The names a search of `pattern` shows, in order.
std::vector<std::string> Searched(Dos& dos, const char* pattern) {
  uint8_t area[find_area::kSize] = {};
  dos.SetTransferArea(area);
  std::vector<std::string> names;
  for (DosStatus s = dos.FindFirst(pattern, 0x10); s.ok(); s = dos.FindNext()) {
    names.emplace_back(reinterpret_cast<const char*>(area + find_area::kName));
  }
  return names;
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// What the drive makes, removes and moves, its listings follow without
// reading the directory again: after every step a search and lookups show
// what a machine that reads the directory afresh shows.
TEST(HostDriveListingsTest, ListingsFollowTheDrivesOwnChanges) {
  ScratchDirectory scratch;
  scratch.WriteFile("Notes.txt", "Notes.txt");
  scratch.WriteFile("a long name.txt", "a long name.txt");
  scratch.MakeDirectory("sub");
  usleep(60'000);  // past the clock's step, so the first listing is trusted
  MachineOptions options;
  options.drives = "C=" + scratch.path();
  TestMachine machine(options);
  Dos& dos = machine.dos();
  auto make = [&](const char* path) {
    auto made = dos.Create(path, 0);
    if (made.ok()) (void)dos.Close(made.value);
    return made.ok();
  };
  const std::string long_alias = Searched(dos, "C:\\A*.*").at(0);
  struct Step {
    const char* what;
    std::function<bool()> act;
  };
  const Step steps[] = {
      {"a new file", [&] { return make("C:\\NEW.TXT"); }},
      {"a second spelling of a shown name",
       [&] { return make("C:\\NOTES.TXT") && make("C:\\NOTES2.TXT"); }},
      {"a directory", [&] { return dos.MakeDirectory("C:\\MADE").ok(); }},
      {"a file in it", [&] { return make("C:\\MADE\\IN.TXT"); }},
      {"a rename in place", [&] { return dos.Rename("C:\\NEW.TXT", "C:\\OLD.TXT").ok(); }},
      {"a move into a subdirectory",
       [&] {
         return dos.Rename(("C:\\" + long_alias).c_str(), ("C:\\SUB\\" + long_alias).c_str()).ok();
       }},
      {"a delete", [&] { return dos.Delete("C:\\NOTES2.TXT").ok(); }},
      {"a directory removed",
       [&] { return dos.Delete("C:\\MADE\\IN.TXT").ok() && dos.RemoveDirectory("C:\\MADE").ok(); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    ASSERT_TRUE(step.act());
    const std::vector<std::string> root = Sorted(Searched(dos, "C:\\*.*"));
    const std::vector<std::string> sub = Sorted(Searched(dos, "C:\\SUB\\*.*"));
    {
      TestMachine fresh(options);
      EXPECT_EQ(Sorted(Searched(fresh.dos(), "C:\\*.*")), root);
      EXPECT_EQ(Sorted(Searched(fresh.dos(), "C:\\SUB\\*.*")), sub);
    }
    SetTheMachine(&machine.machine());
    for (const std::string& name : root) {
      EXPECT_TRUE(dos.GetAttributes(("C:\\" + name).c_str()).ok()) << name;
    }
  }
  EXPECT_TRUE(scratch.Exists("sub/a long name.txt"));
  EXPECT_TRUE(scratch.Exists("old.txt"));
}

// A search that goes on in a directory does not meet the files made in it
// meanwhile, as before; the next search does.
TEST(HostDriveListingsTest, ASearchUnderWayKeepsItsListing) {
  ScratchDirectory scratch;
  for (const char* name : {"one.txt", "two.txt", "three.txt"}) scratch.WriteFile(name, name);
  MachineOptions options;
  options.drives = "C=" + scratch.path();
  TestMachine machine(options);
  Dos& dos = machine.dos();
  uint8_t area[find_area::kSize] = {};
  dos.SetTransferArea(area);
  std::vector<std::string> seen;
  int made = 0;
  for (DosStatus s = dos.FindFirst("C:\\*.*", 0); s.ok() && made < 10; s = dos.FindNext()) {
    seen.emplace_back(reinterpret_cast<const char*>(area + find_area::kName));
    auto file = dos.Create(("C:\\COPY" + std::to_string(made++) + ".TXT").c_str(), 0);
    ASSERT_TRUE(file.ok());
    (void)dos.Close(file.value);
  }
  EXPECT_EQ(Sorted(seen), (std::vector<std::string>{"ONE.TXT", "THREE.TXT", "TWO.TXT"}));
  EXPECT_EQ(Searched(dos, "C:\\*.*").size(), 6u);
}

// What another program does to a directory after this drive changed it is
// seen once the clock's step has passed, at the latest.
TEST(HostDriveListingsTest, ChangesOfOthersAfterTheDrivesOwnAreSeen) {
  ScratchDirectory scratch;
  MachineOptions options;
  options.drives = "C=" + scratch.path();
  TestMachine machine(options);
  Dos& dos = machine.dos();
  auto made = dos.Create("C:\\MINE.TXT", 0);
  ASSERT_TRUE(made.ok());
  (void)dos.Close(made.value);
  ASSERT_EQ(Searched(dos, "C:\\*.*"), std::vector<std::string>{"MINE.TXT"});
  scratch.WriteFile("theirs.txt", "theirs");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!dos.GetAttributes("C:\\THEIRS.TXT").ok() && std::chrono::steady_clock::now() < deadline) {
    usleep(1000);
  }
  EXPECT_TRUE(dos.GetAttributes("C:\\THEIRS.TXT").ok());
  EXPECT_EQ(Sorted(Searched(dos, "C:\\*.*")), (std::vector<std::string>{"MINE.TXT", "THEIRS.TXT"}));
}

// What opening `dos_name` reads (every file holds its own host name), or
// "absent" when DOS says there is no such file.
std::string Reached(Dos& dos, const std::string& dos_name) {
  auto opened = dos.Open(dos_name.c_str(), 0);
  if (!opened.ok()) return opened.error == kErrorFileNotFound ? "absent" : "(error)";
  char buffer[64] = {};
  auto read = dos.Read(opened.value, buffer, sizeof buffer - 1);
  (void)dos.Close(opened.value);
  return read.ok() ? std::string(buffer, read.value) : "(read error)";
}

// A directory too large to read for one name: a lookup that has not listed
// it reaches the very file a search gives the name to, whatever the case of
// its host name, and a name that is not there is not there.
TEST(HostDriveListingsTest, ALookupInALargeDirectoryFindsWhatASearchShows) {
  ScratchDirectory scratch;
  scratch.MakeDirectory("big");
  // Long names make a directory large with few files.
  const std::string filler = "a file of the user whose name goes on " + std::string(160, '-');
  for (int i = 0; i < 2'500; ++i) {
    const std::string name = scratch.PathOf("big/" + filler + std::to_string(i));
    close(open(name.c_str(), O_CREAT | O_WRONLY, 0644));
  }
  struct stat st {};
  ASSERT_EQ(stat(scratch.PathOf("big").c_str(), &st), 0);
  if (st.st_size <= 64 * 1024) GTEST_SKIP() << "directories of this file system stay small";
  for (const char* name :
       {"ReadMe.txt", "MyNotes.Txt", "notes.txt", "CaMeL.tXt", "nOTES.doc", "NoTes.DOC",
        "Report.txt", "REPort.txt", "bUild.exe", "a long name.text"}) {
    scratch.WriteFile(std::string("big/") + name, name);
  }
  for (const char* name : {"MakeAll", "Build"}) {
    scratch.WriteFile(std::string("big/") + name, name);
    chmod(scratch.PathOf(std::string("big/") + name).c_str(), 0755);
  }
  const std::string alias = AliasCandidate("a long name.text", false, 0);
  const struct {
    std::string dos_name;
    std::string reached;
  } kCases[] = {
      {"README.TXT", "ReadMe.txt"},
      {"MYNOTES.TXT", "MyNotes.Txt"},
      {"NOTES.TXT", "notes.txt"},
      {"CAMEL.TXT", "CaMeL.tXt"},
      // Of two spellings the first in byte order has the name.
      {"NOTES.DOC", "NoTes.DOC"},
      {"REPORT.TXT", "REPort.txt"},
      {"MAKEALL.EXE", "MakeAll"},
      // A file's own name goes before a program's gaining ".EXE".
      {"BUILD.EXE", "bUild.exe"},
      {alias, "a long name.text"},
      {"KORVANE.SET", "absent"},
      {"MISSING.EXE", "absent"},
      {"README.DOC", "absent"},
  };
  MachineOptions options;
  options.drives = "C=" + scratch.path();
  std::vector<std::string> shown;
  {
    TestMachine searching(options);
    shown = Searched(searching.dos(), "C:\\BIG\\*.*");
    for (const auto& c : kCases) {
      EXPECT_EQ(Reached(searching.dos(), "C:\\BIG\\" + c.dos_name), c.reached) << c.dos_name;
    }
  }
  for (const auto& c : kCases) {
    const bool listed = std::find(shown.begin(), shown.end(), c.dos_name) != shown.end();
    EXPECT_EQ(listed, c.reached != "absent") << c.dos_name;
    TestMachine machine(options);
    EXPECT_EQ(Reached(machine.dos(), "C:\\BIG\\" + c.dos_name), c.reached) << c.dos_name;
    TestMachine again(options);
    auto attributes = again.dos().GetAttributes(("C:\\BIG\\" + c.dos_name).c_str());
    if (c.reached == "absent") {
      EXPECT_EQ(attributes.error, kErrorFileNotFound) << c.dos_name;
    } else {
      EXPECT_TRUE(attributes.ok()) << c.dos_name;
    }
  }
  // Many lookups in one machine, until it reads the directory: the same
  // answers all the way (an alias, looked up in the whole directory at
  // once, would read it at the first).
  TestMachine machine(options);
  for (int round = 0; round < 3; ++round) {
    for (const auto& c : kCases) {
      if (c.dos_name == alias) continue;
      EXPECT_EQ(Reached(machine.dos(), "C:\\BIG\\" + c.dos_name), c.reached)
          << c.dos_name << " in round " << round;
    }
  }

  // A name made is first looked for in the whole directory: the file of
  // mixed case is the one that is made anew, never a second spelling.
  scratch.WriteFile("big/OtHer.txt", "OtHer.txt");
  TestMachine making(options);
  auto made = making.dos().Create("C:\\BIG\\OTHER.TXT", 0);
  ASSERT_TRUE(made.ok());
  (void)making.dos().Close(made.value);
  EXPECT_EQ(scratch.ReadFile("big/OtHer.txt"), "");
  EXPECT_FALSE(scratch.Exists("big/other.txt"));
}

}  // namespace
}  // namespace platform
