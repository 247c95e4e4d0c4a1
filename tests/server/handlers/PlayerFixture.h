#pragma once
// One player with a character on a fresh stand-in whose clock stands still at a chosen players'
// moment, with gateway calls that add the account and token, and direct looks into the rows.
#include "../AnswerReading.h"
#include "GameServer.h"
#include "StandInServer.h"
#include "StandInServerCalls.h"
#include "db/Database.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/pointer.h>

#include <cstdint>
#include <string>

namespace qarn::test {

// Unix milliseconds of a players' (UTC+7) date and time.
inline int64_t playersTimeMs(int year, int month, int day, int hour, int minute)
{
    // Days from the civil date (proleptic Gregorian).
    const int y = year - (month <= 2);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const int64_t days = static_cast<int64_t>(era) * 146097 + doe - 719468;
    return ((days * 24 + hour - 7) * 60 + minute) * 60000;
}

class PlayerTest : public AnswerReadingTest {
protected:
    // The moment the character is made; the clock stays there until a test moves it.
    virtual int64_t startMs() const { return playersTimeMs(2026, 1, 10, 10, 0); }

    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        server.admin().setClock(startMs(), true);
        connection = std::make_unique<GatewayConnection>(server.baseUrl());
        player = enterWithCharacter(*connection, "hoa");
        ASSERT_GT(player.accountId, 0);
    }

    // The payload with the base keys first, then `members` (",\"key\":value..." or empty).
    GatewayAnswer call(const std::string& address, const std::string& members = "")
    {
        return connection->call(address,
                                "{\"accountId\":" + std::to_string(player.accountId) + ",\"accessToken\":\"" +
                                    player.token + "\"" + members + "}");
    }

    int64_t characterColumn(const char* column)
    {
        const std::string sql = column;
        return server.server().database().read([&](server::db::Transaction& tx) {
            if (sql == "diamonds")
                return tx.integer("SELECT diamonds FROM characters WHERE account_id = ?1", player.accountId)
                    .value_or(-1);
            if (sql == "coins")
                return tx.integer("SELECT coins FROM characters WHERE account_id = ?1", player.accountId).value_or(-1);
            return tx.integer("SELECT level FROM characters WHERE account_id = ?1", player.accountId).value_or(-1);
        });
    }
    int64_t diamonds() { return characterColumn("diamonds"); }
    int64_t coins() { return characterColumn("coins"); }
    int64_t itemCount(int templateId)
    {
        return server.server().database().read([&](server::db::Transaction& tx) {
            return tx
                .integer("SELECT COALESCE(SUM(quantity), 0) FROM items WHERE template_id = ?1 AND character_id ="
                         " (SELECT id FROM characters WHERE account_id = ?2)",
                         templateId, player.accountId)
                .value_or(0);
        });
    }
    // What an outside system (payments, levelling) would change.
    void setCharacter(int64_t diamonds, int32_t vipLevel, int32_t level, int64_t recharged)
    {
        server.server().database().write([&](server::db::Transaction& tx) {
            tx.exec("UPDATE characters SET diamonds = ?2, vip_level = ?3, level = ?4, recharged_diamonds = ?5"
                    " WHERE account_id = ?1",
                    player.accountId, diamonds, vipLevel, level, recharged);
            return 0;
        });
    }
    void advanceMinutes(int64_t minutes) { server.admin().advanceClock(minutes * 60000); }

    StandInServer server;
    std::unique_ptr<GatewayConnection> connection;
    Player player;
};

} // namespace qarn::test
