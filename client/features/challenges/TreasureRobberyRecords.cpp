/*
 * Turns the gateway's answers into the plain records the robbery screens read. Each hook carries
 * only the account id, sends one request per call and builds a new record inside the callback. A
 * list answer fills the will values and the opponents, a rob answer fills the last result and the
 * summary, and both go on through the caller's reply.
 */
#include "features/challenges/TreasureRobberyRecords.h"

#include <atomic>
#include <chrono>

#include "network/GameApiClient.h"

namespace qarn::ui {
namespace {

// Atomic, so ids made on different threads still get different numbers.
std::atomic<unsigned long long> serial{0};

// Matching is exact and case-sensitive. Any other text, the empty one included, becomes Normal, so
// None is never returned.
TreasureRobberyChance chanceOf(const std::string& text)
{
    if (text == "veryHigh")
        return TreasureRobberyChance::VeryHigh;
    if (text == "high")
        return TreasureRobberyChance::High;
    return TreasureRobberyChance::Normal;
}

} // namespace

// Two quick calls may read the same clock value, and the serial keeps their ids apart. The steady
// clock has no calendar meaning, so the middle part is not a date.
std::string robberyRequestId(int64_t opponentId)
{
    const auto nanos =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    return std::to_string(opponentId) + "-" + std::to_string(nanos) + "-" + std::to_string(++serial);
}

TreasureRobberyData liveRobberyData(const network::TreasureOpponentList& list)
{
    TreasureRobberyData data;
    // The record defaults to sample data, for which no request is sent, so live data must clear
    // the flag.
    data.preview = false;
    data.fragmentId = list.fragmentId;
    data.artifactId = list.artifactId;
    data.willCurrent = list.willCurrent;
    data.willMax = list.willMax;
    data.willCost = list.willCost;
    for (const network::TreasureOpponent& source : list.opponents) {
        TreasureRobberyOpponentData opponent;
        opponent.opponentId = source.opponentId;
        opponent.name = source.name;
        opponent.level = source.level;
        opponent.chance = chanceOf(source.chance);
        for (const network::TreasureOpponentPet& pet : source.pets) {
            TreasureRobberyPetData p;
            p.templateId = pet.templateId;
            p.iconPath = pet.iconPath;
            p.rankId = pet.rankId;
            p.level = pet.level;
            p.ascensionLevel = pet.ascensionLevel;
            p.starLevel = pet.starLevel;
            p.titleLevel = pet.titleLevel;
            p.classId = pet.classId;
            opponent.pets.push_back(std::move(p));
        }
        data.opponents.push_back(std::move(opponent));
    }
    return data;
}

// The account id is copied into both hooks, so they stay bound to that account and another login
// needs new ones.
TreasureRobberyActions liveRobberyActions(int64_t accountId)
{
    TreasureRobberyActions actions;
    actions.rob = [accountId](int32_t fragmentId, int64_t opponentId, int32_t count, TreasureRobberyActions::Reply reply) {
        network::GameApiClient::instance().robTreasure(
            accountId, fragmentId, opponentId, count, robberyRequestId(opponentId),
            [fragmentId, reply](bool ok, const network::TreasureRobResult& result, const network::ApiError& error) {
                // Fields not set here keep their defaults, such as will at -1 and no opponents, so
                // this record cannot stand in for a loaded list.
                TreasureRobberyData data;
                data.preview = false;
                data.fragmentId = fragmentId;
                data.lastResult = result;
                data.errorCode = error.code;
                data.summary.fragmentId = fragmentId;
                data.summary.rewards = result.rewards;
                for (const network::TreasureRobAttempt& attempt : result.attempts) {
                    TreasureRobberyAttemptResult a;
                    a.experience = attempt.experience;
                    a.coins = attempt.coins;
                    a.willChange = attempt.willChange;
                    a.fragmentObtained = attempt.fragmentObtained;
                    data.summary.attempts.push_back(a);
                }
                if (reply)
                    reply(ok, data, ok ? std::string() : error.displayMessage());
            });
    };
    actions.loadOpponents = [accountId](int32_t fragmentId, TreasureRobberyActions::Reply reply) {
        network::GameApiClient::instance().getTreasureOpponents(
            accountId, fragmentId,
            [reply](bool ok, const network::TreasureOpponentList& list, const network::ApiError& error) {
                // The list is converted on failure too, so the receiver must check the success
                // flag before using it.
                TreasureRobberyData data = liveRobberyData(list);
                data.errorCode = error.code;
                if (reply)
                    reply(ok, data, ok ? std::string() : error.displayMessage());
            });
    };
    return actions;
}

} // namespace qarn::ui
