/*
 * Turns a server shop state into the tab layout and item cells that a shop dialog is built from.
 * The layout comes first, with empty tabs; each server item is then matched to a tab, copied into
 * a cell and given its one price, and each tab is sorted last. An item without a tab or without
 * exactly one positive price is dropped silently. The functions keep no state between calls.
 */
#include "ShopConfig.h"

#include <algorithm>

namespace qarn::shop {
namespace {

const char* const kPropsIcon = "/assets/imgs/img90079.bin";
const char* const kEquipmentIcon = "/assets/imgs/img90080.bin";
const char* const kTreasureIcon = "/assets/imgs/img90081.bin";
const char* const kPetIcon = "/assets/imgs/img90093.bin";
const char* const kVipIcon = "/assets/imgs/img9992.bin";

// The tab position of a server item in the layout, or -1 when the layout has no tab for it.
int tabPosition(ShopType layout, const network::ShopItem& item)
{
    // The positions returned here index the tab lists in makeDefaultShopConfig, so the two must
    // change together. In this layout an unknown category falls back to tab 0.
    if (layout == ShopType::Arena) {
        if (item.category == "pet")
            return 1;
        if (item.category == "equipment" || item.itemType == 1)
            return 2;
        return 0;
    }
    // Category "treasure" is tested before the item type, so a treasure with itemType 1 lands on
    // tab 2, not tab 1. Nothing maps to tab 3, which therefore gets no items.
    if (item.category == "treasure")
        return 2;
    if (item.itemType == 1 || item.category == "equipment")
        return 1;
    if (item.category == "props")
        return 0;
    return -1;
}

// Exactly one positive price: its value and currency key; false for none or several.
bool singlePrice(const network::ShopItem& item, int64_t& price, std::string& currency)
{
    const std::pair<int64_t, const char*> prices[] = {{item.coinPrice, "coin"},
                                                      {item.diamondPrice, "diamond"},
                                                      {item.clanCoinPrice, "clanCoin"},
                                                      {item.arenaCoinPrice, "arenaCoin"},
                                                      {item.warlordCoinPrice, "warlordCoin"}};
    int found = 0;
    for (const auto& [value, key] : prices) {
        // Both outputs are overwritten at each positive price, even when the result is false. With
        // coinPrice 500 and diamondPrice 20, found ends at 2 and the outputs hold 20 and
        // "diamond", so a caller must discard them on false.
        if (value > 0) {
            ++found;
            price = value;
            currency = key;
        }
    }
    return found == 1;
}

ui::ShopItemData cellData(const network::ShopItem& item)
{
    ui::ShopItemData cell;
    cell.id = item.id;
    cell.templateId = item.itemTemplateId;
    cell.iconId = item.iconId;
    cell.itemType = item.itemType;
    cell.name = item.name;
    // A quantity of 0 or less becomes 1, while negative daily counts become 0. Price and currency
    // are left for singlePrice to fill.
    cell.quantity = std::max(1, item.quantity);
    cell.rankId = item.rankId;
    cell.dailyLimit = std::max(0, item.effectiveDailyLimit);
    cell.purchasedToday = std::max(0, item.purchasedToday);
    cell.detail = item.detail;
    cell.category = item.category;
    cell.sortOrder = item.sortOrder;
    cell.characterLevelRequired = item.characterLevelRequired;
    cell.clanLevelRequired = item.clanLevelRequired;
    cell.hasEquipmentPreview = item.hasEquipmentPreview;
    cell.equipmentPreview = item.equipmentPreview;
    return cell;
}

} // namespace

ShopConfig makeDefaultShopConfig(ShopType type, const network::CharacterProfile&)
{
    ShopConfig config;
    config.type = type;
    switch (type) {
    case ShopType::Guild:
        config.key = "guild";
        config.title = "Tiệm Gia tộc";
        config.currencyKey = "clanCoin";
        config.tabs = {{0, "Đạo cụ", kPropsIcon}, {1, "Trang bị", kEquipmentIcon}};
        break;
    case ShopType::Arena:
        config.key = "arena";
        config.title = "Tiệm Vinh Danh";
        config.currencyKey = "arenaCoin";
        config.tabs = {{0, "Đạo cụ", kPropsIcon}, {1, "Tinh linh", kPetIcon}, {2, "Trang bị", kEquipmentIcon}};
        break;
    // Lobby and any type without its own case end here; currencyKey keeps its default.
    default:
        config.key = "lobby";
        config.title = "Thương Thành";
        config.tabs = {{0, "Đạo cụ", kPropsIcon},
                       {1, "Trang bị", kEquipmentIcon},
                       {2, "Bảo vật", kTreasureIcon},
                       {3, "VIP", kVipIcon}};
        break;
    }
    return config;
}

ShopConfig makeShopConfig(const network::ShopState& state)
{
    // Every code except "arena" gets the lobby layout, but the key below still carries the
    // server's code.
    const ShopType layout = state.code == "arena" ? ShopType::Arena : ShopType::Lobby;
    ShopConfig config = makeDefaultShopConfig(layout, network::CharacterProfile{});
    config.key = state.code.empty() ? "lobby" : state.code;
    if (!state.name.empty())
        config.title = state.name;
    for (const network::ShopItem& item : state.items) {
        const int position = tabPosition(layout, item);
        if (position < 0 || position >= static_cast<int>(config.tabs.size()))
            continue;
        ui::ShopItemData cell = cellData(item);
        if (!singlePrice(item, cell.price, cell.currency))
            continue;
        config.tabs[static_cast<size_t>(position)].items.push_back(std::move(cell));
    }
    for (ShopTabConfig& tab : config.tabs)
        std::stable_sort(tab.items.begin(), tab.items.end(), [](const ui::ShopItemData& a, const ui::ShopItemData& b) {
            // Ties on sortOrder fall to the lower id: (order 2, id 5), (1, 9), (2, 3) become ids
            // 9, 3, 5. Items equal in both keep the server's order.
            return a.sortOrder != b.sortOrder ? a.sortOrder < b.sortOrder : a.id < b.id;
        });
    return config;
}

} // namespace qarn::shop
