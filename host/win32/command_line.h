#pragma once

#include <string>
#include <vector>

namespace win32 {
// The process's arguments without the program path, converted from UTF-16 to UTF-8; an argument
// that does not convert becomes empty rather than shifting the others.
std::vector<std::string> commandLineArguments();
} // namespace win32
