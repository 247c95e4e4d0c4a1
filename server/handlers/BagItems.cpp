// Bag items: using a stackable item (a refill, a purse, a choice chest) and selling part of a stack.
// "item.use" with a pet as its target feeds the pet instead (PetGrowth.cpp).
#include "game/Character.h"
#include "game/Growth.h"
#include "game/Profile.h"
#include "handlers/GrowthHandlers.h"
#include "handlers/Handler.h"
#include "handlers/TreasureRules.h"

#include <algorithm>
#include <limits>

namespace qarn::server {
namespace {

// Limit for a single request, checked before the stack is looked at. Pet feeding and immunity
// items branch off earlier and don't pass this check.
constexpr int32_t kMaxUseQuantity = 99;

// What using `quantity` of the item grants.
gamedata::Reward useReward(Call& call, const gamedata::Item& item, int32_t quantity)
{
    // Runs before useItem removes anything, so a refusal here leaves the stack as it was.
    if (!item.use || item.use->kind == "none")
        throw Refusal(409, "ITEM_USE_NO_EFFECT");
    const gamedata::ItemUse& use = *item.use;
    if (use.kind == "petExp")
        throw Refusal(400, "PET_TARGET_REQUIRED");
    gamedata::Reward reward;
    // The amount is per item: five chests with an amount of 2 give 10. For a choice chest one
    // choice covers the whole quantity, so all 10 are of the same item.
    reward.quantity = use.amount * quantity;
    if (use.kind == "stamina")
        reward.rewardType = "Stamina";
    else if (use.kind == "will")
        reward.rewardType = "Will";
    else if (use.kind == "coins")
        reward.rewardType = "Coin";
    else if (use.kind == "diamonds")
        reward.rewardType = "Diamond";
    else if (use.kind == "choice") {
        const int32_t choice = call.int32("choiceTemplateId", 0);
        if (choice <= 0)
            throw Refusal(400, "ITEM_CHOICE_REQUIRED");
        // The client names the item it wants, so it must be among the chest's own choices;
        // otherwise a chest could be turned into any item.
        if (std::find(use.choices.begin(), use.choices.end(), choice) == use.choices.end())
            throw Refusal(400, "INVALID_ITEM_CHOICE");
        reward.rewardType = "Item";
        reward.templateId = choice;
    } else
        throw Refusal(409, "ITEM_USE_NO_EFFECT");
    return reward;
}

void useItem(Call& call, Answer& answer)
{
    // The mere presence of targetType sends the request to feeding, before mode and quantity are
    // read.
    if (call.member("targetType")) {
        feedPetExp(call, answer);
        return;
    }
    if (call.text("mode") != "use")
        throw Refusal(400, "INVALID_PAYLOAD");
    const int32_t templateId = call.int32("itemTemplateId");
    const gamedata::Item* item = call.data().item(templateId);
    if (!item)
        throw Refusal(404, "ITEM_TEMPLATE_NOT_FOUND");
    if (item->use && item->use->kind == "immunity") {
        treasure::useImmunityItem(call, answer, *item);
        return;
    }
    const int32_t quantity = call.int32("quantity");
    const int32_t expected = call.int32("expectedQuantity");
    if (quantity < 1 || quantity > kMaxUseQuantity)
        throw Refusal(400, "INVALID_PAYLOAD");
    CharacterState& me = call.character();
    const int64_t have = me.itemCount(templateId);
    // Two different refusals: with 3 owned and 5 requested, the answer reports 2 missing; with 8
    // owned, 5 requested and 10 expected, there are enough, but the client's view is out of date.
    if (have < quantity)
        throw Refusal(409, "ITEM_QUANTITY_NOT_ENOUGH").missing("Item", templateId, quantity - have);
    if (have != expected)
        throw Refusal(409, "ITEM_QUANTITY_CHANGED");
    // The reward is worked out first because this step can still refuse; only then is the item
    // taken and the reward granted.
    const gamedata::Reward reward = useReward(call, *item, quantity);
    me.removeItem(templateId, quantity);
    me.grant(reward);
    auto& a = answer.reply.GetAllocator();
    answer.reply.AddMember("success", true, a);
    answer.reply.AddMember("usedItems", quantity, a);
    JsonValue rewards(rapidjson::kArrayType);
    JsonValue granted;
    writeRewardObject(call.data(), reward, granted, a);
    rewards.PushBack(granted, a);
    answer.reply.AddMember("rewards", rewards, a);
    call.addCharacter(answer.reply);
}

void sellItem(Call& call, Answer& answer)
{
    const std::string bag = call.text("bagType");
    const int32_t templateId = call.int32("itemTemplateId");
    const int32_t quantity = call.int32("quantity");
    const int64_t expected = call.int64("expectedQuantity");
    // Selling addresses one particular stack by its row id, whereas useItem counts by template.
    // The template id sent along must match that row.
    const growth::ItemRow row = growth::ownedItem(call, call.int64("itemId"));
    const gamedata::Item& item = *call.data().item(row.templateId);
    if (row.templateId != templateId)
        throw Refusal(404, "ITEM_NOT_FOUND");
    if (item.bag != bag)
        throw Refusal(400, "INVALID_INVENTORY");
    if (quantity < 1 || expected < 1)
        throw Refusal(400, "INVALID_PAYLOAD");
    // The stack holds fewer than the player saw (or is worn): the client refreshes and asks again.
    const int64_t inBag = row.petId == 0 ? row.quantity : 0;
    // With 7 in the bag, 3 to sell and 10 expected, the larger number counts and 3 are reported
    // missing. A stack that has grown beyond the expected number is accepted, unlike in useItem.
    if (inBag < quantity || inBag < expected)
        throw Refusal(409, "ITEM_QUANTITY_NOT_ENOUGH")
            .missing("Item", templateId, std::max<int64_t>(quantity, expected) - inBag);
    if (item.sellPrice <= 0)
        throw Refusal(409, "INVALID_OPERATION");
    // Selling the whole stack deletes the row, so no stack with quantity 0 stays behind.
    if (row.quantity == quantity)
        call.tx().exec("DELETE FROM items WHERE id = ?1", row.id);
    else
        call.tx().exec("UPDATE items SET quantity = quantity - ?2 WHERE id = ?1", row.id, quantity);
    // Widened before multiplying, so a high price times a large quantity doesn't overflow 32 bits.
    const int64_t earned = static_cast<int64_t>(item.sellPrice) * quantity;
    call.character().earn(Currency::Coins, earned);
    auto& a = answer.reply.GetAllocator();
    answer.reply.AddMember("success", true, a);
    answer.reply.AddMember("coinsEarned", earned, a);
    call.addCharacter(answer.reply);
}

} // namespace

void registerBagItemArea(Registry& registry)
{
    registry.address({"item.use", Access::Character, Mode::Write, useItem});
    registry.address({"item.sell", Access::Character, Mode::Write, sellItem});
}

} // namespace qarn::server
