#pragma once
// The development game data set (content/gamedata/*.json): ranks, elements, skills, pet templates,
// items (props, equipment, gems, treasures, fragments), equipment sets, adventure chapters, shops,
// event calendars and the starting profile. Read and checked as a whole by the stand-in at start
// and by the content tools, so ids and names agree everywhere. A file that breaks a rule is refused
// with "<file>: <key path>: <what is wrong>".
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qarn::gamedata {

class DataError : public std::runtime_error {
public:
    DataError(const std::string& file, const std::string& key, const std::string& problem)
        : std::runtime_error(file + ": " + key + ": " + problem)
        , _file(file)
        , _key(key)
    {
    }
    const std::string& file() const { return _file; }
    const std::string& key() const { return _key; }

private:
    std::string _file;
    std::string _key;
};

// Stat ids of the flat option texts ("1,120;2,30"); 101..105 in the percent texts.
enum Stat : int32_t { kHp = 1, kAttack = 2, kPhysicalDefense = 3, kMagicDefense = 4, kSpeed = 5 };

struct Stats {
    int64_t hp = 0;
    int64_t attack = 0;
    int64_t physicalDefense = 0;
    int64_t magicDefense = 0;
    int64_t speed = 0;
};

struct Rank {
    int32_t rankId = 0; // 1..7
    std::string rank; // "D" .. "SSS"
};

struct Element {
    int32_t classId = 0; // 1..4
    std::string name;
    int32_t strongAgainst = 0; // classId this element deals bonus damage to
    int32_t damageBonusPercent = 0;
};

struct Skill {
    int32_t skillId = 0;
    std::string name;
    std::string detail;
    int32_t rankId = 0;
    int32_t categoryId = 0; // 1 special, 2 active, 3 passive, 4 support
    int32_t poolId = 0;
    int32_t damagePercent = 0; // of the user's attack; 0 for skills that deal none
};

struct PetTemplate {
    int32_t petTemplateId = 0;
    std::string name;
    std::string nameEnglish;
    int32_t rankId = 0;
    int32_t classId = 0;
    int32_t armatureId = 0;
    std::string rig; // file stem of "/assets/pets/<rig>.pet.bin"
    double animationSpeed = 1.25;
    int32_t effectAppear = 0;
    int32_t specialSkillSound = 0;
    int32_t dieSound = 0;
    std::string quote;
    Stats stats; // at level 1
    Stats growth; // added per level above 1
    std::vector<int32_t> activeSkillIds; // <= 3
    std::vector<int32_t> passiveSkillIds; // <= 5
    int32_t fragmentTemplateId = 0; // 0: no fragments
    int32_t fragmentsToSummon = 0;

    std::string assetUrl() const { return "/assets/pets/" + rig + ".pet.bin"; }
    std::string iconPath() const { return "/assets/icons/" + std::to_string(petTemplateId) + ".bin"; }
};

// What using a props item does.
struct ItemUse {
    std::string kind; // "stamina", "will", "coins", "diamonds", "petExp", "choice", "immunity" (seconds)
    int64_t amount = 0;
    std::vector<int32_t> choices; // item templates offered by a "choice" item
};

// A treasure's percent bonus: stat 101..105, hundredths of a percent, the star level it opens at.
struct PercentOption {
    int32_t stat = 0;
    int32_t basisPoints = 0;
    int32_t openLevel = 0;
};

struct Item {
    int32_t templateId = 0;
    int32_t itemType = 0; // 1 equipment, 2 props, 6 treasure, 7 pet fragment, 8 equipment fragment,
        // 9 treasure fragment, 10 gem
    std::string bag; // inventory bag type text
    std::string name;
    std::string detail;
    int32_t rankId = 0;
    int32_t iconId = 0;
    int32_t sellPrice = 0;
    bool stackable = true;
    int32_t maxStack = 9999;
    std::optional<ItemUse> use;
    // Equipment and treasures.
    int32_t equipSlot = 0; // 1..4 equipment, 5..6 treasure
    int32_t levelNeed = 0;
    Stats baseStats;
    Stats statsPerLevel;
    int32_t setKey = 0;
    std::vector<PercentOption> percentOptions; // treasures
    // Gems.
    int32_t gemStat = 0;
    int32_t gemLevel = 0;
    int64_t gemValue = 0;
    int64_t socketDiamonds = 0; // a gem's price in diamonds for socketing it
    // Fragments: what they compose into, and how many it takes.
    int32_t composesInto = 0;
    int32_t composeQuantity = 0;
};

struct EquipmentSetBonus {
    int32_t requiredPieces = 0;
    Stats stats;
};

struct EquipmentSet {
    int32_t setKey = 0;
    int32_t rankId = 0;
    std::string name;
    std::vector<int32_t> members;
    std::vector<EquipmentSetBonus> bonuses;
};

struct Reward {
    std::string rewardType; // "Coin", "Diamond", "Exp", "Stamina", "Will", "Item", "Pet"
    int32_t templateId = 0; // for "Item" and "Pet"
    int64_t quantity = 0;
};

struct StageMob {
    int32_t petTemplateId = 0;
    int32_t level = 1;
};

struct StageMode {
    int32_t stageModeId = 0;
    std::string mode; // "easy", "normal", "hard"
    int32_t staminaCost = 0;
    int64_t recommendedPower = 0;
    int32_t sortOrder = 0;
    std::vector<StageMob> mobs;
    std::vector<Reward> clearRewards;
    std::vector<Reward> firstClearRewards;
};

struct Stage {
    int32_t stageId = 0;
    std::string stageName;
    std::string stageType; // "regular" or "boss"
    int32_t stageOrder = 0;
    bool isElite = false;
    int32_t starMax = 3;
    std::vector<StageMode> modes;
};

struct StarReward {
    int32_t id = 0;
    int32_t starsRequired = 0;
    std::vector<Reward> rewards;
};

struct AdventureMap {
    int32_t mapId = 0;
    int32_t chapter = 0;
    std::string mapName;
    std::string mapBoss;
    int32_t mapLevelUnlock = 1;
    bool isEnabled = true; // a disabled map is shown locked and answers nothing
    std::vector<Stage> stages;
    std::vector<StarReward> starRewards;

    int32_t starMax() const;
};

struct ShopItem {
    int32_t id = 0;
    int32_t itemTemplateId = 0;
    int32_t quantity = 1;
    std::string category; // "props", "equipment", "treasure", "pet"
    int64_t coinPrice = 0;
    int64_t diamondPrice = 0;
    int64_t clanCoinPrice = 0;
    int64_t arenaCoinPrice = 0;
    int64_t warlordCoinPrice = 0;
    int32_t characterLevelRequired = 0;
    int32_t clanLevelRequired = 0;
    int32_t dailyLimit = 0; // 0: no limit
    int32_t sortOrder = 0;
};

struct Shop {
    int32_t id = 0;
    std::string code;
    std::string name;
    std::string description;
    int32_t characterLevel = 0;
    int32_t vipLevel = 0;
    std::vector<ShopItem> items;
};

// One entry of a draw: a template and its weight (0 leaves it out of the draw for now).
struct DrawEntry {
    int32_t templateId = 0;
    int32_t weight = 0;
    int32_t rankId = 0; // the template's rank, for the pity rules
};

// One tier of the equipment forge (forge.json): what a craft costs, the pieces it draws from, and
// the pity rule that guarantees a rank after a run without it.
struct ForgeTier {
    std::string machineId; // "basic", "advanced", "super"
    int32_t itemTemplateId = 0; // the material paid; 0: paid in diamonds
    int32_t singleCost = 0;
    int32_t tenCost = 0;
    bool allowsTen = true;
    int32_t pityCount = 0; // 0: no pity
    int32_t pityMinRankId = 0;
    int64_t freeIntervalSeconds = 0; // 0: no free craft
    int32_t firstFreeMinRankId = 0; // the first free craft draws at least this rank; 0: no bonus
    std::vector<DrawEntry> pool; // equipment templates
};

// One machine of the ball machine (ballmachine.json): a pet draw with its price, pity and the bonus
// items every draw adds.
struct BallMachine {
    std::string machineId; // "basic", "premium", "legend"
    std::string currency; // "Coin", "Diamond" or "Item" (tickets of `costItemTemplateId`)
    int32_t costItemTemplateId = 0;
    int64_t singleCost = 0;
    int64_t tenCost = 0; // 0 when `allowsTen` is false
    bool allowsTen = true;
    int32_t pityCount = 0; // 0: no pity
    int32_t pityMinRankId = 0;
    int64_t freeIntervalSeconds = 0; // 0: no free draw
    int32_t firstDrawMinRankId = 0; // the first draw ever draws at least this rank; 0: no bonus
    std::vector<DrawEntry> pool; // pet templates
    std::vector<Reward> bonusPerDraw; // items
    std::string bonusImage; // the picture the reveal shows for the bonus items ("img" + number)
};

// One dated entry of the event calendar ("YYYY-MM-DD" business dates, both days included).
struct CalendarEvent {
    std::string key;
    std::string kind;
    std::string name;
    std::string startDate;
    std::string endDate;
};

struct TimedActivity {
    std::string activityId;
    std::string kind; // "time_window" or "online_daily"
    std::string name;
    std::string description;
    int32_t startMinute = -1;
    int32_t endMinute = -1;
    int64_t requiredSeconds = 0;
    std::vector<Reward> rewards;
};

// A reward earned at a count: check-in days of the month, a VIP level.
struct CountMilestone {
    int32_t count = 0;
    std::vector<Reward> rewards;
};

// An event gift paid for by recharged diamonds: once ("recharge_first"), per players' day
// ("recharge_daily") or per week starting on Monday ("recharge_weekly").
struct EventGift {
    std::string activityId; // "recharge:..."
    std::string kind; // recharge_ or spend_ first, daily, weekly, event or consecutive
    std::string name;
    std::string description;
    int64_t requiredDiamonds = 0; // for recharge_consecutive: on each of the days
    int32_t requiredDays = 0; // recharge_consecutive only
    std::string eventKey; // the calendar event of the _event kinds
    std::vector<Reward> rewards;
};

// What the collection event asks: pets of a rank ("PetRank") or items of a template in the bags
// ("BagItem").
struct CollectionRequirement {
    std::string conditionType;
    int32_t rankId = 0;
    int32_t templateId = 0;
    int32_t count = 1;
    std::string name;
    std::string iconPath;
};

struct CollectionMilestone {
    std::string id;
    std::string title;
    std::string description;
    int32_t sortOrder = 0;
    std::vector<CollectionRequirement> requirements;
    std::vector<Reward> rewards; // mailed once the requirements are met
};

struct CollectionEventRules {
    std::string description;
    std::string mailSubject;
    std::string mailContent;
    std::vector<CollectionMilestone> milestones;
};

struct MembershipRow {
    int32_t level = 0;
    std::vector<Reward> rewards;
};

// The monthly card (days of daily rewards, stacked up to maxDays) or the growth plan (bought once,
// rows claimed at character levels).
struct MembershipOffer {
    std::string name;
    int64_t price = 0; // diamonds
    int32_t days = 0;
    int32_t maxDays = 0;
    int32_t requiredVip = 0;
    int32_t purchaseLevelLimit = 0; // 0: any level
    std::vector<Reward> dailyRewards;
    std::vector<MembershipRow> rows;
};

struct Events {
    std::vector<CalendarEvent> calendar;
    std::vector<TimedActivity> dailyActivities;
    std::vector<std::vector<Reward>> checkInDays; // index 0 is day 1
    std::vector<int32_t> sevenDayPetChoices;
    std::vector<std::vector<Reward>> sevenDayRewards; // exactly 7 days
    int32_t sevenDayEventDays = 10; // from the character's first day
    int64_t makeupDiamondCost = 50;
    int32_t makeupDailyLimit = 5;
    std::vector<CountMilestone> checkInMilestones; // by claimed days of the month
    std::vector<CountMilestone> vipMilestones; // by VIP level
    std::vector<EventGift> eventGifts;
    CollectionEventRules collectionEvent; // runs while the calendar's "collection_event" does
    MembershipOffer monthlyCard;
    MembershipOffer growthPlan;
    std::vector<std::vector<Reward>> sevenDayLoginRewards; // exactly 7 days
};

struct StartingPet {
    int32_t petTemplateId = 0;
    int32_t level = 1;
};

struct StartingItem {
    int32_t templateId = 0;
    int32_t quantity = 1;
};

// The profile a new character starts with.
struct StartingProfile {
    int32_t level = 1;
    int64_t coins = 0;
    int64_t diamonds = 0;
    int32_t stamina = 0;
    int32_t staminaMax = 0;
    int32_t will = 0;
    int32_t willMax = 0;
    int32_t maxPet = 50;
    int32_t battleSlots = 1;
    std::vector<StartingPet> pets; // everyone gets these, in this order
    std::vector<int32_t> choosePetFrom; // one more, picked per account
    std::vector<StartingItem> items;
    std::vector<int32_t> equipment; // pieces worn by the first pet
    std::map<std::string, int32_t> bagSlots; // bag type -> slots
};

// What a skill does in a battle beyond its damage (battle.json).
struct BattleSkillEffect {
    int32_t skillId = 0;
    int32_t hits = 1; // an attack sequence of this many blows, each taking its share of the damage
    int32_t shieldPercent = 0; // a shield at half HP that takes this share of every blow
    int32_t shieldTurns = 0;
    int32_t reflectPercent = 0; // of the damage taken, dealt back to the attacker
    int32_t dodgePermille = 0;
    int32_t physicalDefensePercent = 0;
    int32_t magicDefensePercent = 0;
    int32_t speedPercent = 0;
};

// A floor of the tower whose reaching the rewards panel shows, with what it gives.
struct TrialTowerMilestone {
    int32_t floor = 0;
    std::vector<Reward> rewards;
};

// The trial tower's floors as battles: who defends a floor and what clearing it gives.
struct TrialTowerRules {
    int32_t maxFloor = 170;
    std::vector<int32_t> mobPets; // templates taken in turn, floor by floor
    int32_t mobLevelPerFloor = 1;
    int32_t floorsPerExtraMob = 10;
    int32_t maxMobs = 3;
    std::vector<Reward> floorRewards; // per floor, quantities times the floor
    int32_t mysteryEveryFloors = 5; // clearing such a floor opens a mystery battle
    int32_t mysteryMobLevelBonus = 5;
    int32_t mysteryLifetimeSeconds = 86400;
    std::vector<Reward> mysteryRewards;
    std::vector<TrialTowerMilestone> milestones; // by rising floor
};

// The battle simulation's rules (battle.json).
struct BattleRules {
    int32_t maxRounds = 20;
    int32_t critPermille = 150;
    int32_t critDamagePercent = 150;
    int32_t dodgeBasePermille = 60;
    int32_t dodgePerSpeedPermille = 2; // for each point of speed the target has over the attacker
    int32_t dodgeMaxPermille = 300;
    int32_t energyPerAction = 34;
    int32_t energyWhenHit = 12;
    int32_t normalSkillPermille = 400;
    int32_t specialDamagePerStarPercent = 10;
    int32_t autoSpecialStars = 3; // a special nobody plays the minigame for
    int32_t supportSkillId = 0; // what a waiting ally casts on the fighting one
    std::string supportSkillName;
    int32_t supportTriggerHpPercent = 35;
    int32_t supportHealPercent = 15;
    int32_t pollsUntilCompleted = 2; // reads of a new room before it shows as simulated
    std::map<int32_t, BattleSkillEffect> skillEffects;
    TrialTowerRules trialTower;
};

// One computer-controlled arena entrant (ids -1 to -20).
struct ArenaBot {
    int64_t id = 0;
    std::string name;
    std::string gender;
    int32_t level = 1;
    std::vector<StageMob> pets;
};

// The arena (arena.json).
struct ArenaRules {
    int32_t levelRequired = 12;
    int32_t honorPerPeriod = 10;
    int32_t periodSeconds = 300;
    int32_t honorCap = 5000;
    int32_t opponentsOffered = 8;
    int32_t reportsKept = 30;
    int32_t chestsPerDay = 3;
    std::vector<ArenaBot> bots; // ranked first to last at the start
    std::vector<std::vector<Reward>> chestRewards; // one list per podium rank 1..3
    std::vector<Reward> winRewards;
    std::vector<Reward> lossRewards;
    std::vector<Reward> choiceRewards; // the cards offered after a win come from here
};

// The account wallet and its bank-transfer top-ups (wallet.json).
struct WalletBank {
    std::string key;
    std::string name;
    std::string receiver;
    std::string holder;
    bool available = true;
};

struct WalletPackage {
    int32_t id = 0;
    int64_t amountVnd = 0;
    int64_t diamonds = 0;
};

struct WalletRules {
    int64_t vndUnit = 1000;
    int64_t diamondUnit = 10;
    int64_t minAmount = 10000;
    int64_t maxAmount = 10000000;
    bool enabled = true;
    std::vector<int64_t> orderAmounts;
    int32_t orderSeconds = 900;
    int32_t bonusPercent = 0;
    std::string qrBaseUrl;
    std::vector<WalletBank> banks;
    std::vector<WalletPackage> packages;
    // The recharged diamonds each VIP level from 1 on requires, never falling.
    std::vector<int64_t> vipLadder;
};

// Friends (social.json): limits and the gifts that can be sent.
struct FriendGift {
    int32_t templateId = 0;
    std::string kind; // "flower" (any number, adds intimacy) or "will" (one a day, claimed as will)
    int32_t maxQuantity = 1;
};

struct FriendsRules {
    int32_t maxFriends = 50;
    int32_t maxRequests = 100;
    int32_t maxBlocked = 200;
    int32_t searchResults = 20;
    int32_t reportsKept = 20;
    std::vector<FriendGift> gifts;
};

// The world chat's moderation (chat.json): the words refused, the warnings before a mute, its
// length and the least time between two lines of one character.
struct ChatRules {
    int32_t sendIntervalSeconds = 5;
    int32_t warningsBeforeMute = 3;
    int32_t muteSeconds = 300;
    std::vector<std::string> profanity; // lower case
};

// A quest of the quest dialog: daily ones start again every players' day, "once" ones never. Its
// progress is a counter: a daily count that the areas add to ("alchemy.craft", ...), or for "once"
// quests the character's "level" or number of "pets".
struct QuestTemplate {
    std::string key;
    std::string kind; // "daily" or "once"
    std::string name;
    std::string description;
    int32_t iconId = 0;
    std::string action; // what the lobby opens; daily quests only
    std::string actionParamsJson; // a JSON object in text
    std::string counter;
    int64_t target = 1;
    std::vector<Reward> rewards;
};

struct AlchemyMultiplier {
    double multiplier = 1.0;
    int64_t weight = 0;
};

// Alchemy: diamonds for coins a few times a day, the coins multiplied by a drawn factor.
struct AlchemyRules {
    int32_t dailyLimit = 5;
    int32_t dailyLimitPerVip = 0;
    int32_t diamondCost = 20;
    int64_t baseCoin = 5000;
    int64_t coinPerLevel = 0;
    std::vector<AlchemyMultiplier> multipliers;
};

struct GiftCode {
    std::string code; // upper-case, as players type it after trimming
    bool enabled = true;
    std::string startDate;
    std::string endDate;
    std::string subject;
    std::string content;
    std::vector<Reward> rewards;
};

struct MailRules {
    int32_t maxMail = 100;
    int32_t expiryDays = 30;
    std::string sender;
    std::string welcomeSubject;
    std::string welcomeContent;
    std::vector<Reward> welcomeRewards;
    std::vector<GiftCode> giftCodes;

    const GiftCode* giftCode(const std::string& code) const;
};

// A pet's growth, its equipment's upgrades and the prices of resets, refills and storage
// (growth.json).
struct ItemCost {
    int32_t templateId = 0;
    int32_t quantity = 0;
};

// One step of a growth path (ascension, star, breakthrough, title): what it asks and what it costs.
struct GrowthStep {
    int32_t level = 0; // the level the step reaches
    std::string name; // titles
    int32_t minRankId = 1;
    int32_t requiredPetLevel = 0;
    int32_t requiredAscensionLevel = 0;
    int32_t requiredStarLevel = 0;
    int32_t requiredTitleLevel = 0;
    int64_t coins = 0;
    std::vector<ItemCost> items;
    int32_t duplicatePets = 0; // stars: pets of the same template given up
    int32_t duplicatePetLevel = 1;
    int32_t percent = 0; // ascension: on the growth per level; stars and titles: on every stat
    std::string stat; // breakthrough: "hp", "attack", "physicalDefense", "magicDefense" or "speed"
    int64_t statBonus = 0; // breakthrough: the flat bonus this level adds
};

struct Fate {
    int32_t fateId = 0;
    int32_t petTemplateId = 0;
    std::string name;
    std::string description;
    std::string stat; // "HP", "Cong", "VatThu", "MaThu" or "TocDo"
    int32_t valuePercent = 0;
    std::vector<int32_t> requiredPetTemplateIds; // pets the character must have collected
    std::vector<int32_t> requiredItemTemplateIds; // pieces the pet must wear in slots 1..6
    int64_t coinCost = 0;
};

struct MaterialExp {
    int32_t templateId = 0;
    int64_t exp = 0;
};

struct EnchantRules {
    int32_t maxLevel = 0;
    int64_t expPerLevel = 0; // level n needs expPerLevel * (n + 1)
    int64_t coinPerExp = 0;
    int64_t expPerInstantDiamond = 1;
    int64_t pieceExp = 0; // a whole piece given as material
    std::vector<MaterialExp> materials;
    std::vector<int32_t> activationLevels; // levels that need a copy of the piece to go on
    int32_t equipmentLevelPerLevel = 0;
    int32_t statPercentPerLevel = 0;
};

struct GemSocketRules {
    std::vector<int32_t> requiredLevels; // one per socket
    int32_t minRankId = 1;
    int64_t unsocketDiamonds = 0;
    std::map<int32_t, std::vector<int32_t>> allowedStats; // by equipment slot
};

struct TreasureEnhanceRules {
    int32_t maxLevel = 0;
    int64_t expPerLevel = 0; // level n needs expPerLevel * n
    int64_t coinPerExp = 0;
    std::vector<MaterialExp> materials;
    int64_t treasureExp = 0; // a whole treasure given as material, per its level
};

struct TreasureTrainingRules {
    int32_t maxLevel = 0;
    int64_t expPerLevel = 0; // level n needs expPerLevel * (n + 1)
    int32_t materialTemplateId = 0;
    int32_t materialPerAttempt = 0;
    int64_t coinPerAttempt = 0;
    int64_t expPerAttempt = 0;
    int32_t maxAttempts = 1;
    int32_t copyFromLevel = 0; // levelling up to this level or above gives up a copy
    int32_t statPercentPerLevel = 0;
};

struct ResourcePurchase {
    std::string resource; // "Stamina" or "Will"
    int64_t diamondCost = 0;
    int32_t amount = 0;
    int32_t dailyLimit = 0;
};

struct StorageRules {
    int32_t slotsPerExpansion = 0;
    int32_t maxSlots = 0;
    int64_t diamondStep = 0; // price: ((max(0, slots - priceFromSlots) / slotsPerExpansion) + 1) * diamondStep
    int32_t priceFromSlots = 0;
};

struct Growth {
    int32_t petMaxLevel = 100;
    std::vector<GrowthStep> ascension; // index n holds the step to level n + 1
    std::vector<GrowthStep> stars;
    std::vector<GrowthStep> breakthrough;
    std::vector<GrowthStep> titles;
    std::vector<Fate> fates;
    int32_t sweepVipLevel = 0;
    int32_t sweepMaxSteps = 1;
    int64_t upgradeCoinsPerLevel = 0;
    EnchantRules enchant;
    GemSocketRules gemSockets;
    TreasureEnhanceRules treasureEnhance;
    TreasureTrainingRules treasureTraining;
    std::map<std::string, int64_t> resetDiamonds; // "pet", "equipment", "treasure"
    std::map<std::string, ResourcePurchase> resourcePurchases; // by resource
    StorageRules petStorage;
    StorageRules bagStorage;

    // The fates of a pet template, and one by id.
    std::vector<const Fate*> fatesOf(int32_t petTemplateId) const;
    const Fate* fate(int32_t fateId) const;
};

// The duck incubator (duckincubator.json): the card a pet of each rank hatches into, and the
// fuse that turns cards of one rank into the next rank's card.
struct DuckRank {
    int32_t rankId = 0;
    int32_t cardTemplateId = 0;
    int64_t hatchCoinCost = 0;
    int64_t fuseCoinCost = 0;
};
struct DuckIncubatorRules {
    int32_t fuseMaterialQuantity = 6;
    std::map<int32_t, DuckRank> ranks; // by rank id
};

// The guardian (guardian.json): maturity 1..170 in five stages, the price of one step, the stats it
// adds, and the five personality rows with their prices.
struct GuardianRules {
    int32_t templateId = 1001;
    std::vector<int32_t> stageStarts; // the first maturity of stages 1..5
    int64_t stepCoinBase = 0;
    int64_t stepCoinPerLevel = 0;
    int32_t stepItemTemplateId = 0;
    int64_t stepItemQuantity = 0;
    int32_t stepItemFromMaturity = 1; // the first maturity whose step takes the item
    int64_t stepStarsPerLevel = 0; // adventure stars held that the step from maturity m needs: this x (m - 1)
    Stats statsAtStart;
    Stats statsPerLevel;
    std::vector<int32_t> personalityCaps; // highest personality level each stage 1..5 opens
    int32_t personalitySuccessRate = 0;
    int32_t personalityFailBonus = 0;
    int32_t addPointsMin = 0;
    int32_t addPointsMax = 0;
    int64_t pointsPerLevel = 0;
    int64_t bonusPerLevel = 0;
    int64_t addCoin = 0;
    int64_t addStarStones = 0;
    int64_t addHeartGems = 0;
    int64_t breakCoin = 0;
    int64_t breakStarStones = 0;
    int64_t breakHeartGems = 0;
    int32_t starStoneTemplateId = 0;
    int32_t heartGemTemplateId = 0;
};

// One computer-controlled robbery opponent (robbery.json); it always holds the fragment asked for.
struct RobberyNpc {
    int64_t id = 0;
    std::string name;
    int32_t level = 1;
    int32_t fragmentPermille = 0; // the chance that a won attempt takes the fragment
    std::vector<StageMob> pets;
};

// Treasure robbery (robbery.json): the will an attempt costs, how long an offer of opponents
// stands, the players' hours in which players cannot be robbed, what an attempt earns, and the
// reward cards after a won single robbery.
struct RobberyRules {
    int32_t willCost = 2;
    int32_t offerSeconds = 600;
    int32_t closedFromHour = 0;
    int32_t closedToHour = 10;
    int32_t tenTimesVipLevel = 7;
    int32_t playerFragmentPermille = 0;
    int64_t winExperience = 0;
    int64_t winCoins = 0;
    int64_t lossExperience = 0;
    int64_t lossCoins = 0;
    std::vector<RobberyNpc> npcs; // at least five, ids 9000000001 on
    std::vector<Reward> choiceRewards;
};

struct GameData {
    std::map<int32_t, Rank> ranks;
    std::map<int32_t, Element> elements;
    std::map<int32_t, Skill> skills;
    std::map<int32_t, PetTemplate> pets;
    std::map<int32_t, Item> items;
    std::map<int32_t, EquipmentSet> equipmentSets;
    std::map<int32_t, AdventureMap> maps;
    std::map<std::string, Shop> shops; // by code
    std::map<std::string, ForgeTier> forge; // by machine id
    std::map<std::string, BallMachine> ballMachines; // by machine id
    Events events;
    StartingProfile start;
    BattleRules battle;
    ArenaRules arena;
    WalletRules wallet;
    FriendsRules friends;
    ChatRules chat;
    std::vector<QuestTemplate> quests;
    AlchemyRules alchemy;
    MailRules mail;
    Growth growth;
    DuckIncubatorRules duckIncubator;
    GuardianRules guardian;
    RobberyRules robbery;

    const PetTemplate* pet(int32_t id) const;
    const Item* item(int32_t id) const;
    const Skill* skill(int32_t id) const;
    const Shop* shop(const std::string& code) const;
    const AdventureMap* map(int32_t mapId) const;
    std::string rankLetter(int32_t rankId) const;
    // The stage with this id in any map, and its map.
    const Stage* stage(int32_t stageId, const AdventureMap** map = nullptr) const;
};

// Reads and checks every file of the folder; throws DataError naming the file and the key.
GameData loadGameData(const std::string& folder);

// The development data set: $QARN_GAMEDATA when set, else the first "content/gamedata" holding
// start.json in the working folder, the program's folder, or a folder above either. Empty when none.
std::string findGameDataFolder();

// The bag an item type goes to, as the data set names them.
std::string bagForItemType(int32_t itemType);

} // namespace qarn::gamedata
