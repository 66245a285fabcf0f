/*
 * Builds the dialogs of the editing commands once, on first use, over one shared set of text
 * buffers. The fields point straight into those buffers, so a command fills them before showing a
 * form and reads the answers from them afterwards. Several forms share the item name and menu set
 * name.
 */
#include "shell/editing/edit_forms.h"

#include <cstddef>

#include "shell/services/working_state.h"

namespace korvane {
namespace {

EditBuffers g_buffers;
// Clears the buffers in place, so the pointers held by forms already built stay valid.
const WorkingStateReset kResetEditBuffers{[] { g_buffers = {}; }};

// Links the lines into a chain, first to last.
template <size_t N>
void Chain(DialogLine (&lines)[N]) {
  // Links by address, so the lines must already be in their final array.
  for (size_t i = 1; i < N; ++i) {
    lines[i].previous = &lines[i - 1];
    lines[i - 1].next = &lines[i];
  }
}

DialogLine Field(const char* label, char* value, uint16_t limit, uint16_t row) {
  // The limit excludes the terminator: 40 for a 41-byte buffer. The width stops at 40, so the
  // 123-character command gets a 40-column field.
  return DialogLine{.label = label,
                    .value = value,
                    .limit = limit,
                    .width = static_cast<uint16_t>(limit > 40 ? 40 : limit),
                    .row = row,
                    .column = 2};
}

}  // namespace

EditBuffers& TheEditBuffers() {
  return g_buffers;
}

Dialog& ProgramItemForm() {
  static DialogLine lines[4] = {
      Field("Menu item name: ", g_buffers.itemName, 40, 2),
      Field("Starting command: ", g_buffers.startingCommand, 123, 3),
      Field("Program directory: ", g_buffers.programDirectory, 80, 4),
      Field("Pause after program finishes (Y/N)?: ", g_buffers.pause, 1, 5),
  };
  // Runs once, chaining the static lines before the dialog points at the first.
  static Dialog form = [] {
    Chain(lines);
    return Dialog{.firstLine = &lines[0]};
  }();
  return form;
}

Dialog& SubmenuForm() {
  static DialogLine line = Field("New submenu name: ", g_buffers.submenuName, 40, 2);
  static Dialog form{.firstLine = &line};
  return form;
}

Dialog& LinkedSetForm() {
  static DialogLine lines[2] = {
      Field("Menu item name: ", g_buffers.itemName, 40, 2),
      Field("Menu set filename: ", g_buffers.menuSetName, 80, 3),
  };
  static Dialog form = [] {
    Chain(lines);
    return Dialog{.firstLine = &lines[0]};
  }();
  return form;
}

Dialog& CreateSetForm() {
  static DialogLine line = Field("Menu set to create: ", g_buffers.menuSetName, 80, 2);
  static Dialog form{.firstLine = &line};
  return form;
}

Dialog& SwitchSetForm() {
  static DialogLine line = Field("New menu set name: ", g_buffers.menuSetName, 80, 2);
  static Dialog form{.firstLine = &line};
  return form;
}

ProgramFormFields ProgramFields() {
  return {g_buffers.itemName, g_buffers.startingCommand, g_buffers.programDirectory,
          g_buffers.pause};
}

}  // namespace korvane
