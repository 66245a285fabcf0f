#include "platform/frontend/terminal_console.h"

// ncurses wants its wide-character interface asked for before its header.
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <term.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <string_view>
#include <utility>

#include "platform/frontend/cp437.h"

namespace platform {

namespace {

constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";
constexpr char kTooSmall[] = "Korvane needs a terminal of at least 80 x 25 characters.";

// PC colour numbers (blue 1, red 4) as curses numbers them (red 1, blue 4).
constexpr short kCursesColor[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// PC colour numbers as the terminal's ANSI colours number them.
constexpr int kAnsiColor[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A cell that shows nothing: a blank or NUL on a black background.
bool IsBlankCell(const uint8_t* cell) {
  return (cell[0] == 0x00 || cell[0] == 0x20 || cell[0] == 0xFF) && (cell[1] & 0x70) == 0;
}

// True when no cell from `first_cell` on shows anything.
bool IsBlankFrom(const uint8_t* cells, int first_cell) {
  for (int i = first_cell; i < kScreenRows * kScreenColumns; ++i) {
    if (!IsBlankCell(cells + i * 2)) return false;
  }
  return true;
}

// True when `cells` differs from the screen found, `found`, only in its last
// row, and there shows something: the shell's pause line over a screen it
// has not drawn yet.
bool ChangesOnlyTheLastRow(const uint8_t* cells, const uint8_t* found) {
  const int last_row = (kScreenRows - 1) * kScreenColumns;
  if (std::memcmp(cells, found, static_cast<size_t>(last_row) * 2) != 0) return false;
  for (int i = last_row; i < kScreenRows * kScreenColumns; ++i) {
    if (std::memcmp(cells + i * 2, found + i * 2, 2) != 0 && !IsBlankCell(cells + i * 2)) {
      return true;
    }
  }
  return false;
}

// The letter of the terminal's line-drawing set (terminfo acsc, as VT100
// letters) that stands for a code page 437 line, corner, shade or symbol
// where the terminal takes no UTF-8; double lines become single ones.
// 0 for the rest.
char LineDrawingOf(uint8_t character) {
  static constexpr std::array<std::pair<uint8_t, char>, 66> kLineDrawing = {{
      {0xC4, 'q'}, {0xB3, 'x'}, {0xDA, 'l'}, {0xBF, 'k'}, {0xC0, 'm'}, {0xD9, 'j'}, {0xC3, 't'},
      {0xB4, 'u'}, {0xC2, 'w'}, {0xC1, 'v'}, {0xC5, 'n'}, {0xCD, 'q'}, {0xBA, 'x'}, {0xC9, 'l'},
      {0xBB, 'k'}, {0xC8, 'm'}, {0xBC, 'j'}, {0xCC, 't'}, {0xB9, 'u'}, {0xCB, 'w'}, {0xCA, 'v'},
      {0xCE, 'n'}, {0xD5, 'l'}, {0xD6, 'l'}, {0xB8, 'k'}, {0xB7, 'k'}, {0xD4, 'm'}, {0xD3, 'm'},
      {0xBE, 'j'}, {0xBD, 'j'}, {0xC6, 't'}, {0xC7, 't'}, {0xB5, 'u'}, {0xB6, 'u'}, {0xD1, 'w'},
      {0xD2, 'w'}, {0xCF, 'v'}, {0xD0, 'v'}, {0xD8, 'n'}, {0xD7, 'n'}, {0xB0, 'h'}, {0xB1, 'a'},
      {0xB2, 'a'}, {0xDB, '0'}, {0xDC, '0'}, {0xDF, '0'}, {0xDD, '0'}, {0xDE, '0'}, {0x18, '-'},
      {0x19, '.'}, {0x1A, '+'}, {0x1B, ','}, {0x10, '+'}, {0x11, ','}, {0x1E, '-'}, {0x1F, '.'},
      {0xF8, 'f'}, {0xF1, 'g'}, {0xF9, '~'}, {0xFA, '~'}, {0x04, '`'}, {0xF3, 'y'}, {0xF2, 'z'},
      {0xE3, '{'}, {0x9C, '}'}, {0xFE, '~'},
  }};
  for (const auto& [code, letter] : kLineDrawing) {
    if (code == character) return letter;
  }
  return 0;
}

// Whether the locale's encoding has `c`.
bool Encodable(wchar_t c) {
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  return std::wcrtomb(bytes, c, &state) != static_cast<size_t>(-1);
}

volatile sig_atomic_t resize_pending = 0;

void OnWindowChange(int) {
  resize_pending = 1;
}

// What RestoreTerminal needs, kept where a signal handler can reach it.
struct RestoreRecord {
  int fd = -1;
  termios modes{};
  volatile sig_atomic_t raw = 0;
};
RestoreRecord restore_record;

std::string TerminalString(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return "";
  return value;
}

// Empties a capability in the loaded terminal description, so that ncurses
// no longer sends it.
void Suppress(const char* name) {
  char* value = tigetstr(name);
  if (value != nullptr && value != reinterpret_cast<char*>(-1)) *value = '\0';
}

void ReplaceAll(std::string& text, const std::string& part, const std::string& by) {
  if (part.empty()) return;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) {
    text.replace(at, part.size(), by);
    at += by.size();
  }
}

void RemoveAll(std::string& text, const std::string& part) {
  ReplaceAll(text, part, "");
}

// Whether two pointers look the same on the screen (a hidden one is nowhere).
bool SamePointer(const PointerState& a, const PointerState& b) {
  if (!a.visible || !b.visible) return a.visible == b.visible;
  return a.row == b.row && a.column == b.column && a.screen_mask == b.screen_mask &&
         a.pointer_mask == b.pointer_mask;
}

}  // namespace

void RestoreTerminal() {
  if (restore_record.raw == 0 || restore_record.fd < 0) return;
  static const char kReset[] = "\x1b[?1006l\x1b[?1002l\x1b[?1000l\x1b[0m\x1b[?25h\r\n";
  ssize_t ignored = write(restore_record.fd, kReset, sizeof kReset - 1);
  (void)ignored;
  tcsetattr(restore_record.fd, TCSANOW, &restore_record.modes);
  restore_record.raw = 0;
}

std::string TerminalConsole::WhatTheTerminalLacks(int output_fd) {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') return "TERM is not set";
  int error = 0;
  if (setupterm(nullptr, output_fd, &error) != OK) {
    return "the terminal TERM=" + std::string(term) + " is not known to this host's terminfo";
  }
  const bool addressing = !TerminalString("cup").empty();
  del_curterm(cur_term);
  if (!addressing) return "the terminal TERM=" + std::string(term) + " has no cursor addressing";
  return "";
}

TerminalConsole::TerminalConsole(int input_fd, int output_fd)
    : input_fd_(input_fd), output_fd_(output_fd) {
  // Characters go out in the encoding of the user's locale.
  if (std::strcmp(std::setlocale(LC_CTYPE, nullptr), "C") == 0) std::setlocale(LC_CTYPE, "");
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  int error = 0;
  if (setupterm(nullptr, output_fd_, &error) == OK) {
    std::string backspace = TerminalString("kbs");
    decoder_ = KeyDecoder(backspace == "\x08" ? 0x08 : 0x7F);
    has_color_ = tigetnum("colors") >= 8;
    has_mouse_ = !TerminalString("kmous").empty();
    del_curterm(cur_term);
  }
  struct sigaction action {};
  action.sa_handler = OnWindowChange;
  sigemptyset(&action.sa_mask);
  sigaction(SIGWINCH, &action, nullptr);
}

TerminalConsole::~TerminalConsole() {
  if (curses_active_) StopCurses();
  // Where a prompt follows (the session's first program ends), what the
  // host writes next starts a new line, as after a crash and as the command
  // interpreter does after a program. A program that leaves for a command
  // leaves the cursor where its screen put it.
  if (terminal_used_ && !returns_to_parent_) WriteTerminal("\r\n");
  if (screen_ != nullptr) delscreen(screen_);
  if (curses_fd_ >= 0) close(curses_fd_);
  LeaveRawMode();
}

uint64_t TerminalConsole::NowMs() const {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec / 1000000);
}

void TerminalConsole::WriteTerminal(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t wrote = write(output_fd_, bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;
    bytes_sent_ += static_cast<uint64_t>(wrote);
    bytes.remove_prefix(static_cast<size_t>(wrote));
  }
}

void TerminalConsole::EnterRawMode() {
  if (raw_ || !isatty(input_fd_)) return;
  if (!have_saved_modes_) {
    if (tcgetattr(input_fd_, &saved_modes_) != 0) return;
    have_saved_modes_ = true;
    restore_record.fd = input_fd_;
    restore_record.modes = saved_modes_;
  }
  termios modes = saved_modes_;
  // Every key reaches us as it is typed, Ctrl-C and Ctrl-S included; output
  // processing stays on for the DOS text that programs write.
  modes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
  modes.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | IGNCR | BRKINT | ISTRIP));
  modes.c_cc[VMIN] = 0;
  modes.c_cc[VTIME] = 0;
  tcsetattr(input_fd_, TCSANOW, &modes);
  raw_ = true;
  restore_record.raw = 1;
  if (has_mouse_) WriteTerminal(kMouseOn);
}

void TerminalConsole::LeaveRawMode() {
  if (!raw_) return;
  if (has_mouse_) WriteTerminal(kMouseOff);
  tcsetattr(input_fd_, TCSANOW, &saved_modes_);
  raw_ = false;
  restore_record.raw = 0;
}

void TerminalConsole::ReadTerminalSize() {
  winsize size{};
  if (ioctl(output_fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    lines_ = size.ws_row;
    columns_ = size.ws_col;
  }
}

void TerminalConsole::StartCurses() {
  if (screen_ == nullptr) {
    curses_fd_ = memfd_create("korvane-terminal", MFD_CLOEXEC);
    int out_fd = curses_fd_ >= 0 ? dup(curses_fd_) : -1;
    FILE* out = out_fd >= 0 ? fdopen(out_fd, "w") : nullptr;
    FILE* in = std::fopen("/dev/null", "re");
    if (out != nullptr && in != nullptr) screen_ = newterm(nullptr, out, in);
    if (screen_ == nullptr) return;
    set_term(screen_);
    // The terminal keeps one screen: a program's output stays where it was.
    enter_alternate_ = TerminalString("smcup");
    leave_alternate_ = TerminalString("rmcup");
    Suppress("smcup");
    Suppress("rmcup");
    const std::string reset = TerminalString("sgr0");
    if (reset.ends_with("\x1b[m") || reset.ends_with("\x1b[0m")) {
      reset_colors_then_attributes_ = TerminalString("op");
      if (!reset_colors_then_attributes_.empty()) reset_colors_then_attributes_ += reset;
      reset_attributes_ = reset;
    }
    if (has_color_) {
      start_color();
      bright_colors_ = COLORS >= 16 && COLOR_PAIRS > 128;
      if (bright_colors_) {
        // Every cell of the PC's screen has a pair of its own here, so pair 0
        // (the margins, and what ncurses gives back after each drawing) can
        // be the terminal's own colours, which one reset restores.
        use_default_colors();
        for (int fg = 0; fg < 16; ++fg) {
          for (int bg = 0; bg < 8; ++bg) {
            short foreground =
                static_cast<short>(fg < 8 ? kCursesColor[fg] : 8 + kCursesColor[fg - 8]);
            init_pair(static_cast<short>(1 + fg * 8 + bg), foreground, kCursesColor[bg]);
          }
        }
      } else {
        for (int pair = 1; pair < 64; ++pair) {
          int both = pair ^ 56;  // pair 0 (the default) is light grey on black
          init_pair(static_cast<short>(pair), kCursesColor[both / 8], kCursesColor[both % 8]);
        }
      }
    }
  }
  set_term(screen_);
  ReadTerminalSize();
  // What the terminal holds (the lines before the program, its DOS text, a
  // command's output) scrolls up into the terminal's history rather than
  // being cleared away by the screen.
  WriteTerminal("\r" + std::string(static_cast<size_t>(lines_), '\n'));
  resizeterm(lines_, columns_);
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  clearok(curscr, TRUE);
  curses_active_ = true;
  after_command_ = false;
  terminal_used_ = true;
  shown_here_ = true;
  text_since_screen_ = false;
  last_row_shown_ = false;
  frame_valid_ = false;
}

void TerminalConsole::StopCurses() {
  // The terminal cursor goes where the PC's cursor is, so that text written
  // next appears there.
  endwin();
  ForwardCursesOutput();
  curses_active_ = false;
  frame_valid_ = false;
  int row = (lines_ - kScreenRows) / 2 + cursor_.row;
  int column = (columns_ - kScreenColumns) / 2 + cursor_.column;
  std::string address = TerminalString("cup");
  if (!address.empty() && row >= 0 && column >= 0 && row < lines_ && column < columns_) {
    const char* move = tiparm(address.c_str(), row, column);
    if (move != nullptr) WriteTerminal(move);
  }
  std::string show = TerminalString("cnorm");
  WriteTerminal(show);
}

void TerminalConsole::ForwardCursesOutput() {
  off_t length = lseek(curses_fd_, 0, SEEK_END);
  if (length <= 0) return;
  std::string output(static_cast<size_t>(length), '\0');
  ssize_t got = pread(curses_fd_, output.data(), output.size(), 0);
  if (ftruncate(curses_fd_, 0) != 0) return;
  lseek(curses_fd_, 0, SEEK_SET);
  if (got <= 0) return;
  output.resize(static_cast<size_t>(got));
  RemoveAll(output, enter_alternate_);
  RemoveAll(output, leave_alternate_);
  // ncurses ends a drawing by giving back the terminal's colours and then
  // its attributes; an attribute reset that is the standard select graphic
  // rendition 0 gives back the colours as well.
  ReplaceAll(output, reset_colors_then_attributes_, reset_attributes_);
  WriteTerminal(output);
}

void TerminalConsole::DrawCell(int row, int column, uint16_t cell) {
  uint8_t attribute = static_cast<uint8_t>(cell >> 8);
  int foreground = attribute & 0x0F;
  int background = (attribute >> 4) & 0x07;
  attr_t attributes = (attribute & 0x80) ? A_BLINK : A_NORMAL;
  short pair = 0;
  if (!has_color_) {
    // A monochrome display: underline, intensity, reverse, invisible.
    if (background != 0) attributes |= A_REVERSE;
    if (background == 0 && (foreground & 7) == 1) attributes |= A_UNDERLINE;
    if (background == 0 && (foreground & 7) == 0) attributes |= A_INVIS;
    if (foreground & 8) attributes |= A_BOLD;
  } else if (bright_colors_) {
    pair = static_cast<short>(1 + foreground * 8 + background);
  } else {
    pair = static_cast<short>(((foreground & 7) * 8 + background) ^ 56);
    if (foreground & 8) attributes |= A_BOLD;
  }
  const int y = (lines_ - kScreenRows) / 2 + row;
  const int x = (columns_ - kScreenColumns) / 2 + column;
  const auto character = static_cast<uint8_t>(cell);
  if (!utf8_) {
    if (const char line_drawing = LineDrawingOf(character); line_drawing != 0) {
      mvaddch(y, x, NCURSES_ACS(line_drawing) | attributes | COLOR_PAIR(pair));
      return;
    }
  }
  wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(character)), 0};
  if (!utf8_ && !Encodable(text[0])) text[0] = L'?';
  cchar_t shown;
  setcchar(&shown, text, attributes, pair, nullptr);
  mvadd_wch(y, x, &shown);
}

void TerminalConsole::Redraw() {
  if (lines_ < kScreenRows || columns_ < kScreenColumns) {
    erase();
    mvaddnstr(0, 0, kTooSmall, columns_);
    curs_set(0);
    refresh();
    ForwardCursesOutput();
    frame_valid_ = false;
    return;
  }
  if (!frame_valid_) erase();
  for (int i = 0; i < kScreenRows * kScreenColumns; ++i) {
    auto cell = static_cast<uint16_t>(cells_[i * 2] | cells_[i * 2 + 1] << 8);
    if (pointer_.visible && i == pointer_.row * kScreenColumns + pointer_.column) {
      cell = static_cast<uint16_t>((cell & pointer_.screen_mask) ^ pointer_.pointer_mask);
    }
    if (frame_valid_ && frame_[i] == cell) continue;
    frame_[i] = cell;
    DrawCell(i / kScreenColumns, i % kScreenColumns, cell);
  }
  frame_valid_ = true;
  int start = (cursor_.shape >> 8) & 0x1F;
  int end = cursor_.shape & 0x1F;
  bool hidden = (cursor_.shape & 0x2000) != 0 || cursor_.row >= kScreenRows ||
                cursor_.column >= kScreenColumns;
  curs_set(hidden ? 0 : end - start >= 3 ? 2 : 1);
  // A hidden cursor stays where the drawing left it: no move, and no
  // attribute reset for one, is sent.
  leaveok(stdscr, hidden ? TRUE : FALSE);
  if (!hidden) {
    move((lines_ - kScreenRows) / 2 + cursor_.row,
         (columns_ - kScreenColumns) / 2 + cursor_.column);
  }
  refresh();
  ForwardCursesOutput();
}

void TerminalConsole::Show(const uint8_t* cells, const CursorState& cursor,
                           const PointerState& pointer) {
  bool unchanged = std::memcmp(cells_.data(), cells, cells_.size()) == 0 &&
                   cursor.row == cursor_.row && cursor.column == cursor_.column &&
                   cursor.shape == cursor_.shape && SamePointer(pointer, pointer_);
  bool same = frame_valid_ && unchanged;
  std::memcpy(cells_.data(), cells, cells_.size());
  cursor_ = cursor;
  pointer_ = pointer;
  if (released_) return;
  if (adopt_next_) {
    adopt_next_ = false;
    Found(cells);
    return;
  }
  if (!curses_active_) {
    // DOS text stays on the terminal until the program shows something new
    // (a program that only prints a message and ends shows no screen).
    if (text_since_screen_ && unchanged) return;
    // A blank screen, or the one the program found, shows nothing: the
    // terminal keeps what it holds (a command's output, the lines before the
    // program) until there is something new.
    if (IsBlankFrom(cells, 0) || std::memcmp(cells, found_.data(), found_.size()) == 0) return;
    // A screen new only in its last row (the pause line after a command)
    // goes under the command's output, which stays on the terminal.
    if (ChangesOnlyTheLastRow(cells, found_.data())) {
      ShowLastRowInPlace();
      return;
    }
    StartCurses();
    if (!curses_active_) return;
  } else if (same && resize_pending == 0) {
    return;
  }
  if (resize_pending != 0) {
    resize_pending = 0;
    ReadTerminalSize();
    resizeterm(lines_, columns_);
    clearok(curscr, TRUE);
    frame_valid_ = false;
  }
  Redraw();
}

void TerminalConsole::ShowLastRowInPlace() {
  const size_t row_start = (kScreenRows - 1) * kScreenColumns * 2;
  // The cells the program has not changed are not its: they stay blank.
  std::array<uint8_t, kScreenColumns * 2> row{};
  for (size_t i = 0; i < row.size(); i += 2) {
    const bool changed = std::memcmp(&cells_[row_start + i], &found_[row_start + i], 2) != 0;
    row[i] = changed ? cells_[row_start + i] : ' ';
    row[i + 1] = changed ? cells_[row_start + i + 1] : 0x07;
  }
  if (last_row_shown_ && row == last_row_) return;
  last_row_ = row;
  last_row_shown_ = true;
  terminal_used_ = true;
  ReadTerminalSize();
  std::string out = "\x1b[" + std::to_string(lines_) + ";1H\x1b[2K";
  const int left = columns_ > kScreenColumns ? (columns_ - kScreenColumns) / 2 : 0;
  if (left > 0) out += "\x1b[" + std::to_string(left + 1) + "G";
  int shown_attribute = -1;
  for (int column = 0; column < kScreenColumns && left + column < columns_; ++column) {
    const uint8_t character = row[column * 2];
    const uint8_t attribute = row[column * 2 + 1];
    if (attribute != shown_attribute) {
      shown_attribute = attribute;
      const int foreground = attribute & 0x0F;
      const int background = (attribute >> 4) & 0x07;
      out += "\x1b[0";
      if (has_color_) {
        out += ";" + std::to_string((foreground & 8 ? 90 : 30) + kAnsiColor[foreground & 7]);
        out += ";" + std::to_string(40 + kAnsiColor[background]);
      } else {
        if (background != 0) out += ";7";
        if (foreground & 8) out += ";1";
      }
      if (attribute & 0x80) out += ";5";
      out += "m";
    }
    AppendCharacter(out, character == 0 ? 0x20 : character);
  }
  out += "\x1b[0m";
  WriteTerminal(out);
}

std::optional<InputEvent> TerminalConsole::TakeResize() {
  if (resize_pending == 0) return std::nullopt;
  resize_pending = 0;
  ReadTerminalSize();
  if (curses_active_) {
    resizeterm(lines_, columns_);
    clearok(curscr, TRUE);
    frame_valid_ = false;
    Redraw();
  }
  InputEvent event;
  event.kind = InputEvent::Kind::kResize;
  return event;
}

bool TerminalConsole::ReadInput() {
  char bytes[512];
  for (;;) {
    pollfd ready{input_fd_, POLLIN, 0};
    if (poll(&ready, 1, 0) <= 0 || (ready.revents & (POLLIN | POLLHUP)) == 0) return true;
    const ssize_t got = read(input_fd_, bytes, sizeof bytes);
    if (got > 0) {
      decoder_.Feed(std::string_view(bytes, static_cast<size_t>(got)), NowMs());
      continue;
    }
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    return false;
  }
}

std::optional<InputEvent> TerminalConsole::EndOfInput() {
  InputEvent end;
  end.kind = InputEvent::Kind::kEndOfInput;
  return end;
}

std::optional<InputEvent> TerminalConsole::Poll(int timeout_ms) {
  if (released_) {
    if (timeout_ms > 0) usleep(static_cast<useconds_t>(timeout_ms) * 1000);
    return std::nullopt;
  }
  EnterRawMode();
  uint64_t deadline = NowMs() + static_cast<uint64_t>(timeout_ms > 0 ? timeout_ms : 0);
  for (;;) {
    if (auto resize = TakeResize()) return resize;
    // The terminal went away: nothing more will come.
    if (!ReadInput()) return EndOfInput();
    if (auto input = decoder_.Next(NowMs(), false)) {
      InputEvent event = input->event;
      if (event.kind == InputEvent::Kind::kMouse) {
        int column = input->column - (columns_ - kScreenColumns) / 2;
        int row = input->row - (lines_ - kScreenRows) / 2;
        event.column = static_cast<uint8_t>(column < 0                 ? 0
                                            : column >= kScreenColumns ? kScreenColumns - 1
                                                                       : column);
        event.row = static_cast<uint8_t>(row < 0 ? 0 : row >= kScreenRows ? kScreenRows - 1 : row);
      }
      return event;
    }
    uint64_t now = NowMs();
    int wait = now < deadline ? static_cast<int>(deadline - now) : 0;
    if (decoder_.HasPending()) {
      wait = static_cast<int>(KeyDecoder::kSequenceTimeoutMs);
    } else if (wait == 0) {
      return std::nullopt;
    }
    pollfd ready{input_fd_, POLLIN, 0};
    poll(&ready, 1, wait);
  }
}

std::optional<InputEvent> TerminalConsole::WaitWithTheClock(int timeout_ms) {
  if (released_ || timeout_ms <= 0) return std::nullopt;
  EnterRawMode();
  if (auto resize = TakeResize()) return resize;
  // Only input that comes now ends the wait early: what came before is
  // taken in for the looks at the keys and the mouse, so that a program
  // that watches only the clock (a timed message) does not spin on it.
  if (!ReadInput()) return EndOfInput();
  pollfd ready{input_fd_, POLLIN, 0};
  if (poll(&ready, 1, timeout_ms) > 0 && !ReadInput()) return EndOfInput();
  return TakeResize();
}

void TerminalConsole::Tone(unsigned, unsigned) {
  if (!released_) WriteTerminal("\a");
}

void TerminalConsole::AppendCharacter(std::string& out, uint8_t character) const {
  const char32_t c = Cp437ToUnicode(character);
  if (utf8_) {
    AppendUtf8(out, c);
    return;
  }
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  const size_t length = std::wcrtomb(bytes, static_cast<wchar_t>(c), &state);
  if (length == static_cast<size_t>(-1)) {
    out += '?';
  } else {
    out.append(bytes, length);
  }
}

void TerminalConsole::WriteText(std::string_view text) {
  if (text.empty()) return;
  if (curses_active_) StopCurses();
  text_since_screen_ = true;
  std::string out;
  for (char c : text) {
    auto byte = static_cast<uint8_t>(c);
    if (byte == '\r' || byte == '\n' || byte == '\t' || byte == '\b' || byte == '\a') {
      out += c;
    } else if (byte == '\f') {
      // A form feed clears the screen (the command interpreter's CLS).
      out += "\x1b[H\x1b[2J";
    } else {
      AppendCharacter(out, byte);
    }
  }
  WriteTerminal(out);
}

void TerminalConsole::Release(bool writes_on) {
  // A host command writes on the screen the terminal shows now: from here on
  // that screen is the one found.
  if (writes_on && curses_active_ && frame_valid_) {
    found_ = cells_;
    last_row_shown_ = false;
    after_command_ = true;
  }
  if (curses_active_) StopCurses();
  LeaveRawMode();
  released_ = true;
  terminal_used_ = true;
}

std::optional<InputEvent> TerminalConsole::Take(const Look& look, int timeout_ms) {
  // A program that waits with the very screen a command wrote on shows it as
  // its own again: it is drawn whole over the command's output.
  if (look.waiting && after_command_ && !curses_active_ && !released_ &&
      std::memcmp(cells_.data(), found_.data(), found_.size()) == 0) {
    StartCurses();
    if (curses_active_) Redraw();
  }
  if (look.kind == LookKind::kClock) return WaitWithTheClock(timeout_ms);
  return Poll(timeout_ms);
}

void TerminalConsole::Found(const uint8_t* cells) {
  if (curses_active_) return;
  after_command_ = false;
  std::memcpy(found_.data(), cells, found_.size());
  std::memcpy(cells_.data(), cells, cells_.size());
  last_row_shown_ = false;
}

void TerminalConsole::Reclaim() {
  released_ = false;
  frame_valid_ = false;
  adopt_next_ = !shown_here_;
  EnterRawMode();
}

}  // namespace platform
