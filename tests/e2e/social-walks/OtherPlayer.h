#pragma once
// A second player on the stand-in, made through its gateway as another client would make it:
// registered, logged in and given a character.
#include "TestClients.h"

#include <rapidjson/document.h>

#include "GameServer.h"
#include "StandInServer.h"

namespace socialwalks {

struct OtherPlayer {
    int64_t accountId = 0;
    std::string token;
    int64_t characterId = 0; // 0 when any step failed
};

inline OtherPlayer makeOtherPlayer(qarn::test::StandInServer& server, const std::string& user, const std::string& name)
{
    using qarn::test::gatewayCall;
    OtherPlayer player;
    const std::string credentials = "{\"username\":\"" + user + "\",\"password\":\"secret1\"}";
    gatewayCall(server.baseUrl(), "auth.register", credentials);
    rapidjson::Document login;
    login.Parse(gatewayCall(server.baseUrl(), "auth.login", credentials).body.c_str());
    if (!login.IsObject() || !login.HasMember("accountId") || !login.HasMember("accessToken"))
        return player;
    player.accountId = login["accountId"].GetInt64();
    player.token = login["accessToken"].GetString();
    gatewayCall(server.baseUrl(), "character.create",
                "{\"accountId\":" + std::to_string(player.accountId) + ",\"name\":\"" + name +
                    "\",\"gender\":\"male\"}",
                player.token);
    server.server().database().read([&](qarn::server::db::Transaction& tx) {
        player.characterId =
            tx.integer("SELECT id FROM characters WHERE account_id = ?1", player.accountId).value_or(0);
        return 0;
    });
    return player;
}

} // namespace socialwalks
