// The battle scene's set-up and state: the payload copy and its corrections, the starting speed,
// the node tree, the audio preload, the textures it keeps, and the back key.
#include "LoadingFixture.h"

#include "2d/CCLayer.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "core/ConfigStorage.h"
#include "renderer/CCRenderer.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTrianglesCommand.h"
#include "testing/OffscreenGL.h"
#include "testing/RenderRecorder.h"

using namespace battletest;
using qarn::battle::BattleLoadingScene;
using qarn::battle::BattlePayload;
using qarn::battle::BattleScene;

namespace {

// The scene with a stand-in for the result view, which the result presentation sets.
class ProbeBattleScene : public BattleScene {
public:
    // Ownership passes in two steps: the scene goes to the autorelease pool only after
    // initWithData accepts the payload. A scene that fails its set-up belongs to no pool yet, so
    // it is deleted here and the caller gets null.
    static ProbeBattleScene* create(const BattlePayload& payload)
    {
        auto* scene = new (std::nothrow) ProbeBattleScene();
        if (scene && scene->initWithData(payload)) {
            scene->autorelease();
            return scene;
        }
        delete scene;
        return nullptr;
    }
    // Lets a test pass from "no result yet" to "result shown" without playing the battle. The node
    // comes autoreleased from create, and addChild gives the scene its own reference to it.
    void showResultView()
    {
        _resultView = cocos2d::Node::create();
        addChild(_resultView, 100);
    }
};

class BattleSceneState : public LoadingTest {
protected:
    // Logs in before building the payload, because makePayload takes the profile, and keeps that
    // profile in the fixture. A second call replaces the profile of the first.
    BattlePayload skirmish(bool trialTower = false)
    {
        profile = loggedIn();
        return BattleLoadingScene::makePayload(scenarioRoom("skirmish"), profile, kMap, kStage, 1, {}, {}, trialTower);
    }

    // Pushes the scene over the caller and lets its transition end.
    template <typename Scene>
    Scene* push(Scene* scene)
    {
        // EXPECT is used because a plain ASSERT can only leave a function that returns void. The
        // null check below it therefore guards the push, and the callers assert on the returned
        // pointer themselves.
        EXPECT_NE(scene, nullptr);
        if (scene) {
            cocos2d::Director::getInstance()->pushScene(scene);
            // pushScene only queues the scene, and the director swaps it in during a later frame.
            // Without these steps nothing that starts on entering, such as the intro, would be
            // there to test.
            harness->step();
            harness->step();
        }
        return scene;
    }

    // Sounds started so far: the click is the only one a key press may start.
    size_t clicks() const { return backend->voices().size(); }

    qarn::network::CharacterProfile profile;
};

// The test changes its own payload between cases and reads the scene's copy. A remainingRounds of
// 3 becomes 20, special input survives only in a live battle that accepts it, and mode, battle id
// and events pass through.
TEST_F(BattleSceneState, SetUpCorrectsThePayloadCopy)
{
    BattlePayload payload = skirmish();
    payload.remainingRounds = 3;
    payload.attacker.pets[0].maxHp = 500;
    // An initial maximum that is not positive is taken from maxHp, with 1 as the lowest result: 0
    // with a maxHp of 500 gives 500, and -4 with a maxHp of 0 gives 1. The defender's 321 is
    // positive and stays.
    payload.attacker.pets[0].initialMaxHp = 0;
    payload.attacker.pets[1].maxHp = 0;
    payload.attacker.pets[1].initialMaxHp = -4;
    payload.defender.pets[0].initialMaxHp = 321;
    struct Case {
        const char* name;
        bool replay;
        bool acceptsSpecialInput;
        bool keeps;
    };
    const Case cases[] = {
        {"replay", true, true, false}, {"live", false, true, true}, {"no input", false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        payload.isReplay = c.replay;
        payload.acceptsSpecialInput = c.acceptsSpecialInput;
        BattleScene* scene = BattleScene::createScene(payload);
        ASSERT_NE(scene, nullptr);
        // This refers into the scene, which is autoreleased and not retained here, so clearing the
        // pool before the checks would leave it dangling.
        const BattlePayload& held = scene->payload();
        EXPECT_EQ(held.acceptsSpecialInput, c.keeps);
        EXPECT_EQ(held.remainingRounds, 20);
        EXPECT_EQ(held.attacker.pets[0].initialMaxHp, 500);
        EXPECT_EQ(held.attacker.pets[1].initialMaxHp, 1);
        EXPECT_EQ(held.defender.pets[0].initialMaxHp, 321);
        EXPECT_EQ(held.mode, payload.mode);
        EXPECT_EQ(held.battleId, payload.battleId);
        EXPECT_FALSE(held.events.empty());
        // The replay state starts empty.
        EXPECT_EQ(scene->nextEventIndex(), 0u);
        EXPECT_FLOAT_EQ(scene->actionPlaybackMultiplier(), 1.0f);
        EXPECT_FALSE(scene->returning());
        EXPECT_FALSE(scene->settling());
        EXPECT_FALSE(scene->battleEnding());
        EXPECT_EQ(scene->resultView(), nullptr);
    }
}

// The scene starts with the smaller of two indexes: the one saved for the account and the highest
// one that level and VIP level unlock.
TEST_F(BattleSceneState, TheStartingSpeedIsTheSavedOneWithinWhatIsUnlocked)
{
    BattlePayload payload = skirmish();
    auto& config = qarn::config::ConfigStorage::instance();
    struct Case {
        int32_t level, vip;
        int saved;
        int speed;
    };
    // Level 14 with VIP 3 holds a saved 2 down to 1, level 30 allows 2 without VIP, and level 0
    // without VIP allows just 0. A saved 0 stays 0 at level 30, so an unlocked speed is not forced
    // on the player.
    const Case cases[] = {{14, 3, 2, 1}, {30, 0, 2, 2}, {0, 0, 2, 0}, {30, 0, 0, 0}, {15, 0, 1, 1}, {1, 5, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " vip " << c.vip << " saved " << c.saved);
        payload.attacker.level = c.level;
        payload.attacker.vipLevel = c.vip;
        // The index is stored under the payload's account and has to be written before
        // createScene, which reads it during set-up.
        config.setBattleSpeedIndex(payload.accountId, c.saved);
        BattleScene* scene = BattleScene::createScene(payload);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->speedIndex(), c.speed);
        EXPECT_EQ(config.battleSpeedIndex(payload.accountId), c.saved) << "the saved speed is left alone";
    }
}

// The tree runs from scene to root to world to stage. The world sits at the visible origin, so the
// stage is centred with plain half sizes: a view of 1000 by 600 puts it at (500, 300).
TEST_F(BattleSceneState, TheNodeTreeFillsTheViewport)
{
    BattleScene* created = BattleScene::createScene(skirmish());
    ASSERT_NE(created, nullptr);
    // The set-up loads the background only; the intro that starts on entering loads its own.
    EXPECT_EQ(created->cachedTextureCount(), 1u);
    BattleScene* scene = push(created);
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->introShown());
    const cocos2d::Size view = cocos2d::Director::getInstance()->getVisibleSize();
    EXPECT_EQ(scene->visibleSize(), view);
    ASSERT_NE(scene->rootNode(), nullptr);
    EXPECT_EQ(scene->rootNode()->getParent(), scene);
    EXPECT_EQ(scene->rootNode()->getLocalZOrder(), 0);
    ASSERT_NE(scene->worldNode(), nullptr);
    EXPECT_EQ(scene->worldNode()->getParent(), scene->rootNode());
    EXPECT_EQ(scene->worldNode()->getPosition(), cocos2d::Director::getInstance()->getVisibleOrigin());
    ASSERT_NE(scene->stageNode(), nullptr);
    EXPECT_EQ(scene->stageNode()->getParent(), scene->worldNode());
    EXPECT_EQ(scene->stageNode()->getLocalZOrder(), 2);
    EXPECT_EQ(scene->stageNode()->getContentSize(), view);
    EXPECT_EQ(scene->stageNode()->getPosition(), cocos2d::Vec2(view.width / 2, view.height / 2));
    // The colour under the stretched background of map 101.
    bool stretched = false;
    // Each sprite directly under the world overwrites the flag, so the last one in child order
    // decides it. Sprites deeper in the tree are not looked at.
    for (cocos2d::Node* child : scene->worldNode()->getChildren())
        if (auto* sprite = dynamic_cast<cocos2d::Sprite*>(child))
            stretched = sprite->getBoundingBox().size.equals(view);
    EXPECT_TRUE(stretched) << "no background filling the view";
}

TEST_F(BattleSceneState, TexturesAreKeptUntilTheSceneGoes)
{
    BattleScene* scene = BattleScene::createScene(skirmish());
    ASSERT_NE(scene, nullptr);
    // createScene returns an autoreleased scene. This extra reference carries it past
    // pool.clear(), so that the test chooses the moment of its destruction.
    scene->retain();
    cocos2d::Texture2D* texture = scene->loadTexture("/assets/imgs/img9104.bin");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(scene->loadTexture("/assets/imgs/img9104.bin"), texture) << "loaded once";
    EXPECT_EQ(scene->loadTexture("/assets/imgs/no-such-picture.bin"), nullptr);
    // The count is the background from the set-up plus img9104. Neither the repeated load nor the
    // failed one adds to it.
    EXPECT_EQ(scene->cachedTextureCount(), 2u) << "a missing picture is not kept";
    // The test's own reference keeps the texture alive once the scene is gone, so that its count
    // can still be read. It is taken before the count is noted and so does not disturb the
    // comparison.
    texture->retain();
    const auto held = texture->getReferenceCount();
    // The pool gives up its reference to the scene first, which lets the release below be the last
    // one. Otherwise the scene would still hold its texture when the counts are compared.
    pool.clear();
    scene->release();
    EXPECT_EQ(texture->getReferenceCount(), held - 1);
    texture->release();
}

TEST_F(BattleSceneState, TheBattleSoundsArePreloadedOnce)
{
    BattlePayload payload = skirmish();
    // The ids come from both places the set-up reads, the pet templates and the presentation of
    // the events. 604 stands in two templates on purpose, so that a repeated id is met as well.
    payload.templates[0].dieSound = 611;
    payload.templates[0].specialSkillSound = 604;
    payload.templates[1].dieSound = 604;
    payload.events[0].presentation.attackSoundId = 605;
    payload.events[1].presentation.specialSkillSoundId = -3;
    // The scene is built but never pushed, so the clips found below come from the set-up and not
    // from playback.
    ASSERT_NE(BattleScene::createScene(payload), nullptr);
    for (const char* path : {"/assets/audio/10004.bin", "/assets/audio/611.bin", "/assets/audio/612.bin",
                             "/assets/audio/604.bin", "/assets/audio/605.bin"})
        EXPECT_NE(audio().clipState(path), nullptr) << path;
    // Ids that are not positive name no clip. Neither the -3 set above nor an id of 0 may turn
    // into a path and a load.
    EXPECT_EQ(audio().clipState("/assets/audio/-3.bin"), nullptr);
    EXPECT_EQ(audio().clipState("/assets/audio/0.bin"), nullptr);
}

TEST_F(BattleSceneState, TheBackKeyWaitsForTheResult)
{
    int finished = 0;
    BattlePayload payload = skirmish();
    // With no outcome to report there is nothing to settle, so leaving runs the hook within the
    // key press itself. That is why the count is checked below before another frame is stepped.
    payload.reportsOutcome = false;
    payload.onFinished = [&] { ++finished; };
    ProbeBattleScene* scene = push(ProbeBattleScene::create(payload));
    ASSERT_NE(scene, nullptr);
    // Going back pops the scene and drops the director's reference. The test still reads the scene
    // after that point and so holds its own.
    scene->retain();
    const size_t clicksBefore = clicks();

    harness->keyTap(cocos2d::EventKeyboard::KeyCode::KEY_BACK);
    harness->step();
    EXPECT_EQ(shownScene(), scene) << "no result yet";

    scene->showResultView();
    auto* info = cocos2d::Node::create();
    // The key handling finds the open pet card by these two node names, so bare nodes with the
    // right names and nesting are enough to block it.
    info->setName(BattleScene::kPetInfoLayerName);
    auto* dialog = cocos2d::Node::create();
    dialog->setName(BattleScene::kPetInfoDialogName);
    info->addChild(dialog);
    scene->addChild(info);
    harness->keyTap(cocos2d::EventKeyboard::KeyCode::KEY_BACK);
    harness->step();
    EXPECT_EQ(shownScene(), scene) << "the pet card is open";
    EXPECT_EQ(clicks(), clicksBefore);

    // Taking the layer out takes its dialog child along, which lifts the block. The result view
    // stays, so the next back key is the first one allowed to leave.
    info->removeFromParent();
    harness->keyTap(cocos2d::EventKeyboard::KeyCode::KEY_ENTER);
    harness->step();
    EXPECT_EQ(shownScene(), scene) << "other keys do nothing";
    harness->keyTap(cocos2d::EventKeyboard::KeyCode::KEY_BACK);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(clicks(), clicksBefore + 1);
    EXPECT_TRUE(scene->returning());
    // The scene is still shown here because the pop waits for a frame. A second press in that gap
    // must find returning() set, or the hook and the click would run twice.
    harness->keyTap(cocos2d::EventKeyboard::KeyCode::KEY_BACK);
    EXPECT_EQ(finished, 1) << "the hook runs once";
    EXPECT_EQ(clicks(), clicksBefore + 1) << "no click while returning";
    harness->step();
    EXPECT_EQ(shownScene(), caller);
    scene->release();
}

TEST_F(BattleSceneState, LeavingAReportedBattleSettlesAWinThenFinishes)
{
    profile = loggedIn();
    const qarn::network::BattleRoom started = startedStage(profile);
    qarn::network::BattleRoom room = started;
    ASSERT_TRUE(framesUntil(
        [&] {
            // This check comes first for two reasons: requests do not pile up while one is under
            // way, and the wait cannot end with a reply still due to write into room.
            if (client().requestQueue().inFlight())
                return false;
            if (room.status == "completed")
                return true;
            client().getAdventureBattle(
                profile.accountId, room.roomId,
                [&](bool ok, const qarn::network::BattleRoom& r, const qarn::network::ApiError&) {
                    // A failed reply leaves the room as it was, so the status is still not
                    // "completed" and a later frame asks again.
                    if (ok)
                        room = r;
                });
            return false;
        },
        5.f));
    int finished = 0;
    // The payload is built from the completed room, not from the started one.
    BattlePayload payload = BattleLoadingScene::makePayload(
        room, profile, kMap, kStage, 1, {}, [&] { ++finished; }, false);
    ASSERT_TRUE(payload.reportsOutcome);
    ProbeBattleScene* scene = push(ProbeBattleScene::create(payload));
    ASSERT_NE(scene, nullptr);
    scene->retain();
    scene->showResultView();
    scene->returnToAdventure();
    // A win is settled before the scene returns, while a loss goes straight to returning. The
    // outcome comes from the server's room, so the test accepts either and checks the path that
    // belongs to it.
    EXPECT_TRUE(payload.victory ? scene->settling() : scene->returning());
    ASSERT_TRUE(framesUntil([&] { return shownScene() == caller; }, 2.f));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(scene->settled(), payload.victory);
    scene->release();
}

} // namespace

namespace {

// createButton wraps the button in a parent of its own and hangs that parent at z 10 under the
// node passed last, or under the stage when null is passed. A picture that cannot be loaded gives
// null and no button.
TEST_F(BattleSceneState, ButtonsClickThenAct)
{
    BattleScene* scene = push(BattleScene::createScene(skirmish()));
    ASSERT_NE(scene, nullptr);
    int pressed = 0;
    EXPECT_EQ(scene->createButton(
                  "/assets/imgs/no-such-button.bin", qarn::battle::BattleActionButtonSize, cocos2d::Vec2::ZERO,
                  [&] { ++pressed; }, nullptr),
              nullptr);
    const cocos2d::Vec2 place(-400, -220);
    cocos2d::MenuItemSprite* button = scene->createButton(
        "/assets/imgs/img9101.bin", qarn::battle::BattleActionButtonSize, place, [&] { ++pressed; }, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getContentSize(), cocos2d::Size(110, 100));
    EXPECT_EQ(button->getPosition(), place);
    ASSERT_NE(button->getParent(), nullptr);
    EXPECT_EQ(button->getParent()->getParent(), scene->stageNode());
    EXPECT_EQ(button->getParent()->getLocalZOrder(), 10);
    harness->step();
    const size_t before = clicks();
    const cocos2d::Size size = button->getContentSize();
    // Taps are sent in world coordinates, so the middle of the button, (55, 50) for a size of 110
    // by 100, is converted through the transforms of its parents.
    harness->tap(button->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
    harness->step();
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(clicks(), before + 1);
    // A button without an action only clicks.
    cocos2d::MenuItemSprite* silent = scene->createButton("/assets/imgs/img9104.bin", cocos2d::Size(60, 60),
                                                          cocos2d::Vec2(300, 0), nullptr, scene->rootNode());
    ASSERT_NE(silent, nullptr);
    EXPECT_EQ(silent->getParent()->getParent(), scene->rootNode());
    harness->step();
    harness->tap(silent->convertToWorldSpace(cocos2d::Vec2(30, 30)));
    harness->step();
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(clicks(), before + 2);
}

} // namespace

namespace {

TEST(BattleOverlayLayerDrawing, ALayerWithAHighGlobalZDrawsAboveLaterNodes)
{
    std::string error;
    ASSERT_TRUE(cocos2d::testing::ensureOffscreenGLContext(64, 64, &error)) << error;
    cocos2d::testing::EngineHarness harness;
    cocos2d::AutoreleasePool pool;
    auto* renderer = cocos2d::Director::getInstance()->getRenderer();
    // The colours of the drawn layers, in draw order: 'g' for the overlay's, 'r' for the later node.
    const auto drawOrder = [&](cocos2d::Node* root) {
        // The recorder lives for one call, so the order returned covers just this render and not
        // the one before it.
        cocos2d::testing::RenderRecorder recorder;
        root->visit(renderer, cocos2d::Mat4::IDENTITY, 0);
        renderer->render();
        std::string order;
        // The two layers differ in their green channel, 255 against 0, so the first vertex is
        // enough to tell which one a command draws.
        for (const cocos2d::RenderCommand* command : recorder.commands())
            if (auto* triangles = dynamic_cast<const cocos2d::TrianglesCommand*>(command))
                order += triangles->getVertices()[0].colors.g == 255 ? 'g' : 'r';
        return order;
    };
    struct Case {
        const char* name;
        float globalZ;
        const char* order;
    };
    // With the high global z the overlay's green comes last, "rg". At 0 the local order counts, 0
    // before 50, which gives "gr".
    const Case cases[] = {{"result layer", 1000002.f, "rg"}, {"no global z", 0.f, "gr"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* root = cocos2d::Node::create();
        auto* overlay = qarn::battle::BattleOverlayLayer::create();
        ASSERT_NE(overlay, nullptr);
        overlay->setGlobalZOrder(c.globalZ);
        // The green layer keeps its own global z of 0. It can rise only if the overlay lifts its
        // whole subtree, since a plain node's global z does not reach its children.
        overlay->addChild(cocos2d::LayerColor::create(cocos2d::Color4B(0, 255, 0, 255), 32, 32), -5);
        root->addChild(overlay, 0);
        root->addChild(cocos2d::LayerColor::create(cocos2d::Color4B(255, 0, 0, 255), 32, 32), 50);
        EXPECT_EQ(drawOrder(root), c.order);
        overlay->setVisible(false);
        EXPECT_EQ(drawOrder(root), "r") << "hidden, it draws nothing";
    }
}

} // namespace

namespace {

// The ids choose the teams: 1 is the attacker's pet and 2 the defender's, so event("damage", 1, 2)
// is a hit by the attacker on the defender. The payload of the test below must use the same ids.
qarn::network::BattleEvent event(const char* type, int64_t source, int64_t target, const char* actionType = "")
{
    qarn::network::BattleEvent e;
    e.round = 1;
    e.type = type;
    e.sourceTeam = source == 1 ? "attacker" : "defender";
    e.targetTeam = target == 1 ? "attacker" : "defender";
    e.sourcePetId = source;
    e.targetPetId = target;
    e.actionType = actionType;
    return e;
}

// The development effect configuration gives template 11102 three basic hits 0.12 s apart and two
// skill hits at 0.3 s and 0.5 s.
TEST_F(BattleSceneState, TheReplayListSplitsHitsByTheActingPetsEffectTiming)
{
    BattlePayload payload;
    payload.attacker.pets.resize(1);
    payload.attacker.pets[0].petId = 1;
    payload.attacker.pets[0].petTemplateId = 11102;
    payload.attacker.pets[0].hp = 1000;
    payload.defender.pets.resize(1);
    payload.defender.pets[0].petId = 2;
    payload.defender.pets[0].petTemplateId = 11201;
    payload.defender.pets[0].hp = 900;
    struct Case {
        const char* actionType;
        size_t hits;
        float interval;
    };
    // An empty action type is timed like a basic attack. The skill interval is the gap between its
    // two hits, 0.5 - 0.3 = 0.2 s.
    const Case cases[] = {{"attack", 3, 0.12f}, {"", 3, 0.12f}, {"skill", 2, 0.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actionType);
        auto damage = event("damage", 1, 2);
        damage.value = 90;
        damage.targetHpAfter = 810;
        payload.events = {event("action", 1, 2, c.actionType), damage};
        BattleScene* scene = BattleScene::createScene(payload);
        ASSERT_NE(scene, nullptr);
        const auto& events = scene->payload().events;
        // The action event stays at index 0 and the one damage event becomes the hits after it, so
        // "attack" gives 1 + 3 = 4 events.
        ASSERT_EQ(events.size(), 1 + c.hits);
        int64_t total = 0;
        for (size_t i = 1; i < events.size(); ++i) {
            const auto& hit = events[i];
            EXPECT_EQ(hit.type, "damage");
            EXPECT_EQ(hit.hitIndex, static_cast<int32_t>(i - 1));
            EXPECT_EQ(hit.hitCount, static_cast<int32_t>(c.hits));
            // The last hit has no next one and the first has none before it, so the interval is
            // checked only between neighbours.
            if (i + 1 < events.size()) {
                EXPECT_NEAR(hit.nextHitIntervalSeconds, c.interval, 1e-4f);
            }
            if (i > 1) {
                EXPECT_NEAR(hit.hitDelaySeconds, c.interval, 1e-4f);
            }
            total += hit.value;
        }
        // The split may round the single hits but must not gain or lose damage. The last hit has
        // to end on the 810 hit points that the undivided event stated.
        EXPECT_EQ(total, 90);
        EXPECT_EQ(events.back().targetHpAfter, 810);
    }
}

} // namespace
