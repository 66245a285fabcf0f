#include "install/generated_menus.h"

#include <algorithm>
#include <string>

#include "install/installer_files.h"
#include "install/installer_screen.h"

namespace korvane::install {
namespace {

constexpr int kMostMenuEntries = 10;
constexpr char kSignature[] = "It is a far better thing.";
constexpr char kMoreProgramsTitle[] = "More Programs";
constexpr uint16_t kMenuWidth = 22;
constexpr uint16_t kCursorIndexWritten = 4;
constexpr uint16_t kLastItemNumberWritten = 5;
constexpr uint16_t kProgramItem = 1;
constexpr uint16_t kSubmenuItem = 2;

// Writes the records of a menu set file field by field: a pointer is written
// as "!!!!" when its target follows in the file and as zeros when it is
// empty; every number is little-endian. Errors while writing are not
// reported.
class MenuSetStream {
 public:
  explicit MenuSetStream(uint16_t handle) : handle_(handle) {}

  void Pointer(bool follows) {
    static constexpr uint8_t kFollows[4] = {0x21, 0x21, 0x21, 0x21};
    static constexpr uint8_t kEmpty[4] = {};
    Bytes(follows ? kFollows : kEmpty, 4);
  }
  void Word(uint16_t value) {
    const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    Bytes(bytes, 2);
  }
  void Zeros(uint16_t count) {
    static constexpr uint8_t kZeros[12] = {};
    Bytes(kZeros, count);
  }
  // A counted string: length, characters, 0; cut to 80 characters first.
  void String(std::string_view text) {
    const PathText cut(text);
    const auto length = static_cast<uint8_t>(cut.size());
    Bytes(&length, 1);
    Bytes(reinterpret_cast<const uint8_t*>(cut.c_str()), length);
    Zeros(1);
  }

  void Header() {
    Pointer(true);   // signature
    Pointer(true);   // root menu
    Pointer(false);  // no extra string
    Pointer(true);
    Pointer(false);  // file name
    Zeros(8);
    Pointer(true);
    String(kSignature);
  }
  // A menu record; a submenu's title string follows it, the root menu of a
  // file has none.
  void MenuRecord(bool titled, int entries) {
    Pointer(false);   // next menu
    Pointer(titled);  // title
    Pointer(true);    // first item
    Pointer(false);
    Word(kMenuWidth);
    Word(static_cast<uint16_t>(entries));  // visible rows
    Word(static_cast<uint16_t>(entries));  // item count
    Pointer(false);                        // cursor-moved callback
    Word(kCursorIndexWritten);
    Word(0);  // no-bottom-shadow flag
    Word(kLastItemNumberWritten);
    Zeros(12);  // top item, parent item, blank-row text
    if (titled) String(kMoreProgramsTitle);
  }
  void ItemRecord(bool another_follows, int number, uint16_t type) {
    Pointer(another_follows);
    Pointer(false);  // previous item
    Pointer(true);   // name
    Word(0);         // display kind
    Pointer(true);   // data
    Word(static_cast<uint16_t>(number));
    Word(0);  // selection mark
    Pointer(false);
    Pointer(false);  // owner menu
    Word(type);
  }

 private:
  void Bytes(const uint8_t* bytes, uint16_t count) {
    (void)WriteBlock(handle_, bytes, count);
    ClearPendingFileError();
  }

  uint16_t handle_;
};

// The starting command of a found program: its directory (without the
// trailing backslash, except at a drive's root), ",N," and the file started.
std::string StartingCommand(const FoundProgram& program) {
  std::string directory(program.directory.view());
  if (directory.size() > 3 && directory.back() == '\\') directory.pop_back();
  const ProductRecord& product = *program.product;
  const FileNameText& file = product.startFile.empty() ? product.programFile : product.startFile;
  return directory + ",N," + std::string(file.view());
}

void ProgramItem(MenuSetStream& out, bool another_follows, int number,
                 const FoundProgram*& program) {
  out.ItemRecord(another_follows, number, kProgramItem);
  out.String(program->product->title);
  out.String(StartingCommand(*program));
  program = program->next;
}

// Writes the entries of a menu that shows `entries` of the `remaining`
// programs from `program` on: nine and "More Programs" while more than ten
// remain, then the rest.
void DistributePrograms(MenuSetStream& out, int entries, int remaining,
                        const FoundProgram*& program) {
  for (;;) {
    for (int k = 1; k < entries; ++k) ProgramItem(out, true, k, program);
    if (remaining <= kMostMenuEntries) {
      ProgramItem(out, false, entries, program);
      return;
    }
    out.ItemRecord(false, kMostMenuEntries, kSubmenuItem);
    out.String(kMoreProgramsTitle);
    remaining -= kMostMenuEntries - 1;
    entries = std::min(remaining, kMostMenuEntries);
    out.MenuRecord(true, entries);
  }
}

void WriteMenuSetBody(MenuSetStream& out, FoundMenuFile file, const FoundList& found) {
  const int total = found.count;
  const FoundProgram* program = found.head;
  out.Header();
  if (file == FoundMenuFile::kFirstMenuSet) {
    out.MenuRecord(false, std::min(total, kMostMenuEntries));
    DistributePrograms(out, std::min(total, kMostMenuEntries), total, program);
  } else if (total == 1) {
    out.MenuRecord(false, 1);
    ProgramItem(out, false, 1, program);
  } else {
    out.MenuRecord(false, 0);
    out.ItemRecord(false, 0, kSubmenuItem);
    out.String(kMoreProgramsTitle);
    out.MenuRecord(true, std::min(total, kMostMenuEntries));
    DistributePrograms(out, std::min(total, kMostMenuEntries), total, program);
  }
}

}  // namespace

void ShowFoundCount(int count) {
  ClearWindow();
  DrawBlockFrame(10, 5, 70, 17);
  CenterText(10, 70, 6,
             std::to_string(count) + " program(s) found and placed in your Korvane menu.");
  Pause(kMessagePauseMs);
}

void WriteFoundMenus(FoundMenuFile file, std::string_view directory, FinderRun& run) {
  PathText name(directory);
  name.Append(file == FoundMenuFile::kFirstMenuSet ? "\\KORVANE.SET" : "\\CLIP.SET");
  const uint16_t handle = CreateRaw(
      name, file == FoundMenuFile::kFirstMenuSet ? ReportKind::kNotFatal : ReportKind::kFatal);
  if (handle != 0) {
    ShowFoundCount(run.found.count);
    MenuSetStream out(handle);
    WriteMenuSetBody(out, file, run.found);
    (void)CloseFile(handle);
    ClearPendingFileError();
  }
  FreeFinderRun(run);
}

}  // namespace korvane::install
