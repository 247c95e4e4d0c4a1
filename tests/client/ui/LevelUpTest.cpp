/*
 * Follows a level rise from the committed profile to the closed popup. The network hook hands each
 * commit to the notifier, which drops it or queues it; a scheduled pump later shows the front
 * entry in the running scene, and closing that popup lets the next one through. Queue, known
 * level, hooks, player data and catalogue are shared by the whole process, so the fixture resets
 * them around each test. Nothing appears until the clock is advanced, which the tests do by hand.
 */
#include "UiFixture.h"

#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCTransition.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerTouch.h"
#include "base/CCScheduler.h"
#include "core/PlayerDataStore.h"
#include "core/ServerCatalogStorage.h"
#include "network/LevelUpNoticeHooks.h"
#include "testing/LogCapture.h"
#include "testing/OffscreenGL.h"
#include "testing/RenderRecorder.h"
#include "ui/CharacterLevelUpNotifier.h"
#include "ui/CharacterLevelUpPreview.h"

using namespace cocos2d;
using qarn::ui::CharacterLevelUpNotifier;
using qarn::ui::CharacterLevelUpPreview;

namespace {

class LevelUps : public uitest::UiTest {
protected:
    // The order counts: the data root comes from the base set-up, the notifier is emptied before
    // its hooks are installed, and the profile 42/7 has to be in the store because a queue for any
    // other character is discarded.
    void SetUp() override
    {
        uitest::UiTest::SetUp();
        catalogRoot = dataRoot + "catalogue/";
        std::filesystem::create_directories(catalogRoot);
        qarn::server::ServerCatalogStorage::instance().setDataRoot(catalogRoot);
        CharacterLevelUpNotifier::clear();
        CharacterLevelUpNotifier::install();
        setProfile(42, 7);
    }
    void TearDown() override
    {
        CharacterLevelUpNotifier::clear();
        // A fresh object removes the installed callbacks, so that a later test cannot queue a
        // popup by committing a profile.
        qarn::network::LevelUpNoticeHooks::instance() = qarn::network::LevelUpNoticeHooks();
        qarn::store::PlayerDataStore::instance().clear();
        qarn::server::ServerCatalogStorage::instance().setDataRootSource(qarn::core::DataRootSource::assetManager());
        uitest::UiTest::TearDown();
    }

    static void setProfile(int64_t account, int64_t character)
    {
        qarn::network::CharacterProfile profile;
        profile.accountId = account;
        profile.id = character;
        qarn::store::PlayerDataStore::instance().setProfile(profile);
    }

    // Writes a catalogue holding nothing but the feature list, which makeData() then reads through
    // the storage.
    void saveFeatures(const std::string& featuresJson)
    {
        qarn::server::ServerCatalogCache catalog;
        catalog.schemaVersion = 1;
        catalog.catalogVersion = 3;
        catalog.hash = "h";
        catalog.serverBaseUrl = "http://127.0.0.1:1";
        catalog.catalogJson = "{\"features\":" + featuresJson + "}";
        ASSERT_TRUE(qarn::server::ServerCatalogStorage::instance().save(catalog));
    }

    // Looks only at the direct children of the fixture's scene. A test that runs another scene has
    // to assign it to scene first.
    Node* popup() const { return scene->getChildByName(CharacterLevelUpNotifier::kAutoPreviewName); }
    std::string popupText(const std::string& name) const
    {
        auto* preview = dynamic_cast<CharacterLevelUpPreview*>(popup());
        auto* label = preview ? dynamic_cast<Label*>(preview->panel()->getChildByName(name)) : nullptr;
        return label ? label->getString() : "(none)";
    }
    void pumpOnce() { harness.advance(0.06f); }
    // Waits 0.15 s after the request, because the popup leaves the scene only after its fade.
    void closePopup()
    {
        auto* preview = dynamic_cast<CharacterLevelUpPreview*>(popup());
        ASSERT_NE(preview, nullptr);
        preview->close();
        harness.advance(0.15f);
    }

    std::string catalogRoot;
};

} // namespace

// The starting level is not counted, each level reached is: 6->8 adds levels 7 and 8. 5->6 gives 5
// and 3, and a range without a rise gives 0 and 0.
TEST(LevelUpRewards, SumsOverTheLevelsGained)
{
    const struct {
        int from, to, first, second;
    } cases[] = {
        {6, 8, 12, 8},    {1, 5, 16, 10},     {5, 6, 5, 3},       {73, 74, 39, 26}, {74, 75, 40, 26},
        {80, 82, 80, 57}, {113, 114, 40, 39}, {114, 115, 40, 40}, {9, 9, 0, 0},
    };
    for (const auto& c : cases) {
        // Starting at -1 shows that both results are written even for 9->9, where the sums are 0.
        int32_t first = -1, second = -1;
        CharacterLevelUpNotifier::rewardSums(c.from, c.to, &first, &second);
        EXPECT_EQ(first, c.first) << c.from << "->" << c.to;
        EXPECT_EQ(second, c.second) << c.from << "->" << c.to;
    }
}

TEST_F(LevelUps, TwoRisesShowTwoPopupsInOrderWithTheirRewardSums)
{
    cocos2d::testing::LogCapture log;
    auto& hooks = qarn::network::LevelUpNoticeHooks::instance();
    ASSERT_TRUE(hooks.onProfileCommitted);
    // The arguments are account, character, previous level, new level and the slot count shown in
    // the popup. The call only queues; nothing is shown yet.
    hooks.onProfileCommitted(42, 7, 5, 6, 3);
    hooks.onProfileCommitted(42, 7, 6, 8, 4);
    EXPECT_EQ(CharacterLevelUpNotifier::pending().queue.size(), 2u);
    EXPECT_TRUE(log.contains("Character level-up queued account=42 level=5->6"));
    EXPECT_TRUE(log.contains("Character level-up queued account=42 level=6->8"));

    pumpOnce();
    ASSERT_NE(popup(), nullptr);
    // The largest int as local z-order keeps the popup above its siblings.
    EXPECT_EQ(popup()->getLocalZOrder(), 2147483647);
    EXPECT_EQ(popupText("character-level-up-level"), "Chúc mừng bạn thăng cấp: Lv 6");
    EXPECT_EQ(popupText("character-level-up-slots"), "Số T.linh ra trận: 3");
    EXPECT_EQ(popupText("character-level-up-reward-0"), "+5");
    EXPECT_EQ(popupText("character-level-up-reward-1"), "+3");
    EXPECT_TRUE(log.contains("Character level-up preview shown account=42 level=5->6"));
    // A second run with a popup open must not add another.
    pumpOnce();
    int popups = 0;
    for (Node* child : scene->getChildren())
        popups += child->getName() == CharacterLevelUpNotifier::kAutoPreviewName;
    EXPECT_EQ(popups, 1) << "one at a time";

    closePopup();
    pumpOnce();
    ASSERT_NE(popup(), nullptr);
    // The rises are not merged: the second popup has the sums of 6->8 alone, not those of 5->8.
    EXPECT_EQ(popupText("character-level-up-level"), "Chúc mừng bạn thăng cấp: Lv 8");
    EXPECT_EQ(popupText("character-level-up-reward-0"), "+12");
    EXPECT_EQ(popupText("character-level-up-reward-1"), "+8");
    closePopup();
    EXPECT_TRUE(CharacterLevelUpNotifier::pending().queue.empty());
    EXPECT_FALSE(CharacterLevelUpNotifier::pending().pumping);
    // With the queue empty the pump also takes itself off the scheduler, so it doesn't run for
    // nothing.
    EXPECT_FALSE(Director::getInstance()->getScheduler()->isScheduled(CharacterLevelUpNotifier::kPumpKey,
                                                                      &CharacterLevelUpNotifier::pending()));
}

TEST_F(LevelUps, DropsAreIgnoredAndTheNextRiseStartsAtTheKnownLevel)
{
    // The steps build on each other. The drop to 9 leaves the known level at 10, so the following
    // 9->11 is queued as 10->11 and levels already celebrated are not rewarded twice. The last
    // four steps each have one invalid value: account, character, previous or new level.
    const struct {
        int64_t account, character;
        int previous, next;
        size_t queued;
    } steps[] = {
        {42, 7, 10, 9, 0}, // a drop
        {42, 7, 9, 11, 1}, // queued as 10 -> 11
        {42, 7, 11, 11, 1}, // no rise
        {0, 7, 1, 5, 1},    {42, -1, 1, 5, 1}, {42, 7, 0, 5, 1}, {42, 7, 3, 0, 1},
    };
    for (const auto& s : steps) {
        CharacterLevelUpNotifier::onProfileCommitted(s.account, s.character, s.previous, s.next, 2);
        EXPECT_EQ(CharacterLevelUpNotifier::pending().queue.size(), s.queued) << s.previous << "->" << s.next;
    }
    EXPECT_EQ(CharacterLevelUpNotifier::pending().queue.front().fromLevel, 10);
    EXPECT_EQ(CharacterLevelUpNotifier::pending().queue.front().toLevel, 11);
}

TEST_F(LevelUps, APopupWaitsForATransitionAndForTheLobbysOwnPopup)
{
    // The lobby's own popup, opened by hand, holds the queue back.
    CharacterLevelUpPreview* own = CharacterLevelUpPreview::create(CharacterLevelUpPreview::makeData(3, 1, 0, 0), {});
    ASSERT_NE(own, nullptr);
    scene->addChild(own);
    // The rise is queued as usual and merely waits; it is still there after the transition below.
    CharacterLevelUpNotifier::onProfileCommitted(42, 7, 3, 4, 1);
    pumpOnce();
    EXPECT_EQ(popup(), nullptr);
    own->removeFromParent();

    Scene* next = Scene::create();
    harness.runScene(TransitionFade::create(0.5f, next));
    harness.step();
    // In the middle of the 0.5 s fade the running scene is the transition itself. A popup added to
    // it would vanish with it.
    harness.advance(0.2f);
    ASSERT_NE(dynamic_cast<TransitionScene*>(Director::getInstance()->getRunningScene()), nullptr);
    for (Node* child : Director::getInstance()->getRunningScene()->getChildren())
        EXPECT_NE(child->getName(), CharacterLevelUpNotifier::kAutoPreviewName);
    harness.advance(0.5f);
    harness.step();
    // popup() searches this member, so it has to follow the scene change.
    scene = next;
    pumpOnce();
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popupText("character-level-up-level"), "Chúc mừng bạn thăng cấp: Lv 4");
}

TEST_F(LevelUps, AReplacedSceneShowsTheSameRiseAgainAndLogoutClearsEverything)
{
    CharacterLevelUpNotifier::onProfileCommitted(42, 7, 1, 5, 2);
    pumpOnce();
    ASSERT_NE(popup(), nullptr);
    Scene* next = Scene::create();
    // The old scene takes its popup along without a close. A rise leaves the queue only when its
    // popup is closed, so the pump shows it again in the new scene.
    harness.runScene(next);
    harness.step();
    scene = next;
    pumpOnce();
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popupText("character-level-up-reward-0"), "+16");
    EXPECT_EQ(popupText("character-level-up-reward-1"), "+10");

    Node* shown = popup();
    // Clearing removes the popup from the scene, which would free it; the extra reference keeps it
    // readable for the check of its parent.
    shown->retain();
    qarn::network::LevelUpNoticeHooks::instance().clear(); // logout
    EXPECT_EQ(shown->getParent(), nullptr);
    shown->release();
    EXPECT_TRUE(CharacterLevelUpNotifier::pending().queue.empty());
    EXPECT_EQ(CharacterLevelUpNotifier::pending().activePreview, nullptr);
    EXPECT_EQ(CharacterLevelUpNotifier::pending().knownLevel, 0);
    EXPECT_FALSE(CharacterLevelUpNotifier::pending().pumping);
}

TEST_F(LevelUps, AnotherCharacterInTheStoreDiscardsTheQueue)
{
    CharacterLevelUpNotifier::onProfileCommitted(42, 7, 1, 2, 2);
    // The queued rise belongs to character 7. The pump compares it with the profile in the store
    // and drops the queue instead of showing it to character 8.
    setProfile(42, 8);
    pumpOnce();
    EXPECT_EQ(popup(), nullptr);
    EXPECT_TRUE(CharacterLevelUpNotifier::pending().queue.empty());
    EXPECT_FALSE(CharacterLevelUpNotifier::pending().pumping);
}

TEST_F(LevelUps, ThePopupClosesOnceOnAnOutsideTouchOnly)
{
    int closed = 0;
    // A level of 0 is raised to 1 for display, as the text check below shows.
    CharacterLevelUpPreview* preview =
        CharacterLevelUpPreview::create(CharacterLevelUpPreview::makeData(0, -2, -5, 9), [&] { ++closed; });
    ASSERT_NE(preview, nullptr);
    // Held so that its parent can still be read after it has closed itself.
    preview->retain();
    scene->addChild(preview);
    harness.advance(0.4f);
    // A safe area of 1200 x 660: the fit scale is 0.88.
    EXPECT_FLOAT_EQ(preview->panel()->getScale(), 0.88f);
    auto* level = dynamic_cast<Label*>(preview->panel()->getChildByName("character-level-up-level"));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getString(), "Chúc mừng bạn thăng cấp: Lv 1");
    // Panel offsets are multiplied by the fit scale: 500 x 0.88 = 440 to the right of the centre
    // is still on the panel, 520 x 0.88 = 457.6 is past its edge.
    harness.tap(Vec2(600 + 500 * 0.88f, 330 + 270 * 0.88f)); // inside the panel
    harness.advance(0.2f);
    EXPECT_EQ(preview->getParent(), scene);
    harness.tap(Vec2(600 + 520 * 0.88f, 330)); // outside
    // The fade is already running, so this call must not lead to a second callback.
    preview->close(); // a second request during the fade
    harness.advance(0.2f);
    EXPECT_EQ(preview->getParent(), nullptr);
    EXPECT_EQ(closed, 1);
    preview->release();
}

TEST_F(LevelUps, FeaturesComeFromTheCatalogueAroundTheLevel)
{
    // Three entries must never show: g repeats the icon f12, h has the text "null" as its icon,
    // and i is switched off for level-ups. Within level 15 the sort order puts f15a before f15b,
    // although the catalogue lists them the other way round.
    saveFeatures(R"([
        {"legacyFunctionId":1,"key":"a","unlockLevel":5,"iconAsset":"f5","sortOrder":1},
        {"legacyFunctionId":2,"key":"b","unlockLevel":12,"iconAsset":"f12","sortOrder":1},
        {"legacyFunctionId":3,"key":"c","unlockLevel":15,"iconAsset":"f15b","sortOrder":2},
        {"legacyFunctionId":4,"key":"d","unlockLevel":15,"iconAsset":"f15a","sortOrder":1},
        {"legacyFunctionId":5,"key":"e","unlockLevel":20,"iconAsset":"f20","sortOrder":1},
        {"legacyFunctionId":6,"key":"f","unlockLevel":30,"iconAsset":"f30","sortOrder":1},
        {"legacyFunctionId":7,"key":"g","unlockLevel":31,"iconAsset":"f12","sortOrder":1},
        {"legacyFunctionId":8,"key":"h","unlockLevel":32,"iconAsset":"null","sortOrder":1},
        {"legacyFunctionId":9,"key":"i","unlockLevel":33,"iconAsset":"f33","showInLevelUp":false}
    ])");
    auto paths = [](const qarn::ui::CharacterLevelUpPreviewData& data) {
        // Drops the 13 characters of "/assets/imgs/" and marks a feature + when unlocked, - when
        // still locked.
        std::vector<std::string> out;
        for (const auto& f : data.features)
            out.push_back(f.iconPath.substr(13) + (f.unlocked ? "+" : "-"));
        return out;
    };
    // Four features are shown. Level 10 starts with the next unlock, f12; level 40 is past them
    // all and gets the last four. At level 15 the features of that same level already count as
    // unlocked.
    EXPECT_EQ(paths(CharacterLevelUpPreview::makeData(10, 1, 0, 0)),
              (std::vector<std::string>{"f12.bin-", "f15a.bin-", "f15b.bin-", "f20.bin-"}));
    EXPECT_EQ(paths(CharacterLevelUpPreview::makeData(40, 1, 0, 0)),
              (std::vector<std::string>{"f15a.bin+", "f15b.bin+", "f20.bin+", "f30.bin+"}));
    EXPECT_EQ(paths(CharacterLevelUpPreview::makeData(15, 1, 0, 0)),
              (std::vector<std::string>{"f15a.bin+", "f15b.bin+", "f20.bin-", "f30.bin-"}));
    const auto data = CharacterLevelUpPreview::makeData(10, 1, 0, 0);
    EXPECT_EQ(data.features[0].iconPath, "/assets/imgs/f12.bin");
    EXPECT_EQ(data.features[0].level, 12);
}

TEST_F(LevelUps, ThePopupKeepsTouchesFromBelowAndDrawsLast)
{
    std::string error;
    ASSERT_TRUE(cocos2d::testing::ensureOffscreenGLContext(64, 64, &error)) << error;
    Node* control = Node::create();
    scene->addChild(control);
    int controlTouches = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    // Claims each touch wherever it lands, so a count of 0 means that the popup swallowed the tap
    // before it got here.
    listener->onTouchBegan = [&](Touch*, Event*) {
        ++controlTouches;
        return true;
    };
    control->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, control);
    LayerColor* raised = LayerColor::create(Color4B(10, 20, 30, 255), 200, 200);
    // Global z-order outranks local z-order, so the popup's high local order alone would not put
    // it above this layer.
    raised->setGlobalZOrder(5000000);
    scene->addChild(raised);

    CharacterLevelUpNotifier::onProfileCommitted(42, 7, 2, 3, 2);
    pumpOnce();
    ASSERT_NE(popup(), nullptr);
    harness.advance(0.4f);
    harness.tap(Vec2(600, 330)); // inside the panel: nothing closes, nothing reaches below
    EXPECT_EQ(controlTouches, 0);

    cocos2d::testing::RenderRecorder recorder;
    harness.step();
    const auto& commands = recorder.commands();
    // The command count stands for "not found", which the assertion after the loop catches.
    size_t raisedAt = commands.size();
    for (size_t i = 0; i < commands.size(); ++i)
        if (commands[i]->getGlobalOrder() == 5000000.f)
            raisedAt = i;
    ASSERT_LT(raisedAt, commands.size());
    EXPECT_GE(commands.size() - raisedAt - 1, 3u) << "the dim layer and the panel's texts come after it";
}
