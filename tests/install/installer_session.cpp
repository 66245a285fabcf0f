#include "tests/install/installer_session.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "install/installation_flow.h"
#include "platform/frontend/key_decoder.h"
#include "platform/frontend/screen_text.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_machine.h"

namespace korvane::testing {
namespace {

// A console that hands over the run's keys one at a time at the installer's
// blocking key reads, and writes what the user saw to a file as it goes, so
// that the parent reads it after the installer ended the child process.
class ScriptedConsole : public FakeConsole {
 public:
  ScriptedConsole(std::vector<uint16_t> keys, std::string log_path)
      : keys_(std::move(keys)), log_path_(std::move(log_path)) {}

  // The display as a search shows it: each new screen with the search box's
  // "Searching: " label is kept.
  void Show(const uint8_t* cells, const platform::CursorState& cursor_state,
            const platform::PointerState& pointer_state) override {
    FakeConsole::Show(cells, cursor_state, pointer_state);
    if (std::equal(cells, cells + last_search_.size(), last_search_.begin())) return;
    // The label at column 4 of the search box's row 5: screen column 13, row 9.
    static constexpr char kLabel[] = "Searching: ";
    for (int i = 0; kLabel[i] != '\0'; ++i) {
      if (cells[(8 * 80 + 12 + i) * 2] != static_cast<uint8_t>(kLabel[i])) return;
    }
    std::copy(cells, cells + last_search_.size(), last_search_.begin());
    LogScreen("search", cells);
  }

  std::optional<platform::InputEvent> Poll(int timeout_ms) override {
    // A look without waiting (a flush of type-ahead, a test for a key) is
    // the program at work: no key reaches it.
    if (timeout_ms == 0) return std::nullopt;
    LogScreen("wait", shown.data());
    platform::InputEvent event;
    if (next_ == keys_.size()) {
      event.kind = platform::InputEvent::Kind::kEndOfInput;
      return event;
    }
    event.key = keys_[next_++];
    return event;
  }

  void LogScreen(const char* kind, const uint8_t* cells) const {
    std::ofstream log(log_path_, std::ios::app);
    log << kind << '\n';
    for (const std::string& row : platform::ScreenTextRows(cells)) log << row << '\n';
    for (const std::string& row : platform::ScreenAttributeRows(cells)) log << row << '\n';
  }
  void LogTones() const {
    std::ofstream log(log_path_, std::ios::app);
    for (auto [hertz, ms] : tones) log << "tone " << hertz << ' ' << ms << '\n';
  }

 private:
  std::vector<uint16_t> keys_;
  size_t next_ = 0;
  std::array<uint8_t, platform::kScreenBytes> last_search_{};
  std::string log_path_;
};

ScriptedConsole* g_console = nullptr;

// Video memory as the installer left it.
const uint8_t* VideoCells() {
  platform::Machine& machine = platform::TheMachine();
  const uint16_t segment = machine.bios().adapter() == platform::VideoAdapter::kMda ||
                                   machine.bios().adapter() == platform::VideoAdapter::kHercules
                               ? 0xB000
                               : 0xB800;
  return machine.memory().At(segment, 0);
}

// A clock that moves when slept on and at every look, as time
// passes while a program works (25 ms a look), and logs each new screen that the installer
// shows while it waits on the clock.
class PauseClock : public FakeClock {
 public:
  uint64_t MonotonicMilliseconds() const override { return now_ += 25; }
  int64_t UnixSeconds() const override { return unix_seconds + static_cast<int64_t>(now_ / 1000); }

  void Sleep(unsigned ms) override {
    now_ += ms;
    const uint8_t* cells = VideoCells();
    if (std::equal(cells, cells + last_.size(), last_.begin())) return;
    std::copy(cells, cells + last_.size(), last_.begin());
    g_console->LogScreen("pause", cells);
  }

 private:
  std::array<uint8_t, platform::kScreenBytes> last_{};
  mutable uint64_t now_ = 0;
};

// At the child's end: the screen left in video memory, and the tones.
void LogLastScreen() {
  g_console->LogScreen("last", VideoCells());
  g_console->LogTones();
}

[[noreturn]] void RunChild(const platform::MachineOptions& options,
                           const std::string& start_directory, const std::vector<uint16_t>& keys,
                           const std::function<void(platform::Dos&)>& prepare,
                           const std::string& log_path) {
  auto console = std::make_unique<ScriptedConsole>(keys, log_path);
  g_console = console.get();
  platform::Machine machine(options, std::move(console), std::make_unique<PauseClock>(),
                            platform::PcMemory::CreatePrivate());
  platform::SetTheMachine(&machine);
  platform::Dos& dos = machine.dos();
  if (prepare) prepare(dos);
  (void)dos.SelectDrive(static_cast<uint8_t>(start_directory[0] - 'A'));
  (void)dos.ChangeDirectory(start_directory.c_str());
  const std::string program = start_directory.substr(0, 2) + "\\INSTALL.EXE";
  (void)dos.LoadProgram(program.c_str(), "");
  (void)dos.Resize(dos.CurrentPsp(), 0x0800);
  std::atexit(&LogLastScreen);
  std::exit(install::InstallMain(machine));
}

InstallerScreen ReadScreen(std::istream& in) {
  InstallerScreen screen;
  for (std::string& row : screen.rows) std::getline(in, row);
  for (std::string& row : screen.attributes) std::getline(in, row);
  return screen;
}

}  // namespace

uint16_t CharacterKey(char c) {
  return platform::BiosKeyOfCharacter(static_cast<uint8_t>(c));
}

std::vector<uint16_t> TextKeys(const std::string& text) {
  std::vector<uint16_t> keys;
  for (char c : text) keys.push_back(CharacterKey(c));
  return keys;
}

InstallerRun RunInstaller(const platform::MachineOptions& options,
                          const std::string& start_directory, const std::vector<uint16_t>& keys,
                          const std::function<void(platform::Dos&)>& prepare) {
  ScratchDirectory scratch;
  const std::string log_path = scratch.PathOf("run.log");
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) RunChild(options, start_directory, keys, prepare, log_path);
  InstallerRun run;
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    run.exitCode = WEXITSTATUS(status);
  }
  std::ifstream log(log_path);
  std::string line;
  while (std::getline(log, line)) {
    if (line == "wait") {
      run.waits.push_back(ReadScreen(log));
    } else if (line == "pause") {
      run.pauses.push_back(ReadScreen(log));
    } else if (line == "search") {
      run.searches.push_back(ReadScreen(log));
    } else if (line == "last") {
      run.last = ReadScreen(log);
    } else if (line.rfind("tone ", 0) == 0) {
      std::istringstream words(line.substr(5));
      unsigned hertz = 0;
      unsigned ms = 0;
      words >> hertz >> ms;
      run.tones.emplace_back(hertz, ms);
    }
  }
  return run;
}

std::string Joined(const InstallerScreen& screen) {
  std::string text;
  for (const std::string& row : screen.rows) text += row + "\n";
  return text;
}

}  // namespace korvane::testing
