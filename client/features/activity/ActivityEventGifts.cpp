// The event-gifts tab: three sub-tabs of recharge and spend activities, their sorted card lists and
// their badges.
#include <algorithm>

#include "2d/CCDrawNode.h"
#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "2d/CCSpriteFrame.h"
#include "ActivityDialog.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "renderer/CCTexture2D.h"
#include "ui/ActivityCard.h"
#include "ui/GameLabel.h"
#include "ui/UIScale9Sprite.h"
#include "ui/UIScrollView.h"

using namespace cocos2d;

namespace qarn::activity {
namespace {

constexpr float kListHeight = 408.5f;

// Kinds not named here, "recharge_first" among them, land on the Event sub-tab, so an unknown kind
// is still shown somewhere.
EventGiftSubTab subTabOfKind(const std::string& kind)
{
    if (kind == "recharge_daily" || kind == "spend_daily" || kind == "recharge_consecutive")
        return EventGiftSubTab::Daily;
    if (kind == "recharge_weekly" || kind == "spend_weekly")
        return EventGiftSubTab::Weekly;
    return EventGiftSubTab::Event;
}

// First sort key within a sub-tab: the first recharge, then recharges, then spending, then the
// rest. "recharge_consecutive" has no rank of its own and so comes last on the Daily sub-tab.
int32_t kindRank(const std::string& kind)
{
    if (kind == "recharge_first")
        return -1;
    if (kind == "recharge_daily" || kind == "recharge_weekly" || kind == "recharge_event")
        return 0;
    if (kind == "spend_daily" || kind == "spend_weekly" || kind == "spend_event")
        return 1;
    return 2;
}

const char* subTabTitle(EventGiftSubTab subTab)
{
    namespace vi = localization::vi;
    switch (subTab) {
    case EventGiftSubTab::Daily: return localization::localVi[vi::kEventGiftDaily];
    case EventGiftSubTab::Weekly: return localization::localVi[vi::kEventGiftWeekly];
    default: return localization::localVi[vi::kEventGiftEvent];
    }
}

} // namespace

// Turns the state into the sorted cards of one sub-tab. The card list and the sub-tab badges both
// go through here, so a badge counts by the same filter that decides which cards are shown. It
// takes all it needs as parameters and changes no dialog state.
std::vector<ActivityCard> eventGiftCards(const network::DailyActivityState& state, EventGiftSubTab subTab,
                                         bool submitting, const std::string& loadError)
{
    std::vector<ActivityCard> cards;
    for (const network::DailyActivity& activity : state.activities) {
        // rfind with position 0 tests for a prefix. Claimed activities are dropped here, so their
        // cards disappear from the tab after the claim.
        if (activity.activityId.rfind("recharge:", 0) != 0 || activity.claimed || subTabOfKind(activity.kind) != subTab)
            continue;
        ActivityCard card;
        card.activity = activity;
        card.title = activity.name;
        card.claimed = activity.claimed;
        card.rewards = activityRewardIcons(activity);
        card.description = activity.description;
        // The two seconds fields are printed as plain numbers, with no conversion to time:
        // progress 3 and required 10 read "3/10".
        card.progressText = std::to_string(activity.progressSeconds) + "/" + std::to_string(activity.requiredSeconds);
        // A running submission or a load error disables claiming on all cards, and with it the
        // badges counted from them. An activity without rewards cannot be claimed either.
        card.claimEnabled = activity.canClaim && !activity.rewards.empty() && !submitting && loadError.empty();
        card.expired = activity.status == "expired";
        card.status = activity.status;
        cards.push_back(std::move(card));
    }
    // Rank goes before the required amount: a recharge_daily of 100 comes before a spend_daily of
    // 50. Within one rank the smaller requirement comes first, and the id settles ties, so the
    // order does not depend on how the reply was sorted.
    std::stable_sort(cards.begin(), cards.end(), [](const ActivityCard& a, const ActivityCard& b) {
        const int32_t ra = kindRank(a.activity.kind);
        const int32_t rb = kindRank(b.activity.kind);
        if (ra != rb)
            return ra < rb;
        if (a.activity.requiredSeconds != b.activity.requiredSeconds)
            return a.activity.requiredSeconds < b.activity.requiredSeconds;
        return a.activity.activityId < b.activity.activityId;
    });
    return cards;
}

// Builds the cards anew on each call instead of keeping a count, so it follows _submitting and
// _activityLoadError as they are at that moment.
int32_t ActivityDialog::countEventGiftSubTabBadge(EventGiftSubTab subTab) const
{
    const auto cards = eventGiftCards(_activityState, subTab, _submitting, _activityLoadError);
    return static_cast<int32_t>(std::count_if(cards.begin(), cards.end(), [](const ActivityCard& c) {
        return c.claimEnabled && !c.claimed && !c.expired;
    }));
}

// The three sub-tabs do not overlap, since subTabOfKind gives a kind exactly one of them, so the
// sum counts no activity twice.
int32_t ActivityDialog::countEventGiftTotalBadge() const
{
    return countEventGiftSubTabBadge(EventGiftSubTab::Daily) + countEventGiftSubTabBadge(EventGiftSubTab::Weekly) +
           countEventGiftSubTabBadge(EventGiftSubTab::Event);
}

// Sets the badge of the main tab first, then those of the sub-tabs. With no sub-tabs built, the
// loop has nothing to do and the main badge is still right.
void ActivityDialog::updateEventGiftBadges()
{
    setTabBadgeCount(ActivityTab::EventGifts, countEventGiftTotalBadge());
    for (EventGiftSubTabItem& item : _eventGiftSubTabs) {
        // buildEventGiftPackContent creates no badge if its image fails to load.
        if (!item.badge)
            continue;
        const int32_t count = countEventGiftSubTabBadge(item.subTab);
        item.badge->setVisible(count > 0);
        if (auto* label = dynamic_cast<Label*>(item.badge->getChildByName("event-gift-subtab-badge-count")))
            label->setString(std::to_string(std::max(0, count)));
    }
}

// Gives a sub-tab its active or inactive look. It can be called repeatedly on the same item, as it
// replaces the images and overwrites the other properties.
void ActivityDialog::styleEventGiftSubTab(EventGiftSubTabItem& item, bool active)
{
    const Size size(200.f, active ? 52.f : 48.f);
    const std::string skin = active ? "img6634" : "img6635";
    auto makeImage = [&](bool pressed) -> Node* {
        // The holder has its full size even if the texture is missing, so the button then shows no
        // skin but keeps its size and layout.
        Node* holder = Node::create();
        holder->setContentSize(size);
        if (Texture2D* texture = loadTexture(imagePath(skin))) {
            const Size t = texture->getContentSize();
            // The stretchable centre starts 18 in from the left and top and leaves 18 on the right
            // and 8 at the bottom: a 100 by 60 texture gives 64 by 34. The lower bound of 1 keeps
            // the centre from vanishing on a small texture.
            const Rect insets(18.f, 18.f, std::max(1.f, t.width - 36.f), std::max(1.f, t.height - 26.f));
            if (auto* sprite = cocos2d::ui::Scale9Sprite::createWithSpriteFrame(
                    SpriteFrame::createWithTexture(texture, Rect(Vec2::ZERO, t)), insets)) {
                sprite->setName("event-gift-subtab-skin-" + skin);
                sprite->setContentSize(size);
                sprite->setPosition(size.width / 2, size.height / 2);
                if (pressed)
                    sprite->setColor(Color3B(232, 236, 244));
                holder->addChild(sprite);
            }
        }
        return holder;
    };
    item.button->setNormalImage(makeImage(false));
    item.button->setSelectedImage(makeImage(true));
    item.button->setContentSize(size);
    item.button->setPositionY(184.f);
    // The active tab is raised above its neighbours and above the inactive ones' order of 3.
    item.button->setLocalZOrder(active ? 6 : 3);
    if (item.label) {
        item.label->setScale(active ? 1.f : 0.92f);
        item.label->setTextColor(active ? Color4B(88, 38, 12, 255) : Color4B(118, 72, 36, 255));
        item.label->setOpacity(active ? 255 : 230);
        item.label->setPosition(size.width / 2, size.height / 2 - 1.f);
    }
    // The badge sits at the upper right corner and has to move with the size, because the active
    // tab is 4 units taller.
    if (item.badge)
        item.badge->setPosition(size.width - 15.f, size.height - 8.f);
}

// Builds the fixed parts of the tab, then leaves the card list to selectEventGiftSubTab. It adds
// to _contentArea without clearing it, so the area has to be empty of an earlier build.
void ActivityDialog::buildEventGiftPackContent()
{
    if (!_contentArea)
        return;
    // The old items refer to nodes of an earlier build, so they go before the new ones are added.
    _eventGiftSubTabs.clear();
    DrawNode* seam = DrawNode::create(2.f);
    seam->setName("event-gift-subtab-seam");
    seam->drawSolidRect(Vec2(-252.5f, 158.f), Vec2(412.5f, 161.f), Color4F(0.84f, 0.62f, 0.30f, 0.85f));
    _contentArea->addChild(seam, 4);
    if (Sprite* divider = createSprite(imagePath("img7313"))) {
        // Scales the image to a width of 665, the same span as the seam from -252.5 to 412.5,
        // which is centred on 80. The test avoids a division by zero.
        if (divider->getContentSize().width > 0)
            divider->setScaleX(665.f / divider->getContentSize().width);
        divider->setPosition(80.f, 157.f);
        divider->setOpacity(185);
        _contentArea->addChild(divider, 5);
    }
    Menu* menu = Menu::create();
    menu->setName("event-gift-subtab-menu");
    menu->setPosition(Vec2::ZERO);
    _contentArea->addChild(menu, 6);
    for (int32_t i = 0; i < 3; ++i) {
        // The loop index serves as the enum value, the suffix of the node name and the column, so
        // the enum values have to stay 0 to 2.
        const auto subTab = static_cast<EventGiftSubTab>(i);
        EventGiftSubTabItem item;
        item.subTab = subTab;
        item.title = subTabTitle(subTab);
        // The two empty nodes are placeholders; styleEventGiftSubTab puts the real images in.
        item.button = MenuItemSprite::create(Node::create(), Node::create(), [this, subTab](Ref*) {
            audio::AudioService::instance().playUiClick();
            selectEventGiftSubTab(subTab);
        });
        item.button->setName("event-gift-subtab-" + std::to_string(i));
        // Puts the buttons at -134, 80 and 294, so the middle one lines up with the centre of the
        // list.
        item.button->setPositionX(-134.f + 214.f * static_cast<float>(i));
        menu->addChild(item.button);
        item.label = ui::createGameLabel(item.title, 23);
        if (item.label) {
            item.label->setName("event-gift-subtab-label");
            item.label->enableBold();
            item.label->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
            item.button->addChild(item.label, 10);
        }
        if (Sprite* badgeImage = createSprite(imagePath("img7202"))) {
            item.badge = Node::create();
            item.badge->setName("event-gift-subtab-badge");
            item.badge->setVisible(false);
            if (badgeImage->getContentSize().width > 0 && badgeImage->getContentSize().height > 0) {
                // Width and height are scaled separately, so the badge is 28 by 28 whatever the
                // image's proportions.
                badgeImage->setScaleX(28.f / badgeImage->getContentSize().width);
                badgeImage->setScaleY(28.f / badgeImage->getContentSize().height);
            }
            item.badge->addChild(badgeImage, 1);
            Label* count = Label::createWithSystemFont("", ui::kSystemFontName, 14);
            count->setName("event-gift-subtab-badge-count");
            count->setTextColor(Color4B::WHITE);
            item.badge->addChild(count, 2);
            item.button->addChild(item.badge, 20);
        }
        styleEventGiftSubTab(item, subTab == _activeEventGiftSubTab);
        _eventGiftSubTabs.push_back(item);
    }
    // Opens the sub-tab chosen last, so a rebuild after a reply does not throw the player back to
    // the first one. This call also draws the list and sets the badges.
    selectEventGiftSubTab(_activeEventGiftSubTab);
}

void ActivityDialog::selectEventGiftSubTab(EventGiftSubTab subTab)
{
    // Stored before the check, so a choice made without a content area is used by the next build.
    _activeEventGiftSubTab = subTab;
    if (!_contentArea)
        return;
    for (EventGiftSubTabItem& item : _eventGiftSubTabs)
        if (item.button)
            styleEventGiftSubTab(item, item.subTab == subTab);
    renderEventGiftCardList(subTab, eventGiftCards(_activityState, subTab, _submitting, _activityLoadError));
    updateEventGiftBadges();
}

// Replaces the list and the empty label together, since either may be left from the previous
// sub-tab.
void ActivityDialog::renderEventGiftCardList(EventGiftSubTab, const std::vector<ActivityCard>& cards)
{
    if (!_contentArea)
        return;
    _contentArea->removeChildByName("event-gift-reward-list");
    _contentArea->removeChildByName("event-gift-empty-label");
    // The removal above may have freed the list this pointed to, so the pointer is dropped before
    // a new list is created.
    _activityList = nullptr;
    cocos2d::ui::ScrollView* list = createCardList("event-gift-reward-list", kListHeight, Vec2(80.f, -56.25f));
    if (cards.empty()) {
        if (Label* empty = ui::createGameLabel(localization::localVi[localization::vi::kActivityNone], 20)) {
            empty->setName("event-gift-empty-label");
            empty->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
            empty->setPosition(80.f, -56.25f);
            _contentArea->addChild(empty, 20);
        }
        // With the inner size equal to the visible size, the empty list has nothing to scroll.
        list->setInnerContainerSize(list->getContentSize());
        return;
    }
    fillCardList(list, cards);
    // Comes after filling, because the top depends on the final height of the content.
    list->jumpToTop();
}

} // namespace qarn::activity
