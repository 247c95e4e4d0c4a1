// The stand-in's HTTP transport as an outside client meets it: socket options of accepted links,
// the cap on links served at once, bodies that are more than one JSON text, and requests over the
// size limits.
#include "AnswerReading.h"
#include "GameServer.h"
#include "StandInServer.h"
#include "TestClients.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <limits>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace qarn::test {
namespace {

uint16_t portOf(int fd, bool peer)
{
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    const int rc = peer ? getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length)
                        : getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    if (rc != 0 || address.sin_family != AF_INET)
        return 0;
    return ntohs(address.sin_port);
}

// The TCP_NODELAY value of this process's socket bound to `localPort` and connected to
// `peerPort`: the server's end of a link the test opened.
std::optional<int> noDelayOfAcceptedSocket(uint16_t localPort, uint16_t peerPort)
{
    DIR* dir = opendir("/proc/self/fd");
    if (!dir)
        return std::nullopt;
    std::optional<int> found;
    while (dirent* entry = readdir(dir)) {
        const int fd = std::atoi(entry->d_name);
        struct stat info {};
        if (entry->d_name[0] == '.' || fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode))
            continue;
        if (portOf(fd, false) != localPort || portOf(fd, true) != peerPort)
            continue;
        int value = 0;
        socklen_t length = sizeof(value);
        if (getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &value, &length) == 0)
            found = value;
    }
    closedir(dir);
    return found;
}

TEST(StandInTransport, AcceptedSocketsSendWithoutDelay)
{
    StandInServer server;
    ASSERT_TRUE(server.start());
    const int client = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(client, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(server.port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    const uint16_t clientPort = portOf(client, false);

    // The accept runs on the server's thread, and the socket exists a moment before its options
    // are set: wait for the option (a server that never sets it fails at the deadline).
    std::optional<int> noDelay;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((noDelay = noDelayOfAcceptedSocket(server.port(), clientPort)).value_or(0) == 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    close(client);
    ASSERT_TRUE(noDelay.has_value()) << "the server's end of the link was not found";
    EXPECT_NE(*noDelay, 0);
}

class StandInRequestLimits : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    HttpResult post(const std::string& body, std::vector<std::string> headers = {})
    {
        HttpOptions options;
        options.method = "POST";
        options.body = body;
        // No "Expect: 100-continue": the body follows the header at once, as most clients send it.
        headers.push_back("Expect:");
        headers.push_back("Content-Type: application/json");
        options.headers = std::move(headers);
        return httpRequest(server.baseUrl() + "/api/gateway", options);
    }

    StandInServer server;
};

TEST_F(StandInRequestLimits, BytesAfterTheEnvelopeAreRefusedAndNothingIsApplied)
{
    const std::string envelope = "{\"address\":\"auth.register\",\"payload\":{\"username\":\"trailing\","
                                 "\"password\":\"secret1\",\"email\":\"a@b.c\",\"phone\":\"\"}}";
    for (const std::string& tail : {std::string("\0junk", 5), std::string(" junk"), std::string("\0", 1)}) {
        const HttpResult r = post(envelope + tail);
        EXPECT_EQ(r.status, 400) << r.body;
        EXPECT_EQ(codeOf(r.body), "INVALID_PAYLOAD") << r.body;
    }
    // None of them registered the name: the clean envelope still can.
    const HttpResult clean = post(envelope);
    EXPECT_EQ(clean.status, 200) << clean.body;
}

TEST_F(StandInRequestLimits, OversizedRequestsGetTheirAnswer)
{
    const HttpResult body = post("{\"address\":\"auth.login\",\"payload\":{\"x\":\"" + std::string(3 << 20, 'a') + "\"}}");
    EXPECT_EQ(body.curlCode, 0) << "the link was reset before the answer";
    EXPECT_EQ(body.status, 413);
    EXPECT_EQ(codeOf(body.body), "INVALID_PAYLOAD") << body.body;

    const HttpResult header = post("{}", {"Authorization: Bearer " + std::string(20 * 1024, 'b')});
    EXPECT_EQ(header.curlCode, 0) << "the link was closed without an answer";
    EXPECT_EQ(header.status, 431);
    EXPECT_EQ(codeOf(header.body), "INVALID_PAYLOAD") << header.body;

    // The server still answers requests of the right size.
    const HttpResult fine = post("{\"address\":\"no.such\",\"payload\":{}}");
    EXPECT_EQ(codeOf(fine.body), "UNKNOWN_GATEWAY_ADDRESS") << fine.body;
}

TEST(StandInConnectionCap, DescriptorLimitsGiveTheirCap)
{
    using qarn::server::GameServer;
    const struct {
        uint64_t limit;
        size_t cap;
    } cases[] = {
        {0, 1},        {1, 1},          {2, 1},          {100, 50},
        {128, 64},     {129, 65},       {1024, 960},     {20000, 19936},
        {uint64_t(1) << 20, (size_t(1) << 20) - 64},      {std::numeric_limits<uint64_t>::max(), size_t(1) << 20},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameServer::connectionCapFor(c.limit), c.cap) << "limit " << c.limit;
}

TEST(StandInConnectionCap, TheSettingElseTheDescriptorLimitDecides)
{
    rlimit files{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &files), 0);
    const uint64_t soft = files.rlim_cur == RLIM_INFINITY ? std::numeric_limits<uint64_t>::max() : files.rlim_cur;
    for (const size_t setting : {size_t(0), size_t(3), size_t(5000)}) {
        StandInServer::Options options;
        options.maxConnections = setting;
        StandInServer server(options);
        ASSERT_TRUE(server.start());
        EXPECT_EQ(server.server().maxConnections(),
                  setting > 0 ? setting : qarn::server::GameServer::connectionCapFor(soft))
            << "setting " << setting;
    }
}

// A plain link to the loopback port; -1 when it cannot be made. Reads give up after a while, so a
// link the server keeps open fails the test instead of stalling it.
int linkTo(uint16_t port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    timeval patience{20, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The status line of the release answer on a kept-alive link; empty when the link closed.
std::string releaseStatusOn(int fd)
{
    const std::string request = "GET /api/web/release HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
        return {};
    std::string got;
    char chunk[4096];
    while (got.find("\r\n") == std::string::npos) {
        const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            return {};
        got.append(chunk, static_cast<size_t>(n));
    }
    return got.substr(0, got.find("\r\n"));
}

TEST(StandInConnectionCap, ALinkPastTheCapIsClosedAndTheOthersServed)
{
    StandInServer::Options options;
    options.tls = false;
    options.maxConnections = 2;
    StandInServer server(options);
    ASSERT_TRUE(server.start());
    // The listener takes links in the order they arrived: the first two fill the cap.
    const int first = linkTo(server.port());
    const int second = linkTo(server.port());
    const int third = linkTo(server.port());
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    ASSERT_GE(third, 0);
    char byte = 0;
    errno = 0;
    const ssize_t read = recv(third, &byte, 1, 0);
    const int readError = errno;
    EXPECT_TRUE(read == 0 || (read < 0 && readError == ECONNRESET))
        << "the link past the cap was not closed (read " << read << ", errno " << readError << ")";
    EXPECT_EQ(releaseStatusOn(first), "HTTP/1.1 200 OK");
    EXPECT_EQ(releaseStatusOn(second), "HTTP/1.1 200 OK");
    close(first);
    close(second);
    close(third);
}

} // namespace
} // namespace qarn::test
