// The element-slice minigame on the stepped clock: a seeded generator, swipes through the engine's
// touch injection and the development content's pictures and effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "2d/CCDrawNode.h"
#include "2d/CCFontAtlas.h"
#include "2d/CCFontFreeType.h"
#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCScene.h"
#include "2d/CCSprite.h"
#include "ReferenceImage.h"
#include "TestPaths.h"
#include "animation/BinAnimationPlayer.h"
#include "assets/CocosThread.h"
#include "assets/MaterializedAsset.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerTouch.h"
#include "battle/minigame/SliceMinigame.h"
#include "platform/CCFileUtils.h"
#include "testing/EngineHarness.h"
#include "testing/OffscreenGL.h"

using namespace cocos2d;
using namespace qarn::battle;

namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60.0f;

// "/assets/imgs/x.bin" -> "<build>/content/imgs/x/<file>".
std::string contentFile(const std::string& logicalPath, const std::string& file)
{
    std::string rel = logicalPath.substr(std::string("/assets/").size());
    rel = rel.substr(0, rel.size() - std::string(".bin").size());
    return qarn::test::binaryDir() + "/content/" + rel + "/" + file;
}

std::vector<uint8_t> readBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF)
            bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
    }
    return bytes;
}

class SliceGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        qarn::threading::CocosThread::bindCurrentThread();
        FontFreeType::shutdownFreeType();
        auto* files = FileUtils::getInstance();
        _previousRoot = files->getDefaultResourceRootPath();
        _previousPaths = files->getOriginalSearchPaths();
        files->setDefaultResourceRootPath(qarn::test::binaryDir() + "/package/");
        files->setSearchPaths({});
        scene = Scene::create();
        harness.runScene(scene);
        harness.step();
    }

    void TearDown() override
    {
        for (Node* node : bySpawn)
            node->release();
        bySpawn.clear();
        state.reset();
        harness.endDirector();
        FontAtlasCache::purgeCachedData();
        FontFreeType::shutdownFreeType();
        auto* files = FileUtils::getInstance();
        files->setDefaultResourceRootPath(_previousRoot);
        files->setSearchPaths(_previousPaths);
    }

    // Pictures and effects straight from the generated development content; a path it lacks is
    // recorded so a test can insist every asset exists.
    SliceGameAssets contentAssets()
    {
        SliceGameAssets assets;
        assets.sprite = [this](const std::string& path) -> Sprite* {
            const std::string file = contentFile(path, "main.png");
            if (!fs::exists(file)) {
                missing.push_back(path);
                return nullptr;
            }
            return Sprite::create(file);
        };
        assets.effect = [this](const std::string& path, float size, const Vec2& at,
                               Node* parent) -> qarn::animation::BinAnimationPlayer* {
            effects.push_back(path);
            qarn::assets::MaterializedAsset asset;
            const std::string id = path.substr(std::string("/assets/ani/").size(), path.size() - 16);
            asset.assetId = asset.bundleId = id;
            asset.kind = "animation";
            asset.sourceGroup = "ani";
            asset.logicalPath = path;
            asset.files["animation.bin"] =
                qarn::assets::AssetBinFile{"animation.bin", "animation", "application/octet-stream",
                                           readBytes(contentFile(path, "animation.bin"))};
            asset.roles["animation"] = "animation.bin";
            std::string error;
            auto* player = qarn::animation::BinAnimationPlayer::create(asset, &error);
            if (!player) {
                missing.push_back(path + ": " + error);
                return nullptr;
            }
            player->setDisplaySize(Size(size, size));
            player->setAnchorPoint(Vec2(0.5f, 0.5f));
            player->setPosition(at);
            player->setLoop(false);
            parent->addChild(player, 1);
            return player;
        };
        return assets;
    }

    SliceGameSetup setupFor(uint32_t seed, int32_t elementClass = 1)
    {
        SliceGameSetup setup;
        setup.parent = scene;
        auto* director = Director::getInstance();
        setup.viewSize = director->getVisibleSize();
        setup.viewCenter = director->getVisibleOrigin() + Vec2(setup.viewSize.width / 2, setup.viewSize.height / 2);
        setup.elementClass = elementClass;
        setup.random = seededSliceRandom(seed);
        setup.assets = contentAssets();
        setup.clearFinishHook = [this] { ++hookCleared; };
        return setup;
    }

    void start(SliceGameSetup setup)
    {
        state = showElementSliceMinigame(std::move(setup), [this](int32_t stars) {
            results.push_back(stars);
            resultTimes.push_back(harness.now());
            rootInSceneAtResult = scene->getChildByName(kSliceGameNodeName) != nullptr;
        });
        ASSERT_TRUE(state);
        track();
    }

    // Remembers every target by spawn order (kept alive, so an address is never reused).
    void track()
    {
        if (!state)
            return;
        for (const SliceTarget& target : state->targets)
            if (target.node && std::find(bySpawn.begin(), bySpawn.end(), target.node) == bySpawn.end()) {
                target.node->retain();
                bySpawn.push_back(target.node);
                spawnTimes.push_back(harness.now());
                spawnPositions.push_back(target.node->getPosition());
            }
    }

    void step(float dt = kFrame)
    {
        harness.step(dt);
        track();
    }

    void advance(float seconds)
    {
        const double until = harness.now() + seconds;
        while (harness.now() < until - 1e-9)
            step();
    }

    // The live target of a spawn index, or null once it is sliced or gone.
    const SliceTarget* live(size_t index) const
    {
        if (!state || index >= bySpawn.size())
            return nullptr;
        for (const SliceTarget& target : state->targets)
            if (target.node == bySpawn[index])
                return &target;
        return nullptr;
    }

    // Steps until the target of a spawn index has fallen well into the view.
    Vec2 waitUntilInView(size_t index, float belowY = 230)
    {
        for (int i = 0; i < 1200; ++i) {
            if (const SliceTarget* t = live(index); t && t->node->getPositionY() < belowY)
                return t->node->getPosition();
            step();
        }
        ADD_FAILURE() << "target " << index << " never came into view";
        return Vec2::ZERO;
    }

    Vec2 world(const Vec2& rootPoint) const
    {
        return scene->getChildByName(kSliceGameNodeName)->convertToWorldSpace(rootPoint);
    }

    void stroke(const std::vector<Vec2>& rootPoints, intptr_t id = 0)
    {
        harness.touchBegan(world(rootPoints.front()), id);
        for (size_t i = 1; i < rootPoints.size(); ++i)
            harness.touchMoved(world(rootPoints[i]), id);
        harness.touchEnded(world(rootPoints.back()), id);
    }

    // A short stroke across one target; fails the test if another target lies near it.
    void cut(size_t index)
    {
        const Vec2 at = waitUntilInView(index);
        for (const SliceTarget& t : state->targets) {
            if (t.node != bySpawn[index]) {
                ASSERT_GT(t.node->getPosition().distance(at), 2 * kSliceHitRadius + 8) << "targets overlap";
            }
        }
        stroke({at - Vec2(6, 0), at + Vec2(6, 0)});
    }

    int visibleFilledStars() const
    {
        int n = 0;
        for (Sprite* star : state->filledStars)
            n += star && star->isVisible();
        return n;
    }

    int count(const std::string& effectId) const
    {
        return static_cast<int>(std::count(effects.begin(), effects.end(), "/assets/ani/" + effectId + ".bin"));
    }

    int trails() const
    {
        int n = 0;
        if (Node* root = scene->getChildByName(kSliceGameNodeName))
            for (Node* child : root->getChildren())
                n += dynamic_cast<DrawNode*>(child) != nullptr;
        return n;
    }

    cocos2d::testing::EngineHarness harness;
    Scene* scene = nullptr;
    std::shared_ptr<SliceGameState> state;
    std::vector<Node*> bySpawn;
    std::vector<double> spawnTimes;
    std::vector<Vec2> spawnPositions; // after the frame that spawned them
    std::vector<int32_t> results;
    std::vector<double> resultTimes;
    std::vector<std::string> effects;
    std::vector<std::string> missing;
    bool rootInSceneAtResult = true;
    int hookCleared = 0;

private:
    std::string _previousRoot;
    std::vector<std::string> _previousPaths;
};

TEST(SliceGeometry, DistanceToASegment)
{
    struct Case {
        Vec2 p, a, b;
        float expected;
    } cases[] = {
        {{0, 5}, {-10, 0}, {10, 0}, 25}, // over the middle
        {{-13, 4}, {-10, 0}, {10, 0}, 25}, // beyond the start: to the start
        {{14, -3}, {-10, 0}, {10, 0}, 25}, // beyond the end: to the end
        {{3, 4}, {0, 0}, {0.005f, 0}, 25}, // a degenerate segment is its start
        {{5, 5}, {0, 0}, {10, 10}, 0}, // on the segment
    };
    for (const Case& c : cases)
        EXPECT_NEAR(distanceSquaredToSegment(c.p, c.a, c.b), c.expected, 1e-3f) << c.p.x << "," << c.p.y;
}

TEST(SliceGeometry, ElementTokensByClass)
{
    EXPECT_EQ(sliceElementImagePath(1), "/assets/imgs/img7347.bin");
    EXPECT_EQ(sliceElementImagePath(4), "/assets/imgs/img7350.bin");
    for (int32_t elementClass : {0, 5, -1})
        EXPECT_EQ(sliceElementImagePath(elementClass), "") << elementClass;
}

TEST_F(SliceGame, AnOutsideElementClassShowsNothingAndGivesNoStarsAtOnce)
{
    for (int32_t elementClass : {0, 5, -3}) {
        results.clear();
        SliceGameSetup setup = setupFor(1, elementClass);
        auto none = showElementSliceMinigame(setup, [this](int32_t stars) { results.push_back(stars); });
        EXPECT_FALSE(none);
        EXPECT_EQ(results, std::vector<int32_t>{0}) << elementClass;
        EXPECT_EQ(scene->getChildByName(kSliceGameNodeName), nullptr);
    }
}

// Seven targets, the 3rd and 6th bombs, one every 0.42 s from the first frame, placed and thrown as
// the table says; untouched, they all fall out and the game gives 0 stars once.
TEST_F(SliceGame, SpawnsSevenWithTwoBombsOnTimeAndAllMissedGivesNothing)
{
    for (uint32_t seed : {1u, 7u, 2024u}) {
        SCOPED_TRACE(seed);
        start(setupFor(seed));
        Node* root = scene->getChildByName(kSliceGameNodeName);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->getLocalZOrder(), kSliceGameZ);
        const Size view = root->getContentSize();
        const double opened = harness.now();
        step(); // a new schedule starts its clock on its first frame
        step();
        ASSERT_EQ(bySpawn.size(), 1u) << "the first target comes with the first update";
        // As thrown: the frame that spawned a target has already pulled it down once.
        const Vec2 pull(0, kSliceGravity * kFrame);
        std::vector<Vec2> velocities{state->targets[0].velocity - pull};
        while (!state->finished && harness.now() < opened + 10) {
            const size_t before = bySpawn.size();
            step();
            if (bySpawn.size() > before)
                velocities.push_back(state->targets.back().velocity - pull);
        }
        ASSERT_EQ(bySpawn.size(), 7u);
        for (size_t i = 0; i < bySpawn.size(); ++i) {
            const bool bomb = i == 2 || i == 5;
            EXPECT_EQ(bySpawn[i]->getName(), bomb ? kSliceBombNodeName : kSliceElementNodeName) << i;
            EXPECT_EQ(bySpawn[i]->getLocalZOrder(), kSliceTargetZ);
            if (i > 0) {
                EXPECT_NEAR(spawnTimes[i] - spawnTimes[i - 1], kSliceSpawnInterval, kFrame + 1e-4) << i;
                EXPECT_LE(spawnTimes[i] - spawnTimes[0], i * kSliceSpawnInterval + 1e-4) << i;
            }
            // Above the top edge, away from the sides, thrown towards the centre and downwards, within the speed ranges.
            EXPECT_NEAR(spawnPositions[i].y, view.height / 2 + 55, 3.0f);
            EXPECT_GE(spawnPositions[i].x, 110 - view.width / 2 - 1);
            EXPECT_LE(spawnPositions[i].x, view.width / 2 - 110 + 1);
            EXPECT_EQ(velocities[i].x > 0, spawnPositions[i].x - velocities[i].x * kFrame <= 0);
            EXPECT_GE(std::fabs(velocities[i].x), 20.0f);
            EXPECT_LE(std::fabs(velocities[i].x), 55.0f);
            EXPECT_GE(-velocities[i].y, 120.0f - 1e-3f);
            EXPECT_LE(-velocities[i].y, 165.0f + 1e-3f);
        }
        EXPECT_TRUE(results.empty()) << "no result before the fade";
        advance(0.25f);
        EXPECT_EQ(results, std::vector<int32_t>{0});
        EXPECT_FALSE(rootInSceneAtResult) << "the layer leaves before the result";
        EXPECT_EQ(scene->getChildByName(kSliceGameNodeName), nullptr);
        EXPECT_EQ(hookCleared, 1);
        advance(1);
        EXPECT_EQ(results.size(), 1u);
        EXPECT_TRUE(missing.empty()) << missing.front();

        for (Node* node : bySpawn)
            node->release();
        bySpawn.clear();
        spawnTimes.clear();
        spawnPositions.clear();
        results.clear();
        hookCleared = 0;
        state.reset();
    }
}

// Where the generator's draws put a target and how it is thrown, for narrow views as well.
TEST_F(SliceGame, PlacesAndThrowsFromTheGeneratorsDraws)
{
    struct Case {
        float width;
        std::vector<float> draws; // position, horizontal and vertical speed
        Vec2 position, velocity;
    } cases[] = {
        {1200, {0, 0, 0}, {-490, 385}, {20, -120}},
        {1200, {1, 1, 1}, {490, 385}, {-55, -165}},
        {1200, {0.5f, 0.5f, 0.5f}, {0, 385}, {37.5f, -142.5f}},
        {200, {0.9f, 0, 1}, {10, 385}, {-20, -165}}, // narrower than 220: one place for all
    };
    for (const Case& c : cases) {
        SliceGameSetup setup = setupFor(1);
        setup.viewSize = Size(c.width, 660);
        auto draws = std::make_shared<std::deque<float>>(c.draws.begin(), c.draws.end());
        setup.random = [draws] {
            const float v = draws->front();
            draws->pop_front();
            return v;
        };
        auto game = showElementSliceMinigame(setup, nullptr);
        ASSERT_TRUE(game);
        spawnSliceTarget(game);
        ASSERT_EQ(game->targets.size(), 1u);
        EXPECT_NEAR(game->targets[0].node->getPositionX(), c.position.x, 1e-3f) << c.width;
        EXPECT_NEAR(game->targets[0].node->getPositionY(), c.position.y, 1e-3f);
        EXPECT_NEAR(game->targets[0].velocity.x, c.velocity.x, 1e-3f);
        EXPECT_NEAR(game->targets[0].velocity.y, c.velocity.y, 1e-3f);
        EXPECT_TRUE(draws->empty());
        finishSliceGame(game);
    }
}

// Pictures and effects that cannot be loaded are left out: the targets still fall and can be cut,
// and a missing burst does not hold the ending back.
TEST_F(SliceGame, MissingPicturesAndEffectsLeaveTheGamePlayable)
{
    SliceGameSetup setup = setupFor(5);
    int asked = 0;
    setup.assets.sprite = [&asked](const std::string&) -> Sprite* {
        ++asked;
        return nullptr;
    };
    setup.assets.effect = [&asked](const std::string&, float, const Vec2&,
                                   Node*) -> qarn::animation::BinAnimationPlayer* {
        ++asked;
        return nullptr;
    };
    start(setup);
    EXPECT_EQ(scene->getChildByName(kSliceGameNodeName)->getChildrenCount(), 1) << "only the dim layer";
    cut(0);
    EXPECT_EQ(state->score, 1);
    cut(2);
    ASSERT_TRUE(state->finished);
    const double cutAt = harness.now();
    advance(2.2f);
    ASSERT_EQ(results, std::vector<int32_t>{1});
    EXPECT_NEAR(resultTimes[0] - cutAt, 2.1, 2 * kFrame);
    EXPECT_GT(asked, 10);
}

// A stalled frame moves the targets by at most 0.05 s and spawns one target only.
TEST_F(SliceGame, AStalledFrameIsClampedAndSpawnsOnce)
{
    start(setupFor(3));
    step(); // the update's schedule starts its clock
    step(2.0f);
    ASSERT_EQ(state->spawnedCount, 1);
    const SliceTarget& first = state->targets[0];
    EXPECT_NEAR(first.node->getPositionY(), 385 + (first.velocity.y) * 0.05f, 0.5f);
    step(2.0f);
    EXPECT_EQ(state->spawnedCount, 1) << "0.10 s of clamped time is short of the next spawn";
}

// A bomb before any element: 0 stars after 0.65 and the fade, both scaled by the battle speed.
TEST_F(SliceGame, ABombFirstGivesNoStarsAfterTheScaledDelay)
{
    SliceGameSetup setup = setupFor(11);
    setup.timeScale = 0.8f;
    start(setup);
    cut(2);
    ASSERT_TRUE(state->finished);
    EXPECT_EQ(state->score, 0);
    EXPECT_EQ(count("40002"), 1);
    EXPECT_EQ(visibleFilledStars(), 0);
    const double cutAt = harness.now();
    advance(0.8f * 0.85f - 0.05f);
    EXPECT_TRUE(results.empty());
    advance(0.1f);
    ASSERT_EQ(results, std::vector<int32_t>{0});
    EXPECT_NEAR(resultTimes[0] - cutAt, 0.8 * 0.85, 2 * kFrame);
    EXPECT_TRUE(missing.empty()) << missing.front();
}

// One stroke through the first two elements gives two stars and shows the bonus; the bomb after
// them ends the game with those two, after the celebration.
TEST_F(SliceGame, OneStrokeCutsTwoElementsAndABombAfterThemKeepsTheStars)
{
    SliceGameSetup setup = setupFor(5);
    setup.bonusPercent = 15;
    start(setup);
    waitUntilInView(1, 300);
    ASSERT_EQ(state->spawnedCount, 2) << "the bomb is not out yet";
    const Vec2 a = live(0)->node->getPosition();
    const Vec2 b = live(1)->node->getPosition();
    const Vec2 along = (b - a).getNormalized() * 30;
    stroke({a - along, b + along});
    EXPECT_EQ(state->score, 2);
    EXPECT_EQ(visibleFilledStars(), 2);
    EXPECT_TRUE(state->filledStars[0]->isVisible() && state->filledStars[1]->isVisible());
    EXPECT_EQ(count("41000"), 2);
    EXPECT_EQ(trails(), 1);
    int bonusLabels = 0;
    for (Node* child : scene->getChildByName(kSliceGameNodeName)->getChildren())
        if (auto* label = dynamic_cast<Label*>(child)) {
            EXPECT_EQ(label->getString(), "Tăng 15%");
            ++bonusLabels;
        }
    EXPECT_EQ(bonusLabels, 2);
    EXPECT_FALSE(state->finished);

    cut(2);
    ASSERT_TRUE(state->finished);
    EXPECT_EQ(state->score, 2);
    const double cutAt = harness.now();
    stroke({Vec2(-300, 0), Vec2(300, 0)}); // input is over
    EXPECT_EQ(state->score, 2);
    advance(2.1f - 0.05f);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(count("41015"), 1) << "the burst after 0.3 s";
    advance(0.1f);
    ASSERT_EQ(results, std::vector<int32_t>{2});
    EXPECT_NEAR(resultTimes[0] - cutAt, 2.1, 2 * kFrame);
    EXPECT_TRUE(missing.empty()) << missing.front();
}

// The fifth element ends the game at once; the bomb still falling is left alone.
TEST_F(SliceGame, TheFifthStarEndsTheGameAtOnce)
{
    start(setupFor(9));
    for (size_t index : {0u, 1u, 3u, 4u}) {
        cut(index);
        EXPECT_FALSE(state->finished) << index;
    }
    EXPECT_EQ(state->score, 4);
    cut(6);
    EXPECT_TRUE(state->finished);
    EXPECT_EQ(state->score, 5);
    EXPECT_EQ(visibleFilledStars(), 5);
    advance(2.2f);
    EXPECT_EQ(results, std::vector<int32_t>{5});
}

// Moves shorter than a point neither draw nor cut; the stroke keeps its start, so they add up.
TEST_F(SliceGame, ATinyStrokeDoesNothing)
{
    start(setupFor(4));
    const Vec2 at = waitUntilInView(0);
    harness.touchBegan(world(at));
    for (float dx : {0.3f, 0.6f, 0.9f})
        harness.touchMoved(world(at + Vec2(dx, 0)));
    EXPECT_EQ(trails(), 0);
    EXPECT_EQ(state->score, 0);
    harness.touchMoved(world(at + Vec2(1.2f, 0)));
    EXPECT_EQ(trails(), 1);
    EXPECT_EQ(state->score, 1);
    harness.touchEnded(world(at + Vec2(1.2f, 0)));
}

// Only the first finger cuts; a second one is taken but never slashes.
TEST_F(SliceGame, OnlyTheFirstFingerCuts)
{
    start(setupFor(4));
    const Vec2 at = waitUntilInView(0);
    harness.touchBegan(world(Vec2(-560, -300)), 1);
    const int32_t first = state->activeTouchId;
    ASSERT_NE(first, -1);
    harness.touchBegan(world(at - Vec2(20, 0)), 2);
    harness.touchMoved(world(at + Vec2(20, 0)), 2);
    EXPECT_EQ(state->score, 0);
    EXPECT_EQ(trails(), 0);
    EXPECT_EQ(state->activeTouchId, first);
    harness.touchEnded(world(at), 2);
    EXPECT_EQ(state->activeTouchId, first);
    harness.touchCancelled(world(Vec2(-560, -300)), 1);
    EXPECT_EQ(state->activeTouchId, -1);
}

// The game takes every touch from the battle below while it runs, and none once it is ending.
TEST_F(SliceGame, TouchesStayWithTheGameUntilItEnds)
{
    Node* below = Node::create();
    scene->addChild(below, 0);
    int reachedBelow = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&reachedBelow](Touch*, Event*) {
        ++reachedBelow;
        return true;
    };
    scene->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, below);
    start(setupFor(11));
    step();
    harness.tap(Vec2(100, 100));
    EXPECT_EQ(reachedBelow, 0);
    cut(2);
    ASSERT_TRUE(state->finished);
    harness.tap(Vec2(100, 100));
    EXPECT_EQ(reachedBelow, 1) << "an ending game refuses touches";
}

// Skip mid-game and during an ending: the stars so far, delivered once, the layer gone first.
TEST_F(SliceGame, SkipDeliversTheStarsSoFarOnce)
{
    struct Case {
        bool duringEnding;
        int32_t expected;
    } cases[] = {{false, 1}, {true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duringEnding);
        start(setupFor(21));
        std::function<void()> hook = sliceFinishStep(state);
        if (c.duringEnding) {
            cut(2);
            ASSERT_TRUE(state->finished);
        } else {
            cut(0);
        }
        std::weak_ptr<SliceGameState> weak = state;
        state.reset();
        hook();
        EXPECT_EQ(results, std::vector<int32_t>{c.expected});
        EXPECT_FALSE(rootInSceneAtResult);
        EXPECT_EQ(hookCleared, 1);
        hook();
        advance(3);
        EXPECT_EQ(results.size(), 1u) << "delivered once";
        for (Node* node : bySpawn)
            node->release();
        bySpawn.clear();
        EXPECT_TRUE(weak.expired()) << "nothing keeps a finished game";
        results.clear();
        hookCleared = 0;
    }
}

// The running game drawn offscreen: targets falling, one cut with its trail and star.
TEST_F(SliceGame, RunningGameLooksAsChecked)
{
    std::string error;
    ASSERT_TRUE(cocos2d::testing::ensureOffscreenGLContext(64, 64, &error)) << "no GL context: " << error;
    scene->addChild(LayerColor::create(Color4B(70, 120, 60, 255)), -1); // the battle below
    start(setupFor(5, 2));
    waitUntilInView(1, 300);
    const Vec2 a = live(0)->node->getPosition();
    stroke({a - Vec2(80, 20), a + Vec2(60, 14)});
    advance(0.15f); // the star grown, the trail fading
    ASSERT_EQ(state->score, 1);
    EXPECT_TRUE(missing.empty()) << missing.front();
    rendertest::expectFrameMatchesReference(
        scene, qarn::test::sourceDir() + "/tests/client/battle/minigame/slice-game-reference.png",
        qarn::test::binaryDir() + "/slice-game-actual.png");
}

} // namespace
