/*
 * Tells DOS programs from host files and turns a program file's bytes into an image ready to load.
 * Classifying needs just the name and the first bytes, while reading needs the whole file. The
 * reader goes by the signature and not by the name, so a .COM file that starts with MZ is read as
 * an .EXE. Header fields are checked before they are used as offsets, and a failure returns a
 * fresh result that carries the error and no partial image.
 */
#include "platform/cpu/program_file.h"

#include <cstddef>

namespace platform {

namespace {

constexpr size_t kHeaderBytes = 0x1C;
// The most a .COM file may hold: a segment less its PSP and a stack word.
constexpr size_t kMaxComBytes = 0x10000 - 0x100 - 2;

// Low byte first: 34h 12h reads as 1234h. There is no bounds check, so callers must make sure that
// at + 1 lies inside the bytes.
uint16_t WordAt(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

ProgramFileResult Failed(std::string error) {
  ProgramFileResult result;
  result.error = std::move(error);
  return result;
}

// Only `text` is raised to upper case, so `end` must be passed in capitals to match.
bool EndsWith(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  for (size_t i = 0; i < end.size(); ++i) {
    char c = text[text.size() - end.size() + i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != end[i]) return false;
  }
  return true;
}

}  // namespace

bool HasExeSignature(const std::vector<uint8_t>& bytes) {
  return bytes.size() >= 2 &&
         ((bytes[0] == 'M' && bytes[1] == 'Z') || (bytes[0] == 'Z' && bytes[1] == 'M'));
}

bool IsHostExecutable(const std::vector<uint8_t>& bytes) {
  if (bytes.size() >= 4 && bytes[0] == 0x7F && bytes[1] == 'E' && bytes[2] == 'L' &&
      bytes[3] == 'F') {
    return true;
  }
  return bytes.size() >= 2 && bytes[0] == '#' && bytes[1] == '!';
}

bool IsPcProgram(std::string_view dos_name, const std::vector<uint8_t>& first_bytes) {
  if (IsHostExecutable(first_bytes)) return false;
  if (EndsWith(dos_name, ".COM")) return true;
  return EndsWith(dos_name, ".EXE") && HasExeSignature(first_bytes);
}

ProgramFileResult ReadProgramFile(const std::vector<uint8_t>& bytes) {
  ProgramFileResult result;
  ProgramFile& file = result.file;
  // An empty file has no signature either and is accepted as a .COM program with an empty image.
  if (!HasExeSignature(bytes)) {
    if (bytes.size() > kMaxComBytes) return Failed("is too large for a .COM program");
    file.kind = ProgramFile::Kind::kCom;
    file.image = bytes;
    return result;
  }
  if (bytes.size() < kHeaderBytes) return Failed("has a truncated .EXE header");
  file.kind = ProgramFile::Kind::kExe;
  const uint16_t last_page_bytes = WordAt(bytes, 0x02);
  const uint16_t pages = WordAt(bytes, 0x04);
  const uint16_t relocation_count = WordAt(bytes, 0x06);
  const uint16_t header_paragraphs = WordAt(bytes, 0x08);
  file.min_alloc = WordAt(bytes, 0x0A);
  file.max_alloc = WordAt(bytes, 0x0C);
  file.ss = WordAt(bytes, 0x0E);
  file.sp = WordAt(bytes, 0x10);
  file.ip = WordAt(bytes, 0x14);
  file.cs = WordAt(bytes, 0x16);
  const uint16_t relocation_table = WordAt(bytes, 0x18);

  if (pages == 0 || last_page_bytes > 511) return Failed("has a damaged .EXE header");
  // The last page counts only its used bytes, and 0 means it is full: 3 pages with 100 in the last
  // give 1536 - 412 = 1124 bytes. Zero pages were refused above, as the subtraction would wrap.
  size_t file_bytes = size_t{pages} * 512 - (last_page_bytes != 0 ? 512 - last_page_bytes : 0);
  const size_t header_bytes = size_t{header_paragraphs} * 16;
  if (header_bytes < kHeaderBytes || header_bytes > file_bytes) {
    return Failed("has a damaged .EXE header");
  }
  // A file shorter than its header says is loaded as far as it goes, as DOS
  // does; one that ends inside its header is not a program.
  if (bytes.size() < header_bytes) return Failed("has a truncated .EXE header");
  if (file_bytes > bytes.size()) file_bytes = bytes.size();
  // Keeps the table inside the header, which is known to lie inside the file, so the reads in the
  // loop below stay in bounds.
  if (size_t{relocation_table} + size_t{relocation_count} * 4 > header_bytes) {
    return Failed("has a damaged .EXE relocation table");
  }
  file.image.assign(bytes.begin() + static_cast<ptrdiff_t>(header_bytes),
                    bytes.begin() + static_cast<ptrdiff_t>(file_bytes));
  for (uint16_t i = 0; i < relocation_count; ++i) {
    const size_t at = relocation_table + size_t{i} * 4;
    ProgramFile::Relocation relocation{WordAt(bytes, at), WordAt(bytes, at + 2)};
    // A relocated word may lie in the extra memory behind the image: 0010h:0004h ends at byte 262,
    // which passes with a 200-byte image and 4 extra paragraphs (264). Code that applies
    // relocations can't assume they fall inside `image`.
    if ((size_t{relocation.segment} << 4) + relocation.offset + 2 >
        file.image.size() + size_t{file.min_alloc} * 16) {
      return Failed("has a relocation outside its image");
    }
    file.relocations.push_back(relocation);
  }
  return result;
}

}  // namespace platform
