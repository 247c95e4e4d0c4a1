// The treasure hunt: its geometry and texts, the tabs, tray pages and fragment ring drawn from a
// profile, the immunity clock on a stepped clock, and against the stand-in the state load, stale
// replies, composing with its reveal and each refusal, and the immunity tokens.
#include "ChallengeFixture.h"

#include <limits>

#include "features/challenges/TreasureFragmentInfoDialog.h"
#include "features/challenges/TreasureHuntDialog.h"
#include "features/challenges/TreasureHuntVisuals.h"
#include "ui/ItemQuantityDialog.h"

namespace challengetest {
namespace {

using qarn::challenge::TreasureHuntDialog;
using qarn::challenge::TreasureHuntTab;
namespace huntVisual = qarn::challenge::visual;

TEST(TreasureHuntGeometry, FragmentRings)
{
    struct Case {
        int count;
        std::vector<cocos2d::Vec2> positions;
    };
    // Three to six fragments have their own layouts, starting at the top and going clockwise. A
    // count of 2 uses the triangle of three, and 9 uses the six places of the hexagon, so counts
    // outside the range fall back to the nearest layout. The values are rounded, hence the
    // tolerance of 0.06.
    const Case cases[] = {
        {3, {{0, 150}, {152.4f, -75}, {-152.4f, -75}}},
        {2, {{0, 150}, {152.4f, -75}, {-152.4f, -75}}},
        {4, {{0, 145}, {155, 0}, {0, -145}, {-155, 0}}},
        {5, {{0, 150}, {152.2f, 46.4f}, {94.0f, -131.4f}, {-94.0f, -131.4f}, {-152.2f, 46.4f}}},
        {6, {{0, 150}, {152.4f, 75}, {152.4f, -55}, {0, -136}, {-152.4f, -55}, {-152.4f, 75}}},
        {9, {{0, 150}, {152.4f, 75}, {152.4f, -55}, {0, -136}, {-152.4f, -55}, {-152.4f, 75}}},
    };
    for (const Case& c : cases) {
        for (size_t i = 0; i < c.positions.size(); ++i) {
            const cocos2d::Vec2 p = huntVisual::fragmentSlotPosition(c.count, static_cast<int32_t>(i));
            EXPECT_NEAR(p.x, c.positions[i].x, 0.06f) << c.count << "/" << i;
            EXPECT_NEAR(p.y, c.positions[i].y, 0.06f) << c.count << "/" << i;
        }
    }
    // Index 7 in a ring of four becomes 3, the last place, at the left.
    EXPECT_EQ(huntVisual::fragmentSlotPosition(4, 7), cocos2d::Vec2(-155, 0)) << "the index is clamped";
}

TEST(TreasureHuntGeometry, TrayPagesFramesAndTexts)
{
    // Eight sets fill a page and the division rounds up: 9 needs 2 pages, 17 needs 3. Zero and
    // negative counts still give one page, so an empty tab has a page to show.
    for (auto [count, pages] : {std::pair{0, 1}, {-2, 1}, {1, 1}, {8, 1}, {9, 2}, {17, 3}})
        EXPECT_EQ(huntVisual::trayPageCount(count), pages) << count;
    // The first and the eighth slot lie 336 to either side of the middle, 672 apart over seven
    // steps.
    EXPECT_FLOAT_EQ(huntVisual::traySlotX(0), -336);
    EXPECT_FLOAT_EQ(huntVisual::traySlotX(7), 336);
    // The empty rank at the end gets the frame of rank C, so an unranked set is still drawn with a
    // frame.
    for (auto [rank, frame] : {std::pair{"D", "img2067"}, {"C", "img2068"}, {"B", "img2069"}, {"A", "img2070"},
                               {"S", "img2071"}, {"SS", "img2072"}, {"SSS", "img2073"}, {"", "img2068"}})
        EXPECT_EQ(huntVisual::rankFrameAsset(rank), std::string("/assets/imgs/") + frame + ".bin") << rank;
    EXPECT_EQ(huntVisual::tabTextAsset(true, true), "/assets/imgs/img5740.bin");
    EXPECT_EQ(huntVisual::tabTextAsset(false, false), "/assets/imgs/img5743.bin");
    EXPECT_EQ(huntVisual::artifactIconPath(5808), "/assets/icons/580800.bin");
    // Fractions round up, so the clock does not reach zero while time is left: 3725.2 becomes 3726
    // s, which is 1 h 2 min 6 s, and 59.01 becomes a full minute. Hours run on past 24 and past
    // two digits, and negative time prints as zero.
    for (auto [seconds, text] : {std::pair{0.0, "00:00:00"}, {3725.2, "01:02:06"}, {360000.0, "100:00:00"},
                                 {59.01, "00:01:00"}, {-4.0, "00:00:00"}})
        EXPECT_EQ(huntVisual::immunityClockText(seconds, false), text) << seconds;
    // While a sync is pending the waiting text replaces the clock, even with an hour left.
    EXPECT_EQ(huntVisual::immunityClockText(3600, true), "Chờ đồng bộ");
}

// Seconds no 64-bit count holds (a corrupt or hostile reply) print zero or the largest clock,
// never what an out-of-range conversion happens to give.
TEST(TreasureHuntGeometry, ImmunityClockOfHostileSeconds)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Comes from 9223372036854774784 s, the largest double below 2 to the power 63. Taking off
    // 2562047788015215 hours, or 9223372036854774000 s, leaves 784 s, which is 13 min 4 s.
    const char* const most = "2562047788015215:13:04";
    // NaN fails every ordered comparison, so a plain range check could let it through; both signs
    // of it must print zero. The smallest positive double still rounds up to one second.
    // 9223372036854775808 is the first value that a signed 64-bit count cannot hold, so from there
    // on the cap applies, infinity included.
    const std::pair<double, const char*> cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), "00:00:00"},
        {-std::numeric_limits<double>::quiet_NaN(), "00:00:00"},
        {-inf, "00:00:00"},
        {-1e300, "00:00:00"},
        {std::numeric_limits<double>::denorm_min(), "00:00:01"},
        {9223372036854774784.0, most},
        {9223372036854775808.0, most},
        {1e19, most},
        {std::numeric_limits<double>::max(), most},
        {inf, most},
    };
    for (auto [seconds, text] : cases)
        EXPECT_EQ(huntVisual::immunityClockText(seconds, false), text) << seconds;
}

// A profile whose block lists `amulets` sets of 5708's shape and `wings` of 5808's, held k of
// fragment k; `accountId` 0 keeps the dialog from asking the server.
CharacterProfile madeProfile(int amulets, int wings, int fragments = 4, int64_t immunity = 0, int tokens = 0)
{
    CharacterProfile p;
    p.hasTreasureHuntState = true;
    p.treasureHuntStateReadAt = std::chrono::steady_clock::now();
    p.treasureHuntState.immuneRemainingSeconds = immunity;
    qarn::network::CharacterInventoryBag bag;
    bag.type = "treasurefragment";
    bag.maxSlots = 500;
    for (int i = 0; i < amulets + wings; ++i) {
        qarn::network::TreasureHuntArtifact a;
        // The index runs through amulets and wings together, which keeps the ids apart: with one
        // amulet and one wing they are 5708 and 5808 + 1000 = 6808.
        a.templateId = (i < amulets ? 5708 : 5808) + 1000 * i;
        a.equipSlot = i < amulets ? 5 : 6;
        a.name = "Bảo " + std::to_string(i);
        a.rank = "S";
        a.rankId = 5;
        for (int k = 1; k <= fragments; ++k) {
            a.fragments.push_back({a.templateId * 100 + k, 0, "Mảnh " + std::to_string(k)});
            qarn::network::CharacterInventoryItem item;
            item.templateId = a.templateId * 100 + k;
            item.type = 9;
            item.quantity = k;
            bag.items.push_back(item);
        }
        p.treasureHuntState.artifacts.push_back(a);
    }
    qarn::network::CharacterInventoryBag props;
    props.type = "props";
    // With no tokens there is no row at all, so the dialog has to cope with a props bag that is
    // empty.
    if (tokens > 0) {
        qarn::network::CharacterInventoryItem token;
        token.templateId = 1009;
        token.type = 3;
        token.quantity = tokens;
        props.items.push_back(token);
    }
    // The fragment bag is second, and tests reach it as inventories[1]. Its rows follow the sets,
    // so with four fragments the second set starts at items[4].
    p.inventories = {props, bag};
    return p;
}

// Opens the dialog with a clock and a pending flag that the test controls, and reads the result
// from the dialog's named nodes. The pointer hunt refers to the dialog opened last.
class HuntTest : public ChallengeTest {
protected:
    TreasureHuntDialog* open(const CharacterProfile& profile)
    {
        hunt = keep(TreasureHuntDialog::create(profile, {}));
        // ASSERT_NE cannot be used in a function that returns a value, so the failure is recorded
        // here and null returned; callers assert on the result to stop.
        EXPECT_NE(hunt, nullptr);
        if (!hunt)
            return nullptr;
        // Both sources read members of the fixture, so a test moves the dialog's time by changing
        // clock. They are set before present, which makes the first text depend on them too.
        hunt->setClockSources([this] { return clock; }, [this] { return pending; });
        scene->addChild(hunt, 150);
        hunt->present([this] { ++closed; });
        advance(0.3f);
        return hunt;
    }
    int filledTraySlots() const { return countNamed(hunt->tray(), "treasure-item-slot"); }
    int emptyTraySlots() const { return countNamed(hunt->tray(), "treasure-empty-slot"); }
    std::vector<std::string> fragmentCounts() const
    {
        // Counts come in the order of the ring's children and are read from their labels, so they
        // show what was drawn and not what the state holds.
        std::vector<std::string> counts;
        for (cocos2d::Node* slot : hunt->fragments()->getChildren())
            counts.push_back(labelText(findNamed(slot, "badge-count")));
        return counts;
    }
    // Steps until the waiting overlay is gone and the reveal, if any, has started or been skipped.
    bool composeAndWait()
    {
        hunt->onSynthesizeClicked();
        EXPECT_NE(hunt->getChildByName(TreasureHuntDialog::kSynthesisWaiting), nullptr);
        // Its completion may start a load that a test holds back: that ends the wait too.
        auto done = [this] { return !hunt->getChildByName(TreasureHuntDialog::kSynthesisWaiting); };
        // Time advances in two ways here. pump lets the real server's reply arrive while a request
        // is in flight, and step moves the animation clock by one frame. The sum of the steps is
        // limited to 10 s of stepped time, and the last check catches an overlay that went away in
        // the final step.
        for (float t = 0; t < 10.f; t += 1.f / 30) {
            if (done())
                return true;
            pump([&] { return !api().requestQueue().inFlight() || done(); }, std::chrono::seconds(5));
            harness.step(1.f / 30);
        }
        return done();
    }

    TreasureHuntDialog* hunt = nullptr;
    // Read once at the start and then changed only by the tests, so real time passing does not
    // move the countdown.
    TreasureHuntDialog::Clock::time_point clock = TreasureHuntDialog::Clock::now();
    // The answer to the dialog's second source: true makes the clock label show the waiting text.
    bool pending = false;
    int closed = 0;
};

TEST_F(HuntTest, TabsListTheirSetsAndTheTrayPages)
{
    struct Case {
        int amulets;
        int pages;
        int filledOnLast;
    };
    // No amulets still gives one page with eight empty slots, 8 fill a page exactly, and 9 put a
    // single set on a second page with seven empty slots beside it.
    for (const Case& c : {Case{0, 1, 0}, Case{8, 1, 8}, Case{9, 2, 1}}) {
        ASSERT_NE(open(madeProfile(c.amulets, 1)), nullptr);
        EXPECT_TRUE(hunt->loaded());
        EXPECT_EQ(hunt->tab(), TreasureHuntTab::Amulet);
        EXPECT_EQ(hunt->pageTotal(), c.pages) << c.amulets;
        EXPECT_EQ(hunt->leftArrowItem()->isVisible(), false);
        // Arrows show where there is a page to go to: none on the left at first, and on the right
        // only with more than one page.
        EXPECT_EQ(hunt->rightArrowItem()->isVisible(), c.pages > 1);
        if (c.pages > 1) {
            hunt->rightArrowItem()->activate();
            EXPECT_EQ(hunt->page(), 1);
            EXPECT_TRUE(hunt->leftArrowItem()->isVisible());
            EXPECT_FALSE(hunt->rightArrowItem()->isVisible());
            EXPECT_EQ(countNamed(hunt->tray(), "slot-selection"), 0) << "the selection is on the first page";
        }
        EXPECT_EQ(filledTraySlots(), c.filledOnLast) << c.amulets;
        EXPECT_EQ(emptyTraySlots(), 8 - c.filledOnLast) << c.amulets;
        EXPECT_EQ(hunt->centre()->isVisible(), c.amulets > 0);
        EXPECT_EQ(hunt->emptyLabel()->isVisible(), c.amulets == 0);
        if (c.amulets == 0) {
            EXPECT_EQ(labelText(hunt->emptyLabel()), "Chưa mở bộ mảnh nào trong mục này.");
        }
        // From the second page of amulets the switch must return to page 0, because the single
        // wing has no second page and would be out of sight.
        hunt->switchTab(TreasureHuntTab::Wing);
        EXPECT_EQ(hunt->currentList().size(), 1u);
        EXPECT_EQ(hunt->page(), 0);
        EXPECT_EQ(filledTraySlots(), 1);
        // The next case opens another dialog on the same scene, so the old one is taken off first.
        hunt->removeFromParent();
    }
}

TEST_F(HuntTest, TheSelectedTreasureStandsInTheCentreWithItsFragments)
{
    ASSERT_NE(open(madeProfile(2, 0)), nullptr);
    EXPECT_EQ(labelText(hunt->nameText()), "Bảo 0");
    EXPECT_EQ(fragmentCounts(), (std::vector<std::string>{"1", "2", "3", "4"}));
    // The second of four fragments stands at the right of the ring, matching the geometry checked
    // above for index 1.
    EXPECT_EQ(hunt->fragments()->getChildren().at(1)->getPosition(), cocos2d::Vec2(155, 0));
    hunt->selectItem(1);
    EXPECT_EQ(labelText(hunt->nameText()), "Bảo 1");
    EXPECT_EQ(countNamed(hunt->tray(), "slot-selection"), 1);
    // Only counts move: the open treasure, the tray page and the selection stay.
    CharacterProfile moved = madeProfile(2, 0);
    moved.inventories[1].items[4].quantity = 9; // fragment 1 of the second set
    // The sets are the same as before, so the dialog updates the counts in place; a rebuild that
    // reset the selection would show set 0 again.
    hunt->setProfile(moved);
    EXPECT_EQ(hunt->selected(), 1);
    EXPECT_EQ(fragmentCounts(), (std::vector<std::string>{"9", "2", "3", "4"}));
    // Another list of sets: rebuilt, the selection kept by treasure.
    CharacterProfile more = madeProfile(3, 0);
    // The list now holds 7708, 6708 and 5708, in that order. The treasure selected before was
    // 6708, and it must still be the one selected after the rebuild.
    std::swap(more.treasureHuntState.artifacts[0], more.treasureHuntState.artifacts[2]);
    hunt->setProfile(more);
    EXPECT_EQ(hunt->currentList().size(), 3u);
    EXPECT_EQ(hunt->currentList()[hunt->selected()].templateId, 5708 + 1000);
}

TEST_F(HuntTest, TheStoreFeedsItsOwnCharacterOnly)
{
    CharacterProfile mine = madeProfile(1, 0);
    mine.id = 41;
    mine.accountId = -7; // never asked for on the server
    ASSERT_NE(open(mine), nullptr);
    // The node's address is kept to tell an update in place from a redraw: rebuilding the ring
    // would put a new node at this place.
    cocos2d::Node* firstSlot = hunt->fragments()->getChildren().at(0);
    auto& store = qarn::store::PlayerDataStore::instance();
    CharacterProfile rested = mine;
    // Will is not part of what the dialog draws, so publishing it must not touch the ring, through
    // either of the two store calls.
    rested.willCurrent = 33;
    store.setProfile(rested);
    store.updateResources(rested);
    EXPECT_EQ(hunt->fragments()->getChildren().at(0), firstSlot) << "no redraw for a resource change";
    CharacterProfile other = madeProfile(2, 0);
    // The id alone separates this profile from the open one. It lists two sets, so if it were
    // taken the list size would become 2.
    other.id = 42;
    other.accountId = -7;
    store.setProfile(other);
    EXPECT_EQ(hunt->currentList().size(), 1u) << "another character is ignored";
    CharacterProfile moved = mine;
    // The same character with a changed bag is the counterpart: here the update has to come
    // through to the drawn counts.
    moved.inventories[1].items[0].quantity = 7;
    store.setProfile(moved);
    EXPECT_EQ(fragmentCounts(), (std::vector<std::string>{"7", "2", "3", "4"}));
}

TEST_F(HuntTest, TheImmunityClockCountsDownOnItsOwnClock)
{
    ASSERT_NE(open(madeProfile(1, 0, 3, 100)), nullptr);
    EXPECT_EQ(labelText(hunt->clockLabel()), "00:01:40");
    // 100 s less 30.5 s leaves 69.5 s, which rounds up to 70 and reads 00:01:10. The label changes
    // when it is refreshed, not when the clock moves.
    clock += std::chrono::milliseconds(30500);
    hunt->refreshImmunityClock();
    EXPECT_EQ(labelText(hunt->clockLabel()), "00:01:10");
    pending = true;
    // These ten seconds pass while the label shows the waiting text. They are not added back
    // afterwards: 59.5 s remain, which rounds up to one minute.
    clock += std::chrono::seconds(10);
    hunt->refreshImmunityClock();
    EXPECT_EQ(labelText(hunt->clockLabel()), "Chờ đồng bộ");
    pending = false;
    hunt->refreshImmunityClock();
    EXPECT_EQ(labelText(hunt->clockLabel()), "00:01:00") << "the time that passed meanwhile is gone";
    // Runs far past the end of the immunity, so the label must stop at zero. Nothing calls the
    // refresh by hand this time; the dialog's own timer has to do it.
    clock += std::chrono::seconds(500);
    advance(1.1f); // the dialog's own 1 s step
    EXPECT_EQ(labelText(hunt->clockLabel()), "00:00:00");
}

TEST_F(HuntTest, ImmunityTokensNeedAToken)
{
    ASSERT_NE(open(madeProfile(1, 0)), nullptr);
    hunt->onImmunityClicked();
    // One frame is stepped before the toast is read.
    harness.step();
    EXPECT_EQ(toastText(), "Bạn chưa có Miễn chiến bài.");
    EXPECT_EQ(hunt->getChildByName(TreasureHuntDialog::kImmunitySelect), nullptr);
    // Without tokens no selector opens; the dialog is replaced by one whose profile holds 12000,
    // more than the cap.
    hunt->removeFromParent();
    ASSERT_NE(open(madeProfile(1, 0, 3, 0, 12000)), nullptr);
    // The cap of 9999 applies to the count and is also the most the selector offers.
    EXPECT_EQ(hunt->immunityTokens(), 9999);
    hunt->onImmunityClicked();
    auto* select =
        dynamic_cast<qarn::ui::ItemQuantityDialog*>(hunt->getChildByName(TreasureHuntDialog::kImmunitySelect));
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->params().maxQuantity, 9999);
    EXPECT_EQ(select->params().itemTemplateId, 1009);
    EXPECT_EQ(select->params().confirmText, "Dùng");
    // Clicking again while the selector is open must not put a second one on top.
    hunt->onImmunityClicked();
    EXPECT_EQ(countNamed(hunt, TreasureHuntDialog::kImmunitySelect), 1);
}

TEST_F(HuntTest, AFragmentTapAndTheReturnRefresh)
{
    CharacterProfile withWill = madeProfile(1, 0);
    withWill.willCurrent = 17;
    withWill.willMax = 60;
    ASSERT_NE(open(withWill), nullptr);
    const auto& item = hunt->currentList()[0];
    hunt->onFragmentClicked(item.fragments[1]);
    auto* info = dynamic_cast<qarn::ui::TreasureFragmentInfoDialog*>(hunt->getChildByName(TreasureHuntDialog::kFragmentInfo));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getLocalZOrder(), 100);
    EXPECT_EQ(info->data().kind, 0);
    EXPECT_EQ(info->data().fragmentId, item.fragments[1].templateId);
    // With template id 5708 the treasure id is 570800; passing 5708 here would name a different
    // thing to the robbery, which gets the same pair in its context.
    EXPECT_EQ(info->data().artifactId, item.templateId * 100) << "the treasure id, not its template id";
    EXPECT_EQ(info->robberyContext().fragmentId, item.fragments[1].templateId);
    EXPECT_EQ(info->robberyContext().artifactId, item.templateId * 100);
    EXPECT_EQ(info->robberyContext().willCurrent, 17);
    EXPECT_EQ(info->robberyContext().willMax, 60);
    // Tapping another fragment while the information is open leaves the first one in place and
    // adds no second.
    hunt->onFragmentClicked(item.fragments[0]);
    EXPECT_EQ(countNamed(hunt, TreasureHuntDialog::kFragmentInfo), 1);
    // The committed profile is read on the next frame after the information closes.
    enterWithCharacter();
    info->dismiss();
    ASSERT_TRUE(stepUntil([&] { return hunt->getChildByName(TreasureHuntDialog::kFragmentInfo) == nullptr; }, 2.f));
    // The refresh is put on the scheduler when the information goes away and must remove itself
    // after running, so two further steps leave nothing scheduled.
    EXPECT_TRUE(hunt->isScheduled(TreasureHuntDialog::kReturnRefreshKey));
    harness.step();
    harness.step();
    EXPECT_FALSE(hunt->isScheduled(TreasureHuntDialog::kReturnRefreshKey));
}

// --- Against the stand-in ---

TEST_F(HuntTest, OnlyATouchThatBeginsAndEndsOutsideThePanelClosesIt)
{
    ASSERT_NE(open(madeProfile(1, 1)), nullptr);
    // The point is given relative to the dialog's root and converted, so it stays on the panel
    // whatever the scene's size; the other point is close to the screen's corner, outside it.
    const cocos2d::Vec2 inside = hunt->rootNode()->convertToWorldSpace(cocos2d::Vec2(0, 265));
    const cocos2d::Vec2 outside(2, 2);
    struct Case {
        const char* name;
        cocos2d::Vec2 began;
        cocos2d::Vec2 ended;
    };
    // None of these three closes the dialog, so one dialog serves them all. A drag across the
    // panel's edge, in either direction, must not count as a tap outside.
    for (const Case& c : {Case{"inside", inside, inside}, Case{"into the panel", outside, inside},
                          Case{"out of the panel", inside, outside}}) {
        harness.touchBegan(c.began);
        harness.touchEnded(c.ended);
        advance(0.5f);
        EXPECT_TRUE(hunt->isVisible()) << c.name;
        EXPECT_EQ(closed, 0) << c.name;
    }
    // The half second passes only after both taps, so the second one arrives during the closing
    // animation; the closed callback must still run once.
    harness.tap(outside);
    harness.tap(outside); // a second while it closes changes nothing
    advance(0.5f);
    EXPECT_FALSE(hunt->isVisible());
    EXPECT_EQ(closed, 1);
}

// Adds control over when the test server answers a request for the treasure hunt state, so the
// moments before and after the reply can be checked separately.
class HuntStandInTest : public HuntTest {
protected:
    // Keeps the state replies back until released; true once `count` are held.
    void holdStateReplies()
    {
        // The fault stays set for later requests too, until it is cleared.
        qarn::server::GatewayFault fault;
        fault.hold = true;
        server().admin().setGatewayFault("treasure-hunt.state", fault);
    }
    bool stateRepliesHeld(size_t count)
    {
        // Waits up to ten seconds of real time, since the request travels to the server outside
        // the stepped clock.
        return server().admin().waitForHeld("treasure-hunt.state", count, std::chrono::seconds(10));
    }
    void releaseStateReplies()
    {
        // The fault is cleared before the held replies go out, so a request sent in response to
        // one of them is not held again.
        server().admin().clearFaults();
        server().admin().releaseHeld("treasure-hunt.state");
    }
    // The signed-in character's committed profile, its block left out so the dialog asks.
    CharacterProfile withoutBlock()
    {
        // The change is committed as well as returned, so the session and the dialog start from
        // the same profile without a block.
        CharacterProfile p = api().session().profile;
        p.hasTreasureHuntState = false;
        api().commitCharacterProfile(p);
        return p;
    }
};

TEST_F(HuntStandInTest, LoadsTheStateWhenTheProfileHasNone)
{
    enterWithCharacter();
    holdStateReplies();
    ASSERT_NE(open(withoutBlock()), nullptr);
    ASSERT_TRUE(stateRepliesHeld(1));
    EXPECT_TRUE(hunt->loading());
    EXPECT_FALSE(hunt->emptyLabel()->isVisible()) << "blank while it loads";
    // Switching tabs can start a load, as the retry in the next test shows, but not while one is
    // under way; the server must still hold a single request.
    hunt->switchTab(TreasureHuntTab::Wing);
    hunt->switchTab(TreasureHuntTab::Amulet);
    advance(0.2f);
    EXPECT_EQ(server().admin().heldCount("treasure-hunt.state"), 1u) << "one request";
    releaseStateReplies();
    ASSERT_TRUE(stepUntil([this] { return hunt->loaded(); }));
    EXPECT_FALSE(hunt->loading());
    ASSERT_EQ(hunt->currentState().artifacts.size(), 1u);
    // The set is the one the test character has on the server, with one piece of its first
    // fragment.
    EXPECT_EQ(hunt->currentState().artifacts[0].templateId, 3708);
    EXPECT_EQ(hunt->currentList()[0].fragments[0].quantity, 1);
}

TEST_F(HuntStandInTest, AnUnreadableStateShowsTheLoadFailure)
{
    enterWithCharacter();
    qarn::server::GatewayFault fault;
    // The reply itself succeeds, with status 200 and success true, but artifacts is a string
    // instead of a list. The failure therefore comes from reading the state and not from the
    // connection.
    fault.status = 200;
    fault.body = R"({"success":true,"state":{"artifacts":"none"}})";
    server().admin().setGatewayFault("treasure-hunt.state", fault);
    ASSERT_NE(open(withoutBlock()), nullptr);
    ASSERT_TRUE(stepUntil([this] { return !hunt->loading(); }));
    EXPECT_FALSE(hunt->loaded());
    EXPECT_EQ(toastText(), "Dữ liệu kho mảnh bùa/cánh không hợp lệ.");
    EXPECT_TRUE(hunt->emptyLabel()->isVisible());
    EXPECT_EQ(labelText(hunt->emptyLabel()), "Chưa tải được kho. Bấm tab để thử lại.");
    // Without this the retry would get the same unreadable body again.
    server().admin().clearFaults();
    hunt->switchTab(TreasureHuntTab::Amulet); // a tab retries
    ASSERT_TRUE(stepUntil([this] { return hunt->loaded(); }));
}

TEST_F(HuntStandInTest, ARepliesAfterACloseOrAnotherCharacterIsDropped)
{
    enterWithCharacter();
    holdStateReplies();
    ASSERT_NE(open(withoutBlock()), nullptr);
    ASSERT_TRUE(stateRepliesHeld(1));
    // Closing raises the generation, which marks replies to earlier requests as outdated; the
    // reply released below belongs to the old one.
    const int32_t generation = hunt->generation();
    hunt->dismiss();
    EXPECT_GT(hunt->generation(), generation);
    // Lets the held reply go but leaves the fault set, so the request made by the second present
    // is held as well.
    server().admin().releaseHeld("treasure-hunt.state");
    ASSERT_TRUE(settle());
    EXPECT_FALSE(hunt->loaded()) << "the reply came after the close";
    advance(0.5f);
    EXPECT_EQ(closed, 1);

    // Showing the closed dialog again starts a fresh load, since the first reply was dropped and
    // there is still no state.
    hunt->present({});
    ASSERT_TRUE(hunt->loading());
    ASSERT_TRUE(stateRepliesHeld(1));
    CharacterProfile other = madeProfile(2, 0);
    // Another id with a complete block of its own; the account id of 0 keeps the dialog from
    // asking the server about it.
    other.id = 999;
    other.accountId = 0;
    hunt->setProfile(other);
    releaseStateReplies();
    ASSERT_TRUE(settle());
    harness.step();
    // The late reply would bring the signed-in character's single set, so two sets show that it
    // was ignored.
    EXPECT_EQ(hunt->currentList().size(), 2u) << "the other character's block, not the late reply";
}

TEST_F(HuntStandInTest, ComposesWithTheRevealAndShowsTheNewTreasure)
{
    enterWithCharacter();
    // The character already holds fragment 1, so these two complete the set with one of each.
    giveItem(370802, 1);
    giveItem(370803, 1);
    const CharacterProfile profile = refreshProfile();
    // Counted before composing, so the check below asks for one more treasure, however many the
    // character had.
    const int64_t treasures = serverCount(3708);
    ASSERT_NE(open(profile), nullptr);
    EXPECT_EQ(fragmentCounts(), (std::vector<std::string>{"1", "1", "1"}));
    ASSERT_TRUE(composeAndWait());
    EXPECT_EQ(serverCount(3708), treasures + 1);
    // Composing uses up one of each fragment, and the ring shows it without a separate load of the
    // state.
    EXPECT_EQ(fragmentCounts(), (std::vector<std::string>{"0", "0", "0"})) << "the reply's state applied";
    EXPECT_NE(hunt->getChildByName(TreasureHuntDialog::kUpgradeEffect), nullptr);
    ASSERT_TRUE(stepUntil([this] { return hunt->getChildByName(TreasureHuntDialog::kSynthesisPopup) != nullptr; }));
    auto* popup = hunt->getChildByName(TreasureHuntDialog::kSynthesisPopup);
    EXPECT_EQ(popup->getLocalZOrder(), 510);
    // The overlay would appear at once if a second request were accepted, as composeAndWait relies
    // on, so its absence right after the click is enough.
    hunt->onSynthesizeClicked();
    EXPECT_EQ(hunt->getChildByName(TreasureHuntDialog::kSynthesisWaiting), nullptr) << "not while the reveal shows";
}

TEST_F(HuntStandInTest, EachRefusalIsToldThenTheStateReloaded)
{
    struct Case {
        const char* name;
        std::function<void()> afterOpening;
        const char* toast;
    };
    // In the first case the server agrees with the dialog: fragments 2 and 3 are missing. In the
    // second the server has gained 370802 after the dialog read its counts, so the two disagree.
    // In the third the row of 370801 is deleted on the server, and the set no longer counts as
    // unlocked there.
    const Case cases[] = {
        {"insufficient", [] {}, "Chưa đủ các mảnh của bộ này để hợp thành."},
        {"changed", [this] { giveItem(370802, 1); },
         "Số lượng mảnh đã thay đổi. Vui lòng tải lại kho."},
        {"locked",
         [this] {
             onServer([](auto& tx, int64_t c) {
                 tx.exec("DELETE FROM items WHERE character_id = ?1 AND template_id = 370801", c);
             });
         },
         "Bạn chưa mở khóa bộ bùa/cánh này."},
    };
    for (const Case& c : cases) {
        enterWithCharacter();
        ASSERT_NE(open(refreshProfile()), nullptr);
        // Runs once the dialog is open, so the dialog keeps the older counts and sends its request
        // on that basis.
        c.afterOpening();
        // Set before composing, so the reload that follows the refusal can be seen waiting at the
        // server. composeAndWait does not wait for it: it ends when the overlay is gone.
        holdStateReplies();
        ASSERT_TRUE(composeAndWait()) << c.name;
        EXPECT_EQ(toastText(), c.toast) << c.name;
        EXPECT_EQ(hunt->getChildByName(TreasureHuntDialog::kUpgradeEffect), nullptr) << c.name;
        EXPECT_TRUE(stateRepliesHeld(1)) << c.name << ": a fresh load follows";
        releaseStateReplies();
        ASSERT_TRUE(stepUntil([this] { return !hunt->loading(); })) << c.name;
        // The dialog is taken off and the session cleared, so the next case signs in again and is
        // not affected by what this one changed.
        hunt->removeFromParent();
        api().clearSession();
    }
}

TEST_F(HuntStandInTest, UsesImmunityTokens)
{
    enterWithCharacter();
    giveItem(1009, 3);
    ASSERT_NE(open(refreshProfile()), nullptr);
    EXPECT_EQ(hunt->immunityTokens(), 3);
    hunt->onImmunityClicked();
    auto* select =
        dynamic_cast<qarn::ui::ItemQuantityDialog*>(hunt->getChildByName(TreasureHuntDialog::kImmunitySelect));
    ASSERT_NE(select, nullptr);
    // Calls the selector's callback directly with 2 of the 3 tokens, in place of pressing its
    // buttons.
    select->params().onConfirm(2);
    EXPECT_NE(hunt->getChildByName(TreasureHuntDialog::kImmunityWaiting), nullptr);
    ASSERT_TRUE(stepUntil([this] { return !hunt->getChildByName(TreasureHuntDialog::kImmunityWaiting); }));
    // The server and the dialog are checked separately: 3 less 2 leaves 1 in both.
    EXPECT_EQ(serverCount(1009), 1);
    EXPECT_EQ(hunt->immunityTokens(), 1);
    // The two tokens add up to 24 hours. The injected clock stands still during the wait, so no
    // second has been taken off yet.
    EXPECT_EQ(labelText(hunt->clockLabel()), "24:00:00");
}

} // namespace
} // namespace challengetest
