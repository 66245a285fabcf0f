/*
 * Puts an in-memory drive under the test machine's DOS and gives the file manager tests helpers to
 * fill it and to search the screens drawn. The constructor also sets the global shell settings,
 * which decide how dates, times and order appear in the list. Files are made through DOS calls,
 * while directories and file contents go straight to the drive object.
 */
#include "tests/shell/files/file_manager_fixture.h"

#include <cstdio>
#include <memory>

#include "shell/config/config.h"
#include "shell/config/sort_keys.h"
#include "shell/services/shell_state.h"

namespace korvane::testing {

FileManagerTest::FileManagerTest(uint32_t freeBytes, platform::MachineOptions options)
    : MenuScreenTest(std::move(options)) {
  auto drive = std::make_unique<platform::MemoryDrive>(
      platform::FileStamp{0, static_cast<uint16_t>((1990 - 1980) << 9 | 1 << 5 | 1)}, freeBytes);
  // The raw pointer is taken before the move below hands the drive to DOS; afterwards `drive` is
  // empty.
  drive_ = drive.get();
  drive_->AddDirectory("KORVANE");
  platform::Dos& dos = screen_.machine().dos();
  dos.Mount(3, std::move(drive));
  dos.SelectDrive(3);
  (void)dos.ChangeDirectory("D:\\");
  std::snprintf(TheShell().programDirectory, sizeof TheShell().programDirectory, "D:\\KORVANE");
  ShellConfig& config = TheShellConfig();
  std::snprintf(config.dateTemplate, sizeof config.dateTemplate, "mm-dd-yy");
  std::snprintf(config.timeTemplate, sizeof config.timeTemplate, "hh:mma");
  config.twentyFourHour = 0;
  config.sortOrder = kSortByName;
  config.directoriesHidden = 0;
  std::snprintf(config.stamp, sizeof config.stamp, "043090");
  // Comes after both templates are filled in, since it works from their text.
  RebuildDateTimeSortKeys(config.dateTemplate, config.timeTemplate, false);
}

void FileManagerTest::AddText(const std::string& path, const std::string& contents, Stamp stamp) {
  platform::Dos& dos = screen_.machine().dos();
  const std::string full = "D:\\" + path;
  // The search starts behind "D:\", so WORK\DEEP\LOW.DOC makes D:\WORK, then D:\WORK\DEEP. Results
  // are ignored because a directory may be there already.
  for (size_t at = full.find('\\', 3); at != std::string::npos; at = full.find('\\', at + 1))
    (void)dos.MakeDirectory(full.substr(0, at).c_str());
  const platform::DosResult<uint16_t> handle = dos.Create(full.c_str(), 0x20);
  // A failure here ends only AddText; the calling test runs on.
  ASSERT_TRUE(handle.ok()) << path;
  // The count of a DOS write is 16 bits wide, so 150000 bytes go out as 60000, 60000 and 30000.
  // Empty contents write nothing and leave an empty file.
  for (size_t done = 0; done < contents.size();) {
    const size_t piece = std::min<size_t>(contents.size() - done, 60000);
    (void)dos.Write(handle.value, contents.data() + done, static_cast<uint16_t>(piece));
    done += piece;
  }
  // DOS packs the year from 1980: 5 March 1990 is 10 << 9 | 3 << 5 | 5 = 5221. The seconds of the
  // time stay 0.
  const auto date = static_cast<uint16_t>((stamp.year - 1980) << 9 | stamp.month << 5 | stamp.day);
  const auto time = static_cast<uint16_t>(stamp.hour << 11 | stamp.minute << 5);
  (void)dos.SetFileTime(handle.value, {time, date});
  (void)dos.Close(handle.value);
}

void FileManagerTest::AddFile(const std::string& path, uint32_t size, Stamp stamp) {
  AddText(path, std::string(size, 'x'), stamp);
}

void FileManagerTest::AddDirectory(const std::string& path) {
  drive_->AddDirectory(path);
}

std::string FileManagerTest::Contents(const std::string& path) {
  return drive_->Contents(path);
}

bool FileManagerTest::Exists(const std::string& path) {
  uint8_t area[64];
  platform::Dos& dos = screen_.machine().dos();
  uint8_t* previous = dos.GetTransferArea();
  // FindFirst writes its result to the transfer area, so a local one stands in and the previous
  // one is put back. The mask 0x37 lets hidden, system and directory entries match too.
  dos.SetTransferArea(area);
  const bool found = dos.FindFirst(("D:\\" + path).c_str(), 0x37).ok();
  dos.SetTransferArea(previous);
  return found;
}

std::string FileManagerTest::ListRow(const ScreenCells& screen, int index) {
  std::string row = DialogScreen::TextAt(screen, 14, 8 + index, 46);
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

std::string Boxed(std::string text) {
  for (char& c : text) {
    if (c == '|') c = '\xB3';
  }
  return text;
}

}  // namespace korvane::testing

namespace korvane::testing {

bool Shows(const ScreenCells& screen, const std::string& text) {
  for (int row = 0; row < 25; ++row) {
    if (DialogScreen::Text(screen, row).find(text) != std::string::npos) return true;
  }
  return false;
}

bool EverShown(DialogScreen& screen, const std::string& text) {
  for (const ScreenCells& s : screen.Snapshots()) {
    if (Shows(s, text)) return true;
  }
  return false;
}

}  // namespace korvane::testing
