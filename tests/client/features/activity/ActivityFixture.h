#pragma once
// The hub's fixture: a running headless scene on the stepped clock, the stand-in's client package
// (one stand-in server per process), a headless click sound and a gateway client of the test's own.
// Its transport notes every address and can hold the activity state replies back or reshape them,
// so a test decides when a reply lands and what the state holds. Each test makes a fresh account
// with a character and tears everything down again.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <unistd.h>

#include "2d/CCScene.h"
#include "features/activity/ActivityDialog.h"
#include "PackageEnvironment.h"
#include "StandInPackage.h"
#include "SignedInCharacter.h"
#include "StandInServer.h"
#include "base/CCAutoreleasePool.h"
#include "core/PlayerDataStore.h"
#include "network/GameApiClient.h"
#include "network/GatewayReply.h"
#include "network/GatewayTransport.h"
#include "testing/EngineHarness.h"
#include "testing/OffscreenGL.h"
#include "testing/PostedWork.h"

namespace activitytest {

// Noon of 2026-02-10 in the players' time zone (UTC+7).
inline constexpr int64_t kNoon = (1770692400LL + 2 * 3600) * 1000;

class ShapingTransport : public qarn::network::GatewayTransport {
public:
    using Shape = std::function<void(rapidjson::Value& state, rapidjson::Document::AllocatorType& a)>;

    explicit ShapingTransport(std::shared_ptr<GatewayTransport> inner)
        : inner(std::move(inner))
    {
    }
    void setSSLVerification(const std::string& caFile) override { inner->setSSLVerification(caFile); }
    void setTimeouts(int connectSeconds, int readSeconds) override { inner->setTimeouts(connectSeconds, readSeconds); }
    void post(const qarn::network::GatewayHttpRequest& request, ResponseHandler handler) override
    {
        rapidjson::Document d;
        d.Parse(request.body.c_str());
        const std::string address = d.IsObject() && d.HasMember("address") ? d["address"].GetString() : "?";
        sent.push_back(address);
        bodies.push_back(request.body);
        if (address != "activities.state" && address != holdAddress) {
            inner->post(request, std::move(handler));
            return;
        }
        inner->post(request, [this, handler, address](const qarn::network::GatewayHttpResponse& response) {
            qarn::network::GatewayHttpResponse shaped = response;
            if (shape && address == "activities.state")
                shaped.body = reshape(response.body);
            if (hold && address == holdAddress)
                held.emplace_back(shaped, handler);
            else
                handler(shaped);
        });
    }
    size_t count(const std::string& address) const { return std::count(sent.begin(), sent.end(), address); }
    void releaseHeld()
    {
        auto replies = std::move(held);
        held.clear();
        for (auto& [response, handler] : replies)
            handler(response);
    }

    std::shared_ptr<GatewayTransport> inner;
    // The payloads of the requests to `address`, oldest first.
    std::vector<rapidjson::Document> payloads(const std::string& address) const
    {
        std::vector<rapidjson::Document> out;
        for (size_t i = 0; i < sent.size(); ++i)
            if (sent[i] == address) {
                out.emplace_back();
                out.back().Parse(bodies[i].c_str());
            }
        return out;
    }

    std::vector<std::string> sent;
    std::vector<std::string> bodies;
    Shape shape;
    std::string holdAddress = "activities.state";
    bool hold = false;
    std::vector<std::pair<qarn::network::GatewayHttpResponse, ResponseHandler>> held;

private:
    // The state object is the root or one of its members: whichever holds "activities".
    std::string reshape(const std::string& body) const
    {
        rapidjson::Document d;
        d.Parse(body.c_str());
        if (!d.IsObject())
            return body;
        rapidjson::Value* state = nullptr;
        if (d.HasMember("activities"))
            state = &d;
        for (auto it = d.MemberBegin(); !state && it != d.MemberEnd(); ++it)
            if (it->value.IsObject() && it->value.HasMember("activities"))
                state = &it->value;
        if (!state)
            return body;
        shape(*state, d.GetAllocator());
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        d.Accept(writer);
        return buffer.GetString();
    }
};

// The answers of a change request and whether its id must outlive them: kept while the server may
// still apply it (no answer, a timeout, a throttle, a server fault), dropped once it refused (409).
struct RetryCase {
    const char* name;
    int status;
    bool drop; // the link closes without an answer
    bool kept;
};
inline const RetryCase kRetryCases[] = {
    {"no answer", 0, true, true}, {"408", 408, false, true}, {"429", 429, false, true},
    {"500", 500, false, true},   {"409", 409, false, false},
};

class ActivityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string glError;
        if (!cocos2d::testing::ensureOffscreenGLContext(64, 64, &glError))
            GTEST_FAIL() << "no GL context: " << glError;
        _environment.begin(qarn::test::standInPackage(), "qarn-activity-data");
        scene = cocos2d::Scene::create();
        harness.runScene(scene);
        harness.step();
        qarn::network::GatewayTransport::install(nullptr);
        transport = std::make_shared<ShapingTransport>(qarn::network::GatewayTransport::current());
        qarn::network::GatewayTransport::install(transport);
        client = std::make_unique<qarn::network::GameApiClient>();
        qarn::store::PlayerDataStore::instance().clear();
    }

    void TearDown() override
    {
        transport->hold = false;
        transport->releaseHeld();
        server().admin().clearFaults();
        if (client) {
            EXPECT_TRUE(settle());
            client.reset();
            qarn::network::GatewayTransport::install(transport->inner);
        }
        harness.endDirector();
        _environment.end();
        qarn::store::PlayerDataStore::instance().clear();
    }

    template <typename Predicate>
    bool pump(Predicate done, std::chrono::seconds limit = std::chrono::seconds(15))
    {
        return cocos2d::testing::PostedWork::runUntil(
            done, [this] { harness.step(0.0f); }, limit);
    }
    bool settle()
    {
        return pump([&] { return !client->requestQueue().inFlight() && (!hub || !hub->loadingActivities()); });
    }
    // Until `count` replies are held back.
    bool settleHeld(size_t count = 1)
    {
        return pump([&] { return transport->held.size() >= count; });
    }
    void advance(float seconds)
    {
        for (float t = 0; t < seconds; t += 1.f / 60)
            harness.step(1.f / 60);
    }

    qarn::network::CharacterProfile enterWithCharacter() { return enterWithCharacter(*client); }
    qarn::network::CharacterProfile enterWithCharacter(qarn::network::GameApiClient& api)
    {
        return qarn::test::enterWithCharacter(
            "ac", [this](const std::function<bool()>& done) { return pump(done); }, api);
    }

    // A hub for a fresh character, in the scene, hidden, its first state applied.
    qarn::activity::ActivityDialog* makeHub(const qarn::network::CharacterProfile& profile)
    {
        hub = qarn::activity::ActivityDialog::create(profile, [this] { ++closes; }, client.get());
        EXPECT_NE(hub, nullptr);
        hub->setVisible(false);
        hub->setBadgeCountCallback([this](int32_t count) { badges.push_back(count); });
        scene->addChild(hub, 100);
        EXPECT_TRUE(settle());
        return hub;
    }
    // Shows the hub and lets its pop-in and its load finish.
    void presentHub()
    {
        hub->present({});
        EXPECT_TRUE(settle());
        advance(0.3f);
    }
    std::vector<qarn::activity::ActivityTab> barTabs() const
    {
        std::vector<qarn::activity::ActivityTab> out;
        for (const auto& item : hub->tabs())
            out.push_back(item.tab);
        return out;
    }

    qarn::test::StandInServer& server() { return *qarn::test::standInPackage().server; }

    // The state without the seven-day login's tab, so that the hub opens on its gifts tab.
    static void hideSevenDayLogin(rapidjson::Value& state)
    {
        if (state.HasMember("sevenDayLogin") && state["sevenDayLogin"].HasMember("visible"))
            state["sevenDayLogin"]["visible"].SetBool(false);
    }
    void openOnGifts()
    {
        transport->shape = [](rapidjson::Value& state, auto&) { hideSevenDayLogin(state); };
    }

    cocos2d::testing::EngineHarness harness;
    cocos2d::AutoreleasePool pool;
    cocos2d::Scene* scene = nullptr;
    std::shared_ptr<ShapingTransport> transport;
    std::unique_ptr<qarn::network::GameApiClient> client;
    qarn::activity::ActivityDialog* hub = nullptr;
    int closes = 0;
    std::vector<int32_t> badges;

private:
    qarn::test::PackageEnvironment _environment;
};

} // namespace activitytest
