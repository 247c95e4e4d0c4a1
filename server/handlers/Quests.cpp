// Quests and alchemy. Daily quests count the day's counters and start again each players' day;
// "once" quests count the character's level or pets. Alchemy trades diamonds for coins a few times
// a day; each craft sends back the day and count the player saw, so a stale or repeated craft is
// refused instead of applied twice.
#include "game/Character.h"
#include "game/QuestProgress.h"
#include "game/ServerClock.h"
#include "handlers/JsonOut.h"

#include <algorithm>

namespace qarn::server {
namespace {

using gamedata::QuestTemplate;

// Stands in the period column where daily quests have a date, so a claim made under it applies on
// any day.
constexpr const char* kOnceQuestPeriod = "once";

// The period is part of the key of quest_claims. A daily quest gets a new key each day and can be
// claimed again, while a fixed period allows one claim for good. Any kind other than "daily" is
// treated as once.
std::string periodOf(const QuestTemplate& quest, const std::string& today)
{
    return quest.kind == "daily" ? today : kOnceQuestPeriod;
}

// Level and pet count are read as they stand now; other counters come from today's row, and no row
// means 0. The counter's name decides this, not the quest's kind.
int64_t progressOf(Call& call, const QuestTemplate& quest)
{
    if (quest.counter == "level")
        return call.character().level();
    if (quest.counter == "pets")
        return call.character().petCount();
    return call.tx()
        .integer("SELECT amount FROM quest_counters WHERE character_id = ?1 AND business_date = ?2 AND counter = ?3",
                 call.characterId(), call.businessDate(), quest.counter)
        .value_or(0);
}

// Only the presence of a row matters; the selected 1 is a placeholder.
bool questClaimed(Call& call, const QuestTemplate& quest)
{
    return call.tx()
        .integer("SELECT 1 FROM quest_claims WHERE character_id = ?1 AND quest_key = ?2 AND period = ?3",
                 call.characterId(), quest.key, periodOf(quest, call.businessDate()))
        .has_value();
}

void writeQuests(Call& call, Json& reply)
{
    auto& a = reply.GetAllocator();
    JsonOut o(reply, a);
    o.i("characterId", call.characterId()).t("businessDate", call.businessDate());
    JsonValue quests(rapidjson::kArrayType);
    for (const QuestTemplate& quest : call.data().quests) {
        // Capped for display: 7 done of 5 is shown as 5 of 5. The cap does not disturb the status,
        // which is ready once progress equals target.
        const int64_t progress = std::min(progressOf(call, quest), quest.target);
        const bool claimed = questClaimed(call, quest);
        JsonValue q;
        // In the status, claimed is tested first, because a claimed quest usually still meets its
        // target and would show as ready again.
        JsonOut(q, a)
            .t("key", quest.key)
            .t("kind", quest.kind)
            .t("name", quest.name)
            .t("description", quest.description)
            .t("iconPath", "/assets/icons/" + std::to_string(quest.iconId) + ".bin")
            .t("status",
               claimed                        ? "claimed"
                   : progress >= quest.target ? "ready"
                                              : "waiting")
            .t("action", quest.action)
            .t("actionParamsJson", quest.actionParamsJson)
            .i("progress", progress)
            .i("target", quest.target);
        JsonValue rewards = rewardList(call.data(), quest.rewards, a);
        JsonOut(q, a).m("rewards", rewards);
        quests.PushBack(q, a);
    }
    o.m("quests", quests);
}

void questsState(Call& call, Answer& answer) { writeQuests(call, answer.reply); }

void claimQuest(Call& call, Answer& answer)
{
    const std::string key = call.text("questKey");
    // Applies to "once" quests as well. It keeps a claim sent from yesterday's list from being
    // counted against today's progress.
    if (call.text("businessDate") != call.businessDate())
        throw Refusal(409, "QUEST_DAY_CHANGED");
    const QuestTemplate* quest = nullptr;
    for (const QuestTemplate& candidate : call.data().quests) {
        if (candidate.key == key)
            quest = &candidate;
    }
    if (!quest)
        throw Refusal(404, "NOT_FOUND");
    // Tested before the progress, so a quest that was claimed reports that even if its progress
    // has since dropped.
    if (questClaimed(call, *quest))
        throw Refusal(409, "ACTIVITY_ALREADY_CLAIMED");
    if (progressOf(call, *quest) < quest->target)
        throw Refusal(409, "ACTIVITY_NOT_ELIGIBLE");
    // The primary key on character, quest and period allows one such row, so the table itself also
    // rules out a second claim in the same period.
    call.tx().exec("INSERT INTO quest_claims (character_id, quest_key, period, claimed_at) VALUES (?1, ?2, ?3, ?4)",
                   call.characterId(), quest->key, periodOf(*quest, call.businessDate()), call.nowMs());
    for (const gamedata::Reward& reward : quest->rewards)
        call.character().grant(reward);
    // Sends the whole list again, since the rewards may have moved other quests, such as those
    // that count level or pets.
    writeQuests(call, answer.reply);
}

// The defaults describe a day without crafts and are what the client sees until the first one.
struct AlchemyDay {
    int32_t used = 0;
    double multiplier = 1.0;
    // Coins of the latest craft, not the sum of the day.
    int64_t awarded = 0;
};

// Rows are keyed by date, so a new day starts at zero without anything being reset.
AlchemyDay alchemyDay(Call& call)
{
    AlchemyDay day;
    auto row = call.tx().query(
        "SELECT used, last_multiplier, last_awarded FROM alchemy_days WHERE character_id = ?1 AND business_date = ?2",
        call.characterId(), call.businessDate());
    if (row.next()) {
        day.used = static_cast<int32_t>(row.integer(0));
        day.multiplier = row.real(1);
        day.awarded = row.integer(2);
    }
    return day;
}

// The larger of the two counts applies; they are not added. With a dailyLimit of 3 and 2 per VIP
// level, VIP 1 still gets 3 and VIP 4 gets 8.
int32_t alchemyLimit(Call& call)
{
    const gamedata::AlchemyRules& rules = call.data().alchemy;
    const int64_t vip =
        call.tx().integer("SELECT vip_level FROM characters WHERE id = ?1", call.characterId()).value_or(0);
    // A VIP tier crafts its own count a day, as its privilege page promises; below, the base count.
    return std::max(rules.dailyLimit, rules.dailyLimitPerVip * static_cast<int32_t>(vip));
}

// Level 1 earns the plain base. With a base of 1000 and 50 per level, level 10 earns 1000 + 50 * 9
// = 1450.
int64_t baseCoin(Call& call)
{
    const gamedata::AlchemyRules& rules = call.data().alchemy;
    return rules.baseCoin + rules.coinPerLevel * (call.character().level() - 1);
}

void writeAlchemy(Call& call, Json& reply, const AlchemyDay& day, bool withCoins)
{
    const int32_t limit = alchemyLimit(call);
    JsonOut o(reply, reply.GetAllocator());
    o.t("businessDate", call.businessDate()).i("used", day.used).i("dailyLimit", limit);
    // Held at 0 in case the limit has fallen below the crafts already made today.
    o.i("remaining", std::max(0, limit - day.used)).i("diamondCost", call.data().alchemy.diamondCost);
    o.d("multiplier", day.multiplier).i("baseCoin", baseCoin(call));
    o.i("diamonds", call.character().balance(Currency::Diamonds)).i("awardedCoin", day.awarded);
    if (withCoins)
        o.i("coins", call.character().balance(Currency::Coins));
}

void alchemyState(Call& call, Answer& answer) { writeAlchemy(call, answer.reply, alchemyDay(call), false); }

void alchemyCraft(Call& call, Answer& answer)
{
    const gamedata::AlchemyRules& rules = call.data().alchemy;
    AlchemyDay day = alchemyDay(call);
    // Both parts are needed: the count alone could match by chance on another day. If the player
    // saw 2 crafts, the first request makes it 3, and the same request sent again still expects 2
    // and is refused before diamonds are spent.
    if (call.text("businessDate") != call.businessDate() || call.int32("expectedUsed") != day.used)
        throw Refusal(409, "ALCHEMY_STATE_CHANGED");
    if (day.used >= alchemyLimit(call))
        throw Refusal(409, "ALCHEMY_DAILY_LIMIT");
    call.character().spend(Currency::Diamonds, rules.diamondCost);
    // Built in the order of rules.multipliers, because the index that pick returns is used on that
    // list.
    std::vector<int64_t> weights;
    for (const gamedata::AlchemyMultiplier& m : rules.multipliers)
        weights.push_back(m.weight);
    day.multiplier = rules.multipliers[static_cast<size_t>(call.random().pick(weights))].multiplier;
    // The cast drops the fraction: 1455 * 1.5 = 2182.5 pays 2182 coins.
    day.awarded = static_cast<int64_t>(static_cast<double>(baseCoin(call)) * day.multiplier);
    ++day.used;
    call.character().earn(Currency::Coins, day.awarded);
    // One row per character and day: the first craft inserts it, later ones overwrite it with the
    // new totals. The used value is absolute, already raised above, and not added in SQL.
    call.tx().exec("INSERT INTO alchemy_days (character_id, business_date, used, last_multiplier, last_awarded)"
                   " VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (character_id, business_date) DO UPDATE SET"
                   " used = excluded.used, last_multiplier = excluded.last_multiplier,"
                   " last_awarded = excluded.last_awarded",
                   call.characterId(), call.businessDate(), day.used, day.multiplier, day.awarded);
    addQuestProgress(call, "alchemy.craft");
    // Writes from the updated day instead of reading the row back, and includes the coin balance,
    // which the plain state reply leaves out.
    writeAlchemy(call, answer.reply, day, true);
}

} // namespace

// Adds to today's counter and creates the row on first use. Inside the update, amount is the
// stored value and excluded.amount the new one, so 2 followed by 3 gives 5. The "level" and "pets"
// counters are never read from this table.
void addQuestProgress(Call& call, const std::string& counter, int64_t amount)
{
    call.tx().exec(
        "INSERT INTO quest_counters (character_id, business_date, counter, amount) VALUES (?1, ?2, ?3, ?4)"
        " ON CONFLICT (character_id, business_date, counter) DO UPDATE SET amount = amount + excluded.amount",
        call.characterId(), call.businessDate(), counter, amount);
}

void registerQuestsArea(Registry& registry)
{
    registry.migration("quests.1-counters-claims-alchemy", [](db::Transaction& tx) {
        // The primary keys carry the rules the handlers rely on: one counter per day, one claim
        // per period and one alchemy row per day. The two upserts name these same columns in ON
        // CONFLICT, so the keys and those statements must change together.
        tx.script("CREATE TABLE quest_counters ("
                  " character_id INTEGER NOT NULL REFERENCES characters(id),"
                  " business_date TEXT NOT NULL,"
                  " counter TEXT NOT NULL,"
                  " amount INTEGER NOT NULL,"
                  " PRIMARY KEY (character_id, business_date, counter)) WITHOUT ROWID;"
                  "CREATE TABLE quest_claims ("
                  " character_id INTEGER NOT NULL REFERENCES characters(id),"
                  " quest_key TEXT NOT NULL,"
                  " period TEXT NOT NULL,"
                  " claimed_at INTEGER NOT NULL,"
                  " PRIMARY KEY (character_id, quest_key, period)) WITHOUT ROWID;"
                  "CREATE TABLE alchemy_days ("
                  " character_id INTEGER NOT NULL REFERENCES characters(id),"
                  " business_date TEXT NOT NULL,"
                  " used INTEGER NOT NULL,"
                  " last_multiplier REAL NOT NULL,"
                  " last_awarded INTEGER NOT NULL,"
                  " PRIMARY KEY (character_id, business_date)) WITHOUT ROWID");
    });
    registry.address({"quests.state", Access::Character, Mode::Read, questsState});
    registry.address({"quests.claim", Access::Character, Mode::Write, claimQuest});
    registry.address({"alchemy.state", Access::Character, Mode::Read, alchemyState});
    registry.address({"alchemy.craft", Access::Character, Mode::Write, alchemyCraft});
}

} // namespace qarn::server
