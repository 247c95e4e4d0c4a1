#pragma once
// The feature actions a load client draws from, each with the payload the game client sends for it
// (built the client's way, plus the request id the gateway applies a write once by) and the books
// it keeps: what an acknowledged action added to or took from the account, from the game data's
// prices and, where the server draws the outcome, from what the reply states. A refused action
// changes nothing in the books. The bags keep the data set's room: a player sells now and then
// what it forged or got in the run, and before anything else once a bag holds more than a few
// such rows or is nearly full.
#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "GameData.h"
#include "StandInServerCalls.h"
#include "network/PayloadBuilder.h"

namespace qarn::test::load {

// What the books of an account follow: its purses, its wallet, its items by template and its pets.
struct Holdings {
    int64_t coins = 0;
    int64_t diamonds = 0;
    int64_t pets = 0;
    int64_t wallet = 0; // the account wallet's balance, in dong
    std::map<int32_t, int64_t> items;

    void grant(const std::string& type, int32_t templateId, int64_t quantity)
    {
        if (type == "Coin")
            coins += quantity;
        else if (type == "Diamond")
            diamonds += quantity;
        else if (type == "Item")
            items[templateId] += quantity;
        else if (type == "Pet")
            pets += quantity;
    }
    void grant(const gamedata::Reward& r) { grant(r.rewardType, r.templateId, r.quantity); }
    void grant(const std::vector<gamedata::Reward>& rewards)
    {
        for (const gamedata::Reward& r : rewards)
            grant(r);
    }
    int64_t item(int32_t templateId) const
    {
        const auto found = items.find(templateId);
        return found == items.end() ? 0 : found->second;
    }
    // Equal, taking a missing template for none of it.
    bool sameAs(const Holdings& other) const
    {
        if (coins != other.coins || diamonds != other.diamonds || pets != other.pets || wallet != other.wallet)
            return false;
        for (const auto* side : {&items, &other.items})
            for (const auto& entry : *side)
                if (item(entry.first) != other.item(entry.first))
                    return false;
        return true;
    }
};

enum class Kind {
    ShopPurchase,
    ItemUse,
    PetFeed,
    CheckInClaim,
    ActivityClaim,
    BallDraw,
    AlchemyCraft,
    GuardianUpgrade,
    MailClaim,
    DuckHatch,
    EquipmentUpgrade,
    ForgeCraft,
    WalletExchange,
    StageBattle,
    ArenaChallenge,
    FriendAsk,
    ItemSell,
    Profile,
    Leaderboard,
    MailList,
    ShopState,
    BallState,
    Count
};
constexpr size_t kKinds = static_cast<size_t>(Kind::Count);

struct KindInfo {
    const char* name;
    const char* address;
    bool writes;
};
inline const std::array<KindInfo, kKinds>& kinds()
{
    static const std::array<KindInfo, kKinds> table = {{
        {"shop_purchase", "shop.purchase", true},
        {"item_use", "item.use", true},
        {"pet_feed", "item.use", true},
        {"check_in", "activities.check-in.claim", true},
        {"activity_claim", "activities.claim", true},
        {"ball_draw", "ball-machine.spin", true},
        {"alchemy", "alchemy.craft", true},
        {"guardian", "guardian.upgrade", true},
        {"mail_claim", "mail.claim", true},
        {"duck_hatch", "duck-incubator.hatch", true},
        {"equipment_upgrade", "pet.equipment.equip", true},
        {"forge_craft", "equipment-forge.craft", true},
        {"wallet_exchange", "wallet.execute", true},
        {"stage_battle", "adventure.battle.finish", true},
        {"arena", "arena.battle.finish", true},
        {"friend_ask", "friends.execute", true},
        {"item_sell", "item.sell", true},
        {"profile", "character.profile", false},
        {"leaderboard", "leaderboard.get", false},
        {"mail_list", "mail.state", false},
        {"shop_state", "shop.state", false},
        {"ball_state", "ball-machine.state", false},
    }};
    return table;
}
inline const KindInfo& info(Kind kind) { return kinds()[static_cast<size_t>(kind)]; }

// The prices and grants the books take from the game data the stand-in serves.
struct Prices {
    std::vector<gamedata::ShopItem> shopRows; // the lobby shop's rows the run buys
    int32_t coinPurse = 0; // an item whose use gives coins
    int64_t coinPurseAmount = 0;
    int32_t petPotion = 0; // an item that feeds a pet experience
    int32_t equipment = 0; // a piece of equipment to upgrade
    const gamedata::BallMachine* ball = nullptr; // the basic machine
    const gamedata::ForgeTier* forge = nullptr; // the basic tier
    struct StageMode {
        int32_t mapId;
        int32_t stageId;
        int32_t stageModeId;
    };
    std::vector<StageMode> stages; // the first mode of every stage of the enabled maps
    std::vector<int64_t> players; // every load account's character: whom a friend request asks
    const gamedata::GameData* data = nullptr;

    // Empty when the data lacks something the run needs.
    std::string readFrom(const gamedata::GameData& gameData)
    {
        data = &gameData;
        if (const gamedata::Shop* shop = gameData.shop("lobby"))
            for (const gamedata::ShopItem& row : shop->items)
                if (row.dailyLimit == 0 && row.characterLevelRequired <= 1 && row.clanLevelRequired == 0 &&
                    row.category == "props" && row.clanCoinPrice == 0 && row.arenaCoinPrice == 0 &&
                    row.warlordCoinPrice == 0 && shopRows.size() < 4)
                    shopRows.push_back(row);
        for (const auto& [id, item] : gameData.items) {
            if (!item.use || !item.stackable)
                continue;
            if (coinPurse == 0 && item.use->kind == "coins" && item.use->amount > 0) {
                coinPurse = id;
                coinPurseAmount = item.use->amount;
            }
            if (petPotion == 0 && item.use->kind == "petExp" && item.use->amount > 0)
                petPotion = id;
        }
        for (const auto& [id, item] : gameData.items)
            if (equipment == 0 && item.itemType == 1 && !item.stackable)
                equipment = id;
        const auto basic = gameData.ballMachines.find("basic");
        ball = basic == gameData.ballMachines.end() ? nullptr : &basic->second;
        if (shopRows.empty())
            return "the lobby shop sells nothing the run can buy";
        if (coinPurse == 0 || petPotion == 0)
            return "the items lack a coin purse or a pet potion";
        if (!ball || ball->currency != "Item")
            return "the basic ball machine is not paid in tickets";
        const auto basicForge = gameData.forge.find("basic");
        forge = basicForge == gameData.forge.end() ? nullptr : &basicForge->second;
        if (equipment == 0)
            return "the items hold no equipment";
        if (!forge || forge->itemTemplateId == 0)
            return "the basic forge is not paid in an item";
        for (const auto& [mapId, map] : gameData.maps)
            for (const gamedata::Stage& stage : map.stages)
                if (map.isEnabled && !stage.modes.empty())
                    stages.push_back({mapId, stage.stageId, stage.modes.front().stageModeId});
        if (stages.empty())
            return "the adventure has no stage to fight";
        for (const gamedata::DrawEntry& entry : ball->pool)
            if (!gameData.pet(entry.templateId) ||
                !gameData.duckIncubator.ranks.count(gameData.pet(entry.templateId)->rankId))
                return "a pet the ball machine draws has no rank in the incubator";
        return {};
    }
    int64_t guardianCoins(int32_t maturity) const
    {
        return data->guardian.stepCoinBase + data->guardian.stepCoinPerLevel * (maturity - 1);
    }
    int64_t guardianItems(int32_t maturity) const
    {
        return maturity < data->guardian.stepItemFromMaturity ? 0 : data->guardian.stepItemQuantity;
    }
};

// A row in a bag, as the character in an answer lists it.
struct BagPiece {
    int64_t id = 0;
    int32_t templateId = 0;
    int64_t quantity = 0;
};

struct Bag {
    std::string type;
    int64_t used = 0; // rows in the bag (worn pieces are not)
    int64_t slots = 0;
    std::vector<BagPiece> sellable; // rows the run brought that fetch coins, oldest first
};

// The free slots a player keeps in a bag: more than any one action adds to it.
constexpr int64_t kRoomKept = 5;
// The rows of what the run brought that a player lets a bag hold before it sells; the answers
// hold the whole character, so this is what keeps them the same size from minute to minute.
constexpr size_t kPiecesKept = 4;

struct MailBook {
    int64_t id = 0;
    std::vector<gamedata::Reward> rewards;
};

// One client's knowledge of its account: the books, and what its next payloads need.
struct Seat {
    Player player;
    Holdings held; // the start plus every acknowledged action's change
    int64_t petId = 0;
    std::vector<MailBook> mails; // unclaimed, with what each holds
    size_t nextMail = 0;
    bool mailOpened = false; // the next mail has been read
    std::map<int32_t, std::vector<int64_t>> drawnPets; // by rank: pets the ball machine gave, free to hatch
    int64_t equipmentId = 0;
    int64_t equipmentLevel = 1;
    std::string walletToken; // empty: read the wallet first
    int64_t walletRevision = 0;
    int64_t walletRevisionBefore = 0; // at the start, for what the wallet's own count says
    std::string battleId; // a stage battle started and not finished yet
    bool battleReady = false; // its room has simulated to the end: the finish may go
    struct Arena {
        std::string offerId; // empty: read the arena's state first
        std::vector<int64_t> opponents;
        std::string battleId;
        bool ready = false;
        std::string choosing; // a won battle whose reward card is still to pick
    } arena;
    int64_t friendsRevision = -1; // -1: read the friends' state first
    int32_t guardianMaturity = 1;
    std::string alchemyDate; // empty: read the alchemy's state first
    int32_t alchemyUsed = 0;
    struct CheckInDay {
        int32_t day;
        std::string token;
        bool makeup; // a day before today, paid in diamonds
    };
    std::string checkInDate; // empty: read the activities first
    std::vector<CheckInDay> checkInDays; // claimable, today's first
    struct Activity {
        std::string id;
        std::string token;
        std::vector<gamedata::Reward> rewards; // as the activities' state lists them
    };
    std::vector<Activity> activities; // claimable (the lunch window, online time, the check-in milestones)
    bool activitiesKnown = false;
    std::set<int64_t> startingItems; // rows held before the run (the tools the actions spend): kept
    std::vector<Bag> bags; // as the last answer that held the character showed them; empty: unknown
};

// A bag that holds more of what the run brought than the player keeps, or whose free slots are
// down to what it keeps and that holds something to sell.
inline const Bag* crowdedBag(const Seat& seat)
{
    for (const Bag& bag : seat.bags)
        if (bag.sellable.size() > kPiecesKept ||
            (bag.slots > 0 && bag.used + kRoomKept >= bag.slots && !bag.sellable.empty()))
            return &bag;
    return nullptr;
}

// What a sale sells: the oldest row of a crowded bag, else of the bag with the most to sell.
inline const BagPiece* pieceToSell(const Seat& seat, std::string* bagType = nullptr)
{
    const Bag* from = crowdedBag(seat);
    if (!from)
        for (const Bag& bag : seat.bags)
            if (!bag.sellable.empty() && (!from || bag.sellable.size() > from->sellable.size()))
                from = &bag;
    if (!from)
        return nullptr;
    if (bagType)
        *bagType = from->type;
    return &from->sellable.front();
}

// The action a player takes after drawing `drawn`: room first in a crowded bag; a sale with
// nothing to sell only opens the bag (the character's profile).
inline Kind nextKind(Kind drawn, const Seat& seat)
{
    if (crowdedBag(seat))
        return Kind::ItemSell;
    if (drawn == Kind::ItemSell && !pieceToSell(seat))
        return Kind::Profile;
    return drawn;
}

// The bags of a character object as an answer holds it; one that lists none leaves them be.
inline void readBags(const rapidjson::Value& character, Seat& seat, const gamedata::GameData& data)
{
    if (!character.IsObject())
        return;
    const auto inventories = character.FindMember("inventories");
    if (inventories == character.MemberEnd() || !inventories->value.IsArray())
        return;
    seat.bags.clear();
    for (const auto& listed : inventories->value.GetArray()) {
        if (!listed.IsObject() || !listed.HasMember("items") || !listed["items"].IsArray())
            continue;
        Bag bag;
        const auto type = listed.FindMember("type");
        bag.type = type != listed.MemberEnd() && type->value.IsString() ? type->value.GetString() : "";
        const auto slots = listed.FindMember("maxSlots");
        bag.slots = slots != listed.MemberEnd() && slots->value.IsInt64() ? slots->value.GetInt64() : 0;
        for (const auto& row : listed["items"].GetArray()) {
            if (!row.IsObject() || !row.HasMember("petId") || !row["petId"].IsInt64() || row["petId"].GetInt64() != 0)
                continue;
            ++bag.used;
            BagPiece piece;
            piece.id = row.HasMember("id") && row["id"].IsInt64() ? row["id"].GetInt64() : 0;
            piece.templateId =
                row.HasMember("templateId") && row["templateId"].IsInt() ? row["templateId"].GetInt() : 0;
            piece.quantity = row.HasMember("quantity") && row["quantity"].IsInt64() ? row["quantity"].GetInt64() : 0;
            const gamedata::Item* item = data.item(piece.templateId);
            if (item && item->sellPrice > 0 && piece.quantity > 0 && !seat.startingItems.count(piece.id))
                bag.sellable.push_back(piece);
        }
        seat.bags.push_back(bag);
    }
}

struct Request {
    std::string address;
    std::string payload;
    bool acts = true; // false: the state an action reads before it can act
};

inline network::PayloadBuilder signedIn(const Seat& seat)
{
    return network::PayloadBuilder::signedIn(seat.player.accountId, seat.player.token);
}

// The request of `kind` (a state read where the action needs one first). `id` goes on every write.
inline Request requestFor(Kind kind, const Seat& seat, const Prices& prices, uint32_t pick, const std::string& id)
{
    const int64_t account = seat.player.accountId;
    switch (kind) {
    case Kind::ShopPurchase: {
        const gamedata::ShopItem& row = prices.shopRows[pick % prices.shopRows.size()];
        network::PayloadBuilder payload;
        payload.integer("accountId", account).text("shopCode", "lobby");
        payload.integer("shopItemId", row.id).integer("quantity", 1).text("requestId", id);
        return {"shop.purchase", payload.finish()};
    }
    case Kind::ItemUse: {
        network::PayloadBuilder payload;
        payload.integer("accountId", account)
            .integer("itemTemplateId", prices.coinPurse)
            .integer("quantity", 1)
            .integer("expectedQuantity", seat.held.item(prices.coinPurse))
            .text("mode", "use")
            .text("accessToken", seat.player.token)
            .text("requestId", id);
        return {"item.use", payload.finish()};
    }
    case Kind::PetFeed: {
        network::PayloadBuilder payload;
        payload.integer("accountId", account)
            .integer("itemTemplateId", prices.petPotion)
            .integer("quantity", 1)
            .text("mode", "use")
            .text("targetType", "pet")
            .integer("targetId", seat.petId)
            .text("requestId", id);
        return {"item.use", payload.finish()};
    }
    case Kind::CheckInClaim: {
        if (seat.checkInDate.empty())
            return {"activities.state", signedIn(seat).finish(), false};
        if (seat.checkInDays.empty()) // nothing left to claim: the server must refuse today again
            return {"activities.check-in.claim",
                    signedIn(seat).integer("day", 1).text("businessDate", seat.checkInDate)
                        .text("configurationToken", "").text("requestId", id).finish()};
        const Seat::CheckInDay& day = seat.checkInDays.front();
        return {"activities.check-in.claim", signedIn(seat)
                                                 .integer("day", day.day)
                                                 .text("businessDate", seat.checkInDate)
                                                 .text("configurationToken", day.token)
                                                 .text("requestId", id)
                                                 .finish()};
    }
    case Kind::ActivityClaim: {
        if (!seat.activitiesKnown || seat.activities.empty())
            return {"activities.state", signedIn(seat).finish(), false};
        const Seat::Activity& activity = seat.activities.front();
        return {"activities.claim", signedIn(seat)
                                        .text("activityId", activity.id)
                                        .text("businessDate", seat.checkInDate)
                                        .text("configurationToken", activity.token)
                                        .text("requestId", id)
                                        .finish()};
    }
    case Kind::BallDraw:
        return {"ball-machine.spin", signedIn(seat).text("machineId", "basic").integer("count", 1)
                                         .text("requestId", id).finish()};
    case Kind::AlchemyCraft:
        if (seat.alchemyDate.empty())
            return {"alchemy.state", signedIn(seat).text("businessDate", "").integer("expectedUsed", 0).finish(), false};
        return {"alchemy.craft", signedIn(seat)
                                     .text("businessDate", seat.alchemyDate)
                                     .integer("expectedUsed", seat.alchemyUsed)
                                     .text("requestId", id)
                                     .finish()};
    case Kind::GuardianUpgrade:
        return {"guardian.upgrade",
                signedIn(seat).integer("expectedMaturity", seat.guardianMaturity).text("requestId", id).finish()};
    case Kind::MailClaim: {
        // A mail is opened before it is claimed, as the mailbox does.
        if (seat.nextMail < seat.mails.size() && !seat.mailOpened)
            return {"mail.read", signedIn(seat).integer("mailId", seat.mails[seat.nextMail].id).finish(), false};
        // Past the last mail the first one again: claimed already, so refused.
        const int64_t mail = seat.mails.empty() ? 0
            : seat.nextMail < seat.mails.size() ? seat.mails[seat.nextMail].id
                                               : seat.mails.front().id;
        return {"mail.claim", signedIn(seat).integer("mailId", mail).text("requestId", id).finish()};
    }
    case Kind::DuckHatch:
        for (const auto& [rank, pets] : seat.drawnPets)
            if (pets.size() >= 2)
                return {"duck-incubator.hatch",
                        signedIn(seat)
                            .integers("petIds", std::vector<int64_t>{pets[0], pets[1]})
                            .integer("expectedCoinCost", prices.data->duckIncubator.ranks.at(rank).hatchCoinCost)
                            .text("requestId", id)
                            .finish()};
        // No pair drawn yet: the incubator's state, as the dialog shows it.
        return {"duck-incubator.state", signedIn(seat).finish(), false};
    case Kind::EquipmentUpgrade: {
        network::PayloadBuilder payload;
        payload.integer("accountId", account)
            .text("accessToken", seat.player.token)
            .integer("petId", 0)
            .integer("slot", 0)
            .integer("templateId", prices.equipment)
            .integer("itemId", seat.equipmentId)
            .integer("expectedPetId", 0)
            .text("mode", "upgrade")
            .integer("expectedLevel", seat.equipmentLevel)
            .text("requestId", id);
        return {"pet.equipment.equip", payload.finish()};
    }
    case Kind::ForgeCraft:
        return {"equipment-forge.craft", signedIn(seat).text("machineId", "basic").integer("count", 1)
                                             .text("requestId", id).finish()};
    case Kind::WalletExchange: {
        const bool known = !seat.walletToken.empty();
        network::PayloadBuilder payload;
        payload.integer("accountId", account)
            .text("accessToken", seat.player.token)
            .text("action", known ? "exchange" : "state")
            .integer("amount", known ? prices.data->wallet.minAmount : 0)
            .integer("revision", seat.walletRevision)
            .text("configurationToken", seat.walletToken);
        if (known)
            payload.text("requestId", id);
        return {"wallet.execute", payload.finish(), known};
    }
    case Kind::StageBattle: {
        if (!seat.battleId.empty() && !seat.battleReady)
            return {"adventure.battle.get", network::PayloadBuilder()
                                                .integer("accountId", account)
                                                .text("battleId", seat.battleId)
                                                .text("accessToken", seat.player.token)
                                                .finish(),
                    false};
        if (!seat.battleId.empty())
            return {"adventure.battle.finish", network::PayloadBuilder()
                                                   .integer("accountId", account)
                                                   .text("battleId", seat.battleId)
                                                   .text("accessToken", seat.player.token)
                                                   .text("requestId", id)
                                                   .finish()};
        const Prices::StageMode& stage = prices.stages[pick % prices.stages.size()];
        // The client's id for a start: one per stage mode, as the server keeps one open room per mode.
        return {"adventure.battle.start",
                network::PayloadBuilder()
                    .integer("accountId", account)
                    .integer("mapId", stage.mapId)
                    .integer("stageId", stage.stageId)
                    .integer("stageModeId", stage.stageModeId)
                    .text("clientRequestId", "stage-" + std::to_string(stage.stageModeId) + "-" + std::to_string(account))
                    .text("accessToken", seat.player.token)
                    .finish(),
                false};
    }
    case Kind::ArenaChallenge: {
        const Seat::Arena& arena = seat.arena;
        const std::string address = !arena.choosing.empty() ? "arena.battle.choose"
            : arena.offerId.empty() || arena.opponents.empty() ? "arena.state"
            : arena.battleId.empty()                           ? "arena.battle.start"
            : !arena.ready                                     ? "arena.battle.get"
                                                               : "arena.battle.finish";
        const bool acts = address == "arena.battle.choose" || address == "arena.battle.finish";
        network::PayloadBuilder payload;
        payload.integer("accountId", account)
            .text("botSessionId", "load-" + std::to_string(account))
            .text("accessToken", seat.player.token)
            .integer("opponentId", arena.opponents.empty() ? 0 : arena.opponents[pick % arena.opponents.size()])
            .integer("expectedRevision", 0);
        if (address == "arena.battle.choose")
            payload.integer("choiceIndex", static_cast<int64_t>(pick % 3));
        payload.text("offerId", arena.offerId)
            .text("battleId", address == "arena.battle.choose" ? arena.choosing : arena.battleId);
        if (acts)
            payload.text("requestId", id);
        return {address, payload.finish(), acts};
    }
    case Kind::FriendAsk: {
        const bool known = seat.friendsRevision >= 0 && !prices.players.empty();
        network::PayloadBuilder payload;
        payload.integer("accountId", account)
            .text("accessToken", seat.player.token)
            .text("action", known ? "request" : "state")
            .integer("targetId", known ? prices.players[pick % prices.players.size()] : 0)
            .integer("revision", known ? seat.friendsRevision : 0)
            .text("query", "")
            .integer("templateId", 0)
            .integer("quantity", 0);
        if (known)
            payload.text("requestId", id);
        return {"friends.execute", payload.finish(), known};
    }
    case Kind::ItemSell: {
        std::string bag;
        const BagPiece* piece = pieceToSell(seat, &bag);
        if (!piece) // nothing to sell: the bag is looked at
            return {"character.profile", network::PayloadBuilder().integer("accountId", account).finish(), false};
        network::PayloadBuilder payload;
        payload.integer("accountId", account)
            .text("accessToken", seat.player.token)
            .text("bagType", bag)
            .integer("itemTemplateId", piece->templateId)
            .integer("itemId", piece->id)
            .integer("quantity", piece->quantity)
            .integer("expectedQuantity", piece->quantity)
            .text("requestId", id);
        return {"item.sell", payload.finish()};
    }
    case Kind::Profile: return {"character.profile", network::PayloadBuilder().integer("accountId", account).finish()};
    case Kind::Leaderboard:
        return {"leaderboard.get", network::PayloadBuilder()
                                       .integer("accountId", account)
                                       .text("accessToken", seat.player.token)
                                       .integer("limit", 50)
                                       .finish()};
    case Kind::MailList: return {"mail.state", signedIn(seat).finish()};
    case Kind::ShopState:
        return {"shop.state", network::PayloadBuilder().integer("accountId", account).text("shopCode", "lobby").finish()};
    case Kind::BallState: return {"ball-machine.state", signedIn(seat).finish()};
    case Kind::Count: break;
    }
    return {};
}

inline bool parsed(const std::string& body, rapidjson::Document& doc)
{
    doc.Parse(body.data(), body.size());
    return !doc.HasParseError() && doc.IsObject();
}

inline int64_t integerOf(const rapidjson::Value& object, const char* key, int64_t fallback = 0)
{
    if (!object.IsObject())
        return fallback;
    const auto found = object.FindMember(key);
    return found != object.MemberEnd() && found->value.IsInt64() ? found->value.GetInt64() : fallback;
}

inline std::string textOf(const rapidjson::Value& object, const char* key)
{
    if (!object.IsObject())
        return {};
    const auto found = object.FindMember(key);
    return found != object.MemberEnd() && found->value.IsString() ? found->value.GetString() : std::string();
}

// A reward as a reply or a state lists it: {"rewardType","templateId","quantity"}.
inline gamedata::Reward rewardOf(const rapidjson::Value& stated)
{
    gamedata::Reward reward;
    reward.rewardType = textOf(stated, "rewardType");
    reward.templateId = static_cast<int32_t>(integerOf(stated, "templateId"));
    reward.quantity = integerOf(stated, "quantity");
    return reward;
}

// Takes an answer of `request` (made for `kind`) into the books. Returns false when an acknowledged
// reply does not say what the books need (a fault of the run, not a refusal).
inline bool settle(Kind kind, const Request& request, Seat& seat, const Prices& prices, uint32_t pick, long status,
                   const std::string& body)
{
    rapidjson::Document doc;
    const bool ok = status == 200;
    const bool readable = parsed(body, doc);
    // The piece a sale named, before the answer shows the bags without it.
    const BagPiece* named = kind == Kind::ItemSell && request.acts ? pieceToSell(seat) : nullptr;
    const BagPiece sold = named ? *named : BagPiece();
    if (ok && readable) {
        const auto character = doc.FindMember("character");
        if (character != doc.MemberEnd())
            readBags(character->value, seat, *prices.data);
        else if (request.address == "character.profile")
            readBags(doc, seat, *prices.data);
    }
    if ((kind == Kind::CheckInClaim || kind == Kind::ActivityClaim) && !request.acts) {
        seat.checkInDays.clear();
        seat.activities.clear();
        if (!ok || !readable)
            return !ok;
        seat.checkInDate = textOf(doc, "businessDate");
        seat.activitiesKnown = true;
        const auto takeActivities = [&](const rapidjson::Value& list) {
            if (!list.IsArray())
                return;
            for (const auto& entry : list.GetArray()) {
                if (!entry.IsObject() || !entry.HasMember("canClaim") || !entry["canClaim"].IsBool() ||
                    !entry["canClaim"].GetBool() || !entry.HasMember("rewards") || !entry["rewards"].IsArray())
                    continue;
                Seat::Activity activity{textOf(entry, "activityId"), textOf(entry, "configurationToken"), {}};
                for (const auto& r : entry["rewards"].GetArray())
                    activity.rewards.push_back(rewardOf(r));
                seat.activities.push_back(activity);
            }
        };
        if (doc.HasMember("activities"))
            takeActivities(doc["activities"]);
        const auto checkIn = doc.FindMember("checkIn");
        if (checkIn == doc.MemberEnd() || !checkIn->value.IsObject() || !checkIn->value.HasMember("days"))
            return false;
        if (checkIn->value.HasMember("milestones"))
            takeActivities(checkIn->value["milestones"]);
        const int64_t today = integerOf(checkIn->value, "today");
        for (const auto& day : checkIn->value["days"].GetArray()) {
            if (!day.IsObject() || !day.HasMember("canClaim") || !day["canClaim"].IsBool() || !day["canClaim"].GetBool())
                continue;
            Seat::CheckInDay entry{static_cast<int32_t>(integerOf(day, "day")), textOf(day, "configurationToken"),
                                   integerOf(day, "day") != today};
            if (entry.day == today)
                seat.checkInDays.insert(seat.checkInDays.begin(), entry);
            else
                seat.checkInDays.push_back(entry);
        }
        return !seat.checkInDate.empty();
    }
    if (kind == Kind::AlchemyCraft && !request.acts) {
        if (!ok)
            return true;
        seat.alchemyDate = readable ? textOf(doc, "businessDate") : "";
        seat.alchemyUsed = static_cast<int32_t>(readable ? integerOf(doc, "used") : 0);
        return !seat.alchemyDate.empty();
    }
    if (kind == Kind::WalletExchange && !request.acts) {
        if (!ok)
            return true;
        seat.walletToken = readable ? textOf(doc, "configurationToken") : "";
        seat.walletRevision = readable ? integerOf(doc, "revision") : 0;
        return !seat.walletToken.empty();
    }
    if (kind == Kind::StageBattle && !request.acts) {
        // The start spends stamina and an attempt, which the books do not follow; the room is then
        // polled until it has simulated to the end, and the finish grants.
        seat.battleId = ok && readable ? textOf(doc, "roomId") : "";
        seat.battleReady = !seat.battleId.empty() && textOf(doc, "status") == "completed";
        return !ok || !seat.battleId.empty();
    }
    if (kind == Kind::ArenaChallenge && !request.acts) {
        Seat::Arena& arena = seat.arena;
        if (!ok) {
            arena = Seat::Arena(); // read the offer again
            return true;
        }
        if (!readable)
            return false;
        if (request.address == "arena.state") {
            arena.offerId = textOf(doc, "offerId");
            arena.opponents.clear();
            if (doc.HasMember("opponents") && doc["opponents"].IsArray())
                for (const auto& opponent : doc["opponents"].GetArray())
                    arena.opponents.push_back(integerOf(opponent, "characterId"));
            return !arena.offerId.empty();
        }
        arena.battleId = textOf(doc, "roomId");
        arena.ready = textOf(doc, "status") == "completed";
        return !arena.battleId.empty();
    }
    if (kind == Kind::MailClaim && !request.acts) {
        seat.mailOpened = ok;
        return !ok || readable;
    }
    if (kind == Kind::FriendAsk) {
        // Asking moves nothing the books follow; a refusal (asked already, their own state moved
        // on, or the target is oneself) reads the state again.
        seat.friendsRevision = ok && readable ? integerOf(doc, "revision", -1) : -1;
        return !ok || seat.friendsRevision >= 0;
    }
    if (!ok) {
        if (kind == Kind::ArenaChallenge)
            seat.arena = Seat::Arena();
        if (kind == Kind::StageBattle)
            seat.battleId.clear();
        if (kind == Kind::WalletExchange)
            seat.walletToken.clear();
        // The state the payload named moved on (a new day, say): read it again before the next one.
        if (kind == Kind::AlchemyCraft)
            seat.alchemyDate.clear();
        if (kind == Kind::CheckInClaim && !seat.checkInDays.empty())
            seat.checkInDate.clear();
        if (kind == Kind::ActivityClaim)
            seat.activitiesKnown = false;
        // The bag moved on from what the player saw: look at it again before selling.
        if (kind == Kind::ItemSell)
            seat.bags.clear();
        return true;
    }
    if (!info(kind).writes || !request.acts)
        return readable;
    if (!readable)
        return false;
    Holdings& held = seat.held;
    switch (kind) {
    case Kind::ShopPurchase: {
        const gamedata::ShopItem& row = prices.shopRows[pick % prices.shopRows.size()];
        held.coins -= row.coinPrice;
        held.diamonds -= row.diamondPrice;
        held.items[row.itemTemplateId] += row.quantity;
        return true;
    }
    case Kind::ItemUse:
        held.items[prices.coinPurse] -= 1;
        held.coins += prices.coinPurseAmount;
        return integerOf(doc, "usedItems") == 1;
    case Kind::PetFeed: held.items[prices.petPotion] -= 1; return integerOf(doc, "usedItems") == 1;
    case Kind::CheckInClaim: {
        if (seat.checkInDays.empty())
            return false; // a claim the server should have refused
        const Seat::CheckInDay day = seat.checkInDays.front();
        seat.checkInDays.erase(seat.checkInDays.begin());
        held.grant(prices.data->events.checkInDays[static_cast<size_t>(day.day - 1)]);
        if (day.makeup)
            held.diamonds -= prices.data->events.makeupDiamondCost;
        return true;
    }
    case Kind::ActivityClaim:
        if (seat.activities.empty())
            return false;
        held.grant(seat.activities.front().rewards);
        seat.activities.erase(seat.activities.begin());
        return true;
    case Kind::BallDraw: {
        const auto used = doc.FindMember("usedFreeSpin");
        if (used == doc.MemberEnd() || !used->value.IsBool() || !doc.HasMember("rewards") || !doc["rewards"].IsArray() ||
            !doc.HasMember("bonusRewards") || !doc["bonusRewards"].IsArray())
            return false;
        if (!used->value.GetBool())
            held.items[prices.ball->costItemTemplateId] -= prices.ball->singleCost;
        held.pets += static_cast<int64_t>(doc["rewards"].Size());
        for (const auto& pet : doc["rewards"].GetArray())
            seat.drawnPets[static_cast<int32_t>(integerOf(pet, "rankId"))].push_back(integerOf(pet, "instanceId"));
        for (const auto& bonus : doc["bonusRewards"].GetArray())
            held.items[static_cast<int32_t>(integerOf(bonus, "itemTemplateId"))] += integerOf(bonus, "quantity");
        return doc["rewards"].Size() == 1;
    }
    case Kind::AlchemyCraft:
        held.diamonds -= prices.data->alchemy.diamondCost;
        held.coins += integerOf(doc, "awardedCoin", -1);
        seat.alchemyUsed = static_cast<int32_t>(integerOf(doc, "used"));
        return integerOf(doc, "awardedCoin", -1) >= 0;
    case Kind::GuardianUpgrade:
        held.coins -= prices.guardianCoins(seat.guardianMaturity);
        held.items[prices.data->guardian.stepItemTemplateId] -= prices.guardianItems(seat.guardianMaturity);
        ++seat.guardianMaturity;
        return doc.HasMember("guardian") && integerOf(doc["guardian"], "maturity") == seat.guardianMaturity;
    case Kind::MailClaim:
        if (seat.nextMail >= seat.mails.size())
            return false; // a second claim of a mail the server should have refused
        held.grant(seat.mails[seat.nextMail++].rewards);
        seat.mailOpened = false;
        return true;
    case Kind::DuckHatch: {
        auto pair = std::find_if(seat.drawnPets.begin(), seat.drawnPets.end(),
                                 [](const auto& entry) { return entry.second.size() >= 2; });
        if (pair == seat.drawnPets.end() || !doc.HasMember("rewards") || !doc["rewards"].IsArray())
            return false;
        pair->second.erase(pair->second.begin(), pair->second.begin() + 2);
        held.pets -= 2;
        held.coins -= integerOf(doc, "coinCost", 0);
        for (const auto& card : doc["rewards"].GetArray())
            held.items[static_cast<int32_t>(integerOf(card, "templateId"))] += integerOf(card, "quantity");
        return integerOf(doc, "coinCost", -1) >= 0 && doc["rewards"].Size() > 0;
    }
    case Kind::ForgeCraft: {
        const auto used = doc.FindMember("usedFreeCraft");
        if (used == doc.MemberEnd() || !used->value.IsBool() || !doc.HasMember("rewards") || !doc["rewards"].IsArray())
            return false;
        if (!used->value.GetBool())
            held.items[prices.forge->itemTemplateId] -= prices.forge->singleCost;
        for (const auto& piece : doc["rewards"].GetArray())
            held.items[static_cast<int32_t>(integerOf(piece, "itemTemplateId"))] += 1;
        return doc["rewards"].Size() == 1;
    }
    case Kind::WalletExchange:
        held.wallet -= prices.data->wallet.minAmount;
        held.diamonds += integerOf(doc, "diamonds");
        seat.walletRevision = integerOf(doc, "revision", -1);
        return integerOf(doc, "diamonds") ==
            prices.data->wallet.minAmount / prices.data->wallet.vndUnit * prices.data->wallet.diamondUnit;
    case Kind::StageBattle: {
        seat.battleId.clear();
        const auto victory = doc.FindMember("victory");
        if (victory == doc.MemberEnd() || !victory->value.IsBool() || !doc.HasMember("rewards") ||
            !doc["rewards"].IsArray())
            return false;
        for (const auto& reward : doc["rewards"].GetArray())
            held.grant(rewardOf(reward));
        return victory->value.GetBool() || doc["rewards"].Empty();
    }
    case Kind::ArenaChallenge: {
        Seat::Arena& arena = seat.arena;
        if (!doc.HasMember("rewards") || !doc["rewards"].IsArray())
            return false;
        const auto& rewards = doc["rewards"];
        if (request.address == "arena.battle.choose") {
            // The three cards offered, and the one the server granted.
            arena.choosing.clear();
            const int64_t chosen = integerOf(doc, "selectedIndex", -1);
            if (chosen < 0 || chosen >= static_cast<int64_t>(rewards.Size()))
                return false;
            const auto& card = rewards[static_cast<rapidjson::SizeType>(chosen)];
            held.grant(rewardOf(card));
            return true;
        }
        for (const auto& reward : rewards.GetArray())
            held.grant(rewardOf(reward));
        const std::string outcome = textOf(doc, "outcome");
        arena.choosing = outcome == "Win" ? arena.battleId : "";
        arena.battleId.clear();
        arena.offerId.clear(); // the ranks may have moved: a new offer
        return outcome == "Win" || outcome == "Loss" || outcome == "Draw";
    }
    case Kind::ItemSell: {
        const gamedata::Item* item = prices.data->item(sold.templateId);
        if (!item || sold.quantity <= 0)
            return false;
        held.items[sold.templateId] -= sold.quantity;
        held.coins += item->sellPrice * sold.quantity;
        return integerOf(doc, "coinsEarned", -1) == item->sellPrice * sold.quantity;
    }
    case Kind::EquipmentUpgrade:
        held.coins -= prices.data->growth.upgradeCoinsPerLevel * seat.equipmentLevel;
        ++seat.equipmentLevel;
        return true;
    default: return true;
    }
}

} // namespace qarn::test::load
