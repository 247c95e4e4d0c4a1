// Feeds arbitrary bytes to the readers of gateway replies beyond the error body (the login reply,
// the mutation reply's character, a pet and an item object, the catalogue's features, the release
// notice) and of realtime frames; each keeps its bounds and its rules whatever it is given.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "assets/JsonText.h"
#include "core/ServerCatalogStorage.h"
#include "core/updates/NativeUpdateRules.h"
#include "network/GameApiClient.h"
#include "network/LoginResult.h"
#include "network/realtime/RealtimeFrames.h"
#include "records/InventoryRecords.h"
#include "records/PetRecords.h"

namespace net = qarn::network;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    net::CharacterProfile profile;
    net::ApiError error;
    if (!net::parseMutationProfile(text, &profile, &error) && error.message.empty())
        std::abort();

    net::LoginReply reply;
    reply.result.displayName = "unset";
    std::string failure;
    if (!net::readLoginReply(text, &reply, &failure)) {
        if (failure.empty() || reply.result.displayName != "unset")
            std::abort(); // a refusal says why and leaves the caller's reply alone
    } else {
        const auto& catalog = reply.catalog;
        if (reply.result.accountId <= 0 || (reply.catalogHasFeatures && !reply.catalogNamed) ||
            (reply.catalogNamed &&
             (catalog.schemaVersion <= 0 || catalog.catalogVersion <= 0 || catalog.hash.empty() ||
              reply.result.serverCatalogVersion != catalog.catalogVersion)) ||
            reply.catalogHasFeatures == catalog.catalogJson.empty())
            std::abort();
        // What is saved is read again from the catalogue file at the next start.
        rapidjson::Document saved;
        if (reply.catalogHasFeatures && (!qarn::json::parseText(catalog.catalogJson, &saved) || !saved.IsObject()))
            std::abort();
    }

    std::string version = "unset";
    const int notice = qarn::updates::parseIosReleaseNotice(text, qarn::updates::kClientVersion, &version);
    std::array<int, 3> parts{};
    if (notice < 0 || notice > 2 || (notice != 0 && !qarn::updates::versionParts(version, &parts)))
        std::abort();

    std::vector<qarn::server::ServerFeatureDefinition> features;
    if (qarn::server::ServerCatalogStorage::parseFeatures(text, &features)) {
        if (features.empty() || !std::is_sorted(features.begin(), features.end(), [](const auto& a, const auto& b) {
                return a.sortOrder < b.sortOrder;
            }))
            std::abort();
    }

    net::realtime::IncomingFrame frame;
    if (net::realtime::readIncomingFrame(text, &frame)) {
        if (frame.seconds < 0 || frame.kind != net::realtime::frameKindForType(frame.type))
            std::abort();
    }

    rapidjson::Document document;
    if (!qarn::json::parseText(text, &document))
        return 0;
    net::CharacterPet pet;
    net::parseSinglePetObject(document, &pet);
    net::CharacterInventoryItem item;
    net::parseSingleItemObject(document, &item);
    return 0;
}
