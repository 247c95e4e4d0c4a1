// A draw reply turned into what the reward reveal shows. Pure functions.
#include "features/ball-machine/BallMachineDialog.h"

#include <algorithm>
#include <unordered_set>

#include "localization/LocalizedText.h"

namespace qarn::ballmachine {
namespace {

// The reveal's records hold bare names ("1234", "img6906"); the server may send the whole logical
// path of the icon instead, which would otherwise be wrapped a second time.
std::string assetName(const std::string& value, const char* folder)
{
    // "/assets/icons/1234.bin" has 22 characters, more than the 14 of the folder and the 4 of the
    // suffix, so the 4 between them, "1234", are returned. A path with nothing between the two is
    // returned unchanged.
    const std::string prefix = folder;
    const std::string suffix = ".bin";
    if (value.size() > prefix.size() + suffix.size() && value.compare(0, prefix.size(), prefix) == 0
        && value.compare(value.size() - suffix.size(), suffix.size(), suffix) == 0)
        return value.substr(prefix.size(), value.size() - prefix.size() - suffix.size());
    return value;
}

PetRewardItem toRewardItem(const network::BallMachinePetReward& reward)
{
    PetRewardItem item;
    item.instanceId = std::to_string(reward.instanceId);
    item.petTemplateId = reward.petTemplateId;
    item.name = reward.name;
    item.rank = reward.rank;
    item.rankId = reward.rankId;
    item.classId = reward.classId;
    item.assetUrl = reward.assetUrl;
    const std::string icon = assetName(reward.iconAsset, "/assets/icons/");
    // Without an icon the template id serves as the name, so template 1234 gives "1234".
    item.iconAsset = icon.empty() ? std::to_string(reward.petTemplateId) : icon;
    item.quote = reward.quote;
    // Both flags follow the server's word for now; toRewardOptions overwrites them with the result
    // of newCollectionRewardFlags.
    item.alreadyCollected = !reward.isNew;
    item.newForCollection = reward.isNew;
    return item;
}

} // namespace

// Returns one flag per reward, in the same order. With 5 collected before and the rewards 7, 7, 5
// all marked new by the server, the flags are true, false, false.
std::vector<bool> newCollectionRewardFlags(const std::vector<network::BallMachinePetReward>& petRewards,
                                           const std::vector<int32_t>& collectedBefore)
{
    std::unordered_set<int32_t> seen(collectedBefore.begin(), collectedBefore.end());
    std::vector<bool> flags;
    flags.reserve(petRewards.size());
    for (const network::BallMachinePetReward& reward : petRewards) {
        // insert reports true only for an id not seen yet, which rules out both earlier pets and
        // repeats within the draw. Ids of 0 or less are not inserted and do not count as new.
        const bool added = reward.petTemplateId > 0 && seen.insert(reward.petTemplateId).second;
        // The server has to agree as well. An id it calls old is still remembered, so a later copy
        // in the same draw cannot become new.
        flags.push_back(added && reward.isNew);
    }
    return flags;
}

RewardDialogOptions BallMachineDialog::toRewardOptions(const network::BallMachineSpinResult& result,
                                                       const std::string& machineId, int32_t count,
                                                       const network::CharacterProfile& profile,
                                                       const std::vector<int32_t>& collectedBefore)
{
    RewardDialogOptions options;
    // A count of 10 or more picks mode 1, the run of spotlights that ends in the roster; 9 or
    // fewer picks mode 0, which shows only the primary reward.
    options.revealMode = count > 9 ? 1 : 0;
    const std::vector<bool> flags = newCollectionRewardFlags(result.rewards, collectedBefore);
    for (size_t i = 0; i < result.rewards.size(); ++i) {
        PetRewardItem item = toRewardItem(result.rewards[i]);
        item.newForCollection = flags[i];
        item.alreadyCollected = !flags[i];
        options.rewards.push_back(std::move(item));
    }
    // With no rewards the primary reward stays at its default values.
    if (!options.rewards.empty())
        options.primaryReward = options.rewards.front();
    // Only the first bonus is carried over, however many the reply holds.
    options.hasBonus = !result.bonusRewards.empty();
    if (options.hasBonus) {
        const network::BallMachineItemReward& bonus = result.bonusRewards.front();
        options.bonus.iconAsset = assetName(bonus.iconAsset, "/assets/imgs/");
        options.bonus.caption = localization::localVi[localization::vi::kBallMachineBonusCaption];
        options.bonus.name = bonus.name;
        options.bonus.quantityText = "x" + std::to_string(bonus.quantity);
    }
    // The costs are display text for the repeat button: a premium draw shows "280" for one and
    // "2680" for ten. spinAgain sends the machine and the count, not the price. Any id other than
    // "basic" or "premium" takes the last branch.
    const bool ten = count >= 10;
    options.spinCost.panelImage = "img9409";
    if (machineId == "basic")
        options.spinCost = {"img9409", "img6906", ten ? "10" : "1"};
    else if (machineId == "premium")
        options.spinCost = {"img9409", "img9407", ten ? "2680" : "280"};
    else
        options.spinCost = {"img9409", "img6922", ten ? "200" : "20"};
    options.petCount = static_cast<int32_t>(profile.pets.size());
    // A negative capacity is shown as 0.
    options.petCapacity = std::max(0, profile.maxPet);
    return options;
}

} // namespace qarn::ballmachine
