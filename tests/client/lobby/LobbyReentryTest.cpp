// A scene over the lobby and back: the engine's entry resumes every child of the lobby, yet the kept
// dialogs that are hidden stay paused (no timer, action or listener of theirs runs, the lobby takes
// the taps) and the dialogs left open run again.
#include <cctype>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>

#include "2d/CCTransition.h"
#include "FakeFeatureDialogs.h"
#include "LobbyFixture.h"
#include "lobby/dialogs/QuestDialog.h"

namespace lobbytest {
namespace {

using Kept = LobbyScene::Kept;

// The launcher of each kept dialog the lobby opens without a server (the shop needs the server's state).
void openKeptForReentry(LobbyScene& lobby, Kept kept)
{
    // Each launcher returns, so reaching the end of the switch means the kind has none. A kind
    // added to kReentryKept needs its case here.
    switch (kept) {
    case Kept::Inventory: lobby.openInventoryDialog(); return;
    case Kept::Pet: lobby.openPetDialog(); return;
    case Kept::PetFormation: lobby.openPetFormationDialog(); return;
    case Kept::BallMachine: lobby.openBallMachineDialog(false); return;
    case Kept::DuckIncubator: lobby.openDuckIncubatorDialog(); return;
    case Kept::Activity: lobby.openActivityDialog(); return;
    case Kept::EquipmentForge: lobby.openEquipmentForgeDialog(); return;
    case Kept::PetHandbook: lobby.openPetHandbookDialog(); return;
    case Kept::Mail: lobby.openMailDialog(); return;
    case Kept::PetExchange: lobby.openPetExchangeDialog(); return;
    case Kept::Challenge: lobby.openChallengeDialog(); return;
    case Kept::Chat: lobby.openChatDialog(); return;
    case Kept::Shop:
    case Kept::Count: break;
    }
    // FAIL ends this helper alone and the calling test goes on, which is why the callers assert on
    // the dialog right after the call.
    FAIL() << "no launcher for " << LobbyScene::keptFeature(kept);
}

// The twelve kinds with a launcher above. Three suites below run over this list, so a new entry is
// tested in all of them.
constexpr Kept kReentryKept[] = {Kept::Inventory,     Kept::Pet,         Kept::PetFormation,   Kept::BallMachine,
                                 Kept::DuckIncubator, Kept::Activity,    Kept::EquipmentForge, Kept::PetHandbook,
                                 Kept::Mail,          Kept::PetExchange, Kept::Challenge,      Kept::Chat};

// The ways a scene covers the lobby and gives it back.
struct CoverWay {
    // Also becomes part of the test names, so it has to differ between the ways.
    const char* name;
    std::function<void(cocos2d::testing::EngineHarness&)> cover;
    // Must take off exactly what `cover` left on the scene stack, since the tests expect the lobby
    // to be the running scene afterwards.
    std::function<void(cocos2d::testing::EngineHarness&)> uncover;
};

// The director switches scenes on a later frame, not inside pushScene or popScene, so a cover or
// uncover is complete only after this. Six steps make 0.6 seconds, against 0.2 for the longest
// fade used here.
void settleScenes(cocos2d::testing::EngineHarness& harness)
{
    // Long enough for a fade to end.
    for (int i = 0; i < 6; ++i)
        harness.step(0.1f);
}

// The suites refer to these entries by index, and the quest test walks through them in order on a
// single lobby.
const CoverWay kCoverWays[] = {
    {"pushPop",
     [](cocos2d::testing::EngineHarness& h) {
         h.director()->pushScene(cocos2d::Scene::create());
         settleScenes(h);
     },
     [](cocos2d::testing::EngineHarness& h) {
         h.director()->popScene();
         settleScenes(h);
     }},
    // The adventure map comes in through a fade.
    {"fadePushPop",
     [](cocos2d::testing::EngineHarness& h) {
         // The transition is what gets pushed; when it ends it puts its inner scene in its own
         // place on the stack. The depth stays one above the lobby, so a single pop is enough.
         h.director()->pushScene(cocos2d::TransitionFade::create(0.18f, cocos2d::Scene::create()));
         settleScenes(h);
     },
     [](cocos2d::testing::EngineHarness& h) {
         h.director()->popScene();
         settleScenes(h);
     }},
    // A battle: its loading scene is pushed, replaced by the battle through a fade, which pops.
    {"pushReplacePop",
     [](cocos2d::testing::EngineHarness& h) {
         h.director()->pushScene(cocos2d::Scene::create());
         settleScenes(h);
         // Replacing swaps the top scene and leaves the lobby below it untouched, so this way too
         // needs one pop.
         h.director()->replaceScene(cocos2d::TransitionFade::create(0.2f, cocos2d::Scene::create()));
         settleScenes(h);
     },
     [](cocos2d::testing::EngineHarness& h) {
         h.director()->popScene();
         settleScenes(h);
     }},
};

// Test names may hold only letters, digits and underscores, so everything else turns into an
// underscore: "a-b c" becomes "a_b_c". The argument is a copy, edited in place.
std::string testNameOf(std::string text)
{
    // The cast below matters because isalnum is undefined for a negative char, which a non-ASCII
    // byte can be.
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return text;
}

// Shared ground of the suites below: a lobby whose feature dialogs are fakes, so that probes can
// count what runs in them.
class LobbyReentry : public LobbyTest {
protected:
    void SetUp() override
    {
        LobbyTest::SetUp();
        // Must be in place before a lobby is created, because the lobby makes some of its dialogs
        // while it is being built.
        fakes = std::make_unique<FakeFeatures>(FakeFeatures::allKeys());
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the fakes go while what the base fixture set up still stands.
        fakes.reset();
        LobbyTest::TearDown();
    }

    // One profile for all launchers: level 30 with a single pet. The tests assert that each dialog
    // really opens with it.
    LobbyScene* enterWithPet(int64_t accountId)
    {
        auto profile = profileOf(accountId);
        profile.level = 30;
        profile.pets.resize(1);
        profile.pets[0].id = 7;
        return enterLobby(profile);
    }

    // One second of frames: whatever of a dialog runs, ticks.
    void runASecond() { harness->advance(1.f, 0.05f); }

    std::unique_ptr<FakeFeatures> fakes;
};

// When the dialog closes: before the cover, or under it (an answer that closes it while a battle runs).
enum class ClosedWhen { BeforeCover, UnderCover };

// The size_t is an index into kCoverWays, which the name generator uses as well.
class LobbyHiddenKept : public LobbyReentry,
                        public ::testing::WithParamInterface<std::tuple<Kept, size_t, ClosedWhen>> { };

TEST_P(LobbyHiddenKept, StaysPausedWhenTheLobbyComesBackAndTheLobbyTakesTheTaps)
{
    const auto [kept, wayIndex, when] = GetParam();
    const CoverWay& way = kCoverWays[wayIndex];
    LobbyScene* lobby = enterWithPet(301);
    ASSERT_NE(lobby, nullptr);
    // The baseline for the taps: without it, a card that never answers would look the same as one
    // blocked by a dialog.
    ASSERT_TRUE(profileCardAnswersATap(*harness, lobby)) << "the card answers before any dialog";

    openKeptForReentry(*lobby, kept);
    ASSERT_TRUE(lobby->keptDialogOpen(kept));
    // The cast doubles as a check that the fake was installed; the branch for closing under the
    // cover needs the fake's own members.
    auto* dialog = dynamic_cast<FakeDialog*>(lobby->keptDialog(kept));
    ASSERT_NE(dialog, nullptr);
    DialogProbes probes;
    probes.attach(dialog);
    runASecond();
    // Timers and actions are checked separately, so that a count standing still later cannot come
    // from a probe that never started.
    ASSERT_GT(probes.timerTicks(), 0) << "the probes run while the dialog shows";
    ASSERT_GT(probes.actionTicks(), 0);

    if (when == ClosedWhen::BeforeCover) {
        dialog->dismiss();
        runClosingAnimations(*harness);
        way.cover(*harness);
    } else {
        // Nothing of the lobby runs under the cover, so a closing animation could not finish here.
        // The end state is set by hand instead: no longer showing, paused if the dialog does that
        // itself, and then the lobby is told through onClosed.
        way.cover(*harness);
        // The closing finished under the cover, as a dialog's own answer can make it.
        dialog->showing = false;
        if (dialog->pausesItself())
            dialog->setRuntimeActive(false);
        dialog->opening.onClosed(nullptr);
    }
    // Both branches must arrive at the same state before the lobby comes back: closed for the
    // lobby and invisible.
    ASSERT_FALSE(lobby->keptDialogOpen(kept));
    ASSERT_FALSE(dialog->isVisible());
    way.uncover(*harness);
    // A lobby still under its cover would keep the counts still as well, and the checks below
    // would pass for the wrong reason.
    ASSERT_EQ(harness->director()->getRunningScene(), lobby);

    // Taken once the lobby is back, so frames run during the scene changes are left out. If it
    // reads 40 here, it must still read 40 a second later.
    const int ticks = probes.ticks();
    runASecond();
    EXPECT_EQ(probes.ticks(), ticks) << "nothing of the hidden dialog runs";
    const int touches = probes.modalTouches();
    EXPECT_TRUE(profileCardAnswersATap(*harness, lobby)) << "no hidden layer swallows the lobby's taps";
    EXPECT_EQ(probes.modalTouches(), touches) << "its modal layer listens no more";

    // Shown again, it runs again.
    openKeptForReentry(*lobby, kept);
    ASSERT_TRUE(lobby->keptDialogOpen(kept));
    runASecond();
    EXPECT_GT(probes.ticks(), ticks);
    EXPECT_FALSE(profileCardAnswersATap(*harness, lobby));
    EXPECT_EQ(probes.modalTouches(), touches + 1);
}

// Twelve kinds, three ways and two closing moments make 72 tests. Range leaves out its end, so the
// indexes are 0 to 2, and its explicit size_t matches the tuple.
INSTANTIATE_TEST_SUITE_P(Cases, LobbyHiddenKept,
                         ::testing::Combine(::testing::ValuesIn(kReentryKept),
                                            ::testing::Range<size_t>(0, std::size(kCoverWays)),
                                            ::testing::Values(ClosedWhen::BeforeCover, ClosedWhen::UnderCover)),
                         [](const ::testing::TestParamInfo<std::tuple<Kept, size_t, ClosedWhen>>& info) {
                             return testNameOf(std::string(LobbyScene::keptFeature(std::get<0>(info.param))) + "_" +
                                               kCoverWays[std::get<1>(info.param)].name +
                                               (std::get<2>(info.param) == ClosedWhen::BeforeCover ? "_closedBefore"
                                                                                                   : "_closedUnder"));
                         });

class LobbyClosedKept : public LobbyReentry, public ::testing::WithParamInterface<Kept> { };

// With no scene over the lobby at all: a closed dialog's modal layer lets the taps through.
TEST_P(LobbyClosedKept, TakesNoTapOnceClosed)
{
    const Kept kept = GetParam();
    LobbyScene* lobby = enterWithPet(304);
    ASSERT_NE(lobby, nullptr);
    openKeptForReentry(*lobby, kept);
    auto* dialog = dynamic_cast<FakeDialog*>(lobby->keptDialog(kept));
    ASSERT_NE(dialog, nullptr);
    DialogProbes probes;
    probes.attach(dialog);
    EXPECT_FALSE(profileCardAnswersATap(*harness, lobby)) << "the open dialog's modal layer takes the tap";
    ASSERT_EQ(probes.modalTouches(), 1);
    dialog->dismiss();
    // The dialog counts as closed only when its closing has run, so the tap has to wait for it.
    runClosingAnimations(*harness);
    ASSERT_FALSE(lobby->keptDialogOpen(kept));
    EXPECT_TRUE(profileCardAnswersATap(*harness, lobby));
    // Still the one touch from before closing: the second tap went to the card alone.
    EXPECT_EQ(probes.modalTouches(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, LobbyClosedKept, ::testing::ValuesIn(kReentryKept),
                         [](const ::testing::TestParamInfo<Kept>& info) {
                             return testNameOf(LobbyScene::keptFeature(info.param));
                         });

// The dialog stays open throughout, so the parameters are just its kind and the index of the cover
// way.
class LobbyOpenKept : public LobbyReentry, public ::testing::WithParamInterface<std::tuple<Kept, size_t>> { };

TEST_P(LobbyOpenKept, IsPausedUnderTheCoverAndRunsAgainWhenTheLobbyComesBack)
{
    const auto [kept, wayIndex] = GetParam();
    const CoverWay& way = kCoverWays[wayIndex];
    LobbyScene* lobby = enterWithPet(302);
    ASSERT_NE(lobby, nullptr);
    openKeptForReentry(*lobby, kept);
    ASSERT_TRUE(lobby->keptDialogOpen(kept));
    auto* dialog = dynamic_cast<FakeDialog*>(lobby->keptDialog(kept));
    ASSERT_NE(dialog, nullptr);
    DialogProbes probes;
    probes.attach(dialog);

    way.cover(*harness);
    // Read after the cover has settled, because the dialog may still tick in the frames before the
    // new scene takes over.
    const int covered = probes.ticks();
    runASecond();
    EXPECT_EQ(probes.ticks(), covered) << "nothing of the lobby runs under the cover";
    // A plain tap is enough here, as only the modal layer's count matters while the card is
    // covered.
    harness->tap(cocos2d::Vec2(600.f, 330.f));
    EXPECT_EQ(probes.modalTouches(), 0) << "nor listens";

    way.uncover(*harness);
    ASSERT_EQ(harness->director()->getRunningScene(), lobby);
    EXPECT_TRUE(lobby->keptDialogOpen(kept));
    EXPECT_TRUE(dialog->isVisible());
    const int back = probes.ticks();
    runASecond();
    EXPECT_GT(probes.ticks(), back) << "the open dialog runs again";
    EXPECT_FALSE(profileCardAnswersATap(*harness, lobby)) << "the open dialog's modal layer takes the tap";
    // Exactly one: the tap made under the cover was dropped and not delivered late.
    EXPECT_EQ(probes.modalTouches(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, LobbyOpenKept,
                         ::testing::Combine(::testing::ValuesIn(kReentryKept),
                                            ::testing::Range<size_t>(0, std::size(kCoverWays))),
                         [](const ::testing::TestParamInfo<std::tuple<Kept, size_t>>& info) {
                             return testNameOf(std::string(LobbyScene::keptFeature(std::get<0>(info.param))) + "_" +
                                               kCoverWays[std::get<1>(info.param)].name);
                         });

class LobbyFirstEntry : public LobbyReentry, public ::testing::WithParamInterface<Kept> { };

// The dialogs the lobby makes as it is built: what they start before the lobby runs stays paused
// when it first enters, through a fade as from the loading scene.
TEST_P(LobbyFirstEntry, LeavesTheDialogsMadeWithTheLobbyPaused)
{
    const Kept kept = GetParam();
    auto profile = profileOf(305);
    profile.pets.resize(1);
    qarn::store::PlayerDataStore::instance().setProfile(profile);
    // Built by hand and not through enterLobby, because the probes have to be attached between the
    // creation of the lobby and its first entry.
    LobbyScene* lobby = LobbyScene::createScene(profile);
    ASSERT_NE(lobby, nullptr);
    qarn::lobby::FeatureDialog* dialog = lobby->keptDialog(kept);
    ASSERT_NE(dialog, nullptr) << "made with the lobby";
    DialogProbes probes;
    // Timers and actions started on a node that is not running yet begin paused, and the engine
    // resumes them when the node enters. That resume is what the lobby has to undo for its hidden
    // dialogs.
    probes.attach(dialog->dialogNode());
    harness->runScene(cocos2d::TransitionFade::create(0.2f, lobby));
    settleScenes(*harness);
    ASSERT_EQ(harness->director()->getRunningScene(), lobby);
    runASecond();
    // Compared with zero and not with an earlier count: not one tick may slip through, even during
    // the fade.
    EXPECT_EQ(probes.ticks(), 0);
    EXPECT_TRUE(profileCardAnswersATap(*harness, lobby));
    EXPECT_EQ(probes.modalTouches(), 0);
}

// Only kinds that exist right after createScene belong here; for others the test would stop at its
// null check.
INSTANTIATE_TEST_SUITE_P(Cases, LobbyFirstEntry,
                         ::testing::Values(Kept::Pet, Kept::PetHandbook, Kept::PetExchange, Kept::Chat),
                         [](const ::testing::TestParamInfo<Kept>& info) {
                             return testNameOf(LobbyScene::keptFeature(info.param));
                         });

// The quest dialog is kept too, hidden between openings.
TEST_F(LobbyReentry, TheHiddenQuestDialogStaysPausedWhenTheLobbyComesBack)
{
    LobbyScene* lobby = enterWithPet(303);
    ASSERT_NE(lobby, nullptr);
    lobby->openQuestDialog();
    qarn::quest::QuestDialog* quest = lobby->questDialog();
    ASSERT_NE(quest, nullptr);
    ASSERT_TRUE(lobby->questDialogOpen());
    DialogProbes probes;
    probes.attach(quest);
    runASecond();
    ASSERT_GT(probes.ticks(), 0);
    quest->dismiss();
    // Gives the closing up to 20 frames of 0.05 seconds, one second in all, and stops as soon as
    // the lobby reports the dialog closed.
    for (int i = 0; i < 20 && lobby->questDialogOpen(); ++i)
        harness->step(0.05f);
    ASSERT_FALSE(lobby->questDialogOpen());

    // The ways follow each other on the same lobby and dialog, so this also covers repeated
    // returns; the trace names the way that failed.
    for (const CoverWay& way : kCoverWays) {
        SCOPED_TRACE(way.name);
        way.cover(*harness);
        way.uncover(*harness);
        const int ticks = probes.ticks();
        runASecond();
        EXPECT_EQ(probes.ticks(), ticks);
        EXPECT_TRUE(profileCardAnswersATap(*harness, lobby));
        // The count runs over all rounds and no tap was made while the dialog was open, so it
        // stays at zero to the end.
        EXPECT_EQ(probes.modalTouches(), 0);
    }
}

} // namespace
} // namespace lobbytest
