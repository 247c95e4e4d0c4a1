// The hub's state: loading, applying a reply (stale serials, other accounts, rebuild or in place),
// the signatures that decide it, the time windows and the badge counts.
#include <algorithm>
#include <cctype>

#include "2d/CCMenuItem.h"
#include "ActivityDialog.h"
#include "2d/CCLabel.h"
#include "core/PlayerDataStore.h"
#include "network/GameApiClient.h"
#include "ui/UIScrollView.h"

using namespace cocos2d;

namespace qarn::activity {
namespace {

// A reward already claimed never counts, even if canClaim is still set on it. The badge counts
// below share this test so that they agree on what is waiting.
bool claimable(const network::DailyActivity& activity) { return activity.canClaim && !activity.claimed; }

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// A card that is not available, purchased and active at once counts as zero, so rewards listed for
// a player who has not bought it raise no badge.
int32_t countMembership(const network::DailyActivityState::Membership& membership)
{
    if (!membership.available || !membership.purchased || !membership.active)
        return 0;
    return static_cast<int32_t>(std::count_if(membership.rewards.begin(), membership.rewards.end(), claimable));
}

// The cast matters because std::isdigit is undefined for a negative char, which a non-ASCII byte
// can be where char is signed.
bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

} // namespace

// Reads the clock straight from the text after the T, without any time zone conversion: "T13:45"
// gives 13 * 60 + 45 = 825. Text that does not fit gives -1, which isExpiredTimeWindow takes as
// "time unknown, nothing has expired".
int32_t serverMinuteOfDay(const network::DailyActivityState& state)
{
    const std::string& time = state.serverTime;
    const size_t t = time.find('T');
    // Five characters, HH:MM, must follow the T at index t, so the text needs at least t + 6
    // characters before p[0] to p[4] may be read.
    if (t == std::string::npos || time.size() < t + 6)
        return -1;
    const char* p = time.c_str() + t + 1;
    if (!digit(p[0]) || !digit(p[1]) || p[2] != ':' || !digit(p[3]) || !digit(p[4]))
        return -1;
    const int32_t hour = (p[0] - '0') * 10 + (p[1] - '0');
    const int32_t minute = (p[3] - '0') * 10 + (p[4] - '0');
    return hour < 24 && minute < 60 ? hour * 60 + minute : -1;
}

// The end minute is exclusive: a window from 720 to 840 is still open at 839 and expired at 840. A
// window that is empty, runs past midnight or ends after 1440 is not reported as expired, and
// neither is a claimed one.
bool isExpiredTimeWindow(const network::DailyActivity& activity, int32_t minute)
{
    return activity.kind == "time_window" && !activity.claimed && activity.startMinute >= 0 &&
           activity.endMinute > activity.startMinute && activity.endMinute <= 1440 && minute >= 0 &&
           minute >= activity.endMinute;
}

// Sort key for the cards: claimable 0, waiting 1, claimed 2. Claimed is tested first, so it wins
// if canClaim is set as well.
int32_t activityDisplayPriority(const network::DailyActivity& activity)
{
    if (activity.claimed)
        return 2;
    return activity.canClaim ? 0 : 1;
}

// Condenses what decides the order and look of the cards into one string. Claimable a, waiting b
// and claimed c give "a:a;b:w;c:c;", and b past its window becomes "b:w:e;". applyStateReply
// compares the strings from before and after a reply: equal ones let the cards be updated in
// place, different ones force a rebuild. Progress is left out, so progress alone does not cause a
// rebuild.
std::string activityPresentationSignature(const network::DailyActivityState& state)
{
    const int32_t minute = serverMinuteOfDay(state);
    std::vector<const network::DailyActivity*> ordered;
    for (const network::DailyActivity& activity : state.activities)
        ordered.push_back(&activity);
    // The sort is stable, so activities of equal priority keep the order of the reply, and a
    // reordering within a group also changes the signature.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto* a, const auto* b) {
        return activityDisplayPriority(*a) < activityDisplayPriority(*b);
    });
    std::string signature;
    for (const network::DailyActivity* activity : ordered) {
        signature += activity->activityId;
        signature += activity->claimed ? ":c" : activity->canClaim ? ":a" : ":w";
        if (isExpiredTimeWindow(*activity, minute))
            signature += ":e";
        signature += ";";
    }
    return signature;
}

// Plays the same part for the two membership tabs: refreshVisibleTab skips the rebuild while this
// string stays equal. A field shown on those tabs has to be part of it, or a change to that field
// alone would not redraw them.
std::string membershipSignature(const network::DailyActivityState& state)
{
    std::string signature;
    for (const auto* membership : {&state.monthlyCard, &state.growthPlan}) {
        signature += membership->configurationToken + ":" + std::to_string(membership->revision) + ":" +
                     std::to_string(membership->remainingDays) + ":" + membership->purchaseStatus;
        for (const network::DailyActivity& reward : membership->rewards)
            signature += reward.activityId + ":" + reward.status;
    }
    return signature;
}

// Leaves out the "recharge:" activities, which countClaimableEventActivities counts, so that the
// total in updateBadgesFromState does not count them twice.
int32_t ActivityDialog::countClaimableGiftActivities(const network::DailyActivityState& state)
{
    return static_cast<int32_t>(
        std::count_if(state.activities.begin(), state.activities.end(), [](const network::DailyActivity& a) {
            return claimable(a) && a.kind != "vip_milestone" && !startsWith(a.activityId, "recharge:");
        }));
}

// Works on the raw state and ignores a running submission or a load error, whereas the badge of
// the event tab is counted from cards that take both into account.
int32_t ActivityDialog::countClaimableEventActivities(const network::DailyActivityState& state)
{
    return static_cast<int32_t>(
        std::count_if(state.activities.begin(), state.activities.end(), [](const network::DailyActivity& a) {
            return startsWith(a.activityId, "recharge:") && claimable(a) && !a.rewards.empty() &&
                   a.status != "expired" && a.status != "disabled";
        }));
}

// Of the daily rewards only today's can count, so a missed day raises no badge even if it is
// marked claimable. Milestones count whatever the day.
int32_t ActivityDialog::countClaimableCheckInRewards(const network::DailyActivityState& state)
{
    const auto& checkIn = state.checkIn;
    const auto days = std::count_if(checkIn.days.begin(), checkIn.days.end(), [&](const auto& day) {
        return day.day == checkIn.today && day.canClaim && !day.claimed;
    });
    return static_cast<int32_t>(days +
                                std::count_if(checkIn.milestones.begin(), checkIn.milestones.end(), claimable));
}

int32_t ActivityDialog::countClaimableSevenDayRewards(const network::DailyActivityState& state)
{
    const auto& login = state.sevenDayLogin;
    if (!login.visible)
        return 0;
    return static_cast<int32_t>(std::count_if(login.milestones.begin(), login.milestones.end(), claimable));
}

// A tab without a button or a badge node is skipped, so this may be called for tabs that are not
// built at the moment.
void ActivityDialog::setTabBadgeCount(ActivityTab tab, int32_t count)
{
    for (TabItem& item : _tabs) {
        if (item.tab != tab || !item.menuItem)
            continue;
        Node* badge = item.menuItem->getChildByName("activity-tab-badge");
        if (!badge)
            continue;
        badge->setVisible(count > 0);
        if (auto* label = dynamic_cast<Label*>(badge->getChildByName("activity-tab-badge-count")))
            label->setString(std::to_string(std::max(0, count)));
    }
}

// Recounts everything from _activityState, so it has to run after that state was replaced or
// reset. The callback gets the sum over the whole hub, which lets a badge outside the dialog
// follow along.
void ActivityDialog::updateBadgesFromState()
{
    const int32_t gift = _hasActivityState ? countClaimableGiftActivities(_activityState) : 0;
    const int32_t checkIn = _hasActivityState ? countClaimableCheckInRewards(_activityState) : 0;
    const int32_t seven = _hasActivityState ? countClaimableSevenDayRewards(_activityState) : 0;
    const int32_t monthly = countMembership(_activityState.monthlyCard);
    const int32_t growth = countMembership(_activityState.growthPlan);
    setGiftBadgeCount(gift);
    setCheckInBadgeCount(checkIn);
    setTabBadgeCount(ActivityTab::SevenDay, seven);
    setTabBadgeCount(ActivityTab::MonthlyCard, monthly);
    setTabBadgeCount(ActivityTab::GrowthPlan, growth);
    updateEventGiftBadges();
    if (_badgeCountCallback)
        _badgeCountCallback(gift + checkIn + seven + monthly + growth + countClaimableEventActivities(_activityState));
}

// If a state is already loaded, the new callback is called at once, so a late listener need not
// wait for the next reply.
void ActivityDialog::setBadgeCountCallback(std::function<void(int32_t)> callback)
{
    _badgeCountCallback = std::move(callback);
    if (_hasActivityState)
        updateBadgesFromState();
}

void ActivityDialog::setGiftCodeRedeemedCallback(std::function<void()> callback)
{
    _giftCodeRedeemedCallback = std::move(callback);
}

bool ActivityDialog::shouldShowSevenDayTab() const { return _hasActivityState && _activityState.sevenDayLogin.visible; }

// For the same account this only swaps the profile. Another account drops everything that belonged
// to the old one: the flags, open check-in dialogs, wheel and collection data, and the activity
// state.
void ActivityDialog::setProfile(const network::CharacterProfile& profile)
{
    if (profile.accountId != _profile.accountId) {
        // Makes a reply still under way stale. _loadingActivities stays set on purpose of that
        // reply: when it arrives, applyStateReply clears the flag, sees the old serial and fetches
        // again for the new account.
        ++_activityRequestSerial;
        _submitting = false;
        _profileRefreshInFlight = false;
        _profileRefreshPending = false;
        removeChildByName("check-in-makeup-confirm");
        closeCheckInMilestoneDialog();
        _pendingCheckInFocusDay = 0;
        stopPointsWheelAnimations();
        _wheelPoints = kPointsWheelStartPoints;
        _collectionEvent = CollectionEventViewData();
        _hasCollectionEventData = false;
        _collectionEventCards.clear();
        // Profile and empty state have to be in place before the tabs are rebuilt, because
        // buildTabs and switchTab work on the members.
        _profile = profile;
        _activityState = network::DailyActivityState();
        _hasActivityState = false;
        buildTabs();
        switchTab(ActivityTab::Gifts);
        updateBadgesFromState();
    }
    _profile = profile;
}

// Brackets a change together with endChange. The flag holds back new fetches, and the raised
// serial discards a reply requested before the change, which could still show the old state.
void ActivityDialog::beginChange()
{
    _submitting = true;
    ++_activityRequestSerial;
}

// Only lifts the block and fetches nothing, so the caller has to ask for fresh state with
// refreshActivities.
void ActivityDialog::endChange() { _submitting = false; }

// Runs at most one state request at a time. A call during loading or a submission is dropped, not
// queued.
void ActivityDialog::refreshActivities()
{
    if (_closing || _loadingActivities || _submitting || _profile.accountId <= 0)
        return;
    const int64_t account = _profile.accountId;
    // The pending flag is cleared only on success, so a failed profile refresh is tried again on
    // the next call. The in-flight flag keeps a second one from starting meanwhile.
    if (_profileRefreshPending && !_profileRefreshInFlight) {
        _profileRefreshInFlight = true;
        retain();
        _api->refreshCharacterProfile(account, [this, account](bool ok, const network::CharacterProfile&,
                                                               const network::ApiError&) {
            // After an account switch setProfile has already reset both flags, and they may by now
            // belong to a refresh for the new account, so a late reply must not touch them.
            if (_profile.accountId == account) {
                _profileRefreshInFlight = false;
                if (ok) {
                    _profileRefreshPending = false;
                    _profile = store::PlayerDataStore::instance().profile();
                }
            }
            release();
        });
    }
    _loadingActivities = true;
    updateCheckInButtons();
    const int64_t serial = _activityRequestSerial;
    // The callback uses this, so the dialog holds a reference to itself until the matching release
    // at the end of the callback.
    retain();
    _api->getActivities(account, [this, account, serial](bool ok, const network::DailyActivityState& state,
                                                         const network::ApiError& error) {
        // A hub that has left the tree (its lobby gone) is never shown again: an action it started
        // now would keep it alive for good.
        if (getParent())
            applyStateReply(ok, state, ok ? std::string() : error.displayMessage(), account, serial);
        else
            _loadingActivities = false;
        release();
    });
}

void ActivityDialog::applyStateReply(bool ok, const network::DailyActivityState& state, const std::string& error,
                                     int64_t account, int64_t serial)
{
    // Has to be cleared before the serial check, since refreshActivities returns at once while it
    // is set.
    _loadingActivities = false;
    updateCheckInButtons();
    // The reply was requested before a change or an account switch, so it is thrown away and asked
    // for again. If the change is still being submitted, that new call does nothing.
    if (serial != _activityRequestSerial) {
        refreshActivities();
        return;
    }
    if (account != _profile.accountId)
        return;
    // The old signatures have to be taken before _activityState is overwritten, as they are what
    // the new state is compared with.
    const bool hadState = _hasActivityState;
    const std::string oldMembership = membershipSignature(_activityState);
    const std::string oldPresentation = hadState ? activityPresentationSignature(_activityState) : std::string();
    bool presentationChanged = false;
    if (ok) {
        // Also read before the overwrite. It is false until a first state has been loaded.
        const bool sevenDayShown = shouldShowSevenDayTab();
        const bool eventsChanged = state.enabledEvents != _activityState.enabledEvents;
        _activityState = state;
        if (eventsChanged) {
            const auto& events = _activityState.enabledEvents;
            auto lacks = [&](const char* key) { return std::find(events.begin(), events.end(), key) == events.end(); };
            bool mustSwitch = false;
            // The open tab belongs to an event that is no longer enabled, so the hub falls back to
            // Gifts before the tab bar is rebuilt without it.
            if ((_activeTab == ActivityTab::PointsWheel && lacks("points_wheel")) ||
                (_activeTab == ActivityTab::CollectionEvent && lacks("collection_event"))) {
                _activeTab = ActivityTab::Gifts;
                mustSwitch = true;
            }
            buildTabs();
            if (mustSwitch && showing())
                switchTab(_activeTab);
        }
        // Set before shouldShowSevenDayTab is asked again below, because that answers false
        // without a loaded state.
        _hasActivityState = true;
        _activityLoadError.clear();
        if (_activityState.collectionEvent.present)
            setCollectionEventData(collectionEventViewData(_activityState));
        if (shouldShowSevenDayTab() != sevenDayShown) {
            buildTabs();
            // On the first state the hub opens on the seven-day tab if it has just appeared. Later
            // the player stays on the open tab, unless that is the seven-day tab and it has gone.
            if (!hadState)
                switchTab(shouldShowSevenDayTab() ? ActivityTab::SevenDay : ActivityTab::Gifts);
            else if (_activeTab == ActivityTab::SevenDay && !shouldShowSevenDayTab())
                switchTab(ActivityTab::Gifts);
            else
                switchTab(_activeTab);
        }
        presentationChanged = hadState && activityPresentationSignature(_activityState) != oldPresentation;
        updateBadgesFromState();
    } else {
        // A failed reply keeps the previous state, so cards already loaded remain usable as data
        // and only the error text is new.
        _activityLoadError = error;
    }
    refreshVisibleTab(hadState, presentationChanged, oldMembership);
}

// Switching the tab builds a new list, so the scroll position is read first and put back
// afterwards.
void ActivityDialog::rebuildKeepingScroll(ActivityTab tab, bool restore)
{
    const Vec2 remembered = _activityList ? _activityList->getInnerContainerPosition() : Vec2::ZERO;
    switchTab(tab);
    if (_activityList && restore) {
        // The inner container's y runs from lowest, the top of the list, up to 0, the bottom. A
        // view of 400 with content of 1000 gives -600, so a remembered -700 from a longer list
        // becomes -600. Content shorter than the view gives a positive lowest and ends at 0.
        const float lowest = _activityList->getContentSize().height - _activityList->getInnerContainerSize().height;
        _activityList->setInnerContainerPosition(Vec2(remembered.x, std::min(0.f, std::max(lowest, remembered.y))));
    }
}

// Redraws as little as the open tab allows after a reply, successful or not. A hidden hub is left
// alone.
void ActivityDialog::refreshVisibleTab(bool hadState, bool presentationChanged, const std::string& oldMembership)
{
    if (!showing())
        return;
    switch (_activeTab) {
    case ActivityTab::MonthlyCard:
    case ActivityTab::GrowthPlan: {
        // A rebuild under the open purchase confirmation is put off. _membershipRebuildPending
        // stays as it is, so a requested rebuild still happens on a later reply.
        if (getChildByName("activity-membership-purchase-confirm"))
            return;
        if (!_membershipRebuildPending && hadState && membershipSignature(_activityState) == oldMembership)
            return;
        auto* old = dynamic_cast<cocos2d::ui::ScrollView*>(_contentArea->getChildByName("growth-plan-reward-list"));
        const Vec2 remembered = old ? old->getInnerContainerPosition() : Vec2::ZERO;
        switchTab(_activeTab);
        if (auto* list = dynamic_cast<cocos2d::ui::ScrollView*>(_contentArea->getChildByName("growth-plan-reward-list")))
            list->setInnerContainerPosition(remembered);
        _membershipRebuildPending = false;
        return;
    }
    case ActivityTab::SevenDay: rebuildKeepingScroll(ActivityTab::SevenDay, hadState); return;
    case ActivityTab::CheckIn: {
        auto* old = dynamic_cast<cocos2d::ui::ScrollView*>(_contentArea->getChildByName("check-in-reward-list"));
        const Vec2 remembered = old ? old->getInnerContainerPosition() : Vec2::ZERO;
        switchTab(ActivityTab::CheckIn);
        // A day waiting to be focused takes precedence over the remembered scroll position, and is
        // reset so that it takes effect once.
        if (_pendingCheckInFocusDay > 0) {
            focusCheckInDay(_pendingCheckInFocusDay, true);
            _pendingCheckInFocusDay = 0;
        } else if (auto* list = dynamic_cast<cocos2d::ui::ScrollView*>(_contentArea->getChildByName("check-in-reward-list"));
                   list && old) {
            const float lowest = list->getContentSize().height - list->getInnerContainerSize().height;
            list->setInnerContainerPosition(Vec2(remembered.x, std::min(0.f, std::max(lowest, remembered.y))));
        }
        return;
    }
    case ActivityTab::Gifts:
    case ActivityTab::EventGifts: {
        // In-place updates need existing cards in the same order and state. A first state, a
        // changed signature, an empty or absent list, or a load error therefore calls for a full
        // rebuild.
        const bool rebuild = !hadState || presentationChanged || !_activityList ||
                             _activityList->getInnerContainer()->getChildrenCount() == 0 ||
                             !_activityLoadError.empty();
        if (rebuild)
            rebuildKeepingScroll(_activeTab, _activityList != nullptr && hadState);
        else
            updateAllGiftCardsInPlace();
        return;
    }
    default: return;
    }
}

} // namespace qarn::activity
