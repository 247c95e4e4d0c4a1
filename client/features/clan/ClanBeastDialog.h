#pragma once
// The clan's four beasts as cards in a two-by-two grid: portrait, name, level, the bonus it gives
// the creatures of one element, its experience bar and a worship button that opens the donation
// dialog. It runs on the data it is given and sends nothing. Game thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "features/clan/ClanScreen.h"

namespace qarn::clan {

struct ClanBeastItemData {
    std::string key;
    std::string name;
    std::string portraitPath;
    int32_t element = 0; // 0 water, 1 fire, 2 wind, 3 earth; others show as water
    int32_t level = 1;
    int32_t bonusPercent = 1;
    int64_t progress = 0;
    int64_t progressGoal = 1;
    bool worshipped = false;
};

struct ClanBeastViewData {
    std::array<ClanBeastItemData, 4> beasts;
    int32_t remainingWorships = 1;
};

using ClanSpriteLoader = std::function<cocos2d::Sprite*(const std::string& logicalPath)>;

// The element's name ("Thủy" for any value outside 0..3).
const char* clanElementName(int32_t element);

// One card of 462 × 226, or null when the loader is empty or one of its six pictures is missing.
cocos2d::Node* createClanBeastItem(const ClanBeastItemData& beast, const ClanSpriteLoader& loader, bool canWorship,
                                   const std::function<void(const ClanBeastItemData&)>& onWorship);

class ClanBeastDialog : public ClanScreen {
public:
    ~ClanBeastDialog() override;
    static constexpr const char* kNodeName = "clan-beast-dialog";
    static constexpr float kPanelWidth = 1000;
    static constexpr float kPanelHeight = 620;

    static ClanBeastDialog* create(const ClanBeastViewData& data);
    static ClanBeastViewData previewData();

    bool initialize(const ClanBeastViewData& data);
    void setupUi() override;
    void renderData();
    void openDonationDialog();

    const ClanBeastViewData& viewData() const { return _data; }
    cocos2d::Node* cardArea() const { return _cards; }

protected:
    ClanBeastDialog() = default;

private:
    void worship(const ClanBeastItemData& beast);

    cocos2d::Node* _cards = nullptr;
    ClanBeastViewData _data;
};

} // namespace qarn::clan
