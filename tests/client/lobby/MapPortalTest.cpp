/*
 * Covers how portals get from layout JSON onto the map layer and what a tap on them does. populate
 * goes through the `portals` array, adds the entries that fit the wanted scene to the parent node
 * and returns their number, while create builds a single portal from one JSON object. Both need
 * the animation in the decoded cache, so the tests call cacheAnimation first. A tap passes the
 * portal's action string to the handler given to populate, or shows a notice if there is none.
 * Label images come through a loader callback, which the label tests supply themselves.
 */
#include <string>
#include <vector>

#include "2d/CCSprite.h"
#include "MapObjectsFixture.h"
#include "lobby/MapPortal.h"

namespace lobbytest {
namespace {

using qarn::ui::MapPortal;

constexpr const char* kAnimation = "portal-test-ani";

// A lobby portal with the test animation; `extra` adds or overrides members.
std::string portal(const std::string& id, const std::string& extra = "")
{
    // The comma before `extra` is added here, so callers pass bare members without a leading one.
    return R"({"scene":"lobby","id":")" + id + R"(","action":"BallMachine","animation":")" + kAnimation + "\"" +
        (extra.empty() ? "" : "," + extra) + "}";
}

std::string layout(const std::vector<std::string>& portals)
{
    std::string list;
    for (const std::string& p : portals)
        list += (list.empty() ? "" : ",") + p;
    return "{\"portals\":[" + list + "]}";
}

// A portal's node name is its id, so the names in child order show which entries were placed and
// in what order.
std::vector<std::string> placedNames(cocos2d::Node* parent)
{
    std::vector<std::string> names;
    for (cocos2d::Node* child : parent->getChildren())
        if (dynamic_cast<MapPortal*>(child))
            names.push_back(child->getName());
    return names;
}

struct PlacingCase {
    const char* name;
    std::string text;
    std::vector<std::string> placed;
};

class MapPortalPlacing : public MapObjectsTest, public ::testing::WithParamInterface<PlacingCase> { };

TEST_P(MapPortalPlacing, PlacesExactlyThePortalsTheLayoutKeeps)
{
    const PlacingCase& c = GetParam();
    cacheAnimation(kAnimation);
    const int count = MapPortal::populate(mapLayer, cocos2d::Rect(0, 0, 1000, 800), "lobby", c.text, nullptr, nullptr);
    EXPECT_EQ(placedNames(mapLayer), c.placed);
    EXPECT_EQ(count, static_cast<int>(c.placed.size()));
}

// Width and height must lie within 1 to 1024, ends included, so 0, 1025 and 1024.5 each drop the
// portal. A value of the wrong type is treated as absent instead: a width of "2000" in quotes
// falls back to the default, and `enabled` removes a portal only as the boolean false. Scene names
// must match in case too. A bad entry doesn't stop the ones after it, and malformed or empty text
// places nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapPortalPlacing,
    ::testing::Values(
        PlacingCase{"enabledAsTextIsKept", layout({portal("a", R"("enabled":"false")")}), {"a"}},
        PlacingCase{"enabledFalseIsLeftOut", layout({portal("a", R"("enabled":false)"), portal("b")}), {"b"}},
        PlacingCase{"widthZero", layout({portal("a", R"("width":0)")}), {}},
        PlacingCase{"widthOne", layout({portal("a", R"("width":1)")}), {"a"}},
        PlacingCase{"widthAtTheTop", layout({portal("a", R"("width":1024)")}), {"a"}},
        PlacingCase{"widthAboveTheTop", layout({portal("a", R"("width":1025)")}), {}},
        PlacingCase{"heightZero", layout({portal("a", R"("height":0)")}), {}},
        PlacingCase{
            "heightAtTheBounds", layout({portal("a", R"("height":1)"), portal("b", R"("height":1024)")}), {"a", "b"}},
        PlacingCase{"heightAboveTheTop", layout({portal("a", R"("height":1024.5)")}), {}},
        PlacingCase{"widthAsTextTakesTheDefault", layout({portal("a", R"("width":"2000")")}), {"a"}},
        PlacingCase{"sceneComparedExactly",
                    layout({R"({"scene":"Lobby","id":"a","action":"Alchemy","animation":"portal-test-ani"})"}),
                    {}},
        PlacingCase{"duplicateIdsBothPlaced", layout({portal("a"), portal("a")}), {"a", "a"}},
        PlacingCase{
            "emptyAction", layout({R"({"scene":"lobby","id":"a","action":"","animation":"portal-test-ani"})"}), {}},
        PlacingCase{
            "actionNotText", layout({R"({"scene":"lobby","id":"a","action":7,"animation":"portal-test-ani"})"}), {}},
        PlacingCase{"animationMissing",
                    layout({R"({"scene":"lobby","id":"a","action":"Alchemy","animation":"no-such-ani"})", portal("b")}),
                    {"b"}},
        PlacingCase{"nonObjectsSkipped", layout({"1", "\"a\"", "null", "[]", portal("b")}), {"b"}},
        PlacingCase{"portalsNotAnArray", R"({"portals":{"a":1}})", {}},
        PlacingCase{"rootNotAnObject", "[" + portal("a") + "]", {}}, PlacingCase{"notJson", "{\"portals\":[", {}},
        PlacingCase{"empty", "", {}}),
    [](const ::testing::TestParamInfo<PlacingCase>& info) { return std::string(info.param.name); });

TEST_F(MapObjectsTest, PortalsStandAtTheirMapPointAboveThePiecesWithTheirFeetOnIt)
{
    cacheAnimation(kAnimation);
    const std::string text = layout({portal("a", R"("x":600,"y":450)"), portal("b")});
    // Without a parent nothing can be placed, so the answer is 0 although the text holds two good
    // portals.
    ASSERT_EQ(MapPortal::populate(nullptr, cocos2d::Rect(100, 50, 1000, 800), "lobby", text, nullptr, nullptr), 0);
    ASSERT_EQ(MapPortal::populate(mapLayer, cocos2d::Rect(100, 50, 1000, 800), "lobby", text, nullptr, nullptr), 2);
    auto* a = dynamic_cast<MapPortal*>(mapLayer->getChildByName("a"));
    auto* b = dynamic_cast<MapPortal*>(mapLayer->getChildByName("b"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // y grows downwards in the map: (x - minX, height - (y - minY)).
    EXPECT_EQ(a->getPosition(), cocos2d::Vec2(500, 400));
    EXPECT_EQ(b->getPosition(), cocos2d::Vec2(-100, 850));
    EXPECT_EQ(a->getLocalZOrder(), MapPortal::kZOrder);
    EXPECT_EQ(a->action(), "BallMachine");
    // The drawn frames fill the default box (170 x 160) as far as their shape allows, with their
    // bottom centre on the portal's origin.
    const cocos2d::Rect& hit = a->hitRect();
    EXPECT_NEAR(hit.getMidX(), 0.f, 1e-3);
    EXPECT_NEAR(hit.getMinY(), 0.f, 1e-3);
    EXPECT_LE(hit.size.width, 170.f + 1e-3);
    EXPECT_LE(hit.size.height, 160.f + 1e-3);
    // The picture keeps its proportions, so just one side has to reach the box: a square one would
    // be limited by the height and come out 160 x 160.
    EXPECT_TRUE(std::abs(hit.size.width - 170.f) < 1e-2 || std::abs(hit.size.height - 160.f) < 1e-2);
    EXPECT_NE(a->getChildByName(MapPortal::kAnimationName), nullptr);
    EXPECT_EQ(a->getChildByName(MapPortal::kLabelName), nullptr) << "no label image: no label";
}

// `left`, `right` and `top` are the label's own edges relative to the portal's origin. The test
// expects the outer of these and the animation's edges.
struct LabelCase {
    const char* name;
    std::string extra; // label members of the portal
    int labelWidth, labelHeight; // the label image; 0: none
    float left, right, top; // the tap area beyond the animation's, when larger
};

class MapPortalLabel : public MapObjectsTest, public ::testing::WithParamInterface<LabelCase> { };

TEST_P(MapPortalLabel, TheTapAreaCoversTheAnimationAndTheLabel)
{
    const LabelCase& c = GetParam();
    cacheAnimation(kAnimation);
    std::vector<std::string> asked;
    MapPortal::TextureLoader loader = [&](const std::string& path) -> cocos2d::Texture2D* {
        asked.push_back(path);
        return c.labelWidth > 0 ? plainTexture(c.labelWidth, c.labelHeight) : nullptr;
    };
    rapidjson::Document bare;
    bare.Parse(portal("bare").c_str());
    // The same portal without a label gives the animation's own rectangle as a baseline, so the
    // expectations don't depend on what the drawn frames measure.
    MapPortal* plain = MapPortal::create(bare, nullptr, [](const std::string&) { return nullptr; });
    rapidjson::Document labelled;
    // The label member ends in a comma, so a case's `extra` mustn't be empty or the JSON would be
    // invalid.
    labelled.Parse(portal("p", R"("label":"9100",)" + c.extra).c_str());
    MapPortal* p = MapPortal::create(labelled, nullptr, loader);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(p, nullptr);
    // The label id becomes a path, and the loader is asked for it once, before create returns.
    EXPECT_EQ(asked, std::vector<std::string>{"/assets/homeMaps/9100.bin"});
    const cocos2d::Rect animation = plain->hitRect();
    const cocos2d::Rect& hit = p->hitRect();
    auto* label = dynamic_cast<cocos2d::Sprite*>(p->getChildByName(MapPortal::kLabelName));
    if (c.labelWidth == 0) {
        EXPECT_EQ(label, nullptr);
        EXPECT_EQ(hit, animation);
        return;
    }
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getLocalZOrder(), 2);
    EXPECT_NEAR(hit.getMinX(), std::min(animation.getMinX(), c.left), 1e-3);
    EXPECT_NEAR(hit.getMaxX(), std::max(animation.getMaxX(), c.right), 1e-3);
    EXPECT_NEAR(hit.getMinY(), animation.getMinY(), 1e-3);
    EXPECT_NEAR(hit.getMaxY(), std::max(animation.getMaxY(), c.top), 1e-3);
}

// The label keeps its proportions and is centred on x = 0 and y = labelY. In
// highLabelRaisesTheTop, 50 x 20 grows to 100 x 40 and so reaches 300 + 20 = 320. A labelWidth
// given as text counts as missing: the default of 180 turns 360 x 36 into 180 x 18, with its top
// at 200 + 9 = 209.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapPortalLabel,
    ::testing::Values(
        // 300 x 40 scaled to 180 wide is 24 high, centred 130 up.
        LabelCase{"defaultsWiderThanTheAnimation", "\"labelWidth\":180", 300, 40, -90, 90, 142},
        LabelCase{"highLabelRaisesTheTop", "\"labelWidth\":100,\"labelY\":300", 50, 20, -50, 50, 320},
        LabelCase{"labelWidthAsTextTakesTheDefault", "\"labelWidth\":\"40\",\"labelY\":200", 360, 36, -90, 90, 209},
        LabelCase{"missingLabelImageKeepsTheAnimationArea", "\"labelY\":300", 0, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<LabelCase>& info) { return std::string(info.param.name); });

struct PortalTapCase {
    const char* name;
    cocos2d::Vec2 moved; // from where the touch began to where it ended
    bool acts;
};

class MapPortalTap : public MapObjectsTest, public ::testing::WithParamInterface<PortalTapCase> { };

TEST_P(MapPortalTap, ActsOnlyWhenTheTouchEndsWithinTwelveUnitsOnThePortal)
{
    const PortalTapCase& c = GetParam();
    cacheAnimation(kAnimation);
    std::vector<std::string> actions;
    ASSERT_EQ(MapPortal::populate(
                  mapLayer, cocos2d::Rect(0, 0, 1000, 800), "lobby", layout({portal("p", R"("x":500,"y":600)")}),
                  [&](const std::string& action) { actions.push_back(action); }, nullptr),
              1);
    // The portal's origin is at (500, 200) on the screen; its middle is half its height up.
    auto* p = dynamic_cast<MapPortal*>(mapLayer->getChildByName("p"));
    ASSERT_NE(p, nullptr);
    const cocos2d::Vec2 start(500, 200 + p->hitRect().getMidY());
    // Makes sure the touch begins on the portal, so that the distance alone decides each case.
    ASSERT_TRUE(p->containsScreenPoint(start));
    const size_t clicksBefore = clicks();
    drag(start, start + c.moved);
    EXPECT_EQ(actions, c.acts ? std::vector<std::string>{"BallMachine"} : std::vector<std::string>{});
    EXPECT_EQ(clicks(), clicksBefore + (c.acts ? 1 : 0));
}

// The distance is measured in a straight line, and 12 itself still counts. Moving by (6, 8) is 10
// units, so it acts although the two parts add up to 14.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapPortalTap,
    ::testing::Values(PortalTapCase{"still", {0, 0}, true}, PortalTapCase{"twelveAcross", {12, 0}, true},
                      PortalTapCase{"twelveAndAHalf", {12.5f, 0}, false}, PortalTapCase{"tenDiagonally", {6, 8}, true},
                      PortalTapCase{"thirteenDown", {0, -13}, false}),
    [](const ::testing::TestParamInfo<PortalTapCase>& info) { return std::string(info.param.name); });

TEST_F(MapObjectsTest, PortalTapsOutsideOrOnAHiddenPortalAreLeftAndNoHandlerSaysInProgress)
{
    cacheAnimation(kAnimation);
    ASSERT_EQ(MapPortal::populate(mapLayer, cocos2d::Rect(0, 0, 1000, 800), "lobby",
                                  layout({portal("p", R"("x":500,"y":600)")}), nullptr, nullptr),
              1);
    auto* p = dynamic_cast<MapPortal*>(mapLayer->getChildByName("p"));
    ASSERT_NE(p, nullptr);
    const cocos2d::Vec2 on(500, 200 + p->hitRect().getMidY());
    // The tap area is centred on the origin, so a full width to the side is half a width beyond
    // its edge.
    const cocos2d::Vec2 off(500 + p->hitRect().size.width, on.y);
    EXPECT_FALSE(p->containsScreenPoint(off));
    drag(off, off);
    // With no handler, the notice is the trace a tap leaves, so an empty toast means the touch was
    // ignored. The successful tap comes last because its toast would spoil these checks.
    EXPECT_EQ(toastText(), "");
    p->setVisible(false);
    EXPECT_FALSE(p->containsScreenPoint(on));
    drag(on, on);
    EXPECT_EQ(toastText(), "");
    p->setVisible(true);
    drag(on, on);
    EXPECT_EQ(toastText(), "Tính năng đang hoàn thiện.");
}

} // namespace
} // namespace lobbytest
