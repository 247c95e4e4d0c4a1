/*
 * Turns rule failures into JSON error bodies, collects what the areas register, and gives a
 * handler its view of one request. The payload readers and guards throw Refusal, whose body()
 * later merges the code with the extra members gathered on the way. A Call wraps a transaction
 * that is already open, fixes the time when it is built, and creates the generator and the
 * character state on first use. Notices only pile up in the Call, so whoever runs the request has
 * to read them afterwards.
 */
#include "handlers/Handler.h"

#include "JsonUtil.h"
#include "game/Character.h"
#include "game/Profile.h"
#include "game/ServerClock.h"

namespace qarn::server {

// The base class is initialised first and copies the code as its what() text, so the later move
// cannot empty it.
Refusal::Refusal(int status, std::string code)
    : std::runtime_error(code)
    , _status(status)
    , _code(std::move(code))
{
}

// Returns itself so calls can be chained in a throw expression. Copies of a Refusal share one
// _extra document, because a rapidjson Document cannot be copied while a thrown object may have to
// be.
Refusal& Refusal::with(const std::string& key, const JsonValue& value)
{
    if (!_extra) {
        _extra = std::make_shared<Json>();
        _extra->SetObject();
    }
    auto& a = _extra->GetAllocator();
    // A deep copy into this object's own allocator, since the caller's document may be gone once
    // the stack has unwound and body() runs.
    JsonValue copy(value, a);
    // AddMember does not look for duplicates, so the old member goes first and the last value for
    // a key wins.
    _extra->RemoveMember(key.c_str());
    _extra->AddMember(JsonValue(key.c_str(), a), copy, a);
    return *this;
}

// Each call appends one entry: two shortages reported in a row give a "missing" array of two. A
// "missing" member set earlier through with() has to be an array for PushBack to work.
Refusal& Refusal::missing(const std::string& kind, int32_t templateId, int64_t quantity)
{
    if (!_extra) {
        _extra = std::make_shared<Json>();
        _extra->SetObject();
    }
    auto& a = _extra->GetAllocator();
    if (!_extra->HasMember("missing"))
        _extra->AddMember("missing", JsonValue(rapidjson::kArrayType), a);
    JsonValue entry(rapidjson::kObjectType);
    entry.AddMember("kind", JsonValue(kind.c_str(), a), a);
    entry.AddMember("templateId", templateId, a);
    entry.AddMember("missingQuantity", quantity, a);
    (*_extra)["missing"].PushBack(entry, a);
    return *this;
}

// Names and values are copied into a fresh document, so _extra stays intact and the body can be
// built again.
std::string Refusal::body() const
{
    Json doc;
    doc.SetObject();
    auto& a = doc.GetAllocator();
    doc.AddMember("code", JsonValue(_code.c_str(), a), a);
    if (_extra) {
        for (auto it = _extra->MemberBegin(); it != _extra->MemberEnd(); ++it)
            doc.AddMember(JsonValue(it->name, a), JsonValue(it->value, a), a);
    }
    return json::write(doc);
}

void Registry::address(AddressSpec spec) { _addresses.push_back(std::move(spec)); }

void Registry::migration(std::string name, std::function<void(db::Transaction&)> apply)
{
    _migrations.push_back({std::move(name), std::move(apply)});
}

void Registry::profileSection(std::string key, ProfileWriter writer)
{
    _sections.emplace_back(std::move(key), std::move(writer));
}

void Registry::characterSetup(CharacterSetup setup) { _setups.push_back(std::move(setup)); }

void Call::notifyAccount(int64_t accountId, std::string frameJson)
{
    _notices.emplace_back(accountId, std::move(frameJson));
}

// The world, transaction, address and payload are held by reference and must outlive the Call.
Call::Call(World& world, db::Transaction& tx, const std::string& address, const JsonValue& payload, int64_t accountId,
           int64_t characterId, std::string requestId)
    : _world(world)
    , _tx(tx)
    , _address(address)
    , _payload(payload)
    , _accountId(accountId)
    , _characterId(characterId)
    , _requestId(std::move(requestId))
    , _nowMs(world.clock.nowMs())
{
}

// Defined here because the header only forward-declares CharacterState, and unique_ptr needs the
// complete type to delete it.
Call::~Call() = default;

const gamedata::GameData& Call::data() const { return _world.data; }

const Registry& Call::registry() const { return _world.registry; }

std::string Call::businessDate() const { return ServerClock::businessDate(_nowMs); }

// The generator is made once and then kept, so later calls continue its sequence instead of
// restarting it. Request id "abc" gives the key "request:abc"; without an id, a counter at 6
// becomes 7 and gives "draw:7". The prefixes keep an id of "7" apart from draw 7.
Random& Call::random()
{
    if (!_random) {
        std::string key = "request:" + _requestId;
        if (_requestId.empty()) {
            // Each draw without an id takes the account's next number, kept with the change it makes.
            if (_tx.mode() != db::Transaction::Mode::Write || _accountId <= 0)
                throw Refusal(500, "SERVER_ERROR");
            _tx.exec("UPDATE accounts SET draw_counter = draw_counter + 1 WHERE id = ?1", _accountId);
            key = "draw:" +
                std::to_string(_tx.integer("SELECT draw_counter FROM accounts WHERE id = ?1", _accountId).value_or(0));
        }
        _random.emplace(_world.seed.load(), _accountId, key);
    }
    return *_random;
}

CharacterState& Call::character()
{
    if (_characterId <= 0)
        throw Refusal(404, "CHARACTER_NOT_FOUND");
    if (!_character)
        _character = std::make_unique<CharacterState>(_tx, _world.data, _characterId, _nowMs);
    return *_character;
}

// Null means the key is absent or the payload is no object; a member holding JSON null still gives
// a pointer, which the typed readers then refuse.
const JsonValue* Call::member(const char* key) const
{
    if (!_payload.IsObject())
        return nullptr;
    auto it = _payload.FindMember(key);
    return it == _payload.MemberEnd() ? nullptr : &it->value;
}

int64_t Call::int64(const char* key) const
{
    const JsonValue* v = member(key);
    if (!v || !v->IsInt64())
        throw Refusal(400, "INVALID_PAYLOAD");
    return v->GetInt64();
}

int64_t Call::int64(const char* key, int64_t fallback) const
{
    return member(key) ? int64(key) : fallback;
}

// Narrower than int64(): 3000000000 passes there but is refused here.
int32_t Call::int32(const char* key) const
{
    const JsonValue* v = member(key);
    if (!v || !v->IsInt())
        throw Refusal(400, "INVALID_PAYLOAD");
    return v->GetInt();
}

int32_t Call::int32(const char* key, int32_t fallback) const
{
    return member(key) ? int32(key) : fallback;
}

std::string Call::text(const char* key) const
{
    const JsonValue* v = member(key);
    if (!v || !v->IsString())
        throw Refusal(400, "INVALID_PAYLOAD");
    // The explicit length keeps text after an embedded zero character.
    return std::string(v->GetString(), v->GetStringLength());
}

std::string Call::text(const char* key, const std::string& fallback) const
{
    return member(key) ? text(key) : fallback;
}

bool Call::flag(const char* key, bool fallback) const
{
    const JsonValue* v = member(key);
    if (!v)
        return fallback;
    if (!v->IsBool())
        throw Refusal(400, "INVALID_PAYLOAD");
    return v->GetBool();
}

// Reads through the transaction and not through the cached _character, so only what has reached
// the rows shows up.
void Call::writeCharacter(JsonValue& out, JsonAllocator& allocator)
{
    if (_characterId <= 0)
        throw Refusal(404, "CHARACTER_NOT_FOUND");
    ProfileContext context{_tx, _world.data, _characterId, _nowMs};
    context.pieceTexts = &_world.pieceTexts;
    writeCharacterObject(context, _world.registry, out, allocator);
}

// The object is built before the reply is touched, so a refusal leaves the reply as it was. A
// reply that is not an object, such as an array, is replaced by one, and a second call replaces
// the earlier "character".
void Call::addCharacter(Json& reply)
{
    JsonValue character;
    writeCharacter(character, reply.GetAllocator());
    if (!reply.IsObject())
        reply.SetObject();
    reply.RemoveMember("character");
    reply.AddMember("character", character, reply.GetAllocator());
}

} // namespace qarn::server
