// The mutations whose reply carries the character: pet growth, every equipment mode, the item sale,
// the reset, the refill purchase and the storage expansion. One table gives each operation's exact
// payload and the policy that answers a reply whose character cannot be read.
#include "GrowthRequestsFixture.h"

using namespace gwtest;

namespace {

// What happens after a 200 reply whose character cannot be read. Commit fails at once and asks
// nothing more. Refresh requests the profile and answers with that request's outcome. Reconcile
// also requests it, but marks the sync as pending and takes success from the mutation's own reply.
enum class Policy { Commit, Refresh, Reconcile };

// One row of the table that every test here loops over, so a new operation gets all the checks by
// adding a row.
struct Operation {
    // Goes into the trace, because a failure inside the loop would otherwise not tell which
    // operation caused it.
    const char* name;
    // Many rows share pet.equipment.equip and are told apart by the mode in the payload.
    const char* address;
    // Compared as a whole string, so the order of the members matters as much as their values.
    std::string payload;
    std::vector<const char*> absent; // keys the payload must not carry
    // Read only by the two tests about an unreadable character; the payload, commit and refusal
    // tests treat all rows alike.
    Policy policy;
    // Calls the operation with fixed arguments that mirror the payload of the same row, so a
    // change to one needs the matching change to the other.
    std::function<void(GameApiClient&, ProfileCallback)> send;
};

// Lets a row write its materials inline: the braced list is copied into a vector that the call can
// take as an argument.
std::vector<EquipmentEnchantMaterial> materials(std::initializer_list<EquipmentEnchantMaterial> list) { return list; }

// Builds the table on the first call and returns the same one afterwards, so references into it
// stay valid across tests.
const std::vector<Operation>& operations()
{
    // The opening shared by rows whose payload starts with the account and then the token; each
    // such row adds its own members and the closing brace. The pet growth rows carry no token, and
    // the refill and storage rows carry it last, so those spell out their payload in full.
    static const std::string head = "{\"accountId\":42,\"accessToken\":\"tok-1\",";
    static const std::vector<Operation> all = {
        {"formation",
         "pet.formation.save",
         "{\"accountId\":42,\"battlePetIds\":[11,12],\"supportPetIds\":[]}",
         {"accessToken"},
         Policy::Commit,
         [](GameApiClient& c, ProfileCallback cb) {
             // The first list becomes battlePetIds and the second supportPetIds. The empty one
             // must still appear as [].
             c.savePetFormation(42, {11, 12}, {}, cb);
         }},
        {"ascend",
         "pet.ascend",
         "{\"accountId\":42,\"petId\":11,\"expectedAscensionLevel\":3}",
         {"accessToken"},
         Policy::Reconcile,
         [](GameApiClient& c, ProfileCallback cb) { c.ascendPet(42, 11, 3, cb); }},
        {"star",
         "pet.star",
         "{\"accountId\":42,\"petId\":11,\"expectedStarLevel\":2}",
         {"accessToken"},
         Policy::Reconcile,
         [](GameApiClient& c, ProfileCallback cb) { c.starPet(42, 11, 2, cb); }},
        {"breakthrough",
         "pet.breakthrough",
         "{\"accountId\":42,\"petId\":11,\"expectedBreakthroughLevel\":1}",
         {"accessToken"},
         Policy::Refresh,
         [](GameApiClient& c, ProfileCallback cb) { c.breakthroughPet(42, 11, 1, cb); }},
        {"title",
         "pet.title-ascension",
         "{\"accountId\":42,\"petId\":11,\"expectedTitleLevel\":0}",
         {"accessToken"},
         Policy::Reconcile,
         [](GameApiClient& c, ProfileCallback cb) { c.ascendPetTitle(42, 11, 0, cb); }},
        {"fate",
         "pet.fate.activate",
         "{\"accountId\":42,\"petId\":11,\"fateId\":4}",
         {"accessToken"},
         Policy::Refresh,
         [](GameApiClient& c, ProfileCallback cb) { c.activatePetFate(42, 11, 4, cb); }},
        {"equip single",
         "pet.equipment.equip",
         head +
             "\"petId\":11,\"slot\":2,\"templateId\":1201,\"itemId\":501,\"expectedPetId\":12,\"mode\":\"single\","
             "\"expectedLevel\":0}",
         {"socketIndex", "materials"},
         Policy::Refresh,
         [](GameApiClient& c, ProfileCallback cb) { c.equipPet(42, 11, 2, 1201, 501, 12, cb, "single", 0); }},
        {"equip remove",
         "pet.equipment.equip",
         head +
             "\"petId\":11,\"slot\":2,\"templateId\":1201,\"itemId\":501,\"expectedPetId\":11,\"mode\":\"remove\","
             "\"expectedLevel\":0}",
         {"socketIndex", "materials"},
         Policy::Refresh,
         [](GameApiClient& c, ProfileCallback cb) { c.equipPet(42, 11, 2, 1201, 501, 11, cb, "remove", 0); }},
        {"equip all, a pet id past 32 bits",
         "pet.equipment.equip",
         head +
             "\"petId\":5000000000,\"slot\":0,\"templateId\":0,\"itemId\":0,\"expectedPetId\":0,\"mode\":\"equipAll\","
             "\"expectedLevel\":0}",
         {"socketIndex", "materials"},
         Policy::Refresh,
         [](GameApiClient& c, ProfileCallback cb) { c.equipPet(42, 5000000000, 0, 0, 0, 0, cb, "equipAll", 0); }},
        {"remove all",
         "pet.equipment.equip",
         head +
             "\"petId\":11,\"slot\":0,\"templateId\":0,\"itemId\":0,\"expectedPetId\":0,\"mode\":\"removeAll\","
             "\"expectedLevel\":0}",
         {"socketIndex", "materials"},
         Policy::Refresh,
         [](GameApiClient& c, ProfileCallback cb) { c.equipPet(42, 11, 0, 0, 0, 0, cb, "removeAll", 0); }},
        {"upgrade",
         "pet.equipment.equip",
         head +
             "\"petId\":0,\"slot\":0,\"templateId\":1201,\"itemId\":501,\"expectedPetId\":0,\"mode\":\"upgrade\","
             "\"expectedLevel\":3}",
         {"socketIndex", "materials"},
         Policy::Refresh,
         [](GameApiClient& c, ProfileCallback cb) { c.equipPet(42, 0, 0, 1201, 501, 0, cb, "upgrade", 3); }},
        {"upgrade auto",
         "pet.equipment.equip",
         head +
             "\"petId\":0,\"slot\":0,\"templateId\":1201,\"itemId\":501,\"expectedPetId\":0,"
             "\"mode\":\"upgradeAuto\",\"expectedLevel\":3}",
         {"socketIndex", "materials"},
         Policy::Refresh,
         [](GameApiClient& c, ProfileCallback cb) { c.equipPet(42, 0, 0, 1201, 501, 0, cb, "upgradeAuto", 3); }},
        {"socket",
         "pet.equipment.equip",
         head +
             "\"petId\":0,\"slot\":0,\"templateId\":1201,\"itemId\":501,\"expectedPetId\":11,\"mode\":\"socket\","
             "\"expectedLevel\":0,\"socketIndex\":1,\"gemTemplateId\":6101}",
         {"expectedNangSao", "materials", "activationItemId"},
         Policy::Refresh,
         [](GameApiClient& c, ProfileCallback cb) { c.socketEquipment(42, 1201, 501, 11, 1, 6101, cb); }},
        {"unsocket",
         "pet.equipment.equip",
         head +
             "\"petId\":0,\"slot\":0,\"templateId\":1201,\"itemId\":501,\"expectedPetId\":11,\"mode\":\"unsocket\","
             "\"expectedLevel\":0,\"socketIndex\":0,\"gemTemplateId\":6301}",
         {"expectedNangSao", "materials", "activationItemId"},
         Policy::Refresh,
         [](GameApiClient& c, ProfileCallback cb) { c.unsocketEquipment(42, 1201, 501, 11, 0, 6301, cb); }},
        {"enchant",
         "pet.equipment.equip",
         head +
             "\"petId\":0,\"slot\":0,\"templateId\":1101,\"itemId\":500,\"expectedPetId\":11,\"mode\":\"enchant\","
             "\"expectedLevel\":0,\"socketIndex\":0,\"gemTemplateId\":0,\"expectedNangSao\":2,\"expectedExp\":40,"
             "\"activationItemId\":0,\"materials\":[{\"bagType\":\"props\",\"itemId\":900,\"templateId\":1084,"
             "\"quantity\":3},{\"bagType\":\"equipment\",\"itemId\":502,\"templateId\":3101,\"quantity\":1}]}",
         {"expectedLevelExp", "attempts"},
         Policy::Reconcile,
         [](GameApiClient& c, ProfileCallback cb) {
             // After the account come template 1101, item 500, expected pet 11, expectedNangSao 2
             // and expectedExp 40. The 0 after the materials is activationItemId, which the
             // payload places before them. Each material is given as bag, item, template and
             // quantity, so 900 is the item and 1084 the template.
             c.enchantEquipment(42, 1101, 500, 11, 2, 40, "enchant",
                                materials({{"props", 900, 1084, 3}, {"equipment", 502, 3101, 1}}), 0, cb);
         }},
        {"enchant instant",
         "pet.equipment.equip",
         head +
             "\"petId\":0,\"slot\":0,\"templateId\":1101,\"itemId\":500,\"expectedPetId\":0,"
             "\"mode\":\"enchantInstant\",\"expectedLevel\":0,\"socketIndex\":0,\"gemTemplateId\":0,"
             "\"expectedNangSao\":1,\"expectedExp\":5000000000,\"activationItemId\":0,\"materials\":[]}",
         {"expectedLevelExp", "attempts"},
         Policy::Reconcile,
         [](GameApiClient& c, ProfileCallback cb) {
             // 5000000000 does not fit in 32 bits, so expectedExp has to stay 64 bits wide all the
             // way to the payload. The empty material list is still written as [].
             c.enchantEquipment(42, 1101, 500, 0, 1, 5000000000, "enchantInstant", {}, 0, cb);
         }},
        {"enchant activate",
         "pet.equipment.equip",
         head +
             "\"petId\":0,\"slot\":0,\"templateId\":1101,\"itemId\":500,\"expectedPetId\":0,"
             "\"mode\":\"enchantActivate\",\"expectedLevel\":0,\"socketIndex\":0,\"gemTemplateId\":0,"
             "\"expectedNangSao\":5,\"expectedExp\":0,\"activationItemId\":503,\"materials\":[]}",
         {"expectedLevelExp", "attempts"},
         Policy::Reconcile,
         [](GameApiClient& c, ProfileCallback cb) {
             // The counterpart of the rows above: no materials and an expectedExp of 0, but 503 as
             // activationItemId.
             c.enchantEquipment(42, 1101, 500, 0, 5, 0, "enchantActivate", {}, 503, cb);
         }},
        {"treasure enhance",
         "pet.equipment.equip",
         head +
             "\"petId\":0,\"slot\":0,\"templateId\":3708,\"itemId\":601,\"expectedPetId\":11,"
             "\"mode\":\"treasureEnhance\",\"expectedLevel\":4,\"expectedLevelExp\":150,\"materials\":"
             "[{\"bagType\":\"treasure\",\"itemId\":602,\"templateId\":3808,\"quantity\":1}]}",
         {"socketIndex", "gemTemplateId", "expectedNangSao", "expectedExp", "activationItemId", "attempts"},
         Policy::Refresh,
         [](GameApiClient& c, ProfileCallback cb) {
             // No mode is passed, so the client supplies treasureEnhance itself. Here 4 and 150
             // become expectedLevel and expectedLevelExp, not the expectedNangSao and expectedExp
             // that the enchant and training rows use.
             c.enhanceTreasure(42, 3708, 601, 11, 4, 150, materials({{"treasure", 602, 3808, 1}}), cb);
         }},
        {"treasure train",
         "pet.equipment.equip",
         head +
             "\"petId\":0,\"slot\":0,\"templateId\":3708,\"itemId\":601,\"expectedPetId\":11,"
             "\"mode\":\"treasureTrain\",\"expectedLevel\":0,\"expectedNangSao\":1,\"expectedExp\":60,"
             "\"activationItemId\":0,\"attempts\":5}",
         {"socketIndex", "gemTemplateId", "expectedLevelExp", "materials"},
         Policy::Refresh,
         [](GameApiClient& c, ProfileCallback cb) {
             // The arguments after the mode are attempts, then activationItemId, while the payload
             // writes them the other way round. With 5 and 0, a swap would show up as
             // "activationItemId":5.
             c.trainTreasure(42, 3708, 601, 11, 1, 60, "treasureTrain", 5, 0, cb);
         }},
        {"treasure train level-up",
         "pet.equipment.equip",
         head +
             "\"petId\":0,\"slot\":0,\"templateId\":3708,\"itemId\":601,\"expectedPetId\":11,"
             "\"mode\":\"treasureTrainLevelUp\",\"expectedLevel\":0,\"expectedNangSao\":2,\"expectedExp\":300,"
             "\"activationItemId\":603,\"attempts\":0}",
         {"socketIndex", "gemTemplateId", "expectedLevelExp", "materials"},
         Policy::Refresh,
         [](GameApiClient& c, ProfileCallback cb) {
             // Mirrors the row above with 0 attempts and activation item 603, so both members are
             // seen with a value other than zero across the two rows.
             c.trainTreasure(42, 3708, 601, 11, 2, 300, "treasureTrainLevelUp", 0, 603, cb);
         }},
        {"equipment sale",
         "pet.equipment.equip",
         head +
             "\"petId\":0,\"slot\":0,\"templateId\":0,\"itemId\":0,\"expectedPetId\":0,\"mode\":\"sellEquipment\","
             "\"expectedLevel\":0,\"socketIndex\":0,\"gemTemplateId\":0,\"expectedNangSao\":0,\"expectedExp\":0,"
             "\"activationItemId\":0,\"materials\":[{\"bagType\":\"equipment\",\"itemId\":504,\"templateId\":3101,"
             "\"quantity\":1},{\"bagType\":\"equipment\",\"itemId\":505,\"templateId\":3102,\"quantity\":1},"
             "{\"bagType\":\"treasure\",\"itemId\":606,\"templateId\":3808,\"quantity\":1}]}",
         {"expectedLevelExp", "attempts"},
         Policy::Reconcile,
         [](GameApiClient& c, ProfileCallback cb) {
             // The goods travel only in materials, and one sale may mix equipment with treasure.
             // The members that name a single item are still sent, all as 0.
             c.sellEquipment(
                 42, materials({{"equipment", 504, 3101, 1}, {"equipment", 505, 3102, 1}, {"treasure", 606, 3808, 1}}),
                 cb);
         }},
        {"item sale",
         "item.sell",
         head +
             "\"bagType\":\"props\",\"itemTemplateId\":1055,\"itemId\":77,\"quantity\":2,"
             "\"expectedQuantity\":5000000000}",
         {},
         Policy::Reconcile,
         [](GameApiClient& c, ProfileCallback cb) { c.sellInventoryItem(42, "props", 1055, 77, 2, 5000000000, cb); }},
        {"reset",
         "refresh.execute",
         head + "\"kind\":\"equipment\",\"instanceId\":501,\"templateId\":1201,\"previewToken\":\"t\\\"k\"}",
         {},
         Policy::Refresh,
         [](GameApiClient& c, ProfileCallback cb) { c.executeRefresh(42, "equipment", 501, 1201, "t\"k", cb); }},
        {"refill",
         "character.resource.purchase",
         "{\"accountId\":42,\"resource\":\"Stamina\",\"accessToken\":\"tok-1\"}",
         {},
         Policy::Refresh,
         [](GameApiClient& c, ProfileCallback cb) { c.purchaseCharacterResource(42, "Stamina", cb); }},
        {"storage",
         "storage.expand",
         "{\"accountId\":42,\"storageType\":\"treasure\",\"accessToken\":\"tok-1\"}",
         {},
         Policy::Refresh,
         [](GameApiClient& c, ProfileCallback cb) { c.expandStorage(42, "treasure", cb); }},
    };
    return all;
}

using ProfileMutations = ClientTest;

// Compares address and payload as posted, without looking at what the caller is told.
TEST_F(ProfileMutations, EachOperationSendsItsExactPayload)
{
    // One login serves the whole loop, because the refusal that ends each pass leaves the session
    // as it was.
    loginAs(42, "tok-1", characterJson({}));
    for (const Operation& op : operations()) {
        SCOPED_TRACE(op.name);
        // The null callback also shows that an operation can be sent, and its refusal handled,
        // with nobody listening.
        op.send(*client, nullptr);
        // An operation that posted nothing would leave the previous pass's answered request at the
        // back, and the checks below would compare against the wrong one.
        ASSERT_FALSE(transport->posted.back().answered);
        EXPECT_EQ(transport->posted.back().address(), op.address);
        EXPECT_EQ(transport->posted.back().payload(), op.payload);
        // The key is searched for with both its quotes, so a longer key that merely contains the
        // name does not count. The search runs on the table's payload, which the check above ties
        // to the one sent.
        for (const char* key : op.absent)
            EXPECT_EQ(op.payload.find(std::string("\"") + key + "\""), std::string::npos) << key;
        // Answers with a refusal so that the pass ends without a commit or a follow-up refresh,
        // leaving no open request for the next one.
        transport->replyNext(409, "{\"code\":\"IGNORED\"}");
    }
}

// Callers may read the session inside their callback, so the new profile has to be in place before
// the callback runs.
TEST_F(ProfileMutations, AReadableCharacterIsCommittedBeforeTheCallerHearsOfIt)
{
    for (const Operation& op : operations()) {
        SCOPED_TRACE(op.name);
        // Logs in for every operation, so that each starts from the default character and not from
        // the level 21 the previous pass committed.
        loginAs(42, "tok-1", characterJson({}));
        int levelSeenByCaller = 0;
        ProfileAnswers answers;
        op.send(*client, [&](bool ok, const CharacterProfile& p, const ApiError& e) {
            // The session is read inside the callback on purpose: after replyNext it would show 21
            // even if the commit had come second.
            levelSeenByCaller = client->session().profile.level;
            // Passes the answer on to the recorder, so the number of calls and their contents can
            // be checked below.
            answers.callback()(ok, p, e);
        });
        transport->replyNext(200, replyWithCharacter(21));
        // Asserts exactly one answer before last() is used, since a callback that ran twice is as
        // wrong as one that never ran.
        ASSERT_EQ(answers.seen.size(), 1u);
        EXPECT_TRUE(answers.last().ok);
        EXPECT_TRUE(answers.last().error.empty());
        EXPECT_EQ(answers.last().profile.level, 21);
        EXPECT_EQ(levelSeenByCaller, 21);
        EXPECT_EQ(transport->unanswered(), 0u) << "nothing else is asked";
    }
}

// A refusal is final whatever the policy: the error is handed on with its status, code and missing
// items, and no refresh follows.
TEST_F(ProfileMutations, AServerRefusalReachesTheCallerUnchanged)
{
    loginAs(42, "tok-1", characterJson({}));
    for (const Operation& op : operations()) {
        SCOPED_TRACE(op.name);
        ProfileAnswers answers;
        op.send(*client, answers.callback());
        transport->replyNext(409,
                             "{\"code\":\"INSUFFICIENT_COINS\",\"missing\":[{\"kind\":\"Coin\",\"templateId\":0,"
                             "\"missingQuantity\":500}]}");
        ASSERT_EQ(answers.seen.size(), 1u);
        EXPECT_FALSE(answers.last().ok);
        EXPECT_EQ(answers.last().error.httpStatus, 409);
        EXPECT_EQ(answers.last().error.code, "INSUFFICIENT_COINS");
        ASSERT_EQ(answers.last().error.missing.size(), 1u);
        // The caller gets an empty profile with id 0, not a copy of the session's character.
        EXPECT_EQ(answers.last().profile.id, 0);
        EXPECT_EQ(transport->unanswered(), 0u);
        // Level 9 is that of the default character from the login, so the refusal has changed
        // nothing in the session.
        EXPECT_EQ(client->session().profile.level, 9);
    }
}

// A success whose character does not read: the commit operations fail with the reader's text, the
// refresh ones answer with the refreshed profile, the reconcile ones with the reconciliation's.
TEST_F(ProfileMutations, AnUnreadableCharacterFailsRefreshesOrReconcilesByPolicy)
{
    // A reply with status 200 that yields no character, in one of several ways.
    struct Body {
        const char* name;
        std::string text;
        bool success; // what the reconciliation reads
    };
    // The first two bodies are valid JSON that reports success, so a reconcile operation ends as a
    // success. "<html>" has no success to read, so the same operation ends as unknown. The
    // character holding just an id shows that an incomplete object is treated like a missing one.
    const Body bodies[] = {
        {"no character", "{\"success\":true}", true},
        {"a character that does not read", "{\"success\":true,\"character\":{\"id\":7}}", true},
        {"not JSON", "<html>", false},
    };
    for (const Body& body : bodies) {
        for (const Operation& op : operations()) {
            SCOPED_TRACE(std::string(op.name) + ", " + body.name);
            // The previous pass may have left level 30 in the session. Starting over makes the
            // check for 30 below prove this pass's own commit.
            client->clearSession();
            loginAs(42, "tok-1", characterJson({}));
            ProfileAnswers answers;
            op.send(*client, answers.callback());
            transport->replyNext(200, body.text);
            // This branch ends the pass early, because no refresh is open and the replyNext
            // further down would have nothing to answer.
            if (op.policy == Policy::Commit) {
                ASSERT_EQ(answers.seen.size(), 1u);
                EXPECT_FALSE(answers.last().ok);
                // The failure arises in the client and not on the server, so there is a message
                // but no code.
                EXPECT_EQ(answers.last().error.code, "");
                EXPECT_FALSE(answers.last().error.message.empty());
                EXPECT_EQ(transport->unanswered(), 0u) << "no refresh";
                continue;
            }
            // An early answer would tell the caller about a result that the refresh may still
            // change.
            ASSERT_TRUE(answers.seen.empty()) << "the caller waits for the refresh";
            ASSERT_EQ(transport->posted.back().address(), "character.profile");
            // Both policies post the same profile request, so the pending flag is the one thing
            // that tells them apart at this point.
            EXPECT_EQ(client->profileSyncPending(), op.policy == Policy::Reconcile);
            // The values are id 7, account 42 and level 30; the level differs from the default 9,
            // so the commit can be seen.
            transport->replyNext(200, characterJson({7, 42, 30}));
            ASSERT_EQ(answers.seen.size(), 1u);
            EXPECT_EQ(answers.last().profile.level, 30);
            EXPECT_EQ(client->session().profile.level, 30);
            // A readable profile ends the pending state even when the mutation's own result stays
            // unknown, since the session is then up to date.
            EXPECT_FALSE(client->profileSyncPending());
            if (op.policy == Policy::Refresh) {
                EXPECT_TRUE(answers.last().ok);
                EXPECT_TRUE(answers.last().error.empty());
            } else {
                // The refresh succeeded in every pass, yet ok follows the mutation's reply. For
                // "<html>" the caller gets ok false and MUTATION_RESULT_UNKNOWN together with the
                // fresh profile at level 30.
                EXPECT_EQ(answers.last().ok, body.success);
                EXPECT_EQ(answers.last().error.code, body.success ? "" : "MUTATION_RESULT_UNKNOWN");
            }
        }
    }
}

// When the refresh standing in for the character fails, a refresh operation answers with the
// refresh's failure and a reconcile one keeps the sync pending.
TEST_F(ProfileMutations, AFailedRefreshAfterAnUnreadableCharacter)
{
    for (const Operation& op : operations()) {
        // Commit operations never ask for a refresh, so there is none that could fail.
        if (op.policy == Policy::Commit)
            continue;
        SCOPED_TRACE(op.name);
        // A reconcile operation ends its pass with the sync still pending, so the next operation
        // needs a new session to start from.
        client->clearSession();
        loginAs(42, "tok-1", characterJson({}));
        ProfileAnswers answers;
        op.send(*client, answers.callback());
        transport->replyNext(200, "{\"success\":true}");
        // The first reply answered the mutation; this one answers the profile request that
        // followed it.
        transport->replyNext(503, "{\"code\":\"SERVER_BUSY\"}");
        ASSERT_EQ(answers.seen.size(), 1u);
        if (op.policy == Policy::Refresh) {
            EXPECT_FALSE(answers.last().ok);
            // The refresh's own code reaches the caller, so this failure says nothing about
            // whether the mutation took effect on the server.
            EXPECT_EQ(answers.last().error.code, "SERVER_BUSY");
        } else {
            EXPECT_TRUE(answers.last().ok) << "the mutation itself succeeded";
            // Here ok is true while the error has a code, so a caller must decide by ok and not by
            // whether the error is empty.
            EXPECT_EQ(answers.last().error.code, "PROFILE_SYNC_PENDING");
            EXPECT_TRUE(client->profileSyncPending());
        }
    }
}

} // namespace
