// The product list: its line kinds, the records it loads, the matching of
// directory entries and the order of the found list; and the Program
// Finder's walk over drives built for the test and over this host's
// programs.

#include "install/product_list.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "install/drive_search.h"
#include "install/installer_heap.h"
#include "platform/dos/memory_drive.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_machine.h"

namespace korvane {
namespace {

using install::DriveList;
using install::FinderRun;
using install::FoundProgram;
using install::PathText;
using install::ProductList;
using install::ProductRecord;
using testing::ScratchDirectory;
using testing::TestMachine;

struct ParseCase {
  const char* line;
  bool continuing;
  bool complete;
  const char* program;
  const char* companion;
  const char* title;
  bool listFirst;
  const char* start;
};

TEST(ProductLineTest, EveryLineKind) {
  ProductRecord previous{};
  previous.programFile.Assign("DB.EXE");
  const ParseCase cases[] = {
      {"WP.EXE,WP.EXE,Word Processor,Y", false, true, "WP.EXE", "WP.EXE", "Word Processor", true,
       ""},
      {"calc.exe,calc.ovl,Spreadsheet 2,n,calc.bat", false, true, "CALC.EXE", "CALC.OVL",
       "Spreadsheet 2", false, "CALC.BAT"},
      {"DB.EXE*anything", false, false, "DB.EXE", "", "", false, ""},
      {",DB3.OVL,Database III,y", false, true, "DB.EXE", "DB3.OVL", "Database III", true, ""},
      // The line after a group head: its first character is skipped, whatever it is.
      {"xDB4.OVL,Database IV,N", true, true, "", "DB4.OVL", "Database IV", false, ""},
      // Fields are cut: 12 characters of a name, 40 of a title.
      {"ABCDEFGHIJKLMN.EXE,COMPANIONFILE.X,A title that is longer than forty characters,Y", false,
       true, "ABCDEFGHIJKL", "COMPANIONFIL", "A title that is longer than forty charac", true, ""},
      // A line that ends right after its flag has no start file; a missing
      // flag clears listFirst.
      {"A.EXE,B.EXE,Title,Y,", false, true, "A.EXE", "B.EXE", "Title", true, ""},
      {"A.EXE,B.EXE,Title", false, true, "A.EXE", "B.EXE", "Title", false, ""},
  };
  for (const ParseCase& c : cases) {
    ProductRecord record{};
    EXPECT_EQ(install::ParseProductLine(c.line, c.continuing, &previous, record), c.complete)
        << c.line;
    if (!c.continuing) {
      EXPECT_EQ(record.programFile.view(), c.program) << c.line;
    }
    EXPECT_EQ(record.companionFile.view(), c.companion) << c.line;
    EXPECT_EQ(record.title.view(), c.title) << c.line;
    EXPECT_EQ(record.listFirst, c.listFirst) << c.line;
    EXPECT_EQ(record.startFile.view(), c.start) << c.line;
  }
}

// A machine with drive C: a scratch directory (the current directory), and
// the installer's heap.
class FinderTest : public ::testing::Test {
 protected:
  FinderTest() : machine_(Options()) {
    (void)machine_.dos().LoadProgram("C:\\INSTALL.EXE", "");
    (void)machine_.dos().Resize(machine_.dos().CurrentPsp(), 0x0800);
    install::CreateInstallerHeap();
  }

  platform::MachineOptions Options() {
    platform::MachineOptions options;
    options.drives = "C=" + dir_.path() + ";D=" + dir_.PathOf("d");
    dir_.MakeDirectory("d");
    options.host_directory = dir_.path();
    return options;
  }

  void Touch(const std::string& relative) { dir_.WriteFile(relative, relative); }

  // The found list as "title in directory" lines.
  static std::vector<std::string> Found(const FinderRun& run) {
    std::vector<std::string> lines;
    for (const FoundProgram* f = run.found.head; f != nullptr; f = f->next) {
      lines.push_back(std::string(f->product->title.view()) + " in " +
                      std::string(f->directory.view()));
    }
    return lines;
  }

  static DriveList Drives(const char* letters) {
    DriveList drives;
    std::fill(std::begin(drives.letters), std::end(drives.letters), ' ');
    std::copy(letters, letters + std::strlen(letters), drives.letters);
    return drives;
  }

  ScratchDirectory dir_;
  TestMachine machine_;
};

TEST_F(FinderTest, TheShippedListLoadsWhole) {
  dir_.CopyIn(std::string(KORVANE_SOURCE_DIR) + "/data/PRODUCT.LST", "PRODUCT.LST");
  ProductList list;
  ASSERT_TRUE(install::LoadProductList(list));
  int records = 0;
  for (const ProductRecord* r = list.head; r != nullptr; r = r->next) {
    ++records;
    EXPECT_FALSE(r->programFile.empty());
    EXPECT_FALSE(r->companionFile.empty()) << r->programFile.view();
    EXPECT_FALSE(r->title.empty()) << r->programFile.view();
    EXPECT_TRUE(r->programFile.view().ends_with(".EXE")) << r->programFile.view();
  }
  EXPECT_GE(records, 100);
  install::FreeProductList(list);
}

TEST_F(FinderTest, AnEmptyListLoadsAndAMissingOneFails) {
  ProductList list;
  // No file: the load fails (its message has been shown for 4 seconds).
  EXPECT_FALSE(install::LoadProductList(list));
  dir_.WriteFile("PRODUCT.LST", "");
  EXPECT_TRUE(install::LoadProductList(list));
  EXPECT_EQ(list.head, nullptr);
}

// A line is read into 80 characters: what lies beyond is not part of it.
TEST_F(FinderTest, LinesAreCutAt80Characters) {
  const std::string title(60, 'T');
  dir_.WriteFile("PRODUCT.LST", "A.EXE,B.EXE," + title + ",Y,START.BAT\r\nC.EXE,D.EXE,Next,N\r\n");
  ProductList list;
  ASSERT_TRUE(install::LoadProductList(list));
  ASSERT_NE(list.head, nullptr);
  EXPECT_EQ(list.head->title.view(), title.substr(0, 40));
  EXPECT_TRUE(list.head->listFirst);
  EXPECT_EQ(list.head->startFile.view(), "START");
  ASSERT_NE(list.head->next, nullptr);
  EXPECT_EQ(list.head->next->programFile.view(), "C.EXE");
  install::FreeProductList(list);
}

// Matching by companion file, with a continuation record after a record
// whose companion is absent; start files beside the program or at the
// drive's root; the list-first programs first, titles without regard to
// case, and the program found last first among equal titles.
TEST_F(FinderTest, MatchingAndTheOrderOfTheFoundList) {
  dir_.WriteFile("PRODUCT.LST",
                 "DB.EXE*\r\n"
                 ",DB3.OVL,Database III,N\r\n"
                 ",DB4.OVL,Database IV,N\r\n"
                 "DRAW.EXE,DRAW.FNT,Draw,Y\r\n"
                 "ACC.EXE,ACC.DAT,Accounts,N\r\n"
                 "B.EXE,B.DAT,beta,Y\r\n"
                 "A.EXE,A.DAT,Alpha,Y\r\n"
                 "RUN.EXE,RUN.DAT,Runner,N,GO.BAT\r\n"
                 "NOGO.EXE,NOGO.DAT,Nowhere,N,NONE.BAT\r\n"
                 "ED.COM,ED.HLP,Editor,N\r\n");
  auto drive = std::make_unique<platform::MemoryDrive>();
  for (const char* f :
       {"DB\\DB.EXE",   "DB\\DB4.OVL",  "DRAW\\DRAW.EXE", "DRAW\\DRAW.FNT", "ACC\\ACC.EXE",
        "ACC\\ACC.DAT", "AB\\B.EXE",    "AB\\B.DAT",      "AB\\A.EXE",      "AB\\A.DAT",
        "RUN\\RUN.EXE", "RUN\\RUN.DAT", "GO.BAT",         "NOGO\\NOGO.EXE", "NOGO\\NOGO.DAT",
        "X\\ED.COM",    "X\\ED.HLP",    "Y\\ED.COM",      "Y\\ED.HLP",      "LONELY\\DRAW.EXE"}) {
    drive->AddFile(f, "x");
  }
  machine_.dos().Mount(4, std::move(drive));
  PathText dos;
  FinderRun run = install::RunProgramFinder(install::kProgramsOnly, Drives("E"), dos);
  EXPECT_EQ(run.result, install::kProgramsFound);
  // Y is scanned before X (the walk takes the directory listed last first),
  // so the editor in X is found last and stands first.
  EXPECT_EQ(Found(run),
            (std::vector<std::string>{"Alpha in E:\\AB\\", "beta in E:\\AB\\", "Draw in E:\\DRAW\\",
                                      "Accounts in E:\\ACC\\", "Database IV in E:\\DB\\",
                                      "Editor in E:\\X\\", "Editor in E:\\Y\\", "Runner in E:\\"}));
  install::FreeFinderRun(run);
}

// The walk: subdirectories before their parent, the last one listed first,
// the root last; hidden directories and directories with the archive bit
// are not entered. Drive E: keeps its
// entries in the order they were made, as a DOS disk does.
TEST_F(FinderTest, TheWalkOrder) {
  dir_.WriteFile("PRODUCT.LST", "P.EXE,P.DAT,Same,N\r\n");
  auto drive = std::make_unique<platform::MemoryDrive>();
  for (const char* d : {"A\\X\\", "A\\", "B\\", "", "H\\"}) {
    drive->AddFile(std::string(d) + "P.EXE", "p");
    drive->AddFile(std::string(d) + "P.DAT", "p");
  }
  drive->AddFile("R\\P.EXE", "p");
  drive->AddFile("R\\P.DAT", "p");
  ASSERT_TRUE(drive->SetAttributes({platform::ToFcbName("H")}, platform::kAttributeHidden).ok());
  ASSERT_TRUE(drive->SetAttributes({platform::ToFcbName("R")}, platform::kAttributeArchive).ok());
  machine_.dos().Mount(4, std::move(drive));
  PathText dos;
  FinderRun run = install::RunProgramFinder(install::kProgramsOnly, Drives("E"), dos);
  // Equal titles: the one found last stands first, so the list is the walk
  // reversed: E:\B\, E:\A\X\, E:\A\, E:\.
  EXPECT_EQ(Found(run), (std::vector<std::string>{"Same in E:\\", "Same in E:\\A\\",
                                                  "Same in E:\\A\\X\\", "Same in E:\\B\\"}));
  install::FreeFinderRun(run);
}

// A walk of host directories ends on real files: a link back to an
// ancestor is not followed, a link to another directory is.
TEST_F(FinderTest, TheWalkLeavesLinksToAncestorsAlone) {
  dir_.WriteFile("PRODUCT.LST", "P.EXE,P.DAT,Same,N\r\n");
  dir_.WriteFile("d/a/P.EXE", "p");
  dir_.WriteFile("d/a/P.DAT", "p");
  dir_.WriteFile("elsewhere/P.EXE", "p");
  dir_.WriteFile("elsewhere/P.DAT", "p");
  ASSERT_EQ(symlink("..", dir_.PathOf("d/a/up").c_str()), 0);
  ASSERT_EQ(symlink(".", dir_.PathOf("d/a/self").c_str()), 0);
  ASSERT_EQ(symlink("../elsewhere", dir_.PathOf("d/b").c_str()), 0);
  PathText dos;
  FinderRun run = install::RunProgramFinder(install::kProgramsOnly, Drives("D"), dos);
  std::vector<std::string> found = Found(run);
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"Same in D:\\A\\", "Same in D:\\B\\"}));
  install::FreeFinderRun(run);
}

// A program file that the host reaches through a second path (a linked
// directory such as /bin to /usr/bin, or a link to the file) is found once;
// a copy of it elsewhere is a program of its own.
TEST_F(FinderTest, AProgramFileReachedTwiceIsFoundOnce) {
  dir_.WriteFile("PRODUCT.LST", "P.EXE,P.DAT,Same,N\r\n");
  dir_.WriteFile("d/usr/bin/P.EXE", "p");
  dir_.WriteFile("d/usr/bin/P.DAT", "p");
  ASSERT_EQ(symlink("usr/bin", dir_.PathOf("d/bin").c_str()), 0);
  dir_.WriteFile("d/alt/P.DAT", "p");
  ASSERT_EQ(symlink("../usr/bin/P.EXE", dir_.PathOf("d/alt/P.EXE").c_str()), 0);
  dir_.WriteFile("d/copy/P.EXE", "p");
  dir_.WriteFile("d/copy/P.DAT", "p");
  PathText dos;
  FinderRun run = install::RunProgramFinder(install::kProgramsOnly, Drives("D"), dos);
  std::vector<std::string> found = Found(run);
  ASSERT_EQ(found.size(), 2u) << ::testing::PrintToString(found);
  EXPECT_EQ(std::count(found.begin(), found.end(), "Same in D:\\COPY\\"), 1);
  EXPECT_EQ(run.found.count, 2);
  install::FreeFinderRun(run);
}

TEST_F(FinderTest, TheDosDirectoryIsChosenByPattern) {
  struct Case {
    std::vector<std::string> mode_files;
    const char* chosen;
  };
  const Case cases[] = {
      {{"DOS/MODE.COM", "../d/UTIL/MODE.COM"}, "C:\\DOS\\"},
      {{"../d/DOS/MODE.COM", "UTIL/MODE.COM"}, "C:\\UTIL\\"},
      {{"../d/OLDDOS/MODE.COM", "../d/UTIL/MODE.COM"}, "D:\\OLDDOS\\"},
      {{}, ""},
  };
  for (const Case& c : cases) {
    ScratchDirectory fresh;
    fresh.MakeDirectory("c");
    fresh.MakeDirectory("d");
    for (const std::string& f : c.mode_files) fresh.WriteFile("c/" + f, "mode");
    platform::MachineOptions options;
    options.drives = "C=" + fresh.PathOf("c") + ";D=" + fresh.PathOf("d");
    options.host_directory = fresh.path();
    TestMachine machine(options);
    (void)machine.dos().LoadProgram("C:\\INSTALL.EXE", "");
    (void)machine.dos().Resize(machine.dos().CurrentPsp(), 0x0800);
    install::CreateInstallerHeap();
    PathText dos("unchanged");
    FinderRun run = install::RunProgramFinder(install::kDosOnly, Drives("CD"), dos);
    EXPECT_EQ(run.result, install::kNothingFound);
    EXPECT_EQ(dos.view(), c.chosen);
    install::FreeFinderRun(run);
  }
}

// The Program Finder with the shipped product list over the host directory
// `root` as drive C:.
struct ShippedListRun {
  explicit ShippedListRun(const std::string& root) : machine(Options(root, dir)) {
    (void)machine.dos().LoadProgram("D:\\INSTALL.EXE", "");
    (void)machine.dos().Resize(machine.dos().CurrentPsp(), 0x0800);
    install::CreateInstallerHeap();
    PathText dos;
    DriveList drives;
    std::fill(std::begin(drives.letters), std::end(drives.letters), ' ');
    drives.letters[0] = 'C';
    run = install::RunProgramFinder(install::kProgramsOnly, drives, dos);
  }
  ~ShippedListRun() { install::FreeFinderRun(run); }

  static platform::MachineOptions Options(const std::string& root, ScratchDirectory& dir) {
    dir.CopyIn(std::string(KORVANE_SOURCE_DIR) + "/data/PRODUCT.LST", "PRODUCT.LST");
    platform::MachineOptions options;
    options.drives = "C=" + root + ";D=" + dir.path();
    options.host_directory = dir.path();
    return options;
  }

  ScratchDirectory dir;
  TestMachine machine;
  FinderRun run;
};

// The shipped list finds the programs of a typical host in its program
// directory, each as the 8.3 name the platform gives it.
TEST(ShippedProductListTest, FindsThisHostsPrograms) {
  ShippedListRun shipped("/usr/bin");
  const FinderRun& run = shipped.run;
  std::vector<std::string> titles;
  for (const FoundProgram* f = run.found.head; f != nullptr; f = f->next) {
    titles.emplace_back(f->product->title.view());
  }
  auto has = [&titles](const char* title) {
    return std::find(titles.begin(), titles.end(), title) != titles.end();
  };
  struct Expected {
    const char* host_program;
    const char* companion;
    const char* title;
  };
  for (const Expected& e :
       {Expected{"less", "lesskey", "Less file viewer"}, Expected{"top", "vmstat", "Top processes"},
        Expected{"man", "apropos", "Manual pages"}, Expected{"vi", "view", "Vi text editor"}}) {
    struct stat info {};
    const bool installed = stat((std::string("/usr/bin/") + e.host_program).c_str(), &info) == 0 &&
                           stat((std::string("/usr/bin/") + e.companion).c_str(), &info) == 0;
    if (installed) {
      EXPECT_TRUE(has(e.title)) << e.title;
    }
  }
  EXPECT_FALSE(titles.empty());
}

// Over the host root every program file is found once, however many paths
// lead to it (/bin and /usr/bin are one directory on most hosts).
TEST(ShippedProductListTest, OverTheHostRootEachProgramFileIsFoundOnce) {
  ShippedListRun shipped("/");
  const FinderRun& run = shipped.run;
  // Each found program as its title and the device and inode of the file it
  // starts.
  std::vector<std::tuple<std::string, dev_t, ino_t>> seen;
  std::vector<std::string> titles;
  for (const FoundProgram* f = run.found.head; f != nullptr; f = f->next) {
    const ProductRecord* p = f->product;
    const std::string dos_path =
        std::string(f->directory.view()) +
        std::string(p->startFile.empty() ? p->programFile.view() : p->startFile.view());
    const std::optional<std::string> host = shipped.machine.dos().HostPath(dos_path.c_str());
    struct stat info {};
    // Other tests' scratch folders come and go while the walk runs.
    if (!host || stat(host->c_str(), &info) != 0) continue;
    const auto identity = std::make_tuple(std::string(p->title.view()), info.st_dev, info.st_ino);
    EXPECT_EQ(std::find(seen.begin(), seen.end(), identity), seen.end()) << dos_path;
    seen.push_back(identity);
    titles.emplace_back(p->title.view());
  }
  for (const char* title : {"Less file viewer", "Manual pages", "Midnight Commander"}) {
    EXPECT_LE(std::count(titles.begin(), titles.end(), title), 1) << title;
  }
}

}  // namespace
}  // namespace korvane
