// The guardian: maturity 1 to 170 through five stages, one paid step at a time, and five
// personality stats whose points are bought and whose levels are broken through by chance, each
// level opened by the guardian's stage. Every personality change moves the revision, and a change
// sent against an older revision or another configuration is refused.
#include "ServerCrypto.h"
#include "game/Character.h"
#include "game/Profile.h"
#include "handlers/Handler.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace qarn::server {
namespace {

using gamedata::GuardianRules;

// The guardians table repeats this bound as a literal in its CHECK, so raising the constant alone
// would make the save of maturity 171 fail.
constexpr int32_t kMaxMaturity = 170;
// Also fixed elsewhere: the CHECK on the stat column allows 1 to 5, and writeGuardianObject maps
// exactly five stat numbers to combat stats.
constexpr int32_t kStats = 5;
// Held only by the tests in guardianPersonality; the table sets no upper bound on level.
constexpr int32_t kMaxPersonalityLevel = 25;
// Bounds the count of one "add" request, which multiplies the price and limits the number of
// random rolls.
constexpr int32_t kMaxAddCount = 100;

// The defaults describe a character with no stored row: maturity 1, revision 0. The revision
// counts personality changes only; an upgrade writes it back as it was loaded.
struct Guardian {
    int32_t maturity = 1;
    int64_t revision = 0;
    bool breakthroughSucceeded = false;
};

// Points are the progress towards the next level, and fails counts the failed breakthroughs since
// the last success, each of which raises the next chance.
struct PersonalityStat {
    int32_t level = 0;
    int64_t points = 0;
    int32_t fails = 0;
};

// A missing row is not an error and is not created here; the first upgrade or personality change
// inserts it through saveGuardian.
Guardian loadGuardian(db::Transaction& tx, int64_t characterId)
{
    Guardian g;
    auto row = tx.query("SELECT maturity, revision, breakthrough_succeeded FROM guardians WHERE character_id = ?1",
                        characterId);
    if (row.next()) {
        g.maturity = static_cast<int32_t>(row.integer(0));
        g.revision = row.integer(1);
        g.breakthroughSucceeded = row.integer(2) != 0;
    }
    return g;
}

// Writes all three columns whether or not they changed, so the caller must pass a Guardian that
// came from loadGuardian in the same transaction, or it would reset the other values.
void saveGuardian(db::Transaction& tx, int64_t characterId, const Guardian& g)
{
    tx.exec("INSERT INTO guardians (character_id, maturity, revision, breakthrough_succeeded) VALUES (?1, ?2, ?3, ?4)"
            " ON CONFLICT (character_id) DO UPDATE SET maturity = excluded.maturity, revision = excluded.revision,"
            " breakthrough_succeeded = excluded.breakthrough_succeeded",
            characterId, g.maturity, g.revision, g.breakthroughSucceeded ? 1 : 0);
}

// The result has kStats entries in every case, with stat 1 at index 0. Callers index it without a
// check, and stats that have no row yet stay at zero.
std::vector<PersonalityStat> loadStats(db::Transaction& tx, int64_t characterId)
{
    std::vector<PersonalityStat> stats(kStats);
    auto row =
        tx.query("SELECT stat, level, points, fails FROM guardian_personality WHERE character_id = ?1", characterId);
    while (row.next()) {
        const int64_t stat = row.integer(0);
        // The stat number becomes an index, so a row outside 1 to 5 is skipped instead of writing
        // past the vector.
        if (stat >= 1 && stat <= kStats)
            stats[static_cast<size_t>(stat - 1)] = {static_cast<int32_t>(row.integer(1)), row.integer(2),
                                                    static_cast<int32_t>(row.integer(3))};
    }
    return stats;
}

void saveStat(db::Transaction& tx, int64_t characterId, int32_t stat, const PersonalityStat& s)
{
    tx.exec("INSERT INTO guardian_personality (character_id, stat, level, points, fails) VALUES (?1, ?2, ?3, ?4, ?5)"
            " ON CONFLICT (character_id, stat) DO UPDATE SET level = excluded.level, points = excluded.points,"
            " fails = excluded.fails",
            characterId, stat, s.level, s.points, s.fails);
}

// 0-based stage of a maturity.
int32_t maturityStage(const GuardianRules& rules, int32_t maturity)
{
    // The last start at or below the maturity wins, which relies on stageStarts being in ascending
    // order. With starts 1, 30 and 60, maturity 45 matches the first two and gives stage 1; a
    // maturity below every start gives 0.
    int32_t stage = 0;
    for (size_t i = 0; i < rules.stageStarts.size(); ++i) {
        if (maturity >= rules.stageStarts[i])
            stage = static_cast<int32_t>(i);
    }
    return stage;
}

// Price of the step that leaves the given maturity: maturity 1 pays the base alone, maturity 4
// pays the base plus three times the per-level amount. At the maximum there is no step, so the
// price is 0.
int64_t stepCoins(const GuardianRules& rules, int32_t maturity)
{
    return maturity >= kMaxMaturity ? 0 : rules.stepCoinBase + rules.stepCoinPerLevel * (maturity - 1);
}

// Stars are held, not spent: the step from a maturity needs that many adventure stars in all.
int32_t stepStars(const GuardianRules& rules, int32_t maturity)
{
    // The first step needs no stars, because the factor is maturity minus 1; leaving maturity 3
    // needs twice stepStarsPerLevel.
    return maturity >= kMaxMaturity ? 0 : static_cast<int32_t>(rules.stepStarsPerLevel * (maturity - 1));
}

// The first steps are paid in coins alone; from stepItemFromMaturity on each also takes the item.
int64_t stepItems(const GuardianRules& rules, int32_t maturity)
{
    return maturity >= kMaxMaturity || maturity < rules.stepItemFromMaturity ? 0 : rules.stepItemQuantity;
}

// The adventure stars the character holds: the best stars of each stage, over every map.
int32_t adventureStars(db::Transaction& tx, const gamedata::GameData& data, int64_t characterId)
{
    std::map<int32_t, int32_t> best; // by stage mode
    auto rows = tx.query("SELECT stage_mode_id, best_stars FROM adventure_clears WHERE character_id = ?1", characterId);
    while (rows.next())
        best[static_cast<int32_t>(rows.integer(0))] = static_cast<int32_t>(rows.integer(1));
    int32_t total = 0;
    for (const auto& [id, map] : data.maps) {
        for (const gamedata::Stage& stage : map.stages) {
            // Modes of one stage don't add up. Clears with 2 and 3 stars in two modes count as 3,
            // then starMax caps the stage. Walking the game data also means that a stored clear
            // whose mode is no longer in the data counts for nothing.
            int32_t stars = 0;
            for (const gamedata::StageMode& mode : stage.modes) {
                auto it = best.find(mode.stageModeId);
                if (it != best.end())
                    stars = std::max(stars, it->second);
            }
            total += std::min(stars, stage.starMax);
        }
    }
    return total;
}

// The key is copied into the allocator, and AddMember moves v into out, so v must not be used
// afterwards.
void addStats(JsonValue& out, const char* key, const gamedata::Stats& s, JsonAllocator& a)
{
    JsonValue v(rapidjson::kObjectType);
    v.AddMember("hp", s.hp, a);
    v.AddMember("attack", s.attack, a);
    v.AddMember("magicDefense", s.magicDefense, a);
    v.AddMember("physicalDefense", s.physicalDefense, a);
    v.AddMember("speed", s.speed, a);
    out.AddMember(JsonValue(key, a), v, a);
}

// Builds the guardian view shared by the profile section and the upgrade reply. It replaces
// whatever out held, and it needs a non-empty stageStarts and all five entries in stats. The star
// count comes from the caller.
void writeGuardianObject(const gamedata::GameData& data, const Guardian& g, const std::vector<PersonalityStat>& stats,
                         int32_t availableStars, JsonValue& out, JsonAllocator& a)
{
    const GuardianRules& rules = data.guardian;
    const int32_t stage = maturityStage(rules, g.maturity);
    const int32_t start = rules.stageStarts[static_cast<size_t>(stage)];
    // End is exclusive. The last stage has no following start, so it ends one past the maximum;
    // that way maturity 170 shows progress equal to target, a full bar.
    const int32_t end = stage + 1 < static_cast<int32_t>(rules.stageStarts.size())
        ? rules.stageStarts[static_cast<size_t>(stage + 1)]
        : kMaxMaturity + 1;
    const bool max = g.maturity >= kMaxMaturity;
    // Gains count the steps taken, not the maturity: maturity 1 has exactly statsAtStart, maturity
    // 10 has nine gains on top.
    const int64_t steps = g.maturity - 1;
    gamedata::Stats now = rules.statsAtStart;
    now.hp += rules.statsPerLevel.hp * steps;
    now.attack += rules.statsPerLevel.attack * steps;
    now.physicalDefense += rules.statsPerLevel.physicalDefense * steps;
    now.magicDefense += rules.statsPerLevel.magicDefense * steps;
    now.speed += rules.statsPerLevel.speed * steps;
    const gamedata::Stats next = max ? gamedata::Stats() : rules.statsPerLevel;
    // Takes the stored stat number, 1 to 5. The assignments below fix which number feeds which
    // combat stat, with physical defense as 3 and magic defense as 4, so reordering them would
    // reassign levels that players already hold.
    const auto bonus = [&](int32_t stat) { return rules.bonusPerLevel * stats[static_cast<size_t>(stat - 1)].level; };
    gamedata::Stats personality;
    personality.hp = bonus(1);
    personality.attack = bonus(2);
    personality.physicalDefense = bonus(3);
    personality.magicDefense = bonus(4);
    personality.speed = bonus(5);

    out.SetObject();
    out.AddMember("maturity", g.maturity, a);
    out.AddMember("templateId", rules.templateId, a);
    out.AddMember("stage", stage, a);
    out.AddMember("stageProgress", g.maturity - start + 1, a);
    out.AddMember("stageTarget", end - start, a);
    out.AddMember("availableStars", availableStars, a);
    out.AddMember("requiredStars", stepStars(rules, g.maturity), a);
    out.AddMember("coins", stepCoins(rules, g.maturity), a);
    out.AddMember("isMaxLevel", max, a);
    JsonValue items(rapidjson::kArrayType);
    // The array stays empty when the next step takes no item, including at the maximum.
    if (stepItems(rules, g.maturity) > 0) {
        const gamedata::Item* item = data.item(rules.stepItemTemplateId);
        JsonValue cost(rapidjson::kObjectType);
        cost.AddMember("templateId", rules.stepItemTemplateId, a);
        // Falls back to the template id when the item is not in the game data or has no positive
        // icon id.
        cost.AddMember("iconId", item && item->iconId > 0 ? item->iconId : rules.stepItemTemplateId, a);
        cost.AddMember("quantity", rules.stepItemQuantity, a);
        items.PushBack(cost, a);
    }
    out.AddMember("items", items, a);
    // The stage is 0-based here while the name counts from 1, so stage 0 gives "tianshidan1". The
    // allocator makes a copy, which is needed because the temporary string dies at the end of the
    // statement.
    out.AddMember("rig", JsonValue(("tianshidan" + std::to_string(stage + 1)).c_str(), a), a);
    addStats(out, "stats", now, a);
    addStats(out, "nextStatGain", next, a);
    addStats(out, "personalityBonus", personality, a);
}

// Sums the stars that heldMapStars reports per map, where the upgrade counts them with
// adventureStars; both totals end up in the same availableStars field.
void writeProfileGuardian(ProfileContext& c, JsonValue& out, JsonAllocator& a)
{
    int32_t stars = 0;
    for (const auto& [id, held] : heldMapStars(c))
        stars += held;
    writeGuardianObject(c.data, loadGuardian(c.tx, c.characterId), loadStats(c.tx, c.characterId), stars, out, a);
}

void guardianUpgrade(Call& call, Answer& answer)
{
    const GuardianRules& rules = call.data().guardian;
    Guardian g = loadGuardian(call.tx(), call.characterId());
    // Stops a repeated request from paying twice: once the step from 5 to 6 is saved, a second
    // request that still expects 5 is refused.
    if (call.int32("expectedMaturity") != g.maturity)
        throw Refusal(409, "GUARDIAN_STATE_CHANGED");
    if (g.maturity >= kMaxMaturity)
        throw Refusal(409, "GUARDIAN_MAX_LEVEL");
    // Every shortage in one list, so the player sees all that is missing at once.
    const int32_t stars = adventureStars(call.tx(), call.data(), call.characterId());
    const int64_t coins = stepCoins(rules, g.maturity);
    const int64_t items = stepItems(rules, g.maturity);
    const int64_t heldCoins = call.character().balance(Currency::Coins);
    // The item count is looked up only when the step costs items; otherwise both numbers are 0 and
    // the comparison below can't report a shortage.
    const int64_t heldItems = items > 0 ? call.character().itemCount(rules.stepItemTemplateId) : 0;
    struct Shortage {
        const char* code;
        const char* kind;
        int32_t templateId;
        int64_t quantity;
    };
    std::vector<Shortage> shortages;
    // Each entry carries the amount still missing, not the full price: holding 300 coins of 500
    // reports 200. The order of the three tests matters, since the first entry supplies the code
    // of the refusal.
    if (heldCoins < coins)
        shortages.push_back({"INSUFFICIENT_COINS", "Coin", 0, coins - heldCoins});
    if (stars < stepStars(rules, g.maturity))
        shortages.push_back(
            {"INSUFFICIENT_ADVENTURE_STARS", "AdventureStars", 0, stepStars(rules, g.maturity) - stars});
    if (heldItems < items)
        shortages.push_back({"ITEM_QUANTITY_NOT_ENOUGH", "Item", rules.stepItemTemplateId, items - heldItems});
    if (!shortages.empty()) {
        // One code stands for the whole refusal, while the list names each shortage. Lacking coins
        // and items gives INSUFFICIENT_COINS with two entries.
        Refusal refusal(409, shortages.front().code);
        for (const Shortage& shortage : shortages)
            refusal.missing(shortage.kind, shortage.templateId, shortage.quantity);
        throw refusal;
    }
    // Payment starts only after every requirement has passed, so a refusal for a shortage takes
    // nothing.
    call.character().spend(Currency::Coins, coins);
    if (items > 0)
        call.character().removeItem(rules.stepItemTemplateId, items);
    ++g.maturity;
    saveGuardian(call.tx(), call.characterId(), g);
    JsonAllocator& a = answer.reply.GetAllocator();
    answer.reply.AddMember("success", true, a);
    JsonValue guardian;
    // The maturity is already raised, so the reply shows the costs of the following step. The star
    // count is reused because the step doesn't consume stars.
    writeGuardianObject(call.data(), g, loadStats(call.tx(), call.characterId()), stars, guardian, a);
    answer.reply.AddMember("guardian", guardian, a);
    call.addCharacter(answer.reply);
}

// The configuration the personality prices come from; a change of the data changes it.
std::string configVersion(const GuardianRules& r)
{
    // Field order and separators are part of the hash: they keep 1 and 23 apart from 12 and 3, and
    // changing them refuses clients that hold the earlier value. A new personality price must be
    // added here, or a change to it goes unnoticed. The costs of maturity steps are not included.
    std::string text;
    // The casts give the list a single element type, without which the loop would not compile.
    for (int64_t v : {int64_t(r.personalitySuccessRate), int64_t(r.personalityFailBonus), int64_t(r.addPointsMin),
                      int64_t(r.addPointsMax), r.pointsPerLevel, r.bonusPerLevel, r.addCoin, r.addStarStones,
                      r.addHeartGems, r.breakCoin, r.breakStarStones, r.breakHeartGems, int64_t(r.starStoneTemplateId),
                      int64_t(r.heartGemTemplateId)})
        text += std::to_string(v) + ",";
    for (int32_t cap : r.personalityCaps)
        text += std::to_string(cap) + ";";
    for (int32_t start : r.stageStarts)
        text += std::to_string(start) + ":";
    return crypto::sha256Hex(text);
}

// Highest personality level the current stage allows. Caps are indexed by stage, so
// personalityCaps needs an entry for each entry in stageStarts.
int32_t capOf(const GuardianRules& rules, int32_t maturity)
{
    return rules.personalityCaps[static_cast<size_t>(maturityStage(rules, maturity))];
}

// Full reply for reading and for changing alike. It hands out the configVersion and revision that
// the next "add" or "break" must send back.
void writePersonalityState(Call& call, const Guardian& g, const std::vector<PersonalityStat>& stats, Answer& answer)
{
    const GuardianRules& rules = call.data().guardian;
    JsonAllocator& a = answer.reply.GetAllocator();
    JsonValue state(rapidjson::kObjectType);
    state.AddMember("configVersion", JsonValue(configVersion(rules).c_str(), a), a);
    state.AddMember("revision", g.revision, a);
    state.AddMember("coins", call.character().balance(Currency::Coins), a);
    state.AddMember("starStones", call.character().itemCount(rules.starStoneTemplateId), a);
    state.AddMember("heartGems", call.character().itemCount(rules.heartGemTemplateId), a);
    state.AddMember("starStoneTemplateId", rules.starStoneTemplateId, a);
    state.AddMember("heartGemTemplateId", rules.heartGemTemplateId, a);
    // Stored with the guardian, so a later "state" request still reports a successful breakthrough
    // until the next "add" or "break" replaces the flag.
    state.AddMember("breakthroughSucceeded", g.breakthroughSucceeded, a);
    JsonValue rows(rapidjson::kArrayType);
    const int32_t cap = capOf(rules, g.maturity);
    // Rows carry no stat number; their position, 0 to 4, is the index the client sends as "stat".
    for (const PersonalityStat& s : stats) {
        JsonValue row(rapidjson::kObjectType);
        row.AddMember("level", s.level, a);
        row.AddMember("levelCap", cap, a);
        // Must stay equal to the rate computed in guardianPersonality, or the player sees a
        // different chance from the one rolled. With a base of 30 and a bonus of 5, three fails
        // give 45.
        row.AddMember("successRate", std::min(100, rules.personalitySuccessRate + rules.personalityFailBonus * s.fails),
                      a);
        row.AddMember("addPointsMin", rules.addPointsMin, a);
        row.AddMember("addPointsMax", rules.addPointsMax, a);
        row.AddMember("points", s.points, a);
        // The points needed grow with the level: at 100 points per level, level 0 needs 100 and
        // level 3 needs 400. guardianPersonality enforces the same formula.
        row.AddMember("limit", rules.pointsPerLevel * (s.level + 1), a);
        row.AddMember("bonus", rules.bonusPerLevel * s.level, a);
        row.AddMember("addCoin", rules.addCoin, a);
        row.AddMember("addStarStones", rules.addStarStones, a);
        row.AddMember("addHeartGems", rules.addHeartGems, a);
        row.AddMember("breakCoin", rules.breakCoin, a);
        row.AddMember("breakStarStones", rules.breakStarStones, a);
        row.AddMember("breakHeartGems", rules.breakHeartGems, a);
        rows.PushBack(row, a);
    }
    state.AddMember("rows", rows, a);
    answer.reply.AddMember("success", true, a);
    answer.reply.AddMember("state", state, a);
}

// The stage refusal names the stage that opens the level, or none when no stage does.
[[noreturn]] void refuseStage(const GuardianRules& rules, const Guardian& g, int32_t targetLevel)
{
    // Stages are 1-based in this answer, which leaves 0 free to mean that no stage opens the
    // level. The first sufficient cap wins: with caps 5, 10 and 15, target level 7 gives stage 2.
    int32_t requiredStage = 0;
    for (size_t i = 0; i < rules.personalityCaps.size(); ++i) {
        if (rules.personalityCaps[i] >= targetLevel) {
            requiredStage = static_cast<int32_t>(i) + 1;
            break;
        }
    }
    Json requirement(rapidjson::kObjectType);
    JsonAllocator& a = requirement.GetAllocator();
    requirement.AddMember("requiredStage", requiredStage, a);
    // Maturity at which the required stage begins. The test for 0 keeps the index from going below
    // the array when no stage was found.
    requirement.AddMember("requiredMaturity",
                          requiredStage > 0 ? rules.stageStarts[static_cast<size_t>(requiredStage - 1)] : 0, a);
    requirement.AddMember("currentStage", maturityStage(rules, g.maturity) + 1, a);
    requirement.AddMember("currentMaturity", g.maturity, a);
    requirement.AddMember("targetLevel", targetLevel, a);
    // This is the cap of the last stage, not the one in force now.
    requirement.AddMember("levelCap", rules.personalityCaps.back(), a);
    throw Refusal(409, "GUARDIAN_PERSONALITY_STAGE").with("requirement", requirement);
}

// Takes the price of one personality action. Both materials are checked before anything is spent,
// so one refusal lists both shortages; coins are not in that list and are left to spend.
void pay(Call& call, int64_t coins, int64_t starStones, int64_t heartGems)
{
    const GuardianRules& rules = call.data().guardian;
    // Prepared in advance so the loop can add entries to it, and thrown only if at least one
    // material is short.
    Refusal shortage(409, "GUARDIAN_PERSONALITY_POINTS");
    bool short_ = false;
    for (const auto& [id, need] :
         {std::pair{rules.starStoneTemplateId, starStones}, std::pair{rules.heartGemTemplateId, heartGems}}) {
        const int64_t have = call.character().itemCount(id);
        if (need > have) {
            shortage.missing("Item", id, need - have);
            short_ = true;
        }
    }
    if (short_)
        throw shortage;
    call.character().spend(Currency::Coins, coins);
    // A price of 0 is skipped, so a material that the configuration doesn't charge for is never
    // removed.
    if (starStones > 0)
        call.character().removeItem(rules.starStoneTemplateId, starStones);
    if (heartGems > 0)
        call.character().removeItem(rules.heartGemTemplateId, heartGems);
}

void guardianPersonality(Call& call, Answer& answer)
{
    const GuardianRules& rules = call.data().guardian;
    const std::string action = call.text("action");
    Guardian g = loadGuardian(call.tx(), call.characterId());
    std::vector<PersonalityStat> stats = loadStats(call.tx(), call.characterId());
    // Answered before the stat, configuration and revision are read, because a client needs this
    // reply to learn the values it must send with a change.
    if (action == "state") {
        writePersonalityState(call, g, stats, answer);
        return;
    }
    if (action != "add" && action != "break" && action != "requirement")
        throw Refusal(400, "INVALID_PAYLOAD");
    // The stat index of the wire, 0..4; rows are stored as 1..5.
    const int32_t stat = call.int32("stat") + 1;
    // Only "add" uses the count, but the range is checked for the other two actions as well;
    // leaving it out means 1.
    const int32_t count = call.int32("count", 1);
    if (stat < 1 || stat > kStats || count < 1 || count > kMaxAddCount)
        throw Refusal(400, "INVALID_PAYLOAD");
    if (action == "requirement") {
        // What opens the stat's next level: always the stage refusal with its requirement.
        const PersonalityStat& s = stats[static_cast<size_t>(stat - 1)];
        if (s.level >= kMaxPersonalityLevel)
            throw Refusal(409, "GUARDIAN_PERSONALITY_MAX");
        // Does not return, so "requirement" never reaches the checks and payments below. It
        // refuses in this way even if the current stage already opens the level.
        refuseStage(rules, g, s.level + 1);
    }
    // Guards against paying a price the player has not seen: any change in the hashed values
    // refuses the request before anything is charged.
    if (call.text("configVersion", "") != configVersion(rules))
        throw Refusal(409, "GUARDIAN_PERSONALITY_CONFIG_CHANGED");
    // Each accepted change raises the revision, so the same request sent twice goes through once:
    // accepted at revision 7, it finds 8 the second time.
    if (call.int64("expectedRevision") != g.revision)
        throw Refusal(409, "GUARDIAN_STATE_CHANGED");
    // A reference into stats, not a copy, so the reply written from stats at the end shows the new
    // values.
    PersonalityStat& s = stats[static_cast<size_t>(stat - 1)];
    const int64_t limit = rules.pointsPerLevel * (s.level + 1);
    if (s.level >= kMaxPersonalityLevel)
        throw Refusal(409, "GUARDIAN_PERSONALITY_MAX");
    // Applies to "add" too: points can't be bought towards a level that the guardian's stage has
    // not opened.
    if (s.level + 1 > capOf(rules, g.maturity))
        refuseStage(rules, g, s.level + 1);
    // Cleared for every change, so after an "add" or a failed "break" the flag doesn't keep
    // reporting an earlier success.
    g.breakthroughSucceeded = false;
    if (action == "add") {
        if (s.points >= limit)
            throw Refusal(409, "GUARDIAN_PERSONALITY_BREAK_REQUIRED");
        // The price for the whole count is taken before the first roll.
        pay(call, rules.addCoin * count, rules.addStarStones * count, rules.addHeartGems * count);
        // Each purchase rolls its own points, and the sum is cut at the limit: 95 points and a
        // roll of 8 against a limit of 100 leave 100. Nothing carries over into the next level.
        for (int32_t i = 0; i < count && s.points < limit; ++i)
            s.points = std::min(limit, s.points + call.random().between(rules.addPointsMin, rules.addPointsMax));
    } else {
        if (s.points < limit)
            throw Refusal(409, "GUARDIAN_PERSONALITY_POINTS");
        // Paid before the roll, so a failed breakthrough costs as much as a successful one.
        pay(call, rules.breakCoin, rules.breakStarStones, rules.breakHeartGems);
        const int32_t rate = std::min(100, rules.personalitySuccessRate + rules.personalityFailBonus * s.fails);
        // The rate is on a scale of 100 and chance receives ten times that, so 45 is passed as
        // 450.
        if (call.random().chance(rate * 10)) {
            ++s.level;
            // A new level starts from zero points, and its chance falls back to the base rate.
            s.points = 0;
            s.fails = 0;
            g.breakthroughSucceeded = true;
        } else {
            // The points stay, so the player can try again at once without buying more, and at a
            // higher rate.
            ++s.fails;
        }
    }
    // Moves for a failed breakthrough as well, since payment and fails have changed. Both rows are
    // then saved in the same transaction as the payment.
    ++g.revision;
    saveStat(call.tx(), call.characterId(), stat, s);
    saveGuardian(call.tx(), call.characterId(), g);
    writePersonalityState(call, g, stats, answer);
}

} // namespace

void registerGuardianArea(Registry& registry)
{
    // The bounds are written as literals and must agree with kMaxMaturity and kStats. The column
    // defaults match those of Guardian and PersonalityStat.
    registry.migration("guardian.1-guardians", [](db::Transaction& tx) {
        tx.script("CREATE TABLE guardians ("
                  " character_id INTEGER PRIMARY KEY REFERENCES characters(id),"
                  " maturity INTEGER NOT NULL DEFAULT 1 CHECK (maturity BETWEEN 1 AND 170),"
                  " revision INTEGER NOT NULL DEFAULT 0,"
                  " breakthrough_succeeded INTEGER NOT NULL DEFAULT 0);"
                  "CREATE TABLE guardian_personality ("
                  " character_id INTEGER NOT NULL REFERENCES characters(id),"
                  " stat INTEGER NOT NULL CHECK (stat BETWEEN 1 AND 5),"
                  " level INTEGER NOT NULL DEFAULT 0,"
                  " points INTEGER NOT NULL DEFAULT 0,"
                  " fails INTEGER NOT NULL DEFAULT 0,"
                  " PRIMARY KEY (character_id, stat)) WITHOUT ROWID");
    });
    registry.profileSection("guardian", writeProfileGuardian);
    registry.address({"guardian.upgrade", Access::Character, Mode::Write, guardianUpgrade});
    // All four actions share this one address, so even the plain "state" read runs in write mode.
    registry.address({"guardian.personality", Access::Character, Mode::Write, guardianPersonality});
}

} // namespace qarn::server
