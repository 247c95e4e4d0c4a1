/*
 * Builds an activity card as a node tree centred on its own origin, so x runs from -W/2 to W/2 and
 * y from -H/2 to H/2. Pictures come through the caller's loader, and one that returns null leaves
 * its part out. Rewards sit in a clipped strip that gets a StripDrag only when they overflow it,
 * and that drag works against the list behind the card. Taps leave through the two callbacks: a
 * reward passes its merged icon data, the button passes a copy of the card.
 */
#include "ui/ActivityCard.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "2d/CCLabel.h"
#include "2d/CCNode.h"
#include "2d/CCSprite.h"
#include "assets/CocosThread.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/GameLabel.h"
#include "ui/NodeFit.h"
#include "ui/UILayout.h"
#include "ui/UIScrollView.h"

namespace qarn::ui {
namespace {

using activity::ActivityCard;
using activity::ActivityRewardIcon;

constexpr float kSlotSize = 84.f;
// Used twice: as the travel at which a strip drag picks its axis, and as the furthest a finger may
// end from its start and still count as a tap on a reward.
constexpr float kDragThreshold = 8.f;


// Returns null when no label could be made, so callers check before styling it. The parent keeps
// the label alive; the returned pointer is only for further setup.
cocos2d::Label* addLabel(cocos2d::Node* parent, const std::string& text, float size, const cocos2d::Vec2& anchor,
                         const cocos2d::Vec2& position, int z)
{
    cocos2d::Label* label = createGameLabel(text, size);
    if (!label)
        return nullptr;
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    parent->addChild(label, z);
    return label;
}

// The sideways drag of a reward strip: it locks to an axis after 8 points; a horizontal lock moves
// the strip and holds the list behind it where it was.
struct StripDrag {
    cocos2d::ui::ScrollView* outer = nullptr;
    cocos2d::Node* content = nullptr;
    cocos2d::ui::Layout* clip = nullptr;
    // The leftmost x of the content, zero or below. The content moves between minX and 0, where 0
    // shows the first reward.
    float minX = 0.f;
    // Chosen at most once per touch and kept until the finger lifts, so a later change of
    // direction doesn't switch the axis.
    enum Lock { None, Horizontal, Vertical } lock = None;
    cocos2d::Vec2 start;
    cocos2d::Vec2 last;
    cocos2d::Vec2 savedOuter;

    // The strip lets its touches through, so the list reacts to the same finger. This stops the
    // list's own motion first, then puts it back where it was when the touch began. Without an
    // outer list it does nothing.
    void holdOuter()
    {
        if (!outer)
            return;
        outer->stopAutoScroll();
        outer->setInnerContainerPosition(savedOuter);
    }

    void onTouch(cocos2d::ui::Widget::TouchEventType type)
    {
        switch (type) {
        case cocos2d::ui::Widget::TouchEventType::BEGAN:
            lock = None;
            start = last = clip->getTouchBeganPosition();
            if (outer) {
                outer->stopAutoScroll();
                savedOuter = outer->getInnerContainerPosition();
            }
            break;
        case cocos2d::ui::Widget::TouchEventType::MOVED: {
            const cocos2d::Vec2 current = clip->getTouchMovePosition();
            const cocos2d::Vec2 d = current - start;
            // A travel of (8, 3) locks horizontally and (6, 6) doesn't lock yet. A tie such as (8,
            // 8) goes to Vertical, which leaves the movement to the list.
            if (lock == None && std::max(std::fabs(d.x), std::fabs(d.y)) >= kDragThreshold)
                lock = std::fabs(d.x) > std::fabs(d.y) ? Horizontal : Vertical;
            if (lock == Horizontal) {
                holdOuter();
                // Both points are converted to the clip's space before subtracting, so the strip
                // follows the finger on a scaled card too: at scale 0.5, 10 points on screen are
                // 20 in the strip.
                const float dx = clip->convertToNodeSpace(current).x - clip->convertToNodeSpace(last).x;
                content->setPositionX(std::clamp(content->getPositionX() + dx, minX, 0.f));
            }
            // Updated before a lock as well, so the strip doesn't jump by the distance covered
            // while the axis was undecided; only the newest step is applied.
            last = current;
            break;
        }
        case cocos2d::ui::Widget::TouchEventType::ENDED:
        case cocos2d::ui::Widget::TouchEventType::CANCELED:
            // The list also sees the release, so its position is restored once more before the
            // lock is cleared.
            if (lock == Horizontal)
                holdOuter();
            lock = None;
            break;
        }
    }
};

// The slot data of reward i: the icon's, with the item type, pet id and pet rule of the activity's
// own reward i when it has one.
CollectionSlotData rewardSlotData(const ActivityCard& card, size_t i, ActivityRewardIcon* shown)
{
    // There is no bounds check here: i must be below card.rewards.size(). The activity's own list
    // may be shorter, and then the icon's data stands alone.
    const ActivityRewardIcon& icon = card.rewards[i];
    const network::DailyActivity::Reward* reward =
        i < card.activity.rewards.size() ? &card.activity.rewards[i] : nullptr;
    CollectionSlotData data;
    data.templateId = icon.templateId;
    data.itemType = icon.itemType;
    data.rank = icon.rank;
    data.rankId = icon.rankId;
    data.iconPath = icon.iconPath;
    data.isPet = icon.isPet || (reward && reward->rewardType == "Pet");
    if (reward) {
        // A zero item type keeps the icon's value: icon 3 with reward 5 gives 5, icon 3 with
        // reward 0 stays 3.
        if (reward->itemType != 0)
            data.itemType = reward->itemType;
        data.petId = reward->petId;
    }
    // A pet slot gets a level in place of the quantity text, so a pet's quantity isn't passed on.
    if (data.isPet)
        data.level = 1;
    else
        data.quantityText = icon.quantityText;
    *shown = icon;
    // The merged values go back to the caller too, so a tap reports the same pet flag and item
    // type that the slot was drawn with.
    shown->isPet = data.isPet;
    shown->itemType = data.itemType;
    return data;
}

} // namespace

// Returns null, before creating a node, when the thread check fails or loadSprite is empty. Both
// callbacks may be empty. outerScroll may be null; otherwise it is kept as a raw pointer and must
// stay alive for as long as the strip can be touched.
cocos2d::Node* createActivityCard(const ActivityCard& card, float width, float height, const ActivityCardStyle& style,
                                  const ActivitySpriteLoader& loadSprite, cocos2d::ui::ScrollView* outerScroll,
                                  std::function<void(const ActivityCard&)> onAction,
                                  std::function<void(const ActivityRewardIcon&)> onRewardTap)
{
    if (!threading::CocosThread::require("createActivityCard") || !loadSprite)
        return nullptr;
    namespace vi = localization::vi;
    const float W = width;
    const float H = height;
    const float B = style.actionSize;
    const bool compact = style.compact;

    auto* node = cocos2d::Node::create();
    node->setName("activity-card-" + card.activity.activityId);
    // The centre of the button and of the status stamp. The description's width and the strip's
    // right edge are measured from it too, so moving it reshapes them all. For W = 600, x is 240.
    const cocos2d::Vec2 claimPoint(W / 2 - 60.f, compact ? -8.f : -24.f);

    if (cocos2d::Sprite* background = loadSprite(style.background)) {
        stretch(background, W, H);
        node->addChild(background, 1);
    }

    const float titleY = H / 2 - 27.f + (compact ? 2.f : 0.f);
    if (cocos2d::Label* title =
            addLabel(node, card.title, 23.f, cocos2d::Vec2(0.f, 0.5f), cocos2d::Vec2(-W / 2 + 24.f, titleY), 3)) {
        // The title starts 24 points in and is W - 170 wide, so it ends 146 points before the
        // right edge and leaves that space to the progress text.
        title->setDimensions(W - 170.f, 30.f);
        title->setTextColor(cocos2d::Color4B::WHITE);
        title->enableOutline(cocos2d::Color4B(94, 58, 38, 255), 1);
    }
    if (!card.progressText.empty()) {
        if (cocos2d::Label* progress = addLabel(node, card.progressText, 19.55f, cocos2d::Vec2(1.f, 0.5f),
                                                cocos2d::Vec2(W / 2 - 26.f, titleY), 3)) {
            progress->setName("activity-progress-label");
            progress->setTextColor(cocos2d::Color4B(210, 240, 255, 255));
            progress->enableOutline(cocos2d::Color4B(20, 50, 80, 220), 1);
        }
    }

    // The left edge of the text column. The icon, 92 wide and centred 62 points in, ends at 108,
    // which leaves a gap of 24.
    const float T = -W / 2 + 132.f;
    if (!compact) {
        if (cocos2d::Sprite* icon = loadSprite(style.icon)) {
            fitWidth(icon, 92.f);
            icon->setPosition(cocos2d::Vec2(-W / 2 + 62.f, -17.f));
            node->addChild(icon, 3);
        }
        if (cocos2d::Label* description =
                addLabel(node, card.description, 18.4f, cocos2d::Vec2(0.f, 0.5f), cocos2d::Vec2(T, 11.f), 3)) {
            description->enableBold();
            // The lower limit of 1 matters on narrow cards, because a label width of 0 means no
            // wrapping width at all. With W = 600 and B = 85 the text gets 240 + 168 - 42.5 - 10 =
            // 355.5 points.
            description->setDimensions(std::max(1.f, claimPoint.x - T - B / 2 - 10.f), 45.f);
            description->setTextColor(cocos2d::Color4B(70, 50, 30, 255));
        }
        if (cocos2d::Label* caption = addLabel(node, localization::localVi[vi::kActivityRewardsCaption], 18.4f,
                                               cocos2d::Vec2(0.f, 0.5f), cocos2d::Vec2(T, -43.f), 3)) {
            caption->enableBold();
            caption->setTextColor(cocos2d::Color4B(80, 55, 25, 255));
        }
    }

    // The reward strip.
    const float L = compact ? -W / 2 + 24.f : T + 51.05f;
    const float R = claimPoint.x - B / 2 - 20.f;
    // The visible width of the strip. For a full card with W = 600 and B = 85, L is -116.95 and R
    // is 177.5, which gives 294.45.
    const float V = std::max(1.f, R - L);
    const size_t n = card.rewards.size();
    // The content is never narrower than the view, so V - C can't be positive.
    const float C = n == 0 ? V : std::max(V, kActivityRewardSlot * static_cast<float>(n));
    auto* clip = cocos2d::ui::Layout::create();
    clip->setName("activity-reward-strip");
    clip->setClippingEnabled(true);
    clip->setContentSize(cocos2d::Size(V, kActivityRewardSlot));
    clip->setAnchorPoint(cocos2d::Vec2(0.f, 0.5f));
    clip->setPosition(cocos2d::Vec2(L, compact ? -20.f : -43.f));
    // Half a point of slack keeps a strip that fits, apart from rounding, from becoming draggable.
    const bool scrollable = C > V + 0.5f;
    clip->setTouchEnabled(scrollable);
    // Touches aren't swallowed and are passed on, so a vertical drag that starts on the strip
    // still scrolls the list.
    clip->setSwallowTouches(false);
    clip->setPropagateTouchEvents(true);
    node->addChild(clip, 4);
    auto* content = cocos2d::Node::create();
    content->setName("activity-reward-content");
    content->setContentSize(cocos2d::Size(C, kActivityRewardSlot));
    clip->addChild(content);
    if (scrollable) {
        // The listener is a copyable function object, so the drag state is shared: every copy sees
        // the same lock and positions. It lives as long as the listener does, and its node
        // pointers own nothing.
        auto drag = std::make_shared<StripDrag>();
        drag->outer = outerScroll;
        drag->content = content;
        drag->clip = clip;
        // At this x the content's right end meets the clip's right edge. A view of 294.45 over a
        // content of 400 gives -105.55.
        drag->minX = V - C;
        clip->addTouchEventListener(
            [drag](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) { drag->onTouch(type); });
    }
    for (size_t i = 0; i < n; ++i) {
        // The first 84-point slot is centred at 47, so it covers 5 to 89 on both axes; each
        // further slot moves right by one pitch.
        const cocos2d::Vec2 at(47.f + kActivityRewardSlot * static_cast<float>(i), 47.f);
        ActivityRewardIcon icon;
        addCollectionSlotVisual(content, rewardSlotData(card, i, &icon), kSlotSize, at, loadSprite, 1);
        // A reward without an icon path still has its slot drawn but gets no tap area.
        if (icon.iconPath.empty())
            continue;
        auto* area = cocos2d::ui::Layout::create();
        area->setName("activity-reward-info-" + std::to_string(i));
        area->setContentSize(cocos2d::Size(kSlotSize, kSlotSize));
        area->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        area->setPosition(at);
        area->setTouchEnabled(true);
        area->setSwallowTouches(false);
        area->setPropagateTouchEvents(true);
        // The icon is captured by value because the local ends with this loop pass. The raw area
        // pointer is enough, as the listener belongs to that area.
        area->addTouchEventListener([area, icon, onRewardTap](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
            if (type != cocos2d::ui::Widget::TouchEventType::ENDED)
                return;
            if (area->getTouchEndPosition().distance(area->getTouchBeganPosition()) > kDragThreshold)
                return;
            audio::AudioService::instance().playUiClick();
            if (onRewardTap)
                onRewardTap(icon);
        });
        content->addChild(area, 10);
    }

    // The claim button and the status stamp.
    const bool claimable = card.claimEnabled && n > 0;
    auto* button = cocos2d::ui::Layout::create();
    button->setName("activity-claim-button");
    button->setContentSize(cocos2d::Size(B, B));
    button->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    button->setPosition(claimPoint);
    button->setSwallowTouches(false);
    button->setPropagateTouchEvents(true);
    button->setTouchEnabled(claimable);
    const bool locked = !card.ready && !card.claimed && !style.lockedStatus.empty();
    // With a locked picture in the style, the button appears only once the card is ready, and the
    // stamp stands in its place before that. Without one, a card that isn't ready still shows its
    // button, dimmed when it can't be claimed.
    button->setVisible(!card.claimed && !card.expired && (style.lockedStatus.empty() || card.ready));
    node->addChild(button, 5);
    if (cocos2d::Sprite* visual = loadSprite(kActivityClaimVisualPath)) {
        visual->setName("activity-claim-visual");
        stretch(visual, B, B);
        visual->setPosition(cocos2d::Vec2(B / 2, B / 2));
        visual->setOpacity(claimable ? 255 : 135);
        button->addChild(visual, 1);
    }
    const std::string labelText =
        style.actionLabel.empty() ? std::string(localization::localVi[vi::kClaimReward]) : style.actionLabel;
    // The font follows the button: 20 at a size of 85.1, 10 at half of that.
    cocos2d::Label* label =
        addLabel(button, labelText, 20.f * B / 85.1f, cocos2d::Vec2(0.5f, 0.5f), cocos2d::Vec2(B / 2, B / 2), 2);
    if (label)
        label->setName("activity-claim-label");
    if (!style.actionCaption.empty()) {
        if (cocos2d::Sprite* caption = loadSprite(style.actionCaption)) {
            caption->setName("activity-action-caption");
            fitWidth(caption, 0.9f * B);
            caption->setPosition(cocos2d::Vec2(B / 2, B / 2));
            button->addChild(caption, 3);
            // The text is hidden only after the caption picture has loaded, so a failed load
            // leaves the button with its label.
            if (label)
                label->setVisible(false);
        }
    }
    // The button acts exactly while it takes touches: a screen that enables it for a card of its own
    // rules (a quest that leads somewhere without rewards) gets its tap.
    const ActivityCard built = card;
    // The listener holds its own copy of the card, since the caller's reference may be gone by the
    // time of a tap.
    button->addClickEventListener([built, onAction, button](cocos2d::Ref*) {
        if (onAction && button->isTouchEnabled() && button->isVisible())
            onAction(built);
    });

    // Claimed comes first, then locked, then expired. An expired card that is also locked
    // therefore shows the locked picture.
    const std::string statusPath =
        card.claimed ? style.claimedStatus : (locked ? style.lockedStatus : std::string(kActivityExpiredStatusPath));
    if (cocos2d::Sprite* status = loadSprite(statusPath)) {
        status->setName("activity-claim-status");
        fitWidth(status, locked ? B + 2.f : B);
        status->setPosition(claimPoint);
        // The stamp is created whenever its picture loads and stays hidden when none of the three
        // states applies.
        status->setVisible(card.claimed || card.expired || locked);
        node->addChild(status, 5);
    }

    // With no rewards the strip is empty, and this text starts at its left edge. Only the
    // config_invalid status selects the updating message.
    if (n == 0) {
        const char* text = card.status == "config_invalid" ? localization::localVi[vi::kActivityRewardsUpdating]
                                                               : localization::localVi[vi::kRewardsNotConfigured];
        if (cocos2d::Label* none = addLabel(node, text, 15.f, cocos2d::Vec2(0.f, 0.5f), cocos2d::Vec2(L, -43.f), 5)) {
            none->setName("activity-rewards-missing");
            none->setTextColor(cocos2d::Color4B(80, 55, 25, 255));
        }
    }
    // The node comes from create() and is autoreleased, so the caller has to add it to a parent or
    // retain it.
    return node;
}

} // namespace qarn::ui
