/*
 * Builds the screen in two stages: setupUi loads the pictures and makes the panel, an empty list
 * and an empty footer, then renderData fills both from _data and can run again to redraw them.
 * _list and _footer also serve as the sign of success, since they stay null when a picture cannot
 * be loaded and initialize then returns false. A press on a row's button goes to openDonation,
 * which turns the row's kind into a set of tiers and hands it to the base class to show.
 */
#include "features/clan/ClanTechnologyDialog.h"

#include <algorithm>
#include <cstdio>

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCProgressTimer.h"
#include "2d/CCSprite.h"
#include "core/audio/AudioService.h"
#include "features/clan/ClanDrawing.h"
#include "features/clan/LeaderboardDrawing.h"
#include "localization/LocalizedText.h"
#include "renderer/CCTexture2D.h"
#include "ui/DonationDialog.h"
#include "ui/NodeFit.h"
#include "ui/UIButton.h"
#include "ui/UIScale9Sprite.h"
#include "ui/UIScrollView.h"

namespace qarn::clan {
namespace {

namespace vi = localization::vi;
using localization::localVi;

const cocos2d::Size kTechnologyListSize(944, 484);
// Each row takes 146 with its gap, and the last has no gap below it, so four rows need 4 × 146 − 6
// = 578. That is more than the 484 visible, so the list scrolls.
constexpr float kTechnologyRowHeight = 140;
constexpr float kTechnologyRowGap = 6;
const cocos2d::Color4B kTechnologyBrown(105, 75, 42, 255);

} // namespace

// Each amount is used twice, as the reward and inside the description, so the two cannot drift
// apart: the "advanced" tier gives 200 in both. The format must take a single long long. The
// options keep the order of the table.
ui::DonationDialogData clanDonationTiers(const std::string& rewardIcon, const char* descriptionFormat)
{
    struct Tier {
        const char* id;
        // An index into localVi, turned into text when the option is filled.
        size_t title;
        const char* icon;
        int64_t amount;
        int64_t cost;
        const char* currency;
    };
    // The icon column holds full paths, while the currency column holds bare picture names that
    // clanImagePath completes below. A new tier must follow the same split.
    const Tier tiers[] = {
        {"advanced", vi::kClanDonationAdvanced, "/assets/icons/1.bin", 200, 20, "img9407"},
        {"super", vi::kClanDonationSuper, "/assets/icons/1.bin", 1000, 200, "img9407"},
        {"normal", vi::kClanDonationNormal, "/assets/icons/2.bin", 60, 20000, "img9408"},
    };
    ui::DonationDialogData data;
    for (const Tier& tier : tiers) {
        ui::DonationOptionData option;
        option.id = tier.id;
        option.title = localVi[tier.title];
        option.icon = tier.icon;
        option.rewardAmount = tier.amount;
        option.rewardIcon = rewardIcon;
        option.description = clanFormat(descriptionFormat, static_cast<long long>(tier.amount));
        option.cost = tier.cost;
        option.currencyIcon = clanImagePath(tier.currency);
        data.options.push_back(option);
    }
    return data;
}

ClanTechnologyDialog::~ClanTechnologyDialog() = default;

ClanTechnologyDialog* ClanTechnologyDialog::create(const ClanTechnologyViewData& data)
{
    // The nothrow form of new gives null when memory runs out, and the && then skips initialize.
    auto* dialog = new (std::nothrow) ClanTechnologyDialog();
    return cocos2d::detail::finishCreate(dialog, dialog && dialog->initialize(data));
}

// Sets only the technologies; the fund, clan level, experience and remaining donations keep the
// defaults of ClanTechnologyViewData.
ClanTechnologyViewData ClanTechnologyDialog::previewData()
{
    struct Row {
        int32_t kind;
        const char* key;
        size_t name;
        const char* icon;
        size_t description; // 0: none
        int32_t level;
        int64_t progress;
        int64_t goal;
    };
    const Row rows[] = {
        {0, "capital", vi::kClanTechCapitalName, "img10970", 0, 1, 0, 1},
        {1, "shop", vi::kClanTechShopName, "img10971", vi::kClanTechShopDescription, 6, 45920, 125000},
        {2, "solidarity", vi::kClanTechSolidarityName, "img10972", vi::kClanTechSolidarityDescription, 5, 15720, 81000},
        {3, "alchemy", vi::kClanTechAlchemyName, "img10973", vi::kClanTechAlchemyDescription, 3, 12500, 36000},
    };
    ClanTechnologyViewData data;
    // The loop runs to the size of the array in the view data, so `rows` must have at least that
    // many entries. Enlarging the array means adding rows here as well.
    for (size_t i = 0; i < data.technologies.size(); ++i) {
        ClanTechnologyData& t = data.technologies[i];
        t.kind = rows[i].kind;
        t.key = rows[i].key;
        t.name = localVi[rows[i].name];
        t.iconPath = clanImagePath(rows[i].icon);
        // Because 0 means no description, a string stored at index 0 of localVi could not be used
        // as one.
        t.description = rows[i].description ? localVi[rows[i].description] : "";
        t.level = rows[i].level;
        t.progress = rows[i].progress;
        t.progressGoal = rows[i].goal;
    }
    return data;
}

bool ClanTechnologyDialog::initialize(const ClanTechnologyViewData& data)
{
    if (!BaseDialog::init())
        return false;
    setName(kNodeName);
    // The data must be stored before setupUi runs, which reads the icon paths from it and renders
    // the rows.
    _data = data;
    setupUi();
    return _list != nullptr && _footer != nullptr;
}

void ClanTechnologyDialog::setupUi()
{
    std::vector<std::string> paths;
    for (const char* name : {"img6301", "img8001", "img10938", "img9003", "img9004", "img10998", "img90066", "img1356"})
        paths.push_back(clanImagePath(name));
    // The icons depend on the data, so they join the fixed pictures here. One icon that cannot be
    // loaded makes the whole dialog fail to create.
    for (const ClanTechnologyData& t : _data.technologies)
        paths.push_back(t.iconPath);
    if (!preload(paths))
        return;
    // The title and the close button reach past the edges of the panel, so the scale is worked out
    // for 1044 by 700 instead of 1000 by 640. On a safe area of 1280 by 720 the limits are 1, 1250
    // / 1044 and 690 / 700, which gives about 0.99.
    cocos2d::Node* panel = buildPanel("clan-technology-panel", cocos2d::Size(kPanelWidth, kPanelHeight), 1, 30,
                                      cocos2d::Size(1044, 700), "img6301", clanOverlayCaps,
                                      "clan-technology-background");
    if (cocos2d::Sprite* title = image(clanImagePath("img10938"))) {
        title->setName("clan-technology-title");
        ui::fitWidth(title, 360);
        title->setPosition(cocos2d::Vec2(500, 636));
        panel->addChild(title, 3);
    }
    _list = leaderboard::leaderboardList("clan-technology-list", kTechnologyListSize, cocos2d::Vec2(28, 110));
    panel->addChild(_list, 2);
    // Registered so that the base class stops its scrolling when the dialog closes.
    _scrollLists.push_back(_list);
    _footer = cocos2d::Node::create();
    _footer->setName("clan-technology-footer");
    panel->addChild(_footer, 2);
    addCloseButton("clan-technology-close", cocos2d::Vec2(988, 628), 70, panel, 5);
    closeOnBackKeyUnlessDonating();
    // Must come after the list and the footer exist, as renderData returns at once without them.
    renderData();
}

// Stacks the track, the fill and the text on one centre; a part that cannot be made is left out
// and the others still appear. The rows and the footer share it with different widths.
void ClanTechnologyDialog::experienceBar(cocos2d::Node* parent, const cocos2d::Vec2& centre, float width,
                                         int64_t value, int64_t goal, const std::string& name)
{
    if (cocos2d::Sprite* track = image(clanImagePath("img9003"))) {
        ui::stretch(track, width, 30);
        track->setPosition(centre);
        parent->addChild(track, 2);
    }
    if (cocos2d::Sprite* fill = image(clanImagePath("img9004"))) {
        auto* bar = cocos2d::ProgressTimer::create(fill);
        bar->setType(cocos2d::ProgressTimer::Type::BAR);
        // The midpoint at the left edge and a change rate along x only make the bar grow from left
        // to right at full height. At 25 percent a bar 352 wide shows its left 88.
        bar->setMidpoint(cocos2d::Vec2(0, 0.5f));
        bar->setBarChangeRate(cocos2d::Vec2(1, 0));
        // The timer is stretched to the same width and height as the track, so the two line up at
        // every percentage.
        ui::stretch(bar, width, 30);
        bar->setPosition(centre);
        bar->setName(name);
        bar->setPercentage(clanProgressPercent(value, goal));
        parent->addChild(bar, 3);
    }
    if (cocos2d::Label* text = clanLabel(parent, clanProgressText(value, goal), 20, centre, width - 8,
                                         "clan-tech-exp-text", cocos2d::Color4B::WHITE)) {
        text->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        text->enableOutline(cocos2d::Color4B(70, 45, 35, 230), 1);
    }
}

// Reads the fund and the remaining donations from _data besides the record, so a change to either
// shows only after renderData builds the rows again.
cocos2d::Node* ClanTechnologyDialog::buildRow(const ClanTechnologyData& record)
{
    auto* row = cocos2d::Node::create();
    row->setName("clan-technology-" + record.key);
    row->setContentSize(cocos2d::Size(kTechnologyListSize.width, kTechnologyRowHeight));
    if (cocos2d::Node* background = ui::createTitledCardBackground(
            loadTextureSafe(clanImagePath("img8001"), "main", nullptr),
            cocos2d::Size(kTechnologyListSize.width, kTechnologyRowHeight), 60))
        row->addChild(background);
    if (cocos2d::Sprite* icon = image(record.iconPath)) {
        ui::fitWidth(icon, 116);
        icon->setPosition(cocos2d::Vec2(78, 70));
        row->addChild(icon, 2);
    }
    if (cocos2d::Label* name = clanLabel(row, record.name, 28, cocos2d::Vec2(150, 110), 650, "clan-tech-name",
                                         cocos2d::Color4B(255, 249, 224, 255)))
        name->enableOutline(cocos2d::Color4B(110, 85, 56, 255), 1);
    // The capital row has no level, bar or description: it shows the clan's fund, with a negative
    // one drawn as 0.
    if (record.kind == 0) {
        clanLabel(row,
                  clanFormat(localVi[vi::kClanTechCapitalFormat],
                               static_cast<long long>(std::max<int64_t>(0, _data.clanFund))),
                  23, cocos2d::Vec2(150, 33), 648, "clan-tech-capital", kTechnologyBrown);
    } else {
        clanLabel(row, clanFormat(localVi[vi::kClanMemberLevelFormat], std::max(1, record.level)), 26,
                  cocos2d::Vec2(150, 61), 90, "clan-tech-level", cocos2d::Color4B(154, 83, 43, 255));
        // Centred at 446 and 352 wide, the bar spans x 270 to 622, which leaves the left part of
        // the line to the level text at 150.
        experienceBar(row, cocos2d::Vec2(446, 61), 352, record.progress, record.progressGoal, "clan-tech-progress");
        clanLabel(row, record.description, 22, cocos2d::Vec2(150, 25), 648, "clan-tech-description",
                  kTechnologyBrown);
    }

    auto* button = cocos2d::ui::Button::create();
    button->setName("clan-tech-donate");
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(cocos2d::Size(102, 102));
    button->setPosition(cocos2d::Vec2(856, 70));
    // The state is fixed when the row is built. With 0 donations left, or fewer, the button is
    // disabled in every row.
    button->setEnabled(_data.remainingDonations > 0);
    // A drag that starts on the button scrolls the list.
    button->setPropagateTouchEvents(true);
    button->setSwallowTouches(true);
    if (cocos2d::Sprite* face = image(clanImagePath("img10998"))) {
        ui::stretch(face, 102, 102);
        face->setPosition(cocos2d::Vec2(51, 51));
        button->addChild(face);
    }
    if (cocos2d::Sprite* caption = image(clanImagePath("img90066"))) {
        ui::fitHeight(caption, 40);
        caption->setPosition(cocos2d::Vec2(51, 51));
        button->addChild(caption, 1);
    }
    // The record is captured by value because the caller's copy is gone once its loop step ends. A
    // touch that moved away before it ended is not taken as a press.
    button->addTouchEventListener([this, record, button](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
        if (type == cocos2d::ui::Widget::TouchEventType::ENDED && clanTouchStayed(button))
            openDonation(record);
    });
    row->addChild(button, 4);
    return row;
}

void ClanTechnologyDialog::renderData()
{
    if (!_list || !_footer)
        return;
    // Scrolling stops before the children go, so leftover motion does not carry over to the new
    // rows.
    _list->stopAutoScroll();
    _list->removeAllChildren();
    _footer->removeAllChildren();
    const size_t count = _data.technologies.size();
    // The inner height is never less than the visible one, so a short list would still start at
    // the top: two rows need 286 but get 484.
    const float height = std::max(kTechnologyListSize.height,
                                  static_cast<float>(count) * (kTechnologyRowHeight + kTechnologyRowGap) -
                                      kTechnologyRowGap);
    _list->setInnerContainerSize(cocos2d::Size(kTechnologyListSize.width, height));
    for (size_t i = 0; i < count; ++i) {
        const ClanTechnologyData record = _data.technologies[i];
        cocos2d::Node* row = buildRow(record);
        // The y axis points up, so positions count down from the top. With an inner height of 578
        // the rows stand at 438, 292, 146 and 0.
        row->setPosition(cocos2d::Vec2(
            0, height - kTechnologyRowHeight - (kTechnologyRowHeight + kTechnologyRowGap) * static_cast<float>(i)));
        _list->addChild(row);
    }
    // The jump comes after the inner size is set, because the top position depends on it.
    _list->jumpToTop();

    clanLabel(_footer, clanFormat(localVi[vi::kClanLevelFormat], std::max(1, _data.clanLevel)), 27,
              cocos2d::Vec2(30, 54), 290, "clan-technology-level", kTechnologyBrown);
    experienceBar(_footer, cocos2d::Vec2(475, 54), 286, _data.clanExperience, _data.clanExperienceGoal,
                  "clan-technology-progress");
    // A negative count is shown as 0, matching the buttons, which are disabled from 0 down.
    clanLabel(_footer, clanFormat(localVi[vi::kClanTechRemainingFormat], std::max(0, _data.remainingDonations)),
              24, cocos2d::Vec2(690, 54), 280, "clan-tech-remaining", kTechnologyBrown);
}

void ClanTechnologyDialog::openDonation(const ClanTechnologyData& record)
{
    // The count is tested again because this method is public and can be called without the
    // button. The debounce is asked last, so a press refused for another reason never reaches it.
    if (_closing || _data.remainingDonations <= 0 || getChildByName(ui::DonationDialog::kNodeName) ||
        !checkClickDebounce(kClanClickDebounce))
        return;
    audio::AudioService::instance().playUiClick();
    // The kind chooses only the wording, a gain for the capital or for experience; the tiers and
    // the reward picture are the same for every row.
    showDonation(clanDonationTiers(
        clanImagePath("img10929"),
        localVi[record.kind == 0 ? vi::kClanDonationCapitalFormat : vi::kClanDonationExperienceFormat]));
}

} // namespace qarn::clan
