/*
 * Runs the terminal key decoder over raw byte strings and compares what comes out with BIOS key
 * codes, scan code in the high byte and character in the low one, and with mouse events. Bytes go
 * in through Feed, and Next gives one input at a time until it gives none. The caller passes the
 * clock to both, so timeouts are tested without waiting. The second argument of Next says whether
 * more bytes are on their way, which decides if an unfinished Esc is held back or answered.
 */
#include "platform/frontend/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

// One key as a terminal sends it and the code it must give. The string is built from a plain
// literal, so it would end at a NUL byte, and a key sending one can't be listed this way.
struct KeyCase {
  const char* name;
  std::string bytes;
  uint16_t code;
};

// Every key the shell gives a meaning to, in the forms xterm-like terminals,
// VT220-like terminals, rxvt and the Linux console send.
const KeyCase kKeyCases[] = {
    {"Enter", "\r", 0x1C0D},
    {"Esc", "\x1b", 0x011B},
    {"Tab", "\t", 0x0F09},
    {"Shift-Tab", "\x1b[Z", 0x0F00},
    {"Backspace", "\x7f", 0x0E08},
    {"Ctrl-Backspace", "\x08", 0x0E7F},
    {"Space", " ", 0x3920},
    {"a", "a", 0x1E61},
    {"A", "A", 0x1E41},
    {"1", "1", 0x0231},
    {"Ctrl-A", "\x01", 0x1E01},
    {"Ctrl-S", "\x13", 0x1F13},
    {"Ctrl-Z", "\x1a", 0x2C1A},
    {"Ctrl-C", "\x03", 0x2E03},
    {"F1 ss3", "\x1bOP", 0x3B00},
    {"F2 ss3", "\x1bOQ", 0x3C00},
    {"F3 ss3", "\x1bOR", 0x3D00},
    {"F4 ss3", "\x1bOS", 0x3E00},
    {"F1 vt", "\x1b[11~", 0x3B00},
    {"F4 vt", "\x1b[14~", 0x3E00},
    {"F1 linux", "\x1b[[A", 0x3B00},
    {"F5 linux", "\x1b[[E", 0x3F00},
    {"F5", "\x1b[15~", 0x3F00},
    {"F6", "\x1b[17~", 0x4000},
    {"F7", "\x1b[18~", 0x4100},
    {"F8", "\x1b[19~", 0x4200},
    {"F9", "\x1b[20~", 0x4300},
    {"F10", "\x1b[21~", 0x4400},
    {"F11", "\x1b[23~", 0x8500},
    {"F12", "\x1b[24~", 0x8600},
    {"Shift-F1", "\x1b[1;2P", 0x5400},
    {"Ctrl-F1 xterm", "\x1b[1;5P", 0x5E00},
    {"Ctrl-F1 vt", "\x1b[11;5~", 0x5E00},
    {"Ctrl-F1 rxvt", "\x1b[11^", 0x5E00},
    {"Ctrl-F5", "\x1b[15;5~", 0x6200},
    {"Ctrl-F10", "\x1b[21;5~", 0x6700},
    {"Alt-F1", "\x1b[1;3P", 0x6800},
    {"Alt-F10", "\x1b[21;3~", 0x7100},
    {"Up", "\x1b[A", 0x4800},
    {"Up ss3", "\x1bOA", 0x4800},
    {"Down", "\x1b[B", 0x5000},
    {"Right", "\x1b[C", 0x4D00},
    {"Left", "\x1bOD", 0x4B00},
    {"Home", "\x1b[H", 0x4700},
    {"Home ss3", "\x1bOH", 0x4700},
    {"Home vt", "\x1b[1~", 0x4700},
    {"Home rxvt", "\x1b[7~", 0x4700},
    {"End", "\x1b[F", 0x4F00},
    {"End vt", "\x1b[4~", 0x4F00},
    {"End rxvt", "\x1b[8~", 0x4F00},
    {"Ins", "\x1b[2~", 0x5200},
    {"Del", "\x1b[3~", 0x5300},
    {"PgUp", "\x1b[5~", 0x4900},
    {"PgDn", "\x1b[6~", 0x5100},
    {"Ctrl-Home", "\x1b[1;5H", 0x7700},
    {"Ctrl-Home rxvt", "\x1b[7^", 0x7700},
    {"Ctrl-End", "\x1b[1;5F", 0x7500},
    {"Ctrl-End rxvt", "\x1b[8^", 0x7500},
    {"Ctrl-PgUp", "\x1b[5;5~", 0x8400},
    {"Ctrl-PgUp rxvt", "\x1b[5^", 0x8400},
    {"Ctrl-PgDn", "\x1b[6;5~", 0x7600},
    {"Ctrl-Left", "\x1b[1;5D", 0x7300},
    {"Ctrl-Right rxvt", "\x1bOc", 0x7400},
    {"Shift-Up", "\x1b[1;2A", 0x4800},
    {"Alt-A",
     "\x1b"
     "a",
     0x1E00},
    {"Alt-C",
     "\x1b"
     "c",
     0x2E00},
    {"Alt-S", "\x1bs", 0x1F00},
    {"Alt-U", "\x1bu", 0x1600},
    {"Alt-X", "\x1bx", 0x2D00},
    {"Alt-X upper", "\x1bX", 0x2D00},
    {"Alt-Z", "\x1bz", 0x2C00},
    {"Alt-1",
     "\x1b"
     "1",
     0x7800},
    {"Alt-0",
     "\x1b"
     "0",
     0x8100},
    {"Alt-Backspace", "\x1b\x7f", 0x0E00},
    {"Alt-Up meta", "\x1b\x1b[A", 0x9800},
    {"Alt-Up xterm", "\x1b[1;3A", 0x9800},
    {"code page char", "\xc3\xa9", 0x0082},
};

// Decodes `bytes` arriving in one read, with nothing after them.
std::vector<DecodedInput> DecodeAll(KeyDecoder& decoder, const std::string& bytes,
                                    uint64_t now = 1000) {
  // All bytes are fed before the first Next, and Next is told that nothing follows. An Esc at the
  // end therefore comes out as a key at once instead of being held.
  decoder.Feed(bytes, now);
  std::vector<DecodedInput> out;
  while (auto input = decoder.Next(now, false)) out.push_back(*input);
  return out;
}

TEST(KeyDecoder, DecodesEveryKeyOfTheShell) {
  for (const KeyCase& c : kKeyCases) {
    // A fresh decoder for each case keeps bytes left over from one key from running into the next.
    KeyDecoder decoder;
    auto inputs = DecodeAll(decoder, c.bytes);
    // The count is asserted because inputs[0] is read below. One sequence must give exactly one
    // input, not an Esc followed by its letters.
    ASSERT_EQ(inputs.size(), 1u) << c.name;
    EXPECT_EQ(inputs[0].event.kind, InputEvent::Kind::kKey) << c.name;
    // Only the code is compared, not the shift flags: Shift-Up passes with 0x4800, the code of
    // plain Up.
    EXPECT_EQ(inputs[0].event.key, c.code) << c.name << std::hex << " got " << inputs[0].event.key;
    EXPECT_FALSE(decoder.HasPending()) << c.name;
  }
}

TEST(KeyDecoder, BackspaceFollowsTheTerminal) {
  // The argument is the byte that counts as Backspace. The default decoder of the table above
  // takes 0x7F for it and 0x08 for Ctrl-Backspace; here the two change places.
  KeyDecoder decoder(0x08);
  auto inputs = DecodeAll(decoder, "\x08\x7f");
  ASSERT_EQ(inputs.size(), 2u);
  EXPECT_EQ(inputs[0].event.key, 0x0E08);
  EXPECT_EQ(inputs[1].event.key, 0x0E7F);
}

TEST(KeyDecoder, KeysInOneReadComeOutInOrder) {
  KeyDecoder decoder;
  // The bytes split into a, Esc [ B (Down), Esc, Esc x (Alt-X) and Enter. Of the two Esc bytes in
  // a row the first is a key of its own, because the second already belongs to the x.
  auto inputs = DecodeAll(decoder, "a\x1b[B\x1b\x1bx\r");
  std::vector<uint16_t> codes;
  for (auto& input : inputs) codes.push_back(input.event.key);
  EXPECT_EQ(codes, (std::vector<uint16_t>{0x1E61, 0x5000, 0x011B, 0x2D00, 0x1C0D}));
}

TEST(KeyDecoder, NeverTakesASequenceApart) {
  KeyDecoder decoder;
  decoder.Feed("\x1b[1;5", 1000);
  // The rest of the sequence may still be on its way.
  EXPECT_FALSE(decoder.Next(1000, true));
  // One millisecond short of the timeout the sequence is still kept, even though the caller
  // expects no more bytes.
  EXPECT_FALSE(decoder.Next(1000 + KeyDecoder::kSequenceTimeoutMs - 1, false));
  // The H completes Esc [ 1 ; 5 H, which is Ctrl-Home. Had the start been given up, H would arrive
  // as a letter.
  decoder.Feed("H", 1010);
  auto input = decoder.Next(1010, false);
  ASSERT_TRUE(input);
  EXPECT_EQ(input->event.key, 0x7700);
}

TEST(KeyDecoder, LoneEscAnswersAtOnceButWaitsWhileMoreIsComing) {
  KeyDecoder decoder;
  decoder.Feed("\x1b", 1000);
  EXPECT_FALSE(decoder.Next(1000, true));
  decoder.Feed("[A", 1001);
  auto up = decoder.Next(1001, false);
  ASSERT_TRUE(up);
  EXPECT_EQ(up->event.key, 0x4800);

  decoder.Feed("\x1b", 2000);
  // With nothing more expected, a lone Esc needs no timeout: it is answered at the very time it
  // was fed.
  auto esc = decoder.Next(2000, false);
  ASSERT_TRUE(esc);
  EXPECT_EQ(esc->event.key, 0x011B);
}

// Two Esc bytes with nothing behind them are two Esc keys, both answered at
// once; while more bytes are on their way they may be Alt with a sequence.
TEST(KeyDecoder, TwoEscBytesAtTheEndOfAReadAreTwoEscKeys) {
  KeyDecoder decoder;
  decoder.Feed("\x1b\x1b", 1000);
  for (int i = 0; i < 2; ++i) {
    auto esc = decoder.Next(1000, false);
    ASSERT_TRUE(esc) << i;
    EXPECT_EQ(esc->event.key, 0x011B) << i;
    EXPECT_EQ(esc->event.shift_flags, 0) << i;
  }
  EXPECT_FALSE(decoder.Next(1000, false));
  EXPECT_FALSE(decoder.HasPending());

  decoder.Feed("\x1b\x1b", 2000);
  EXPECT_FALSE(decoder.Next(2000, true));
  decoder.Feed("[A", 2001);
  auto alt_up = decoder.Next(2001, false);
  ASSERT_TRUE(alt_up);
  EXPECT_EQ(alt_up->event.key, 0x9800);
  EXPECT_FALSE(decoder.HasPending());
}

TEST(KeyDecoder, DropsASequenceThatStaysCutShort) {
  KeyDecoder decoder;
  // At the full timeout the cut sequence goes away without giving any key. The q fed afterwards
  // must be a plain q, 0x1071, and not the last byte of the old sequence.
  decoder.Feed("\x1b[1;", 1000);
  EXPECT_FALSE(decoder.Next(1000 + KeyDecoder::kSequenceTimeoutMs, false));
  EXPECT_FALSE(decoder.HasPending());
  decoder.Feed("q", 1100);
  auto next = decoder.Next(1100, false);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->event.key, 0x1071);
}

TEST(KeyDecoder, UnknownSequencesAreSkipped) {
  KeyDecoder decoder;
  // Both sequences are well formed but mean no key. Each is skipped through its final byte, ~ and
  // c, so the z right behind them is still read as a key.
  auto inputs = DecodeAll(decoder, "\x1b[99~\x1b[?1;2cz");
  ASSERT_EQ(inputs.size(), 1u);
  EXPECT_EQ(inputs[0].event.key, 0x2C7A);
}

// Column and row count from 0 here, while the reports count from 1: 80;25 becomes 79, 24. Buttons
// are bits, 1 for left and 2 for right.
struct MouseCase {
  const char* name;
  std::string bytes;
  int column, row;
  uint8_t buttons, shift_flags;
};

TEST(KeyDecoder, DecodesSgrMouseReports) {
  // The first number of a report is the button plus modifier bits: 4 is left (0) with Shift (4),
  // 16 is left with Ctrl. They come out as shift flags 0x02 and 0x04.
  const MouseCase cases[] = {
      {"left press", "\x1b[<0;10;5M", 9, 4, 1, 0},
      {"right press", "\x1b[<2;1;1M", 0, 0, 2, 0},
      {"shift left press", "\x1b[<4;80;25M", 79, 24, 1, 0x02},
      {"ctrl left press", "\x1b[<16;3;3M", 2, 2, 1, 0x04},
  };
  for (const MouseCase& c : cases) {
    KeyDecoder decoder;
    auto inputs = DecodeAll(decoder, c.bytes);
    ASSERT_EQ(inputs.size(), 1u) << c.name;
    EXPECT_EQ(inputs[0].event.kind, InputEvent::Kind::kMouse) << c.name;
    EXPECT_EQ(inputs[0].column, c.column) << c.name;
    EXPECT_EQ(inputs[0].row, c.row) << c.name;
    EXPECT_EQ(inputs[0].event.buttons, c.buttons) << c.name;
    EXPECT_EQ(inputs[0].event.shift_flags, c.shift_flags) << c.name;
  }
}

TEST(KeyDecoder, MouseButtonsStayHeldUntilReleased) {
  KeyDecoder decoder;
  // A final M is a press or a move, a final m a release, and 32 added to the button marks a move.
  // Six reports go in and five events come out, each with the buttons held after it.
  auto inputs = DecodeAll(decoder,
                          "\x1b[<0;5;5M\x1b[<32;6;5M\x1b[<2;6;5M\x1b[<0;6;5m\x1b[<2;6;5m"
                          "\x1b[<64;1;1M");
  std::vector<int> buttons;
  for (auto& input : inputs) buttons.push_back(input.event.buttons);
  // Press left, drag, press right, release left, release right; the wheel is ignored.
  EXPECT_EQ(buttons, (std::vector<int>{1, 1, 3, 2, 0}));
  EXPECT_EQ(inputs[1].column, 5);
}

}  // namespace
}  // namespace platform
