// Feeds arbitrary bytes to the battle room reader; a refusal must leave the caller's room untouched.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <rapidjson/document.h>

#include "assets/JsonText.h"

#include "records/BattleRoom.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    rapidjson::Document document;
    // Through the client's parse of outside text, as every reply reaches the reader.
    if (!qarn::json::parseText(reinterpret_cast<const char*>(data), size, &document))
        return 0;
    qarn::network::BattleRoom room;
    room.status = "sentinel";
    if (!qarn::network::parseBattleRoom(document, &room)) {
        if (room.status != "sentinel")
            std::abort();
    } else if (room.roomId.empty()) {
        std::abort();
    }
    for (const auto* team : {&room.battle.attacker, &room.battle.defender}) {
        for (const auto& unit : team->units) {
            if (unit.maxHp < 1)
                std::abort();
        }
    }
    (void)qarn::network::treasureRewards(document);
    return 0;
}
