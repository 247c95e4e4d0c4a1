// The fixed descriptions of pet and item templates, kept per login so that a screen showing many
// of them asks for each once. Item templates that can be used are asked for again every time.
#include "network/GameApiClient.h"

#include <utility>

#include <rapidjson/document.h>

#include "assets/JsonText.h"
#include "localization/LocalizedText.h"
#include "network/PayloadBuilder.h"
#include "records/TemplateRecords.h"

namespace qarn::network {
namespace {

// Not in the text table: the item template texts came with the template request itself.
constexpr const char* kItemTemplateUpdating = "Thông tin vật phẩm đang được cập nhật.";

// The message is set after withCode, so the text given here is the one that counts, whatever
// withCode put there.
ApiError templateError(const char* code, const char* message)
{
    ApiError error = ApiError::withCode(code);
    error.message = message;
    return error;
}

// Looked up at each call from the text table by index, so the table entry stays the one source of
// this wording.
const char* checkConnectionText()
{
    return qarn::localization::localVi[qarn::localization::vi::kCheckConnectionAndRetry];
}

} // namespace

// Turns a reply body into a pet without touching the cache or the session. A null target, text
// that is not JSON, a reply without a "pet" object and a pet that parsePetTemplate rejects all
// give false.
bool GameApiClient::parsePetTemplateInfoResponse(const std::string& replyText, CharacterPet* out)
{
    if (out == nullptr)
        return false;
    rapidjson::Document document;
    if (!json::parseText(replyText, &document))
        return false;
    const JsonValue* pet = findObject(document, "pet");
    return pet != nullptr && parsePetTemplate(*pet, out);
}

// Looks in the cache first, then asks the gateway, and stores an answer only after it has been
// read and matched to the requested id.
void GameApiClient::getPetTemplateInfo(int64_t accountId, int32_t petTemplateId, PetTemplateCallback callback)
{
    // Takes the callback as a parameter instead of capturing it. One helper can thus serve the
    // early answers and also be copied into the reply handler, which owns the moved callback.
    auto answer = [](const PetTemplateCallback& cb, bool ok, const CharacterPet& pet, const ApiError& error) {
        if (cb)
            cb(ok, pet, error);
    };
    // A hit is answered at once, before the arguments and the token are checked, so a known
    // template needs neither a request nor a valid account id.
    auto cached = _petTemplateCache.find(petTemplateId);
    if (cached != _petTemplateCache.end()) {
        answer(callback, true, cached->second, ApiError());
        return;
    }
    // Refused locally, without a request: an id of 0 or below or an empty token gets
    // INVALID_SESSION, with the text that asks the player to check the connection.
    if (accountId <= 0 || petTemplateId <= 0 || _session.accessToken.empty()) {
        answer(callback, false, CharacterPet(), templateError("INVALID_SESSION", checkConnectionText()));
        return;
    }
    const std::string token = _session.accessToken;
    const std::string payload = PayloadBuilder()
                                    .integer("accountId", accountId)
                                    .integer("petTemplateId", petTemplateId)
                                    .text("accessToken", token)
                                    .finish();
    callGateway("pet-template.info", payload,
                [this, petTemplateId, token, answer, callback = std::move(callback)](bool ok, const std::string& body,
                                                                                     const ApiError& error) {
                    if (!ok) {
                        answer(callback, false, CharacterPet(), error);
                        return;
                    }
                    // A template fetched for another session is never used.
                    if (_session.accessToken != token)
                        return;
                    CharacterPet pet;
                    // The id in the reply must be the one asked for. Otherwise the pet would be
                    // cached under a foreign id and shown for it on later lookups, since a hit is
                    // not checked again.
                    if (!parsePetTemplateInfoResponse(body, &pet) || pet.petTemplateId != petTemplateId) {
                        answer(callback, false, CharacterPet(),
                               templateError("INVALID_PAYLOAD", checkConnectionText()));
                        return;
                    }
                    _petTemplateCache[petTemplateId] = pet;
                    answer(callback, true, pet, ApiError());
                });
}

// Works like the pet lookup but with a condition on the cache: a stored template is used only when
// it cannot be used as an item.
void GameApiClient::getItemTemplateInfo(int64_t accountId, int32_t itemTemplateId, ItemTemplateCallback callback)
{
    auto answer = [](const ItemTemplateCallback& cb, bool ok, const ItemTemplateInfo& info, const ApiError& error) {
        if (cb)
            cb(ok, info, error);
    };
    ItemTemplateInfo cached;
    // For a template with canUse set, the stored entry is passed over and the server is asked
    // again. The entry is still written below, because tryGetCachedItemTemplateInfo hands it out
    // to other readers.
    if (tryGetCachedItemTemplateInfo(itemTemplateId, &cached) && !cached.canUse) {
        answer(callback, true, cached, ApiError());
        return;
    }
    const std::string payload = PayloadBuilder()
                                    .integer("accountId", accountId)
                                    .integer("itemTemplateId", itemTemplateId)
                                    .text("accessToken", _session.accessToken)
                                    .finish();
    callGateway("item-template.info", payload,
                [this, itemTemplateId, answer, callback = std::move(callback)](bool ok, const std::string& body,
                                                                               const ApiError& error) {
                    if (!ok) {
                        answer(callback, false, ItemTemplateInfo(), error);
                        return;
                    }
                    rapidjson::Document document;
                    // The conditional keeps findObject away from a document that failed to parse.
                    // A parse failure and a missing "item" both end as a null pointer and share
                    // one error.
                    const JsonValue* item = json::parseText(body, &document) ? findObject(document, "item") : nullptr;
                    ItemTemplateInfo info;
                    // The requested id goes into the reader along with the value, so the reader
                    // can take it into account.
                    if (item == nullptr || !parseItemTemplateInfo(*item, itemTemplateId, &info)) {
                        answer(callback, false, ItemTemplateInfo(),
                               templateError("INVALID_PAYLOAD", kItemTemplateUpdating));
                        return;
                    }
                    _itemTemplateCache[itemTemplateId] = info;
                    answer(callback, true, info, ApiError());
                });
}

// Looks in memory alone and sends nothing. It returns usable templates too, so a caller that needs
// fresh data for those has to check canUse, as getItemTemplateInfo does.
bool GameApiClient::tryGetCachedItemTemplateInfo(int32_t itemTemplateId, ItemTemplateInfo* out) const
{
    auto found = _itemTemplateCache.find(itemTemplateId);
    if (found == _itemTemplateCache.end())
        return false;
    // A null target is allowed, which turns the call into a plain test for presence. On a miss the
    // target is left as it was.
    if (out != nullptr)
        *out = found->second;
    return true;
}

} // namespace qarn::network
