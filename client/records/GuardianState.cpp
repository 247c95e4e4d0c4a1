#include "records/GuardianState.h"

namespace qarn::network {
namespace {

constexpr int32_t kMaxMaturity = 170;

bool requireInt32AtLeastZero(const JsonValue& object, const char* key)
{
    const JsonValue* member = findInt32(object, key);
    return member != nullptr && member->GetInt() >= 0;
}

bool requireInt64AtLeastZero(const JsonValue& object, const char* key)
{
    int64_t value = -1;
    return readInt64(object, key, &value) && value >= 0;
}

const char* const kStatKeys[] = {"hp", "attack", "magicDefense", "physicalDefense", "speed"};

GuardianStats readStats(const JsonValue& object)
{
    GuardianStats stats;
    stats.hp = getInt64(object, "hp", 0);
    stats.attack = getInt64(object, "attack", 0);
    stats.magicDefense = getInt64(object, "magicDefense", 0);
    stats.physicalDefense = getInt64(object, "physicalDefense", 0);
    stats.speed = getInt64(object, "speed", 0);
    return stats;
}

// A signed 64-bit JSON integer only: an unsigned value above 2^63 - 1 is not taken.
int64_t signedOnly(const JsonValue& object, const char* key)
{
    int64_t value = 0;
    readInt64(object, key, &value);
    return value;
}

} // namespace

bool parseGuardian(const JsonValue& value, GuardianState* state)
{
    if (state == nullptr || !value.IsObject())
        return false;
    const JsonValue* stats = findObject(value, "stats");
    const JsonValue* nextStatGain = findObject(value, "nextStatGain");
    if (stats == nullptr || nextStatGain == nullptr)
        return false;
    for (const char* key :
         {"maturity", "templateId", "stage", "stageProgress", "stageTarget", "availableStars", "requiredStars"}) {
        if (!requireInt32AtLeastZero(value, key))
            return false;
    }
    if (!requireInt64AtLeastZero(value, "coins"))
        return false;
    const JsonValue* isMaxLevel = findMember(value, "isMaxLevel");
    if (isMaxLevel == nullptr || !isMaxLevel->IsBool())
        return false;
    const JsonValue* items = findArray(value, "items");
    if (items == nullptr || items->Size() > 1)
        return false;
    for (const JsonValue* group : {stats, nextStatGain}) {
        for (const char* key : kStatKeys) {
            if (!requireInt64AtLeastZero(*group, key))
                return false;
        }
    }

    GuardianState out;
    out.level = findMember(value, "maturity")->GetInt();
    out.templateId = findMember(value, "templateId")->GetInt();
    out.stage = findMember(value, "stage")->GetInt();
    out.stageProgress = findMember(value, "stageProgress")->GetInt();
    out.stageTarget = findMember(value, "stageTarget")->GetInt();
    out.availableStars = findMember(value, "availableStars")->GetInt();
    out.requiredStars = findMember(value, "requiredStars")->GetInt();
    out.rig = getString(value, "rig");
    out.coins = signedOnly(value, "coins");
    out.isMaxLevel = isMaxLevel->GetBool();
    out.stats = readStats(*stats);
    out.nextStatGain = readStats(*nextStatGain);

    if (const JsonValue* bonus = findMember(value, "personalityBonus")) {
        if (!bonus->IsObject())
            return false;
        out.personalityBonus.hp = getInt64(*bonus, "hp", 0);
        out.personalityBonus.attack = getInt64(*bonus, "attack", 0);
        out.personalityBonus.physicalDefense = getInt64(*bonus, "physicalDefense", 0);
        out.personalityBonus.magicDefense = getInt64(*bonus, "magicDefense", 0);
        out.personalityBonus.speed = getInt64(*bonus, "speed", 0);
    }

    for (const auto& element : items->GetArray()) {
        if (!element.IsObject())
            return false;
        const JsonValue* templateId = findInt32(element, "templateId");
        const JsonValue* iconId = findInt32(element, "iconId");
        GuardianItemCost cost;
        if (templateId == nullptr || iconId == nullptr || !readInt64(element, "quantity", &cost.quantity))
            return false;
        cost.templateId = templateId->GetInt();
        cost.iconId = iconId->GetInt();
        if (cost.templateId < 1 || cost.iconId < 1 || cost.quantity < 1)
            return false;
        out.items.push_back(cost);
    }

    if (out.templateId < 1)
        return false;
    if (out.isMaxLevel != (out.level == kMaxMaturity))
        return false;
    if (out.level < 1 || out.level > kMaxMaturity)
        return false;
    if (out.stage < 0 || out.stage > 4)
        return false;
    if (out.rig != "tianshidan" + std::to_string(out.stage + 1))
        return false;
    if (out.stageProgress < 1 || out.stageProgress > out.stageTarget)
        return false;
    if (out.coins < 0 || out.availableStars < 0 || out.requiredStars < 0)
        return false;

    *state = std::move(out);
    return true;
}

} // namespace qarn::network
