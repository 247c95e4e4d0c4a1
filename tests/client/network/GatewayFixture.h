#pragma once
// Shared pieces of the gateway tests: a scripted transport that holds every posted request until
// the test answers it, timers on a hand-stepped clock, a package root with core.dat and the CA
// bundle, character JSON builders, and readers of a posted payload and of the text table.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "SecureArchiveWriter.h"
#include "assets/BootstrapResources.h"
#include "assets/CocosThread.h"
#include "core/PlayerDataStore.h"
#include "localization/LocalizedText.h"
#include "network/ChatHistory.h"
#include "network/GameApiClient.h"
#include "network/GatewayTimers.h"
#include "network/GatewayTransport.h"
#include "network/LevelUpNoticeHooks.h"
#include "network/RealtimeSessionHooks.h"
#include "records/JsonReaders.h"
#include "platform/CCFileUtils.h"

namespace gwtest {

using namespace qarn::network;

struct Posted {
    GatewayHttpRequest request;
    GatewayTransport::ResponseHandler handler;
    bool answered = false;

    std::string address() const { return member("address"); }
    // The payload as compact JSON.
    std::string payload() const { return member("payload"); }

private:
    std::string member(const char* key) const
    {
        rapidjson::Document d;
        d.Parse(request.body.c_str());
        if (d.HasParseError() || !d.IsObject() || !d.HasMember(key))
            return "<missing>";
        const auto& v = d[key];
        return v.IsString() ? std::string(v.GetString()) : serializeJsonValue(v);
    }
};

class FakeTransport : public GatewayTransport {
public:
    void setSSLVerification(const std::string& caFile) override
    {
        this->caFile = caFile;
        ++sslCalls;
    }
    void setTimeouts(int connectSeconds, int readSeconds) override
    {
        connect = connectSeconds;
        read = readSeconds;
    }
    void post(const GatewayHttpRequest& request, ResponseHandler handler) override
    {
        posted.push_back(Posted{request, std::move(handler), false});
        if (autoReply) {
            GatewayHttpResponse response;
            if (autoReply(posted.back(), &response))
                answer(posted.size() - 1, response);
        }
    }

    void answer(size_t index, const GatewayHttpResponse& response)
    {
        ASSERT_LT(index, posted.size());
        ASSERT_FALSE(posted[index].answered) << "answered twice";
        posted[index].answered = true;
        auto handler = std::move(posted[index].handler);
        handler(response);
    }
    void reply(size_t index, int64_t status, const std::string& body)
    {
        GatewayHttpResponse r;
        r.present = true;
        r.succeeded = status >= 200 && status < 300;
        r.status = status;
        r.body = body;
        answer(index, r);
    }
    size_t unanswered() const
    {
        return std::count_if(posted.begin(), posted.end(), [](const Posted& p) { return !p.answered; });
    }
    // Answers the oldest open request.
    void replyNext(int64_t status, const std::string& body)
    {
        for (size_t i = 0; i < posted.size(); ++i) {
            if (!posted[i].answered) {
                reply(i, status, body);
                return;
            }
        }
        ADD_FAILURE() << "nothing to answer";
    }

    std::vector<Posted> posted;
    std::function<bool(const Posted&, GatewayHttpResponse*)> autoReply;
    std::string caFile;
    int sslCalls = 0;
    int connect = 0;
    int read = 0;
};

// Keyed timers on a clock the test steps; re-scheduling a key restarts it.
class ManualTimers : public GatewayTimers {
public:
    void schedule(const std::string& key, std::function<void()> tick, float interval, unsigned repeat,
                  float delay) override
    {
        Entry e;
        e.tick = std::move(tick);
        e.interval = interval;
        e.runsLeft = repeat == kRepeatForever ? UINT_MAX : repeat + 1;
        e.next = now + (delay > 0 ? delay : interval);
        e.serial = ++serial;
        entries[key] = std::move(e);
    }
    void unschedule(const std::string& key) override { entries.erase(key); }
    bool isScheduled(const std::string& key) const override { return entries.count(key) != 0; }

    // Runs every firing up to now + seconds in time order; returns the firing times of `key`.
    void advance(double seconds)
    {
        const double target = now + seconds;
        for (;;) {
            auto due = entries.end();
            for (auto it = entries.begin(); it != entries.end(); ++it)
                if (it->second.next <= target + 1e-9 && (due == entries.end() || it->second.next < due->second.next))
                    due = it;
            if (due == entries.end())
                break;
            now = due->second.next;
            const std::string key = due->first;
            const uint64_t serialAtFire = due->second.serial;
            std::function<void()> tick = due->second.tick;
            if (--due->second.runsLeft == 0)
                entries.erase(due);
            else
                due->second.next += due->second.interval;
            fired.push_back({key, now});
            tick();
            (void)serialAtFire;
        }
        now = target;
    }
    std::vector<double> firings(const std::string& key) const
    {
        std::vector<double> out;
        for (const auto& f : fired)
            if (f.first == key)
                out.push_back(f.second);
        return out;
    }

    double now = 0;
    std::vector<std::pair<std::string, double>> fired;

private:
    struct Entry {
        std::function<void()> tick;
        double interval = 0;
        unsigned runsLeft = 0;
        double next = 0;
        uint64_t serial = 0;
    };
    std::map<std::string, Entry> entries;
    uint64_t serial = 0;
};

constexpr const char* kConfigJson =
    "{\"serverBaseUrl\":\"https://gateway.test///\",\"gatewayPath\":\"api/gw\",\"apiReadTimeoutSeconds\":500,"
    "\"apiConnectTimeoutSeconds\":0}";

// A package root for the whole program: assets/core.dat with the configuration and the CA bundle.
class PackageEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        qarn::threading::CocosThread::bindCurrentThread();
        char pattern[] = "/tmp/qarn-gateway-XXXXXX";
        root() = std::string(::mkdtemp(pattern)) + "/";
        auto* files = cocos2d::FileUtils::getInstance();
        files->createDirectory(root() + "assets/security/");
        files->setDefaultResourceRootPath(root());
        files->setWritablePath(root() + "writable/");
        files->createDirectory(root() + "writable/");
        files->addSearchPath("assets/", true);
        qarn::tools::SecureArchiveWriter writer;
        std::string error;
        const std::string config = kConfigJson;
        writer.add("network_config.json", std::vector<uint8_t>(config.begin(), config.end()), true, &error);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(writer.write(qarn::assets::compiledResourceMasterKey(), &bytes, &error)) << error;
        std::ofstream(root() + "assets/core.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        std::ofstream(caFile()) << "-----BEGIN CERTIFICATE-----\n-----END CERTIFICATE-----\n";
    }
    void TearDown() override { cocos2d::FileUtils::getInstance()->removeDirectory(root()); }

    static std::string& root()
    {
        static std::string s_root;
        return s_root;
    }
    static std::string caFile() { return root() + "assets/security/cacert-20260925.pem"; }
};

inline std::string guardianJson(int maturity)
{
    const int stage = maturity < 20 ? 0 : maturity < 40 ? 1 : maturity < 60 ? 2 : maturity < 80 ? 3 : 4;
    const std::string stats = "{\"hp\":1,\"attack\":1,\"magicDefense\":1,\"physicalDefense\":1,\"speed\":1}";
    return "{\"maturity\":" + std::to_string(maturity) + ",\"templateId\":1,\"stage\":" + std::to_string(stage) +
        ",\"stageProgress\":1,\"stageTarget\":19,\"availableStars\":0,\"requiredStars\":0,\"coins\":0," +
        "\"isMaxLevel\":" + (maturity == 170 ? "true" : "false") + ",\"items\":[],\"rig\":\"tianshidan" +
        std::to_string(stage + 1) + "\",\"stats\":" + stats + ",\"nextStatGain\":" + stats + "}";
}

struct CharacterSpec {
    int64_t id = 7;
    int64_t accountId = 42;
    int level = 9;
    int guardianMaturity = 0; // 0: no guardian
    std::string name = "Hoa";
};

inline std::string characterJson(const CharacterSpec& c)
{
    std::string json = "{\"id\":" + std::to_string(c.id) + ",\"accountId\":" + std::to_string(c.accountId) +
        ",\"name\":\"" + c.name + "\",\"gender\":\"female\",\"level\":" + std::to_string(c.level) +
        ",\"battleSlotCount\":3,\"coins\":100,\"diamonds\":5";
    if (c.guardianMaturity > 0)
        json += ",\"guardian\":" + guardianJson(c.guardianMaturity);
    return json + "}";
}

inline std::string characterAtLevel(int level)
{
    CharacterSpec spec;
    spec.level = level;
    return characterJson(spec);
}

// A member of a posted payload: a string as it is, any other value as JSON.
inline std::string payloadMember(const std::string& payload, const char* key)
{
    rapidjson::Document d;
    d.Parse(payload.c_str());
    if (!d.IsObject() || !d.HasMember(key))
        return "<missing>";
    return d[key].IsString() ? d[key].GetString() : serializeJsonValue(d[key]);
}

inline const char* text(size_t index) { return qarn::localization::localVi[index]; }

inline std::string loginReply(int64_t accountId, const std::string& token, const std::string& extra = "")
{
    return "{\"accessToken\":\"" + token + "\",\"displayName\":\"Hoa\",\"accountId\":" + std::to_string(accountId) +
        extra + "}";
}

// A fresh client on the scripted transport and the stepped timers, with the shared stores emptied.
class ClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = GatewayTransport::install(transport);
        client = std::make_unique<GameApiClient>();
        client->setTimers(timers);
        client->setWallClock([this] { return wallMs; });
        qarn::store::PlayerDataStore::instance().clear();
        qarn::chat::ChatHistory::instance().clear();
        LevelUpNoticeHooks::instance() = LevelUpNoticeHooks();
        RealtimeSessionHooks::instance() = RealtimeSessionHooks();
    }
    void TearDown() override
    {
        client.reset();
        GatewayTransport::install(previous);
        LevelUpNoticeHooks::instance() = LevelUpNoticeHooks();
        RealtimeSessionHooks::instance() = RealtimeSessionHooks();
    }

    // Logs in as account 42 with token "tok-1", optionally with a character, and answers it.
    void loginAs(int64_t accountId = 42, const std::string& token = "tok-1", const std::string& character = "")
    {
        bool done = false;
        client->login("hoa", "secret", [&](bool ok, const LoginResult&, const ApiError& e) {
            EXPECT_TRUE(ok) << e.displayMessage();
            done = true;
        });
        transport->replyNext(200, loginReply(accountId, token, character.empty() ? "" : ",\"character\":" + character));
        ASSERT_TRUE(done);
    }

    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
    std::shared_ptr<GatewayTransport> previous;
    std::unique_ptr<GameApiClient> client;
    int64_t wallMs = 1700000000000;
};

} // namespace gwtest
