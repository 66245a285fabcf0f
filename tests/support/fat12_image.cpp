/*
 * Builds a blank diskette image in memory from a small geometry table, and cuts one FAT back out
 * of such an image. FormattedDiskette fills the whole image with F6h and then overwrites the
 * system area from the front: boot sector, cleared FATs and root, and last the first entries of
 * both FATs. FatCopy takes the FAT size from the image's own boot sector, so it needs no diskette
 * type but does need a filled-in parameter block.
 */
#include "tests/support/fat12_image.h"

#include <cstring>

namespace korvane::testing {
namespace {

struct Format {
  uint16_t total_sectors;
  uint8_t media;
  uint8_t sectors_per_fat;
  uint8_t root_sectors;
  uint8_t sectors_per_cluster;
  uint8_t sectors_per_track;
};

Format FormatOf(platform::DisketteType type) {
  switch (type) {
    case platform::DisketteType::k360K:
      return {720, 0xFD, 2, 7, 2, 9};
    case platform::DisketteType::k720K:
      return {1440, 0xF9, 3, 7, 2, 9};
    case platform::DisketteType::k1200K:
      return {2400, 0xF9, 7, 14, 1, 15};
    case platform::DisketteType::k1440K:
      break;
  }
  // k1440K breaks out of the switch to here, so the function returns a geometry on every path.
  return {2880, 0xF0, 9, 14, 1, 18};
}

// Stores the low byte first, as the boot sector's words require: 512 (0200h) becomes 00 02.
void PutWord(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

std::vector<uint8_t> FormattedDiskette(platform::DisketteType type) {
  Format f = FormatOf(type);
  std::vector<uint8_t> image(size_t{f.total_sectors} * 512, 0xF6);
  uint8_t* boot = image.data();
  std::memset(boot, 0, 512);
  const uint8_t jump[3] = {0xEB, 0x3C, 0x90};
  std::memcpy(boot, jump, 3);
  std::memcpy(boot + 3, "TESTDISK", 8);
  PutWord(boot + 0x0B, 512);
  boot[0x0D] = f.sectors_per_cluster;
  PutWord(boot + 0x0E, 1);
  boot[0x10] = 2;
  // A directory entry takes 32 bytes, so a sector holds 16: 7 root sectors give 112 entries and 14
  // give 224.
  PutWord(boot + 0x11, static_cast<uint16_t>(f.root_sectors * 16));
  PutWord(boot + 0x13, f.total_sectors);
  boot[0x15] = f.media;
  PutWord(boot + 0x16, f.sectors_per_fat);
  PutWord(boot + 0x18, f.sectors_per_track);
  PutWord(boot + 0x1A, 2);
  // The extended record that the host's tools expect: signature, serial
  // number, label and file system name.
  boot[0x26] = 0x29;
  std::memcpy(boot + 0x27, "\x12\x34\x56\x78NO NAME    FAT12   ", 4 + 11 + 8);
  boot[510] = 0x55;
  boot[511] = 0xAA;
  // Boot sector, two FATs and root: 1 + 2 * 2 + 7 = 12 sectors for 360K. The clearing below starts
  // at the second sector to keep the boot sector, hence 11 sectors there.
  size_t system = size_t{1} + 2 * f.sectors_per_fat + f.root_sectors;
  std::memset(image.data() + 512, 0, (system - 1) * 512);
  for (int copy = 0; copy < 2; ++copy) {
    uint8_t* fat = image.data() + 512 * (1 + copy * f.sectors_per_fat);
    // These three bytes are the 12-bit entries 0 and 1: F9 FF FF reads as FF9h and FFFh.
    fat[0] = f.media;
    fat[1] = 0xFF;
    fat[2] = 0xFF;
  }
  return image;
}

std::vector<uint8_t> FatCopy(const std::vector<uint8_t>& image, int copy) {
  uint16_t sectors_per_fat = static_cast<uint16_t>(image[0x16] | image[0x17] << 8);
  // Sector 0 is the boot sector, so with 2 sectors per FAT copy 0 starts at sector 1 and copy 1 at
  // sector 3.
  auto first = image.begin() + 512 * (1 + copy * sectors_per_fat);
  return std::vector<uint8_t>(first, first + 512 * sectors_per_fat);
}

}  // namespace korvane::testing
