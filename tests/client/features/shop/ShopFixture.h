#pragma once
// The shop's fixture: a running headless scene on the stepped clock, the stand-in's client package
// (the whole development content, one stand-in server per process) and the process gateway client
// the dialog talks to, its requests counted. Each test makes a fresh account with a character and
// leaves nothing in flight, no fault and no session behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <unistd.h>

#include "2d/CCLabel.h"
#include "2d/CCScene.h"
#include "CountingTransport.h"
#include "GameServer.h"
#include "PackageEnvironment.h"
#include "StandInPackage.h"
#include "SignedInCharacter.h"
#include "StandInServer.h"
#include "ToastText.h"
#include "base/CCAutoreleasePool.h"
#include "core/PlayerDataStore.h"
#include "db/Database.h"
#include "features/shop/ShopDialog.h"
#include "network/GameApiClient.h"
#include "network/GatewayTransport.h"
#include "testing/EngineHarness.h"
#include "testing/OffscreenGL.h"
#include "testing/PostedWork.h"
#include "ui/GameNotification.h"
#include "ui/UIPageView.h"

namespace qarn::features {
void registerShop();
}

namespace shoptest {

// The shared counting transport, with the ids of the purchases it passed on.
class CountingTransport : public qarn::test::CountingTransport {
public:
    using qarn::test::CountingTransport::CountingTransport;
    // The "requestId" of every purchase sent, in order.
    std::vector<std::string> purchaseIds() const
    {
        std::vector<std::string> ids;
        for (size_t i = 0; i < sent.size(); ++i) {
            if (sent[i] != "shop.purchase")
                continue;
            rapidjson::Document d;
            d.Parse(bodies[i].c_str());
            const rapidjson::Value* payload = d.HasMember("payload") ? &d["payload"] : &d;
            ids.push_back(payload->HasMember("requestId") ? (*payload)["requestId"].GetString() : "");
        }
        return ids;
    }
};

class ShopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string glError;
        if (!cocos2d::testing::ensureOffscreenGLContext(64, 64, &glError))
            GTEST_FAIL() << "no GL context: " << glError;
        _environment.begin(qarn::test::standInPackage(), "qarn-shop-data");
        scene = cocos2d::Scene::create();
        harness.runScene(scene);
        harness.step();
        qarn::network::GatewayTransport::install(nullptr);
        transport = std::make_shared<CountingTransport>(qarn::network::GatewayTransport::current());
        qarn::network::GatewayTransport::install(transport);
        qarn::store::PlayerDataStore::instance().clear();
        server().admin().clearFaults();
    }

    void TearDown() override
    {
        server().admin().releaseHeld();
        server().admin().clearFaults();
        EXPECT_TRUE(settle());
        api().clearSession();
        qarn::network::GatewayTransport::install(transport->inner);
        harness.endDirector();
        _environment.end();
        qarn::store::PlayerDataStore::instance().clear();
    }

    static qarn::network::GameApiClient& api() { return qarn::network::GameApiClient::instance(); }

    template <typename Predicate>
    bool pump(Predicate done, std::chrono::seconds limit = std::chrono::seconds(15))
    {
        return cocos2d::testing::PostedWork::runUntil(
            done, [this] { harness.step(0.0f); }, limit);
    }
    bool settle()
    {
        return pump([&] { return !api().requestQueue().inFlight(); });
    }
    void advance(float seconds)
    {
        for (float t = 0; t < seconds; t += 1.f / 60)
            harness.step(1.f / 60);
    }

    // A fresh account, logged in on the process client, with a character; its committed profile.
    qarn::network::CharacterProfile enterWithCharacter()
    {
        return qarn::test::enterWithCharacter("sh", [this](const std::function<bool()>& done) { return pump(done); });
    }

    // Writes the character's row on the server (purses, level).
    void onServer(const std::function<void(qarn::server::db::Transaction&, int64_t character)>& change)
    {
        qarn::test::changeSignedInCharacter(change);
    }
    qarn::network::CharacterProfile refreshProfile()
    {
        bool done = false;
        api().refreshCharacterProfile(api().session().accountId, [&](bool, const auto&, const auto&) { done = true; });
        EXPECT_TRUE(pump([&] { return done; }));
        return api().session().profile;
    }
    qarn::network::ShopState shopState(const std::string& code)
    {
        qarn::network::ShopState out;
        bool done = false;
        api().getShopState(
            api().session().accountId, code,
            [&](bool ok, const auto& state, const auto& e) {
                EXPECT_TRUE(ok) << e.code;
                out = state;
                done = true;
            },
            true);
        EXPECT_TRUE(pump([&] { return done; }));
        return out;
    }

    // A dialog added to the scene and opened, cells built.
    qarn::shop::ShopDialog* open(qarn::shop::ShopDialog* dialog, int closedCount = 0)
    {
        (void)closedCount;
        if (dialog == nullptr)
            return nullptr;
        scene->addChild(dialog, 116);
        dialog->present(nullptr);
        advance(0.5f);
        return dialog;
    }

    std::string toastText() const { return qarn::test::toastText(scene); }
    static cocos2d::Node* find(cocos2d::Node* node, const std::string& name)
    {
        if (!node)
            return nullptr;
        for (cocos2d::Node* child : node->getChildren()) {
            if (child->getName() == name)
                return child;
            if (cocos2d::Node* found = find(child, name))
                return found;
        }
        return nullptr;
    }

    qarn::test::StandInServer& server() { return *qarn::test::standInPackage().server; }

    cocos2d::testing::EngineHarness harness;
    cocos2d::AutoreleasePool pool;
    cocos2d::Scene* scene = nullptr;
    std::shared_ptr<CountingTransport> transport;

private:
    qarn::test::PackageEnvironment _environment;
};

// Items of one tab, ids from `firstId`, all in diamonds.
inline std::vector<qarn::ui::ShopItemData> diamondItems(int count, int firstId = 1)
{
    std::vector<qarn::ui::ShopItemData> items;
    for (int i = 0; i < count; ++i) {
        qarn::ui::ShopItemData item;
        item.id = firstId + i;
        item.templateId = 1012;
        item.name = "Vật phẩm " + std::to_string(firstId + i);
        item.price = 10;
        item.currency = "diamond";
        item.category = "props";
        item.sortOrder = i;
        items.push_back(item);
    }
    return items;
}

} // namespace shoptest
