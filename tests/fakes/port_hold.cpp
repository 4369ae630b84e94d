/*
 * Reserves a TCP port by binding a socket and never calling listen on it. take builds the address
 * for either IP family, binds, and reads back the port it got; the descriptor is stored only after
 * all of that succeeded, so held is true just for a complete hold.
 */
#include "tests/fakes/port_hold.h"

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kestil::fake {

bool PortHold::take(const QHostAddress& address, quint16 port)
{
    // An earlier hold ends here, even if the new one then fails.
    release();
    sockaddr_storage storage{};
    socklen_t length = 0;
    bool ok = false;
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&storage);
        a->sin6_family = AF_INET6;
        a->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&a->sin6_addr, bytes.c, sizeof bytes.c);
        length = sizeof *a;
    } else {
        auto* a = reinterpret_cast<sockaddr_in*>(&storage);
        a->sin_family = AF_INET;
        a->sin_port = htons(port);
        // ok turns false for an address with no IPv4 form, such as a null QHostAddress.
        a->sin_addr.s_addr = htonl(address.toIPv4Address(&ok));
        if (!ok)
            return false;
        length = sizeof *a;
    }
    const int fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // The port's own closed connections may linger in TIME_WAIT: bind beside them. A socket that
    // only asks for a free port never gets a port bound here, whatever its options.
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&storage), length) != 0) {
        ::close(fd);
        return false;
    }
    // With port 0 the number exists only after bind, so it is read from the socket.
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&storage), &length) != 0) {
        ::close(fd);
        return false;
    }
    _port =
        ntohs(storage.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port
                                            : reinterpret_cast<sockaddr_in*>(&storage)->sin_port);
    _fd = fd;
    return true;
}

void PortHold::release()
{
    if (_fd >= 0)
        ::close(_fd);
    // Makes a second release, or the destructor after one, do nothing; port() keeps its last
    // value.
    _fd = -1;
}

} // namespace kestil::fake
