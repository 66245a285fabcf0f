// The drive search and the one-directory search that Find files and the
// program search are made of, with hooks that record what the screens
// above would have been asked.
#include "shell/services/drive_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/memory_drive.h"
#include "shell/services/dos_services.h"
#include "tests/shell/services/service_fixture.h"

namespace korvane {
namespace {

// What the hooks were asked, in order, and how they answer.
struct Recorder {
  std::vector<std::string> log;
  std::deque<bool> answers;  // of continueSearching; empty: go on
  int stopAtLook = -1;       // the look (0-based) at which a stop is asked for
  int looks = 0;
};
Recorder* g_recorder = nullptr;

const SearchHooks kRecordingHooks{
    .continueSearching =
        [](const char* name, const char* directory, char preset) {
          g_recorder->log.push_back(std::string("ask ") + name + " in " + directory + " " + preset);
          if (g_recorder->answers.empty()) return true;
          const bool answer = g_recorder->answers.front();
          g_recorder->answers.pop_front();
          return answer;
        },
    .reportFindError =
        [](const char* path) {
          g_recorder->log.push_back("error " + std::to_string(LastDosError) + " " + path);
          LastDosError = 0;
        },
    .stopRequested = [] { return g_recorder->looks++ == g_recorder->stopAtLook; },
};

// Drive D: in memory: programs and other files in the root, a tools
// directory with a subdirectory, and a data directory.
class DriveSearchTest : public testing::ServiceTest {
 protected:
  DriveSearchTest() : ServiceTest("A=;") {
    auto drive = std::make_unique<platform::MemoryDrive>();
    drive->AddFile("TOOLS\\SUB\\DEEP.EXE", "");
    drive->AddFile("TOOLS\\TOOL.COM", "");
    drive->AddFile("TOOLS\\README.TXT", "");
    drive->AddFile("DATA\\RUN.BAT", "");
    drive->AddFile("DATA\\NOTES.TXT", "");
    drive->AddFile("SETUP.EXE", "");
    drive->AddFile("SECRET.EXE", "", platform::kAttributeHidden);
    machine_.dos().Mount(3, std::move(drive));
    g_recorder = &recorder_;
  }
  ~DriveSearchTest() override { g_recorder = nullptr; }

  SearchResult Search(const char* pattern, SearchMode mode, const char* skipList = nullptr) {
    std::strcpy(path_, "D:");
    return DriveSearch(path_, pattern, mode, skipList, kRecordingHooks);
  }

  Recorder recorder_;
  char path_[kSearchPathLimit + 1] = {};
};

TEST_F(DriveSearchTest, EveryMatchIsAskedAboutSubdirectoriesFirst) {
  EXPECT_EQ(Search("*.*", SearchMode::kAskEveryMatch), kSearchGoOn);
  const std::vector<std::string> expected = {
      "ask DEEP.EXE in D:\\TOOLS\\SUB Y", "ask TOOL.COM in D:\\TOOLS Y",
      "ask README.TXT in D:\\TOOLS Y",    "ask RUN.BAT in D:\\DATA Y",
      "ask NOTES.TXT in D:\\DATA Y",      "ask SETUP.EXE in D:\\ Y",
  };
  EXPECT_EQ(recorder_.log, expected);
  EXPECT_EQ(recorder_.looks, 4);  // once for each directory, before its files
}

TEST_F(DriveSearchTest, TheProgramSearchAsksAboutProgramsOnlyAndStopsWhereAccepted) {
  recorder_.answers = {true, false};
  EXPECT_EQ(Search("*.*", SearchMode::kAskPrograms), kSearchStopped);
  const std::vector<std::string> expected = {"ask DEEP.EXE in D:\\TOOLS\\SUB N",
                                             "ask TOOL.COM in D:\\TOOLS N"};
  EXPECT_EQ(recorder_.log, expected);
  EXPECT_STREQ(path_, "D:\\TOOLS");
}

TEST_F(DriveSearchTest, TheQuietSearchTakesTheFirstProgramWithoutAsking) {
  EXPECT_EQ(Search("R*.*", SearchMode::kFirstProgram), kSearchStopped);
  EXPECT_TRUE(recorder_.log.empty());
  EXPECT_STREQ(path_, "D:\\DATA");
  EXPECT_EQ(SearchOneDirectory("D:\\TOOLS", "README.*", SearchMode::kFirstProgram, kRecordingHooks),
            kSearchGoOn);
}

TEST_F(DriveSearchTest, DirectoriesOnTheSkipListAreWalkedButNotSearched) {
  EXPECT_EQ(Search("*.*", SearchMode::kAskPrograms, "C:\\DOS;d:\\tools\\;D:\\"), kSearchGoOn);
  const std::vector<std::string> expected = {"ask DEEP.EXE in D:\\TOOLS\\SUB N",
                                             "ask RUN.BAT in D:\\DATA N"};
  EXPECT_EQ(recorder_.log, expected);
}

TEST_F(DriveSearchTest, AStopIsSeenAfterTheDirectorysSubdirectories) {
  recorder_.stopAtLook = 1;  // at D:\TOOLS, after D:\TOOLS\SUB
  EXPECT_EQ(Search("*.*", SearchMode::kAskEveryMatch), kSearchStopped);
  const std::vector<std::string> expected = {"ask DEEP.EXE in D:\\TOOLS\\SUB Y"};
  EXPECT_EQ(recorder_.log, expected);
  EXPECT_STREQ(path_, "");
}

TEST_F(DriveSearchTest, AFindErrorIsReportedAndEndsTheWalk) {
  std::strcpy(path_, "A:");
  EXPECT_EQ(DriveSearch(path_, "*.*", SearchMode::kAskEveryMatch, nullptr, kRecordingHooks),
            kSearchFailed);
  const std::vector<std::string> expected = {"error 21 A:\\*.*"};
  EXPECT_EQ(recorder_.log, expected);
  EXPECT_STREQ(path_, "");
}

TEST_F(DriveSearchTest, DirectoriesBeyondTheSearchPathAreLeftOut) {
  auto drive = std::make_unique<platform::MemoryDrive>();
  std::string path;
  for (int level = 1; level <= 10; ++level) {
    path += "LEVEL00" + std::to_string(level % 10) + "\\";
    drive->AddFile(path + "F" + std::to_string(level) + ".TXT", "");
  }
  machine_.dos().Mount(4, std::move(drive));
  std::strcpy(path_, "E:");
  EXPECT_EQ(DriveSearch(path_, "*.TXT", SearchMode::kAskEveryMatch, nullptr, kRecordingHooks),
            kSearchGoOn);
  // "E:" and eight levels of nine characters fill 74 of the 80; a ninth
  // level would leave no room to list it.
  ASSERT_EQ(recorder_.log.size(), 8u);
  EXPECT_EQ(recorder_.log.front().substr(0, 11), "ask F8.TXT ");
  EXPECT_EQ(recorder_.log.back(), "ask F1.TXT in E:\\LEVEL001 Y");
}

// A directory that the walk has seen but that has gone when it comes to
// search it (a program's temporary directory removed meanwhile) holds
// nothing: the walk goes on without a report. Here the look for a stop,
// which comes between a directory's subdirectories and its own files,
// removes TOOLS\SUB.
TEST_F(DriveSearchTest, ADirectoryGoneDuringTheWalkHoldsNothing) {
  const SearchHooks hooks{
      .continueSearching = kRecordingHooks.continueSearching,
      .reportFindError = kRecordingHooks.reportFindError,
      .stopRequested =
          [] {
            if (g_recorder->looks++ == 0) {
              (void)DosDelete("D:\\TOOLS\\SUB\\DEEP.EXE");
              (void)DosRemoveDir("D:\\TOOLS\\SUB");
            }
            return false;
          },
  };
  std::strcpy(path_, "D:");
  EXPECT_EQ(DriveSearch(path_, "*.EXE", SearchMode::kAskEveryMatch, nullptr, hooks), kSearchGoOn);
  const std::vector<std::string> expected = {"ask SETUP.EXE in D:\\ Y"};
  EXPECT_EQ(recorder_.log, expected);
  EXPECT_EQ(LastDosError, 0);

  // Searched on its own, a directory that is not there is still a find
  // error, as the program search's checks expect.
  recorder_.log.clear();
  EXPECT_EQ(
      SearchOneDirectory("D:\\TOOLS\\SUB", "*.*", SearchMode::kAskEveryMatch, kRecordingHooks),
      kSearchFailed);
  ASSERT_EQ(recorder_.log.size(), 1u);
  EXPECT_EQ(recorder_.log[0].rfind("error 3 ", 0), 0u) << recorder_.log[0];
}

}  // namespace
}  // namespace korvane
