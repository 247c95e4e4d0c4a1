/*
 * Carries out the server's "/admin/..." requests and offers the same operations as plain C++
 * calls. Most methods are thin forwarders: to the hub, the store, the fault maps, the world's
 * clock and seed, or, inside one database transaction, to the wallet and incubator rules. handle()
 * tries its GET routes first, refuses what is left unless it is a POST, parses the body once and
 * then matches the path against the POST routes in turn. A route reads its arguments from the JSON
 * and calls those same forwarders, so a test in the process and one over HTTP change the same
 * state. Paths under "/admin/characters/" go on to handleGrant().
 */
#include "AdminControl.h"

#include "AccountStore.h"
#include "AssetService.h"
#include "JsonUtil.h"
#include "RealtimeHub.h"
#include "game/ServerClock.h"
#include "handlers/DuckIncubator.h"
#include "handlers/Handler.h"

#include <rapidjson/document.h>

namespace qarn::server {
namespace {

// Joins the ids by hand as a JSON array. The comma goes before each element but the first, so {3,
// 9} gives "[3,9]" and an empty list gives "[]".
std::string idList(const std::vector<int64_t>& ids)
{
    std::string out = "[";
    for (size_t i = 0; i < ids.size(); ++i)
        out += (i ? "," : "") + std::to_string(ids[i]);
    return out + "]";
}

// The match is exact and case-sensitive. `kind` is written on a match alone, so after a false
// return the caller's value is what it was before.
bool assetKind(const std::string& name, AssetFaultKind& kind)
{
    // A kind without a row here cannot be set over HTTP: the asset fault route refuses every name
    // this table does not hold.
    static const std::pair<const char*, AssetFaultKind> kKinds[] = {
        {"status", AssetFaultKind::Status},
        {"slow", AssetFaultKind::Slow},
        {"stall", AssetFaultKind::Stall},
        {"truncate", AssetFaultKind::Truncate},
        {"oversizedLength", AssetFaultKind::OversizedLength},
        {"redirect", AssetFaultKind::Redirect},
        {"bitFlip", AssetFaultKind::BitFlip},
        {"drop", AssetFaultKind::Drop},
    };
    for (const auto& [text, value] : kKinds) {
        if (name == text) {
            kind = value;
            return true;
        }
    }
    return false;
}

} // namespace

// Binds references and owns none of the services, so the caller must keep them alive for as long
// as this object is used.
AdminControl::AdminControl(AccountStore& store, FaultMap<GatewayFault>& gatewayFaults,
                           FaultMap<AssetFault>& assetFaults, RealtimeHub& hub, ReleaseService& release,
                           AssetService& assets, HeldReplies& held, World& world, db::Database& database,
                           WalletQrService& walletQr)
    : _store(store)
    , _gatewayFaults(gatewayFaults)
    , _assetFaults(assetFaults)
    , _hub(hub)
    , _release(release)
    , _assets(assets)
    , _held(held)
    , _world(world)
    , _database(database)
    , _walletQr(walletQr)
{
}

// The `server::` in front of the inner call is needed: inside this member the bare name would find
// the member itself, which hides the free function. The same holds for the other wrappers here
// that share a name with the rule they call.
bool AdminControl::setDuckIncubatorPrice(int32_t rankId, int64_t hatchCoinCost, int64_t fuseCoinCost)
{
    return _database.write([&](db::Transaction& tx) {
        return server::setDuckIncubatorPrice(tx, _world.data, rankId, hatchCoinCost, fuseCoinCost);
    });
}

void AdminControl::resetDuckIncubatorPrices()
{
    _database.write([](db::Transaction& tx) { server::resetDuckIncubatorPrices(tx); });
}

WalletSwitches AdminControl::walletSwitches() const
{
    return _database.read([](db::Transaction& tx) { return server::walletSwitches(tx); });
}

void AdminControl::setWalletSwitches(const WalletSwitches& switches)
{
    _database.write([&](db::Transaction& tx) { server::setWalletSwitches(tx, switches); });
}

// The credit is booked on the data set's first bank, or on "CTG" when the data set lists none. Its
// time is the rules' clock, so a test that froze or moved the clock also decides the date of the
// order.
std::string AdminControl::creditWallet(int64_t accountId, int64_t amountVnd)
{
    const auto& banks = _world.data.wallet.banks;
    const std::string bank = banks.empty() ? std::string("CTG") : banks.front().key;
    return _database.write(
        [&](db::Transaction& tx) { return server::creditWallet(tx, accountId, amountVnd, bank, clockMs()); });
}

// The received sum is passed on as it is, without comparing it to the order here; what a smaller
// or larger sum means is up to recordBankTransfer().
bool AdminControl::recordWalletTransfer(const std::string& code, int64_t received)
{
    return _database.write(
        [&](db::Transaction& tx) { return recordBankTransfer(tx, code, received, clockMs()); });
}

void AdminControl::setWalletGatewayMaintenance(bool maintenance)
{
    _database.write([&](db::Transaction& tx) { server::setWalletGatewayMaintenance(tx, maintenance); });
}

bool AdminControl::setWalletBankAvailable(const std::string& key, bool available)
{
    return _database.write(
        [&](db::Transaction& tx) { return server::setWalletBankAvailable(tx, _world.data.wallet, key, available); });
}

// The name is resolved before anything is changed, so an unknown name returns false and leaves the
// fixture in use as it was.
bool AdminControl::setWalletQrFixture(const std::string& name)
{
    QrFixture fixture;
    if (!WalletQrService::fixtureNamed(name, &fixture))
        return false;
    _walletQr.setFixture(fixture);
    return true;
}

std::vector<QrRequestRecord> AdminControl::walletQrRequests() const { return _walletQr.requests(); }

size_t AdminControl::heldCount(const std::string& key) const { return _held.count(key); }

// No route of handle() calls this. Over HTTP a test asks GET "/admin/faults/held" for the count
// until it is high enough, then posts the release.
bool AdminControl::waitForHeld(const std::string& key, size_t count, std::chrono::milliseconds timeout)
{
    return _held.waitFor(key, count, timeout);
}

int AdminControl::releaseHeld(const std::string& key) { return _held.release(key); }

void AdminControl::setClock(int64_t unixMs, bool frozen) { _world.clock.set(unixMs, frozen); }

void AdminControl::advanceClock(int64_t ms) { _world.clock.advance(ms); }

void AdminControl::resetClock() { _world.clock.reset(); }

int64_t AdminControl::clockMs() const { return _world.clock.nowMs(); }

void AdminControl::setSeed(uint64_t seed) { _world.seed.store(seed); }

uint64_t AdminControl::seed() const { return _world.seed.load(); }

void AdminControl::setGatewayFault(const std::string& address, const GatewayFault& fault)
{
    _gatewayFaults.set(address, fault);
}

void AdminControl::setAssetFault(const std::string& path, const AssetFault& fault) { _assetFaults.set(path, fault); }

// Covers the gateway faults, the asset faults and the QR service's state. No call is made here on
// the held replies, the release answer, the clock or the seed, so a test that changed those has to
// undo them by their own methods.
void AdminControl::clearFaults()
{
    _gatewayFaults.clear();
    _assetFaults.clear();
    _walletQr.clear();
}

int AdminControl::announce(const std::string& text, const std::string& playerName)
{
    return _hub.announce(text, playerName);
}

int AdminControl::pushFrame(int64_t accountId, const std::string& frameJson) { return _hub.push(accountId, frameJson); }

int AdminControl::dropLink(int64_t accountId) { return _hub.drop(accountId); }

std::vector<int64_t> AdminControl::connectedAccounts() const { return _hub.connectedAccounts(); }

bool AdminControl::waitUntilDisconnected(int64_t accountId, std::chrono::milliseconds timeout) const
{
    return _hub.waitUntilDisconnected(accountId, timeout);
}

std::vector<int64_t> AdminControl::zoneMembers() const { return _hub.zoneMembers(); }

void AdminControl::setReleaseAnswer(const ReleaseAnswer& answer) { _release.set(answer); }

void AdminControl::resetReleaseAnswer() { _release.reset(); }

void AdminControl::setMinClientVersion(const std::string& version) { _assets.setMinClientVersion(version); }

void AdminControl::expireTokens(int64_t accountId) { _store.expireTokens(accountId); }

bool AdminControl::setAccountStatus(int64_t accountId, const std::string& status)
{
    return _store.setAccountStatus(accountId, status);
}

LoginGate AdminControl::loginGate() const { return _store.loginGate(); }

void AdminControl::setLoginGate(const LoginGate& gate) { _store.setLoginGate(gate); }

// The order of the checks decides the error. A GET that matches none of the first routes gets 405
// whatever its path, and a POST with a broken body gets 400 before its path is looked at; an
// unknown path gives 404 only after both have passed.
HttpReply AdminControl::handle(const HttpRequestData& request)
{
    const std::string& path = request.path;
    if (path == "/admin/faults/held" && request.method == "GET") {
        // A query without "key" counts as the empty key, which stands for the replies held under
        // every key.
        const auto key = request.query.find("key");
        return HttpReply::json(
            200, "{\"held\":" + std::to_string(heldCount(key == request.query.end() ? "" : key->second)) + "}");
    }
    if (path == "/admin/clock" && request.method == "GET")
        return HttpReply::json(
            200, "{\"unixMs\":" + std::to_string(clockMs()) + ",\"seed\":" + std::to_string(seed()) + "}");
    // Built as a JSON document, unlike the replies joined by hand, because the version is text and
    // must be escaped. The allocator passed with it makes the document keep its own copy of the
    // string.
    if (path == "/admin/login-gate" && request.method == "GET") {
        const LoginGate gate = loginGate();
        rapidjson::Document out;
        out.SetObject();
        auto& a = out.GetAllocator();
        out.AddMember("maintenance", gate.maintenance, a);
        out.AddMember("opensAtMs", gate.opensAtMs, a);
        out.AddMember("capacity", gate.capacity, a);
        out.AddMember("minClientVersion", rapidjson::Value(gate.minClientVersion.c_str(), a), a);
        return HttpReply::json(200, json::write(out));
    }
    if (path == "/admin/realtime/connections" && request.method == "GET")
        return HttpReply::json(
            200, "{\"accounts\":" + idList(connectedAccounts()) + ",\"zone\":" + idList(zoneMembers()) + "}");
    // New GET routes belong above this line, and POST routes below it, where `body` and its
    // helpers exist.
    if (request.method != "POST")
        return HttpReply::error(405, "INVALID_OPERATION");
    rapidjson::Document body;
    // An empty body is read as {}, so routes that need no arguments, such as
    // "/admin/faults/clear", work without one. Arrays and bare values are refused because the
    // member lookups below need an object.
    if (!json::parse(request.body.empty() ? "{}" : request.body, body) || !body.IsObject())
        return HttpReply::error(400, "INVALID_PAYLOAD");
    // These helpers fold a missing member into a default: the given fallback, "" or false. A route
    // that must tell "left out" from such a value calls json::getInt64, getBool or getString
    // itself and tests the optional.
    const auto integer = [&](const char* key, int64_t fallback) {
        return json::getInt64(body, key).value_or(fallback);
    };
    const auto text = [&](const char* key) { return json::getString(body, key).value_or(""); };
    const auto flag = [&](const char* key) { return json::getBool(body, key).value_or(false); };

    if (path == "/admin/faults/gateway") {
        const std::string address = text("address");
        if (address.empty())
            return HttpReply::error(400, "INVALID_PAYLOAD");
        GatewayFault fault;
        fault.status = static_cast<int>(integer("status", 0));
        fault.code = text("code");
        // Assigned only when the member is there, so without it the fault keeps the default body
        // of GatewayFault.
        if (auto raw = json::getString(body, "body"))
            fault.body = *raw;
        fault.delayMs = integer("delayMs", 0);
        fault.dropConnection = flag("dropConnection");
        fault.omitCharacter = flag("omitCharacter");
        fault.applyFirst = flag("applyFirst");
        fault.hold = flag("hold");
        fault.times = static_cast<int>(integer("times", -1));
        // 0, the value when no status is given, passes; otherwise 100 to 599 is accepted, so 99
        // and 600 are refused. The check comes before the fault is stored, so a refused request
        // leaves an earlier fault for this address in place.
        if (fault.status != 0 && (fault.status < 100 || fault.status > 599))
            return HttpReply::error(400, "INVALID_PAYLOAD");
        setGatewayFault(address, fault);
        return HttpReply::json(200, "{\"success\":true}");
    }
    if (path == "/admin/faults/asset") {
        const std::string target = text("path");
        AssetFault fault;
        // The empty test must come first, since target[0] is read right after it. assetKind()
        // fills fault.kind as part of the condition, so past this line the kind is set.
        if (target.empty() || target[0] != '/' || !assetKind(text("kind"), fault.kind))
            return HttpReply::error(400, "INVALID_PAYLOAD");
        fault.status = static_cast<int>(integer("status", 404));
        fault.delayMs = integer("delayMs", 0);
        // The struct's own default is passed as the fallback, so leaving the member out keeps it.
        // The same goes for extraLength below.
        fault.bytesPerSecond = integer("bytesPerSecond", fault.bytesPerSecond);
        fault.afterBytes = integer("afterBytes", -1);
        fault.extraLength = integer("extraLength", fault.extraLength);
        fault.location = text("location");
        fault.offset = integer("offset", -1);
        fault.times = static_cast<int>(integer("times", -1));
        // Checked whatever the kind is. A "slow" fault without a status carries the fallback 404
        // and passes, while an explicit 0 is refused here, unlike for a gateway fault.
        if (fault.status < 100 || fault.status > 599)
            return HttpReply::error(400, "INVALID_PAYLOAD");
        setAssetFault(target, fault);
        return HttpReply::json(200, "{\"success\":true}");
    }
    // Without a key, everything held is let go. Releasing nothing is no error: the reply is 200
    // with "released":0.
    if (path == "/admin/faults/release") {
        const int released = releaseHeld(text("key"));
        return HttpReply::json(200, "{\"released\":" + std::to_string(released) + "}");
    }
    if (path == "/admin/clock") {
        // One change per request, and the order gives the precedence: reset, then unixMs, then
        // advanceMs. {"unixMs":1000,"advanceMs":500} sets the clock to 1000 and ignores the
        // advance. "frozen" counts only together with unixMs.
        if (flag("reset")) {
            resetClock();
        } else if (auto at = json::getInt64(body, "unixMs")) {
            setClock(*at, flag("frozen"));
        } else if (auto by = json::getInt64(body, "advanceMs")) {
            advanceClock(*by);
        } else {
            return HttpReply::error(400, "INVALID_PAYLOAD");
        }
        // Read back after the change, so a clock left running may already report slightly more
        // than the time that was set.
        return HttpReply::json(200, "{\"unixMs\":" + std::to_string(clockMs()) + "}");
    }
    if (path == "/admin/seed") {
        auto it = body.FindMember("seed");
        // Tested as unsigned 64-bit, not through the signed helper, so the upper half of the range
        // is accepted up to 18446744073709551615. A negative, fractional or missing seed is
        // refused instead of turning into 0.
        if (it == body.MemberEnd() || !it->value.IsUint64())
            return HttpReply::error(400, "INVALID_PAYLOAD");
        setSeed(it->value.GetUint64());
        return HttpReply::json(200, "{\"success\":true}");
    }
    if (path == "/admin/faults/clear") {
        clearFaults();
        return HttpReply::json(200, "{\"success\":true}");
    }
    if (path == "/admin/realtime/push") {
        auto frame = body.FindMember("frame");
        const int64_t account = integer("accountId", 0);
        // Without an accountId the fallback 0 fails this check, so a push has to name its account.
        if (account <= 0 || frame == body.MemberEnd() || !(frame->value.IsObject() || frame->value.IsString()))
            return HttpReply::error(400, "INVALID_PAYLOAD");
        // A string frame is handed on as its bare text, which need not be valid JSON; an object is
        // serialised first. This `text` hides the helper lambda of the same name within the route.
        const std::string text =
            frame->value.IsString() ? std::string(frame->value.GetString()) : json::write(frame->value);
        const int delivered = pushFrame(account, text);
        // When nobody received the frame the status is 404, but the body still carries
        // "delivered":0, which tells it apart from the NOT_FOUND of an unknown path.
        return HttpReply::json(delivered > 0 ? 200 : 404, "{\"delivered\":" + std::to_string(delivered) + "}");
    }
    if (path == "/admin/realtime/announce") {
        // Hides the helper `text`, hence the direct getString calls in this route. Unlike a push,
        // an announcement that reached nobody still answers 200, with a count of 0.
        const auto text = json::getString(body, "text");
        if (!text || text->empty())
            return HttpReply::error(400, "INVALID_PAYLOAD");
        const int delivered = announce(*text, json::getString(body, "playerName").value_or(""));
        return HttpReply::json(200, "{\"delivered\":" + std::to_string(delivered) + "}");
    }
    if (path == "/admin/realtime/drop") {
        const int dropped = dropLink(integer("accountId", 0));
        return HttpReply::json(dropped > 0 ? 200 : 404, "{\"dropped\":" + std::to_string(dropped) + "}");
    }
    if (path == "/admin/release") {
        // Starts from a fresh answer, not from the one in force: members left out return to their
        // defaults instead of keeping what an earlier request set.
        ReleaseAnswer answer;
        answer.status = static_cast<int>(integer("status", 200));
        if (auto version = json::getString(body, "version"))
            answer.version = *version;
        if (auto raw = json::getString(body, "body"))
            answer.body = *raw;
        // Caps the padding at 16 MiB. A larger wish is lowered and not refused: 20000000 becomes
        // 16777216.
        answer.paddedToBytes = std::min<int64_t>(integer("paddedToBytes", 0), int64_t(16) << 20);
        answer.delayMs = integer("delayMs", 0);
        answer.dropConnection = flag("dropConnection");
        answer.hold = flag("hold");
        if (answer.status < 100 || answer.status > 599)
            return HttpReply::error(400, "INVALID_PAYLOAD");
        setReleaseAnswer(answer);
        return HttpReply::json(200, "{\"success\":true}");
    }
    if (path == "/admin/release/reset") {
        resetReleaseAnswer();
        return HttpReply::json(200, "{\"success\":true}");
    }
    if (path == "/admin/assets/min-client-version") {
        const std::string version = text("version");
        // An empty or absent version is accepted without parsing; any other must parse, or the
        // minimum in force stays.
        if (!version.empty() && !AssetService::parseVersion(version))
            return HttpReply::error(400, "INVALID_PAYLOAD");
        setMinClientVersion(version);
        return HttpReply::json(200, "{\"success\":true}");
    }
    if (path == "/admin/accounts/status") {
        // A positive accountId wins, and the username is looked up only without one. An unknown
        // name becomes 0 and ends in the 404 below.
        int64_t account = integer("accountId", 0);
        if (account <= 0 && !text("username").empty())
            account = _store.accountIdOf(text("username")).value_or(0);
        const std::string status = text("status");
        // Tested before the account, so a bad status gives 400 even when the account does not
        // exist either.
        if (!AccountStore::isAccountStatus(status))
            return HttpReply::error(400, "INVALID_PAYLOAD");
        if (account <= 0 || !setAccountStatus(account, status))
            return HttpReply::error(404, "NOT_FOUND");
        return HttpReply::json(200, "{\"success\":true}");
    }
    if (path == "/admin/login-gate") {
        // Members left out keep their value; {"reset":true} opens the gate fully.
        LoginGate gate = flag("reset") ? LoginGate() : loginGate();
        if (auto value = json::getBool(body, "maintenance"))
            gate.maintenance = *value;
        if (auto value = json::getInt64(body, "opensAtMs"))
            gate.opensAtMs = *value;
        if (auto value = json::getInt64(body, "capacity"))
            gate.capacity = *value;
        if (auto value = json::getString(body, "minClientVersion"))
            gate.minClientVersion = *value;
        // The merged gate is checked as a whole before it is saved.
        // {"maintenance":true,"capacity":-1} is refused and changes nothing, not even the
        // maintenance flag.
        if (gate.capacity < 0 || (!gate.minClientVersion.empty() && !AssetService::parseVersion(gate.minClientVersion)))
            return HttpReply::error(400, "INVALID_PAYLOAD");
        setLoginGate(gate);
        return HttpReply::json(200, "{\"success\":true}");
    }
    if (path == "/admin/duck-incubator/price") {
        // {"reset":true} goes back to the data set's prices; otherwise one rank's two prices.
        if (flag("reset")) {
            // Returns at once, so a rank and prices sent along with the reset are ignored.
            resetDuckIncubatorPrices();
            return HttpReply::json(200, "{\"success\":true}");
        }
        const int64_t rankId = integer("rankId", 0);
        // The range is tested on the 64-bit value, before the cast: 4294967297 would otherwise
        // shrink to rank 1. A price left out becomes -1, which the setter refuses, so both prices
        // have to be sent together.
        if (rankId <= 0 || rankId > 7 ||
            !setDuckIncubatorPrice(static_cast<int32_t>(rankId), integer("hatchCoinCost", -1),
                                   integer("fuseCoinCost", -1)))
            return HttpReply::error(400, "INVALID_PAYLOAD");
        return HttpReply::json(200, "{\"success\":true}");
    }
    if (path == "/admin/wallet/switches") {
        // Members left out keep their value; {"newTerms":true} publishes new exchange terms.
        WalletSwitches switches = walletSwitches();
        if (auto value = json::getBool(body, "cardMaintenance"))
            switches.cardMaintenance = *value;
        if (auto value = json::getBool(body, "autoMaintenance"))
            switches.autoMaintenance = *value;
        if (auto value = json::getBool(body, "slowMaintenance"))
            switches.slowMaintenance = *value;
        if (auto value = json::getBool(body, "exchangeEnabled"))
            switches.exchangeEnabled = *value;
        // A counter, not a flag: each request with "newTerms" raises the revision by one, so
        // sending it twice takes revision 4 to 6.
        if (flag("newTerms"))
            ++switches.termsRevision;
        setWalletSwitches(switches);
        return HttpReply::json(200, "{\"success\":true}");
    }
    if (path == "/admin/wallet/credit") {
        int64_t account = integer("accountId", 0);
        if (account <= 0 && !text("username").empty())
            account = _store.accountIdOf(text("username")).value_or(0);
        const int64_t amount = integer("amountVnd", 0);
        if (amount <= 0)
            return HttpReply::error(400, "INVALID_PAYLOAD");
        // The credit is not tried without an account. An empty code then stands for both an
        // unknown account and a refused credit, which is why one 404 answers the two.
        const std::string code = account > 0 ? creditWallet(account, amount) : std::string();
        if (code.empty())
            return HttpReply::error(404, "NOT_FOUND");
        return HttpReply::json(200, "{\"success\":true,\"code\":\"" + code + "\"}");
    }
    if (path == "/admin/wallet/transfer") {
        const int64_t received = integer("received", 0);
        if (text("code").empty() || received <= 0)
            return HttpReply::error(400, "INVALID_PAYLOAD");
        if (!recordWalletTransfer(text("code"), received))
            return HttpReply::error(404, "NOT_FOUND");
        return HttpReply::json(200, "{\"success\":true}");
    }
    if (path == "/admin/wallet/gateway") {
        // {"maintenance":bool} and/or {"bank":"CTG","available":bool}; {"qrFixture":name}.
        if (auto value = json::getBool(body, "maintenance"))
            setWalletGatewayMaintenance(*value);
        if (!text("bank").empty()) {
            // "available" is required next to "bank": leaving it out is refused and not taken as
            // switching the bank off.
            const auto available = json::getBool(body, "available");
            if (!available || !setWalletBankAvailable(text("bank"), *available))
                return HttpReply::error(400, "INVALID_PAYLOAD");
        }
        // A missing fixture name skips this step, so bank and maintenance changes can be sent on
        // their own.
        if (!text("qrFixture").empty() && !setWalletQrFixture(text("qrFixture")))
            return HttpReply::error(400, "INVALID_PAYLOAD");
        return HttpReply::json(200, "{\"success\":true}");
    }
    if (path == "/admin/wallet/qr-requests") {
        std::string out = "{\"requests\":[";
        const auto seen = walletQrRequests();
        for (size_t i = 0; i < seen.size(); ++i) {
            // The leading std::string makes the chain of + a string concatenation. The flags are
            // spelled out because std::to_string would turn a bool into 1 or 0.
            out += std::string(i ? "," : "") + "{\"authorization\":" + (seen[i].authorization ? "true" : "false") +
                ",\"cookie\":" + (seen[i].cookie ? "true" : "false") + "}";
        }
        return HttpReply::json(200, out + "]}");
    }
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    // handleGrant() gives its own 404 for an unknown grant, so such a path does not come back to
    // the routes below.
    if (path.rfind("/admin/characters/", 0) == 0)
        return handleGrant(path, body);
    if (path == "/admin/accounts/expire-tokens") {
        expireTokens(integer("accountId", 0));
        return HttpReply::json(200, "{\"success\":true}");
    }
    return HttpReply::error(404, "NOT_FOUND");
}

} // namespace qarn::server
