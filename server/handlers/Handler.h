#pragma once
// What a gateway address plugs into. An area (server/handlers/<Area>.cpp) registers its addresses,
// its schema steps, its profile sections and its new-character set-up with a Registry; the gateway
// runs each request of an address in one transaction and hands the handler a Call: the payload,
// the transaction, the account and character, the game data, the seeded generator and the clock.
// A handler only states game rules: it reads and changes rows through call.tx() (or the Character
// helpers), fills the reply object, and throws Refusal to answer an error (its changes are undone).
// server/README.md walks through adding an address, a table, a migration and game data.
#include "GameData.h"
#include "db/Database.h"
#include "game/PieceTexts.h"
#include "game/Random.h"

#include <rapidjson/document.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qarn::server {

class ServerClock;
class CharacterState;
class Registry;

using Json = rapidjson::Document;
using JsonValue = rapidjson::Value;
using JsonAllocator = rapidjson::Document::AllocatorType;

// An error answer: HTTP status, "code", and optional extra members of the error body (for example
// "missing" or "requirement"). Thrown from a handler, it undoes the handler's changes.
class Refusal : public std::runtime_error {
public:
    Refusal(int status, std::string code);
    // Adds a member to the error body ("missing", "requirement", ...).
    Refusal& with(const std::string& key, const JsonValue& value);
    // The "missing" list of a shortage: {"kind","templateId","missingQuantity"}.
    Refusal& missing(const std::string& kind, int32_t templateId, int64_t quantity);

    int status() const { return _status; }
    const std::string& code() const { return _code; }
    std::string body() const;

private:
    int _status;
    std::string _code;
    std::shared_ptr<Json> _extra;
};

enum class Access {
    Public, // no session needed (registration, login)
    Session, // a live session whose account matches the payload's "accountId"
    Character, // a session whose account has a character
};

enum class Mode {
    Read, // a read-only transaction beside others
    Write, // a write transaction, one at a time; request ids are recorded and answered once
};

// The shared state the rules read: the data set, the clock, the seed, and what areas registered.
struct World;

class Call {
public:
    Call(World& world, db::Transaction& tx, const std::string& address, const JsonValue& payload, int64_t accountId,
         int64_t characterId, std::string requestId);
    ~Call();

    const std::string& address() const { return _address; }
    const JsonValue& payload() const { return _payload; }
    // The id the request carries ("requestId" or "clientRequestId"); empty when none.
    const std::string& requestId() const { return _requestId; }
    int64_t accountId() const { return _accountId; }
    // 0 for addresses with Access::Public or Access::Session when the account has no character.
    int64_t characterId() const { return _characterId; }

    // The bearer token of the request (logout ends it).
    const std::string& sessionToken() const { return _token; }
    void setSessionToken(std::string token) { _token = std::move(token); }

    db::Transaction& tx() { return _tx; }
    const gamedata::GameData& data() const;
    int64_t nowMs() const { return _nowMs; } // the server clock, read once per request
    std::string businessDate() const;

    // The generator of this request: seeded from the server seed, the account and the request id,
    // or, without an id, the account's next draw number (written in this transaction).
    Random& random();

    // The character's rows with the common game operations (currencies, items, pets, rewards).
    CharacterState& character();

    // Payload readers. A mistyped member (null included) is refused with 400 INVALID_PAYLOAD, and
    // so is a missing one where there is no fallback; the fallback stands only for a member left
    // out. Integers must be JSON integers in the reader's range.
    int64_t int64(const char* key) const;
    int64_t int64(const char* key, int64_t fallback) const;
    int32_t int32(const char* key) const;
    int32_t int32(const char* key, int32_t fallback) const;
    std::string text(const char* key) const;
    std::string text(const char* key, const std::string& fallback) const;
    bool flag(const char* key, bool fallback) const;
    const JsonValue* member(const char* key) const;

    // The character object as the client reads it, built from the rows as they are now.
    void writeCharacter(JsonValue& out, JsonAllocator& allocator);
    // Adds "character" to a reply object.
    void addCharacter(Json& reply);
    // What the areas registered (the profile sections, for another character's object).
    const Registry& registry() const;
    const World& world() const { return _world; }

    // A realtime frame for an account, sent once the request's changes are committed (a refusal
    // drops it).
    void notifyAccount(int64_t accountId, std::string frameJson);
    const std::vector<std::pair<int64_t, std::string>>& notices() const { return _notices; }

private:
    World& _world;
    db::Transaction& _tx;
    const std::string& _address;
    const JsonValue& _payload;
    int64_t _accountId;
    int64_t _characterId;
    std::string _requestId;
    std::string _token;
    int64_t _nowMs;
    std::optional<Random> _random;
    std::unique_ptr<CharacterState> _character;
    std::vector<std::pair<int64_t, std::string>> _notices;
};

// A handler fills `reply` (an empty object to start with; it may make it an array) and returns, or
// throws Refusal. Status 200 unless it sets `status`.
struct Answer {
    Json& reply;
    int status = 200;
};
using Handler = std::function<void(Call&, Answer&)>;

struct AddressSpec {
    std::string address;
    Access access = Access::Character;
    Mode mode = Mode::Write;
    Handler handler;
    // Write addresses answer a repeated request id from its record. An address whose id means
    // something else (the battle start's "stage-<mode>-<account>", the same for every start of a
    // stage, belongs to the open room) sets this false and reads call.requestId() itself.
    bool recordsRequestIds = true;
};

// Writes one member of the character object. `out` is the member's value (null to start with);
// leaving it null leaves the key out.
struct ProfileContext {
    db::Transaction& tx;
    const gamedata::GameData& data;
    int64_t characterId;
    int64_t nowMs;
    // Set where the object only goes out as text: costly pieces may then be kept texts.
    PieceTexts* pieceTexts = nullptr;
    // The stars held on each map, read once for the sections that show them.
    std::optional<std::map<int32_t, int32_t>> mapStars = std::nullopt;
};
using ProfileWriter = std::function<void(ProfileContext&, JsonValue& out, JsonAllocator&)>;

// Runs once when a character is made, after the starting profile is in place.
using CharacterSetup = std::function<void(Call&)>;

class Registry {
public:
    void address(AddressSpec spec);
    // A schema step of the area; "<area>.<n>-<what>", applied once, in registration order.
    void migration(std::string name, std::function<void(db::Transaction&)> apply);
    // Writes (or replaces the core writer of) one key of the character object.
    void profileSection(std::string key, ProfileWriter writer);
    void characterSetup(CharacterSetup setup);

    const std::vector<AddressSpec>& addresses() const { return _addresses; }
    const std::vector<db::Migration>& migrations() const { return _migrations; }
    const std::vector<std::pair<std::string, ProfileWriter>>& profileSections() const { return _sections; }
    const std::vector<CharacterSetup>& characterSetups() const { return _setups; }

private:
    std::vector<AddressSpec> _addresses;
    std::vector<db::Migration> _migrations;
    std::vector<std::pair<std::string, ProfileWriter>> _sections;
    std::vector<CharacterSetup> _setups;
};

struct World {
    const gamedata::GameData& data;
    ServerClock& clock;
    std::atomic<uint64_t> seed;
    const Registry& registry;
    // Hands a frame to an account's realtime connections; empty: nobody listens.
    std::function<void(int64_t accountId, const std::string& frameJson)> pushFrame;
    // The https address the server serves a top-up order's QR image at; empty: none is served.
    std::function<std::string(const std::string& orderCode)> qrAddress;
    PieceTexts pieceTexts = PieceTexts();
};

// Every area's registration, in server/handlers/Areas.cpp.
void registerAreas(Registry& registry);

} // namespace qarn::server
