/*
 * Reads the treasure hunt board strictly: one bad artifact or fragment refuses the whole reply and
 * leaves the caller's state alone. Each artifact is checked by itself first, including the
 * numbering of its fragments; then the board is checked for repeated templates and for room, and
 * sorted for display. Only the immunity values are read leniently.
 */
#include "records/TreasureHuntState.h"

#include <algorithm>
#include <unordered_set>

namespace qarn::network {
namespace {

// Fragment ids are the artifact id times 100 plus a number from 1 to 6. The largest artifact gives
// 2147483606, which still fits in 32 bits; the next one would pass the limit of 2147483647.
constexpr int32_t kMaxArtifactTemplate = 21474836;

// May leave `artifact` half filled on failure and appends its fragments, so the caller hands in a
// fresh one each time.
bool readArtifact(const JsonValue& element, TreasureHuntArtifact& artifact)
{
    if (!element.IsObject())
        return false;
    const JsonValue* templateId = findInt32(element, "templateId");
    const JsonValue* equipSlot = findInt32(element, "equipSlot");
    const JsonValue* rankId = findInt32(element, "rankId");
    const JsonValue* name = findString(element, "name");
    const JsonValue* rank = findString(element, "rank");
    const JsonValue* fragments = findArray(element, "fragments");
    if (!templateId || !equipSlot || !rankId || !name || !rank || !fragments)
        return false;
    artifact.templateId = templateId->GetInt();
    artifact.equipSlot = equipSlot->GetInt();
    artifact.rankId = rankId->GetInt();
    artifact.name = textOf(*name);
    artifact.rank = textOf(*rank);
    if (artifact.templateId < 1 || artifact.templateId > kMaxArtifactTemplate)
        return false;
    if (artifact.equipSlot != 5 && artifact.equipSlot != 6)
        return false;
    if (artifact.rankId < 2 || artifact.rankId > 7)
        return false;
    if (fragments->Size() < 3 || fragments->Size() > 6)
        return false;
    for (const auto& f : fragments->GetArray()) {
        if (!f.IsObject())
            return false;
        const JsonValue* fTemplate = findInt32(f, "templateId");
        const JsonValue* fQuantity = findInt32(f, "quantity");
        const JsonValue* fName = findString(f, "name");
        if (!fTemplate || !fQuantity || !fName)
            return false;
        TreasureHuntFragment fragment;
        fragment.templateId = fTemplate->GetInt();
        fragment.quantity = fQuantity->GetInt();
        fragment.name = textOf(*fName);
        // Ties a fragment to its artifact: 570803 / 100 is 5708, so it belongs to artifact 5708
        // and no other.
        if (fragment.templateId / 100 != artifact.templateId)
            return false;
        if (fragment.quantity < 0 || fragment.quantity > 999)
            return false;
        artifact.fragments.push_back(std::move(fragment));
    }
    std::sort(artifact.fragments.begin(), artifact.fragments.end(),
              [](const TreasureHuntFragment& a, const TreasureHuntFragment& b) { return a.templateId < b.templateId; });
    // Once sorted, the last two digits must run 1, 2, 3 and so on. This catches gaps and
    // duplicates alike: 570801, 570801, 570803 fails at the second entry, which should end in 02.
    for (size_t i = 0; i < artifact.fragments.size(); ++i) {
        if (artifact.fragments[i].templateId % 100 != static_cast<int32_t>(i + 1))
            return false;
    }
    return true;
}

} // namespace

// A lower value is shown earlier within an equip slot; templates not listed here share the last
// place.
int32_t treasureHuntDisplayPriority(int32_t templateId)
{
    if (templateId == 5708 || templateId == 5808)
        return 0;
    if (templateId == 3708 || templateId == 3808)
        return 1;
    return 2;
}

bool parseTreasureHuntState(const JsonValue& value, TreasureHuntState* state)
{
    if (state == nullptr || !value.IsObject())
        return false;
    const JsonValue* maxSlots = findInt32(value, "maxSlots");
    const JsonValue* artifacts = findArray(value, "artifacts");
    if (maxSlots == nullptr || maxSlots->GetInt() < 0 || artifacts == nullptr)
        return false;

    TreasureHuntState out;
    out.maxSlots = maxSlots->GetInt();
    // Without a readable value the field keeps its default, and a negative time counts as 0.
    if (int64_t immune = 0; readInt64(value, "immuneRemainingSeconds", &immune))
        out.immuneRemainingSeconds = std::max<int64_t>(immune, 0);
    if (const JsonValue* items = findInt32(value, "immunityItemQuantity"))
        out.immunityItemQuantity = std::max(items->GetInt(), 0);

    std::unordered_set<int32_t> seen;
    int64_t fragmentTotal = 0;
    for (const auto& element : artifacts->GetArray()) {
        TreasureHuntArtifact artifact;
        if (!readArtifact(element, artifact))
            return false;
        // An artifact may appear once; a repeated template refuses the reply.
        if (!seen.insert(artifact.templateId).second)
            return false;
        fragmentTotal += static_cast<int64_t>(artifact.fragments.size());
        out.artifacts.push_back(std::move(artifact));
    }
    // A fragment kind takes one slot whatever its quantity, so artifacts with 3 and 6 fragments
    // need `maxSlots` of at least 9.
    if (fragmentTotal > out.maxSlots)
        return false;

    // The priority is compared before the rank, so in the same slot 3708 precedes an unlisted
    // artifact of higher rank. Ranks run from high to low. Template ids are unique by now, so the
    // last comparison settles any tie.
    std::stable_sort(out.artifacts.begin(), out.artifacts.end(),
                     [](const TreasureHuntArtifact& a, const TreasureHuntArtifact& b) {
                         if (a.equipSlot != b.equipSlot)
                             return a.equipSlot < b.equipSlot;
                         const int32_t pa = treasureHuntDisplayPriority(a.templateId);
                         const int32_t pb = treasureHuntDisplayPriority(b.templateId);
                         if (pa != pb)
                             return pa < pb;
                         if (a.rankId != b.rankId)
                             return a.rankId > b.rankId;
                         return a.templateId < b.templateId;
                     });
    *state = std::move(out);
    return true;
}

} // namespace qarn::network
