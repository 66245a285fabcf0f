#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korvane::testing {

// The rows of a captured pane, trailing blanks removed from each.
using PaneRows = std::vector<std::string>;

// A real terminal for end-to-end tests: one detached tmux session on a
// server of its own (a private socket), so that tests never meet each other
// or a user's sessions. The pane runs `command` under /bin/sh with the test's
// environment in the locale C.UTF-8, `environment` set over it (nullopt
// removes a variable). The
// pane stays when its command ends, so that what was left on it can still be
// read. Keys are tmux key names (`Enter`, `Escape`, `F1`, `M-x`, `C-a`,
// `BTab`); every wait polls the pane and gives up after a bounded time.
//
// Invariants: `socket_` names this session's own server, which lives until
// the object goes, and `socket_path_` its socket file, which goes with it;
// `started_` says new-session succeeded.
class TmuxSession {
 public:
  // Whether a tmux that can run sessions is installed.
  static bool Available();

  TmuxSession(const std::string& command, int columns, int rows,
              const std::map<std::string, std::optional<std::string>>& environment = {});
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool started() const { return started_; }

  // What the pane shows now, one string (UTF-8) per row.
  PaneRows Screen() const;
  // The pane's scrollback followed by what it shows now.
  PaneRows History() const;
  // A tmux format expanded for the pane, e.g. "#{alternate_on}".
  std::string Format(const std::string& format) const;

  // Presses keys (tmux key names), each as a separate send-keys.
  bool SendKeys(const std::vector<std::string>& keys);
  // Types `text` as it is, character by character.
  bool SendText(const std::string& text);
  // Sends raw bytes (for keys that tmux has no name for).
  bool SendBytes(const std::vector<unsigned char>& bytes);
  // Gives the window a new size, as a user resizing the terminal would.
  bool Resize(int columns, int rows);

  // Polls the visible pane until `done` holds or `timeout_ms` passes; the
  // last capture is left in `last` when given.
  bool WaitFor(const std::function<bool(const PaneRows&)>& done, int timeout_ms,
               PaneRows* last = nullptr) const;
  // Polls until some visible row contains `text`.
  bool WaitForText(const std::string& text, int timeout_ms, PaneRows* last = nullptr) const;

 private:
  // Runs tmux on this session's server; its standard output, or nullopt when
  // it failed.
  std::optional<std::string> Tmux(const std::vector<std::string>& arguments) const;

  std::string socket_;
  std::string socket_path_;
  std::vector<std::string> environment_;
  bool started_ = false;
};

// The rows as one text, a newline after each, for failure messages.
std::string JoinRows(const PaneRows& rows);

}  // namespace korvane::testing
