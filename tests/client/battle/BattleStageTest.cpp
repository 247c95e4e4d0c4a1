// The battle's stage: side nodes, rigs and guardians, the overlay layer, the screen shake, and the
// combat feedback drawn over the pets, on the stepped clock of a scene built from a stand-in room.
#include "LoadingFixture.h"

#include <cmath>
#include <set>

#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLayer.h"
#include "2d/CCSprite.h"
#include "PixelTestSupport.h"
#include "ReferenceImage.h"
#include "animation/BinAnimationPlayer.h"
#include "animation/PetRigName.h"
#include "battle/BattleDrawing.h"
#include "battle/BattleSpeed.h"
#include "cocostudio/CCArmature.h"
#include "platform/CCImage.h"
#include "renderer/CCGL.h"
#include "renderer/CCRenderer.h"
#include "testing/OffscreenGL.h"
#include "testing/Screenshot.h"
#include "ui/KernalNumber.h"

using namespace battletest;
using qarn::battle::BattleLoadingScene;
using qarn::battle::BattleOverlayLayer;
using qarn::battle::BattlePayload;
using qarn::battle::BattleScene;
namespace drawing = qarn::battle::drawing;

namespace {

// The scene with the replay state the driver owns opened up for the tests.
class StageScene : public BattleScene {
public:
    // Only a scene whose set-up succeeded reaches the autorelease pool. A failed one is deleted at
    // once, and show() reports the null.
    static StageScene* create(const BattlePayload& payload)
    {
        auto* scene = new (std::nothrow) StageScene();
        if (scene && scene->initWithData(payload)) {
            scene->autorelease();
            return scene;
        }
        delete scene;
        return nullptr;
    }
    // Writes the index directly and so passes by the limit that the set-up takes from level and
    // VIP level. Tests can use index 2 whatever the account has unlocked.
    void setSpeedIndex(int index) { _speedIndex = index; }
    void setBattleEnding() { _battleEnding = true; }
    void showResultView()
    {
        _resultView = cocos2d::Node::create();
        addChild(_resultView, 100);
    }
    // Moves on to the next action's presentation. The holds carry this number as their token, so
    // after one call on a new scene they report 1, and a number still waiting under an older value
    // is dropped.
    void nextPresentation() { ++_presentationGeneration; }
    // Opens a wave of hit point feedback under the given token. While it is open, a number takes a
    // wave hold besides its presentation hold, and the hooks report this token.
    void openWave(unsigned token)
    {
        _hpFeedbackWave = token;
        _hpFeedbackWaveActive = true;
    }
    // Changes just the index and leaves the rig alone, so a test can make a waiting number belong
    // to a pet that is no longer active.
    void switchActivePet(bool opponent, std::size_t index) { team(opponent).activeIndex = index; }
    // In the arrays kept per side, 0 is the attacker on the left and 1 the defender on the right.
    void setSideSwitching(bool opponent, bool on) { _sideSwitching[opponent ? 1 : 0] = on; }
    void setShieldExpiry(bool opponent, int turn) { _shieldExpiryTurn[opponent ? 1 : 0] = turn; }
    int criticalBursts(bool opponent) const { return _criticalBurstCount[opponent ? 1 : 0]; }
    const std::set<unsigned>& playedFeedback() const { return _playedFeedbackEvents; }
    // Does for one node what a skip does: it is paused and also noted in the list that
    // resumeSkipNodes() works through. A node paused without the note would not be found by that
    // call.
    void pauseForSkip(cocos2d::Node* node)
    {
        node->pause();
        _pausedNodes.pushBack(node);
    }
    std::size_t pausedCount() const { return _pausedNodes.size(); }
    // Returns a reference into the scene's own payload, so a change made through it is what the
    // scene sees next.
    qarn::battle::BattleTeamData& team(bool opponent) { return opponent ? _payload.defender : _payload.attacker; }
    // The state is used without a null check, so the side must have an active pet.
    int64_t activePetId(bool opponent) { return qarn::battle::activePetState(team(opponent))->petId; }
};

class Stage : public LoadingTest {
protected:
    // The effect source is shared by all scenes and not owned by one. Tests that replace it also
    // reset it, but an ASSERT that leaves a test early skips that, and the replacement would reach
    // the next test.
    void TearDown() override
    {
        drawing::setBattleEffectSource({});
        LoadingTest::TearDown();
    }

    BattlePayload skirmish()
    {
        const auto profile = loggedIn();
        return BattleLoadingScene::makePayload(scenarioRoom("skirmish"), profile, kMap, kStage, 1, {}, {}, false);
    }

    // Pushes a scene and steps it until it has entered, then builds the rigs on request. Without
    // rigs the stage has no side nodes, which suits tests of the root node or the guardians.
    StageScene* show(const BattlePayload& payload, bool withRigs = true)
    {
        StageScene* scene = StageScene::create(payload);
        EXPECT_NE(scene, nullptr);
        if (!scene)
            return nullptr;
        cocos2d::Director::getInstance()->pushScene(scene);
        harness->step(kFrame);
        harness->step(kFrame);
        if (withRigs)
            scene->buildStageRigs();
        return scene;
    }
    // Side nodes start hidden, and feedback treats a hidden pet differently: a dodge, for
    // instance, ends at once. Tests of visible feedback therefore call this first.
    static void showSides(StageScene* scene)
    {
        scene->sideNode(false)->setVisible(true);
        scene->sideNode(true)->setVisible(true);
    }

    // The stepped clock and the steady clock the number queue reads move together.
    void advance(float seconds)
    {
        // The small allowance keeps rounding errors in the float sum from adding a frame. A length
        // between whole frames is rounded up, so two and a half frames step three.
        for (float t = 0; t < seconds - 1e-4f; t += kFrame) {
            // The steady clock moves before the frame is stepped, so code running in that frame
            // already reads the new time.
            clock += kFrame;
            harness->step(kFrame);
        }
    }

    // The tokens passed to the four hooks, in the order of the calls. Comparing a retained list
    // with its released list shows which holds are still open.
    struct Holds {
        std::vector<unsigned> presentation, presentationReleased, wave, waveReleased;
    };
    // Installs hooks that only write down their tokens. They have to be in place before the first
    // number is shown, and a test that runs several cases empties the lists between them.
    void countHolds(StageScene* scene)
    {
        BattleScene::StageHooks hooks;
        hooks.retainActionImpactPresentation = [this](unsigned t) { holds.presentation.push_back(t); };
        hooks.releaseActionImpactPresentation = [this](unsigned t) { holds.presentationReleased.push_back(t); };
        hooks.retainHpFeedbackWave = [this](unsigned t) { holds.wave.push_back(t); };
        hooks.releaseHpFeedbackWave = [this](unsigned t) { holds.waveReleased.push_back(t); };
        scene->setStageHooks(hooks);
    }

    // Reads the digits of a number container. A null container, or one without a digit node of
    // that name, gives an empty string, so the comparison fails instead of crashing.
    static std::string numberText(cocos2d::Node* container)
    {
        cocos2d::Node* main = container ? container->getChildByName("hp-number-main") : nullptr;
        if (auto* digits = dynamic_cast<qarn::ui::KernalNumber*>(main))
            return digits->text();
        return {};
    }
    // Finds the side's current number by name. A number that has been pushed out is renamed to
    // "hp-number-outgoing" and no longer matches, so this returns the newer one.
    static cocos2d::Node* number(StageScene* scene, bool opponent)
    {
        return scene->stageNode()->getChildByName(opponent ? "battle-hp-number-right" : "battle-hp-number-left");
    }
    // Counts instead of using getChildByTag, which stops at the first match and could not show
    // that an effect was added twice.
    static int childrenTagged(cocos2d::Node* node, int tag)
    {
        int n = 0;
        for (cocos2d::Node* child : node->getChildren())
            n += child->getTag() == tag ? 1 : 0;
        return n;
    }

    Holds holds;
};

TEST_F(Stage, EachSideStandsItsLivingPetOnItsShadow)
{
    struct Case {
        const char* name;
        std::function<void(BattlePayload&)> change;
        bool playerRig;
    };
    // Four of the cases take the player's rig away, each for another reason. The opponent is left
    // untouched, so its rig must stand in all five, as must both shadows.
    const Case cases[] = {
        {"alive", [](BattlePayload&) {}, true},
        {"dead", [](BattlePayload& p) { p.attacker.pets[0].dead = true; }, false},
        {"no hit points", [](BattlePayload& p) { p.attacker.pets[0].hp = 0; }, false},
        {"no rig path",
         [](BattlePayload& p) {
             // The rig path belongs to the template and not to the pet, so it is cleared wherever
             // the template id matches the first pet's.
             for (auto& t : p.templates)
                 if (t.templateId == p.attacker.pets[0].petTemplateId)
                     t.rigPath.clear();
         },
         false},
        {"a rig that is not there",
         [](BattlePayload& p) {
             for (auto& t : p.templates)
                 if (t.templateId == p.attacker.pets[0].petTemplateId)
                     t.rigPath = "/assets/pets/nobody.pet.bin";
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattlePayload payload = skirmish();
        c.change(payload);
        StageScene* scene = show(payload);
        ASSERT_NE(scene, nullptr);
        const cocos2d::Size view = scene->visibleSize();
        // The stage's origin is its centre, so the sides stand at -d and +d and their height
        // counts from the bottom edge. In a view 640 high that is 134 - 320 = -186.
        const float d = qarn::battle::battleSlotDistance(view.width);
        for (bool opponent : {false, true}) {
            cocos2d::Node* side = scene->sideNode(opponent);
            ASSERT_NE(side, nullptr);
            EXPECT_EQ(side->getParent(), scene->stageNode());
            EXPECT_EQ(side->getLocalZOrder(), 4);
            EXPECT_FALSE(side->isVisible());
            EXPECT_EQ(side->getPosition(), cocos2d::Vec2(opponent ? d : -d, 134 - view.height / 2));
            // The shadow is the sprite directly under the side node. The rig is an Armature, which
            // is not a Sprite, so the cast passes over it.
            cocos2d::Sprite* shadow = nullptr;
            for (cocos2d::Node* child : side->getChildren())
                if (auto* sprite = dynamic_cast<cocos2d::Sprite*>(child))
                    shadow = sprite;
            ASSERT_NE(shadow, nullptr);
            EXPECT_EQ(shadow->getOpacity(), 190);
            EXPECT_NEAR(shadow->getBoundingBox().size.width, 140.0f, 0.5f);
        }
        cocostudio::Armature* player = scene->activeRig(false);
        EXPECT_EQ(player != nullptr, c.playerRig);
        if (player) {
            EXPECT_EQ(player->getParent(), scene->sideNode(false));
            EXPECT_LT(player->getScaleX(), 0.0f) << "the player's pet faces right";
        }
        ASSERT_NE(scene->activeRig(true), nullptr);
        EXPECT_GT(scene->activeRig(true)->getScaleX(), 0.0f);
        // The scene is popped after each case so that the scenes do not stack up, and the frame
        // after it lets the director carry out the pop.
        cocos2d::Director::getInstance()->popScene();
        harness->step(kFrame);
    }
}

// Rebuilding clears the effects that belong to the old pet's state by their tags. The node tagged
// 72007 is there to show that the clearing does not take every child with a similar tag.
TEST_F(Stage, ARebuiltRigDropsTheLastingEffectsAndTheShieldTurn)
{
    StageScene* scene = show(skirmish());
    ASSERT_NE(scene, nullptr);
    cocos2d::Node* side = scene->sideNode(true);
    for (int tag : {72001, 72003, 72006, 72007}) {
        cocos2d::Node* effect = cocos2d::Node::create();
        effect->setTag(tag);
        side->addChild(effect);
    }
    // The expiry has to go together with the effect. If the 9 stayed, the scene would still count
    // a shield that is no longer drawn.
    scene->setShieldExpiry(true, 9);
    cocostudio::Armature* before = scene->activeRig(true);
    ASSERT_NE(before, nullptr);
    // The old rig is kept alive so that its parent can be checked after the rebuild. It also keeps
    // its address from being used again, which could make the new rig look like the old one.
    before->retain();
    scene->rebuildActivePetRig(true);
    for (int tag : {72001, 72003, 72006})
        EXPECT_EQ(side->getChildByTag(tag), nullptr) << tag;
    EXPECT_NE(side->getChildByTag(72007), nullptr) << "only the skill feedback effects go";
    EXPECT_EQ(scene->shieldExpiryTurn(true), 0);
    EXPECT_EQ(before->getParent(), nullptr);
    ASSERT_NE(scene->activeRig(true), nullptr);
    EXPECT_NE(scene->activeRig(true), before);
    before->release();

    // The side's pet falls: the side keeps its shadow, without a rig.
    qarn::battle::activePetState(scene->team(true))->dead = true;
    scene->rebuildActivePetRig(true);
    EXPECT_EQ(scene->activeRig(true), nullptr);
}

TEST_F(Stage, DrawingHelpers)
{
    // The name is what follows the last slash or backslash, without ".pet.bin" or else ".bin". An
    // ending is cut only if something remains: ".pet.bin" loses just ".bin" and gives ".pet",
    // while ".bin" stays whole. Other endings such as ".png" are kept.
    const struct {
        const char* path;
        const char* name;
    } names[] = {
        {"/assets/pets/sikula.pet.bin", "sikula"},
        {"/assets/creatures/egg.creature.bin", "egg.creature"},
        {"C:\\rigs\\baibai.bin", "baibai"},
        {"plain.pet.bin", "plain"},
        {"/assets/pets/.pet.bin", ".pet"},
        {"/assets/pets/odd.png", "odd.png"},
        {".bin", ".bin"},
    };
    for (const auto& c : names)
        EXPECT_EQ(qarn::animation::petRigName(c.path), c.name) << c.path;
    EXPECT_EQ(drawing::imagePath("img64"), "/assets/imgs/img64.bin");

    cocos2d::Node* parent = cocos2d::Node::create();
    // The tags are 8, 5, 8, so children have to go from both ends of the list. A removal that lost
    // its place while the list shrank would leave one of them behind.
    for (int i = 0; i < 3; ++i) {
        cocos2d::Node* child = cocos2d::Node::create();
        child->setTag(i == 1 ? 5 : 8);
        parent->addChild(child);
    }
    drawing::removeChildrenWithTag(parent, 8);
    ASSERT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(parent->getChildren().at(0)->getTag(), 5);
    drawing::removeChildrenWithTag(nullptr, 8);
    EXPECT_EQ(drawing::createBattleEffectAnimation("/assets/ani/72010.bin", 10, {}, 1, false, nullptr), nullptr);
}

// A guardian is visible only when the number in its snapshot agrees with its rig, and the layer
// exists only when at least one side is visible.
TEST_F(Stage, GuardiansStandAboveEverythingOnlyWhenTheirSnapshotIsVisible)
{
    using Guardian = qarn::network::BattleGuardianSnapshot;
    struct Case {
        const char* name;
        Guardian player, opponent;
        bool layer, playerShown, opponentShown;
    };
    // 30 goes with "tianshidan2", so the same 30 with "tianshidan1" shows nothing. A number of 1
    // is not shown even with the first rig, while 2 is, and an empty snapshot shows nothing
    // either.
    const Case cases[] = {
        {"both", {30, "tianshidan2"}, {170, "tianshidan5"}, true, true, true},
        {"the player's only", {2, "tianshidan1"}, {}, true, true, false},
        {"a rig of another stage", {30, "tianshidan1"}, {75, "tianshidan4"}, true, false, true},
        {"none", {}, {1, "tianshidan1"}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattlePayload payload = skirmish();
        payload.attacker.guardian = c.player;
        payload.defender.guardian = c.opponent;
        // No rigs are built here, so the guardian layer must come from the scene's own set-up.
        StageScene* scene = show(payload, false);
        ASSERT_NE(scene, nullptr);
        cocos2d::Node* layer = scene->guardianLayer();
        ASSERT_EQ(layer != nullptr, c.layer);
        if (layer) {
            EXPECT_NE(dynamic_cast<BattleOverlayLayer*>(layer), nullptr);
            EXPECT_EQ(layer->getName(), "battle-guardians");
            EXPECT_EQ(layer->getGlobalZOrder(), 1000001.0f);
            EXPECT_EQ(layer->getParent(), scene->stageNode());
            EXPECT_EQ(layer->getLocalZOrder(), 99);
            EXPECT_FALSE(layer->isVisible()) << "hidden until the battle content shows";
            // Guardians stand 62 further out than the pets, mirrored around the centre of the
            // stage.
            const float gx = qarn::battle::battleSlotDistance(scene->visibleSize().width) + 62;
            const struct {
                const char* holder;
                bool shown;
                const Guardian& guardian;
                float x;
            } sides[] = {{"battle-guardian-player", c.playerShown, c.player, -gx},
                         {"battle-guardian-opponent", c.opponentShown, c.opponent, gx}};
            for (const auto& side : sides) {
                cocos2d::Node* holder = layer->getChildByName(side.holder);
                // A side without a visible guardian gets no holder at all, not a hidden one. The
                // layer can therefore exist with one holder.
                ASSERT_EQ(holder != nullptr, side.shown) << side.holder;
                if (!holder)
                    continue;
                EXPECT_FLOAT_EQ(holder->getPositionX(), side.x);
                // Feet on the ground line below the header.
                EXPECT_NEAR(holder->getPositionY(), scene->visibleSize().height / 2 - 190.96f, 1.0f);
                auto* armature = dynamic_cast<cocostudio::Armature*>(holder->getChildByName(side.guardian.rig));
                ASSERT_NE(armature, nullptr);
                EXPECT_EQ(armature->getScaleX() < 0, side.x < 0) << "only the player's guardian is mirrored";
                EXPECT_FLOAT_EQ(armature->getAnimation()->getSpeedScale(), 0.35f);
            }
        }
        cocos2d::Director::getInstance()->popScene();
        harness->step(kFrame);
    }
}

TEST_F(Stage, TheOverlayLayerDrawsAboveLaterSiblings)
{
    std::string error;
    ASSERT_TRUE(cocos2d::testing::ensureOffscreenGLContext(64, 64, &error)) << error;
    showPlainScene();
    struct Case {
        const char* name;
        bool overlay;
        bool visible;
        rendertest::Pixel expected;
    };
    const Case cases[] = {
        {"overlay", true, true, {255, 0, 0, 255}},
        {"plain node at the same global z", false, true, {0, 0, 255, 255}},
        {"hidden overlay", true, false, {0, 0, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cocos2d::Node* root = cocos2d::Node::create();
        cocos2d::Node* layer = c.overlay ? BattleOverlayLayer::create() : cocos2d::Node::create();
        ASSERT_NE(layer, nullptr);
        // The global z is set on the layer alone, and its red child keeps 0. Under a plain node
        // the child then follows the tree order, so the blue sibling at local z 1 covers it. The
        // overlay has to lift the child along.
        layer->setGlobalZOrder(10);
        layer->setVisible(c.visible);
        layer->addChild(cocos2d::LayerColor::create(cocos2d::Color4B(255, 0, 0, 255), 1200, 660));
        root->addChild(layer, 0);
        root->addChild(cocos2d::LayerColor::create(cocos2d::Color4B(0, 0, 255, 255), 1200, 660), 1);
        // Drawn into the frame itself: an offscreen texture would end its pass before any command of
        // a positive global z.
        auto* renderer = cocos2d::Director::getInstance()->getRenderer();
        // The order matters: the director first sets a viewport of its own, then glViewport
        // narrows it to the 64 by 64 target. The other way round, the director's values would stay
        // in force.
        cocos2d::Director::getInstance()->setViewport();
        glViewport(0, 0, 64, 64);
        renderer->clear();
        root->visit(renderer, cocos2d::Mat4::IDENTITY, 0);
        renderer->render();
        cocos2d::Image* frame = cocos2d::testing::captureFrame();
        ASSERT_NE(frame, nullptr);
        // Points at pixel (32, 32), with four bytes to a pixel. In a frame 64 wide the offset is
        // (32 * 64 + 32) * 4 = 8320.
        const unsigned char* px = frame->getData() + (32 * static_cast<size_t>(frame->getWidth()) + 32) * 4;
        // The bytes are copied before the frame is released, because px points into the frame's
        // own memory.
        const rendertest::Pixel p{px[0], px[1], px[2], px[3]};
        frame->release();
        EXPECT_EQ(p.r, c.expected.r);
        EXPECT_EQ(p.g, c.expected.g);
        EXPECT_EQ(p.b, c.expected.b);
    }
}

TEST_F(Stage, TheShakeOfAStrongHitTakesFourStepsOfTheSpeed)
{
    for (int speed : {0, 1, 2}) {
        SCOPED_TRACE(speed);
        StageScene* scene = show(skirmish(), false);
        ASSERT_NE(scene, nullptr);
        scene->setSpeedIndex(speed);
        // Four steps of 0.04 s, shortened by the speed: 0.16 s at a multiplier of 1 and about
        // 0.107 s at 1.5.
        const float total = 4 * 0.04f / qarn::battle::battleSpeedMultiplier(speed);
        cocos2d::Node* root = scene->rootNode();
        scene->playRankAttackShake(true);
        advance(2 * kFrame);
        EXPECT_LT(root->getPositionX(), 0.0f) << "a reversed shake starts to the left";
        // Starts a second shake in the middle of the first. The old one must be stopped and its
        // offset undone, or the root would come to rest away from zero.
        scene->playRankAttackShake(false);
        EXPECT_EQ(root->getPosition(), cocos2d::Vec2::ZERO) << "a new shake starts from rest";
        EXPECT_EQ(root->getNumberOfRunningActions(), 1u);
        advance(2 * kFrame);
        EXPECT_GT(root->getPositionX(), 0.0f);
        // Two frames of this shake have passed, so this stops about two frames before its end,
        // where the action must still be running. The three frames that follow carry it past the
        // end.
        advance(total - 4 * kFrame);
        EXPECT_NE(root->getActionByTag(BattleScene::kRankAttackShakeTag), nullptr) << "ended early";
        advance(3 * kFrame);
        EXPECT_EQ(root->getActionByTag(BattleScene::kRankAttackShakeTag), nullptr);
        EXPECT_EQ(root->getPosition(), cocos2d::Vec2::ZERO);

        scene->playRankAttackShake(false);
        advance(2 * kFrame);
        // Stopping halfway has to put the root back as well, since the steps that would have
        // returned it no longer run.
        scene->stopRankAttackShake();
        EXPECT_EQ(root->getPosition(), cocos2d::Vec2::ZERO);
        EXPECT_EQ(root->getActionByTag(BattleScene::kRankAttackShakeTag), nullptr);
        cocos2d::Director::getInstance()->popScene();
        harness->step(kFrame);
    }

    // Once the battle is ending or the result is shown, a request to shake is ignored and no
    // action is started.
    for (const char* ending : {"battle ending", "result shown"}) {
        SCOPED_TRACE(ending);
        StageScene* scene = show(skirmish(), false);
        ASSERT_NE(scene, nullptr);
        if (std::string(ending) == "battle ending")
            scene->setBattleEnding();
        else
            scene->showResultView();
        scene->playRankAttackShake(false);
        EXPECT_EQ(scene->rootNode()->getActionByTag(BattleScene::kRankAttackShakeTag), nullptr);
        cocos2d::Director::getInstance()->popScene();
        harness->step(kFrame);
    }
}

TEST_F(Stage, LeavingResumesWhatTheSkipPausedAndStopsTheShake)
{
    StageScene* scene = show(skirmish());
    ASSERT_NE(scene, nullptr);
    cocos2d::Node* stage = scene->stageNode();
    cocos2d::Node* side = scene->sideNode(false);
    int ticks = 0;
    // The repeating action serves as a probe: the count rises only while the stage's actions run,
    // so it shows both the pause and the resume.
    stage->runAction(cocos2d::RepeatForever::create(cocos2d::Sequence::create(
        cocos2d::DelayTime::create(kFrame), cocos2d::CallFunc::create([&ticks] { ++ticks; }), nullptr)));
    scene->pause();
    scene->pauseForSkip(stage);
    scene->pauseForSkip(side);
    advance(0.1f);
    EXPECT_EQ(ticks, 0);
    scene->resumeSkipNodes();
    EXPECT_EQ(scene->pausedCount(), 0u);
    advance(0.1f);
    EXPECT_GT(ticks, 0);

    // Leaves one node paused and the root in the middle of a shake, so that leaving the scene has
    // both to clean up.
    scene->pauseForSkip(side);
    scene->playRankAttackShake(false);
    advance(2 * kFrame);
    EXPECT_NE(scene->rootNode()->getPosition(), cocos2d::Vec2::ZERO);
    // The pop drops the director's reference, and the checks below read the scene after it has
    // left.
    scene->retain();
    cocos2d::Director::getInstance()->popScene();
    harness->step(kFrame);
    harness->step(kFrame);
    EXPECT_FALSE(scene->isRunning());
    EXPECT_EQ(scene->pausedCount(), 0u);
    EXPECT_EQ(scene->rootNode()->getPosition(), cocos2d::Vec2::ZERO);
    EXPECT_EQ(scene->rootNode()->getActionByTag(BattleScene::kRankAttackShakeTag), nullptr);
    // The repeating action writes to the local tick count, so it is ended before that variable
    // goes out of scope.
    stage->stopAllActions();
    scene->release();
}

// Two hits on one side stand 0.28 s apart, while a heal followed by a hit needs 0.5 s. Both gaps
// are stretched or shortened by the time scale of the speed.
TEST_F(Stage, NumbersOfOneSideAreSpacedAndHoldTheReplayUntilRead)
{
    struct Case {
        const char* name;
        int speed;
        bool wave;
        int64_t first, second;
        float spacing; // at speed 1
    };
    const Case cases[] = {
        {"two hits", 0, false, -20, -30, 0.28f},
        {"two hits at x1.5 in a wave", 2, true, -20, -30, 0.28f},
        {"a heal then a hit", 1, true, 15, -30, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        holds = {};
        StageScene* scene = show(skirmish());
        ASSERT_NE(scene, nullptr);
        showSides(scene);
        scene->setSpeedIndex(c.speed);
        countHolds(scene);
        // Raises the presentation number from 0 to 1, which is the token expected in the lists
        // below.
        scene->nextPresentation();
        if (c.wave)
            scene->openWave(7);
        const float ts = qarn::battle::battleTimeScale(c.speed);

        // Both calls take their holds at once, though the second number has to wait for its turn.
        // The lists therefore show two tokens before any time has passed.
        scene->showPetHpChange(true, c.first);
        scene->showPetHpChange(true, c.second);
        EXPECT_EQ(holds.presentation, (std::vector<unsigned>{1, 1}));
        EXPECT_EQ(holds.wave, c.wave ? (std::vector<unsigned>{7, 7}) : std::vector<unsigned>());
        cocos2d::Node* first = number(scene, true);
        ASSERT_NE(first, nullptr) << "the first number starts at once";
        // A number that is pushed out may be removed at any frame. The reference keeps the pointer
        // valid for the comparisons that follow.
        first->retain();
        EXPECT_EQ(numberText(first), c.first > 0 ? "+" + std::to_string(c.first) : std::to_string(c.first));
        EXPECT_EQ(first->getTag(), BattleScene::combatFeedbackTag(true));
        EXPECT_EQ(first->getLocalZOrder(), 30);
        EXPECT_EQ(first->getPosition(), scene->sideNode(true)->getPosition() + cocos2d::Vec2(0, 316));

        // Stops two frames short of the gap, where the first number must still stand alone. The
        // four frames after it land two frames past the gap.
        advance(c.spacing * ts - 2 * kFrame);
        EXPECT_EQ(number(scene, true), first) << "the second number started early";
        EXPECT_TRUE(holds.presentationReleased.empty());
        advance(4 * kFrame);
        ASSERT_NE(number(scene, true), first);
        EXPECT_EQ(numberText(number(scene, true)), std::to_string(c.second));
        EXPECT_TRUE(first->getParent() == nullptr || first->getName() == "hp-number-outgoing")
            << "the older number is pushed out";
        // The first hold ends when the second number takes over, and the second hold ends 0.28 s
        // after that. The replay is thus held until the last number could be read.
        EXPECT_EQ(holds.presentationReleased, (std::vector<unsigned>{1}));
        advance(0.28f * ts + 2 * kFrame);
        EXPECT_EQ(holds.presentationReleased, (std::vector<unsigned>{1, 1}));
        EXPECT_EQ(holds.waveReleased, c.wave ? (std::vector<unsigned>{7, 7}) : std::vector<unsigned>());
        first->release();
        cocos2d::Director::getInstance()->popScene();
        harness->step(kFrame);
    }
}

// A waiting number is tested against the state of its side when its turn comes. If that state has
// changed it is not drawn, but its hold is still given back, or the count of holds would never
// return to zero.
TEST_F(Stage, AWaitingNumberIsDroppedWhenItsSideChangedButStillReleasesItsHold)
{
    struct Case {
        const char* name;
        std::function<void(StageScene*)> change;
    };
    const Case cases[] = {
        {"the pet switched", [](StageScene* s) { s->switchActivePet(false, 1); }},
        {"the side was cleared", [](StageScene* s) { s->clearFloatingCombatFeedback(false); }},
        {"a new action began", [](StageScene* s) { s->nextPresentation(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        holds = {};
        StageScene* scene = show(skirmish());
        ASSERT_NE(scene, nullptr);
        showSides(scene);
        countHolds(scene);
        scene->showPetHpChange(false, -10);
        // The -10 is shown at once and the -11 has to wait, so the change below meets exactly one
        // number on the stage and one in the queue.
        scene->showPetHpChange(false, -11);
        cocos2d::Node* first = number(scene, false);
        ASSERT_NE(first, nullptr);
        first->retain();
        c.change(scene);
        // 0.7 s lies well past the 0.28 s at which the -11 would have had its turn.
        advance(0.7f);
        cocos2d::Node* now = number(scene, false);
        EXPECT_TRUE(now == nullptr || now == first) << "the dropped number was drawn";
        first->release();
        EXPECT_EQ(holds.presentationReleased.size(), 2u);
        cocos2d::Director::getInstance()->popScene();
        harness->step(kFrame);
    }

    StageScene* scene = show(skirmish());
    ASSERT_NE(scene, nullptr);
    holds = {};
    countHolds(scene);
    // A change of 0 shows nothing and takes no hold. It also leaves the ready time of the left
    // side at 0, so it does not delay the next real number.
    scene->showPetHpChange(false, 0);
    EXPECT_EQ(number(scene, false), nullptr);
    EXPECT_TRUE(holds.presentation.empty());
    EXPECT_EQ(scene->hpNumberQueue().readyAt[0], 0.0);
}

TEST_F(Stage, NumbersUseTheHealAndDamageDigitStrips)
{
    StageScene* scene = show(skirmish());
    ASSERT_NE(scene, nullptr);
    const struct {
        int64_t amount;
        const char* text;
        const char* strip;
    } cases[] = {{50, "+50", "digit6"}, {-50, "-50", "digit5"}, {1, "+1", "digit6"}};
    // The sign of the amount chooses the strip and is written out, plus included. The strip is
    // recognised by its set of symbols, since the node is compared with the symbols registered for
    // that asset.
    for (const auto& c : cases) {
        auto* digits = dynamic_cast<qarn::ui::KernalNumber*>(scene->createPetHpNumber(c.amount));
        ASSERT_NE(digits, nullptr) << c.amount;
        EXPECT_EQ(digits->text(), c.text);
        EXPECT_EQ(digits->symbols(),
                  qarn::ui::KernalNumber::symbolsForAsset(std::string("/assets/kernal/") + c.strip + ".bin"));
    }
}

TEST_F(Stage, ACriticalHitShowsItsBannerAndBurstsAlternatelyHighAndLow)
{
    StageScene* scene = show(skirmish());
    ASSERT_NE(scene, nullptr);
    showSides(scene);
    cocos2d::Node* stage = scene->stageNode();
    const cocos2d::Vec2 slot = scene->sideNode(true)->getPosition();
    // Puts an ordinary number on the side first, so that the burst has something to wait for.
    scene->showPetHpChange(true, -5);
    cocos2d::Node* standing = number(scene, true);
    ASSERT_NE(standing, nullptr);
    standing->retain();

    scene->showCriticalHit(true, -100);
    cocos2d::Node* banner = stage->getChildByName("battle-critical-right");
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->getTag(), BattleScene::combatFeedbackTag(true));
    EXPECT_EQ(banner->getPosition(), slot + cocos2d::Vec2(0, 276));
    // Bursts lie at z 31, one above the ordinary numbers at 30, and that is how the test finds
    // them.
    cocos2d::Node* burst = nullptr;
    for (cocos2d::Node* child : stage->getChildren())
        if (child->getLocalZOrder() == 31)
            burst = child;
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->getTag(), BattleScene::combatFeedbackTag(true));
    EXPECT_EQ(burst->getPosition(), slot + cocos2d::Vec2(0, 316));
    // The burst waits for the standing number to have been read, then replaces it.
    EXPECT_EQ(burst->getChildByName("current"), nullptr);
    advance(0.28f + 2 * kFrame);
    // A burst counts up in thirds, rounded up: 100 / 3 gives 34, 200 / 3 gives 67, and the last
    // step is the full 100. The echo is looked for on the last one.
    EXPECT_EQ(numberText(burst->getChildByName("current")), "-34");
    EXPECT_EQ(standing->getName(), "hp-number-outgoing");
    advance(0.1f);
    EXPECT_EQ(numberText(burst->getChildByName("current")), "-67");
    advance(0.1f);
    EXPECT_EQ(numberText(burst->getChildByName("current")), "-100");
    EXPECT_NE(burst->getChildByName("current")->getChildByName("hp-number-echo"), nullptr);
    standing->release();

    // This call takes the size of the damage without a sign, unlike showCriticalHit. For 2 the
    // first third rounds up to 1, so the burst begins with "-1".
    scene->showCriticalDamageNumbers(true, 2);
    // The critical hit above counted as the first burst. The count decides the height: the first
    // stands 316 above the slot and the second 208.
    EXPECT_EQ(scene->criticalBursts(true), 2);
    cocos2d::Node* lower = nullptr;
    for (cocos2d::Node* child : stage->getChildren())
        if (child->getLocalZOrder() == 31 && child != burst)
            lower = child;
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(lower->getPosition(), slot + cocos2d::Vec2(0, 208));
    EXPECT_EQ(numberText(lower->getChildByName("current")), "-1");

    // A cleared side loses its banner and bursts, and starts high again.
    scene->clearFloatingCombatFeedback(true);
    // The banner and the bursts carry the same tag for their side, so one tag is enough to find
    // whatever the clearing left behind.
    EXPECT_EQ(childrenTagged(stage, BattleScene::combatFeedbackTag(true)), 0);
    EXPECT_EQ(scene->criticalBursts(true), 0);
}

// The replay goes on through the continuation. If it did not run, the replay would stand still,
// and if it ran twice, a step would be played double. The cases cover the normal end, no wait and
// two interruptions.
TEST_F(Stage, ADodgeHopsAsideAndRunsItsContinuationExactlyOnce)
{
    struct Case {
        const char* name;
        bool shown;
        bool effects;
        std::function<void(StageScene*)> interrupt; // empty: none
        float runsAfter; // seconds at speed 1; 0 at once
    };
    // A time of 0 means the continuation runs inside the call, as for a hidden pet. The 0.1 of the
    // interrupted cases is not waited for and only marks them as not immediate.
    const Case cases[] = {
        {"shown", true, true, nullptr, 0.4f},
        {"without its effect", true, false, nullptr, 0.4f},
        {"hidden pet", false, true, nullptr, 0.0f},
        {"cleared mid-hop", true, true, [](StageScene* s) { s->clearFloatingCombatFeedback(false); }, 0.1f},
        {"a second dodge mid-hop", true, true, [](StageScene* s) { s->playDodgeFeedback(false, nullptr); }, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes the loading of effects fail, so that the dodge has to keep its mark, its hop and
        // its timing without the animation.
        if (!c.effects)
            drawing::setBattleEffectSource([](const std::string&, std::string* error) {
                *error = "left out by the test";
                return static_cast<qarn::animation::BinAnimationPlayer*>(nullptr);
            });
        StageScene* scene = show(skirmish());
        ASSERT_NE(scene, nullptr);
        if (c.shown)
            showSides(scene);
        cocos2d::Node* slot = scene->sideNode(false);
        const cocos2d::Vec2 origin = slot->getPosition();
        int runs = 0;
        scene->playDodgeFeedback(false, [&runs] { ++runs; });
        if (c.runsAfter == 0) {
            EXPECT_EQ(runs, 1);
        } else {
            EXPECT_EQ(runs, 0);
            EXPECT_NE(slot->getChildByTag(BattleScene::combatFeedbackTag(false)), nullptr) << "the dodge mark";
            // The mark and the effect share the side's feedback tag, which gives two children, or
            // one when the effect could not be loaded.
            EXPECT_EQ(childrenTagged(slot, BattleScene::combatFeedbackTag(false)), c.effects ? 2 : 1);
            advance(0.06f);
            EXPECT_LT(slot->getPositionX(), origin.x) << "the player's pet hops back to the left";
            if (c.interrupt) {
                // An interruption has to run the waiting continuation at once and put the pet
                // back. If the next hop began from the shifted place, the pet would wander off its
                // slot bit by bit.
                c.interrupt(scene);
                EXPECT_EQ(runs, 1);
                EXPECT_EQ(slot->getPosition(), origin) << "an interrupted hop is put back";
            } else {
                // Goes to about three frames before the end of the hop, where nothing may have run
                // yet. The four frames after it cross the end.
                advance(c.runsAfter - 0.06f - 3 * kFrame);
                EXPECT_EQ(runs, 0);
                advance(4 * kFrame);
            }
        }
        // Gives a second, unwanted run the time to show itself.
        advance(0.6f);
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(slot->getPosition(), origin);
        drawing::setBattleEffectSource({});
        cocos2d::Director::getInstance()->popScene();
        harness->step(kFrame);
    }

    // Continuations that start the side's next dodge, at the end of a hop and when interrupted.
    {
        StageScene* scene = show(skirmish());
        ASSERT_NE(scene, nullptr);
        showSides(scene);
        const cocos2d::Vec2 origin = scene->sideNode(true)->getPosition();
        std::vector<std::string> runs;
        // The continuation starts a new dodge on the same side while the first is just ending. A
        // scene that cleared its stored continuation after running it would lose the chained one.
        scene->playDodgeFeedback(true, [&] {
            runs.push_back("first");
            scene->playDodgeFeedback(true, [&] { runs.push_back("chained"); });
        });
        // 0.45 s is a little more than one hop of 0.4 s, so one dodge ends in each of the two
        // waits.
        advance(0.45f);
        EXPECT_EQ(runs, (std::vector<std::string>{"first"}));
        advance(0.45f);
        EXPECT_EQ(runs, (std::vector<std::string>{"first", "chained"}));

        // Interrupted: "a" runs once "b" is set up, and the dodge "a" starts interrupts "b" in turn.
        runs.clear();
        scene->playDodgeFeedback(true, [&] {
            runs.push_back("a");
            scene->playDodgeFeedback(true, [&] { runs.push_back("c"); });
        });
        advance(0.1f);
        scene->playDodgeFeedback(true, [&] { runs.push_back("b"); });
        // Both have run inside the single call above, with no frame stepped. What is left is the
        // dodge that "a" started, and its "c" comes after a full hop.
        EXPECT_EQ(runs, (std::vector<std::string>{"a", "b"}));
        advance(0.45f);
        EXPECT_EQ(runs, (std::vector<std::string>{"a", "b", "c"}));
        advance(1.0f);
        EXPECT_EQ(runs.size(), 3u);
        EXPECT_EQ(scene->sideNode(true)->getPosition(), origin);
        cocos2d::Director::getInstance()->popScene();
        harness->step(kFrame);
    }

    StageScene* bare = show(skirmish(), false);
    ASSERT_NE(bare, nullptr);
    int runs = 0;
    bare->playDodgeFeedback(true, [&runs] { ++runs; });
    EXPECT_EQ(runs, 1) << "a stage without side nodes does not wait";
}

TEST_F(Stage, AShieldStartsOnceAndLoopsUntilItsLatestExpiry)
{
    StageScene* scene = show(skirmish());
    ASSERT_NE(scene, nullptr);
    showSides(scene);
    cocos2d::Node* slot = scene->sideNode(true);
    qarn::network::BattleEvent shield;
    shield.type = "shield";
    shield.feedbackGroup = "shield";
    shield.targetTeam = "defender";
    // Feedback is shown only for the pet that stands on the side, so the event has to name the
    // active one.
    shield.targetPetId = scene->activePetId(true);
    shield.simulationTurn = 3;
    shield.feedbackExpiresAtTurn = 6;

    // The second call repeats event number 10, which has already been played, and must add
    // nothing.
    scene->playSkillFeedbackEffect(shield, 10);
    scene->playSkillFeedbackEffect(shield, 10);
    EXPECT_EQ(childrenTagged(slot, 72003), 1);
    auto* effect = dynamic_cast<qarn::animation::BinAnimationPlayer*>(slot->getChildByTag(72003));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getLocalZOrder(), 0) << "behind the pet";
    EXPECT_EQ(scene->shieldExpiryTurn(true), 6);

    qarn::network::BattleEvent longer = shield;
    longer.simulationTurn = 5;
    longer.feedbackExpiresAtTurn = 9;
    // A new event for a side whose shield still runs keeps the same player and only moves the
    // expiry, from turn 6 to turn 9.
    scene->playSkillFeedbackEffect(longer, 12);
    EXPECT_EQ(childrenTagged(slot, 72003), 1) << "the running shield is kept";
    EXPECT_EQ(scene->shieldExpiryTurn(true), 9);
    qarn::network::BattleEvent shorter = shield;
    // The later turn wins: 4 against the 9 already held leaves 9. The event still counts as
    // played, which is why 13 appears in the set at the end.
    shorter.feedbackExpiresAtTurn = 4;
    scene->playSkillFeedbackEffect(shorter, 13);
    EXPECT_EQ(scene->shieldExpiryTurn(true), 9) << "an earlier expiry does not shorten it";
    advance(3.0f);
    EXPECT_EQ(slot->getChildByTag(72003), effect) << "a lasting shield loops";
    EXPECT_EQ(scene->playedFeedback(), (std::set<unsigned>{10, 12, 13}));
}

TEST_F(Stage, StatusEffectsPlayOnceOnTheRightPet)
{
    struct Case {
        const char* name;
        const char* group;
        const char* feedbackTeam;
        const char* targetTeam;
        bool otherPet;
        bool switching;
        bool effects;
        int tag; // 0: nothing shown
        float y;
    };
    // An event's feedback team decides the side when it is given, and the target team otherwise.
    // The stun therefore lands on the attacker although its target is the defender. The cases with
    // tag 0 must leave the side as it was.
    const Case cases[] = {
        {"heal", "heal", "", "attacker", false, false, true, 72001, 132},
        {"stun on the feedback team", "stun", "attacker", "defender", false, false, true, 72002, 282},
        {"light shield", "shield-light", "", "attacker", false, false, true, 72004, 0},
        {"binding", "binding", "", "attacker", false, false, true, 72005, 132},
        {"damage-up", "damage-up", "", "attacker", false, false, true, 72006, 276},
        {"another pet", "heal", "", "attacker", true, false, true, 0, 0},
        {"while switching", "heal", "", "attacker", false, true, true, 0, 0},
        {"no such team", "heal", "", "spectator", false, false, true, 0, 0},
        {"a group without effect", "dodge", "", "attacker", false, false, true, 0, 0},
        {"missing animation", "heal", "", "attacker", false, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.effects)
            drawing::setBattleEffectSource([](const std::string&, std::string*) {
                return static_cast<qarn::animation::BinAnimationPlayer*>(nullptr);
            });
        StageScene* scene = show(skirmish());
        ASSERT_NE(scene, nullptr);
        showSides(scene);
        // A side whose pet is being switched takes no effect, since the pet the event names is on
        // its way out or not yet there.
        scene->setSideSwitching(false, c.switching);
        qarn::network::BattleEvent event;
        event.type = "buff";
        event.feedbackGroup = c.group;
        event.feedbackTeam = c.feedbackTeam;
        event.targetTeam = c.targetTeam;
        // The id goes into the field that belongs to the deciding team: feedbackPetId if a
        // feedback team is named, targetPetId if not. Adding 1000 gives the id of a pet that does
        // not stand there.
        const int64_t petId = scene->activePetId(false);
        (std::string(c.feedbackTeam).empty() ? event.targetPetId : event.feedbackPetId) =
            c.otherPet ? petId + 1000 : petId;
        cocos2d::Node* slot = scene->sideNode(false);
        // The side already holds its shadow and its rig, so the number of children is compared
        // with this count and not with zero.
        const auto before = slot->getChildrenCount();
        scene->playSkillFeedbackEffect(event, 4);
        if (c.tag == 0) {
            EXPECT_EQ(slot->getChildrenCount(), before);
        } else {
            auto* effect = dynamic_cast<qarn::animation::BinAnimationPlayer*>(slot->getChildByTag(c.tag));
            ASSERT_NE(effect, nullptr);
            EXPECT_EQ(effect->getPosition(), cocos2d::Vec2(0, c.y));
            EXPECT_GT(effect->getScaleX(), 0.0f) << "status effects are never mirrored";
            // Waits for the effect's own length and a little more, so the check does not depend on
            // how long a certain animation is.
            advance(effect->getDuration() + 0.1f);
            EXPECT_EQ(slot->getChildByTag(c.tag), nullptr) << "a one-shot effect removes itself";
        }
        drawing::setBattleEffectSource({});
        cocos2d::Director::getInstance()->popScene();
        harness->step(kFrame);
    }
}

TEST_F(Stage, Screenshot)
{
    std::string error;
    ASSERT_TRUE(cocos2d::testing::ensureOffscreenGLContext(64, 64, &error)) << error;
    BattlePayload payload = skirmish();
    // The numbers fit their rigs, as the scene requires, so both guardians are part of the
    // picture.
    payload.attacker.guardian = {45, "tianshidan3"};
    payload.defender.guardian = {90, "tianshidan5"};
    StageScene* scene = show(payload);
    ASSERT_NE(scene, nullptr);
    showSides(scene);
    ASSERT_NE(scene->guardianLayer(), nullptr);
    // The layer stays hidden until the battle content shows, which this test does not play
    // through, so it is made visible by hand like the side nodes.
    scene->guardianLayer()->setVisible(true);
    ASSERT_NE(scene->activeRig(false), nullptr);
    ASSERT_NE(scene->activeRig(true), nullptr);
    // Each side has its own queue, so a hit on the right and a heal on the left both start at once
    // and appear in the same picture.
    scene->showPetHpChange(true, -1234);
    scene->showPetHpChange(false, 250);
    // The numbers are caught at a set moment of their motion. The time is stepped and not
    // measured, so the frame does not depend on how fast the machine is.
    advance(0.3f);
    rendertest::expectFrameMatchesReference(scene, qarn::test::sourceDir() + "/tests/client/battle/stage-reference.png",
                                            qarn::test::binaryDir() + "/battle-stage-actual.png", true);
}

} // namespace
