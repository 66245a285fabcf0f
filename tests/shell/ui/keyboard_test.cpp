#include "shell/ui/keyboard.h"

#include <gtest/gtest.h>

#include "platform/machine.h"
#include "shell/ui/dialog.h"
#include "shell/ui/mouse.h"
#include "shell/ui/ui_hooks.h"
#include "tests/support/dialog_screen.h"

namespace korvane {
namespace {

using testing::DialogScreen;

platform::MachineOptions WithMouse() {
  platform::MachineOptions options;
  options.mouse = 1;
  return options;
}

// What the BIOS delivers (scan code and character) and the key code the
// shell makes of it.
TEST(KeyboardTest, BiosKeysBecomeKeyCodes) {
  struct Case {
    uint16_t bios;
    KeyCode key;
  };
  const Case cases[] = {
      {0x1C0D, key::kEnter}, {0x011B, key::kEsc},    {0x0F09, key::kTab},
      {0x1E01, 0x0001},      {0x2C1A, 0x001A},       {0x1F00, key::kAltS},
      {0x5400, 0x5400},  // Shift-F1
      {0x3B00, key::kF1},    {0x5E00, key::kCtrlF1}, {0x0E7F, key::kCtrlBackspace},
      {0x4800, key::kUp},    {0x1E61, 'a'},
  };
  DialogScreen screen;
  for (const Case& c : cases) screen.console().QueueKey(c.bios);
  for (const Case& c : cases) EXPECT_EQ(ReadKey(), c.key) << std::hex << c.bios;
}

TEST(KeyboardTest, KeyReadyDropsCtrlBreak) {
  DialogScreen screen;
  screen.console().takeEveryLook = true;  // typed ahead, as the hardware takes keys in
  screen.console().QueueKey(0x0000);
  screen.console().QueueKey(0x0000);
  screen.console().QueueKey(0x1E61);
  EXPECT_EQ(KeyReady(), 'a');
  EXPECT_EQ(KeyReady(), 'a');  // still waiting
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_EQ(KeyReady(), key::kNone);
}

// Ctrl-F1 opens the information box wherever a key is awaited, but not a
// second one from inside it; the pointer comes back to where it was.
TEST(KeyboardTest, CtrlF1OpensTheInformationBoxOnce) {
  static int opened = 0;
  opened = 0;
  DialogScreen screen(WithMouse());
  TheUiHooks().showInformationBox = [] {
    ++opened;
    static DialogLine line{.label = "Available memory:  1000 bytes", .row = 4, .column = 2};
    static Dialog box{.firstLine = &line};
    (void)MessageBox(kAllowEsc, box, kInformationTitle);
  };
  screen.Keys({key::kCtrlF1, key::kCtrlF1});
  screen.Click(10, 10, kRightButton);  // closes the box, pointer moved
  screen.Keys({'x'});
  EXPECT_EQ(WaitForInput(true), 'x');
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(MousePosition(), (MouseCell{79, 0}));
}

TEST(KeyboardTest, CtrlF1IsDroppedWithoutTheBox) {
  DialogScreen screen;
  screen.console().takeEveryLook = true;  // typed ahead, as the hardware takes keys in
  screen.console().QueueKey(key::kCtrlF1);
  screen.console().QueueKey('y');
  EXPECT_EQ(PollKey(), key::kNone);
  EXPECT_EQ(PollKey(), 'y');
}

TEST(KeyboardTest, WaitForInputReportsClicksWithTheirButtonsAndCell) {
  DialogScreen screen(WithMouse());
  screen.Click(5, 6, kRightButton);
  screen.Click(70, 20, kLeftButton);
  screen.Keys({key::kF2});
  EXPECT_EQ(WaitForInput(true), key::kNone);
  EXPECT_EQ(TheMouse().clickButtons, kRightButton);
  EXPECT_EQ(TheMouse().clickCell, (MouseCell{5, 6}));
  EXPECT_EQ(WaitForInput(true), key::kNone);
  EXPECT_EQ(TheMouse().clickButtons, kLeftButton);
  EXPECT_EQ(TheMouse().clickCell, (MouseCell{70, 20}));
  EXPECT_EQ(WaitForInput(true), key::kF2);
}

TEST(KeyboardTest, FlushInputDropsTypedKeys) {
  DialogScreen screen(WithMouse());
  screen.console().takeEveryLook = true;  // typed ahead, as the hardware takes keys in
  for (KeyCode k : {'a', 'b', 'c'}) screen.console().QueueKey(k);
  screen.console().QueueMouse(1, 1, 1);
  screen.console().QueueMouse(1, 1, 0);
  FlushInput();
  EXPECT_EQ(KeyReady(), key::kNone);
  EXPECT_TRUE(screen.console().events.empty());
}

TEST(MouseTest, InitSetsUpTheTextPointerAndItsPlace) {
  DialogScreen screen(WithMouse());
  EXPECT_TRUE(TheMouse().present);
  EXPECT_EQ(MousePosition(), (MouseCell{79, 0}));
  ShowPointer();
  EXPECT_TRUE(TheMouse().visible);
  platform::TheMachine().bios().Refresh();
  EXPECT_TRUE(screen.console().pointer.visible);
  EXPECT_EQ(screen.console().pointer.screen_mask, 0xF000);
  EXPECT_EQ(screen.console().pointer.pointer_mask, 0x0FC5);
  HidePointer();
  platform::TheMachine().bios().Refresh();
  EXPECT_FALSE(screen.console().pointer.visible);

  // Back from a program: where the hand-off block says.
  MouseInit(true, MouseCell{12, 7});
  EXPECT_EQ(MousePosition(), (MouseCell{12, 7}));
  SetMousePosition(40, 24);
  EXPECT_EQ(MousePosition(), (MouseCell{40, 24}));
}

TEST(MouseTest, WithoutADriverEveryCallDoesNothing) {
  platform::MachineOptions options;
  options.mouse = 0;
  DialogScreen screen(options);
  MouseInit(false, {});
  EXPECT_FALSE(TheMouse().present);
  ShowPointer();
  EXPECT_FALSE(TheMouse().visible);
  EXPECT_FALSE(screen.console().pointer.visible);
  EXPECT_EQ(MouseButtons(), 0);
  EXPECT_EQ(MousePosition(), (MouseCell{0, 0}));
}

}  // namespace
}  // namespace korvane
