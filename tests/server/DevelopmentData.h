#pragma once
// The development data set, loaded once, for the tests that read the rules without a server.
#include "GameData.h"
#include "StandInServer.h"

namespace qarn::test {

inline const gamedata::GameData& developmentData()
{
    static const gamedata::GameData s_data = gamedata::loadGameData(StandInServer::gameDataDir());
    return s_data;
}

} // namespace qarn::test
