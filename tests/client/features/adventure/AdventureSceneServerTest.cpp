// The adventure scene against the stand-in: opening and caching maps, failed and overtaken loads,
// star claims, the back key one layer per press (and none while a request is in flight), and the
// scene's re-entry after a battle.
#include "AdventureSceneFixture.h"

#include "features/adventure/AdventureChapters.h"
#include "features/adventure/BossStageDialog.h"
#include "features/adventure/StageChallengeDialog.h"
#include "ui/KernalNumber.h"
#include "ui/ResourcePurchasePrompt.h"

namespace adventuretest {
namespace {

using qarn::adventure::StageChallengeDialog;

// Each test drives the scene against the server and waits with settle(), which pumps frames of
// zero length until no request is in flight. Waiting therefore delivers replies without moving the
// stepped clock. Timed effects progress when a test steps with a real frame time, as advance()
// does.
class AdventureSceneServer : public AdventureSceneTest {
protected:
    // A character of level 20 (every map of the data set open) with stages 10101 and 10102 cleared
    // with three stars each: six stars on map 101.
    AdventureScene* enterWithStars()
    {
        // The account has to come first, since the grant and the clears below write to the
        // signed-in character's rows.
        enterWithCharacter();
        qarn::test::grantSignedInCharacter(
            [](auto& admin, int64_t character) { return admin.grantLevel(character, 20); });
        // A mode id is the stage id times ten plus one, as in clearRegularStages: stage 10101 has
        // mode 101011.
        clearMode(101, 10101, 101011, 3);
        clearMode(101, 10102, 101021, 3);
        // The rows above were written straight into the server's database, so the client's session
        // profile holds the level and the stars only after this refresh. The scene is built from
        // that profile on the next line.
        refreshProfile();
        return push(client().session().profile);
    }
    void openAndSettle(int32_t mapId)
    {
        adventure->openMapDetail(mapId, false);
        // A failed ASSERT returns from this helper alone and the calling test runs on, so callers
        // still check for the item they need before using it.
        ASSERT_TRUE(settle());
        harness.step(0.0f);
    }
    cocos2d::MenuItem* item(const std::string& name) const
    {
        // Looks in the map view, not in the dialogs over it. With no map open, find() gets a null
        // root and the result is null, so the same call serves to check that an item is absent.
        return dynamic_cast<cocos2d::MenuItem*>(find(adventure->mapDetailView(), name));
    }
    void back()
    {
        harness.keyPressed(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE);
        harness.step(0.0f);
    }
    // A fault that parks the next request to an address on the server until releaseHeld(). With
    // times at 1, later requests to that address are answered as usual. Tests call waitForHeld()
    // before going on, so that the request is known to have arrived. The fixture's TearDown
    // releases whatever is still held, or its own settle() could not finish.
    static qarn::server::GatewayFault held()
    {
        qarn::server::GatewayFault f;
        f.hold = true;
        f.times = 1;
        return f;
    }
    // A battle scene over the adventure, popped again: the scene runs its re-entry.
    void battleAndBack()
    {
        // The director swaps scenes during a frame, not inside pushScene() or popScene(). Without
        // the frames between the two calls the pushed scene would be popped before it had run, and
        // the adventure scene would not go through a real exit and re-entry.
        cocos2d::Director::getInstance()->pushScene(cocos2d::Scene::create());
        harness.step(0.0f);
        harness.step(0.0f);
        cocos2d::Director::getInstance()->popScene();
        harness.step(0.0f);
        harness.step(0.0f);
    }
};

TEST_F(AdventureSceneServer, OpensAMapOnceAndReopensItFromTheCache)
{
    ASSERT_NE(enterWithStars(), nullptr);
    adventure->tapArea(101);
    // Read before settle(), because the loading label is gone once the reply has drawn the stages.
    EXPECT_EQ(labelNamed(adventure->mapDetailView(), "map-loading"), "Đang tải dữ liệu ải...");
    ASSERT_TRUE(settle());
    harness.step(0.0f);
    EXPECT_EQ(transport->count("adventure.map"), 1u);
    EXPECT_EQ(transport->lastPayload("adventure.map")["mapId"].GetInt(), 101);
    ASSERT_NE(item("stage-10101"), nullptr);
    EXPECT_EQ(find(adventure->mapDetailView(), "map-loading"), nullptr);
    ASSERT_NE(adventure->cachedDetail(101), nullptr);
    // Two stages cleared with three stars each: 2 x 3 = 6.
    EXPECT_EQ(qarn::adventure::findMapTemplate(adventure->currentProfile(), 101)->currentStars, 6);
    EXPECT_EQ(labelNamed(adventure->mapDetailView(), AdventureScene::kStaminaLabelName),
              std::to_string(adventure->currentProfile().staminaCurrent) + "/" +
                  std::to_string(adventure->currentProfile().staminaMax));

    // The stamina button opens the purchase prompt over the scene.
    ASSERT_NE(item("map-stamina-button"), nullptr);
    // activate() runs the item's callback directly, without a touch going through the dispatcher.
    item("map-stamina-button")->activate();
    EXPECT_NE(adventure->getChildByName(qarn::ui::kResourcePurchasePromptName), nullptr);
    adventure->removeChildByName(qarn::ui::kResourcePurchasePromptName);

    // Closing removes the view but leaves the cached detail. The second tap can then show the
    // stage nodes before any frame has run, and the request count stays at 1 even after settling.
    adventure->closeMapDialog();
    EXPECT_EQ(adventure->mapDetailView(), nullptr);
    adventure->tapArea(101);
    ASSERT_NE(item("stage-10101"), nullptr) << "drawn at once from the cache";
    ASSERT_TRUE(settle());
    EXPECT_EQ(transport->count("adventure.map"), 1u) << "a cached map asks nothing";
}

TEST_F(AdventureSceneServer, FailedLoads)
{
    ASSERT_NE(enterWithStars(), nullptr);
    // The first load fails: the view closes with the text of the error, or the map's own text.
    server().admin().setGatewayFault("adventure.map", fault(403, "MAP_DISABLED"));
    adventure->openMapDetail(101, false);
    ASSERT_TRUE(settle());
    harness.step(0.0f);
    EXPECT_EQ(adventure->mapDetailView(), nullptr);
    EXPECT_EQ(adventure->openMap(), 0);
    // Compares the toast's text together with its kind, duration and offset, which sceneNotice()
    // fixes for this scene.
    EXPECT_EQ(qarn::test::shownToast(adventure), sceneNotice("Bản đồ này tạm thời đóng."));
    EXPECT_EQ(adventure->cachedDetail(101), nullptr);

    // A failed refresh of a cached map leaves the view as it is, silently.
    adventure->removeChildByName(qarn::ui::GameNotification::kNodeName);
    // The 403 fault was set for one request and is used up, so this load gets the server's normal
    // answer and fills the cache for the second half of the test.
    openAndSettle(101);
    ASSERT_NE(item("stage-10101"), nullptr);
    server().admin().setGatewayFault("adventure.map", fault(500, "INTERNAL"));
    // Passing true asks for a refresh of the map that is already open and cached.
    adventure->openMapDetail(101, true);
    ASSERT_TRUE(settle());
    harness.step(0.0f);
    ASSERT_NE(adventure->mapDetailView(), nullptr);
    EXPECT_NE(item("stage-10101"), nullptr);
    EXPECT_EQ(sceneToast(), "");
    EXPECT_EQ(adventure->openMap(), 101);
}

TEST_F(AdventureSceneServer, AnOvertakenReplyIsDropped)
{
    ASSERT_NE(enterWithStars(), nullptr);
    // The hold covers one request, so map 101 waits on the server while the later request for 102
    // is answered normally.
    server().admin().setGatewayFault("adventure.map", held());
    adventure->openMapDetail(101, false);
    // Map 102 is opened only after the request for 101 has reached the server, which makes 101 the
    // overtaken load in every run.
    ASSERT_TRUE(server().admin().waitForHeld("adventure.map", 1, std::chrono::seconds(10)));
    adventure->openMapDetail(102, false);
    // A's answer arrives first (the gateway's queue keeps the order), after B was opened.
    server().admin().releaseHeld("adventure.map");
    ASSERT_TRUE(settle());
    harness.step(0.0f);
    EXPECT_EQ(adventure->cachedDetail(101), nullptr) << "A's reply is neither shown nor cached";
    EXPECT_EQ(adventure->openMap(), 102);
    EXPECT_NE(item("stage-10201"), nullptr);
    EXPECT_EQ(item("stage-10101"), nullptr);
}

TEST_F(AdventureSceneServer, ClaimingAChest)
{
    ASSERT_NE(enterWithStars(), nullptr);
    openAndSettle(101);
    // Chest 0 needs 5 stars: claimable, with its effect.
    ASSERT_NE(item("chest-0"), nullptr);
    // The tag tells the chest's state: 8412 while it can be claimed, 8413 once it is claimed. The
    // character's six stars cover the five this chest needs.
    EXPECT_EQ(item("chest-0")->getTag(), 8412);
    EXPECT_NE(find(adventure->mapDetailView(), "chest-effect"), nullptr);
    item("chest-0")->activate();
    ASSERT_NE(adventure->starRewardView(), nullptr);
    auto* claim = dynamic_cast<cocos2d::MenuItem*>(find(adventure->starRewardView(), "star-reward-claim"));
    ASSERT_NE(claim, nullptr);
    EXPECT_TRUE(claim->isEnabled());
    EXPECT_EQ(labelNamed(adventure->starRewardView(), "star-reward-quantity"), "x2000");

    // A double tap sends one claim.
    claim->activate();
    // No frame runs between the two activations, so the second comes while the first claim is
    // still unanswered. The request count below shows that one claim went out.
    claim->activate();
    EXPECT_TRUE(adventure->isStarClaimInFlight());
    ASSERT_TRUE(settle());
    harness.step(0.0f);
    EXPECT_EQ(transport->count("adventure.star-reward.claim"), 1u);
    const auto payload = transport->lastPayload("adventure.star-reward.claim");
    EXPECT_EQ(payload["mapId"].GetInt(), 101);
    // Chest indexes start at 0 while the reward ids of map 101 start at 1011, so chest-0 is reward
    // 1011 and chest-1 is reward 1012.
    EXPECT_EQ(payload["rewardId"].GetInt(), 1011);
    EXPECT_EQ(adventure->starRewardView(), nullptr);
    EXPECT_EQ(qarn::test::shownToast(adventure), sceneNotice("Nhận thưởng thành công!"));
    ASSERT_NE(item("chest-0"), nullptr);
    EXPECT_EQ(item("chest-0")->getTag(), 8413) << "redrawn as claimed from the returned detail";
    EXPECT_EQ(adventure->openMap(), 101);
    ASSERT_TRUE(adventure->cachedDetail(101)->starRewards[0].isClaimed);
}

TEST_F(AdventureSceneServer, RefusedAndMalformedClaimsKeepTheDialog)
{
    ASSERT_NE(enterWithStars(), nullptr);
    openAndSettle(101);
    // Chest 1 needs 10 stars: shown disabled, and the server refuses it anyway.
    item("chest-1")->activate();
    ASSERT_NE(adventure->starRewardView(), nullptr);
    auto* claim = dynamic_cast<cocos2d::MenuItem*>(find(adventure->starRewardView(), "star-reward-claim"));
    ASSERT_NE(claim, nullptr);
    EXPECT_FALSE(claim->isEnabled());
    // Calls the scene directly, because a disabled menu item ignores activate(). This way the
    // request goes out with six stars against the ten needed, and the server's own refusal is
    // exercised.
    adventure->claimStarReward(101, 1012);
    ASSERT_TRUE(settle());
    harness.step(0.0f);
    EXPECT_NE(adventure->starRewardView(), nullptr);
    // The wording of the refusal is left open: it must be non-empty and differ from the success
    // text. The comparison with sceneNotice() below then covers the toast's kind, duration and
    // offset.
    const std::string refusal = sceneToast();
    EXPECT_FALSE(refusal.empty());
    EXPECT_NE(refusal, "Nhận thưởng thành công!");
    EXPECT_EQ(qarn::test::shownToast(adventure), sceneNotice(refusal));

    // The map reloaded after the claim cannot be read: its error, nothing changed on the client.
    adventure->removeChildByName(qarn::ui::GameNotification::kNodeName);
    item("chest-0")->activate();
    qarn::server::GatewayFault garbled;
    garbled.status = 200;
    // JSON cut off in the middle of a number under status 200, so the reply arrives as a success
    // and fails when it is parsed.
    garbled.body = std::string("{\"mapId\": 10");
    garbled.times = 1;
    server().admin().setGatewayFault("adventure.map", garbled);
    // Kept to show by identity that the very same dialog stays open, not one rebuilt after the
    // error.
    cocos2d::Node* dialog = adventure->starRewardView();
    adventure->claimStarReward(101, 1011);
    ASSERT_TRUE(settle());
    harness.step(0.0f);
    EXPECT_EQ(adventure->starRewardView(), dialog);
    EXPECT_EQ(qarn::test::shownToast(adventure), sceneNotice("Adventure map response is malformed."));
    EXPECT_FALSE(adventure->cachedDetail(101)->starRewards[0].isClaimed);
    EXPECT_EQ(item("chest-0")->getTag(), 8412);
}

TEST_F(AdventureSceneServer, AClaimAnsweredAfterItsMapClosedDrawsNoView)
{
    ASSERT_NE(enterWithStars(), nullptr);
    openAndSettle(101);
    item("chest-0")->activate();
    server().admin().setGatewayFault("adventure.star-reward.claim", held());
    adventure->claimStarReward(101, 1011);
    ASSERT_TRUE(server().admin().waitForHeld("adventure.star-reward.claim", 1, std::chrono::seconds(10)));
    // The back key leaves the dialog and the map while the claim is out.
    back();
    back();
    ASSERT_EQ(adventure->mapDetailView(), nullptr);
    server().admin().releaseHeld("adventure.star-reward.claim");
    ASSERT_TRUE(settle());
    harness.step(0.0f);
    EXPECT_EQ(adventure->mapDetailView(), nullptr) << "the chapter view stays uncovered";
    EXPECT_EQ(adventure->mapDetailOverlay(), nullptr);
    EXPECT_EQ(sceneToast(), "Nhận thưởng thành công!");
    ASSERT_NE(adventure->cachedDetail(101), nullptr);
    EXPECT_TRUE(adventure->cachedDetail(101)->starRewards[0].isClaimed) << "kept for the next opening";
    // Opens from the cached detail, and the chest is checked without waiting for a request: the
    // claim's result was stored although no view was there to draw it.
    adventure->tapArea(101);
    EXPECT_EQ(item("chest-0")->getTag(), 8413);
}

TEST_F(AdventureSceneServer, BackKeyClosesOneLayerPerPress)
{
    // The second map with its regular stages cleared: its boss node, a claimable chest, stage nodes.
    ASSERT_NE(enterWithStars(), nullptr);
    // Replaces the two clears made by enterWithStars() and adds the rest: stages 10101 to 10108
    // here, 10201 to 10212 for the next map. The map's detail is loaded from the server
    // afterwards, so it already reflects these rows.
    clearRegularStages(101, 8, 20);
    clearRegularStages(102, 12, 20);
    openAndSettle(102);
    item("chest-0")->activate();
    ASSERT_NE(item("boss-node"), nullptr);
    item("boss-node")->activate();
    item("stage-10201")->activate();
    ASSERT_NE(adventure->starRewardView(), nullptr);
    ASSERT_NE(adventure->bossDialog(), nullptr);
    ASSERT_TRUE(adventure->isStageDialogShowing());

    // The layers do not close in reverse order of opening. The reward dialog was opened first and
    // closes first, followed by the stage dialog, the boss dialog, the map and finally the scene.
    back();
    EXPECT_EQ(adventure->starRewardView(), nullptr);
    EXPECT_TRUE(adventure->isStageDialogShowing());
    back();
    EXPECT_FALSE(adventure->isStageDialogShowing());
    // The stage dialog object outlives its closing and is merely hidden, whereas the reward and
    // boss dialogs become null. Whether it is open is therefore asked with isStageDialogShowing(),
    // not with a null check.
    EXPECT_FALSE(adventure->stageDialog()->isVisible());
    EXPECT_NE(adventure->bossDialog(), nullptr);
    back();
    EXPECT_EQ(adventure->bossDialog(), nullptr);
    EXPECT_NE(adventure->mapDetailView(), nullptr);
    back();
    EXPECT_EQ(adventure->mapDetailView(), nullptr);
    EXPECT_EQ(cocos2d::Director::getInstance()->getRunningScene(), adventure);
    back();
    harness.step(0.0f);
    EXPECT_EQ(cocos2d::Director::getInstance()->getRunningScene(), scene) << "the fourth layer was the scene";
}

TEST_F(AdventureSceneServer, BackKeyDoesNothingWhileASweepIsInFlight)
{
    ASSERT_NE(enterWithStars(), nullptr);
    openAndSettle(101);
    // A copy, so the stage handed to the dialog does not depend on the cache entry staying
    // unchanged.
    const auto detail = *adventure->cachedDetail(101);
    adventure->openStageChallengeDialog(detail.stages[0], 101, detail.mapName);
    StageChallengeDialog* dialog = adventure->stageDialog();
    ASSERT_NE(dialog, nullptr);
    server().admin().setGatewayFault("adventure.stage.sweep", held());
    dialog->handleSweep(1, 1);
    ASSERT_TRUE(dialog->actionInFlight());
    ASSERT_TRUE(server().admin().waitForHeld("adventure.stage.sweep", 1, std::chrono::seconds(10)));
    // Three presses would be enough to close the dialog, the map and the scene in turn if none of
    // them were refused.
    for (int press = 0; press < 3; ++press)
        back();
    EXPECT_TRUE(adventure->isStageDialogShowing()) << "the refused close keeps the dialog in the scene's view";
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_NE(adventure->mapDetailView(), nullptr);
    EXPECT_EQ(cocos2d::Director::getInstance()->getRunningScene(), adventure);
    server().admin().releaseHeld("adventure.stage.sweep");
    // settle() runs frames of zero length, so the clock moves by the 1/60 s step alone. The loop
    // ends as soon as the action is over, and at the latest half a second after the dialog's
    // failsafe time.
    for (float t = 0; t < StageChallengeDialog::kFailsafeSeconds + 0.5f && dialog->actionInFlight(); t += 1.f / 60) {
        ASSERT_TRUE(settle());
        harness.step(1.f / 60);
    }
    EXPECT_FALSE(dialog->actionInFlight());
}

TEST_F(AdventureSceneServer, ReentryAfterABattle)
{
    ASSERT_NE(enterWithStars(), nullptr);
    openAndSettle(101);
    const auto detail = *adventure->cachedDetail(101);
    adventure->openStageChallengeDialog(detail.stages[0], 101, detail.mapName);
    // The node pointers and the request count are baselines: equal pointers later mean that
    // nothing was rebuilt, an equal count that nothing was loaded again.
    cocos2d::Node* areaBefore = area(101);
    cocos2d::Node* viewBefore = adventure->mapDetailView();
    const size_t loads = transport->count("adventure.map");

    // Under a shown stage dialog nothing is rebuilt or reloaded.
    battleAndBack();
    ASSERT_TRUE(settle());
    EXPECT_EQ(area(101), areaBefore);
    EXPECT_EQ(adventure->mapDetailView(), viewBefore);
    EXPECT_EQ(transport->count("adventure.map"), loads);
    // Re-entry schedules the release of the atlases even when it rebuilds nothing. It is still
    // pending here because only frames of zero length have run, and 0.2 s of stepped time is
    // enough for it to run and unschedule itself.
    EXPECT_TRUE(adventure->isScheduled(AdventureScene::kReleaseAtlasesKey));
    advance(0.2f);
    EXPECT_FALSE(adventure->isScheduled(AdventureScene::kReleaseAtlasesKey));

    // Without it, the chapter is rebuilt and the open map refreshed, drawn without the pop.
    adventure->stageDialog()->dismiss(true);
    ASSERT_FALSE(adventure->isStageDialogShowing());
    // A third clear written on the server alone. The client can learn of it only through a reload,
    // and the total then becomes 3 + 3 + 2 = 8.
    clearMode(101, 10103, 101031, 2);
    battleAndBack();
    EXPECT_NE(area(101), areaBefore);
    ASSERT_TRUE(settle());
    harness.step(0.0f);
    EXPECT_EQ(transport->count("adventure.map"), loads + 1);
    ASSERT_NE(item("stage-10103"), nullptr);
    // Every frame since the return had zero length, so the view has this scale from the moment it
    // was drawn and did not grow into it.
    EXPECT_FLOAT_EQ(adventure->mapDetailView()->getScale(), 1.035f);
    EXPECT_EQ(adventure->cachedDetail(101)->totalStars, 8);
}

} // namespace
} // namespace adventuretest

namespace adventuretest {
namespace {

class AdventureSceneQuest : public AdventureSceneServer { };

TEST_F(AdventureSceneQuest, ABossQuestOpensItsMapThenTheBossDialogOnce)
{
    ASSERT_NE(enterWithStars(), nullptr);
    // Stars on maps 101 and 102: a boss quest skips 101 and takes the highest map holding stars.
    clearRegularStages(101, 8, 20);
    clearRegularStages(102, 12, 20);
    // The quest's map is chosen from the star counts in the profile, so the new clears must reach
    // the session before the scene is created from it.
    refreshProfile();
    // Removes the scene that enterWithStars() pushed, so the quest's scene lies directly over the
    // fixture's.
    cocos2d::Director::getInstance()->popScene();
    harness.step(0.0f);
    auto* quest = AdventureScene::createScene(client().session().profile);
    ASSERT_NE(quest, nullptr);
    // Set before the scene is pushed, because entering is what opens the chosen map.
    quest->setQuestDestination(true);
    EXPECT_EQ(quest->questMap(), 102);
    // Lets the helpers and TearDown work on the new scene; TearDown pops only the scene this field
    // points to.
    adventure = quest;
    cocos2d::Director::getInstance()->pushScene(quest);
    harness.step(0.0f);
    harness.step(0.0f);
    EXPECT_EQ(quest->openMap(), 102);
    ASSERT_TRUE(settle());
    harness.step(0.0f);
    ASSERT_NE(quest->bossDialog(), nullptr) << "the quest's boss dialog once the map's detail arrived";
    // The destination is dropped once it has been served, which is why opening the map again below
    // brings up no boss dialog.
    EXPECT_EQ(quest->questMap(), 0);
    EXPECT_FALSE(quest->questWantsBossStages());
    // Closed and reopened, the map shows no boss dialog of its own.
    quest->bossDialog()->dismiss(true);
    quest->closeMapDialog();
    quest->openMapDetail(102, false);
    EXPECT_EQ(quest->bossDialog(), nullptr);
}

TEST_F(AdventureSceneQuest, StoreChangesReachTheStaminaLine)
{
    ASSERT_NE(enterWithStars(), nullptr);
    openAndSettle(101);
    // A copy, so the session's own profile keeps its stamina. The last check needs that difference
    // to tell the session's value from the 17 and the 5 written to the store.
    qarn::network::CharacterProfile changed = client().session().profile;
    changed.staminaCurrent = 17;
    changed.staminaMax = 90;
    qarn::store::PlayerDataStore::instance().updateResources(changed);
    harness.step(0.0f);
    EXPECT_EQ(adventure->currentProfile().staminaCurrent, 17);
    EXPECT_EQ(labelNamed(adventure->mapDetailView(), AdventureScene::kStaminaLabelName), "17/90");
    // Off the running scene nothing listens.
    cocos2d::Director::getInstance()->pushScene(cocos2d::Scene::create());
    // The adventure scene exits during this frame, and the store must change after it for the
    // update to go unheard.
    harness.step(0.0f);
    changed.staminaCurrent = 5;
    qarn::store::PlayerDataStore::instance().updateResources(changed);
    EXPECT_EQ(adventure->currentProfile().staminaCurrent, 17);
    cocos2d::Director::getInstance()->popScene();
    harness.step(0.0f);
    harness.step(0.0f);
    // Re-entry reads the store again, then takes the session's committed profile over it.
    EXPECT_EQ(adventure->currentProfile().staminaCurrent, client().session().profile.staminaCurrent);
}

} // namespace
} // namespace adventuretest
