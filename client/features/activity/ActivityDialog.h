#pragma once
// The activities hub: a framed panel over the lobby with a vertical tab bar, a title ribbon, a close
// button and the content of one activity tab. The lobby makes it once, keeps it hidden between
// showings and feeds it the committed character. It owns the account's daily activity state, loads
// it on creation, on every present and every 15 s while shown, rebuilds a tab only when something
// visible changed, and reports the claimable total for the lobby badge. Game thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "2d/CCNode.h"
#include "CollectionEvent.h"
#include "PointsWheelSlotTemplate.h"
#include "records/CharacterProfile.h"
#include "records/DailyActivityState.h"
#include "ui/ActivityCard.h"
#include "ui/DialogTextures.h"

namespace cocos2d {
class Label;
class Menu;
class MenuItem;
class MenuItemSprite;
class Sprite;
class Texture2D;
namespace ui {
class Layout;
class ScrollView;
class TextField;
} // namespace ui
} // namespace cocos2d

class AssetUpdateDialog;

namespace qarn::ui {
struct ViewportLayout;
} // namespace qarn::ui

namespace qarn::network {
class GameApiClient;
struct ApiError;
} // namespace qarn::network

namespace qarn::activity {

enum class ActivityTab : int32_t {
    Gifts = 0,
    CheckIn = 1,
    MonthlyCard = 2,
    SevenDay = 3,
    GrowthPlan = 4,
    EventGifts = 5,
    PointsWheel = 6,
    CollectionEvent = 7,
};

inline constexpr float ActivityDialogPreferredScale = 1.15f;
inline constexpr const char* ActivityGiftIconPath = "/assets/icons/1099.bin";

// An image menu item; without a pressed texture the pressed image is the normal one tinted.
cocos2d::MenuItemSprite* makeImageMenuItem(cocos2d::Texture2D* normalTexture, cocos2d::Texture2D* selectedTexture);
// "/assets/imgs/" + name + ".bin".
std::string imagePath(const std::string& name);
// The tab's title; any value outside 1..7 gives the gifts title.
std::string titleForTab(ActivityTab tab);
// Hour × 60 + minute of the state's server time as written after its first "T"; −1 when unreadable.
int32_t serverMinuteOfDay(const network::DailyActivityState& state);
// A "time_window" activity not claimed whose sane window ended at or before `minute`.
bool isExpiredTimeWindow(const network::DailyActivity& activity, int32_t minute);
// 0 claimable, 1 waiting, 2 claimed.
int32_t activityDisplayPriority(const network::DailyActivity& activity);
// What the gift lists show of the state: ids, order, claim states and expired windows.
std::string activityPresentationSignature(const network::DailyActivityState& state);
std::string membershipSignature(const network::DailyActivityState& state);

struct ActivityCard;
struct ActivityRewardIcon;

inline constexpr int32_t kGiftCodeMaxLength = 64;
// The code sent for what was typed: blanks (space, tab, CR, LF) cut at both ends, a to z capitalised.
std::string cleanGiftCode(const std::string& typed);

enum class EventGiftSubTab : int32_t { Daily = 0, Weekly = 1, Event = 2 };

// The event-gift cards of one sub-tab: unclaimed recharges of its kinds, by kind rank, target, id.
std::vector<ActivityCard> eventGiftCards(const network::DailyActivityState& state, EventGiftSubTab subTab,
                                         bool submitting, const std::string& loadError);

// The change request was answered and settled: a retry must be a new request. No answer, a
// timeout, a throttle or a server fault leave it open, so a retry repeats the same id.
bool settledFailure(const network::ApiError& error);
// A touch-swallowing layer over the viewport, dimmed by (7, 13, 24) at opacity 148.
cocos2d::ui::Layout* createDimOverlay(const std::string& name, const ui::ViewportLayout& viewport);
// A rounded panel centred on its origin: the border in full, then the fill inset by the border width.
cocos2d::Node* createRoundedPanel(float width, float height, float radius, const cocos2d::Color4F& fill,
                                  const cocos2d::Color4F& border, float borderWidth);

// The hub's toast: a notice of 2.6 s over the host.
void showActivityToast(cocos2d::Node* host, const std::string& message);
// A game-style confirmation with the agree/cancel captions of the given texts; not yet added.
AssetUpdateDialog* createActivityConfirmation(const std::string& title, const std::string& message,
                                              const std::string& actionText, const std::string& cancelText,
                                              std::function<void()> onAction, std::function<void()> onCancel);

// A random version-4 UUID text; `draw` gives one value per byte (the low 8 bits are kept).
std::string makeRequestId(const std::function<uint32_t()>& draw);
std::string makeRequestId();

// The card slots of an activity's rewards, in its order.
std::vector<ActivityRewardIcon> activityRewardIcons(const network::DailyActivity& activity);

// The gift list's cards: every activity but VIP milestones and recharges, in display order.
std::vector<ActivityCard> giftListCards(const network::DailyActivityState& state, bool submitting,
                                        const std::string& loadError);

class ActivityDialog : public cocos2d::Node {
public:
    struct EventGiftSubTabItem {
        EventGiftSubTab subTab = EventGiftSubTab::Daily;
        cocos2d::MenuItemSprite* button = nullptr;
        cocos2d::Label* label = nullptr;
        cocos2d::Node* badge = nullptr;
        std::string title;
    };

    struct MonthlyCardViewData {
        int32_t price = 0;
        int32_t remainingDays = 0;
        int32_t durationDays = 30;
        bool active = false;
        bool claimed = false;
        bool claimable = false;
        std::vector<ActivityRewardIcon> rewardIcons;
    };
    struct GrowthPlanRewardData {
        int32_t level = 0;
        int32_t diamonds = 0;
        bool claimed = false;
        bool claimable = false;
        std::string milestoneKey;
    };
    struct GrowthPlanViewData {
        int32_t price = 0;
        int32_t requiredVip = 2;
        int32_t purchaseLevelLimit = 50;
        std::vector<GrowthPlanRewardData> rows;
    };

    struct TabItem {
        cocos2d::MenuItemSprite* menuItem = nullptr;
        cocos2d::Sprite* normalSprite = nullptr;
        cocos2d::Sprite* selectedSprite = nullptr;
        ActivityTab tab = ActivityTab::Gifts;
        std::string normalImage;
        std::string selectedImage;
    };

    // `api` null: the application's client.
    static ActivityDialog* create(const network::CharacterProfile& profile, std::function<void()> closeCallback,
                                  network::GameApiClient* api = nullptr);
    ~ActivityDialog() override;

    bool initWithProfile(const network::CharacterProfile& profile, std::function<void()> closeCallback);

    void setBadgeCountCallback(std::function<void(int32_t)> callback);
    void setGiftCodeRedeemedCallback(std::function<void()> callback);
    void setProfile(const network::CharacterProfile& profile);
    void present(std::function<void()> closeCallback);
    void dismiss();

    static int32_t countClaimableGiftActivities(const network::DailyActivityState& state);
    static int32_t countClaimableEventActivities(const network::DailyActivityState& state);
    static int32_t countClaimableCheckInRewards(const network::DailyActivityState& state);
    static int32_t countClaimableSevenDayRewards(const network::DailyActivityState& state);

    // Services of the tabs.
    void refreshActivities();
    void switchTab(ActivityTab tab);
    bool shouldShowSevenDayTab() const;
    void setTabBadgeCount(ActivityTab tab, int32_t count);
    void setGiftBadgeCount(int32_t count) { setTabBadgeCount(ActivityTab::Gifts, count); }
    void setCheckInBadgeCount(int32_t count) { setTabBadgeCount(ActivityTab::CheckIn, count); }
    void updateBadgesFromState();
    cocos2d::Texture2D* loadTexture(const std::string& path) const;
    cocos2d::Sprite* createSprite(const std::string& path) const;
    cocos2d::MenuItem* createImageButton(const std::string& path, float width, const cocos2d::Vec2& position,
                                         std::function<void()> callback, cocos2d::Node* parent);

    // What the tabs and tests read.
    const network::DailyActivityState& activityState() const { return _activityState; }
    bool hasActivityState() const { return _hasActivityState; }
    bool loadingActivities() const { return _loadingActivities; }
    bool submitting() const { return _submitting; }
    bool closing() const { return _closing; }
    const std::string& activityLoadError() const { return _activityLoadError; }
    int64_t activityRequestSerial() const { return _activityRequestSerial; }
    ActivityTab activeTab() const { return _activeTab; }
    const std::vector<TabItem>& tabs() const { return _tabs; }
    const network::CharacterProfile& profile() const { return _profile; }
    cocos2d::Node* root() const { return _root; }
    cocos2d::Node* contentArea() const { return _contentArea; }
    cocos2d::ui::ScrollView* tabList() const { return _tabList; }
    cocos2d::ui::ScrollView* activityList() const { return _activityList; }
    float uiScale() const { return _uiScale; }
    // The frame's inside in root coordinates; a tap outside it at both ends closes the hub.
    static cocos2d::Rect frameRect();
    // The outside-tap rule for a touch that began and ended at these world points.
    void handleOutsideTap(const cocos2d::Vec2& beganWorld, const cocos2d::Vec2& endedWorld);

    // The event-gifts tab.
    void selectEventGiftSubTab(EventGiftSubTab subTab);
    int32_t countEventGiftSubTabBadge(EventGiftSubTab subTab) const;
    int32_t countEventGiftTotalBadge() const;
    EventGiftSubTab activeEventGiftSubTab() const { return _activeEventGiftSubTab; }
    const std::vector<EventGiftSubTabItem>& eventGiftSubTabs() const { return _eventGiftSubTabs; }

    // Claims: the entry of every card (VIP milestones are confirmed first), and the request.
    void claimActivity(const network::DailyActivity& activity);
    void submitActivity(const network::DailyActivity& activity);
    void showItemInfo(const ActivityRewardIcon& reward);

    // The collection event tab: sample data until the server's first event arrives.
    void buildCollectionEventContent();
    void setCollectionEventData(CollectionEventViewData data);
    void rebuildCollectionEventCards();
    static CollectionEventViewData buildCollectionEventSampleData();
    const CollectionEventViewData& collectionEvent() const { return _collectionEvent; }
    bool hasCollectionEventData() const { return _hasCollectionEventData; }
    cocos2d::ui::ScrollView* collectionEventList() const { return _collectionEventList; }
    cocos2d::Label* collectionEventIntroLabel() const { return _collectionEventIntroLabel; }
    cocos2d::Label* collectionEventDaysLabel() const { return _collectionEventDaysLabel; }
    const std::vector<CollectionEventCardTemplate*>& collectionEventCards() const { return _collectionEventCards; }

    // The check-in tab: today's claim, the paid make-ups (confirmed first) and the streak milestones.
    void checkInTodayTapped();
    void checkInMakeUp();
    void claimCheckIn(const network::DailyActivityState::CheckInDay& day);
    void focusCheckInDay(int32_t day, bool animate);
    void checkInMilestoneTapped(const network::DailyActivity& milestone, bool found, int32_t days);
    void openCheckInMilestoneDialog(const network::DailyActivity& milestone);
    void closeCheckInMilestoneDialog();
    const network::DailyActivityState::CheckInDay* checkInToday() const;
    int32_t pendingCheckInFocusDay() const { return _pendingCheckInFocusDay; }

    // The gift code dialog: opened from the gifts tab, one redemption at a time.
    void openGiftCodeDialog();
    void closeGiftCodeDialog();
    void showGiftCodeWaiting();
    void clearGiftCodeWaiting();
    void submitGiftCode();
    cocos2d::ui::Layout* giftCodeDialog() const { return _giftCodeDialog; }
    cocos2d::ui::Layout* giftCodeWaiting() const { return _giftCodeWaiting; }
    cocos2d::ui::TextField* giftCodeField() const { return _giftCodeField; }
    bool giftCodeInFlight() const { return _giftCodeInFlight; }
    // Tests draw the request ids' bytes from their own source.
    void setRequestIdSource(std::function<uint32_t()> draw) { _requestIdDraw = std::move(draw); }
    const std::unordered_map<std::string, std::string>& claimRequestIds() const { return _claimRequestIds; }

    // The monthly card and growth plan tabs: memberships bought with diamonds (confirmed first) and
    // their daily or per-level rewards, one request at a time.
    void buildMonthlyCardContent();
    void buildGrowthPlanContent();
    void renderMonthlyCardContent(const MonthlyCardViewData& data);
    void renderGrowthPlanContent(const GrowthPlanViewData& data);
    cocos2d::Node* createGrowthPlanRewardItem(const GrowthPlanRewardData& row, float width);
    cocos2d::Sprite* createMembershipPanel(const cocos2d::Size& size, const cocos2d::Vec2& position,
                                           const std::string& name);
    cocos2d::MenuItem* createMembershipButton(const std::string& image, const std::string& captionImage, float width,
                                              const cocos2d::Vec2& position, cocos2d::Node* parent, bool enabled);
    cocos2d::MenuItem* createMembershipBuyButton(ActivityTab tab, int32_t price, const cocos2d::Vec2& position);
    cocos2d::Node* createMembershipRewardItem(const ActivityRewardIcon& icon, float size);
    void showMembershipPurchaseConfirm(ActivityTab tab, int32_t price);
    void submitMembership(ActivityTab tab, bool purchase, const std::string& milestoneKey,
                          const network::DailyActivityState::Membership& membership);
    bool membershipRebuildPending() const { return _membershipRebuildPending; }
    bool profileRefreshPending() const { return _profileRefreshPending; }

    // The points wheel tab: a local wheel of eight prizes on a fixed landing pattern and a
    // self-refilling balance; it sends nothing. Both steps advance from dt only.
    static constexpr int32_t kPointsWheelSpinCost = 200;
    static constexpr int32_t kPointsWheelStartPoints = 2000;
    static std::vector<PointsWheelSlotData> builtInPointsWheelSlots();
    void buildPointsWheelContent();
    void rebuildPointsWheelSlots();
    // -1 (the button) or any value outside the slots takes the target from the landing pattern.
    void spinPointsWheel(int32_t forcedSlot);
    void updatePointsWheelSpin(float dt);
    void updatePointsWheelLights(float dt);
    void stopPointsWheelAnimations();
    const std::vector<PointsWheelSlotData>& wheelSlots() const { return _wheelSlots; }
    const std::vector<PointsWheelSlotTemplate*>& wheelSlotNodes() const { return _wheelSlotNodes; }
    cocos2d::Node* wheelRotor() const { return _wheelRotor; }
    cocos2d::Node* wheelPointer() const { return _wheelPointer; }
    cocos2d::Node* wheelLightsLeft() const { return _wheelLightsLeft; }
    cocos2d::Node* wheelLightsRight() const { return _wheelLightsRight; }
    cocos2d::MenuItem* wheelSpinButton() const { return _wheelSpinButton; }
    cocos2d::Label* wheelPointsLabel() const { return _wheelPointsLabel; }
    bool wheelSpinning() const { return _wheelSpinning; }
    int32_t wheelPoints() const { return _wheelPoints; }
    int32_t wheelTargetSlot() const { return _wheelTargetSlot; }
    int32_t wheelSpinCount() const { return _wheelSpinCount; }
    float wheelStartRotation() const { return _wheelStartRotation; }
    float wheelTotalRotation() const { return _wheelTotalRotation; }
    float wheelLightPhase() const { return _wheelLightPhase; }
    float wheelLightBoost() const { return _wheelLightBoost; }

    // A change request of a tab is going out: replies of loads sent before it are stale.
    void beginChange();
    void endChange();

protected:
    ActivityDialog() = default;

private:
    void warmTextures();
    void buildDialog();
    void buildFrame();
    void buildTabs();
    void buildTabContent(ActivityTab tab);
    void buildUnavailableContent();
    void applyStateReply(bool ok, const network::DailyActivityState& state, const std::string& error,
                         int64_t account, int64_t serial);
    void refreshVisibleTab(bool hadState, bool presentationChanged, const std::string& oldMembership);
    void rebuildKeepingScroll(ActivityTab tab, bool restore);
    void updateEventGiftBadges();
    void updateAllGiftCardsInPlace();
    void updateGiftCardState(cocos2d::Node* card, const network::DailyActivity& activity);
    void buildGiftPackContent();
    void handleGiftCodeOutsideTap(const cocos2d::Vec2& endedWorld);
    void buildEventGiftPackContent();
    void buildCheckInContent();
    void buildSevenDayContent();
    void updateCheckInButtons();
    void submitCheckIn(const network::DailyActivityState::CheckInDay& day);
    void finishCheckIn(bool ok, const network::ApiError& error, const std::string& key,
                       const network::DailyActivityState::CheckInDay& day);
    void showCheckInItemInfo(const network::DailyActivity::Reward& reward);
    // A vertical list of the tab in `contentArea` at z 5, centred there: bouncing, clipped, no bar.
    cocos2d::ui::ScrollView* createVerticalList(const std::string& name, const cocos2d::Size& size,
                                                const cocos2d::Vec2& centre);
    // A card list of the tab, 685 wide, that becomes `activityList`; its cards 200 apart from the top.
    cocos2d::ui::ScrollView* createCardList(const std::string& name, float height, const cocos2d::Vec2& centre);
    void fillCardList(cocos2d::ui::ScrollView* list, const std::vector<ActivityCard>& cards);
    void styleEventGiftSubTab(EventGiftSubTabItem& item, bool active);
    void renderEventGiftCardList(EventGiftSubTab subTab, const std::vector<ActivityCard>& cards);
    cocos2d::Node* createGiftCard(const ActivityCard& card, float width, float height,
                                  const ui::ActivityCardStyle& style = ui::ActivityCardStyle());
    void setClaimButtonEnabled(const std::string& activityId, bool enabled);
    void finishClaim(bool ok, const network::ApiError& error, const std::string& key, const std::string& activityId,
                     const std::string& businessDate);
    void finishDismiss();
    void buildMembershipLoadingLabel();
    void finishMembership(bool ok, const network::ApiError& error, const std::string& key);
    bool showing() const;
    int32_t tabIndex(ActivityTab tab) const;

    network::GameApiClient* _api = nullptr;
    std::shared_ptr<int> _lifetimeToken;
    network::CharacterProfile _profile;
    std::function<void()> _closeCallback;
    std::function<void(int32_t)> _badgeCountCallback;
    std::function<void()> _giftCodeRedeemedCallback;
    cocos2d::ui::Layout* _dimLayer = nullptr;
    cocos2d::Node* _root = nullptr;
    float _uiScale = 1.f;
    cocos2d::Node* _contentArea = nullptr;
    cocos2d::Menu* _tabMenu = nullptr;
    cocos2d::ui::ScrollView* _tabList = nullptr;
    cocos2d::Sprite* _tabSelector = nullptr;
    cocos2d::Label* _titleLabel = nullptr;
    std::vector<TabItem> _tabs;
    ActivityTab _activeTab = ActivityTab::Gifts;
    std::vector<PointsWheelSlotData> _wheelSlots;
    std::vector<PointsWheelSlotTemplate*> _wheelSlotNodes;
    cocos2d::Node* _wheelRotor = nullptr;
    cocos2d::Node* _wheelPointer = nullptr;
    cocos2d::Node* _wheelLightsLeft = nullptr;
    cocos2d::Node* _wheelLightsRight = nullptr;
    cocos2d::MenuItem* _wheelSpinButton = nullptr;
    cocos2d::Label* _wheelPointsLabel = nullptr;
    bool _wheelSpinning = false;
    int32_t _wheelPoints = kPointsWheelStartPoints;
    int32_t _wheelTargetSlot = 0;
    int32_t _wheelLastSector = 0;
    int32_t _wheelSpinCount = 0;
    float _wheelSpinElapsed = 0.f;
    float _wheelSpinDuration = 4.2f;
    float _wheelStartRotation = 0.f;
    float _wheelTotalRotation = 0.f;
    float _wheelLightPhase = 0.f;
    float _wheelLightBoost = 0.f;
    CollectionEventViewData _collectionEvent;
    bool _hasCollectionEventData = false;
    cocos2d::ui::ScrollView* _collectionEventList = nullptr;
    cocos2d::Label* _collectionEventIntroLabel = nullptr;
    cocos2d::Label* _collectionEventDaysLabel = nullptr;
    std::vector<CollectionEventCardTemplate*> _collectionEventCards;
    std::vector<EventGiftSubTabItem> _eventGiftSubTabs;
    EventGiftSubTab _activeEventGiftSubTab = EventGiftSubTab::Daily;
    mutable ui::DialogTextureSet _textures{nullptr};
    bool _closing = false;
    bool _loadingActivities = false;
    bool _submitting = false;
    bool _membershipRebuildPending = false;
    bool _profileRefreshPending = false;
    bool _profileRefreshInFlight = false;
    bool _giftCodeInFlight = false;
    bool _hasActivityState = false;
    int64_t _activityRequestSerial = 0;
    int32_t _pendingCheckInFocusDay = 0;
    std::string _activityLoadError;
    network::DailyActivityState _activityState;
    cocos2d::ui::ScrollView* _activityList = nullptr;
    std::unordered_map<std::string, std::string> _claimRequestIds;
    std::function<uint32_t()> _requestIdDraw;
    cocos2d::ui::Layout* _giftCodeDialog = nullptr;
    cocos2d::ui::Layout* _giftCodeWaiting = nullptr;
    cocos2d::ui::TextField* _giftCodeField = nullptr;
};

} // namespace qarn::activity
