// Feeds arbitrary bytes to the record readers of the feature replies: the ball machine, the duck
// incubator, the forge, the leaderboard, the treasure hunt, the trial tower, the shop, the events of
// the activities hub, the arena's players and reports, the guardian, the adventure map, the reset
// preview and the item templates. Each keeps its bounds whatever it is given; the body readers say
// why they refuse.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <rapidjson/document.h>

#include "assets/JsonText.h"
#include "network/ArenaRecords.h"
#include "records/AdventureRecords.h"
#include "records/ApiError.h"
#include "records/BallMachineRecords.h"
#include "records/DailyActivityState.h"
#include "records/DuckIncubatorRecords.h"
#include "records/ForgeRecords.h"
#include "records/GuardianState.h"
#include "records/LeaderboardRecords.h"
#include "records/RefreshRecords.h"
#include "records/ShopRecords.h"
#include "records/TemplateRecords.h"
#include "records/TreasureHuntState.h"
#include "records/TrialTowerState.h"

namespace net = qarn::network;

namespace {

// A body reader's refusal names its cause, in the code or the message.
template <typename Result, typename Reader>
void readBody(const std::string& text, Reader read)
{
    Result result;
    net::ApiError error;
    if (!read(text, &result, &error) && error.code.empty() && error.message.empty())
        std::abort();
}

void readValue(const net::JsonValue& value)
{
    net::BallMachineState ball;
    net::parseBallMachineState(value, &ball);
    net::DuckIncubatorState duck;
    net::parseDuckIncubatorState(value, &duck);
    net::EquipmentForgeState forge;
    net::parseEquipmentForgeState(value, &forge);
    net::TreasureHuntState hunt;
    net::parseTreasureHuntState(value, &hunt);
    net::TrialTowerState tower;
    net::parseTrialTowerState(value, &tower);
    net::parseTrialTowerReward(value);
    net::ShopState shop;
    net::parseShopState(value, &shop);
    net::ShopItem row;
    net::CharacterInventoryItem preview;
    net::parseShopEquipmentPreview(value, row, &preview);
    net::DailyActivityState::SevenDayEvent sevenDay;
    net::parseSevenDayEvent(value, &sevenDay);
    net::DailyActivityState::CollectionEvent collection;
    net::parseCollectionEvent(value, &collection);
    net::parseArenaPlayer(value);
    net::parseArenaReport(value);
    net::GuardianState guardian;
    net::parseGuardian(value, &guardian);
    net::AdventureMapStage stage;
    net::parseAdventureMapStage(value, &stage);
    net::RefreshPreview refresh;
    net::parseRefreshPreview(value, &refresh);
    net::ItemTemplateInfo info;
    net::parseItemTemplateInfo(value, 1001, &info);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    readBody<net::BallMachineSpinResult>(text, net::parseBallMachineSpinResult);
    readBody<net::DuckIncubatorMutationResult>(text, net::parseDuckIncubatorMutationResult);
    readBody<net::PetFragmentSummonResult>(text, net::parsePetFragmentSummonResult);
    qarn::leaderboard::LeaderboardViewData board;
    net::parseLeaderboardResponseJson(text, &board);

    rapidjson::Document document;
    if (!qarn::json::parseText(text, &document))
        return 0;
    readValue(document);
    // The readers are handed the members of a reply too: each member as a record of its own.
    if (document.IsObject())
        for (const auto& member : document.GetObject())
            readValue(member.value);
    return 0;
}
