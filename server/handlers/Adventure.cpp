// The adventure map outside its battles: a map with its stages, stars and star track, where an
// item drops, star reward claims, sweeps of cleared stage modes and attempt purchases.
//
// Stages open one after another in chapter, map and stage order (the battle start checks the same
// order); a map's boss stages open when its regular stages are all cleared. A stage's stars are the
// best of its modes; a map's stars are the sum over its stages.
#include "JsonUtil.h"
#include "game/AdventureAttempts.h"
#include "game/Character.h"
#include "game/JsonFields.h"
#include "game/Profile.h"
#include "handlers/Handler.h"

#include <algorithm>
#include <map>

namespace qarn::server {
namespace {

using gamedata::AdventureMap;
using gamedata::Stage;
using gamedata::StageMode;

// Every map in play order, each with its stages in stage order.
struct Ordered {
    // Both this pointer and those in stages refer into the GameData handed to playOrder, so an
    // Ordered is valid only while that data lives and its maps stay as they are.
    const AdventureMap* map = nullptr;
    std::vector<const Stage*> stages;
};

// Covers every map in the data, disabled ones included, so a lookup built from this order has an
// entry for each map and stage. Sorting moves only pointers; the game data keeps its own order.
std::vector<Ordered> playOrder(const gamedata::GameData& data)
{
    std::vector<Ordered> maps;
    for (const auto& [id, map] : data.maps) {
        Ordered o;
        o.map = &map;
        for (const Stage& stage : map.stages)
            o.stages.push_back(&stage);
        // Stable, so stages that share a stageOrder keep the order in which their map lists them,
        // and the unlock chain comes out the same on each call.
        std::stable_sort(o.stages.begin(), o.stages.end(),
                         [](const Stage* a, const Stage* b) { return a->stageOrder < b->stageOrder; });
        maps.push_back(std::move(o));
    }
    // Chapter decides first and mapId only breaks ties: chapter 1 map 9 comes before chapter 2 map
    // 3.
    std::stable_sort(maps.begin(), maps.end(), [](const Ordered& a, const Ordered& b) {
        return a.map->chapter != b.map->chapter ? a.map->chapter < b.map->chapter : a.map->mapId < b.map->mapId;
    });
    return maps;
}

// The character's clears: best stars per stage mode.
struct Clears {
    // Keyed by stageModeId. A missing key means the mode was never cleared, while a key holding 0
    // stars still counts as cleared, because modeCleared looks at presence and not at the value.
    std::map<int32_t, int32_t> bestByMode;

    bool modeCleared(int32_t modeId) const { return bestByMode.count(modeId) != 0; }
    int32_t modeStars(int32_t modeId) const
    {
        auto it = bestByMode.find(modeId);
        return it == bestByMode.end() ? 0 : it->second;
    }
    // One cleared mode is enough. A stage without modes can never count as cleared, so it would
    // keep the stage after it shut.
    bool stageCleared(const Stage& stage) const
    {
        return std::any_of(stage.modes.begin(), stage.modes.end(),
                           [&](const StageMode& m) { return modeCleared(m.stageModeId); });
    }
    // Takes the best mode, not the sum: modes held at 2 and 3 stars on a stage with starMax 3 give
    // 3, not 5. The cap keeps a stored value above starMax from raising the total of the map.
    int32_t stageStars(const Stage& stage) const
    {
        int32_t best = 0;
        for (const StageMode& mode : stage.modes)
            best = std::max(best, modeStars(mode.stageModeId));
        return std::min(best, stage.starMax);
    }
    int32_t mapStars(const AdventureMap& map) const
    {
        int32_t total = 0;
        for (const Stage& stage : map.stages)
            total += stageStars(stage);
        return total;
    }
};

// Reads all the character's clears in one query, so the star and unlock checks that follow need no
// further reads. The result is a snapshot and does not see clears written after it.
Clears clearsOf(db::Transaction& tx, int64_t characterId)
{
    Clears clears;
    auto rows = tx.query("SELECT stage_mode_id, best_stars FROM adventure_clears WHERE character_id = ?1", characterId);
    while (rows.next())
        clears.bestByMode[static_cast<int32_t>(rows.integer(0))] = static_cast<int32_t>(rows.integer(1));
    return clears;
}

// What the player may enter: a stage whose predecessor is cleared, on a map the level opens.
struct Unlocks {
    // Keyed by stageId and mapId. unlocksOf fills an entry for whatever the order contains, which
    // is why callers can read with at() and need no fallback.
    std::map<int32_t, bool> stage;
    std::map<int32_t, bool> map;
};

// Walks the whole order with one flag that carries over from map to map. Take map A with stages 1
// and 2, then map B with stage 3, where only stage 1 is cleared: stages 1 and 2 are open, stage 3
// and map B are not. The order must therefore hold every map, even when only one is shown.
Unlocks unlocksOf(const std::vector<Ordered>& order, const Clears& clears, int32_t level)
{
    Unlocks unlocks;
    // Starts true because the very first stage has no predecessor; only the level of its map can
    // hold it back.
    bool previousCleared = true;
    for (const Ordered& o : order) {
        const bool levelOpen = level >= o.map->mapLevelUnlock;
        // At this point the flag still describes the last stage of the map before, so a map opens
        // under the same condition as its own first stage. A map without stages passes the flag on
        // unchanged.
        unlocks.map[o.map->mapId] = levelOpen && previousCleared;
        for (const Stage* stage : o.stages) {
            unlocks.stage[stage->stageId] = levelOpen && previousCleared;
            // Must come after the stage's own entry is set, or a stage would depend on its own
            // clear. It is updated on level-locked maps too, and it looks at the direct
            // predecessor only, not at the whole chain behind it.
            previousCleared = clears.stageCleared(*stage);
        }
    }
    return unlocks;
}

// Gives the rewards as JSON text, which writeStage and mapDetail place in a string field, so the
// client has to parse that field a second time. The document is local and has its own allocator;
// only the finished text leaves. No rewards give an empty array.
std::string rewardsJsonText(const gamedata::GameData& data, const std::vector<gamedata::Reward>& rewards)
{
    Json doc;
    doc.SetArray();
    for (const gamedata::Reward& reward : rewards) {
        JsonValue r;
        writeRewardObject(data, reward, r, doc.GetAllocator());
        doc.PushBack(r, doc.GetAllocator());
    }
    return json::write(doc);
}

// Fills out with memory from the reply's allocator, so the value can be moved into the reply.
// Attempts are read by stageId: all modes of a stage share one daily allowance. Each call runs
// that lookup again, once per stage written.
void writeStage(Call& call, const Stage& stage, const Clears& clears, bool unlocked, JsonValue& out, JsonAllocator& a)
{
    const gamedata::GameData& data = call.data();
    const adventure::Attempts attempts =
        adventure::attemptsToday(call.tx(), call.characterId(), stage.stageId, call.businessDate());
    std::vector<const StageMode*> modes;
    for (const StageMode& mode : stage.modes)
        modes.push_back(&mode);
    // Sorts pointers, leaving the stage's own list alone. The first mob shown below comes from the
    // mode with the lowest sortOrder, so this has to happen before it is picked.
    std::stable_sort(modes.begin(), modes.end(),
                     [](const StageMode* x, const StageMode* y) { return x->sortOrder < y->sortOrder; });

    // Stays an empty object when the stage has no modes, its first mode has no mobs or the mob's
    // pet template is unknown, so firstMob is present in each answer.
    JsonValue mob(rapidjson::kObjectType);
    if (!modes.empty() && !modes.front()->mobs.empty()) {
        const gamedata::PetTemplate* pet = data.pet(modes.front()->mobs.front().petTemplateId);
        if (pet != nullptr)
            Fields(mob, a)
                .i("petTemplateId", pet->petTemplateId)
                .t("name", pet->name)
                .t("assetUrl", pet->assetUrl())
                .d("armatureAnimationSpeed", pet->animationSpeed);
    }
    JsonValue modeList(rapidjson::kArrayType);
    for (const StageMode* mode : modes) {
        JsonValue m;
        Fields(m, a)
            .i("stageModeId", mode->stageModeId)
            .t("mode", mode->mode)
            .i("starMax", stage.starMax)
            .i("staminaCost", mode->staminaCost)
            .i("recommendedPower", mode->recommendedPower)
            .t("clearRewardsJson", rewardsJsonText(data, mode->clearRewards))
            .t("firstClearRewardsJson", rewardsJsonText(data, mode->firstClearRewards))
            .i("sortOrder", mode->sortOrder)
            .b("isEnabled", true)
            .b("isCleared", clears.modeCleared(mode->stageModeId))
            .i("bestStars", std::min(clears.modeStars(mode->stageModeId), stage.starMax));
        // PushBack moves the value and leaves m null, so each pass declares a new one.
        modeList.PushBack(m, a);
    }
    Fields(out, a)
        .i("stageId", stage.stageId)
        .t("stageName", stage.stageName)
        .t("stageType", stage.stageType)
        .i("stageOrder", stage.stageOrder)
        .b("isElite", stage.isElite)
        .i("starMax", stage.starMax)
        .b("isEnabled", true)
        .b("isUnlocked", unlocked)
        .b("isCleared", clears.stageCleared(stage))
        .i("bestStars", clears.stageStars(stage))
        .i("dailyAttemptsRemaining", attempts.remaining())
        .i("dailyAttemptLimit", adventure::kDailyAttemptLimit)
        .i("dailyAttemptPurchasesUsed", attempts.purchases)
        .i("dailyAttemptPurchaseLimit", adventure::kDailyAttemptPurchaseLimit)
        .i("dailyAttemptPurchasesRemaining", attempts.purchasesRemaining())
        .i("attemptPurchaseDiamondCost", adventure::kAttemptPurchaseDiamondCost)
        .i("attemptsPerPurchase", adventure::kAttemptsPerPurchase)
        .m("firstMob", mob)
        .m("modes", modeList);
}

// The returned map belongs to the game data. An unknown id is refused with 404 and a disabled map
// with 403, so callers go on only with a map that exists and is enabled.
const AdventureMap& mapOf(Call& call, int32_t mapId)
{
    const AdventureMap* map = call.data().map(mapId);
    if (map == nullptr)
        throw Refusal(404, "MAP_NOT_FOUND");
    if (!map->isEnabled)
        throw Refusal(403, "MAP_DISABLED");
    return *map;
}

// Searches this map only: a stage id that belongs to another map is refused with 404, even though
// the stage exists.
const Stage& stageOnMap(const AdventureMap& map, int32_t stageId)
{
    for (const Stage& stage : map.stages) {
        if (stage.stageId == stageId)
            return stage;
    }
    throw Refusal(404, "NOT_FOUND");
}

std::vector<int32_t> claimedRewards(db::Transaction& tx, int64_t characterId, int32_t mapId)
{
    std::vector<int32_t> claimed;
    auto rows = tx.query("SELECT reward_id FROM adventure_star_claims WHERE character_id = ?1 AND map_id = ?2",
                         characterId, mapId);
    while (rows.next())
        claimed.push_back(static_cast<int32_t>(rows.integer(0)));
    return claimed;
}

void mapDetail(Call& call, Answer& answer)
{
    const AdventureMap& map = mapOf(call, call.int32("mapId"));
    // The order spans all maps, not just the one asked for, because its first stage depends on the
    // last stage of the map before it.
    const auto order = playOrder(call.data());
    const Clears clears = clearsOf(call.tx(), call.characterId());
    const Unlocks unlocks = unlocksOf(order, clears, call.character().level());
    auto& a = answer.reply.GetAllocator();
    JsonValue stages(rapidjson::kArrayType);
    JsonValue bosses(rapidjson::kArrayType);
    // Starts true, so a map made up of boss stages alone reports them as unlocked. Only regular
    // stages can turn it false.
    bool regularCleared = true;
    for (const Stage& stage : map.stages) {
        JsonValue s;
        writeStage(call, stage, clears, unlocks.stage.at(stage.stageId), s, a);
        if (stage.stageType == "boss") {
            bosses.PushBack(s, a);
        } else {
            regularCleared = regularCleared && clears.stageCleared(stage);
            stages.PushBack(s, a);
        }
    }
    const std::vector<int32_t> claimed = claimedRewards(call.tx(), call.characterId(), map.mapId);
    JsonValue starRewards(rapidjson::kArrayType);
    // Numbers the star rewards 1, 2, 3 by their position in the map's list; the reward itself
    // supplies no order here.
    int32_t sortOrder = 0;
    for (const gamedata::StarReward& reward : map.starRewards) {
        JsonValue r;
        Fields(r, a)
            .i("id", reward.id)
            .i("starsRequired", reward.starsRequired)
            .t("rewardsJson", rewardsJsonText(call.data(), reward.rewards))
            .i("sortOrder", ++sortOrder)
            .b("isClaimed", std::find(claimed.begin(), claimed.end(), reward.id) != claimed.end());
        starRewards.PushBack(r, a);
    }
    Fields(answer.reply, a)
        .i("mapId", map.mapId)
        .t("mapName", map.mapName)
        .i("mapStarMax", map.starMax())
        .i("totalStars", clears.mapStars(map))
        .m("stages", stages)
        .b("bossStagesUnlocked", regularCleared)
        .m("bossStages", bosses)
        .m("starRewards", starRewards);
}

// The type has to match along with the id, so a reward of another type that carries the same
// templateId is not taken for the item. First-clear rewards count as a source too.
bool drops(const StageMode& mode, int32_t itemTemplateId)
{
    auto names = [&](const std::vector<gamedata::Reward>& rewards) {
        return std::any_of(rewards.begin(), rewards.end(), [&](const gamedata::Reward& r) {
            return r.rewardType == "Item" && r.templateId == itemTemplateId;
        });
    };
    return names(mode.clearRewards) || names(mode.firstClearRewards);
}

// Answers in play order, as it walks the ordered maps. A stage is listed once, however many of its
// modes drop the item, and with all its modes; locked stages are listed too, marked by their
// unlock flags.
void itemSources(Call& call, Answer& answer)
{
    const int32_t itemTemplateId = call.int32("itemTemplateId");
    if (call.data().item(itemTemplateId) == nullptr)
        throw Refusal(404, "ITEM_NOT_FOUND");
    const auto order = playOrder(call.data());
    const Clears clears = clearsOf(call.tx(), call.characterId());
    const Unlocks unlocks = unlocksOf(order, clears, call.character().level());
    auto& a = answer.reply.GetAllocator();
    JsonValue sources(rapidjson::kArrayType);
    for (const Ordered& o : order) {
        for (const Stage* stage : o.stages) {
            if (std::none_of(stage->modes.begin(), stage->modes.end(),
                             [&](const StageMode& m) { return drops(m, itemTemplateId); }))
                continue;
            JsonValue s;
            writeStage(call, *stage, clears, unlocks.stage.at(stage->stageId), s, a);
            JsonValue source;
            Fields(source, a)
                .i("mapId", o.map->mapId)
                .t("mapName", o.map->mapName)
                .b("isMapUnlocked", unlocks.map.at(o.map->mapId))
                .m("stage", s);
            sources.PushBack(source, a);
        }
    }
    Fields(answer.reply, a).m("sources", sources);
}

// Every check comes before the first grant. The row inserted at the end is what makes the next
// claim fail with 409, so grant and insert belong in the same transaction.
void claimStarReward(Call& call, Answer& answer)
{
    const AdventureMap& map = mapOf(call, call.int32("mapId"));
    const int32_t rewardId = call.int32("rewardId");
    const auto found = std::find_if(map.starRewards.begin(), map.starRewards.end(),
                                    [&](const gamedata::StarReward& r) { return r.id == rewardId; });
    if (found == map.starRewards.end())
        throw Refusal(404, "STAR_REWARD_NOT_FOUND");
    const std::vector<int32_t> claimed = claimedRewards(call.tx(), call.characterId(), map.mapId);
    if (std::find(claimed.begin(), claimed.end(), rewardId) != claimed.end())
        throw Refusal(409, "STAR_REWARD_ALREADY_CLAIMED");
    const int32_t stars = clearsOf(call.tx(), call.characterId()).mapStars(map);
    // Stars are compared, not spent, so one total can serve several rewards. With 24 stars held
    // and 30 required, the refusal reports 6 missing.
    if (stars < found->starsRequired)
        throw Refusal(409, "INSUFFICIENT_ADVENTURE_STARS").missing("AdventureStars", 0, found->starsRequired - stars);
    for (const gamedata::Reward& reward : found->rewards)
        call.character().grant(reward);
    call.tx().exec("INSERT INTO adventure_star_claims (character_id, reward_id, map_id, claimed_at)"
                   " VALUES (?1, ?2, ?3, ?4)",
                   call.characterId(), rewardId, map.mapId, call.nowMs());
    answer.reply.AddMember("success", true, answer.reply.GetAllocator());
    call.addCharacter(answer.reply);
}

// A swept run fights nothing: it needs the mode cleared before, spends the mode's stamina and an
// attempt per run, and grants the clear rewards of every run (never the first-clear ones).
void sweepStage(Call& call, Answer& answer)
{
    const AdventureMap& map = mapOf(call, call.int32("mapId"));
    const Stage& stage = stageOnMap(map, call.int32("stageId"));
    const int32_t modeId = call.int32("stageModeId");
    const auto mode = std::find_if(stage.modes.begin(), stage.modes.end(),
                                   [&](const StageMode& m) { return m.stageModeId == modeId; });
    if (mode == stage.modes.end())
        throw Refusal(404, "STAGE_MODE_NOT_FOUND");
    const int32_t count = call.int32("count");
    // Bounds the client's count before it is multiplied with stamina and reward quantities. Zero
    // and negative counts stop here; a negative one would otherwise turn the stamina cost around.
    if (count < 1 || count > adventure::kDailyAttemptLimit + adventure::kAttemptsPerPurchase)
        throw Refusal(400, "INVALID_PAYLOAD");
    const Clears clears = clearsOf(call.tx(), call.characterId());
    // Tests the exact mode, not the stage: a clear in one mode does not allow sweeping another.
    if (!clears.modeCleared(modeId))
        throw Refusal(409, "ADVENTURE_SWEEP_NOT_UNLOCKED");
    adventure::spendAttempts(call, stage.stageId, count);
    call.character().spendStamina(mode->staminaCost * count);
    // After the attempt and stamina checks, whose refusals say more; the refusal undoes both.
    const int32_t vip = static_cast<int32_t>(
        call.tx().integer("SELECT vip_level FROM characters WHERE id = ?1", call.characterId()).value_or(0));
    if (count > adventure::sweepLimitForVip(vip))
        throw Refusal(409, "VIP_SWEEP_LIMIT_EXCEEDED");
    auto& a = answer.reply.GetAllocator();
    JsonValue rewards(rapidjson::kArrayType);
    // Copies each reward on purpose, since the quantity is multiplied in place and the game data
    // must keep its own. With 50 per run and a count of 3, a single grant of 150 is made and the
    // reply shows the same 150.
    for (gamedata::Reward reward : mode->clearRewards) {
        reward.quantity *= count;
        call.character().grant(reward);
        JsonValue r;
        writeRewardObject(call.data(), reward, r, a);
        rewards.PushBack(r, a);
    }
    // starsEarned repeats the best stars already held for the mode, capped at starMax. A sweep
    // writes no clear, so it can't raise them.
    Fields(answer.reply, a)
        .b("success", true)
        .b("victory", true)
        .i("starsEarned", std::min(clears.modeStars(modeId), stage.starMax))
        .i("count", count)
        .m("rewards", rewards);
    call.addCharacter(answer.reply);
}

// Checks the map and that the stage belongs to it, then leaves the purchase to the function of the
// same name in the adventure namespace. The success flag is set only once that call has returned.
void purchaseAttempts(Call& call, Answer& answer)
{
    const AdventureMap& map = mapOf(call, call.int32("mapId"));
    const Stage& stage = stageOnMap(map, call.int32("stageId"));
    adventure::purchaseAttempts(call, stage.stageId);
    answer.reply.AddMember("success", true, answer.reply.GetAllocator());
    call.addCharacter(answer.reply);
}

// The character's maps with the stars it holds on each.
void writeMapTemplates(ProfileContext& c, JsonValue& out, JsonAllocator& a)
{
    out.SetArray();
    // heldMapStars makes an entry for each map in c.data.maps, the same list walked here, so at()
    // finds every id.
    const std::map<int32_t, int32_t>& stars = heldMapStars(c);
    for (const auto& [id, map] : c.data.maps) {
        JsonValue entry;
        writeMapTemplate(map, stars.at(id), entry, a);
        out.PushBack(entry, a);
    }
}

} // namespace

// Fills c.mapStars on first use and returns the stored map afterwards, so the profile sections
// that need stars share one query, whichever of them runs first. The reference points into the
// context and must not outlive it. Clears written after the first call don't show up in that
// context.
const std::map<int32_t, int32_t>& heldMapStars(ProfileContext& c)
{
    if (!c.mapStars) {
        const Clears clears = clearsOf(c.tx, c.characterId);
        std::map<int32_t, int32_t> stars;
        for (const auto& [id, map] : c.data.maps)
            stars[id] = clears.mapStars(map);
        c.mapStars = std::move(stars);
    }
    return *c.mapStars;
}

void registerAdventureArea(Registry& registry)
{
    adventure::registerAttemptSchema(registry);
    registry.migration("adventure.2-star-claims", [](db::Transaction& tx) {
        // The key holds character and reward without the map, so one reward id can be claimed once
        // per character, and the table itself turns down a second row.
        tx.script("CREATE TABLE adventure_star_claims ("
                  " character_id INTEGER NOT NULL REFERENCES characters(id),"
                  " reward_id INTEGER NOT NULL,"
                  " map_id INTEGER NOT NULL,"
                  " claimed_at INTEGER NOT NULL,"
                  " PRIMARY KEY (character_id, reward_id)) WITHOUT ROWID");
    });
    registry.profileSection("mapTemplates", writeMapTemplates);
    registry.address({"adventure.map", Access::Character, Mode::Read, mapDetail});
    registry.address({"adventure.item-sources", Access::Character, Mode::Read, itemSources});
    registry.address({"adventure.star-reward.claim", Access::Character, Mode::Write, claimStarReward});
    registry.address({"adventure.stage.sweep", Access::Character, Mode::Write, sweepStage});
    registry.address({"adventure.attempts.purchase", Access::Character, Mode::Write, purchaseAttempts});
    // The stars of every map, as the character's card and profile show them.
    registry.profileSection("sumStarAdventure", [](ProfileContext& c, JsonValue& out, JsonAllocator&) {
        int64_t total = 0;
        for (const auto& [id, stars] : heldMapStars(c))
            total += stars;
        out.SetInt64(total);
    });
}

} // namespace qarn::server
