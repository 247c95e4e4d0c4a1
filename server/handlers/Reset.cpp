// Resetting a pet, a piece of equipment or a treasure to its base state for diamonds. What it
// returns is what its levels cost by growth.json: the experience as potions, the coins and items of
// every step, the pets a star took, the enchant and training materials, the copies and the gems. The
// preview's token is a digest of the thing's state and the offer, so a reset on a changed thing (or
// a changed offer) is refused.
#include "ServerCrypto.h"
#include "game/Character.h"
#include "game/Growth.h"
#include "game/Profile.h"
#include "handlers/Handler.h"

#include <algorithm>
#include <map>

namespace qarn::server {
namespace {

using gamedata::Reward;

// A plan is built from the thing's current rows by petPlan or piecePlan, priced by planOf, and
// then either shown by preview or carried out by refreshExecute. Building it writes nothing, since
// the database changes wait inside apply. The map adds up quantities that share a type and
// template, and its sorted order keeps the reward list, and so the token, the same for the same
// content. apply holds a reference to the Call, so a plan must not outlive its request.
struct ResetPlan {
    bool atBase = true;
    int64_t diamonds = 0;
    std::string state; // what the token covers besides the offer
    std::map<std::pair<std::string, int32_t>, int64_t> returns; // (reward type, template) -> quantity
    std::function<void()> apply; // puts the thing back to its base state
};

void give(ResetPlan& plan, const std::string& type, int32_t templateId, int64_t quantity)
{
    // Zero costs leave no entry, so the reward list and the token's text carry no empty lines.
    if (quantity > 0)
        plan.returns[{type, templateId}] += quantity;
}

// The step at index level - 1 is the price of reaching that level, so a thing at level 3 gets back
// steps 0, 1 and 2. Level 0 returns nothing, and levels past the end of the table are ignored
// instead of read out of bounds.
void giveSteps(ResetPlan& plan, const std::vector<gamedata::GrowthStep>& steps, int32_t reached)
{
    for (int32_t level = 1; level <= reached && level <= static_cast<int32_t>(steps.size()); ++level) {
        const gamedata::GrowthStep& step = steps[static_cast<size_t>(level - 1)];
        give(plan, "Coin", 0, step.coins);
        for (const gamedata::ItemCost& cost : step.items)
            give(plan, "Item", cost.templateId, cost.quantity);
    }
}

// Experience back as the largest potions that fit, what is left in smaller ones.
void giveExp(ResetPlan& plan, const gamedata::GameData& data, int64_t exp)
{
    // Amount comes first in the pair so that the sort goes by experience, with the id only
    // breaking ties. Items with no positive amount stay out because the amount is a divisor below.
    std::vector<std::pair<int64_t, int32_t>> potions;
    for (const auto& [id, item] : data.items) {
        if (item.use && item.use->kind == "petExp" && item.use->amount > 0)
            potions.emplace_back(item.use->amount, id);
    }
    std::sort(potions.rbegin(), potions.rend());
    // With potions of 1000 and 100, 2350 experience becomes two large and three small ones, and
    // the last 50, less than the smallest potion, is not returned. Of two potions with the same
    // amount, the one with the higher id takes the whole share.
    for (const auto& [amount, id] : potions) {
        give(plan, "Item", id, exp / amount);
        exp %= amount;
    }
}

// Material experience back as the largest material that fits.
void giveMaterialExp(ResetPlan& plan, const std::vector<gamedata::MaterialExp>& materials, int64_t exp)
{
    std::vector<gamedata::MaterialExp> sorted = materials;
    // The greedy division needs the largest first. The copy is sorted because the list belongs to
    // the shared game data.
    std::sort(sorted.begin(), sorted.end(), [](const auto& x, const auto& y) { return x.exp > y.exp; });
    for (const gamedata::MaterialExp& m : sorted) {
        give(plan, "Item", m.templateId, exp / m.exp);
        exp %= m.exp;
    }
}

ResetPlan petPlan(Call& call, int64_t petId, int32_t templateId)
{
    const growth::PetRow pet = growth::ownedPet(call, petId);
    // The client names both the instance and its template. A mismatch is answered as if the pet
    // did not exist.
    if (pet.templateId != templateId)
        throw Refusal(404, "PET_NOT_FOUND");
    const gamedata::GameData& data = call.data();
    const gamedata::Growth& g = data.growth;
    const std::vector<int32_t> fates = growth::activeFates(call.tx(), pet.id);
    ResetPlan plan;
    // Levels start at 1 while the other tracks start at 0, matching what apply writes. A single
    // active fate is enough to make the pet resettable.
    plan.atBase = pet.level == 1 && pet.exp == 0 && pet.ascension == 0 && pet.star == 0 && pet.breakthrough == 0 &&
        pet.title == 0 && fates.empty();
    giveExp(plan, data, growth::petExpTotal(pet.level, pet.exp));
    giveSteps(plan, g.ascension, pet.ascension);
    giveSteps(plan, g.stars, pet.star);
    giveSteps(plan, g.breakthrough, pet.breakthrough);
    giveSteps(plan, g.titles, pet.title);
    // Besides coins and items, a star step consumed pets of the same template. If the first two
    // steps took 1 and 2 duplicates, a two-star pet returns 3 pets at this point.
    for (int32_t level = 1; level <= pet.star && level <= static_cast<int32_t>(g.stars.size()); ++level)
        give(plan, "Pet", pet.templateId, g.stars[static_cast<size_t>(level - 1)].duplicatePets);
    // The separators keep neighbouring numbers apart: level 1 with 12 experience and level 11 with
    // 2 would otherwise read the same. A new growth column has to be added here, in atBase and in
    // apply together.
    plan.state = "pet|" + std::to_string(pet.id) + "|" + std::to_string(pet.level) + "|" + std::to_string(pet.exp) +
        "|" + std::to_string(pet.ascension) + "|" + std::to_string(pet.star) + "|" + std::to_string(pet.breakthrough) +
        "|" + std::to_string(pet.title);
    // A fate that is no longer in the data returns no coins, but it still enters the state and its
    // row is still deleted by apply.
    for (int32_t fate : fates) {
        if (const gamedata::Fate* f = g.fate(fate))
            give(plan, "Coin", 0, f->coinCost);
        plan.state += "|f" + std::to_string(fate);
    }
    // The id is captured by value because the pet row is a local that is gone by the time apply
    // runs.
    plan.apply = [&call, id = pet.id] {
        call.tx().exec("UPDATE pets SET level = 1, exp = 0, ascension_level = 0, star_level = 0,"
                       " breakthrough_level = 0, title_level = 0 WHERE id = ?1",
                       id);
        call.tx().exec("DELETE FROM pet_fates WHERE pet_id = ?1", id);
    };
    return plan;
}

// Serves equipment (type 1) and treasures (type 6), which share the same columns. The enchant
// columns hold enchanting for equipment and training for a treasure, so the two branches price
// them by different rules.
ResetPlan piecePlan(Call& call, int64_t itemId, int32_t templateId, int32_t itemType)
{
    const growth::ItemRow row = growth::ownedItem(call, itemId);
    const gamedata::GameData& data = call.data();
    const gamedata::Item& item = *data.item(row.templateId);
    // The type is checked as well as the template, so a treasure cannot be priced by the equipment
    // rules, or the other way round.
    if (row.templateId != templateId || item.itemType != itemType)
        throw Refusal(404, "ITEM_NOT_FOUND");
    const gamedata::Growth& g = data.growth;
    const auto gems = growth::socketedGems(call.tx(), row.id);
    ResetPlan plan;
    plan.atBase = row.level == 1 && row.levelExp == 0 && row.enchantLevel == 0 && row.enchantExp == 0 &&
        !row.activated && gems.empty();
    // The row keeps only the experience within the current enchant level, so the full cost of each
    // level passed is added back. Enchant level 2 with 30 experience gives the maxima of levels 0
    // and 1 plus 30.
    int64_t trainedExp = row.enchantExp;
    for (int32_t level = 0; level < row.enchantLevel; ++level)
        trainedExp += growth::enchantExpMax(data, item, level);
    if (itemType == 1) {
        // Going from level n to n + 1 is counted as n times the per-level price. At 100 coins per
        // level, a level 4 piece returns 100 + 200 + 300 = 600.
        for (int32_t level = 1; level < row.level; ++level)
            give(plan, "Coin", 0, g.upgradeCoinsPerLevel * level);
        giveMaterialExp(plan, g.enchant.materials, trainedExp);
        // Coins follow the whole experience, including a remainder too small to come back as a
        // material.
        give(plan, "Coin", 0, trainedExp * g.enchant.coinPerExp);
        // Each activation level passed returns one copy of the piece; the level the piece stands
        // on counts only once activated. With activation levels 5 and 10, a piece at enchant level
        // 10 returns one copy, or two if activated.
        for (int32_t level : g.enchant.activationLevels) {
            if (level < row.enchantLevel || (level == row.enchantLevel && row.activated))
                give(plan, "Item", row.templateId, 1);
        }
    } else {
        // Treasure levels are bought with experience, so the maxima of the levels below the
        // current one are added to what the current level holds. Levels start at 1 here, unlike
        // the enchant levels above.
        int64_t enhancedExp = row.levelExp;
        for (int32_t level = 1; level < row.level; ++level)
            enhancedExp += growth::enhanceExpMax(data, level);
        giveMaterialExp(plan, g.treasureEnhance.materials, enhancedExp);
        give(plan, "Coin", 0, enhancedExp * g.treasureEnhance.coinPerExp);
        const gamedata::TreasureTrainingRules& tt = g.treasureTraining;
        // Training is priced per attempt, and the division rounds down: 250 experience at 100 per
        // attempt is refunded as 2 attempts.
        const int64_t attempts = trainedExp / tt.expPerAttempt;
        give(plan, "Item", tt.materialTemplateId, attempts * tt.materialPerAttempt);
        give(plan, "Coin", 0, attempts * tt.coinPerAttempt);
        // Each training level from copyFromLevel on returns one copy of the treasure. With
        // copyFromLevel 3, training level 5 returns three copies, for levels 3, 4 and 5.
        for (int32_t level = std::max(1, tt.copyFromLevel); level <= row.enchantLevel; ++level)
            give(plan, "Item", row.templateId, 1);
    }
    // The socket number goes into the state too, so moving a gem to another socket changes the
    // token even though the returned items stay the same.
    for (const auto& [socket, gem] : gems) {
        give(plan, "Item", gem, 1);
        plan.state += "|g" + std::to_string(socket) + ":" + std::to_string(gem);
    }
    // The gem text gathered above is appended at the end of this expression, so this assignment
    // has to come after the gem loop.
    plan.state = std::string(itemType == 1 ? "equipment|" : "treasure|") + std::to_string(row.id) + "|" +
        std::to_string(row.level) + "|" + std::to_string(row.levelExp) + "|" + std::to_string(row.enchantLevel) + "|" +
        std::to_string(row.enchantExp) + "|" + (row.activated ? "a" : "-") + plan.state;
    plan.apply = [&call, id = row.id] {
        call.tx().exec("UPDATE items SET level = 1, level_exp = 0, enchant_level = 0, enchant_exp = 0,"
                       " enchant_activated = 0 WHERE id = ?1",
                       id);
        // The gems are among the returned items, so their socket rows must go; otherwise the same
        // gem would be both in the piece and in the bag.
        call.tx().exec("DELETE FROM item_gems WHERE item_id = ?1", id);
    };
    return plan;
}

ResetPlan planOf(Call& call)
{
    const std::string kind = call.text("kind");
    const int64_t instanceId = call.int64("instanceId");
    const int32_t templateId = call.int32("templateId");
    ResetPlan plan;
    if (kind == "pet")
        plan = petPlan(call, instanceId, templateId);
    else if (kind == "equipment")
        plan = piecePlan(call, instanceId, templateId, 1);
    else if (kind == "treasure")
        plan = piecePlan(call, instanceId, templateId, 6);
    else
        throw Refusal(400, "INVALID_PAYLOAD");
    // The price is set last because the assignments above replace the whole plan. By now kind is
    // one of the three names; at() throws if the data has no price for it.
    plan.diamonds = call.data().growth.resetDiamonds.at(kind);
    return plan;
}

// The map's order puts Coin before Item before Pet, then sorts by template. Preview, token and
// execution all read the returns through here, so they agree on content and order.
std::vector<Reward> rewardsOf(const ResetPlan& plan)
{
    std::vector<Reward> rewards;
    for (const auto& [key, quantity] : plan.returns)
        rewards.push_back(Reward{key.first, key.second, quantity});
    return rewards;
}

// The price and the returns are part of the text, so a change in the growth data invalidates an
// earlier preview as much as a change to the thing does. A return of 500 coins adds "|Coin:0x500".
// The character id ties the token to its owner.
std::string planToken(Call& call, const ResetPlan& plan)
{
    std::string offer = std::to_string(call.characterId()) + "|" + plan.state + "|" + std::to_string(plan.diamonds);
    for (const Reward& r : rewardsOf(plan))
        offer += "|" + r.rewardType + ":" + std::to_string(r.templateId) + "x" + std::to_string(r.quantity);
    return crypto::sha256Hex(offer);
}

void preview(Call& call, Answer& answer)
{
    const ResetPlan plan = planOf(call);
    auto& a = answer.reply.GetAllocator();
    const gamedata::GameData& data = call.data();
    JsonValue out(rapidjson::kObjectType);
    const std::string token = planToken(call, plan);
    out.AddMember("token", JsonValue(token.c_str(), a), a);
    out.AddMember("diamondCost", plan.diamonds, a);
    // The token and the returns are sent even when this is false, so a reset that cannot be
    // afforded can still be looked at.
    out.AddMember("canReset", !plan.atBase && call.character().balance(Currency::Diamonds) >= plan.diamonds, a);
    JsonValue rewards(rapidjson::kArrayType);
    for (const Reward& reward : rewardsOf(plan)) {
        JsonValue written;
        // The shared reward writer fills a temporary object, from which the fields of the
        // preview's own layout are picked.
        writeRewardObject(data, reward, written, a);
        JsonValue r(rapidjson::kObjectType);
        // Coins carry the coin icon's id: every returned thing names a template.
        r.AddMember("templateId", reward.rewardType == "Coin" ? 2 : reward.templateId, a);
        r.AddMember("itemType", written["itemType"].GetInt(), a);
        r.AddMember("rankId", written["rankId"].GetInt(), a);
        r.AddMember("displayPriority", reward.rewardType == "Pet" ? 10 : reward.rewardType == "Coin" ? 50 : 100, a);
        r.AddMember("quantity", reward.quantity, a);
        r.AddMember("name", JsonValue(reward.rewardType == "Coin" ? "Vàng" : written["name"].GetString(), a), a);
        r.AddMember("iconPath", JsonValue(written["iconPath"].GetString(), a), a);
        r.AddMember("rewardType", JsonValue(reward.rewardType == "Pet" ? "Pet" : reward.rewardType.c_str(), a), a);
        rewards.PushBack(r, a);
    }
    out.AddMember("rewards", rewards, a);
    answer.reply.AddMember("preview", out, a);
}

void refreshExecute(Call& call, Answer& answer)
{
    // The plan is rebuilt from the current rows; the client's earlier preview counts only through
    // its token. The refusals below all come before the first write.
    const ResetPlan plan = planOf(call);
    if (plan.atBase)
        throw Refusal(409, "REFRESH_ALREADY_BASE");
    if (call.text("previewToken") != planToken(call, plan))
        throw Refusal(409, "REFRESH_PREVIEW_CHANGED");
    CharacterState& me = call.character();
    if (me.balance(Currency::Diamonds) < plan.diamonds)
        throw Refusal(409, "NOT_ENOUGH_DIAMONDS");
    me.spend(Currency::Diamonds, plan.diamonds);
    // The returns were worked out before this point, so putting the rows back to base does not
    // change what is granted next.
    plan.apply();
    auto& a = answer.reply.GetAllocator();
    JsonValue rewards(rapidjson::kArrayType);
    for (const Reward& reward : rewardsOf(plan)) {
        me.grant(reward.rewardType == "Coin" ? Reward{"Coin", 0, reward.quantity} : reward);
        JsonValue written;
        writeRewardObject(call.data(), reward, written, a);
        rewards.PushBack(written, a);
    }
    answer.reply.AddMember("success", true, a);
    answer.reply.AddMember("rewards", rewards, a);
    call.addCharacter(answer.reply);
}

} // namespace

// The two addresses form a sequence: the token from refresh.preview must come back as previewToken
// in refresh.execute.
void registerResetArea(Registry& registry)
{
    registry.address({"refresh.preview", Access::Character, Mode::Read, preview});
    registry.address({"refresh.execute", Access::Character, Mode::Write, refreshExecute});
}

} // namespace qarn::server
