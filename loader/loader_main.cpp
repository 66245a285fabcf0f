/*
 * Runs LoaderMain as a DOS program, declared with the size it later resizes to.
 */
#include "loader/loader.h"
#include "loader/resident_block.h"
#include "platform/machine.h"

int main(int argc, char** argv) {
  return platform::RunDosProgram(
      argc, argv, platform::ProgramImage{"KORVANE.EXE", korvane::kResidentParagraphs},
      &korvane::LoaderMain);
}
