/*
 * Brings fragment and token counts from the inventory bags into a treasure hunt state, and turns
 * artifacts into view records. The sync validates the bag and the artifact list completely before
 * its first write. treasureHuntStateFromProfile runs that sync on a copy, ages the immunity time,
 * and only then assigns the caller's state. makeTreasureHuntItem stands apart and copies one
 * artifact as it is, so its quantities are as current as the state it came from.
 */
#include "features/challenges/TreasureHuntRecords.h"

#include <algorithm>
#include <chrono>
#include <map>

namespace qarn::network {
namespace {

constexpr int32_t kImmunityTokenTemplate = 1009;
constexpr int32_t kTokenCap = 9999;
constexpr int32_t kFragmentItemType = 9;
constexpr int32_t kMaxFragmentQuantity = 999;

} // namespace

bool syncTreasureHuntQuantities(const CharacterProfile& profile, TreasureHuntState* state)
{
    if (state == nullptr)
        return false;
    const CharacterInventoryBag* fragmentBag = nullptr;
    int32_t tokens = 0;
    for (const CharacterInventoryBag& bag : profile.inventories) {
        if (bag.type == "treasurefragment") {
            // A second fragment bag fails the sync, whereas several props bags simply add up.
            if (fragmentBag != nullptr)
                return false;
            fragmentBag = &bag;
        } else if (bag.type == "props") {
            for (const CharacterInventoryItem& item : bag.items) {
                // Both the stack and the running sum are capped, so the addition stays at or below
                // 19998 and cannot overflow. Stacks of 9000 and 5000 give 9999.
                if (item.templateId == kImmunityTokenTemplate && item.quantity > 0)
                    tokens = std::min(kTokenCap, tokens + std::min(kTokenCap, item.quantity));
            }
        }
    }
    // The sign test has to come before the cast: -1 as size_t would be huge and let any bag pass.
    if (fragmentBag == nullptr || fragmentBag->maxSlots < 0 ||
        fragmentBag->items.size() > static_cast<size_t>(fragmentBag->maxSlots))
        return false;
    std::map<int32_t, int32_t> held;
    for (const CharacterInventoryItem& item : fragmentBag->items) {
        if (item.type != kFragmentItemType || item.quantity < 0 || item.quantity > kMaxFragmentQuantity)
            return false;
        // Two stacks of one template are refused rather than merged.
        if (!held.emplace(item.templateId, item.quantity).second)
            return false;
    }
    size_t listed = 0;
    for (const TreasureHuntArtifact& artifact : state->artifacts) {
        for (const TreasureHuntFragment& fragment : artifact.fragments) {
            if (held.find(fragment.templateId) == held.end())
                return false;
            ++listed;
        }
    }
    // The loop above only proves that listed fragments are held. Comparing the counts catches
    // surplus stacks: 7 held against 6 listed fails.
    if (listed != held.size())
        return false;
    for (TreasureHuntArtifact& artifact : state->artifacts) {
        for (TreasureHuntFragment& fragment : artifact.fragments)
            fragment.quantity = held[fragment.templateId];
    }
    state->immunityItemQuantity = tokens;
    state->maxSlots = fragmentBag->maxSlots;
    return true;
}

bool treasureHuntStateFromProfile(const CharacterProfile& profile, TreasureHuntState* state)
{
    if (state == nullptr || !profile.hasTreasureHuntState)
        return false;
    TreasureHuntState copy = profile.treasureHuntState;
    if (!syncTreasureHuntQuantities(profile, &copy))
        return false;
    // The steady clock ignores changes to the system time. With 100 seconds left at the read, 30
    // seconds later gives 70, and 130 seconds later gives 0.
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() -
                                                                          profile.treasureHuntStateReadAt)
                             .count();
    copy.immuneRemainingSeconds =
        std::max<int64_t>(0, copy.immuneRemainingSeconds - std::max<int64_t>(0, static_cast<int64_t>(elapsed)));
    *state = std::move(copy);
    return true;
}

} // namespace qarn::network

namespace qarn::challenge {

TreasureHuntItemData makeTreasureHuntItem(const network::TreasureHuntArtifact& artifact)
{
    TreasureHuntItemData item;
    item.id = artifact.templateId * 100;
    item.templateId = artifact.templateId;
    item.name = artifact.name;
    item.rank = artifact.rank;
    item.rankId = artifact.rankId;
    item.fragmentCount = static_cast<int32_t>(artifact.fragments.size());
    for (const network::TreasureHuntFragment& fragment : artifact.fragments)
        item.fragments.emplace_back(fragment.templateId, fragment.quantity, fragment.name);
    return item;
}

} // namespace qarn::challenge
