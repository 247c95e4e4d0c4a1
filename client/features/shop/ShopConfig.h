#pragma once
// What one shop screen shows: the shop code sent to the server, its title, the currency of the
// header and the ordered tabs with their items. Built-in layouts per kind of shop, and the sorting
// of a server shop state into the tabs of one of them.
#include <cstdint>
#include <string>
#include <vector>

#include "records/CharacterProfile.h"
#include "records/ShopState.h"
#include "ui/ShopItemTemplate.h"

namespace qarn::shop {

enum class ShopType : int { Lobby = 0, Guild = 1, Arena = 2 };

struct ShopTabConfig {
    ShopTabConfig() = default;
    ShopTabConfig(int32_t id, std::string label, std::string iconPath, std::vector<ui::ShopItemData> items = {},
                  std::string selectedImage = "/assets/imgs/img9202.bin",
                  std::string normalImage = "/assets/imgs/img9203.bin")
        : id(id)
        , label(std::move(label))
        , iconPath(std::move(iconPath))
        , selectedImage(std::move(selectedImage))
        , normalImage(std::move(normalImage))
        , items(std::move(items))
    {
    }

    int32_t id = 0;
    std::string label;
    std::string iconPath;
    std::string selectedImage = "/assets/imgs/img9202.bin";
    std::string normalImage = "/assets/imgs/img9203.bin";
    std::vector<ui::ShopItemData> items;
};

struct ShopConfig {
    ShopType type = ShopType::Lobby;
    std::string key = "lobby";
    std::string title;
    std::string currencyKey;
    std::string currencyIcon;
    std::vector<ShopTabConfig> tabs;
};

// The built-in layout of the type (an unknown type keeps its value with the lobby layout), no items.
ShopConfig makeDefaultShopConfig(ShopType type, const network::CharacterProfile& profile);
// The server's items sorted into the arena layout (code "arena") or the lobby layout (any other).
ShopConfig makeShopConfig(const network::ShopState& state);

} // namespace qarn::shop
