#include "Gateway.h"

#include "AccountStore.h"
#include "JsonUtil.h"
#include "ServerCrypto.h"

#include <rapidjson/document.h>

namespace qarn::server {
namespace {

struct Feature {
    int id;
    const char* key;
    const char* name;
    int unlockLevel;
    int sortOrder;
};

// Features the lobby opens; a key left out of the catalogue is a closed feature.
const Feature kFeatures[] = {
    {1, "leaderboard", "Bảng xếp hạng", 1, 10}, {2, "mail", "Thư", 1, 20},
    {11, "duck_incubator", "Ấp vịt", 10, 30},   {12, "arena", "Đấu trường", 12, 40},
    {24, "clan", "Bang hội", 15, 50},
};

std::string featuresJson()
{
    rapidjson::Document doc;
    doc.SetArray();
    auto& a = doc.GetAllocator();
    for (const Feature& f : kFeatures) {
        rapidjson::Value item(rapidjson::kObjectType);
        item.AddMember("legacyFunctionId", f.id, a);
        item.AddMember("key", rapidjson::StringRef(f.key), a);
        item.AddMember("name", rapidjson::StringRef(f.name), a);
        item.AddMember("message", rapidjson::StringRef(""), a);
        item.AddMember("unlockLevel", f.unlockLevel, a);
        item.AddMember("iconAsset", rapidjson::StringRef(""), a);
        item.AddMember("showInLevelUp", f.unlockLevel > 1, a);
        item.AddMember("parentLegacyFunctionId", 0, a);
        item.AddMember("implemented", true, a);
        item.AddMember("enabled", true, a);
        item.AddMember("sortOrder", f.sortOrder, a);
        doc.PushBack(item, a);
    }
    return json::write(doc);
}

std::string requestIdOf(const rapidjson::Value& payload)
{
    for (const char* key : {"requestId", "clientRequestId"}) {
        auto id = json::getString(payload, key);
        if (id && !id->empty())
            return *id;
    }
    return {};
}

HttpReply faultReply(const GatewayFault& fault)
{
    HttpReply reply;
    if (fault.dropConnection) {
        reply.delivery.dropConnection = true;
        return reply;
    }
    reply.status = fault.status > 0 ? fault.status : 500;
    if (fault.body)
        reply.body = *fault.body;
    else if (!fault.code.empty())
        reply.body = json::errorBody(fault.code);
    else
        reply.body = "{}";
    return reply;
}

} // namespace

int64_t serverCatalogVersion() { return 1; }

std::string serverCatalogHash()
{
    static const std::string hash = crypto::sha256Hex(featuresJson());
    return hash;
}

std::string serverCatalogJson(bool withFeatures)
{
    rapidjson::Document doc;
    doc.SetObject();
    auto& a = doc.GetAllocator();
    doc.AddMember("schemaVersion", 1, a);
    doc.AddMember("catalogVersion", serverCatalogVersion(), a);
    doc.AddMember("hash", rapidjson::Value(serverCatalogHash().c_str(), a), a);
    if (withFeatures) {
        rapidjson::Document features(&a);
        features.Parse(featuresJson().c_str());
        rapidjson::Value copy(features, a);
        doc.AddMember("features", copy, a);
    }
    return json::write(doc);
}

std::optional<int64_t> GatewayCall::requireSession(HttpReply& refusal) const
{
    if (!account) {
        refusal = HttpReply::error(401, "INVALID_SESSION");
        return std::nullopt;
    }
    auto requested = json::getInt64(payload, "accountId");
    if (payload.IsObject() && payload.HasMember("accountId") && (!requested || *requested != *account)) {
        refusal = HttpReply::error(403, "FORBIDDEN");
        return std::nullopt;
    }
    return account;
}

Gateway::Gateway(AccountStore& store, FaultMap<GatewayFault>& faults)
    : store_(store)
    , faults_(faults)
{
    registerSessionHandlers();
}

void Gateway::addHandler(const std::string& address, Handler handler)
{
    std::lock_guard<std::mutex> lock(handlersMutex_);
    handlers_[address] = std::move(handler);
}

HttpReply Gateway::handle(const HttpRequestData& request)
{
    if (request.method != "POST")
        return HttpReply::error(405, "INVALID_OPERATION");
    rapidjson::Document envelope;
    if (!json::parse(request.body, envelope) || !envelope.IsObject())
        return HttpReply::error(400, "INVALID_PAYLOAD");
    const auto address = json::getString(envelope, "address");
    if (!address || address->empty())
        return HttpReply::error(400, "INVALID_PAYLOAD");

    // The payload may arrive embedded or as a JSON text.
    rapidjson::Document payload;
    payload.SetObject();
    auto it = envelope.FindMember("payload");
    if (it != envelope.MemberEnd()) {
        if (it->value.IsString()) {
            if (!json::parse(it->value.GetString(), payload))
                return HttpReply::error(400, "INVALID_PAYLOAD");
        } else {
            payload.CopyFrom(it->value, payload.GetAllocator());
        }
    }

    const std::optional<GatewayFault> fault = faults_.take(*address);
    if (fault && !fault->applyFirst && !fault->omitCharacter && (fault->dropConnection || fault->status > 0)) {
        HttpReply reply = faultReply(*fault);
        reply.delivery.delayMs = fault->delayMs;
        return reply;
    }

    HttpReply reply = run(*address, payload, request);

    if (fault && fault->omitCharacter && reply.status >= 200 && reply.status < 300) {
        rapidjson::Document body;
        if (json::parse(reply.body, body) && body.IsObject() && body.HasMember("character")) {
            body.RemoveMember("character");
            reply.body = json::write(body);
        }
    }
    if (fault && fault->applyFirst && (fault->dropConnection || fault->status > 0))
        reply = faultReply(*fault);
    if (fault)
        reply.delivery.delayMs = fault->delayMs;
    return reply;
}

HttpReply Gateway::run(const std::string& address, const rapidjson::Value& payload, const HttpRequestData& request)
{
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(handlersMutex_);
        auto found = handlers_.find(address);
        if (found == handlers_.end())
            return HttpReply::error(404, "UNKNOWN_GATEWAY_ADDRESS");
        handler = found->second;
    }

    std::string token;
    const std::string authorization = request.header("authorization");
    if (authorization.rfind("Bearer ", 0) == 0)
        token = authorization.substr(7);
    const auto payloadToken = json::getString(payload, "accessToken");
    if (payloadToken && !token.empty() && *payloadToken != token)
        return HttpReply::error(401, "INVALID_SESSION");
    if (token.empty() && payloadToken)
        token = *payloadToken;

    GatewayCall call{address, payload, token, store_.accountForToken(token), store_};

    const std::string requestId = requestIdOf(payload);
    if (requestId.empty())
        return handler(call);

    // Ids are scoped to the account (or to the anonymous caller) so two players never collide.
    const std::string key = std::to_string(call.account.value_or(0)) + "|" + requestId;
    const std::string fingerprint = crypto::sha256Hex(address + "\n" + json::write(payload));
    std::lock_guard<std::mutex> lock(idMutex_);
    const auto now = std::chrono::steady_clock::now();
    while (!rememberedOrder_.empty()) {
        auto oldest = remembered_.find(rememberedOrder_.front());
        if (oldest != remembered_.end() && now - oldest->second.at < kRequestIdRetention &&
            remembered_.size() <= kMaxRememberedRequests)
            break;
        if (oldest != remembered_.end())
            remembered_.erase(oldest);
        rememberedOrder_.pop_front();
    }
    auto seen = remembered_.find(key);
    if (seen != remembered_.end()) {
        if (seen->second.fingerprint != fingerprint)
            return HttpReply::error(409, "REQUEST_REPLAY_CONFLICT");
        return HttpReply::json(seen->second.status, seen->second.body);
    }
    HttpReply reply = handler(call);
    // Server failures are not remembered: the retry with the same id must get another chance.
    if (reply.status < 500 && !reply.delivery.dropConnection) {
        remembered_[key] = Remembered{fingerprint, reply.status, reply.body, now};
        rememberedOrder_.push_back(key);
    }
    return reply;
}

void Gateway::registerSessionHandlers()
{
    addHandler("auth.register", [](const GatewayCall& call) {
        const auto username = json::getString(call.payload, "username");
        const auto password = json::getString(call.payload, "password");
        if (!username || !password)
            return HttpReply::error(400, "INVALID_PAYLOAD");
        int64_t id = 0;
        const StoreResult result =
            call.store.registerAccount(*username, *password, json::getString(call.payload, "email").value_or(""),
                                       json::getString(call.payload, "phone").value_or(""), &id);
        if (!result.ok)
            return HttpReply::error(result.status, result.code);
        return HttpReply::json(200, "{\"id\":" + std::to_string(id) + "}");
    });

    addHandler("auth.login", [](const GatewayCall& call) {
        const auto username = json::getString(call.payload, "username");
        const auto password = json::getString(call.payload, "password");
        if (!username || !password)
            return HttpReply::error(400, "INVALID_PAYLOAD");
        const LoginOutcome outcome = call.store.login(*username, *password);
        if (!outcome.ok)
            return HttpReply::error(outcome.status, outcome.code);
        // A client that already holds this catalogue gets only its version and hash.
        const bool current =
            json::getInt64(call.payload, "serverCatalogVersion").value_or(0) == serverCatalogVersion() &&
            json::getString(call.payload, "serverCatalogHash").value_or("") == serverCatalogHash();
        rapidjson::Document reply;
        reply.SetObject();
        auto& a = reply.GetAllocator();
        reply.AddMember("accessToken", rapidjson::Value(outcome.accessToken.c_str(), a), a);
        reply.AddMember("displayName", rapidjson::Value(outcome.displayName.c_str(), a), a);
        reply.AddMember("accountId", outcome.accountId, a);
        rapidjson::Document catalog(&a);
        catalog.Parse(serverCatalogJson(!current).c_str());
        rapidjson::Value catalogCopy(catalog, a);
        reply.AddMember("serverCatalog", catalogCopy, a);
        if (outcome.characterJson) {
            rapidjson::Document character(&a);
            character.Parse(outcome.characterJson->c_str());
            rapidjson::Value characterCopy(character, a);
            reply.AddMember("character", characterCopy, a);
        }
        return HttpReply::json(200, json::write(reply));
    });

    addHandler("auth.logout", [](const GatewayCall& call) {
        HttpReply refusal;
        if (!call.requireSession(refusal))
            return refusal;
        const StoreResult result = call.store.logout(call.token);
        if (!result.ok)
            return HttpReply::error(result.status, result.code);
        return HttpReply::json(200, "{\"success\":true}");
    });

    addHandler("character.create", [](const GatewayCall& call) {
        HttpReply refusal;
        const auto account = call.requireSession(refusal);
        if (!account)
            return refusal;
        const auto name = json::getString(call.payload, "name");
        const auto gender = json::getString(call.payload, "gender");
        if (!name || !gender)
            return HttpReply::error(400, "INVALID_PAYLOAD");
        const CharacterOutcome outcome = call.store.createCharacter(*account, *name, *gender);
        if (!outcome.ok)
            return HttpReply::error(outcome.status, outcome.code);
        return HttpReply::json(200, outcome.characterJson);
    });

    addHandler("character.profile", [](const GatewayCall& call) {
        HttpReply refusal;
        const auto account = call.requireSession(refusal);
        if (!account)
            return refusal;
        const auto character = call.store.characterJson(*account);
        if (!character)
            return HttpReply::error(404, "CHARACTER_NOT_FOUND");
        return HttpReply::json(200, *character);
    });

    addHandler("character.rename", [](const GatewayCall& call) {
        HttpReply refusal;
        const auto account = call.requireSession(refusal);
        if (!account)
            return refusal;
        const auto name = json::getString(call.payload, "name");
        if (!name)
            return HttpReply::error(400, "INVALID_PAYLOAD");
        const CharacterOutcome outcome = call.store.renameCharacter(*account, *name);
        if (!outcome.ok)
            return HttpReply::error(outcome.status, outcome.code);
        return HttpReply::json(200, "{\"success\":true,\"character\":" + outcome.characterJson + "}");
    });
}

} // namespace qarn::server
