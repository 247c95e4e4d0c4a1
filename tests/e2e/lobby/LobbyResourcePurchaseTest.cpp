// The lobby's ways into the stamina and will prompt against the stand-in: the HUD's two pills and
// the quest router's "StaminaPurchase"; a refill bought in the prompt reaches the lobby's pills.
#include "../../client/scenes/creation/CreationFixture.h"

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "StandInServer.h"
#include "lobby/LobbyScene.h"
#include "lobby/hud/LobbyHud.h"
#include "network/realtime/GameRealtimeService.h"
#include "ui/ResourcePurchasePrompt.h"

namespace {

using creationtest::CreationTest;

// Enters a lobby with a freshly made character and finds the HUD's pills and the prompt by node
// name or label text, so the tests go through the same nodes a player touches.
class LobbyRefill : public CreationTest {
protected:
    void TearDown() override
    {
        // The realtime service is one per process, so the zone is left before the base takes the
        // scene down.
        qarn::network::GameRealtimeService::instance().leaveZone();
        CreationTest::TearDown();
    }

    // The character is made directly in the server's accounts, after the first login. The second
    // login brings a profile that contains it, and the scene is built from that. A failed scene
    // returns null, which the caller has to check.
    LobbyScene* enterLobby(const std::string& user)
    {
        const int64_t id = loggedIn(user);
        EXPECT_TRUE(
            hometest::HomeEnvironment::server()->server().accounts().createCharacter(id, "Nv" + user, "male").ok);
        bool done = false;
        qarn::network::CharacterProfile profile;
        client().login(user, "matkhau!9",
                       [&](bool ok, const qarn::network::LoginResult& result, const qarn::network::ApiError&) {
                           done = true;
                           EXPECT_TRUE(ok);
                           profile = result.profile;
                       });
        // The profile is filled in by the callback, so the answer must be in before the scene is
        // created from it.
        EXPECT_TRUE(pump([&] { return done; }));
        LobbyScene* lobby = LobbyScene::createScene(profile);
        EXPECT_NE(lobby, nullptr);
        if (!lobby)
            return nullptr;
        harness->runScene(lobby);
        harness->step();
        current = lobby;
        return lobby;
    }

    // Depth first, with the root itself included. A null root gives null, which lets calls be
    // nested: a missing pill then simply yields no touch node.
    static cocos2d::Node* find(cocos2d::Node* root, const std::string& name)
    {
        if (!root)
            return nullptr;
        if (root->getName() == name)
            return root;
        for (cocos2d::Node* child : root->getChildren())
            if (cocos2d::Node* found = find(child, name))
                return found;
        return nullptr;
    }
    // The ASSERT leaves this helper and not the test, so a caller notices a missing pill in its
    // own next check.
    void tapPill(LobbyScene* lobby, const std::string& icon)
    {
        cocos2d::Node* touch = find(find(lobby, icon), "resource-touch");
        ASSERT_NE(touch, nullptr) << icon;
        const cocos2d::Size size = touch->getContentSize();
        harness->tap(touch->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
        harness->step();
        harness->step();
    }
    // A missing pill or label gives an empty text, which can't match the "current/max" form the
    // test expects.
    static std::string pillValue(LobbyScene* lobby, const std::string& icon)
    {
        auto* label = dynamic_cast<cocos2d::Label*>(find(find(lobby, icon), qarn::lobby::LobbyHud::kResourceValueName));
        return label ? label->getString() : std::string();
    }
    // The title has no node name to go by here, so the whole subtree is searched for a label with
    // exactly this text. The prompt must not be null.
    static bool titled(cocos2d::Node* prompt, const std::string& title)
    {
        if (auto* label = dynamic_cast<cocos2d::Label*>(prompt); label && label->getString() == title)
            return true;
        for (cocos2d::Node* child : prompt->getChildren())
            if (titled(child, title))
                return true;
        return false;
    }
};

// Used here as node names for find(): each pill is looked up under the path of its icon.
constexpr const char* kStaminaPill = "/assets/imgs/img9405.bin";
constexpr const char* kWillPill = "/assets/imgs/img9406.bin";

} // namespace

TEST_F(LobbyRefill, TheStaminaPillOpensThePromptAndItsPurchaseReachesThePill)
{
    LobbyScene* lobby = enterLobby("refillpill");
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(stepUntil([&] { return lobby->enteredOnce(); }));
    // A copy, because the session's own profile changes with the purchase and the later checks
    // need the old values.
    const qarn::network::CharacterProfile before = client().session().profile;
    EXPECT_EQ(pillValue(lobby, kStaminaPill),
              std::to_string(before.staminaCurrent) + "/" + std::to_string(before.staminaMax));

    tapPill(lobby, kStaminaPill);
    cocos2d::Node* prompt = lobby->getChildByName(qarn::ui::kResourcePurchasePromptName);
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(titled(prompt, "Bổ sung thể lực"));
    auto* submit = dynamic_cast<cocos2d::MenuItem*>(find(prompt, "resource-recovery-submit"));
    ASSERT_NE(submit, nullptr);
    // activate() runs the item's callback directly, without a touch.
    submit->activate();
    ASSERT_TRUE(stepUntil([&] { return client().session().profile.diamonds == before.diamonds - 100; }));
    // The diamonds can change before the last request is done, so stamina is read once the queue
    // is idle. With 500 diamonds before, the first wait ends at 400 and this one after the
    // remaining answers.
    ASSERT_TRUE(stepUntil([&] { return !client().requestQueue().inFlight(); }));
    const int32_t stamina = client().session().profile.staminaCurrent;
    EXPECT_GT(stamina, before.staminaCurrent);
    // The maximum is the old one on purpose of the check: a refill raises the current value and
    // leaves the limit.
    EXPECT_EQ(pillValue(lobby, kStaminaPill), std::to_string(stamina) + "/" + std::to_string(before.staminaMax));
}

TEST_F(LobbyRefill, TheWillPillAndTheQuestRouterOpenTheirPrompts)
{
    LobbyScene* lobby = enterLobby("refillroute");
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(stepUntil([&] { return lobby->enteredOnce(); }));
    tapPill(lobby, kWillPill);
    cocos2d::Node* prompt = lobby->getChildByName(qarn::ui::kResourcePurchasePromptName);
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(titled(prompt, "Bổ sung ý chí"));
    // Taken away first, so that the next lookup by the same name can't return the will prompt.
    prompt->removeFromParent();

    lobby->continueQuest("StaminaPurchase", "");
    prompt = lobby->getChildByName(qarn::ui::kResourcePurchasePromptName);
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->getLocalZOrder(), 3000);
    EXPECT_TRUE(titled(prompt, "Bổ sung thể lực"));
}
