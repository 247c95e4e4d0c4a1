// The battle's intro and its exit, the heads-up display (HP layers, element advantage, controls,
// the pet card) and the skill notices, each on a scene built from a stand-in battle without the
// replay driving it.
#include "LoadingFixture.h"

#include <cmath>
#include <utility>

#include "ReferenceImage.h"

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "animation/BinAnimationPlayer.h"
#include "battle/BattleDrawing.h"
#include "battle/BattleHud.h"
#include "battle/BattleSpeed.h"
#include "battle/PetInfoDialog.h"
#include "cocostudio/CCArmature.h"
#include "renderer/CCTexture2D.h"
#include "testing/OffscreenGL.h"
#include "ui/AvatarView.h"
#include "ui/KernalNumber.h"
#include "ui/PopupPresenters.h"

using namespace battletest;
using qarn::battle::BattleLoadingScene;
using qarn::battle::BattlePayload;
using qarn::battle::BattleScene;

namespace {

// The scene with its state open to the test: the payload it replays, its speed and the side nodes
// the stage would build.
class HudProbeScene : public BattleScene {
public:
    // The usual cocos2d factory: an autoreleased scene on success, null after deleting the
    // half-built one on failure. The caller has to push it, add it or retain it if it is to
    // outlive the pool's next clearing.
    static HudProbeScene* create(const BattlePayload& payload)
    {
        auto* scene = new (std::nothrow) HudProbeScene();
        if (scene && scene->initWithData(payload)) {
            scene->autorelease();
            return scene;
        }
        delete scene;
        return nullptr;
    }
    // A reference to the scene's own state, so an edit is seen by the next build or refresh call
    // without creating another scene.
    BattlePayload& state() { return _payload; }
    void setSpeed(int index) { _speedIndex = index; }
    // Puts in place just the node the notices attach to, without building a stage. It needs the
    // stage node to exist and records itself under index 1 for the opponent, 0 for the player.
    cocos2d::Node* addSideNode(bool opponent)
    {
        auto* node = cocos2d::Node::create();
        node->setPosition(opponent ? 300.0f : -300.0f, -200.0f);
        _stageNode->addChild(node, 3);
        _sideNodes[opponent ? 1 : 0] = node;
        return node;
    }
};

// Walks the whole subtree, the starting node included, and identifies a picture by its texture
// pointer.
void collectSprites(cocos2d::Node* node, cocos2d::Texture2D* texture, std::vector<cocos2d::Sprite*>* out)
{
    if (!node)
        return;
    // A null texture matches nothing; otherwise a picture that failed to load would match each
    // sprite that has no texture.
    if (auto* sprite = dynamic_cast<cocos2d::Sprite*>(node); sprite && texture && sprite->getTexture() == texture)
        out->push_back(sprite);
    for (cocos2d::Node* child : node->getChildren())
        collectSprites(child, texture, out);
}

class BattleHud : public LoadingTest {
protected:
    // Creates the scene and makes it the running one, which tests that move time need, since
    // actions of a scene that is not running do not advance. Tests that only look at what was
    // built use create() alone. Returns null after a recorded failure, so callers assert on the
    // result. Loops pop the scene again at the end of a round.
    HudProbeScene* pushed(const BattlePayload& payload)
    {
        HudProbeScene* scene = HudProbeScene::create(payload);
        EXPECT_NE(scene, nullptr);
        if (scene) {
            cocos2d::Director::getInstance()->pushScene(scene);
            // pushScene takes effect at a following frame, not within the call.
            harness->step();
            harness->step();
        }
        return scene;
    }
    BattlePayload skirmish()
    {
        profile = loggedIn();
        return BattleLoadingScene::makePayload(scenarioRoom("skirmish"), profile, kMap, kStage, 1, {}, {}, false);
    }
    // Sprites under root showing the picture of the scene's cache.
    static std::vector<cocos2d::Sprite*> showing(HudProbeScene* scene, cocos2d::Node* root, const std::string& path)
    {
        std::vector<cocos2d::Sprite*> out;
        // Asked of the scene's own cache, so the pointer is the one its sprites carry.
        collectSprites(root, scene->loadTexture(path), &out);
        return out;
    }
    static std::string img(const std::string& name) { return "/assets/imgs/" + name + ".bin"; }
    // A skirmish whose opponent's first pet carries no skills of its own, its template `refs` and
    // its id list `ids`, with the header (and its roster touch areas) built; null on failure.
    HudProbeScene* withOpponentSkills(std::vector<qarn::battle::BattlePetSkillRef> refs, std::vector<int32_t> ids)
    {
        HudProbeScene* scene = pushed(skirmish());
        if (!scene)
            return nullptr;
        auto& pet = scene->state().defender.pets[0];
        // The lookup gives a const pointer into the scene's payload; the cast lets the test edit
        // that entry in place. Other pets with the same template id would see the change too.
        auto* entry = const_cast<qarn::battle::BattlePetTemplate*>(
            qarn::battle::findPetTemplate(scene->state(), pet.petTemplateId));
        EXPECT_NE(entry, nullptr);
        if (!entry)
            return nullptr;
        // With no skills on the pet itself, the template's references and the pet's id list are
        // what is left to decide the card's contents.
        pet.skills.clear();
        entry->skills = std::move(refs);
        pet.skillIds = std::move(ids);
        scene->buildTopHeader();
        return scene;
    }
    // Virtual seconds in frames of 1/60 s.
    void run(float seconds)
    {
        // Rounded, not cut off: 0.46 s is 27.6 frames and becomes 28, and a product that lands
        // just under a whole number does not lose a frame.
        const int frames = static_cast<int>(std::lround(seconds * 60.0f));
        for (int i = 0; i < frames; ++i)
            frame();
    }

    qarn::network::CharacterProfile profile;
};

// Result 0 means the player is stronger, 1 the opponent, 2 about even. The limit is inclusive: 900
// against 1000 differs by 100, exactly a tenth of 1000, and is even, while 899 differs by 101 and
// is not. Negative powers count as zero, so -5 against -30 is even and -5 against 10 goes to the
// opponent.
TEST(BattleHudRules, TheIntroComparesThePowersWithinATenth)
{
    struct Case {
        int64_t player, opponent;
        int result;
    } const cases[] = {
        {1000, 1100, 2}, {1000, 1200, 1},
        {1200, 1000, 0}, {0, 0, 2},
        {-5, -30, 2},    {-5, 10, 1},
        {1000, 0, 0},    {900, 1000, 2},
        {899, 1000, 1},  {int64_t(1) << 40, (int64_t(1) << 40) - 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.player << " against " << c.opponent);
        EXPECT_EQ(qarn::battle::compareBattleIntroPower(c.player, c.opponent), c.result);
    }
}

// In the arena and pvp modes the opponent's own avatar is used if there is one; in other modes, or
// without one, the first pet's icon stands in. A template without an icon path falls back to a
// path made from its id, and no pet or an unknown id gives an empty path.
TEST(BattleHudRules, TheIntroAvatarIsTheOwnersOnlyAgainstAPlayer)
{
    BattlePayload payload;
    qarn::battle::BattlePetTemplate withIcon;
    withIcon.templateId = 51230;
    withIcon.iconPath = "/assets/icons/custom.bin";
    qarn::battle::BattlePetTemplate plain;
    plain.templateId = 52225;
    payload.templates = {withIcon, plain};
    struct Case {
        const char* mode;
        std::string opponentAvatar;
        std::vector<int32_t> opponentPets;
        std::string expected;
    } const cases[] = {
        {"arena", "/assets/imgs/a.bin", {52225}, "/assets/imgs/a.bin"},
        {"pvp", "/assets/imgs/a.bin", {52225}, "/assets/imgs/a.bin"},
        {"arena", "", {52225, 51230}, "/assets/icons/52225.bin"},
        {"stage", "/assets/imgs/a.bin", {51230}, "/assets/icons/custom.bin"},
        {"stage", "", {}, ""},
        {"stage", "", {99999}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.opponentAvatar);
        payload.mode = c.mode;
        payload.defender.avatarPath = c.opponentAvatar;
        // The payload is reused from row to row, so the pets of the previous one have to go.
        payload.defender.pets.clear();
        for (int32_t id : c.opponentPets) {
            qarn::battle::BattlePetState pet;
            pet.petTemplateId = id;
            payload.defender.pets.push_back(pet);
        }
        EXPECT_EQ(qarn::battle::introAvatarPath(payload, true), c.expected);
    }
    payload.attacker.avatarPath = "";
    // Without an avatar of their own the player gets the built-in one for the gender; an empty
    // gender is treated like "male". The mode is still "stage" from the last row above, so neither
    // this nor the own avatar below depends on a player opponent.
    for (const char* gender : {"female", "male", ""}) {
        payload.attacker.gender = gender;
        EXPECT_EQ(qarn::battle::introAvatarPath(payload, false),
                  qarn::ui::AvatarView::defaultPath(std::string(gender) == "female", qarn::ui::AvatarStyle::Battle));
    }
    payload.attacker.avatarPath = "/assets/imgs/mine.bin";
    EXPECT_EQ(qarn::battle::introAvatarPath(payload, false), "/assets/imgs/mine.bin");
}

// Covers the small pure functions behind the header and the HP bar, with their fallbacks for
// missing or out-of-range input.
TEST(BattleHudRules, NamesHpLayersAndPictures)
{
    qarn::battle::BattleTeamData team;
    qarn::battle::BattlePetTemplate entry;
    entry.name = "Hoa";
    struct NameCase {
        std::string owner;
        bool withTemplate, ownerFirst;
        // The owner is left out when empty or equal to the pet's name, so "Hoa" owned by "Hoa" is
        // not shown twice. Without a template the owner's name stands alone, and without either
        // the fallback is used.
        std::string expected;
    } const names[] = {
        {"Linh", true, false, "Hoa (Linh)"}, {"Linh", true, true, "(Linh) Hoa"},
        {"Hoa", true, true, "Hoa"},          {"", true, false, "Hoa"},
        {"Linh", false, false, "Linh"},      {"", false, false, "fallback"},
    };
    for (const NameCase& c : names) {
        team.name = c.owner;
        EXPECT_EQ(qarn::battle::activePetDisplayName(team, c.withTemplate ? &entry : nullptr, "fallback", c.ownerFirst),
                  c.expected);
    }
    struct FillCase {
        int64_t hp, base;
        int layer;
        // Layer n shows the part of the HP between n and n + 1 times the base: 150 on a base of
        // 100 fills layer 0, half of layer 1 and none of layer 2. The result is held between 0 and
        // 1, so -20 gives 0. The row with a base of zero expects a full first layer instead of a
        // division by zero.
        double fill;
    } const fills[] = {{150, 100, 0, 1.0}, {150, 100, 1, 0.5}, {150, 100, 2, 0.0}, {50, 0, 0, 1.0},
                       {0, 100, 0, 0.0},   {900, 100, 4, 1.0}, {-20, 100, 0, 0.0}, {25, 100, 0, 0.25}};
    for (const FillCase& c : fills)
        EXPECT_DOUBLE_EQ(qarn::battle::hpLayerFill(c.hp, c.base, c.layer), c.fill) << c.hp << "/" << c.base;
    // Layers below 0 use the first picture and those above 4 the last one.
    const std::pair<int, const char*> layers[] = {{-1, "img8910"}, {0, "img8910"}, {1, "img8911"},
                                                  {3, "img8913"},  {4, "img8914"}, {9, "img8914"}};
    for (const auto& [layer, name] : layers)
        EXPECT_EQ(qarn::battle::hpAssetForLayer(layer), name);
    // Unknown classes fall back to the picture of class 2. The battle effect variant below
    // differs: it returns an empty name for class 5, so its callers have to expect one.
    const std::pair<int, const char*> elements[] = {{1, "img5428"}, {2, "img5429"}, {3, "img5430"},
                                                    {4, "img5431"}, {0, "img5429"}, {7, "img5429"}};
    for (const auto& [classId, name] : elements)
        EXPECT_EQ(qarn::battle::elementAssetForClass(classId), name);
    EXPECT_EQ(qarn::battle::battleEffectElementAssetForClass(2), "img7348");
    EXPECT_EQ(qarn::battle::battleEffectElementAssetForClass(4), "img7350");
    EXPECT_EQ(qarn::battle::battleEffectElementAssetForClass(5), "");
}

// Follows the title row through its two movements: the groups slide in from the sides, then the
// titles shift apart by 28 units, the stronger side up and the weaker one down. When the powers
// count as even, both sides get the picture of a stronger side, the badge appears and nothing
// shifts.
TEST_F(BattleHud, TheIntroTitlesTellTheStrongerSide)
{
    struct Case {
        int64_t player, opponent;
        const char *playerTitle, *opponentTitle;
        bool badge;
        float playerDy;
    } const cases[] = {
        {1000, 1100, "img16001", "img16004", true, 0.0f},
        {1000, 1200, "img16002", "img16004", false, -28.0f},
        {1300, 1000, "img16001", "img16003", false, 28.0f},
        {0, -4, "img16001", "img16004", true, 0.0f},
    };
    BattlePayload payload = skirmish();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.player << " against " << c.opponent);
        payload.attacker.power = c.player;
        payload.defender.power = c.opponent;
        HudProbeScene* scene = pushed(payload);
        ASSERT_NE(scene, nullptr);
        scene->showBattleIntro();
        cocos2d::Node* intro = scene->introLayer();
        ASSERT_NE(intro, nullptr);
        EXPECT_EQ(intro->getParent(), scene);
        EXPECT_EQ(intro->getLocalZOrder(), 20);
        const auto mine = showing(scene, intro, img(c.playerTitle));
        const auto theirs = showing(scene, intro, img(c.opponentTitle));
        ASSERT_EQ(mine.size(), 1u);
        ASSERT_EQ(theirs.size(), 1u);
        EXPECT_EQ(mine[0]->getPosition(), cocos2d::Vec2(-335, 125));
        EXPECT_EQ(theirs[0]->getPosition(), cocos2d::Vec2(335, 125));
        // The slide moves the group and not the title, so the title's own position is final from
        // the start and the offset of -145 sits on its parent.
        EXPECT_EQ(mine[0]->getParent()->getPosition(), cocos2d::Vec2(-145, 0)) << "the group starts outside";
        const auto badge = showing(scene, intro, img("img16007"));
        ASSERT_EQ(badge.size(), c.badge ? 1u : 0u);
        // A second start changes nothing.
        scene->showBattleIntro();
        EXPECT_EQ(scene->introLayer(), intro);

        // 28 frames, about 0.47 s: the slide and the fade of the group are over, but the shift is
        // checked only after the next 0.3 s.
        run(0.46f);
        EXPECT_NEAR(mine[0]->getParent()->getPositionX(), 0.0f, 0.01f);
        EXPECT_EQ(mine[0]->getParent()->getDisplayedOpacity(), 255);
        run(0.3f);
        EXPECT_NEAR(mine[0]->getPositionY(), 125 + c.playerDy, 0.01f);
        EXPECT_NEAR(theirs[0]->getPositionY(), 125 - c.playerDy, 0.01f);
        // The next case pushes a scene of its own; popping this one keeps the scene stack from
        // growing, and the frame lets the switch happen.
        cocos2d::Director::getInstance()->popScene();
        harness->step();
    }
}

// Both numbers share one scale, taken from the longer text: six digits or fewer stay at 1, nine
// give 6/9 and seven 6/7, even when the other side shows a single digit. A negative power is
// written as "0" and counts as one digit.
TEST_F(BattleHud, TheIntroShowsBothPowersAndAvatarsScaledToTheLongerNumber)
{
    BattlePayload payload = skirmish();
    struct Case {
        int64_t player, opponent;
        std::string playerText, opponentText;
        float scale;
    } const cases[] = {{123456, 7, "123456", "7", 1.0f},
                       {123456789, 5000, "123456789", "5000", 6.0f / 9.0f},
                       {-9, 1234567, "0", "1234567", 6.0f / 7.0f}};
    for (const Case& c : cases) {
        payload.attacker.power = c.player;
        payload.defender.power = c.opponent;
        HudProbeScene* scene = pushed(payload);
        ASSERT_NE(scene, nullptr);
        scene->showBattleIntro();
        std::vector<qarn::ui::KernalNumber*> numbers;
        std::vector<qarn::ui::AvatarView*> avatars;
        // Parents are visited before children and siblings in child order, so index 0 is the
        // player's number and index 1 the opponent's. A std::function is needed for the lambda to
        // call itself.
        std::function<void(cocos2d::Node*)> walk = [&](cocos2d::Node* node) {
            if (auto* number = dynamic_cast<qarn::ui::KernalNumber*>(node))
                numbers.push_back(number);
            if (auto* avatar = dynamic_cast<qarn::ui::AvatarView*>(node))
                avatars.push_back(avatar);
            for (cocos2d::Node* child : node->getChildren())
                walk(child);
        };
        walk(scene->introLayer());
        ASSERT_EQ(numbers.size(), 2u);
        EXPECT_EQ(numbers[0]->text(), c.playerText);
        EXPECT_EQ(numbers[1]->text(), c.opponentText);
        for (auto* number : numbers)
            EXPECT_FLOAT_EQ(number->getScale(), c.scale);
        // The player's number hangs on its right edge and the opponent's on its left, so further
        // digits extend to the left and to the right.
        EXPECT_EQ(numbers[0]->getAnchorPoint(), cocos2d::Vec2(1, 0.5f));
        EXPECT_EQ(numbers[1]->getAnchorPoint(), cocos2d::Vec2(0, 0.5f));
        ASSERT_EQ(avatars.size(), 2u) << "the player's built-in avatar and the opponent's first pet";
        EXPECT_FLOAT_EQ(avatars[0]->getBoundingBox().size.width, 92.0f);
        cocos2d::Director::getInstance()->popScene();
        harness->step();
    }
}

// Traces the exit on one time line measured from the end of the versus animation: the panels leave
// after 0.2 s, the animation itself grows and fades after them, then the card goes and the content
// is built. The same times are expected at both speed settings, so the intro does not follow the
// battle speed.
TEST_F(BattleHud, TheIntroExitsAtFixedTimesAndBuildsTheContent)
{
    BattlePayload payload = skirmish();
    payload.attacker.power = 1000;
    payload.defender.power = 1050;
    for (int speed : {0, 2}) {
        SCOPED_TRACE(testing::Message() << "speed " << speed);
        HudProbeScene* scene = pushed(payload);
        ASSERT_NE(scene, nullptr);
        scene->setSpeed(speed);
        int started = 0;
        BattleScene::HudHooks hooks;
        // The hook takes the place of the replay, which is why the event index is still 0 at the
        // end.
        hooks.playNextBattleEvent = [&] { ++started; };
        scene->setHudHooks(hooks);
        scene->showBattleIntro();
        cocos2d::Node* intro = scene->introLayer();
        // The versus animation is recognised by its z-order of 10 among the card's direct
        // children; changing that order in the scene breaks this lookup.
        auto* versus = dynamic_cast<qarn::animation::BinAnimationPlayer*>([&]() -> cocos2d::Node* {
            for (cocos2d::Node* child : intro->getChildren())
                if (child->getLocalZOrder() == 10)
                    return child;
            return nullptr;
        }());
        ASSERT_NE(versus, nullptr);
        EXPECT_FALSE(versus->isVisible()) << "hidden until the panels are in";
        const auto panels = showing(scene, intro, img("img16005"));
        const auto badge = showing(scene, intro, img("img16007"));
        ASSERT_EQ(panels.size(), 1u);
        ASSERT_EQ(badge.size(), 1u);
        cocos2d::Node* panel = panels[0]->getParent();
        // The animation starts at 0.42 s and plays at 0.72 of its normal speed, so one lasting
        // 0.72 s would end at 1.42 s.
        const float effectEnds = 0.42f + versus->getDuration() / 0.72f;

        run(0.45f);
        EXPECT_TRUE(versus->isVisible());
        // Brings the total to 0.29 s after the animation's end, 0.09 s into the panels' exit; the
        // 0.45 s already run are subtracted.
        run(effectEnds + 0.2f + 0.09f - 0.45f);
        EXPECT_LT(panel->getDisplayedOpacity(), 250) << "the panels fade while sliding out";
        EXPECT_LT(panel->getPositionX(), -1.0f);
        EXPECT_LT(badge[0]->getDisplayedOpacity(), 250);
        // Now 0.47 s after the animation's end: the panels have finished and are hidden.
        run(0.18f);
        EXPECT_FALSE(panel->isVisible());
        // At 0.72 s the versus animation is close to the end of its own exit, while card and
        // content are still unchanged.
        run(0.25f);
        EXPECT_GT(versus->getScale(), 1.0f) << "the versus animation grows while it fades";
        EXPECT_FALSE(scene->contentBuilt());
        EXPECT_EQ(scene->introLayer(), intro);
        // At 0.92 s the exit is complete. The card is removed and the content built, but the stage
        // still has to fade in before the replay starts.
        run(0.2f);
        EXPECT_EQ(scene->introLayer(), nullptr);
        for (cocos2d::Node* child : scene->getChildren())
            EXPECT_NE(child->getLocalZOrder(), 20) << "the card is gone";
        EXPECT_TRUE(scene->contentBuilt());
        run(0.2f);
        EXPECT_EQ(started, 1) << "the replay starts once the stage has faded in";
        EXPECT_EQ(scene->nextEventIndex(), 0u);
        scene->showBattleIntro();
        EXPECT_EQ(scene->introLayer(), nullptr) << "the intro plays once per scene";
        cocos2d::Director::getInstance()->popScene();
        harness->step();
    }
}

// When the animation cannot be created, a fixed 1.55 s takes the place of its end time, and the
// same exit follows, so the card lasts 1.55 + 0.76 = 2.31 s.
TEST_F(BattleHud, WithoutTheVersusAnimationTheCardStaysItsFixedTime)
{
    BattlePayload payload = skirmish();
    HudProbeScene* scene = pushed(payload);
    ASSERT_NE(scene, nullptr);
    qarn::battle::drawing::setBattleEffectSource([](const std::string&, std::string* error) {
        *error = "left out";
        return static_cast<qarn::animation::BinAnimationPlayer*>(nullptr);
    });
    scene->showBattleIntro();
    // The source is global to the process. It is put back right after the one call that needs it
    // and before any ASSERT could leave the test early.
    qarn::battle::drawing::setBattleEffectSource({});
    cocos2d::Node* intro = scene->introLayer();
    ASSERT_NE(intro, nullptr);
    for (cocos2d::Node* child : intro->getChildren())
        EXPECT_EQ(dynamic_cast<qarn::animation::BinAnimationPlayer*>(child), nullptr);
    // Checks 0.05 s before the expected end, then 0.05 s after it.
    run(1.55f + 0.76f - 0.05f);
    EXPECT_EQ(scene->introLayer(), intro);
    EXPECT_FALSE(scene->contentBuilt());
    run(0.1f);
    EXPECT_EQ(scene->introLayer(), nullptr);
    EXPECT_TRUE(scene->contentBuilt());
}

// With no entrance hook set, building the content must not wait for one: both rigs and both panels
// are there, and the replay starts once, after the stage's fade.
TEST_F(BattleHud, WithoutAnEntranceThePetsAreShownAndTheReplayStarts)
{
    HudProbeScene* scene = pushed(skirmish());
    ASSERT_NE(scene, nullptr);
    int started = 0;
    BattleScene::HudHooks hooks;
    hooks.playNextBattleEvent = [&] { ++started; };
    scene->setHudHooks(hooks);
    scene->buildBattleContent();
    run(0.2f);
    for (bool opponent : {false, true}) {
        ASSERT_NE(scene->sideNode(opponent), nullptr);
        EXPECT_TRUE(scene->sideNode(opponent)->isVisible());
        ASSERT_NE(scene->activeRig(opponent), nullptr);
        EXPECT_TRUE(scene->activeRig(opponent)->isVisible());
        EXPECT_NE(scene->hudPanel(opponent), nullptr);
    }
    EXPECT_EQ(started, 1);
}

// Pins the order of the start: the stage fades in, the player's pet enters, then the opponent's,
// then the replay begins. Each entrance hands over a callback, and the sequence stands still until
// that is called.
TEST_F(BattleHud, TheContentStepsRunInOrder)
{
    HudProbeScene* scene = pushed(skirmish());
    ASSERT_NE(scene, nullptr);
    std::vector<std::string> steps;
    std::function<void()> pendingAppear;
    BattleScene::HudHooks hooks;
    // Keeps the callback instead of calling it, so the test can look at the scene between two
    // steps.
    hooks.playPetAppear = [&](bool opponent, std::function<void()> done) {
        steps.push_back(opponent ? "appear opponent" : "appear player");
        pendingAppear = std::move(done);
    };
    hooks.playNextBattleEvent = [&] { steps.push_back("replay"); };
    scene->setHudHooks(hooks);
    scene->buildBattleContent();
    EXPECT_EQ(scene->stageNode()->getDisplayedOpacity(), 0);
    EXPECT_NE(scene->hudPanel(false), nullptr) << "the player's panel comes with the header";
    EXPECT_EQ(scene->hudPanel(true), nullptr);
    run(0.2f);
    EXPECT_EQ(scene->stageNode()->getDisplayedOpacity(), 255);
    ASSERT_EQ(steps, (std::vector<std::string>{"appear player"}));
    EXPECT_NE(scene->sideNode(false), nullptr) << "the stage is built before the entrances";
    EXPECT_NE(scene->sideNode(true), nullptr);
    // The call starts the opponent's entrance at once, and that stores a new callback in the same
    // variable. Taking the old one out first keeps the running function alive and the new one from
    // being wiped.
    std::exchange(pendingAppear, nullptr)();
    ASSERT_EQ(steps, (std::vector<std::string>{"appear player", "appear opponent"}));
    EXPECT_EQ(scene->hudPanel(true), nullptr) << "the opponent's panel waits for its entrance";
    std::exchange(pendingAppear, nullptr)();
    EXPECT_EQ(steps.back(), "replay");
    // Created in the same call that starts the replay, but fully transparent, so it can be found
    // before it can be seen.
    ASSERT_NE(scene->hudPanel(true), nullptr);
    EXPECT_EQ(scene->hudPanel(true)->getOpacity(), 0) << "and fades in";
    run(0.2f);
    EXPECT_EQ(scene->hudPanel(true)->getOpacity(), 255);
    // A repeated call has to leave the recorded steps at three.
    scene->buildBattleContent();
    EXPECT_EQ(steps.size(), 3u) << "built once";
}

// Each bar is five stacked sprites, cropped to their share of the HP. 150 of 100 fills the first,
// half of the second and hides the rest; 700 fills all five while the text still gives the true
// number. A pet counts as fallen when it is marked dead or has no HP, and then shows 0 whatever
// its HP field holds.
TEST_F(BattleHud, HpLayersStackAboveTheInitialMaximum)
{
    struct Case {
        int64_t hp, initialMaxHp;
        bool dead;
        std::vector<double> fills;
        std::string text, key;
    } const cases[] = {
        {150, 100, false, {1, 0.5, 0, 0, 0}, "150/100", ":alive"},
        {40, 100, false, {0.4, 0, 0, 0, 0}, "40/100", ":alive"},
        {80, 100, true, {0, 0, 0, 0, 0}, "0/100", ":dead"},
        {0, 100, false, {0, 0, 0, 0, 0}, "0/100", ":dead"},
        {700, 100, false, {1, 1, 1, 1, 1}, "700/100", ":alive"},
    };
    BattlePayload payload = skirmish();
    for (bool opponent : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (opponent ? "opponent " : "player ") << c.hp << "/" << c.initialMaxHp);
            // Created but not pushed: no frame is needed, because the panel is complete when
            // buildActivePetHud returns.
            HudProbeScene* scene = HudProbeScene::create(payload);
            ASSERT_NE(scene, nullptr);
            auto& team = opponent ? scene->state().defender : scene->state().attacker;
            qarn::battle::BattlePetState* pet = qarn::battle::activePetState(team);
            ASSERT_NE(pet, nullptr);
            pet->hp = c.hp;
            pet->initialMaxHp = c.initialMaxHp;
            pet->dead = c.dead;
            scene->buildActivePetHud(opponent, false);
            cocos2d::Node* panel = scene->hudPanel(opponent);
            ASSERT_NE(panel, nullptr);
            // The name joins the pet's id with its state; the refresh test below sees it change
            // after a death and after a switch.
            EXPECT_EQ(panel->getName(), std::to_string(pet->petId) + c.key);
            for (int k = 0; k < 5; ++k) {
                auto* layer =
                    dynamic_cast<cocos2d::Sprite*>(panel->getChildByName("battle-hp-layer-" + std::to_string(k)));
                ASSERT_NE(layer, nullptr) << k;
                const float width = layer->getTexture()->getContentSize().width;
                EXPECT_EQ(layer->isVisible(), c.fills[k] > 0) << k;
                // The opponent's bar empties towards the other side, so its crop starts further
                // right: at half fill of a picture 200 wide the rectangle begins at 100 and is 100
                // wide, where the player's begins at 0. The full bar is 336.607 units wide on the
                // stage, whatever the size of its picture.
                if (c.fills[k] > 0) {
                    EXPECT_NEAR(layer->getTextureRect().size.width, width * c.fills[k], 0.01) << k;
                    EXPECT_NEAR(layer->getTextureRect().origin.x, opponent ? width * (1 - c.fills[k]) : 0, 0.01) << k;
                    EXPECT_NEAR(layer->getBoundingBox().size.width, 336.607 * c.fills[k], 0.05) << k;
                }
            }
            auto* value = dynamic_cast<cocos2d::Label*>(panel->getChildByName("battle-hp-value"));
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(value->getString(), c.text);
        }
    }
}

// Two ways to refresh: as long as pet and state stay the same, the existing panel is adjusted in
// place; when either changes, a new panel replaces it.
TEST_F(BattleHud, RefreshMovesTheLayersAndRebuildsOnADeathOrASwitch)
{
    HudProbeScene* scene = HudProbeScene::create(skirmish());
    ASSERT_NE(scene, nullptr);
    auto& team = scene->state().attacker;
    ASSERT_GE(team.pets.size(), 2u);
    qarn::battle::BattlePetState* pet = qarn::battle::activePetState(team);
    pet->hp = 100;
    pet->initialMaxHp = 100;
    scene->buildActivePetHud(false, false);
    cocos2d::Node* panel = scene->hudPanel(false);
    ASSERT_NE(panel, nullptr);
    // Fetched before the damage and read after it, which holds only as long as the refresh keeps
    // the same sprites.
    auto* first = dynamic_cast<cocos2d::Sprite*>(panel->getChildByName("battle-hp-layer-0"));
    pet->hp = 30;
    scene->refreshActivePetHud(false);
    EXPECT_EQ(scene->hudPanel(false), panel) << "damage only moves the layers";
    EXPECT_NEAR(first->getTextureRect().size.width, first->getTexture()->getContentSize().width * 0.3, 0.01);
    EXPECT_EQ(dynamic_cast<cocos2d::Label*>(panel->getChildByName("battle-hp-value"))->getString(), "30/100");
    pet->hp = 0;
    pet->dead = true;
    scene->refreshActivePetHud(false);
    ASSERT_NE(scene->hudPanel(false), nullptr);
    EXPECT_NE(scene->hudPanel(false)->getName(), panel->getName());
    EXPECT_EQ(scene->hudPanel(false)->getName(), std::to_string(pet->petId) + ":dead");
    // Counts the stage's children whose name starts with this pet's id and a colon, whatever the
    // state after it, so an old ":alive" panel left beside the new ":dead" one would make two.
    int panels = 0;
    for (cocos2d::Node* child : scene->stageNode()->getChildren())
        panels += child->getName().rfind(std::to_string(pet->petId) + ":", 0) == 0 ? 1 : 0;
    EXPECT_EQ(panels, 1) << "the old panel is gone";
    // The second pet has another id, so the name changes and the panel is rebuilt for it.
    team.activeIndex = 1;
    scene->refreshActivePetHud(false);
    EXPECT_EQ(scene->hudPanel(false)->getName(), std::to_string(team.pets[1].petId) + ":alive");
}

// p is the player's bonus against the opponent's class and q the reverse. With 20 against 10 the
// banner goes to the player and states the full 20, not the difference. Player's side means x =
// -265, opponent's 265 with the picture mirrored, and with no bonus on either side nothing is
// drawn.
TEST_F(BattleHud, TheAdvantageBannerSitsOnTheSideThatHasIt)
{
    struct Case {
        int32_t p, q;
        bool drawn;
        float x;
        bool mirrored;
        std::string text;
    } const cases[] = {
        {20, 10, true, -265, false, "Tăng 20% S.Thương"},
        {0, 15, true, 265, true, "Tăng 15% S.Thương"},
        {30, 0, true, -265, false, "Tăng 30% S.Thương"},
        {0, 0, false, 0, false, ""},
    };
    BattlePayload payload = skirmish();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p << " and " << c.q);
        HudProbeScene* scene = HudProbeScene::create(payload);
        ASSERT_NE(scene, nullptr);
        auto* mine = qarn::battle::activePetState(scene->state().attacker);
        auto* theirs = qarn::battle::activePetState(scene->state().defender);
        const auto* mineTemplate = qarn::battle::findPetTemplate(scene->state(), mine->petTemplateId);
        const auto* theirTemplate = qarn::battle::findPetTemplate(scene->state(), theirs->petTemplateId);
        ASSERT_TRUE(mineTemplate && theirTemplate);
        // A bonus against another class does not count.
        mine->elementDamageBonuses = {{theirTemplate->classId, c.p}, {theirTemplate->classId + 10, 50}};
        theirs->elementDamageBonuses = {{mineTemplate->classId, c.q}};
        scene->refreshElementAdvantage();
        cocos2d::Node* node = scene->advantageNode();
        // The node exists even when there is no advantage; it is then merely empty.
        ASSERT_NE(node, nullptr);
        const auto banners = showing(scene, node, img("img8929"));
        ASSERT_EQ(banners.size(), c.drawn ? 1u : 0u);
        if (!c.drawn) {
            EXPECT_EQ(node->getChildrenCount(), 0u);
            continue;
        }
        // Positions count from the middle of the stage, so half the visible height is taken off to
        // place the banner relative to the bottom edge.
        EXPECT_EQ(banners[0]->getPosition(), cocos2d::Vec2(c.x, 49 - scene->visibleSize().height / 2 - 6));
        EXPECT_EQ(banners[0]->isFlippedX(), c.mirrored);
        auto* words = dynamic_cast<cocos2d::Label*>(node->getChildByName("battle-advantage-text"));
        ASSERT_NE(words, nullptr);
        EXPECT_EQ(words->getString(), c.text);
        const bool playerHasIt = c.x < 0;
        const auto glowing = showing(scene, node, img("img8919"));
        ASSERT_EQ(glowing.size(), 1u);
        EXPECT_EQ(glowing[0]->getPositionX(), playerHasIt ? -105 : 105);
        EXPECT_EQ(showing(scene, node, img(playerHasIt ? "img8920" : "img8921")).size(), 1u);
        // Redrawn, not stacked.
        const auto count = node->getChildrenCount();
        scene->refreshElementAdvantage();
        EXPECT_EQ(node->getChildrenCount(), count);
    }
}

// Only the combination of arena mode and a live battle loses the button; a replay of an arena
// battle keeps it, and so do the other modes tried here. The speed button is there in all four
// cases.
TEST_F(BattleHud, TheSkipButtonIsLeftOutOfARankedArenaBattleOnly)
{
    struct Case {
        const char* mode;
        bool replay, skip;
    } const cases[] = {
        {"arena", false, false}, {"arena", true, true}, {"stage", false, true}, {"trial_tower", false, true}};
    BattlePayload payload = skirmish();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << (c.replay ? " replay" : ""));
        payload.mode = c.mode;
        payload.isReplay = c.replay;
        HudProbeScene* scene = HudProbeScene::create(payload);
        ASSERT_NE(scene, nullptr);
        int skips = 0, toggles = 0;
        BattleScene::HudHooks hooks;
        hooks.skipBattle = [&] { ++skips; };
        hooks.toggleSpeed = [&] { ++toggles; };
        scene->setHudHooks(hooks);
        scene->buildBottomAction();
        ASSERT_NE(scene->controlsRoot(), nullptr);
        EXPECT_EQ(scene->controlsRoot()->getName(), "battle-controls-root");
        EXPECT_EQ(scene->controlsRoot()->getParent(), scene);
        ASSERT_NE(scene->speedButton(), nullptr);
        EXPECT_EQ(scene->skipButton() != nullptr, c.skip);
        // activate() runs the item's callback directly, so neither a touch nor a running scene is
        // needed.
        static_cast<cocos2d::MenuItem*>(scene->speedButton())->activate();
        EXPECT_EQ(toggles, 1);
        if (scene->skipButton()) {
            EXPECT_EQ(scene->skipButton()->getName(), "battle-skip-button");
            EXPECT_EQ(scene->skipButton()->getPosition(),
                      cocos2d::Vec2(scene->visibleSize().width / 2 - 65, 59 - scene->visibleSize().height / 2));
            static_cast<cocos2d::MenuItem*>(scene->skipButton())->activate();
            EXPECT_EQ(skips, 1);
        }
    }
}

// The template offers four skills and the pet's list names three of them, so 701 is dropped. The
// second number of a reference sorts the others: 3 goes to the active list, 4 to the passive one,
// and 9 to neither, although 704 still counts among the three skills.
TEST_F(BattleHud, OnePetCardAtATime)
{
    HudProbeScene* scene = withOpponentSkills({{701, 1}, {702, 4}, {703, 3}, {704, 9}}, {702, 703, 704});
    ASSERT_NE(scene, nullptr);
    auto& pet = scene->state().defender.pets[0];
    const auto* entry = qarn::battle::findPetTemplate(scene->state(), pet.petTemplateId);
    ASSERT_NE(scene->stageNode()->getChildByName("battle-pet-info-click-opponent-0"), nullptr);
    EXPECT_NE(scene->stageNode()->getChildByName("battle-pet-info-click-player-0"), nullptr);

    cocos2d::Node* area = scene->stageNode()->getChildByName("battle-pet-info-click-opponent-0");
    // The tap needs a world position, while the area sits inside the stage node; its centre is
    // converted from the area's own coordinates.
    harness->tap(area->convertToWorldSpace(cocos2d::Vec2(area->getContentSize() / 2)));
    cocos2d::Node* layer = scene->getChildByName(BattleScene::kPetInfoLayerName);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getGlobalZOrder(), 1000003);
    auto* card = dynamic_cast<qarn::battle::PetInfoDialog*>(layer->getChildByName(BattleScene::kPetInfoDialogName));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->data().petId, pet.petId);
    EXPECT_EQ(card->data().name, entry->name);
    ASSERT_EQ(card->data().skills.size(), 3u) << "only the skills the pet has";
    EXPECT_EQ(card->data().skills[0].skillId, 702);
    EXPECT_EQ(card->data().skills[0].rank, entry->rank);
    EXPECT_EQ(card->data().activeSkillIds, std::vector<int32_t>{703});
    EXPECT_EQ(card->data().passiveSkillIds, std::vector<int32_t>{702});
    // Taken after the first tap, which plays at least one sound. The ignored calls below must
    // leave the number as it is.
    const auto clicks = backend->voices().size();
    EXPECT_GE(clicks, 1u);

    scene->showPetInfo(false, 0);
    scene->showPetInfo(true, 1);
    EXPECT_EQ(layer->getChildrenCount(), 1u) << "a second tap while a card is open does nothing";
    EXPECT_EQ(layer->getChildByName(BattleScene::kPetInfoDialogName), card);
    EXPECT_EQ(backend->voices().size(), clicks);

    // The card leaves with an animation, so half a second passes before its absence is checked.
    // The layer stays for the next card.
    card->dismiss(nullptr);
    run(0.5f);
    EXPECT_EQ(layer->getChildByName(BattleScene::kPetInfoDialogName), nullptr);
    scene->showPetInfo(false, 0);
    EXPECT_EQ(scene->getChildByName(BattleScene::kPetInfoLayerName), layer) << "the layer is reused";
    EXPECT_NE(layer->getChildByName(BattleScene::kPetInfoDialogName), nullptr);
    scene->showPetInfo(false, 7);
    EXPECT_EQ(layer->getChildrenCount(), 1u);
}

TEST_F(BattleHud, TheBackKeyClosesThePetCardAndNothingElse)
{
    int finished = 0;
    BattlePayload payload = skirmish();
    // Counts calls that would end the battle; the back key must close the card without reaching
    // this.
    payload.onFinished = [&] { ++finished; };
    HudProbeScene* scene = pushed(payload);
    ASSERT_NE(scene, nullptr);
    scene->showPetInfo(false, 0);
    cocos2d::Node* layer = scene->getChildByName(BattleScene::kPetInfoLayerName);
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->getChildByName(BattleScene::kPetInfoDialogName), nullptr);
    // Pressed and released, so the key goes through its whole cycle whichever of the two events a
    // listener acts on.
    harness->keyPressed(cocos2d::EventKeyboard::KeyCode::KEY_BACK);
    harness->keyReleased(cocos2d::EventKeyboard::KeyCode::KEY_BACK);
    run(0.5f);
    EXPECT_EQ(layer->getChildByName(BattleScene::kPetInfoDialogName), nullptr);
    EXPECT_EQ(shownScene(), scene) << "the battle stays";
    EXPECT_EQ(finished, 0);
}

// A stand-in for the pet feature's card: what the battle hands it, shown where the battle shows it.
class HandedCard : public qarn::ui::BaseDialog {
public:
    CREATE_FUNC(HandedCard);
    // Draws nothing: the test recognises the card by its type alone.
    void setupUi() override { }
};

// Replaces the global presenter for pet cards with one that records its arguments. The lambda
// holds this, so the saved set has to be put back before the fixture goes.
class BattlePetCard : public BattleHud {
protected:
    void SetUp() override
    {
        BattleHud::SetUp();
        // Copied before the override; TearDown restores the whole set, not just the one entry.
        saved = qarn::ui::popupPresenters();
        qarn::ui::popupPresenters().petCard = [this](const qarn::network::CharacterPet& pet,
                                                     bool includeEquipment) -> qarn::ui::BaseDialog* {
            handed.push_back(pet);
            equipmentAsked.push_back(includeEquipment);
            HandedCard* card = HandedCard::create();
            if (card)
                card->setName("pet-info-dialog");
            return card;
        };
    }
    void TearDown() override
    {
        // Restored before the base teardown, which destroys the engine and with it the scenes that
        // could still open a card.
        qarn::ui::popupPresenters() = saved;
        BattleHud::TearDown();
    }

    qarn::ui::PopupPresenters saved;
    std::vector<qarn::network::CharacterPet> handed;
    std::vector<bool> equipmentAsked;
};

// With a presenter installed, the same tap leads to the feature's card. This checks how the
// battle's pet and its template are joined into one record: identity and rig come from the
// template, level and values from the pet.
TEST_F(BattlePetCard, TheRosterOpensThePetFeaturesCardWithThePetAsTheBattleHoldsIt)
{
    HudProbeScene* scene = withOpponentSkills({{701, 1}, {702, 4}, {703, 3}}, {702, 703});
    ASSERT_NE(scene, nullptr);
    auto& pet = scene->state().defender.pets[0];
    const auto* entry = qarn::battle::findPetTemplate(scene->state(), pet.petTemplateId);
    // Set after the header was built, so the record must be put together at the tap and not in
    // advance.
    pet.ascensionLevel = 2;
    pet.titleLevel = 3;
    cocos2d::Node* area = scene->stageNode()->getChildByName("battle-pet-info-click-opponent-0");
    ASSERT_NE(area, nullptr);
    harness->tap(area->convertToWorldSpace(cocos2d::Vec2(area->getContentSize() / 2)));

    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(equipmentAsked, std::vector<bool>{false}) << "the battle holds no items to show";
    const qarn::network::CharacterPet& card = handed[0];
    EXPECT_EQ(card.id, pet.petId);
    EXPECT_EQ(card.petTemplateId, entry->templateId);
    EXPECT_EQ(card.name, entry->name);
    EXPECT_EQ(card.rank, entry->rank);
    EXPECT_EQ(card.classId, entry->classId);
    EXPECT_EQ(card.assetUrl, entry->rigPath);
    EXPECT_EQ(card.info.level, pet.level);
    EXPECT_EQ(card.info.ascensionLevel, 2);
    EXPECT_EQ(card.info.thangTuoc, 3);
    // The card gets the pet's maximum HP, not what is left of it in the battle.
    EXPECT_EQ(card.info.hp, pet.maxHp);
    EXPECT_EQ(card.info.attack, pet.attack);
    EXPECT_EQ(card.info.speed, pet.speed);
    ASSERT_EQ(card.skillDetails.size(), 2u) << "only the skills the pet has";
    EXPECT_EQ(card.info.activeSkillIds, std::vector<int32_t>{703});
    EXPECT_EQ(card.info.passiveSkillIds, std::vector<int32_t>{702});

    cocos2d::Node* layer = scene->getChildByName(BattleScene::kPetInfoLayerName);
    ASSERT_NE(layer, nullptr);
    cocos2d::Node* shown = layer->getChildByName(BattleScene::kPetInfoDialogName);
    EXPECT_NE(dynamic_cast<HandedCard*>(shown), nullptr) << "the feature's card, not the battle's own";
    // With the first card open the call returns without asking the presenter again.
    scene->showPetInfo(true, 1);
    EXPECT_EQ(handed.size(), 1u) << "one card at a time";
}

// The header is built from the payload, then kept up to date by small refresh calls as pets fall
// or change. In this arena battle the owner's name goes before the opponent's pet.
TEST_F(BattleHud, TheHeaderNamesTheActivePetsAndMarksTheFallen)
{
    BattlePayload payload = skirmish();
    payload.mode = "arena";
    payload.defender.name = "Chu";
    payload.attacker.name = "";
    ASSERT_GE(payload.defender.pets.size(), 3u);
    // Already fallen before the header is built, so building it has to draw one mark without a
    // call to addRosterDeadMark.
    payload.defender.pets[1].dead = true;
    HudProbeScene* scene = HudProbeScene::create(payload);
    ASSERT_NE(scene, nullptr);
    scene->buildTopHeader();
    const auto* theirs = qarn::battle::activePetState(scene->state().defender);
    const auto* theirTemplate = qarn::battle::findPetTemplate(scene->state(), theirs->petTemplateId);
    ASSERT_NE(scene->nameLabel(true), nullptr);
    EXPECT_EQ(scene->nameLabel(true)->getString(), "(Chu) " + theirTemplate->name);
    ASSERT_NE(scene->roundCounter(), nullptr);
    EXPECT_EQ(scene->roundCounter()->text(), "20");
    EXPECT_EQ(showing(scene, scene->stageNode(), "/assets/imgs/3039.bin").size(), 1u);
    scene->addRosterDeadMark(false, 2);
    // There is no such place in the roster, so nothing is added: the count rises from one to two
    // through the call above alone.
    scene->addRosterDeadMark(false, 5);
    EXPECT_EQ(showing(scene, scene->stageNode(), "/assets/imgs/3039.bin").size(), 2u);

    scene->state().defender.activeIndex = 2;
    scene->state().defender.pets[2].level = 37;
    // The active index and the level are changed first; the refresh then reads name, level and
    // element from the pet now active.
    scene->refreshActivePetIdentity(true);
    const auto* next = qarn::battle::findPetTemplate(scene->state(), scene->state().defender.pets[2].petTemplateId);
    EXPECT_EQ(scene->nameLabel(true)->getString(), "(Chu) " + next->name);
    EXPECT_EQ(scene->levelLabel(true)->getString(), "Lv.37");
    ASSERT_NE(scene->elementIcon(true), nullptr);
    EXPECT_EQ(scene->elementIcon(true)->getTexture(),
              scene->loadTexture(img(qarn::battle::elementAssetForClass(next->classId))));
}

// The scene is not running, so the notices' actions stand still and none leaves by itself. That is
// what lets the sixth notice meet the first one still in its slot.
TEST_F(BattleHud, PassiveNoticesWalkThroughTheFiveSlots)
{
    HudProbeScene* scene = HudProbeScene::create(skirmish());
    ASSERT_NE(scene, nullptr);
    cocos2d::Node* side = scene->addSideNode(true);
    scene->showPassiveSkillNotice(true, 0, "Giáp");
    // Neither refused call uses up a slot: the first real notice below still lands in slot 0.
    scene->showPassiveSkillNotice(true, 5, "");
    EXPECT_EQ(side->getChildrenCount(), 0u) << "no icon or no text shows nothing";
    const int expected[] = {0, 1, 2, 3, 4, 0};
    for (int i = 0; i < 6; ++i) {
        scene->showPassiveSkillNotice(true, 11102, "Khiên " + std::to_string(i));
        const int slot = expected[i];
        cocos2d::Node* notice = side->getChildByTag(qarn::battle::skillNoticeTag(true, slot));
        ASSERT_NE(notice, nullptr) << i;
        // The tag joins a base for the side with the slot, so a notice can be found, and replaced,
        // by side and slot.
        EXPECT_EQ(notice->getTag(), 75847184 + slot);
        cocos2d::Vec2 at = qarn::battle::skillNoticeOffsets()[slot];
        EXPECT_EQ(notice->getPosition(), cocos2d::Vec2(-at.x, at.y)) << "mirrored for the opponent";
        // The counter goes round after the last slot: after slot 4 it is (4 + 1) % 5 = 0.
        EXPECT_EQ(scene->nextPassiveNoticeSlot(true), static_cast<uint64_t>((slot + 1) % 5));
    }
    EXPECT_EQ(side->getChildrenCount(), 5u) << "the sixth replaced the first";
    std::vector<std::string> texts = labelTexts(side->getChildByTag(qarn::battle::skillNoticeTag(true, 0)));
    EXPECT_EQ(texts, std::vector<std::string>{"Khiên 5"});
    scene->showSkillNoticeAt(true, 5, 11102, "x");
    scene->showSkillNoticeAt(false, 0, 11102, "x");
    EXPECT_EQ(side->getChildrenCount(), 5u) << "no sixth slot, no side node of the player";
}

// A notice slides in for 0.2 s and is gone after 0.7 s, both divided by the speed multiplier. Each
// limit is checked from both sides with a few frames of margin, as the times round to whole
// frames.
TEST_F(BattleHud, NoticesSlideAndLeaveFasterAtHigherSpeeds)
{
    BattlePayload payload = skirmish();
    for (int speed : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "speed " << speed);
        HudProbeScene* scene = pushed(payload);
        ASSERT_NE(scene, nullptr);
        scene->setSpeed(speed);
        cocos2d::Node* side = scene->addSideNode(false);
        const float ts = 1.0f / qarn::battle::battleSpeedMultiplier(speed);
        scene->showPassiveSkillNotice(false, 11102, "Hồi máu");
        cocos2d::Node* notice = side->getChildByTag(qarn::battle::skillNoticeTag(false, 0));
        ASSERT_NE(notice, nullptr);
        cocos2d::Node* sliding = notice->getChildByName("skill-notice-slide");
        ASSERT_NE(sliding, nullptr);
        EXPECT_EQ(sliding->getPosition(), cocos2d::Vec2(-145, 0));
        EXPECT_EQ(showing(scene, sliding, "/assets/icons/11102.bin").size(), 1u);
        // Two frames before the slide ends. At a multiplier of 1 that is 12 - 2 = 10 frames; the
        // next three bring the total to 13, one past the end.
        const float before = 0.2f * ts - 2.0f / 60.0f;
        run(before);
        EXPECT_LT(sliding->getPositionX(), -0.01f);
        run(3.0f / 60.0f);
        EXPECT_EQ(sliding->getPosition(), cocos2d::Vec2::ZERO);
        EXPECT_EQ(sliding->getOpacity(), 255);
        // Subtracts what has been run so far and two more frames, which leaves the notice two
        // frames to live: frame 40 of 42 at a multiplier of 1. The three frames after that reach
        // 43, and it is gone.
        run(0.7f * ts - before - 3.0f / 60.0f - 2.0f / 60.0f);
        EXPECT_EQ(side->getChildByTag(qarn::battle::skillNoticeTag(false, 0)), notice);
        run(3.0f / 60.0f);
        EXPECT_EQ(side->getChildByTag(qarn::battle::skillNoticeTag(false, 0)), nullptr);
        cocos2d::Director::getInstance()->popScene();
        harness->step();
    }
}

// One scene is carried through three pictures: the intro, the stage with its HUD and a notice, and
// the pet card. The order matters, because each picture builds on the time and state left by the
// one before.
TEST_F(BattleHud, Screenshots)
{
    std::string error;
    ASSERT_TRUE(cocos2d::testing::ensureOffscreenGLContext(64, 64, &error)) << error;
    BattlePayload payload = skirmish();
    // A lead of 31250 is more than a tenth of 182450, so the picture shows the titles of a
    // stronger and a weaker side and no badge.
    payload.attacker.power = 182450;
    payload.defender.power = 151200;
    // The character is named after its account id, which counts the accounts the tests before made.
    payload.attacker.name = "Nv88";
    HudProbeScene* scene = pushed(payload);
    ASSERT_NE(scene, nullptr);
    scene->showBattleIntro();
    // Late enough for the titles to have finished their shift, and before the card begins to
    // leave.
    run(0.9f);
    rendertest::expectFrameMatchesReference(scene, qarn::test::sourceDir() + "/tests/client/battle/intro-reference.png",
                                            qarn::test::binaryDir() + "/battle-intro-actual.png");

    // The pets are edited while the intro is still up, so the panels and the advantage banner are
    // built from these values without a refresh.
    auto* mine = qarn::battle::activePetState(scene->state().attacker);
    auto* theirs = qarn::battle::activePetState(scene->state().defender);
    const auto* theirTemplate = qarn::battle::findPetTemplate(scene->state(), theirs->petTemplateId);
    mine->elementDamageBonuses = {{theirTemplate->classId, 20}};
    // Multiplied before dividing, because 3 / 2 alone would be 1 in integers: 1001 gives 1501.
    mine->hp = mine->initialMaxHp * 3 / 2;
    theirs->hp = theirs->initialMaxHp / 3;
    ASSERT_TRUE(framesUntil([&] { return scene->contentBuilt(); }, 5.0f));
    // Time for the stage and the opponent's panel to fade in, so the picture does not catch them
    // half transparent.
    run(0.4f);
    ASSERT_NE(scene->sideNode(false), nullptr);
    scene->showPassiveSkillNotice(false, 11102, "Hồi máu");
    // Between the notice's arrival at 0.2 s and its removal at 0.7 s, at normal speed.
    run(0.3f);
    // At 1.5 times the starting HP the second bar fills half the width; the text stays centred on
    // the whole bar.
    rendertest::expectFrameMatchesReference(scene, qarn::test::sourceDir() + "/tests/client/battle/hud-reference.png",
                                            qarn::test::binaryDir() + "/battle-hud-actual.png", false, {},
                                            {{"battle-hp-value", rendertest::LegibilityKind::OutsidePanel,
                                              "the HP text is centred on the bar, over a partly filled upper layer"}});

    scene->showPetInfo(false, 0);
    run(0.4f);
    ASSERT_NE(scene->getChildByName(BattleScene::kPetInfoLayerName), nullptr);
    rendertest::expectFrameMatchesReference(scene,
                                            qarn::test::sourceDir() + "/tests/client/battle/pet-card-reference.png",
                                            qarn::test::binaryDir() + "/battle-pet-card-actual.png", true);
}

} // namespace
