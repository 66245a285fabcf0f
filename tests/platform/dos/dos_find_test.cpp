/*
 * Runs DOS find first/next searches against a drive in memory and against a host directory, and
 * checks the names, attributes, sizes and errors they give. A search keeps its place in the
 * transfer area set at the time of the call: FindFirst fills it and FindNext goes on from it. Code
 * that mixes searches must therefore set the right area again before it continues one. FindAll
 * runs a whole search in an area of its own, and most tests compare its results, as a list where
 * the order is known and as a set where the host decides it.
 */
#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/dos/memory_drive.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_machine.h"

namespace platform {
namespace {

using korvane::testing::ScratchDirectory;
using korvane::testing::TestMachine;

// A copy of one answer, needed because the next FindNext overwrites the transfer area.
struct Found {
  std::string name;
  uint8_t attributes;
  uint32_t size;
};

// Every entry that find first/next gives for `pattern` and `mask`, and the
// error that ended the search.
std::vector<Found> FindAll(Dos& dos, const char* pattern, uint8_t mask, uint16_t* end = nullptr) {
  // The area is local and stays set in `dos` after the return, so a caller must set its own area
  // before it calls FindNext.
  uint8_t area[find_area::kSize] = {};
  dos.SetTransferArea(area);
  std::vector<Found> found;
  DosStatus status = dos.FindFirst(pattern, mask);
  while (status.ok()) {
    uint32_t size;
    // The size is copied out by bytes because its offset in the area need not suit a 32-bit
    // access.
    std::memcpy(&size, area + find_area::kFileSize, 4);
    found.push_back({reinterpret_cast<const char*>(area + find_area::kName),
                     area[find_area::kAttribute], size});
    status = dos.FindNext();
  }
  // A failed FindFirst skips the loop, so this is its error as well as that of the last FindNext.
  if (end) *end = status.error;
  return found;
}

// Drops the order and merges duplicates, for host directories whose order is not fixed.
std::set<std::string> Names(const std::vector<Found>& found) {
  std::set<std::string> names;
  for (const Found& f : found) names.insert(f.name);
  return names;
}

// A drive C: in memory with entries of every kind, in a known order.
class MemoryFindTest : public ::testing::Test {
 protected:
  MemoryFindTest() : machine_(Options()) {
    // The order of these calls matters: the mask test expects the names in the order in which they
    // are added.
    auto drive = std::make_unique<MemoryDrive>();
    drive->AddFile("README.TXT", "hello");
    drive->AddFile("WP.EXE", "MZ");
    drive->AddFile("NOEXT", "");
    drive->AddFile("HIDDEN.SYS", "", kAttributeHidden | kAttributeSystem);
    drive->AddFile("SECRET.DAT", "", kAttributeHidden);
    drive->AddFile("LOCKED.TXT", "x", kAttributeReadOnly);
    drive->AddDirectory("DOCS");
    drive->AddDirectory("EMPTY");
    drive->AddFile("DOCS\\LETTER.DOC", "dear");
    drive->AddFile("VOLUME", "", kAttributeVolume);
    // Drives count from 0 for A:, so 2 is C:. Selecting it lets patterns without a drive letter,
    // such as DOCS\*.DOC, find their way.
    dos().Mount(2, std::move(drive));
    dos().SelectDrive(2);
  }
  static MachineOptions Options() {
    MachineOptions options;
    options.drives = "";
    return options;
  }
  Dos& dos() { return machine_.dos(); }

  TestMachine machine_;
};

TEST_F(MemoryFindTest, MasksChooseWhatIsReturned) {
  struct Case {
    const char* pattern;
    uint8_t mask;
    std::vector<std::string> names;  // in drive order
  };
  // Hidden, system and directory entries appear only when the mask has every one of those bits
  // that they carry. Mask 0x02 thus gives SECRET.DAT but not HIDDEN.SYS, which is a system file
  // too. Read-only and archive bits hold nothing back, so LOCKED.TXT appears at 0x00. Mask 0x08
  // alone gives just the volume label. With 0x80 set the usual rule still holds and an entry must
  // also share a bit: 0x92 adds SECRET.DAT to the directories, but leaves out HIDDEN.SYS and plain
  // files.
  const Case cases[] = {
      {"C:\\*.*", 0x00, {"README.TXT", "WP.EXE", "NOEXT", "LOCKED.TXT"}},
      {"C:\\*.*", 0x10, {"README.TXT", "WP.EXE", "NOEXT", "LOCKED.TXT", "DOCS", "EMPTY"}},
      {"C:\\*.*",
       0x16,
       {"README.TXT", "WP.EXE", "NOEXT", "HIDDEN.SYS", "SECRET.DAT", "LOCKED.TXT", "DOCS",
        "EMPTY"}},
      {"C:\\*.*", 0x02, {"README.TXT", "WP.EXE", "NOEXT", "SECRET.DAT", "LOCKED.TXT"}},
      {"C:\\*.*",
       0x37,
       {"README.TXT", "WP.EXE", "NOEXT", "HIDDEN.SYS", "SECRET.DAT", "LOCKED.TXT", "DOCS",
        "EMPTY"}},
      {"C:\\*.*", 0x08, {"VOLUME"}},
      {"C:\\*.*",
       0x3F,
       {"README.TXT", "WP.EXE", "NOEXT", "HIDDEN.SYS", "SECRET.DAT", "LOCKED.TXT", "DOCS", "EMPTY",
        "VOLUME"}},
      {"C:\\*.EXE", 0x00, {"WP.EXE"}},
      {"C:\\*", 0x10, {"NOEXT", "DOCS", "EMPTY"}},
      {"C:\\????????.???", 0x00, {"README.TXT", "WP.EXE", "NOEXT", "LOCKED.TXT"}},
      {"C:\\R?ADME.*", 0x00, {"README.TXT"}},
      {"C:\\DOCS\\*.*", 0x10, {".", "..", "LETTER.DOC"}},
      // This layer's own bit: only the entries that share a bit with the mask.
      {"C:\\*.*", 0x90, {"DOCS", "EMPTY"}},
      {"C:\\DOCS\\*.*", 0x90, {".", ".."}},
      {"C:\\*.*", 0x92, {"SECRET.DAT", "DOCS", "EMPTY"}},
      {"C:\\*.*", 0x81, {"LOCKED.TXT"}},
      {"C:\\DOCS\\*.*", 0x00, {"LETTER.DOC"}},
      {"DOCS\\*.DOC", 0x00, {"LETTER.DOC"}},
      {"C:\\EMPTY\\*.*", 0x10, {".", ".."}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names;
    for (const Found& f : FindAll(dos(), c.pattern, c.mask)) names.push_back(f.name);
    // The mask is widened to int so that it prints as a number and not as a character.
    EXPECT_EQ(names, c.names) << c.pattern << " mask " << int{c.mask};
  }
}

TEST_F(MemoryFindTest, AnswersCarryAttributesAndSizes) {
  // Mask 0x16 asks for hidden, system and directory entries, so that the names looked up below are
  // among the answers.
  std::vector<Found> found = FindAll(dos(), "C:\\*.*", 0x16);
  auto at = [&](const std::string& name) {
    return *std::find_if(found.begin(), found.end(),
                         [&](const Found& f) { return f.name == name; });
  };
  EXPECT_EQ(at("README.TXT").size, 5u);
  // A file added without attributes gets the archive bit; one added with attributes, like
  // LOCKED.TXT, carries exactly those.
  EXPECT_EQ(at("README.TXT").attributes, kAttributeArchive);
  EXPECT_EQ(at("LOCKED.TXT").attributes, kAttributeReadOnly);
  EXPECT_EQ(at("HIDDEN.SYS").attributes, kAttributeHidden | kAttributeSystem);
  EXPECT_EQ(at("DOCS").attributes, kAttributeDirectory);
  EXPECT_EQ(at("DOCS").size, 0u);
}

TEST_F(MemoryFindTest, EndsAndMissesGiveDosErrors) {
  struct Case {
    const char* pattern;
    uint8_t mask;
    uint16_t error;
  };
  // A wildcard without a match gives "no more files", while a plain name without one gives "file
  // not found". A missing directory, a file used as a directory and an unknown drive all give
  // "path not found".
  const Case cases[] = {
      {"C:\\*.*", 0x00, kErrorNoMoreFiles},    // at the end of a search
      {"C:\\*.XYZ", 0x00, kErrorNoMoreFiles},  // no match for a wildcard
      {"C:\\EMPTY\\*.TXT", 0x00, kErrorNoMoreFiles},
      {"C:\\EMPTY\\*.*", 0x00, kErrorNoMoreFiles},  // only the dot entries, not asked for
      {"C:\\MISSING.TXT", 0x00, kErrorFileNotFound},
      {"C:\\NOPE\\*.*", 0x00, kErrorPathNotFound},
      {"C:\\README.TXT\\*.*", 0x00, kErrorPathNotFound},
      {"Q:\\*.*", 0x00, kErrorPathNotFound},
  };
  for (const Case& c : cases) {
    uint16_t end = 0;
    FindAll(dos(), c.pattern, c.mask, &end);
    EXPECT_EQ(end, c.error) << c.pattern;
    // The extended error is read straight after the search, before another call can replace it.
    EXPECT_EQ(dos().GetExtendedError().code, c.error) << c.pattern;
  }
}

TEST_F(MemoryFindTest, ACopiedAreaGoesOnAndNestedSearchesKeepTheirPlace) {
  uint8_t first[find_area::kSize] = {};
  dos().SetTransferArea(first);
  ASSERT_TRUE(dos().FindFirst("C:\\*.*", 0x10).ok());
  EXPECT_STREQ(reinterpret_cast<char*>(first + find_area::kName), "README.TXT");
  uint8_t copy[find_area::kSize];
  // The place is held in the area's bytes, so the copy is a second search that moves on by itself.
  // Both must give WP.EXE next, the entry after README.TXT.
  std::memcpy(copy, first, sizeof copy);

  // A search of another directory in between, in its own area.
  EXPECT_EQ(FindAll(dos(), "C:\\DOCS\\*.*", 0x00).size(), 1u);

  // FindAll has left its own area set, so the copy must be set before the search goes on.
  dos().SetTransferArea(copy);
  ASSERT_TRUE(dos().FindNext().ok());
  EXPECT_STREQ(reinterpret_cast<char*>(copy + find_area::kName), "WP.EXE");
  dos().SetTransferArea(first);
  ASSERT_TRUE(dos().FindNext().ok());
  EXPECT_STREQ(reinterpret_cast<char*>(first + find_area::kName), "WP.EXE");

  // An area of zeros holds no search, and FindNext has to answer with an error and not with an
  // entry.
  uint8_t blank[find_area::kSize] = {};
  dos().SetTransferArea(blank);
  EXPECT_EQ(dos().FindNext().error, kErrorNoMoreFiles);

  // A find first that finds nothing leaves an area that goes on nowhere.
  dos().SetTransferArea(first);
  // This area still held a live search that stood at WP.EXE. The failed FindFirst must end it, or
  // the FindNext below would give the entry after that.
  EXPECT_EQ(dos().FindFirst("C:\\*.XYZ", 0).error, kErrorNoMoreFiles);
  EXPECT_EQ(dos().FindNext().error, kErrorNoMoreFiles);
}

// Searches `directory` and every directory below it as a drive search
// does, each level in its own area; returns the files found.
int SearchTree(Dos& dos, const std::string& directory) {
  uint8_t area[find_area::kSize] = {};
  int files = 0;
  dos.SetTransferArea(area);
  // The area is set again before each FindNext because a recursive call leaves a deeper level's
  // area in place.
  for (DosStatus s = dos.FindFirst((directory + "\\*.*").c_str(), 0x10); s.ok();
       dos.SetTransferArea(area), s = dos.FindNext()) {
    std::string name = reinterpret_cast<const char*>(area + find_area::kName);
    if (area[find_area::kAttribute] & kAttributeDirectory) {
      // Going into "." or ".." would search the same directories without end.
      if (name[0] != '.') files += SearchTree(dos, directory + "\\" + name);
    } else {
      ++files;
    }
  }
  return files;
}

TEST(FindTest, AWholeDriveSearchKeepsEveryLevelsPlace) {
  // Far more directories below each top directory than searches keep
  // listings for: every level goes on where it was after the levels below.
  MachineOptions options;
  options.drives = "";
  TestMachine machine(options);
  auto drive = std::make_unique<MemoryDrive>();
  for (int top = 0; top < 3; ++top) {
    // Each top directory holds 150 subdirectories with one file each. LAST.TXT is added after
    // them, so it is counted only if the top level's search is still in place after 150 descents.
    for (int i = 0; i < 150; ++i) {
      drive->AddFile("TOP" + std::to_string(top) + "\\S" + std::to_string(i) + "\\F.TXT", "");
    }
    drive->AddFile("TOP" + std::to_string(top) + "\\LAST.TXT", "");
  }
  drive->AddFile("ROOT.TXT", "");
  machine.dos().Mount(2, std::move(drive));
  // 150 files in the subdirectories and LAST.TXT make 151 for each of three tops, and ROOT.TXT
  // brings the total to 454.
  EXPECT_EQ(SearchTree(machine.dos(), "C:"), 3 * 151 + 1);
}

// Drive C: on a host directory.
class HostFindTest : public ::testing::Test {
 protected:
  // Drive C: and host_directory are the same directory here, and tests below use names without a
  // drive or path and expect them to be found in it.
  MachineOptions Options() {
    MachineOptions options;
    options.drives = "C=" + scratch_.path();
    options.host_directory = scratch_.path();
    return options;
  }

  ScratchDirectory scratch_;
};

TEST_F(HostFindTest, HostEntriesAsDosShowsThem) {
  scratch_.WriteFile("readme.txt", "12345");
  scratch_.WriteFile("Makefile", "all:");
  // An executable without an extension is shown as WP.EXE. The executable run.sh keeps its own
  // extension, and Makefile, not being executable, gets none.
  scratch_.WriteFile("wp", "#!/bin/sh\n");
  chmod(scratch_.PathOf("wp").c_str(), 0755);
  scratch_.WriteFile("run.sh", "#!/bin/sh\n");
  chmod(scratch_.PathOf("run.sh").c_str(), 0755);
  scratch_.WriteFile(".profile", "x");
  scratch_.WriteFile("locked.txt", "x");
  chmod(scratch_.PathOf("locked.txt").c_str(), 0444);
  scratch_.WriteFile("a long name.text", "x");
  scratch_.MakeDirectory("Sub");
  scratch_.MakeDirectory(".config");
  // Links are shown as what they lead to: link.txt has the size of readme.txt, linkdir is a
  // directory, and the link to nothing is left out.
  symlink("readme.txt", scratch_.PathOf("link.txt").c_str());
  symlink("Sub", scratch_.PathOf("linkdir").c_str());
  symlink("missing", scratch_.PathOf("broken").c_str());
  mkfifo(scratch_.PathOf("pipe").c_str(), 0644);
  int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string socket_path = scratch_.PathOf("sock");
  // The address starts as zeros and one byte is held back, so the path stays terminated. bind then
  // creates the socket's entry in the directory.
  std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  TestMachine machine(Options());
  std::vector<Found> found = FindAll(machine.dos(), "C:\\*.*", 0x16);
  close(sock);
  // Gives null for a name that was not found, so the tests assert on the pointer before using it.
  // The pointers lead into `found`, which must stay unchanged while they are in use.
  auto at = [&](const std::string& name) -> const Found* {
    auto it =
        std::find_if(found.begin(), found.end(), [&](const Found& f) { return f.name == name; });
    return it == found.end() ? nullptr : &*it;
  };
  ASSERT_TRUE(at("README.TXT"));
  EXPECT_EQ(at("README.TXT")->size, 5u);
  EXPECT_EQ(at("README.TXT")->attributes, kAttributeArchive);
  ASSERT_TRUE(at("MAKEFILE"));
  ASSERT_TRUE(at("WP.EXE"));
  ASSERT_TRUE(at("RUN.SH"));
  ASSERT_TRUE(at("SUB"));
  EXPECT_EQ(at("SUB")->attributes, kAttributeDirectory);
  ASSERT_TRUE(at("LINK.TXT"));
  EXPECT_EQ(at("LINK.TXT")->size, 5u);
  ASSERT_TRUE(at("LINKDIR"));
  EXPECT_EQ(at("LINKDIR")->attributes, kAttributeDirectory);
  ASSERT_TRUE(at("LOCKED.TXT"));
  EXPECT_EQ(at("LOCKED.TXT")->attributes, kAttributeArchive | kAttributeReadOnly);
  EXPECT_FALSE(at("PIPE"));
  EXPECT_FALSE(at("SOCK"));
  EXPECT_FALSE(at("BROKEN"));
  const Found* profile = nullptr;
  for (const Found& f : found) {
    // Only the start of the alias is checked; what follows the tilde is left open.
    if (f.name.rfind("PROFI~", 0) == 0) profile = &f;
  }
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->attributes, kAttributeArchive | kAttributeHidden);
  // Eight names checked above and .profile make nine, and the last two bring it to 11. A pipe,
  // socket or broken link that slipped through under another name would raise the count.
  EXPECT_EQ(found.size(), 11u);  // those above, the long name and .config

  // Plain files only: no directories, no hidden dotfile.
  std::set<std::string> plain = Names(FindAll(machine.dos(), "C:\\*.*", 0x00));
  EXPECT_FALSE(plain.count("SUB"));
  EXPECT_FALSE(plain.count(profile->name));
  EXPECT_TRUE(plain.count("LOCKED.TXT"));
}

TEST_F(HostFindTest, RootsHaveNoDotEntriesAndSubdirectoriesDo) {
  scratch_.MakeDirectory("sub");
  TestMachine machine(Options());
  EXPECT_EQ(Names(FindAll(machine.dos(), "C:\\*.*", 0x10)), std::set<std::string>{"SUB"});
  uint16_t end = 0;
  EXPECT_EQ(Names(FindAll(machine.dos(), "C:\\SUB\\*.*", 0x10, &end)),
            (std::set<std::string>{".", ".."}));
  EXPECT_EQ(end, kErrorNoMoreFiles);
  // Dot entries are directories, so mask 0x00 leaves nothing to return. The directory exists, and
  // the answer is therefore "no more files" and not a path error.
  FindAll(machine.dos(), "C:\\SUB\\*.*", 0x00, &end);
  EXPECT_EQ(end, kErrorNoMoreFiles);
}

TEST_F(HostFindTest, LookupsAcceptAliasesAndNamesStayAcrossMachines) {
  // A name with a space and more than eight letters has no direct DOS form and must be given an
  // alias.
  scratch_.WriteFile("quarterly report.txt", "q1");
  std::string alias;
  {
    TestMachine machine(Options());
    std::vector<Found> found = FindAll(machine.dos(), "*.TXT", 0x00);
    ASSERT_EQ(found.size(), 1u);
    alias = found[0].name;
    uint16_t handle = 0;
    auto opened = machine.dos().Open(alias.c_str(), 0);
    ASSERT_TRUE(opened.ok());
    handle = opened.value;
    // The file holds two bytes, so a read of four returns 2, and the zeroed buffer ends the string
    // for the comparison.
    char buffer[4] = {};
    EXPECT_EQ(machine.dos().Read(handle, buffer, 4).value, 2u);
    EXPECT_STREQ(buffer, "q1");
    EXPECT_TRUE(machine.dos().Close(handle).ok());
  }
  // These files are added between the two machines. A new machine must still give the first file
  // the same alias, although another long name now needs one too.
  scratch_.WriteFile("another long name.txt", "");
  scratch_.WriteFile("b.txt", "");
  TestMachine machine(Options());
  std::set<std::string> names = Names(FindAll(machine.dos(), "*.TXT", 0x00));
  EXPECT_TRUE(names.count(alias));
  EXPECT_EQ(names.size(), 3u);
}

TEST_F(HostFindTest, ChangesMadeThroughDosShowAtOnce) {
  TestMachine machine(Options());
  Dos& dos = machine.dos();
  // Searching the empty directory first gives the driver a listing that the files created below
  // make out of date.
  EXPECT_TRUE(FindAll(dos, "*.*", 0x00).empty());
  for (const char* name : {"ONE.TXT", "TWO.TXT", "THREE.TXT"}) {
    auto created = dos.Create(name, 0);
    ASSERT_TRUE(created.ok());
    EXPECT_EQ(dos.Write(created.value, "abc", 3).value, 3u);
    EXPECT_TRUE(dos.Close(created.value).ok());
    // The search runs after every create, so an answer from an older listing would miss the new
    // name.
    EXPECT_TRUE(Names(FindAll(dos, "*.*", 0x00)).count(name)) << name;
  }
  EXPECT_TRUE(dos.Delete("TWO.TXT").ok());
  EXPECT_EQ(Names(FindAll(dos, "*.*", 0x00)), (std::set<std::string>{"ONE.TXT", "THREE.TXT"}));
  // A file rewritten outside DOS shows its new size on the next search.
  scratch_.WriteFile("one.txt", "longer contents");
  std::vector<Found> found = FindAll(dos, "ONE.TXT", 0x00);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].size, 15u);
}

// More directories than stay open at once: answers from the listings that
// were closed meanwhile are still right and fresh, a search begun in one of
// them goes on, and the open directories stay few.
TEST_F(HostFindTest, ListingsOfManyDirectoriesAnswerAfterTheyAreClosed) {
  constexpr int kDirectories = 100;
  for (int i = 0; i < kDirectories; ++i) {
    std::string directory = "d" + std::to_string(i);
    scratch_.MakeDirectory(directory);
    // The size equals the directory's number, so an answer from the wrong listing gives itself
    // away: D42\A.TXT must have 42 bytes.
    scratch_.WriteFile(directory + "/a.txt", std::string(static_cast<size_t>(i), 'x'));
  }
  scratch_.WriteFile("d0/b.txt", "bb");
  usleep(100'000);  // past the window in which a listing is not trusted
  TestMachine machine(Options());
  Dos& dos = machine.dos();
  // The count includes the dot entries and the descriptor that opendir itself uses. Both counts
  // carry the same extra, so it drops out of the difference.
  auto open_descriptors = [] {
    int count = 0;
    if (DIR* fds = opendir("/proc/self/fd")) {
      while (readdir(fds) != nullptr) ++count;
      closedir(fds);
    }
    return count;
  };
  const int before = open_descriptors();
  uint8_t kept[find_area::kSize] = {};
  // This search begins before the others and is left waiting, so that its listing is among those
  // closed while 100 directories are visited.
  dos.SetTransferArea(kept);
  ASSERT_TRUE(dos.FindFirst("C:\\D0\\*.TXT", 0x00).ok());
  // The host decides whether A.TXT or B.TXT comes first, so the test notes which one it got and
  // expects the other later.
  const bool b_first =
      std::strcmp(reinterpret_cast<const char*>(kept + find_area::kName), "B.TXT") == 0;
  // The second round returns to directories whose listings were closed during the first.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < kDirectories; ++i) {
      std::string pattern = "C:\\D" + std::to_string(i) + "\\A.TXT";
      std::vector<Found> found = FindAll(dos, pattern.c_str(), 0x00);
      ASSERT_EQ(found.size(), 1u) << pattern;
      EXPECT_EQ(found[0].size, static_cast<uint32_t>(i)) << pattern;
    }
  }
  // With 100 directories visited, a rise of less than 80 shows that they were not all kept open.
  EXPECT_LT(open_descriptors() - before, 80);
  // The rewrite changes the file's size but adds no name, so a size remembered from the listing
  // would still be 2.
  scratch_.WriteFile("d0/b.txt", "grown");
  dos.SetTransferArea(kept);
  ASSERT_TRUE(dos.FindNext().ok());
  EXPECT_STREQ(reinterpret_cast<const char*>(kept + find_area::kName), b_first ? "A.TXT" : "B.TXT");
  uint32_t size;
  std::memcpy(&size, kept + find_area::kFileSize, 4);
  // If B.TXT came first, the remaining file is the empty A.TXT of directory 0; otherwise it is
  // B.TXT with the five bytes of "grown".
  EXPECT_EQ(size, b_first ? 0u : 5u);
  auto opened = dos.Open("C:\\D1\\A.TXT", 0);
  ASSERT_TRUE(opened.ok());
  char buffer[4] = {};
  // D1\A.TXT holds one byte, so a read of four returns 1 and shows that opening a file works after
  // the closings as well.
  EXPECT_EQ(dos.Read(opened.value, buffer, sizeof buffer).value, 1u);
  (void)dos.Close(opened.value);
}

}  // namespace
}  // namespace platform
