#pragma once
// What tests steer: faults (and the answers they hold back), realtime pushes and drops, release
// answers, the minimum client version, token expiry, the server clock and seed of the game rules,
// and what a character is granted (level, items, pets and their level, currencies, VIP level, a cleared adventure
// stage). Reached in-process,
// or over the "/admin/" endpoint, which answers only a loopback peer that sends the admin token.
#include "AccountStore.h"
#include "FaultTable.h"
#include "HttpTypes.h"
#include "ReleaseService.h"
#include "game/Wallet.h"
#include "handlers/WalletQr.h"

#include <rapidjson/fwd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace qarn::server {

class AssetService;
class RealtimeHub;
class WalletQrService;
struct World;

class AdminControl {
public:
    AdminControl(AccountStore& store, FaultMap<GatewayFault>& gatewayFaults, FaultMap<AssetFault>& assetFaults,
                 RealtimeHub& hub, ReleaseService& release, AssetService& assets, HeldReplies& held, World& world,
                 db::Database& database, WalletQrService& walletQr);

    void setGatewayFault(const std::string& address, const GatewayFault& fault);
    void setAssetFault(const std::string& path, const AssetFault& fault);
    void clearFaults();
    int pushFrame(int64_t accountId, const std::string& frameJson);
    int dropLink(int64_t accountId);
    int announce(const std::string& text, const std::string& playerName);
    std::vector<int64_t> connectedAccounts() const;
    bool waitUntilDisconnected(int64_t accountId, std::chrono::milliseconds timeout) const;
    std::vector<int64_t> zoneMembers() const;
    void setReleaseAnswer(const ReleaseAnswer& answer);
    void resetReleaseAnswer();
    void setMinClientVersion(const std::string& version);
    void expireTokens(int64_t accountId);
    // Account states and the login gate, persisted like any game state.
    bool setAccountStatus(int64_t accountId, const std::string& status);
    LoginGate loginGate() const;
    void setLoginGate(const LoginGate& gate);

    // The wallet's operator switches, and a credit as a bank transfer paid in full (the order's code,
    // empty when refused); a transfer for an existing order, as the bank would report it.
    WalletSwitches walletSwitches() const;
    void setWalletSwitches(const WalletSwitches& switches);
    std::string creditWallet(int64_t accountId, int64_t amountVnd);
    bool recordWalletTransfer(const std::string& code, int64_t received);
    // The top-up gateway under maintenance, a receiving bank on or off (false: no such bank), the
    // QR image served in place of the order's (by fixture name; false: no such fixture), and the
    // requests for QR images so far. clearFaults() puts the image back and forgets the requests.
    void setWalletGatewayMaintenance(bool maintenance);
    bool setWalletBankAvailable(const std::string& key, bool available);
    bool setWalletQrFixture(const std::string& name);
    std::vector<QrRequestRecord> walletQrRequests() const;

    // The duck incubator's prices of one rank (false: no such rank or a negative price).
    bool setDuckIncubatorPrice(int32_t rankId, int64_t hatchCoinCost, int64_t fuseCoinCost);
    // Back to the data set's prices.
    void resetDuckIncubatorPrices();

    // Grants to one character, each in one write and through the rules' own character operations
    // where they have one (experience, items, earnings). A refusal names its status and code (400
    // UNKNOWN_CHARACTER, UNKNOWN_TEMPLATE, ...).
    struct GrantOutcome {
        int status = 200;
        std::string code;
        int64_t value = 0; // the level, count held, balance or VIP level afterwards
        bool ok() const { return status == 200; }
    };
    // Experience up to the start of `level` (1..120); a character already there keeps its level.
    GrantOutcome grantLevel(int64_t characterId, int64_t level);
    // `count` more of an item template, stacked as a reward would be (409 INVENTORY_FULL).
    GrantOutcome grantItems(int64_t characterId, int64_t templateId, int64_t count);
    // `count` new pets of a template, each as a reward's pet is made (at level 1, in the collection);
    // all or none (409 PET_INVENTORY_FULL when the storage has less room). The value: pets of that
    // template held afterwards.
    GrantOutcome grantPets(int64_t characterId, int64_t templateId, int64_t count);
    // Each pet of the character (or the one of `petId`, when not 0) given the experience up to the
    // start of `level` (1 up to the data set's top pet level), as the rules add a pet's experience;
    // a pet already there keeps its level (400 UNKNOWN_PET: no such pet of the character). The value:
    // the lowest level of those pets afterwards (0 when the character has none).
    GrantOutcome grantPetLevel(int64_t characterId, int64_t level, int64_t petId = 0);
    // A currency by its profile name (coins, diamonds, clanCoin, arenaCoin, warlordCoin): `amount`
    // more, or with `exactBalance` the balance set to `amount`.
    GrantOutcome grantCurrency(int64_t characterId, const std::string& currency, int64_t amount,
                               bool exactBalance = false);
    // The VIP level set (0 up to the top of the data set's ladder).
    GrantOutcome grantVipLevel(int64_t characterId, int64_t vipLevel);
    // A stage mode cleared with `stars` (1 up to the stage's most) as a won battle's settle clears it,
    // its rewards granted (404 MAP_NOT_FOUND, STAGE_MODE_NOT_FOUND; 409 ADVENTURE_STAGE_LOCKED while
    // the stage before is not cleared). The value: the mode's best stars afterwards.
    GrantOutcome grantStageClear(int64_t characterId, int64_t mapId, int64_t stageId, int64_t stageModeId,
                                 int64_t stars);
    // The character of an account (by id, or by user name); 0 when none.
    int64_t characterOfAccount(int64_t accountId);
    int64_t characterOfUser(const std::string& username);

    // Answers kept by "hold" faults, by gateway address ("release" for the release check; empty:
    // all). Tests wait for a request to be held, check what they need, then let it go.
    size_t heldCount(const std::string& key = {}) const;
    bool waitForHeld(const std::string& key, size_t count, std::chrono::milliseconds timeout);
    int releaseHeld(const std::string& key = {});

    // The server clock of the game rules: set (running on, or frozen), advanced, or back to real.
    void setClock(int64_t unixMs, bool frozen);
    void advanceClock(int64_t ms);
    void resetClock();
    int64_t clockMs() const;
    void setSeed(uint64_t seed);
    uint64_t seed() const;

    // The "/admin/..." routes; the caller has already refused peers off the loopback.
    HttpReply handle(const HttpRequestData& request);

private:
    HttpReply handleGrant(const std::string& path, const rapidjson::Value& body);
    template <typename Work>
    GrantOutcome grant(int64_t characterId, Work&& work);

    AccountStore& _store;
    FaultMap<GatewayFault>& _gatewayFaults;
    FaultMap<AssetFault>& _assetFaults;
    RealtimeHub& _hub;
    ReleaseService& _release;
    AssetService& _assets;
    HeldReplies& _held;
    World& _world;
    db::Database& _database;
    WalletQrService& _walletQr;
};

} // namespace qarn::server
