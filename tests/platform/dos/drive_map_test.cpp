#include "platform/dos/drive_map.h"

#include <gtest/gtest.h>

#include "tests/support/scratch_directory.h"

namespace platform {
namespace {

using korvane::testing::ScratchDirectory;

TEST(DriveMapTest, ParsesDirectoriesImagesAndOpenDoors) {
  ScratchDirectory scratch;
  scratch.MakeDirectory("c");
  scratch.WriteFile("disk720.img", std::string(737'280, '\0'));
  std::string c = scratch.PathOf("c");
  std::string text = "C=" + c + ";D=/other;A=" + scratch.PathOf("disk.img") + ":360K;B=;" +
                     "E=" + scratch.PathOf("disk720.img") + ";b=" + scratch.PathOf("disk720.img") +
                     ";junk;1=/x;F=";
  std::vector<DriveSpec> drives = ParseDriveMap(text);
  // D: names no directory and E: a file: neither is a drive.
  ASSERT_EQ(drives.size(), 3u);
  EXPECT_EQ(drives[0].letter, 'A');
  EXPECT_TRUE(drives[0].diskette);
  EXPECT_EQ(drives[0].path, scratch.PathOf("disk.img"));
  EXPECT_EQ(drives[0].type, DisketteType::k360K);
  EXPECT_EQ(drives[1].letter, 'B');  // the later b= wins over B=
  EXPECT_TRUE(drives[1].diskette);
  EXPECT_EQ(drives[1].type, DisketteType::k720K);  // from the image's size
  EXPECT_EQ(drives[2].letter, 'C');
  EXPECT_FALSE(drives[2].diskette);
  EXPECT_EQ(drives[2].path, c);

  // Every item not used as written is told.
  const std::vector<std::string> problems = DriveMapProblems(text);
  const std::vector<std::string> expected = {
      "KORVANE_DRIVES: \"D=/other\": no such directory; there is no drive D:",
      "KORVANE_DRIVES: \"E=" + scratch.PathOf("disk720.img") +
          "\": no such directory; there is no drive E:",
      "KORVANE_DRIVES: \"b=" + scratch.PathOf("disk720.img") +
          "\": drive B: is named again; this last one is used",
      "KORVANE_DRIVES: \"junk\": not a drive (LETTER=PATH); it is left out",
      "KORVANE_DRIVES: \"1=/x\": not a drive (LETTER=PATH); it is left out",
      "KORVANE_DRIVES: \"F=\": no directory given; there is no drive F:",
  };
  EXPECT_EQ(problems, expected);
}

// A type that no drive has is told and taken off the image's name, so the
// image is the file named and its type follows its size.
TEST(DriveMapTest, AnUnknownDisketteTypeIsToldAndLeftOffTheName) {
  ScratchDirectory scratch;
  scratch.WriteFile("disk720.img", std::string(737'280, '\0'));
  const std::string text = "A=" + scratch.PathOf("disk720.img") + ":9M;B=" +
                           scratch.PathOf("new.img") + ":2.88M";
  std::vector<DriveSpec> drives = ParseDriveMap(text);
  ASSERT_EQ(drives.size(), 2u);
  EXPECT_EQ(drives[0].path, scratch.PathOf("disk720.img"));
  EXPECT_EQ(drives[0].type, DisketteType::k720K);
  EXPECT_EQ(drives[1].path, scratch.PathOf("new.img"));
  EXPECT_EQ(drives[1].type, DisketteType::k1440K);
  const std::string told =
      "\": no such diskette type (360K, 720K, 1.2M, 1.44M); the type follows the image's size";
  const std::vector<std::string> expected = {
      "KORVANE_DRIVES: \"A=" + scratch.PathOf("disk720.img") + ":9M" + told,
      "KORVANE_DRIVES: \"B=" + scratch.PathOf("new.img") + ":2.88M" + told,
  };
  EXPECT_EQ(DriveMapProblems(text), expected);
}

TEST(DriveMapTest, DisketteDefaultsAndDirectoriesOnA) {
  ScratchDirectory scratch;
  std::vector<DriveSpec> drives =
      ParseDriveMap("A=" + scratch.path() + ";B=" + scratch.PathOf("missing.img"));
  ASSERT_EQ(drives.size(), 2u);
  EXPECT_FALSE(drives[0].diskette);  // a directory is a fixed disk, even on A
  EXPECT_TRUE(drives[1].diskette);
  EXPECT_EQ(drives[1].type, DisketteType::k1440K);
  std::vector<DriveSpec> open = ParseDriveMap("A=");
  ASSERT_EQ(open.size(), 1u);
  EXPECT_TRUE(open[0].diskette);
  EXPECT_TRUE(open[0].path.empty());
  std::vector<DriveSpec> typed = ParseDriveMap("B=:720K");
  ASSERT_EQ(typed.size(), 1u);
  EXPECT_TRUE(typed[0].path.empty());  // a 720 KB drive with its door open
  EXPECT_EQ(typed[0].type, DisketteType::k720K);
}

}  // namespace
}  // namespace platform
