// Feeds arbitrary bytes to the activities, quest, alchemy, mailbox and granted pet readers: a
// refusal leaves the caller's record untouched, and what a strict reader accepts keeps its rules.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include <rapidjson/document.h>

#include "assets/JsonText.h"

#include "records/DailyActivityState.h"
#include "records/MailboxState.h"
#include "records/QuestRecords.h"
#include "records/RewardRecords.h"

namespace {

using namespace qarn::network;

// The sentinel shows whether a refused read wrote to the record. A refusal may leave the code
// empty, but a code that is set must be the one named here.
void activities(const JsonValue& root)
{
    DailyActivityState state;
    state.serverTime = "sentinel";
    std::string code;
    if (!readDailyActivityState(root, &state, &code)) {
        if (state.serverTime != "sentinel" || (!code.empty() && code != "ACTIVITY_CONFIG_INVALID"))
            std::abort();
        return;
    }
    // The limits bind only an entry marked available; an unavailable one may hold anything.
    for (const auto* m : {&state.monthlyCard, &state.growthPlan}) {
        if (m->available && (m->configurationToken.size() != 64 || m->price < 1 || m->remainingDays > 150))
            std::abort();
    }
}

void quests(const JsonValue& root)
{
    QuestState state;
    state.businessDate = "sentinel";
    if (!parseQuestState(root, &state)) {
        if (state.businessDate != "sentinel")
            std::abort();
        return;
    }
    // Collects the keys seen so far; insert reports false for a repeat, so a duplicate key aborts.
    std::set<std::string> keys;
    if (state.characterId <= 0 || state.businessDate.size() != 10 || state.quests.size() > 512)
        std::abort();
    for (const QuestEntry& q : state.quests) {
        // An accepted quest has progress from 0 to its target, an icon path without "..", and no
        // action when its kind is "once". The empty-key test runs first, so an empty key is never
        // inserted.
        if (q.key.empty() || !keys.insert(q.key).second || q.target <= 0 || q.progress < 0 || q.progress > q.target ||
            q.iconPath.find("..") != std::string::npos || (q.kind == "once" && !q.action.empty()))
            std::abort();
        for (const QuestReward& r : q.rewards) {
            if (r.quantity <= 0)
                std::abort();
        }
    }
}

void alchemy(const JsonValue& root)
{
    AlchemyState state;
    state.businessDate = "sentinel";
    if (!parseAlchemyState(root, &state)) {
        if (state.businessDate != "sentinel")
            std::abort();
        return;
    }
    // Remaining uses never go negative: 3 used of 5 leaves 2, while 7 used of 5 leaves 0.
    const int32_t expected = state.used < state.dailyLimit ? state.dailyLimit - state.used : 0;
    if (state.remaining != expected || state.multiplier < 1 || state.multiplier > 100 || state.diamondCost <= 0)
        std::abort();
}

void mailbox(const JsonValue& root)
{
    MailboxState state;
    state.serverTime = "sentinel";
    if (!readMailboxState(root, &state)) {
        if (state.serverTime != "sentinel")
            std::abort();
        return;
    }
    // An empty mail list is accepted, as is a mail without rewards; the rules apply to the entries
    // present.
    for (const CharacterMail& mail : state.mails) {
        if (mail.id <= 0)
            std::abort();
        for (const CharacterMail::Reward& r : mail.rewards) {
            if (r.rewardType.empty() || r.quantity <= 0)
                std::abort();
        }
    }
}

// An accepted reward must carry positive instance and template ids; a refused one must still hold
// the sentinel name.
void pet(const JsonValue& root)
{
    BallMachinePetReward reward;
    reward.name = "sentinel";
    if (!parsePetAcquisitionReward(root, &reward)) {
        if (reward.name != "sentinel")
            std::abort();
    } else if (reward.instanceId <= 0 || reward.petTemplateId <= 0) {
        std::abort();
    }
}

} // namespace

// One parsed document goes to all five readers, each with its own record, so input shaped for one
// also exercises refusal in the others. An abort turns a broken rule into a crash the fuzzer
// records.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    rapidjson::Document document;
    // Through the client's parse of outside text, as every reply reaches the readers.
    if (!qarn::json::parseText(reinterpret_cast<const char*>(data), size, &document))
        return 0;
    activities(document);
    quests(document);
    alchemy(document);
    mailbox(document);
    pet(document);
    return 0;
}
