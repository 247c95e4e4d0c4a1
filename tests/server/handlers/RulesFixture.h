/*
 * Starts a server, fixes its clock and joins a first player, then offers tests two ways to work on
 * the same state. Gateway calls go through a player's connection and obey the game's rules, while
 * the read and write helpers open transactions on the server's own database and bypass them. join
 * ties the two together: it keeps the account id and token that calls need beside the character id
 * that keys the rows. Further players come from more calls to join, and each has its own
 * connection.
 */
#pragma once
// A fresh stand-in per test with its clock standing still, players made through the gateway, calls
// that add the account and token, and direct changes of rows an outside system would make (levels,
// items) so a test reaches the state it needs without playing there.
#include "../AnswerReading.h"
#include "GameServer.h"
#include "StandInServer.h"
#include "StandInServerCalls.h"
#include "db/Database.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/pointer.h>

#include <cstdint>
#include <memory>
#include <string>

namespace qarn::test {

// Tests act as `me` unless they pass another Client.
class RulesTest : public AnswerReadingTest {
protected:
    // 2026-03-02 10:00 in the players' time zone (UTC+7).
    static constexpr int64_t kStartMs = 1772420400000;

    // Holds its connection alone, so a Client can be moved but not copied; pass it by reference.
    struct Client {
        std::unique_ptr<GatewayConnection> connection;
        Player player;
        int64_t characterId = 0;
    };

    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        // Set before the first player joins, so the character is already made at the fixed moment.
        server.admin().setClock(kStartMs, true);
        me = join("hoa");
        ASSERT_GT(me.player.accountId, 0);
    }

    Client join(const std::string& name)
    {
        Client c;
        c.connection = std::make_unique<GatewayConnection>(server.baseUrl());
        c.player = enterWithCharacter(*c.connection, name);
        // Gives 0 when the account has no character.
        c.characterId = read([&](server::db::Transaction& tx) {
            return tx.integer("SELECT id FROM characters WHERE account_id = ?1", c.player.accountId).value_or(0);
        });
        return c;
    }

    // The payload with the base keys first, then `members` (",\"key\":value..." or empty).
    GatewayAnswer call(Client& who, const std::string& address, const std::string& members = "")
    {
        // The members are put in as they stand, without escaping, so a value with a quote or
        // backslash must already be written as JSON.
        return who.connection->call(address,
                                    "{\"accountId\":" + std::to_string(who.player.accountId) + ",\"accessToken\":\"" +
                                        who.player.token + "\"" + members + "}");
    }
    GatewayAnswer call(const std::string& address, const std::string& members = "")
    {
        return call(me, address, members);
    }
    // The arena's envelope.
    GatewayAnswer arena(Client& who, const std::string& address, int64_t opponentId = 0,
                        const std::string& offerId = "", const std::string& battleId = "", int64_t expectedRevision = 0,
                        int32_t choiceIndex = -1)
    {
        std::string members =
            ",\"botSessionId\":\"0123456789abcdef0123456789abcdef\",\"opponentId\":" + std::to_string(opponentId) +
            ",\"expectedRevision\":" + std::to_string(expectedRevision);
        // A negative index leaves the member out altogether, since 0 is itself a choice.
        if (choiceIndex >= 0)
            members += ",\"choiceIndex\":" + std::to_string(choiceIndex);
        members += ",\"offerId\":\"" + offerId + "\",\"battleId\":\"" + battleId + "\"";
        return call(who, address, members);
    }


    // The result is always int64_t, so `f` has to return something that converts to it.
    template <typename F>
    int64_t read(F f)
    {
        return server.server().database().read(f);
    }
    template <typename F>
    void write(F f)
    {
        // The wrapper returns the 0 itself, so `f` may return nothing.
        server.server().database().write([&](server::db::Transaction& tx) {
            f(tx);
            return 0;
        });
    }
    // The name picks one of the fixed statements, since an SQL parameter cannot stand for a
    // column. Any name other than the three tested reads stamina, and a missing row gives -1.
    int64_t column(const Client& who, const char* name)
    {
        const std::string c = name;
        return read([&](server::db::Transaction& tx) {
            if (c == "coins")
                return tx.integer("SELECT coins FROM characters WHERE id = ?1", who.characterId).value_or(-1);
            if (c == "diamonds")
                return tx.integer("SELECT diamonds FROM characters WHERE id = ?1", who.characterId).value_or(-1);
            if (c == "arena_coin")
                return tx.integer("SELECT arena_coin FROM characters WHERE id = ?1", who.characterId).value_or(-1);
            return tx.integer("SELECT stamina FROM characters WHERE id = ?1", who.characterId).value_or(-1);
        });
    }
    // Levels and items as if earned elsewhere.
    void setLevels(const Client& who, int32_t characterLevel, int32_t petLevel)
    {
        write([&](server::db::Transaction& tx) {
            tx.exec("UPDATE characters SET level = ?2 WHERE id = ?1", who.characterId, characterLevel);
            // Sets each pet the character owns, not only those in a team.
            tx.exec("UPDATE pets SET level = ?2 WHERE character_id = ?1", who.characterId, petLevel);
        });
    }
    void giveItem(const Client& who, int32_t templateId, int32_t quantity)
    {
        // Each call adds a row of its own; it does not raise the quantity of a stack already
        // there.
        write([&](server::db::Transaction& tx) {
            tx.exec("INSERT INTO items (character_id, template_id, quantity, created_at) VALUES (?1, ?2, ?3, 0)",
                    who.characterId, templateId, quantity);
        });
    }

    // Reads the room until it is simulated; the last answer.
    rapidjson::Document completed(Client& who, const char* address, const std::string& roomId)
    {
        rapidjson::Document room;
        // Reads at most five times without waiting, and stops at the first completed answer. A
        // room that never completes fails the check below instead of hanging the test.
        for (int i = 0; i < 5; ++i) {
            room = json(call(who, address, ",\"battleId\":\"" + roomId + "\""));
            if (text(room, "/status") == "completed")
                break;
        }
        EXPECT_EQ(text(room, "/status"), "completed");
        return room;
    }

    // Declared before `me`, so it is destroyed after it: the player's connection goes while the
    // server still exists.
    StandInServer server;
    Client me;
};

} // namespace qarn::test
