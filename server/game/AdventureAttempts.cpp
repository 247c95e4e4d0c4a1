/*
 * Keeps a per-character, per-stage tally of used and bought attempts, one row for each business
 * date. A new date matches no row, so counting starts afresh without any reset step. Spending and
 * buying both read the tally first, refuse with a 409 when it leaves no room, then upsert the row
 * in the same transaction.
 */
#include "game/AdventureAttempts.h"

#include "game/Character.h"

namespace qarn::server::adventure {

Attempts attemptsToday(db::Transaction& tx, int64_t characterId, int32_t stageId, const std::string& businessDate)
{
    Attempts attempts;
    auto row = tx.query("SELECT used, purchases FROM adventure_attempts WHERE character_id = ?1 AND stage_id = ?2"
                        " AND business_date = ?3",
                        characterId, stageId, businessDate);
    // No row means nothing was spent or bought that day; the defaults are returned and no row is
    // created.
    if (row.next()) {
        attempts.used = static_cast<int32_t>(row.integer(0));
        attempts.purchases = static_cast<int32_t>(row.integer(1));
    }
    return attempts;
}

void spendAttempts(Call& call, int32_t stageId, int32_t count)
{
    // Read once, so the check and the upsert address the same day's row.
    const std::string date = call.businessDate();
    if (attemptsToday(call.tx(), call.characterId(), stageId, date).remaining() < count)
        throw Refusal(409, "ADVENTURE_DAILY_ATTEMPTS_EXHAUSTED");
    // The first spend inserts the count; later ones add to it: used 2 with count 3 becomes 5.
    call.tx().exec("INSERT INTO adventure_attempts (character_id, stage_id, business_date, used, purchases)"
                   " VALUES (?1, ?2, ?3, ?4, 0) ON CONFLICT (character_id, stage_id, business_date)"
                   " DO UPDATE SET used = used + excluded.used",
                   call.characterId(), stageId, date, count);
}

void purchaseAttempts(Call& call, int32_t stageId)
{
    const std::string date = call.businessDate();
    if (attemptsToday(call.tx(), call.characterId(), stageId, date).purchasesRemaining() <= 0)
        throw Refusal(409, "ADVENTURE_ATTEMPT_PURCHASE_LIMIT_REACHED");
    // Charged only after the limit check, so a refused purchase never reaches the spend.
    call.character().spend(Currency::Diamonds, kAttemptPurchaseDiamondCost);
    call.tx().exec("INSERT INTO adventure_attempts (character_id, stage_id, business_date, used, purchases)"
                   " VALUES (?1, ?2, ?3, 0, 1) ON CONFLICT (character_id, stage_id, business_date)"
                   " DO UPDATE SET purchases = purchases + 1",
                   call.characterId(), stageId, date);
}

void registerAttemptSchema(Registry& registry)
{
    // Both upserts name this primary key as their conflict target, so it must keep these three
    // columns.
    registry.migration("adventure.1-attempts", [](db::Transaction& tx) {
        tx.script("CREATE TABLE adventure_attempts ("
                  " character_id INTEGER NOT NULL REFERENCES characters(id),"
                  " stage_id INTEGER NOT NULL,"
                  " business_date TEXT NOT NULL,"
                  " used INTEGER NOT NULL,"
                  " purchases INTEGER NOT NULL,"
                  " PRIMARY KEY (character_id, stage_id, business_date)) WITHOUT ROWID");
    });
}

} // namespace qarn::server::adventure
