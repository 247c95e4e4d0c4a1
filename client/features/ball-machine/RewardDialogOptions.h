#pragma once
// What the reward reveal scene shows: the pets of one draw (or one granted pet), the extra item,
// the price of one more draw and the pet storage numbers. Plain values; the scene keeps a copy.
#include <cstdint>
#include <string>
#include <vector>

namespace qarn::ballmachine {

struct PetRewardItem {
    std::string instanceId; // decimal; picks the pet's talk line
    int32_t petTemplateId = 0;
    std::string name;
    std::string rank; // "D" .. "SSS"
    int32_t rankId = 0; // 1 .. 7
    int32_t classId = 0; // element 1 .. 4
    std::string assetUrl; // logical path of the ".pet.bin" rig
    std::string iconAsset; // "/assets/icons/" + name + ".bin"
    std::string quote; // shown when the talk table has no line for the template
    bool alreadyCollected = false;
    bool newForCollection = false;
};

struct RewardBonusItem {
    std::string iconAsset; // "/assets/imgs/" + name + ".bin"
    std::string caption;
    std::string name;
    std::string quantityText;
};

// Image names under "/assets/imgs/" and the price as shown.
struct RewardSpinCost {
    std::string panelImage;
    std::string currencyIcon;
    std::string amountText;
};

struct RewardDialogOptions {
    // 0 single draw, 1 multi draw, 2 a granted pet.
    int32_t revealMode = 0;
    PetRewardItem primaryReward;
    std::vector<PetRewardItem> rewards;
    RewardBonusItem bonus;
    RewardSpinCost spinCost;
    bool hasBonus = false;
    int32_t petCount = 0;
    int32_t petCapacity = 0; // 0 or less: no storage check
};

} // namespace qarn::ballmachine
