#pragma once
// A TCP port kept bound but not listening: a connection to it is refused (reset), and while it is
// held the system hands the port to no other socket, not even one asking for any free port. A
// server that closes its listener would free the port, and a test server started in parallel
// could take it and answer in its place.

#include <QHostAddress>

namespace kestil::fake {

class PortHold
{
public:
    PortHold() = default;
    ~PortHold() { release(); }
    PortHold(const PortHold&) = delete;
    PortHold& operator=(const PortHold&) = delete;

    // Binds address:port (0: a free port the system picks). False when it is taken.
    bool take(const QHostAddress& address, quint16 port = 0);
    void release();
    bool held() const { return _fd >= 0; }
    quint16 port() const { return _port; }

private:
    int _fd = -1;
    quint16 _port = 0;
};

} // namespace kestil::fake
