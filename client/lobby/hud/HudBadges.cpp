/*
 * Keeps the numbers behind the lobby's badges and paints them onto icons lent through the targets.
 * Values arrive from three sides: server answers started by the refresh methods, dialogs that
 * report their own newer state, and local clocks or stored data. Loading flags keep one request of
 * a kind in flight, and for most values a generation number drops an answer that something newer
 * has overtaken. Answers are also checked against the current account and the visible lobby.
 * startTimers() drives the periodic refreshes and stopTimers() ends them.
 */
#include "lobby/hud/HudBadges.h"

#include <algorithm>

#include "2d/CCNode.h"
#include "base/CCRef.h"
#include "base/CCUserDefault.h"
#include "core/ServerCatalogStorage.h"
#include "network/GameApiClient.h"

namespace qarn::lobby {

namespace {

using network::DailyActivity;
using network::DailyActivityState;

bool claimable(const DailyActivity& a) { return a.canClaim && !a.claimed; }

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The rewards count only while the membership is available, bought and active; otherwise the whole
// group gives 0.
int32_t countMembership(const DailyActivityState::Membership& m)
{
    if (!m.available || !m.purchased || !m.active)
        return 0;
    return static_cast<int32_t>(std::count_if(m.rewards.begin(), m.rewards.end(), claimable));
}

} // namespace

// Adds up what can be claimed right now across all activity groups. For example, one claimable
// login activity, one claimable recharge entry that is expired and an open check-in for today give
// 2. The seven-day event is not included; it has a badge of its own.
int32_t countActivityBadge(const DailyActivityState& state)
{
    int32_t count = 0;
    for (const DailyActivity& a : state.activities) {
        if (!claimable(a))
            continue;
        if (startsWith(a.activityId, "recharge:")) {
            // Recharge entries need more than the claim flags: they must carry rewards and be
            // neither expired nor disabled. They are recognised by the prefix of their id, all
            // others by kind.
            if (!a.rewards.empty() && a.status != "expired" && a.status != "disabled")
                ++count;
        } else if (a.kind != "vip_milestone") {
            ++count;
        }
    }
    for (const DailyActivityState::CheckInDay& day : state.checkIn.days) {
        // Only today's entry can count, so an earlier day that still reads as claimable adds
        // nothing.
        if (day.day == state.checkIn.today && day.canClaim && !day.claimed)
            ++count;
    }
    count += static_cast<int32_t>(
        std::count_if(state.checkIn.milestones.begin(), state.checkIn.milestones.end(), claimable));
    if (state.sevenDayLogin.visible)
        count += static_cast<int32_t>(
            std::count_if(state.sevenDayLogin.milestones.begin(), state.sevenDayLogin.milestones.end(), claimable));
    return count + countMembership(state.monthlyCard) + countMembership(state.growthPlan);
}

// An event that is absent, unconfigured or over counts as 0 whatever its milestones say. The pet
// adds one while no template id has been recorded as claimed, so two open milestones and the pet
// give 3.
int32_t countSevenDayEventBadge(const DailyActivityState::SevenDayEvent& event)
{
    if (!event.present || !event.configured || event.expired || event.remainingSeconds <= 0)
        return 0;
    int32_t count = static_cast<int32_t>(std::count_if(event.milestones.begin(), event.milestones.end(), claimable));
    if (event.canClaimPet && event.claimedPetTemplateId == 0)
        ++count;
    return count;
}

// A ready quest without rewards is left out, since it has nothing to collect.
int32_t countReadyQuests(const network::QuestState& state)
{
    return static_cast<int32_t>(std::count_if(state.quests.begin(), state.quests.end(),
                                              [](const auto& q) { return q.status == "ready" && !q.rewards.empty(); }));
}

// The object must be owned by a shared_ptr, because the refresh and timer methods call
// shared_from_this().
std::shared_ptr<HudBadges> HudBadges::create(Sources sources)
{
    return std::shared_ptr<HudBadges>(new HudBadges(std::move(sources)));
}

HudBadges::HudBadges(Sources sources)
    : _sources(std::move(sources))
{
}

HudBadges::~HudBadges() = default;

// Cuts the links to the lobby while requests may still be running. Afterwards profile() is null,
// accountId() is 0 and shown() is false, so late answers fail their checks, and the emptied
// targets turn badge updates into no-ops.
void HudBadges::detach()
{
    _sources.host = nullptr;
    _sources.profile = nullptr;
    _sources.challengeProfileChanged = nullptr;
    _sources.hasMonuments = nullptr;
    _sources.showMonuments = nullptr;
    _targets = Targets();
}

network::CharacterProfile* HudBadges::profile() const { return _sources.profile ? _sources.profile() : nullptr; }

int64_t HudBadges::accountId() const
{
    const network::CharacterProfile* p = profile();
    return p ? p->accountId : 0;
}

bool HudBadges::shown() const { return _sources.host && _sources.host->lobbyShown(); }

bool HudBadges::dialogOpen(HudDialog dialog) const { return _sources.host && _sources.host->dialogOpen(dialog); }

// Uses the supplied clock if there is one, so the free-action times can be driven from outside.
HudBadges::Clock::time_point HudBadges::now() const { return _sources.now ? _sources.now() : Clock::now(); }

// Holds a reference on the keeper for as long as a copy of the result exists. The request
// callbacks capture it, so the keeper is released when the last callback is destroyed, answered or
// not. Without a keeper it returns a harmless placeholder.
std::shared_ptr<void> HudBadges::keep()
{
    cocos2d::Ref* keeper = _sources.keeper;
    if (!keeper)
        return std::make_shared<int>(0);
    keeper->retain();
    return std::shared_ptr<void>(keeper, [](cocos2d::Ref* r) { r->release(); });
}

// New icons know nothing of earlier counts, so each badge is repainted from the stored values
// without asking the server.
void HudBadges::setTargets(const Targets& targets)
{
    _targets = targets;
    updatePaymentBadge();
    setActionBadgeCount(_targets.activity, _activityCount);
    setActionBadgeCount(_targets.sevenDayEvent, _sevenDayCount);
    setActionBadgeCount(_targets.social, _mailCount);
    setActionBadgeCount(_targets.socialPopupMail, _mailCount);
    setActionBadgeCount(_targets.socialPopupFriends, 0);
    setActionBadgeCount(_targets.quest, _questCount);
    updateFreeActionBadges();
    showChallengeCount();
}

void HudBadges::setSocialPopupItems(cocos2d::Node* friends, cocos2d::Node* mail)
{
    _targets.socialPopupFriends = friends;
    _targets.socialPopupMail = mail;
    setActionBadgeCount(friends, 0);
    setActionBadgeCount(mail, _mailCount);
}

void HudBadges::enterForAccount(int64_t accountId)
{
    // Coming back with the same account keeps its counts; a different one starts from zero, so it
    // never sees the previous account's numbers.
    if (accountId == _ownerAccountId)
        return;
    _ownerAccountId = accountId;
    setActivityBadgeCount(0);
    // Has to follow the setter above, which marks the count as known.
    _activityKnown = false;
    setSevenDayEventBadgeCount(0);
    _questCount = 0;
    setActionBadgeCount(_targets.quest, 0);
    setMailBadgeCount(0);
    // An unknown time hides the badge, even though the old deadline may already have passed.
    _ball.known = false;
    _forge.known = false;
    updateFreeActionBadges();
}

void HudBadges::setActivityBadgeCount(int32_t count)
{
    _activityCount = std::max(0, count);
    _activityKnown = true;
    setActionBadgeCount(_targets.activity, _activityCount);
}

void HudBadges::setSevenDayEventBadgeCount(int32_t count)
{
    // The activities answer carries this event as well. Raising the generation makes an answer
    // requested earlier skip the event part.
    ++_sevenDayGeneration;
    _sevenDayCount = std::max(0, count);
    setActionBadgeCount(_targets.sevenDayEvent, _sevenDayCount);
}

void HudBadges::setMailBadgeCount(int32_t count)
{
    // A mail answer requested before this point no longer matches and is dropped, so it can't
    // overwrite the newer count.
    ++_mailGeneration;
    _mailCount = std::max(0, count);
    setActionBadgeCount(_targets.socialPopupMail, _mailCount);
    setActionBadgeCount(_targets.socialPopupFriends, 0);
    setActionBadgeCount(_targets.social, _mailCount);
}

void HudBadges::applyQuestStateFromDialog(const network::QuestState& state)
{
    const network::CharacterProfile* p = profile();
    // State of another character is ignored. An accepted one raises the generation, because the
    // dialog's view is newer than any quest request still running.
    if (!p || state.characterId != p->id)
        return;
    ++_questGeneration;
    _questCount = countReadyQuests(state);
    setActionBadgeCount(_targets.quest, _questCount);
}

void HudBadges::setFreeSeconds(FreeAction& action, int64_t seconds)
{
    action.known = true;
    ++action.generation;
    // Stores the moment the action becomes free instead of a countdown, so no tick has to subtract
    // anything. 90 seconds means now + 90 s, and zero or a negative number means free at once.
    action.at = now() + std::chrono::seconds(std::max<int64_t>(0, seconds));
    updateFreeActionBadges();
}

void HudBadges::setBallFreeSecondsRemaining(int64_t seconds) { setFreeSeconds(_ball, seconds); }

void HudBadges::setForgeFreeSecondsRemaining(int64_t seconds) { setFreeSeconds(_forge, seconds); }

// Only compares the clock with the stored times and sends no request, so it can run every second.
void HudBadges::updateFreeActionBadges()
{
    const Clock::time_point t = now();
    setActionBadgeCount(_targets.ballMachine, _ball.known && t >= _ball.at ? 1 : 0);
    setActionBadgeCount(_targets.equipmentForge, _forge.known && t >= _forge.at ? 1 : 0);
}

void HudBadges::updatePaymentBadge()
{
    const int64_t account = accountId();
    bool pending = false;
    // A supplied check takes precedence. Otherwise a payment is pending when the local user
    // defaults hold a non-empty resume entry under the account's own key; without an account
    // nothing is looked up.
    if (_sources.hasPendingPayment)
        pending = _sources.hasPendingPayment(account);
    else if (account > 0)
        pending = !cocos2d::UserDefault::getInstance()
                       ->getStringForKey(("sepay-resume-" + std::to_string(account)).c_str())
                       .empty();
    setActionBadgeCount(_targets.wallet, pending ? 1 : 0);
}

int32_t HudBadges::challengeCount() const
{
    const network::CharacterProfile* p = profile();
    if (!p)
        return 0;
    // A supplied counter replaces the built-in rule, including its access check. The built-in one
    // shows the profile's count only while the feature can be opened at the character's level.
    if (_sources.challengeCount)
        return std::max(0, _sources.challengeCount(*p));
    const bool open =
        server::ServerCatalogStorage::instance().featureAccess("trial_tower", p->level, 18, true, true).canOpen();
    return open ? std::max(0, p->trialTower.mysteryCount) : 0;
}

void HudBadges::showChallengeCount() { setActionBadgeCount(_targets.challenge, challengeCount()); }

// Writes the count into the profile first, since the badge is computed from there and not from the
// argument.
void HudBadges::setTrialTowerMysteryCount(int32_t count)
{
    if (network::CharacterProfile* p = profile())
        p->trialTower.mysteryCount = std::max(0, count);
    showChallengeCount();
}

// Paints the number without storing it, so the next showChallengeCount() replaces it with the
// computed one.
void HudBadges::setChallengeBadgeCount(int32_t count) { setActionBadgeCount(_targets.challenge, std::max(0, count)); }

void HudBadges::refreshActivityBadge()
{
    const int64_t account = accountId();
    if (_activityLoading || dialogOpen(HudDialog::Activities) || account <= 0 || !shown() || !_sources.api)
        return;
    _activityLoading = true;
    // Remembers the event's generation at the start, to notice whether something else set that
    // count while the request ran.
    const int64_t sevenDay = _sevenDayGeneration;
    auto self = shared_from_this();
    auto kept = keep();
    _sources.api->getActivities(
        account, [self, kept, account, sevenDay](bool ok, const DailyActivityState& state, const network::ApiError&) {
            // Cleared before any early return; otherwise one failed or outdated answer would block
            // all later refreshes.
            self->_activityLoading = false;
            if (!ok || !self->shown() || self->dialogOpen(HudDialog::Activities) || self->accountId() != account)
                return;
            self->setActivityBadgeCount(countActivityBadge(state));
            // The host can be used directly because shown() above is true only with a host. The
            // event count is left alone if it was set meanwhile or its dialog is present.
            if (self->_sevenDayGeneration == sevenDay && !self->_sources.host->sevenDayEventDialogPresent())
                self->setSevenDayEventBadgeCount(countSevenDayEventBadge(state.sevenDayEvent));
        });
}

void HudBadges::refreshQuestBadge()
{
    const int64_t account = accountId();
    if (dialogOpen(HudDialog::Quest) || account <= 0 || !shown() || !_sources.api)
        return;
    if (_questLoading) {
        // A call during a running request is remembered, not lost. However many arrive, they lead
        // to one more request after the answer.
        _questAgain = true;
        return;
    }
    // Quest requests take a new generation of their own, so a dialog update or a queued refresh
    // that raises it again makes this answer outdated.
    const int64_t generation = ++_questGeneration;
    _questLoading = true;
    auto self = shared_from_this();
    auto kept = keep();
    _sources.api->getQuests(
        account,
        [self, kept, account, generation](bool ok, const network::QuestState& state, const network::ApiError&) {
            self->_questLoading = false;
            const network::CharacterProfile* p = self->profile();
            if (ok && generation == self->_questGeneration && p && p->accountId == account &&
                state.characterId == p->id && !self->dialogOpen(HudDialog::Quest) && self->shown()) {
                self->_questCount = countReadyQuests(state);
                setActionBadgeCount(self->_targets.quest, self->_questCount);
            }
            // Runs even when the answer was dropped, as that is when a fresh one is needed most.
            // The flag is cleared first so that the repeat doesn't cause another.
            if (self->_questAgain) {
                self->_questAgain = false;
                self->refreshQuestBadge();
            }
        });
}

void HudBadges::refreshMailBadge()
{
    if (_mailLoading) {
        _mailAgain = true;
        return;
    }
    const int64_t account = accountId();
    if (dialogOpen(HudDialog::Mail) || account <= 0 || !shown() || !_sources.api)
        return;
    _mailLoading = true;
    // Unlike the quest refresh, this only notes the generation; setMailBadgeCount() is what raises
    // it.
    const int64_t generation = _mailGeneration;
    auto self = shared_from_this();
    auto kept = keep();
    _sources.api->getMailBadge(account,
                               [self, kept, account, generation](bool ok, int32_t count, const network::ApiError&) {
                                   self->_mailLoading = false;
                                   if (ok && self->accountId() == account && !self->dialogOpen(HudDialog::Mail) &&
                                       generation == self->_mailGeneration && self->shown())
                                       self->setMailBadgeCount(count);
                                   if (self->_mailAgain) {
                                       self->_mailAgain = false;
                                       self->refreshMailBadge();
                                   }
                               });
}

void HudBadges::refreshChallengeBadge()
{
    const int64_t account = accountId();
    // An empty access token means there is no session to ask with, so no request is sent.
    if (_challengeLoading || account <= 0 || !_sources.api || _sources.api->session().accessToken.empty())
        return;
    _challengeLoading = true;
    auto self = shared_from_this();
    auto kept = keep();
    _sources.api->getTrialTowerState(
        account, [self, kept, account](bool ok, const network::TrialTowerState& state, const network::ApiError&) {
            self->_challengeLoading = false;
            network::CharacterProfile* p = self->profile();
            if (!ok || !p || p->accountId != account || !self->shown())
                return;
            // Replaces the whole tower state in the profile, not just the count, and then tells an
            // open challenge dialog so that it shows the same data.
            p->trialTower = state;
            self->showChallengeCount();
            if (self->dialogOpen(HudDialog::Challenge) && self->_sources.challengeProfileChanged)
                self->_sources.challengeProfileChanged(*p);
        });
}

// Shared by the two free actions. The caller must already have checked the account, the lobby and
// the api pointer, which is used here without a test.
void HudBadges::refreshFree(bool ball)
{
    FreeAction& action = ball ? _ball : _forge;
    const HudDialog dialog = ball ? HudDialog::BallMachine : HudDialog::EquipmentForge;
    if (action.loading || dialogOpen(dialog))
        return;
    const int64_t account = accountId();
    action.loading = true;
    const int64_t generation = action.generation;
    auto self = shared_from_this();
    auto kept = keep();
    // The answer's free seconds, applied only while nothing newer set the time.
    auto apply = [self, kept, ball, dialog, account, generation](bool ok, int64_t seconds) {
        // Picks the action again through self, which the callback keeps alive, instead of
        // capturing a reference.
        FreeAction& a = ball ? self->_ball : self->_forge;
        a.loading = false;
        if (!ok || !self->shown() || self->dialogOpen(dialog) || self->accountId() != account ||
            a.generation != generation)
            return;
        // Raises the generation in turn, as every new time does.
        self->setFreeSeconds(a, seconds);
    };
    if (ball) {
        _sources.api->getBallMachineState(
            account, [apply](bool ok, const network::BallMachineState& s, const network::ApiError&) {
                apply(ok, s.premiumFreeSecondsRemaining);
            });
    } else {
        _sources.api->getEquipmentForgeState(
            account, [apply](bool ok, const network::EquipmentForgeState& s, const network::ApiError&) {
                apply(ok, s.advancedFreeSecondsRemaining);
            });
    }
}

void HudBadges::refreshFreeActionBadges()
{
    if (!shown() || accountId() <= 0 || !_sources.api)
        return;
    refreshFree(true);
    refreshFree(false);
}

void HudBadges::refreshArenaMonuments()
{
    const int64_t account = accountId();
    if (!_sources.hasMonuments || !_sources.hasMonuments() || _monumentsLoading || account <= 0 || !shown() ||
        !_sources.api || _sources.api->session().accessToken.empty())
        return;
    _monumentsLoading = true;
    auto self = shared_from_this();
    auto kept = keep();
    _sources.api->getArenaMonuments(
        account, [self, kept, account](bool ok, const network::ArenaState& state, const network::ApiError&) {
            self->_monumentsLoading = false;
            // The sources are tested again because detach() may have cleared them, or the
            // monuments may have gone, while the request ran.
            if (self->accountId() != account || !self->shown() || !self->_sources.hasMonuments ||
                !self->_sources.hasMonuments() || !self->_sources.showMonuments)
                return;
            // The only badge whose failure changes what is shown.
            self->_sources.showMonuments(ok, state);
        });
}

void HudBadges::refreshAll()
{
    refreshActivityBadge();
    refreshQuestBadge();
    refreshMailBadge();
    refreshChallengeBadge();
    refreshFreeActionBadges();
    refreshArenaMonuments();
}

void HudBadges::queueQuestBadgeRefresh(cocos2d::Node* scheduler)
{
    // A quest answer already on its way may predate the change, so it is made outdated at once,
    // even without a scheduler.
    ++_questGeneration;
    if (!scheduler)
        return;
    // Restarting the delay merges a burst of changes: calls at 0, 0.1 and 0.2 seconds give one
    // refresh at about 0.45.
    scheduler->unschedule(kQuestAfterMutationKey);
    std::weak_ptr<HudBadges> weak = shared_from_this();
    scheduler->scheduleOnce(
        [weak](float) {
            if (auto self = weak.lock())
                self->refreshQuestBadge();
        },
        0.25f, kQuestAfterMutationKey);
}

void HudBadges::startTimers(cocos2d::Node* scheduler)
{
    if (!scheduler)
        return;
    // The timers hold only a weak reference, so they don't keep this object alive, and a tick
    // after its end does nothing.
    std::weak_ptr<HudBadges> weak = shared_from_this();
    auto every = [&](const char* key, float seconds, void (HudBadges::*operation)()) {
        scheduler->schedule(
            [weak, operation](float) {
                if (auto self = weak.lock())
                    (self.get()->*operation)();
            },
            seconds, key);
    };
    // The two one-second timers work on local data; the slower ones send requests. Quests have no
    // timer here and are refreshed through refreshAll() or after a change.
    every(kFreeCountdownKey, 1.f, &HudBadges::updateFreeActionBadges);
    every(kFreeRefreshKey, 300.f, &HudBadges::refreshFreeActionBadges);
    every(kActivityRefreshKey, 60.f, &HudBadges::refreshActivityBadge);
    every(kPaymentKey, 1.f, &HudBadges::updatePaymentBadge);
    every(kMailRefreshKey, 60.f, &HudBadges::refreshMailBadge);
    every(kChallengeRefreshKey, 60.f, &HudBadges::refreshChallengeBadge);
    if (_sources.hasMonuments) {
        refreshArenaMonuments();
        every(kMonumentsRefreshKey, 60.f, &HudBadges::refreshArenaMonuments);
    }
    // The first tick comes only after a full interval, so the payment badge is set once right
    // away.
    updatePaymentBadge();
}

void HudBadges::stopTimers(cocos2d::Node* scheduler)
{
    if (!scheduler)
        return;
    // Includes the one-shot quest refresh, so a queued one is cancelled as well. Keys that were
    // never scheduled are simply not found.
    for (const char* key : {kFreeCountdownKey, kFreeRefreshKey, kActivityRefreshKey, kPaymentKey, kMailRefreshKey,
                            kChallengeRefreshKey, kQuestAfterMutationKey, kMonumentsRefreshKey})
        scheduler->unschedule(key);
}

} // namespace qarn::lobby
