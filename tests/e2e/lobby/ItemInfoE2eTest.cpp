// The item information dialog and the reward popup over a running lobby scene, asking the
// stand-in for the item template and the item's sources, with the stand-in's faults.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <rapidjson/document.h>

#include "../../client/scenes/creation/CreationFixture.h"
#include "../gateway/PayloadRecorder.h"
#include "AdminControl.h"
#include "FaultTable.h"
#include "GameServer.h"
#include "StandInServer.h"
#include "lobby/LobbyScene.h"
#include "network/GatewayTransport.h"
#include "network/realtime/GameRealtimeService.h"
#include "records/AdventureRecords.h"
#include "ui/ItemInfoDialog.h"
#include "ui/PopupPresenters.h"
#include "ui/RewardInfoPopups.h"

namespace {

using creationtest::CreationTest;
using qarn::ui::ItemInfoDialog;

// The payloads the recorder saw sent to an address, parsed.
std::vector<rapidjson::Document> payloads(const gwe2e::PayloadRecorder& recorder, const std::string& address)
{
    // Keeps the order of sending, so the size counts the requests to that address and index 0 is
    // the first. A Document can be moved but not copied, hence the move into the vector.
    std::vector<rapidjson::Document> out;
    for (const auto& sent : recorder.requests) {
        if (sent.address != address)
            continue;
        rapidjson::Document payload;
        payload.Parse(sent.payload.c_str());
        out.push_back(std::move(payload));
    }
    return out;
}

// 1012 is in the start set (three of them) and a quest's reward; the stand-in names it.
constexpr int32_t kItem = 1012; // the start set holds 3

class ItemInfoE2e : public CreationTest {
protected:
    void SetUp() override
    {
        CreationTest::SetUp();
        qarn::network::GatewayTransport::install(nullptr);
        // The recorder takes the current transport as its inner one, so it has to be built before
        // it is installed in that place.
        transport = std::make_shared<gwe2e::PayloadRecorder>(qarn::network::GatewayTransport::current());
        qarn::network::GatewayTransport::install(transport);
    }
    void TearDown() override
    {
        admin().clearFaults();
        admin().releaseHeld();
        // A test's presenter captures locals of the test body by reference. They are gone by now,
        // so the presenter is replaced before the rest of the teardown.
        qarn::ui::popupPresenters() = qarn::ui::PopupPresenters();
        // Balances the retain in openItem, one release for each entry.
        for (ItemInfoDialog* dialog : kept)
            dialog->release();
        kept.clear();
        qarn::network::GameRealtimeService::instance().leaveZone();
        CreationTest::TearDown();
        // Put back after the base teardown, so requests made during it still pass through the
        // recorder, which the fixture keeps alive until then.
        qarn::network::GatewayTransport::install(transport->inner);
    }

    // Static, so the captureless lambdas given to stepUntil can call it.
    static qarn::server::AdminControl& admin() { return hometest::HomeEnvironment::server()->admin(); }

    LobbyScene* enterLobby(const std::string& user)
    {
        const qarn::network::CharacterProfile profile = loggedInWithCharacter(user, "Nv" + user, "female");
        LobbyScene* lobby = LobbyScene::createScene(profile);
        // EXPECT with a null return, because ASSERT needs a function returning void; the tests
        // assert on the pointer instead.
        EXPECT_NE(lobby, nullptr);
        if (!lobby)
            return nullptr;
        harness->runScene(lobby);
        harness->step();
        current = lobby;
        return lobby;
    }

    // A dialog of the item over the lobby, presented; the test keeps it alive to read it after it closes.
    ItemInfoDialog* openItem(LobbyScene* lobby, int32_t templateId, const std::string& name = "Của người mở")
    {
        const qarn::network::CharacterProfile& profile = client().session().profile;
        qarn::ui::ItemInfoData data = ItemInfoDialog::fromProfile(profile, templateId, name, 0, "", "");
        // The close callback only counts, which lets tests tell a dialog that closed once from one
        // that stayed open.
        ItemInfoDialog* dialog = ItemInfoDialog::create(data, nullptr, [this] { ++closed; });
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return nullptr;
        // The parent's reference ends when the dialog leaves the lobby; this one lets a test read
        // its data, parent and reference count afterwards.
        dialog->retain();
        kept.push_back(dialog);
        dialog->setName(ItemInfoDialog::kNodeName);
        dialog->setAdventureSourceProfile(profile);
        // The source dialog test relies on this order: it expects the next popup at 601, one
        // above.
        lobby->addChild(dialog, 600);
        // Comes last, since presenting sends the template request and the dialog should be named,
        // given its profile and placed in the lobby by then.
        dialog->present();
        return dialog;
    }

    // The stand-in's props: template id and name.
    static std::vector<std::pair<int32_t, std::string>> standInProps()
    {
        // Reads the names from the data file, so expected values do not come from the reply under
        // test. A file that is missing or does not parse gives an empty list.
        std::ifstream in(qarn::test::sourceDir() + "/content/gamedata/items.json");
        std::stringstream text;
        text << in.rdbuf();
        rapidjson::Document d;
        d.Parse(text.str().c_str());
        std::vector<std::pair<int32_t, std::string>> props;
        if (d.IsObject() && d.HasMember("props") && d["props"].IsArray())
            for (const auto& item : d["props"].GetArray())
                props.emplace_back(item["templateId"].GetInt(), item["name"].GetString());
        return props;
    }

    // An unknown id gives a marker text, so a name comparison fails visibly instead of matching an
    // empty label.
    static std::string standInName(int32_t templateId)
    {
        for (const auto& [id, name] : standInProps())
            if (id == templateId)
                return name;
        return "<no item>";
    }

    // A prop the player holds none of, so only its template names it.
    static int32_t unheldProp()
    {
        // Takes the first prop whose owned quantity is 0 in the session's profile, so it must be
        // called after enterLobby has logged the character in.
        for (const auto& prop : standInProps())
            if (ItemInfoDialog::ownedQuantity(client().session().profile, prop.first) == 0)
                return prop.first;
        ADD_FAILURE() << "the start set holds every prop";
        return 0;
    }

    // Held by its concrete type, as the tests read its requests and TearDown needs its inner
    // transport.
    std::shared_ptr<gwe2e::PayloadRecorder> transport;
    // Each entry carries one reference taken in openItem, released in TearDown.
    std::vector<ItemInfoDialog*> kept;
    // Close callbacks counted over all dialogs that openItem made in this test.
    int closed = 0;
};

// Holds the first reply to have a request surely outstanding, presents again, and then lets the
// reply through to see which fields it changes.
TEST_F(ItemInfoE2e, PresentingAsksForTheTemplateOnceAndShowsIt)
{
    LobbyScene* lobby = enterLobby("infotemplate");
    ASSERT_NE(lobby, nullptr);
    const int32_t unheld = unheldProp();
    qarn::server::GatewayFault hold;
    hold.hold = true;
    admin().setGatewayFault("item-template.info", hold);
    ItemInfoDialog* dialog = openItem(lobby, unheld);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(stepUntil([] { return admin().heldCount("item-template.info") == 1; }));
    dialog->present();
    harness->step();
    EXPECT_EQ(payloads(*transport, "item-template.info").size(), 1u) << "one request at a time";
    // Until the reply comes, the dialog shows the name its opener passed in.
    EXPECT_EQ(dialog->data().name, "Của người mở");
    EXPECT_EQ(dialog->data().ownedCount, 0);

    // The fault is cleared before the release, so a later request would not be held again.
    admin().clearFaults();
    admin().releaseHeld("item-template.info");
    ASSERT_TRUE(stepUntil([&] { return dialog->data().name != "Của người mở"; }));
    EXPECT_EQ(dialog->data().name, standInName(unheld));
    const auto sent = payloads(*transport, "item-template.info");
    // ASSERT, because the lines below index the first payload.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["accountId"].GetInt64(), client().session().accountId);
    EXPECT_EQ(sent[0]["itemTemplateId"].GetInt(), unheld);
    EXPECT_EQ(std::string(sent[0]["accessToken"].GetString()), client().session().accessToken);
    // The reply replaces the name but leaves the count of 0 that came from the profile.
    EXPECT_EQ(dialog->data().ownedCount, 0) << "the owned count is the profile's";
}

// Sends two requests through one dialog, one refused with a status and one answered with a body of
// the wrong type, and expects the opener's name to survive both.
TEST_F(ItemInfoE2e, AFailedOrMalformedReplyChangesNothing)
{
    LobbyScene* lobby = enterLobby("infofault");
    ASSERT_NE(lobby, nullptr);
    const int32_t unheld = unheldProp();
    qarn::server::GatewayFault busy;
    busy.status = 503;
    busy.code = "SERVER_BUSY";
    // Limited to one request, so the second present meets the malformed reply and not this fault.
    busy.times = 1;
    admin().setGatewayFault("item-template.info", busy);
    ItemInfoDialog* dialog = openItem(lobby, unheld);
    ASSERT_TRUE(stepUntil([] { return !client().requestQueue().inFlight(); }));
    harness->step();
    EXPECT_EQ(dialog->data().name, "Của người mở");

    qarn::server::GatewayFault malformed;
    // The status reports success while templateId is text instead of a number, so this failure can
    // be noticed only when the body is read.
    malformed.status = 200;
    malformed.body = R"({"item":{"templateId":"many"}})";
    malformed.times = 1;
    admin().setGatewayFault("item-template.info", malformed);
    dialog->present();
    // Gives the new request a frame to start before the wait for an idle queue.
    harness->step();
    ASSERT_TRUE(stepUntil([] { return !client().requestQueue().inFlight(); }));
    harness->step();
    // The second request also shows that a failed one does not block asking again.
    EXPECT_EQ(payloads(*transport, "item-template.info").size(), 2u);
    EXPECT_EQ(dialog->data().name, "Của người mở");
    EXPECT_EQ(toastText(), "") << "a failed template shows nothing";
}

// Closes the dialog while its request is held, then releases the reply. The reference from
// openItem keeps the object readable, so both the unchanged name and the dropped retain can be
// checked.
TEST_F(ItemInfoE2e, AReplyAfterDismissIsDropped)
{
    LobbyScene* lobby = enterLobby("infolate");
    ASSERT_NE(lobby, nullptr);
    const int32_t unheld = unheldProp();
    qarn::server::GatewayFault hold;
    hold.hold = true;
    admin().setGatewayFault("item-template.info", hold);
    ItemInfoDialog* dialog = openItem(lobby, unheld);
    ASSERT_TRUE(stepUntil([] { return admin().heldCount("item-template.info") == 1; }));
    dialog->dismiss();
    // The dialog must have left the lobby before the reply is released, or the reply would reach a
    // dialog still on screen.
    ASSERT_TRUE(stepUntil([&] { return dialog->getParent() == nullptr; }));
    EXPECT_EQ(closed, 1);
    admin().clearFaults();
    admin().releaseHeld("item-template.info");
    ASSERT_TRUE(stepUntil([] { return !client().requestQueue().inFlight(); }));
    harness->step();
    EXPECT_EQ(dialog->data().name, "Của người mở");
    EXPECT_EQ(dialog->getReferenceCount(), 1u) << "the request's retain was released; only the test's is left";
}

// Stands in for the source dialog with a presenter that records what it is given, first for a
// successful list and then for a failed one.
TEST_F(ItemInfoE2e, TwoCollectTapsAskForTheSourcesOnceAndOpenTheSourceDialog)
{
    LobbyScene* lobby = enterLobby("infosources");
    ASSERT_NE(lobby, nullptr);
    int made = 0;
    // A marker the presenter overwrites, so an empty notice later proves that it was called with
    // no reason text.
    std::string notice = "<none>";
    size_t sourceCount = 99;
    // Captures the counters by reference and returns a bare node. The name and the z-order checked
    // below are therefore set by the code that receives the popup.
    qarn::ui::popupPresenters().itemSource = [&](const qarn::network::CharacterProfile& profile,
                                                 const qarn::ui::ItemInfoData& item,
                                                 const std::vector<qarn::network::AdventureItemSource>& sources,
                                                 const std::string& text, std::function<void()>) {
        ++made;
        notice = text;
        sourceCount = sources.size();
        EXPECT_EQ(item.templateId, kItem);
        EXPECT_EQ(profile.accountId, client().session().accountId);
        qarn::ui::PresentedPopup popup;
        popup.node = cocos2d::Node::create();
        return popup;
    };
    ItemInfoDialog* dialog = openItem(lobby, kItem);
    // Lets the template request from openItem finish first, so only the source request is left
    // outstanding when the taps come.
    ASSERT_TRUE(stepUntil([] { return !client().requestQueue().inFlight(); }));
    qarn::server::GatewayFault hold;
    hold.hold = true;
    admin().setGatewayFault("adventure.item-sources", hold);
    // Both taps come before any frame is stepped, so the second has to be turned away while the
    // first is still pending.
    dialog->handleCollect();
    dialog->handleCollect();
    ASSERT_TRUE(stepUntil([] { return admin().heldCount("adventure.item-sources") == 1; }));
    // Five more frames give a second request time to show up before they are counted.
    for (int i = 0; i < 5; ++i)
        harness->step();
    EXPECT_EQ(payloads(*transport, "adventure.item-sources").size(), 1u);
    admin().clearFaults();
    admin().releaseHeld("adventure.item-sources");
    ASSERT_TRUE(stepUntil([&] { return made == 1; }));
    EXPECT_EQ(notice, "");
    EXPECT_NE(lobby->getChildByName("item-source-dialog"), nullptr);
    EXPECT_EQ(lobby->getChildByName("item-source-dialog")->getLocalZOrder(), 601);
    EXPECT_EQ(dialog->getParent(), nullptr) << "this dialog leaves at once";
    EXPECT_EQ(closed, 1);

    // A failed source list still opens the dialog, with the reason as its notice.
    qarn::server::GatewayFault busy;
    busy.status = 503;
    busy.code = "SERVER_BUSY";
    admin().setGatewayFault("adventure.item-sources", busy);
    // Takes the first popup away, so the second round starts without a source dialog over the
    // lobby.
    lobby->removeChildByName("item-source-dialog");
    ItemInfoDialog* second = openItem(lobby, kItem);
    ASSERT_TRUE(stepUntil([] { return !client().requestQueue().inFlight(); }));
    second->handleCollect();
    ASSERT_TRUE(stepUntil([&] { return made == 2; }));
    // The presenter is still called on failure, with an empty source list and a text in place of
    // the sources.
    EXPECT_FALSE(notice.empty());
    EXPECT_EQ(sourceCount, 0u);
}

// Sets neither a presenter nor a fault, so the toast comes from there being no dialog to open. The
// item dialog must stay in place, with no dismissal begun and no close counted.
TEST_F(ItemInfoE2e, WithoutASourceDialogTheFailureIsAToastAndTheDialogStays)
{
    LobbyScene* lobby = enterLobby("infonosource");
    ASSERT_NE(lobby, nullptr);
    ItemInfoDialog* dialog = openItem(lobby, kItem);
    ASSERT_TRUE(stepUntil([] { return !client().requestQueue().inFlight(); }));
    dialog->handleCollect();
    ASSERT_TRUE(stepUntil([&] { return toastText() != ""; }));
    EXPECT_EQ(toastText(), "Không thể tải nguồn vật phẩm.");
    EXPECT_EQ(dialog->getParent(), lobby);
    EXPECT_FALSE(dialog->isDismissing());
    EXPECT_EQ(closed, 0);
}

// Opens the dialog through showRewardInfo instead of openItem, so the test holds no reference and
// reads it only while it is in the lobby.
TEST_F(ItemInfoE2e, AQuestRewardShowsTheStandInsNameAndTheOwnedCount)
{
    LobbyScene* lobby = enterLobby("inforeward");
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(stepUntil([] { return !client().requestQueue().inFlight(); }));
    qarn::ui::showRewardInfo(lobby, kItem, 0, false, 0, "", "");
    auto* dialog = dynamic_cast<ItemInfoDialog*>(lobby->getChildByName(ItemInfoDialog::kNodeName));
    ASSERT_NE(dialog, nullptr);
    EXPECT_GE(dialog->getLocalZOrder(), 600);
    // The name is expected from the template reply, hence the wait before the labels are read.
    ASSERT_TRUE(stepUntil([&] { return dialog->data().name == standInName(kItem); }));
    auto* owned = dynamic_cast<cocos2d::Label*>(dialog->panel()->getChildByName("item-info-owned-quantity"));
    ASSERT_NE(owned, nullptr);
    // The count of 3 is what the start set holds of this item, not the reward's quantity, which is
    // passed as 0.
    EXPECT_EQ(owned->getString(), "Số lượng: 3");
    auto* name = dynamic_cast<cocos2d::Label*>(dialog->panel()->getChildByName("item-info-name"));
    ASSERT_NE(name, nullptr);
    // Reads the label as well as the data, to show that the reply also reached the screen.
    EXPECT_EQ(name->getString(), standInName(kItem));
}

} // namespace
