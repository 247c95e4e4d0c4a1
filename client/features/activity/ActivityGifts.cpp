// The gifts tab: its header, the gift list of activity cards in display order, and the in-place
// refresh of the visible cards after a reply that changed nothing the list shows.
#include <algorithm>
#include <cinttypes>

#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "2d/CCSpriteFrame.h"
#include "ActivityDialog.h"
#include "core/audio/AudioService.h"
#include "items/RewardIdentifiers.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "renderer/CCTexture2D.h"
#include "ui/ActivityCard.h"
#include "ui/DialogStyle.h"
#include "ui/GameLabel.h"
#include "ui/UILayout.h"
#include "ui/UIScale9Sprite.h"
#include "ui/UIScrollView.h"

using namespace cocos2d;

namespace qarn::activity {
namespace {

// The list is 685 points wide and a card 665, so a card placed at half the list width has 10
// points left over on each side.
constexpr float kActivityGiftsListWidth = 685.f;
constexpr float kActivityGiftsListHeight = 403.76f;
constexpr float kActivityGiftsCardWidth = 665.f;
constexpr float kActivityGiftsCardHeight = 190.f;
// The pitch is the card height of 190 plus a 10 point gap. fillCardList derives both the scroll
// height and the card positions from it, so a taller card needs a larger pitch or neighbours
// overlap.
constexpr float kActivityGiftsCardPitch = 200.f;

// The rfind call with start position 0 can match at the very beginning of the id only, which makes
// it a prefix test. "recharge:5" returns 0 and is left out, while an id with "recharge:" further
// in is kept.
bool isGiftActivity(const network::DailyActivity& a)
{
    return a.kind != "vip_milestone" && a.activityId.rfind("recharge:", 0) != 0;
}

} // namespace

// Gives one icon per reward and keeps the server's order. Both the gift cards and the monthly card
// tab use it, and the latter places and names its reward slots by index in this vector.
std::vector<ActivityRewardIcon> activityRewardIcons(const network::DailyActivity& activity)
{
    std::vector<ActivityRewardIcon> icons;
    for (const network::DailyActivity::Reward& reward : activity.rewards) {
        // The last argument is true for the "Item" type alone; pets are marked separately through
        // isPet below, and every other type has both flags off.
        ActivityRewardIcon icon(ui::rewardIconPath(reward.rewardType, reward.iconPath), std::to_string(reward.quantity),
                                reward.rank, reward.name, reward.templateId, reward.rankId, reward.rewardType == "Item");
        icon.isPet = reward.rewardType == "Pet";
        icon.itemType = reward.itemType;
        icons.push_back(std::move(icon));
    }
    return icons;
}

namespace {

// The progress the gift list shows for the kinds that have one; empty for the others.
std::string giftProgressText(const network::DailyActivity& activity, const network::DailyActivityState& state)
{
    // Negative online time counts as zero, and integer division drops the started minute: 125
    // seconds of a required 600 shows as 2 of 10, and 599 still shows as 9 of 10.
    if (activity.kind == "online_daily")
        return localization::formatText(localization::localVi[localization::vi::kGiftProgressMinutes],
                                        std::max<int64_t>(0, state.onlineTodaySeconds) / 60,
                                        activity.requiredSeconds / 60);
    // For a streak the two "seconds" fields go into the day text undivided, so a progress of 3
    // against a requirement of 7 reads as 3 of 7 days.
    if (activity.kind == "check_in_streak")
        return localization::formatText(localization::localVi[localization::vi::kGiftProgressDays],
                                        activity.progressSeconds, activity.requiredSeconds);
    // updateGiftCardState takes the empty string as a sign to leave the existing label alone.
    return {};
}

} // namespace

// Turns the state into card data without touching any node. The caller passes in the submitting
// flag and the load error because both decide whether a claim can be tapped.
std::vector<ActivityCard> giftListCards(const network::DailyActivityState& state, bool submitting,
                                        const std::string& loadError)
{
    // Read once before the loop, so that all cards are measured against the same server minute
    // when their time windows are checked.
    const int32_t minute = serverMinuteOfDay(state);
    std::vector<ActivityCard> cards;
    for (const network::DailyActivity& activity : state.activities) {
        if (!isGiftActivity(activity))
            continue;
        ActivityCard card;
        card.activity = activity;
        card.title = activity.name;
        card.claimed = activity.claimed;
        card.rewards = activityRewardIcons(activity);
        card.description = activity.description;
        card.progressText = giftProgressText(activity, state);
        // updateGiftCardState applies the same three conditions to cards already on screen. Change
        // both together, or a card will behave differently after a refresh than after a rebuild.
        card.claimEnabled = activity.canClaim && !submitting && loadError.empty();
        card.expired = isExpiredTimeWindow(activity, minute);
        card.status = activity.status;
        cards.push_back(std::move(card));
    }
    // Lower priority values come first, and the stable sort keeps the server's order among equals:
    // A, B, C, D with priorities 2, 1, 2, 1 become B, D, A, C.
    std::stable_sort(cards.begin(), cards.end(), [](const ActivityCard& a, const ActivityCard& b) {
        return activityDisplayPriority(a.activity) < activityDisplayPriority(b.activity);
    });
    return cards;
}

// Binds a card to this dialog: sprites come from createSprite, a claim tap passes the card's own
// activity to claimActivity, and a reward tap opens the item info. It hands over _activityList, so
// createCardList has to run before it.
Node* ActivityDialog::createGiftCard(const ActivityCard& card, float width, float height,
                                     const ui::ActivityCardStyle& style)
{
    return ui::createActivityCard(
        card, width, height, style, [this](const std::string& path) { return createSprite(path); },
        _activityList,
        [this](const ActivityCard& tapped) {
            audio::AudioService::instance().playUiClick();
            claimActivity(tapped.activity);
        },
        [this](const ActivityRewardIcon& reward) { showItemInfo(reward); });
}

void ActivityDialog::buildGiftPackContent()
{
    if (Texture2D* texture = loadTexture(imagePath("img7023"))) {
        const Size size = texture->getContentSize();
        // The fixed borders are 48 points left and right and 12 top and bottom. A 200 by 60
        // texture leaves a stretchable centre of 104 by 36; the lower bound of 1 keeps the centre
        // positive for a very small texture.
        const Rect insets(48.f, 12.f, std::max(1.f, size.width - 96.f), std::max(1.f, size.height - 24.f));
        auto* header = cocos2d::ui::Scale9Sprite::createWithSpriteFrame(
            SpriteFrame::createWithTexture(texture, Rect(Vec2::ZERO, size)), insets);
        if (header) {
            // The scale brings the height to 61.48 and the width is divided by it in advance, so
            // the header ends up 665 wide. A texture 122.96 high gives a scale of 0.5 and a
            // content width of 1330. A zero height falls back to 1 to avoid the division.
            const float s = size.height > 0 ? 61.48f / size.height : 1.f;
            header->setContentSize(Size(665.f / s, size.height));
            header->setScale(s);
            header->setPosition(80.f, 190.f);
            _contentArea->addChild(header, 4);
        }
    }
    if (Label* support = ui::createGameLabel(localization::localVi[localization::vi::kActivitySupportLine], 21.14f)) {
        support->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
        support->setPosition(-238.5f, 187.f);
        support->setTextColor(Color4B(92, 50, 25, 255));
        support->enableBold();
        _contentArea->addChild(support, 5);
    }
    if (Texture2D* buttonTexture = loadTexture(imagePath("img7328"))) {
        // Two sprites share the texture because a node can have only one parent and the pressed
        // state carries its own tint.
        Sprite* normal = Sprite::createWithTexture(buttonTexture);
        Sprite* pressed = Sprite::createWithTexture(buttonTexture);
        pressed->setColor(Color3B(220, 240, 255));
        auto* item = MenuItemSprite::create(normal, pressed, [this](Ref*) {
            audio::AudioService::instance().playUiClick();
            openGiftCodeDialog();
        });
        ui::attachActionButtonHover(item, normal);
        item->setName("activity-gift-code-button");
        if (item->getContentSize().width > 0)
            item->setScale(121.9f / item->getContentSize().width);
        item->setPosition(351.55f, 190.f);
        // The caption is a child of the item, so its position is in the item's unscaled
        // coordinates and it shrinks or grows with the button.
        if (Sprite* caption = createSprite(imagePath("img9944"))) {
            caption->setPosition(item->getContentSize().width / 2, item->getContentSize().height / 2);
            item->addChild(caption, 2);
        }
        Menu* menu = Menu::create(item, nullptr);
        // A new Menu places itself at the middle of the window. Resetting it to zero makes the
        // item's position count from the origin of the content area.
        menu->setPosition(Vec2::ZERO);
        _contentArea->addChild(menu, 10);
    }
    if (Sprite* divider = createSprite(imagePath("img7313"))) {
        // Only the horizontal scale is set, which stretches the line to 665 and keeps its
        // thickness.
        if (divider->getContentSize().width > 0)
            divider->setScaleX(665.f / divider->getContentSize().width);
        divider->setPosition(80.f, 156.26f);
        divider->setOpacity(185);
        _contentArea->addChild(divider, 6);
    }

    // Centred at -58.62 with a height of 403.76, the list reaches up to 143.26, just under the
    // divider at 156.26. It is created before the cards because createGiftCard passes it on.
    cocos2d::ui::ScrollView* list = createCardList("activity-gift-list", kActivityGiftsListHeight, Vec2(80.f, -58.62f));

    const std::vector<ActivityCard> cards = giftListCards(_activityState, _submitting, _activityLoadError);
    // A load error wins over the other texts, then the empty list, then loading. After an error
    // the cards of an earlier state are still filled in below, with claiming disabled by
    // giftListCards.
    if (!_activityLoadError.empty() || !_hasActivityState || cards.empty()) {
        namespace vi = localization::vi;
        const std::string text = !_activityLoadError.empty() ? _activityLoadError
                                 : _hasActivityState         ? localization::localVi[vi::kActivityNone]
                                                             : localization::localVi[vi::kActivityLoading];
        if (Label* status = ui::createGameLabel(text, 20)) {
            status->setName("activity-gift-status");
            status->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
            status->setPosition(80.f, 120.f);
            _contentArea->addChild(status, 20);
        }
    }
    fillCardList(list, cards);
}

// The position is the middle of the list, since the anchor is moved there from the lower left
// corner that a scroll view starts with. _contentArea must exist, as the list is added to it here.
cocos2d::ui::ScrollView* ActivityDialog::createVerticalList(const std::string& name, const Size& size,
                                                           const Vec2& centre)
{
    auto* list = cocos2d::ui::ScrollView::create();
    list->setName(name);
    list->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
    list->setContentSize(size);
    list->setBounceEnabled(true);
    list->setInertiaScrollEnabled(true);
    list->setScrollBarEnabled(false);
    list->setClippingEnabled(true);
    list->setTouchEnabled(true);
    list->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    list->setPosition(centre);
    _contentArea->addChild(list, 5);
    return list;
}

// Remembers the new list in _activityList, which replaces the previous pointer.
// updateAllGiftCardsInPlace later searches that list for its cards.
cocos2d::ui::ScrollView* ActivityDialog::createCardList(const std::string& name, float height, const Vec2& centre)
{
    _activityList = createVerticalList(name, Size(kActivityGiftsListWidth, height), centre);
    return _activityList;
}

void ActivityDialog::fillCardList(cocos2d::ui::ScrollView* list, const std::vector<ActivityCard>& cards)
{
    // The inner height never falls below the visible height, so a short list still starts at the
    // top. One card needs 210 and gets 403.76 in the gifts tab; three cards need and get 610.
    const float height =
        std::max(list->getContentSize().height, static_cast<float>(cards.size()) * kActivityGiftsCardPitch + 10.f);
    list->setInnerContainerSize(Size(kActivityGiftsListWidth, height));
    for (size_t i = 0; i < cards.size(); ++i) {
        // A card that could not be created is skipped, but its slot stays empty because positions
        // come from the index.
        Node* node = createGiftCard(cards[i], kActivityGiftsCardWidth, kActivityGiftsCardHeight);
        if (!node)
            continue;
        // updateAllGiftCardsInPlace finds the card again by this exact name, so the prefix must
        // match there.
        node->setName("activity-card-" + cards[i].activity.activityId);
        // The y axis points up, so positions are counted down from the top: with three cards and a
        // height of 610 they are 510, 310 and 110.
        node->setPosition(kActivityGiftsListWidth / 2, height - kActivityGiftsCardPitch * static_cast<float>(i + 1) + 100.f);
        list->addChild(node);
    }
}

// Changes existing cards without adding, removing or reordering them, so a reply that alters the
// set or the order needs a rebuild. Activities that are not gifts have no card of that name and
// are passed over.
void ActivityDialog::updateAllGiftCardsInPlace()
{
    if (!_activityList)
        return;
    for (const network::DailyActivity& activity : _activityState.activities)
        if (Node* card = _activityList->getInnerContainer()->getChildByName("activity-card-" + activity.activityId))
            updateGiftCardState(card, activity);
}

// Recomputes the claim state from the activity and looks the parts up by name. A part that is
// absent or of another type is skipped.
void ActivityDialog::updateGiftCardState(Node* card, const network::DailyActivity& activity)
{
    const bool claimed = activity.claimed;
    const bool enabled = activity.canClaim && !_submitting && _activityLoadError.empty();
    const bool expired = isExpiredTimeWindow(activity, serverMinuteOfDay(_activityState));
    if (auto* progress = dynamic_cast<Label*>(card->getChildByName("activity-progress-label"))) {
        const std::string text = giftProgressText(activity, _activityState);
        if (!text.empty())
            progress->setString(text);
    }
    if (auto* button = dynamic_cast<cocos2d::ui::Widget*>(card->getChildByName("activity-claim-button"))) {
        // The button and the status image are opposites: the button shows when the activity is
        // neither claimed nor expired, the image in the remaining cases. A visible button that
        // cannot be used yet is dimmed and takes no touches.
        const bool visible = !claimed && !expired;
        button->setVisible(visible);
        button->setTouchEnabled(visible && enabled);
        if (Node* visual = button->getChildByName("activity-claim-visual"))
            visual->setOpacity(enabled ? 255 : 135);
        if (auto* label = dynamic_cast<Label*>(button->getChildByName("activity-claim-label")))
            label->setString(localization::localVi[localization::vi::kClaimReward]);
    }
    if (auto* status = dynamic_cast<Sprite*>(card->getChildByName("activity-claim-status"))) {
        const bool visible = claimed || expired;
        status->setVisible(visible);
        if (visible) {
            // Claimed takes precedence, so an activity that was claimed and has since expired
            // shows the claimed image.
            if (Texture2D* texture = loadTexture(imagePath(claimed ? "img1204" : "img37007"))) {
                status->setTexture(texture);
                // Setting a texture leaves the sprite's old rectangle in place, so it is reset to
                // the full new image. The scale then follows from the new width: 170.2 gives 0.5.
                status->setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
                if (texture->getContentSize().width > 0)
                    status->setScale(85.1f / texture->getContentSize().width);
            }
        }
    }
}

} // namespace qarn::activity
