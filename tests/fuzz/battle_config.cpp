// Feeds arbitrary bytes to the battle's two configuration readers (the skill effect configuration
// with its default table, and the pet animation speeds); every item read must hold its clamps.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <rapidjson/document.h>

#include "assets/JsonText.h"
#include "battle/replay/BattleSceneData.h"
#include "battle/replay/ConfigText.h"
#include "battle/replay/PetSkillAniEffectConfig.h"

namespace {

// Aborts unless the item holds its clamps, whether its values came from the input or from
// defaults.
void check(const qarn::pet::PetSkillEffectItem& item)
{
    if (item.damageHitCount < 1 || item.damageHitCount > 8)
        std::abort();
    // Written as a negated range because comparisons with NaN are false, so NaN aborts too.
    if (!(item.damageHitIntervalSeconds >= 0.05f && item.damageHitIntervalSeconds <= 2.0f))
        std::abort();
    if (!(item.damageDelaySeconds >= 0.0f && item.damageDelaySeconds <= 30.0f) || !(item.audioDelaySeconds >= 0.0f))
        std::abort();
    const auto& times = item.damageHitTimesSeconds;
    // Explicit hit times are optional, but when given there is one per hit, in non-decreasing
    // order.
    if (!times.empty() && times.size() != static_cast<size_t>(item.damageHitCount))
        std::abort();
    for (size_t i = 0; i < times.size(); ++i) {
        if (!(times[i] >= 0.0f && times[i] <= 30.0f) || (i > 0 && times[i] < times[i - 1]))
            std::abort();
    }
    // Runs past both ends of the 1 to 8 hits allowed, since an index without a hit must still give
    // a finite time.
    for (int hit = -1; hit < 10; ++hit) {
        if (!std::isfinite(item.damageHitTime(hit)))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    qarn::pet::PetSkillAniEffectConfig config;
    std::string error;
    const bool parsed = config.parseJson(text, &error);
    if (!parsed && error.empty())
        std::abort();
    // Loaded even after a refusal above, so the lookups below also run against whatever defaults
    // the text supplies.
    config.parseDefaultsJson(text);

    rapidjson::Document document;
    if (qarn::json::parseText(text, &document) && document.IsObject()) {
        // Pets may sit under "pets" or at the top level: {"pets":{"7":{}}} and {"7":{}} both lead
        // to the entry named 7.
        const auto pets = document.FindMember("pets");
        const rapidjson::Value& holder =
            pets != document.MemberEnd() && pets->value.IsObject() ? pets->value : document;
        for (const auto& pet : holder.GetObject()) {
            const int32_t templateId = qarn::battle::configTemplateId(pet.name);
            if (!pet.value.IsObject())
                continue;
            for (const auto& skill : pet.value.GetObject()) {
                // Built with its length, so a key containing a null character is not cut short.
                const std::string key(skill.name.GetString(), skill.name.GetStringLength());
                check(config.getConfig(templateId, key, 4100));
                config.hasConfig(templateId, key);
            }
        }
    }
    // Asks for a fixed pair the input need not contain, so the fallback item is checked even when
    // the text is not JSON.
    check(config.getConfig(1, "special_skill", 0));

    // The scene data is static, so defaults are loaded before the parse and again after it,
    // keeping one input from colouring the next.
    qarn::battle::BattleSceneData::loadDefaults();
    const bool speeds = qarn::battle::BattleSceneData::parseJsonConfig(text);
    // The reader must accept exactly the texts that parse to a JSON object, whatever the members
    // hold.
    if (speeds != (qarn::json::parseText(text, &document) && document.IsObject()))
        std::abort();
    qarn::battle::BattleSceneData::loadDefaults();
    return 0;
}
