#pragma once
// Puts the app's configuration back as it was when the guard was made, however the test ends
// (a failed ASSERT returns early): a changed reply timeout never leaks into later tests.
#include "KestilLib/kestil_clock.h"
#include "KestilLib/kestil_config.h"

namespace kestil::test {

class ConfigGuard
{
public:
    ConfigGuard() : _saved(kestilConfig()) {}
    ~ConfigGuard() { kestilConfig() = _saved; }
    ConfigGuard(const ConfigGuard&) = delete;
    ConfigGuard& operator=(const ConfigGuard&) = delete;

private:
    const KestilConfig _saved;
};

// Gives clock::now() the real time back however the test ends, after a test fixed it.
class ClockGuard
{
public:
    ClockGuard() = default;
    ~ClockGuard() { clock::reset(); }
    ClockGuard(const ClockGuard&) = delete;
    ClockGuard& operator=(const ClockGuard&) = delete;
};

} // namespace kestil::test
