/*
 * Reads the quest list and the alchemy state from JSON, all or nothing. Small helpers check the
 * type and limit of each member, and the first one that breaks a rule makes the whole reading
 * return false. Quests read their rewards in turn and share one set of keys, so that a repeated
 * key is noticed across the list. Each result is built in a local record and moved to the caller
 * only after the last check, so a failure leaves the caller's state untouched.
 */
#include "records/QuestRecords.h"

#include <cmath>
#include <set>

#include <rapidjson/document.h>

#include "assets/JsonText.h"

namespace qarn::network {
namespace {

constexpr size_t kBusinessDateBytes = 10;
constexpr rapidjson::SizeType kMaxQuests = 512;
constexpr rapidjson::SizeType kMaxQuestRewards = 100;
constexpr const char* kIconPrefix = "/assets/icons/";
// Compared exactly, case included. A daily quest with an action outside this set fails, and the
// whole quest list with it, so a new action must be added here before a reply carries it.
const std::set<std::string> kActions = {"Treasure",        "Adventure", "AdventureElite", "EquipmentUpgrade",
                                        "StaminaPurchase", "Alchemy",   "TrialTower",     "Arena"};

// A required string member of at most `limit` bytes.
bool readText(const JsonValue& object, const char* name, size_t limit, std::string* out)
{
    const JsonValue* member = findString(object, name);
    if (member == nullptr || member->GetStringLength() > limit)
        return false;
    *out = textOf(*member);
    return true;
}

// A JSON integer in the signed 32-bit range.
bool readSigned32(const JsonValue& object, const char* name, int32_t* out)
{
    const JsonValue* member = findInt32(object, name);
    if (member == nullptr)
        return false;
    *out = member->GetInt();
    return true;
}

// The parameters come from the server as text; they must hold one JSON object and nothing else.
bool isObjectText(const std::string& text)
{
    rapidjson::Document document;
    return json::parseText(text, &document) && document.IsObject();
}

// The four texts must be present, though they may be empty, and the quantity must be above 0.
bool readReward(const JsonValue& value, QuestReward* out)
{
    if (!value.IsObject())
        return false;
    QuestReward reward;
    if (!readText(value, "rewardType", 32, &reward.rewardType) || !readText(value, "name", 800, &reward.name) ||
        !readText(value, "iconPath", 256, &reward.iconPath) || !readText(value, "rank", 16, &reward.rank))
        return false;
    // The results of these four reads are ignored: on failure readSigned32 does not write, so the
    // field keeps its default and the reward still counts.
    readSigned32(value, "templateId", &reward.templateId);
    readSigned32(value, "itemType", &reward.itemType);
    readSigned32(value, "petId", &reward.petId);
    readSigned32(value, "rankId", &reward.rankId);
    if (!readInt64(value, "quantity", &reward.quantity) || reward.quantity <= 0)
        return false;
    *out = std::move(reward);
    return true;
}

// The key goes into the shared set before the other checks; that does no harm, because one refused
// quest ends the whole list.
bool readQuest(const JsonValue& value, std::set<std::string>* keys, QuestEntry* out)
{
    if (!value.IsObject())
        return false;
    QuestEntry quest;
    if (!readText(value, "key", 64, &quest.key) || quest.key.empty() || !keys->insert(quest.key).second)
        return false;
    // Five bytes is the length of "daily", the longer of the two kinds.
    if (!readText(value, "kind", 5, &quest.kind) || (quest.kind != "daily" && quest.kind != "once"))
        return false;
    if (!readText(value, "name", 800, &quest.name) || !readText(value, "description", 4000, &quest.description))
        return false;
    // rfind with position 0 tests only the start of the text, so this asks for the prefix. Two
    // dots in a row are refused anywhere, even inside a file name such as "a..b.png".
    if (!readText(value, "iconPath", 128, &quest.iconPath) || quest.iconPath.rfind(kIconPrefix, 0) != 0 ||
        quest.iconPath.find("..") != std::string::npos)
        return false;
    if (!readText(value, "status", 7, &quest.status) ||
        (quest.status != "waiting" && quest.status != "ready" && quest.status != "claimed"))
        return false;
    if (!readInt64(value, "target", &quest.target) || quest.target <= 0)
        return false;
    // Needs the target read above. With a target of 5, a progress of 5 passes and 6 fails.
    if (!readInt64(value, "progress", &quest.progress) || quest.progress < 0 || quest.progress > quest.target)
        return false;
    // An array such as "[]" is refused although it is valid JSON.
    if (!readText(value, "actionParamsJson", 1024, &quest.actionParamsJson) || !isObjectText(quest.actionParamsJson))
        return false;

    // An absent or null action leaves the text empty, which both kinds accept. "Arena" is accepted
    // for a daily quest but refused for a one-time one.
    const JsonValue* action = findMember(value, "action");
    if (action != nullptr && !action->IsNull()) {
        if (!action->IsString() || action->GetStringLength() > 64)
            return false;
        quest.action = textOf(*action);
    }
    // A one-time quest is done where it is done; only daily ones lead the player somewhere.
    if (!quest.action.empty() && (quest.kind == "once" || !kActions.count(quest.action)))
        return false;

    // Rewards may be absent, but a present member must be an array: unlike the action, a null here
    // fails the quest.
    if (const JsonValue* rewards = findMember(value, "rewards")) {
        if (!rewards->IsArray() || rewards->Size() > kMaxQuestRewards)
            return false;
        for (const auto& element : rewards->GetArray()) {
            QuestReward reward;
            if (!readReward(element, &reward))
                return false;
            quest.rewards.push_back(std::move(reward));
        }
    }
    *out = std::move(quest);
    return true;
}

// The value is written before its sign is tested, so a false result may leave a negative number in
// the output. Callers pass fields of a local record that they then discard.
bool readCount(const JsonValue& value, const char* name, int32_t* out)
{
    return readSigned32(value, name, out) && *out >= 0;
}

bool readAmount(const JsonValue& value, const char* name, int64_t* out)
{
    return readInt64(value, name, out) && *out >= 0;
}

} // namespace

bool parseQuestState(const JsonValue& value, QuestState* out)
{
    if (out == nullptr || !value.IsObject())
        return false;
    QuestState state;
    if (!readInt64(value, "characterId", &state.characterId) || state.characterId <= 0)
        return false;
    const JsonValue* date = findString(value, "businessDate");
    const JsonValue* quests = findArray(value, "quests");
    if (date == nullptr || quests == nullptr || quests->Size() > kMaxQuests)
        return false;
    state.businessDate = textOf(*date);
    if (state.businessDate.size() != kBusinessDateBytes)
        return false;
    // Lives for one call, so keys must be unique within a reply but may return in the next one.
    std::set<std::string> keys;
    for (const auto& element : quests->GetArray()) {
        QuestEntry quest;
        if (!readQuest(element, &keys, &quest))
            return false;
        state.quests.push_back(std::move(quest));
    }
    *out = std::move(state);
    return true;
}

// Checks the members one by one first, then how they fit together.
bool parseAlchemyState(const JsonValue& value, AlchemyState* out)
{
    if (out == nullptr || !value.IsObject())
        return false;
    const JsonValue* date = findString(value, "businessDate");
    if (date == nullptr)
        return false;
    AlchemyState state;
    state.businessDate = textOf(*date);
    if (!readCount(value, "used", &state.used) || !readCount(value, "dailyLimit", &state.dailyLimit) ||
        !readCount(value, "remaining", &state.remaining) || !readCount(value, "diamondCost", &state.diamondCost))
        return false;
    if (!readAmount(value, "baseCoin", &state.baseCoin) || !readAmount(value, "diamonds", &state.diamonds) ||
        !readAmount(value, "awardedCoin", &state.awardedCoin))
        return false;
    const JsonValue* multiplier = findMember(value, "multiplier");
    if (multiplier == nullptr || !multiplier->IsNumber())
        return false;
    state.multiplier = multiplier->GetDouble();
    // The one optional member: absent, it keeps its default, but if present it must be a valid
    // amount of 0 or more.
    if (findMember(value, "coins") != nullptr && !readAmount(value, "coins", &state.coins))
        return false;

    // Never below 0: a limit of 5 with 3 used leaves 2, and with 7 used leaves 0, not -2. The
    // reply's own "remaining" must equal this.
    const int32_t expectedRemaining = state.used < state.dailyLimit ? state.dailyLimit - state.used : 0;
    // Cost and base coins must be above 0 here, though the helpers let 0 through. The finite test
    // is needed because NaN compares false with both 1.0 and 100.0 and would slip past the range
    // check.
    if (state.businessDate.size() != kBusinessDateBytes || state.diamondCost <= 0 || !std::isfinite(state.multiplier) ||
        state.multiplier < 1.0 || state.multiplier > 100.0 || state.baseCoin <= 0 ||
        state.remaining != expectedRemaining)
        return false;
    *out = std::move(state);
    return true;
}

} // namespace qarn::network
