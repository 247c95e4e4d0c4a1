// Feeds arbitrary bytes to the readers of the texts the features take from the bootstrap files and
// the item records: the VIP tiers and their description lines, the pet origins, the arena rules,
// and the stat and option lines of equipment and treasures. Each keeps the bounds it promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "features/arena/ArenaRulesText.h"
#include "features/pet/PetOrigins.h"
#include "features/shop/VipTiers.h"
#include "features/upgrading/EnchantRules.h"
#include "features/upgrading/TreasureRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    const auto tiers = qarn::vip::parseVipTierText(text);
    for (const auto& tier : tiers)
        if (&qarn::vip::tierForLevel(tiers, tier.level) < tiers.data() ||
            &qarn::vip::tierForLevel(tiers, tier.level) >= tiers.data() + tiers.size())
            std::abort();
    qarn::vip::parseVipDescriptionLines(text);

    for (const auto& [id, origin] : qarn::pet::parsePetOrigins(text))
        if (origin.find('_') != std::string::npos)
            std::abort(); // origins are cleaned of underscores
    qarn::pet::normalizePetOrigin(text);

    const qarn::arena::ArenaRulesText rules = qarn::arena::splitArenaRules(text);
    if (rules.body.size() > text.size())
        std::abort();
    for (int rank : {-1, 0, 1, 50, 1000000})
        if (!qarn::arena::arenaTitleForRank(rank, text).empty() && rank <= 0)
            std::abort();

    namespace inv = qarn::inventory;
    inv::parseStatLines(text);
    for (const auto& d : inv::treasure::parsePercentDefinitions(text))
        if (d.statId < 101 || d.statId > 105 || d.value < 0)
            std::abort();
    for (const auto& v : inv::treasure::parsePercentValues(text))
        if (v.statId < 101 || v.statId > 105 || v.text.empty())
            std::abort();
    inv::treasure::parseStats(text);
    for (int32_t level : {-1, 0, 1, 99, 2147483647})
        inv::treasure::parseFlatOptions(text, level);
    return 0;
}
