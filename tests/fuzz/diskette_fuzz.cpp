// A FAT12 diskette image in A: under the DOS calls that programs make:
// searches through its directories, reads of its files, files and
// directories created, grown, cut, renamed, stamped, given attributes and
// removed, the free space.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_diskette.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_machine.h"

namespace {

using platform::Dos;

platform::CriticalAction Fail(const platform::CriticalErrorInfo&) {
  return platform::CriticalAction::kFail;
}

// The names in `directory` ("A:\\" or "A:\\SUB\\"), directories marked by a
// trailing backslash, at most `most`.
std::vector<std::string> Names(Dos& dos, const std::string& directory, size_t most) {
  uint8_t area[platform::find_area::kSize];
  dos.SetTransferArea(area);
  std::vector<std::string> names;
  for (auto s = dos.FindFirst((directory + "*.*").c_str(), 0x16); s.ok() && names.size() < most;
       s = dos.FindNext()) {
    std::string name(reinterpret_cast<const char*>(area + platform::find_area::kName));
    if (name == "." || name == "..") continue;
    if (area[platform::find_area::kAttribute] & 0x10) name += '\\';
    names.push_back(directory + name);
  }
  return names;
}

void ReadWhole(Dos& dos, const std::string& path) {
  auto handle = dos.Open(path.c_str(), 0);
  if (!handle.ok()) return;
  char buffer[4096];
  for (int i = 0; i < 64; ++i) {
    auto n = dos.Read(handle.value, buffer, sizeof buffer);
    if (!n.ok() || n.value == 0) break;
  }
  (void)dos.Close(handle.value);
}

void Write(Dos& dos, const std::string& path, uint32_t at, uint16_t count) {
  auto handle = dos.Open(path.c_str(), 2);
  if (!handle.ok()) handle = dos.Create(path.c_str(), 0);
  if (!handle.ok()) return;
  std::vector<char> bytes(count, 'w');
  (void)dos.Seek(handle.value, static_cast<int32_t>(at), 0);
  (void)dos.Write(handle.value, bytes.data(), count);
  (void)dos.SetFileTime(handle.value, platform::FileStamp{0x6000, 0x5B98});
  (void)dos.Close(handle.value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  korvane::testing::ScratchDirectory scratch;
  platform::MachineOptions options;
  options.drives = "C=" + scratch.path();
  korvane::testing::TestMachine machine(options);
  Dos& dos = machine.dos();
  dos.SetVector(0x24, dos.AddressOf(Fail));
  auto bios = korvane::fuzz::InsertDiskette(dos, korvane::fuzz::DisketteImage(bytes, size));

  // Two levels of directories, every file read.
  std::vector<std::string> files;
  std::vector<std::string> directories;
  for (const std::string& name : Names(dos, "A:\\", 64)) {
    (name.back() == '\\' ? directories : files).push_back(name);
  }
  for (size_t d = 0; d < directories.size() && d < 8; ++d) {
    (void)dos.ChangeDirectory(directories[d].c_str());
    for (const std::string& name : Names(dos, directories[d], 32)) {
      if (name.back() != '\\') files.push_back(name);
    }
  }
  (void)dos.ChangeDirectory("A:\\");
  for (const std::string& file : files) ReadWhole(dos, file);
  (void)dos.GetFreeSpace(1);

  // Changes in the root, in each directory and to the files found.
  Write(dos, "A:\\NEW.TXT", 0, 3000);
  for (size_t d = 0; d < directories.size() && d < 4; ++d) {
    Write(dos, directories[d] + "NEW.TXT", 0, 1500);
    (void)dos.MakeDirectory((directories[d] + "NEWDIR").c_str());
    (void)dos.Rename("A:\\NEW.TXT", (directories[d] + "MOVED.TXT").c_str());
  }
  for (size_t f = 0; f < files.size() && f < 6; ++f) {
    Write(dos, files[f], 700, 2000);
    Write(dos, files[f], 10, 0);  // cut
    (void)dos.GetAttributes(files[f].c_str());
    (void)dos.SetAttributes(files[f].c_str(), f % 2 ? 0x21 : 0x20);
    if (f % 2 == 0) (void)dos.Delete(files[f].c_str());
  }
  for (const std::string& directory : directories) {
    std::string name = directory.substr(0, directory.size() - 1);
    (void)dos.Rename(name.c_str(), "A:\\RENAMED");
    (void)dos.RemoveDirectory("A:\\RENAMED");
  }
  (void)dos.GetFreeSpace(1);
  return 0;
}
