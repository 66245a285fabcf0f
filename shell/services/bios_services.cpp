#include "shell/services/bios_services.h"

#include "platform/machine.h"

namespace korvane {
namespace {

platform::Bios& TheBios() {
  return platform::TheMachine().bios();
}

// A BIOS key word as the shell codes it: the character alone when there is
// one, else the scan code alone.
uint16_t ToKeyCode(uint16_t bios_key) {
  if ((bios_key & 0x00FF) != 0) return bios_key & 0x00FF;
  return bios_key & 0xFF00;
}

// The bracket call around long operations: keyboard service 2 with AL as
// given and DS = FFFFh.
void LongOperationBracket(uint8_t al) {
  platform::Registers r;
  r.set_ah(2);
  r.set_al(al);
  r.ds = 0xFFFF;
  TheBios().Keyboard(r);
}

}  // namespace

uint16_t BiosReadKey() {
  platform::Registers r;
  r.set_ah(0);
  TheBios().Keyboard(r);
  return ToKeyCode(r.ax);
}

uint16_t BiosKeyReady() {
  for (;;) {
    platform::Registers r;
    r.set_ah(1);
    TheBios().Keyboard(r);
    if (r.zero) return 0;
    if (r.ax != 0) return ToKeyCode(r.ax);
    // Ctrl-Break leaves a code 0 in the buffer: take it out and look again.
    platform::Registers read;
    read.set_ah(0);
    TheBios().Keyboard(read);
  }
}

uint8_t BiosShiftFlags() {
  platform::Registers r;
  r.set_ah(2);
  TheBios().Keyboard(r);
  return r.al();
}

void BeginLongOperation() {
  LongOperationBracket(1);
}

void EndLongOperation() {
  LongOperationBracket(0);
}

void VideoService(platform::Registers& r) {
  TheBios().Video(r);
}

void SetCursorPosition(uint8_t row, uint8_t column) {
  platform::Registers r;
  r.set_ah(2);
  r.set_bh(0);
  r.set_dh(row);
  r.set_dl(column);
  TheBios().Video(r);
}

void SetCursorShape(uint16_t shape) {
  platform::Registers r;
  r.set_ah(1);
  r.cx = shape;
  TheBios().Video(r);
}

uint8_t ReadVideoMode() {
  platform::Registers r;
  r.set_ah(0x0F);
  TheBios().Video(r);
  return r.al();
}

uint8_t PortIn(uint16_t port) {
  return TheBios().In(port);
}

void PortOut(uint16_t port, uint8_t value) {
  TheBios().Out(port, value);
}

uint16_t EquipmentWord() {
  return TheBios().Equipment();
}

bool MouseDriverPresent() {
  return !platform::TheMachine().dos().GetVector(0x33).is_null();
}

void MouseService(platform::Registers& r) {
  TheBios().Mouse(r);
}

void DisketteService(platform::Registers& r) {
  TheBios().Diskette(r);
}

uint8_t ReadCmos(uint8_t reg) {
  return TheBios().ReadCmos(reg);
}

uint8_t MachineIdByte() {
  return platform::TheMachine().memory().ReadByte(0xF000, 0xFFFE);
}

uint32_t BiosTickCount() {
  platform::Registers r;
  r.set_ah(0x00);
  TheBios().TimeOfDay(r);
  return static_cast<uint32_t>(r.cx) << 16 | r.dx;
}

}  // namespace korvane
