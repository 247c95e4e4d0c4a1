// The badge refreshes against the stand-in: single flight per kind, the "again" flag, the guards
// that drop answers which are no longer current, the lobby kept alive while a request is out, and
// the free-action badge on the steady clock.
#include "HudFixture.h"

#include <set>

#include "2d/CCSprite.h"
#include "base/CCUserDefault.h"
#include "core/TextureRegistry.h"
#include "lobby/hud/HudBadges.h"
#include "records/CharacterProfile.h"

namespace qarn::lobby {
namespace {

class FakeHost : public LobbyHudHost {
public:
    bool lobbyShown() const override { return shown; }
    bool dialogOpen(HudDialog dialog) const override { return open.count(dialog) > 0; }
    bool sevenDayEventDialogPresent() const override { return sevenDayDialog; }

    bool shown = true;
    std::set<HudDialog> open;
    bool sevenDayDialog = false;
};

enum class Kind { Activities, Quest, Mail, BallMachine, Forge, Challenge };

struct Refresh {
    const char* address;
    HudDialog dialog;
};

// Pairs each kind with the address its request goes to and the dialog that blocks its answer.
// Challenge leaves the switch and takes the last return, so that every path returns a value.
Refresh refreshOf(Kind kind)
{
    switch (kind) {
    case Kind::Activities: return {"activities.state", HudDialog::Activities};
    case Kind::Quest: return {"quests.state", HudDialog::Quest};
    case Kind::Mail: return {"mail.badge", HudDialog::Mail};
    case Kind::BallMachine: return {"ball-machine.state", HudDialog::BallMachine};
    case Kind::Forge: return {"equipment-forge.state", HudDialog::EquipmentForge};
    case Kind::Challenge: break;
    }
    return {"trial-tower.state", HudDialog::Challenge};
}

class BadgeRequests : public hudtest::HudTest {
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        connect();
        profile = enterWithCharacter();
        ASSERT_GT(profile.accountId, 0);
        keeper = cocos2d::Node::create();
        // The fixture's own reference. The one from create() goes with the autorelease pool, after
        // which the count is 1 whenever no request holds the node; settled() relies on that.
        keeper->retain();
        HudBadges::Sources sources;
        sources.api = client.get();
        // Hands out the address of the member, not a copy, so a test that changes the profile
        // changes what the badges see from then on.
        sources.profile = [this] { return &profile; };
        sources.host = &host;
        sources.keeper = keeper;
        // The badges read time from the member, so it stands still until a test adds to it.
        sources.now = [this] { return now; };
        badges = HudBadges::create(sources);
        badges->enterForAccount(profile.accountId);
        // Drops the sends made by logging in, so that the counts in the tests start from zero.
        transport->sent.clear();
    }
    void TearDown() override
    {
        // Outstanding answers are let in first, while the badges and the keeper still exist. Only
        // then are both given up, before the base class tears down the rest.
        pump([&] { return !client->requestQueue().inFlight(); });
        badges.reset();
        keeper->release();
        HudTest::TearDown();
    }

    void refresh(Kind kind)
    {
        switch (kind) {
        case Kind::Activities: badges->refreshActivityBadge(); break;
        case Kind::Quest: badges->refreshQuestBadge(); break;
        case Kind::Mail: badges->refreshMailBadge(); break;
        // One call asks for both machines, so these two kinds share it and differ only in the
        // address and the badge that are checked.
        case Kind::BallMachine:
        case Kind::Forge: badges->refreshFreeActionBadges(); break;
        case Kind::Challenge: badges->refreshChallengeBadge(); break;
        }
    }

    // An empty queue alone is not enough: a count above 1 means some request's callback still
    // holds the keeper.
    bool settled() { return !client->requestQueue().inFlight() && keeper->getReferenceCount() == 1; }

    network::CharacterProfile profile;
    FakeHost host;
    cocos2d::Node* keeper = nullptr;
    std::shared_ptr<HudBadges> badges;
    // An hour past the default time point, so the current time differs from a time that was never
    // set.
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::time_point() + std::chrono::hours(1);
};

// What happens between sending and answering. Failure is the exception, since the fault has to be
// in place before the request goes out.
enum class Change { None, Generation, OtherAccount, OtherCharacter, DialogOpen, LobbyCovered, Failure };

struct GuardCase {
    // Also becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    Kind kind;
    Change change; // made while the request is out
    bool applied;
};
// Found by googletest through the argument's namespace, so it has to stay in this one. Failures
// then print the case's name and not the raw bytes of the struct.
void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.name; }

class BadgeGuardTable : public BadgeRequests, public ::testing::WithParamInterface<GuardCase> { };

// Put into the badges before a request. If it is still there afterwards, the answer was dropped.
constexpr int32_t kSentinel = 57;

TEST_P(BadgeGuardTable, AppliesOnlyCurrentAnswers)
{
    const GuardCase& c = GetParam();
    // A count the server cannot give, so that an applied answer shows.
    network::QuestState mine;
    mine.characterId = profile.id;
    // The quest badge is given its count through a quest state: 57 ready entries with one reward
    // each must count as 57, or the cases that expect no change would fail.
    for (int i = 0; i < kSentinel; ++i) {
        network::QuestEntry q;
        q.status = "ready";
        q.rewards.resize(1);
        mine.quests.push_back(q);
    }
    badges->setActivityBadgeCount(kSentinel);
    badges->applyQuestStateFromDialog(mine);
    badges->setMailBadgeCount(kSentinel);
    // The challenge count lives in the profile and not in the badges, so the sentinel goes there.
    profile.trialTower.mysteryCount = kSentinel;
    const Refresh r = refreshOf(c.kind);
    // Set before the request and for one time only, so just this refresh gets the 500.
    if (c.change == Change::Failure) {
        qarn::server::GatewayFault fault;
        fault.status = 500;
        fault.times = 1;
        server().admin().setGatewayFault(r.address, fault);
    }

    refresh(c.kind);
    EXPECT_GT(keeper->getReferenceCount(), 1u) << "the lobby is kept while the request is out";
    // Copied before the change below, so that the ids can be put back after the answer.
    const network::CharacterProfile original = profile;
    switch (c.change) {
    // Something newer happens to the same badge while the answer is on its way: a queued refresh,
    // a count or a free time set locally. Activities and Challenge have no branch here, and no row
    // of the table pairs them with this change.
    case Change::Generation:
        if (c.kind == Kind::Quest)
            badges->queueQuestBadgeRefresh(scene); // as the lobby queues it after a mutation
        else if (c.kind == Kind::Mail)
            badges->setMailBadgeCount(kSentinel);
        else if (c.kind == Kind::BallMachine)
            badges->setBallFreeSecondsRemaining(3600);
        else if (c.kind == Kind::Forge)
            badges->setForgeFreeSecondsRemaining(3600);
        break;
    // The badges see the new id through the profile pointer, so the answer now belongs to somebody
    // else.
    case Change::OtherAccount: profile.accountId += 100000; break;
    case Change::OtherCharacter: profile.id += 100000; break;
    case Change::DialogOpen: host.open.insert(r.dialog); break;
    case Change::LobbyCovered: host.shown = false; break;
    case Change::None:
    case Change::Failure: break;
    }
    ASSERT_TRUE(pump([&] { return settled(); }));
    EXPECT_EQ(transport->count(r.address), 1u) << "sent once";
    server().admin().clearFaults();
    // Only the ids go back. The mystery count must stay as the answer left it, because the
    // Challenge check below reads it.
    profile.accountId = original.accountId;
    profile.id = original.id;

    switch (c.kind) {
    case Kind::Activities:
        // Both sides are yes or no: with another account the count stays 57, so the left side is
        // false, and so is c.applied.
        EXPECT_EQ(badges->activityBadgeCount() != kSentinel, c.applied) << badges->activityBadgeCount();
        break;
    case Kind::Quest: EXPECT_EQ(badges->questBadgeCount() != kSentinel, c.applied) << badges->questBadgeCount(); break;
    case Kind::Mail: EXPECT_EQ(badges->mailBadgeCount() != kSentinel, c.applied) << badges->mailBadgeCount(); break;
    case Kind::BallMachine:
        // The local change has already made the time known, so ballFreeKnown() could not tell the
        // two apart. The exact time can: the clock has not moved, so now + 3600 s means the local
        // value survived.
        if (c.change == Change::Generation)
            EXPECT_EQ(badges->ballFreeAt() == now + std::chrono::seconds(3600), !c.applied) << "the newer time stays";
        else
            EXPECT_EQ(badges->ballFreeKnown(), c.applied);
        break;
    case Kind::Forge: EXPECT_EQ(badges->forgeFreeKnown(), c.applied); break;
    case Kind::Challenge:
        EXPECT_EQ(profile.trialTower.mysteryCount != kSentinel, c.applied) << profile.trialTower.mysteryCount;
        break;
    }
}

// Each row runs as a test of its own with a fresh account, and the lambda at the end names it
// after the row.
INSTANTIATE_TEST_SUITE_P(
    Answers, BadgeGuardTable,
    ::testing::Values(GuardCase{"activities_applied", Kind::Activities, Change::None, true},
                      GuardCase{"activities_other_account", Kind::Activities, Change::OtherAccount, false},
                      GuardCase{"activities_dialog_open", Kind::Activities, Change::DialogOpen, false},
                      GuardCase{"activities_lobby_covered", Kind::Activities, Change::LobbyCovered, false},
                      GuardCase{"activities_failed", Kind::Activities, Change::Failure, false},
                      GuardCase{"quest_applied", Kind::Quest, Change::None, true},
                      GuardCase{"quest_stale_generation", Kind::Quest, Change::Generation, false},
                      GuardCase{"quest_other_account", Kind::Quest, Change::OtherAccount, false},
                      GuardCase{"quest_other_character", Kind::Quest, Change::OtherCharacter, false},
                      GuardCase{"quest_dialog_open", Kind::Quest, Change::DialogOpen, false},
                      GuardCase{"quest_lobby_covered", Kind::Quest, Change::LobbyCovered, false},
                      GuardCase{"mail_applied", Kind::Mail, Change::None, true},
                      GuardCase{"mail_stale_generation", Kind::Mail, Change::Generation, false},
                      GuardCase{"mail_other_account", Kind::Mail, Change::OtherAccount, false},
                      GuardCase{"mail_dialog_open", Kind::Mail, Change::DialogOpen, false},
                      GuardCase{"mail_lobby_covered", Kind::Mail, Change::LobbyCovered, false},
                      GuardCase{"ball_applied", Kind::BallMachine, Change::None, true},
                      GuardCase{"ball_stale_generation", Kind::BallMachine, Change::Generation, false},
                      GuardCase{"ball_dialog_open", Kind::BallMachine, Change::DialogOpen, false},
                      GuardCase{"forge_applied", Kind::Forge, Change::None, true},
                      GuardCase{"forge_other_account", Kind::Forge, Change::OtherAccount, false},
                      GuardCase{"challenge_applied", Kind::Challenge, Change::None, true},
                      GuardCase{"challenge_other_account", Kind::Challenge, Change::OtherAccount, false},
                      GuardCase{"challenge_lobby_covered", Kind::Challenge, Change::LobbyCovered, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The first call sends, and the second and third only mark that another is wanted. However many
// were marked, one more request follows the answer, so each address ends at 2.
TEST_F(BadgeRequests, QuestAndMailAskedWhileLoadingAskOnceMoreAfterTheAnswer)
{
    for (Kind kind : {Kind::Quest, Kind::Mail}) {
        const char* address = refreshOf(kind).address;
        refresh(kind);
        refresh(kind);
        refresh(kind);
        EXPECT_EQ(transport->count(address), 1u) << address << ": one in flight";
        EXPECT_TRUE(client->requestQueue().inFlight());
        // Waits for the second send as well as for quiet, since the first answer alone is not the
        // end. If a third request followed, the check below would see it.
        ASSERT_TRUE(pump([&] { return transport->count(address) == 2u && settled(); })) << address;
        EXPECT_EQ(transport->count(address), 2u) << address << ": once more, not twice";
    }
}

TEST_F(BadgeRequests, TheOtherKindsStaySingleFlightAndNothingGoesOutWithoutAnAccount)
{
    badges->refreshActivityBadge();
    badges->refreshActivityBadge();
    badges->refreshFreeActionBadges();
    badges->refreshFreeActionBadges();
    badges->refreshChallengeBadge();
    badges->refreshChallengeBadge();
    // The gateway sends one at a time; count once everything has gone out and answered.
    ASSERT_TRUE(pump([&] { return settled(); }));
    EXPECT_EQ(transport->count("activities.state"), 1u);
    EXPECT_EQ(transport->count("ball-machine.state"), 1u);
    EXPECT_EQ(transport->count("equipment-forge.state"), 1u);
    EXPECT_EQ(transport->count("trial-tower.state"), 1u);

    transport->sent.clear();
    // An account id of 0 means nobody is logged in. The refreshes read the profile when called, so
    // none of them may send now.
    profile.accountId = 0;
    badges->refreshAll();
    badges->refreshMailBadge();
    EXPECT_TRUE(transport->sent.empty());
}

TEST_F(BadgeRequests, AnotherAccountStartsFromNothing)
{
    badges->setActivityBadgeCount(4);
    badges->setMailBadgeCount(3);
    // Zero seconds left still makes the time known, so the last check shows that a known time is
    // forgotten.
    badges->setBallFreeSecondsRemaining(0);
    badges->enterForAccount(profile.accountId);
    EXPECT_EQ(badges->activityBadgeCount(), 4) << "the same account keeps its counts";
    // Only the number changes; no second login is needed, as nothing is requested here.
    badges->enterForAccount(profile.accountId + 1);
    EXPECT_EQ(badges->activityBadgeCount(), 0);
    EXPECT_FALSE(badges->activityBadgeKnown());
    EXPECT_EQ(badges->mailBadgeCount(), 0);
    EXPECT_FALSE(badges->ballFreeKnown());
}

TEST_F(BadgeRequests, AFreeSpinShowsOnTheFirstTickAtItsTimeWithoutARequest)
{
    auto* icon = cocos2d::Sprite::create();
    icon->setContentSize(cocos2d::Size(96.f, 96.f));
    scene->addChild(icon);
    memory::TextureRegistry textures;
    attachActionBadge(icon, true, 0, [&](const std::string& path) {
        std::string error;
        return textures.loadOrGet(path, "main", &error);
    });
    ASSERT_NE(icon->getChildByName(kActionBadgeName), nullptr);
    HudBadges::Targets targets;
    targets.ballMachine = icon;
    badges->setTargets(targets);
    badges->startTimers(scene);

    // Counted from the test's clock, so the spin becomes free at now + 90 s.
    badges->setBallFreeSecondsRemaining(90);
    cocos2d::Node* badge = icon->getChildByName(kActionBadgeName);
    EXPECT_FALSE(badge->isVisible());
    // Each second of the virtual clock is a second of the steady clock the badge reads.
    for (int second = 1; second < 90; ++second) {
        // The clock moves before the step, so that the tick run by the step already reads the new
        // second. The loop covers seconds 1 to 89, and the 90th follows on its own.
        now += std::chrono::seconds(1);
        harness.step(1.0f);
        ASSERT_FALSE(badge->isVisible()) << "at " << second << " s";
    }
    now += std::chrono::seconds(1);
    harness.step(1.0f);
    EXPECT_TRUE(badge->isVisible()) << "the tick at 90 s";
    EXPECT_EQ(transport->count("ball-machine.state"), 0u);

    badges->stopTimers(scene);
    // Empty targets make the badges drop their pointer to the icon before the scene goes.
    badges->setTargets(HudBadges::Targets());
}

} // namespace
} // namespace qarn::lobby

namespace qarn::lobby {
namespace {

TEST_F(BadgeRequests, ASevenDayDialogMadeWhileTheActivitiesAskLeavesItsBadgeAlone)
{
    const struct {
        const char* name;
        // Reported after the request has gone out, even though the host shows no dialog when the
        // answer comes.
        bool createDialog;
        bool dialogPresent;
        bool sevenDayApplied;
    } cases[] = {{"nothing_between", false, false, true},
                 {"dialog_created_meanwhile", true, false, false},
                 {"dialog_on_the_lobby", false, true, false}};
    for (const auto& c : cases) {
        badges->setActivityBadgeCount(kSentinel);
        badges->setSevenDayEventBadgeCount(kSentinel);
        // Set again for each row, so that nothing carries over from the row before.
        host.sevenDayDialog = c.dialogPresent;
        // One answer feeds two badges. The activities count must change in every row, while the
        // seven-day count changes only if no such dialog was made or is present.
        badges->refreshActivityBadge();
        if (c.createDialog)
            badges->noteSevenDayEventDialogCreated();
        ASSERT_TRUE(pump([&] { return settled(); })) << c.name;
        EXPECT_NE(badges->activityBadgeCount(), kSentinel) << c.name << ": the activities badge is updated";
        EXPECT_EQ(badges->sevenDayEventBadgeCount() != kSentinel, c.sevenDayApplied) << c.name;
    }
}

TEST_F(BadgeRequests, AQuestRefreshQueuedInABurstAsksOnce025SecondsAfterTheLast)
{
    const float frame = 1.0f / 60.0f;
    for (int call = 0; call < 3; ++call) {
        badges->queueQuestBadgeRefresh(scene);
        // Six frames, 0.1 s, pass after the first and second calls and none after the third. The
        // last call is thus 0.2 s after the first; a wait that was not restarted would end only
        // 0.05 s later.
        for (int i = 0; i < 6 && call < 2; ++i)
            harness.step(frame);
    }
    EXPECT_EQ(transport->count("quests.state"), 0u);
    float waited = 0.f;
    // The 1 s limit ends the loop if the request never goes out; the upper bound below then fails.
    while (transport->count("quests.state") == 0 && waited < 1.f) {
        harness.step(frame);
        waited += frame;
    }
    EXPECT_GE(waited, 0.25f) << "not before 0.25 s after the last";
    EXPECT_LT(waited, 0.3f);
    ASSERT_TRUE(pump([&] { return settled(); }));
    // One more second, in case an earlier call of the burst had left a wait of its own behind.
    harness.advance(1.0f);
    EXPECT_EQ(transport->count("quests.state"), 1u) << "one request for the burst";
}

TEST_F(BadgeRequests, TheTimersAskAtTheirPeriodsAndStopWhenTheLobbyLeaves)
{
    int monumentAnswers = 0;
    bool monumentsOk = false;
    HudBadges::Sources sources;
    sources.api = client.get();
    sources.profile = [this] { return &profile; };
    sources.host = &host;
    sources.keeper = keeper;
    sources.hasMonuments = [] { return true; };
    sources.showMonuments = [&](bool ok, const network::ArenaState&) {
        ++monumentAnswers;
        monumentsOk = ok;
    };
    // Replaces the badges made in SetUp, since the monument functions are passed in when they are
    // created. No timer had been started on the old ones.
    badges = HudBadges::create(sources);
    badges->startTimers(scene);
    ASSERT_TRUE(pump([&] { return settled(); }));
    EXPECT_EQ(transport->count("arena.monuments"), 1u) << "asked at once";
    EXPECT_EQ(monumentAnswers, 1);
    EXPECT_TRUE(monumentsOk);

    // A failure shows the monuments unavailable; the next success shows the leaders again.
    qarn::server::GatewayFault fault;
    fault.status = 500;
    // Used up by the request at 60 s, so the one at 120 s succeeds again.
    fault.times = 1;
    server().admin().setGatewayFault("arena.monuments", fault);
    for (int i = 0; i < 60; ++i)
        harness.step(1.0f);
    ASSERT_TRUE(pump([&] { return settled(); }));
    EXPECT_EQ(transport->count("activities.state"), 1u);
    EXPECT_EQ(transport->count("mail.badge"), 1u);
    EXPECT_EQ(transport->count("trial-tower.state"), 1u);
    // One at the start and one at 60 s. The three above are asked only by the period, so they
    // stand at 1.
    EXPECT_EQ(transport->count("arena.monuments"), 2u);
    EXPECT_EQ(transport->count("ball-machine.state"), 0u) << "every 300 s";
    EXPECT_FALSE(monumentsOk);
    server().admin().clearFaults();
    for (int i = 0; i < 60; ++i)
        harness.step(1.0f);
    ASSERT_TRUE(pump([&] { return settled(); }));
    EXPECT_TRUE(monumentsOk);
    // The start, the failure at 60 s and the success at 120 s: a failed request calls
    // showMonuments too, with ok false.
    EXPECT_EQ(monumentAnswers, 3);

    badges->stopTimers(scene);
    transport->sent.clear();
    // Long enough for five of the 60 s periods and one of 300 s, so a timer still running would
    // show in the list.
    for (int i = 0; i < 300; ++i)
        harness.step(1.0f);
    EXPECT_TRUE(transport->sent.empty());
}

TEST_F(BadgeRequests, TheWalletBadgeFollowsAnOrderWaitingToBeResumed)
{
    auto* icon = cocos2d::Sprite::create();
    icon->setContentSize(cocos2d::Size(88.f, 88.f));
    scene->addChild(icon);
    memory::TextureRegistry textures;
    attachActionBadge(icon, false, 0, [&](const std::string& path) {
        std::string error;
        return textures.loadOrGet(path, "main", &error);
    });
    HudBadges::Targets targets;
    targets.wallet = icon;
    badges->setTargets(targets);
    cocos2d::Node* badge = icon->getChildByName(kActionBadgeName);
    ASSERT_NE(badge, nullptr);
    EXPECT_FALSE(badge->isVisible());

    // The account id is part of the key, so an order of another account does not light this badge.
    const std::string key = "sepay-resume-" + std::to_string(profile.accountId);
    // Stored before startTimers(), whose first check must already find it.
    cocos2d::UserDefault::getInstance()->setStringForKey(key.c_str(), "order-1");
    badges->startTimers(scene);
    EXPECT_TRUE(badge->isVisible()) << "checked at once";
    cocos2d::UserDefault::getInstance()->deleteValueForKey(key.c_str());
    // Two steps of 1 s are sure to span a whole period of the timer, wherever in it the first one
    // falls.
    harness.step(1.0f);
    harness.step(1.0f);
    EXPECT_FALSE(badge->isVisible()) << "and on the 1 s timer";
    badges->stopTimers(scene);
    badges->setTargets(HudBadges::Targets());
}

} // namespace
} // namespace qarn::lobby

namespace qarn::lobby {
namespace {

TEST_F(BadgeRequests, TheMailBadgeCountsWhatTheServerKeepsForTheAccount)
{
    badges->refreshMailBadge();
    ASSERT_TRUE(pump([&] { return settled(); }));
    // A new account's count is taken as it comes, not assumed to be 0; the checks below compare
    // against it.
    const int32_t before = badges->mailBadgeCount();

    bool redeemed = false;
    client->redeemGiftCode(profile.accountId, "TANTHU2026", [&](bool ok, const network::ApiError& e) {
        EXPECT_TRUE(ok) << e.code;
        redeemed = true;
    });
    // Waits for the redeem reply as well, so the next badge request asks after the gift was handed
    // out.
    ASSERT_TRUE(pump([&] { return redeemed && settled(); }));
    badges->refreshMailBadge();
    ASSERT_TRUE(pump([&] { return settled(); }));
    EXPECT_EQ(badges->mailBadgeCount(), before + 1) << "the gift arrives by mail";

    // Another account's badge is its own.
    profile = enterWithCharacter();
    // Clears the first account's count, so the value checked at the end has to come from the new
    // account's own answer. It equals the first account's count before the gift.
    badges->enterForAccount(profile.accountId);
    badges->refreshMailBadge();
    ASSERT_TRUE(pump([&] { return settled(); }));
    EXPECT_EQ(badges->mailBadgeCount(), before);
}

} // namespace
} // namespace qarn::lobby
