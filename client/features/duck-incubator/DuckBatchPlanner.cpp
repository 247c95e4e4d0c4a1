/*
 * Holds the incubator's built-in price table, works out ten-times batches and answers questions
 * about a profile's pets and cards. planDuckBatch spends the cheapest rules first and carries the
 * operation count, the cost and the used pets from one rule to the next. The lookups read the
 * table or the profile and change neither.
 */
#include "features/duck-incubator/DuckBatchPlanner.h"

#include <algorithm>
#include <limits>
#include <set>

namespace qarn::duck_incubator {

const std::vector<DuckPreviewRule>& duckPreviewRules()
{
    // The columns are rank, card, hatch cost, fuse cost and the card a fusion yields, which is the
    // card of the next row; SSS ends the chain with zeros.
    static const std::vector<DuckPreviewRule> rules = {
        {"D", 10000, 1000, 5000, 20000},       {"C", 20000, 5000, 15000, 30000},
        {"B", 30000, 15000, 40000, 40000},     {"A", 40000, 40000, 80000, 50000},
        {"S", 50000, 80000, 150000, 60000},    {"SS", 60000, 150000, 250000, 70000},
        {"SSS", 70000, 250000, 0, 0},
    };
    return rules;
}

int32_t duckBatchRankId(const std::string& rank)
{
    // Ranks are numbered from 1 (D) to 7 (SSS), leaving 0 for an unknown name, which planDuckBatch
    // then skips.
    for (int32_t i = 0; i < 7; ++i) {
        if (rank == RankOrder[i])
            return i + 1;
    }
    return 0;
}

std::optional<DuckPreviewRule> previewRuleForRank(const std::string& rank)
{
    for (const auto& rule : duckPreviewRules()) {
        if (rank == rule.rank)
            return rule;
    }
    return std::nullopt;
}

std::optional<DuckPreviewRule> previewRuleForCard(int32_t cardTemplateId)
{
    for (const auto& rule : duckPreviewRules()) {
        if (rule.cardTemplateId == cardTemplateId)
            return rule;
    }
    return std::nullopt;
}

bool isDuckCardTemplateId(int32_t templateId)
{
    return std::find(std::begin(DuckCardTemplateIds), std::end(DuckCardTemplateIds), templateId) !=
           std::end(DuckCardTemplateIds);
}

int32_t defaultDuckRewardIconIdForItemTemplate(int32_t templateId)
{
    // Only exact multiples of 10000 in the range count: 30000 gives 3000011, while 35000 gives 0.
    if (templateId >= 10000 && templateId <= 70000 && templateId % 10000 == 0)
        return templateId * 100 + 11;
    return 0;
}

DuckBatchPlan planDuckBatch(bool hatch, std::vector<BatchRule> rules, const std::vector<BatchPet>& pets,
                            const std::vector<BatchCards>& cards, int fuseMaterialQuantity)
{
    DuckBatchPlan plan;
    std::set<int64_t> used;
    int operations = 0;
    // The cheapest rules come first, with the card id settling ties. `rules` is a copy, so the
    // caller's order stays as it was.
    std::stable_sort(rules.begin(), rules.end(), [](const BatchRule& a, const BatchRule& b) {
        if (a.coinCost != b.coinCost)
            return a.coinCost < b.coinCost;
        return a.cardTemplateId < b.cardTemplateId;
    });
    for (const BatchRule& rule : rules) {
        if (!rule.enabled || rule.coinCost < 0 || rule.cardTemplateId <= 0)
            continue;
        // Ids of 0 or less are derived from the rank name. Ranks 1 to 5 can hatch, but a fusion's
        // result must also be within 5: S (5) would lead to 6 and is skipped, while A (4) passes.
        const int32_t rankId = rule.rankId > 0 ? rule.rankId : duckBatchRankId(rule.rank);
        const int32_t nextRankId = rule.nextRankId > 0 ? rule.nextRankId : rankId + 1;
        if (rankId < 1 || rankId > 5 || (!hatch && (nextRankId < 1 || nextRankId > 5)))
            continue;
        std::vector<BatchPet> candidates;
        int64_t possible = 0;
        if (hatch) {
            std::set<int64_t> seen;
            for (const BatchPet& pet : pets) {
                // `seen` drops repeats within the given list, and `used` drops pets an earlier
                // rule has already taken.
                if (pet.petId > 0 && pet.rank == rule.rank && !used.count(pet.petId) && seen.insert(pet.petId).second)
                    candidates.push_back(pet);
            }
            // The least developed pets are used up first: ascension counts before stars, stars
            // before level, and the id makes the order definite.
            std::stable_sort(candidates.begin(), candidates.end(), [](const BatchPet& a, const BatchPet& b) {
                if (a.ascensionLevel != b.ascensionLevel)
                    return a.ascensionLevel < b.ascensionLevel;
                if (a.starLevel != b.starLevel)
                    return a.starLevel < b.starLevel;
                if (a.level != b.level)
                    return a.level < b.level;
                return a.petId < b.petId;
            });
            // Each hatching takes two pets, so an odd one stays: 5 candidates allow 2 operations.
            possible = static_cast<int64_t>(candidates.size() / 2);
        } else {
            if (fuseMaterialQuantity < 1)
                return DuckBatchPlan();
            int64_t total = 0;
            for (const BatchCards& stack : cards) {
                if (stack.cardTemplateId == rule.cardTemplateId && stack.quantity > 0)
                    total += stack.quantity;
            }
            possible = total / fuseMaterialQuantity;
        }
        // Fills what is left of the ten. With 5 D pets at 1000 and 30 C pets at 5000, D gives 2
        // operations and C gives min(8, 15) = 8, for 42000 coins in all.
        const int64_t taken = std::min<int64_t>(10 - operations, possible);
        // Tests by division so that the sum itself cannot overflow; `taken >= 1` also prevents a
        // division by zero. A cost too large discards the whole plan, including earlier rules.
        if (taken >= 1 && rule.coinCost > (std::numeric_limits<int64_t>::max() - plan.coinCost) / taken)
            return DuckBatchPlan();
        plan.coinCost += rule.coinCost * taken;
        for (int64_t i = 0; i < taken; ++i) {
            if (hatch) {
                // Partners are stored side by side, so petIds 0 and 1 form the first pair, 2 and 3
                // the next.
                for (const BatchPet& pet : {candidates[2 * i], candidates[2 * i + 1]}) {
                    plan.petIds.push_back(pet.petId);
                    used.insert(pet.petId);
                }
            } else {
                // One entry stands for one fusion, not for each card it uses up.
                plan.cardTemplateIds.push_back(rule.cardTemplateId);
            }
        }
        operations += static_cast<int>(taken);
        if (operations >= 10)
            break;
    }
    // May hold fewer than ten operations when pets or cards run out; complete() tells the caller.
    return plan;
}

bool isFormationPet(const network::CharacterProfile& profile, const network::CharacterPet& pet)
{
    // A pet counts as soon as one source names it: its own flags or either id list of the
    // formation.
    const auto& battle = profile.formation.battlePetIds;
    const auto& support = profile.formation.supportPetIds;
    return pet.isActive || pet.isSupport || std::find(battle.begin(), battle.end(), pet.id) != battle.end() ||
           std::find(support.begin(), support.end(), pet.id) != support.end();
}

bool hasEquippedItem(const network::CharacterPet& pet)
{
    return std::any_of(pet.itemBody.begin(), pet.itemBody.end(),
                       [](const network::CharacterPetEquipmentSlot& s) { return s.templateId > 0 || s.itemId > 0; });
}

int64_t inventoryQuantity(const network::CharacterProfile& profile, int32_t templateId)
{
    int64_t total = 0;
    for (const auto& bag : profile.inventories) {
        if (bag.type != "props")
            continue;
        for (const auto& item : bag.items) {
            if (item.templateId == templateId && item.type == kDuckCardItemType)
                total += std::max<int64_t>(0, item.quantity);
        }
    }
    return std::min(total, kDuckCardCountCap);
}

const network::CharacterPet* findPet(const network::CharacterProfile& profile, int64_t petId)
{
    for (const auto& pet : profile.pets) {
        if (pet.id == petId)
            return &pet;
    }
    return nullptr;
}

const network::CharacterInventoryItem* findInventoryItem(const network::CharacterProfile& profile,
                                                         int32_t templateId)
{
    for (const auto& bag : profile.inventories) {
        for (const auto& item : bag.items) {
            // Stacks of 0 are passed over, so a later stack of the same card can still be found.
            // The result points into the profile's own bag.
            if (item.templateId == templateId && item.type == kDuckCardItemType && item.quantity > 0)
                return &item;
        }
    }
    return nullptr;
}

} // namespace qarn::duck_incubator
