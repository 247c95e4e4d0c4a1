// Operations of the gateway client that other tests drive only against scripted transports, each
// sent once to the stand-in and its answer read by the client's own reader. A row expects either a
// reply the reader accepts or one refusal code of the stand-in for a fresh character (the refusal
// read into its code is the answer); an answer the client cannot read fails the row, naming the
// address.
#include "GatewayE2eFixture.h"

#include "GameServer.h"
#include "db/Database.h"

#include <rapidjson/document.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace gwe2e;

// The result of one operation, filled in by its callback. The callbacks below hold it by
// reference, so it must stay alive until done is set.
struct Outcome {
    bool done = false;
    bool ok = false;
    ApiError error;
};

// Every callback of the client ends with its ApiError: one catcher fits them all.
auto answerInto(Outcome& out)
{
    // The generic parameter pack lets one lambda match callbacks with different result types. The
    // result itself is dropped; only success and the error are kept.
    return [&out](bool ok, const auto&... rest) {
        out.ok = ok;
        // Picks the last argument: for a callback ending in (state, error) the pack has two
        // entries and index 1 is the error. The tuple holds references, so a large profile is not
        // copied. A callback with nothing after ok would not compile.
        out.error = std::get<sizeof...(rest) - 1>(std::forward_as_tuple(rest...));
        out.done = true;
    };
}

// The raw-body operations: the body must be a JSON object.
auto bodyInto(Outcome& out)
{
    // These operations hand over the body as text, so the client's success alone does not prove it
    // readable; the parse here adds that check.
    return [&out](bool ok, const std::string& body, const ApiError& error) {
        rapidjson::Document doc;
        doc.Parse(body.c_str());
        out.ok = ok && !doc.HasParseError() && doc.IsObject();
        out.error = error;
        // Replaces the error only when the client reported success but the body failed the check,
        // so the row's failure message shows the body. A refusal keeps its own code for the row to
        // compare.
        if (ok && !out.ok)
            out.error = ApiError::withMessage("the body is not a JSON object: " + body);
        out.done = true;
    };
}

// What the rows need to build their requests, filled in before the first row runs. The senders get
// it as a parameter and so capture nothing.
struct Context {
    GameApiClient* client = nullptr;
    int64_t account = 0;
    int64_t characterId = 0;
    CharacterPet pet;
    int64_t mailId = 0;
    int64_t itemId = 0; // an item the character owns
};

struct Row {
    const char* address;
    const char* refusal; // empty: the reader accepts a successful reply
    // Must start exactly the operation named by the address and pass a callback that fills the
    // Outcome, otherwise the row ends as unanswered.
    std::function<void(Context&, Outcome&)> send;
};

class OperationCoverage : public E2eTest { };

// Prepares one character with a mail, an owned item and currency, then sends the rows one after
// another. They share that character, so whatever a successful row changes is there for the rows
// after it.
TEST_F(OperationCoverage, EveryOperationIsAnsweredByTheStandInAndItsReplyIsRead)
{
    Context c;
    c.client = client.get();
    c.account = enterWithCharacter();
    ASSERT_GT(c.account, 0);
    const CharacterProfile& profile = client->session().profile;
    c.characterId = profile.id;
    ASSERT_FALSE(profile.pets.empty()) << "a new character has a pet";
    // A copy, because successful rows can change the session's profile while later rows still need
    // the pet's id.
    c.pet = profile.pets[0];
    // A mail to read and close, and coins and diamonds for the forge (the craft still lacks its
    // materials, so its row reads the refusal).
    E2eEnvironment::server()->server().database().write([&](qarn::server::db::Transaction& tx) {
        // Written straight into the server's database. The mail starts unread, unclaimed and
        // undeleted, so mail.read and mail.close both have something to act on.
        tx.exec("INSERT INTO mails (character_id, mail_type, sender, subject, content, is_read, claimed, deleted,"
                " created_at, expires_at) VALUES (?1, 'system', 'Hệ thống', 'Chào', 'Nội dung', 0, 0, 0, 0,"
                " 4102444800000)",
                c.characterId);
        // Falls back to 0 when the character owns nothing. That is asserted further down, outside
        // the lambda, since an ASSERT in here would leave only the lambda and not the test.
        c.itemId =
            tx.integer("SELECT id FROM items WHERE character_id = ?1 ORDER BY id LIMIT 1", c.characterId).value_or(0);
    });
    // Only the first pair spells out its type; the second is converted to it.
    for (const auto& [currency, balance] :
         {std::pair<const char*, int64_t>{"coins", 100000000}, {"diamonds", 100000}}) {
        const auto granted = admin().grantCurrency(c.characterId, currency, balance, true);
        EXPECT_TRUE(granted.ok()) << currency << " " << granted.code;
    }
    Outcome mailbox;
    MailboxState mails;
    client->getMailbox(c.account, [&](bool ok, const MailboxState& state, const ApiError& error) {
        // The list is copied before answerInto sets done, so the mails are complete once the pump
        // ends.
        mails = state;
        answerInto(mailbox)(ok, state, error);
    });
    ASSERT_TRUE(pump([&] { return mailbox.done; }));
    ASSERT_TRUE(mailbox.ok) << mailbox.error.code;
    // Has to stay ahead of front() below, which is undefined on an empty list.
    ASSERT_FALSE(mails.mails.empty());
    ASSERT_GT(c.itemId, 0) << "a new character owns an item";
    c.mailId = mails.mails.front().id;

    // Order matters where rows touch the same thing: the mail is read before it is closed. The
    // rows that name the owned item all expect a refusal, so each can use the same item id. A new
    // row that changes the pet, the item or the currency can alter the answers of those below it.
    const std::vector<Row> rows = {
        {"pet.formation.save", "",
         [](Context& c, Outcome& o) { c.client->savePetFormation(c.account, {c.pet.id}, {}, answerInto(o)); }},
        {"pet.exp-item.use", "",
         [](Context& c, Outcome& o) { c.client->usePetExpItem(c.account, c.pet.id, 1014, false, answerInto(o)); }},
        {"pet.ascend", "PET_ASCENSION_LEVEL_REQUIRED",
         [](Context& c, Outcome& o) { c.client->ascendPet(c.account, c.pet.id, 0, answerInto(o)); }},
        {"pet.star", "PET_STAR_LEVEL_REQUIRED",
         [](Context& c, Outcome& o) { c.client->starPet(c.account, c.pet.id, 0, answerInto(o)); }},
        {"pet.breakthrough", "PET_BREAKTHROUGH_RANK_REQUIRED",
         [](Context& c, Outcome& o) { c.client->breakthroughPet(c.account, c.pet.id, 0, answerInto(o)); }},
        {"pet.title", "PET_TITLE_RANK_REQUIRED",
         [](Context& c, Outcome& o) { c.client->ascendPetTitle(c.account, c.pet.id, 0, answerInto(o)); }},
        {"pet.fate.activate", "",
         [](Context& c, Outcome& o) { c.client->activatePetFate(c.account, c.pet.id, 1, answerInto(o)); }},
        // The owned item named with another template: the stand-in answers that it changed.
        {"equipment.socket", "EQUIPMENT_CHANGED",
         [](Context& c, Outcome& o) { c.client->socketEquipment(c.account, 0, c.itemId, 0, 0, 0, answerInto(o)); }},
        {"equipment.unsocket", "EQUIPMENT_CHANGED",
         [](Context& c, Outcome& o) { c.client->unsocketEquipment(c.account, 0, c.itemId, 0, 0, 0, answerInto(o)); }},
        {"equipment.enchant", "EQUIPMENT_CHANGED",
         [](Context& c, Outcome& o) {
             c.client->enchantEquipment(c.account, 0, c.itemId, 0, 0, 0, "enchant", {}, 0, answerInto(o));
         }},
        {"treasure.enhance", "EQUIPMENT_CHANGED",
         [](Context& c, Outcome& o) { c.client->enhanceTreasure(c.account, 0, c.itemId, 0, 0, 0, {}, answerInto(o)); }},
        {"treasure.train", "EQUIPMENT_CHANGED",
         [](Context& c, Outcome& o) {
             c.client->trainTreasure(c.account, 0, c.itemId, 0, 0, 0, "treasureTrain", 1, 0, answerInto(o));
         }},
        {"equipment.sell", "EQUIPMENT_SALE_CHANGED",
         [](Context& c, Outcome& o) {
             // The sale is a list with a single entry. It names the owned item with template 0, as
             // the socket rows do, but selling answers with a code of its own.
             c.client->sellEquipment(c.account, {{"bag", c.itemId, 0, 1}}, answerInto(o));
         }},
        {"pet.ascension.sweep", "VIP_REQUIRED_5",
         [](Context& c, Outcome& o) { c.client->sweepPetAscension(c.pet.id, 0, bodyInto(o)); }},
        {"pet.fragment.summon", "PET_FRAGMENT_EXCHANGE_UNSUPPORTED",
         [](Context& c, Outcome& o) { c.client->summonPetFromFragments(c.account, 1001, answerInto(o)); }},
        {"equipment-forge.state", "",
         [](Context& c, Outcome& o) { c.client->getEquipmentForgeState(c.account, answerInto(o)); }},
        {"equipment-forge.craft", "ITEM_QUANTITY_NOT_ENOUGH",
         [](Context& c, Outcome& o) { c.client->craftEquipment(c.account, "basic", 1, answerInto(o)); }},
        {"equipment.fragment.compose", "EQUIPMENT_FRAGMENT_COMPOSE_UNSUPPORTED",
         [](Context& c, Outcome& o) { c.client->composeEquipmentFragment(c.account, 1, answerInto(o)); }},
        {"wallet.execute", "", [](Context& c, Outcome& o) { c.client->walletExecute("state", 0, 0, "", bodyInto(o)); }},
        {"friends.execute", "",
         [](Context& c, Outcome& o) { c.client->friendsExecute("state", 0, 0, "", 0, 0, bodyInto(o)); }},
        {"character.inspect", "",
         [](Context& c, Outcome& o) { c.client->inspectCharacter(c.characterId, answerInto(o)); }},
        {"mail.read", "", [](Context& c, Outcome& o) { c.client->readMail(c.account, c.mailId, answerInto(o)); }},
        {"mail.close", "", [](Context& c, Outcome& o) { c.client->closeMail(c.account, c.mailId, answerInto(o)); }},
        {"arena.monument.chests", "",
         [](Context& c, Outcome& o) { c.client->arenaMonumentChests(c.account, 1, 0, false, answerInto(o)); }},
        {"ball-machine.state", "",
         [](Context& c, Outcome& o) { c.client->getBallMachineState(c.account, answerInto(o)); }},
        {"friends.duel-get", "BATTLE_ROOM_NOT_FOUND",
         [](Context& c, Outcome& o) { c.client->friendBattle("duel-get", 0, 0, "battle-999999", answerInto(o)); }},
        {"adventure.battle.settle", "BATTLE_ROOM_NOT_FOUND",
         [](Context& c, Outcome& o) { c.client->settleAdventureBattle(c.account, "battle-999999", answerInto(o)); }},
        {"trial-tower.battle.settle", "BATTLE_ROOM_NOT_FOUND",
         [](Context& c, Outcome& o) { c.client->settleTrialTowerBattle(c.account, "battle-999999", answerInto(o)); }},
        {"trial-tower.mystery.start", "NOT_FOUND",
         [](Context& c, Outcome& o) {
             // As with the battle-999999 rows, the id belongs to nothing this character started,
             // so the answer read is the failed lookup.
             c.client->startTrialTowerMysteryBattle(c.account, "mystery-999999", answerInto(o));
         }},
        {"arena.reports", "", [](Context& c, Outcome& o) { c.client->getArenaReports(c.account, answerInto(o)); }},
        {"arena.replay", "ARENA_REPORT_NOT_FOUND",
         [](Context& c, Outcome& o) { c.client->getArenaReplay(c.account, "battle-999999", answerInto(o)); }},
        {"arena.battle.finish", "ARENA_BATTLE_NOT_FOUND",
         [](Context& c, Outcome& o) { c.client->finishArenaBattle(c.account, "battle-999999", answerInto(o)); }},
    };
    for (const Row& row : rows) {
        // Adds the address to any failure reported inside the loop body, so a failed row can be
        // told from its neighbours.
        SCOPED_TRACE(row.address);
        // A new Outcome for each row starts with done false; a shared one would let the next row
        // pass on the previous answer.
        Outcome out;
        row.send(c, out);
        // A row without an answer ends the whole test, while a wrong answer below is only recorded
        // and the remaining rows still run.
        ASSERT_TRUE(pump([&] { return out.done; })) << row.address << ": no answer";
        // Tests the first character: an empty string starts with its terminator and so takes the
        // branch that expects success.
        if (*row.refusal) {
            EXPECT_FALSE(out.ok) << row.address;
            EXPECT_EQ(out.error.code, row.refusal) << row.address << ": " << out.error.message;
        } else {
            EXPECT_TRUE(out.ok) << row.address << ": " << out.error.code << " " << out.error.message;
        }
    }
}

} // namespace
