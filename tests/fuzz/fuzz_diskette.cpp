/*
 * Turns fuzz input into a full-size diskette in memory and mounts it as drive A:, so that DOS
 * calls reach the input's bytes through the diskette controller.
 */
#include "tests/fuzz/fuzz_diskette.h"

#include <algorithm>
#include <array>

#include "platform/dos/diskette_drive.h"
#include "platform/pc/disk_image.h"

namespace korvane::fuzz {

std::vector<uint8_t> DisketteImage(const uint8_t* bytes, size_t size) {
  // 737,280 bytes are 80 tracks of 2 sides with 9 sectors of 512 bytes. A 512-byte input fills
  // just the first sector; bytes past the end are dropped.
  std::vector<uint8_t> image(737'280, 0);
  std::copy(bytes, bytes + std::min(size, image.size()), image.begin());
  return image;
}

std::unique_ptr<platform::DisketteController> InsertDiskette(platform::Dos& dos,
                                                             std::vector<uint8_t> image) {
  // Only the first unit gets a diskette; the second stays as default-constructed.
  std::array<platform::DisketteController::Unit, 2> units;
  units[0] = {platform::kDiskette720K,
              std::make_unique<platform::MemoryDiskImage>(std::move(image))};
  auto bios = std::make_unique<platform::DisketteController>(std::move(units),
                                                             std::vector<platform::TrackAddress>{});
  // A constant stamp instead of the host's clock, so that the same input gives the same run.
  const platform::FileStamp stamp{0x6000, 0x5B98};
  // The drive is given the controller by reference, not ownership, so the caller holds on to the
  // returned pointer while A: is in use.
  dos.Mount(0, std::make_unique<platform::DisketteDrive>(*bios, 0, [stamp] { return stamp; }));
  return bios;
}

}  // namespace korvane::fuzz
