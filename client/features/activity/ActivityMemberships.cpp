// The monthly card and growth plan tabs: the memberships read from the hub's state, the purchase
// confirmed first with the offer the player saw, claims of the daily card reward and of the plan's
// level rows, one request at a time with its id kept for a retry of the same change.
#include <algorithm>
#include <cstdio>

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "2d/CCSpriteFrame.h"
#include "ActivityDialog.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerKeyboard.h"
#include "core/PlayerDataStore.h"
#include "core/audio/AudioService.h"
#include "items/RewardIdentifiers.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "network/GameApiClient.h"
#include "records/ApiError.h"
#include "records/SaturatingMath.h"
#include "renderer/CCTexture2D.h"
#include "ui/AssetUpdateDialog.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/NodeFit.h"
#include "ui/UILayout.h"
#include "ui/UIScale9Sprite.h"
#include "ui/UIScrollView.h"

using namespace cocos2d;

namespace qarn::activity {
namespace {

namespace vi = localization::vi;
using Membership = network::DailyActivityState::Membership;

// The name doubles as the lock against a second confirmation: showMembershipPurchaseConfirm
// returns early while a child with this name exists.
constexpr const char* kConfirmName = "activity-membership-purchase-confirm";
// submitMembership looks the list up by this name before and after a rebuild to carry the scroll
// position over.
constexpr const char* kGrowthList = "growth-plan-reward-list";
constexpr float kTapSlop = 10.f;
constexpr GLubyte kDisabledOpacity = 135;

std::string text(size_t key) { return localization::localVi[key]; }


std::string format(size_t key, int a, int b) { return localization::formatText(localization::localVi[key], a, b); }

// Creates and styles a label but does not attach it. The result may be null, which is why callers
// test it before adding it to a parent.
Label* label(const std::string& value, float size, const Vec2& position, const Vec2& anchor, const Color4B& colour)
{
    Label* l = ui::createGameLabel(value, size);
    if (l) {
        l->setAnchorPoint(anchor);
        l->setPosition(position);
        l->setTextColor(colour);
    }
    return l;
}

// A touch on the layout that ends less than 10 points from where it began runs `tap`.
void onTap(cocos2d::ui::Layout* layout, std::function<void()> tap)
{
    layout->setTouchEnabled(true);
    // Touches are neither swallowed nor kept from the parent, so a drag that starts on the layout
    // can still scroll the list around it. The distance check in the listener then tells a tap
    // from a scroll.
    layout->setSwallowTouches(false);
    layout->setPropagateTouchEvents(true);
    // The distance must stay below the limit: a release 6 across and 7 up from the start is about
    // 9.2 away and counts, while 6 and 8 is exactly 10 and does not. A cancelled touch does
    // nothing.
    layout->addTouchEventListener([layout, tap = std::move(tap)](Ref*, cocos2d::ui::Widget::TouchEventType type) {
        if (type == cocos2d::ui::Widget::TouchEventType::ENDED &&
            layout->getTouchBeganPosition().distance(layout->getTouchEndPosition()) < kTapSlop) {
            audio::AudioService::instance().playUiClick();
            tap();
        }
    });
}

// Every tab other than the monthly card yields the growth plan. The result refers into the state
// passed in, so code that needs the values after the state changes must take a copy.
const Membership& membershipOf(const network::DailyActivityState& state, ActivityTab tab)
{
    return tab == ActivityTab::MonthlyCard ? state.monthlyCard : state.growthPlan;
}

} // namespace

// Adds the panel at the default depth of 0, behind the artwork and text that the tabs add at 1 and
// above. Without a texture or a content area it returns null and adds nothing.
Sprite* ActivityDialog::createMembershipPanel(const Size& size, const Vec2& position, const std::string& name)
{
    Texture2D* texture = loadTexture(imagePath("img7014"));
    if (!texture || !_contentArea)
        return nullptr;
    const Size t = texture->getContentSize();
    // Borders of 32 points on all sides keep the corners unstretched. A 100 by 80 texture leaves a
    // centre of 36 by 16, and the centre never drops below 1 by 1.
    const Rect insets(32.f, 32.f, std::max(1.f, t.width - 64.f), std::max(1.f, t.height - 64.f));
    auto* panel =
        cocos2d::ui::Scale9Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(Vec2::ZERO, t)),
                                                         insets);
    if (!panel)
        return nullptr;
    panel->setContentSize(size);
    panel->setPosition(position);
    panel->setName(name);
    panel->setColor(Color3B(201, 159, 112));
    panel->setOpacity(90);
    _contentArea->addChild(panel);
    return panel;
}

// The button starts with a callback that just shows a notice; the buy and claim buttons replace it
// with their own through setCallback. A caller that forgets to do so leaves the notice in place.
MenuItem* ActivityDialog::createMembershipButton(const std::string& image, const std::string& captionImage,
                                                 float width, const Vec2& position, Node* parent, bool enabled)
{
    MenuItem* item = createImageButton(
        imagePath(image), width, position, [this] { showActivityToast(this, text(vi::kFeatureInProgress)); }, parent);
    if (!item)
        return nullptr;
    if (!captionImage.empty()) {
        if (Sprite* caption = createSprite(imagePath(captionImage))) {
            caption->setName("membership-button-caption");
            // The caption should be 60 percent of the button's width on screen, but it inherits
            // the item's scale, which is therefore divided out. For a width of 132, an item scale
            // of 0.5 and a caption 100 wide the scale is 1.584, which is drawn 79.2 wide.
            if (caption->getContentSize().width > 0 && item->getScaleX() != 0)
                caption->setScale(0.6f * width / item->getScaleX() / caption->getContentSize().width);
            caption->setPosition(item->getContentSize().width / 2, item->getContentSize().height / 2);
            item->addChild(caption, 2);
        }
    }
    item->setEnabled(enabled);
    return item;
}

MenuItem* ActivityDialog::createMembershipBuyButton(ActivityTab tab, int32_t price, const Vec2& position)
{
    const Membership& membership = membershipOf(_activityState, tab);
    // Only the growth plan is treated as bought for good. A purchased monthly card keeps its price
    // and button, and whether it can be bought again is decided by canPurchase at the tap.
    const bool bought = tab == ActivityTab::GrowthPlan && membership.purchased;
    // canPurchase is deliberately absent from this condition: the button still reacts when a
    // purchase is refused, and showMembershipPurchaseConfirm then shows the reason.
    const bool enabled = membership.available && !_submitting && !bought;
    MenuItem* item = createMembershipButton("img7328", "img9936", 132.f, position, _contentArea, true);
    if (!item)
        return nullptr;
    item->setName(tab == ActivityTab::MonthlyCard ? "monthly-card-buy" : "growth-plan-buy");
    item->setEnabled(enabled);
    if (!enabled)
        item->setOpacity(kDisabledOpacity);
    // The captured price is the number drawn on this button, so the confirmation repeats what the
    // player saw. The membership itself is read at the tap.
    item->setCallback([this, tab, price](Ref*) {
        audio::AudioService::instance().playUiClick();
        showMembershipPurchaseConfirm(tab, price);
    });
    const Size size = item->getContentSize();
    Node* caption = item->getChildByName("membership-button-caption");
    if (caption) {
        ui::stretch(caption, 70.f, 29.f);
        caption->setPositionY(39.f);
    }
    Node* priceNode = Node::create();
    priceNode->setName("membership-buy-price");
    priceNode->setPosition(size.width / 2, 14.f);
    item->addChild(priceNode, 3);
    if (Label* priceLabel = label(std::to_string(price), 19, Vec2::ZERO, Vec2::ANCHOR_MIDDLE_LEFT, Color4B::WHITE)) {
        priceLabel->setName("membership-buy-price-label");
        priceLabel->enableOutline(Color4B(25, 64, 104, 255), 1);
        // Centres icon and number as one group, with 26 points for the icon: 22 for the image and
        // 4 for the gap. A number 34 wide makes 60 in total, so left is -30, the number starts at
        // -4 and the diamond is centred at -19.
        const float left = -(26.f + priceLabel->getContentSize().width) / 2;
        priceLabel->setPositionX(left + 26.f);
        priceNode->addChild(priceLabel, 1);
        if (Sprite* diamond = createSprite(imagePath("img9407"))) {
            ui::stretch(diamond, 22.f, 22.f);
            diamond->setPositionX(left + 11.f);
            priceNode->addChild(diamond, 1);
        }
    }
    // A bought plan hides the price and the caption and shows one text in the middle instead. The
    // caption is tested again because its image may have failed to load.
    if (bought) {
        priceNode->setVisible(false);
        if (caption)
            caption->setVisible(false);
        if (Label* done = label(text(vi::kMembershipPurchased), 20, Vec2(size.width / 2, size.height / 2),
                                Vec2::ANCHOR_MIDDLE, Color4B::WHITE))
            item->addChild(done, 4);
    }
    return item;
}

// Wraps a collection slot in a square layout. A layout is anchored at its lower left corner, so
// callers position that corner and not the middle.
Node* ActivityDialog::createMembershipRewardItem(const ActivityRewardIcon& icon, float size)
{
    auto* layout = cocos2d::ui::Layout::create();
    layout->setContentSize(Size(size, size));
    ui::CollectionSlotData data;
    data.templateId = icon.templateId;
    data.itemType = icon.itemType;
    data.isPet = icon.isPet;
    data.rank = icon.rank;
    data.rankId = icon.rankId;
    data.iconPath = icon.iconPath;
    // A pet shows as level 1 and without a quantity; everything else shows the quantity and leaves
    // the level at its default.
    if (icon.isPet)
        data.level = 1;
    else
        data.quantityText = icon.quantityText;
    if (auto* slot = ui::CollectionSlotVisual::create(size, [this](const std::string& path) { return createSprite(path); })) {
        slot->setData(data);
        slot->setPosition(size / 2, size / 2);
        layout->addChild(slot, 1);
    }
    // An icon without an image path gets no tap handler. The handler holds its own copy of the
    // icon, because the callers' data is local and gone once the tab is built.
    if (!icon.iconPath.empty())
        onTap(layout, [this, icon] { showItemInfo(icon); });
    return layout;
}

// Reduces the state to the values the tab draws and hands them to renderMonthlyCardContent.
// Without a state or an available card it shows the loading label and stops.
void ActivityDialog::buildMonthlyCardContent()
{
    const Membership& card = _activityState.monthlyCard;
    if (!_hasActivityState || !card.available) {
        buildMembershipLoadingLabel();
        return;
    }
    MonthlyCardViewData data;
    data.price = static_cast<int32_t>(card.price);
    data.remainingDays = card.remainingDays;
    data.durationDays = card.displayDurationDays;
    data.active = card.active;
    // Only the first reward entry counts, for the claim flags as well as the icons. With no entry
    // the view data keeps its defaults and no reward slots are drawn.
    if (!card.rewards.empty()) {
        data.claimed = card.rewards.front().claimed;
        data.claimable = card.rewards.front().canClaim;
        data.rewardIcons = activityRewardIcons(card.rewards.front());
    }
    renderMonthlyCardContent(data);
}

// Serves both membership tabs. A load error takes the place of the loading text, so a failed
// request does not look as if it were still running.
void ActivityDialog::buildMembershipLoadingLabel()
{
    if (Label* l = label(_activityLoadError.empty() ? text(vi::kActivityLoading) : _activityLoadError, 20,
                         Vec2(80.f, 70.f), Vec2::ANCHOR_MIDDLE, Color4B(110, 60, 20, 255))) {
        l->setName("membership-loading");
        _contentArea->addChild(l, 1);
    }
}

// Draws from the view data, with _submitting read directly for the buttons. It adds nodes and
// removes none, so it expects a content area without an earlier copy of the tab.
void ActivityDialog::renderMonthlyCardContent(const MonthlyCardViewData& data)
{
    if (!_contentArea)
        return;
    createMembershipPanel(Size(665.f, 142.f), Vec2(80.f, -108.f), "monthly-card-reward-panel");
    if (Sprite* intro = createSprite(imagePath("img1210"))) {
        intro->setName("monthly-card-intro-asset");
        ui::fitWidth(intro, 488.f);
        intro->setAnchorPoint(Vec2::ANCHOR_TOP_LEFT);
        intro->setPosition(-185.f, 206.f);
        _contentArea->addChild(intro, 3);
    }
    if (Sprite* banner = createSprite(imagePath("img1209"))) {
        ui::fitWidth(banner, 665.f);
        banner->setPosition(80.f, 151.f);
        banner->setOpacity(80);
        _contentArea->addChild(banner, 1);
    }
    if (Sprite* hero = createSprite(imagePath("img1212"))) {
        hero->setName("monthly-card-hero");
        ui::fitWidth(hero, 258.f);
        hero->setPosition(298.f, 49.f);
        _contentArea->addChild(hero, 2);
    }
    createMembershipBuyButton(ActivityTab::MonthlyCard, data.price, Vec2(85.f, 0.f));
    // Ribbon and text share this point, so moving it moves both; the text sits 3 points higher.
    const Vec2 ribbonAt(-140.f, -38.f);
    if (Sprite* ribbon = createSprite(imagePath("img1211"))) {
        ui::stretch(ribbon, 206.f, 44.f);
        ribbon->setPosition(ribbonAt);
        _contentArea->addChild(ribbon, 4);
    }
    if (Label* l = label(text(vi::kMonthlyCardDailyReward), 22, ribbonAt + Vec2(0.f, 3.f), Vec2::ANCHOR_MIDDLE,
                         Color4B(255, 223, 118, 255)))
        _contentArea->addChild(l, 5);
    Node* rewards = Node::create();
    rewards->setName("monthly-card-daily-rewards");
    _contentArea->addChild(rewards, 5);
    // Slots are 94 wide and start every 109 points, which leaves gaps of 15: x is -230, -121, -12
    // and so on. The row does not wrap. A sixth slot ends at 409, inside the panel's right edge of
    // 412.5, and a seventh would start at 424.
    for (size_t i = 0; i < data.rewardIcons.size(); ++i) {
        Node* item = createMembershipRewardItem(data.rewardIcons[i], 94.f);
        item->setName("monthly-card-reward-" + std::to_string(i));
        item->setPosition(-230.f + 109.f * static_cast<float>(i), -166.f);
        rewards->addChild(item);
    }
    // The remaining and total days appear for an active card only; an inactive one gets a fixed
    // text without numbers.
    const std::string days = data.active ? format(vi::kMonthlyCardRemainingDays, data.remainingDays, data.durationDays)
                                         : text(vi::kMonthlyCardRemainingUnknown);
    if (Label* l = label(days, 20, Vec2(-230.f, -225.f), Vec2::ANCHOR_MIDDLE_LEFT, Color4B(255, 237, 175, 255))) {
        l->setName("monthly-card-remaining-days");
        _contentArea->addChild(l, 4);
    }
    // The caption depends on claimed alone, while enabling needs claimable and no change in
    // progress. A reward that is not yet claimable therefore shows the claim caption on a dimmed
    // button.
    const bool claimEnabled = data.claimable && !_submitting;
    if (MenuItem* claim = createMembershipButton("img7705", data.claimed ? "img9974" : "img9903", 132.f,
                                                 Vec2(285.f, -225.f), _contentArea, claimEnabled)) {
        claim->setName("monthly-card-claim");
        if (!claimEnabled)
            claim->setOpacity(kDisabledOpacity);
        claim->setCallback([this](Ref*) {
            // Read at the tap, so the request carries the revision of the current state and not
            // the one drawn. It is a copy because submitMembership uses its argument again after
            // switchTab has rebuilt the tab.
            const Membership card = _activityState.monthlyCard;
            submitMembership(ActivityTab::MonthlyCard, false, "", card);
        });
    }
}

// Builds one row per reward entry of the plan, in the order of the state, and shows the loading
// label under the same conditions as the monthly card.
void ActivityDialog::buildGrowthPlanContent()
{
    const Membership& plan = _activityState.growthPlan;
    if (!_hasActivityState || !plan.available) {
        buildMembershipLoadingLabel();
        return;
    }
    GrowthPlanViewData data;
    data.price = static_cast<int32_t>(plan.price);
    data.requiredVip = plan.requiredVip;
    data.purchaseLevelLimit = plan.purchaseLevelLimit;
    for (const network::DailyActivity& entry : plan.rewards) {
        GrowthPlanRewardData row;
        // For plan rows requiredSeconds holds the level to reach, not a time, and activityId is
        // the key that the claim sends back.
        row.level = static_cast<int32_t>(entry.requiredSeconds);
        row.milestoneKey = entry.activityId;
        row.claimed = entry.claimed;
        row.claimable = entry.canClaim;
        // Adds up the diamond rewards of the entry and ignores other types: 300 and 200 diamonds
        // plus 5 items give 500. The sum is kept in 64 bits and narrowed once at the end.
        int64_t diamonds = 0;
        for (const auto& reward : entry.rewards)
            if (reward.rewardType == "Diamond")
                diamonds = network::saturatingAdd(diamonds, reward.quantity);
        row.diamonds = network::saturatedInt32(diamonds);
        data.rows.push_back(std::move(row));
    }
    renderGrowthPlanContent(data);
}

void ActivityDialog::renderGrowthPlanContent(const GrowthPlanViewData& data)
{
    if (!_contentArea)
        return;
    createMembershipPanel(Size(665.f, 205.f), Vec2(80.f, 121.f), "growth-plan-header-panel");
    if (Sprite* hero = createSprite(imagePath("img1217"))) {
        hero->setName("growth-plan-hero");
        ui::fitWidth(hero, 165.f);
        hero->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        hero->setPosition(-249.f, 25.f);
        _contentArea->addChild(hero, 2);
    }
    if (Sprite* banner = createSprite(imagePath("img1218"))) {
        ui::fitWidth(banner, 480.f);
        banner->setAnchorPoint(Vec2::ANCHOR_TOP_LEFT);
        banner->setPosition(-80.f, 210.f);
        _contentArea->addChild(banner, 3);
    }
    if (Label* l = label(format(vi::kGrowthPlanCondition, data.requiredVip, data.purchaseLevelLimit), 19,
                         Vec2(160.f, 111.f), Vec2::ANCHOR_MIDDLE, Color4B(249, 213, 131, 255))) {
        l->setName("growth-plan-purchase-condition");
        _contentArea->addChild(l, 4);
    }
    createMembershipBuyButton(ActivityTab::GrowthPlan, data.price, Vec2(160.f, 60.f));

    auto* list = cocos2d::ui::ScrollView::create();
    list->setName(kGrowthList);
    list->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
    list->setContentSize(Size(665.f, 266.f));
    // The list keeps its lower left anchor, unlike the one from createVerticalList. Starting at
    // -252.5 with a width of 665 centres it on 80, in line with the header panel.
    list->setPosition(Vec2(-252.5f, -255.f));
    list->setTouchEnabled(true);
    list->setClippingEnabled(true);
    list->setBounceEnabled(false);
    list->setScrollBarEnabled(false);
    // A row is 123 high in a slot of 130, which leaves 7 points between rows. Three rows make 390,
    // and their lower edges lie at 260, 130 and 0, first row on top.
    const float inner = static_cast<float>(data.rows.size()) * 130.f;
    list->setInnerContainerSize(Size(665.f, inner));
    for (size_t i = 0; i < data.rows.size(); ++i) {
        Node* row = createGrowthPlanRewardItem(data.rows[i], 665.f);
        row->setPosition(0.f, inner - static_cast<float>(i + 1) * 130.f);
        list->addChild(row);
    }
    _contentArea->addChild(list, 5);
    // A fresh list opens on the first row. After a submit the rebuild passes through here too, and
    // submitMembership then puts the earlier scroll position back.
    list->jumpToTop();
}

// Positions inside the row are measured from its lower left corner. The reward and the claim
// button are placed from the right edge, so they follow the width, while the texts stay at the
// left.
Node* ActivityDialog::createGrowthPlanRewardItem(const GrowthPlanRewardData& row, float width)
{
    auto* layout = cocos2d::ui::Layout::create();
    layout->setName("growth-plan-level-" + std::to_string(row.level));
    layout->setContentSize(Size(width, 123.f));
    if (Sprite* background = createSprite(imagePath("img1219"))) {
        ui::stretch(background, width, 123.f);
        background->setPosition(width / 2, 61.5f);
        layout->addChild(background, 0);
    }
    const std::string line = localization::formatText(localization::localVi[vi::kGrowthPlanRowTitle], row.level);
    if (Label* title =
            label(line, 22, Vec2(25.f, 101.f), Vec2::ANCHOR_MIDDLE_LEFT, Color4B(255, 226, 116, 255))) {
        title->enableOutline(Color4B(29, 65, 112, 255), 1);
        layout->addChild(title, 2);
    }
    if (Label* l = label(format(vi::kGrowthPlanRowLine, row.level, row.diamonds), 18, Vec2(25.f, 62.f),
                         Vec2::ANCHOR_MIDDLE_LEFT, Color4B(176, 116, 27, 255)))
        layout->addChild(l, 2);
    // The summed diamonds are shown as a single made-up icon with no rank or template. Its path is
    // fixed and not empty, so the slot can be tapped for its info.
    ActivityRewardIcon diamond("/assets/icons/1.bin", std::to_string(row.diamonds), "", "", 0, 0, false);
    Node* reward = createMembershipRewardItem(diamond, 94.f);
    reward->setName("growth-plan-diamond-reward");
    reward->setPosition(width - 207.f, 12.f);
    layout->addChild(reward, 3);

    // The button is a layout with onTap and not a menu item, so that a drag beginning on it still
    // scrolls the list.
    auto* claim = cocos2d::ui::Layout::create();
    claim->setName("growth-plan-claim");
    claim->setContentSize(Size(86.f, 86.f));
    claim->setPosition(Vec2(width - 100.f, 16.f));
    const bool enabled = row.claimable && !_submitting;
    const GLubyte opacity = enabled ? 255 : kDisabledOpacity;
    if (Sprite* button = createSprite(imagePath("img7377"))) {
        ui::fitWidth(button, 86.f);
        button->setPosition(43.f, 43.f);
        button->setOpacity(opacity);
        claim->addChild(button, 0);
    }
    if (Sprite* caption = createSprite(imagePath(row.claimed ? "img9974" : "img9903"))) {
        ui::fitWidth(caption, 60.f);
        caption->setPosition(43.f, 43.f);
        caption->setOpacity(opacity);
        claim->addChild(caption, 1);
    }
    // A row that cannot be claimed gets no handler at all and is only drawn dimmed. The row
    // becomes tappable when the tab is rebuilt. The key is copied into the handler because the row
    // data does not outlive the build.
    if (enabled)
        onTap(claim, [this, key = row.milestoneKey] {
            const Membership plan = _activityState.growthPlan;
            submitMembership(ActivityTab::GrowthPlan, false, key, plan);
        });
    layout->addChild(claim, 4);
    return layout;
}

// Asks before buying and does nothing while the dialog closes, a change is running, another tab is
// active or a confirmation is already open.
void ActivityDialog::showMembershipPurchaseConfirm(ActivityTab tab, int32_t price)
{
    if (_closing || _submitting || _activeTab != tab || getChildByName(kConfirmName))
        return;
    // This copy is the offer as it stood when the question was asked. The agree handler submits
    // it, so a refresh behind the open confirmation cannot swap in a different revision unnoticed.
    const Membership membership = membershipOf(_activityState, tab);
    if (!membership.available)
        return;
    // The state names the reason for the refusal as a code, which is wrapped in an ApiError to get
    // its display text.
    if (!membership.canPurchase) {
        showActivityToast(this, network::ApiError::withCode(membership.purchaseStatus).displayMessage());
        return;
    }
    const std::string message =
        localization::formatText(localization::localVi[vi::kMembershipConfirmMessage], titleForTab(tab), price);
    // The handlers hold a weak reference to the dialog's lifetime token. Once it has expired, this
    // may no longer be used, so they test the token before touching a member.
    std::weak_ptr<int> token = _lifetimeToken;
    auto* confirm = createActivityConfirmation(
        text(vi::kMembershipConfirmTitle), message, text(vi::kAgree), text(vi::kCancel),
        [this, token, tab, membership] {
            if (token.expired())
                return;
            removeChildByName(kConfirmName);
            // The tab may have changed while the question was open; the purchase is then dropped
            // and the confirmation just closes.
            if (!_closing && _activeTab == tab)
                submitMembership(tab, true, "", membership);
        },
        [this, token] {
            if (!token.expired())
                removeChildByName(kConfirmName);
        });
    if (!confirm)
        return;
    confirm->setName(kConfirmName);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this, token](EventKeyboard::KeyCode code, Event*) {
        if (code == EventKeyboard::KeyCode::KEY_ESCAPE && !token.expired())
            removeChildByName(kConfirmName);
    };
    // Tying the listener to the confirmation node ends it together with that node, so the escape
    // key has no handler left from a closed confirmation.
    confirm->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, confirm);
    addChild(confirm, 100);
}

// Sends one purchase or claim. An empty milestone key belongs to the monthly card's daily reward,
// and for a purchase the key is not used to tell requests apart. The availability checks run
// before beginChange, so a refused call leaves nothing to undo.
void ActivityDialog::submitMembership(ActivityTab tab, bool purchase, const std::string& milestoneKey,
                                      const Membership& membership)
{
    if (_closing || _submitting)
        return;
    if (_profile.accountId <= 0 || !membership.available || (purchase && !membership.canPurchase))
        return;
    beginChange();
    // Taken after beginChange, so it is the serial in force for this change. The reply is compared
    // with it.
    const int64_t serial = _activityRequestSerial;
    const int64_t account = _profile.accountId;
    const std::string businessDate = _activityState.businessDate;
    // Names the change by tab, action, revision and business date. With tab value 2 and revision
    // 7, a purchase begins "2:buy:7:" and a claim of row m1 begins "2:m1:7:", followed by the
    // date. A new revision or day thus counts as a new change and draws a new id.
    const std::string key = std::to_string(static_cast<int32_t>(tab)) + ":" + (purchase ? "buy" : milestoneKey) +
                            ":" + std::to_string(membership.revision) + ":" + businessDate;
    // The lookup inserts an empty string for a new key, and only then is an id drawn. A retry of
    // the same change finds the stored id and sends it again, which lets the two requests be
    // recognised as one.
    std::string& requestId = _claimRequestIds[key];
    if (requestId.empty())
        requestId = _requestIdDraw ? makeRequestId(_requestIdDraw) : makeRequestId();
    // Copied because the reference points into the map, and finishMembership may erase that entry.
    const std::string id = requestId;
    // Rebuilds the visible tab so that its buttons are drawn for the running change. The scroll
    // position is read beforehand, as the rebuild makes a new list; afterwards the old pointer is
    // merely tested for null. The monthly tab has no such list and skips the restore.
    if (_activeTab == tab && _contentArea) {
        auto* old = dynamic_cast<cocos2d::ui::ScrollView*>(_contentArea->getChildByName(kGrowthList));
        const Vec2 remembered = old ? old->getInnerContainerPosition() : Vec2::ZERO;
        switchTab(tab);
        if (auto* list = dynamic_cast<cocos2d::ui::ScrollView*>(_contentArea->getChildByName(kGrowthList)); list && old)
            list->setInnerContainerPosition(remembered);
    }
    // Keeps the dialog alive until the reply arrives, and the release at the end of the callback
    // balances it. Nothing may use the dialog after that release, since it can be the last
    // reference.
    retain();
    _api->mutateMembership(account, tab == ActivityTab::MonthlyCard, purchase, membership, businessDate, milestoneKey,
                           id, [this, serial, account, key](bool ok, const network::ApiError& error) {
                               // A reply to an older serial or another account changes nothing
                               // here, yet the release below still has to run for it.
                               if (serial == _activityRequestSerial && account == _profile.accountId)
                                   finishMembership(ok, error, key);
                               release();
                           });
}

// Settles the change first and touches the interface last, so ids and profile are brought up to
// date even when the dialog is closing.
void ActivityDialog::finishMembership(bool ok, const network::ApiError& error, const std::string& key)
{
    endChange();
    _membershipRebuildPending = true;
    // A settled answer ends the change; one that may still be applied keeps its id for the retry.
    if (ok || settledFailure(error))
        _claimRequestIds.erase(key);
    // A success can carry this code, in which case the purchase or claim counts as done while the
    // profile still has to follow. The player then sees the message of the code and not the usual
    // success text.
    const bool pending = ok && error.code == "MEMBERSHIP_PROFILE_PENDING";
    if (ok) {
        // Assigned in both cases, so a complete success also clears the mark left by an earlier
        // pending one.
        _profileRefreshPending = pending;
        network::CharacterProfile committed = store::PlayerDataStore::instance().profile();
        // The stored profile replaces the dialog's own only if it belongs to the same account;
        // otherwise the old one stays.
        if (committed.accountId == _profile.accountId)
            _profile = std::move(committed);
    }
    // From here on there is only display work, which a closing dialog or one outside the running
    // scene does not need.
    if (_closing || !isRunning())
        return;
    if (ok)
        showActivityToast(this, pending ? error.displayMessage() : text(vi::kMembershipSucceeded));
    else
        showActivityToast(this, error.displayMessage());
    // Runs after failures as well as successes, because a refusal may mean that the shown state is
    // out of date.
    refreshActivities();
}

} // namespace qarn::activity
