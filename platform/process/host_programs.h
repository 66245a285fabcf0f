#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Whether a host file is an executable of the host (an ELF file or a
// script) that this user may run, as opposed to a DOS program's image.
bool IsHostExecutable(const std::string& host_path);

// The host program that a command's first word names as the host shell
// finds it: a path of its own, else along the host PATH.
std::optional<std::string> FindHostProgram(std::string_view word);

// Sets a variable of this process's host environment, which the host
// commands it runs inherit; an empty value removes it.
void SetHostVariable(const std::string& name, const std::string& value);

}  // namespace platform
