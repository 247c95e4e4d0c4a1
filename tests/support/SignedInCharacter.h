#pragma once
// Dialog fixtures against the stand-in: a fresh account registered, signed in and given a character
// through the process-wide game API client, and changes to that character's rows on the server.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <string>
#include <unistd.h>

#include "AdminControl.h"
#include "GameServer.h"
#include "StandInPackage.h"
#include "StandInServer.h"
#include "db/Database.h"
#include "network/GameApiClient.h"

namespace qarn::test {

// Each decimal digit of `n` as a letter ('0' is 'a').
inline std::string lettersOf(long n)
{
    std::string text = std::to_string(n);
    for (char& c : text)
        c = static_cast<char>('a' + (c - '0'));
    return text;
}

// `pump` delivers replies until its condition holds (false on its time limit). The account and
// character names start with `prefix` (two letters) and are unique in the process. `api` is the
// client that signs in (the process-wide one unless a fixture keeps its own).
inline network::CharacterProfile enterWithCharacter(const std::string& prefix,
                                                    const std::function<bool(const std::function<bool()>&)>& pump,
                                                    network::GameApiClient& api = network::GameApiClient::instance())
{
    const int serial = standInPackage().nextSerial();
    const std::string user = prefix + std::to_string(::getpid()) + "x" + std::to_string(serial);
    bool done = false;
    api.registerAccount(user, "mat-khau-1", user + "@x.vn", "0900", [&](bool ok, const auto& e) {
        EXPECT_TRUE(ok) << e.code;
        done = true;
    });
    EXPECT_TRUE(pump([&] { return done; }));
    done = false;
    api.login(user, "mat-khau-1", [&](bool ok, const auto&, const auto& e) {
        EXPECT_TRUE(ok) << e.code;
        done = true;
    });
    EXPECT_TRUE(pump([&] { return done; }));
    done = false;
    // Letters only, so a search by a character id never matches a name by its digits.
    std::string name = prefix + lettersOf(::getpid() % 1000) + "x" + lettersOf(serial);
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    api.createCharacter(api.session().accountId, name, "female", [&](bool ok, const auto&, const auto& e) {
        EXPECT_TRUE(ok) << e.code;
        done = true;
    });
    EXPECT_TRUE(pump([&] { return done; }));
    return api.session().profile;
}

// Runs `change` on the stand-in's rows with the character id of the account `api` signed in.
inline void changeSignedInCharacter(const std::function<void(server::db::Transaction&, int64_t character)>& change,
                                    network::GameApiClient& api = network::GameApiClient::instance())
{
    const int64_t account = api.session().accountId;
    standInPackage().server->server().database().write([&](server::db::Transaction& tx) {
        const int64_t character = tx.integer("SELECT id FROM characters WHERE account_id = ?1", account).value_or(0);
        change(tx, character);
        return 0;
    });
}

// Gives the character of the account `api` signed in what `grant` asks of the stand-in's admin
// control (the one behind the "/admin/characters/..." endpoint); the grant must be taken.
inline void grantSignedInCharacter(
    const std::function<server::AdminControl::GrantOutcome(server::AdminControl&, int64_t character)>& grant,
    network::GameApiClient& api = network::GameApiClient::instance())
{
    server::AdminControl& admin = standInPackage().server->admin();
    const server::AdminControl::GrantOutcome outcome = grant(admin, admin.characterOfAccount(api.session().accountId));
    EXPECT_TRUE(outcome.ok()) << outcome.status << " " << outcome.code;
}

} // namespace qarn::test
