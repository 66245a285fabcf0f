#include "platform/frontend/headless_console.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/frontend/key_decoder.h"
#include "platform/frontend/key_script.h"

namespace platform {

ScriptClock::ScriptClock() : start_seconds_(static_cast<int64_t>(std::time(nullptr))) {}

int64_t ScriptClock::UnixSeconds() const {
  // Whole seconds only: 1999 ms of script sleep add 1.
  return start_seconds_ + static_cast<int64_t>(milliseconds_ / 1000);
}

namespace {

// The line behind a dump, which a program's last screen has in a longer
// form: "---- end NAME CODE".
constexpr std::string_view kDumpEnd = "----";
// Room for the longest such line.
constexpr size_t kDumpEndRoom = 64;

// A screen's rows as the screen file holds them.
std::string RowsText(const uint8_t* cells) {
  std::string rows;
  for (const std::string& row : ScreenTextRows(cells)) {
    rows += row;
    rows += '\n';
  }
  return rows;
}

}  // namespace

HeadlessConsole::HeadlessConsole(int script_fd, int pipe_fd, std::string screen_path,
                                 ScriptClock& clock)
    : script_fd_(script_fd),
      pipe_fd_(pipe_fd),
      screen_path_(std::move(screen_path)),
      clock_(clock) {
  for (size_t i = 0; i < cells_.size(); i += 2) {
    cells_[i] = ' ';
    cells_[i + 1] = 0x07;
  }
}

HeadlessConsole::~HeadlessConsole() {
  // The program ends: its last screen stays readable (a fatal message).
  if (!LastDumpShows(cells_.data())) AppendScreen(cells_.data(), kDumpEnd);
}

// Dumped at once: a DOS program ends inside the process that started it,
// which goes on drawing.
void HeadlessConsole::Ended(std::string_view program, int exit_code) {
  const std::string end_line =
      std::string(kDumpEnd) + " end " + std::string(program) + " " + std::to_string(exit_code);
  if (!LastDumpShows(cells_.data())) AppendScreen(cells_.data(), end_line);
}

// `cells` must hold a full screen. A copy is kept for Poll and the destructor, which have no look
// to take a screen from.
void HeadlessConsole::Show(const uint8_t* cells, const CursorState&, const PointerState&) {
  std::copy(cells, cells + cells_.size(), cells_.begin());
}

HeadlessConsole::Arrival HeadlessConsole::ReadPipe(bool wait) {
  if (pipe_fd_ < 0 || pipe_ended_) return Arrival::kEnded;
  char chunk[4096];
  for (;;) {
    pollfd ready{pipe_fd_, POLLIN, 0};
    const int polled = poll(&ready, 1, wait ? -1 : 0);
    if (polled < 0 && errno == EINTR) continue;
    if (polled == 0) return Arrival::kNotYet;
    const ssize_t got = read(pipe_fd_, chunk, sizeof chunk);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) {
      pipe_ended_ = true;
      return Arrival::kEnded;
    }
    // What arrived goes behind the script read so far, where every program
    // of the session reads on from the shared position.
    struct stat script {};
    if (fstat(script_fd_, &script) != 0) return Arrival::kEnded;
    off_t at = script.st_size;
    for (ssize_t done = 0; done < got;) {
      const ssize_t wrote = pwrite(script_fd_, chunk + done, static_cast<size_t>(got - done), at);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) return Arrival::kEnded;
      done += wrote;
      at += wrote;
    }
    return Arrival::kArrived;
  }
}

HeadlessConsole::Arrival HeadlessConsole::PeekLine(std::string& line, off_t& next, bool wait) {
  line.clear();
  if (script_fd_ < 0) return Arrival::kEnded;
  off_t at = lseek(script_fd_, 0, SEEK_CUR);
  if (at < 0) return Arrival::kEnded;
  char chunk[256];
  for (;;) {
    const ssize_t got = pread(script_fd_, chunk, sizeof chunk, at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      const Arrival more = ReadPipe(wait);
      if (more == Arrival::kArrived) continue;
      if (more == Arrival::kNotYet) return more;
      next = at;
      return line.empty() ? Arrival::kEnded : Arrival::kArrived;
    }
    const char* end = static_cast<const char*>(std::memchr(chunk, '\n', static_cast<size_t>(got)));
    const size_t used =
        end != nullptr ? static_cast<size_t>(end - chunk) : static_cast<size_t>(got);
    line.append(chunk, used);
    at += static_cast<off_t>(used);
    if (end != nullptr) {
      next = at + 1;
      return Arrival::kArrived;
    }
  }
}

bool HeadlessConsole::FillSteps(bool wait) {
  std::string text;
  while (steps_.empty() && !ended_) {
    off_t next = 0;
    const Arrival arrival = PeekLine(text, next, wait);
    if (arrival == Arrival::kNotYet) return false;
    if (arrival == Arrival::kEnded) {
      ended_ = true;
      break;
    }
    ScriptLine line = ParseScriptLine(text);
    if (line.step) {
      line_end_ = next;
      PushSteps(*line.step);
    } else if (!line.error.empty()) {
      std::fprintf(stderr, "%s\n", line.error.c_str());
    }
    // A line that gives nothing to take (a comment, a text of nothing the
    // code page can show) is passed over.
    if (steps_.empty()) {
      lseek(script_fd_, next, SEEK_SET);
      line_end_ = -1;
    }
  }
  return !steps_.empty();
}

void HeadlessConsole::PushSteps(const ScriptStep& script) {
  Step step;
  step.kind = script.kind;
  step.during = script.during;
  step.milliseconds = script.milliseconds;
  switch (script.kind) {
    case ScriptStep::Kind::kKey:
      step.event.key = script.key;
      step.event.shift_flags = script.shift_flags;
      steps_.push_back(step);
      break;
    case ScriptStep::Kind::kText:
      step.kind = ScriptStep::Kind::kKey;
      for (char c : script.text) {
        step.event.key = BiosKeyOfCharacter(static_cast<uint8_t>(c));
        steps_.push_back(step);
      }
      break;
    case ScriptStep::Kind::kClick:
      step.event.kind = InputEvent::Kind::kMouse;
      step.event.column = script.column;
      step.event.row = script.row;
      step.event.shift_flags = script.shift ? 0x02 : 0;
      step.event.buttons = script.right ? 2 : 1;
      steps_.push_back(step);
      break;
    case ScriptStep::Kind::kSleep:
    case ScriptStep::Kind::kScreen:
      step.event.kind = InputEvent::Kind::kScriptStep;
      steps_.push_back(step);
      break;
  }
}

bool HeadlessConsole::Takes(const Look& look, const Step& step) const {
  // The button goes up at the program's next look for input (also without
  // a mouse driver, where nothing else would take it).
  if (step.release) return look.kind != LookKind::kClock;
  const bool key_or_screen =
      step.kind == ScriptStep::Kind::kKey || step.kind == ScriptStep::Kind::kScreen;
  if (step.during) {
    // A program that waits for input takes whatever comes: one that reads
    // only keys would otherwise wait for good, looking again and again, on
    // a click that it never looks for (and the script would never end).
    if (look.waiting && look.kind != LookKind::kClock) return true;
    return look.kind == LookKind::kKeyboard
               ? key_or_screen
               : look.kind == LookKind::kMouse && step.kind == ScriptStep::Kind::kClick;
  }
  if (!look.waiting) return false;
  return look.kind != LookKind::kClock || step.kind == ScriptStep::Kind::kSleep ||
         step.kind == ScriptStep::Kind::kScreen;
}

// The timeout is not used: the script answers at once or not at all.
std::optional<InputEvent> HeadlessConsole::Poll(int timeout_ms) {
  return Take(Look{LookKind::kMouse, true, cells_.data()}, timeout_ms);
}

std::optional<InputEvent> HeadlessConsole::Take(const Look& look, int) {
  // A waiting look waits for the script's next line when none has come yet.
  if (!FillSteps(look.waiting)) {
    if (!look.waiting || !ended_) return std::nullopt;
    // The script is used up: what the user would see now is the last screen.
    AppendScreen(look.cells, kDumpEnd);
    InputEvent end;
    end.kind = InputEvent::Kind::kEndOfInput;
    return end;
  }
  if (!Takes(look, steps_.front())) {
    // A line is read on only once a step of it is taken, so that a program
    // that ends now leaves it to the next program of the session.
    if (line_end_ >= 0) steps_.clear();
    return std::nullopt;
  }
  if (line_end_ >= 0) {
    lseek(script_fd_, line_end_, SEEK_SET);
    line_end_ = -1;
  }
  Step step = steps_.front();
  steps_.pop_front();
  switch (step.kind) {
    case ScriptStep::Kind::kClick:
      if (!step.release) {
        Step release = step;
        release.release = true;
        release.event.buttons = 0;
        steps_.push_front(release);
      }
      break;
    case ScriptStep::Kind::kSleep:
      clock_.Advance(step.milliseconds);
      break;
    case ScriptStep::Kind::kScreen:
      AppendScreen(look.cells, kDumpEnd);
      break;
    default:
      break;
  }
  return step.event;
}

bool HeadlessConsole::LastDumpShows(const uint8_t* cells) const {
  const std::string rows = RowsText(cells);
  off_t size = 0;
  std::string tail;
  if (int fd = screen_path_.empty() ? -1 : open(screen_path_.c_str(), O_RDONLY | O_CLOEXEC);
      fd >= 0) {
    size = lseek(fd, 0, SEEK_END);
    if (size > 0) {
      const size_t want = std::min(static_cast<size_t>(size), rows.size() + 2 * kDumpEndRoom);
      tail.resize(want);
      const ssize_t got = pread(fd, tail.data(), want, size - static_cast<off_t>(want));
      tail.resize(got > 0 ? static_cast<size_t>(got) : 0);
    }
    close(fd);
  }
  if (size <= 0) {
    const std::array<uint8_t, kScreenBytes> blank{};
    return rows == RowsText(blank.data());
  }
  // A line that starts with `kDumpEnd` ends at `end` (behind its newline).
  auto dump_end_before = [&tail](size_t end, size_t& start) {
    if (end == 0 || tail[end - 1] != '\n') return false;
    const size_t newline = end >= 2 ? tail.rfind('\n', end - 2) : std::string::npos;
    start = newline == std::string::npos ? 0 : newline + 1;
    return tail.compare(start, kDumpEnd.size(), kDumpEnd) == 0;
  };
  size_t rows_end = 0;
  if (!dump_end_before(tail.size(), rows_end) || rows_end < rows.size() ||
      tail.compare(rows_end - rows.size(), rows.size(), rows) != 0) {
    return false;
  }
  // The match must be a whole dump: at the file's start or behind another one.
  const size_t rows_start = rows_end - rows.size();
  const bool from_file_start = static_cast<size_t>(size) == tail.size();
  if (from_file_start && rows_start == 0) return true;
  size_t previous = 0;
  return dump_end_before(rows_start, previous) && (previous > 0 || from_file_start);
}

void HeadlessConsole::AppendScreen(const uint8_t* cells, std::string_view end_line) {
  if (screen_path_.empty()) return;
  const std::string dump = RowsText(cells) + std::string(end_line) + "\n";
  int fd = open(screen_path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  size_t done = 0;
  while (done < dump.size()) {
    ssize_t wrote = write(fd, dump.data() + done, dump.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) break;
    done += static_cast<size_t>(wrote);
  }
  close(fd);
}

void HeadlessConsole::WriteText(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace platform
