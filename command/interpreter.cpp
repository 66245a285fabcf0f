/*
 * Runs DOS command lines, typed or read from batch files. RunLine expands and parses a typed line
 * for RunPipeline, which links commands through temporary files and starts host programs itself;
 * RunCommand handles drive changes, builtins, batch files and PC programs. Both sorts of program
 * start through ExecWithTail. RunBatch merely puts a frame into batches_; RunBatchLines then
 * reads, expands and runs lines from the top frame until no frame is left. The environment is kept
 * in PC memory, at the segment named by the current PSP, and is read afresh when needed.
 */
#include "command/interpreter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "command/builtins.h"
#include "command/file_search.h"
#include "command/program_search.h"
#include "platform/dos/dos_error.h"
#include "platform/machine.h"
#include "platform/process/comspec_tail.h"
#include "platform/process/dos_environment.h"
#include "platform/process/host_spawn.h"
#include "platform/process/program_segment.h"
#include "platform/process/standard_files.h"

namespace korvane::command {

namespace {

constexpr uint16_t kTailParagraphs = 9;  // a 128-byte tail and a little more

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// An output that keeps nothing (NUL, and printers this PC does not have).
class NullOutput : public Output {
 public:
  bool Write(std::string_view) override { return true; }
};

// Case and one closing colon of the target are ignored, so "nul:" matches "NUL"; the names in the
// list must be upper case.
bool IsDeviceName(std::string_view target, std::initializer_list<std::string_view> names) {
  std::string upper = Upper(target);
  if (!upper.empty() && upper.back() == ':') upper.pop_back();
  return std::find(names.begin(), names.end(), upper) != names.end();
}

// The streams of one command of a line, and the files they hold open.
class CommandStreams : public FileHandOver {
 public:
  CommandStreams(platform::Machine& machine, Streams inherited)
      : machine_(machine), streams_(inherited) {
    streams_.files = this;
  }
  ~CommandStreams() override { CloseFiles(); }
  CommandStreams(const CommandStreams&) = delete;
  CommandStreams& operator=(const CommandStreams&) = delete;

  // Opens a redirection; false (after DOS's message) when it cannot be.
  bool Redirect(const Redirection& redirection, Streams& messages) {
    platform::Dos& dos = machine_.dos();
    const char* target = redirection.target.c_str();
    if (redirection.kind == Redirection::kInput) {
      if (IsDeviceName(target, {"CON"})) return true;
      if (IsDeviceName(target, {"NUL"})) {
        input_ = std::make_unique<NullInput>();
        streams_.in = input_.get();
        return true;
      }
      auto handle = dos.Open(target, 0);
      if (!handle.ok()) {
        WriteLine(messages, message::kFileNotFound);
        return false;
      }
      Replace(input_handle_, handle.value);
      // HandOver later names the file by path, so the path is made independent of the current
      // drive and directory now.
      input_path_ = FullPath(dos, target);
      input_ = std::make_unique<HandleInput>(machine_, handle.value);
      streams_.in = input_.get();
      return true;
    }
    if (IsDeviceName(target, {"CON"})) return true;
    if (IsDeviceName(target, {"NUL", "PRN", "LPT1", "LPT2", "LPT3", "AUX", "COM1", "COM2"})) {
      output_ = std::make_unique<NullOutput>();
      streams_.out = output_.get();
      return true;
    }
    platform::DosResult<uint16_t> handle{0};
    if (redirection.kind == Redirection::kAppend) {
      // An existing file is opened for writing and moved to its end. If it cannot be opened, as
      // when it does not exist yet, the Create below makes it; a plain output redirection goes
      // straight to Create, which empties an existing file.
      handle = dos.Open(target, 1);
      if (handle.ok()) (void)dos.Seek(handle.value, 0, 2);
    }
    if (redirection.kind == Redirection::kOutput || !handle.ok()) handle = dos.Create(target, 0);
    if (!handle.ok()) {
      ReportFileError(messages, handle.error);
      return false;
    }
    Replace(output_handle_, handle.value);
    output_path_ = FullPath(dos, target);
    output_ = std::make_unique<HandleOutput>(machine_, handle.value);
    streams_.out = output_.get();
    return true;
  }

  // Gives up the open files so that a program can have them as its own: the path and position of
  // each are noted before the handles are closed. The position matters after an append: with a
  // file of 100 bytes it is 100, so the program goes on at the end instead of overwriting the
  // start. A path left empty tells RunPcProgram that there is nothing to claim.
  HandedFiles HandOver() override {
    platform::Dos& dos = machine_.dos();
    HandedFiles handed;
    if (input_handle_) {
      handed.input = input_path_;
      // Moving by 0 from the current position returns that position without changing it.
      auto at = dos.Seek(*input_handle_, 0, 1);
      handed.input_position = at.ok() ? at.value : 0;
    }
    if (output_handle_) {
      handed.output = output_path_;
      auto at = dos.Seek(*output_handle_, 0, 1);
      handed.output_position = at.ok() ? at.value : 0;
    }
    CloseFiles();
    return handed;
  }

  Streams& streams() { return streams_; }

 private:
  // An input that is always at its end.
  class NullInput : public Input {
   public:
    std::optional<uint16_t> ReadKey() override { return std::nullopt; }
  };

  // Closes the file that the slot held before. With "> A > B", A is created and closed again, and
  // B gets the output.
  void Replace(std::optional<uint16_t>& slot, uint16_t handle) {
    if (slot) (void)machine_.dos().Close(*slot);
    slot = handle;
  }
  // Emptying the slots lets this run twice: the destructor calls it again after a HandOver, when
  // the handle numbers may already belong to other files.
  void CloseFiles() {
    if (input_handle_) (void)machine_.dos().Close(*input_handle_);
    if (output_handle_) (void)machine_.dos().Close(*output_handle_);
    input_handle_.reset();
    output_handle_.reset();
  }

  platform::Machine& machine_;
  Streams streams_;
  std::unique_ptr<Output> output_;
  std::unique_ptr<Input> input_;
  std::optional<uint16_t> input_handle_;
  std::optional<uint16_t> output_handle_;
  std::string input_path_;
  std::string output_path_;
};

// The command tail of a program: its words after the name, with the blank
// that followed the name as typed (none in `dir/w`).
std::string TailOf(const SimpleCommand& command, std::string_view line) {
  std::string tail;
  // `start` is an offset into the text that was parsed, so `line` must be that very text. Later
  // words are joined by one blank however many were typed: "EDIT  A   B" gives " A B".
  size_t name_end = command.start + command.words[0].size();
  for (size_t i = 1; i < command.words.size(); ++i) {
    if (i > 1 || (name_end < line.size() && (line[name_end] == ' ' || line[name_end] == '\t')))
      tail += ' ';
    tail += command.words[i];
  }
  return tail;
}

}  // namespace

// One tail block is allocated here and used again for each program. If that fails, tail_segment_
// is left alone, and ExecWithTail refuses to start programs while it is 0.
Interpreter::Interpreter(platform::Machine& machine) : machine_(machine) {
  auto tail = machine_.dos().Allocate(kTailParagraphs);
  if (tail.ok()) tail_segment_ = tail.value;
}

Interpreter::~Interpreter() = default;

std::optional<std::string> Interpreter::Variable(std::string_view name) {
  // The equals sign is part of what is compared, so PATH does not match an entry such as PATHEXT=.
  std::string wanted = Upper(name) + "=";
  for (const std::string& entry : Variables()) {
    if (entry.size() >= wanted.size() && Upper(entry.substr(0, wanted.size())) == wanted)
      return entry.substr(wanted.size());
  }
  return std::nullopt;
}

std::vector<std::string> Interpreter::Variables() {
  platform::PcMemory& memory = machine_.memory();
  uint16_t segment = memory.ReadWord(machine_.dos().CurrentPsp(), platform::psp::kEnvironment);
  // Segment 0 in the PSP means that there is no environment.
  if (segment == 0) return {};
  return platform::ReadEnvironmentStrings(memory, segment);
}

// Rebuilds the whole environment with one variable changed. The name is stored in upper case, a
// changed variable keeps its place, further entries of the same name are dropped, and an empty
// value removes the variable. It returns false when there is no environment or the strings do not
// fit; both checks come before the first write, so the old contents then stay whole.
bool Interpreter::SetVariable(std::string_view name, std::string_view value) {
  std::string key = Upper(name);
  std::vector<std::string> strings;
  bool replaced = false;
  for (const std::string& entry : Variables()) {
    size_t equals = entry.find('=');
    if (equals != std::string::npos && Upper(entry.substr(0, equals)) == key) {
      if (!value.empty() && !replaced) strings.push_back(key + "=" + std::string(value));
      replaced = true;
    } else {
      strings.push_back(entry);
    }
  }
  if (!replaced && !value.empty()) strings.push_back(key + "=" + std::string(value));
  std::vector<uint8_t> block = platform::EnvironmentBlock(strings, nullptr);
  platform::PcMemory& memory = machine_.memory();
  uint16_t segment = memory.ReadWord(machine_.dos().CurrentPsp(), platform::psp::kEnvironment);
  if (segment == 0) return false;
  // The paragraph before a DOS memory block is its control block, with the size in paragraphs at
  // offset 3: a 16 there means 256 bytes of room. This holds only while the environment segment is
  // the start of its own block.
  size_t room = static_cast<size_t>(memory.ReadWord(static_cast<uint16_t>(segment - 1), 3)) * 16;
  if (block.size() > room) return false;
  // Clearing all the room first leaves nothing of a longer earlier environment behind the new
  // strings.
  std::memset(memory.At(segment, 0), 0, room);
  std::memcpy(memory.At(segment, 0), block.data(), block.size());
  return true;
}

// Moves the environment into a new block. The size is held between 160 and 32768 bytes and raised
// further if the present strings need more: a request for 100 bytes becomes 160, or 10 paragraphs.
// If no memory is free, the old environment stays in use.
void Interpreter::SetEnvironmentSize(unsigned bytes) {
  bytes = std::clamp(bytes, 160u, 32768u);
  std::vector<std::string> strings = Variables();
  std::vector<uint8_t> block = platform::EnvironmentBlock(strings, nullptr);
  auto paragraphs = static_cast<uint16_t>((std::max<size_t>(bytes, block.size()) + 15) / 16);
  platform::Dos& dos = machine_.dos();
  auto fresh = dos.Allocate(paragraphs);
  if (!fresh.ok()) return;
  platform::PcMemory& memory = machine_.memory();
  std::memset(memory.At(fresh.value, 0), 0, paragraphs * 16u);
  std::memcpy(memory.At(fresh.value, 0), block.data(), block.size());
  uint16_t psp = dos.CurrentPsp();
  uint16_t old = memory.ReadWord(psp, platform::psp::kEnvironment);
  // The PSP is switched to the new block before the old one is freed, so it does not point to
  // freed memory.
  memory.WriteWord(psp, platform::psp::kEnvironment, fresh.value);
  if (old != 0) (void)dos.Free(old);
}

// Without a PROMPT variable the codes are $P$G, which show "C:\DOS>" in that directory. A dollar
// sign at the very end has no code after it and is shown as itself.
std::string Interpreter::PromptText() {
  std::string codes = Variable("PROMPT").value_or("$P$G");
  platform::Dos& dos = machine_.dos();
  std::string text;
  for (size_t i = 0; i < codes.size(); ++i) {
    if (codes[i] != '$' || i + 1 == codes.size()) {
      text += codes[i];
      continue;
    }
    char code = static_cast<char>(std::toupper(static_cast<unsigned char>(codes[++i])));
    char letter = static_cast<char>('A' + dos.GetCurrentDrive());
    switch (code) {
      case 'P': {
        char directory[64] = {};
        // Drive 0 is the current one. The directory comes without its leading backslash, so the
        // text added before it supplies that, and the root shows as "C:\".
        if (dos.GetCurrentDirectory(0, directory).ok()) {
          text += std::string(1, letter) + ":\\" + directory;
        } else {
          text += "Current drive is no longer valid";
        }
        break;
      }
      case 'N':
        text += letter;
        break;
      case 'G':
        text += '>';
        break;
      case 'L':
        text += '<';
        break;
      case 'B':
        text += '|';
        break;
      case 'Q':
        text += '=';
        break;
      case '$':
        text += '$';
        break;
      case '_':
        text += "\r\n";
        break;
      case 'E':
        text += '\x1B';
        break;
      case 'H':
        text += "\b \b";
        break;
      case 'V': {
        platform::DosVersion version = dos.Version();
        char line[40];
        std::snprintf(line, sizeof line, "DOS Version %u.%02u", version.major, version.minor);
        text += line;
        break;
      }
      case 'D': {
        static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
        platform::DosDate date = dos.GetDate();
        char line[24];
        // The remainder keeps the index inside the table of seven names.
        std::snprintf(line, sizeof line, "%s %02u-%02u-%04u", kDays[date.day_of_week % 7],
                      date.month, date.day, date.year);
        text += line;
        break;
      }
      case 'T': {
        platform::DosTime time = dos.GetTime();
        char line[16];
        std::snprintf(line, sizeof line, "%2u:%02u:%02u.%02u", time.hour, time.minute, time.second,
                      time.hundredths);
        text += line;
        break;
      }
      default:
        break;  // an unknown code shows nothing, as on DOS
    }
  }
  return text;
}

std::optional<std::string> Interpreter::ReadLine() {
  KeyboardInput keyboard(machine_);
  ScreenOutput screen(machine_);
  Streams streams{&screen, &keyboard};
  std::optional<std::string> line = ReadInputLine(streams, last_line_);
  // The line is remembered for the next ReadInputLine call; when no line came back, the earlier
  // one is kept.
  if (line) last_line_ = *line;
  return line;
}

// Works through the line once from left to right. Inserted text is not scanned again, so a percent
// sign inside a value stays as it is. With A.TXT as first parameter and TEMP set to C:\T, the
// batch line "COPY %1 %TEMP%" becomes "COPY A.TXT C:\T". `in_batch` requires a frame in batches_,
// because a digit reads the top one.
std::string Interpreter::ExpandParameters(std::string_view line, bool in_batch) {
  std::string text;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '%') {
      text += line[i];
      continue;
    }
    if (i + 1 < line.size() && line[i + 1] == '%') {
      // %% is one percent sign in a batch file (FOR's %%A); typed, it stays.
      text += in_batch ? "%" : "%%";
      ++i;
      continue;
    }
    if (in_batch && i + 1 < line.size() && std::isdigit(static_cast<unsigned char>(line[i + 1]))) {
      const BatchFrame& frame = batches_.back();
      // With a shift of 1, %1 takes parameters[2]. A number past the last parameter inserts
      // nothing.
      size_t index = frame.shift + static_cast<size_t>(line[i + 1] - '0');
      if (index < frame.parameters.size()) text += frame.parameters[index];
      ++i;
      continue;
    }
    size_t end = line.find('%', i + 1);
    if (end != std::string_view::npos && end > i + 1) {
      std::string_view name = line.substr(i + 1, end - i - 1);
      if (name.find_first_of(" \t") == std::string_view::npos) {
        std::optional<std::string> value = Variable(name);
        // An unset variable vanishes in a batch file but stays as typed on a typed line. There,
        // one percent sign is copied and the scan goes on right behind it, so the next percent
        // sign can still begin another name.
        if (value || in_batch) {
          text += value.value_or("");
          i = end;
          continue;
        }
      }
    }
    text += '%';
  }
  return text;
}

void Interpreter::RunLine(std::string_view line) {
  std::string expanded = ExpandParameters(line, false);
  ParsedLine parsed = ParseCommandLine(expanded);
  if (parsed.error != ParseError::kNone) {
    ScreenOutput screen(machine_);
    KeyboardInput keyboard(machine_);
    Streams streams{&screen, &keyboard};
    WriteLine(streams, message::kSyntaxError);
    return;
  }
  // The expanded text goes along because the offsets in the parsed pipeline refer to it, not to
  // the line as typed.
  RunPipeline(parsed.pipeline, expanded);
  // The command may have put a batch file into batches_. If a batch loop is already running
  // further up the call stack, it will pick up the new frame; a second loop here would empty
  // batches_ at its end and so cut off the first.
  if (batches_.empty() || running_batch_) return;
  RunBatchLines();
}

// Runs a line on the caller's streams instead of the screen and keyboard. Percent signs are not
// expanded here, and a batch file named in the line is left in batches_ for RunBatchLines.
void Interpreter::RunNested(std::string_view line, Streams& streams) {
  ParsedLine parsed = ParseCommandLine(line);
  if (parsed.error != ParseError::kNone) {
    WriteLine(streams, message::kSyntaxError);
    return;
  }
  RunPipeline(parsed.pipeline, line, &streams);
}

// A temporary file of a pipe, where DOS puts them: TEMP when it names a
// directory, else the current directory. A current directory inside a
// diskette image gives way to the host's temporary directory when a drive
// holds it, so that a Linux program at the end of the pipe can read the
// file and a write-protected diskette does not stop the pipe.
std::string Interpreter::PipeFileName() {
  platform::Dos& dos = machine_.dos();
  std::string directory = Variable("TEMP").value_or("");
  if (!directory.empty()) {
    auto attributes = dos.GetAttributes(directory.c_str());
    if (!attributes.ok() || !(attributes.value & platform::kAttributeDirectory)) directory.clear();
  }
  // In the host's temporary directory, which every session shares, the
  // names carry this session's host process.
  std::string stem = "%PIPE";
  if (directory.empty() && !dos.HostPath(".").has_value()) {
    std::string host_temp = "/tmp";
    for (const std::string& entry : machine_.options().environment) {
      if (entry.starts_with("TMPDIR=") && entry.size() > 7) host_temp = entry.substr(7);
    }
    directory = dos.DosPathOf(host_temp);
    char digits[8];
    // "%", six digits and a serial of one digit fill the eight characters of a DOS name: process
    // 1234567 gives the stem "%234567".
    std::snprintf(digits, sizeof digits, "%06d", platform::ThisHostProcess() % 1000000);
    stem = std::string("%") + digits;
  }
  if (!directory.empty() && directory.back() != '\\') directory += '\\';
  // "%PIPE" leaves room for three digits, the longer stem for one.
  const int serials = stem == "%PIPE" ? 1000 : 10;
  // Another session may still pipe through the same directory: a name that
  // is taken is passed over, and the one chosen is made at once.
  std::string name;
  for (int tries = 0; tries < 1000; ++tries) {
    name = directory + stem + std::to_string(++pipe_serial_ % serials) + ".$$$";
    if (dos.GetAttributes(name.c_str()).ok()) continue;
    auto made = dos.Create(name.c_str(), 0);
    if (made.ok()) {
      (void)dos.Close(made.value);
      break;
    }
  }
  return name;
}

// The commands of a pipe run one after the other: in "A | B", A runs to its end with its output in
// a temporary file, and B then reads that file. `line` must be the text that the pipeline was
// parsed from, and a command must have at least one word, since words[0] is read unchecked.
void Interpreter::RunPipeline(const Pipeline& pipeline, std::string_view line, Streams* outer) {
  ScreenOutput screen(machine_);
  KeyboardInput keyboard(machine_);
  Streams base = outer ? *outer : Streams{&screen, &keyboard};
  platform::Dos& dos = machine_.dos();
  std::string previous;  // the pipe file the next command reads
  for (size_t i = 0; i < pipeline.commands.size(); ++i) {
    const SimpleCommand& command = pipeline.commands[i];
    const bool last = i + 1 == pipeline.commands.size();
    // A host program takes the rest of the line, pipes and all.
    std::optional<FoundProgram> found;
    // A builtin wins over a program of the same name, so no search is made for one. The search
    // comes before the streams are set up because a host program needs none of them.
    if (!FindBuiltin(command.words[0]))
      found = FindProgram(dos, Unquoted(command.words[0]), Variable("PATH").value_or(""));
    if (found && found->kind == FoundProgram::kHost) {
      std::string input_host;
      if (!previous.empty()) input_host = dos.HostPath(previous.c_str()).value_or("");
      // Redirections and later pipes are still part of this text and are left to the host shell,
      // which is why the loop ends here.
      RunHostCommand(std::string(line.substr(command.start)), input_host);
      if (!previous.empty()) (void)dos.Delete(previous.c_str());
      return;
    }
    CommandStreams streams(machine_, base);
    std::string next;
    bool ready = true;
    // The pipe's ends are connected first, so that the command's own redirections can take their
    // place: in "A > X | B" the output goes to X and B finds an empty pipe file.
    if (!previous.empty()) ready = streams.Redirect({Redirection::kInput, previous}, base);
    if (!last && ready) {
      next = PipeFileName();
      ready = streams.Redirect({Redirection::kOutput, next}, base);
    }
    for (const Redirection& redirection : command.redirections) {
      if (ready) ready = streams.Redirect(redirection, base);
    }
    if (ready) RunCommand(command, line, found, streams.streams());
    if (!previous.empty()) (void)dos.Delete(previous.c_str());
    previous = next;
    // After an early end `previous` already names the file meant for the next command, and the
    // Delete after the loop removes it.
    if (!ready || exit_requested_) break;
  }
  if (!previous.empty()) (void)dos.Delete(previous.c_str());
}

// Tries a drive letter, then a builtin, and then goes by what RunPipeline found. Host programs do
// not arrive here, as RunPipeline has run them itself.
void Interpreter::RunCommand(const SimpleCommand& command, std::string_view line,
                             const std::optional<FoundProgram>& found, Streams& streams) {
  const std::string name = Unquoted(command.words[0]);
  // A drive letter alone makes that drive current. The drive is not read:
  // one without its diskette is asked about once, by the prompt's $P,
  // which then shows "Current drive is no longer valid" as DOS does.
  if (command.words.size() == 1 && name.size() == 2 && name[1] == ':' &&
      std::isalpha(static_cast<unsigned char>(name[0]))) {
    platform::Dos& dos = machine_.dos();
    auto drive = static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(name[0])) - 'A');
    (void)dos.SelectDrive(drive);
    // Reading the current drive back shows whether the change took place.
    if (dos.GetCurrentDrive() != drive) WriteLine(streams, message::kInvalidDrive);
    return;
  }
  if (Builtin builtin = FindBuiltin(name)) {
    CommandContext context{*this, {}, streams, {}};
    // Commas, semicolons and equals signs separate arguments as blanks do
    // ("CD C:\KORVANE;").
    for (size_t i = 1; i < command.words.size(); ++i) {
      std::string word = Unquoted(command.words[i]);
      size_t start = 0;
      while (start <= word.size()) {
        size_t end = word.find_first_of(",;=", start);
        if (end == std::string::npos) end = word.size();
        // Empty pieces are dropped, so "A,B;;C" gives the three arguments A, B and C.
        if (end > start) context.arguments.push_back(word.substr(start, end - start));
        start = end + 1;
      }
    }
    size_t name_end = command.start + command.words[0].size();
    size_t end = line.size();
    // The typed rest stops where the next command of a pipe starts.
    size_t bar = line.find('|', name_end);
    if (bar != std::string_view::npos) end = bar;
    // Unlike the arguments, this keeps blanks and separators as they stand: for "ECHO a, b | MORE"
    // it is " a, b ".
    context.rest = name_end <= end ? line.substr(name_end, end - name_end) : std::string_view{};
    builtin(context);
    return;
  }
  if (!found) {
    WriteLine(streams, message::kBadCommand);
    return;
  }
  if (found->kind == FoundProgram::kBatch) {
    // %0 is the name as typed.
    std::vector<std::string> parameters{command.words[0]};
    for (size_t i = 1; i < command.words.size(); ++i) parameters.push_back(command.words[i]);
    // This puts the file in place of the batch file that is running, if there is one. Its lines
    // run after this call has returned to the batch loop or to RunLine.
    RunBatch(found->dos_path, std::move(parameters), false);
    return;
  }
  RunPcProgram(found->dos_path, TailOf(command, line), streams);
}

// Starts a program with a DOS command tail: a count byte, the text from offset 1 and a carriage
// return. At most 126 characters fit, which puts the return at offset 127, the last of 128 bytes.
// The status tells whether the start worked; the program's own result is read with ReturnCode
// afterwards.
platform::DosStatus Interpreter::ExecWithTail(const std::string& program, const std::string& name,
                                              const std::string& tail) {
  platform::Dos& dos = machine_.dos();
  platform::PcMemory& memory = machine_.memory();
  if (tail_segment_ == 0) return {platform::kErrorInsufficientMemory};
  platform::ExecBlock block;
  block.command_tail = platform::FarPtr{0, tail_segment_};
  uint16_t environment = 0;
  // A line longer than a tail travels whole in CMDLINE, as DOS passes it.
  if (tail.size() > 126) {
    std::vector<std::string> strings = Variables();
    strings.push_back("CMDLINE=" + name + (tail[0] == ' ' ? "" : " ") + tail);
    std::vector<uint8_t> bytes = platform::EnvironmentBlock(strings, nullptr);
    auto segment = dos.Allocate(static_cast<uint16_t>((bytes.size() + 15) / 16));
    if (segment.ok()) {
      environment = segment.value;
      std::memcpy(memory.At(environment, 0), bytes.data(), bytes.size());
      block.environment = environment;
    }
  }
  size_t length = std::min<size_t>(tail.size(), 126);
  // The special count tells the program to look in CMDLINE; the tail still holds the first 126
  // characters.
  memory.WriteByte(tail_segment_, 0,
                   environment != 0 ? platform::kLongTailLength : static_cast<uint8_t>(length));
  std::memcpy(memory.At(tail_segment_, 1), tail.data(), length);
  memory.WriteByte(tail_segment_, static_cast<uint16_t>(length + 1), '\r');
  platform::DosStatus status = dos.Exec(program.c_str(), block);
  // The extra environment is given back whether or not the program could be started.
  if (environment != 0) (void)dos.Free(environment);
  return status;
}

void Interpreter::RunPcProgram(const std::string& dos_path, const std::string& tail,
                               Streams& streams) {
  platform::Dos& dos = machine_.dos();
  platform::PcMemory& memory = machine_.memory();
  // Redirected streams become the program's standard input and output: this
  // interpreter's own for the time the program runs, which it inherits.
  HandedFiles handed = streams.files ? streams.files->HandOver() : HandedFiles{};
  const uint16_t psp = dos.CurrentPsp();
  uint8_t* table = memory.At(psp, platform::psp::kHandleTable);
  // The first two entries of the PSP's handle table are standard input and output. 0xFF stands for
  // nothing claimed, and such an entry keeps what it had.
  const uint8_t saved[2] = {table[0], table[1]};
  uint8_t claimed[2] = {0xFF, 0xFF};
  if (!handed.input.empty())
    claimed[0] = platform::ClaimStandardFile(memory, handed.input, false, handed.input_position);
  if (!handed.output.empty())
    claimed[1] = platform::ClaimStandardFile(memory, handed.output, true, handed.output_position);
  for (int h = 0; h < 2; ++h) {
    if (claimed[h] != 0xFF) table[h] = claimed[h];
  }
  platform::DosStatus status = ExecWithTail(dos_path, NamePart(dos_path), tail);
  // The table is put back before the status is looked at, so a failed start restores the
  // interpreter's own input and output as well.
  for (int h = 0; h < 2; ++h) {
    table[h] = saved[h];
    if (claimed[h] != 0xFF) platform::ReleaseStandardFile(memory, claimed[h]);
  }
  if (!status.ok()) {
    switch (status.error) {
      case platform::kErrorInsufficientMemory:
        WriteLine(streams, "Program too big to fit in memory");
        break;
      case platform::kErrorAccessDenied:
        WriteLine(streams, message::kAccessDenied);
        break;
      default:
        WriteLine(streams, message::kBadCommand);
        break;
    }
    return;
  }
  uint16_t code = dos.ReturnCode();
  // The low byte is the program's exit code and the high byte tells how it ended: 0x0005 sets the
  // level to 5. A program that could not be started returns above and leaves the level unchanged.
  error_level_ = static_cast<uint8_t>(code & 0xFF);
  if ((code >> 8) == platform::kTerminatedByCtrlC && !batches_.empty()) AskTerminateBatch();
}

// Hands a command line to the host shell. `input_host` is the host path of a pipe file that
// becomes its standard input; when it is empty, the text goes to the shell as it is.
void Interpreter::RunHostCommand(const std::string& text, const std::string& input_host) {
  std::string command = text;
  if (!input_host.empty()) {
    std::string quoted = "'";
    // Inside single quotes the shell takes everything literally except the quote itself, so that
    // one is closed, escaped and opened again: it's becomes 'it'\''s'.
    for (char c : input_host) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    // The braces make the input apply to the whole text and not just to its last command. The line
    // break is needed because the shell recognises the closing brace only where a command can
    // start.
    command = "{ " + command + "\n} < " + quoted + "'";
  }
  std::string shell = platform::HostShell(machine_.options().environment);
  platform::Dos& dos = machine_.dos();
  // The tail begins with a blank, so in CMDLINE a long command reads "SH /C ..." without a second
  // blank being added.
  platform::DosStatus status = ExecWithTail(shell, "SH", " /C " + command);
  if (!status.ok()) {
    ScreenOutput screen(machine_);
    KeyboardInput keyboard(machine_);
    Streams streams{&screen, &keyboard};
    WriteLine(streams, message::kBadCommand);
    return;
  }
  uint16_t code = dos.ReturnCode();
  error_level_ = static_cast<uint8_t>(code & 0xFF);
  if ((code >> 8) == platform::kTerminatedByCtrlC && !batches_.empty()) AskTerminateBatch();
}

void Interpreter::RunBatch(const std::string& path, std::vector<std::string> parameters,
                           bool nested) {
  BatchFrame frame;
  // The file is read line by line after each one runs, and a line may change
  // the current drive or directory.
  frame.path = FullPath(machine_.dos(), path);
  frame.parameters = std::move(parameters);
  // The echo state is saved for the outermost batch file alone, so that changes made inside batch
  // files are undone when they have all ended.
  if (batches_.empty()) echo_before_batch_ = echo_;
  // Without `nested`, a batch file started from another takes over its frame, and the first is not
  // returned to. With it, the caller's frame stays below and goes on later.
  if (!nested && !batches_.empty()) {
    batches_.back() = std::move(frame);
  } else {
    batches_.push_back(std::move(frame));
  }
}

// Reads the next line of the top batch file, opening and closing the file each time so that no
// handle stays open while a command runs. The frame's offset is what carries the position from
// call to call. No value means that the file has ended or cannot be opened, and RunBatchLines then
// drops the frame.
std::optional<std::string> Interpreter::NextBatchLine() {
  BatchFrame& frame = batches_.back();
  platform::Dos& dos = machine_.dos();
  auto handle = dos.Open(frame.path.c_str(), 0);
  if (!handle.ok()) {
    ScreenOutput screen(machine_);
    KeyboardInput keyboard(machine_);
    Streams streams{&screen, &keyboard};
    WriteLine(streams, "Batch file missing");
    return std::nullopt;
  }
  (void)dos.Seek(handle.value, static_cast<int32_t>(frame.offset), 0);
  std::string line;
  bool any = false;
  char block[256];
  bool done = false;
  while (!done) {
    auto got = dos.Read(handle.value, block, sizeof block);
    if (!got.ok() || got.value == 0) break;
    for (uint16_t i = 0; i < got.value; ++i) {
      char c = block[i];
      any = true;
      // Only bytes used up are counted, line ends included; the rest of the block is read again
      // next time. For "CLS" and "DIR" on two lines ended by CR LF, the first call leaves the
      // offset at 5.
      ++frame.offset;
      if (c == '\n') {
        done = true;
        break;
      }
      if (static_cast<uint8_t>(c) == kCtrlZ) {
        // Ctrl-Z ends the file even when more bytes follow. The offset becomes 2147483647, the
        // largest that still fits the signed Seek argument, so the next call is expected to read
        // nothing.
        frame.offset = UINT32_MAX / 2;
        done = true;
        break;
      }
      if (c != '\r') line += c;
    }
  }
  (void)dos.Close(handle.value);
  // `any` tells an empty line from the end of the file: a lone CR LF gives an empty string. A last
  // line without a line end is still returned.
  if (!any) return std::nullopt;
  return line;
}

// A yes drops every batch frame, the callers of a nested one included, and brings back the earlier
// echo state. Callers must not use a reference to a frame after that.
bool Interpreter::AskTerminateBatch() {
  ScreenOutput screen(machine_);
  KeyboardInput keyboard(machine_);
  Streams streams{&screen, &keyboard};
  if (!AskYesNo(streams, "Terminate batch job (Y/N)? ")) return false;
  batches_.clear();
  echo_ = echo_before_batch_;
  return true;
}

// Looks at the next waiting key without taking it (BIOS function 1) and removes it with function 0
// only if it is Ctrl-C. Other keys stay for the command that will read them, and a Ctrl-C behind
// such a key is not seen yet.
bool Interpreter::CtrlCPressed() {
  platform::Registers r;
  r.ax = 0x0100;
  machine_.bios().Keyboard(r);
  if (r.zero) return false;
  if (r.ax != kCtrlC && (r.ax & 0xFF) != 3) return false;
  r.ax = 0x0000;
  machine_.bios().Keyboard(r);
  return true;
}

// Runs lines from the top frame until batches_ is empty or an exit is requested. A command may
// replace, add or clear frames, so the top frame is looked up again for each line. running_batch_
// keeps RunLine from starting a second loop meanwhile.
void Interpreter::RunBatchLines() {
  running_batch_ = true;
  ScreenOutput screen(machine_);
  KeyboardInput keyboard(machine_);
  Streams streams{&screen, &keyboard};
  while (!batches_.empty() && !exit_requested_) {
    if (CtrlCPressed()) {
      (void)screen.Write("^C\r\n");
      if (AskTerminateBatch()) break;
    }
    std::optional<std::string> raw = NextBatchLine();
    if (!raw) {
      // The file is finished; a calling batch file below it goes on from its own offset.
      batches_.pop_back();
      continue;
    }
    std::string line = ExpandParameters(*raw, true);
    size_t first = line.find_first_not_of(" \t");
    // Blank lines and labels are passed over before the echo, so they are not shown.
    if (first == std::string::npos || line[first] == ':') continue;
    ParsedLine parsed = ParseCommandLine(line);
    // The line is shown before its syntax error is reported, so the message can be matched to it.
    // What is shown is the expanded text, not the line as it stands in the file.
    if (echo_ && !parsed.pipeline.quiet) {
      (void)screen.Write("\r\n" + PromptText() + line.substr(first) + "\r\n");
    }
    if (parsed.error != ParseError::kNone) {
      WriteLine(streams, message::kSyntaxError);
      continue;
    }
    RunPipeline(parsed.pipeline, line);
  }
  running_batch_ = false;
  // After an exit request frames can be left over; they are dropped so that a later RunLine does
  // not take them up again.
  batches_.clear();
  echo_ = echo_before_batch_;
}

}  // namespace korvane::command
