/*
 * Works out a formation's support totals and power from the profile's pets, and supplies the
 * ordering for the roster. Support stats are summed first, because a tenth of each total is added
 * to the stats of every battle pet before the weights turn stats into power. The ordering falls
 * back on a natural name comparison and then on the id. Nothing here keeps state between calls.
 */
#include "features/pet-details/PetFormationSummary.h"

#include <cmath>
#include <limits>
#include <set>
#include <unordered_map>

namespace qarn::petformation {

namespace {

using Stats = std::array<double, 5>;

// The order of these five stats must match the weights array in calculateFormationSummary, which
// pairs them by index. Negative stats count as 0.
Stats statVector(const network::CharacterPet& pet)
{
    const network::CharacterPetInfo& i = pet.info;
    const int64_t values[5] = {i.hp, i.attack, i.physicalDefense, i.magicDefense, i.speed};
    Stats stats{};
    for (size_t k = 0; k < 5; ++k)
        stats[k] = static_cast<double>(std::max<int64_t>(0, values[k]));
    return stats;
}

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// Only ASCII letters are folded; bytes of multi-byte characters pass unchanged and compare by
// value.
unsigned char lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

// Lower sorts first, and a pet with both flags set counts as active.
int formationOrder(const network::CharacterPet& pet) { return pet.isActive ? 0 : pet.isSupport ? 1 : 2; }

} // namespace

// Casting a double outside the int64 range is undefined, so such values stop at the nearest limit.
// Fractions are cut towards zero.
int64_t toInt64(double value)
{
    // 2^63 is exact as a double; NaN is not reached from the sums here but reads as 0.
    if (value >= 9223372036854775808.0)
        return std::numeric_limits<int64_t>::max();
    if (std::isnan(value))
        return 0;
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

FormationSummary calculateFormationSummary(const network::CharacterProfile& profile,
                                           const std::vector<int64_t>& battleIds,
                                           const std::vector<int64_t>& supportIds)
{
    std::unordered_map<int64_t, const network::CharacterPet*> byId;
    for (const network::CharacterPet& pet : profile.pets)
        byId.emplace(pet.id, &pet); // the first of a shared id stays
    const auto petOf = [&byId](int64_t id) -> const network::CharacterPet* {
        const auto it = byId.find(id);
        return it == byId.end() ? nullptr : it->second;
    };
    const std::set<int64_t> battleSet(battleIds.begin(), battleIds.end());

    Stats totals{};
    std::set<int64_t> counted;
    for (int64_t id : supportIds) {
        const network::CharacterPet* pet = petOf(id);
        // Skips ids without a pet, support pets that also stand in battle, and repeats, so each
        // pet adds to the totals at most once.
        if (!pet || battleSet.count(id) || !counted.insert(id).second)
            continue;
        const Stats stats = statVector(*pet);
        for (size_t k = 0; k < 5; ++k)
            totals[k] += stats[k];
    }
    FormationSummary summary;
    Stats bonus{};
    for (size_t k = 0; k < 5; ++k) {
        summary.supportStatTotals[k] = toInt64(totals[k]);
        // A support total of 257 gives each battle pet 25 more of that stat.
        bonus[k] = std::floor(totals[k] / 10);
    }

    const network::CharacterPetPowerWeights& w = profile.petPowerWeights;
    const double weights[5] = {w.hp, w.attack, w.physicalDefense, w.magicDefense, w.speed};
    double total = 0;
    // Without this, the support pets counted above would be missing from the power.
    counted.clear();
    for (const std::vector<int64_t>* list : {&battleIds, &supportIds}) {
        for (int64_t id : *list) {
            const network::CharacterPet* pet = petOf(id);
            if (!pet || !counted.insert(id).second)
                continue;
            const Stats stats = statVector(*pet);
            const bool inBattle = battleSet.count(id) > 0;
            double contribution = 0;
            for (size_t k = 0; k < 5; ++k) {
                const double v = stats[k] + (inBattle ? bonus[k] : 0);
                // A weight that is zero, negative or not finite leaves its stat out, so one bad
                // weight cannot spoil the sum.
                if (std::isfinite(weights[k]) && weights[k] > 0)
                    contribution = std::fma(v, weights[k], contribution);
            }
            // Each pet is rounded before adding: two pets of 10.5 give 22, not 21.
            total += static_cast<double>(toInt64(std::round(contribution)));
        }
    }
    summary.formationPower = toInt64(total);
    return summary;
}

// Returns -1, 0 or 1, ignoring ASCII case and reading digit runs as numbers, so "Pet 2" comes
// before "Pet 10" and "Pet 07" equals "Pet 7".
int compareNaturalName(const std::string& a, const std::string& b)
{
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[j]);
        if (isDigit(ca) && isDigit(cb)) {
            size_t endA = i;
            while (endA < a.size() && isDigit(static_cast<unsigned char>(a[endA])))
                ++endA;
            size_t endB = j;
            while (endB < b.size() && isDigit(static_cast<unsigned char>(b[endB])))
                ++endB;
            size_t startA = i;
            while (startA < endA && a[startA] == '0')
                ++startA;
            size_t startB = j;
            while (startB < endB && b[startB] == '0')
                ++startB;
            const size_t lengthA = endA - startA;
            const size_t lengthB = endB - startB;
            // With leading zeros gone, the longer run is the larger number, and equal lengths
            // compare as text. No run is converted, so a long one cannot overflow.
            if (lengthA != lengthB)
                return lengthA < lengthB ? -1 : 1;
            const int digits = a.compare(startA, lengthA, b, startB, lengthB);
            if (digits != 0)
                return digits < 0 ? -1 : 1;
            i = endA;
            j = endB;
            continue;
        }
        const unsigned char la = lower(ca);
        const unsigned char lb = lower(cb);
        if (la != lb)
            return la < lb ? -1 : 1;
        ++i;
        ++j;
    }
    const bool endedA = i >= a.size();
    const bool endedB = j >= b.size();
    if (endedA && endedB)
        return 0;
    // The name that ends first is a prefix of the other and goes before it.
    return endedA ? -1 : 1;
}

// The reference points into the pet and lasts no longer than it does.
const std::string& petDisplayName(const network::CharacterPet& pet)
{
    return pet.nameEnglish.empty() ? pet.name : pet.nameEnglish;
}

bool rosterOrderBefore(const network::CharacterPet& a, const network::CharacterPet& b)
{
    if (formationOrder(a) != formationOrder(b))
        return formationOrder(a) < formationOrder(b);
    if (a.info.thangTuoc != b.info.thangTuoc)
        return a.info.thangTuoc > b.info.thangTuoc;
    if (a.info.level != b.info.level)
        return a.info.level > b.info.level;
    if (a.rankId != b.rankId)
        return a.rankId > b.rankId;
    const int names = compareNaturalName(petDisplayName(a), petDisplayName(b));
    if (names != 0)
        return names < 0;
    // Names can tie without being identical, so the id decides and keeps the order stable between
    // rebuilds.
    return a.id < b.id;
}

} // namespace qarn::petformation
