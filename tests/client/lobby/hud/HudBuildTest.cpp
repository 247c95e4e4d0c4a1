// The HUD built on a headless scene from the development content: its layout over viewports, the
// values it shows and rewrites, the right rail's animation, the feature taps and the rebuild.
#include "HudFixture.h"

#include <cmath>
#include <functional>

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCProgressTimer.h"
#include "2d/CCSprite.h"
#include "core/TextureRegistry.h"
#include "lobby/hud/HudFormat.h"
#include "lobby/hud/LobbyHud.h"
#include "records/CharacterProfile.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/UIScrollView.h"
#include "ui/ViewportLayout.h"

namespace qarn::lobby {
namespace {

using cocos2d::Rect;
using cocos2d::Vec2;

// Values picked for what the HUD makes of them: 1234 of 5000 is 24.68%, shown as 24.7%, while
// 1250000 and 98765 become 1.2M and 98.7K, cut and not rounded. Level 10 is one short of the duck
// incubator's 11, so a refused tap is at hand without changing the profile.
network::CharacterProfile referenceProfile()
{
    network::CharacterProfile p;
    p.id = 70;
    p.accountId = 7;
    p.name = "Mây";
    p.gender = "female";
    p.level = 10;
    p.exp = 1234;
    p.expMax = 5000;
    p.power = 123456;
    p.vipLevel = 3;
    p.staminaCurrent = 80;
    p.staminaMax = 120;
    p.willCurrent = 30;
    p.willMax = 60;
    p.diamonds = 1250000;
    p.coins = 98765;
    return p;
}

// The HUD under test reads `profile` through a callback, so a test changes the field and then
// calls a refresh or apply method. The callbacks write what the HUD asked for into the recording
// members below.
class HudBuild : public hudtest::HudTest {
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        profile = referenceProfile();
    }
    void TearDown() override
    {
        // The HUD goes first, while the scene it was built on is still in the base fixture's care.
        hud.reset();
        HudTest::TearDown();
    }

    // An empty rectangle: the viewport's own safe rectangle.
    LobbyHud& make(const Rect& safe = Rect(0, 0, 1200, 660))
    {
        LobbyHud::Options options;
        options.parent = scene;
        // Hands out the address of the member, so later edits to `profile` are what the next
        // refresh reads. Setters that write back, such as the trial tower count, change this same
        // object.
        options.profile = [this] { return &profile; };
        // A zero rectangle leaves the callback unset, which is the path where the HUD asks the
        // viewport instead.
        if (!safe.equals(Rect::ZERO))
            options.safeRect = [safe] { return safe; };
        // The key is recorded before the answer, so a refused garden launch still shows up in
        // `launched`. The other keys are reported as launched.
        options.launchFeature = [this](const std::string& key) {
            launched.push_back(key);
            return key != "garden";
        };
        options.openProfile = [this] { ++profileOpens; };
        options.openChat = [this] { ++chatOpens; };
        options.resourceTapped = [this](HudResource r) { resources.push_back(r); };
        options.queueWorldAnnouncement = [this](const std::string& text) { announcements.push_back(text); };
        // A second call would replace the HUD, so the returned reference holds until then or until
        // TearDown.
        hud = std::make_unique<LobbyHud>(std::move(options));
        hud->build();
        return *hud;
    }

    // Pills are named after their picture, so index 0 to 3 maps to img9405 to img9408: stamina,
    // will, diamonds, coins. Gives null when the pill is missing or its value node is not a label.
    static cocos2d::Label* pillLabel(LobbyHud& h, int i)
    {
        cocos2d::Node* pill = h.root()->getChildByName("/assets/imgs/img940" + std::to_string(5 + i) + ".bin");
        return pill ? dynamic_cast<cocos2d::Label*>(pill->getChildByName(LobbyHud::kResourceValueName)) : nullptr;
    }

    // Joins the text of the labels under the toast, parents before children, so callers need not
    // know how the toast is built. No toast gives an empty string, which the tap cases use to mean
    // that nothing was shown.
    std::string toastText() const
    {
        cocos2d::Node* toast = scene->getChildByName(ui::GameNotification::kNodeName);
        if (!toast)
            return "";
        std::string found;
        // A std::function because the walk has to call itself by name.
        std::function<void(cocos2d::Node*)> walk = [&](cocos2d::Node* n) {
            if (auto* l = dynamic_cast<cocos2d::Label*>(n))
                found += l->getString();
            for (cocos2d::Node* c : n->getChildren())
                walk(c);
        };
        walk(toast);
        return found;
    }

    // Declared before `hud`, so it is destroyed after it and the pointer handed to the HUD stays
    // valid for the HUD's whole life.
    network::CharacterProfile profile;
    std::unique_ptr<LobbyHud> hud;
    std::vector<std::string> launched;
    std::vector<std::string> announcements;
    int profileOpens = 0;
    int chatOpens = 0;
    std::vector<HudResource> resources;
};

// `leftIcons` is how many of the four left slots fit the column. `gardenInRail` tells whether the
// last of them, the garden, is expected in the right rail instead, which makes the rail seven
// entries long and not six.
struct ViewportCase {
    const char* name;
    Rect safe;
    int leftIcons;
    bool gardenInRail;
};
void PrintTo(const ViewportCase& c, std::ostream* os) { *os << c.name; }

// Takes WithParamInterface and not TestWithParam, because HudBuild already brings in the
// testing::Test base and a second one would be ambiguous.
class HudBuildLayout : public HudBuild, public ::testing::WithParamInterface<ViewportCase> { };

TEST_P(HudBuildLayout, PlacesTheRowsColumnsAndRailInTheSafeRect)
{
    const ViewportCase& c = GetParam();
    LobbyHud& h = make(c.safe);
    // Expected places come from the same layout type for the same rectangle, so this test checks
    // that the nodes follow the layout. The literal numbers are checked in the design viewport
    // test.
    const HudLayout layout = HudLayout::forSafeRect(c.safe);
    ASSERT_NE(h.root(), nullptr);
    EXPECT_EQ(h.root()->getParent(), scene);
    EXPECT_EQ(h.root()->getLocalZOrder(), LobbyHud::kZOrder);

    // Top row: seven icons of 88 at the computed places.
    const auto& top = hudFeatureSlots(HudRegion::Top);
    for (size_t i = 0; i < top.size(); ++i) {
        cocos2d::Node* icon = h.icon(HudRegion::Top, top[i].key);
        ASSERT_NE(icon, nullptr) << top[i].key;
        EXPECT_TRUE(icon->getPosition().fuzzyEquals(layout.topIcon(static_cast<int>(i)), 0.01f)) << top[i].key;
        // The bounding box includes the node's scale, so this is the shown size whatever the size
        // of the picture.
        EXPECT_NEAR(icon->getBoundingBox().size.width, 88.f, 0.01f);
    }
    // Left column: as many as fit; the garden moves to the end of the rail.
    const auto& left = hudFeatureSlots(HudRegion::Left);
    // Checks both directions: an icon below the limit must exist and one at or past it must not.
    // With a limit of 2 the forge and the garden are absent from the column.
    for (size_t i = 0; i < left.size(); ++i)
        EXPECT_EQ(h.icon(HudRegion::Left, left[i].key) != nullptr, static_cast<int>(i) < c.leftIcons) << left[i].key;
    EXPECT_EQ(h.icon(HudRegion::Right, "garden") != nullptr, c.gardenInRail);

    auto* scroll =
        dynamic_cast<cocos2d::ui::ScrollView*>(h.rightRailContent()->getChildByName(LobbyHud::kRightRailScrollName));
    ASSERT_NE(scroll, nullptr);
    const Rect frame = layout.railScrollFrame();
    EXPECT_NEAR(scroll->getContentSize().height, frame.size.height, 0.01f);
    // The right region's six slots, plus the garden when it has moved over. The inner height must
    // follow this count or the last entry could not be scrolled to.
    const int entries = c.gardenInRail ? 7 : 6;
    EXPECT_NEAR(scroll->getInnerContainerSize().height, HudLayout::railInnerHeight(frame.size.height, entries), 0.01f);
    EXPECT_NEAR(h.rightRailBackground()->getBoundingBox().size.height, layout.railBackgroundHeight(), 0.01f);
    cocos2d::Node* alchemy = h.icon(HudRegion::Right, "alchemy");
    ASSERT_NE(alchemy, nullptr);
    EXPECT_NEAR(alchemy->getBoundingBox().size.width, 108.f, 0.01f);

    // Pills: one width for all four, 54 apart, below the top.
    const float width = h.root()->getChildByName("/assets/imgs/img9405.bin")->getContentSize().width;
    for (int i = 0; i < 4; ++i) {
        cocos2d::Node* pill = h.root()->getChildByName("/assets/imgs/img940" + std::to_string(5 + i) + ".bin");
        ASSERT_NE(pill, nullptr);
        EXPECT_FLOAT_EQ(pill->getContentSize().width, width);
        EXPECT_TRUE(pill->getPosition().fuzzyEquals(layout.pillCenter(i, width), 0.01f));
    }
    // The shared width stays within these limits whatever the safe rectangle leaves for it.
    EXPECT_GE(width, 84.f);
    EXPECT_LE(width, 156.f);
    for (size_t i = 0; i < 4; ++i) {
        const auto& bottom = hudFeatureSlots(HudRegion::Bottom);
        EXPECT_TRUE(h.icon(HudRegion::Bottom, bottom[i].key)
                        ->getPosition()
                        .fuzzyEquals(layout.bottomIcon(static_cast<int>(i)), 0.01f));
    }
    // The clip is 24 narrower than the marquee and at least 1, so a very narrow layout still has a
    // clip of positive width. At 1200 by 660 the marquee is 540 wide and the clip 516.
    EXPECT_NEAR(h.marqueeClipWidth(), std::max(1.f, layout.marqueeWidth() - 24.f), 0.01f);
    // The card is placed 8 in from the left and top of the safe rectangle. For the notched case,
    // 44 + 8 and 21 + 560 - 8 give (52, 573).
    EXPECT_TRUE(scene->getChildByName(LobbyHud::kRootName)
                    ->getChildByName(LobbyHud::kCardName)
                    ->getPosition()
                    .fuzzyEquals(Vec2(c.safe.getMinX() + 8.f, c.safe.getMaxY() - 8.f), 0.01f));
}

// Safe height drives the left column in these cases: 560 holds two icons, 640 and 660 hold three,
// 900 holds four. The notched rectangle also starts away from the origin, which catches positions
// that forget its offset.
INSTANTIATE_TEST_SUITE_P(Viewports, HudBuildLayout,
                         ::testing::Values(ViewportCase{"design_1200x660", Rect(0, 0, 1200, 660), 3, true},
                                           ViewportCase{"narrow_960x640", Rect(0, 0, 960, 640), 3, true},
                                           ViewportCase{"notched_safe_area", Rect(44, 21, 1246, 560), 2, true},
                                           ViewportCase{"tall_1200x900", Rect(0, 0, 1200, 900), 4, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Literal results for the default rectangle, so a wrong formula in the layout type is caught even
// though the nodes would still agree with it.
TEST_F(HudBuild, TheDesignViewportMatchesItsWorkedNumbers)
{
    LobbyHud& h = make();
    EXPECT_TRUE(h.icon(HudRegion::Top, "top_up")->getPosition().fuzzyEquals(Vec2(360.8f, 554.f), 0.01f));
    // Six steps after the first icon: 960.8 - 360.8 is 600, so the icons stand 100 apart.
    EXPECT_TRUE(h.icon(HudRegion::Top, "seven_day_event")->getPosition().fuzzyEquals(Vec2(960.8f, 554.f), 0.01f));
    auto* scroll =
        dynamic_cast<cocos2d::ui::ScrollView*>(h.rightRailContent()->getChildByName(LobbyHud::kRightRailScrollName));
    EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().height, 724.f);
    // The garden is the seventh and last entry, so it lands low in the 724 high content. The
    // position is in its parent's coordinates, not the screen's.
    EXPECT_TRUE(h.icon(HudRegion::Right, "garden")->getPosition().fuzzyEquals(Vec2(58.f, 60.f), 0.01f));
    EXPECT_FLOAT_EQ(h.marqueeClipWidth(), 516.f);
}

TEST_F(HudBuild, ValuesAreWrittenAndRewrittenInPlace)
{
    LobbyHud& h = make();
    EXPECT_EQ(h.levelLabel()->getString(), "10");
    EXPECT_EQ(h.experienceLabel()->getString(), "24.7%");
    // The fill keeps the exact ratio, while the label above rounds it to one decimal.
    EXPECT_NEAR(h.experienceFill()->getPercentage(), 24.68f, 0.01f);
    EXPECT_EQ(pillLabel(h, 0)->getString(), "80/120");
    EXPECT_EQ(pillLabel(h, 2)->getString(), "1.2M");
    EXPECT_EQ(pillLabel(h, 3)->getString(), "98.7K");

    // The two ends of the ratio: a maximum of 0 must give 0 and not divide by it, and 9000 of 5000
    // is held at 100 in both the text and the fill.
    const struct {
        int64_t exp, max;
        const char* text;
        float fill;
    } cases[] = {{5, 0, "0.0%", 0.f}, {9000, 5000, "100.0%", 100.f}};
    for (const auto& c : cases) {
        profile.exp = c.exp;
        profile.expMax = c.max;
        h.refreshHudProfileValues();
        EXPECT_EQ(h.experienceLabel()->getString(), c.text);
        EXPECT_FLOAT_EQ(h.experienceFill()->getPercentage(), c.fill);
    }

    // A stamina text wider than the pill is shrunk to exactly the room it has; coins cut to 1.9K.
    profile.staminaCurrent = 1234567890;
    profile.staminaMax = 1234567890;
    profile.coins = 1999;
    profile.level = 0;
    h.refreshHudProfileValues();
    cocos2d::Label* stamina = pillLabel(h, 0);
    // The room is the pill's width less 72, but at least 36. A 156 wide pill leaves 84, while an
    // 84 wide one would leave 12 and gets 36. The label is shrunk by scale, hence the bounding box
    // below and not the content size.
    const float room =
        std::max(36.f, h.root()->getChildByName("/assets/imgs/img9405.bin")->getContentSize().width - 72.f);
    EXPECT_NEAR(stamina->getBoundingBox().size.width, room, 0.05f);
    EXPECT_EQ(pillLabel(h, 3)->getString(), "1.9K");
    // A level of 0 is shown as 1.
    EXPECT_EQ(h.levelLabel()->getString(), "1");
    EXPECT_EQ(h.root(), scene->getChildByName(LobbyHud::kRootName)) << "rewritten, not rebuilt";
}

TEST_F(HudBuild, ALongPowerIsShrunkIntoItsFrame)
{
    // Set before the HUD is built, so the first check covers the build and the one after the
    // refresh covers the rewrite.
    profile.power = 1234567;
    LobbyHud& h = make();
    cocos2d::Node* power = h.powerNode();
    ASSERT_NE(power, nullptr);
    const float w = power->getContentSize().width;
    ASSERT_GT(w, 0.f);
    // Two limits and the smaller wins: the text must fit 114, and past six characters it shrinks
    // by count. Seven digits give 6/7, about 0.857; a raw width of 120 would allow 0.95, so the
    // count decides, while 150 allows 0.76 and the width decides. A short text is not enlarged, as
    // the scale stops at 1.
    EXPECT_FLOAT_EQ(power->getScale(), std::min(1.f, std::min(114.f / w, 6.f / 7.f)));
    // A negative power is shown as 0. The node is asked for again after the refresh, so the check
    // does not depend on the same node being kept.
    profile.power = -5;
    h.refreshResourceValues();
    EXPECT_FLOAT_EQ(h.powerNode()->getScale(), 1.f) << "0 is one character";
}

// The logical state and touch input switch at the moment of the toggle, while position, opacity
// and background height follow over time. The steps below check the two kinds separately.
TEST_F(HudBuild, TheRailCollapsesAndAToggleMidAnimationReversesFromWhereItIs)
{
    LobbyHud& h = make();
    cocos2d::Node* content = h.rightRailContent();
    cocos2d::Sprite* background = h.rightRailBackground();
    // Kept from the untouched rail, as the value the background has to return to after the
    // collapses and the reversal.
    const float fullScaleY = background->getScaleY();
    auto* scroll = dynamic_cast<cocos2d::ui::ScrollView*>(content->getChildByName(LobbyHud::kRightRailScrollName));

    // One toggle, to its end: hidden, shifted out, short background, no touches, the other picture.
    h.toggleRightActionRail();
    EXPECT_FALSE(h.rightRailExpanded());
    EXPECT_FALSE(scroll->isTouchEnabled());
    // Half a second is enough for the animation to finish, so the values after it are end values
    // and not samples on the way.
    harness.advance(0.5f);
    EXPECT_FALSE(content->isVisible());
    EXPECT_TRUE(content->getPosition().fuzzyEquals(Vec2(132.f, 0.f), 0.01f));
    EXPECT_NEAR(background->getBoundingBox().size.height, 104.f, 0.05f);
    EXPECT_NEAR(h.rightRailToggle()->getBoundingBox().size.width, 96.f, 0.05f);

    // Twice more, the second 0.1 s into the first: it turns back from where it was.
    h.toggleRightActionRail();
    harness.advance(0.1f);
    // Sampled with the expansion still running. It must have left 132 already; a place slightly
    // left of the resting 0 is accepted too.
    const Vec2 midway = content->getPosition();
    EXPECT_GT(midway.x, -20.f);
    EXPECT_LT(midway.x, 132.f) << "the expansion is under way";
    h.toggleRightActionRail();
    EXPECT_FALSE(h.rightRailExpanded());
    // One frame after the reversal the rail must not be at its open place, as it would be if the
    // interrupted expansion were first run to its end.
    harness.step(1.0f / 60.0f);
    EXPECT_NE(content->getPosition(), Vec2::ZERO);
    harness.advance(0.5f);
    EXPECT_FALSE(content->isVisible());
    EXPECT_TRUE(content->getPosition().fuzzyEquals(Vec2(132.f, 0.f), 0.01f));
    EXPECT_NEAR(background->getBoundingBox().size.height, 104.f, 0.05f);

    // And back open: visible, in place, opaque, full height.
    h.toggleRightActionRail();
    // Opening after an interrupted run shows that nothing is left over from it: a half-faded
    // opacity or a partly scaled background would fail here.
    harness.advance(0.5f);
    EXPECT_TRUE(h.rightRailExpanded());
    EXPECT_TRUE(content->isVisible());
    EXPECT_TRUE(content->getPosition().fuzzyEquals(Vec2::ZERO, 0.01f));
    EXPECT_EQ(content->getOpacity(), 255);
    EXPECT_NEAR(background->getScaleY(), fullScaleY, 0.001f);
    EXPECT_TRUE(scroll->isTouchEnabled());
}

TEST_F(HudBuild, AVipOnlyChangeRebuildsTheHudAndNothingElse)
{
    // A sibling of the HUD under the same scene, there to show that the rebuild removes the HUD's
    // root and leaves the scene's other children.
    auto* map = cocos2d::Node::create();
    map->setName("lobby-map");
    scene->addChild(map, 2);
    LobbyHud& h = make();
    // The count and the collapsed rail are set before the rebuild because they fare differently:
    // counts are carried over, while the rail starts expanded again.
    h.badges().setActivityBadgeCount(5);
    h.toggleRightActionRail();
    cocos2d::Node* before = h.root();
    // Holds the old root past its removal. Without it the node could be freed, its address reused
    // for the new root, and both the comparison and the parent check would mean nothing. The
    // release below balances it.
    before->retain();

    network::CharacterProfile old = profile;
    profile.vipLevel = 4;
    const ProfileChange change = classifyProfileChange(old, profile);
    EXPECT_TRUE(change.hudRebuild);
    EXPECT_FALSE(change.characterRebuild);
    EXPECT_FALSE(change.hudValues);
    // Takes the profile as it was; the new one is read through the callback, so `profile` has to
    // be changed before this call.
    h.applyProfileChange(old);

    EXPECT_NE(h.root(), before);
    EXPECT_EQ(before->getParent(), nullptr) << "the old HUD is gone";
    before->release();
    EXPECT_EQ(scene->getChildByName("lobby-map"), map) << "the map is untouched";
    EXPECT_TRUE(h.rightRailExpanded()) << "a rebuilt rail is expanded";
    cocos2d::Node* badge = h.icon(HudRegion::Top, "activities")->getChildByName(kActionBadgeName);
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->isVisible()) << "kept counts are shown again";

    // Values alone are rewritten; the rig rebuilds the character as well.
    old = profile;
    profile.coins += 1;
    EXPECT_FALSE(classifyProfileChange(old, profile).hudRebuild);
    EXPECT_TRUE(classifyProfileChange(old, profile).hudValues);
    old = profile;
    profile.armatureAssetUrl = "/assets/characters/other.character.bin";
    EXPECT_TRUE(classifyProfileChange(old, profile).characterRebuild);

    // The third build of this HUD, after the one in `make` and the one for the VIP change, and
    // still a single announcement.
    h.build();
    EXPECT_EQ(announcements, std::vector<std::string>{LobbyHud::kWelcomeText}) << "queued once per HUD owner";
}

TEST_F(HudBuild, FeatureTapsGoThroughTheGate)
{
    LobbyHud& h = make();
    // At level 10. An empty `launched` means the gate refuses, and then a toast is expected; an
    // empty `toast` goes with a launch.
    const struct {
        HudRegion region;
        const char* key;
        const char* launched;
        const char* toast;
    } cases[] = {
        {HudRegion::Top, "shop", "shop", ""},
        {HudRegion::Bottom, "clan", "clan", ""},
        {HudRegion::Left, "duck_incubator", "", "Cấp 11 mở Ấp vịt con."},
        {HudRegion::Top, "announcement", "", "Tính năng đang hoàn thiện."},
        {HudRegion::Bottom, "adventure", "adventure", ""},
    };
    for (const auto& c : cases) {
        // Both records are emptied per case, or the last launch and the toast still on screen
        // would be taken for this case's result.
        launched.clear();
        ui::GameNotification::dismiss(scene);
        const size_t clicksBefore = clicks();
        auto* item = dynamic_cast<cocos2d::MenuItem*>(h.icon(c.region, c.key));
        ASSERT_NE(item, nullptr) << c.key;
        // Runs the menu item's callback directly, so the binding is tested without placing a
        // touch.
        item->activate();
        // The click is counted for a refused tap as well, so it must come before or apart from the
        // gate's answer.
        EXPECT_EQ(clicks(), clicksBefore + 1) << c.key;
        EXPECT_EQ(launched.empty() ? std::string() : launched.front(), c.launched) << c.key;
        EXPECT_EQ(toastText(), c.toast) << c.key;
    }

    // A rail entry, and a feature whose gate passes without a launcher.
    launched.clear();
    // High enough for pets to open. These two go straight to `tapFeature`, past the menu items.
    profile.level = 30;
    h.tapFeature(*findHudFeatureSlot("pets"));
    EXPECT_EQ(launched, std::vector<std::string>{"pets"});
    ui::GameNotification::dismiss(scene);
    h.tapFeature(*findHudFeatureSlot("garden"));
    EXPECT_EQ(toastText(), "Tính năng đang hoàn thiện.");
}

// These areas are tested with real taps in world coordinates, so their position and size matter
// here, unlike the menu item cases.
TEST_F(HudBuild, TouchAreasActWhenATouchEndsOnThem)
{
    LobbyHud& h = make();
    // The middle of the pill's bottom edge, converted to world space because the tap is given
    // there. The plus area has to cover this point.
    auto plusOf = [&](int i) {
        cocos2d::Node* pill = h.root()->getChildByName("/assets/imgs/img940" + std::to_string(5 + i) + ".bin");
        return pill->convertToWorldSpace(Vec2(pill->getContentSize().width / 2.f, 0.f));
    };
    const Vec2 chat = h.layout().chatPosition() + Vec2(200.f, 41.f);
    const struct {
        const char* name;
        Vec2 at;
        int profile, chat;
        std::vector<HudResource> resources;
    } cases[] = {
        {"profile_card", Vec2(60.f, 600.f), 1, 0, {}},
        {"chat_preview", chat, 0, 1, {}},
        {"stamina_plus", plusOf(0), 0, 0, {HudResource::Stamina}},
        {"will_plus", plusOf(1), 0, 0, {HudResource::Will}},
        {"diamond_plus_does_nothing", plusOf(2), 0, 0, {}},
        {"coin_plus_does_nothing", plusOf(3), 0, 0, {}},
    };
    // The counters are cleared per case so that each tap can be checked for what it did and for
    // what it did not reach.
    for (const auto& c : cases) {
        profileOpens = chatOpens = 0;
        resources.clear();
        const size_t before = clicks();
        harness.tap(c.at);
        EXPECT_EQ(profileOpens, c.profile) << c.name;
        EXPECT_EQ(chatOpens, c.chat) << c.name;
        EXPECT_EQ(resources, c.resources) << c.name;
        // The sums bind before the comparison: one click when the tap reached something, none when
        // it did not. The diamond plus gives 0 + 0 + 0, so it has to stay silent as well.
        EXPECT_EQ(clicks() - before, c.profile + c.chat + c.resources.size() > 0 ? 1u : 0u) << c.name;
    }
}

TEST_F(HudBuild, WithoutASafeRectItFollowsTheViewportsSafeArea)
{
    // Left, right, top, bottom, as the checks below bear out: the card keeps its 8 from the full
    // height of 660, while the lower edge moves up by 21.
    harness.setSafeAreaInsets(44.f, 44.f, 0.f, 21.f);
    LobbyHud& h = make(Rect::ZERO);
    const Rect safe = ui::currentViewport().safe;
    EXPECT_FLOAT_EQ(safe.getMinX(), 44.f);
    EXPECT_FLOAT_EQ(h.layout().safe.getMinX(), 44.f);
    EXPECT_FLOAT_EQ(h.layout().safe.getMinY(), 21.f);
    EXPECT_TRUE(h.root()->getChildByName(LobbyHud::kCardName)->getPosition().fuzzyEquals(Vec2(52.f, 652.f), 0.01f));
    // The right inset comes off the width before the icon's own distance: 1200 - 44 - 74 is 1082.
    // The height of 85 includes the bottom inset of 21.
    EXPECT_TRUE(
        h.icon(HudRegion::Bottom, "adventure")->getPosition().fuzzyEquals(Vec2(1200.f - 44.f - 74.f, 85.f), 0.01f));
    // Clears the insets so that later layouts start from a full viewport.
    harness.setSafeAreaInsets(0.f, 0.f, 0.f, 0.f);
}

TEST_F(HudBuild, AHostThatRemakesItsHudNodeGetsTheHudBuiltIntoTheNewOne)
{
    LobbyHud& h = make();
    auto* first = cocos2d::Node::create();
    scene->addChild(first, LobbyHud::kZOrder);
    // Building into another node moves the HUD: the old root must leave the scene, or two HUDs
    // would be drawn and take touches.
    h.buildInto(first);
    EXPECT_EQ(h.root()->getParent(), first);
    EXPECT_EQ(scene->getChildByName(LobbyHud::kRootName), nullptr) << "the HUD under the scene is gone";
    // The host goes away with the HUD still under it, and a frame passes before the next build.
    // The HUD must therefore cope with a root whose parent has already left the scene.
    first->removeFromParent();
    harness.step();
    auto* second = cocos2d::Node::create();
    scene->addChild(second, LobbyHud::kZOrder);
    h.buildInto(second);
    EXPECT_EQ(h.root()->getParent(), second);
    // Exactly one child, so the root was added once and nothing else was left beside it.
    EXPECT_EQ(second->getChildrenCount(), 1);
    EXPECT_NE(h.icon(HudRegion::Top, "shop"), nullptr);
}

// The badge node is looked up once and kept, since changing a count rewrites it in place.
TEST_F(HudBuild, TheChallengeIconShowsThePendingTrialTowerBattlesOnceTheTowerIsOpen)
{
    profile.level = 20;
    profile.trialTower.mysteryCount = 2;
    LobbyHud& h = make();
    cocos2d::Node* badge = h.icon(HudRegion::Bottom, "challenge")->getChildByName(kActionBadgeName);
    ASSERT_NE(badge, nullptr);
    // Visibility is checked before the text, because a hidden badge keeps its last number.
    auto count = [&] {
        return badge->isVisible()
            ? dynamic_cast<cocos2d::Label*>(badge->getChildByName(kActionBadgeCountName))->getString()
            : std::string("hidden");
    };
    EXPECT_EQ(count(), "2") << "shown at once";
    // A negative count is held at 0, and the setter writes the held value into the profile itself,
    // not just into the badge.
    h.badges().setTrialTowerMysteryCount(-4);
    EXPECT_EQ(profile.trialTower.mysteryCount, 0);
    EXPECT_EQ(count(), "hidden");
    h.badges().setChallengeBadgeCount(5);
    EXPECT_EQ(count(), "5");
    // Below the tower's level the catalogue keeps it closed: nothing to count.
    profile.level = 17;
    h.badges().setTrialTowerMysteryCount(3);
    EXPECT_EQ(count(), "hidden");
}

// Goes through the menu item's callback. The second press comes with no time advanced, so the
// state must turn even with the first animation still pending.
TEST_F(HudBuild, TheRailToggleIsBoundToItsAction)
{
    LobbyHud& h = make();
    h.rightRailToggle()->activate();
    EXPECT_FALSE(h.rightRailExpanded());
    h.rightRailToggle()->activate();
    EXPECT_TRUE(h.rightRailExpanded());
}

// The refresh is a free function that works on node names, so a hand-made tree is enough and no
// HUD is built.
TEST_F(HudBuild, TheProfileDialogsValuesAreRewrittenWhereTheyExist)
{
    auto* dialog = cocos2d::Node::create();
    auto* panel = cocos2d::Node::create();
    panel->setName("profile-dialog-root");
    dialog->addChild(panel);
    scene->addChild(dialog);
    const char* const names[] = {"profile-stamina-value", "profile-stamina-next", "profile-will-value",
                                 "profile-will-next",     "profile-will-full",    "profile-collection-count"};
    for (const char* name : names) {
        cocos2d::Label* l = ui::createGameLabel("?", 18.f);
        l->setName(name);
        panel->addChild(l);
    }
    // A plain node under a name the refresh looks for. It has to be skipped, so the cast must be
    // checked before text is set.
    auto* notALabel = cocos2d::Node::create();
    notALabel->setName("profile-stamina-full");
    panel->addChild(notALabel);

    // Inputs at the edges: -4 stamina is shown as 0, 3661 seconds is 1 hour, 1 minute and 1
    // second, and -30 seconds becomes zero time. 360000 seconds is 100 hours, which shows that
    // hours grow past two digits and do not turn into days.
    profile.staminaCurrent = -4;
    profile.staminaRecoverSeconds = 3661;
    profile.willCurrent = 7;
    profile.willMax = 60;
    profile.willRecoverSeconds = -30;
    profile.willFullRecoverSeconds = 360000;
    profile.petCollections = {1, 2, 3};
    profile.totalPetCount = 40;
    refreshProfileRecoveryValues(dialog, profile);
    const struct {
        const char* name;
        const char* text;
    } expected[] = {{"profile-stamina-value", "0/120"}, {"profile-stamina-next", "01:01:01"},
                    {"profile-will-value", "7/60"},     {"profile-will-next", "00:00:00"},
                    {"profile-will-full", "100:00:00"}, {"profile-collection-count", "3/40"}};
    for (const auto& e : expected)
        EXPECT_EQ(dynamic_cast<cocos2d::Label*>(panel->getChildByName(e.name))->getString(), e.text) << e.name;
    // No dialog, and a dialog without the named panel: both calls must return without touching
    // anything.
    refreshProfileRecoveryValues(nullptr, profile);
    refreshProfileRecoveryValues(cocos2d::Node::create(), profile);
}

// Disc and font are sizes as seen on screen, so they stay the same while `iconScale` changes. A
// negative scale is a mirrored icon.
struct GeometryCase {
    const char* name;
    bool large;
    float iconScale;
    float disc;
    Vec2 offset; // from the icon's top-right corner, in screen points
    float font;
};
void PrintTo(const GeometryCase& c, std::ostream* os) { *os << c.name; }

class BadgeGeometry : public HudBuild, public ::testing::WithParamInterface<GeometryCase> { };

TEST_P(BadgeGeometry, KeepsItsScreenSizeWhateverTheIconScale)
{
    const GeometryCase& c = GetParam();
    make();
    cocos2d::Sprite* icon = cocos2d::Sprite::create();
    // A sprite without a picture has no size, and the badge is placed from the icon's size, so one
    // is given here.
    icon->setContentSize(cocos2d::Size(96.f, 96.f));
    icon->setScale(c.iconScale);
    scene->addChild(icon);
    memory::TextureRegistry textures;
    // The registry outlives the loader that captures it. The error text is dropped, as a failed
    // load already shows in the returned texture.
    auto load = [&](const std::string& path) {
        std::string error;
        return textures.loadOrGet(path, "main", &error);
    };
    attachActionBadge(icon, c.large, 0, load);
    cocos2d::Node* badge = icon->getChildByName(kActionBadgeName);
    ASSERT_NE(badge, nullptr);
    EXPECT_FALSE(badge->isVisible()) << "0 hides";
    // The badge is a child and inherits the icon's scale, so its local measures are divided by it.
    // At 0.5 the offset (18, 19) becomes (36, 38), the place (60, 58), and the 32 disc is 64 wide
    // locally. The absolute value keeps a mirrored icon from turning the measures negative: 11 /
    // 0.8 is 13.75.
    const float s = std::fabs(c.iconScale);
    EXPECT_TRUE(badge->getPosition().fuzzyEquals(Vec2(96.f - c.offset.x / s, 96.f - c.offset.y / s), 0.001f));
    // The disc is the badge's first child, which puts it under the number.
    auto* disc = badge->getChildren().front();
    EXPECT_NEAR(disc->getBoundingBox().size.width * s, c.disc, 0.001f);
    auto* count = dynamic_cast<cocos2d::Label*>(badge->getChildByName(kActionBadgeCountName));
    ASSERT_NE(count, nullptr);
    EXPECT_NEAR(count->getSystemFontSize() * s, c.font, 0.001f);

    setActionBadgeCount(icon, 150);
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(count->getString(), "150") << "no cap";
    setActionBadgeCount(icon, 0);
    EXPECT_FALSE(badge->isVisible());
    EXPECT_EQ(count->getString(), "150") << "hidden, the old text kept";
    setActionBadgeCount(icon, -3);
    EXPECT_FALSE(badge->isVisible());

    // Attaching again to an icon that has a badge must not add a second one.
    attachActionBadge(icon, c.large, 4, load);
    EXPECT_EQ(icon->getChildrenCount(), 1) << "attached once";

    // Without the disc or a size, no badge.
    cocos2d::Node* bare = cocos2d::Node::create();
    // A fresh node has zero size, so there is no corner to place a badge at.
    attachActionBadge(bare, c.large, 1, load);
    EXPECT_EQ(bare->getChildByName(kActionBadgeName), nullptr);
    bare->setContentSize(cocos2d::Size(10.f, 10.f));
    // Now the size is there but the loader gives no texture, so the two reasons for having no
    // badge are tested apart.
    attachActionBadge(bare, c.large, 1, [](const std::string&) { return nullptr; });
    EXPECT_EQ(bare->getChildByName(kActionBadgeName), nullptr);
    // Setting a count where no badge was attached must be harmless, so callers need not remember
    // whether attaching worked.
    setActionBadgeCount(bare, 3);
}

// Scales below and above 1 for the large badge catch a factor applied the wrong way round, which a
// scale of 1 would hide.
INSTANTIATE_TEST_SUITE_P(Sizes, BadgeGeometry,
                         ::testing::Values(GeometryCase{"large_half", true, 0.5f, 32.f, Vec2(18.f, 19.f), 15.f},
                                           GeometryCase{"large_double", true, 2.f, 32.f, Vec2(18.f, 19.f), 15.f},
                                           GeometryCase{"small_unscaled", false, 1.f, 28.f, Vec2(11.f, 11.f), 14.f},
                                           GeometryCase{"small_mirrored", false, -0.8f, 28.f, Vec2(11.f, 11.f), 14.f}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace qarn::lobby
