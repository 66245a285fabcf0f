#include "platform/frontend/headless_console.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/frontend/key_decoder.h"
#include "platform/frontend/key_script.h"

namespace platform {

ScriptClock::ScriptClock() : start_seconds_(static_cast<int64_t>(std::time(nullptr))) {}

int64_t ScriptClock::UnixSeconds() const {
  return start_seconds_ + static_cast<int64_t>(milliseconds_ / 1000);
}

HeadlessConsole::HeadlessConsole(int script_fd, std::string screen_path, ScriptClock& clock)
    : script_fd_(script_fd), screen_path_(std::move(screen_path)), clock_(clock) {
  for (size_t i = 0; i < cells_.size(); i += 2) {
    cells_[i] = ' ';
    cells_[i + 1] = 0x07;
  }
}

void HeadlessConsole::Show(const uint8_t* cells, const CursorState&, const PointerState&) {
  std::copy(cells, cells + cells_.size(), cells_.begin());
}

bool HeadlessConsole::ReadLine(std::string& line) {
  line.clear();
  if (script_fd_ < 0) return false;
  char c;
  bool any = false;
  for (;;) {
    ssize_t got = read(script_fd_, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return any;
    any = true;
    if (c == '\n') return true;
    line += c;
  }
}

std::optional<InputEvent> HeadlessConsole::Poll(int) {
  while (events_.empty()) {
    if (ended_) {
      InputEvent end;
      end.kind = InputEvent::Kind::kEndOfInput;
      return end;
    }
    std::string text;
    if (!ReadLine(text)) {
      // The script is used up: what the user would see now is the last screen.
      ended_ = true;
      AppendScreen();
      continue;
    }
    ScriptLine line = ParseScriptLine(text);
    if (!line.step) {
      if (!line.error.empty()) std::fprintf(stderr, "%s\n", line.error.c_str());
      continue;
    }
    const ScriptStep& step = *line.step;
    InputEvent event;
    switch (step.kind) {
      case ScriptStep::Kind::kKey:
        event.key = step.key;
        event.shift_flags = step.shift_flags;
        events_.push_back(event);
        break;
      case ScriptStep::Kind::kText:
        for (char c : step.text) {
          event.key = BiosKeyOfCharacter(static_cast<uint8_t>(c));
          events_.push_back(event);
        }
        break;
      case ScriptStep::Kind::kClick:
        event.kind = InputEvent::Kind::kMouse;
        event.column = step.column;
        event.row = step.row;
        event.shift_flags = step.shift ? 0x02 : 0;
        event.buttons = step.right ? 2 : 1;
        events_.push_back(event);
        event.buttons = 0;
        events_.push_back(event);
        break;
      case ScriptStep::Kind::kSleep:
        clock_.Advance(step.milliseconds);
        return std::nullopt;
      case ScriptStep::Kind::kScreen:
        AppendScreen();
        break;
    }
  }
  InputEvent event = events_.front();
  events_.pop_front();
  return event;
}

void HeadlessConsole::AppendScreen() {
  if (screen_path_.empty()) return;
  std::string dump;
  for (const std::string& row : ScreenTextRows(cells_.data())) {
    dump += row;
    dump += '\n';
  }
  dump += "----\n";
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
