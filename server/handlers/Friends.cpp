// Friends, all through "friends.execute" {"action","targetId","revision","query","templateId",
// "quantity"}: the friends state (friends, requests received, blocked players, search results and
// the gift items owned), requests, gifts (flowers add intimacy; a will cake a day is kept for the
// friend to claim as will), blocks, and duels with a friend in a battle room, with their reports and
// replays. Every state answer lists the matches of the request's "query" (the client's last search).
// Every change moves the revision of the players it touches; a change sent with an older revision is
// refused with FRIENDS_STATE_CHANGED, which makes the client read the state again.
#include "JsonUtil.h"
#include "game/BattleRooms.h"
#include "game/Character.h"
#include "game/JsonFields.h"
#include "handlers/Handler.h"

#include <algorithm>

namespace qarn::server {
namespace {

// A player without a friend_state row is at revision 0, so a first change has to be sent with
// revision 0.
int64_t revisionOf(db::Transaction& tx, int64_t characterId)
{
    return tx.integer("SELECT revision FROM friend_state WHERE character_id = ?1", characterId).value_or(0);
}

// The first bump inserts 1, one above the 0 that revisionOf reports for a missing row, so it too
// counts as a move; later ones add 1.
void bump(Call& call, int64_t characterId)
{
    call.tx().exec("INSERT INTO friend_state (character_id, revision) VALUES (?1, 1)"
                   " ON CONFLICT (character_id) DO UPDATE SET revision = revision + 1",
                   characterId);
}

// Looking at the caller's row is enough, because link writes a friendship as two rows, one for
// each side, and unlink deletes both.
bool areFriends(Call& call, int64_t other)
{
    return call.tx()
               .integer("SELECT COUNT(*) FROM friend_links WHERE character_id = ?1 AND friend_id = ?2",
                        call.characterId(), other)
               .value_or(0) > 0;
}

// Requests are those received, not those sent. Any other word than "friends" or "requests" counts
// the blocked players, so a new kind needs its own branch ahead of the last return.
int64_t count(Call& call, int64_t characterId, const char* what)
{
    const std::string kind = what;
    if (kind == "friends")
        return call.tx().integer("SELECT COUNT(*) FROM friend_links WHERE character_id = ?1", characterId).value_or(0);
    if (kind == "requests")
        return call.tx().integer("SELECT COUNT(*) FROM friend_requests WHERE to_id = ?1", characterId).value_or(0);
    return call.tx().integer("SELECT COUNT(*) FROM friend_blocks WHERE character_id = ?1", characterId).value_or(0);
}

bool blockedEitherWay(Call& call, int64_t other)
{
    return call.tx()
               .integer("SELECT COUNT(*) FROM friend_blocks WHERE (character_id = ?1 AND blocked_id = ?2) OR"
                        " (character_id = ?2 AND blocked_id = ?1)",
                        call.characterId(), other)
               .value_or(0) > 0;
}

// Describes another player as the caller sees them: friendship, gifts and requests are read
// relative to the caller. For an id without a character, out is left as it came, and players uses
// that to drop the entry.
void writePlayer(Call& call, int64_t other, JsonValue& out, JsonAllocator& a)
{
    auto row = call.tx().query("SELECT name, level, gender FROM characters WHERE id = ?1", other);
    if (!row.next())
        return;
    const std::string date = call.businessDate();
    auto link = call.tx().query("SELECT intimacy FROM friend_links WHERE character_id = ?1 AND friend_id = ?2",
                                call.characterId(), other);
    const bool isFriend = link.next();
    const int64_t intimacy = isFriend ? link.integer(0) : 0;
    // Covers gifts from the caller to this player on the current business date, so the marks clear
    // when that date changes.
    const auto sentToday = [&](const char* kind) {
        return call.tx()
                   .integer("SELECT COUNT(*) FROM friend_gifts WHERE from_id = ?1 AND to_id = ?2 AND kind = ?3 AND"
                            " business_date = ?4",
                            call.characterId(), other, std::string(kind), date)
                   .value_or(0) > 0;
    };
    // The opposite direction: will gifts this player sent to the caller and the caller has not
    // claimed. No date is checked, so older ones still wait. It counts gifts, not points.
    const int64_t pendingWill = call.tx()
                                    .integer("SELECT COUNT(*) FROM friend_gifts WHERE from_id = ?1 AND to_id = ?2 AND"
                                             " kind = 'will' AND claimed = 0",
                                             other, call.characterId())
                                    .value_or(0);
    const bool requested = call.tx()
                               .integer("SELECT COUNT(*) FROM friend_requests WHERE from_id = ?1 AND to_id = ?2",
                                        call.characterId(), other)
                               .value_or(0) > 0;
    // The power shown comes from a team built anew for each listed player, which together with the
    // queries above makes the cost of a state answer grow with the length of its lists.
    const battle::Team team = rooms::characterTeam(call.tx(), call.data(), other, call.nowMs());
    Fields(out, a)
        .i("id", other)
        .t("name", row.text(0))
        .i("level", row.integer(1))
        .t("avatar", row.text(2) == "male" ? "/assets/icons/1001.bin" : "/assets/icons/1002.bin")
        .b("online", false)
        .i("daysAgo", 0)
        .i("power", team.formationPower)
        .i("intimacy", intimacy)
        .b("sentFlower", sentToday("flower"))
        .b("sentWill", sentToday("will"))
        .i("pendingWill", pendingWill)
        .b("isFriend", isFriend)
        .b("requested", requested);
}

// Keeps the order of the ids, so the ORDER BY of the caller's query decides the order the client
// sees.
JsonValue players(Call& call, const std::vector<int64_t>& ids, JsonAllocator& a)
{
    JsonValue list(rapidjson::kArrayType);
    for (int64_t id : ids) {
        JsonValue p;
        writePlayer(call, id, p, a);
        if (p.IsObject())
            list.PushBack(p, a);
    }
    return list;
}

// Reads the statement to its end before returning, so the queries made for each player start after
// the id query is done.
std::vector<int64_t> column(db::Statement rows)
{
    std::vector<int64_t> ids;
    while (rows.next())
        ids.push_back(rows.integer(0));
    return ids;
}

// Names containing the query (the LIKE wildcards in it taken literally), or the character with that id.
std::vector<int64_t> search(Call& call, const std::string& query)
{
    std::string pattern;
    // The backslash is the escape sign named in the query below, so it has to be escaped along
    // with the two wildcards. The text a_b becomes a\_b and matches that underscore alone, not
    // axb.
    for (char c : query) {
        if (c == '%' || c == '_' || c == '\\')
            pattern += '\\';
        pattern += c;
    }
    const int64_t limit = call.data().friends.searchResults;
    std::vector<int64_t> ids;
    // At most 18 digits reach stoll, and such a number fits in 64 bits, so the conversion cannot
    // overflow. A longer run of digits is still looked up as a name.
    if (!query.empty() && std::all_of(query.begin(), query.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
        query.size() < 19) {
        ids = column(call.tx().query("SELECT id FROM characters WHERE id = ?1 AND id <> ?2",
                                     static_cast<int64_t>(std::stoll(query)), call.characterId()));
    }
    // An empty text would turn the pattern into one that matches every name; a state request
    // without a search gets no results instead.
    if (query.empty())
        return ids;
    for (int64_t id : column(call.tx().query("SELECT id FROM characters WHERE name LIKE '%' || ?1 || '%' ESCAPE '\\'"
                                             " AND id <> ?2 ORDER BY id LIMIT ?3",
                                             pattern, call.characterId(), limit))) {
        // The id match comes first and takes one of the places. A character whose name also
        // contains its id would turn up twice without the find: for "12", character 12 leads, then
        // other names containing 12 in order of id.
        if (static_cast<int64_t>(ids.size()) < limit && std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    }
    return ids;
}

// Builds the answer from the database as it stands at the call, so it has to run after the action
// and its bumps. The search results come in as ids and are written like the other lists.
void writeFriendsState(Call& call, Json& reply, const std::vector<int64_t>& results)
{
    auto& a = reply.GetAllocator();
    const int64_t me = call.characterId();
    JsonValue owned(rapidjson::kObjectType);
    for (const gamedata::FriendGift& gift : call.data().friends.gifts) {
        // Object keys in JSON are text, so the template id is converted. The key is copied into
        // the reply's allocator because the string ends with this loop pass.
        const std::string key = std::to_string(gift.templateId);
        owned.AddMember(JsonValue(key.c_str(), a), JsonValue(call.character().itemCount(gift.templateId)), a);
    }
    Fields(reply, a)
        .i("revision", revisionOf(call.tx(), me))
        .i("maxFriends", call.data().friends.maxFriends)
        .m("friends",
           players(call,
                   column(call.tx().query("SELECT friend_id FROM friend_links WHERE character_id = ?1"
                                          " ORDER BY since, friend_id",
                                          me)),
                   a))
        .m("requests",
           players(call,
                   column(call.tx().query("SELECT from_id FROM friend_requests WHERE to_id = ?1"
                                          " ORDER BY created_at, from_id",
                                          me)),
                   a))
        .m("blocked",
           players(call,
                   column(call.tx().query("SELECT blocked_id FROM friend_blocks WHERE"
                                          " character_id = ?1 ORDER BY blocked_id",
                                          me)),
                   a))
        .m("results", players(call, results, a))
        .m("owned", owned);
}

// Reads the other player of an action. The caller's own id is refused like an unknown one, so the
// code that follows can count on two different, existing characters and on an id above 0.
int64_t target(Call& call)
{
    const int64_t id = call.int64("targetId");
    if (id <= 0 || id == call.characterId() ||
        call.tx().integer("SELECT COUNT(*) FROM characters WHERE id = ?1", id).value_or(0) == 0)
        throw Refusal(404, "CHARACTER_NOT_FOUND");
    return id;
}

// Makes the friendship in both directions with the same start time, and clears the requests
// between the two whichever way they went. If the rows exist already they stay as they are,
// intimacy included.
void link(Call& call, int64_t a, int64_t b)
{
    call.tx().exec("INSERT OR IGNORE INTO friend_links (character_id, friend_id, intimacy, since)"
                   " VALUES (?1, ?2, 0, ?3), (?2, ?1, 0, ?3)",
                   a, b, call.nowMs());
    call.tx().exec("DELETE FROM friend_requests WHERE (from_id = ?1 AND to_id = ?2) OR (from_id = ?2 AND to_id = ?1)",
                   a, b);
}

// Intimacy is stored in the deleted rows, so becoming friends again starts from 0. Requests go
// too, which matters to a block: it may be laid on someone who is not a friend but has a request
// waiting.
void unlink(Call& call, int64_t a, int64_t b)
{
    call.tx().exec("DELETE FROM friend_links WHERE (character_id = ?1 AND friend_id = ?2) OR"
                   " (character_id = ?2 AND friend_id = ?1)",
                   a, b);
    call.tx().exec("DELETE FROM friend_requests WHERE (from_id = ?1 AND to_id = ?2) OR (from_id = ?2 AND to_id = ?1)",
                   a, b);
}

// Call it before link, for each side that gains a friend. With maxFriends 50, a player with 49
// passes and one with 50 is refused.
void requireRoom(Call& call, int64_t characterId)
{
    if (count(call, characterId, "friends") >= call.data().friends.maxFriends)
        throw Refusal(409, "FRIENDS_FULL");
}

// The order of the checks decides which refusal the client sees. A block by either side stops a
// request, and this comes before the shortcut for mutual requests, so that shortcut cannot get
// past a block.
void sendRequest(Call& call, int64_t other)
{
    if (areFriends(call, other))
        throw Refusal(409, "FRIENDS_STATE_CHANGED");
    if (blockedEitherWay(call, other))
        throw Refusal(409, "FRIENDS_BLOCKED");
    const bool asked = call.tx()
                           .integer("SELECT COUNT(*) FROM friend_requests WHERE from_id = ?1 AND to_id = ?2",
                                    call.characterId(), other)
                           .value_or(0) > 0;
    // A pair can hold one request per direction, as the table's primary key demands; a repeat is
    // answered here before it could reach the insert.
    if (asked)
        throw Refusal(409, "FRIENDS_ALREADY_REQUESTED");
    requireRoom(call, call.characterId());
    const bool theyAsked = call.tx()
                               .integer("SELECT COUNT(*) FROM friend_requests WHERE from_id = ?1 AND to_id = ?2", other,
                                        call.characterId())
                               .value_or(0) > 0;
    // Two players asking each other are friends at once.
    if (theyAsked) {
        // The caller's own room was checked above; the other player gains a friend as well and may
        // have filled up since asking.
        requireRoom(call, other);
        link(call, call.characterId(), other);
        return;
    }
    // Limits what waits for the receiver, not what the caller has sent. A mutual request returned
    // earlier, so a full list does not stop it.
    if (count(call, other, "requests") >= call.data().friends.maxRequests)
        throw Refusal(409, "FRIENDS_REQUESTS_FULL");
    call.tx().exec("INSERT INTO friend_requests (from_id, to_id, created_at) VALUES (?1, ?2, ?3)", call.characterId(),
                   other, call.nowMs());
}

// Finds the gift the request names. Just the templates listed as friend gifts can be sent,
// whatever else the player owns.
const gamedata::FriendGift& giftOf(Call& call)
{
    const int32_t templateId = call.int32("templateId");
    for (const gamedata::FriendGift& gift : call.data().friends.gifts) {
        if (gift.templateId == templateId)
            return gift;
    }
    throw Refusal(400, "INVALID_PAYLOAD");
}

void sendGift(Call& call, int64_t other)
{
    if (!areFriends(call, other))
        throw Refusal(409, "FRIENDS_STATE_CHANGED");
    const gamedata::FriendGift& gift = giftOf(call);
    const int32_t quantity = call.int32("quantity");
    if (quantity < 1 || quantity > gift.maxQuantity)
        throw Refusal(400, "INVALID_PAYLOAD");
    // One will gift per friend and business date, so the same player may send one to each friend.
    // Flowers have no daily limit here, though the quantity check applies to both.
    if (gift.kind == "will" &&
        call.tx()
                .integer("SELECT COUNT(*) FROM friend_gifts WHERE from_id = ?1 AND to_id = ?2 AND kind = 'will' AND"
                         " business_date = ?3",
                         call.characterId(), other, call.businessDate())
                .value_or(0) > 0)
        throw Refusal(409, "FRIENDS_ALREADY_SENT");
    call.character().removeItem(gift.templateId, quantity);
    // Both rows of the friendship rise together so that each side reads the same intimacy: sending
    // 3 flowers adds 3 to both.
    if (gift.kind == "flower")
        call.tx().exec("UPDATE friend_links SET intimacy = intimacy + ?3 WHERE (character_id = ?1 AND friend_id = ?2)"
                       " OR (character_id = ?2 AND friend_id = ?1)",
                       call.characterId(), other, quantity);
    // Flowers have had their effect already and are stored as claimed; other kinds start
    // unclaimed, and claimGifts looks for the unclaimed will ones. The row with its date is also
    // what the once-a-day check and the sent marks read.
    call.tx().exec("INSERT INTO friend_gifts (from_id, to_id, template_id, quantity, kind, business_date, claimed,"
                   " created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                   call.characterId(), other, gift.templateId, quantity, gift.kind, call.businessDate(),
                   gift.kind == "flower", call.nowMs());
}

// Claims the will gifts waiting from one friend, or from everyone (from 0).
void claimGifts(Call& call, int64_t from)
{
    auto rows = from > 0 ? call.tx().query("SELECT id, template_id, quantity FROM friend_gifts WHERE to_id = ?1 AND"
                                           " from_id = ?2 AND kind = 'will' AND claimed = 0",
                                           call.characterId(), from)
                         : call.tx().query("SELECT id, template_id, quantity FROM friend_gifts WHERE to_id = ?1 AND"
                                           " kind = 'will' AND claimed = 0",
                                           call.characterId());
    // The gifts are gathered first and marked afterwards, because the update changes the claimed
    // column that the query selects by.
    std::vector<std::pair<int64_t, int64_t>> will; // gift id, points
    while (rows.next()) {
        const gamedata::Item* item = call.data().item(static_cast<int32_t>(rows.integer(1)));
        // Points are the item's use amount times the quantity sent: amount 5 and quantity 2 give
        // 10. A template without a use gives 0, and its gift is still marked claimed.
        const int64_t points = item && item->use ? item->use->amount * rows.integer(2) : 0;
        will.emplace_back(rows.integer(0), points);
    }
    if (will.empty())
        throw Refusal(409, "FRIENDS_NO_GIFTS");
    for (const auto& [id, points] : will) {
        call.character().addWill(static_cast<int32_t>(points));
        call.tx().exec("UPDATE friend_gifts SET claimed = 1 WHERE id = ?1", id);
    }
}

// A missing room, a room of another kind and a duel between two other players get the same
// refusal, so an answer does not reveal that someone else's duel exists. The caller passes the
// code that fits its action.
rooms::Room duelRoom(Call& call, const std::string& roomId, const char* missing)
{
    auto room = rooms::findAny(call.tx(), roomId);
    if (!room || room->kind != rooms::kDuel ||
        (room->characterId != call.characterId() && room->opponentId != call.characterId()))
        throw Refusal(404, missing);
    return *room;
}

// A simulated duel is read (watched, replayed) from the reports of its two sides, each the side's
// last reportsKept: one of the character's that neither side lists any more goes.
void forgetUnlistedDuels(Call& call, int64_t characterId)
{
    // OFFSET reportsKept - 1 finds the oldest duel a side still lists; with 10 kept, the tenth
    // newest. A duel goes when its id is below that mark for both sides. A side with fewer duels
    // yields NULL, the comparison is then not true, and the duel stays. Duels still short of
    // pollsUntilCompleted are neither counted nor removed.
    std::vector<std::string> unlisted;
    auto rows = call.tx().query(
        "SELECT r.room_id FROM battle_rooms r WHERE r.kind = 'duel' AND r.polls >= ?2 AND"
        " (r.character_id = ?1 OR r.opponent_id = ?1)"
        " AND r.id < (SELECT id FROM battle_rooms WHERE kind = 'duel' AND polls >= ?2 AND"
        " (character_id = ?1 OR opponent_id = ?1) ORDER BY id DESC LIMIT 1 OFFSET ?3)"
        " AND r.id < (SELECT d.id FROM battle_rooms d WHERE d.kind = 'duel' AND d.polls >= ?2 AND"
        " (d.character_id = CASE r.character_id WHEN ?1 THEN r.opponent_id ELSE r.character_id END OR"
        " d.opponent_id = CASE r.character_id WHEN ?1 THEN r.opponent_id ELSE r.character_id END)"
        " ORDER BY d.id DESC LIMIT 1 OFFSET ?3)",
        characterId, call.data().battle.pollsUntilCompleted, call.data().friends.reportsKept - 1);
    // The ids are read out first, so that rooms are not deleted from the table while the query is
    // still walking it.
    while (rows.next())
        unlisted.push_back(rows.text(0));
    for (const std::string& id : unlisted)
        rooms::forget(call.tx(), id);
}

// Both teams are taken as they are now, and the friend does not have to answer. The caller becomes
// the attacker, which the reports later rely on to tell who won.
void duel(Call& call, Answer& answer, int64_t other)
{
    if (!areFriends(call, other))
        throw Refusal(409, "FRIENDS_STATE_CHANGED");
    rooms::NewRoom room;
    room.kind = rooms::kDuel;
    room.attacker = rooms::characterTeam(call.tx(), call.data(), call.characterId(), call.nowMs());
    if (room.attacker.units.empty())
        throw Refusal(409, "PET_TEAM_EMPTY");
    room.defender = rooms::characterTeam(call.tx(), call.data(), other, call.nowMs());
    if (room.defender.units.empty())
        throw Refusal(409, "FRIENDS_OPPONENT_OFFLINE");
    // A duel between friends is watched as it was simulated: no minigame.
    room.acceptsSpecialInput = false;
    room.opponentId = other;
    rooms::write(rooms::create(call, room), call.data().battle, answer.reply, answer.reply.GetAllocator());
    // Runs for both players, since the pass for one looks just at duels that player took part in.
    forgetUnlistedDuels(call, call.characterId());
    forgetUnlistedDuels(call, other);
}

void friendReports(Call& call, Answer& answer)
{
    auto& a = answer.reply.GetAllocator();
    JsonValue list(rapidjson::kArrayType);
    // Uses the same test for finished duels, the same order and the same limit as
    // forgetUnlistedDuels, so the duels listed here are ones it keeps. Change them together, or a
    // report could point at a room that is gone.
    auto rows =
        call.tx().query("SELECT room_id FROM battle_rooms WHERE kind = 'duel' AND polls >= ?2 AND"
                        " (character_id = ?1 OR opponent_id = ?1) ORDER BY id DESC LIMIT ?3",
                        call.characterId(), call.data().battle.pollsUntilCompleted, call.data().friends.reportsKept);
    std::vector<std::string> ids;
    while (rows.next())
        ids.push_back(rows.text(0));
    for (const std::string& id : ids) {
        const rooms::Room room = *rooms::findAny(call.tx(), id);
        const battle::Outcome outcome = rooms::outcomeOf(room, call.data().battle);
        // The room's characterId is the challenger and fought as attacker, so this tells which
        // side the caller was on and which id is the opponent.
        const bool attacking = room.characterId == call.characterId();
        const int64_t other = attacking ? room.opponentId : room.characterId;
        auto who = call.tx().query("SELECT name, level, gender FROM characters WHERE id = ?1", other);
        who.next();
        // A draw has to be singled out: its winner is not "attacker", which for the defender would
        // otherwise compare equal and read as a win. For a defender, a lost attack gives false ==
        // false, a win.
        const bool draw = outcome.winner == "draw";
        JsonValue r;
        Fields(r, a)
            .t("opponentName", who.text(0))
            .i("opponentLevel", who.integer(1))
            .t("opponentIconUrl", who.text(2) == "male" ? "/assets/icons/1001.bin" : "/assets/icons/1002.bin")
            .b("won", !draw && (outcome.winner == "attacker") == attacking)
            .t("battleId", room.roomId)
            .b("draw", draw)
            .b("replayAvailable", true);
        list.PushBack(r, a);
    }
    Fields(answer.reply, a).m("reports", list);
}

// Tells the other player's realtime links what this player just did; sent once the change commits.
void pushChange(Call& call, int64_t other, const char* code)
{
    // The links belong to an account, not a character, so the id is translated first; without an
    // account there is no one to tell.
    const auto account = call.tx().integer("SELECT account_id FROM characters WHERE id = ?1", other);
    if (!account)
        return;
    auto row = call.tx().query("SELECT name FROM characters WHERE id = ?1", call.characterId());
    const std::string actor = row.next() ? row.text(0) : std::string();
    rapidjson::Document frame;
    frame.SetObject();
    auto& a = frame.GetAllocator();
    frame.AddMember("type", "friendsChanged", a);
    // The code and name are copied into the frame's own allocator, so the frame does not depend on
    // the strings they came from.
    frame.AddMember("code", rapidjson::Value(code, a), a);
    frame.AddMember("actorName", rapidjson::Value(actor.c_str(), static_cast<rapidjson::SizeType>(actor.size()), a), a);
    call.notifyAccount(*account, json::write(frame));
}

// Handles one action in three steps: check the revision for changes, run the action's branch, then
// answer with the whole friends state. The duel, replay and report actions write their own answer
// and return early, skipping the last step.
void friendsExecute(Call& call, Answer& answer)
{
    const std::string action = call.text("action");
    const int64_t me = call.characterId();
    // Changes name the state they were made from.
    static const char* const kChanges[] = {"request", "accept", "reject", "remove",   "block",
                                           "unblock", "gift",   "claim",  "claim-all"};
    // Decides both whether the revision is checked and whether the caller's own is bumped at the
    // end. A new action that alters the friends state has to be listed here as well as given a
    // branch.
    const bool change =
        std::any_of(std::begin(kChanges), std::end(kChanges), [&](const char* c) { return action == c; });
    // Compared with the caller's own revision, which other players' actions move too. If a friend
    // removed the caller in the meantime, a gift sent from the old list is refused here.
    if (change && call.int64("revision") != revisionOf(call.tx(), me))
        throw Refusal(409, "FRIENDS_STATE_CHANGED");

    // Nothing to do: the state written at the end, with the results for the query, is the whole
    // answer.
    if (action == "state" || action == "search") {
    } else if (action == "request") {
        const int64_t other = target(call);
        sendRequest(call, other);
        // The other player's lists change as well, so their revision moves and a change they send
        // from the old state is refused. The caller's own bump is left to the end of the function.
        bump(call, other);
        pushChange(call, other, "invited");
    } else if (action == "accept") {
        const int64_t other = target(call);
        // Accepting needs a request that is still waiting; without this check a player could make
        // anyone a friend by naming them.
        if (call.tx()
                .integer("SELECT COUNT(*) FROM friend_requests WHERE from_id = ?1 AND to_id = ?2", other, me)
                .value_or(0) == 0)
            throw Refusal(404, "FRIENDS_REQUEST_NOT_FOUND");
        requireRoom(call, me);
        requireRoom(call, other);
        link(call, me, other);
        bump(call, other);
        pushChange(call, other, "accepted");
    } else if (action == "reject") {
        const int64_t other = target(call);
        // The number of rows deleted doubles as the check that there was a request, so no separate
        // query is needed.
        if (call.tx().exec("DELETE FROM friend_requests WHERE from_id = ?1 AND to_id = ?2", other, me) == 0)
            throw Refusal(404, "FRIENDS_REQUEST_NOT_FOUND");
        bump(call, other);
        pushChange(call, other, "rejected");
    } else if (action == "remove") {
        const int64_t other = target(call);
        if (!areFriends(call, other))
            throw Refusal(409, "FRIENDS_STATE_CHANGED");
        unlink(call, me, other);
        bump(call, other);
        pushChange(call, other, "removed");
    } else if (action == "block") {
        const int64_t other = target(call);
        // Checked before unlink, so a refused block leaves the friendship as it was. A full list
        // also refuses a player who is blocked already.
        if (count(call, me, "blocked") >= call.data().friends.maxBlocked)
            throw Refusal(409, "FRIENDS_BLOCKED_FULL");
        unlink(call, me, other);
        call.tx().exec("INSERT OR IGNORE INTO friend_blocks (character_id, blocked_id) VALUES (?1, ?2)", me, other);
        // The blocked player's revision moves because a friendship or request may have gone, but
        // unlike a removal no message is pushed to them.
        bump(call, other);
    } else if (action == "unblock") {
        const int64_t other = target(call);
        // Lifts the caller's own block; one laid by the other player stays and still stops
        // requests. The friendship does not come back, since blocking deleted it.
        call.tx().exec("DELETE FROM friend_blocks WHERE character_id = ?1 AND blocked_id = ?2", me, other);
    } else if (action == "gift") {
        const int64_t other = target(call);
        sendGift(call, other);
        bump(call, other);
    } else if (action == "claim") {
        // target returns an id above 0, so a claim from one friend cannot be mistaken for the 0
        // that means everyone.
        claimGifts(call, target(call));
    } else if (action == "claim-all") {
        claimGifts(call, 0);
    } else if (action == "duel") {
        duel(call, answer, target(call));
        return;
    } else if (action == "duel-get") {
        // For the duel and replay actions "query" carries a room id, not search text.
        rooms::Room room = duelRoom(call, call.text("query"), "BATTLE_ROOM_NOT_FOUND");
        // The duel advances with its challenger's reads.
        if (room.characterId == me)
            rooms::poll(call, room);
        rooms::write(room, call.data().battle, answer.reply, answer.reply.GetAllocator());
        return;
    } else if (action == "replay") {
        const rooms::Room room = duelRoom(call, call.text("query"), "FRIENDS_REPLAY_EXPIRED");
        // A duel that is still running is refused with the same code as one that is gone, so its
        // result cannot be read through a replay before it is finished.
        if (!rooms::completed(room, call.data().battle))
            throw Refusal(404, "FRIENDS_REPLAY_EXPIRED");
        rooms::write(room, call.data().battle, answer.reply, answer.reply.GetAllocator());
        return;
    } else if (action == "reports") {
        friendReports(call, answer);
        return;
    } else {
        throw Refusal(400, "INVALID_PAYLOAD");
    }
    // Has to come before writeFriendsState, so the reply carries the revision the client must send
    // next: a change sent with 4 is answered with 5. Claiming from everyone bumps the caller
    // alone.
    if (change) {
        bump(call, me);
        answer.reply.AddMember("success", true, answer.reply.GetAllocator());
    }
    // Every action carries the last search's text, so its results come back as they are after it.
    writeFriendsState(call, answer.reply, search(call, call.text("query")));
}

} // namespace

void registerFriendsArea(Registry& registry)
{
    // The two-column primary keys keep one row per pair and direction, which the INSERT OR IGNORE
    // statements rely on. Requests and gifts also get an index by receiver, as counting and
    // claiming look them up from that side.
    registry.migration("friends.1-links", [](db::Transaction& tx) {
        tx.script("CREATE TABLE friend_state ("
                  " character_id INTEGER PRIMARY KEY REFERENCES characters(id),"
                  " revision INTEGER NOT NULL);"
                  "CREATE TABLE friend_links ("
                  " character_id INTEGER NOT NULL REFERENCES characters(id),"
                  " friend_id INTEGER NOT NULL REFERENCES characters(id),"
                  " intimacy INTEGER NOT NULL,"
                  " since INTEGER NOT NULL,"
                  " PRIMARY KEY (character_id, friend_id)) WITHOUT ROWID;"
                  "CREATE TABLE friend_requests ("
                  " from_id INTEGER NOT NULL REFERENCES characters(id),"
                  " to_id INTEGER NOT NULL REFERENCES characters(id),"
                  " created_at INTEGER NOT NULL,"
                  " PRIMARY KEY (from_id, to_id)) WITHOUT ROWID;"
                  "CREATE INDEX friend_requests_to ON friend_requests(to_id);"
                  "CREATE TABLE friend_blocks ("
                  " character_id INTEGER NOT NULL REFERENCES characters(id),"
                  " blocked_id INTEGER NOT NULL REFERENCES characters(id),"
                  " PRIMARY KEY (character_id, blocked_id)) WITHOUT ROWID;"
                  "CREATE TABLE friend_gifts ("
                  " id INTEGER PRIMARY KEY,"
                  " from_id INTEGER NOT NULL REFERENCES characters(id),"
                  " to_id INTEGER NOT NULL REFERENCES characters(id),"
                  " template_id INTEGER NOT NULL,"
                  " quantity INTEGER NOT NULL,"
                  " kind TEXT NOT NULL,"
                  " business_date TEXT NOT NULL,"
                  " claimed INTEGER NOT NULL,"
                  " created_at INTEGER NOT NULL);"
                  "CREATE INDEX friend_gifts_to ON friend_gifts(to_id, claimed);");
    });
    // One address serves reads and changes alike, so it is registered for writing; even duel-get
    // may move a duel forward.
    registry.address({"friends.execute", Access::Character, Mode::Write, friendsExecute});
}

} // namespace qarn::server
