#include "Gateway.h"

#include "AccountStore.h"
#include "JsonUtil.h"
#include "RecordedAnswers.h"
#include "ServerCrypto.h"
#include "WorkerPool.h"
#include "game/Character.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <future>
#include <limits>

namespace qarn::server {
namespace {

// The item a character rename costs, one per rename.
constexpr int32_t kRenameCardTemplateId = 1053;

struct Feature {
    int id;
    const char* key;
    const char* name;
    int unlockLevel;
    int sortOrder;
    // Shown below the level in place of the client's text; only where the client has none of its own.
    const char* message = "";
};

// Features the lobby opens; a key left out of the catalogue is a closed feature.
const Feature kFeatures[] = {
    {1, "leaderboard", "Bảng xếp hạng", 1, 10}, {2, "mail", "Thư", 1, 20},           {3, "social", "Xã hội", 1, 25},
    {11, "duck_incubator", "Ấp vịt", 11, 30},   {12, "arena", "Đấu trường", 12, 40},
    // The clan's launcher says the pending-feature text below the level unless the catalogue speaks.
    {24, "clan", "Gia tộc", 24, 50, "Cấp 24 mở Gia tộc."},
    {13, "guardian", "Thú bảo hộ", 13, 45},     {31, "top_up", "Nạp", 1, 5},
    {40, "challenge", "Thử thách", 1, 55},       {41, "trial_tower", "Tháp thử luyện", 18, 56},
    {42, "treasure_hunt", "Đoạt bảo", 10, 57},
    {23, "equipment_forge", "Chế tạo trang bị", 23, 58},
    {4, "friends", "Bạn bè", 1, 26},
    // The rest of what the lobby's HUD and portals open, at the HUD's own unlock levels.
    {5, "pets", "Tinh linh", 1, 60},          {9, "inventory", "Túi đồ", 1, 61},
    {10, "pet_formation", "Bố trận", 1, 62}, {8, "ball_machine", "Máy quay bóng", 1, 63},
    {20, "activities", "Hoạt động", 1, 64},   {21, "seven_day_event", "7 ngày sôi động", 1, 65},
    {22, "quest", "Nhiệm vụ", 3, 66},         {14, "alchemy", "Luyện kim", 14, 67},
    {30, "adventure", "Mạo hiểm", 1, 68},
    // What the pet screen gates, at its own unlock levels.
    {6, "pet_exchange", "Hoán đổi T.linh", 6, 69},
    {7, "pet_breakthrough", "Đột phá", 40, 70},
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
        item.AddMember("message", rapidjson::StringRef(f.message), a);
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

bool parseBounded(const char* text, size_t size, rapidjson::Document& out)
{
    // The parser takes a NUL byte for the end of the text: a body with one is refused, so every
    // byte of it is read as JSON.
    if (std::memchr(text, '\0', size) != nullptr)
        return false;
    // Iterative parsing: the depth was bounded before, and the parser itself never recurses.
    out.Parse<rapidjson::kParseIterativeFlag>(text, size);
    return !out.HasParseError();
}

// The payload's request id (empty: none); a present id that is not a string, or is too long, is
// refused, so it is never taken for no id at all.
std::string requestIdOf(const JsonValue& payload)
{
    if (!payload.IsObject())
        return {};
    std::string found;
    for (const char* key : {"requestId", "clientRequestId"}) {
        const auto member = payload.FindMember(key);
        if (member == payload.MemberEnd())
            continue;
        if (!member->value.IsString() || member->value.GetStringLength() > Gateway::kMaxRequestIdLength)
            throw Refusal(400, "INVALID_CLIENT_REQUEST_ID");
        if (found.empty())
            found.assign(member->value.GetString(), member->value.GetStringLength());
    }
    return found;
}

// What identifies a request besides its id: the address and the payload without the token, so a
// retry after a new login still matches.
std::string fingerprintOf(const std::string& address, const JsonValue& payload)
{
    rapidjson::Document copy;
    copy.CopyFrom(payload, copy.GetAllocator());
    // Erased in place: removing would move the last member into its slot, and the same request
    // with its token left out would read as another.
    if (copy.IsObject()) {
        const auto token = copy.FindMember("accessToken");
        if (token != copy.MemberEnd())
            copy.EraseMember(token);
    }
    return crypto::sha256Hex(address + "\n" + json::write(copy));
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

// A handler's answer of 5xx: the transaction is undone and the answer passed on.
struct ServerFailure {
    HttpReply reply;
};

int64_t realMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Lets go of the records older than `before`, a few at a time, with their answers.
void forgetExpired(db::Transaction& tx, int64_t before, int64_t atMost)
{
    tx.exec("DELETE FROM request_answers WHERE record_id IN (SELECT id FROM request_records WHERE recorded_at < ?1"
            " ORDER BY recorded_at LIMIT ?2)",
            before, atMost);
    tx.exec("DELETE FROM request_records WHERE id IN (SELECT id FROM request_records WHERE recorded_at < ?1"
            " ORDER BY recorded_at LIMIT ?2)",
            before, atMost);
}

// What a retry of the request id is answered with: `status` and `body`, or `packed`, that body
// deflated, where there is one.
void recordAnswer(db::Transaction& tx, int64_t accountId, const std::string& requestId, const std::string& address,
                  const std::string& fingerprint, int status, const std::string& body, const std::string& packed = {})
{
    const int64_t now = realMs();
    tx.exec("INSERT INTO request_records (account_id, request_id, address, fingerprint, status, body, recorded_at)"
            " VALUES (?1, ?2, ?3, ?4, ?5, '', ?6)",
            accountId, requestId, address, fingerprint, status, now);
    static constexpr db::Sql kAnswer = "INSERT INTO request_answers (record_id, account_id, body) VALUES (?1, ?2, ?3)";
    if (packed.empty())
        tx.exec(kAnswer, tx.lastInsertId(), accountId, body);
    else
        tx.exec(kAnswer, tx.lastInsertId(), accountId, db::Blob{packed});
    // The answer that just fell out of the account's newest goes, and so does the record past the
    // account's last: each a walk of the account's index, one row at most.
    tx.exec("DELETE FROM request_answers WHERE account_id = ?1 AND record_id <= (SELECT record_id"
            " FROM request_answers WHERE account_id = ?1 ORDER BY record_id DESC LIMIT 1 OFFSET ?2)",
            accountId, Gateway::kAnsweredRecordsPerAccount);
    tx.exec("DELETE FROM request_records WHERE account_id = ?1 AND id <= (SELECT id FROM request_records"
            " WHERE account_id = ?1 ORDER BY id DESC LIMIT 1 OFFSET ?2)",
            accountId, Gateway::kRecordsPerAccount);
    // Expired records go while serving; with none expired this is one index seek.
    forgetExpired(tx, now - Gateway::kRequestRecordDays * 86400000, 64);
}

// A recorded answer's deflated body back.
std::string unpackedBody(std::string_view packed)
{
    std::optional<std::string> body = unpackAnswer(packed);
    if (!body)
        throw std::runtime_error("a recorded answer is damaged");
    return std::move(*body);
}

} // namespace

struct Gateway::Pending {
    std::shared_ptr<Trace> trace;
    std::string address;
    rapidjson::Document payload;
    std::string token;
    bool tokenMismatch = false;
    std::optional<GatewayFault> fault;
    Respond respond;
};

// What a grouped write's answer needs once its text is written: its record's fields, and the
// transaction it was made in (an entry of an earlier attempt of the group is not the answer). A
// repeat, or a retry answered from a deflated record, has one too, recording nothing.
struct Gateway::Deferred {
    uint64_t transaction = 0;
    int status = 200;
    int64_t accountId = 0;
    std::string requestId;
    std::string address;
    std::string fingerprint; // empty: not recorded
    // The answer's text, and where it is recorded and long, the same deflated.
    struct Written {
        std::string text;
        std::string packed;
    };
    std::shared_future<Written> text;
};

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

bool Gateway::nestsDeeperThan(const std::string& text, size_t limit)
{
    size_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > limit)
                return true;
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;
        }
    }
    return false;
}

Gateway::Gateway(db::Database& database, World& world, AccountStore& store, FaultMap<GatewayFault>& faults,
                 HeldReplies& held, WorkerPool& workers, WorkerPool& hashing, const Registry& registry)
    : _database(database)
    , _world(world)
    , _store(store)
    , _faults(faults)
    , _held(held)
    , _workers(workers)
    , _hashing(hashing)
    , _answerWriting(std::make_unique<WorkerPool>("qarn-answers", 2))
{
    registerCore();
    for (const AddressSpec& spec : registry.addresses())
        addAddress(spec);
    _database.write([](db::Transaction& tx) {
        forgetExpired(tx, realMs() - kRequestRecordDays * 86400000, std::numeric_limits<int64_t>::max());
    });
}

Gateway::~Gateway() = default;

void Gateway::addAddress(AddressSpec spec)
{
    std::lock_guard<std::mutex> lock(_addressesMutex);
    const std::string address = spec.address;
    _addresses[address] = std::move(spec);
}

std::optional<AddressSpec> Gateway::find(const std::string& address)
{
    std::lock_guard<std::mutex> lock(_addressesMutex);
    auto it = _addresses.find(address);
    if (it == _addresses.end())
        return std::nullopt;
    return it->second;
}

std::string Gateway::requestLine(const std::string& address, const HttpReply& reply, int64_t accountId,
                                 double milliseconds)
{
    // The address is the client's text: printable ASCII only, and not past a screen's width.
    std::string shown;
    for (const char c : address.substr(0, 64))
        shown += c > ' ' && c < 127 ? c : '?';
    if (shown.empty())
        shown = "-";
    std::string line = "qarn-server: " + shown + " ";
    line += reply.delivery.dropConnection ? std::string("dropped") : std::to_string(reply.status);
    if (reply.status >= 400 && !reply.delivery.dropConnection) {
        rapidjson::Document body;
        if (json::parse(reply.body, body)) {
            const auto code = json::getString(body, "code");
            if (code && !code->empty())
                line += " " + *code;
        }
    }
    char tail[64];
    std::snprintf(tail, sizeof tail, " account %lld %.1f ms", static_cast<long long>(accountId), milliseconds);
    return line + tail;
}

void Gateway::submit(const HttpRequestData& request, Respond respond)
{
    auto trace = std::make_shared<Trace>();
    if (_requestLog) {
        respond = [log = _requestLog, trace, respond = std::move(respond)](HttpReply reply) {
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - trace->received).count();
            // One write per line, so that lines of concurrent requests never mix.
            const std::string line = requestLine(trace->address, reply, trace->accountId, ms) + "\n";
            std::fwrite(line.data(), 1, line.size(), log);
            std::fflush(log);
            respond(std::move(reply));
        };
    }
    if (request.method != "POST")
        return respond(HttpReply::error(405, "INVALID_OPERATION"));
    // Depth first, on the raw bytes: nothing below recurses over a body that passed.
    if (nestsDeeperThan(request.body, kMaxJsonDepth))
        return respond(HttpReply::error(400, "INVALID_PAYLOAD"));
    rapidjson::Document envelope;
    if (!parseBounded(request.body.data(), request.body.size(), envelope) || !envelope.IsObject())
        return respond(HttpReply::error(400, "INVALID_PAYLOAD"));
    const auto address = json::getString(envelope, "address");
    if (!address || address->empty())
        return respond(HttpReply::error(400, "INVALID_PAYLOAD"));

    trace->address = *address;
    auto pending = std::make_shared<Pending>();
    pending->trace = trace;
    pending->address = *address;
    pending->respond = std::move(respond);
    // The payload may arrive embedded or as a JSON text.
    pending->payload.SetObject();
    auto it = envelope.FindMember("payload");
    if (it != envelope.MemberEnd()) {
        if (it->value.IsString()) {
            const std::string text(it->value.GetString(), it->value.GetStringLength());
            if (nestsDeeperThan(text, kMaxJsonDepth) || !parseBounded(text.data(), text.size(), pending->payload))
                return pending->respond(HttpReply::error(400, "INVALID_PAYLOAD"));
        } else {
            pending->payload.CopyFrom(it->value, pending->payload.GetAllocator());
        }
    }

    const std::string authorization = request.header("authorization");
    if (authorization.rfind("Bearer ", 0) == 0)
        pending->token = authorization.substr(7);
    const auto payloadToken = json::getString(pending->payload, "accessToken");
    if (payloadToken && !pending->token.empty() && *payloadToken != pending->token)
        pending->tokenMismatch = true;
    if (pending->token.empty() && payloadToken)
        pending->token = *payloadToken;

    pending->fault = _faults.take(pending->address);
    const auto& fault = pending->fault;
    if (fault && !fault->applyFirst && !fault->omitCharacter && (fault->dropConnection || fault->status > 0))
        return finish(pending, faultReply(*fault));

    if (pending->address == "auth.register")
        return registerAccount(pending);
    if (pending->address == "auth.login")
        return login(pending);
    // A pool refuses work only once the server is stopping.
    if (!_workers.post([this, pending] { execute(pending); }))
        pending->respond(HttpReply::error(503, "SERVER_STOPPING"));
}

void Gateway::finish(const std::shared_ptr<Pending>& pending, HttpReply reply)
{
    const auto& fault = pending->fault;
    if (fault) {
        if (fault->omitCharacter && reply.status >= 200 && reply.status < 300) {
            rapidjson::Document body;
            if (json::parse(reply.body, body) && body.IsObject() && body.HasMember("character")) {
                body.RemoveMember("character");
                reply.body = json::write(body);
            }
        }
        if (fault->applyFirst && (fault->dropConnection || fault->status > 0))
            reply = faultReply(*fault);
        reply.delivery.delayMs = fault->delayMs;
        if (fault->hold) {
            auto respond = pending->respond;
            _held.park(pending->address, [respond, reply]() mutable { respond(std::move(reply)); });
            return;
        }
    }
    pending->respond(std::move(reply));
}

void Gateway::execute(const std::shared_ptr<Pending>& pending)
{
    const auto spec = find(pending->address);
    if (!spec)
        return finish(pending, HttpReply::error(404, "UNKNOWN_GATEWAY_ADDRESS"));
    if (pending->tokenMismatch)
        return finish(pending, HttpReply::error(401, "INVALID_SESSION"));
    if (spec->mode == Mode::Read) {
        Notices notices;
        HttpReply reply;
        try {
            const RequestKey key = keyOf(*pending, *spec);
            reply = _database.read([&](db::Transaction& tx) { return apply(tx, *pending, *spec, key, notices); });
        } catch (...) {
            reply = failureReply(pending->address, std::current_exception());
        }
        return finish(pending, std::move(reply));
    }
    // A write joins the writer's next group; it is answered, and its notices go out, only once
    // that group has committed.
    struct Outcome {
        HttpReply reply;
        Notices notices;
        std::shared_ptr<Deferred> deferred; // of the work's last run
        std::vector<std::shared_ptr<Deferred>> made; // of every run, in attempts of the group
    };
    auto outcome = std::make_shared<Outcome>();
    try {
        auto key = std::make_shared<const RequestKey>(keyOf(*pending, *spec));
        _database.submitWrite(
            [this, pending, spec, key, outcome](db::Transaction& tx) {
                outcome->reply = apply(tx, *pending, *spec, *key, outcome->notices, &outcome->deferred);
                if (outcome->deferred)
                    outcome->made.push_back(outcome->deferred);
            },
            [this, outcome](db::Transaction& tx) {
                if (outcome->deferred)
                    finishDeferred(tx, *outcome->deferred);
            },
            [this, pending, outcome](std::exception_ptr error) {
                for (const auto& made : outcome->made)
                    forget(made);
                if (error)
                    return finish(pending, failureReply(pending->address, error));
                if (_world.pushFrame) {
                    for (const auto& [accountId, frame] : outcome->notices)
                        _world.pushFrame(accountId, frame);
                }
                if (!outcome->deferred)
                    return finish(pending, std::move(outcome->reply));
                // The answer's bytes are copied (or unpacked) and sent from beside the writer.
                auto deferred = outcome->deferred;
                if (!_answerWriting->post([this, pending, deferred] { answerDeferred(pending, *deferred); }))
                    answerDeferred(pending, *deferred);
            });
    } catch (...) {
        finish(pending, failureReply(pending->address, std::current_exception()));
    }
}

HttpReply Gateway::failureReply(const std::string& address, std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ServerFailure& failure) {
        return failure.reply;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qarn-server: %s failed: %s\n", address.c_str(), e.what());
    } catch (...) {
        std::fprintf(stderr, "qarn-server: %s failed\n", address.c_str());
    }
    return HttpReply::error(500, "SERVER_ERROR");
}

Gateway::RequestKey Gateway::keyOf(const Pending& pending, const AddressSpec& spec)
{
    RequestKey key;
    try {
        key.requestId = requestIdOf(pending.payload);
    } catch (const Refusal& refusal) {
        key.refused = HttpReply::json(refusal.status(), refusal.body());
        return key;
    }
    if (spec.mode == Mode::Write && spec.recordsRequestIds && !key.requestId.empty())
        key.fingerprint = fingerprintOf(pending.address, pending.payload);
    return key;
}

HttpReply Gateway::apply(db::Transaction& tx, Pending& pending, const AddressSpec& spec, const RequestKey& key,
                         Notices& notices, std::shared_ptr<Deferred>* deferred)
{
    notices.clear();
    if (deferred)
        deferred->reset();
    const JsonValue& payload = pending.payload;
    int64_t accountId = 0;
    int64_t characterId = 0;
    if (const auto account = _store.accountForToken(tx, pending.token))
        accountId = *account;
    if (spec.access != Access::Public) {
        if (accountId <= 0)
            return HttpReply::error(401, "INVALID_SESSION");
        const auto requested = json::getInt64(payload, "accountId");
        if (payload.IsObject() && payload.HasMember("accountId") && (!requested || *requested != accountId))
            return HttpReply::error(403, "FORBIDDEN");
    }
    pending.trace->accountId = accountId;
    if (accountId > 0)
        characterId = _store.characterIdOf(tx, accountId).value_or(0);
    if (spec.access == Access::Character && characterId <= 0)
        return HttpReply::error(404, "CHARACTER_NOT_FOUND");

    if (key.refused)
        return *key.refused;
    const std::string& requestId = key.requestId;
    const std::string& fingerprint = key.fingerprint;
    if (!fingerprint.empty()) {
        // A repeat of a write earlier in this group, whose record goes in at the group's end.
        const auto earlier = _deferred.find(std::make_pair(accountId, requestId));
        if (earlier != _deferred.end() && earlier->second->transaction == tx.serial()) {
            if (earlier->second->fingerprint != fingerprint)
                return HttpReply::error(409, "REQUEST_REPLAY_CONFLICT");
            // Answered with the first's text once it is written, never waited for here.
            if (deferred) {
                auto repeat = std::make_shared<Deferred>();
                repeat->transaction = tx.serial();
                repeat->status = earlier->second->status;
                repeat->address = pending.address;
                repeat->text = earlier->second->text;
                *deferred = std::move(repeat);
                return HttpReply::json(earlier->second->status, std::string());
            }
            return HttpReply::json(earlier->second->status, earlier->second->text.get().text);
        }
        auto seen = tx.query("SELECT r.fingerprint, r.status, r.body, a.body IS NOT NULL, a.body"
                             " FROM request_records r LEFT JOIN request_answers a ON a.record_id = r.id"
                             " WHERE r.account_id = ?1 AND r.request_id = ?2",
                             accountId, requestId);
        if (seen.next()) {
            if (seen.text(0) != fingerprint)
                return HttpReply::error(409, "REQUEST_REPLAY_CONFLICT");
            const int status = static_cast<int>(seen.integer(1));
            // The answer, or that of a record made before the answers had a table of their own.
            const int column = seen.integer(3) != 0 ? 4 : 2;
            if (seen.isBlob(column))
                return replayPacked(tx, pending, status, seen.blob(column), deferred);
            if (column == 4 || !seen.text(2).empty())
                return HttpReply::json(status, seen.text(column));
            // Applied, but its answer is no longer kept: refused, so the client reads its state.
            return HttpReply::error(410, "REQUEST_OUTSIDE_RETENTION_WINDOW");
        }
    }

    Call call(_world, tx, pending.address, payload, accountId, characterId, requestId);
    call.setSessionToken(pending.token);
    auto body = std::make_shared<Json>();
    body->SetObject();
    Answer answer{*body};
    HttpReply result;
    tx.savepoint();
    try {
        spec.handler(call, answer);
        if (answer.status >= 500)
            throw ServerFailure{HttpReply::json(answer.status, json::write(*body))};
        tx.releaseSavepoint();
        notices = call.notices();
        if (deferred) {
            // The answer is the handler's own document now: its text is written beside the
            // writer, which goes on with the group's next write meanwhile.
            auto made = std::make_shared<Deferred>();
            made->transaction = tx.serial();
            made->status = answer.status;
            made->accountId = accountId;
            made->requestId = requestId;
            made->address = pending.address;
            made->fingerprint = fingerprint;
            auto writing = std::make_shared<std::packaged_task<Deferred::Written()>>(
                [body = std::move(body), recorded = !fingerprint.empty()] {
                    Deferred::Written written{json::write(*body), {}};
                    if (recorded && written.text.size() >= kPackedAnswerFrom)
                        written.packed = packAnswer(written.text);
                    return written;
                });
            made->text = writing->get_future().share();
            if (!_answerWriting->post([writing] { (*writing)(); }))
                (*writing)();
            if (!fingerprint.empty())
                _deferred[{accountId, requestId}] = made;
            *deferred = std::move(made);
            return HttpReply::json(answer.status, std::string());
        }
        result = HttpReply::json(answer.status, json::write(*body));
    } catch (const Refusal& refusal) {
        if (refusal.status() >= 500)
            throw ServerFailure{HttpReply::json(refusal.status(), refusal.body())};
        // A refusal changes nothing, but its answer is recorded like any other.
        tx.rollbackToSavepoint();
        result = HttpReply::json(refusal.status(), refusal.body());
    }
    if (!fingerprint.empty())
        recordAnswer(tx, accountId, requestId, pending.address, fingerprint, result.status, result.body);
    return result;
}

HttpReply Gateway::replayPacked(db::Transaction& tx, const Pending& pending, int status, std::string packed,
                                std::shared_ptr<Deferred>* deferred)
{
    if (!deferred)
        return HttpReply::json(status, unpackedBody(packed));
    auto unpacking = std::make_shared<std::packaged_task<Deferred::Written()>>(
        [packed = std::move(packed)] { return Deferred::Written{unpackedBody(packed), {}}; });
    auto replay = std::make_shared<Deferred>();
    replay->transaction = tx.serial();
    replay->status = status;
    replay->address = pending.address;
    replay->text = unpacking->get_future().share();
    if (!_answerWriting->post([unpacking] { (*unpacking)(); }))
        (*unpacking)();
    *deferred = std::move(replay);
    return HttpReply::json(status, std::string());
}

void Gateway::finishDeferred(db::Transaction& tx, const Deferred& deferred)
{
    // Only a record waits for the text: the answer itself is completed after the commit.
    if (deferred.fingerprint.empty())
        return;
    const Deferred::Written& written = deferred.text.get();
    recordAnswer(tx, deferred.accountId, deferred.requestId, deferred.address, deferred.fingerprint, deferred.status,
                 written.text, written.packed);
}

void Gateway::answerDeferred(const std::shared_ptr<Pending>& pending, const Deferred& deferred)
{
    HttpReply reply;
    try {
        reply = HttpReply::json(deferred.status, deferred.text.get().text);
    } catch (...) {
        reply = failureReply(pending->address, std::current_exception());
    }
    finish(pending, std::move(reply));
}

void Gateway::stopAnswering() { _answerWriting->stop(); }

void Gateway::forget(const std::shared_ptr<Deferred>& deferred)
{
    if (!deferred || deferred->fingerprint.empty())
        return;
    const auto entry = _deferred.find(std::make_pair(deferred->accountId, deferred->requestId));
    if (entry != _deferred.end() && entry->second == deferred)
        _deferred.erase(entry);
}

void Gateway::registerAccount(const std::shared_ptr<Pending>& pending)
{
    const auto username = json::getString(pending->payload, "username");
    const auto password = json::getString(pending->payload, "password");
    if (!username || !password)
        return finish(pending, HttpReply::error(400, "INVALID_PAYLOAD"));
    const std::string email = json::getString(pending->payload, "email").value_or("");
    const std::string phone = json::getString(pending->payload, "phone").value_or("");
    const std::string problem = AccountStore::registrationProblem(*username, *password, email, phone);
    if (!problem.empty())
        return finish(pending, HttpReply::error(400, problem));
    const bool posted = _hashing.post([this, pending, username = *username, password = *password, email, phone] {
        auto hash = std::make_shared<PasswordHash>(_store.hashPassword(password));
        const bool stored = _workers.post([this, pending, hash, username, email, phone] {
            HttpReply reply;
            try {
                reply = _database.write([&](db::Transaction& tx) {
                    int64_t id = 0;
                    const StoreResult result = _store.insertAccount(tx, username, *hash, email, phone, &id);
                    if (!result.ok)
                        return HttpReply::error(result.status, result.code);
                    pending->trace->accountId = id;
                    return HttpReply::json(200, "{\"id\":" + std::to_string(id) + "}");
                });
            } catch (const std::exception& error) {
                std::fprintf(stderr, "qarn-server: auth.register failed: %s\n", error.what());
                reply = HttpReply::error(500, "SERVER_ERROR");
            }
            finish(pending, std::move(reply));
        });
        if (!stored)
            pending->respond(HttpReply::error(503, "SERVER_STOPPING"));
    });
    if (!posted)
        pending->respond(HttpReply::error(503, "SERVER_STOPPING"));
}

void Gateway::login(const std::shared_ptr<Pending>& pending)
{
    const auto username = json::getString(pending->payload, "username");
    const auto password = json::getString(pending->payload, "password");
    if (!username || !password)
        return finish(pending, HttpReply::error(400, "INVALID_PAYLOAD"));
    const std::string clientVersion = json::getString(pending->payload, "clientVersion").value_or("");
    const bool posted = _hashing.post([this, pending, username = *username, password = *password, clientVersion] {
        std::optional<StoredCredentials> stored;
        try {
            if (const auto refusal = _store.gateRefusal(clientVersion))
                return finish(pending, HttpReply::json(refusal->status, refusal->body()));
            stored = _store.credentials(username);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "qarn-server: auth.login failed: %s\n", error.what());
            return finish(pending, HttpReply::error(500, "SERVER_ERROR"));
        }
        if (!_store.verifyPassword(stored, password))
            return finish(pending, HttpReply::error(401, "INVALID_CREDENTIALS"));
        const int64_t accountId = stored->accountId;
        pending->trace->accountId = accountId;
        const bool opened = _workers.post([this, pending, accountId] {
            HttpReply reply;
            try {
                reply = _database.write([&](db::Transaction& tx) {
                    if (const auto refusal = _store.accountRefusal(tx, accountId))
                        return HttpReply::json(refusal->status, refusal->body());
                    const std::string token = _store.openSession(tx, accountId);
                    // A client that already holds this catalogue gets only its version and hash.
                    const bool current = json::getInt64(pending->payload, "serverCatalogVersion").value_or(0) ==
                            serverCatalogVersion() &&
                        json::getString(pending->payload, "serverCatalogHash").value_or("") == serverCatalogHash();
                    rapidjson::Document out;
                    out.SetObject();
                    auto& a = out.GetAllocator();
                    out.AddMember("accessToken", rapidjson::Value(token.c_str(), a), a);
                    const std::string name = _store.displayName(tx, accountId).value_or("");
                    out.AddMember("displayName", rapidjson::Value(name.c_str(), a), a);
                    out.AddMember("accountId", accountId, a);
                    rapidjson::Document catalog(&a);
                    catalog.Parse(serverCatalogJson(!current).c_str());
                    rapidjson::Value catalogCopy(catalog, a);
                    out.AddMember("serverCatalog", catalogCopy, a);
                    // The character's text goes in as it is: not parsed and written again.
                    if (const auto characterId = _store.characterIdOf(tx, accountId))
                        out.AddMember("character", json::verbatim(_store.characterJson(tx, *characterId), a), a);
                    return HttpReply::json(200, json::write(out));
                });
            } catch (const std::exception& error) {
                std::fprintf(stderr, "qarn-server: auth.login failed: %s\n", error.what());
                reply = HttpReply::error(500, "SERVER_ERROR");
            }
            finish(pending, std::move(reply));
        });
        if (!opened)
            pending->respond(HttpReply::error(503, "SERVER_STOPPING"));
    });
    if (!posted)
        pending->respond(HttpReply::error(503, "SERVER_STOPPING"));
}

void Gateway::registerCore()
{
    addAddress({"auth.logout", Access::Session, Mode::Write, [this](Call& call, Answer& answer) {
                    const StoreResult result = _store.logout(call.tx(), call.sessionToken());
                    if (!result.ok)
                        throw Refusal(result.status, result.code);
                    answer.reply.AddMember("success", true, answer.reply.GetAllocator());
                }});
    addAddress({"character.create", Access::Session, Mode::Write, [this](Call& call, Answer& answer) {
                    const CharacterOutcome outcome =
                        _store.createCharacter(call.tx(), call.accountId(), call.text("name"), call.text("gender"));
                    if (!outcome.ok)
                        throw Refusal(outcome.status, outcome.code);
                    // The reply is the character's text as it is.
                    static_cast<JsonValue&>(answer.reply) =
                        json::verbatim(outcome.characterJson, answer.reply.GetAllocator());
                }});
    addAddress({"character.profile", Access::Character, Mode::Read,
                [](Call& call, Answer& answer) { call.writeCharacter(answer.reply, answer.reply.GetAllocator()); }});
    // A rename spends one rename card; without one nothing changes.
    addAddress({"character.rename", Access::Character, Mode::Write, [this](Call& call, Answer& answer) {
                    const CharacterOutcome outcome =
                        _store.renameCharacter(call.tx(), call.accountId(), call.text("name"));
                    if (!outcome.ok)
                        throw Refusal(outcome.status, outcome.code);
                    if (call.character().itemCount(kRenameCardTemplateId) < 1)
                        throw Refusal(409, "CHARACTER_RENAME_ITEM_REQUIRED").missing("Item", kRenameCardTemplateId, 1);
                    call.character().removeItem(kRenameCardTemplateId, 1);
                    answer.reply.AddMember("success", true, answer.reply.GetAllocator());
                    call.addCharacter(answer.reply);
                }});
}

} // namespace qarn::server
