// DOS file work on a 1.44 MB diskette image file: writing a file of 1 MB in
// 32 KB pieces, reading it back, and listing a directory of 200 files.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "tests/support/fat12_image.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_machine.h"

namespace {

// Gives the milliseconds since `since` with their fraction. The steady clock never runs backwards,
// so setting the host's time during a run cannot spoil a figure.
double Ms(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
      .count();
}

}  // namespace

int main() {
  korvane::testing::ScratchDirectory scratch;
  std::vector<uint8_t> image = korvane::testing::FormattedDiskette(platform::DisketteType::k1440K);
  scratch.WriteFile("a.img", std::string(image.begin(), image.end()));
  platform::MachineOptions options;
  options.drives = "A=" + scratch.PathOf("a.img") + ";C=" + scratch.path();
  korvane::testing::TestMachine machine(options);
  platform::Dos& dos = machine.dos();

  // 32 * 1024 is 32,768, which fits the 16-bit count of a DOS read or write, as 64 K would not. 32
  // such pieces make 1,048,576 bytes, less than the diskette holds.
  constexpr uint16_t kPiece = 32 * 1024;
  std::vector<char> piece(kPiece, 'x');
  auto start = std::chrono::steady_clock::now();
  uint16_t handle = dos.Create("A:\\BIG.DAT", 0).value;
  for (int i = 0; i < 32; ++i) (void)dos.Write(handle, piece.data(), kPiece);
  (void)dos.Close(handle);
  // Taken after the close, so work left until then counts as writing.
  double write_ms = Ms(start);

  start = std::chrono::steady_clock::now();
  handle = dos.Open("A:\\BIG.DAT", 0).value;
  // The file is an exact multiple of the piece, so 32 reads come back full and only the one after
  // them, at the end of the file, stops the loop.
  while (dos.Read(handle, piece.data(), kPiece).value == kPiece) {
  }
  (void)dos.Close(handle);
  double read_ms = Ms(start);

  (void)dos.MakeDirectory("A:\\MANY");
  for (int i = 0; i < 200; ++i) {
    std::string name = "A:\\MANY\\F" + std::to_string(i) + ".TXT";
    handle = dos.Create(name.c_str(), 0).value;
    (void)dos.Close(handle);
  }
  uint8_t area[platform::find_area::kSize];
  // DOS searches leave each result in this area, so it must be set before the first search and
  // outlive the last.
  dos.SetTransferArea(area);
  start = std::chrono::steady_clock::now();
  int found = 0;
  // Attribute 0 asks for ordinary files only, which keeps the directory's own "." and ".." out of
  // `found`.
  for (platform::DosStatus s = dos.FindFirst("A:\\MANY\\*.*", 0); s.ok(); s = dos.FindNext()) {
    ++found;
  }
  double list_ms = Ms(start);

  std::printf("1 MB written in 32 KB pieces: %.1f ms\n", write_ms);
  std::printf("1 MB read in 32 KB pieces: %.1f ms\n", read_ms);
  std::printf("directory of %d files searched: %.2f ms\n", found, list_ms);
  return 0;
}
