// The formation editor against the stand-in: a close with changes saves the compacted lists and
// hands back the server's profile; refusals and broken replies keep the editor and its edits; a
// second close during the animation does nothing; roster pages turned during the close read only
// the new profile.
#include "FormationFixture.h"

#include "GameServer.h"
#include "StandInServer.h"
#include "db/Database.h"

namespace qarn::petformation {
namespace {

class FormationSave : public petdetailstest::FormationTest {
protected:
    void TearDown() override
    {
        // The editor goes before the session it saves through; the base TearDown calls this again
        // and then finds editor null.
        closeEditor();
        test::standInPackage().server->admin().clearFaults();
        auto& client = network::GameApiClient::instance();
        // The queue must be empty before the session is cleared, so that no reply is still due
        // when the test ends.
        EXPECT_TRUE(pump([&] { return !client.requestQueue().inFlight(); }));
        client.clearSession(); // its link and timers go before the engine does
        FormationTest::TearDown();
    }

    server::GameServer& standIn() { return test::standInPackage().server->server(); }

    // The formation the stand-in keeps, battle then support.
    std::pair<std::vector<int64_t>, std::vector<int64_t>> stored(int64_t characterId)
    {
        std::pair<std::vector<int64_t>, std::vector<int64_t>> lists;
        standIn().database().read([&](server::db::Transaction& tx) {
            for (const char* role : {"battle", "support"}) {
                // The role picks the list and the query sorts by position, so the vectors can be
                // compared with the editor's slots in order.
                auto& list = std::string(role) == "battle" ? lists.first : lists.second;
                auto rows = tx.query("SELECT pet_id FROM formation WHERE character_id = ?1 AND role = ?2"
                                     " ORDER BY position",
                                     characterId, role);
                while (rows.next())
                    list.push_back(rows.integer(0));
            }
            return 0;
        });
        return lists;
    }

    // Runs the save and the close animation.
    bool settle()
    {
        // The reply comes first, because the close animation starts after it. With no save running
        // the condition already holds, and this just runs the animation.
        const bool replied = pump([this] { return !editor->isSaving(); });
        harness.advance(0.3f);
        return replied;
    }
};

TEST_F(FormationSave, ACloseWithChangesSavesAndHandsBackTheServersProfile)
{
    network::CharacterProfile profile = signIn();
    ASSERT_EQ(profile.pets.size(), 3u);
    ASSERT_EQ(profile.level, 3);
    const int64_t a = profile.pets[0].id;
    const int64_t b = profile.pets[1].id;
    const int64_t c = profile.pets[2].id;
    // A stray id in a closed slot is neither drawn nor sent.
    profile.formation.battlePetIds = {a, b, -3};
    ASSERT_NE(open(profile), nullptr);
    // The three ids are padded to five slots. Clearing slot 0 gives {0, b, -3, 0, 0}, and c then
    // takes the first empty slot.
    editor->clearSlot(false, 0);
    editor->selectPet(c);
    ASSERT_EQ(editor->battleSlots(), (std::vector<int64_t>{c, b, -3, 0, 0}));
    editor->dismiss();
    EXPECT_TRUE(editor->isSaving());
    editor->selectPet(a); // refused while saving
    editor->clearSlot(false, 1);
    EXPECT_EQ(editor->battleSlots(), (std::vector<int64_t>{c, b, -3, 0, 0}));
    ASSERT_TRUE(settle());
    ASSERT_EQ(closedWith.size(), 1u);
    // Compacting dropped the stray -3 and the two zeros, so five slots come back as two ids.
    EXPECT_EQ(closedWith[0].formation.battlePetIds, (std::vector<int64_t>{c, b}));
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(editor->hasChanges());
    // Read from the database itself, so a reply that merely echoed the request would not be
    // enough.
    EXPECT_EQ(stored(profile.id).first, (std::vector<int64_t>{c, b}));
}

TEST_F(FormationSave, RefusalsAndBrokenRepliesKeepTheEditorAndItsEdits)
{
    struct Case {
        const char* what;
        server::GatewayFault fault;
        std::string toast; // empty: any text
    };
    server::GatewayFault duplicate;
    duplicate.status = 409;
    duplicate.code = "PET_FORMATION_DUPLICATE_TEMPLATE";
    server::GatewayFault malformed;
    malformed.status = 200;
    // The status and the success flag both look good, but the JSON stops inside an array, so the
    // failure has to come from reading the body.
    malformed.body = std::string("{\"success\":true,\"character\":[");
    const Case cases[] = {
        {"duplicate template", duplicate, "Không thể chọn T.linh trùng nhau trong cùng một đội hình."},
        {"malformed reply", malformed, ""},
    };
    const network::CharacterProfile profile = signIn();
    ASSERT_NE(open(profile), nullptr);
    editor->clearSlot(false, 0);
    editor->selectPet(profile.pets[2].id);
    // Taken once, before the loop: the second case thus also shows that the edits outlived the
    // first failure.
    const std::vector<int64_t> edited = editor->battleSlots();
    for (const Case& c : cases) {
        test::standInPackage().server->admin().setGatewayFault("pet.formation.save", c.fault);
        editor->dismiss();
        ASSERT_TRUE(settle()) << c.what;
        EXPECT_TRUE(editor->isVisible()) << c.what;
        EXPECT_FALSE(editor->isClosing()) << c.what;
        EXPECT_EQ(editor->battleSlots(), edited) << c.what;
        EXPECT_TRUE(closedWith.empty()) << c.what;
        const qarn::test::ShownToast shown = shownToast();
        EXPECT_FALSE(shown.text.empty()) << c.what;
        // With no expected text the shown text is compared with itself, which leaves the other
        // three fields to be checked.
        EXPECT_EQ(shown, (qarn::test::ShownToast{c.toast.empty() ? shown.text : c.toast, 0, 2.6f, 0.f})) << c.what;
        // Without this the next case could read the toast of the previous one.
        clearToast();
    }
    EXPECT_EQ(stored(profile.id).first, profile.formation.battlePetIds) << "nothing was stored";
    // Closing again retries, and goes through once the fault is gone.
    test::standInPackage().server->admin().clearFaults();
    editor->dismiss();
    ASSERT_TRUE(settle());
    EXPECT_EQ(closedWith.size(), 1u);
    // The editor's lists still hold zeros for empty slots, while the table has rows for real ids,
    // hence the compacting.
    EXPECT_EQ(stored(profile.id).first, compactIds(edited));
}

TEST_F(FormationSave, ASecondCloseDuringTheAnimationDoesNothing)
{
    // This profile is not signed in and nothing is edited, so the dismiss skips the save and goes
    // straight to the animation.
    ASSERT_NE(open(profileWithPets(2, 3)), nullptr);
    editor->dismiss();
    EXPECT_TRUE(editor->isClosing());
    // Short enough to leave the animation running, so that the second dismiss lands in the middle
    // of it.
    harness.advance(0.05f);
    editor->dismiss();
    harness.advance(0.3f);
    EXPECT_EQ(closedWith.size(), 1u);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(editor->isClosing());
    EXPECT_EQ(network::GameApiClient::instance().requestQueue().inFlight(), false) << "no change: no request";
}

TEST_F(FormationSave, PagesTurnedDuringTheCloseReadTheNewProfile)
{
    network::CharacterProfile profile = signIn();
    // 35 more pets: three pages, the third built only when the second is turned to during the close.
    const auto granted = test::standInPackage().server->admin().grantPets(profile.id, 11102, 35);
    ASSERT_TRUE(granted.ok()) << granted.code;
    bool done = false;
    auto& client = network::GameApiClient::instance();
    client.refreshCharacterProfile(client.session().accountId, [&](bool ok, const auto&, const auto&) {
        EXPECT_TRUE(ok);
        done = true;
    });
    ASSERT_TRUE(pump([&] { return done; }));
    profile = client.session().profile;
    // The three pets of the sign-in and the 35 granted ones.
    ASSERT_EQ(profile.pets.size(), 38u);
    ASSERT_NE(open(profile), nullptr);
    ASSERT_EQ(editor->pageView()->getItems().size(), 3u);
    editor->clearSlot(false, 1);
    // Pages are filled as they come near: page 0 is shown and page 1 is its neighbour, while page
    // 2 exists without cards.
    ASSERT_EQ(filledPages(), (std::vector<int>{0, 1}));
    editor->dismiss();
    // settle() would also run the animation to its end; this test needs the moment between the
    // reply and the end of the close.
    ASSERT_TRUE(pump([this] { return !editor->isSaving(); }));
    ASSERT_TRUE(editor->isClosing());
    // Turning to page 1 makes page 2 a neighbour, so its cards are built after the server's
    // profile has replaced the old one.
    editor->selectPage(1);
    harness.advance(0.05f);
    EXPECT_EQ(filledPages(), (std::vector<int>{0, 1, 2}));
    const auto& pets = editor->profile().pets;
    // A card's name carries its pet's id, so a card built from anything but the current profile
    // would match no pet here.
    for (const auto& frame : editor->rosterFrames()) {
        const std::string name = frame.rosterCard->getName();
        EXPECT_TRUE(std::any_of(pets.begin(), pets.end(), [&](const network::CharacterPet& p) {
            return name == "pet-formation-card-" + std::to_string(p.id);
        })) << name;
    }
    harness.advance(0.3f);
    EXPECT_EQ(closedWith.size(), 1u);
}

} // namespace
} // namespace qarn::petformation
