// Login, registration, character creation and renaming, logout and the end of a session.
#include "network/GameApiClient.h"

#include <limits>
#include <utility>

#include <rapidjson/document.h>

#include "assets/CocosThread.h"
#include "assets/JsonText.h"
#include "base/CCConsole.h"
#include "core/PlayerDataStore.h"
#include "core/ServerCatalogStorage.h"
#include "network/LevelUpNoticeHooks.h"
#include "network/RealtimeSessionHooks.h"
#include "network/PayloadBuilder.h"
#include "records/CharacterProfileReader.h"
#include "records/JsonReaders.h"

namespace qarn::network {

using qarn::threading::CocosThread;

// Opens, fills and ends the client's session. A login first drops what belonged to the previous
// session, then sends the credentials; handleLoginReply parses the whole reply through
// readLoginReply before it touches _session, and afterwards stores the catalogue, the session
// fields and the character, starts the realtime hook and calls back, in that order. Registration
// only reports a result and opens no session. Creating or renaming a character commits the profile
// that comes back. Logging out tells the server but leaves _session alone; clearSession does the
// local part without contacting the server.
std::string serializeLogoutPayload(int64_t accountId, const std::string& accessToken, bool includeCharacter)
{
    PayloadBuilder payload = PayloadBuilder::signedIn(accountId, accessToken);
    if (!includeCharacter)
        payload.flag("includeCharacter", false);
    return payload.finish();
}

// The catalogue version and hash go along only if a valid catalogue is stored for this server
// address. They tell the server what the client already holds; with nothing stored, both keys are
// left out.
std::string GameApiClient::buildLoginPayload(const std::string& username, const std::string& password)
{
    PayloadBuilder payload;
    payload.text("username", username)
        .text("password", password)
        .text("clientVersion", kClientVersion)
        .text("clientPlatform", "native");
    const server::ServerCatalogMetadata stored = server::ServerCatalogStorage::instance().metadata(_serverBaseUrl);
    if (stored.valid())
        payload.integer("serverCatalogVersion", stored.catalogVersion).text("serverCatalogHash", stored.hash);
    return payload.finish();
}

// Everything is gathered in a local reply and moved to the caller at the very end, so a false
// return leaves *reply untouched and *failure filled. Both pointers must be non-null.
bool readLoginReply(const std::string& body, LoginReply* reply, std::string* failure)
{
    rapidjson::Document document;
    // Valid JSON of another kind, such as [] or 12, is refused as well, since the fields below are
    // looked up by name.
    if (!json::parseText(body, &document) || !document.IsObject()) {
        *failure = "Phản hồi đăng nhập không hợp lệ.";
        return false;
    }
    LoginReply read;
    LoginResult& result = read.result;
    result.accessToken = getString(document, "accessToken");
    result.displayName = getString(document, "displayName");
    result.accountId = getInt64(document, "accountId", 0);

    // The catalogue is optional. If it is missing or incomplete, the login goes on without it
    // rather than failing.
    if (const JsonValue* catalog = findObject(document, "serverCatalog")) {
        const int64_t schemaVersion = getInt64(*catalog, "schemaVersion", 0);
        const int64_t catalogVersion = getInt64(*catalog, "catalogVersion", 0);
        const std::string hash = getString(*catalog, "hash");
        // The catalogue file keeps the schema version in 32 bits: a larger one names no catalogue.
        if (schemaVersion > 0 && schemaVersion <= std::numeric_limits<int32_t>::max() && catalogVersion > 0 &&
            !hash.empty()) {
            read.catalogNamed = true;
            // The cast loses nothing because of the range test above: 2147483647 passes,
            // 2147483648 skips the whole block.
            read.catalog.schemaVersion = static_cast<int32_t>(schemaVersion);
            read.catalog.catalogVersion = catalogVersion;
            read.catalog.hash = hash;
            result.serverCatalogVersion = catalogVersion;
            result.serverCatalogHash = hash;
            // A features array marks a full catalogue, and the entire object is kept as text.
            // Without it the server has only named a version and hash, which handleLoginReply
            // compares with the stored ones.
            if (findArray(*catalog, "features") != nullptr) {
                read.catalogHasFeatures = true;
                read.catalog.catalogJson = serializeJsonValue(*catalog);
            }
        }
    }

    // An account without a character is a valid login. A character that is present but cannot be
    // read fails the login as a whole.
    if (const JsonValue* character = findObject(document, "character")) {
        std::string readerText;
        if (!parseCharacterProfile(*character, serializeJsonValue(*character), &result.profile, &readerText, false,
                                   false)) {
            *failure = readerText.empty() ? "Phản hồi dữ liệu nhân vật không hợp lệ." : readerText;
            return false;
        }
        result.hasCharacter = true;
    }
    // A missing accountId reads as 0 and is refused here. The test comes after the character, so
    // when both are bad the character's message is the one reported.
    if (result.accountId <= 0) {
        *failure = "Phản hồi đăng nhập thiếu mã tài khoản.";
        return false;
    }
    *reply = std::move(read);
    return true;
}

// Must run on the Cocos thread; on another one it returns without calling back. The caches and
// pending ids are dropped before the request goes out, so they are gone even if the login then
// fails.
void GameApiClient::login(const std::string& username, const std::string& password, LoginCallback callback)
{
    if (!CocosThread::require("GameApiClient::login"))
        return;
    // Every call still waiting for its turn now belongs to an ended session.
    ++_sessionGeneration;
    _botSessionId.clear();
    _botSessionAccountId = 0;
    _itemTemplateCache.clear();
    _petTemplateCache.clear();
    _pendingRequestIds.clear();

    std::string failure;
    // A failed initialisation answers at once and sends nothing. The fields of _session have not
    // been changed at this point.
    if (!initialize(&failure)) {
        if (callback)
            callback(false, LoginResult(), ApiError::withMessage(failure));
        return;
    }
    // The username and password are captured by value because the reply does not supply them and
    // handleLoginReply stores them in the session.
    callGateway("auth.login", buildLoginPayload(username, password),
                [this, callback = std::move(callback), username, password](bool ok, const std::string& body,
                                                                           const ApiError& error) {
                    handleLoginReply(ok, body, error, username, password, callback);
                });
}

// Both failure exits come before the first write to _session, so a refused or unreadable login
// leaves its fields as they were.
void GameApiClient::handleLoginReply(bool ok, const std::string& body, const ApiError& error,
                                     const std::string& username, const std::string& password,
                                     const LoginCallback& callback)
{
    // Captures the callback by reference, so it may be used only during this call and must not be
    // handed to anything that runs later.
    auto fail = [&callback](const ApiError& failure) {
        if (callback)
            callback(false, LoginResult(), failure);
    };
    if (!ok) {
        fail(error);
        return;
    }
    LoginReply reply;
    std::string failure;
    if (!readLoginReply(body, &reply, &failure)) {
        fail(ApiError::withMessage(failure));
        return;
    }
    // A reference, not a copy: the catalogue flags set below are part of the result the callback
    // receives.
    LoginResult& result = reply.result;
    if (reply.catalogNamed) {
        server::ServerCatalogStorage& storage = server::ServerCatalogStorage::instance();
        if (reply.catalogHasFeatures) {
            // The reply does not carry the address; it is set here because metadata() looks
            // catalogues up by it.
            reply.catalog.serverBaseUrl = _serverBaseUrl;
            // A failed write is only logged. The login continues and still reports the catalogue
            // as current and received.
            if (!storage.save(reply.catalog))
                cocos2d::log("Server catalog is active in memory but vyq_server.bin could not be written");
            result.serverCatalogCurrent = true;
            result.serverCatalogReceived = true;
        } else {
            const server::ServerCatalogMetadata stored = storage.metadata(_serverBaseUrl);
            // Schema version, catalogue version and hash must all agree. With version 7 stored and
            // version 8 named, the result says not current, and the caller can see that it lacks
            // the named catalogue.
            result.serverCatalogCurrent = stored.valid() && stored.schemaVersion == reply.catalog.schemaVersion &&
                stored.catalogVersion == reply.catalog.catalogVersion && stored.hash == reply.catalog.hash;
        }
    }

    _session.accessToken = result.accessToken;
    _session.displayName = result.displayName;
    _session.username = username;
    _session.password = password;
    _session.accountId = result.accountId;
    // Raised again although login() already did so: from 4 it goes to 5 at sending and to 6 here.
    // Calls queued while the login was under way thus also carry an older generation than the new
    // session.
    ++_sessionGeneration;
    _botSessionId.clear();
    _botSessionAccountId = 0;
    // The shop state belonged to the previous session, so both the flag and the data are reset.
    _session.hasLobbyShop = false;
    _session.lobbyShop = ShopState();
    _session.hasCharacter = result.hasCharacter;

    if (result.hasCharacter) {
        // Runs after the account id and token are set, so the commit takes place in the new
        // session.
        commitCharacterProfile(result.profile);
    } else {
        // Without this, a character left from an earlier account would stay visible under the new
        // one.
        _session.profile = CharacterProfile();
        store::PlayerDataStore::instance().clear();
    }
    // The hook may be unset. It runs once session and profile are in place, and before the
    // callback, so the login's caller finds it already started.
    if (auto& start = RealtimeSessionHooks::instance().startSession)
        start();
    if (callback)
        callback(true, result, ApiError());
}

// Success needs more than an accepted request: the reply must hold a positive id. An id of 0, a
// missing one or unreadable text gives the retry message.
void GameApiClient::registerAccount(const std::string& username, const std::string& password, const std::string& email,
                                    const std::string& phone, StatusCallback callback)
{
    const std::string payload = PayloadBuilder()
                                    .text("username", username)
                                    .text("password", password)
                                    .text("email", email)
                                    .text("phone", phone)
                                    .finish();
    callGateway("auth.register", payload,
                [callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
                    if (!callback)
                        return;
                    if (!ok) {
                        callback(false, error);
                        return;
                    }
                    rapidjson::Document document;
                    int64_t id = 0;
                    if (json::parseText(body, &document) && readInt64(document, "id", &id) && id > 0)
                        callback(true, ApiError());
                    else
                        callback(false, ApiError::withMessage("Chưa đăng ký được tài khoản. Vui lòng thử lại."));
                });
}

void GameApiClient::createCharacter(int64_t accountId, const std::string& name, const std::string& gender,
                                    ProfileCallback callback)
{
    const std::string payload =
        PayloadBuilder().integer("accountId", accountId).text("name", name).text("gender", gender).finish();
    callGateway("character.create", payload,
                [this, callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
                    if (!ok) {
                        if (callback)
                            callback(false, CharacterProfile(), error);
                        return;
                    }
                    rapidjson::Document document;
                    const bool parsed = json::parseText(body, &document);
                    CharacterProfile profile;
                    std::string readerText;
                    // The && keeps the reader away from a document that did not parse; readerText
                    // is then empty and the general message below is used.
                    const bool read =
                        parsed && parseCharacterProfile(document, body, &profile, &readerText, false, false);
                    if (!read) {
                        if (callback)
                            callback(false, profile,
                                     ApiError::withMessage(readerText.empty() ? "Phản hồi tạo nhân vật không hợp lệ."
                                                                              : readerText));
                        return;
                    }
                    // Committed first, so the callback finds the new character already in place.
                    commitCharacterProfile(profile);
                    if (callback)
                        callback(true, profile, ApiError());
                });
}

void GameApiClient::renameCharacter(int64_t accountId, const std::string& name, ProfileCallback callback)
{
    const std::string payload = PayloadBuilder::signedIn(accountId, _session.accessToken).text("name", name).finish();
    callGateway(
        "character.rename", payload,
        [this, accountId, callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
            if (!ok) {
                if (callback)
                    callback(false, CharacterProfile(), error);
                return;
            }
            CharacterProfile profile;
            // The server has accepted the name by now, so a reply without a readable profile is
            // not reported as a failure.
            if (parseMutationProfile(body, &profile, nullptr)) {
                commitCharacterProfile(profile);
                if (callback)
                    callback(true, profile, ApiError());
                return;
            }
            // The callback goes to the refresh as it is, so the caller gets the refresh's own
            // result, including its error if it fails.
            refreshCharacterProfile(accountId, callback);
        });
}

// Pending ids are forgotten at once, whatever the server answers. The caller has to call
// clearSession itself, and only after this, since the payload needs the token still held in
// _session.
void GameApiClient::logout(int64_t accountId, StatusCallback callback)
{
    _pendingRequestIds.clear();
    callGateway("auth.logout", serializeLogoutPayload(accountId, _session.accessToken, false),
                [callback = std::move(callback)](bool ok, const std::string&, const ApiError& error) {
                    if (callback)
                        callback(ok, ok ? ApiError() : error);
                });
}

// Has no callback and must run on the Cocos thread; elsewhere it returns with nothing changed.
void GameApiClient::clearSession()
{
    if (!CocosThread::require("GameApiClient::clearSession"))
        return;
    // Both timers are stopped before the state goes, so neither fires later for a session that has
    // ended.
    _timers->unschedule(kRecoveryTimerKey);
    _timers->unschedule(kReconciliationTimerKey);
    _profileSyncPending = false;
    // Separates calls made before the end from those made after it, the same way login() does.
    ++_sessionGeneration;
    _botSessionId.clear();
    _botSessionAccountId = 0;
    _pendingRequestIds.clear();
    _leaderboardCache.clear();
    if (auto& clear = LevelUpNoticeHooks::instance().clear)
        clear();
    // Runs while _session still holds the old account and token; moving the reset above it would
    // leave the hook with an empty session.
    if (auto& stop = RealtimeSessionHooks::instance().stopSession)
        stop();
    // Replacing the whole struct also drops the stored username and password, so a new login must
    // supply them again.
    _session = GameSession();
    store::PlayerDataStore::instance().clear();
}

} // namespace qarn::network
