// The gem socket editor: when it can be made, which gems it offers and in what order, its pages and
// dots, the price checks, late replies, and socketing and unsocketing against the stand-in.
#include "InventoryFixture.h"

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "ReferenceImage.h"
#include "TestPaths.h"
#include "features/inventory/GemSocketDialog.h"
#include "records/ApiError.h"
#include "ui/UIPageView.h"

namespace qarn::features {
// Declared by hand for the launcher test at the end, which registers the feature before it opens
// the bag.
void registerInventory();
}

namespace inventorytest {
namespace {

using qarn::inventory::GemSocketDialog;
using qarn::network::EquipmentSocket;

// The result passes both checks for an editable socket, rankAllowed and isUnlocked. A gem of 0
// means that the socket is empty; any other value makes the dialog show its unsocket view.
EquipmentSocket openSocket(std::vector<int32_t> stats, int32_t gem = 0)
{
    EquipmentSocket socket;
    socket.allowedGemStats = std::move(stats);
    socket.rankAllowed = true;
    socket.isUnlocked = true;
    socket.gemTemplateId = gem;
    return socket;
}

// The template doubles as the item id, which keeps ids distinct as long as a test lists a template
// once. In these templates the third digit from the right is the stat and the last two are the
// level: 6210 is stat 2, level 10. A cost of 0 stands for a price that the server did not supply.
CharacterInventoryItem gemItem(int32_t templateId, int32_t quantity, int64_t cost = 20)
{
    CharacterInventoryItem gem = item(templateId, templateId, 10, quantity, "Ngọc " + std::to_string(templateId));
    gem.socketCost = cost;
    return gem;
}

CharacterProfile gemProfile(std::vector<CharacterInventoryItem> gems)
{
    CharacterProfile profile;
    profile.id = 70;
    profile.accountId = 7;
    profile.inventories.push_back(bag("gem", 100, std::move(gems)));
    return profile;
}

// Sockets are stored from 0 but the dialog counts them from 1, so index 1 edits gemSockets[0].
CharacterInventoryItem weapon(std::vector<EquipmentSocket> sockets)
{
    CharacterInventoryItem piece = item(9, 3101, 1, 1, "Kiếm Tinh Anh 1");
    piece.rankId = 4;
    piece.gemSockets = std::move(sockets);
    return piece;
}

// Opens the editor on the scene and records each profile that it hands to its opener. Tests in
// this class work on profiles built by hand and need no server; the derived class below adds a
// signed-in character for real requests.
class GemSockets : public InventoryTest {
protected:
    void TearDown() override
    {
        scene->removeChildByName("gem-socket-dialog", true);
        InventoryTest::TearDown();
    }
    GemSocketDialog* openSocketDialog(const CharacterProfile& profile, const CharacterInventoryItem& piece, int index)
    {
        // With removeOnHandOver set, the opener removes the dialog from inside the dialog's own
        // callback, which is the hardest moment for it, as its method has not yet returned.
        GemSocketDialog* dialog = GemSocketDialog::create(profile, piece, index, [this](const CharacterProfile& p) {
            handedOver.push_back(p);
            if (removeOnHandOver)
                scene->removeChildByName("gem-socket-dialog");
        });
        if (dialog == nullptr)
            return nullptr;
        dialog->setName("gem-socket-dialog");
        scene->addChild(dialog, 500);
        dialog->present();
        advance(0.3f);
        return dialog;
    }
    static std::vector<int32_t> ids(const std::vector<const CharacterInventoryItem*>& items)
    {
        std::vector<int32_t> out;
        for (const auto* i : items)
            out.push_back(i->templateId);
        return out;
    }
    // The reply lands on one frame and is applied by the guard's callback on it.
    bool replied(GemSocketDialog* dialog)
    {
        // Reads the dialog on each turn, so it may be used only while something keeps the dialog
        // alive: the scene or a retain.
        return pump([&] { return !dialog->busy(); });
    }
    static std::string errorText(const char* code)
    {
        // The expected text comes from ApiError itself, so these tests check that the right code
        // reached the player and do not depend on the wording.
        qarn::network::ApiError e;
        e.code = code;
        return e.displayMessage();
    }

    std::vector<CharacterProfile> handedOver;
    bool removeOnHandOver = false;
};

TEST_F(GemSockets, IsMadeOnlyForAnOpenSocketOfAPieceOfEquipment)
{
    struct Case {
        const char* name;
        std::function<void(CharacterInventoryItem&, int&)> change;
        bool made;
    };
    // Most cases leave a valid socket and spoil one condition. For index 5 the piece is first
    // given five sockets, so it is the limit on the index that refuses it and not the number of
    // sockets; index 3 covers the opposite case with only two.
    const std::vector<Case> cases = {
        {"an open socket", [](CharacterInventoryItem&, int&) {}, true},
        {"a filled socket", [](CharacterInventoryItem& p, int&) { p.gemSockets[0].gemTemplateId = 6201; }, true},
        {"a treasure", [](CharacterInventoryItem& p, int&) { p.type = 6; }, false},
        {"index 0", [](CharacterInventoryItem&, int& i) { i = 0; }, false},
        {"index 5", [](CharacterInventoryItem& p, int& i) { p.gemSockets.resize(5, p.gemSockets[0]), i = 5; }, false},
        {"beyond the sockets", [](CharacterInventoryItem&, int& i) { i = 3; }, false},
        {"locked", [](CharacterInventoryItem& p, int&) { p.gemSockets[0].isUnlocked = false; }, false},
        {"rank not allowed", [](CharacterInventoryItem& p, int&) { p.gemSockets[0].rankAllowed = false; }, false},
    };
    for (const Case& c : cases) {
        CharacterInventoryItem piece = weapon({openSocket({2}), openSocket({2})});
        int index = 1;
        c.change(piece, index);
        // Only creation matters here, so the dialog is not put on the scene and gets no callback.
        GemSocketDialog* dialog = GemSocketDialog::create(gemProfile({}), piece, index, nullptr);
        EXPECT_EQ(dialog != nullptr, c.made) << c.name;
    }
}

TEST_F(GemSockets, OffersFittingGemsByStatThenLevelDown)
{
    // 6303 is of stat 3, not allowed; 6499 has quantity 0; 6001 has no stat; 6210 sits in the socket
    // already in the second piece.
    CharacterProfile profile = gemProfile({gemItem(6205, 1), gemItem(6210, 2), gemItem(6401, 1), gemItem(6303, 1),
                                           gemItem(6405, 0), gemItem(6001, 3)});
    GemSocketDialog* dialog = openSocketDialog(profile, weapon({openSocket({2, 4})}), 1);
    ASSERT_NE(dialog, nullptr);
    // Stat 2 comes before stat 4, and within stat 2 level 10 comes before level 5. The order
    // differs from that of the bag, so it must come from sorting.
    EXPECT_EQ(ids(dialog->candidates()), (std::vector<int32_t>{6210, 6205, 6401}));
    EXPECT_EQ(dialog->pageCount(), 1);
    EXPECT_NE(find(dialog->pageView(), "gem-slot-6210"), nullptr);
    EXPECT_EQ(find(dialog->pageView(), "gem-socket-empty"), nullptr);

    // With 6210 already in the socket, that gem is no longer offered and two of the three remain.
    CharacterInventoryItem filled = weapon({openSocket({2, 4})});
    filled.gemSockets[0].gemTemplateId = 6210;
    EXPECT_EQ(GemSocketDialog::create(profile, filled, 1, nullptr)->candidates().size(), 2u);

    // The old dialog goes first because the next one takes the same name, and lookups by name
    // would find the old one.
    scene->removeChildByName("gem-socket-dialog");
    dialog = openSocketDialog(gemProfile({gemItem(6303, 1)}), weapon({openSocket({2})}), 1);
    ASSERT_NE(dialog, nullptr);
    // No fitting gem still makes one page, which holds the empty text, and one dot.
    EXPECT_EQ(dialog->pageCount(), 1);
    EXPECT_NE(find(dialog->pageView(), "gem-socket-empty"), nullptr);
    EXPECT_EQ(dialog->pageDots()->getChildrenCount(), 1u);
}

TEST_F(GemSockets, NineteenGemsMakeTwoPagesWithDotsEitherSide)
{
    // Ten gems of stat 2 and nine of stat 4 all fit the socket. A page holds 18, so 19 gems spill
    // over by one.
    std::vector<CharacterInventoryItem> gems;
    for (int level = 1; level <= 10; ++level)
        gems.push_back(gemItem(6200 + level, 1));
    for (int level = 1; level <= 9; ++level)
        gems.push_back(gemItem(6400 + level, 1));
    GemSocketDialog* dialog = openSocketDialog(gemProfile(gems), weapon({openSocket({2, 4})}), 1);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->pageCount(), 2);
    EXPECT_EQ(dialog->pageView()->getItems().size(), 2u);
    auto* first = find(dialog->pageDots(), "gem-page-dot-0");
    auto* second = find(dialog->pageDots(), "gem-page-dot-1");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Dots stand 26 apart and are centred on their parent, so two of them sit at -13 and 13.
    EXPECT_FLOAT_EQ(first->getPositionX(), -13);
    EXPECT_FLOAT_EQ(second->getPositionX(), 13);
    // Pages count from 0. Page 1 is the last one, and asking for page 2 changes nothing.
    dialog->selectPage(1);
    advance(0.3f);
    EXPECT_EQ(dialog->currentPage(), 1);
    EXPECT_EQ(dialog->pageView()->getCurrentPageIndex(), 1);
    dialog->selectPage(2); // no such page
    EXPECT_EQ(dialog->currentPage(), 1);
    // The nineteenth gem, the lowest level of the later stat, is alone on the second page.
    EXPECT_NE(find(dialog->pageView()->getItems().at(1), "gem-slot-6401"), nullptr);
}

TEST_F(GemSockets, TheSocketButtonNeedsAGemWithAPrice)
{
    // One gem without a price and one that costs 30, so the same dialog passes through all the
    // answers of confirm() in turn: nothing selected, no price, and the confirmation.
    GemSocketDialog* dialog =
        openSocketDialog(gemProfile({gemItem(6205, 1, 0), gemItem(6210, 1, 30)}), weapon({openSocket({2})}), 1);
    ASSERT_NE(dialog, nullptr);
    dialog->confirm();
    EXPECT_EQ(toastText(), "Hãy chọn bảo thạch cần khảm.");
    clearToast();
    // The gem can be selected, but without a price there is no amount to confirm, so no overlay
    // may open.
    dialog->selectGem(6205);
    dialog->confirm();
    EXPECT_EQ(toastText(), "Không tải được giá khảm từ máy chủ.");
    EXPECT_EQ(dialog->confirmationOverlay(), nullptr);
    clearToast();
    dialog->selectGem(6210);
    dialog->confirm();
    ASSERT_NE(dialog->confirmationOverlay(), nullptr);
    auto* message = dynamic_cast<cocos2d::Label*>(find(dialog, "gem-socket-confirm-message"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getString(),
              "Bạn có muốn tiêu 30 kim cương để khảm ngọc Ngọc 6210 cho trang bị Kiếm Tinh Anh 1 không?");
    // The overlay is still up at this point, which makes this the check that closing the dialog
    // does not leave it behind.
    dialog->dismiss(); // closes the confirmation on its way
    EXPECT_EQ(dialog->confirmationOverlay(), nullptr);
}

// Runs socketing and unsocketing as real requests and checks the outcome in three places: the
// dialog, the profile given to the opener, and the server's database. Tests start with prepared(),
// take the piece from that profile with armour(), and send with socketWith() or performUnsocket().
class GemSocketsOnServer : public GemSockets {
protected:
    // A fresh character with two health gems, one attack gem and diamonds; its worn armour (1201),
    // whose first socket takes health gems.
    CharacterInventoryItem armour(const CharacterProfile& profile)
    {
        // Returns a copy, so tests can alter it to act out an outdated client. If no such piece
        // exists the failure is recorded but the test goes on with an empty item, so check
        // gemSockets before indexing it.
        for (const auto& b : profile.inventories)
            for (const auto& i : b.items)
                if (i.templateId == 1201)
                    return i;
        ADD_FAILURE() << "no armour";
        return CharacterInventoryItem();
    }
    CharacterProfile prepared()
    {
        // The character must exist before anything can be given to it, and the profile is read
        // last so that it contains both the gems and the diamonds.
        enterWithCharacter();
        give(6101, 2);
        give(6201, 1);
        qarn::test::grantSignedInCharacter(
            [](auto& admin, int64_t character) { return admin.grantCurrency(character, "diamonds", 1000, true); });
        return refreshProfile();
    }
    int64_t gemIn(int64_t itemId)
    {
        int64_t gem = 0;
        // Asks the database and not the client's profile. An empty socket has no row, which
        // value_or turns into 0.
        server().server().database().write([&](qarn::server::db::Transaction& tx) {
            gem = tx.integer("SELECT gem_template_id FROM item_gems WHERE item_id = ?1", itemId).value_or(0);
            return 0;
        });
        return gem;
    }
    void socketWith(GemSocketDialog* dialog, int32_t gem)
    {
        // Walks through selecting and confirming, then calls performSocket in place of a press on
        // the accept button. A failed ASSERT here leaves only this helper; the calling test
        // carries on.
        dialog->selectGem(gem);
        dialog->confirm();
        ASSERT_NE(dialog->confirmationOverlay(), nullptr);
        dialog->performSocket();
        ASSERT_TRUE(replied(dialog));
    }
};

TEST_F(GemSocketsOnServer, SocketsAndUnsocketsForDiamonds)
{
    const CharacterProfile start = prepared();
    const CharacterInventoryItem piece = armour(start);
    ASSERT_FALSE(piece.gemSockets.empty());
    GemSocketDialog* dialog = openSocketDialog(start, piece, 1);
    ASSERT_NE(dialog, nullptr);
    // The attack gem 6201 is also in the bag but does not fit this socket.
    EXPECT_EQ(ids(dialog->candidates()), (std::vector<int32_t>{6101}));
    // A successful reply closes the dialog, so an extra reference is needed to look at it
    // afterwards; it is given back below.
    dialog->retain();
    socketWith(dialog, 6101);
    EXPECT_EQ(gemIn(piece.id), 6101);
    ASSERT_EQ(handedOver.size(), 1u);
    EXPECT_LT(handedOver[0].diamonds, start.diamonds);
    // Two were given and one went into the socket.
    EXPECT_EQ(quantityOf(handedOver[0], 6101), 1);
    EXPECT_TRUE(dialog->dismissing());
    advance(0.3f);
    EXPECT_EQ(dialog->getParent(), nullptr);
    dialog->release();

    // The filled socket opens the unsocket view; its price is confirmed first, then paid.
    const CharacterInventoryItem filled = armour(handedOver[0]);
    ASSERT_EQ(filled.gemSockets[0].gemTemplateId, 6101);
    ASSERT_GT(filled.gemSockets[0].unsocketCost, 0);
    dialog = openSocketDialog(handedOver[0], filled, 1);
    ASSERT_NE(dialog, nullptr);
    auto* cost = dynamic_cast<cocos2d::Label*>(find(dialog, "gem-unsocket-cost"));
    ASSERT_NE(cost, nullptr);
    EXPECT_EQ(cost->getString(), std::to_string(filled.gemSockets[0].unsocketCost));
    // With a price above 0 the first call only opens the confirmation. The request leaves when the
    // accept button is activated.
    dialog->performUnsocket();
    ASSERT_NE(dialog->confirmationOverlay(), nullptr);
    EXPECT_FALSE(dialog->busy()) << "nothing is sent before the price is accepted";
    auto* accept = dynamic_cast<cocos2d::MenuItem*>(find(dialog, "gem-socket-confirm-accept"));
    ASSERT_NE(accept, nullptr);
    accept->activate();
    ASSERT_TRUE(replied(dialog));
    EXPECT_EQ(gemIn(piece.id), 0);
    ASSERT_EQ(handedOver.size(), 2u);
    // The exact price is paid, and the gem returns to the bag, which brings the count back from 1
    // to 2.
    EXPECT_EQ(handedOver[1].diamonds, handedOver[0].diamonds - filled.gemSockets[0].unsocketCost);
    EXPECT_EQ(quantityOf(handedOver[1], 6101), 2);
}

TEST_F(GemSocketsOnServer, RefusalsShowTheirTextAndKeepTheDialogOpen)
{
    const CharacterProfile start = prepared();
    const CharacterInventoryItem piece = armour(start);

    // An attack gem on armour, picked past the catalogue.
    GemSocketDialog* dialog = openSocketDialog(start, piece, 1);
    ASSERT_NE(dialog, nullptr);
    // selectGem takes a template that is not among the candidates, so the request reaches the
    // server and its own check is what refuses it.
    socketWith(dialog, 6201);
    EXPECT_EQ(toastText(), errorText("GEM_NOT_ALLOWED"));
    EXPECT_FALSE(dialog->dismissing());
    clearToast();

    // The gems went meanwhile.
    onServer([](qarn::server::db::Transaction& tx, int64_t character) {
        // The dialog still works with the profile read at the start, in which there are two of
        // these gems.
        tx.exec("DELETE FROM items WHERE character_id = ?1 AND template_id = 6101", character);
    });
    socketWith(dialog, 6101);
    EXPECT_EQ(toastText(), errorText("NOT_ENOUGH_GEM"));
    clearToast();

    // Filled meanwhile.
    give(6101, 2);
    onServer([&](qarn::server::db::Transaction& tx, int64_t) {
        // The database counts sockets from 0, so this fills the one that the dialog knows as index
        // 1. It uses 6102 so that it can be told apart from the 6101 being sent.
        tx.exec("INSERT INTO item_gems (item_id, socket_index, gem_template_id) VALUES (?1, 0, 6102)", piece.id);
    });
    socketWith(dialog, 6101);
    EXPECT_EQ(toastText(), errorText("GEM_SLOT_OCCUPIED"));
    clearToast();
    EXPECT_TRUE(handedOver.empty());
    scene->removeChildByName("gem-socket-dialog");

    // The unsocket view of a gem that is no longer the one in the socket.
    CharacterInventoryItem stale = piece;
    stale.gemSockets[0].gemTemplateId = 6101;
    stale.gemSockets[0].unsocketCost = 0;
    dialog = openSocketDialog(start, stale, 1);
    ASSERT_NE(dialog, nullptr);
    dialog->performUnsocket();
    ASSERT_TRUE(replied(dialog));
    EXPECT_EQ(toastText(), errorText("GEM_CHANGED"));
    // The refusal must leave the other gem where it is.
    EXPECT_EQ(gemIn(piece.id), 6102);
    EXPECT_TRUE(handedOver.empty());
}

TEST_F(GemSocketsOnServer, LateRepliesAndOpenersThatRemoveTheDialog)
{
    const CharacterProfile start = prepared();
    const CharacterInventoryItem piece = armour(start);

    // A reply after the dialog went: nothing happens.
    qarn::server::GatewayFault hold;
    hold.hold = true;
    hold.times = 1;
    server().admin().setGatewayFault("pet.equipment.equip", hold);
    GemSocketDialog* dialog = openSocketDialog(start, piece, 1);
    ASSERT_NE(dialog, nullptr);
    dialog->selectGem(6101);
    dialog->confirm();
    dialog->performSocket();
    // Waiting until the request has arrived makes sure that the dialog really is busy for the
    // checks that follow.
    ASSERT_TRUE(server().admin().waitForHeld("pet.equipment.equip", 1, std::chrono::seconds(10)));
    dialog->dismiss(); // ignored while busy
    EXPECT_FALSE(dialog->dismissing());
    // The order matters: the dialog has to be gone before the held reply is let through.
    scene->removeChildByName("gem-socket-dialog");
    server().admin().releaseHeld("pet.equipment.equip");
    ASSERT_TRUE(settle());
    harness.step(0);
    EXPECT_TRUE(handedOver.empty());
    // The server carried the request out; only its reply found no dialog to tell.
    EXPECT_EQ(gemIn(piece.id), 6101);

    // The opener takes the dialog off in its callback: no close animation on a freed dialog.
    CharacterInventoryItem filled = armour(refreshProfile());
    // A price of 0 avoids the confirmation, so the single call below leads straight to the reply
    // and the opener's callback.
    filled.gemSockets[0].unsocketCost = 0;
    removeOnHandOver = true;
    dialog = openSocketDialog(start, filled, 1);
    ASSERT_NE(dialog, nullptr);
    dialog->performUnsocket();
    // Waits on handedOver and not on the dialog's busy state, because the dialog may already be
    // freed when the callback has run.
    ASSERT_TRUE(pump([&] { return !handedOver.empty(); }));
    EXPECT_EQ(scene->getChildByName("gem-socket-dialog"), nullptr);
    // Runs on for the length of a closing animation, so that any use of the removed dialog would
    // show up here.
    advance(0.3f);
}

TEST_F(GemSockets, TheBagOpensItFromItsLauncherAndTheSocketArea)
{
    qarn::features::registerInventory();
    CharacterProfile profile = gemProfile({gemItem(6210, 1)});
    CharacterInventoryItem piece = weapon({openSocket({2})});
    profile.inventories.push_back(bag("equipment", 100, {piece}));
    InventoryDialog* bagDialog = open(profile);
    ASSERT_NE(bagDialog, nullptr);
    // The launcher takes the piece and a socket index that starts at 1, and adds the editor as a
    // child of the bag under the name used below.
    bagDialog->showGemSocketDialog(piece, 1);
    auto* dialog = dynamic_cast<GemSocketDialog*>(bagDialog->getChildByName("gem-socket-dialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getLocalZOrder(), 500);
    bagDialog->showGemSocketDialog(piece, 2); // no second socket: nothing opens, the first stays
    EXPECT_EQ(bagDialog->getChildByName("gem-socket-dialog"), dialog);
    // Cleared away so that the editor found at the end can only come from the touch.
    bagDialog->removeChildByName("gem-socket-dialog");

    // The detail pane's socket area opens it too.
    bagDialog->selectTab(1);
    // The socket areas belong to the detail pane, which needs a selected item before they exist.
    bagDialog->selectItem(0);
    cocos2d::Node* area = find(bagDialog->detailNode(), "inventory-socket-1");
    ASSERT_NE(area, nullptr);
    // The touch starts and ends on the same point, which makes it a tap and not a drag.
    const cocos2d::Vec2 centre = area->convertToWorldSpace(cocos2d::Vec2(33, 33));
    harness.touchBegan(centre);
    harness.touchEnded(centre);
    harness.step(0);
    EXPECT_NE(dynamic_cast<GemSocketDialog*>(bagDialog->getChildByName("gem-socket-dialog")), nullptr);
}

TEST_F(GemSockets, LooksAsCheckedByEye)
{
    std::vector<CharacterInventoryItem> gems;
    // The quantities differ from gem to gem, 6201 having 3 and 6202 having 4, so a number drawn on
    // the wrong gem would change the picture.
    for (int32_t id : {6201, 6202, 6401, 6402})
        gems.push_back(gemItem(id, id % 10 + 2));
    GemSocketDialog* dialog = openSocketDialog(gemProfile(gems), weapon({openSocket({2, 4})}), 1);
    ASSERT_NE(dialog, nullptr);
    dialog->selectGem(6202);
    advance(0.5f);
    const std::string dir = qarn::test::sourceDir() + "/tests/client/features/inventory/";
    rendertest::expectFrameMatchesReference(scene, dir + "gem-socket-page-reference.png",
                                            qarn::test::binaryDir() + "/gem-socket-page-actual.png", true);
    scene->removeChildByName("gem-socket-dialog");

    // A socket that holds a gem brings up the unsocket view. The name, stats and price shown there
    // come from the socket itself, so the gem bag can be empty.
    CharacterInventoryItem piece = weapon({openSocket({2}, 6202)});
    piece.gemSockets[0].gemIconId = 6202;
    piece.gemSockets[0].gemName = "Ngọc Công 2";
    piece.gemSockets[0].gemStats = "Công: 45";
    piece.gemSockets[0].unsocketCost = 20;
    dialog = openSocketDialog(gemProfile({}), piece, 1);
    ASSERT_NE(dialog, nullptr);
    auto* stats = dynamic_cast<cocos2d::Label*>(find(dialog, "gem-socket-stats"));
    ASSERT_NE(stats, nullptr);
    // The stats text is reshaped for display: "Công: 45" becomes "Công+45".
    EXPECT_EQ(stats->getString(), "Công+45");
    advance(0.5f);
    // The design lays the gem's teal name and gold stats on the general panel, whose other screens'
    // dark texts need it light.
    const char* light = "the design's light colours on the general light panel";
    // Excuses are tied to nodes by name or by path, and the path contains the name that
    // openSocketDialog gives the dialog, so renaming it there would leave the first excuse without
    // a match.
    rendertest::expectFrameMatchesReference(scene, dir + "gem-unsocket-reference.png",
                                            qarn::test::binaryDir() + "/gem-unsocket-actual.png", true, {},
                                            {{"Scene/gem-socket-dialog/Node/Label", rendertest::LegibilityKind::LowContrast, light},
                                             {"gem-socket-stats", rendertest::LegibilityKind::LowContrast, light}});
}

} // namespace
} // namespace inventorytest
