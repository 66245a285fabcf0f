/*
 * Checks the emulated diskette controller on images in memory, then interrupt 13h on image files.
 * A Controller hands its image to drive A: and keeps a plain pointer to it, so a test can send a
 * request and then look at the bytes it changed. Requests answer with a status byte, 0 for
 * success, and transfers also report how many sectors were done. The last test goes through
 * registers instead and follows one diskette from blank to formatted, read and failed, with the
 * order of its calls deciding each status.
 */
#include "platform/bios/diskette_controller.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/bios/bios.h"
#include "platform/machine.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_machine.h"

namespace platform {
namespace {

using korvane::testing::ScratchDirectory;
using korvane::testing::TestMachine;

// 80 cylinders, 2 heads, 18 sectors a track, 512 bytes a sector.
constexpr uint32_t k1440Bytes = 1'474'560;

// A controller with a 1.44 MB drive A: holding `image` and, when given, a
// 360 KB drive B:.
struct Controller {
  // Not owned: the image belongs to the controller in `bios` and lives as long as that does.
  MemoryDiskImage* a = nullptr;
  std::unique_ptr<DisketteController> bios;

  explicit Controller(std::unique_ptr<MemoryDiskImage> image,
                      std::vector<TrackAddress> faults = {}) {
    // Taken before the move below, which leaves `image` empty.
    a = image.get();
    std::array<DisketteController::Unit, 2> units;
    units[0] = {kDiskette1440K, std::move(image)};
    bios = std::make_unique<DisketteController>(std::move(units), std::move(faults));
  }
};

// Builds the table a format request needs: four bytes a sector, with cylinder, head, sector number
// from 1 and size code 2, which means 512 bytes.
std::vector<uint8_t> AddressFields(uint8_t cylinder, uint8_t head, uint8_t sectors) {
  std::vector<uint8_t> fields;
  for (uint8_t s = 1; s <= sectors; ++s) {
    fields.insert(fields.end(), {cylinder, head, s, 2});
  }
  return fields;
}

TEST(DiskFaults, ParseTracksOfDisketteDrives) {
  // Three entries survive: a small letter and a double blank are accepted, while C:, a cylinder
  // that is no number, a missing head and cylinder 300 are each skipped without losing the entries
  // after them.
  std::vector<TrackAddress> faults =
      ParseDiskFaults("A:10/0  b:79/1 C:1/0 A:x/0 A:1 A:300/0 A:0/0");
  ASSERT_EQ(faults.size(), 3u);
  EXPECT_EQ(faults[0], (TrackAddress{0, 10, 0}));
  EXPECT_EQ(faults[1], (TrackAddress{1, 79, 1}));
  EXPECT_EQ(faults[2], (TrackAddress{0, 0, 0}));
  EXPECT_TRUE(ParseDiskFaults("").empty());
}

// Every refusal of a transfer, with the status byte a PC's BIOS gives.
TEST(DisketteController, RefusesTransfersWithTheStatusOfTheCause) {
  struct Case {
    const char* what;
    std::unique_ptr<MemoryDiskImage> image;
    uint8_t drive, cylinder, head, sector, count;
    bool write;
    uint8_t status;
  };
  // A transfer is refused whole: sector 18 with a count of 2 would need sector 19 of an 18-sector
  // track, so not even the first sector is done. Cylinder 80 is one past the last, since they
  // count from 0. Drive 1 has no unit in a Controller.
  Case cases[] = {
      {"door open", std::make_unique<MemoryDiskImage>(Medium::kNone), 0, 0, 0, 1, 1, false, 0x80},
      {"blank", std::make_unique<MemoryDiskImage>(Medium::kBlank), 0, 0, 0, 1, 1, false, 0x04},
      {"write-protected", std::make_unique<MemoryDiskImage>(std::vector<uint8_t>(k1440Bytes), true),
       0, 0, 0, 1, 1, true, 0x03},
      {"past the track", std::make_unique<MemoryDiskImage>(std::vector<uint8_t>(k1440Bytes)), 0, 0,
       0, 18, 2, false, 0x04},
      {"past the last cylinder",
       std::make_unique<MemoryDiskImage>(std::vector<uint8_t>(k1440Bytes)), 0, 80, 0, 1, 1, false,
       0x04},
      {"no drive B:", std::make_unique<MemoryDiskImage>(std::vector<uint8_t>(k1440Bytes)), 1, 0, 0,
       1, 1, false, 0x01},
  };
  for (Case& c : cases) {
    Controller controller(std::move(c.image));
    std::vector<uint8_t> buffer(512 * 2);
    // Starts at a value no case expects, so the 0 checked below must have been set by the
    // controller.
    uint8_t done = 9;
    TrackAddress track{c.drive, c.cylinder, c.head};
    uint8_t status = c.write
                         ? controller.bios->Write(track, c.sector, c.count, buffer.data(), &done)
                         : controller.bios->Read(track, c.sector, c.count, buffer.data(), &done);
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(done, 0) << c.what;
    EXPECT_EQ(controller.bios->last_status(), c.status) << c.what;
  }
}

TEST(DisketteController, SectorsLieTrackAfterTrack) {
  Controller controller(std::make_unique<MemoryDiskImage>(std::vector<uint8_t>(k1440Bytes)));
  std::vector<uint8_t> out(1024, 0xAB);
  uint8_t done = 0;
  ASSERT_EQ(controller.bios->Write(
                {
                    0,
                    2,
                    1,
                },
                17, 2, out.data(), &done),
            0);
  EXPECT_EQ(done, 2);
  // Cylinder 2, head 1 is track 5: sector 17 starts 16 sectors into it.
  size_t offset = (5 * 18 + 16) * 512;
  // The offset is 106 sectors, or 54,272 bytes. The byte before it ends sector 16 and must still
  // be zero, which shows that the write began exactly there.
  EXPECT_EQ(controller.a->bytes()[offset - 1], 0);
  EXPECT_EQ(controller.a->bytes()[offset], 0xAB);
  EXPECT_EQ(controller.a->bytes()[offset + 1023], 0xAB);
  std::vector<uint8_t> in(1024);
  ASSERT_EQ(controller.bios->Read({0, 2, 1}, 17, 2, in.data(), &done), 0);
  EXPECT_EQ(in, out);
}

TEST(DisketteController, FormattingABlankDisketteMakesItWhole) {
  Controller controller(std::make_unique<MemoryDiskImage>(Medium::kBlank));
  uint64_t before = controller.bios->Probe(0).identity;
  std::vector<uint8_t> fields = AddressFields(1, 1, 18);
  ASSERT_EQ(controller.bios->FormatTrack({0, 1, 1}, 18, fields.data(), 0xF6), 0);
  ASSERT_EQ(controller.a->bytes().size(), k1440Bytes);
  // Cylinder 1, head 1 is track 3, so its data starts at sector 54. Formatting one track gives the
  // image its full size, but only that track gets the fill byte F6h; the byte before it stays
  // zero.
  EXPECT_EQ(controller.a->bytes()[(3 * 18) * 512], 0xF6);
  EXPECT_EQ(controller.a->bytes()[(3 * 18) * 512 - 1], 0x00);
  uint8_t done = 0;
  EXPECT_EQ(controller.bios->Verify({0, 1, 1}, 1, 18, &done), 0);
  EXPECT_EQ(done, 18);
  // A format is another diskette for whoever held the old one.
  EXPECT_NE(controller.bios->Probe(0).identity, before);
}

TEST(DisketteController, FormatsTheDoubleDensityLayoutWhenAskedFor) {
  Controller controller(std::make_unique<MemoryDiskImage>(std::vector<uint8_t>(k1440Bytes)));
  // Type 4 is a 720 KB diskette. It must be set before the format, which then lays out 80
  // cylinders of 2 heads and 9 sectors: 737,280 bytes.
  EXPECT_EQ(controller.bios->SetDasdType(0, 4), 0);
  std::vector<uint8_t> fields = AddressFields(0, 0, 9);
  ASSERT_EQ(controller.bios->FormatTrack({0, 0, 0}, 9, fields.data(), 0xF6), 0);
  EXPECT_EQ(controller.a->bytes().size(), 737'280u);
  EXPECT_EQ(controller.bios->MediumGeometry(0).sectors, 9);
  // What a 1.44 MB drive cannot lay down is refused.
  EXPECT_EQ(controller.bios->SetDasdType(0, 2), 0x01);
  EXPECT_EQ(controller.bios->SetMediaType(0, 39, 9), 0x0C);
  EXPECT_EQ(controller.bios->SetMediaType(0, 79, 18), 0);
}

TEST(DisketteController, FaultyTracksFailFormatAndVerifyOnly) {
  Controller controller(std::make_unique<MemoryDiskImage>(std::vector<uint8_t>(k1440Bytes)),
                        {{0, 10, 0}});
  std::vector<uint8_t> fields = AddressFields(10, 0, 18);
  EXPECT_EQ(controller.bios->FormatTrack({0, 10, 0}, 18, fields.data(), 0xF6), 0x10);
  uint8_t done = 0;
  EXPECT_EQ(controller.bios->Verify({0, 10, 0}, 1, 18, &done), 0x10);
  // A fault belongs to one head: the other side of cylinder 10 verifies well.
  EXPECT_EQ(controller.bios->Verify({0, 10, 1}, 1, 18, &done), 0);
  std::vector<uint8_t> buffer(512);
  EXPECT_EQ(controller.bios->Read({0, 10, 0}, 1, 1, buffer.data(), &done), 0);
}

TEST(DisketteController, WriteProtectedAndDoorOpenRefuseFormats) {
  // The fields are right for the track, so the refusals below come from the medium alone.
  std::vector<uint8_t> fields = AddressFields(0, 0, 18);
  Controller door(std::make_unique<MemoryDiskImage>(Medium::kNone));
  EXPECT_EQ(door.bios->FormatTrack({0, 0, 0}, 18, fields.data(), 0xF6), 0x80);
  Controller locked(
      std::make_unique<MemoryDiskImage>(std::vector<uint8_t>(k1440Bytes), /*read_only=*/true));
  EXPECT_EQ(locked.bios->FormatTrack({0, 0, 0}, 18, fields.data(), 0xF6), 0x03);
}

// The BIOS of a machine: drive types, the parameter tables and the CMOS
// agree with the drive map, and interrupt 13h reaches the image file.
TEST(BiosDiskette, ServicesFollowTheDriveMap) {
  ScratchDirectory scratch;
  MachineOptions options;
  options.drives = "A=" + scratch.PathOf("a.img") + ":1.2M;B=" + scratch.PathOf("b.img") +
                   ":360K;C=" + scratch.path();
  TestMachine test(options);
  Bios& bios = test.bios();
  PcMemory& memory = test.memory();
  // Type 2 for the 1.2 MB drive A: in the high half, type 1 for the 360 KB drive B: in the low
  // half.
  EXPECT_EQ(bios.ReadCmos(0x10), 0x21);
  EXPECT_EQ(bios.Equipment() & 0xC1, 0x41);

  // Vector 1Eh points to the diskette parameter table, offset word first. Byte 4 of the table is
  // the last sector of a track.
  FarPtr table{memory.ReadWord(0, 0x1E * 4), memory.ReadWord(0, 0x1E * 4 + 2)};
  EXPECT_EQ(memory.ReadByte(table.segment, static_cast<uint16_t>(table.offset + 4)), 15);

  struct Case {
    uint8_t drive, last_cylinder, sectors, end_of_track;
  };
  // Function 08h returns the last cylinder in CH, the sectors of a track in CL, the last head in
  // DH and the number of drives in DL. ES:DI must point to a table that fits the drive asked
  // about, not always to that of A:.
  for (Case c : {Case{0, 79, 15, 15}, Case{1, 39, 9, 9}}) {
    Registers r;
    r.ax = 0x0800;
    r.dx = c.drive;
    bios.Diskette(r);
    EXPECT_FALSE(r.carry);
    EXPECT_EQ(r.ch(), c.last_cylinder);
    EXPECT_EQ(r.cl(), c.sectors);
    EXPECT_EQ(r.dh(), 1);
    EXPECT_EQ(r.dl(), 2);
    EXPECT_EQ(memory.ReadByte(r.es, static_cast<uint16_t>(r.di + 4)), c.end_of_track);
  }

  // A blank diskette: reading fails, formatting a track makes the image.
  uint16_t segment = 0x2000;
  Registers read;
  // Reads one sector, cylinder 0, head 0, sector 1 of drive B:, to ES:0.
  read.ax = 0x0201;
  read.cx = 0x0001;
  read.dx = 0x0001;
  read.es = segment;
  bios.Diskette(read);
  EXPECT_TRUE(read.carry);
  EXPECT_EQ(read.ah(), 0x04);
  // Nine address fields for cylinder 0, head 0, put where the format call looks for them, at ES:0.
  for (uint8_t s = 0; s < 9; ++s) {
    uint8_t* field = memory.At(segment, static_cast<uint16_t>(4 * s));
    field[0] = 0;
    field[1] = 0;
    field[2] = static_cast<uint8_t>(s + 1);
    field[3] = 2;
  }
  Registers format;
  format.ax = 0x0509;
  format.dx = 0x0001;
  format.es = segment;
  bios.Diskette(format);
  EXPECT_FALSE(format.carry);
  // 40 cylinders of 2 heads and 9 sectors of 512 bytes: the whole image exists after one track.
  EXPECT_EQ(scratch.ReadFile("b.img").size(), 368'640u);
  EXPECT_EQ(static_cast<uint8_t>(scratch.ReadFile("b.img")[0]), 0xF6);
  // AX holds the status of the failed read and must be loaded again; the other registers still
  // name the same sector and buffer. The read then overwrites the address fields.
  read.ax = 0x0201;
  bios.Diskette(read);
  EXPECT_FALSE(read.carry);
  EXPECT_EQ(read.al(), 1);
  EXPECT_EQ(memory.ReadByte(segment, 511), 0xF6);

  Registers status;
  status.ax = 0x0100;
  bios.Diskette(status);
  EXPECT_EQ(status.ah(), 0);

  // A failure stays the last status until a reset.
  read.ax = 0x0201;
  read.cx = 0x5001;  // cylinder 80: past the last
  bios.Diskette(read);
  EXPECT_EQ(read.ah(), 0x04);
  status.ax = 0x0100;
  bios.Diskette(status);
  EXPECT_EQ(status.ah(), 0x04);
  Registers reset;
  reset.dx = 0x0001;
  bios.Diskette(reset);
  EXPECT_FALSE(reset.carry);
  // AH came back as 04h from the last call, so the function number must be loaded again.
  status.ax = 0x0100;
  bios.Diskette(status);
  EXPECT_EQ(status.ah(), 0);
}

}  // namespace
}  // namespace platform
