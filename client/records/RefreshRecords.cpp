/*
 * Turns a refresh preview reply into a token, a price and a list of returned goods, writing into
 * the caller's struct as it goes. The scalar members are checked together before the rewards are
 * walked, and each reward goes through one tolerant reader whose result is then held to a positive
 * template and quantity.
 */
#include "records/RefreshRecords.h"

namespace qarn::network {
namespace {

RefreshReward readReward(const JsonValue& value)
{
    RefreshReward reward;
    reward.templateId = getInt32(value, "templateId", 0);
    reward.itemType = getInt32(value, "itemType", 0);
    reward.rankId = getInt32(value, "rankId", 0);
    // An absent key keeps the struct's own 100. Reading it with the fallback of 0 would move such
    // a reward to priority 0.
    if (findMember(value, "displayPriority") != nullptr)
        reward.displayPriority = getInt32(value, "displayPriority", 0);
    reward.quantity = getInt64(value, "quantity", 0);
    reward.name = getString(value, "name");
    reward.iconPath = getString(value, "iconPath");
    const std::string type = getString(value, "rewardType");
    if (!type.empty())
        reward.rewardType = type;
    return reward;
}

} // namespace

bool parseRefreshPreview(const JsonValue& root, RefreshPreview* out)
{
    if (out == nullptr)
        return false;
    const JsonValue* preview = findObject(root, "preview");
    if (preview == nullptr)
        return false;
    out->token = getString(*preview, "token");
    out->diamondCost = getInt64(*preview, "diamondCost", 0);
    out->canReset = getBool(*preview, "canReset", false);
    const JsonValue* rewards = findArray(*preview, "rewards");
    if (out->token.size() != kRefreshPreviewTokenLength || out->diamondCost <= 0 || rewards == nullptr)
        return false;
    for (const auto& element : rewards->GetArray()) {
        if (!element.IsObject())
            return false;
        RefreshReward reward = readReward(element);
        if (reward.templateId <= 0 || reward.quantity <= 0)
            return false;
        out->rewards.push_back(std::move(reward));
    }
    return true;
}

} // namespace qarn::network
