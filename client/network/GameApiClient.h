// The process-wide client of the game server: network configuration, the one-at-a-time gateway
// queue, request ids, the login session and the single write path of the committed character.
// Everything runs on the game thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "records/ApiError.h"
#include "network/ArenaRecords.h"
#include "records/BattleRoom.h"
#include "network/GameSession.h"
#include "network/GatewayRequestQueue.h"
#include "network/GatewaySessionStamp.h"
#include "network/GatewayTimers.h"
#include "network/ItemUseResult.h"
#include "network/LoginResult.h"
#include "network/RequestIds.h"
#include "records/OtherCharacterCard.h"
#include "network/SevenDayEventClaim.h"
#include "records/AdventureRecords.h"
#include "records/BallMachineRecords.h"
#include "records/DailyActivityState.h"
#include "records/ForgeRecords.h"
#include "records/DuckIncubatorRecords.h"
#include "records/TreasureHuntState.h"
#include "records/GuardianPersonality.h"
#include "records/InventoryRecords.h"
#include "records/MailboxState.h"
#include "records/PetRecords.h"
#include "records/QuestRecords.h"
#include "records/ShopRecords.h"
#include "records/RefreshRecords.h"
#include "records/TrialTowerState.h"

namespace qarn::leaderboard {
// A forward declaration is enough because LeaderboardCallback only names the type by reference.
// Code that reads a member of the view has to include the full definition.
struct LeaderboardViewData;
} // namespace qarn::leaderboard

namespace qarn::network {

using GatewayCallback = std::function<void(bool ok, const std::string& body, const ApiError& error)>;
using ProfileCallback = std::function<void(bool ok, const CharacterProfile& profile, const ApiError& error)>;
using LoginCallback = std::function<void(bool ok, const LoginResult& result, const ApiError& error)>;
using StatusCallback = std::function<void(bool ok, const ApiError& error)>;
using LeaderboardCallback =
    std::function<void(bool ok, const leaderboard::LeaderboardViewData& view, const ApiError& error)>;

// Battle rooms, arena, inspection, wallet and friends
using BattleRoomCallback = std::function<void(bool ok, const BattleRoom& room, const ApiError& error)>;
using BattleResultCallback = std::function<void(bool ok, bool victory, int32_t starsEarned,
                                                const std::vector<AdventureBattleReward>& rewards,
                                                const ApiError& error)>;
using BattleSkipCallback = std::function<void(bool ok, bool victory, const ApiError& error)>;
using TreasureChoiceCallback = std::function<void(bool ok, const TreasureChoiceResult& result, const ApiError& error)>;
using ArenaStateCallback = std::function<void(bool ok, const ArenaState& state, const ApiError& error)>;
using ArenaChestsCallback = std::function<void(bool ok, const ArenaMonumentChests& chests, const ApiError& error)>;
using ArenaReportsCallback =
    std::function<void(bool ok, const std::vector<ArenaReport>& reports, const ApiError& error)>;
using ArenaReplayCallback = std::function<void(bool ok, const ArenaReplay& replay, const ApiError& error)>;
using InspectionCallback = std::function<void(bool ok, const CharacterInspection& card, const ApiError& error)>;

// {"accountId":N}
std::string serializeAccountPayload(int64_t accountId);
// {"accountId":N,"accessToken":".."} and, when includeCharacter is false, "includeCharacter":false.
std::string serializeLogoutPayload(int64_t accountId, const std::string& accessToken, bool includeCharacter);
// The "character" object of a mutation reply; on failure `error` gets the reader's text.
bool parseMutationProfile(const std::string& body, CharacterProfile* profile, ApiError* error);
// The payload of the forge and ball machine requests: "accountId", "accessToken", then "machineId"
// and "count" when a machine is given, then "requestId" when it is not empty.
std::string serializeBallMachinePayload(int64_t accountId, const std::string& accessToken,
                                        const std::optional<std::string>& machineId, int32_t count,
                                        const std::string& requestId);
// Takes no request id, unlike serializeBallMachinePayload, so a composition carries none in its
// payload.
std::string serializeEquipmentFragmentComposePayload(int64_t accountId, const std::string& accessToken,
                                                     int32_t fragmentTemplateId);
// The duck incubator payloads: "expectedCoinCost" of a hatch only when it is 0 or more; a fuse
// writes "cardTemplateIds" and "expectedCoinCost" with a non-empty list, and a single card's
// "expectedCoinCost" only when it is 0 or more.
std::string serializeDuckIncubatorHatchPayload(int64_t accountId, const std::string& accessToken,
                                               const std::vector<int64_t>& petIds, int64_t expectedCoinCost);
// The list decides the form: with an empty cardTemplateIds the single card is meant, and an
// expectedCoinCost of -1 then leaves the cost out. With a list such as {5, 6} the cost is written
// whatever its value.
std::string serializeDuckIncubatorFusePayload(int64_t accountId, const std::string& accessToken, int32_t singleId,
                                              const std::vector<int32_t>& cardTemplateIds, int64_t expectedCoinCost);
// The base document of every treasure payload: {"accountId","accessToken"}.
rapidjson::Document treasureIntent(int64_t accountId, const std::string& accessToken);
// "INVALID_RESPONSE" with the treasure text: the answer to a treasure reply that does not read.
ApiError treasureInvalid();
// Ties an upgraded guardian to a profile: the account's own, carrying a guardian at least as far
// along as the reply's. Copies that guardian into `out`.
bool resolveGuardianProfile(const CharacterProfile& profile, int64_t accountId, const GuardianState& replyGuardian,
                            GuardianState* out);

// One object holds the session, the request queue, the caches and the timers, so a call can be
// checked against the login it was made under. Queued closures and reply guards capture the plain
// this pointer, which means a client has to outlive the calls it has started. The methods take no
// lock and rely on the game thread.
class GameApiClient {
public:
    // The leaderboard throttle of one account and type: the last reply that read, when it was
    // asked for, and the callers waiting for the request in flight.
    struct LeaderboardCacheEntry {
        // Kept as text rather than as a parsed view, so a replay has to be read again for its
        // caller.
        std::string body;
        // Its default is the clock's epoch, not a real request time, which is why the requested
        // flag exists beside it.
        std::chrono::steady_clock::time_point lastRequestAt;
        // Separates an entry that has nothing to replay from one whose reply is stored in body.
        bool hasBody = false;
        // While it is set, a further caller joins waiters instead of causing a second request.
        bool inFlight = false;
        // Holds the callbacks themselves, so what they capture stays alive until the entry lets
        // them go.
        std::vector<LeaderboardCallback> waiters;
        // No request was ever sent: the first call always sends, whatever the clock reads.
        bool requested = false;
        // Tags the request in flight; a reply carrying another serial is not this entry's.
        uint64_t serial = 0;
    };

    static constexpr const char* kClientVersion = "0.2.5";
    // The destructor and setTimers cancel this key and the next one by name. A further timer of
    // the client needs its key added in both places, or it stays scheduled after the client or its
    // timers are gone.
    static constexpr const char* kRecoveryTimerKey = "character-resource-recovery";
    static constexpr const char* kReconciliationTimerKey = "committed-profile-reconciliation";

    static GameApiClient& instance();

    // Public so that a separate client can be made beside the process one. Each has its own
    // session, queue, caches and timers, and nothing is shared through members.
    GameApiClient();
    // Cancels the two timers of a short-lived client, since their ticks would reach a destroyed
    // object. The process client skips this because the engine is already gone when it ends.
    ~GameApiClient();
    // A copy would share the timers while closures and timer targets still pointed at the first
    // object.
    GameApiClient(const GameApiClient&) = delete;
    GameApiClient& operator=(const GameApiClient&) = delete;

    // Configuration
    bool initialize(std::string* error);
    // Built on each call from the base URL and the lobby path. The base is empty until initialize
    // has succeeded, so ask for this afterwards.
    std::string lobbyRealtimeUrl() const;
    // Gives 650 until initialize has read the configured value.
    int32_t loadingMinDurationMs() const { return _loadingMinDurationMs; }
    // Empty before a successful initialize and emptied again when the configuration does not
    // parse. It refers to the member, so copy it if it must outlast the client.
    const std::string& serverBaseUrl() const { return _serverBaseUrl; }

    // Gateway transport
    void callGateway(const std::string& address, const std::string& payload, GatewayCallback callback);
    // Posts at once, past the queue and the session check that callGateway adds. Two direct sends
    // can therefore overlap, and a reply from an ended session still reaches the callback. The
    // body and error handed over live only during the callback, so copy what is needed later.
    void sendGateway(const std::string& address, const std::string& payload, GatewayCallback callback);
    // Copies the session generation, account id and access token as they are now. Take it before a
    // step that waits and give it to stampMatches afterwards.
    GatewaySessionStamp sessionStamp() const;
    // Compares a stamp with the present session. A false result means the login has changed since,
    // so the late answer should not be applied to the character now signed in.
    bool stampMatches(const GatewaySessionStamp& stamp) const;
    // Read-only, so outside code can look at the queue but has to go through callGateway to add to
    // it.
    const GatewayRequestQueue& requestQueue() const { return _requestQueue; }
    // At exit, once the HTTP client is gone: the queued calls that can never be sent are dropped.
    void dropQueuedRequests() { _requestQueue.dropWaiting(); }

    // Request ids
    bool prepareMutationRequestId(const std::string& key, const std::string& explicitId, std::string* out);
    // Does the work of prepareMutationRequestId but returns the id itself. There is no separate
    // failure flag: an empty string is the failure, and a caller has to test for it before
    // sending.
    std::string getOrCreatePendingRequestId(const std::string& key, const std::string& explicitId);
    // Drops the id kept under this key, so a later call with the same key has no kept id to find.
    // Clearing it while the outcome of a mutation is unknown would lose the id a retry needs.
    void clearPendingRequestId(const std::string& key);
    // Gives the live store, not a copy; a change made through it affects the next id prepared for
    // that key.
    PendingRequestIds& pendingRequestIds() { return _pendingRequestIds; }

    // Session and account
    void login(const std::string& username, const std::string& password, LoginCallback callback);
    // Answers with success or an error only. No session or character comes back through this
    // callback, unlike login.
    void registerAccount(const std::string& username, const std::string& password, const std::string& email,
                         const std::string& phone, StatusCallback callback);
    // The account id is passed in rather than taken from the session. name and gender are both
    // strings, so swapped arguments still compile.
    void createCharacter(int64_t accountId, const std::string& name, const std::string& gender,
                         ProfileCallback callback);
    void renameCharacter(int64_t accountId, const std::string& name, ProfileCallback callback);
    void logout(int64_t accountId, StatusCallback callback);
    void clearSession();
    // Refers to the live session, which changes under a holder when the login or the character
    // changes. Copy the values that a later callback has to compare.
    const GameSession& session() const { return _session; }

    // Pet growth, equipment, bag items, resets, template caches, resource purchase and storage
    using ItemUseCallback = std::function<void(bool ok, const ItemUseResult& result, const ApiError& error)>;
    using RefreshPreviewCallback = std::function<void(bool ok, const RefreshPreview& preview, const ApiError& error)>;
    using PetTemplateCallback = std::function<void(bool ok, const CharacterPet& pet, const ApiError& error)>;
    using ItemTemplateCallback = std::function<void(bool ok, const ItemTemplateInfo& info, const ApiError& error)>;

    // resource is a plain string, so a misspelt name compiles; the callback answers with a whole
    // profile and not just the new amount.
    void purchaseCharacterResource(int64_t accountId, const std::string& resource, ProfileCallback callback);
    void expandStorage(int64_t accountId, const std::string& storageType, ProfileCallback callback);

    // Static like the three serializers after it: a payload depends on the arguments alone and can
    // be built without a client or a login.
    static std::string serializePetFormationPayload(int64_t accountId, const std::vector<int64_t>& battlePetIds,
                                                    const std::vector<int64_t>& supportPetIds);
    // petId is 64-bit and itemTemplateId 32-bit, yet either converts to the other without an
    // error, so mind their order.
    static std::string serializePetExpItemPayload(int64_t accountId, int64_t petId, int32_t itemTemplateId,
                                                  bool automatic);
    // The caller supplies both the member name and its value, so one writer can serve mutations
    // that differ only in which expected level they carry.
    static std::string serializePetMutationPayload(int64_t accountId, int64_t petId, const char* expectedKey,
                                                   int32_t expectedValue);
    static std::string serializePetFateActivationPayload(int64_t accountId, int64_t petId, int32_t fateId);
    // Two lists of the same type stand side by side: battle pets first, support pets second.
    // Swapping them compiles and would send the formation reversed.
    void savePetFormation(int64_t accountId, const std::vector<int64_t>& battlePetIds,
                          const std::vector<int64_t>& supportPetIds, ProfileCallback callback);
    // automatic comes right before the callback and has no default, so each caller has to choose.
    void usePetExpItem(int64_t accountId, int64_t petId, int32_t itemTemplateId, bool automatic,
                       ProfileCallback callback);
    // This and the three methods after it share one shape: account, pet, an expected level and a
    // profile callback. The levels are all int32_t, so the compiler does not notice an ascension
    // level passed to starPet.
    void ascendPet(int64_t accountId, int64_t petId, int32_t expectedAscensionLevel, ProfileCallback callback);
    void starPet(int64_t accountId, int64_t petId, int32_t expectedStarLevel, ProfileCallback callback);
    void breakthroughPet(int64_t accountId, int64_t petId, int32_t expectedBreakthroughLevel, ProfileCallback callback);
    void ascendPetTitle(int64_t accountId, int64_t petId, int32_t expectedTitleLevel, ProfileCallback callback);
    // Names the fate by id and takes no expected level, unlike the growth steps above.
    void activatePetFate(int64_t accountId, int64_t petId, int32_t fateId, ProfileCallback callback);
    // The reply text goes to the caller unread; nothing is committed.
    void sweepPetAscension(int64_t petId, int32_t expectedAscensionLevel, GatewayCallback callback);

    // The mode and the expected level come after the callback here, while the other equipment
    // methods end with it. slot and templateId are both int32_t and easy to swap.
    void equipPet(int64_t accountId, int64_t petId, int32_t slot, int32_t templateId, int64_t itemId,
                  int32_t expectedPetId, ProfileCallback callback, const std::string& mode, int32_t expectedLevel);
    // templateId and gemTemplateId are different things of the same type: the first goes with the
    // equipment, the second with the gem, and socketIndex stands between them.
    void socketEquipment(int64_t accountId, int32_t templateId, int64_t itemId, int32_t expectedPetId,
                         int32_t socketIndex, int32_t gemTemplateId, ProfileCallback callback);
    // Takes the same arguments in the same order as socketEquipment, so a caller can undo a socket
    // with the values it was made with.
    void unsocketEquipment(int64_t accountId, int32_t templateId, int64_t itemId, int32_t expectedPetId,
                           int32_t socketIndex, int32_t gemTemplateId, ProfileCallback callback);
    // The materials come as a list, while a single activationItemId stands apart from them.
    // expectedNangSao is 32-bit and expectedExp 64-bit, and a narrowing swap of the two still
    // compiles.
    void enchantEquipment(int64_t accountId, int32_t templateId, int64_t itemId, int32_t expectedPetId,
                          int32_t expectedNangSao, int64_t expectedExp, const std::string& mode,
                          const std::vector<EquipmentEnchantMaterial>& materials, int64_t activationItemId,
                          ProfileCallback callback);
    // Has no mode or activation item, unlike enchantEquipment and trainTreasure; the level and its
    // experience are the two expected values.
    void enhanceTreasure(int64_t accountId, int32_t templateId, int64_t itemId, int32_t expectedPetId,
                         int32_t expectedLevel, int64_t expectedLevelExp,
                         const std::vector<EquipmentEnchantMaterial>& materials, ProfileCallback callback);
    // Takes a number of attempts where enhanceTreasure takes a material list.
    void trainTreasure(int64_t accountId, int32_t templateId, int64_t itemId, int32_t expectedPetId,
                       int32_t expectedNangSao, int64_t expectedExp, const std::string& mode, int32_t attempts,
                       int64_t activationItemId, ProfileCallback callback);
    // Uses the enchant material records as the list of things to sell, so a change to that struct
    // affects selling as well.
    void sellEquipment(int64_t accountId, const std::vector<EquipmentEnchantMaterial>& items, ProfileCallback callback);

    // Answers with an ItemUseResult instead of a profile. itemTemplateId is the item being used
    // and choiceTemplateId the choice made for it; both are int32_t.
    void useInventoryItem(int64_t accountId, int32_t itemTemplateId, int32_t quantity, int32_t choiceTemplateId,
                          int32_t expectedQuantity, ItemUseCallback callback);
    // quantity is 32-bit but expectedQuantity 64-bit, so a held stack above 2147483647 can still
    // be stated. Both a template id and an instance id are taken, along with the bag.
    void sellInventoryItem(int64_t accountId, const std::string& bagType, int32_t itemTemplateId, int64_t itemId,
                           int32_t quantity, int64_t expectedQuantity, ProfileCallback callback);

    // First of two steps: its answer is only a preview. executeRefresh then takes the same
    // account, kind, instance and template again, with a preview token added.
    void previewRefresh(int64_t accountId, const std::string& kind, int64_t instanceId, int32_t templateId,
                        RefreshPreviewCallback callback);
    // Needs the token as text, so the caller has to keep it between the two calls together with
    // the ids it was asked for.
    void executeRefresh(int64_t accountId, const std::string& kind, int64_t instanceId, int32_t templateId,
                        const std::string& previewToken, ProfileCallback callback);

    // Answered from the per-login caches when they can be; fetched and cached otherwise.
    void getPetTemplateInfo(int64_t accountId, int32_t petTemplateId, PetTemplateCallback callback);
    // Static, so a reply can be read without a client. The bool is the only sign of failure, and
    // there is no error text to show.
    static bool parsePetTemplateInfoResponse(const std::string& replyText, CharacterPet* out);
    // The answer comes through the callback whether it was cached or fetched, so a caller should
    // be ready for it to run before this method returns.
    void getItemTemplateInfo(int64_t accountId, int32_t itemTemplateId, ItemTemplateCallback callback);
    // The synchronous counterpart of getItemTemplateInfo. Being const, it cannot fill the cache,
    // so a template not yet fetched is simply a miss.
    bool tryGetCachedItemTemplateInfo(int32_t itemTemplateId, ItemTemplateInfo* out) const;

    // Profile commit and resynchronisation
    void commitCharacterProfile(const CharacterProfile& incoming);
    // The callback may be empty: the reply guard calls this with nullptr when a reply asks for a
    // resync, so an implementation has to test before calling it.
    void refreshCharacterProfile(int64_t accountId, ProfileCallback callback);
    // Takes the reply body as well as the account, so the character can be sought in the
    // mutation's own answer.
    void reconcileCommittedProfile(int64_t accountId, const std::string& replyBody, ProfileCallback callback);
    // Carries two separate results, refreshOk for the refresh and success at the end, which are
    // easy to swap because both are bool. The stamp lets a refresh from an ended login be told
    // apart.
    void completeCommittedProfileRefresh(const GatewaySessionStamp& stamp, bool refreshOk,
                                         const CharacterProfile& profile, const ProfileCallback& callback,
                                         bool success);
    bool deferMutationForProfileSync(int64_t accountId, ProfileCallback callback);
    // Only reads the flag. A mutation that has to wait for the sync goes through
    // deferMutationForProfileSync instead.
    bool profileSyncPending() const { return _profileSyncPending; }
    // coins and diamonds are both 64-bit and adjacent, so a swap compiles and would commit the
    // wrong balances.
    void commitCharacterCurrencies(int64_t accountId, int64_t coins, int64_t diamonds);
    // Commits a tower state on its own, without needing a whole profile in the reply.
    void commitTrialTowerState(int64_t accountId, const TrialTowerState& state);
    // The caller passes the moment in. It is a steady clock reading, so a change of the device's
    // date does not move recovery forwards or back.
    void updateCharacterResources(std::chrono::steady_clock::time_point now);

    // Battle rooms: adventure stages, trial tower floors and mysteries, arena battles, friend duels
    void startAdventureBattle(int64_t accountId, int32_t mapId, int32_t stageId, int32_t stageModeId,
                              BattleRoomCallback callback);
    void getAdventureBattle(int64_t accountId, const std::string& battleId, BattleRoomCallback callback);
    void finishAdventureBattle(int64_t accountId, const std::string& battleId, BattleResultCallback callback);
    void settleAdventureBattle(int64_t accountId, const std::string& battleId, BattleResultCallback callback);
    // The address is a parameter here, while finishAdventureBattle and settleAdventureBattle have
    // the same signature without it, so both can share one path.
    void submitAdventureBattleResult(const std::string& address, int64_t accountId, const std::string& battleId,
                                     BattleResultCallback callback);
    void startTrialTowerBattle(int64_t accountId, int32_t floor, BattleRoomCallback callback);
    // A mystery is named by the text id of its instance, where an ordinary tower battle is named
    // by a floor number.
    void startTrialTowerMysteryBattle(int64_t accountId, const std::string& mysteryInstanceId,
                                      BattleRoomCallback callback);
    void getTrialTowerBattle(int64_t accountId, const std::string& battleId, BattleRoomCallback callback);
    void finishTrialTowerBattle(int64_t accountId, const std::string& battleId, BattleResultCallback callback);
    void settleTrialTowerBattle(int64_t accountId, const std::string& battleId, BattleResultCallback callback);
    // Takes a treasure run id next to the battle id. The callback reports only victory, so rewards
    // and stars are not delivered here.
    void skipBattle(int64_t accountId, const std::string& battleId, int64_t treasureRunId,
                    BattleSkipCallback callback);
    // Answers with a battle room, not a result, so the caller goes on from the room it receives.
    // simulationTurn and stars are both int32_t.
    void resolveBattleSpecial(int64_t accountId, const std::string& battleId, int32_t simulationTurn, int32_t stars,
                              BattleRoomCallback callback);
    void friendBattle(const std::string& action, int64_t targetId, int64_t revision, const std::string& query,
                      BattleRoomCallback callback);
    // offerId is the ArenaState::offerId that came with the opponents on display; take both from
    // the same state.
    void startArenaBattle(int64_t accountId, int64_t opponentId, const std::string& offerId,
                          BattleRoomCallback callback);
    void getArenaBattle(int64_t accountId, const std::string& battleId, BattleRoomCallback callback);
    void finishArenaBattle(int64_t accountId, const std::string& battleId, BattleResultCallback callback);
    // choiceIndex counts from 0, since callArena reads a value below 0 as no choice at all.
    void chooseArenaReward(int64_t accountId, const std::string& battleId, int32_t choiceIndex,
                           TreasureChoiceCallback callback);

    // Arena: every "arena." address goes through callArena (choiceIndex below 0: none)
    void callArena(const std::string& address, int64_t accountId, int64_t opponentId, const std::string& offerId,
                   const std::string& battleId, int64_t expectedRevision, GatewayCallback callback,
                   int32_t choiceIndex = -1);
    // Shares its callback type with getArenaMonuments, so the same ArenaState handler fits both
    // requests.
    void getArenaState(int64_t accountId, ArenaStateCallback callback);
    void getArenaMonuments(int64_t accountId, ArenaStateCallback callback);
    // One method both shows and claims the chests: claim selects which. For a claim,
    // expectedRevision is ArenaMonumentChests::revision, not the revision of an ArenaState.
    void arenaMonumentChests(int64_t accountId, int32_t rank, int64_t expectedRevision, bool claim,
                             ArenaChestsCallback callback);
    // expectedRevision is ArenaState::revision. The ownPlayer inside that state has a revision of
    // its own, which is a different field. The answer is a profile, so the arena state has to be
    // fetched again for a new revision.
    void claimArenaHonor(int64_t accountId, int64_t expectedRevision, ProfileCallback callback);
    void getArenaReports(int64_t accountId, ArenaReportsCallback callback);
    // battleId comes from an ArenaReport, whose replayAvailable tells whether a replay can be
    // asked for. The answer holds the report and its room together.
    void getArenaReplay(int64_t accountId, const std::string& battleId, ArenaReplayCallback callback);
    // The id the arena requests of this login carry ("botSessionId"); empty before the first one.
    const std::string& arenaBotSessionId() const { return _botSessionId; }

    // Inspection, wallet and friends
    void inspectCharacter(int64_t characterId, InspectionCallback callback);
    // A separate overload rather than a default argument: the flag comes last, after the callback,
    // and the shorter call leaves the arena out.
    void inspectCharacter(int64_t characterId, InspectionCallback callback, bool arena);
    // Hands the reply body to the caller as text, which then has to read it itself. amount and
    // revision are both 64-bit and adjacent.
    void walletExecute(const std::string& action, int64_t amount, int64_t revision,
                       const std::string& configurationToken, GatewayCallback callback);
    // One signature serves several actions, so arguments that an action does not need still have
    // to be given. The reply again comes back as text.
    void friendsExecute(const std::string& action, int64_t targetId, int64_t revision, const std::string& query,
                        int32_t templateId, int32_t quantity, GatewayCallback callback);
    // Activities, quests and alchemy, mail and gift codes
    using ActivitiesCallback = std::function<void(bool ok, const DailyActivityState& state, const ApiError& error)>;
    using SevenDayEventClaimCallback =
        std::function<void(bool ok, const SevenDayEventClaimResult& result, const ApiError& error)>;
    using QuestCallback = std::function<void(bool ok, const QuestState& state, const ApiError& error)>;
    using AlchemyCallback = std::function<void(bool ok, const AlchemyState& state, const ApiError& error)>;
    using MailboxCallback = std::function<void(bool ok, const MailboxState& state, const ApiError& error)>;
    using MailBadgeCallback = std::function<void(bool ok, int32_t count, const ApiError& error)>;
    using MailCloseCallback = std::function<void(bool ok, bool deleted, const ApiError& error)>;

    // Reports why a text did not read through errorOut, which parseMailboxStateJson has no
    // counterpart for.
    static bool parseDailyActivityStateJson(const std::string& text, DailyActivityState* out, std::string* errorOut);
    void getActivities(int64_t accountId, ActivitiesCallback callback);
    // The day record and the business date come from the state on display, and the caller also
    // supplies the request id. A retry of the same claim should pass the same id again.
    void claimCheckIn(int64_t accountId, const DailyActivityState::CheckInDay& day, const std::string& businessDate,
                      const std::string& requestId, StatusCallback callback);
    // monthlyCard and purchase are adjacent bools, so {true, false} and {false, true} both compile
    // but mean different requests: the first selects the card, the second the operation.
    void mutateMembership(int64_t accountId, bool monthlyCard, bool purchase,
                          const DailyActivityState::Membership& membership, const std::string& businessDate,
                          const std::string& milestoneKey, const std::string& requestId, StatusCallback callback);
    void claimActivity(int64_t accountId, const DailyActivity& activity, const std::string& requestId,
                       StatusCallback callback);
    // day and petTemplateId are both int32_t. This claim has its own result type, while the
    // check-in and activity claims report only a status.
    void claimSevenDayEvent(int64_t accountId, const DailyActivityState::SevenDayEvent& event, int32_t day,
                            int32_t petTemplateId, const std::string& requestId, SevenDayEventClaimCallback callback);
    void getQuests(int64_t accountId, QuestCallback callback);
    // Answers with the same QuestState as getQuests, so a handler can redraw the list from the
    // claim's answer.
    void claimQuest(int64_t accountId, const std::string& questKey, const std::string& businessDate,
                    QuestCallback callback);
    // craft picks between two operations on one address of the interface, and shown is the state
    // the player was looking at when asking.
    void alchemy(int64_t accountId, bool craft, const AlchemyState& shown, AlchemyCallback callback);
    // Says only whether the text was read; a caller that needs an error to show has to make its
    // own.
    static bool parseMailboxStateJson(const std::string& text, MailboxState* state);
    void getMailbox(int64_t accountId, MailboxCallback callback);
    // Delivers a single count, enough for a badge without handling a whole mailbox.
    void getMailBadge(int64_t accountId, MailBadgeCallback callback);
    void readMail(int64_t accountId, int64_t mailId, StatusCallback callback);
    // Two bools come back: ok for the request and deleted for the mail, so a successful close may
    // still leave the mail in place.
    void closeMail(int64_t accountId, int64_t mailId, MailCloseCallback callback);
    void claimMail(int64_t accountId, int64_t mailId, StatusCallback callback);
    // Names no mails and returns no list, so the mailbox has to be read again to see what is left.
    void claimAllMails(int64_t accountId, StatusCallback callback);
    void redeemGiftCode(int64_t accountId, const std::string& code, StatusCallback callback);

    // The engine scheduler unless replaced; tests drive their own clock through it.
    void setTimers(std::shared_ptr<GatewayTimers> timers);
    // Dereferences without a test. That holds because the constructor and setTimers both fall back
    // to the engine timers instead of storing null. The reference ends when setTimers replaces the
    // object, so do not keep it.
    GatewayTimers& timers() { return *_timers; }
    // Unix milliseconds for the time-stamped request ids.
    void setWallClock(std::function<int64_t()> nowMs);

    // Shops, fragment summon, forge, fragment composition and the ball machine
    using ShopStateCallback = std::function<void(bool ok, const ShopState& shop, const ApiError& error)>;
    using ShopPurchaseCallback = std::function<void(bool ok, const ShopPurchaseResult& result, const ApiError& error)>;
    using PetFragmentSummonCallback =
        std::function<void(bool ok, const PetFragmentSummonResult& result, const ApiError& error)>;
    using EquipmentForgeStateCallback =
        std::function<void(bool ok, const EquipmentForgeState& state, const ApiError& error)>;
    using EquipmentForgeCraftCallback =
        std::function<void(bool ok, const EquipmentForgeCraftResult& result, const ApiError& error)>;
    using EquipmentFragmentComposeCallback =
        std::function<void(bool ok, const EquipmentFragmentComposeResult& result, const ApiError& error)>;
    using BallMachineStateCallback = std::function<void(bool ok, const BallMachineState& state, const ApiError& error)>;
    using BallMachineSpinCallback =
        std::function<void(bool ok, const BallMachineSpinResult& result, const ApiError& error)>;

    // A "lobby" catalogue already in the session is answered at once unless forceRefresh is set.
    void getShopState(int64_t accountId, const std::string& shopCode, ShopStateCallback callback,
                      bool forceRefresh = false);
    // The caller makes the request id (a version-4 UUID) and it is sent unchanged.
    void purchaseShopItem(int64_t accountId, const std::string& shopCode, int32_t shopItemId, int32_t quantity,
                          const std::string& requestId, ShopPurchaseCallback callback);
    // The request id comes last with an empty default, so most callers can leave it out, whereas
    // purchaseShopItem requires one.
    void summonPetFromFragments(int64_t accountId, int32_t petTemplateId, PetFragmentSummonCallback callback,
                                const std::string& requestId = std::string());
    void getEquipmentForgeState(int64_t accountId, EquipmentForgeStateCallback callback);
    // An explicit id is optional; getOrCreatePendingRequestId takes the same kind of argument next
    // to its key.
    void craftEquipment(int64_t accountId, const std::string& machineId, int32_t count,
                        EquipmentForgeCraftCallback callback, const std::string& explicitRequestId = std::string());
    // Has no request id or count: one call names one fragment template.
    void composeEquipmentFragment(int64_t accountId, int32_t fragmentTemplateId,
                                  EquipmentFragmentComposeCallback callback);
    void getBallMachineState(int64_t accountId, BallMachineStateCallback callback);
    // Mirrors craftEquipment argument for argument, but with the ball machine's own callback and
    // result type.
    void spinBallMachine(int64_t accountId, const std::string& machineId, int32_t count,
                         BallMachineSpinCallback callback, const std::string& explicitRequestId = std::string());

    // Adventure map and trial tower
    using AdventureMapCallback = std::function<void(bool ok, const AdventureMapDetail& detail, const ApiError& error)>;
    using AdventureItemSourcesCallback =
        std::function<void(bool ok, const std::vector<AdventureItemSource>& sources, const ApiError& error)>;
    using TrialTowerStateCallback = std::function<void(bool ok, const TrialTowerState& state, const ApiError& error)>;

    void getAdventureMap(int64_t accountId, int32_t mapId, AdventureMapCallback callback);
    // Starts from an item and answers with the places it comes from, the reverse of
    // getAdventureMap.
    void getAdventureItemSources(int64_t accountId, int32_t itemTemplateId, AdventureItemSourcesCallback callback);
    // Refreshes the profile, then answers with the map loaded again.
    void claimAdventureStarReward(int64_t accountId, int32_t mapId, int32_t rewardId, AdventureMapCallback callback);
    // Five numbers in a row follow each other here, four of them int32_t: map, stage, mode and
    // count. clientRequestId has no default, so the caller has to provide it after the callback.
    void sweepAdventureStage(int64_t accountId, int32_t mapId, int32_t stageId, int32_t stageModeId, int32_t count,
                             BattleResultCallback callback, const std::string& clientRequestId);
    void purchaseAdventureAttempts(int64_t accountId, int32_t mapId, int32_t stageId, ProfileCallback callback);
    // Static and without error text: a false return is all the caller learns about a map that does
    // not read.
    static bool parseAdventureMapReply(const std::string& body, AdventureMapDetail* detail);

    // The tower reads, refreshes and sweeps all answer with a TrialTowerState, so one handler can
    // take any of their replies.
    void getTrialTowerState(int64_t accountId, TrialTowerStateCallback callback);
    void refreshTrialTower(int64_t accountId, bool purchaseIfNeeded, TrialTowerStateCallback callback);
    // Takes the floor to reach, not a number of floors to clear.
    void startTrialTowerSweep(int64_t accountId, int32_t targetFloor, TrialTowerStateCallback callback);
    void getTrialTowerSweepStatus(int64_t accountId, TrialTowerStateCallback callback);
    // Instant: "trial-tower.sweep.finish"; otherwise "trial-tower.sweep.cancel".
    void finishTrialTowerSweep(int64_t accountId, bool instant, TrialTowerStateCallback callback,
                               const std::string& sweepId);

    // Treasure hunt and robbery, duck incubator, guardian, character appearance, leaderboards
    using DuckIncubatorStateCallback =
        std::function<void(bool ok, const DuckIncubatorState& state, const ApiError& error)>;
    using DuckIncubatorMutationCallback =
        std::function<void(bool ok, const DuckIncubatorMutationResult& result, const ApiError& error)>;
    using GuardianCallback = std::function<void(bool ok, const GuardianState& guardian, const ApiError& error)>;
    using GuardianPersonalityCallback =
        std::function<void(bool ok, const GuardianPersonalityState& state, const ApiError& error)>;
    using AppearanceOptionsCallback =
        std::function<void(bool ok, const CharacterAppearanceOptions& options, const ApiError& error)>;

    // At most one request per account and type every 5 minutes; the last good reply is replayed
    // in between and callers during a request share its answer.
    void getLeaderboard(int64_t accountId, const std::string& type, LeaderboardCallback callback);
    // For looking only: the const map keeps outside code from touching waiters or timestamps, on
    // which the throttle depends.
    const std::map<std::string, LeaderboardCacheEntry>& leaderboardCache() const { return _leaderboardCache; }
    // The steady clock of the throttles unless replaced; tests drive their own.
    void setSteadyClock(std::function<std::chrono::steady_clock::time_point()> now);

    void getDuckIncubatorState(int64_t accountId, DuckIncubatorStateCallback callback);
    // expectedCoinCost below 0: no expectation sent.
    void hatchDuckCard(int64_t accountId, const std::vector<int64_t>& petIds, DuckIncubatorMutationCallback callback,
                       int64_t expectedCoinCost);
    // This overload has no cost argument, so a caller who wants to state the price must use the
    // list form. The argument count picks between them: three here, four there.
    void fuseDuckCards(int64_t accountId, int32_t cardTemplateId, DuckIncubatorMutationCallback callback);
    void fuseDuckCards(int64_t accountId, const std::vector<int32_t>& cardTemplateIds, int64_t expectedCoinCost,
                       DuckIncubatorMutationCallback callback);

    // Answers with the guardian alone. resolveGuardianProfile is what ties such a guardian to the
    // account's profile.
    void upgradeGuardian(int64_t accountId, int32_t expectedMaturity, GuardianCallback callback);
    // stat and count are both int32_t and adjacent. A revision and a configuration version go with
    // the action, and both should come from the same personality state.
    void guardianPersonality(int64_t accountId, const std::string& action, int32_t stat, int32_t count,
                             int64_t expectedRevision, const std::string& configVersion,
                             GuardianPersonalityCallback callback);

    void getCharacterAppearanceOptions(int64_t accountId, AppearanceOptionsCallback callback);
    // Names the appearance by a pet template id and answers with a whole profile.
    void changeCharacterAppearance(int64_t accountId, int32_t petTemplateId, ProfileCallback callback);

    using TreasureHuntStateCallback =
        std::function<void(bool ok, const TreasureHuntState& state, const ApiError& error)>;
    using TreasureOpponentsCallback =
        std::function<void(bool ok, const TreasureOpponentList& list, const ApiError& error)>;
    using TreasureRobCallback = std::function<void(bool ok, const TreasureRobResult& result, const ApiError& error)>;

    // Every treasure mutation and robbery request: held back while a profile sync is pending (but
    // for the robbery reads, finish and choice), refused when the session changed meanwhile, the
    // reply's character committed, and a mutation without one reconciled before the answer.
    void callTreasureGateway(const std::string& address, const std::string& payload, GatewayCallback callback);
    void composeTreasure(int64_t accountId, int32_t treasureTemplateId,
                         const std::vector<TreasureHuntFragment>& fragments, TreasureHuntStateCallback callback);
    // The one treasure mutation here that answers with a profile instead of a treasure result.
    void useTreasureImmunity(int64_t accountId, int32_t quantity, ProfileCallback callback);
    void getTreasureHuntState(int64_t accountId, TreasureHuntStateCallback callback);
    void getTreasureOpponents(int64_t accountId, int32_t fragmentId, TreasureOpponentsCallback callback);
    // count is an int32_t after the 64-bit opponentId. The caller supplies the request id, so it
    // can repeat an unanswered robbery under the same one.
    void robTreasure(int64_t accountId, int32_t fragmentId, int64_t opponentId, int32_t count,
                     const std::string& requestId, TreasureRobCallback callback);
    // runId identifies the robbery run and is the same kind of value chooseTreasureReward takes,
    // so keep it until the reward is chosen.
    void finishTreasureBattle(int64_t accountId, int64_t runId, TreasureRobCallback callback);
    void chooseTreasureReward(int64_t accountId, int64_t runId, int32_t index, TreasureChoiceCallback callback);

private:
    // Runs inside the queue's closure, which owns these arguments, so references are enough here.
    // Whatever has to last until the reply is copied by makeReplyGuard.
    void dispatchGateway(const std::string& address, const std::string& payload, const GatewayCallback& callback,
                         const GatewaySessionStamp& stamp, const GatewayRequestQueue::Completion& completion);
    // Takes its arguments by value because the returned callback outlives this call: it waits in
    // the transport until the reply arrives.
    GatewayCallback makeReplyGuard(GatewayCallback callback, GatewaySessionStamp stamp,
                                   GatewayRequestQueue::Completion completion);
    std::string buildLoginPayload(const std::string& username, const std::string& password);
    void handleLoginReply(bool ok, const std::string& body, const ApiError& error, const std::string& username,
                          const std::string& password, const LoginCallback& callback);
    // Takes a stamp so that a timer tick set up under one login can be recognised after another
    // has begun.
    void runReconciliation(const GatewaySessionStamp& stamp);
    // The source of time for request ids only; intervals are measured with steadyNow, which a date
    // change does not affect.
    int64_t wallClockMs() const;
    std::chrono::steady_clock::time_point steadyNow() const;

    // Set as the last step of initialize. Until then each sendGateway tries the setup again.
    bool _initialized = false;
    std::string _serverBaseUrl;
    // This and the next four values are defaults that initialize overwrites from
    // network_config.json.
    std::string _gatewayPath = "/api/gateway";
    std::string _lobbyRealtimePath = "/ws/lobby";
    int32_t _loadingMinDurationMs = 650;
    // Both timeouts are in seconds and are given to the transport in initialize and again before
    // each post.
    int32_t _apiConnectTimeoutSeconds = 10;
    int32_t _apiReadTimeoutSeconds = 20;
    GameSession _session;
    // While this is set, treasure mutations and others that check it are held back, so that they
    // do not build on an outdated character.
    bool _profileSyncPending = false;
    // Like the pet cache below, it belongs to one login and is keyed by template id; entries must
    // not be carried over to the next one.
    std::map<int32_t, ItemTemplateInfo> _itemTemplateCache;
    std::map<int32_t, CharacterPet> _petTemplateCache;
    std::map<std::string, LeaderboardCacheEntry> _leaderboardCache;
    // Source of the serials in LeaderboardCacheEntry. A reply tagged 4 is ignored by an entry
    // whose current request is tagged 5.
    uint64_t _leaderboardSerial = 0;
    // Empty unless setSteadyClock has been used, in which case it replaces the real clock.
    std::function<std::chrono::steady_clock::time_point()> _steadyNow;
    // Part of each session stamp beside the account id and token, so that two logins of the same
    // account can be told apart.
    uint64_t _sessionGeneration = 0;
    std::string _botSessionId;
    // Goes with _botSessionId and names the account it is for, so an id is not carried over to
    // another account.
    int64_t _botSessionAccountId = 0;
    PendingRequestIds _pendingRequestIds;
    // Its waiting closures point back at this client and are destroyed along with it.
    GatewayRequestQueue _requestQueue;

    std::shared_ptr<GatewayTimers> _timers;
    // Empty means the system clock; wallClockMs tests it on each call, so a replacement takes
    // effect at once.
    std::function<int64_t()> _wallClockMs;
};

} // namespace qarn::network
