#pragma once
// The clan's technologies: the capital account and three upgradable technologies in a list, each
// with a donate button that opens the donation dialog, and a footer with the clan level and the
// donations left today. It runs on the data it is given and sends nothing. Game thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "features/clan/ClanScreen.h"

namespace qarn::clan {

struct ClanTechnologyData {
    int32_t kind = 0; // 0 the clan capital row
    std::string key;
    std::string name;
    std::string iconPath;
    std::string description;
    int32_t level = 1;
    int64_t progress = 0;
    int64_t progressGoal = 1;
};

struct ClanTechnologyViewData {
    std::array<ClanTechnologyData, 4> technologies;
    int64_t clanFund = 25380;
    int32_t clanLevel = 9;
    int64_t clanExperience = 368829;
    int64_t clanExperienceGoal = 4000000;
    int32_t remainingDonations = 2;
};

// The three donation tiers with `description` formatted with each reward amount; the reward icon
// is the given picture.
ui::DonationDialogData clanDonationTiers(const std::string& rewardIcon, const char* descriptionFormat);

class ClanTechnologyDialog : public ClanScreen {
public:
    ~ClanTechnologyDialog() override;
    static constexpr const char* kNodeName = "clan-technology-dialog";
    static constexpr float kPanelWidth = 1000;
    static constexpr float kPanelHeight = 640;

    static ClanTechnologyDialog* create(const ClanTechnologyViewData& data);
    static ClanTechnologyViewData previewData();

    bool initialize(const ClanTechnologyViewData& data);
    void setupUi() override;
    void renderData();
    void openDonation(const ClanTechnologyData& record);

    const ClanTechnologyViewData& viewData() const { return _data; }
    cocos2d::ui::ScrollView* list() const { return _list; }
    cocos2d::Node* footer() const { return _footer; }

protected:
    ClanTechnologyDialog() = default;

private:
    cocos2d::Node* buildRow(const ClanTechnologyData& record);
    void experienceBar(cocos2d::Node* parent, const cocos2d::Vec2& centre, float width, int64_t value, int64_t goal,
                       const std::string& name);

    cocos2d::ui::ScrollView* _list = nullptr;
    cocos2d::Node* _footer = nullptr;
    ClanTechnologyViewData _data;
};

} // namespace qarn::clan
