/*
 * Reads the process's UTF-16 command line, splits it with the shell's rules and converts each
 * argument after the program path to UTF-8.
 */
#include "command_line.h"

#include <windows.h>

#include <shellapi.h>

namespace {

std::string toUtf8(const wchar_t* text)
{
    const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0,
                                         nullptr, nullptr);
    // The size counts the terminator, so 1 means an empty argument and 0 a failed conversion, such
    // as an unpaired surrogate.
    if (size <= 1)
        return {};
    std::string utf8(static_cast<size_t>(size - 1), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, utf8.data(), size, nullptr,
                            nullptr)
        == 0)
        return {};
    return utf8;
}

} // namespace

std::vector<std::string> win32::commandLineArguments()
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> result;
    if (!arguments)
        return result;
    for (int i = 1; i < count; ++i)
        result.push_back(toUtf8(arguments[i]));
    LocalFree(arguments);
    return result;
}
