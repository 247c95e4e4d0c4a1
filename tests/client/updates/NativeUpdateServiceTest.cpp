/*
 * Runs the update service against a local server that gives scripted answers, and reads the
 * outcome from the service's snapshot. The service is one instance shared by all tests, as is the
 * server, so each test gets fresh directories and a reset answer, and ends by shutting the service
 * down. A test sets the server's answer first, then starts a check, waits for it to end and
 * compares state, error and version. Some failures are settled before the check call returns, and
 * those are read without waiting.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "ClosedPort.h"
#include "StandInServer.h"
#include "core/updates/NativeUpdateService.h"
#include "platform/CCFileUtils.h"

using qarn::server::ReleaseAnswer;
using qarn::updates::NativeUpdateService;

namespace {

std::string readAll(const std::string& path)
{
    // Binary mode keeps the bytes as they are, so that two certificate files can be compared
    // exactly.
    std::ifstream in(path, std::ios::binary);
    std::stringstream out;
    out << in.rdbuf();
    return out.str();
}

// The application package holds the test CA as its shipped bundle; the writable path is fresh.
class NativeUpdateServiceTest : public ::testing::Test {
protected:
    // One server serves the whole suite; the answer it gives is what changes between tests.
    static void SetUpTestSuite()
    {
        server = new qarn::test::StandInServer();
        std::string error;
        ASSERT_TRUE(server->start(&error)) << error;
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so the string must be writable, and it holds
        // the real directory name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "qarn-update-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern + "/";
        std::filesystem::create_directories(root + "bundle/security");
        std::filesystem::create_directories(root + "writable");
        std::filesystem::copy_file(qarn::test::StandInServer::caPath(), root + "bundle/security/cacert-20260925.pem");
        // Both paths must be set before a check runs: the service takes its CA from the resource
        // root and keeps its copy under the writable path.
        auto* files = cocos2d::FileUtils::getInstance();
        files->setDefaultResourceRootPath(root + "bundle/");
        files->setWritablePath(root + "writable/");
        // The server outlives the test, so an answer set by the test before would otherwise still
        // be served.
        server->admin().resetReleaseAnswer();
    }
    void TearDown() override
    {
        // Comes first, so that no worker is still running when the file utilities and the
        // directories go away.
        service().shutdown();
        cocos2d::FileUtils::destroyInstance();
        // With an error code, remove_all reports a failure instead of throwing out of the
        // teardown.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    static NativeUpdateService& service() { return NativeUpdateService::instance(); }

    // Starts a check and waits, with a bound, for it to leave Checking.
    NativeUpdateService::Snapshot checkAndWait(const std::string& address)
    {
        // True means the check was taken up, not that it succeeded: a refused address also gives
        // true and shows up as Failed in the snapshot.
        EXPECT_TRUE(service().check(address));
        EXPECT_TRUE(service().waitUntilIdle(std::chrono::seconds(30)));
        service().shutdown(); // the worker has ended
        return service().snapshot();
    }

    static qarn::test::StandInServer* server;
    std::string root;
};

qarn::test::StandInServer* NativeUpdateServiceTest::server = nullptr;

} // namespace

TEST_F(NativeUpdateServiceTest, ServerAnswers)
{
    // The error is 0 when there is a verdict, 1 when the server could not be reached or may answer
    // later, and 2 when its answer is of no use.
    struct Case {
        const char* name;
        ReleaseAnswer answer;
        int state;
        int error;
        const char* version;
    };
    auto answer = [](int status, std::string version) {
        ReleaseAnswer a;
        a.status = status;
        a.version = std::move(version);
        return a;
    };
    ReleaseAnswer garbage;
    garbage.body = "not json";
    ReleaseAnswer numeric;
    numeric.body = "{\"version\":25}";
    // The two padded answers lie on either side of 64 KiB, which is 65536 bytes: 60000 is read as
    // usual, 70000 is refused although its version is good.
    ReleaseAnswer oversized = answer(200, "0.3.0");
    oversized.paddedToBytes = 70000;
    ReleaseAnswer large = answer(200, "0.3.0");
    large.paddedToBytes = 60000;
    ReleaseAnswer dropped;
    dropped.dropConnection = true;
    // The status decides the kind of failure: 503 and 408 count as connection trouble, like a
    // dropped link, while 404 and an empty 204 count as a failed check.
    const Case cases[] = {
        {"same", answer(200, "0.2.5"), NativeUpdateService::UpToDate, 0, "0.2.5"},
        {"older", answer(200, "0.2.4"), NativeUpdateService::UpToDate, 0, "0.2.4"},
        {"newer", answer(200, "0.3.0"), NativeUpdateService::UpdateAvailable, 0, "0.3.0"},
        {"two parts", answer(200, "0.2"), NativeUpdateService::Failed, 2, ""},
        {"four parts", answer(200, "0.2.5.1"), NativeUpdateService::Failed, 2, ""},
        {"trailing dot", answer(200, "0.2.5."), NativeUpdateService::Failed, 2, ""},
        {"not json", garbage, NativeUpdateService::Failed, 2, ""},
        {"number", numeric, NativeUpdateService::Failed, 2, ""},
        {"not found", answer(404, ""), NativeUpdateService::Failed, 2, ""},
        {"unavailable", answer(503, ""), NativeUpdateService::Failed, 1, ""},
        {"request timeout", answer(408, ""), NativeUpdateService::Failed, 1, ""},
        {"no content", answer(204, ""), NativeUpdateService::Failed, 2, ""},
        {"under 64 KiB", large, NativeUpdateService::UpdateAvailable, 0, "0.3.0"},
        {"over 64 KiB", oversized, NativeUpdateService::Failed, 2, ""},
        {"dropped link", dropped, NativeUpdateService::Failed, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->admin().setReleaseAnswer(c.answer);
        const auto snap = checkAndWait(server->baseUrl());
        EXPECT_EQ(snap.state, c.state);
        EXPECT_EQ(snap.error, c.error);
        EXPECT_EQ(snap.info.version, c.version);
        // A failure leaves the info blank and pending, whatever the server sent; a verdict fills
        // in the platform and clears pending.
        EXPECT_EQ(snap.info.platform, c.state == NativeUpdateService::Failed ? "" : "ios");
        EXPECT_EQ(snap.info.pending, c.state == NativeUpdateService::Failed);
        // Holds for a newer version too: the check on this platform tells of a release but gives
        // no package to fetch.
        EXPECT_TRUE(snap.info.packageLocation.empty());
    }
}

TEST_F(NativeUpdateServiceTest, TrailingSlashesAreDroppedFromTheBase)
{
    // A version above the client's is used because the server's reset answer ends as UpToDate, so
    // UpdateAvailable shows that this very answer was read.
    server->admin().setReleaseAnswer([] {
        ReleaseAnswer a;
        a.version = "1.0.0";
        return a;
    }());
    // The check path starts with a slash of its own, so slashes kept from the base would double up
    // in the request.
    const auto snap = checkAndWait(server->baseUrl() + "//");
    EXPECT_EQ(snap.state, NativeUpdateService::UpdateAvailable);
}

TEST_F(NativeUpdateServiceTest, CopiesTheShippedCaIntoItsPrivateDirectory)
{
    // The snapshot is not needed here; the check is run for the copy it leaves behind.
    checkAndWait(server->baseUrl());
    const std::string copy = root + "writable/native-update-check/ca.pem";
    EXPECT_EQ(readAll(copy), readAll(qarn::test::StandInServer::caPath()));
    // The mask leaves out the set-id and sticky bits, so the comparison is with plain 0700: full
    // access for the owner and none for others.
    EXPECT_EQ(std::filesystem::status(root + "writable/native-update-check").permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_all);

    // A CA that did not sign the server's certificate fails the TLS handshake: no answer.
    std::filesystem::copy_file(qarn::test::StandInServer::otherCaPath(), root + "bundle/security/cacert-20260925.pem",
                               std::filesystem::copy_options::overwrite_existing);
    // This also shows that the copy is renewed by each check: with the first check's copy still in
    // use, the server's certificate would be accepted.
    const auto snap = checkAndWait(server->baseUrl());
    EXPECT_EQ(snap.state, NativeUpdateService::Failed);
    EXPECT_EQ(snap.error, NativeUpdateService::ConnectionFailed);
}

TEST_F(NativeUpdateServiceTest, SynchronousFailures)
{
    // Untrusted address.
    EXPECT_TRUE(service().check("http://8.8.8.8"));
    // Read straight after the call, with no wait: an address that is refused never reaches the
    // worker.
    EXPECT_EQ(service().snapshot().state, NativeUpdateService::Failed);
    EXPECT_EQ(service().snapshot().error, NativeUpdateService::CheckFailed);

    // No CA bundle in the package.
    std::filesystem::remove(root + "bundle/security/cacert-20260925.pem");
    EXPECT_TRUE(service().check(server->baseUrl()));
    EXPECT_EQ(service().snapshot().state, NativeUpdateService::Failed);

    // The private directory cannot be made.
    std::filesystem::copy_file(qarn::test::StandInServer::caPath(), root + "bundle/security/cacert-20260925.pem");
    // A directory left by a check would keep the file below from being created under the same
    // name.
    std::filesystem::remove_all(root + "writable/native-update-check");
    // With a plain file holding the name, the directory cannot be created there, and the check
    // ends as CheckFailed.
    std::ofstream(root + "writable/native-update-check") << "a file in the way";
    EXPECT_TRUE(service().check(server->baseUrl()));
    EXPECT_EQ(service().snapshot().error, NativeUpdateService::CheckFailed);
    std::filesystem::remove(root + "writable/native-update-check");
    // Nothing was left busy.
    EXPECT_EQ(checkAndWait(server->baseUrl()).state, NativeUpdateService::UpToDate);
    // The service is up to date at this point, so there is nothing to download or install and both
    // calls refuse.
    EXPECT_FALSE(service().download());
    EXPECT_FALSE(service().install());
}

TEST_F(NativeUpdateServiceTest, UnreachableServer)
{
    // A loopback address is accepted over plain http, so the failure comes from the connection; a
    // refused address would give CheckFailed instead.
    const std::string address = "http://127.0.0.1:" + std::to_string(qarn::test::closedLoopbackPort());
    const auto snap = checkAndWait(address);
    EXPECT_EQ(snap.state, NativeUpdateService::Failed);
    EXPECT_EQ(snap.error, NativeUpdateService::ConnectionFailed);
}

TEST_F(NativeUpdateServiceTest, OneCheckAtATimeAndCancelMidRequest)
{
    ReleaseAnswer slow;
    slow.version = "9.9.9";
    // Much longer than the five seconds allowed below, so the check is surely still waiting for
    // its reply when it is cancelled.
    slow.delayMs = 20000;
    server->admin().setReleaseAnswer(slow);
    ASSERT_TRUE(service().check(server->baseUrl()));
    EXPECT_EQ(service().snapshot().state, NativeUpdateService::Checking);
    EXPECT_FALSE(service().check(server->baseUrl())) << "a second check waits for the first";
    EXPECT_EQ(service().snapshot().state, NativeUpdateService::Checking);

    const auto started = std::chrono::steady_clock::now();
    // The cancel must come before the shutdown, and the time is taken across both, since the
    // shutdown is what waits for the worker to end.
    service().cancel();
    service().shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5))
        << "cancelling aborts the transfer instead of waiting for the reply";
    EXPECT_EQ(service().snapshot().state, NativeUpdateService::Checking) << "a cancelled check leaves no verdict";

    // The flag is clear again: a new check starts and ends normally.
    server->admin().resetReleaseAnswer();
    // The new check is accepted although the snapshot still said Checking, so that state alone
    // does not make the service busy.
    EXPECT_EQ(checkAndWait(server->baseUrl()).state, NativeUpdateService::UpToDate);
}

TEST(NativeUpdateTexts, FailureTexts)
{
    EXPECT_EQ(NativeUpdateService::failureTitle(1), "Không thể kết nối");
    EXPECT_EQ(NativeUpdateService::failureMessage(1),
              "Không thể kết nối đến máy chủ.\nVui lòng kiểm tra kết nối mạng và thử lại.");
    EXPECT_EQ(NativeUpdateService::failureTitle(2), "Kiểm tra phiên bản");
    EXPECT_EQ(NativeUpdateService::failureTitle(3), "Cập nhật phiên bản");
    // A code without a text of its own, such as 9, falls back to the general update title that 3
    // has, and to a general message.
    EXPECT_EQ(NativeUpdateService::failureTitle(9), "Cập nhật phiên bản");
    EXPECT_EQ(NativeUpdateService::failureMessage(9),
              "Chưa thể hoàn tất cập nhật. Vui lòng thử lại. Nếu đã đóng game, hãy mở game để tiếp tục.");
}
