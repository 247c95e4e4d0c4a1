/*
 * Follows a click from a menu item through the action scope under a root node to the handler
 * registered for its action id, and checks how the layout document moves, scales and re-skins
 * elements. Handlers and bindings are separate: an item is bound to an id, and the handler is
 * found when the click comes. Layout entries are read from a cached document that is loaded again
 * when the manifest sequence changes, so the tests pass each new text through setLayout, which
 * raises that number.
 */
#include "UiFixture.h"

#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "ui/UiActionScope.h"
#include "ui/UiLayoutDocument.h"

using namespace cocos2d;
using qarn::ui::UiActionContext;
using qarn::ui::UiActionScope;

namespace {

class UiActionScopeTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        // The base fixture creates the scene that root is added to, so it has to run first.
        uitest::UiTest::SetUp();
        root = Node::create();
        scene->addChild(root);
        menu = Menu::create();
        menu->setPosition(Vec2::ZERO);
        root->addChild(menu);
    }

    // The item has no callback of its own, so a click does only what bind attaches. Its size gives
    // taps an area to hit: centred on (300, 200), it covers x 260..340 and y 180..220.
    MenuItem* addItem(const Vec2& at)
    {
        auto* item = MenuItem::create();
        item->setContentSize(Size(80, 40));
        item->setPosition(at);
        menu->addChild(item);
        return item;
    }

    Node* root = nullptr;
    Menu* menu = nullptr;
};

} // namespace

TEST_F(UiActionScopeTest, BoundClickTravelsTheScopeToItsHandlerWithItsContext)
{
    UiActionScope* scope = qarn::ui::resetUiActionScope(root);
    ASSERT_NE(scope, nullptr);
    EXPECT_EQ(scope->getName(), "__qarn_ui_action_scope__");
    EXPECT_FALSE(scope->isVisible());
    EXPECT_EQ(qarn::ui::getUiActionScope(root), scope);
    EXPECT_EQ(qarn::ui::getUiActionScope(nullptr), nullptr);

    std::vector<UiActionContext> seen;
    scope->registerAction("character-select.choose", [&](const UiActionContext& c) { seen.push_back(c); });
    MenuItem* item = addItem(Vec2(300, 200));
    scope->bind(item, "character-select.choose", "female", true);
    harness.tap(Vec2(300, 200));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].actionId, "character-select.choose");
    EXPECT_EQ(seen[0].argument, "female");
    EXPECT_EQ(seen[0].root, root);
    EXPECT_EQ(seen[0].trigger, item);
    EXPECT_EQ(clicks(), 1u);

    // Disabled: nothing runs and nothing sounds.
    item->setEnabled(false);
    harness.tap(Vec2(300, 200));
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(clicks(), 1u);

    // A binding made before a reset reaches the handler registered after it.
    item->setEnabled(true);
    // The reset drops the old handler, which is why seen stays at 1 while the same item, not bound
    // again, now runs the new one. Later calls go through the returned pointer.
    UiActionScope* fresh = qarn::ui::resetUiActionScope(root);
    int freshRuns = 0;
    fresh->registerAction("character-select.choose", [&](const UiActionContext&) { ++freshRuns; });
    harness.tap(Vec2(300, 200));
    EXPECT_EQ(freshRuns, 1);
    EXPECT_EQ(seen.size(), 1u);

    // Without the click sound flag the handler runs silently.
    MenuItem* quiet = addItem(Vec2(600, 200));
    fresh->bind(quiet, "character-select.choose", "", false);
    harness.tap(Vec2(600, 200));
    EXPECT_EQ(freshRuns, 2);
    // The two sounds are the first tap and the one after the reset; the disabled tap and the quiet
    // item added none.
    EXPECT_EQ(clicks(), 2u);
}

TEST_F(UiActionScopeTest, DispatchChecksTheTriggerAndTheHandler)
{
    // Nothing has made a scope for this root yet: asking for it creates it, without a reset.
    UiActionScope* scope = qarn::ui::getUiActionScope(root);
    int runs = 0;
    scope->registerAction("a", [&](const UiActionContext&) { ++runs; });
    MenuItem* item = addItem(Vec2(100, 100));
    Node* plain = Node::create();
    root->addChild(plain);
    struct Case {
        const char* name;
        std::function<void()> prepare;
        const char* id;
        Node* trigger;
        bool ran;
    };
    // The cases share their nodes and run in order, each keeping what earlier ones changed.
    // "hidden parent only" shows the item again and hides the menu, which stays hidden afterwards.
    // So "disabled item" is refused for being disabled, as a hidden parent alone does not stop a
    // dispatch.
    const Case cases[] = {
        {"no trigger", [] {}, "a", nullptr, true},
        {"visible enabled item", [] {}, "a", item, true},
        {"plain node", [] {}, "a", plain, true},
        {"empty id", [] {}, "", nullptr, false},
        {"unknown id", [] {}, "b", nullptr, false},
        {"hidden item", [&] { item->setVisible(false); }, "a", item, false},
        {"hidden parent only", [&] { item->setVisible(true), menu->setVisible(false); }, "a", item, true},
        {"disabled item", [&] { item->setEnabled(false); }, "a", item, false},
        {"removed handler", [&] { scope->registerAction("a", nullptr); }, "a", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        const int before = runs;
        EXPECT_EQ(scope->dispatch(c.id, c.trigger, "x"), c.ran);
        // The return value and the handler count must agree: a refused dispatch may not have run
        // the handler.
        EXPECT_EQ(runs - before, c.ran ? 1 : 0);
    }
    qarn::ui::disposeUiActionScope(root);
    EXPECT_EQ(root->getChildByName(UiActionScope::kName), nullptr);
    qarn::ui::disposeUiActionScope(nullptr);
    EXPECT_EQ(qarn::ui::resetUiActionScope(nullptr), nullptr);
}

TEST_F(UiActionScopeTest, LayoutOverrideMovesAndScalesABoundItemOneFrameLaterOnce)
{
    // The entry for id plus argument replaces the one for the bare id; they are not added up. The
    // female item moves by 10 to 210, not by 60, and its scale becomes 0.5 * 1.2 = 0.6.
    setLayout(R"({"elements": {"character-select.choose.female": {"offsetX": 10, "offsetY": -5, "scale": 1.2},
                               "character-select.choose": {"offsetX": 50}}})");
    UiActionScope* scope = qarn::ui::getUiActionScope(root);
    MenuItem* female = addItem(Vec2(100, 100));
    female->setScale(0.5f);
    MenuItem* male = addItem(Vec2(300, 100));
    scope->bind(female, "character-select.choose", "female", true);
    scope->bind(male, "character-select.choose", "male", true);
    scope->bind(male, "character-select.choose", "male", true); // the pending override is replaced, not doubled
    EXPECT_EQ(female->getPosition(), Vec2(100, 100)); // not yet: its creator places it first
    female->setPosition(Vec2(200, 150));

    harness.step();
    EXPECT_EQ(female->getPosition(), Vec2(200, 150));
    harness.step();
    EXPECT_EQ(female->getPosition(), Vec2(210, 145));
    EXPECT_FLOAT_EQ(female->getScaleX(), 0.6f);
    EXPECT_FLOAT_EQ(female->getScaleY(), 0.6f);
    EXPECT_EQ(male->getPosition(), Vec2(350, 100)); // no entry of its own: the action id's
    // Offsets are relative, so a second application would show as (220, 140) for the female item
    // and x = 400 for the male one.
    harness.advance(0.5f);
    EXPECT_EQ(female->getPosition(), Vec2(210, 145));
    EXPECT_EQ(male->getPosition(), Vec2(350, 100));
}

TEST_F(UiActionScopeTest, BadLayoutEntriesDegradeToNoOverride)
{
    manifestTypes["/assets/imgs/a.bin"] = "image";
    manifestTypes["/assets/imgs/sound.bin"] = "audio";
    const std::string longPath = "/assets/" + std::string(117, 'a') + ".bin"; // 129 bytes
    const std::string maxPath = "/assets/" + std::string(116, 'a') + ".bin"; // 128 bytes
    // The overlong path is listed as an image too, so its length is what gets it refused.
    manifestTypes[longPath] = manifestTypes[maxPath] = "image";
    struct Case {
        const char* name;
        std::string element; // the value of element "e"
        Vec2 moved;
        float scale;
        std::string image;
    };
    // Offsets are held within -200..200 and the scale within 0.5..1.5. A field of the wrong type
    // counts as not given and leaves the others in force. "d" is the fallback passed to
    // resolveUiAssetPath, expected wherever the document's path is refused or missing.
    const Case cases[] = {
        {"clamped up", R"({"offsetX": 500, "offsetY": -900, "scale": 3})", Vec2(200, -200), 1.5f, "d"},
        {"clamped down", R"({"scale": 0.1})", Vec2(0, 0), 0.5f, "d"},
        {"inside the limits", R"({"offsetX": -12.5, "offsetY": 7, "scale": 0.75})", Vec2(-12.5f, 7), 0.75f, "d"},
        {"string number", R"({"offsetY": "10", "scale": true})", Vec2(0, 0), 1.f, "d"},
        {"number element", "7", Vec2(0, 0), 1.f, "d"},
        {"array element", "[1, 2]", Vec2(0, 0), 1.f, "d"},
        {"image listed", R"({"assetPath": "/assets/imgs/a.bin"})", Vec2(0, 0), 1.f, "/assets/imgs/a.bin"},
        {"image of 128 bytes", R"({"assetPath": ")" + maxPath + R"("})", Vec2(0, 0), 1.f, maxPath},
        {"not an image", R"({"assetPath": "/assets/imgs/sound.bin"})", Vec2(0, 0), 1.f, "d"},
        {"not listed", R"({"assetPath": "/assets/imgs/b.bin"})", Vec2(0, 0), 1.f, "d"},
        {"parent step", R"({"assetPath": "/assets/../x.bin"})", Vec2(0, 0), 1.f, "d"},
        {"space", R"({"assetPath": "/assets/im gs/a.bin"})", Vec2(0, 0), 1.f, "d"},
        {"11 bytes", R"({"assetPath": "/assets/.bin"})", Vec2(0, 0), 1.f, "d"},
        {"129 bytes", R"({"assetPath": ")" + longPath + R"("})", Vec2(0, 0), 1.f, "d"},
        {"other root", R"({"assetPath": "/images/xx/a.bin"})", Vec2(0, 0), 1.f, "d"},
        {"other suffix", R"({"assetPath": "/assets/imgs/a.png"})", Vec2(0, 0), 1.f, "d"},
        {"not a string", R"({"assetPath": 5})", Vec2(0, 0), 1.f, "d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setLayout(R"({"elements": {"e": )" + c.element + "}}");
        Node* node = Node::create();
        node->setPosition(Vec2(100, 100));
        // The uneven scale shows that an override takes the x scale for both axes: with 0.75 the
        // node ends at 1.5 by 1.5, and even an object without a scale turns 2 by 3 into 2 by 2.
        node->setScaleX(2.f);
        node->setScaleY(3.f);
        qarn::ui::applyUiLayoutOverride(node, "e");
        EXPECT_EQ(node->getPosition(), Vec2(100, 100) + c.moved);
        EXPECT_FLOAT_EQ(node->getScaleX(), 2.f * c.scale);
        // An element that is not an object is absent: the node keeps even its uneven scale.
        const bool absent = c.element[0] != '{';
        EXPECT_FLOAT_EQ(node->getScaleY(), absent ? 3.f : 2.f * c.scale);
        EXPECT_EQ(qarn::ui::resolveUiAssetPath("e", "d"), c.image);
    }
    EXPECT_EQ(qarn::ui::resolveUiAssetPath("missing", nullptr), "");
    // The cast picks the overload that takes a C string, since a bare nullptr names no type.
    EXPECT_EQ(qarn::ui::uiLayoutEntry(static_cast<const char*>(nullptr)), nullptr);
    EXPECT_EQ(qarn::ui::uiLayoutEntry(""), nullptr);
    qarn::ui::applyUiLayoutOverride(nullptr, "e");
}

TEST_F(UiActionScopeTest, BrokenDocumentsAreEmptyAndNotLoadedAgainUntilTheManifestChanges)
{
    // The NUL is added as a one-character std::string because a C string would end there and lose
    // the junk behind it. The nested brackets are deep enough to exhaust the stack of a parser
    // that recurses once per level.
    const std::string broken[] = {
        "",
        "not json",
        "[1, 2, 3]",
        R"({"elements": {"e": {"offsetX": 5}}} trailing)",
        R"({"elements": {"e": {"offsetX": 5}}})" + std::string(1, '\0') + "junk",
        "{\"elements\": {\"e\xff\": {\"offsetX\": 5}}}",
        std::string(200000, '[') + std::string(200000, ']'),
        R"({"elements": 4})",
    };
    for (const std::string& text : broken) {
        // The cut keeps the 400000 brackets out of the failure message.
        SCOPED_TRACE(text.substr(0, 40));
        setLayout(text);
        EXPECT_TRUE(qarn::ui::uiLayoutDocument().IsObject());
        EXPECT_EQ(qarn::ui::uiLayoutEntry("e"), nullptr);
    }

    layoutPresent = false;
    setLayout(R"({"elements": {"e": {"offsetX": 5}}})");
    // setLayout itself loads nothing; the first query does. The source counts a load before it
    // reports the asset missing, so three queries after one failure must add exactly 1. Making the
    // asset present changes nothing until the sequence number rises.
    const int loads = layoutLoads;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(qarn::ui::uiLayoutEntry("e"), nullptr);
    EXPECT_EQ(layoutLoads, loads + 1); // a missing asset is not looked up again
    layoutPresent = true;
    EXPECT_EQ(qarn::ui::uiLayoutEntry("e"), nullptr);
    setLayout(layoutText); // the next manifest
    EXPECT_NE(qarn::ui::uiLayoutEntry("e"), nullptr);
}
