// Refills of stamina and will bought with diamonds (a few a day, per players' day), and storage
// expansion of the pet storage or a bag, at the prices of growth.json.
#include "game/Character.h"
#include "game/ServerClock.h"
#include "handlers/Handler.h"

#include <algorithm>

namespace qarn::server {
namespace {

// Having no row means nothing was bought yet. The date is part of the key, so a new day starts at
// 0 without any counter being cleared.
int32_t purchasesToday(db::Transaction& tx, int64_t characterId, const std::string& resource,
                       const std::string& businessDate)
{
    return static_cast<int32_t>(tx.integer("SELECT count FROM resource_purchases WHERE character_id = ?1 AND"
                                           " resource = ?2 AND business_date = ?3",
                                           characterId, resource, businessDate)
                                    .value_or(0));
}

void purchase(Call& call, Answer& answer)
{
    const std::string resource = call.text("resource");
    const auto& rules = call.data().growth.resourcePurchases;
    // The resource name must be a key of the price rules, so an unknown name is refused before it
    // reaches the purchase table.
    const auto found = rules.find(resource);
    if (found == rules.end())
        throw Refusal(400, "INVALID_PAYLOAD");
    const gamedata::ResourcePurchase& price = found->second;
    // The count is of purchases already made: with a limit of 3, a count of 2 still lets the third
    // through and a count of 3 refuses. A limit of 0 refuses every purchase.
    if (purchasesToday(call.tx(), call.characterId(), resource, call.businessDate()) >= price.dailyLimit)
        throw Refusal(409, "RESOURCE_PURCHASE_LIMIT_REACHED");
    call.character().spendDiamonds(price.diamondCost);
    // Any configured resource other than Stamina is credited as will, so a further resource in the
    // price rules would need its own branch here.
    if (resource == "Stamina")
        call.character().addStamina(price.amount);
    else
        call.character().addWill(price.amount);
    // The first purchase of the day inserts a row with count 1, and later ones raise it. The
    // conflict columns must match the table's primary key.
    call.tx().exec("INSERT INTO resource_purchases (character_id, resource, business_date, count)"
                   " VALUES (?1, ?2, ?3, 1) ON CONFLICT (character_id, resource, business_date)"
                   " DO UPDATE SET count = count + 1",
                   call.characterId(), resource, call.businessDate());
    answer.reply.AddMember("success", true, answer.reply.GetAllocator());
    call.addCharacter(answer.reply);
}

int64_t expansionPrice(const gamedata::StorageRules& rules, int64_t slots, bool bag)
{
    // A bag's price steps up as soon as it passes the threshold (101 slots cost a step more than
    // 100), the price the bag's confirmation shows.
    const int64_t over = std::max<int64_t>(0, slots - rules.priceFromSlots);
    // Bags round a started step up, the pet storage rounds it down. With a threshold of 100 and 10
    // slots per expansion, 101 slots are 1 step for a bag and 0 for pets, while 110 slots are 1
    // step for both.
    const int64_t steps = bag ? (over + rules.slotsPerExpansion - 1) / rules.slotsPerExpansion
                              : over / rules.slotsPerExpansion;
    // The first step is charged even below the threshold. At 50 diamonds a step, the 101-slot bag
    // above costs 100 and the pet storage 50.
    return (steps + 1) * rules.diamondStep;
}

void expand(Call& call, Answer& answer)
{
    const std::string type = call.text("storageType");
    const gamedata::Growth& g = call.data().growth;
    // "pet" selects the column on the character; any other text is taken as a bag name, and
    // finding no such bag for this character is what refuses a wrong type.
    const bool pets = type == "pet";
    const gamedata::StorageRules& rules = pets ? g.petStorage : g.bagStorage;
    const auto slots = pets ? call.tx().integer("SELECT max_pet FROM characters WHERE id = ?1", call.characterId())
                            : call.tx().integer("SELECT max_slots FROM bags WHERE character_id = ?1 AND bag = ?2",
                                                call.characterId(), type);
    if (!slots)
        throw Refusal(400, "INVALID_STORAGE_TYPE");
    // The whole expansion has to fit: with a maximum of 200 and 10 slots each, 190 may still grow
    // and 191 may not.
    if (*slots + rules.slotsPerExpansion > rules.maxSlots)
        throw Refusal(409, "STORAGE_CAPACITY_LIMIT");
    // The price is taken from the size before the expansion, so this has to use the slots read
    // above, not the updated value.
    call.character().spendDiamonds(expansionPrice(rules, *slots, !pets));
    if (pets)
        call.tx().exec("UPDATE characters SET max_pet = max_pet + ?2 WHERE id = ?1", call.characterId(),
                       rules.slotsPerExpansion);
    else
        call.tx().exec("UPDATE bags SET max_slots = max_slots + ?3 WHERE character_id = ?1 AND bag = ?2",
                       call.characterId(), type, rules.slotsPerExpansion);
    answer.reply.AddMember("success", true, answer.reply.GetAllocator());
    call.addCharacter(answer.reply);
}

// The refill prices and today's purchases, written into the character object itself.
void writePurchases(ProfileContext& c, JsonValue& out, JsonAllocator& a)
{
    // Members can only be added to an object. One that already exists is kept, since SetObject
    // would drop the fields it holds.
    if (!out.IsObject())
        out.SetObject();
    // This must name the same day that purchase stores, or the profile would show a different
    // count from the one the limit is checked against.
    const std::string today = ServerClock::businessDate(c.nowMs);
    for (const char* resource : {"Stamina", "Will"}) {
        const auto found = c.data.growth.resourcePurchases.find(resource);
        const gamedata::ResourcePurchase& price = found->second;
        const bool stamina = resource[0] == 'S';
        const int32_t used = purchasesToday(c.tx, c.characterId, resource, today);
        // StringRef keeps a pointer instead of copying the key, which works because both names are
        // string literals.
        out.AddMember(rapidjson::StringRef(stamina ? "staminaPurchasesUsed" : "willPurchasesUsed"), used, a);
        out.AddMember(rapidjson::StringRef(stamina ? "staminaPurchaseLimit" : "willPurchaseLimit"), price.dailyLimit,
                      a);
        out.AddMember(rapidjson::StringRef(stamina ? "staminaPurchaseDiamondCost" : "willPurchaseDiamondCost"),
                      price.diamondCost, a);
        out.AddMember(rapidjson::StringRef(stamina ? "staminaPurchaseAmount" : "willPurchaseAmount"), price.amount, a);
    }
}

} // namespace

// The composite key allows one row per character, resource and day, which both the lookup and the
// upsert in purchase depend on.
void registerResourceArea(Registry& registry)
{
    registry.migration("resources.1-daily-purchases", [](db::Transaction& tx) {
        tx.script("CREATE TABLE resource_purchases ("
                  " character_id INTEGER NOT NULL REFERENCES characters(id),"
                  " resource TEXT NOT NULL,"
                  " business_date TEXT NOT NULL,"
                  " count INTEGER NOT NULL,"
                  " PRIMARY KEY (character_id, resource, business_date)) WITHOUT ROWID");
    });
    registry.address({"character.resource.purchase", Access::Character, Mode::Write, purchase});
    registry.address({"storage.expand", Access::Character, Mode::Write, expand});
    registry.profileSection("#resourcePurchases", writePurchases);
}

} // namespace qarn::server
