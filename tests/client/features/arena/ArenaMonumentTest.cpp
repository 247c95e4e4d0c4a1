// The monument preview and its chest dialog against the stand-in: the leader and its inspection,
// rank stepping and stale inspections, the chest state that only moves forward, the daily refresh,
// the claim and its failure, and the stand-in's own answers for these calls.
#include "ArenaFixture.h"

#include "2d/CCMenuItem.h"
#include "base/CCEventKeyboard.h"
#include "core/SafeRef.h"
#include "features/arena/ArenaMonumentChestDialog.h"
#include "features/arena/ArenaMonumentPreviewDialog.h"
#include "features/pet-details/PetInfoDialog.h"
#include "features/shop/ShopDialog.h"
#include "records/ApiError.h"
#include "ui/KernalNumber.h"
#include "ui/RewardNotification.h"
#include "ui/UIScrollView.h"

namespace qarn::arena {
namespace {

// An "arena.monument.chests" reply: the counts of ranks 1 to 3, one reward in each.
std::string chestsBody(int64_t revision, int ownRank, int first, int second, int third)
{
    // The counts come in as one argument per rank and are read back at index rank - 1. With first
    // 2, second 0, third 1, rank 2 gets a count of 0 but still carries its reward, so an empty
    // rank remains a full entry in the reply. The quantity is 100 times the rank, which keeps the
    // ranks' rewards distinct.
    std::string ranks;
    const int counts[3] = {first, second, third};
    for (int rank = 1; rank <= 3; ++rank) {
        ranks += (rank > 1 ? "," : "");
        ranks += "{\"rank\":" + std::to_string(rank) + ",\"count\":" + std::to_string(counts[rank - 1]) +
            ",\"rewards\":[{\"rewardType\":\"Coin\",\"quantity\":" + std::to_string(100 * rank) +
            ",\"templateId\":0,\"itemType\":0,\"rankId\":0,\"iconId\":0,\"name\":\"Vàng\",\"iconPath\":\"\"}]}";
    }
    // The revision is the part the tests vary most: the preview weighs it against the one it
    // already holds before it takes the counts.
    return "{\"chests\":{\"revision\":" + std::to_string(revision) + ",\"ownRank\":" + std::to_string(ownRank) +
        ",\"ranks\":[" + ranks + "]}}";
}

// Adds to the arena fixture the steps shared by the preview tests. The helpers read names, numbers
// and chest buttons from the node tree, so a test sees what is drawn and can compare it with the
// state the preview holds.
class Monument : public arenatest::ArenaTest {
protected:
    // A null preview is recorded here as a non-fatal failure and then returned, so callers assert
    // on the result before using it. The 0.3 seconds pass on the stepped clock, not in real time.
    ArenaMonumentPreviewDialog* openPreview(int rank)
    {
        ArenaMonumentPreviewDialog* preview = ArenaMonumentPreviewDialog::createLive(rank);
        EXPECT_NE(preview, nullptr);
        if (!preview)
            return nullptr;
        preview->show(scene, 300);
        harness.advance(0.3f);
        return preview;
    }
    // Needs an inspection to arrive, so it fits only a rank that has a leader; for a rank without
    // one it would run into the 20 second limit of pump. idle() pumps frames itself and therefore
    // stands last, reached once the two flags already hold.
    bool loaded(ArenaMonumentPreviewDialog* preview)
    {
        return pump([&] { return preview->inspectionLoaded() && !preview->loadingChests() && idle(); });
    }
    static std::string power(ArenaMonumentPreviewDialog* preview)
    {
        auto* number = dynamic_cast<ui::KernalNumber*>(preview->root()->getChildByName("monument-power"));
        return number ? number->text() : "<none>";
    }
    // The buttons are grandchildren of the footer, one level below its menus. rfind with position
    // 0 matches only names that begin with the prefix. When xs is given it receives the positions
    // in child order, and they are appended, so pass an empty vector.
    static size_t chestButtons(ArenaMonumentPreviewDialog* preview, std::vector<float>* xs = nullptr)
    {
        size_t n = 0;
        for (cocos2d::Node* menu : preview->footer()->getChildren()) {
            for (cocos2d::Node* item : menu->getChildren()) {
                if (item->getName().rfind("monument-chest-", 0) != 0)
                    continue;
                ++n;
                if (xs)
                    xs->push_back(item->getPositionX());
            }
        }
        return n;
    }
};

TEST_F(Monument, OpensClampedAndStepsAroundThePodium)
{
    struct Case {
        int opened;
        int shown;
        int delta;
        int next;
    };
    // Opening clamps the rank into 1 to 3, while stepping wraps around. Opened at 0 it shows 1,
    // and one step back leads to 3; opened at 7 it shows 3, and one step on leads to 1. The last
    // two rows step within the range.
    for (const Case& c : {Case{0, 1, -1, 3}, Case{7, 3, +1, 1}, Case{2, 2, -1, 1}, Case{1, 1, +1, 2}}) {
        ArenaMonumentPreviewDialog* preview = ArenaMonumentPreviewDialog::create(
            c.opened, [](const std::string&) { return nullptr; }, false);
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->rank(), c.shown) << c.opened;
        preview->changeRank(c.delta);
        EXPECT_EQ(preview->rank(), c.next) << c.opened << " " << c.delta;
    }
}

TEST_F(Monument, ShowsTheLeaderThenItsInspectionWithPetsAndRig)
{
    enter();
    // Held before the preview opens, so the time between the leader list and the inspection lasts
    // long enough to be checked. Set later, the answer could already have been drawn.
    hold("arena.inspect");
    ArenaMonumentPreviewDialog* preview = openPreview(1);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(power(preview), "0");
    ASSERT_TRUE(pump([&] { return !preview->leaders().empty(); }));
    const auto& leaders = preview->leaders();
    // Looks the leader up by rank, so the test does not depend on the order of the list. The
    // iterator points into the preview's own list and is read again after the inspection, so that
    // list must not be replaced in between.
    const auto first = std::find_if(leaders.begin(), leaders.end(), [](const auto& p) { return p.rank == 1; });
    ASSERT_NE(first, leaders.end());
    EXPECT_EQ(labelOf(preview->root(), "monument-name"), first->name);
    EXPECT_EQ(labelOf(preview->root(), "monument-clan"), "Không");
    EXPECT_EQ(power(preview), "0") << "no power before the inspection";
    EXPECT_EQ(preview->root()->getChildByName("monument-pet-slot-0"), nullptr);
    // Tried again every frame until something is released: the leaders can be on screen before the
    // inspection request has reached the server, and a single call would then find nothing held.
    ASSERT_TRUE(pump([&] { return server().admin().releaseHeld("arena.inspect") > 0; }));
    ASSERT_TRUE(loaded(preview));
    EXPECT_EQ(preview->inspection().profile.id, first->characterId);
    EXPECT_EQ(power(preview), std::to_string(preview->inspection().profile.power));
    EXPECT_NE(preview->root()->getChildByName("monument-pet-slot-0"), nullptr);
    EXPECT_NE(preview->root()->getChildByName("monument-character"), nullptr);
    EXPECT_EQ(transport->lastPayload("arena.inspect")["characterId"].GetInt64(), first->characterId);
    // A pet slot opens the pet card over the preview.
    auto* slot = dynamic_cast<cocos2d::ui::Layout*>(preview->root()->getChildByName("monument-pet-slot-0"));
    ASSERT_NE(slot, nullptr);
    preview->showPet(preview->inspection().profile.pets.front());
    cocos2d::Node* card = preview->getChildByName("pet-info-dialog");
    ASSERT_NE(card, nullptr);
    // The card and the chest dialog are both children of the preview; 1200 puts the card above the
    // chest's 1100.
    EXPECT_EQ(card->getLocalZOrder(), 1200);
}

TEST_F(Monument, AnInspectionOfAnEarlierSelectionIsDropped)
{
    enter();
    // Two leaders: the third rank has none, so stepping onto it asks nothing.
    answer("arena.monuments", 200,
           "{\"leaders\":[{\"characterId\":-1,\"name\":\"Hắc Long\",\"gender\":\"male\",\"rank\":1,"
           "\"level\":60,\"power\":90000},{\"characterId\":-2,\"name\":\"Bạch Hổ\",\"gender\":\"female\","
           "\"rank\":2,\"level\":58,\"power\":80000}]}");
    ArenaMonumentPreviewDialog* preview = openPreview(1);
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(loaded(preview));
    // Counted after the first rank has loaded, so the later asked + 1 stands for the second rank's
    // request alone.
    const size_t asked = transport->count("arena.inspect");
    // Placed after the first inspection has arrived; the hold lasts for one answer and would
    // otherwise be spent on rank 1.
    hold("arena.inspect");
    preview->changeRank(+1); // rank 2: its answer is held
    EXPECT_EQ(labelOf(preview->root(), "monument-name"), "Bạch Hổ");
    EXPECT_EQ(power(preview), "0");
    // The serial has to grow even on a step that asks nothing. Rank 3 sends no new request, so
    // only the changed selection can mark rank 2's answer as outdated.
    const uint64_t serial = preview->selectionSerial();
    preview->changeRank(+1); // rank 3: no leader
    EXPECT_GT(preview->selectionSerial(), serial);
    ASSERT_TRUE(pump([&] { return server().admin().releaseHeld("arena.inspect") > 0; }));
    ASSERT_TRUE(idle());
    // One more frame after the queue has emptied, since replies are read in a frame after their
    // delivery. The checks below would otherwise pass before the late answer had its chance to do
    // harm.
    harness.step(0.f);
    EXPECT_EQ(transport->count("arena.inspect"), asked + 1);
    EXPECT_EQ(preview->rank(), 3);
    EXPECT_FALSE(preview->inspectionLoaded()) << "the second rank's answer came late and was dropped";
    EXPECT_EQ(labelOf(preview->root(), "monument-name"), "...");
    EXPECT_EQ(power(preview), "0");
}

TEST_F(Monument, TheChestStateOnlyMovesForwardAndTheFooterRedrawsWhenItChanged)
{
    enter();
    answer("arena.monument.chests", 200, chestsBody(5, 40, 2, 0, 1));
    ArenaMonumentPreviewDialog* preview = openPreview(1);
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(loaded(preview));
    std::vector<float> xs;
    ASSERT_EQ(chestButtons(preview, &xs), 2u);
    // Two chests stand 145 apart. The positions are exact, so a change to the footer layout has to
    // be carried over here.
    EXPECT_EQ(xs, (std::vector<float>{268, 413}));

    struct Step {
        std::string body;
        int64_t revision;
        int firstCount;
        size_t buttons; // of rank 1, as the footer shows them
    };
    // The steps share one preview and build on each other, so their order matters. The second one
    // still expects 2 buttons although its count is 1: those were drawn for the first reply of
    // revision 5, and an equal revision does not redraw them. The third has a higher revision, so
    // count and buttons both drop to 0.
    for (const Step& step : {Step{chestsBody(4, 40, 3, 3, 3), 5, 2, 2}, // older: ignored
                             Step{chestsBody(5, 40, 1, 0, 0), 5, 1, 2}, // same: stored, not redrawn
                             Step{chestsBody(6, 40, 0, 0, 0), 6, 0, 0}}) { // newer: redrawn
        // An answer is used up by one request, so each step sets its own.
        answer("arena.monument.chests", 200, step.body);
        // Asked for directly instead of through the minute timer. pump does not move the clock, so
        // no timed refresh can slip in and take the prepared answer.
        preview->loadChests();
        ASSERT_TRUE(pump([&] { return !preview->loadingChests(); }));
        EXPECT_EQ(preview->chests().revision, step.revision);
        EXPECT_EQ(preview->chests().ranks.at(0).count, step.firstCount);
        EXPECT_EQ(chestButtons(preview), step.buttons);
    }
}

// A reply that comes while the dialog is off the scene is not shown, but it still ends the request:
// back on the scene the dialog asks again.
TEST_F(Monument, AChestReplyWhileAwayFromTheSceneStillEndsItsRequest)
{
    enter();
    ArenaMonumentPreviewDialog* preview = openPreview(1);
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(loaded(preview));
    const int64_t revision = preview->chests().revision;
    // The revision is 5 above the current one, so on the scene this reply would be taken. That it
    // leaves the state unchanged can then only come from the dialog being away, not from the reply
    // being too old.
    answer("arena.monument.chests", 200, chestsBody(revision + 5, 1, 1, 1, 1), 1, true);
    preview->loadChests();
    ASSERT_TRUE(preview->loadingChests());
    // removeFromParent gives up the scene's reference; without this one the dialog could be
    // destroyed before its reply arrives.
    preview->retain();
    preview->removeFromParent();
    ASSERT_TRUE(pump([&] { return server().admin().releaseHeld("arena.monument.chests") > 0; }));
    ASSERT_TRUE(idle());
    EXPECT_FALSE(preview->loadingChests());
    EXPECT_EQ(preview->chests().revision, revision) << "not taken while away";
    // Counted before the dialog goes back, because returning to the scene is what sends the next
    // request. The prepared answer is spent by then, so the server's handler replies.
    const size_t asked = transport->count("arena.monument.chests");
    scene->addChild(preview, 300);
    // Only after addChild, when the scene holds its own reference again.
    preview->release();
    ASSERT_TRUE(loaded(preview));
    EXPECT_EQ(transport->count("arena.monument.chests"), asked + 1);
}

TEST_F(Monument, TheDailyRefreshRunsEveryMinuteUntilTheDialogCloses)
{
    enter();
    ArenaMonumentPreviewDialog* preview = openPreview(2);
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(loaded(preview));
    const size_t asked = transport->count("arena.monument.chests");
    // With the 0.3 seconds from openPreview the clock has moved 60.3 seconds since the preview was
    // shown: past one minute and short of two, hence exactly one refresh.
    harness.advance(60.f);
    ASSERT_TRUE(idle());
    EXPECT_EQ(transport->count("arena.monument.chests"), asked + 1);
    preview->dismiss(nullptr);
    // A full minute after closing, so a timer that was still running would raise the count.
    harness.advance(60.f);
    ASSERT_TRUE(idle());
    EXPECT_EQ(transport->count("arena.monument.chests"), asked + 1);
    EXPECT_EQ(scene->getChildByName(ArenaMonumentPreviewDialog::kNodeName), nullptr);
}

TEST_F(Monument, AClaimClosesTheChestThenAnnouncesItsRewards)
{
    enter();
    ArenaMonumentPreviewDialog* preview = openPreview(1);
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(loaded(preview));
    const int before = preview->chests().ranks.at(0).count;
    // The test needs a chest to claim, and the checks below expect one less than this count.
    ASSERT_GT(before, 0);
    preview->showChest();
    auto* chest = dynamic_cast<ArenaMonumentChestDialog*>(preview->getChildByName(ArenaMonumentChestDialog::kNodeName));
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(chest->getLocalZOrder(), 1100);
    harness.advance(0.3f);
    // The chest leaves its parent when it has closed, and getParent is still read from it after
    // that.
    chest->retain();
    chest->claim();
    chest->claim(); // once
    EXPECT_TRUE(chest->pending());
    EXPECT_NE(chest->getChildByName(ArenaMonumentChestDialog::kWaitingName), nullptr);
    // These frames do not move the clock, so the chest has begun to close but cannot finish. That
    // makes the moment between the claim's answer and the announcement visible to the checks
    // below.
    ASSERT_TRUE(pump([&] { return !preview->claiming(); }));
    EXPECT_EQ(transport->count("arena.monument.claim"), 1u);
    EXPECT_TRUE(chest->isClosing());
    EXPECT_EQ(scene->getChildByName(ui::RewardStream::kNodeName), nullptr) << "not before the chest has gone";
    // Now the clock moves and the closing runs to its end, which is what lets the rewards appear
    // on the scene.
    harness.advance(0.5f);
    EXPECT_EQ(chest->getParent(), nullptr);
    chest->release();
    EXPECT_NE(scene->getChildByName(ui::RewardStream::kNodeName), nullptr);
    EXPECT_EQ(preview->chests().ranks.at(0).count, before - 1);
    EXPECT_EQ(chestButtons(preview), static_cast<size_t>(before - 1));
}

TEST_F(Monument, AFailedClaimKeepsTheChestOpenAndReadsTheStateAgain)
{
    enter();
    ArenaMonumentPreviewDialog* preview = openPreview(1);
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(loaded(preview));
    preview->showChest();
    auto* chest = dynamic_cast<ArenaMonumentChestDialog*>(preview->getChildByName(ArenaMonumentChestDialog::kNodeName));
    ASSERT_NE(chest, nullptr);
    harness.advance(0.3f);
    const size_t asked = transport->count("arena.monument.chests");
    fail("arena.monument.claim", 409, "ARENA_MONUMENT_STATE_INVALID");
    chest->claim();
    // The failed claim is followed by a new read of the chest state, so all three conditions are
    // needed: the end of the claim alone would come too early for the request count below.
    ASSERT_TRUE(pump([&] { return !preview->claiming() && !preview->loadingChests() && idle(); }));
    EXPECT_EQ(toastText(), network::ApiError::withCode("ARENA_MONUMENT_STATE_INVALID").displayMessage());
    // The chest can be used again after the failure: no longer pending, its button enabled and the
    // waiting overlay gone.
    EXPECT_FALSE(chest->pending());
    EXPECT_FALSE(chest->isClosing());
    ASSERT_NE(chest->claimButton(), nullptr);
    EXPECT_TRUE(chest->claimButton()->isEnabled());
    EXPECT_EQ(chest->getChildByName(ArenaMonumentChestDialog::kWaitingName), nullptr);
    EXPECT_EQ(transport->count("arena.monument.chests"), asked + 1);
}

// Neither answer is the server's own: nothing was claimed, and the state is read again.
TEST_F(Monument, AClaimThatFailsOrCannotBeReadEndsWithTheServersChestState)
{
    enter();
    // The first answer is a refusal with a code; the second reports success, but its body is an
    // array where an object is expected.
    for (const auto& [status, body] :
         std::vector<std::pair<int, std::string>>{{500, "{\"code\":\"SERVER_ERROR\"}"}, {200, "[1]"}}) {
        ArenaMonumentPreviewDialog* preview = openPreview(1);
        ASSERT_NE(preview, nullptr);
        ASSERT_TRUE(loaded(preview));
        const int before = preview->chests().ranks.at(0).count;
        const size_t asked = transport->count("arena.monument.chests");
        preview->showChest();
        auto* chest =
            dynamic_cast<ArenaMonumentChestDialog*>(preview->getChildByName(ArenaMonumentChestDialog::kNodeName));
        ASSERT_NE(chest, nullptr);
        harness.advance(0.3f);
        answer("arena.monument.claim", status, body);
        chest->retain();
        chest->claim();
        ASSERT_TRUE(pump([&] { return !preview->claiming() && !preview->loadingChests() && idle(); })) << body;
        EXPECT_EQ(transport->count("arena.monument.chests"), asked + 1) << body;
        EXPECT_GE(preview->chests().revision, 1) << body;
        // Had the preview lowered its count without a valid answer, it would show before - 1 here.
        // The re-read brings the server's count, and the buttons have to agree with it.
        EXPECT_EQ(preview->chests().ranks.at(0).count, before) << body;
        EXPECT_EQ(chestButtons(preview), static_cast<size_t>(before)) << body;
        EXPECT_FALSE(chest->isClosing()) << body;
        EXPECT_FALSE(chest->pending()) << body;
        chest->release();
        // Closed, with time to leave the scene, so the next round starts with a single preview.
        preview->dismiss(nullptr);
        harness.advance(0.5f);
    }
}

TEST_F(Monument, FailedAndUnreadableRepliesAreToasts)
{
    enter();
    for (const char* address : {"arena.monuments", "arena.inspect", "arena.monument.chests"}) {
        for (const auto& [status, body, code] : std::vector<std::tuple<int, std::string, std::string>>{
                 {500, "{\"code\":\"SERVER_ERROR\"}", "SERVER_ERROR"}, {200, "[1]", "INVALID_PAYLOAD"}}) {
            // Set before opening, since the preview sends its requests as part of being shown.
            answer(address, status, body);
            ArenaMonumentPreviewDialog* preview = openPreview(1);
            ASSERT_NE(preview, nullptr);
            // loaded() does not fit here: when the leader list or the inspection fails, no
            // inspection ever arrives.
            ASSERT_TRUE(pump([&] { return idle() && !preview->loadingChests(); }));
            harness.step(0.f);
            EXPECT_EQ(toastText(), network::ApiError::withCode(code).displayMessage()) << address << " " << body;
            server().admin().clearFaults();
            preview->dismiss(nullptr);
            harness.advance(0.5f);
            // Removes the toast so that the next round cannot read the text left by this one.
            ui::GameNotification::dismiss(scene);
        }
    }
}

TEST_F(Monument, ClosingWhileTheInspectionIsOnItsWayShowsNothing)
{
    enter();
    answer("arena.inspect", 500, "{\"code\":\"SERVER_ERROR\"}", 1, true); // a failure, held
    ArenaMonumentPreviewDialog* preview = openPreview(1);
    ASSERT_NE(preview, nullptr);
    // The inspection asks for a leader's character, so the leaders have to be there before its
    // request can be on the way.
    ASSERT_TRUE(pump([&] { return !preview->leaders().empty(); }));
    preview->retain();
    preview->dismiss(nullptr);
    // Released only after dismiss, so the failure reaches a preview that is already closing. It
    // must neither count as an inspection nor raise a toast.
    ASSERT_TRUE(pump([&] { return server().admin().releaseHeld("arena.inspect") > 0; }));
    ASSERT_TRUE(idle());
    harness.advance(0.5f);
    EXPECT_FALSE(preview->inspectionLoaded());
    EXPECT_EQ(toastText(), "");
    preview->release();
}

TEST_F(Monument, TheBackKeyClosesTheShopBeforeThePreview)
{
    enter();
    ArenaMonumentPreviewDialog* preview = openPreview(1);
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(loaded(preview));
    memory::SafeRef<ArenaMonumentPreviewDialog> keep(preview); // read after it has closed
    preview->openShop();
    auto* honorShop = dynamic_cast<shop::ShopDialog*>(preview->getChildByName(ArenaMonumentPreviewDialog::kShopName));
    ASSERT_NE(honorShop, nullptr);
    ASSERT_TRUE(idle());
    harness.advance(0.3f);
    const auto back = [&] {
        harness.keyPressed(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE);
        harness.keyReleased(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE);
    };
    back();
    EXPECT_TRUE(honorShop->closing());
    EXPECT_FALSE(preview->closing()) << "only the topmost layer closes";
    // Gives the shop time to leave the tree; the second press then finds the preview as the
    // topmost layer.
    harness.advance(0.5f);
    EXPECT_EQ(preview->getChildByName(ArenaMonumentPreviewDialog::kShopName), nullptr);
    back();
    EXPECT_TRUE(preview->closing());
    harness.advance(0.5f);
}

TEST_F(Monument, TheChestStripCentresAFewRewardsAndScrollsMany)
{
    struct Case {
        size_t rewards;
        float innerWidth;
        float firstX;
        bool bounces;
    };
    // One reward sits at 277, half of the 554 wide strip, and there is nothing to scroll. Six
    // rewards need 654, more than 554, so the row starts near the left edge at 44.5 and the strip
    // bounces.
    for (const Case& c : {Case{1, 554, 277, false}, Case{6, 654, 44.5f, true}}) {
        std::vector<network::TrialTowerReward> rewards(c.rewards);
        // Only the first reward gets a type and a template; the others keep their defaults, so the
        // strip also has to lay out rewards that carry no data. The quantity is never set, hence
        // the "x0" below.
        rewards[0].rewardType = "Pet";
        rewards[0].templateId = 1001;
        ArenaMonumentChestDialog* chest = ArenaMonumentChestDialog::create(rewards, nullptr, nullptr);
        ASSERT_NE(chest, nullptr);
        cocos2d::ui::ScrollView* strip = chest->strip();
        EXPECT_FLOAT_EQ(strip->getInnerContainerSize().width, c.innerWidth);
        EXPECT_EQ(strip->isBounceEnabled(), c.bounces);
        cocos2d::Node* first = strip->getInnerContainer()->getChildByName("monument-chest-reward-0");
        ASSERT_NE(first, nullptr);
        EXPECT_FLOAT_EQ(first->getPositionX(), c.firstX);
        EXPECT_EQ(labelOf(strip, "monument-chest-quantity-0"), "x0");
    }
}

TEST_F(Monument, ClosingAPendingChestRemovesItsOverlayAndIgnoresTheOpenerAfterwards)
{
    // The chest stands alone here, with a plain counter in place of the preview. Nothing answers
    // the claim, so it stays pending until the test closes it.
    int claims = 0;
    ArenaMonumentChestDialog* chest = ArenaMonumentChestDialog::create(
        {network::TrialTowerReward()}, [&] { ++claims; }, nullptr);
    ASSERT_NE(chest, nullptr);
    chest->show(scene, 1100);
    harness.advance(0.3f);
    chest->retain();
    chest->claim();
    EXPECT_EQ(claims, 1);
    chest->dismiss(nullptr);
    // Checked without moving the clock: the overlay goes as soon as closing begins, not at its
    // end.
    EXPECT_EQ(chest->getChildByName(ArenaMonumentChestDialog::kWaitingName), nullptr);
    // Stands for an opener whose answer comes after the chest was closed. The call must change
    // nothing, so the claim button stays disabled too.
    chest->setPending(false);
    EXPECT_TRUE(chest->pending()) << "a closing chest no longer changes";
    EXPECT_FALSE(chest->claimButton()->isEnabled());
    harness.advance(0.5f);
    chest->release();
}

// --- The stand-in's answers ---

TEST_F(Monument, TheInspectedCardCarriesTheArenaRankAndTheAdventureStars)
{
    const network::CharacterProfile own = enter();
    // One cleared stage with 2 stars, written after enter() because the row needs the new
    // character's id. The card is expected to show the sum of these stars.
    write([&](server::db::Transaction& tx) {
        tx.exec("INSERT INTO adventure_clears (character_id, stage_mode_id, stage_id, map_id, best_stars, clears,"
                " first_cleared_at) VALUES (?1, 101011, 10101, 101, 2, 1, 0)",
                own.id);
        return 0;
    });
    ArenaDialog* arena = open(own); // enters the ranking
    ASSERT_NE(arena, nullptr);
    const int32_t ownRank = arena->view().ownRank;
    // The player's own card and that of character -1, which leads the ranking that SetUp left to
    // the bots. The own card has to show the rank from the arena view and 2 stars, the other rank
    // 1 and 0 stars.
    for (int64_t id : {own.id, static_cast<int64_t>(-1)}) {
        bool done = false;
        network::CharacterInspection card;
        api().inspectCharacter(
            id,
            [&](bool ok, const network::CharacterInspection& c, const network::ApiError& e) {
                EXPECT_TRUE(ok) << e.code;
                card = c;
                done = true;
            },
            true);
        ASSERT_TRUE(pump([&] { return done; }));
        const rapidjson::Document payload = transport->lastPayload("arena.inspect");
        EXPECT_EQ(payload["characterId"].GetInt64(), id);
        // The account is the asking player's in both rounds, while the character is the one being
        // looked at.
        EXPECT_EQ(payload["accountId"].GetInt64(), own.accountId);
        EXPECT_EQ(card.profile.arenaRank, id == own.id ? ownRank : 1) << id;
        EXPECT_EQ(card.profile.sumStarAdventure, id == own.id ? 2 : 0) << id;
        EXPECT_EQ(card.profile.clanId, 0);
        EXPECT_EQ(card.clanName, "");
        EXPECT_FALSE(card.profile.armatureAssetUrl.empty()) << id;
    }
}

TEST_F(Monument, AChestIsClaimedOnceForOneRevision)
{
    const network::CharacterProfile own = enter();
    network::ArenaMonumentChests state;
    bool done = false;
    // Rank 0, revision 0 and false make this a plain read; it supplies the revision that the
    // claims below have to name.
    api().arenaMonumentChests(own.accountId, 0, 0, false, [&](bool ok, const auto& c, const auto& e) {
        EXPECT_TRUE(ok) << e.code;
        state = c;
        done = true;
    });
    ASSERT_TRUE(pump([&] { return done; }));
    std::vector<std::string> outcomes;
    for (int i = 0; i < 2; ++i) {
        done = false;
        // Both rounds send the revision read at the start. The first claim moves the state on, so
        // the second names an outdated revision and is refused.
        api().arenaMonumentChests(own.accountId, 2, state.revision, true, [&](bool ok, const auto& c, const auto& e) {
            outcomes.push_back(ok ? "ok " + std::to_string(c.ranks.at(1).count) : e.code);
            done = true;
        });
        ASSERT_TRUE(pump([&] { return done; }));
    }
    // at(1) is rank 2, the claimed one. If it held 3 chests at first, the outcomes are "ok 2" and
    // then the refusal code.
    EXPECT_EQ(outcomes,
              (std::vector<std::string>{"ok " + std::to_string(state.ranks.at(1).count - 1),
                                        "ARENA_MONUMENT_STATE_INVALID"}));
}

} // namespace
} // namespace qarn::arena
