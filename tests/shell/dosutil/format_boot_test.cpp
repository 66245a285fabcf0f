// A diskette that Format wrote, started in a PC emulator: the boot code
// clears the screen and shows its message.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "shell/dosutil/format_diskettes.h"
#include "shell/ui/key_codes.h"
#include "tests/shell/dosutil/format_fixture.h"

// Declared at global scope because inside the namespace the name would mean a different variable;
// posix_spawn gets it so that the emulator inherits the test's environment.
extern char** environ;

namespace korvane::testing {
namespace {

constexpr char kEmulator[] = "/usr/bin/qemu-system-i386";

// The emulator, started without a display, its monitor on a socket; it is
// ended when the object goes.
class Emulator {
 public:
  Emulator(const std::string& image, const std::string& socket) : socket_(socket) {
    // The format is named because QEMU would otherwise guess it from the contents and restrict
    // writes to the first sector.
    const std::string drive = "file=" + image + ",format=raw,if=floppy";
    // With wait=off the machine boots at once instead of pausing until a client connects to the
    // monitor.
    const std::string monitor = "unix:" + socket + ",server=on,wait=off";
    const char* argv[] = {kEmulator,  "-display",      "none", "-nodefaults", "-vga",
                          "std",      "-boot",         "a",    "-drive",      drive.c_str(),
                          "-monitor", monitor.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // posix_spawn returns an error number rather than -1, and pid_ is unspecified after a failure,
    // so it is set back to -1 for started() and the destructor.
    if (posix_spawn(&pid_, kEmulator, &actions, nullptr, const_cast<char**>(argv), environ) != 0) {
      pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Emulator() {
    if (fd_ >= 0) close(fd_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      // Reaps the killed child, which would otherwise stay a zombie until the test process ends.
      waitpid(pid_, nullptr, 0);
    }
  }

  // Sends one monitor command; false while the monitor cannot be reached.
  bool Command(const std::string& command) {
    // The connection is made on first use and then kept. The emulator creates its socket some time
    // after the spawn, so a failed connect leaves fd_ at -1 and the next call tries again.
    if (fd_ < 0) {
      int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      socket_.copy(address.sun_path, sizeof address.sun_path - 1);
      if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return false;
      }
      fd_ = fd;
    }
    const std::string line = command + "\n";
    // True means only that the whole line was handed over; the monitor's reply is not read, so the
    // command may still be running.
    return write(fd_, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  }

  bool started() const { return pid_ > 0; }

 private:
  std::string socket_;
  pid_t pid_ = -1;
  int fd_ = -1;
};

// Row `row` of a dump of the text screen (characters only, blanks cut).
std::string ScreenRow(const std::string& dump, int row) {
  std::string text;
  // Each cell is a character byte followed by an attribute byte, so a row takes 160 bytes and row
  // 4 starts at offset 640. The dump must hold all 4000 bytes.
  for (int column = 0; column < 80; ++column)
    text += dump[static_cast<size_t>(row * 160 + column * 2)];
  // On a blank row the search gives npos, and adding 1 wraps it to 0, which yields an empty
  // string.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST_F(FormatTest, AFormattedDisketteBootsToItsMessage) {
  if (access(kEmulator, X_OK) != 0) {
    GTEST_SKIP() << "skipped: qemu-system-i386 (qemu-system-x86) is not installed";
  }
  screen_.Type("a");
  screen_.Keys({key::kEnter, key::kEnter});
  EXPECT_EQ(FormatDiskettes(0), 1);

  Emulator emulator(ImagePath(), dir_.PathOf("monitor"));
  ASSERT_TRUE(emulator.started());
  const std::string dump = dir_.PathOf("screen.bin");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::string screen;
  while (std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (!emulator.Command("pmemsave 0xb8000 4000 \"" + dump + "\"")) continue;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!dir_.Exists("screen.bin")) continue;
    screen = dir_.ReadFile("screen.bin");
    // The size is tested first, since a dump caught half written would be indexed past its end.
    // Row 4 holds the message's last line.
    if (screen.size() == 4000 && ScreenRow(screen, 4) == "Press any key to reboot.") break;
  }
  ASSERT_EQ(screen.size(), 4000u) << "the emulator never showed its screen";
  EXPECT_EQ(ScreenRow(screen, 0), "You can't boot from this diskette.");
  EXPECT_EQ(ScreenRow(screen, 1), "Replace it with a system disk or remove it to boot from");
  EXPECT_EQ(ScreenRow(screen, 2), "your hard disk.");
  EXPECT_EQ(ScreenRow(screen, 3), "");
  EXPECT_EQ(ScreenRow(screen, 4), "Press any key to reboot.");
  for (int row = 5; row < 25; ++row) EXPECT_EQ(ScreenRow(screen, row), "") << row;
  EXPECT_EQ(static_cast<uint8_t>(screen[1]), 0x07);  // grey on black
}

}  // namespace
}  // namespace korvane::testing
