// What the incubator can offer and send: the built-in preview rules, the rank numbers, and the
// planner that picks up to ten operations of one kind for the ten-times action.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "records/CharacterProfile.h"

namespace qarn::duck_incubator {

struct BatchRule {
    std::string rank;
    int32_t cardTemplateId = 0;
    int64_t coinCost = 0;
    bool enabled = true;
    int32_t rankId = 0;
    int32_t nextRankId = 0;
};

struct BatchPet {
    int64_t petId = 0;
    std::string rank;
    int32_t level = 1;
    int32_t starLevel = 0;
    int32_t ascensionLevel = 0;
};

struct BatchCards {
    int32_t cardTemplateId = 0;
    int64_t quantity = 0;
};

struct DuckBatchPlan {
    std::vector<int64_t> petIds;
    std::vector<int32_t> cardTemplateIds;
    int64_t coinCost = 0;

    bool complete() const { return petIds.size() == 20 || cardTemplateIds.size() == 10; }
};

// One row of the preview table the single operations and the price display use.
struct DuckPreviewRule {
    const char* rank;
    int32_t cardTemplateId;
    int64_t hatchCoinCost;
    int64_t fuseCoinCost;
    int32_t fuseResultCardTemplateId;
};

inline constexpr int32_t DuckCardTemplateIds[] = {10000, 20000, 30000, 40000, 50000, 60000};
inline constexpr const char* RankOrder[] = {"D", "C", "B", "A", "S", "SS", "SSS"};
// The item type of a duck card in the "props" bag.
inline constexpr int32_t kDuckCardItemType = 3;
inline constexpr int64_t kDuckCardCountCap = 9999;

const std::vector<DuckPreviewRule>& duckPreviewRules();
int32_t duckBatchRankId(const std::string& rank);
std::optional<DuckPreviewRule> previewRuleForRank(const std::string& rank);
std::optional<DuckPreviewRule> previewRuleForCard(int32_t cardTemplateId);
bool isDuckCardTemplateId(int32_t templateId);
// Card template × 100 + 11 for the seven cards, else 0.
int32_t defaultDuckRewardIconIdForItemTemplate(int32_t templateId);

DuckBatchPlan planDuckBatch(bool hatch, std::vector<BatchRule> rules, const std::vector<BatchPet>& pets,
                            const std::vector<BatchCards>& cards, int fuseMaterialQuantity);

// Eligibility and counts over a profile.
bool isFormationPet(const network::CharacterProfile& profile, const network::CharacterPet& pet);
bool hasEquippedItem(const network::CharacterPet& pet);
// Owned cards of a template over the "props" bags, capped at 9999.
int64_t inventoryQuantity(const network::CharacterProfile& profile, int32_t templateId);
const network::CharacterPet* findPet(const network::CharacterProfile& profile, int64_t petId);
// The first owned duck card item of the template (item type 3, quantity above 0).
const network::CharacterInventoryItem* findInventoryItem(const network::CharacterProfile& profile,
                                                         int32_t templateId);

} // namespace qarn::duck_incubator
