#pragma once
// A stage's daily attempts: every battle start and every swept run spends one; a purchase adds a
// batch for diamonds, a limited number of times a day. Counts belong to the players' day.
#include "handlers/Handler.h"

#include <cstdint>

namespace qarn::server::adventure {

constexpr int32_t kDailyAttemptLimit = 10;
constexpr int32_t kDailyAttemptPurchaseLimit = 1;
constexpr int32_t kAttemptPurchaseDiamondCost = 100;
constexpr int32_t kAttemptsPerPurchase = 10;

// The most runs one sweep may ask for: one below VIP 1, ten from VIP 1 on.
constexpr int32_t sweepLimitForVip(int32_t vipLevel)
{
    return vipLevel >= 1 ? 10 : 1;
}

struct Attempts {
    int32_t used = 0;
    int32_t purchases = 0;

    int32_t remaining() const
    {
        const int32_t left = kDailyAttemptLimit + purchases * kAttemptsPerPurchase - used;
        return left > 0 ? left : 0;
    }
    int32_t purchasesRemaining() const
    {
        const int32_t left = kDailyAttemptPurchaseLimit - purchases;
        return left > 0 ? left : 0;
    }
};

Attempts attemptsToday(db::Transaction& tx, int64_t characterId, int32_t stageId, const std::string& businessDate);
// Refuses with 409 ADVENTURE_ATTEMPTS_EXHAUSTED when fewer than `count` remain today.
void spendAttempts(Call& call, int32_t stageId, int32_t count);
// Refuses with 409 ADVENTURE_ATTEMPT_PURCHASE_LIMIT after today's purchases; pays the diamonds.
void purchaseAttempts(Call& call, int32_t stageId);

// The table behind them, created by the adventure area.
void registerAttemptSchema(Registry& registry);

} // namespace qarn::server::adventure
