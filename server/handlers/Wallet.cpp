// The account wallet, all through "wallet.execute" {"action","amount","revision",
// "configurationToken"[,"requestId"]}: its balance in VND, bank-transfer top-up orders (created with
// a code and a QR address, pending until the bank reports the transfer or the time runs out) and the
// exchange of balance into diamonds at the published rate. An exchange names the wallet revision and
// the rate's token it was shown; a changed one is refused. Money moves once per request id.
#include "game/Wallet.h"

#include "JsonUtil.h"
#include "game/Character.h"
#include "game/JsonFields.h"
#include "game/ServerClock.h"
#include "handlers/Handler.h"
#include "handlers/WalletQr.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace qarn::server {
namespace {

struct WalletRow {
    int64_t balance = 0;
    int64_t recharged = 0;
    int64_t exchanged = 0;
    int64_t revision = 0;
};

WalletRow walletOf(db::Transaction& tx, int64_t accountId)
{
    WalletRow w;
    auto row = tx.query("SELECT balance_vnd, total_recharged_vnd, total_exchanged_vnd, revision FROM wallets"
                        " WHERE account_id = ?1",
                        accountId);
    if (row.next()) {
        w.balance = row.integer(0);
        w.recharged = row.integer(1);
        w.exchanged = row.integer(2);
        w.revision = row.integer(3);
    }
    return w;
}

bool exchangeEnabled(const gamedata::WalletRules& rules, const WalletSwitches& switches)
{
    return rules.enabled && switches.exchangeEnabled;
}

// The exchange terms in one token: any change of them refuses an exchange made on the old ones.
std::string configurationToken(const gamedata::WalletRules& rules, const WalletSwitches& switches)
{
    const std::string terms = std::to_string(rules.vndUnit) + ":" + std::to_string(rules.diamondUnit) + ":" +
        std::to_string(rules.minAmount) + ":" + std::to_string(rules.maxAmount) + ":" +
        (exchangeEnabled(rules, switches) ? "1" : "0") + ":" + std::to_string(switches.termsRevision);
    uint64_t hash = 1469598103934665603ULL;
    for (unsigned char c : terms)
        hash = (hash ^ c) * 1099511628211ULL;
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

void writeWalletState(Call& call, Json& reply)
{
    const gamedata::WalletRules& rules = call.data().wallet;
    const WalletSwitches switches = walletSwitches(call.tx());
    const WalletRow w = walletOf(call.tx(), call.accountId());
    auto& a = reply.GetAllocator();
    JsonValue packages(rapidjson::kArrayType);
    for (const gamedata::WalletPackage& p : rules.packages) {
        JsonValue entry;
        // The client reads the package code as text.
        Fields(entry, a).t("id", std::to_string(p.id)).i("amountVnd", p.amountVnd).i("diamonds", p.diamonds);
        packages.PushBack(entry, a);
    }
    JsonValue maintenance;
    Fields(maintenance, a)
        .b("cardRecharge", switches.cardMaintenance)
        .b("autoRecharge", switches.autoMaintenance)
        .b("slowRecharge", switches.slowMaintenance);
    Fields(reply, a)
        .i("balanceVnd", w.balance)
        .i("totalRechargedVnd", w.recharged)
        .i("totalExchangedVnd", w.exchanged)
        .i("revision", w.revision)
        .i("vndUnit", rules.vndUnit)
        .i("diamondUnit", rules.diamondUnit)
        .i("minAmount", rules.minAmount)
        .i("maxAmount", rules.maxAmount)
        .t("configurationToken", configurationToken(rules, switches))
        .b("enabled", exchangeEnabled(rules, switches))
        .m("packages", packages)
        .m("maintenance", maintenance);
}

void exchange(Call& call, Answer& answer)
{
    const gamedata::WalletRules& rules = call.data().wallet;
    const WalletSwitches switches = walletSwitches(call.tx());
    if (!exchangeEnabled(rules, switches))
        throw Refusal(409, "WALLET_CONFIG_INVALID");
    if (call.text("configurationToken") != configurationToken(rules, switches))
        throw Refusal(409, "WALLET_CONFIG_CHANGED");
    const WalletRow w = walletOf(call.tx(), call.accountId());
    if (call.int64("revision") != w.revision)
        throw Refusal(409, "WALLET_STATE_CHANGED");
    const int64_t amount = call.int64("amount");
    if (amount < rules.minAmount || amount > rules.maxAmount || amount <= 0 || amount % rules.vndUnit != 0)
        throw Refusal(400, "WALLET_AMOUNT_INVALID");
    if (amount > w.balance)
        throw Refusal(409, "WALLET_INSUFFICIENT_BALANCE");
    const int64_t units = amount / rules.vndUnit;
    CharacterState& me = call.character();
    if (units > std::numeric_limits<int64_t>::max() / rules.diamondUnit ||
        me.balance(Currency::Diamonds) > std::numeric_limits<int64_t>::max() - units * rules.diamondUnit)
        throw Refusal(409, "WALLET_BALANCE_OVERFLOW");
    const int64_t diamonds = units * rules.diamondUnit;
    me.earn(Currency::Diamonds, diamonds);
    // Exchanged diamonds count as recharged ones (the VIP ladder reads them).
    call.tx().exec("UPDATE characters SET recharged_diamonds = recharged_diamonds + ?2 WHERE id = ?1",
                   call.characterId(), diamonds);
    // The VIP level follows the ladder; it never falls.
    const int64_t recharged =
        call.tx().integer("SELECT recharged_diamonds FROM characters WHERE id = ?1", call.characterId()).value_or(0);
    const int64_t reached =
        std::upper_bound(rules.vipLadder.begin(), rules.vipLadder.end(), recharged) - rules.vipLadder.begin();
    call.tx().exec("UPDATE characters SET vip_level = MAX(vip_level, ?2) WHERE id = ?1", call.characterId(), reached);
    call.tx().exec("UPDATE wallets SET balance_vnd = balance_vnd - ?2, total_exchanged_vnd = total_exchanged_vnd + ?2,"
                   " revision = revision + 1 WHERE account_id = ?1",
                   call.accountId(), amount);
    answer.reply.AddMember("success", true, answer.reply.GetAllocator());
    answer.reply.AddMember("diamonds", diamonds, answer.reply.GetAllocator());
    writeWalletState(call, answer.reply);
}

std::optional<bool> storedFlag(db::Transaction& tx, const std::string& key)
{
    auto row = tx.query("SELECT value FROM wallet_gateway WHERE key = ?1", key);
    if (!row.next())
        return std::nullopt;
    return row.integer(0) != 0;
}

bool bankAvailable(db::Transaction& tx, const gamedata::WalletBank& bank)
{
    return storedFlag(tx, "bank:" + bank.key).value_or(bank.available);
}

// The receiving bank the request names; an order is made only while it is available.
const gamedata::WalletBank& bankOf(Call& call, bool mustBeAvailable)
{
    if (storedFlag(call.tx(), "maintenance").value_or(false))
        throw Refusal(503, "PAYMENT_GATEWAY_MAINTENANCE");
    const std::string key = call.text("configurationToken");
    for (const gamedata::WalletBank& bank : call.data().wallet.banks) {
        if (bank.key == key) {
            if (mustBeAvailable && !bankAvailable(call.tx(), bank))
                throw Refusal(409, "PAYMENT_METHOD_MAINTENANCE");
            return bank;
        }
    }
    throw Refusal(409, "PAYMENT_METHOD_MAINTENANCE");
}

// Orders whose time ran out without a transfer.
void expireOrders(Call& call)
{
    call.tx().exec("UPDATE wallet_orders SET status = 'expired' WHERE account_id = ?1 AND status = 'pending' AND"
                   " expires_at <= ?2",
                   call.accountId(), call.nowMs());
}

// An image of the stand-in's own ("/wallet/qr/...") is named by the address the server serves it at.
std::string qrAddress(Call& call, const std::string& stored, const std::string& code)
{
    if (stored.rfind(WalletQrService::kPathPrefix, 0) == 0 && call.world().qrAddress)
        return call.world().qrAddress(code);
    return stored;
}

void writeOrder(Call& call, db::Statement& row, JsonValue& out, JsonAllocator& a)
{
    const int64_t expiresAt = row.integer(6);
    const std::string status = row.text(3);
    Fields(out, a)
        .t("code", row.text(0))
        .t("status", status)
        .t("qrUrl", qrAddress(call, row.text(7), row.text(0)))
        .t("receiver", row.text(8))
        .t("holder", row.text(9))
        .t("bank", row.text(1))
        .t("expiresAt", std::to_string(expiresAt / 1000))
        .i("amount", row.integer(2))
        .i("received", row.integer(4))
        .i("bonusPercent", row.integer(5))
        .i("remainingSeconds", status == "pending" ? std::max<int64_t>(0, (expiresAt - call.nowMs()) / 1000) : 0);
}

#define QARN_ORDER_COLUMNS                                                                                             \
    "code, bank, amount, status, received, bonus_percent, expires_at, qr_url, receiver, holder, id, created_at,"     \
    " review_amount"

void writeOrderReply(Call& call, Json& reply, bool history)
{
    auto& a = reply.GetAllocator();
    JsonValue banks(rapidjson::kArrayType);
    for (const gamedata::WalletBank& bank : call.data().wallet.banks) {
        JsonValue b;
        Fields(b, a).t("key", bank.key).b("available", bankAvailable(call.tx(), bank));
        banks.PushBack(b, a);
    }
    Fields(reply, a).m("banks", banks);
    // The live order is the latest one a player made; an operator's credit has no QR image.
    auto latest = call.tx().query("SELECT " QARN_ORDER_COLUMNS " FROM wallet_orders WHERE account_id = ?1"
                                  " AND qr_url != '' ORDER BY id DESC LIMIT 1",
                                  call.accountId());
    JsonValue order;
    if (latest.next())
        writeOrder(call, latest, order, a);
    Fields(reply, a).m("order", order);
    if (!history)
        return;
    // The cursor is the id below which the page starts (0: from the newest).
    constexpr int64_t kPage = 50;
    const int64_t cursor = call.int64("revision");
    auto rows = call.tx().query("SELECT " QARN_ORDER_COLUMNS " FROM wallet_orders WHERE account_id = ?1 AND"
                                " (?2 <= 0 OR id < ?2) ORDER BY id DESC LIMIT ?3",
                                call.accountId(), cursor, kPage + 1);
    JsonValue list(rapidjson::kArrayType);
    int64_t last = 0;
    bool more = false;
    while (rows.next()) {
        if (static_cast<int64_t>(list.Size()) == kPage) {
            more = true;
            break;
        }
        JsonValue h;
        Fields(h, a)
            .t("code", rows.text(0))
            .t("bank", rows.text(1))
            .i("amount", rows.integer(2))
            .i("received", rows.integer(4))
            .t("createdAt", ServerClock::shownTime(rows.integer(11)))
            .t("status", rows.text(3));
        if (rows.integer(12) > 0)
            Fields(h, a).i("reviewAmount", rows.integer(12));
        list.PushBack(h, a);
        last = rows.integer(10);
    }
    Fields(reply, a).m("history", list).b("historyHasMore", more).i("historyNextCursor", more ? last : 0);
}

void createOrder(Call& call, Answer& answer)
{
    const gamedata::WalletRules& rules = call.data().wallet;
    const gamedata::WalletBank& bank = bankOf(call, true);
    if (walletSwitches(call.tx()).autoMaintenance)
        throw Refusal(409, "PAYMENT_METHOD_MAINTENANCE");
    const int64_t amount = call.int64("amount");
    if (std::find(rules.orderAmounts.begin(), rules.orderAmounts.end(), amount) == rules.orderAmounts.end())
        throw Refusal(400, "WALLET_AMOUNT_INVALID");
    expireOrders(call);
    // One open order at a time: a new one replaces the one still waiting.
    call.tx().exec("UPDATE wallet_orders SET status = 'canceled' WHERE account_id = ?1 AND status = 'pending'",
                   call.accountId());
    std::string code;
    do {
        code = "QARN" + std::to_string(call.random().between(10000000, 99999999));
    } while (call.tx().integer("SELECT COUNT(*) FROM wallet_orders WHERE code = ?1", code).value_or(0) > 0);
    // The data set names the image's place: the stand-in's own path, or an outside address.
    const std::string qr = rules.qrBaseUrl.rfind(WalletQrService::kPathPrefix, 0) == 0
        ? std::string(WalletQrService::kPathPrefix) + code + ".png"
        : rules.qrBaseUrl + "?acc=" + bank.receiver + "&bank=" + bank.key + "&amount=" + std::to_string(amount) +
            "&des=" + code;
    call.tx().exec("INSERT INTO wallet_orders (account_id, code, bank, amount, status, received, bonus_percent,"
                   " created_at, expires_at, qr_url, receiver, holder)"
                   " VALUES (?1, ?2, ?3, ?4, 'pending', 0, ?5, ?6, ?7, ?8, ?9, ?10)",
                   call.accountId(), code, bank.key, amount, rules.bonusPercent, call.nowMs(),
                   call.nowMs() + static_cast<int64_t>(rules.orderSeconds) * 1000, qr, bank.receiver, bank.holder);
    writeOrderReply(call, answer.reply, false);
}

void walletExecute(Call& call, Answer& answer)
{
    call.tx().exec("INSERT OR IGNORE INTO wallets (account_id) VALUES (?1)", call.accountId());
    const std::string action = call.text("action");
    if (action == "state") {
        writeWalletState(call, answer.reply);
    } else if (action == "exchange") {
        exchange(call, answer);
    } else if (action == "sepay-create") {
        createOrder(call, answer);
    } else if (action == "sepay-state" || action == "sepay-history") {
        bankOf(call, false);
        expireOrders(call);
        writeOrderReply(call, answer.reply, action == "sepay-history");
    } else {
        throw Refusal(400, "INVALID_PAYLOAD");
    }
}

} // namespace

bool recordBankTransfer(db::Transaction& tx, const std::string& code, int64_t received, int64_t nowMs)
{
    auto row = tx.query("SELECT account_id, amount, status, bonus_percent, expires_at FROM wallet_orders WHERE"
                        " code = ?1",
                        code);
    if (!row.next() || row.text(2) != "pending" || row.integer(4) <= nowMs || received <= 0)
        return false;
    const int64_t accountId = row.integer(0);
    const int64_t amount = row.integer(1);
    // A transfer of another amount waits for a person to look at it.
    if (received != amount) {
        tx.exec("UPDATE wallet_orders SET status = 'review', received = 0, review_amount = ?2 WHERE code = ?1", code,
                received);
        return true;
    }
    const int64_t credited = received + received * row.integer(3) / 100;
    tx.exec("UPDATE wallet_orders SET status = 'paid', received = ?2 WHERE code = ?1", code, received);
    tx.exec("INSERT OR IGNORE INTO wallets (account_id) VALUES (?1)", accountId);
    tx.exec("UPDATE wallets SET balance_vnd = balance_vnd + ?2, total_recharged_vnd = total_recharged_vnd + ?3,"
            " revision = revision + 1 WHERE account_id = ?1",
            accountId, credited, received);
    return true;
}

WalletSwitches walletSwitches(db::Transaction& tx)
{
    WalletSwitches s;
    auto row = tx.query("SELECT card_maintenance, auto_maintenance, slow_maintenance, exchange_enabled,"
                        " terms_revision FROM wallet_switches WHERE id = 1");
    if (row.next()) {
        s.cardMaintenance = row.integer(0) != 0;
        s.autoMaintenance = row.integer(1) != 0;
        s.slowMaintenance = row.integer(2) != 0;
        s.exchangeEnabled = row.integer(3) != 0;
        s.termsRevision = row.integer(4);
    }
    return s;
}

void setWalletGatewayMaintenance(db::Transaction& tx, bool maintenance)
{
    tx.exec("INSERT OR REPLACE INTO wallet_gateway (key, value) VALUES ('maintenance', ?1)", maintenance ? 1 : 0);
}

bool walletGatewayMaintenance(db::Transaction& tx) { return storedFlag(tx, "maintenance").value_or(false); }

bool setWalletBankAvailable(db::Transaction& tx, const gamedata::WalletRules& rules, const std::string& key,
                            bool available)
{
    for (const gamedata::WalletBank& bank : rules.banks) {
        if (bank.key == key) {
            tx.exec("INSERT OR REPLACE INTO wallet_gateway (key, value) VALUES (?1, ?2)", "bank:" + key,
                    available ? 1 : 0);
            return true;
        }
    }
    return false;
}

void setWalletSwitches(db::Transaction& tx, const WalletSwitches& s)
{
    tx.exec("INSERT OR REPLACE INTO wallet_switches (id, card_maintenance, auto_maintenance, slow_maintenance,"
            " exchange_enabled, terms_revision) VALUES (1, ?1, ?2, ?3, ?4, ?5)",
            s.cardMaintenance ? 1 : 0, s.autoMaintenance ? 1 : 0, s.slowMaintenance ? 1 : 0,
            s.exchangeEnabled ? 1 : 0, s.termsRevision);
}

std::string creditWallet(db::Transaction& tx, int64_t accountId, int64_t amountVnd, const std::string& bank,
                         int64_t nowMs)
{
    if (amountVnd <= 0 || tx.integer("SELECT COUNT(*) FROM accounts WHERE id = ?1", accountId).value_or(0) == 0)
        return {};
    const int64_t next = tx.integer("SELECT COALESCE(MAX(id), 0) + 1 FROM wallet_orders").value_or(1);
    const std::string code = "CREDIT" + std::to_string(next);
    tx.exec("INSERT INTO wallet_orders (account_id, code, bank, amount, status, received, bonus_percent, created_at,"
            " expires_at, qr_url, receiver, holder) VALUES (?1, ?2, ?3, ?4, 'pending', 0, 0, ?5, ?6, '', '', '')",
            accountId, code, bank, amountVnd, nowMs, nowMs + 1);
    return recordBankTransfer(tx, code, amountVnd, nowMs) ? code : std::string();
}

void registerWalletArea(Registry& registry)
{
    registry.migration("wallet.1-wallets", [](db::Transaction& tx) {
        tx.script("CREATE TABLE wallets ("
                  " account_id INTEGER PRIMARY KEY REFERENCES accounts(id),"
                  " balance_vnd INTEGER NOT NULL DEFAULT 0 CHECK (balance_vnd >= 0),"
                  " total_recharged_vnd INTEGER NOT NULL DEFAULT 0,"
                  " total_exchanged_vnd INTEGER NOT NULL DEFAULT 0,"
                  " revision INTEGER NOT NULL DEFAULT 0);"
                  "CREATE TABLE wallet_orders ("
                  " id INTEGER PRIMARY KEY,"
                  " account_id INTEGER NOT NULL REFERENCES accounts(id),"
                  " code TEXT NOT NULL UNIQUE,"
                  " bank TEXT NOT NULL,"
                  " amount INTEGER NOT NULL,"
                  " status TEXT NOT NULL,"
                  " received INTEGER NOT NULL,"
                  " bonus_percent INTEGER NOT NULL,"
                  " created_at INTEGER NOT NULL,"
                  " expires_at INTEGER NOT NULL,"
                  " qr_url TEXT NOT NULL,"
                  " receiver TEXT NOT NULL,"
                  " holder TEXT NOT NULL);"
                  "CREATE INDEX wallet_orders_by_account ON wallet_orders(account_id, id);");
    });
    registry.migration("wallet.2-switches", [](db::Transaction& tx) {
        tx.script("CREATE TABLE wallet_switches ("
                  " id INTEGER PRIMARY KEY CHECK (id = 1),"
                  " card_maintenance INTEGER NOT NULL DEFAULT 0,"
                  " auto_maintenance INTEGER NOT NULL DEFAULT 0,"
                  " slow_maintenance INTEGER NOT NULL DEFAULT 0,"
                  " exchange_enabled INTEGER NOT NULL DEFAULT 1,"
                  " terms_revision INTEGER NOT NULL DEFAULT 0);");
    });
    registry.migration("wallet.3-gateway", [](db::Transaction& tx) {
        tx.script("CREATE TABLE wallet_gateway (key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                  "ALTER TABLE wallet_orders ADD COLUMN review_amount INTEGER NOT NULL DEFAULT 0;");
    });
    registry.address({"wallet.execute", Access::Character, Mode::Write, walletExecute});
}

} // namespace qarn::server
