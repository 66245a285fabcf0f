#include "platform/cpu/pc_program.h"

#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cpu/pc_process.h"
#include "platform/cpu/program_file.h"
#include "platform/cpu/program_line.h"
#include "platform/cpu/rom_entries.h"
#include "platform/dos/child_process.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_state.h"
#include "platform/dos/memory_arena.h"
#include "platform/machine.h"
#include "platform/process/comspec_tail.h"
#include "platform/process/dos_environment.h"
#include "platform/process/program_segment.h"

extern char** environ;

namespace platform {

namespace {

// More than this and a file cannot be a program of conventional memory.
constexpr size_t kLargestProgram = 640 * 1024 + 0x200;
// The bytes that tell a program's kind.
constexpr uint16_t kSignatureBytes = 4;
// A .COM program needs its PSP, its image and a stack of at least this.
constexpr uint32_t kComStackBytes = 0x100;
// Programs on the PC's processor at once (each runs the one below it):
// every one keeps an engine with its code buffer, so a program that runs
// itself without end meets a refusal (not enough memory) instead of
// exhausting the host.
constexpr int kMostNestedPrograms = 16;
int nested_programs = 0;

// The whole file (at most `limit` bytes) read through DOS, so that programs
// on diskette images load as those on host drives do.
DosResult<std::vector<uint8_t>> ReadDosFile(Dos& dos, const char* path, size_t limit) {
  auto handle = dos.Open(path, 0);
  if (!handle.ok()) return DosResult<std::vector<uint8_t>>::Fail(handle.error);
  std::vector<uint8_t> bytes;
  uint8_t chunk[0x8000];
  while (bytes.size() < limit) {
    auto got =
        dos.Read(handle.value, chunk,
                 static_cast<uint16_t>(std::min<size_t>(sizeof chunk, limit - bytes.size())));
    if (!got.ok()) {
      (void)dos.Close(handle.value);
      return DosResult<std::vector<uint8_t>>::Fail(got.error);
    }
    if (got.value == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got.value);
  }
  (void)dos.Close(handle.value);
  return {bytes};
}

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// The program's path as the environment block and messages give it: its
// drive and its directory from the root.
std::string FullDosPath(Dos& dos, const char* program) {
  std::string path = Upper(program);
  std::replace(path.begin(), path.end(), '/', '\\');
  if (path.size() < 2 || path[1] != ':') {
    path = std::string(1, static_cast<char>('A' + dos.GetCurrentDrive())) + ":" + path;
  }
  if (path.size() < 3 || path[2] != '\\') {
    char directory[64] = {};
    (void)dos.GetCurrentDirectory(static_cast<uint8_t>(path[0] - 'A' + 1), directory);
    std::string prefix = path.substr(0, 2) + "\\" + directory;
    if (prefix.back() != '\\') prefix += '\\';
    path = prefix + path.substr(2);
  }
  return path;
}

std::string FileName(const std::string& path) {
  size_t slash = path.find_last_of("\\:");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsPcProgramFile(Dos& dos, const char* path) {
  auto attributes = dos.GetAttributes(path);
  if (!attributes.ok() || (attributes.value & (kAttributeDirectory | kAttributeVolume))) {
    return false;
  }
  auto bytes = ReadDosFile(dos, path, kSignatureBytes);
  return bytes.ok() && IsPcProgram(path, bytes.value);
}

// An FCB's drive and name from the start of `text`, as function 29h fills
// one; `text` moves past what was taken. False for a drive that does not exist.
bool ParseFcb(Dos& dos, const char*& text, uint8_t* fcb) {
  while (*text == ' ' || *text == '\t') ++text;
  fcb[0] = 0;
  std::memset(fcb + 1, ' ', 11);
  bool valid = true;
  if (text[0] != '\0' && text[1] == ':') {
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    fcb[0] = static_cast<uint8_t>(letter - 'A' + 1);
    const char drive_text[3] = {letter, ':', '\0'};
    valid = dos.ParseFileName(drive_text) != 0xFF;
    text += 2;
  }
  auto take = [&text](uint8_t* field, int size) {
    int n = 0;
    while (*text != '\0' && std::strchr(" \t.\r/\\\"[]<>|+=;,:", *text) == nullptr) {
      const char c = *text == '*' ? '?' : *text;
      if (*text == '*') {
        while (n < size) field[n++] = '?';
      } else if (n < size) {
        field[n++] = static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(c)));
      }
      ++text;
    }
  };
  take(fcb + 1, 8);
  if (*text == '.') {
    ++text;
    take(fcb + 9, 3);
  }
  return valid;
}

// The handles open now, so that those a program leaves open are closed.
std::vector<bool> OpenHandles(Dos::State& state) {
  std::vector<bool> open;
  for (const auto& handle : state.files->handles) open.push_back(handle != nullptr);
  return open;
}

// Lays the program out in the child's block and gives its first registers;
// an error for a program that does not fit.
DosResult<CpuRegisters> LoadProgram(Machine& machine, uint16_t child, const ProgramFile& file) {
  PcMemory& memory = machine.memory();
  const uint16_t top = memory.ReadWord(child, psp::kMemoryTop);
  const uint32_t block_bytes = uint32_t{static_cast<uint16_t>(top - child)} * 16;
  CpuRegisters r;
  r.ds = r.es = child;
  if (file.kind == ProgramFile::Kind::kCom) {
    if (psp::kSize + file.image.size() + kComStackBytes > block_bytes) {
      return DosResult<CpuRegisters>::Fail(kErrorInsufficientMemory);
    }
    std::copy(file.image.begin(), file.image.end(), memory.At(child, psp::kSize));
    r.cs = r.ss = child;
    r.ip = psp::kSize;
    r.sp = static_cast<uint16_t>(std::min<uint32_t>(block_bytes, 0x10000) - 2);
    memory.WriteWord(child, r.sp, 0);  // a RET ends the program through PSP:0000
    return {r};
  }
  const uint16_t load = static_cast<uint16_t>(child + psp::kParagraphs);
  const uint32_t image_paragraphs = static_cast<uint32_t>((file.image.size() + 15) / 16);
  const uint32_t needed = psp::kParagraphs + image_paragraphs + file.min_alloc;
  const uint32_t have = block_bytes / 16;
  if (needed > have) return DosResult<CpuRegisters>::Fail(kErrorInsufficientMemory);
  const uint32_t wanted =
      std::min<uint32_t>(have, psp::kParagraphs + image_paragraphs + file.max_alloc);
  if (wanted < have) {
    (void)MemoryArena(memory).Resize(child, static_cast<uint16_t>(wanted));
    memory.WriteWord(child, psp::kMemoryTop, static_cast<uint16_t>(child + wanted));
  }
  std::copy(file.image.begin(), file.image.end(), memory.At(load, 0));
  for (const ProgramFile::Relocation& relocation : file.relocations) {
    const uint16_t segment = static_cast<uint16_t>(load + relocation.segment);
    memory.WriteWord(segment, relocation.offset,
                     static_cast<uint16_t>(memory.ReadWord(segment, relocation.offset) + load));
  }
  r.cs = static_cast<uint16_t>(load + file.cs);
  r.ip = file.ip;
  r.ss = static_cast<uint16_t>(load + file.ss);
  r.sp = file.sp;
  return {r};
}

// A program that ends without putting back a vector it hooked would leave it
// pointing into memory that is free again, and the next program's call
// there would run whatever comes to lie there: such vectors get back what
// they held before it started.
void UnhookFreedMemory(PcMemory& memory, uint16_t owner, const std::array<uint8_t, 0x400>& before) {
  auto blocks = MemoryArena(memory).Walk();
  if (!blocks.ok()) return;
  for (uint16_t v = 0; v < 256; ++v) {
    const uint16_t at = static_cast<uint16_t>(v * 4);
    const FarPtr vector{memory.ReadWord(0, at), memory.ReadWord(0, static_cast<uint16_t>(at + 2))};
    const uint32_t linear = vector.linear();
    for (const MemoryBlock& block : blocks.value) {
      if (block.owner != owner) continue;
      if (linear >= uint32_t{block.segment()} << 4 && linear < uint32_t{block.end()} << 4) {
        std::memcpy(memory.At(0, at), before.data() + at, 4);
        break;
      }
    }
  }
}

// Runs the program file read into `bytes` as the child of the running
// program, with `input` and `output` as its standard input and output (DOS
// handles, or the console), and leaves its return code for function 4Dh.
DosStatus RunProgram(Machine& machine, Dos::State& state, const std::string& dos_path,
                     const std::vector<uint8_t>& bytes, const uint8_t* tail, const ExecBlock& block,
                     uint16_t input, uint16_t output) {
  Dos& dos = machine.dos();
  PcMemory& memory = machine.memory();
  const std::string name = FileName(dos_path);
  auto tell = [&machine](const std::string& text) {
    Registers r;
    for (char c : text) {
      r.ax = static_cast<uint16_t>(0x0E00 | static_cast<uint8_t>(c));
      machine.bios().Video(r);
    }
  };
  ProgramFileResult file = ReadProgramFile(bytes);
  if (!file.ok()) {
    tell(name + " " + file.error + "; it was not started.\r\n");
    return DosStatus{kErrorBadFormat};
  }
  if (nested_programs == kMostNestedPrograms) return DosStatus{kErrorInsufficientMemory};
  InstallRomEntries(memory);
  const uint16_t parent = state.current_psp;
  auto child = CreateChild(machine, parent, dos_path, block.environment);
  if (!child.ok()) return DosStatus{child.error};
  auto start = LoadProgram(machine, child.value, file.file);
  if (!start.ok()) {
    (void)MemoryArena(memory).FreeOwnedBy(child.value);
    tell(name + " does not fit in the memory that is free; it was not started.\r\n");
    return DosStatus{start.error};
  }
  WriteTail(memory, child.value, tail);
  // The FCBs: the caller's, or made from the tail's first two words.
  const char* text = reinterpret_cast<const char*>(memory.At(child.value, psp::kCommandTail + 1));
  std::string words(text, std::min<size_t>(memory.ReadByte(child.value, psp::kCommandTail), 126));
  const char* cursor = words.c_str();
  uint8_t fcbs[2][16] = {};
  bool valid[2];
  valid[0] = ParseFcb(dos, cursor, fcbs[0]);
  valid[1] = ParseFcb(dos, cursor, fcbs[1]);
  const FarPtr given[2] = {block.fcb1, block.fcb2};
  for (int i = 0; i < 2; ++i) {
    if (!given[i].is_null()) std::memcpy(fcbs[i], memory.At(given[i]), 16);
  }
  std::memcpy(memory.At(child.value, psp::kFcb2), fcbs[1], 16);
  std::memcpy(memory.At(child.value, psp::kFcb1), fcbs[0], 16);
  start.value.ax = static_cast<uint16_t>((valid[0] ? 0 : 0x00FF) | (valid[1] ? 0 : 0xFF00));

  uint8_t* parent_area = dos.GetTransferArea();
  const std::vector<bool> open = OpenHandles(state);
  std::array<uint8_t, 0x400> vectors;
  std::memcpy(vectors.data(), memory.At(0, 0), vectors.size());
  // The program meets Ctrl-C and disk faults with the PC's own handlers
  // unless it sets its own; the caller's come back from the PSP when it ends.
  dos.SetVector(0x23, rom_entries::EntryOf(0x23));
  dos.SetVector(0x24, rom_entries::EntryOf(0x24));
  dos.SetTransferArea(memory.At(child.value, psp::kCommandTail));
  dos.SetCurrentPsp(child.value);

  PcExit exit;
  {
    PcProcess process(machine, child.value, name);
    process.RedirectStandardFiles(input, output);
    auto callers = std::move(state.files->program_critical_error);
    state.files->program_critical_error = [&process](const CriticalErrorInfo& info) {
      return process.CriticalError(info);
    };
    ++nested_programs;
    exit = process.Run(start.value);
    --nested_programs;
    state.files->program_critical_error = std::move(callers);
  }

  auto vector_in_psp = [&](int offset) {
    return FarPtr{memory.ReadWord(child.value, static_cast<uint16_t>(offset)),
                  memory.ReadWord(child.value, static_cast<uint16_t>(offset + 2))};
  };
  dos.SetVector(0x22, vector_in_psp(psp::kTerminateVector));
  dos.SetVector(0x23, vector_in_psp(psp::kCtrlCVector));
  dos.SetVector(0x24, vector_in_psp(psp::kCriticalVector));
  if (exit.type == kTerminatedResident) {
    (void)MemoryArena(memory).Resize(child.value, exit.resident_paragraphs);
  } else {
    UnhookFreedMemory(memory, child.value, vectors);
    (void)MemoryArena(memory).FreeOwnedBy(child.value);
    for (size_t h = DosFiles::kFirstFileHandle; h < open.size(); ++h) {
      if (!open[h] && state.files->handles[h]) (void)dos.Close(static_cast<uint16_t>(h));
    }
  }
  dos.SetCurrentPsp(parent);
  dos.SetTransferArea(parent_area);
  state.return_code = static_cast<uint16_t>(exit.type << 8 | exit.code);
  machine.bios().Refresh();
  machine.console().Ended(name, exit.code);
  return DosStatus{};
}

// The text of a 128-byte command tail, up to its carriage return.
std::string TailText(const uint8_t* tail) {
  size_t length = std::min<size_t>(tail[0], 126);
  std::string text(reinterpret_cast<const char*>(tail + 1), length);
  size_t cr = text.find('\r');
  if (cr != std::string::npos) text.resize(cr);
  return text;
}

std::string CanonicalHostPath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

// The DOS program that a host shell command's first word names, looked for
// as the DOS command interpreter looks (the current directory, then PATH).
std::optional<std::string> FindPcProgram(Dos& dos, std::string_view word,
                                         const std::string& path_list) {
  const std::vector<std::string> directories = ProgramSearchDirectories(word, path_list);
  for (const std::string& directory : directories) {
    for (const std::string& name : ProgramNameCandidates(word)) {
      std::string candidate = directory + name;
      if (!dos.GetAttributes(candidate.c_str()).ok()) continue;
      // The first that DOS would run decides: a batch file or a host
      // program there is the host shell's.
      if (IsPcProgramFile(dos, candidate.c_str())) return candidate;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// What the host shell run with /C is to run on the PC.
struct PcCommand {
  std::string program;  // its DOS path
  ProgramLine line;
};

// For the host shell run with /C: the DOS program that the command's first
// word names, with the rest of the line, when the line is one that the PC
// can run (see ParseProgramLine).
std::optional<PcCommand> PcCommandOfShell(Machine& machine, Dos::State& state, const char* program,
                                          const uint8_t* tail) {
  Dos& dos = machine.dos();
  PcMemory& memory = machine.memory();
  std::vector<std::string> environment = machine.options().environment;
  if (environment.empty()) {
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
      environment.emplace_back(*entry);
    }
  }
  const std::string host_shell = HostShell(environment);
  std::optional<std::string> host = host_shell == program ? host_shell : dos.HostPath(program);
  if (!host || CanonicalHostPath(*host) != CanonicalHostPath(host_shell)) return std::nullopt;
  const uint16_t environment_segment = memory.ReadWord(state.current_psp, psp::kEnvironment);
  std::string text = TailText(tail);
  if (tail[0] == kLongTailLength) {
    if (auto line = EnvironmentValue(memory, environment_segment, "CMDLINE")) {
      text = std::string(TailOfCommandLine(*line));
    }
  }
  std::optional<std::string> command = CommandOfInterpreterTail(text);
  if (!command) return std::nullopt;
  size_t start = command->find_first_not_of(" \t");
  if (start == std::string::npos) return std::nullopt;
  size_t end = command->find_first_of(" \t<>|;&", start);
  if (end == std::string::npos) end = command->size();
  std::optional<ProgramLine> line = ParseProgramLine(std::string_view(*command).substr(end));
  if (!line) return std::nullopt;
  std::string word = command->substr(start, end - start);
  std::string path_list = EnvironmentValue(memory, environment_segment, "PATH").value_or("");
  std::optional<std::string> found = FindPcProgram(dos, word, path_list);
  if (!found) return std::nullopt;
  return PcCommand{*found, *line};
}

// The DOS path of a file that a host shell's command line names.
std::string DosPathOfWord(Dos& dos, const std::string& word) {
  if (!word.empty() && word[0] == '/') return dos.DosPathOf(word);
  std::string path = word;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

// Opens the files of the command line's < and > as DOS would before it runs
// the program; a failure is told as DOS tells it.
DosStatus OpenStandardFiles(Machine& machine, const ProgramLine& line, uint16_t& input,
                            uint16_t& output) {
  Dos& dos = machine.dos();
  input = output = PcProcess::kConsole;
  auto tell = [&machine](const char* text) {
    Registers r;
    for (const char* c = text; *c != '\0'; ++c) {
      r.ax = static_cast<uint16_t>(0x0E00 | static_cast<uint8_t>(*c));
      machine.bios().Video(r);
    }
  };
  if (!line.input.empty()) {
    auto opened = dos.Open(DosPathOfWord(dos, line.input).c_str(), 0);
    if (!opened.ok()) {
      tell("File not found\r\n");
      return DosStatus{opened.error};
    }
    input = opened.value;
  }
  if (!line.output.empty()) {
    const std::string path = DosPathOfWord(dos, line.output);
    DosResult<uint16_t> opened = DosResult<uint16_t>::Fail(kErrorFileNotFound);
    if (line.append) {
      opened = dos.Open(path.c_str(), 1);
      if (opened.ok()) (void)dos.Seek(opened.value, 0, 2);
    }
    if (!opened.ok()) opened = dos.Create(path.c_str(), 0);
    if (!opened.ok()) {
      if (input != PcProcess::kConsole) (void)dos.Close(input);
      tell("File creation error\r\n");
      return DosStatus{opened.error};
    }
    output = opened.value;
  }
  return DosStatus{};
}

}  // namespace

std::optional<DosStatus> ExecInPc(Machine& machine, Dos::State& state, const char* program,
                                  const ExecBlock& block) {
  Dos& dos = machine.dos();
  PcMemory& memory = machine.memory();
  uint8_t tail[psp::kSize - psp::kCommandTail];
  std::memcpy(tail, memory.At(block.command_tail), sizeof tail);
  // The session's own programs are handed the session, never run here.
  if (tail[0] == 0xAA) return std::nullopt;
  std::string path = program;
  ExecBlock run = block;
  ProgramLine line;
  // Looking is no failure of the caller's: function 59h still tells its own.
  const ExtendedError error = state.last_error;
  if (!IsPcProgramFile(dos, program)) {
    auto command = PcCommandOfShell(machine, state, program, tail);
    state.last_error = error;
    if (!command) return std::nullopt;
    path = command->program;
    line = command->line;
    std::string rest = line.tail.substr(0, 126);
    std::memset(tail, 0, sizeof tail);
    tail[0] = static_cast<uint8_t>(rest.size());
    std::memcpy(tail + 1, rest.data(), rest.size());
    tail[rest.size() + 1] = '\r';
    run.fcb1 = run.fcb2 = FarPtr{};
  }
  auto bytes = ReadDosFile(dos, path.c_str(), kLargestProgram);
  if (!bytes.ok()) return DosStatus{bytes.error};
  uint16_t input = PcProcess::kConsole, output = PcProcess::kConsole;
  DosStatus opened = OpenStandardFiles(machine, line, input, output);
  if (!opened.ok()) return opened;
  DosStatus ran = RunProgram(machine, state, FullDosPath(dos, path.c_str()), bytes.value, tail, run,
                             input, output);
  for (uint16_t handle : {input, output}) {
    if (handle != PcProcess::kConsole) (void)dos.Close(handle);
  }
  return ran;
}

DosStatus LoadOverlay(Machine& machine, Processor& processor, const char* program, uint16_t segment,
                      uint16_t relocation) {
  Dos& dos = machine.dos();
  PcMemory& memory = machine.memory();
  auto bytes = ReadDosFile(dos, program, kLargestProgram);
  if (!bytes.ok()) return DosStatus{bytes.error};
  ProgramFileResult file = ReadProgramFile(bytes.value);
  if (!file.ok()) return DosStatus{kErrorBadFormat};
  const ProgramFile& image = file.file;
  if ((uint32_t{segment} << 4) + image.image.size() > PcMemory::kSize) {
    return DosStatus{kErrorInsufficientMemory};
  }
  std::copy(image.image.begin(), image.image.end(), memory.At(segment, 0));
  for (const ProgramFile::Relocation& r : image.relocations) {
    const uint16_t at = static_cast<uint16_t>(segment + r.segment);
    memory.WriteWord(at, r.offset,
                     static_cast<uint16_t>(memory.ReadWord(at, r.offset) + relocation));
  }
  processor.MemoryWritten(uint32_t{segment} << 4, static_cast<uint32_t>(image.image.size()));
  return DosStatus{};
}

void ParseFcbName(Machine& machine, CpuRegisters& r) {
  Dos& dos = machine.dos();
  PcMemory& memory = machine.memory();
  const char* start = reinterpret_cast<const char*>(memory.At(r.ds, r.si));
  const char* text = start;
  uint8_t* fcb = memory.At(r.es, r.di);
  uint8_t parsed[12];
  const bool valid = ParseFcb(dos, text, parsed);
  // Bits of AL keep what the FCB held where the text gives nothing.
  const bool has_drive = start[0] != '\0' && (text - start) >= 2 && text[-1] != ' ' &&
                         std::strchr(start, ':') != nullptr && std::strchr(start, ':') < text;
  if (has_drive || (r.al() & 0x02) == 0) fcb[0] = parsed[0];
  if (parsed[1] != ' ' || (r.al() & 0x04) == 0) std::memcpy(fcb + 1, parsed + 1, 8);
  if (parsed[9] != ' ' || (r.al() & 0x08) == 0) std::memcpy(fcb + 9, parsed + 9, 3);
  r.si = static_cast<uint16_t>(r.si + (text - start));
  const bool wild = std::memchr(fcb + 1, '?', 11) != nullptr;
  r.set_al(!valid ? 0xFF : wild ? 0x01 : 0x00);
}

}  // namespace platform
