/*
 * Binds a loopback TCP socket once per process and gives every caller that same port number; if
 * the setup fails, the test program aborts.
 */
#include "ClosedPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace qarn::test {

namespace {
unsigned short bindWithoutListening()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free one, so getsockname has to read the chosen number back
    // into the address.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::perror("closedLoopbackPort");
        std::abort();
    }
    // The descriptor stays open until the process ends.
    return ntohs(address.sin_port);
}
} // namespace

unsigned short closedLoopbackPort()
{
    static const unsigned short port = bindWithoutListening();
    return port;
}

} // namespace qarn::test
