/*
 * Reads shop catalogues, the equipment previews inside them and fragment summon replies into
 * records. A shop is built in a local: rows without usable ids are dropped, the rest are sorted,
 * and only then does the result reach the caller. An equipment row makes its preview from its own
 * fields plus the nested object. A summon starts from the body text, needs a pet first, and then
 * passes an optional character object to the profile reader.
 */
#include "records/ShopRecords.h"

#include <algorithm>
#include <utility>

#include <rapidjson/document.h>

#include "assets/JsonText.h"
#include "records/CharacterProfileReader.h"

namespace qarn::network {

namespace {

constexpr const char* kUnreadableSummon = "Phản hồi gọi T.linh không hợp lệ.";
constexpr const char* kUnreadableSummonProfile = "Hồ sơ sau khi gọi T.linh không hợp lệ.";

// A missing slot reads as 0 and so fails here, as do slots 5 and 6, which the treasure hunt
// artifacts use.
bool isEquipSlot(int32_t slot) { return slot >= 1 && slot <= 4; }

// Appends to the set and drops members and bonuses one by one when they fail their checks. A bad
// entry costs only itself and never makes the preview fail.
void readEquipmentSet(const JsonValue& value, EquipmentSetInfo* set)
{
    set->setKey = getInt32(value, "setKey", 0);
    set->rankId = getInt32(value, "rankId", 0);
    if (const JsonValue* members = findArray(value, "members")) {
        for (const auto& element : members->GetArray()) {
            if (!element.IsObject())
                continue;
            EquipmentSetMember member;
            member.templateId = getInt32(element, "templateId", 0);
            // The template id is the fallback icon, so it has to be read before this line.
            member.iconId = getInt32(element, "iconId", member.templateId);
            member.equipSlot = getInt32(element, "equipSlot", 0);
            member.name = getString(element, "name");
            if (member.templateId > 0 && isEquipSlot(member.equipSlot))
                set->members.push_back(std::move(member));
        }
    }
    if (const JsonValue* bonuses = findArray(value, "bonuses")) {
        for (const auto& element : bonuses->GetArray()) {
            if (!element.IsObject())
                continue;
            EquipmentSetBonus bonus;
            bonus.requiredPieces = getInt32(element, "requiredPieces", 0);
            bonus.hp = getInt64(element, "hp", 0);
            bonus.attack = getInt64(element, "attack", 0);
            bonus.physicalDefense = getInt64(element, "physicalDefense", 0);
            bonus.magicDefense = getInt64(element, "magicDefense", 0);
            bonus.speed = getInt64(element, "speed", 0);
            // Bonuses start at two pieces and end at four, the number of slots isEquipSlot
            // accepts. A bonus asking for 1 or 5 pieces is dropped, and so is one without a count,
            // which reads as 0.
            if (bonus.requiredPieces >= 2 && bonus.requiredPieces <= 4)
                set->bonuses.push_back(bonus);
        }
    }
}

// Gives each field a fallback and refuses nothing; parseShopState decides from the ids whether the
// row is kept.
ShopItem readShopItem(const JsonValue& element)
{
    MemberLookup lookup(element);
    ShopItem row;
    row.id = getInt32(element, "id", 0);
    row.shopId = getInt32(element, "shopId", 0);
    row.itemTemplateId = getInt32(element, "itemTemplateId", 0);
    row.name = getString(element, "name");
    row.detail = getString(element, "detail");
    row.itemType = getInt32(element, "itemType", 0);
    row.rankId = getInt32(element, "rankId", 0);
    row.iconId = getInt32(element, "iconId", 0);
    row.category = getString(element, "category");
    // Cut to the stored width first, so no wire value can leave a quantity below 1.
    row.quantity = std::max<int32_t>(1, getInt32(element, "quantity", 1));
    row.coinPrice = getInt64(element, "coinPrice", 0);
    row.diamondPrice = getInt64(element, "diamondPrice", 0);
    row.clanCoinPrice = getInt64(element, "clanCoinPrice", 0);
    row.arenaCoinPrice = getInt64(element, "arenaCoinPrice", 0);
    row.warlordCoinPrice = getInt64(element, "warlordCoinPrice", 0);
    row.characterLevelRequired = getInt32(element, "characterLevelRequired", 0);
    row.clanLevelRequired = getInt32(element, "clanLevelRequired", 0);
    row.dailyLimit = getInt32(element, "dailyLimit", 0);
    row.effectiveDailyLimit = getInt32(element, "effectiveDailyLimit", 0);
    row.purchasedToday = getInt32(element, "purchasedToday", 0);
    row.sortOrder = getInt32(element, "sortOrder", 0);
    row.isEnabled = getBool(element, "isEnabled", true);
    // Has to come after the fields above, because the preview copies its template, rank, icon,
    // name and detail from `row`. A refused preview leaves the flag false and the row itself stays
    // in the shop.
    if (const JsonValue* preview = findMember(element, "equipmentPreview"))
        row.hasEquipmentPreview = parseShopEquipmentPreview(*preview, row, &row.equipmentPreview);
    return row;
}

} // namespace

// Joins the row's identity with the slot, stats, set and sockets of the nested object.
// readShopItem passes an `out` that lies inside `row`, so the piece is built in a local and `row`
// is not read again once `out` is written.
bool parseShopEquipmentPreview(const JsonValue& value, const ShopItem& row, CharacterInventoryItem* out)
{
    if (out == nullptr || !value.IsObject() || row.itemType != 1)
        return false;
    CharacterInventoryItem item;
    item.templateId = row.itemTemplateId;
    item.type = 1;
    item.petId = 0;
    item.quantity = 1;
    item.rankId = row.rankId;
    item.rank = getString(value, "rank");
    // A row with icon 0 and template 1203 is shown with icon 1203.
    item.iconId = row.iconId > 0 ? row.iconId : row.itemTemplateId;
    item.name = row.name;
    item.detail = row.detail;
    item.level = 1;
    item.equipSlot = getInt32(value, "equipSlot", 0);
    item.equipmentStats = getString(value, "equipmentStats");
    // The piece is described at level 1, so its current and base stats are the same text.
    item.equipmentBaseStats = item.equipmentStats;
    if (const JsonValue* set = findObject(value, "equipmentSet"))
        readEquipmentSet(*set, &item.equipmentSet);
    if (const JsonValue* sockets = findArray(value, "gemSockets")) {
        for (const auto& element : sockets->GetArray()) {
            if (!element.IsObject())
                continue;
            EquipmentSocket socket;
            socket.assetId = getString(element, "assetId");
            socket.requiredLevel = getInt32(element, "requiredLevel", 0);
            socket.rankAllowed = getBool(element, "rankAllowed", false);
            socket.isUnlocked = getBool(element, "isUnlocked", false);
            appendIntArray(element, "allowedGemStats", &socket.allowedGemStats);
            // Sockets are kept with whatever values they hold; only entries that are not objects
            // are skipped. Their order is the reply's order.
            item.gemSockets.push_back(std::move(socket));
        }
    }
    if (!isEquipSlot(item.equipSlot) || row.rankId <= 0 || item.equipmentStats.empty())
        return false;
    *out = std::move(item);
    return true;
}

// Tolerant towards rows, strict about the shop itself: a bad row is left out, while a missing id
// or code refuses the whole object. A missing "items" array gives a shop with no goods, which
// still succeeds.
bool parseShopState(const JsonValue& value, ShopState* out)
{
    if (out == nullptr || !value.IsObject())
        return false;
    ShopState shop;
    {
        MemberLookup lookup(value);
        shop.id = getInt32(value, "id", 0);
        shop.code = getString(value, "code");
        shop.name = getString(value, "name");
        shop.description = getString(value, "description");
        shop.characterLevel = getInt32(value, "characterLevel", 0);
        shop.clanLevel = getInt32(value, "clanLevel", 0);
        shop.vipLevel = getInt32(value, "vipLevel", 0);
        shop.coin = getInt64(value, "coin", 0);
        shop.diamond = getInt64(value, "diamond", 0);
        shop.clanCoin = getInt64(value, "clanCoin", 0);
        shop.arenaCoin = getInt64(value, "arenaCoin", 0);
        shop.warlordCoin = getInt64(value, "warlordCoin", 0);
        if (const JsonValue* items = findArray(value, "items")) {
            for (const auto& element : items->GetArray()) {
                if (!element.IsObject())
                    continue;
                ShopItem row = readShopItem(element);
                if (row.id > 0 && row.itemTemplateId > 0)
                    shop.items.push_back(std::move(row));
            }
        }
    }
    if (shop.id <= 0 || shop.code.empty())
        return false;
    // Category outranks the sort order, and the id only breaks ties: within one category, sort
    // order 1 with id 9 comes before sort order 2 with id 3. Being a byte comparison, it puts
    // "Zeta" before "alpha". Rows equal in all three keep the order of the reply.
    std::stable_sort(shop.items.begin(), shop.items.end(), [](const ShopItem& a, const ShopItem& b) {
        if (a.category != b.category)
            return a.category < b.category;
        if (a.sortOrder != b.sortOrder)
            return a.sortOrder < b.sortOrder;
        return a.id < b.id;
    });
    *out = std::move(shop);
    return true;
}

// Unlike the shop readers, this one fills `out` step by step, so a refused character leaves the
// pet and the fragment counts already written.
bool parsePetFragmentSummonResult(const std::string& body, PetFragmentSummonResult* out, ApiError* error)
{
    if (out == nullptr)
        return false;
    // Lets a failure be a single return that also leaves a message. A null `error` is allowed and
    // only loses the text; a null `out` is refused before this point without one.
    auto fail = [error](const std::string& message) {
        if (error != nullptr)
            error->message = message;
        return false;
    };
    rapidjson::Document document;
    if (!json::parseText(body, &document) || !document.IsObject())
        return fail(kUnreadableSummon);
    const JsonValue* pet = findMember(document, "pet");
    if (pet == nullptr || !parsePetAcquisitionReward(*pet, &out->pet))
        return fail(kUnreadableSummon);
    out->fragmentTemplateId = getInt32(document, "fragmentTemplateId", 0);
    out->fragmentsConsumed = getInt32(document, "fragmentsConsumed", 0);
    // The character is optional: without such an object the summon succeeds and `hasCharacter`
    // keeps the value the caller passed in.
    if (const JsonValue* character = findObject(document, "character")) {
        std::string readerText;
        // The profile reader receives the same object twice, parsed and as text.
        out->hasCharacter = parseCharacterProfile(*character, serializeJsonValue(*character), &out->character,
                                                  &readerText, false, false);
        // The reader's own explanation is preferred; the fixed sentence covers a refusal that came
        // without one.
        if (!out->hasCharacter)
            return fail(readerText.empty() ? kUnreadableSummonProfile : readerText);
    }
    return true;
}

} // namespace qarn::network
