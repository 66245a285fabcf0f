/*
 * Runs the shell against scripted input and keeps the screens it shows. Keys, Type, Click, Drag
 * and Pause only queue batches; the shell's clock-tick hook calls TakeSnapshot, which records the
 * screen and hands the next batch to the console once the previous one has been read. Tests queue
 * their input first, run the dialog, and then look at the screens that were kept.
 */
#include "tests/support/dialog_screen.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "shell/services/working_state.h"
#include "shell/ui/help_context.h"
#include "shell/ui/mouse.h"
#include "shell/ui/screen.h"
#include "shell/ui/ui_hooks.h"
#include "shell/ui/video_adapter.h"

namespace korvane::testing {
namespace {

// The hook is a plain function without an argument, so it finds its object here. That allows one
// live DialogScreen at a time.
DialogScreen* g_current = nullptr;

// Waits in a row with no input queued after which the shell is taken to be
// stuck waiting for input that the test never gave.
constexpr int kStuckWaits = 1000;

}  // namespace

DialogScreen::DialogScreen(platform::MachineOptions options) : machine_(options) {
  // The program block is cut to 400h paragraphs (16 KB) before InitVideo, so that the memory
  // behind it is free when the memory manager starts.
  const uint16_t psp = machine_.dos().LoadProgram("C:\\KORVANE.OVL", "").value;
  (void)machine_.dos().Resize(psp, 0x400);
  // These states are global and outlive a machine, so what an earlier test left is cleared here.
  ClearWorkingData();
  HelpContext() = HelpContextStack{};
  TheUiHooks() = UiHooks{};
  (void)InitVideo();
  SetColorScheme(1);
  TheVideo().attribute = 0x0700;
  FillScreen(' ');
  if (options.mouse > 0) MouseInit(false, {});
  // Set before the hook is installed, because TakeSnapshot dereferences it.
  g_current = this;
  TheUiHooks().clockTick = &DialogScreen::TakeSnapshot;
}

DialogScreen::~DialogScreen() {
  TheUiHooks() = UiHooks{};
  HelpContext() = HelpContextStack{};
  g_current = nullptr;
}

void DialogScreen::TakeSnapshot() {
  DialogScreen& self = *g_current;
  const ScreenCells now = self.Now();
  // Compares with the latest snapshot only, so a screen that changes and then comes back is kept
  // again: A, B, A gives three entries.
  if (self.snapshots_.empty() || self.snapshots_.back() != now) self.snapshots_.push_back(now);
  if (!self.console().events.empty()) {
    self.idle_waits_ = 0;
    self.settled_ = false;
    return;
  }
  // A look of another kind (the mouse's) may have taken the last input into
  // the BIOS, to be read at the next turn: the next input waits one turn more.
  if (!self.settled_) {
    self.settled_ = true;
    return;
  }
  // Handing over a batch starts the two-turn wait afresh, for a pause too. With nothing pending
  // the flag stays set, so each further empty turn counts as idle.
  if (!self.pending_.empty()) self.settled_ = false;
  if (!self.pending_.empty() && self.pending_.front().empty()) {
    // Each pause has one empty batch and one length, queued together and removed together, so the
    // front length belongs to this batch.
    self.machine_.clock().milliseconds += self.pauses_.front();
    self.pauses_.pop_front();
    self.pending_.pop_front();
    self.input_screens_.push_back(now);
    self.idle_waits_ = 0;
  } else if (!self.pending_.empty()) {
    for (const platform::InputEvent& event : self.pending_.front()) {
      self.console().events.push_back(event);
    }
    self.pending_.pop_front();
    self.input_screens_.push_back(now);
    self.idle_waits_ = 0;
  } else if (++self.idle_waits_ > kStuckWaits) {
    // Reset before throwing, so that a caller who catches this and goes on has the full 1,000
    // waits again.
    self.idle_waits_ = 0;
    throw std::runtime_error("the shell waits for input that the test did not give");
  }
}

namespace {

platform::InputEvent KeyEvent(KeyCode key) {
  platform::InputEvent event;
  event.kind = platform::InputEvent::Kind::kKey;
  event.key = key;
  return event;
}

platform::InputEvent MouseEvent(int column, int row, uint8_t buttons, uint8_t shift_flags) {
  platform::InputEvent event;
  event.kind = platform::InputEvent::Kind::kMouse;
  event.column = static_cast<uint8_t>(column);
  event.row = static_cast<uint8_t>(row);
  event.buttons = buttons;
  event.shift_flags = shift_flags;
  return event;
}

}  // namespace

void DialogScreen::Keys(std::initializer_list<KeyCode> keys) {
  for (KeyCode key : keys) pending_.push_back({KeyEvent(key)});
}

// The cast keeps characters above 7Fh from being sign-extended where char is signed: E1h stays
// E1h.
void DialogScreen::Type(const char* text) {
  for (const char* p = text; *p != '\0'; ++p)
    pending_.push_back({KeyEvent(static_cast<uint8_t>(*p))});
}

// Press and release form one batch and reach the console in the same turn, so the shell is not
// left waiting with the button down.
void DialogScreen::Click(int column, int row, uint8_t buttons, uint8_t shift_flags) {
  pending_.push_back(
      {MouseEvent(column, row, buttons, shift_flags), MouseEvent(column, row, 0, shift_flags)});
}

// Two cells give eight events with the button down and one release. At least one cell is needed,
// since the release takes its place from the last event.
void DialogScreen::Drag(std::initializer_list<MouseStep> cells) {
  std::vector<platform::InputEvent> events;
  // Each cell is reported several times, as a pointer resting there would
  // be while the shell looks at it again and again.
  constexpr int kLooksPerCell = 4;
  for (const MouseStep& cell : cells) {
    for (int i = 0; i < kLooksPerCell; ++i)
      events.push_back(MouseEvent(cell.column, cell.row, 1, 0));
  }
  events.push_back(MouseEvent(events.back().column, events.back().row, 0, 0));
  pending_.push_back(events);
}

void DialogScreen::Pause(unsigned milliseconds) {
  pending_.emplace_back();
  pauses_.push_back(milliseconds);
}

bool DialogScreen::AllInputTaken() {
  // Both are checked because a batch leaves pending_ when it is handed over, before the shell has
  // read it.
  return pending_.empty() && console().events.empty();
}

ScreenCells DialogScreen::Now() {
  ScreenCells cells;
  const VideoState& video = TheVideo();
  std::memcpy(cells.data(), machine_.memory().At(video.segment, video.base), cells.size());
  return cells;
}

// The reference points into snapshots_, so it is valid only until another screen is added; copy it
// to keep it longer.
const ScreenCells& DialogScreen::Last() const {
  if (snapshots_.empty()) throw std::logic_error("no wait for input was seen");
  return snapshots_.back();
}

std::string DialogScreen::Text(const ScreenCells& screen, int row) {
  return TextAt(screen, 0, row, 80);
}

std::string DialogScreen::TextAt(const ScreenCells& screen, int column, int row, int count) {
  std::string text;
  // Stops at the right edge instead of running into the next row: 5 characters from column 78 give
  // 2. The bytes stay in the screen's own code page, and the row must be 0 to 24.
  for (int c = column; c < column + count && c < 80; ++c) {
    text += static_cast<char>(screen[static_cast<size_t>((row * 80 + c) * 2)]);
  }
  return text;
}

std::string DialogScreen::Attributes(const ScreenCells& screen, int row) {
  std::string text;
  for (int c = 0; c < 80; ++c) {
    char hex[3];
    // The attribute follows its character, so row 2, column 10 is read from byte (2 * 80 + 10) * 2
    // + 1 = 341.
    std::snprintf(hex, sizeof hex, "%02X", screen[static_cast<size_t>((row * 80 + c) * 2 + 1)]);
    text += hex;
  }
  return text;
}

int DialogScreen::Beeps() {
  return static_cast<int>(machine_.console().tones.size());
}

}  // namespace korvane::testing
