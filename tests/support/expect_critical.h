#pragma once
// A critical print of the app's own ("kestil.*" categories) is a fault: it fails the test that
// is running. A test that provokes one on purpose collects it in an ExpectCriticals scope.

#include <QStringList>

namespace kestil::test {

class ExpectCriticals
{
public:
    ExpectCriticals();
    ~ExpectCriticals();
    ExpectCriticals(const ExpectCriticals&) = delete;
    ExpectCriticals& operator=(const ExpectCriticals&) = delete;

    // The criticals printed since the scope began, oldest first.
    QStringList messages() const;
};

} // namespace kestil::test
