/*
 * Wraps the gateway transport in a recorder, builds bag data by hand, and drives a dialog through
 * a headless scene. A test either passes a built profile to open(), or calls enterWithCharacter(),
 * changes rows with give() or onServer(), and reads them back with refreshProfile(). pump() waits
 * for answers without letting scene time pass, while advance() lets animation time pass. SetUp and
 * TearDown replace and restore state shared by the whole process: the installed transport, the
 * player data store, the sub-dialog and presenter tables, and the server's faults.
 */
#pragma once
// The bag's fixture: a running headless scene on the stepped clock, the stand-in's client package
// (the whole development content, one stand-in server per process) and the process gateway client
// the dialog talks to, its requests counted. Each test makes what it needs (a built profile, or a
// fresh account whose bag it fills on the server) and leaves nothing in flight, no fault, no
// session and no new-item marks behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <unistd.h>

#include "2d/CCScene.h"
#include "GameServer.h"
#include "PackageEnvironment.h"
#include "StandInPackage.h"
#include "SignedInCharacter.h"
#include "StandInServer.h"
#include "ToastText.h"
#include "base/CCAutoreleasePool.h"
#include "core/PlayerDataStore.h"
#include "db/Database.h"
#include "features/inventory/InventoryDialog.h"
#include "network/GameApiClient.h"
#include "network/GatewayTransport.h"
#include "testing/EngineHarness.h"
#include "testing/OffscreenGL.h"
#include "testing/PostedWork.h"
#include "ui/GameNotification.h"
#include "ui/PopupPresenters.h"

namespace inventorytest {

using qarn::inventory::InventoryDialog;
using qarn::network::CharacterInventoryBag;
using qarn::network::CharacterInventoryItem;
using qarn::network::CharacterProfile;

// Passes every request on and keeps the addresses and payloads that went out.
class CountingTransport : public qarn::network::GatewayTransport {
public:
    // The inner transport must not be null, because the overrides and post() call through it
    // unchecked. SetUp passes the transport that was current, and TearDown installs that same one
    // again.
    explicit CountingTransport(std::shared_ptr<GatewayTransport> inner)
        : inner(std::move(inner))
    {
    }
    void setSSLVerification(const std::string& caFile) override { inner->setSSLVerification(caFile); }
    void setTimeouts(int connectSeconds, int readSeconds) override { inner->setTimeouts(connectSeconds, readSeconds); }
    void post(const qarn::network::GatewayHttpRequest& request, ResponseHandler handler) override
    {
        // The body is parsed just to learn its address. Text that is not a JSON object, or has no
        // address, is filed under "?", so sent and bodies always grow together and one index fits
        // both.
        rapidjson::Document d;
        d.Parse(request.body.c_str());
        sent.push_back(d.IsObject() && d.HasMember("address") ? d["address"].GetString() : "?");
        bodies.push_back(request.body);
        // Recorded before it is passed on, so a request counts even while its answer is held back
        // or when it fails later.
        inner->post(request, std::move(handler));
    }
    size_t count(const std::string& address) const { return std::count(sent.begin(), sent.end(), address); }
    // The payload of the last request to the address.
    std::string lastPayload(const std::string& address) const
    {
        // Walks backwards to find the newest match. The test comes before the decrement, so three
        // entries give 2, 1, 0, and an empty list ends at once without the unsigned index wrapping
        // below zero.
        for (size_t i = sent.size(); i-- > 0;)
            if (sent[i] == address)
                return bodies[i];
        // An address that was never asked for gives an empty string.
        return std::string();
    }

    std::shared_ptr<GatewayTransport> inner;
    std::vector<std::string> sent;
    std::vector<std::string> bodies;
};

// The icon id is set to the template id, and fields not named here keep the struct's own defaults.
// Tests set rank, sockets or prices on the returned value.
inline CharacterInventoryItem item(int64_t id, int32_t templateId, int32_t type, int32_t quantity,
                                   const std::string& name = std::string())
{
    CharacterInventoryItem out;
    out.id = id;
    out.templateId = templateId;
    out.iconId = templateId;
    out.type = type;
    out.quantity = quantity;
    // Without a name, template 1012 becomes "Item 1012".
    out.name = name.empty() ? "Item " + std::to_string(templateId) : name;
    return out;
}

inline CharacterInventoryBag bag(const std::string& type, int32_t maxSlots, std::vector<CharacterInventoryItem> items)
{
    CharacterInventoryBag out;
    out.type = type;
    out.maxSlots = maxSlots;
    out.items = std::move(items);
    return out;
}

// A profile of account 7 whose props bag holds `count` potions.
inline CharacterProfile propsProfile(int count, int32_t maxSlots, const std::string& stamp = std::string())
{
    CharacterProfile profile;
    profile.id = 70;
    profile.accountId = 7;
    profile.contentStamp = stamp;
    std::vector<CharacterInventoryItem> items;
    // Ids and quantities both rise, so entries of the one template can be told apart: a count of 3
    // gives ids 100, 101, 102 with quantities 1, 2, 3.
    for (int i = 0; i < count; ++i)
        items.push_back(item(100 + i, 1012, 2, 1 + i, "Thuốc " + std::to_string(100 + i)));
    profile.inventories.push_back(bag("props", maxSlots, items));
    return profile;
}

class InventoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The GL context comes before the scene and the harness steps. GTEST_FAIL returns from
        // SetUp, so the test body does not run without a context.
        std::string glError;
        if (!cocos2d::testing::ensureOffscreenGLContext(64, 64, &glError))
            GTEST_FAIL() << "no GL context: " << glError;
        _environment.begin(qarn::test::standInPackage(), "qarn-inventory-data");
        scene = cocos2d::Scene::create();
        harness.runScene(scene);
        harness.step();
        // Clearing the installed transport first means current() gives what is there with nothing
        // installed, so the recorder never wraps a recorder left by an earlier test.
        qarn::network::GatewayTransport::install(nullptr);
        transport = std::make_shared<CountingTransport>(qarn::network::GatewayTransport::current());
        qarn::network::GatewayTransport::install(transport);
        qarn::store::PlayerDataStore::instance().clear();
        // The sub-dialog table starts empty for each test, while the presenters are merely copied
        // so TearDown can put them back. A test that needs registered dialogs has to register them
        // itself.
        qarn::inventory::inventorySubDialogs() = qarn::inventory::InventorySubDialogs();
        _presenters = qarn::ui::popupPresenters();
        server().admin().clearFaults();
    }

    void TearDown() override
    {
        // Held answers are let go and faults cleared before settling. The other way round, a held
        // request would stay in flight until the wait ran into its limit.
        server().admin().releaseHeld();
        server().admin().clearFaults();
        EXPECT_TRUE(settle());
        qarn::inventory::inventorySubDialogs() = qarn::inventory::InventorySubDialogs();
        qarn::ui::popupPresenters() = _presenters;
        api().clearSession();
        // The recorder is taken out after settling, so requests still running at the end of a test
        // are waited for while it is installed.
        qarn::network::GatewayTransport::install(transport->inner);
        harness.endDirector();
        _environment.end();
        qarn::store::PlayerDataStore::instance().clear();
    }

    static qarn::network::GameApiClient& api() { return qarn::network::GameApiClient::instance(); }
    qarn::test::StandInServer& server() { return *qarn::test::standInPackage().server; }

    // Runs zero-length steps until the predicate holds or the limit passes, so waiting for the
    // network does not move animations on. The result has to be checked: false means the condition
    // was not reached in time.
    template <typename Predicate>
    bool pump(Predicate done, std::chrono::seconds limit = std::chrono::seconds(15))
    {
        return cocos2d::testing::PostedWork::runUntil(
            done, [this] { harness.step(0.0f); }, limit);
    }
    bool settle()
    {
        // Looks at the whole request queue, so it also covers follow-up requests that a dialog's
        // own in-flight flags may not show.
        return pump([&] { return !api().requestQueue().inFlight(); });
    }
    void advance(float seconds)
    {
        // Whole frames of a sixtieth of a second are stepped until the sum reaches the time asked
        // for, so 0.5 takes about thirty frames. Unlike pump(), this does not wait for any answer.
        for (float t = 0; t < seconds; t += 1.f / 60)
            harness.step(1.f / 60);
    }

    // A dialog on the scene, presented and settled.
    InventoryDialog* open(const CharacterProfile& profile)
    {
        InventoryDialog* dialog = InventoryDialog::create(profile, nullptr);
        if (dialog == nullptr)
            return nullptr;
        scene->addChild(dialog, 110);
        // Closing the dialog does no more here than raise the counter; the handler does not remove
        // the node, so tests can go on reading a dialog after dismissing it.
        dialog->present([this] { ++closedCount; });
        advance(0.3f);
        return dialog;
    }

    // A fresh account, logged in on the process client, with a character; its committed profile.
    CharacterProfile enterWithCharacter()
    {
        // The shared sign-in helper does not know this harness, so it is handed pump() as its way
        // of waiting.
        return qarn::test::enterWithCharacter("iv", [this](const std::function<bool()>& done) { return pump(done); });
    }

    // Writes on the character's rows.
    void onServer(const std::function<void(qarn::server::db::Transaction&, int64_t character)>& change)
    {
        qarn::test::changeSignedInCharacter(change);
    }
    // Makes `quantity` of a template the character's only stack of it.
    void give(int32_t templateId, int32_t quantity, int32_t level = 1)
    {
        onServer([&](qarn::server::db::Transaction& tx, int64_t character) {
            // Deleting first makes the quantity exact whatever the character already owned, and
            // gives the stack a new row id. Other templates are left alone. The client sees the
            // change after refreshProfile().
            tx.exec("DELETE FROM items WHERE character_id = ?1 AND template_id = ?2", character, templateId);
            tx.exec("INSERT INTO items (character_id, template_id, quantity, level, created_at)"
                    " VALUES (?1, ?2, ?3, ?4, 0)",
                    character, templateId, quantity, level);
        });
    }
    CharacterProfile refreshProfile()
    {
        bool done = false;
        // The callback's arguments are ignored: the flag says that an answer came, not that it was
        // a success. The profile is then read from the session.
        api().refreshCharacterProfile(api().session().accountId, [&](bool, const auto&, const auto&) { done = true; });
        EXPECT_TRUE(pump([&] { return done; }));
        return api().session().profile;
    }

    std::string toastText() const { return qarn::test::toastText(scene); }
    // Tests clear the toast just before the action under test, so that a text read afterwards
    // belongs to that action.
    void clearToast() { scene->removeChildByName(qarn::ui::GameNotification::kNodeName); }
    static cocos2d::Node* find(cocos2d::Node* node, const std::string& name)
    {
        if (!node)
            return nullptr;
        // Depth first, with a child's own name checked before its subtree. The starting node's
        // name is not compared, and a null start gives null, so a result can go straight into
        // dynamic_cast.
        for (cocos2d::Node* child : node->getChildren()) {
            if (child->getName() == name)
                return child;
            if (cocos2d::Node* found = find(child, name))
                return found;
        }
        return nullptr;
    }
    // The visible index of the first entry of the template, or kNoItem.
    static size_t indexOf(InventoryDialog* dialog, int32_t templateId)
    {
        // Searches what the dialog shows at the moment, so the right tab has to be selected first.
        const auto& items = dialog->visibleItems();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i]->templateId == templateId)
                return i;
        return InventoryDialog::kNoItem;
    }
    static int32_t quantityOf(const CharacterProfile& profile, int32_t templateId)
    {
        // Adds up all stacks in all bags, and gives zero for a template the character does not
        // own.
        int32_t total = 0;
        for (const auto& b : profile.inventories)
            for (const auto& i : b.items)
                if (i.templateId == templateId)
                    total += i.quantity;
        return total;
    }

    cocos2d::testing::EngineHarness harness;
    // Declared after the harness and so destroyed before it, which releases the objects left in
    // the pool while the harness still exists.
    cocos2d::AutoreleasePool pool;
    cocos2d::Scene* scene = nullptr;
    std::shared_ptr<CountingTransport> transport;
    int closedCount = 0;

private:
    qarn::test::PackageEnvironment _environment;
    qarn::ui::PopupPresenters _presenters;
};

} // namespace inventorytest
