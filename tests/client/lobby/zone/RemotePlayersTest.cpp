// The other players: who is built and when, how figures move between reports, culling, rebuilds
// and the hide switch.
#include "ZoneFixture.h"

#include "2d/CCLabel.h"
#include "testing/LogCapture.h"
#include "ui/GameNotification.h"
#include "ui/Nameplate.h"

namespace zonetest {
namespace {

// Every test here feeds JSON frames to messages, runs players->frame, and then reads the built and
// waiting players. The helpers step players directly and leave messages->advance alone, so the
// clock for own movement reports stands still in these tests.
class RemotePlayersTest : public ZoneTest {
protected:
    // The default step of 0.1 s equals the build interval, so each default frame can build one
    // more figure.
    void frames(int count, float dt = 0.1f)
    {
        for (int i = 0; i < count; ++i)
            players->frame(dt);
    }

    // extra is raw JSON placed after the name inside the player object, so it must start with a
    // comma.
    void joined(int64_t id, float position, const std::string& extra = {})
    {
        messages->handle(R"({"type":"playerJoined","player":)" + player(id, position, extra) + "}");
    }

    // values is pasted straight after the account number and must start with a comma. Leaving a
    // key out is how the tests send a partial report.
    void moved(int64_t id, const std::string& values)
    {
        messages->handle(R"({"type":"playersMoved","players":[{"accountId":)" + std::to_string(id) + values + "}]}");
    }

    // Finds the nameplate among the direct children of the title block. An empty result can mean
    // that the player is not built, that there is no plate, or that the plate is blank.
    std::string plateText(int64_t id)
    {
        RemotePlayer* p = players->built(id);
        if (!p)
            return {};
        for (cocos2d::Node* child : p->titleBlock->getChildren())
            if (auto* plate = dynamic_cast<qarn::ui::Nameplate*>(child))
                return plate->label()->getString();
        return {};
    }

    // Takes the first label directly under the notification node, which is looked up by name in
    // the scene. Without a toast the result is an empty string.
    std::string toastText() const
    {
        cocos2d::Node* toast = scene->getChildByName(qarn::ui::GameNotification::kNodeName);
        if (!toast)
            return {};
        for (cocos2d::Node* child : toast->getChildren())
            if (auto* label = dynamic_cast<cocos2d::Label*>(child))
                return label->getString();
        return {};
    }
};

TEST_F(RemotePlayersTest, SevenPlayersBuildSixNearestOnePerTenthOfASecond)
{
    // Standing at 0 makes each player's distance equal to their position, so the build order
    // follows from the numbers below.
    lobby.walk.position = 0.0f;
    join({player(1, 0.30f), player(2, 0.10f), player(3, 0.25f), player(4, 0.20f), player(5, 0.50f), player(6, 0.15f),
          player(17, 0.40f)}); // 7 is the own account
    // By distance the order is 2, 6, 4, 3, 1, 17, with 5 left over at 0.50. builtIds sorts by
    // account, so the third row reads 2, 4, 6 although 4 was built last.
    const std::vector<std::vector<int64_t>> timeline = {{2},          {2, 6},          {2, 4, 6},
                                                        {2, 3, 4, 6}, {1, 2, 3, 4, 6}, {1, 2, 3, 4, 6, 17}};
    for (size_t i = 0; i < timeline.size(); ++i) {
        SCOPED_TRACE(i);
        frames(1);
        EXPECT_EQ(builtIds(), timeline[i]);
    }
    frames(20);
    EXPECT_EQ(builtIds(), timeline.back()); // the seventh is not nearer by more than the margin
    ASSERT_EQ(players->pendingPlayers().size(), 1u);
    EXPECT_EQ(players->pendingPlayers()[0].accountId, 5);

    // Several frames inside one tenth of a second build only one.
    messages->handle(R"({"type":"zoneJoined","zoneId":3,"players":[)" + player(1, 0.3f) + "," + player(2, 0.1f) + "]}");
    // A second zoneJoined drops the whole previous crowd at once, figures included, without
    // waiting for a frame.
    EXPECT_TRUE(players->builtPlayers().empty());
    EXPECT_EQ(layers.players->getChildrenCount(), 0u);
    // Five frames of 0.016 s make 0.08 s, less than one build interval. One figure still appears,
    // so joining does not itself start a full wait.
    for (int i = 0; i < 5; ++i)
        players->frame(0.016f);
    EXPECT_EQ(builtIds(), std::vector<int64_t>{2});
}

TEST_F(RemotePlayersTest, EqualDistancesBuildTheSmallerAccountFirst)
{
    lobby.walk.position = 0.5f;
    // Both are 0.2 away and 21 is listed first, so queue order alone would have built 21.
    join({player(21, 0.3f), player(20, 0.3f)});
    frames(1);
    EXPECT_EQ(builtIds(), std::vector<int64_t>{20});
}

TEST_F(RemotePlayersTest, SwapsNeedMoreThanTheMarginAndWaitForTheCooldown)
{
    // The six players below must fill every place, otherwise a newcomer would be built without a
    // swap and the rest would prove nothing.
    static_assert(RemotePlayers::kMaximumVisible == 6);
    // Rounding could push 0.48 to either side of the limit. This makes sure the next step tests
    // the exact boundary, where a newcomer must not win.
    ASSERT_EQ(0.48f + RemotePlayers::kSwapMargin, 0.5f); // exactly the margin, in the arithmetic used
    lobby.walk.position = 0.0f;
    join({player(1, 0.1f), player(2, 0.15f), player(3, 0.2f), player(4, 0.25f), player(5, 0.3f), player(6, 0.5f)});
    frames(6);
    ASSERT_EQ(builtIds(), (std::vector<int64_t>{1, 2, 3, 4, 5, 6}));

    // Player 6 at 0.5 is the farthest one built. Being nearer by just the margin is not enough,
    // even after a full second.
    joined(7, 0.48f);
    frames(10);
    EXPECT_EQ(players->built(7), nullptr);

    // 0.4 beats 0.5 by far more than the margin, so 8 takes the place of 6 in the very next frame.
    joined(8, 0.4f);
    frames(1);
    EXPECT_EQ(builtIds(), (std::vector<int64_t>{1, 2, 3, 4, 5, 8}));
    ASSERT_NE(players->waiting(6), nullptr);
    EXPECT_EQ(players->pendingPlayers().back().accountId, 6); // back of the queue with its last report
    EXPECT_FLOAT_EQ(players->waiting(6)->position, 0.5f);

    // The farthest is now 8 at 0.4, and 9 would win easily. It is still refused 0.3 s after the
    // last swap and is in by 0.5 s, so the cooldown ends between the two.
    joined(9, 0.05f);
    frames(3);
    EXPECT_EQ(players->built(9), nullptr);
    frames(2);
    EXPECT_EQ(builtIds(), (std::vector<int64_t>{1, 2, 3, 4, 5, 9}));
}

TEST_F(RemotePlayersTest, ReportsJumpGlideAndArePredictedForAFifthOfASecond)
{
    lobby.walk.position = 0.3f;
    join({player(11, 0.3f)});
    frames(1);
    RemotePlayer* p = players->built(11);
    ASSERT_NE(p, nullptr);

    // The steps run in order on one figure, and each starts where the one before left it.
    struct Step {
        const char* report;
        float dt;
        float shown;
    };
    // The gap closes exponentially at a rate of 18 per second. In 0.02 s it shrinks by 1 -
    // exp(-0.36), about 0.30, so the figure goes from 0.5 to about 0.470 on its way to 0.4.
    const float glide = 0.5f - 0.1f * (1.0f - std::exp(-18.0f * 0.02f));
    const Step steps[] = {
        {R"(,"position":0.5)", 0.02f, 0.5f}, // 0.2 away: a jump
        {R"(,"position":0.4)", 0.02f, glide}, // 0.1 away: a glide
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.report);
        moved(11, s.report);
        players->frame(s.dt);
        EXPECT_NEAR(p->shownPosition, s.shown, 1e-5f);
        EXPECT_EQ(p->rigRoot->getPosition(), lobby.pathToScreen(p->shownPosition));
    }

    // Walking reports that stop: 0.2 s of prediction (0.023 of the path), then the figure holds.
    moved(11, R"(,"position":0.4,"direction":1,"moving":true)");
    for (int i = 0; i < 60; ++i)
        players->frame(1.0f / 60);
    EXPECT_NEAR(p->shownPosition, 0.4f + 0.115f * 0.2f, 1e-3f);
    const float held = p->shownPosition;
    // One long extra frame must not carry the figure on, because the time since the report stops
    // counting at the prediction limit.
    players->frame(0.5f);
    EXPECT_NEAR(p->shownPosition, held, 1e-3f);
    EXPECT_FLOAT_EQ(p->sinceUpdate, RemotePlayers::kPredictionLimit);

    moved(11, R"(,"direction":-1)"); // no "moving": the walk stops, direction kept from the report
    // The report has no position, so the target is still the reported 0.4 and not the predicted
    // 0.423. Half a second of gliding closes nearly the whole gap.
    players->frame(0.5f);
    EXPECT_FALSE(p->moving);
    EXPECT_EQ(p->direction, -1);
    EXPECT_NEAR(p->shownPosition, 0.4f, 1e-3f);
}

TEST_F(RemotePlayersTest, FiguresOffScreenBeyondTheMarginAreHidden)
{
    // x = 2000 t; the view is 0..960 wide and the margin 190, so t up to 0.575 counts.
    lobby.walk.position = 0.5f;
    join({player(11, 0.5f)});
    // The first frame builds the figure and the second shows it.
    frames(2);
    RemotePlayer* p = players->built(11);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->shown);
    EXPECT_TRUE(p->rigRoot->isVisible());
    EXPECT_TRUE(p->nameplateRoot->isVisible());

    // 0.7 lies at x = 1400, past the limit of 960 + 190 = 1150. The figure is hidden but stays
    // built, which is why p can still be read.
    moved(11, R"(,"position":0.7)");
    frames(1);
    EXPECT_FALSE(p->shown);
    EXPECT_FALSE(p->rigRoot->isVisible());
    EXPECT_FALSE(p->nameplateRoot->isVisible());

    moved(11, R"(,"position":0.55)");
    frames(1);
    EXPECT_TRUE(p->rigRoot->isVisible());
}

TEST_F(RemotePlayersTest, ChangedAppearanceRebuildsTheFigureAndAChangedPetOnlyThePet)
{
    cocos2d::testing::LogCapture log;
    lobby.walk.position = 0.5f;
    const std::string pet = R"(,"pet":{"id":5,"name":"Mèo","assetUrl":"/assets/pets/cat.pet.bin"})";
    // Account 12 has a pet without an asset path. Account 13 is written by hand because player()
    // would give it a name.
    join({player(11, 0.5f, pet), player(12, 0.5f, R"(,"pet":{"id":6})"), "{\"accountId\":13,\"name\":\"\"}"});
    frames(3);
    ASSERT_EQ(builtIds(), (std::vector<int64_t>{11, 12, 13}));
    EXPECT_EQ(lobby.petRigRequests, 1); // the pet without a rig path is not even tried
    EXPECT_TRUE(log.contains("Remote lobby pet rig unavailable (/assets/pets/cat.pet.bin)"));
    EXPECT_TRUE(log.contains("Remote lobby rig unavailable ()"));
    // A player with a blank name gets a general label on the plate.
    EXPECT_EQ(plateText(13), "Người chơi");

    // Kept to tell an update in place from a rebuild, which would bring a new root node.
    cocos2d::Node* figure = players->built(11)->rigRoot;
    // Only the pet's name and the position differ. The figure stays, the new position becomes its
    // target, and the pet is made again, hence the second rig request.
    messages->handle(R"({"type":"playerUpdated","player":)" +
                     player(11, 0.45f, R"(,"pet":{"id":5,"name":"Mèo con","assetUrl":"/assets/pets/cat.pet.bin"})") +
                     "}");
    ASSERT_NE(players->built(11), nullptr);
    EXPECT_EQ(players->built(11)->rigRoot, figure);
    EXPECT_EQ(players->built(11)->petName, "Mèo con");
    EXPECT_FLOAT_EQ(players->built(11)->targetPosition, 0.45f);
    EXPECT_EQ(lobby.petRigRequests, 2);

    // A new title changes the figure itself, so the player is torn down and goes back to waiting
    // until a later frame builds them.
    messages->handle(R"({"type":"playerUpdated","player":)" +
                     player(11, 0.45f, R"(,"selectedTitles":[{"id":3,"name":"Vua"}])" + pet) + "}");
    EXPECT_EQ(players->built(11), nullptr);
    ASSERT_NE(players->waiting(11), nullptr);
    EXPECT_EQ(figure->getParent(), nullptr);

    // An empty name never counts as unchanged.
    messages->handle(R"({"type":"playerUpdated","player":{"accountId":13,"name":""}})");
    EXPECT_EQ(players->built(13), nullptr);
    EXPECT_NE(players->waiting(13), nullptr);

    // At this point 12 is built and 11 is waiting, so the two frames cover leaving from either
    // place.
    messages->handle(R"({"type":"playerLeft","accountId":12})");
    messages->handle(R"({"type":"playerLeft","accountId":11})");
    EXPECT_EQ(players->built(12), nullptr);
    EXPECT_EQ(players->waiting(11), nullptr);
}

TEST_F(RemotePlayersTest, HideSwitchHidesEveryoneAndIsRememberedPerAccount)
{
    lobby.walk.position = 0.5f;
    join({player(11, 0.5f), player(12, 0.52f)});
    frames(3);
    ASSERT_EQ(builtIds(), (std::vector<int64_t>{11, 12}));

    // No frame runs before the checks, so the switch has to hide the layer, the figures and the
    // nameplates by itself.
    players->setOtherPlayersHidden(true, true, scene);
    EXPECT_FALSE(layers.players->isVisible());
    for (const auto& [id, p] : players->builtPlayers()) {
        EXPECT_FALSE(p.shown);
        EXPECT_FALSE(p.rigRoot->isVisible());
        EXPECT_FALSE(p.nameplateRoot->isVisible());
    }
    EXPECT_EQ(toastText(), "Đã ẩn người chơi khác.");

    // While hidden nobody is shown and nobody new is built; moves still apply.
    joined(13, 0.5f);
    moved(11, R"(,"position":0.3)");
    frames(5);
    EXPECT_EQ(players->built(13), nullptr);
    EXPECT_FALSE(players->built(11)->shown);
    EXPECT_NEAR(players->built(11)->shownPosition, 0.3f, 1e-3f);

    // The next lobby of the account starts hidden; another account does not.
    makeComponents();
    EXPECT_TRUE(players->otherPlayersHidden());
    EXPECT_FALSE(layers.players->isVisible());
    // The account is handed over when the components are made, so it has to change before
    // makeComponents.
    lobby.accountId = 8;
    makeComponents();
    EXPECT_FALSE(players->otherPlayersHidden());

    lobby.accountId = 7;
    makeComponents();
    join({player(11, 0.5f)});
    frames(1);
    players->setOtherPlayersHidden(false, true, scene);
    EXPECT_EQ(toastText(), "Đã hiển thị người chơi khác.");
    EXPECT_EQ(players->built(11), nullptr); // nobody was built while hidden
    frames(2); // built, then shown
    ASSERT_NE(players->built(11), nullptr);
    EXPECT_TRUE(players->built(11)->rigRoot->isVisible());
    // Switching back on is remembered as well, not just hiding.
    makeComponents();
    EXPECT_FALSE(players->otherPlayersHidden());
}

} // namespace
} // namespace zonetest
