#pragma once
// The home screen of one clan: emblem, name, announcement, id, members and level; the roster; five
// feature tiles (technology, clan shop, beasts, dungeon, war) of which three open a screen over it;
// four action buttons without actions; the clan fund and today's own contribution. It shows only
// the view data it is made with and sends no request. Game thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "features/clan/ClanBeastDialog.h"
#include "features/clan/ClanScreen.h"

namespace cocos2d {
class DrawNode;
class Label;
} // namespace cocos2d

namespace qarn::clan {

struct ClanListItemData;

struct ClanMemberItemData {
    int64_t memberId = 0;
    std::string nickname;
    std::string avatarPath = "/assets/imgs/img10915.bin";
    int32_t memberLevel = 1;
    int64_t contribution = 0;
    int32_t role = 0; // 2 leader, 1 elder, else an ordinary member
    bool online = true;
    int64_t offlineHours = 0; // read only when offline
};

struct ClanViewData {
    int64_t clanId = 1;
    std::string clanName;
    std::string announcement;
    int32_t emblemIconId = 601;
    int32_t clanLevel = 9;
    int32_t memberCount = 29;
    int32_t memberCapacity = 30;
    int64_t clanFund = 25380;
    int64_t todayContribution = 0;
    std::vector<ClanMemberItemData> members;
};

// One roster row of 574 × 94, or null when the loader is empty or the backing or avatar is missing.
cocos2d::Node* createClanMemberItem(const ClanMemberItemData& member, const ClanSpriteLoader& loader);

// "/assets/icons/<clamp(id, 601, 610)>.bin".
std::string clanEmblemPath(int32_t emblemIconId);

class ClanDialog : public ClanScreen {
public:
    ~ClanDialog() override;
    static constexpr const char* kNodeName = "clan-dialog";
    static constexpr const char* kShopName = "clan-shop";
    static constexpr float kPanelWidth = 1080;
    static constexpr float kPanelHeight = 680;
    static constexpr float kRosterRowHeight = 94;
    static constexpr int kOverlayZ = 120;

    static ClanDialog* create(const ClanViewData& data);
    static ClanViewData previewData();
    static ClanViewData previewFor(const ClanListItemData& row);

    // Spaces for every code point below 33 and U+2028/U+2029, leading and trailing ones dropped,
    // runs collapsed, at most 60 code points; an undecodable text gives "".
    static std::string announcementText(const std::string& text);
    // The roster's brown backing: two filled rounded rectangles in one draw node.
    static cocos2d::DrawNode* checkInBacking(const cocos2d::Size& size);
    // "Công cáo: " and the cleaned text, cut with "…" until it fits two lines of 505 points.
    static void setAnnouncement(cocos2d::Label* label, const std::string& text);

    bool initialize(const ClanViewData& data);
    void setupUi() override;
    void renderData();
    // 0 technology, 1 clan shop, 2 beasts, 3 dungeon, 4 war.
    void openFeature(int index);
    void openBeastDialog();
    bool hasOpenOverlay() const;
    cocos2d::Node* frame(const std::string& name, const cocos2d::Size& size, const cocos2d::Vec2& position,
                         cocos2d::Node* parent);

    const ClanViewData& viewData() const { return _data; }
    cocos2d::ui::ScrollView* membersList() const { return _members; }
    cocos2d::ui::ScrollView* featuresList() const { return _features; }
    cocos2d::Node* header() const { return _header; }
    cocos2d::Node* footerValues() const { return _footerValues; }

protected:
    ClanDialog() = default;

private:
    void buildFeatureTiles();
    void buildActionButtons(cocos2d::Node* panel);
    void openShop();
    void onBackKey(cocos2d::Event* event);

    ClanViewData _data;
    cocos2d::Node* _panel = nullptr;
    cocos2d::Node* _header = nullptr;
    cocos2d::Node* _footerValues = nullptr;
    cocos2d::ui::ScrollView* _members = nullptr;
    cocos2d::ui::ScrollView* _features = nullptr;
};

} // namespace qarn::clan
