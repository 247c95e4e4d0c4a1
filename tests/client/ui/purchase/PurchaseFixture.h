#pragma once
// The purchase prompt tests' fixture: a running headless scene on the stepped clock, the client
// package of the process's one stand-in server, the process gateway client (the prompt's) with
// every request noted by address and payload, and a fresh account logged in per test. Each test
// leaves nothing in flight and no fault or held answer behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <unistd.h>

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCScene.h"
#include "GameThread.h"
#include "PackageEnvironment.h"
#include "StandInPackage.h"
#include "StandInServer.h"
#include "ToastText.h"
#include "base/CCAutoreleasePool.h"
#include "core/PlayerDataStore.h"
#include "network/GameApiClient.h"
#include "network/GatewayTransport.h"
#include "testing/EngineHarness.h"
#include "ui/ResourcePurchasePrompt.h"

namespace purchasetest {

// Passes every request on and notes its address and payload text.
class NotingTransport : public qarn::network::GatewayTransport {
public:
    struct Sent {
        std::string address;
        std::string payload;
    };
    explicit NotingTransport(std::shared_ptr<GatewayTransport> inner)
        : inner(std::move(inner))
    {
    }
    void setSSLVerification(const std::string& caFile) override { inner->setSSLVerification(caFile); }
    void setTimeouts(int connectSeconds, int readSeconds) override { inner->setTimeouts(connectSeconds, readSeconds); }
    void post(const qarn::network::GatewayHttpRequest& request, ResponseHandler handler) override
    {
        rapidjson::Document d;
        d.Parse(request.body.c_str());
        Sent s;
        if (d.IsObject() && d.HasMember("address") && d["address"].IsString())
            s.address = d["address"].GetString();
        if (d.IsObject() && d.HasMember("payload")) {
            rapidjson::StringBuffer buffer;
            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
            d["payload"].Accept(writer);
            s.payload = buffer.GetString();
        }
        sent.push_back(s);
        inner->post(request, std::move(handler));
    }
    std::vector<std::string> addresses() const
    {
        std::vector<std::string> out;
        for (const Sent& s : sent)
            out.push_back(s.address);
        return out;
    }
    size_t count(const std::string& address) const
    {
        return std::count_if(sent.begin(), sent.end(), [&](const Sent& s) { return s.address == address; });
    }

    std::shared_ptr<GatewayTransport> inner;
    std::vector<Sent> sent;
};

class PurchaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        _environment.begin(qarn::test::standInPackage(), "qarn-purchase-data");
        scene = cocos2d::Scene::create();
        harness.runScene(scene);
        harness.step();
        qarn::network::GatewayTransport::install(nullptr);
        transport = std::make_shared<NotingTransport>(qarn::network::GatewayTransport::current());
        qarn::network::GatewayTransport::install(transport);
        qarn::store::PlayerDataStore::instance().clear();
        server().admin().clearFaults();
    }

    void TearDown() override
    {
        server().admin().releaseHeld();
        EXPECT_TRUE(pump([] { return !api().requestQueue().inFlight(); }));
        server().admin().clearFaults();
        server().admin().resetClock();
        api().clearSession();
        qarn::network::GatewayTransport::install(transport->inner);
        harness.endDirector();
        qarn::store::PlayerDataStore::instance().clear();
        _environment.end();
    }

    static qarn::network::GameApiClient& api() { return qarn::network::GameApiClient::instance(); }
    static qarn::test::StandInServer& server() { return *qarn::test::standInPackage().server; }

    // Frames without moving the virtual clock until `done`, a short real sleep apart.
    template <typename Predicate>
    bool pump(Predicate done, std::chrono::seconds limit = std::chrono::seconds(20))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            harness.step(0.0f);
            awaitDelivery(std::chrono::milliseconds(2));
        }
        return true;
    }
    bool idle()
    {
        if (!pump([] { return !api().requestQueue().inFlight(); }))
            return false;
        // The prompt re-renders on the frames after an answer.
        harness.step(0.0f);
        harness.step(0.0f);
        return true;
    }

    // A fresh account with a character, logged in on the process client.
    qarn::network::CharacterProfile enter()
    {
        const int serial = qarn::test::standInPackage().nextSerial();
        const std::string user = "rp" + std::to_string(::getpid() % 100000) + "x" + std::to_string(serial);
        bool done = false;
        api().registerAccount(user, "mat-khau-1", user + "@x.vn", "0900", [&](bool ok, const auto& e) {
            EXPECT_TRUE(ok) << e.code;
            done = true;
        });
        EXPECT_TRUE(pump([&] { return done; }));
        done = false;
        api().login(user, "mat-khau-1", [&](bool ok, const auto&, const auto& e) {
            EXPECT_TRUE(ok) << e.code;
            done = true;
        });
        EXPECT_TRUE(pump([&] { return done; }));
        done = false;
        api().createCharacter(api().session().accountId, "Nv" + std::to_string(serial), "female",
                              [&](bool ok, const auto&, const auto& e) {
                                  EXPECT_TRUE(ok) << e.code;
                                  done = true;
                              });
        EXPECT_TRUE(pump([&] { return done; }));
        transport->sent.clear();
        return api().session().profile;
    }

    cocos2d::Node* prompt() const { return scene->getChildByName(qarn::ui::kResourcePurchasePromptName); }
    static cocos2d::Node* find(cocos2d::Node* root, const std::string& name)
    {
        if (!root)
            return nullptr;
        if (root->getName() == name)
            return root;
        for (cocos2d::Node* child : root->getChildren())
            if (cocos2d::Node* found = find(child, name))
                return found;
        return nullptr;
    }
    cocos2d::MenuItem* item(const std::string& name) const
    {
        return dynamic_cast<cocos2d::MenuItem*>(find(prompt(), name));
    }
    // Presses a button of the prompt as a tap would, then lets it render.
    void press(const std::string& name)
    {
        cocos2d::MenuItem* found = item(name);
        ASSERT_NE(found, nullptr) << name;
        ASSERT_TRUE(found->isEnabled()) << name;
        found->activate();
        harness.step(0.0f);
        harness.step(0.0f);
    }
    // Every label text of the prompt, joined by "|".
    std::string texts() const { return joinTexts(prompt()); }
    static std::string joinTexts(cocos2d::Node* node);
    std::string toast() const { return qarn::test::toastText(scene); }

    cocos2d::testing::EngineHarness harness;
    cocos2d::AutoreleasePool pool;
    cocos2d::Scene* scene = nullptr;
    std::shared_ptr<NotingTransport> transport;

private:
    qarn::test::PackageEnvironment _environment;
};

inline std::string PurchaseTest::joinTexts(cocos2d::Node* node)
{
    if (!node)
        return {};
    std::string out;
    if (auto* label = dynamic_cast<cocos2d::Label*>(node); label && !label->getString().empty())
        out = label->getString() + "|";
    for (cocos2d::Node* child : node->getChildren())
        out += joinTexts(child);
    return out;
}

} // namespace purchasetest
