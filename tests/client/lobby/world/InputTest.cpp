/*
 * Drives LobbyInput against a stubbed lobby and checks which touches it claims, which taps it
 * passes on, what the back key sets off and how the walking keys steer WalkState. The fixture's
 * hooks hand the input the dialog flags and the map object, and record what it asks for in actions
 * and taps. Other dialogs are plain scene children that differ only by name. Tests without
 * install() call the touch and key handlers directly; those with it work through the engine's
 * dispatcher, where listener order and lifetime count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2d/CCScene.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerCustom.h"
#include "base/CCEventListenerKeyboard.h"
#include "lobby/world/LobbyInput.h"
#include "lobby/world/LobbyWorld.h"
#include "testing/EngineHarness.h"

using cocos2d::Vec2;
using KeyCode = cocos2d::EventKeyboard::KeyCode;
using qarn::lobby::LobbyDialogFlags;
using qarn::lobby::LobbyInput;
using qarn::lobby::LobbyInputAction;
using qarn::lobby::WalkState;

namespace {

using Flag = bool LobbyDialogFlags::*;

// A running scene of 1200 by 660 with the input on it; the scene's side is recorded.
class Input : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene = cocos2d::Scene::create();
        harness.runScene(scene);
        harness.step();
        LobbyInput::Hooks hooks;
        // The hooks capture the fixture and read its fields at each call, so a test can change
        // flags, mapObject or inventoryOverlay after the input has been built.
        hooks.dialogs = [this] { return flags; };
        hooks.mapObjectAt = [this](const Vec2& p) { return mapObject.containsPoint(p); };
        // Every request is recorded before it is answered. The answer is true only for
        // DismissInventoryOverlay while an overlay is up, which tells the input that the key has
        // been used.
        hooks.act = [this](LobbyInputAction action) {
            actions.push_back(action);
            return action == LobbyInputAction::DismissInventoryOverlay && inventoryOverlay;
        };
        hooks.tap = [this](const Vec2& p) { taps.push_back(p); };
        // The input keeps a pointer to walk, so tests reset it by assigning to it in place.
        input = std::make_unique<LobbyInput>(scene, &walk, hooks);
    }
    void TearDown() override
    {
        // The input goes first, while the scene, walk and the fields its hooks read still exist.
        // Left to the destructor, it would outlive them, since members declared later are
        // destroyed earlier. Resetting an input that a test has already dropped does nothing.
        input.reset();
        harness.endDirector();
    }

    // A bare node with the right name is enough to stand for a dialog. The scene holds it until
    // the test removes it by the same name; one left behind would affect the checks that follow.
    void openDialog(const char* name)
    {
        auto* dialog = cocos2d::Node::create();
        dialog->setName(name);
        scene->addChild(dialog);
    }

    cocos2d::testing::EngineHarness harness;
    // Declared after the harness and so destroyed before it: nodes still waiting in the pool are
    // released while the harness exists.
    cocos2d::AutoreleasePool pool;
    // Not owned here; a test that needs the scene after the director has ended must retain it.
    cocos2d::Scene* scene = nullptr;
    std::unique_ptr<LobbyInput> input;
    WalkState walk;
    LobbyDialogFlags flags;
    cocos2d::Rect mapObject;
    bool inventoryOverlay = false;
    std::vector<LobbyInputAction> actions;
    std::vector<Vec2> taps;
};

TEST_F(Input, TouchesNearTheSafeAreaEdgesAreNotClaimed)
{
    // The safe area cut by a notch of 44 on the left and a home bar of 21 at the bottom.
    harness.setSafeAreaInsets(44, 0, 0, 21);
    // Each point is central on one axis so that a single edge decides. A touch counts from 96
    // inside the left and right edges and from 106 inside the bottom and top ones, limits
    // included: with the notch the left limit is 44 + 96 = 140, with the home bar the bottom one
    // is 21 + 106 = 127.
    const std::pair<Vec2, bool> cases[] = {
        {{44 + 90, 330}, false},   {{44 + 95, 330}, false},   {{44 + 96, 330}, true},  {{1200 - 96, 330}, true},
        {{1200 - 95, 330}, false}, {{600, 21 + 100}, false},  {{600, 21 + 106}, true}, {{600, 660 - 106}, true},
        {{600, 660 - 100}, false}, {{600, 660 - 105}, false},
    };
    for (const auto& [point, claimed] : cases)
        EXPECT_EQ(input->touchBegan(point), claimed) << point.x << "," << point.y;
    harness.setSafeAreaInsets(0, 0, 0, 0);
    // The corner where both limits meet. The insets used above would refuse it, as 96 is less than
    // 140.
    EXPECT_TRUE(input->touchBegan({96, 106})) << "without insets the visible rectangle counts";
    EXPECT_TRUE(actions.empty());
}

TEST_F(Input, TheTouchBeganChain)
{
    // The middle of the scene, clear of the edge bands, so only the open dialogs and the map
    // object can change the answer.
    const Vec2 ground(600, 330);
    struct Case {
        const char* name;
        // Pointers to members let a row name the flags it raises; all others stay down.
        std::vector<Flag> open;
        const char* dialog;
        bool onMapObject;
        bool claimed;
        std::vector<LobbyInputAction> actions;
    } cases[] = {
        {"nothing open", {}, nullptr, false, true, {}},
        {"a clan dialog", {}, "clan-dialog", false, false, {}},
        {"a trial tower dialog", {}, "trial-tower-dialog", false, false, {}},
        {"the account wallet lets the touch begin", {}, "account-wallet-dialog", false, true, {}},
        {"the guardian dialog before the social popup",
         {&LobbyDialogFlags::guardianDialogOpen, &LobbyDialogFlags::socialPopupOpen},
         nullptr,
         false,
         false,
         {}},
        {"the quest dialog", {&LobbyDialogFlags::questDialogOpen}, nullptr, false, false, {}},
        {"the social popup closes",
         {&LobbyDialogFlags::socialPopupOpen, &LobbyDialogFlags::chatDialogOpen},
         nullptr,
         false,
         false,
         {LobbyInputAction::CloseSocialPopup}},
        {"the profile dialog", {&LobbyDialogFlags::profileDialog}, nullptr, false, false, {}},
        {"the mail dialog", {&LobbyDialogFlags::mailDialogOpen}, nullptr, false, false, {}},
        {"the inventory", {&LobbyDialogFlags::inventoryDialogOpen}, nullptr, false, false, {}},
        {"the pet formation", {&LobbyDialogFlags::petFormationDialogOpen}, nullptr, false, false, {}},
        {"the shop swallows its own touches", {&LobbyDialogFlags::shopDialogOpen}, nullptr, false, true, {}},
        {"the logout panel swallows its own", {&LobbyDialogFlags::logoutConfirm}, nullptr, false, true, {}},
        {"a monument or portal", {}, nullptr, true, false, {}},
    };
    for (const auto& c : cases) {
        // Flags are rebuilt for each row so that no dialog of the row before stays open.
        flags = {};
        for (Flag f : c.open)
            flags.*f = true;
        if (c.dialog)
            openDialog(c.dialog);
        // The filled rectangle spans x 500 to 700 and y 300 to 400, around the touch at (600,
        // 330). An empty one contains no more than the origin, so the touch misses it.
        mapObject = c.onMapObject ? cocos2d::Rect(500, 300, 200, 100) : cocos2d::Rect();
        actions.clear();
        EXPECT_EQ(input->touchBegan(ground), c.claimed) << c.name;
        // Tells two kinds of refusal apart: the social popup is asked to close, the other dialogs
        // just block. With the guardian dialog open as well no action may appear, which proves
        // that it is checked before the popup.
        EXPECT_EQ(actions, c.actions) << c.name;
        if (c.dialog)
            scene->removeChildByName(c.dialog);
    }
}

TEST_F(Input, ATouchEndsAsATapUnlessADialogTookOver)
{
    struct Case {
        const char* name;
        // A null member pointer means that no flag is raised.
        Flag open;
        const char* dialog;
        bool tapped;
    } cases[] = {
        {"nothing open", nullptr, nullptr, true},
        {"the account wallet", nullptr, "account-wallet-dialog", false},
        {"an arena dialog", nullptr, "arena-dialog", false},
        {"the alchemy dialog", &LobbyDialogFlags::alchemyDialogOpen, nullptr, false},
        {"the shop", &LobbyDialogFlags::shopDialogOpen, nullptr, true},
    };
    for (const auto& c : cases) {
        flags = {};
        if (c.open)
            flags.*c.open = true;
        if (c.dialog)
            openDialog(c.dialog);
        taps.clear();
        // Sent without a touchBegan, so the state at the end of the touch decides alone. The
        // account wallet shows why that matters: it lets a touch begin, yet no tap may come of it.
        input->touchEnded({321, 234});
        EXPECT_EQ(taps.size(), c.tapped ? 1u : 0u) << c.name;
        if (c.dialog)
            scene->removeChildByName(c.dialog);
    }
}

// Where a row opens several dialogs, the one it is named after must win, which fixes the order of
// the chain. A running logout takes the key without any action, even with the chat open beneath
// it.
TEST_F(Input, TheBackKeyClosesTheTopmostDialog)
{
    using A = LobbyInputAction;
    struct Case {
        const char* name;
        std::vector<Flag> open;
        // The answer to DismissInventoryOverlay. True ends the chain there; false lets it go on to
        // CloseInventoryDialog, so that row expects both actions in this order.
        bool overlay;
        std::vector<A> actions;
    } cases[] = {
        {"guardian handles it", {&LobbyDialogFlags::guardianDialogOpen, &LobbyDialogFlags::questDialogOpen}, false, {}},
        {"quest",
         {&LobbyDialogFlags::questDialogOpen, &LobbyDialogFlags::logoutConfirm},
         false,
         {A::DismissQuestDialog}},
        {"logout panel",
         {&LobbyDialogFlags::logoutConfirm, &LobbyDialogFlags::socialPopupOpen},
         false,
         {A::CloseLogoutConfirm}},
        {"logout running",
         {&LobbyDialogFlags::logoutConfirm, &LobbyDialogFlags::logoutInProgress, &LobbyDialogFlags::chatDialogOpen},
         false,
         {}},
        {"social popup",
         {&LobbyDialogFlags::socialPopupOpen, &LobbyDialogFlags::chatDialogOpen},
         false,
         {A::CloseSocialPopup}},
        {"chat", {&LobbyDialogFlags::chatDialogOpen, &LobbyDialogFlags::mailDialogOpen}, false, {A::CloseChatDialog}},
        {"activity",
         {&LobbyDialogFlags::activityDialogOpen, &LobbyDialogFlags::shopDialogOpen},
         false,
         {A::CloseActivityDialog}},
        {"ball machine",
         {&LobbyDialogFlags::ballMachineDialogOpen, &LobbyDialogFlags::inventoryDialogOpen},
         false,
         {A::CloseBallMachineDialog}},
        {"challenge list",
         {&LobbyDialogFlags::challengeDialogOpen, &LobbyDialogFlags::inventoryDialogOpen},
         false,
         {A::CloseChallengeDialog}},
        {"inventory overlay first",
         {&LobbyDialogFlags::inventoryDialogOpen, &LobbyDialogFlags::petDialogOpen},
         true,
         {A::DismissInventoryOverlay}},
        {"inventory itself",
         {&LobbyDialogFlags::inventoryDialogOpen},
         false,
         {A::DismissInventoryOverlay, A::CloseInventoryDialog}},
        {"pet formation",
         {&LobbyDialogFlags::petFormationDialogOpen, &LobbyDialogFlags::shopDialogOpen},
         false,
         {A::ClosePetFormationDialog}},
        {"shop", {&LobbyDialogFlags::shopDialogOpen, &LobbyDialogFlags::profileDialog}, false, {A::CloseShopDialog}},
        {"profile", {&LobbyDialogFlags::profileDialog}, false, {A::CloseProfileDialog}},
        {"nothing open asks to log out", {}, false, {A::OpenLogoutConfirm}},
    };
    for (const auto& c : cases) {
        flags = {};
        for (Flag f : c.open)
            flags.*f = true;
        inventoryOverlay = c.overlay;
        actions.clear();
        input->keyPressed(KeyCode::KEY_BACK);
        EXPECT_TRUE(actions.empty()) << c.name << ": the back key acts on its release";
        input->keyReleased(KeyCode::KEY_BACK);
        EXPECT_EQ(actions, c.actions) << c.name;
        // Cleared so that the second release is judged alone: the first one has used up the press.
        actions.clear();
        input->keyReleased(KeyCode::KEY_BACK);
        EXPECT_TRUE(actions.empty()) << c.name << ": a release without its press does nothing";
        actions.clear();
        input->keyPressed(KeyCode::KEY_LEFT_ARROW);
        EXPECT_TRUE(actions.empty()) << c.name << ": only the back key acts on dialogs";
        // The arrow steers only when no dialog is open, so the key counts as held in the last row
        // alone.
        EXPECT_EQ(walk.leftKeyHeld, c.open.empty()) << c.name;
        // The arrow is never released here; without this reset it would still be held in the next
        // row.
        walk = {};
    }
    // The last row left every flag down, so without a blocking dialog this release would ask to
    // log out.
    openDialog("seven-day-event-dialog");
    input->keyPressed(KeyCode::KEY_BACK);
    input->keyReleased(KeyCode::KEY_BACK);
    openDialog("account-wallet-dialog");
    scene->removeChildByName("seven-day-event-dialog");
    input->keyPressed(KeyCode::KEY_ESCAPE);
    input->keyReleased(KeyCode::KEY_ESCAPE);
    EXPECT_TRUE(actions.empty()) << "blocking dialogs take the key";
    scene->removeChildByName("account-wallet-dialog");

    // The treasure hunt takes no back key; the challenge list beneath it stays.
    flags = {};
    flags.challengeDialogOpen = true;
    openDialog("treasure-hunt-dialog");
    input->keyPressed(KeyCode::KEY_BACK);
    input->keyReleased(KeyCode::KEY_BACK);
    EXPECT_TRUE(actions.empty()) << "the key reached the challenge list beneath the treasure hunt";
    scene->removeChildByName("treasure-hunt-dialog");
    // The same key now closes the challenge list, so its flag was up all along and only the
    // treasure hunt held the key back.
    input->keyPressed(KeyCode::KEY_BACK);
    input->keyReleased(KeyCode::KEY_BACK);
    EXPECT_EQ(actions, std::vector<LobbyInputAction>{LobbyInputAction::CloseChallengeDialog});
}

// A dialog drawn over the lobby that takes the back key itself, on its press or its release (the
// friends list, the refill prompts), keeps the lobby from acting on it too: nothing else opens.
TEST_F(Input, ADialogThatTakesTheBackKeyKeepsItFromTheLobby)
{
    using A = LobbyInputAction;
    // Which listener hears a key first is up to the dispatcher, so the input has to be registered
    // with it and not called directly.
    input->install();
    // Bits, so that takes and seen can hold either half of a key stroke or both.
    enum Half { Press = 1, Release = 2 };
    struct Case {
        const char* name;
        int takes;
    } cases[] = {
        {"nothing over the lobby", 0},
        {"closes on the release", Release},
        {"takes the press only", Press},
        {"takes both halves", Press | Release},
    };
    for (const Case& c : cases) {
        actions.clear();
        cocos2d::Node* dialog = cocos2d::Node::create();
        // The high z-order draws the dialog on top, and listeners with scene graph priority are
        // called from the topmost node down.
        scene->addChild(dialog, 100);
        int seen = 0;
        auto* keys = cocos2d::EventListenerKeyboard::create();
        // The lambda refers to the local variable seen, so the listener has to be removed before
        // the row ends. The row itself is copied.
        keys->onKeyPressed = [&seen, c](KeyCode code, cocos2d::Event* event) {
            if (code == KeyCode::KEY_BACK && (c.takes & Press)) {
                seen |= Press;
                event->stopPropagation();
            }
        };
        keys->onKeyReleased = [&seen, c](KeyCode code, cocos2d::Event* event) {
            if (code == KeyCode::KEY_BACK && (c.takes & Release)) {
                seen |= Release;
                event->stopPropagation();
            }
        };
        scene->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, dialog);
        // KEY_ESCAPE and KEY_BACK are one value in cocos2d, so the dialog's test for KEY_BACK
        // matches this tap.
        harness.keyTap(KeyCode::KEY_ESCAPE);
        EXPECT_EQ(seen, c.takes) << c.name << ": the dialog comes first";
        // One half of the stroke is not enough for the lobby. The rows share one input, so the
        // press left over from the dialog that closes on the release must not pair up with the
        // release that gets through in the next row.
        EXPECT_EQ(actions, c.takes ? std::vector<A>{} : std::vector<A>{A::OpenLogoutConfirm}) << c.name;
        scene->getEventDispatcher()->removeEventListener(keys);
        dialog->removeFromParent();
        harness.step();
    }
}

TEST_F(Input, LeftAndRightPressAndReleaseSequences)
{
    enum Step { Press, Release };
    struct Event {
        Step step;
        KeyCode key;
        // The target expected after the event: 0 with only left held, 1 with only right held, and
        // the position, 0.4, with both or neither. A target still at 0.7 means that the event was
        // ignored.
        float target;
        bool left, right;
    };
    struct Case {
        const char* name;
        bool shopOpen;
        std::vector<Event> events;
    } cases[] = {
        {"left, right, release left",
         false,
         {{Press, KeyCode::KEY_LEFT_ARROW, 0.f, true, false},
          {Press, KeyCode::KEY_RIGHT_ARROW, 0.4f, true, true},
          {Release, KeyCode::KEY_LEFT_ARROW, 1.f, false, true},
          {Release, KeyCode::KEY_RIGHT_ARROW, 0.4f, false, false}}},
        {"right, left, release right",
         false,
         {{Press, KeyCode::KEY_D, 1.f, false, true},
          {Press, KeyCode::KEY_A, 0.4f, true, true},
          {Release, KeyCode::KEY_D, 0.f, true, false}}},
        {"capital letters and other keys do nothing",
         false,
         {{Press, KeyCode::KEY_CAPITAL_A, 0.7f, false, false},
          {Press, KeyCode::KEY_SPACE, 0.7f, false, false},
          {Release, KeyCode::KEY_CAPITAL_D, 0.7f, false, false}}},
        {"a release alone stops where the character is", false, {{Release, KeyCode::KEY_A, 0.4f, false, false}}},
        {"with the shop open only releases count",
         true,
         {{Press, KeyCode::KEY_LEFT_ARROW, 0.7f, false, false},
          {Release, KeyCode::KEY_RIGHT_ARROW, 0.4f, false, false}}},
    };
    for (const auto& c : cases) {
        flags = {};
        flags.shopDialogOpen = c.shopOpen;
        walk = {};
        // Position and target differ so that stopping on the spot, 0.4, can be told from doing
        // nothing, 0.7.
        walk.position = 0.4f;
        walk.target = 0.7f;
        for (size_t i = 0; i < c.events.size(); ++i) {
            const auto& e = c.events[i];
            if (e.step == Press)
                input->keyPressed(e.key);
            else
                input->keyReleased(e.key);
            EXPECT_FLOAT_EQ(walk.target, e.target) << c.name << ", event " << i;
            EXPECT_EQ(walk.leftKeyHeld, e.left) << c.name << ", event " << i;
            EXPECT_EQ(walk.rightKeyHeld, e.right) << c.name << ", event " << i;
        }
        // Only a press that takes effect marks the walk as steered. Rows that start with a release
        // or a capital letter, or have the shop open, must leave the mark unset.
        EXPECT_EQ(walk.steeredByPlayer,
                  !c.shopOpen && c.events[0].key != KeyCode::KEY_CAPITAL_A && c.events[0].step == Press)
            << c.name;
    }
    // A dialog that takes over lets go of the keys.
    walk.leftKeyHeld = walk.rightKeyHeld = true;
    walk.holdStill();
    EXPECT_FALSE(walk.leftKeyHeld || walk.rightKeyHeld);
    EXPECT_FLOAT_EQ(walk.target, walk.position);
}

TEST_F(Input, InstalledListenersTakeRealTouchesAndKeysUntilTheInputGoes)
{
    input->install();
    // Installing again must not add a second listener, or the tap below would be recorded twice.
    input->install();
    harness.tap({600, 330});
    harness.tap({20, 330}); // in the edge band: not claimed, so no end
    ASSERT_EQ(taps.size(), 1u) << "one listener, claimed touches only";
    EXPECT_EQ(taps[0], Vec2(600, 330));
    harness.keyPressed(KeyCode::KEY_RIGHT_ARROW);
    EXPECT_TRUE(walk.rightKeyHeld);
    harness.keyReleased(KeyCode::KEY_RIGHT_ARROW);
    EXPECT_FALSE(walk.rightKeyHeld);

    // Dropping the input must also take its listeners away; one left behind would call into a
    // destroyed object on the next tap.
    input.reset();
    harness.tap({600, 330});
    harness.keyPressed(KeyCode::KEY_LEFT_ARROW);
    EXPECT_EQ(taps.size(), 1u);
    EXPECT_FALSE(walk.leftKeyHeld);
}

// At exit the director's reset drops every listener before the lobby scene and its input go; the
// input must not touch what the dispatcher freed (AddressSanitizer reports it if it does). Another
// listener keeps the dispatcher's tables in use, so a lookup of a freed listener reads it.
TEST_F(Input, ItsListenersMayBeDroppedByTheDispatcherFirst)
{
    input->install();
    scene->retain(); // the input goes with the scene that owns it, after the reset
    // Fetched while the director still runs. A node retains its dispatcher, so the retained scene
    // keeps this pointer valid after the reset.
    cocos2d::EventDispatcher* dispatcher = scene->getEventDispatcher();
    harness.endDirector();
    cocos2d::EventListener* other = dispatcher->addCustomEventListener("lobby-input-test", [](cocos2d::EventCustom*) {});
    input.reset();
    dispatcher->removeEventListener(other);
    // Balances the retain above, once the input is gone.
    scene->release();
}

} // namespace
