#pragma once
// The command line as the UTF-8 arguments the app is handed.

#include <string>
#include <vector>

namespace kestil::runner {

// Empty for a null text and for one that is not valid UTF-16 (an unpaired surrogate).
std::string ToUtf8(const wchar_t* text);
// The arguments of `commandLine` after the program's path; empty when it cannot be split.
std::vector<std::string> ReadArguments(const wchar_t* commandLine);
// The same over the process's own command line.
std::vector<std::string> ReadArguments();

} // namespace kestil::runner
