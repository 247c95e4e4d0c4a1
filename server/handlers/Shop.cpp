// Shops (lobby, clan, arena): the catalogue of a shop from the data set with the character's purses
// and today's purchases, and buying a row (one price in one currency, daily limits per players'
// day).
#include "game/Character.h"
#include "handlers/Handler.h"

#include <algorithm>
#include <limits>
#include <map>

namespace qarn::server {
namespace {

using gamedata::Shop;
using gamedata::ShopItem;

// The most one purchase may buy; the client's chooser offers up to this many of an unlimited row.
constexpr int32_t kMaxQuantity = 9999;

// The amount is for one unit of a shop row, and a unit may itself hold several items.
struct Price {
    Currency currency;
    int64_t amount;
};

// The first positive price wins, in the order tested here, so a row with 500 coins and 10 diamonds
// costs 500 coins. A row with none of the first four prices is charged in WarlordCoin, whatever
// that amount is.
Price priceOf(const ShopItem& row)
{
    if (row.coinPrice > 0)
        return {Currency::Coins, row.coinPrice};
    if (row.diamondPrice > 0)
        return {Currency::Diamonds, row.diamondPrice};
    if (row.clanCoinPrice > 0)
        return {Currency::ClanCoin, row.clanCoinPrice};
    if (row.arenaCoinPrice > 0)
        return {Currency::ArenaCoin, row.arenaCoinPrice};
    return {Currency::WarlordCoin, row.warlordCoinPrice};
}

// Shared by the state and purchase handlers, so an unknown shop code gets the same refusal from
// both.
const Shop& shopOf(Call& call)
{
    const Shop* shop = call.data().shop(call.text("shopCode"));
    if (!shop)
        throw Refusal(404, "NOT_FOUND");
    return *shop;
}

// The stored figure is in the units shopPurchase counts, which for VIP packs are the packs'
// contents, not the number of purchases.
int32_t purchasedToday(Call& call, int32_t rowId)
{
    return static_cast<int32_t>(call.tx()
                                    .integer("SELECT quantity FROM shop_purchases WHERE character_id = ?1 AND"
                                             " shop_item_id = ?2 AND business_date = ?3",
                                             call.characterId(), rowId, call.businessDate())
                                    .value_or(0));
}

void addShopText(JsonValue& o, const char* key, const std::string& value, JsonAllocator& a)
{
    // The key is kept as a pointer, so callers must pass text that outlives the reply, such as a
    // literal. The value is copied into the reply's allocator.
    o.AddMember(rapidjson::StringRef(key), JsonValue(value.c_str(), static_cast<rapidjson::SizeType>(value.size()), a),
                a);
}

// The set a piece belongs to, as the preview shows it: its members and the bonuses of worn pieces.
void writeEquipmentSet(Call& call, int32_t setKey, JsonValue& preview, JsonAllocator& a)
{
    auto found = call.data().equipmentSets.find(setKey);
    // With an unknown set key the preview goes out without an equipmentSet member.
    if (found == call.data().equipmentSets.end())
        return;
    const gamedata::EquipmentSet& set = found->second;
    JsonValue out(rapidjson::kObjectType);
    out.AddMember("setKey", set.setKey, a);
    out.AddMember("rankId", set.rankId, a);
    addShopText(out, "name", set.name, a);
    JsonValue members(rapidjson::kArrayType);
    for (int32_t templateId : set.members) {
        const gamedata::Item* piece = call.data().item(templateId);
        JsonValue m(rapidjson::kObjectType);
        m.AddMember("templateId", templateId, a);
        m.AddMember("iconId", piece->iconId, a);
        m.AddMember("equipSlot", piece->equipSlot, a);
        addShopText(m, "name", piece->name, a);
        members.PushBack(m, a);
    }
    out.AddMember("members", members, a);
    JsonValue bonuses(rapidjson::kArrayType);
    for (const gamedata::EquipmentSetBonus& bonus : set.bonuses) {
        JsonValue b(rapidjson::kObjectType);
        b.AddMember("requiredPieces", bonus.requiredPieces, a);
        b.AddMember("hp", bonus.stats.hp, a);
        b.AddMember("attack", bonus.stats.attack, a);
        b.AddMember("physicalDefense", bonus.stats.physicalDefense, a);
        b.AddMember("magicDefense", bonus.stats.magicDefense, a);
        b.AddMember("speed", bonus.stats.speed, a);
        bonuses.PushBack(b, a);
    }
    out.AddMember("bonuses", bonuses, a);
    preview.AddMember("equipmentSet", out, a);
}

// A whole pet: a pet row whose template is a pet's, not an item's.
const gamedata::PetTemplate* wholePetOf(Call& call, const ShopItem& row)
{
    // The category alone does not decide: a pet row whose template is found among the items is
    // sold as an ordinary item, and this returns null for it.
    if (row.category != "pet" || call.data().item(row.itemTemplateId) != nullptr)
        return nullptr;
    return call.data().pet(row.itemTemplateId);
}

// Reads purses and counts at the moment of the call, so after a purchase it has to run once the
// spending and the counter are done. Shared by both handlers, which keeps their replies in one
// format.
void writeShop(Call& call, const Shop& shop, Json& reply)
{
    auto& a = reply.GetAllocator();
    CharacterState& me = call.character();
    JsonValue out(rapidjson::kObjectType);
    out.AddMember("id", shop.id, a);
    addShopText(out, "code", shop.code, a);
    addShopText(out, "name", shop.name, a);
    addShopText(out, "description", shop.description, a);
    out.AddMember("characterLevel", shop.characterLevel, a);
    out.AddMember("clanLevel", 0, a);
    out.AddMember("vipLevel", shop.vipLevel, a);
    out.AddMember("coin", me.balance(Currency::Coins), a);
    out.AddMember("diamond", me.balance(Currency::Diamonds), a);
    out.AddMember("clanCoin", me.balance(Currency::ClanCoin), a);
    out.AddMember("arenaCoin", me.balance(Currency::ArenaCoin), a);
    out.AddMember("warlordCoin", me.balance(Currency::WarlordCoin), a);
    // Today's counts are loaded with one query and then looked up per row, instead of querying for
    // each item of the shop.
    std::map<int64_t, int64_t> bought;
    auto rows = call.tx().query("SELECT shop_item_id, quantity FROM shop_purchases WHERE character_id = ?1 AND"
                                " business_date = ?2",
                                call.characterId(), call.businessDate());
    while (rows.next())
        bought[rows.integer(0)] = rows.integer(1);
    JsonValue items(rapidjson::kArrayType);
    for (const ShopItem& row : shop.items) {
        JsonValue r(rapidjson::kObjectType);
        r.AddMember("id", row.id, a);
        r.AddMember("shopId", shop.id, a);
        r.AddMember("itemTemplateId", row.itemTemplateId, a);
        // This is null for a whole pet, which has no item behind it. The pet branch below must
        // therefore be tested before the item is read.
        const gamedata::Item* item = call.data().item(row.itemTemplateId);
        if (const gamedata::PetTemplate* pet = wholePetOf(call, row)) {
            // A pet has no icon id of its own here: its template id is sent as the icon, and item
            // type 0 tells it apart from the item types.
            r.AddMember("iconId", pet->petTemplateId, a);
            r.AddMember("itemType", 0, a);
            addShopText(r, "name", pet->name, a);
            addShopText(r, "detail", pet->quote, a);
            r.AddMember("rankId", pet->rankId, a);
        } else {
            r.AddMember("iconId", item->iconId, a);
            r.AddMember("itemType", item->itemType, a);
            addShopText(r, "name", item->name, a);
            addShopText(r, "detail", item->detail, a);
            r.AddMember("rankId", item->rankId, a);
        }
        addShopText(r, "category", row.category, a);
        r.AddMember("quantity", row.quantity, a);
        r.AddMember("coinPrice", row.coinPrice, a);
        r.AddMember("diamondPrice", row.diamondPrice, a);
        r.AddMember("clanCoinPrice", row.clanCoinPrice, a);
        r.AddMember("arenaCoinPrice", row.arenaCoinPrice, a);
        r.AddMember("warlordCoinPrice", row.warlordCoinPrice, a);
        r.AddMember("characterLevelRequired", row.characterLevelRequired, a);
        r.AddMember("clanLevelRequired", row.clanLevelRequired, a);
        r.AddMember("dailyLimit", row.dailyLimit, a);
        r.AddMember("effectiveDailyLimit", row.dailyLimit, a);
        // count() is asked first because indexing the map with an unbought row would insert an
        // entry.
        r.AddMember("purchasedToday", bought.count(row.id) ? bought[row.id] : 0, a);
        r.AddMember("sortOrder", row.sortOrder, a);
        r.AddMember("isEnabled", true, a);
        // Only equipment, item type 1, gets a preview. The null test is needed because whole pets
        // also reach this line.
        if (item != nullptr && item->itemType == 1) {
            // The preview reads the piece as it would be bought: level 1, its set, no gems.
            JsonValue preview(rapidjson::kObjectType);
            addShopText(preview, "rank", call.data().rankLetter(item->rankId), a);
            preview.AddMember("equipSlot", item->equipSlot, a);
            // One line per stat that is not zero, with no line break before the first. A piece
            // with 120 hp and 5 speed reads "HP: 120", then "Tốc độ: 5".
            std::string stats;
            // The values and the names below are matched by position, so both lists and the loop's
            // bound have to change together.
            const int64_t values[] = {item->baseStats.hp, item->baseStats.attack, item->baseStats.physicalDefense,
                                      item->baseStats.magicDefense, item->baseStats.speed};
            const char* names[] = {"HP", "Tấn công", "Phòng thủ vật lý", "Phòng thủ phép", "Tốc độ"};
            for (int i = 0; i < 5; ++i) {
                if (values[i] != 0)
                    stats += (stats.empty() ? "" : "\n") + std::string(names[i]) + ": " + std::to_string(values[i]);
            }
            addShopText(preview, "equipmentStats", stats, a);
            if (item->setKey > 0)
                writeEquipmentSet(call, item->setKey, preview, a);
            preview.AddMember("gemSockets", JsonValue(rapidjson::kArrayType), a);
            r.AddMember("equipmentPreview", preview, a);
        }
        items.PushBack(r, a);
    }
    out.AddMember("items", items, a);
    // AddMember does not replace a member of the same name, so an earlier shop is removed first to
    // keep the reply from holding two.
    reply.RemoveMember("shop");
    reply.AddMember("shop", out, a);
}

void shopState(Call& call, Answer& answer)
{
    const Shop& shop = shopOf(call);
    writeShop(call, shop, answer.reply);
}

// Checks run from the request through levels, VIP and daily limit to the price, and only then is
// anything written. The order then is spend, deliver, count, and finally write the shop and the
// character into the reply.
void shopPurchase(Call& call, Answer& answer)
{
    const Shop& shop = shopOf(call);
    const int32_t rowId = call.int32("shopItemId");
    // A request without a quantity buys one unit.
    const int32_t quantity = call.int32("quantity", 1);
    if (rowId <= 0 || quantity < 1 || quantity > kMaxQuantity)
        throw Refusal(400, "INVALID_PAYLOAD");
    const ShopItem* row = nullptr;
    // The row is looked for only in the named shop, so the id of another shop's row is refused as
    // not found.
    for (const ShopItem& candidate : shop.items) {
        if (candidate.id == rowId)
            row = &candidate;
    }
    if (!row)
        throw Refusal(404, "ITEM_NOT_FOUND");
    CharacterState& me = call.character();
    const int32_t level = me.level();
    // Both the shop and the row can ask for a level, and the higher of the two decides.
    if (level < shop.characterLevel || level < row->characterLevelRequired)
        throw Refusal(403, "CHARACTER_LEVEL_REQUIRED");
    if (row->clanLevelRequired > 0)
        throw Refusal(403, "CLAN_LEVEL_REQUIRED"); // no clan reaches a level yet
    // The VIP packs need VIP 1 and count their daily limit in units, not purchases.
    const bool vipPack = row->itemTemplateId >= 1016 && row->itemTemplateId <= 1018;
    if (vipPack &&
        call.tx().integer("SELECT vip_level FROM characters WHERE id = ?1", call.characterId()).value_or(0) < 1)
        throw Refusal(403, "VIP_REQUIRED_1");
    // Two units of a VIP pack row holding 5 count as 10 toward the limit, while two units of an
    // ordinary row count as 2. max() makes each unit count at least 1. The widening comes before
    // the multiplication so the product is not computed in 32 bits.
    const int64_t counted = vipPack ? static_cast<int64_t>(quantity) * std::max(1, row->quantity) : quantity;
    const int32_t bought = purchasedToday(call, row->id);
    // A limit of 0 means unlimited. With a limit of 5 and 3 already bought, a count of 2 passes
    // and 3 refuses the whole purchase; it is not cut down to what is left.
    if (row->dailyLimit > 0 && bought + counted > row->dailyLimit)
        throw Refusal(409, "DAILY_PURCHASE_LIMIT_REACHED");
    const Price price = priceOf(*row);
    // Dividing the maximum tests for overflow without causing it. The quantity was checked to be
    // at least 1, so the divisor is not zero. This has to come before the product on the spending
    // line.
    if (price.amount > std::numeric_limits<int64_t>::max() / quantity)
        throw Refusal(400, "INVALID_PAYLOAD");
    me.spendInShop(price.currency, price.amount * quantity);
    // Whole pets are added one at a time as pets, everything else as a single stack. Either way
    // the amount is the row's quantity times the units bought, so 3 units of a row of 10 deliver
    // 30.
    if (wholePetOf(call, *row) != nullptr) {
        // One pet per unit bought; a full storage refuses the whole purchase.
        for (int64_t i = 0; i < static_cast<int64_t>(row->quantity) * quantity; ++i)
            me.addPet(row->itemTemplateId);
    } else {
        me.addItem(row->itemTemplateId, static_cast<int64_t>(row->quantity) * quantity);
    }
    // excluded.quantity is the value this statement tried to insert, so an existing 3 and a new 2
    // become 5. It must store the counted figure, not the raw quantity, for the limit check to
    // compare like with like.
    call.tx().exec("INSERT INTO shop_purchases (character_id, shop_item_id, business_date, quantity)"
                   " VALUES (?1, ?2, ?3, ?4) ON CONFLICT (character_id, shop_item_id, business_date)"
                   " DO UPDATE SET quantity = quantity + excluded.quantity",
                   call.characterId(), row->id, call.businessDate(), counted);
    // Written after the counter so that purchasedToday and the purses already include this
    // purchase.
    writeShop(call, shop, answer.reply);
    call.addCharacter(answer.reply);
}

} // namespace

// One row per character, shop item and day. The primary key is what the upsert in shopPurchase
// conflicts on, and the date in it makes the daily limits start over without a cleanup.
void registerShopArea(Registry& registry)
{
    registry.migration("shop.1-daily-purchases", [](db::Transaction& tx) {
        tx.script("CREATE TABLE shop_purchases ("
                  " character_id INTEGER NOT NULL REFERENCES characters(id),"
                  " shop_item_id INTEGER NOT NULL,"
                  " business_date TEXT NOT NULL,"
                  " quantity INTEGER NOT NULL,"
                  " PRIMARY KEY (character_id, shop_item_id, business_date)) WITHOUT ROWID");
    });
    registry.address({"shop.state", Access::Character, Mode::Read, shopState});
    registry.address({"shop.purchase", Access::Character, Mode::Write, shopPurchase});
}

} // namespace qarn::server
