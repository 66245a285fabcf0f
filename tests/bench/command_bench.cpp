// The interpreter against the host's tools: DIR of a directory of 2,000
// files, in the interpreter and as a whole COMMAND.COM /C run, against
// `ls -l` of the same directory (both writing to /dev/null); COPY of 1,000
// files of 4 KB into another directory against `cp -r` of the same.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "command/interpreter.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_machine.h"

namespace {

constexpr int kFiles = 2000;
constexpr int kCopiedFiles = 1000;
constexpr size_t kCopiedSize = 4096;
// Odd, so that Median has a true middle value: of 7 sorted times it takes index 7 / 2 = 3, with
// three times on either side.
constexpr int kPasses = 7;

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

template <typename Pass>
double Median(Pass pass) {
  std::vector<double> times;
  for (int i = 0; i < kPasses; ++i) {
    auto start = std::chrono::steady_clock::now();
    pass();
    times.push_back(Seconds(std::chrono::steady_clock::now() - start));
  }
  std::sort(times.begin(), times.end());
  return times[kPasses / 2];
}

// Runs a program in `directory` with its output to /dev/null and waits.
void RunQuietly(const std::string& directory, const std::vector<std::string>& arguments,
                const std::vector<std::pair<std::string, std::string>>& variables) {
  // The child turns into the program while the parent waits for it, so a timed call covers the
  // fork, the program's start, its work and its exit.
  pid_t child = fork();
  if (child == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    if (chdir(directory.c_str()) != 0) _exit(127);
    // Set after the fork, so the variables reach the program but leave the benchmark's own
    // environment as it was.
    for (const auto& [name, value] : variables) setenv(name.c_str(), value.c_str(), 1);
    // The pointers borrow the strings in `arguments`, which stay in place until execvp replaces
    // the process; execvp needs the null pointer as the end of the list.
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only when execvp fails. _exit ends the child here, without flushing stdio buffers
    // copied from the parent or running on into the benchmark's code.
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
}

}  // namespace

int main() {
  korvane::testing::ScratchDirectory scratch;
  for (int f = 0; f < kFiles; ++f) {
    // One name in three ends in .dat: file0.dat, file1.txt, file2.txt, file3.dat. The file's
    // contents are its own name, so sizes run from 9 to 12 bytes.
    std::string name = "file" + std::to_string(f) + (f % 3 ? ".txt" : ".dat");
    int fd = open(scratch.PathOf(name).c_str(), O_CREAT | O_WRONLY, 0644);
    (void)!write(fd, name.data(), name.size());
    close(fd);
  }
  usleep(100'000);  // past the window in which a listing is not trusted

  platform::MachineOptions options;
  options.drives = "C=" + scratch.path();
  options.host_directory = scratch.path();
  korvane::testing::TestMachine machine(options);
  korvane::command::Interpreter shell(machine.machine());
  std::string& output = machine.console().output;

  double ls = Median([&] { RunQuietly(scratch.path(), {"ls", "-l"}, {}); });
  double dir = Median([&] {
    // Emptied in each pass, so the byte count printed at the end is that of one listing and not
    // the sum of seven.
    output.clear();
    shell.RunLine("dir");
  });
  const std::string command = std::string(KORVANE_DIST_DIR) + "/COMMAND.COM";
  double process = Median([&] {
    RunQuietly(scratch.path(), {command, "/C", "dir"},
               {{"KORVANE_DRIVES", "C=" + scratch.path()},
                {"KORVANE_FRONTEND", "headless"},
                {"KORVANE_SCREEN", "/dev/null"}});
  });
  korvane::testing::ScratchDirectory tree;
  const std::string contents(kCopiedSize, 'c');
  for (int f = 0; f < kCopiedFiles; ++f)
    tree.WriteFile("from/f" + std::to_string(f) + ".dat", contents);
  // Counts on through both copy measurements, so every pass has a target name of its own: cp1 to
  // cp7, then to8 to to14. With an existing target, cp -r would put the copy inside it, and a
  // repeated COPY would meet the files of the pass before.
  int pass = 0;
  double cp = Median([&] {
    RunQuietly(tree.path(), {"cp", "-r", "from", "cp" + std::to_string(++pass)}, {});
  });
  platform::MachineOptions tree_options;
  tree_options.drives = "C=" + tree.path();
  tree_options.host_directory = tree.path();
  korvane::testing::TestMachine tree_machine(tree_options);
  korvane::command::Interpreter copier(tree_machine.machine());
  // MD is timed together with COPY because cp -r also creates its target directory.
  double copy = Median([&] {
    std::string target = "to" + std::to_string(++pass);
    copier.RunLine("md " + target);
    copier.RunLine("copy from\\*.* " + target + " > nul");
  });

  std::printf("directory: %d files\n", kFiles);
  std::printf("ls -l: %.1f ms (median of %d)\n", ls * 1e3, kPasses);
  std::printf("DIR in the interpreter: %.1f ms, %zu bytes listed\n", dir * 1e3, output.size());
  std::printf("COMMAND.COM /C dir: %.1f ms\n", process * 1e3);
  std::printf("ratio DIR / ls -l: %.2f in the interpreter, %.2f as a process\n", dir / ls,
              process / ls);
  std::printf("copy of %d files of %zu bytes: cp -r %.1f ms, COPY %.1f ms, ratio %.2f\n",
              kCopiedFiles, kCopiedSize, cp * 1e3, copy * 1e3, copy / cp);
  return 0;
}
