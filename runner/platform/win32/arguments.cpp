/*
 * Turns the Windows command line into UTF-8 strings: it is split first, then each argument is
 * converted on its own.
 */
#include "runner/platform/win32/arguments.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

namespace kestil::runner {

std::string ToUtf8(const wchar_t* text)
{
    if (!text)
        return {};
    // The -1 makes the count include the NUL: "hi" measures 3, and the string is cut back to 2 at
    // the end.
    const int size =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
    if (size == 0)
        return {};
    std::string result(static_cast<size_t>(size), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, result.data(), size, nullptr,
                            nullptr) == 0)
        return {};
    // The size counted the terminating NUL.
    result.resize(static_cast<size_t>(size) - 1);
    return result;
}

std::vector<std::string> ReadArguments(const wchar_t* commandLine)
{
    int count = 0;
    wchar_t** split = CommandLineToArgvW(commandLine, &count);
    if (!split)
        return {};
    std::vector<std::string> arguments;
    // Index 0 is the program's path. An argument that cannot be converted stays as an empty
    // string, so later ones keep their positions.
    for (int i = 1; i < count; ++i)
        arguments.push_back(ToUtf8(split[i]));
    LocalFree(split);
    return arguments;
}

std::vector<std::string> ReadArguments()
{
    return ReadArguments(GetCommandLineW());
}

} // namespace kestil::runner
