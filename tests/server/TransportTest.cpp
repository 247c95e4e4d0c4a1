// The stand-in's HTTP transport as an outside client meets it: socket options of accepted links,
// bodies that are more than one JSON text, and requests over the size limits.
#include "AnswerReading.h"
#include "StandInServer.h"
#include "TestClients.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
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

} // namespace
} // namespace qarn::test
