// A breakthrough over a running lobby, against the stand-in: the dialog on a pet the stand-in has
// made ready breaks it through, and the upgrade overlay that follows (as the pet dialog opens it)
// shows the new level and the stats of the stand-in's reply.
#include "../../client/scenes/creation/CreationFixture.h"

#include "GameServer.h"
#include "StandInServer.h"
#include "base/ccUtils.h"
#include "db/Database.h"
#include "features/pet-details/PetBreakthroughDialog.h"
#include "features/pet-details/PetEnhancementPreview.h"
#include "lobby/LobbyScene.h"
#include "network/realtime/GameRealtimeService.h"
#include "ui/KernalNumber.h"

namespace {

using creationtest::CreationTest;
using qarn::network::CharacterPet;
using qarn::network::CharacterProfile;

// Runs the whole way of a breakthrough over a lobby: pet made ready in the database, dialog,
// reply, overlay. The fixture keeps the overlay so that it can still be examined after it has left
// the scene.
class BreakthroughFromLobby : public CreationTest {
protected:
    void TearDown() override
    {
        // Balances the retain() in the test's callback. The pointer stays null if that callback
        // never got as far as creating the overlay.
        if (overlay)
            overlay->release();
        qarn::network::GameRealtimeService::instance().leaveZone();
        CreationTest::TearDown();
    }

    // findChild() looks at descendants only, so the node itself is compared first.
    static cocos2d::Node* find(cocos2d::Node* node, const std::string& name)
    {
        return node && node->getName() == name ? node : cocos2d::utils::findChild(node, name);
    }

    // The missing label's name is part of the result, so a failed comparison tells which one was
    // not found.
    static std::string labelText(cocos2d::Node* root, const std::string& name)
    {
        auto* label = dynamic_cast<cocos2d::Label*>(find(root, name));
        return label ? label->getString() : "<none: " + name + ">";
    }

    void tap(cocos2d::Node* node)
    {
        ASSERT_NE(node, nullptr);
        const cocos2d::Size size = node->getContentSize();
        harness->tap(node->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
        harness->step(1.0f / 60.0f);
    }

    // Returns a pointer into the profile's own list, valid only until that profile is assigned or
    // its pets change; null if the pet is not there.
    static const CharacterPet* petOf(const CharacterProfile& profile, int64_t id)
    {
        for (const CharacterPet& pet : profile.pets)
            if (pet.id == id)
                return &pet;
        return nullptr;
    }

    qarn::pet::PetEnhancementPreview* overlay = nullptr;
};

TEST_F(BreakthroughFromLobby, BreaksAReadyPetThroughAndShowsTheResult)
{
    const int64_t account = loggedIn("growthwalk");
    auto& server = hometest::HomeEnvironment::server()->server();
    ASSERT_TRUE(server.accounts().createCharacter(account, "Nvgrowth", "female").ok);
    bool done = false;
    CharacterProfile profile;
    client().login("growthwalk", "matkhau!9", [&](bool ok, const qarn::network::LoginResult& result, const auto&) {
        done = true;
        EXPECT_TRUE(ok);
        profile = result.profile;
    });
    ASSERT_TRUE(pump([&] { return done; }));
    LobbyScene* lobby = LobbyScene::createScene(profile);
    ASSERT_NE(lobby, nullptr);
    harness->runScene(lobby);
    harness->step();

    // The stand-in makes a rank 7 pet ready for its first breakthrough, with its coins and materials.
    const int64_t petId = server.database().write([&](qarn::server::db::Transaction& tx) {
        tx.exec("INSERT INTO pets (character_id, template_id, level, ascension_level, star_level, created_at)"
                " VALUES (?1, 51230, 20, 5, 1, 0)",
                profile.id);
        return tx.lastInsertId();
    });
    auto& admin = hometest::HomeEnvironment::server()->admin();
    ASSERT_TRUE(admin.grantCurrency(profile.id, "coins", 10000, true).ok());
    ASSERT_TRUE(admin.grantItems(profile.id, 1082, 2).ok());
    // Still true from the login; without the reset the pump below would return before the refresh
    // was answered.
    done = false;
    // The pet, coins and items were written on the server's side, so the client's profile lacks
    // them until it is fetched again.
    client().refreshCharacterProfile(account, [&](bool ok, const CharacterProfile& p, const auto&) {
        EXPECT_TRUE(ok);
        profile = p;
        done = true;
    });
    ASSERT_TRUE(pump([&] { return done; }));
    const CharacterPet* ready = petOf(profile, petId);
    ASSERT_NE(ready, nullptr);
    // A copy, since `ready` points into a profile and the overlay needs the pet's old state.
    const CharacterPet before = *ready;

    // As the pet dialog does: the overlay in Breakthrough mode from the pet before and after.
    int completions = 0;
    CharacterPet after;
    auto* dialog = qarn::pet::PetBreakthroughDialog::create(
        profile, before,
        [&](const CharacterProfile& updated) {
            const CharacterPet* raised = petOf(updated, petId);
            // An ASSERT in here leaves just the callback. The overlay then stays null, and the
            // wait after the tap fails the test.
            ASSERT_NE(raised, nullptr);
            after = *raised;
            overlay = qarn::pet::PetEnhancementPreview::create(
                before, after, qarn::pet::PetEnhancementPreview::Mode::Breakthrough, nullptr, [&] { ++completions; },
                nullptr);
            ASSERT_NE(overlay, nullptr);
            // Keeps the overlay alive once it removes itself from the lobby; the last check still
            // reads its parent. TearDown() releases it.
            overlay->retain();
            // Above the dialog, which is added at 100.
            lobby->addChild(overlay, 200);
        },
        nullptr);
    ASSERT_NE(dialog, nullptr);
    lobby->addChild(dialog, 100);
    dialog->present();
    harness->step(0.3f);
    EXPECT_EQ(labelText(dialog, "breakthrough-stat"), "Công:");
    tap(find(dialog, "breakthrough-upgrade"));
    // Two conditions, because the overlay exists as soon as the reply is handled, while the
    // counter moves when the overlay reports completion.
    ASSERT_TRUE(stepUntil([&] { return overlay != nullptr && completions > 0; }));
    EXPECT_EQ(lobby->getChildByName(qarn::pet::PetBreakthroughDialog::kNodeName), nullptr);

    EXPECT_EQ(after.info.dotPha, 1);
    EXPECT_GT(after.info.attack, before.info.attack) << "the first step raises attack";
    // The suffix is a KernalNumber and not a Label, so labelText() can't read it. Its "+1" matches
    // the dotPha of 1 checked above.
    auto* level = dynamic_cast<qarn::ui::KernalNumber*>(find(overlay, "pet-result-suffix"));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->text(), "+1");
    harness->step(1.0f);
    // Row 1 holds attack and row 0 hit points. Both are compared with the reply's values in the
    // same grouped form, not with fixed numbers.
    EXPECT_EQ(labelText(overlay, "pet-result-stat-1"), qarn::pet::preview::groupThousands(after.info.attack));
    EXPECT_EQ(labelText(overlay, "pet-result-stat-0"), qarn::pet::preview::groupThousands(after.info.hp));
    tap(find(overlay, "pet-result-close"));
    harness->step(0.2f);
    harness->step();
    // Closed means detached from the lobby; the object itself is still there through the fixture's
    // reference.
    EXPECT_EQ(overlay->getParent(), nullptr);
}

} // namespace
