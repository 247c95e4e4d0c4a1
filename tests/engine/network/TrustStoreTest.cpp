#include <gtest/gtest.h>

#include <openssl/pem.h>
#include <openssl/x509.h>

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "GameThread.h"
#include "LoopbackServer.h"
#include "RunAlone.h"
#include "TempDir.h"
#include "TestCertificates.h"
#include "ext/CurlTransfer.h"
#include "network/HttpClient.h"
#include "network/WebSocket.h"

using namespace cocos2d::network;

// A CA that the system store holds but the configured bundle does not must not be trusted, on
// any TLS path. The "system store" here is a temporary one: libcurl's built-in CA path is bound
// over in a private mount namespace of a child process, and OpenSSL's defaults follow
// SSL_CERT_FILE/SSL_CERT_DIR. The real store is never touched.

namespace {

constexpr int kUnavailable = 125;

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The file name OpenSSL looks a CA up by in a hashed directory.
std::string hashedName(const std::string& pemFile)
{
    FILE* file = std::fopen(pemFile.c_str(), "r");
    if (!file)
        return {};
    X509* cert = PEM_read_X509(file, nullptr, nullptr, nullptr);
    std::fclose(file);
    if (!cert)
        return {};
    char name[16];
    std::snprintf(name, sizeof name, "%08lx.0", X509_subject_name_hash(cert));
    X509_free(cert);
    return name;
}

// A store that holds only `caPem`, in both the layouts (bundle file and hashed directory).
struct SystemStore {
    TempDir dir;
    std::string bundle;

    explicit SystemStore(const std::string& caPem)
    {
        const std::string pem = readText(caPem);
        bundle = dir.write("ca-certificates.crt", pem);
        dir.write(hashedName(caPem), pem);
    }
};

// Runs `test` alone in a child process whose system trust store is `store`, with `env` added;
// its exit status, or kUnavailable when this machine cannot give the child a private mount
// namespace. The store is bound in before the exec, so the child starts as a fresh process: a
// forked copy of this threaded one could hang on a lock another thread held at the fork.
int runWithSystemStore(const SystemStore& store, const std::string& test, std::vector<std::string> env)
{
    env.push_back("SSL_CERT_FILE=" + store.bundle);
    env.push_back("SSL_CERT_DIR=" + store.dir.path);
    const char* storeDir = store.dir.path.c_str();
    std::string output;
    const int code = runAlone(
        test, &output, env,
        [storeDir] {
            return ::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                   ::mount(storeDir, "/etc/ssl/certs", nullptr, MS_BIND, nullptr) == 0;
        },
        kUnavailable);
    if (code != 0 && code != kUnavailable)
        ADD_FAILURE() << test << " in the temporary store:\n" << output;
    return code;
}

// What a child reads of its parent: the servers' addresses and the row it checks.
std::string fromParent(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

LoopbackServer::Reply ok(const LoopbackServer::Request&) { return {200, "ok"}; }

std::string httpsUrl(const LoopbackServer& server)
{
    return "https://127.0.0.1:" + std::to_string(server.port()) + "/";
}

CURLcode get(const std::string& url, const std::function<void(CURL*)>& setUp)
{
    CURL* curl = curl_easy_init();
    setUp(curl);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(
        curl, CURLOPT_WRITEFUNCTION, +[](char*, size_t size, size_t count, void*) { return size * count; });
    const CURLcode result = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return result;
}

struct TransferRow {
    const char* name;
    std::string url;
    std::function<void(CURL*)> setUp;
    bool trusted;
};

// `stranger` serves a certificate of the CA in the temporary system store, `ours` one of the
// development CA.
std::vector<TransferRow> transferRows(const std::string& stranger, const std::string& ours)
{
    const std::string caFile = TestCertificates::get().caFile;
    auto shared = [caFile](CURL* c) {
        cocos2d::ext::CurlTransferOptions options;
        options.caFile = caFile;
        cocos2d::ext::configureCurlTransfer(c, options);
    };
    return {
        // The first two show that the temporary store is the one libcurl uses.
        {"libcurl defaults", stranger, [](CURL*) {}, true},
        {"our bundle beside the built-in path", stranger,
         [caFile](CURL* c) { curl_easy_setopt(c, CURLOPT_CAINFO, caFile.c_str()); }, true},
        {"shared set-up, CA only in the system store", stranger, shared, false},
        {"shared set-up, CA in the bundle", ours, shared, true},
    };
}

} // namespace

// Run by the tests below, each in a child with the temporary system store.
TEST(TrustStoreChild, DISABLED_Transfer)
{
    cocos2d::ext::curlGlobalInit();
    const auto rows = transferRows(fromParent("QARN_TRUST_STRANGER"), fromParent("QARN_TRUST_OURS"));
    const auto& row = rows.at(std::stoul(fromParent("QARN_TRUST_ROW")));
    EXPECT_EQ(get(row.url, row.setUp) == CURLE_OK, row.trusted) << row.name;
}

// As the gateway uses it: refused by the stranger, accepted by ours.
TEST(TrustStoreChild, DISABLED_HttpClient)
{
    HttpClient::getInstance()->setSSLVerification(TestCertificates::get().caFile);
    const std::string stranger = fromParent("QARN_TRUST_STRANGER"), ours = fromParent("QARN_TRUST_OURS");
    int delivered = 0;
    for (const std::string& url : {stranger, ours}) {
        auto* request = new HttpRequest();
        request->setRequestType(HttpRequest::Type::POST);
        request->setUrl(url);
        request->setResponseCallback([&, url](HttpClient*, HttpResponse* response) {
            ++delivered;
            EXPECT_EQ(response->isSucceed(), url == ours) << url;
        });
        HttpClient::getInstance()->send(request);
        request->release();
    }
    EXPECT_TRUE(pumpUntil([&] { return delivered == 2; }));
    HttpClient::destroyInstance();
}

TEST(TrustStore, OnlyTheConfiguredBundleIsTrustedByTheTransfers)
{
    const auto& certs = TestCertificates::get();
    LoopbackServer::Tls stranger{certs.unknownCaCert, certs.unknownCaKey};
    LoopbackServer::Tls ours{certs.serverCert, certs.serverKey};
    LoopbackServer strangerServer(ok, &stranger);
    LoopbackServer ourServer(ok, &ours);
    SystemStore store(certs.otherCaFile);
    const std::vector<std::string> servers = {"QARN_TRUST_STRANGER=" + httpsUrl(strangerServer),
                                              "QARN_TRUST_OURS=" + httpsUrl(ourServer)};
    const size_t count = transferRows("", "").size();
    for (size_t i = 0; i < count; ++i) {
        std::vector<std::string> env = servers;
        env.push_back("QARN_TRUST_ROW=" + std::to_string(i));
        const int code = runWithSystemStore(store, "TrustStoreChild.DISABLED_Transfer", env);
        if (code == kUnavailable)
            GTEST_SKIP() << "no private mount namespace on this machine";
        EXPECT_EQ(code, 0) << transferRows("", "")[i].name;
    }
}

TEST(TrustStore, TheHttpClientTrustsOnlyItsBundle)
{
    const auto& certs = TestCertificates::get();
    LoopbackServer::Tls stranger{certs.unknownCaCert, certs.unknownCaKey};
    LoopbackServer::Tls ours{certs.serverCert, certs.serverKey};
    LoopbackServer strangerServer(ok, &stranger);
    LoopbackServer ourServer(ok, &ours);
    SystemStore store(certs.otherCaFile);
    const int code = runWithSystemStore(store, "TrustStoreChild.DISABLED_HttpClient",
                                        {"QARN_TRUST_STRANGER=" + httpsUrl(strangerServer),
                                         "QARN_TRUST_OURS=" + httpsUrl(ourServer)});
    if (code == kUnavailable)
        GTEST_SKIP() << "no private mount namespace on this machine";
    EXPECT_EQ(code, 0);
}

namespace {

struct Events : WebSocket::Delegate {
    bool opened = false;
    bool failed = false;
    void onOpen(WebSocket*) override { opened = true; }
    void onMessage(WebSocket*, const WebSocket::Data&) override { }
    void onClose(WebSocket*) override { }
    void onError(WebSocket*, const WebSocket::ErrorCode&) override { failed = true; }
};

// OpenSSL's default paths, for the process, while the test runs.
class DefaultPaths {
public:
    explicit DefaultPaths(const SystemStore& store)
    {
        save("SSL_CERT_FILE", store.bundle);
        save("SSL_CERT_DIR", store.dir.path);
    }
    ~DefaultPaths()
    {
        for (const auto& [name, value] : _saved) {
            if (value.first)
                ::setenv(name.c_str(), value.second.c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

private:
    void save(const std::string& name, const std::string& value)
    {
        const char* old = std::getenv(name.c_str());
        _saved.emplace_back(name, std::make_pair(old != nullptr, old ? std::string(old) : std::string()));
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> _saved;
};

} // namespace

TEST(TrustStore, TheWebSocketTrustsOnlyTheCaFileItIsGiven)
{
    const auto& certs = TestCertificates::get();
    LoopbackServer::Tls stranger{certs.unknownCaCert, certs.unknownCaKey};
    LoopbackServer server(ok, &stranger);
    SystemStore store(certs.otherCaFile);
    DefaultPaths paths(store);
    const std::string url = "wss://127.0.0.1:" + std::to_string(server.port()) + "/ws";
    struct Row {
        const char* name;
        std::string caFile;
        bool opens;
    } rows[] = {
        {"no CA file: the system store", "", true},
        {"our CA file", certs.caFile, false},
    };
    for (const auto& row : rows) {
        Events events;
        auto* socket = new WebSocket();
        ASSERT_TRUE(socket->init(events, url, nullptr, row.caFile)) << row.name;
        ASSERT_TRUE(pumpUntil([&] { return events.opened || events.failed; })) << row.name;
        EXPECT_EQ(events.opened, row.opens) << row.name;
        socket->close();
        delete socket;
        pumpFrames(2);
    }
}
