// The remaining treasure hunt, duck incubator and appearance requests against the stand-in: the
// hunt state read and a treasure composed from it, a fuse of duck cards, and a borrowed look.
#include "GatewayE2eFixture.h"
#include "PayloadRecorder.h"

#include "GameServer.h"
#include "db/Database.h"

using namespace gwe2e;

namespace {

// Logs one account in with a character and puts a recorder on the client's transport, so a test
// can compare three views of a request: the JSON sent, the reply with the profile committed to the
// session, and the rows in the server's database. Each test sends through `client`, waits in
// `pump` until the callback sets `done`, then checks what came back. Items from `give` are granted
// at the server, so tests call `refresh` before they rely on the session's profile.
class TreasureHuntAndLookE2e : public E2eTest {
protected:
    void SetUp() override
    {
        E2eTest::SetUp();
        account = enterWithCharacter();
        ASSERT_GT(account, 0);
        // Built around the transport in use at this point and installed only afterwards, so the
        // login above is not recorded.
        recorder = std::make_shared<PayloadRecorder>(GatewayTransport::current());
        GatewayTransport::install(recorder);
    }
    void TearDown() override
    {
        // The base fixture's own transport goes back first, so its teardown no longer passes
        // through this test's recorder.
        GatewayTransport::install(transport);
        E2eTest::TearDown();
    }

    void give(int32_t templateId, int32_t quantity)
    {
        grantCharacterOf(
            account, [&](auto& admin, int64_t character) { return admin.grantItems(character, templateId, quantity); });
    }
    // Adds up every stack of the template in the character's rows. No rows count as 0 through
    // COALESCE; -1 is left for a query that gives no value, so it can't pass for an empty bag.
    int64_t held(int32_t templateId)
    {
        const int64_t id = account;
        return E2eEnvironment::server()->server().database().read([&](qarn::server::db::Transaction& tx) {
            return tx
                .integer("SELECT COALESCE(SUM(quantity), 0) FROM items WHERE template_id = ?2 AND character_id ="
                         " (SELECT id FROM characters WHERE account_id = ?1)",
                         id, templateId)
                .value_or(-1);
        });
    }
    void refresh()
    {
        bool done = false;
        client->refreshCharacterProfile(account, [&](bool ok, const CharacterProfile&, const ApiError& e) {
            EXPECT_TRUE(ok) << e.code;
            done = true;
        });
        // A fatal assertion leaves only this helper: after a timeout the test itself runs on,
        // already marked as failed.
        ASSERT_TRUE(pump([&] { return done; }));
    }
    // Leaves the JSON object open: the caller appends its fields and the closing brace. Payloads
    // are compared as whole strings, so the order of the fields counts.
    std::string base() const
    {
        return "{\"accountId\":" + std::to_string(account) + ",\"accessToken\":\"" + client->session().accessToken +
            "\"";
    }
    // A reference into the live session, which later replies change. Copy a value out before a
    // request if it is to be compared afterwards.
    const CharacterProfile& committed() const { return client->session().profile; }

    int64_t account = 0;
    std::shared_ptr<PayloadRecorder> recorder;
};

TEST_F(TreasureHuntAndLookE2e, TheHuntStateReadsAndATreasureIsComposedFromIt)
{
    // One of each fragment guarantees that the treasure can be composed at least once, whatever
    // the character started with.
    for (int32_t fragment : {370801, 370802, 370803})
        give(fragment, 1);
    bool done = false, ok = false;
    ApiError error;
    TreasureHuntState state;
    client->getTreasureHuntState(account, [&](bool r, const TreasureHuntState& s, const ApiError& e) {
        ok = r;
        state = s;
        error = e;
        done = true;
    });
    ASSERT_TRUE(pump([&] { return done; }));
    ASSERT_TRUE(ok) << error.message;
    EXPECT_EQ(recorder->last("treasure-hunt.state"), base() + "}");
    const TreasureHuntArtifact* artifact = nullptr;
    for (const TreasureHuntArtifact& a : state.artifacts) {
        if (a.templateId == 3708)
            artifact = &a;
    }
    ASSERT_NE(artifact, nullptr);
    ASSERT_EQ(artifact->fragments.size(), 3u);
    // The starting character may hold some already; the state shows what the rows hold.
    int64_t before = 0;
    for (const TreasureHuntFragment& f : artifact->fragments) {
        EXPECT_EQ(f.quantity, held(f.templateId)) << f.templateId;
        before += f.quantity;
    }
    // A copy, because `artifact` points into `state`, which the compose callback overwrites. The
    // copy also keeps the old counts for the stale request at the end.
    const std::vector<TreasureHuntFragment> fragments = artifact->fragments;
    const int64_t treasures = held(3708);

    refresh();
    done = false;
    client->composeTreasure(account, 3708, fragments, [&](bool r, const TreasureHuntState& s, const ApiError& e) {
        ok = r;
        state = s;
        error = e;
        done = true;
    });
    ASSERT_TRUE(pump([&] { return done; }));
    ASSERT_TRUE(ok) << error.code << error.message;
    // The request repeats each fragment's count and name exactly as the state gave them. The
    // separator is empty for the first entry and a comma for the later ones.
    std::string expected = base() + ",\"treasureTemplateId\":3708,\"expectedFragments\":[";
    for (size_t i = 0; i < fragments.size(); ++i)
        expected += std::string(i ? "," : "") + "{\"templateId\":" + std::to_string(fragments[i].templateId) +
            ",\"quantity\":" + std::to_string(fragments[i].quantity) + ",\"name\":\"" + fragments[i].name + "\"}";
    EXPECT_EQ(recorder->last("treasure-fragment.compose"), expected + "]}");
    EXPECT_EQ(held(3708), treasures + 1);
    for (const TreasureHuntFragment& f : fragments)
        EXPECT_EQ(held(f.templateId), f.quantity - 1);
    // Gives -1 when the treasure is missing from the state. Since `before` is at least 3, the
    // expected `before - 3` is never negative and a missing treasure can't match it.
    auto fragmentsLeft = [](const TreasureHuntState& s) {
        int64_t left = -1;
        for (const TreasureHuntArtifact& a : s.artifacts) {
            if (a.templateId != 3708)
                continue;
            left = 0;
            for (const TreasureHuntFragment& f : a.fragments)
                left += f.quantity;
        }
        return left;
    };
    // One of each of the three fragments is spent: counts of 1, 2 and 1 make `before` 4 and leave
    // 1.
    EXPECT_EQ(fragmentsLeft(state), before - 3);
    EXPECT_EQ(fragmentsLeft(committed().treasureHuntState), before - 3) << "the reply's character was committed";

    // The counts sent are the old ones now: composing again is refused as stale.
    done = false;
    client->composeTreasure(account, 3708, fragments, [&](bool r, const TreasureHuntState&, const ApiError& e) {
        ok = r;
        error = e;
        done = true;
    });
    ASSERT_TRUE(pump([&] { return done; }));
    EXPECT_FALSE(ok);
    EXPECT_EQ(error.code, "TREASURE_FRAGMENT_STATE_CHANGED");
    EXPECT_EQ(held(3708), treasures + 1);
}

TEST_F(TreasureHuntAndLookE2e, SixDuckCardsFuseIntoOneOfTheNextRank)
{
    // Exactly enough for one fuse, so the same request can be sent again below with no cards left.
    give(10000, 6);
    refresh();
    // Read after the refresh and copied, so that the difference below is the fuse's cost alone.
    const int64_t coins = committed().coins;
    bool done = false, ok = false;
    ApiError error;
    DuckIncubatorMutationResult result;
    client->fuseDuckCards(account, 10000, [&](bool r, const DuckIncubatorMutationResult& m, const ApiError& e) {
        ok = r;
        result = m;
        error = e;
        done = true;
    });
    ASSERT_TRUE(pump([&] { return done; }));
    ASSERT_TRUE(ok) << error.code << error.message;
    EXPECT_EQ(result.operation, "fuse");
    EXPECT_EQ(result.rewardItemTemplateId, 20000);
    EXPECT_EQ(result.rewardQuantity, 1);
    EXPECT_EQ(held(10000), 0);
    EXPECT_EQ(held(20000), 1);
    EXPECT_EQ(committed().coins, coins - 5000);

    // Nothing left to fuse.
    done = false;
    client->fuseDuckCards(account, 10000, [&](bool r, const DuckIncubatorMutationResult&, const ApiError& e) {
        ok = r;
        error = e;
        done = true;
    });
    ASSERT_TRUE(pump([&] { return done; }));
    // `ok` is still true from the first fuse, so this holds only if the second reply really came
    // back as a refusal.
    EXPECT_FALSE(ok);
    EXPECT_FALSE(error.code.empty());
    EXPECT_EQ(held(20000), 1);
}

TEST_F(TreasureHuntAndLookE2e, APetOfTheCollectionLendsItsLookAndTheOwnLookComesBack)
{
    bool done = false, ok = false;
    ApiError error;
    CharacterAppearanceOptions options;
    client->getCharacterAppearanceOptions(account, [&](bool r, const CharacterAppearanceOptions& o, const ApiError& e) {
        ok = r;
        options = o;
        error = e;
        done = true;
    });
    ASSERT_TRUE(pump([&] { return done; }));
    ASSERT_TRUE(ok) << error.code << error.message;
    EXPECT_EQ(options.originalArmatureId, 2) << "the fixture's characters are female";
    ASSERT_FALSE(options.options.empty());
    // Copied whole because the entry ties the pet that is sent to the look expected back.
    const CharacterAppearanceOption borrowed = options.options.front();
    give(1054, 2); // one transformation card per change

    CharacterProfile profile;
    // Clears `done` before each request; otherwise `pump` would return at once on the previous
    // reply. Its assertion leaves only the lambda, so after a timeout `ok`, `profile` and `error`
    // still hold the previous change.
    auto change = [&](int32_t templateId) {
        done = false;
        client->changeCharacterAppearance(account, templateId,
                                          [&](bool r, const CharacterProfile& p, const ApiError& e) {
                                              ok = r;
                                              profile = p;
                                              error = e;
                                              done = true;
                                          });
        ASSERT_TRUE(pump([&] { return done; }));
    };
    change(borrowed.petTemplateId);
    ASSERT_TRUE(ok) << error.code << error.message;
    EXPECT_EQ(profile.armatureId, borrowed.armatureId);
    EXPECT_EQ(committed().armatureId, borrowed.armatureId);
    // Template 0 names no pet and asks for the character's own look, armature 2 as read from the
    // options above.
    change(0);
    ASSERT_TRUE(ok) << error.code;
    EXPECT_EQ(committed().armatureId, 2);
    // A pet the character never owned lends nothing.
    change(52432);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error.code, "INVALID_OPTIONS");
    // The refused change leaves the committed look as the previous change set it.
    EXPECT_EQ(committed().armatureId, 2);
}

} // namespace
