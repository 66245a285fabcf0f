// Fuzzed input must never start a program of the host: every target's
// posix_spawn, which is how the PC starts host programs, refuses.
#include <spawn.h>

#include <cerrno>

extern "C" int posix_spawn(pid_t*, const char*, const posix_spawn_file_actions_t*,
                           const posix_spawnattr_t*, char* const[], char* const[]) {
  return EPERM;
}
