/*
 * Checks FAT12 diskettes through the DOS calls a program would make, mostly over an image in
 * memory that the tests can also inspect and damage directly. A call goes from Dos to the
 * DisketteDrive mounted as A:, from there to the DisketteController and on to the image. Insert
 * builds the last three anew for another diskette and keeps image_ pointing at the bytes. Tests of
 * faults install FailCriticalError at vector 24h, which records what it was told in the global
 * critical_seen and answers Fail; they clear that record before each call they judge.
 */
#include "platform/dos/diskette_drive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/bios/diskette_controller.h"
#include "platform/machine.h"
#include "tests/support/fat12_image.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_machine.h"

namespace platform {
namespace {

using korvane::testing::FatCopy;
using korvane::testing::FormattedDiskette;
using korvane::testing::ScratchDirectory;
using korvane::testing::TestMachine;

// DOS packs a time as hours << 11, minutes << 5 and seconds in steps of two, and a date as years
// since 1980 << 9, months << 5 and days. The drive's clock is fixed at this stamp, so dates can be
// compared exactly.
constexpr FileStamp kStamp{(12 << 11) | (30 << 5), ((2026 - 1980) << 9) | (12 << 5) | 24};

// What the critical-error handler saw last.
struct CriticalSeen {
  int calls = 0;
  CriticalErrorInfo info;
} critical_seen;

// A plain function without access to the fixture, which is why it reports through a global.
// Answering Fail lets the DOS call return its error to the test instead of asking at the console.
CriticalAction FailCriticalError(const CriticalErrorInfo& info) {
  ++critical_seen.calls;
  critical_seen.info = info;
  return CriticalAction::kFail;
}

// A machine whose A: is a diskette drive over an image in memory.
class DisketteDriveTest : public ::testing::Test {
 protected:
  // Options() runs while the members are still being built. It may use scratch_ only because
  // scratch_ is declared, and so constructed, before machine_.
  DisketteDriveTest() : machine_(Options()) {
    Insert(std::make_unique<MemoryDiskImage>(FormattedDiskette(DisketteType::k720K)),
           kDiskette720K);
  }

  MachineOptions Options() {
    MachineOptions options;
    options.drives = "C=" + scratch_.path();
    return options;
  }

  void Insert(std::unique_ptr<MemoryDiskImage> image, CmosDisketteType type) {
    // The pointer is taken before the image moves into the controller, which owns it from then on.
    // It is good until the next Insert.
    image_ = image.get();
    std::array<DisketteController::Unit, 2> units;
    units[0] = {type, std::move(image)};
    bios_ = std::make_unique<DisketteController>(std::move(units), std::vector<TrackAddress>{});
    dos().Mount(0, std::make_unique<DisketteDrive>(*bios_, 0, [] { return kStamp; }));
  }

  Dos& dos() { return machine_.dos(); }

  void WriteFile(const char* path, const std::string& contents) {
    auto handle = dos().Create(path, 0);
    ASSERT_TRUE(handle.ok()) << path << " " << handle.error;
    // The count of a DOS write has 16 bits, so contents have to be shorter than 64 KB.
    auto written =
        dos().Write(handle.value, contents.data(), static_cast<uint16_t>(contents.size()));
    EXPECT_EQ(written.value, contents.size()) << path;
    EXPECT_TRUE(dos().Close(handle.value).ok());
  }

  std::string ReadFile(const char* path) {
    auto handle = dos().Open(path, 0);
    // The error becomes part of the text, so that a failed open shows its code in the comparison
    // that follows.
    if (!handle.ok()) return "<error " + std::to_string(handle.error) + ">";
    std::string contents;
    // 700 is no multiple of 512, so the reads start and end inside sectors and cross their
    // boundaries.
    char buffer[700];
    for (;;) {
      auto n = dos().Read(handle.value, buffer, sizeof buffer);
      if (!n.ok() || n.value == 0) break;
      contents.append(buffer, n.value);
    }
    EXPECT_TRUE(dos().Close(handle.value).ok());
    return contents;
  }

  // This call counts drives from 1 for A:, while Mount counts from 0.
  uint16_t FreeClusters() { return dos().GetFreeSpace(1).value.free_clusters; }

  void ExpectFatsAlike() { EXPECT_EQ(FatCopy(image_->bytes(), 0), FatCopy(image_->bytes(), 1)); }

  // The names a search finds, blank-separated.
  std::string Found(const char* pattern, uint8_t mask) {
    uint8_t area[find_area::kSize];
    dos().SetTransferArea(area);
    std::string names;
    // The transfer area holds both the entry found and the state that FindNext continues from, so
    // it must not be touched between the calls. Any error ends the list, and a search that finds
    // nothing gives an empty string.
    for (DosStatus s = dos().FindFirst(pattern, mask); s.ok(); s = dos().FindNext()) {
      if (!names.empty()) names += ' ';
      names += reinterpret_cast<const char*>(area + find_area::kName);
    }
    return names;
  }

  ScratchDirectory scratch_;
  TestMachine machine_;
  MemoryDiskImage* image_ = nullptr;
  std::unique_ptr<DisketteController> bios_;
};

std::string Pattern(size_t bytes) {
  std::string s(bytes, '\0');
  // The term i / 511 shifts the letters by one more every 511 bytes, so that sectors read in the
  // wrong order are noticed. Byte 0 is A, and byte 512 is (3584 + 1) % 26 = 23, an X. Only after
  // 26 sectors does a sector start with the same letter again.
  for (size_t i = 0; i < bytes; ++i) s[i] = static_cast<char>('A' + (i * 7 + i / 511) % 26);
  return s;
}

TEST_F(DisketteDriveTest, FilesGrowShrinkAndReadBack) {
  uint16_t empty = FreeClusters();
  EXPECT_EQ(empty, 713);  // a 720 KB diskette: 1,426 data sectors in clusters of two
  std::string text = Pattern(3000);
  WriteFile("A:\\README.TXT", text);
  EXPECT_EQ(ReadFile("A:\\README.TXT"), text);
  // 3,000 bytes need three clusters of 1,024.
  EXPECT_EQ(FreeClusters(), empty - 3);

  // Grown at its end, then cut in its first cluster.
  auto handle = dos().Open("A:\\README.TXT", 2);
  ASSERT_TRUE(handle.ok());
  EXPECT_EQ(dos().Seek(handle.value, 0, 2).value, 3000u);
  std::string more = Pattern(5000);
  EXPECT_EQ(dos().Write(handle.value, more.data(), 5000).value, 5000);
  // Read through a second handle while the first is still open, so the new length has to be
  // visible before the close. The 8,000 bytes take eight clusters.
  EXPECT_EQ(ReadFile("A:\\README.TXT"), text + more);
  EXPECT_EQ(FreeClusters(), empty - 8);
  EXPECT_EQ(dos().Seek(handle.value, 100, 0).value, 100u);
  // A write of no bytes sets the file's length to the current position, here 100.
  EXPECT_EQ(dos().Write(handle.value, "", 0).value, 0);
  EXPECT_TRUE(dos().Close(handle.value).ok());
  EXPECT_EQ(ReadFile("A:\\README.TXT"), text.substr(0, 100));
  EXPECT_EQ(FreeClusters(), empty - 1);

  // Written in the middle, across a cluster's end.
  handle = dos().Open("A:\\README.TXT", 2);
  ASSERT_TRUE(handle.ok());
  // The position lies beyond the 100 bytes of the file, so the write also makes it longer. Four of
  // the eight bytes go before the cluster's end at 1,024 and four behind it. What stands between
  // byte 100 and byte 1,020 is not checked.
  EXPECT_EQ(dos().Seek(handle.value, 1020, 0).value, 1020u);
  EXPECT_EQ(dos().Write(handle.value, "12345678", 8).value, 8);
  EXPECT_TRUE(dos().Close(handle.value).ok());
  std::string expected = text.substr(0, 100);
  std::string read = ReadFile("A:\\README.TXT");
  ASSERT_EQ(read.size(), 1028u);
  EXPECT_EQ(read.substr(0, 100), expected);
  EXPECT_EQ(read.substr(1020), "12345678");

  // Created again: cut to nothing, its clusters freed.
  WriteFile("A:\\README.TXT", "");
  EXPECT_EQ(FreeClusters(), empty);
  EXPECT_EQ(dos().GetAttributes("A:\\README.TXT").value, kAttributeArchive);
  ExpectFatsAlike();
}

TEST_F(DisketteDriveTest, DirectoriesNestGrowAndMove) {
  ASSERT_TRUE(dos().MakeDirectory("A:\\SUB").ok());
  ASSERT_TRUE(dos().MakeDirectory("A:\\SUB\\DEEP").ok());
  EXPECT_EQ(dos().MakeDirectory("A:\\SUB").error, kErrorAccessDenied);
  EXPECT_EQ(dos().MakeDirectory("A:\\NONE\\X").error, kErrorPathNotFound);
  // 40 entries do not fit the first cluster of 32: the directory grows.
  for (int i = 0; i < 40; ++i) {
    std::string name = "A:\\SUB\\F" + std::to_string(i) + ".TXT";
    WriteFile(name.c_str(), std::to_string(i));
  }
  EXPECT_EQ(ReadFile("A:\\SUB\\F39.TXT"), "39");
  // The dots and DEEP come before the files, so the directory has 43 entries in all. The 17
  // characters compared are the first four names with their blanks.
  EXPECT_EQ(Found("A:\\SUB\\*.*", 0x10).substr(0, 17), ". .. DEEP F0.TXT ");

  ASSERT_TRUE(dos().ChangeDirectory("A:\\SUB\\DEEP").ok());
  // Without a backslash after the colon the name is relative to the current directory of A:, which
  // is DEEP.
  WriteFile("A:HERE.TXT", "here");
  EXPECT_EQ(ReadFile("A:\\SUB\\DEEP\\HERE.TXT"), "here");
  ASSERT_TRUE(dos().ChangeDirectory("A:\\").ok());

  // A file moves into another directory; a directory moves to the root.
  EXPECT_TRUE(dos().Rename("A:\\SUB\\F1.TXT", "A:\\SUB\\DEEP\\ONE.TXT").ok());
  EXPECT_TRUE(dos().Rename("A:\\SUB\\DEEP", "A:\\DEEP").ok());
  // A directory cannot move into itself, and in the next line a name that is taken is not
  // replaced.
  EXPECT_EQ(dos().Rename("A:\\SUB", "A:\\SUB\\X").error, kErrorAccessDenied);
  EXPECT_EQ(dos().Rename("A:\\SUB\\F2.TXT", "A:\\SUB\\F3.TXT").error, kErrorAccessDenied);
  EXPECT_EQ(ReadFile("A:\\DEEP\\ONE.TXT"), "1");
  EXPECT_EQ(ReadFile("A:\\DEEP\\HERE.TXT"), "here");
  ASSERT_TRUE(dos().ChangeDirectory("A:\\DEEP\\..").ok());
  EXPECT_EQ(Found("A:\\*.*", 0x10), "SUB DEEP");

  // DEEP still holds two files. It can be removed only once both are deleted.
  EXPECT_EQ(dos().RemoveDirectory("A:\\DEEP").error, kErrorAccessDenied);
  EXPECT_TRUE(dos().Delete("A:\\DEEP\\ONE.TXT").ok());
  EXPECT_TRUE(dos().Delete("A:\\DEEP\\HERE.TXT").ok());
  EXPECT_EQ(dos().Delete("A:\\DEEP\\HERE.TXT").error, kErrorFileNotFound);
  EXPECT_EQ(dos().Delete("A:\\SUB").error, kErrorAccessDenied);
  EXPECT_TRUE(dos().RemoveDirectory("A:\\DEEP").ok());
  EXPECT_EQ(dos().RemoveDirectory("A:\\DEEP").error, kErrorPathNotFound);
  EXPECT_EQ(Found("A:\\*.*", 0x10), "SUB");
  ExpectFatsAlike();
}

TEST_F(DisketteDriveTest, SearchesFollowTheAttributeMask) {
  WriteFile("A:\\PLAIN.TXT", "p");
  WriteFile("A:\\LOCKED.TXT", "l");
  WriteFile("A:\\HIDDEN.SYS", "h");
  WriteFile("A:\\SYSTEM.SYS", "s");
  ASSERT_TRUE(dos().MakeDirectory("A:\\DIR").ok());
  ASSERT_TRUE(dos().SetAttributes("A:\\LOCKED.TXT", kAttributeReadOnly).ok());
  ASSERT_TRUE(dos().SetAttributes("A:\\HIDDEN.SYS", kAttributeHidden).ok());
  ASSERT_TRUE(dos().SetAttributes("A:\\SYSTEM.SYS", kAttributeSystem).ok());
  // A volume label, as other systems write it, in the next root entry.
  uint8_t* label = image_->bytes().data() + 512 * 7 + 5 * 32;
  // A name in a directory is 11 bytes, eight and three, filled with blanks and without a dot.
  std::memcpy(label, "LABEL      ", 11);
  label[11] = kAttributeVolume;

  struct Case {
    uint8_t mask;
    const char* names;
  };
  // Mask bits add hidden (02h), system (04h) and directory (10h) entries to the plain ones, and a
  // read-only file is found without any. The volume bit alone finds the label and nothing else.
  const Case cases[] = {
      {0x00, "PLAIN.TXT LOCKED.TXT"},
      {0x02, "PLAIN.TXT LOCKED.TXT HIDDEN.SYS"},
      {0x04, "PLAIN.TXT LOCKED.TXT SYSTEM.SYS"},
      {0x10, "PLAIN.TXT LOCKED.TXT DIR"},
      {0x08, "LABEL"},
      {0x1E, "PLAIN.TXT LOCKED.TXT HIDDEN.SYS SYSTEM.SYS DIR LABEL"},
  };
  for (const Case& c : cases) EXPECT_EQ(Found("A:\\*.*", c.mask), c.names) << int{c.mask};
  EXPECT_EQ(Found("A:\\*.SYS", 0x06), "HIDDEN.SYS SYSTEM.SYS");

  EXPECT_EQ(dos().Open("A:\\LOCKED.TXT", 1).error, kErrorAccessDenied);
  EXPECT_EQ(dos().Delete("A:\\LOCKED.TXT").error, kErrorAccessDenied);
  EXPECT_EQ(dos().Open("A:\\LABEL", 0).error, kErrorFileNotFound);
  EXPECT_EQ(dos().GetAttributes("A:\\DIR").value, kAttributeDirectory);
}

TEST_F(DisketteDriveTest, FilesKeepTheirDateAndTime) {
  WriteFile("A:\\DATED.TXT", "d");
  uint8_t area[find_area::kSize];
  dos().SetTransferArea(area);
  ASSERT_TRUE(dos().FindFirst("A:\\DATED.TXT", 0).ok());
  // The fields are stored low byte first, and << binds tighter than |.
  EXPECT_EQ(area[find_area::kTime] | area[find_area::kTime + 1] << 8, kStamp.time);
  EXPECT_EQ(area[find_area::kDate] | area[find_area::kDate + 1] << 8, kStamp.date);

  const FileStamp set{(8 << 11) | (15 << 5) | 10, ((1991 - 1980) << 9) | (6 << 5) | 3};
  // Opened for reading only, which is enough to set the time. The search after the close then has
  // to find the new stamp in the directory.
  auto handle = dos().Open("A:\\DATED.TXT", 0);
  ASSERT_TRUE(handle.ok());
  EXPECT_TRUE(dos().SetFileTime(handle.value, set).ok());
  EXPECT_EQ(dos().GetFileTime(handle.value).value.date, set.date);
  EXPECT_TRUE(dos().Close(handle.value).ok());
  ASSERT_TRUE(dos().FindFirst("A:\\DATED.TXT", 0).ok());
  EXPECT_EQ(area[find_area::kTime] | area[find_area::kTime + 1] << 8, set.time);
  EXPECT_EQ(area[find_area::kDate] | area[find_area::kDate + 1] << 8, set.date);
}

TEST_F(DisketteDriveTest, AFullDisketteTakesAShortWrite) {
  Insert(std::make_unique<MemoryDiskImage>(FormattedDiskette(DisketteType::k360K)), kDiskette360K);
  DiskFree free = dos().GetFreeSpace(1).value;
  EXPECT_EQ(free.total_clusters, 354);
  // 354 clusters of 1,024 bytes make 362,496 bytes. Six full writes take 360,000, and the seventh
  // gets only 2,496, which ends the loop.
  uint32_t room = uint32_t{free.free_clusters} * 1024;
  auto handle = dos().Create("A:\\BIG.DAT", 0);
  ASSERT_TRUE(handle.ok());
  std::string block = Pattern(60000);
  uint32_t total = 0;
  for (;;) {
    auto n = dos().Write(handle.value, block.data(), 60000);
    // A full diskette is no error: the call succeeds and tells how much it wrote.
    ASSERT_TRUE(n.ok());
    total += n.value;
    if (n.value < 60000) break;
  }
  EXPECT_EQ(total, room);
  // Grown past the end with nothing written: only as far as there is room.
  EXPECT_EQ(dos().Seek(handle.value, 100'000, 1).value, room + 100'000);
  EXPECT_EQ(dos().Write(handle.value, "", 0).value, 0);
  EXPECT_EQ(dos().Seek(handle.value, 0, 2).value, room);
  EXPECT_TRUE(dos().Close(handle.value).ok());
  EXPECT_EQ(FreeClusters(), 0);
  EXPECT_EQ(dos().MakeDirectory("A:\\MORE").error, kErrorAccessDenied);
  EXPECT_EQ(dos().GetFreeSpace(1).value.free_clusters, 0);
  EXPECT_TRUE(dos().Delete("A:\\BIG.DAT").ok());
  EXPECT_EQ(FreeClusters(), free.free_clusters);

  // The root of a 360 KB diskette holds 112 entries.
  for (int i = 0; i < 112; ++i) WriteFile(("A:\\" + std::to_string(i)).c_str(), "");
  EXPECT_EQ(dos().Create("A:\\ONEMORE", 0).error, kErrorAccessDenied);
  ExpectFatsAlike();
}

// Diskettes that cannot be used reach the program's critical-error handler
// with the code DOS gives each cause.
TEST_F(DisketteDriveTest, FaultsAreCriticalErrors) {
  dos().SetVector(0x24, dos().AddressOf(FailCriticalError));
  std::vector<uint8_t> garbage(737'280, 0x00);
  // A parameter block whose FAT lies at sector 60,000, cylinder 3,333.
  std::vector<uint8_t> far = FormattedDiskette(DisketteType::k720K);
  // The sectors before the FAT become EA60h = 60,000. The 16-bit total is set to 0 so that the
  // 32-bit one at 20h counts, FDE8h = 65,000, which puts the FAT inside the disk as the block
  // describes it. Eight sectors are enough for a FAT of the clusters that remain. With 18 sectors
  // to a cylinder, 60,000 / 18 gives cylinder 3,333.
  const uint8_t far_fields[][2] = {{0x0E, 0x60}, {0x0F, 0xEA}, {0x13, 0},   {0x14, 0},
                                   {0x16, 8},    {0x20, 0xE8}, {0x21, 0xFD}};
  for (const auto& field : far_fields) far[field[0]] = field[1];
  struct Case {
    const char* what;
    std::unique_ptr<MemoryDiskImage> image;
    bool write;
    uint16_t code;
  };
  Case cases[] = {
      {"door open", std::make_unique<MemoryDiskImage>(Medium::kNone), false, kErrorDriveNotReady},
      {"never formatted", std::make_unique<MemoryDiskImage>(Medium::kBlank), false,
       kErrorGeneralFailure},
      {"no parameter block", std::make_unique<MemoryDiskImage>(garbage), false, kErrorUnknownMedia},
      {"sectors past the last cylinder", std::make_unique<MemoryDiskImage>(far), true,
       kErrorSectorNotFound},
      {"write-protected",
       std::make_unique<MemoryDiskImage>(FormattedDiskette(DisketteType::k720K), true), true,
       kErrorWriteProtect},
  };
  for (Case& c : cases) {
    // The image is moved out of the case, so the cases are not const and each can be used once.
    Insert(std::move(c.image), kDiskette720K);
    critical_seen = {};
    uint16_t error =
        c.write ? dos().Create("A:\\NEW.TXT", 0).error : dos().Open("A:\\ANY.TXT", 0).error;
    EXPECT_EQ(error, c.code) << c.what;
    EXPECT_EQ(critical_seen.calls, 1) << c.what;
    // The handler's codes count from write-protect as 0, so a drive that is not ready, 21 as a DOS
    // error, arrives as 2.
    EXPECT_EQ(critical_seen.info.error, c.code - kErrorWriteProtect) << c.what;
    EXPECT_EQ(critical_seen.info.writing, c.write) << c.what;
    EXPECT_EQ(dos().GetExtendedError().code, c.code) << c.what;
  }
  // A write-protected diskette is still read, and a file open on it fails
  // to write through the handler too.
  EXPECT_EQ(Found("A:\\*.*", 0), "");
  EXPECT_TRUE(dos().GetFreeSpace(1).ok());
  std::vector<uint8_t> locked = FormattedDiskette(DisketteType::k720K);
  // The entry is written into the image by hand, since DOS cannot create a file on a protected
  // diskette.
  std::memcpy(locked.data() + 512 * 7, "OLD     TXT", 11);
  Insert(std::make_unique<MemoryDiskImage>(locked, true), kDiskette720K);
  auto handle = dos().Open("A:\\OLD.TXT", 2);
  ASSERT_TRUE(handle.ok());
  critical_seen = {};
  // Opening for writing succeeded; the protection is met only when something is written.
  EXPECT_EQ(dos().Write(handle.value, "x", 1).error, kErrorWriteProtect);
  EXPECT_EQ(critical_seen.calls, 1);
  EXPECT_TRUE(critical_seen.info.writing);
  EXPECT_TRUE(dos().Close(handle.value).ok());
}

TEST_F(DisketteDriveTest, AReplacedDisketteIsADiskChange) {
  WriteFile("A:\\OLD.TXT", "old");
  auto handle = dos().Open("A:\\OLD.TXT", 2);
  ASSERT_TRUE(handle.ok());
  std::vector<uint8_t> other = FormattedDiskette(DisketteType::k720K);
  image_->Replace(other);
  char buffer[4];
  // 34 is the DOS error for an invalid disk change. The handle belongs to the diskette that is
  // gone, so neither reading nor writing may touch the new one.
  EXPECT_EQ(dos().Read(handle.value, buffer, 3).error, 34);
  EXPECT_EQ(dos().Write(handle.value, "x", 1).error, 34);
  EXPECT_TRUE(dos().Close(handle.value).ok());
  EXPECT_EQ(image_->bytes(), other);  // nothing of the old diskette reached the new one
  EXPECT_EQ(dos().Open("A:\\OLD.TXT", 0).error, kErrorFileNotFound);
  WriteFile("A:\\NEW.TXT", "new");
  EXPECT_EQ(ReadFile("A:\\NEW.TXT"), "new");
}

// Every diskette type is read in its own layout, and B: of a machine with one
// diskette drive is that drive again.
TEST(DisketteDrives, EveryTypeAndThePhantomDrive) {
  for (DisketteType type :
       {DisketteType::k360K, DisketteType::k720K, DisketteType::k1200K, DisketteType::k1440K}) {
    ScratchDirectory scratch;
    std::vector<uint8_t> image = FormattedDiskette(type);
    scratch.WriteFile("disk.img", std::string(image.begin(), image.end()));
    MachineOptions options;
    options.drives = "A=" + scratch.PathOf("disk.img") + ";C=" + scratch.path();
    TestMachine test(options);
    Dos& dos = test.dos();
    // Each pass builds its own machine over an image file. 40,000 bytes still fit one DOS call and
    // spread over many clusters in every layout.
    std::string text = Pattern(40000);
    auto handle = dos.Create("A:\\DATA.BIN", 0);
    ASSERT_TRUE(handle.ok());
    EXPECT_EQ(dos.Write(handle.value, text.data(), 40000).value, 40000);
    EXPECT_TRUE(dos.Close(handle.value).ok());

    handle = dos.Open("B:\\DATA.BIN", 0);
    ASSERT_TRUE(handle.ok());
    std::string back(40000, '\0');
    EXPECT_EQ(dos.Read(handle.value, back.data(), 40000).value, 40000);
    EXPECT_TRUE(dos.Close(handle.value).ok());
    EXPECT_EQ(back, text);
    // The data is in the image file, where the FAT says.
    EXPECT_NE(scratch.ReadFile("disk.img").find(text.substr(0, 512)), std::string::npos);
  }
}

// A damaged chain or start cluster is a sector DOS cannot find: every call
// that walks it fails through the critical-error handler, and the diskette
// stays as it was.
TEST_F(DisketteDriveTest, DamagedChainsFailAndChangeNothing) {
  dos().SetVector(0x24, dos().AddressOf(FailCriticalError));
  // A:\SUB holds cluster 2 and is full (the dots and 30 files); DATA.TXT
  // holds clusters 3 and 4.
  ASSERT_TRUE(dos().MakeDirectory("A:\\SUB").ok());
  // The files are empty and take no clusters, so DATA.TXT gets 3 and 4. With the dots they make 32
  // entries, and one more needs a new cluster at the end of SUB's chain.
  for (int i = 0; i < 30; ++i) WriteFile(("A:\\SUB\\F" + std::to_string(i)).c_str(), "");
  WriteFile("A:\\DATA.TXT", Pattern(1500));
  const std::vector<uint8_t> sound = image_->bytes();
  constexpr size_t kRoot = 7 * 512;  // SUB first, DATA.TXT second
  constexpr size_t kStartCluster = 26;

  using Call = std::function<uint16_t()>;
  const Call create_in_sub = [&] { return dos().Create("A:\\SUB\\NEW.TXT", 0).error; };
  const Call make_in_sub = [&] { return dos().MakeDirectory("A:\\SUB\\NEW").error; };
  const Call move_into_sub = [&] { return dos().Rename("A:\\DATA.TXT", "A:\\SUB\\D.TXT").error; };
  const Call remove_sub = [&] { return dos().RemoveDirectory("A:\\SUB").error; };
  const Call read_data = [&] {
    auto handle = dos().Open("A:\\DATA.TXT", 0);
    // Larger than the 1,500 bytes of the file, so the read has to follow the chain to its end. The
    // open before it does not depend on the chain.
    char buffer[2000];
    uint16_t error = dos().Read(handle.value, buffer, sizeof buffer).error;
    EXPECT_TRUE(dos().Close(handle.value).ok());
    return error;
  };
  const Call append_data = [&] {
    auto handle = dos().Open("A:\\DATA.TXT", 2);
    // Appending has to find the last cluster, and so walks the chain as well.
    EXPECT_TRUE(dos().Seek(handle.value, 0, 2).ok());
    uint16_t error = dos().Write(handle.value, "more", 4).error;
    EXPECT_TRUE(dos().Close(handle.value).ok());
    return error;
  };
  const Call delete_data = [&] { return dos().Delete("A:\\DATA.TXT").error; };
  const Call replace_data = [&] { return dos().Create("A:\\DATA.TXT", 0).error; };
  const std::vector<Call> sub_calls{create_in_sub, make_in_sub, move_into_sub, remove_sub};
  const std::vector<Call> data_calls{read_data, append_data, delete_data, replace_data};

  struct Case {
    const char* what;
    // Data clusters are numbered from 2, so 0 is free to mean that the damage is in the root entry
    // instead.
    uint16_t fat_entry;  // 0: the FAT stays
    uint16_t value;
    size_t entry;  // the root entry whose start cluster is `value` (fat_entry 0)
    const std::vector<Call>& calls;
  };
  const Case cases[] = {
      {"SUB's chain loops", 2, 2, 0, sub_calls},
      {"SUB's chain ends in a bad cluster", 2, kBadCluster, 0, sub_calls},
      {"SUB starts beyond the disk", 0, 0xA551, 0, sub_calls},
      {"DATA.TXT's chain comes back", 4, 3, 0, data_calls},
      {"DATA.TXT's chain ends in a free cluster", 3, kFreeCluster, 0, data_calls},
      {"DATA.TXT's chain leaves the disk", 3, 0xFF0, 0, data_calls},
      {"DATA.TXT starts beyond the disk", 0, 0xA551, 1, data_calls},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> damaged = sound;
    if (c.fat_entry != 0) {
      // The two FATs start at sectors 1 and 4 and take three sectors each. Both get the same
      // damage, so that neither copy offers the sound chain.
      for (size_t fat : {size_t{512}, size_t{4 * 512}}) {
        std::vector<uint8_t> table(damaged.begin() + fat, damaged.begin() + fat + 3 * 512);
        SetFatEntry(table, c.fat_entry, c.value);
        std::copy(table.begin(), table.end(), damaged.begin() + fat);
      }
    } else {
      uint8_t* start = damaged.data() + kRoot + c.entry * kEntryBytes + kStartCluster;
      start[0] = static_cast<uint8_t>(c.value);
      start[1] = static_cast<uint8_t>(c.value >> 8);
    }
    // The bytes change under the mounted drive without a disk change. Each case starts from the
    // sound copy, which also removes the OTHER.TXT of the case before.
    image_->bytes() = damaged;
    // The calls follow each other on the same image, so each of them relies on the one before
    // having changed nothing.
    for (size_t i = 0; i < c.calls.size(); ++i) {
      critical_seen = {};
      EXPECT_EQ(c.calls[i](), kErrorSectorNotFound) << c.what << ", call " << i;
      EXPECT_EQ(critical_seen.info.error, kErrorSectorNotFound - kErrorWriteProtect)
          << c.what << ", call " << i;
    }
    // Compared inside EXPECT_TRUE, which keeps a failure from printing two whole images.
    EXPECT_TRUE(image_->bytes() == damaged) << c.what;
    // What the damage does not reach is still used.
    EXPECT_TRUE(dos().GetFreeSpace(1).ok()) << c.what;
    auto other = dos().Create("A:\\OTHER.TXT", 0);
    ASSERT_TRUE(other.ok()) << c.what;
    EXPECT_TRUE(dos().Close(other.value).ok());
  }
}

}  // namespace
}  // namespace platform
