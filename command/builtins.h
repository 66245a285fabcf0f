#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "command/interpreter.h"
#include "command/streams.h"

namespace korvane::command {

// What an internal command is given: the interpreter, its words after the
// command name (quotes removed) and its streams. It sets the exit code it
// leaves in `code` (ERRORLEVEL is the last program's, as on DOS).
struct CommandContext {
  Interpreter& shell;
  std::vector<std::string> arguments;
  Streams& streams;
  std::string_view rest;  // the text after the command name, as typed
};

using Builtin = void (*)(CommandContext&);

// The internal command of that name (any case), or null.
Builtin FindBuiltin(std::string_view name);

// The internal commands, grouped by what they work on. They reach the
// interpreter's state as its friend.
struct Builtins {
  // Settings and the screen.
  static void Break(CommandContext& c);
  static void Cls(CommandContext& c);
  static void Date(CommandContext& c);
  static void Echo(CommandContext& c);
  static void Exit(CommandContext& c);
  static void Path(CommandContext& c);
  static void Pause(CommandContext& c);
  static void Prompt(CommandContext& c);
  static void Rem(CommandContext& c);
  static void Set(CommandContext& c);
  static void Time(CommandContext& c);
  static void Ver(CommandContext& c);
  static void Verify(CommandContext& c);
  static void Vol(CommandContext& c);
  // Directories and files.
  static void ChangeDirectory(CommandContext& c);
  static void MakeDirectory(CommandContext& c);
  static void RemoveDirectory(CommandContext& c);
  static void Delete(CommandContext& c);
  static void Rename(CommandContext& c);
  static void Type(CommandContext& c);
  static void Copy(CommandContext& c);
  static void Dir(CommandContext& c);
  // Batch files.
  static void Call(CommandContext& c);
  static void For(CommandContext& c);
  static void Goto(CommandContext& c);
  static void If(CommandContext& c);
  static void Shift(CommandContext& c);
};

// Switches and parameters of a command's words: "/W/P" and "A.TXT/V" are
// split at their slashes. Switches are kept upper-cased without the slash
// ("W", "A:H", "OD").
struct SplitArguments {
  std::vector<std::string> parameters;
  std::vector<std::string> switches;
};
SplitArguments SplitSwitches(const std::vector<std::string>& words);

// DOS's messages, written once here.
namespace message {
inline constexpr char kBadCommand[] = "Bad command or file name";
inline constexpr char kInvalidDrive[] = "Invalid drive specification";
inline constexpr char kFileNotFound[] = "File not found";
inline constexpr char kRequiredParameter[] = "Required parameter missing";
inline constexpr char kTooManyParameters[] = "Too many parameters";
inline constexpr char kAccessDenied[] = "Access denied";
inline constexpr char kInsufficientDisk[] = "Insufficient disk space";
inline constexpr char kInvalidDirectory[] = "Invalid directory";
inline constexpr char kInvalidPath[] = "Invalid path";
inline constexpr char kSyntaxError[] = "Syntax error";
inline constexpr char kOutOfEnvironment[] = "Out of environment space";
}  // namespace message

// Whether drive `drive` (0 = A) is there and ready; false after DOS's
// message (or the drive's "Abort, Retry, Fail?").
bool DriveReady(CommandContext& c, uint8_t drive);

// "Invalid switch - /X"
std::string InvalidSwitch(std::string_view switch_text);

// The one parameter, if any, of a command that takes no switch (CD, VOL):
// empty when none is given; false after DOS's message for a switch or for
// a second parameter.
bool AtMostOneParameter(CommandContext& c, std::string& parameter);

// The DOS message for a failed file call.
std::string FileErrorMessage(uint16_t code);
// Writes it, except for a drive failure: "Abort, Retry, Fail?" has told the
// user about that one already.
void ReportFileError(Streams& streams, uint16_t code);

}  // namespace korvane::command
