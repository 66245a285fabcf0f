#include "platform/process/pc_program.h"

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "platform/process/handoff_argument.h"

namespace platform {

namespace {

constexpr char kMarkSection[] = ".korvane_pc";

// The mark itself: a section of its own, which the check below finds by
// name in the executable's section table.
[[gnu::used, gnu::section(".korvane_pc")]] const char kMark[] = "program of the PC";

// Reads exactly `size` bytes at `offset`.
bool ReadAt(int fd, void* buffer, size_t size, off_t offset) {
  return pread(fd, buffer, size, offset) == static_cast<ssize_t>(size);
}

// Whether the 64-bit ELF file open on `fd` has a section named kMarkSection.
bool HasMarkSection(int fd) {
  Elf64_Ehdr header{};
  if (!ReadAt(fd, &header, sizeof header, 0)) return false;
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
      header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shnum == 0 ||
      header.e_shstrndx >= header.e_shnum || header.e_shnum > 4096) {
    return false;
  }
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  if (!ReadAt(fd, sections.data(), sections.size() * sizeof(Elf64_Shdr),
              static_cast<off_t>(header.e_shoff))) {
    return false;
  }
  const Elf64_Shdr& names = sections[header.e_shstrndx];
  if (names.sh_size == 0 || names.sh_size > (1u << 20)) return false;
  std::vector<char> text(names.sh_size + 1, '\0');
  if (!ReadAt(fd, text.data(), names.sh_size, static_cast<off_t>(names.sh_offset))) return false;
  for (const Elf64_Shdr& section : sections) {
    if (section.sh_name < names.sh_size && std::strcmp(&text[section.sh_name], kMarkSection) == 0)
      return true;
  }
  return false;
}

}  // namespace

void CarryProgramMark() {
  // The empty statement keeps the mark referenced, so no link drops it.
  asm volatile("" : : "r"(kMark));
}

bool IsProgramOfThePc(const std::string& host_path) {
  int fd = open(host_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool marked = HasMarkSection(fd);
  close(fd);
  return marked;
}

void JoinSession(SpawnRequest& request, const JoinedSession& session) {
  request.arguments.push_back(FormatHandoffArgument({session.memory_descriptor, session.psp}));
  request.environment.clear();
  const std::string directory_entry = std::string(kSessionProgramDirectory) + "=";
  for (const std::string& entry : session.environment) {
    if (!entry.starts_with(directory_entry)) request.environment.push_back(entry);
  }
  if (!session.program_directory.empty())
    request.environment.push_back(directory_entry + session.program_directory);
  request.inherited_descriptors.push_back(session.memory_descriptor);
  request.inherited_descriptors.insert(request.inherited_descriptors.end(),
                                       session.key_script_descriptors.begin(),
                                       session.key_script_descriptors.end());
}

}  // namespace platform
