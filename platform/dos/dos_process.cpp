#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/cpu/pc_program.h"
#include "platform/dos/child_process.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_state.h"
#include "platform/dos/drive_substitution.h"
#include "platform/dos/memory_arena.h"
#include "platform/machine.h"
#include "platform/process/comspec_tail.h"
#include "platform/process/dos_environment.h"
#include "platform/process/host_spawn.h"
#include "platform/process/pc_program.h"
#include "platform/process/program_exit.h"
#include "platform/process/program_segment.h"
#include "platform/words.h"

extern char** environ;

namespace platform {

namespace {

// The tail length byte that marks one of our own programs being handed the
// session (the loader running the shell).
constexpr uint8_t kHandoffMarker = 0xAA;
// Less than this and the program would not even have its PSP and a stack.
constexpr uint16_t kMinimumProgramParagraphs = psp::kParagraphs + 0x10;

// The DOS answer for a host program that could not be started.
uint16_t DosErrorOfStart(int error) {
  switch (error) {
    case ENOENT:
      return kErrorFileNotFound;
    case ENOTDIR:
      return kErrorPathNotFound;
    case ENOEXEC:
      return kErrorBadFormat;
    case ENOMEM:
    case EAGAIN:
      return kErrorInsufficientMemory;
    case E2BIG:
      return kErrorBadEnvironment;
    default:
      return kErrorAccessDenied;
  }
}

// The path with its links resolved, so that two names of one shell compare equal.
std::string CanonicalHostPath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

// The host environment for a host command: this process's, without what
// only our own programs read (the key script, the session's drive map).
std::vector<std::string> HostCommandEnvironment() {
  std::vector<std::string> environment;
  const size_t session_length = std::strlen(kSessionProgramDirectory);
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "KORVANE_KEYS_FD=", 16) == 0) continue;
    if (std::strncmp(*entry, kSessionProgramDirectory, session_length) == 0 &&
        (*entry)[session_length] == '=') {
      continue;
    }
    environment.emplace_back(*entry);
  }
  return environment;
}

// The host environment of this process, for our own programs.
std::vector<std::string> ThisEnvironment() {
  std::vector<std::string> environment;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    environment.emplace_back(*entry);
  }
  return environment;
}

// A DOS tail's text: up to its carriage return, at most 126 characters.
std::string TailText(const uint8_t* tail) {
  size_t length = tail[0] > 126 ? 126 : tail[0];
  std::string text(reinterpret_cast<const char*>(tail + 1), length);
  size_t cr = text.find('\r');
  if (cr != std::string::npos) text.resize(cr);
  return text;
}

}  // namespace

// The running program's PSP segment.
uint16_t Dos::CurrentPsp() const {
  machine_.bios().NoteServiceCall();
  return state_->current_psp;
}

// Makes `psp` the running program.
void Dos::SetCurrentPsp(uint16_t psp) {
  machine_.bios().NoteServiceCall();
  state_->current_psp = psp;
}

DosResult<uint16_t> CreateChild(Machine& machine, uint16_t parent, const std::string& program,
                                uint16_t environment_source) {
  PcMemory& memory = machine.memory();
  MemoryArena arena(memory);
  if (environment_source == 0) environment_source = memory.ReadWord(parent, psp::kEnvironment);
  std::vector<uint8_t> block =
      EnvironmentBlock(environment_source != 0 ? ReadEnvironmentStrings(memory, environment_source)
                                               : std::vector<std::string>{},
                       &program);
  auto environment_paragraphs = static_cast<uint16_t>((block.size() + 15) / 16);
  auto environment = arena.Allocate(parent, environment_paragraphs);
  if (!environment.ok()) return DosResult<uint16_t>::Fail(environment.error);
  std::memset(memory.At(environment.value, 0), 0, environment_paragraphs * 16u);
  std::memcpy(memory.At(environment.value, 0), block.data(), block.size());

  // A program gets the largest block, as DOS gives it all memory.
  auto largest = arena.Largest();
  if (!largest.ok() || largest.value < kMinimumProgramParagraphs) {
    (void)arena.Free(environment.value);
    return DosResult<uint16_t>::Fail(largest.ok() ? uint16_t{kErrorInsufficientMemory}
                                                  : largest.error);
  }
  auto child = arena.Allocate(parent, largest.value);
  if (!child.ok()) {
    (void)arena.Free(environment.value);
    return DosResult<uint16_t>::Fail(child.error);
  }
  (void)arena.SetOwner(child.value, child.value);
  (void)arena.SetOwner(environment.value, child.value);
  if (machine.options().dos_version.major >= 4) {
    size_t name_start = program.find_last_of("\\:");
    std::string name = program.substr(name_start == std::string::npos ? 0 : name_start + 1);
    name = name.substr(0, name.find('.'));
    (void)arena.SetName(child.value, name.c_str());
  }

  Dos& dos = machine.dos();
  PspFields fields;
  fields.parent = parent;
  fields.environment = environment.value;
  fields.memory_top = static_cast<uint16_t>(child.value + largest.value);
  fields.terminate_vector = dos.GetVector(0x22);
  fields.ctrl_c_vector = dos.GetVector(0x23);
  fields.critical_vector = dos.GetVector(0x24);
  WritePsp(memory, child.value, fields);
  // The child inherits the standard handles, redirected ones too.
  std::memcpy(memory.At(child.value, psp::kHandleTable), memory.At(parent, psp::kHandleTable), 3);
  return child;
}

// Gives this process a program's PSP and environment as if DOS had loaded it.
DosResult<uint16_t> Dos::LoadProgram(const char* program, std::string_view tail) {
  machine_.bios().NoteServiceCall();
  auto child = CreateChild(machine_, state_->current_psp, program, 0);
  if (!child.ok()) return child;
  WriteTextTail(machine_.memory(), child.value, tail.data(), tail.size());
  state_->current_psp = child.value;
  return child;
}

// Finds the host program for a host shell command's first word, as the DOS
// command interpreter looks for it: the current directory, then PATH.
static std::optional<std::string> FindDosProgram(Dos& dos, std::string_view word,
                                                 const std::string& path_list) {
  const std::vector<std::string> directories = ProgramSearchDirectories(word, path_list);
  std::vector<std::string> names = ProgramNameCandidates(word);
  for (const std::string& directory : directories) {
    for (const std::string& name : names) {
      std::string candidate = directory + name;
      auto attributes = dos.GetAttributes(candidate.c_str());
      if (!attributes.ok() || (attributes.value & (kAttributeDirectory | kAttributeVolume)) != 0) {
        continue;
      }
      if (auto host = dos.HostPath(candidate.c_str())) return host;
    }
  }
  return std::nullopt;
}

// Whether two host paths name one directory.
static bool SameHostDirectory(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// Makes the directory that a host command ended in DOS's current drive and
// directory, as a `cd` typed at DOS stays in effect. A directory that no
// drive holds (or that DOS cannot name) leaves DOS where it was, and so
// does a command that ends where it started: one started from a diskette
// drive runs in a host directory that is not DOS's current one.
static void FollowHostDirectory(Dos& dos, Dos::State& state, const std::string& host,
                                const std::string& started) {
  if (SameHostDirectory(host, started)) return;
  std::string dos_path = dos.DosPathOf(host);
  if (dos_path.empty()) return;
  // A directory DOS cannot take is no failure of the command.
  ExtendedError error = state.last_error;
  if (dos.ChangeDirectory(dos_path.c_str()).ok())
    dos.SelectDrive(static_cast<uint8_t>(dos_path[0] - 'A'));
  state.last_error = error;
}

// A host command may have removed a directory that is current on some
// drive: such a drive's current directory becomes the nearest one above it
// that still exists (its root at the last). Diskette drives are left
// alone: nothing on the host removes directories inside their images.
static void KeepCurrentDirectoriesExisting(DosFiles& files) {
  for (uint8_t d = 0; d < files.drives.size(); ++d) {
    Drive* drive = files.drives[d].get();
    if (drive == nullptr || drive->removable()) continue;
    DosPath path = files.CurrentPath(d);
    const size_t depth = path.size();
    while (!path.empty()) {
      auto details = drive->Stat(path);
      if (details.ok() && (details.value.attributes & kAttributeDirectory)) break;
      path.pop_back();
    }
    if (path.size() == depth) continue;
    std::string text;
    for (const FcbName& name : path) {
      if (!text.empty()) text += '\\';
      text += FromFcbName(name);
    }
    files.kernel.set_directory(d, text);
  }
}

// Runs a program as a host process in the DOS way and waits for it to end.
DosStatus Dos::Exec(const char* program, const ExecBlock& block) {
  machine_.bios().NoteServiceCall();
  // A DOS program runs on the PC's own processor, in this process.
  if (std::optional<DosStatus> status = ExecInPc(machine_, *state_, program, block)) return *status;
  PcMemory& memory = machine_.memory();
  const std::vector<std::string>& options_environment = machine_.options().environment;
  std::string host_shell =
      HostShell(options_environment.empty() ? ThisEnvironment() : options_environment);

  // The host shell may be named by its host path when no drive holds it.
  std::optional<std::string> host_program =
      host_shell == program ? std::optional<std::string>(host_shell) : HostPath(program);
  if (!host_program) return DosStatus{kErrorPathNotFound};
  struct stat info {};
  if (stat(host_program->c_str(), &info) != 0) {
    return DosStatus{errno == ENOTDIR ? kErrorPathNotFound : kErrorFileNotFound};
  }
  if (!S_ISREG(info.st_mode)) return DosStatus{kErrorAccessDenied};
  bool is_host_shell = CanonicalHostPath(*host_program) == CanonicalHostPath(host_shell);

  uint8_t tail[psp::kSize - psp::kCommandTail];
  std::memcpy(tail, memory.At(block.command_tail), sizeof tail);
  // The shell handed the session, or a program of the PC (which joins the
  // session with its real tail): both share this PC, its keys and drives.
  const bool shell_handoff = tail[0] == kHandoffMarker;
  bool handoff = shell_handoff || IsProgramOfThePc(*host_program);
  if (handoff && memory.descriptor() < 0) return DosStatus{kErrorInvalidAccess};

  std::string dos_program = DosPathOf(*host_program);
  if (dos_program.empty()) dos_program = program;
  uint16_t parent = state_->current_psp;
  auto child = CreateChild(machine_, parent, dos_program, block.environment);
  if (!child.ok()) return DosStatus{child.error};
  WriteTail(memory, child.value, tail);

  SpawnRequest request;
  request.program = *host_program;
  request.arguments.push_back(*host_program);
  const std::vector<int> keys = KeyScriptDescriptors();
  if (handoff) {
    JoinSession(request, {memory.descriptor(), keys, child.value,
                          machine_.options().program_directory, ThisEnvironment()});
    // The child finds the book by the number in DOS's data, which a
    // program started before may have left with a number of its own.
    state_->files->aliases->Flush();
    int book = state_->files->aliases->descriptor();
    state_->files->kernel.set_alias_book(book);
    if (book >= 0) request.inherited_descriptors.push_back(book);
  } else {
    std::string text = TailText(tail);
    uint16_t environment = memory.ReadWord(child.value, psp::kEnvironment);
    if (tail[0] == kLongTailLength) {
      if (std::optional<std::string> line = EnvironmentValue(memory, environment, "CMDLINE")) {
        text = TailOfCommandLine(*line);
      }
    }
    if (is_host_shell) {
      if (std::optional<std::string> command = CommandOfInterpreterTail(text)) {
        std::string path_list = EnvironmentValue(memory, environment, "PATH").value_or("");
        request.arguments.push_back("-c");
        request.arguments.push_back(WithDirectoryReport(
            HostShellCommand(
                *command,
                [&](std::string_view word) { return FindDosProgram(*this, word, path_list); }),
            kDirectoryReportDescriptor));
        request.report_directory = true;
      }
    } else {
      for (std::string_view word : SplitWords(text)) request.arguments.emplace_back(word);
    }
    request.environment = HostCommandEnvironment();
    request.closed_descriptors.insert(request.closed_descriptors.end(), keys.begin(), keys.end());
    char directory[64] = {};
    if (GetCurrentDirectory(0, directory).ok()) {
      std::string current =
          std::string(1, static_cast<char>('A' + GetCurrentDrive())) + ":\\" + directory;
      if (auto host_directory = HostPath(current.c_str())) request.directory = *host_directory;
    }
  }

  // The command finds on the terminal what this program last put on the
  // screen, and writes on from the cursor it left.
  // A program of the PC writes on it as a host command does (DOS text);
  // only the shell draws a screen of its own.
  if (!shell_handoff) machine_.bios().Refresh();
  machine_.console().Release(!shell_handoff);
  SpawnOutcome outcome = SpawnAndWait(request);
  machine_.console().Reclaim();
  if (handoff) state_->files->aliases->MarkStale();

  // What the child hooked is put back from its PSP, as DOS does when a
  // program ends, and what it still owns goes back to the free memory.
  SetVector(0x22, FarPtr{memory.ReadWord(child.value, psp::kTerminateVector),
                         memory.ReadWord(child.value, psp::kTerminateVector + 2)});
  SetVector(0x23, FarPtr{memory.ReadWord(child.value, psp::kCtrlCVector),
                         memory.ReadWord(child.value, psp::kCtrlCVector + 2)});
  SetVector(0x24, FarPtr{memory.ReadWord(child.value, psp::kCriticalVector),
                         memory.ReadWord(child.value, psp::kCriticalVector + 2)});
  (void)MemoryArena(memory).FreeOwnedBy(child.value);
  state_->current_psp = parent;
  // A program of the session may have run SUBST or JOIN.
  if (handoff) RefreshDriveSubstitutions(memory, state_->files->drives);
  if (!handoff) {
    if (!outcome.final_directory.empty()) {
      char here[PATH_MAX];
      std::string started = request.directory;
      if (started.empty() && getcwd(here, sizeof here) != nullptr) started = here;
      FollowHostDirectory(*this, *state_, outcome.final_directory, started);
    }
    KeepCurrentDirectoriesExisting(*state_->files);
  }

  if (outcome.start_error != 0) return DosStatus{DosErrorOfStart(outcome.start_error)};
  if (outcome.signaled) {
    // Ctrl-C at the terminal; any other signal counts as an ordinary end
    // with the code a host shell would report for it.
    state_->return_code = outcome.signal_number == SIGINT
                              ? static_cast<uint16_t>(kTerminatedByCtrlC << 8)
                              : static_cast<uint16_t>((128 + outcome.signal_number) & 0xFF);
  } else {
    state_->return_code = static_cast<uint16_t>(outcome.exit_code & 0xFF);
  }
  return DosStatus{};
}

// How the last child ended.
uint16_t Dos::ReturnCode() {
  machine_.bios().NoteServiceCall();
  // DOS answers once: a second query gives 0.
  uint16_t code = state_->return_code;
  state_->return_code = 0;
  return code;
}

// Ends the program: its memory goes back to DOS and the process ends.
void Dos::Terminate(uint8_t code) {
  machine_.bios().NoteServiceCall();
  (void)MemoryArena(machine_.memory()).FreeOwnedBy(state_->current_psp);
  EndProcess(code);
}

}  // namespace platform
