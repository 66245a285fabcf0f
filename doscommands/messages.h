/*
 * Holds the error texts that the commands share, as inline constants so that including files use
 * one definition of each. The texts carry no detail; callers append parts such as a dash and the
 * switch or file name.
 */
#pragma once

namespace korvane::dos_commands {

// DOS's own words for the failures that every command meets.
inline constexpr char kInvalidDrive[] = "Invalid drive specification";
inline constexpr char kRequiredParameterMissing[] = "Required parameter missing";
inline constexpr char kTooManyParameters[] = "Too many parameters";
inline constexpr char kInvalidSwitch[] = "Invalid switch";
inline constexpr char kInvalidParameter[] = "Invalid parameter";
inline constexpr char kFileNotFound[] = "File not found";
inline constexpr char kAccessDenied[] = "Access denied";
inline constexpr char kInsufficientDiskSpace[] = "Insufficient disk space";
inline constexpr char kParameterFormat[] = "Parameter format not correct";
inline constexpr char kInvalidPath[] = "Invalid path";

}  // namespace korvane::dos_commands
