/*
 * Takes one image file through the states that a drive can show: no name, no file yet, sized,
 * replaced and write-protected. The same object is probed after each change, so its answers have
 * to follow the file as it stands at that moment.
 */
#include "platform/pc/disk_image.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>

#include "tests/support/scratch_directory.h"

namespace platform {
namespace {

using korvane::testing::ScratchDirectory;

TEST(FileDiskImage, TellsWhatTheDriveHolds) {
  ScratchDirectory scratch;
  EXPECT_EQ(FileDiskImage("").Probe().medium, Medium::kNone);
  FileDiskImage image(scratch.PathOf("disk.img"));
  DiskImage::Look blank = image.Probe();
  EXPECT_EQ(blank.medium, Medium::kBlank);
  ASSERT_TRUE(image.Resize(737'280));
  DiskImage::Look made = image.Probe();
  EXPECT_EQ(made.medium, Medium::kImage);
  EXPECT_EQ(made.bytes, 737'280u);
  EXPECT_FALSE(made.read_only);
  ASSERT_TRUE(image.Write(512, "AB", 2));
  EXPECT_EQ(image.Probe().identity, made.identity);  // its own writes change nothing

  // Another file put in its place is another diskette.
  scratch.WriteFile("other.img", std::string(737'280, 'x'));
  // The rename puts a different file under the same name. A descriptor kept from before would
  // still reach the old one, and the read at 512 would give 'A' instead of 'x'.
  ASSERT_EQ(rename(scratch.PathOf("other.img").c_str(), scratch.PathOf("disk.img").c_str()), 0);
  DiskImage::Look replaced = image.Probe();
  EXPECT_NE(replaced.identity, made.identity);
  char byte = 0;
  ASSERT_TRUE(image.Read(512, &byte, 1));
  EXPECT_EQ(byte, 'x');

  ASSERT_EQ(chmod(scratch.PathOf("disk.img").c_str(), 0444), 0);
  EXPECT_TRUE(image.Probe().read_only);
}

}  // namespace
}  // namespace platform
