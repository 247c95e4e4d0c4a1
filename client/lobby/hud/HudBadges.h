#pragma once
// The HUD's count badges: the counts the lobby keeps, the icons that show them, the free-action
// deadlines on the steady clock, and the refreshes that ask the server for each count. Every
// refresh keeps at most one request of its kind in flight, keeps the lobby alive until the answer
// and drops answers that are no longer current (generation, account, character, dialog open, lobby
// covered). Game thread only.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "lobby/hud/ActionBadge.h"
#include "network/ArenaRecords.h"
#include "records/DailyActivityState.h"
#include "records/QuestRecords.h"

namespace cocos2d {
class Node;
class Ref;
} // namespace cocos2d

namespace qarn::network {
class GameApiClient;
struct CharacterProfile;
} // namespace qarn::network

namespace qarn::lobby {

// The lobby dialogs whose being open stops a badge refresh or drops its answer.
enum class HudDialog { Activities, Quest, Mail, BallMachine, EquipmentForge, Challenge };

// What the lobby scene tells the HUD about itself.
class LobbyHudHost {
public:
    virtual ~LobbyHudHost() = default;
    // The lobby has never entered yet, or it is running (entered and not covered by another scene).
    virtual bool lobbyShown() const = 0;
    virtual bool dialogOpen(HudDialog dialog) const = 0;
    // A node named "seven-day-event-dialog" is on the lobby.
    virtual bool sevenDayEventDialogPresent() const = 0;
};

// The counts of the activities reply (the gift, event, check-in and seven-day login rewards and the
// rewards of active memberships) and of the seven-day event.
int32_t countActivityBadge(const network::DailyActivityState& state);
int32_t countSevenDayEventBadge(const network::DailyActivityState::SevenDayEvent& event);
// Quests that are "ready" and have rewards.
int32_t countReadyQuests(const network::QuestState& state);

class HudBadges : public std::enable_shared_from_this<HudBadges> {
public:
    using Clock = std::chrono::steady_clock;

    struct Sources {
        network::GameApiClient* api = nullptr;
        // The lobby's copy of the character; the challenge answer updates its trial tower state.
        std::function<network::CharacterProfile*()> profile;
        LobbyHudHost* host = nullptr;
        // Retained while a request is in flight (the lobby scene).
        cocos2d::Ref* keeper = nullptr;
        std::function<Clock::time_point()> now; // empty: the steady clock
        // Empty: a bank-transfer order of the account waits to be resumed ("sepay-resume-<id>" in the
        // user defaults, where the wallet keeps it).
        std::function<bool(int64_t accountId)> hasPendingPayment;
        // The challenge icon's count; empty: the trial tower's pending mystery battles while the
        // catalogue opens the trial tower.
        std::function<int32_t(const network::CharacterProfile&)> challengeCount;
        // Called after the challenge answer replaced the trial tower state while the challenge
        // dialog is open.
        std::function<void(const network::CharacterProfile&)> challengeProfileChanged;
        // The map's arena monuments: whether the map has them, and what an answer shows on them
        // (the leaders, or unavailable on a failure). Empty: no monuments.
        std::function<bool()> hasMonuments;
        std::function<void(bool ok, const network::ArenaState& state)> showMonuments;
    };

    // The badge-carrying icons of the current HUD (null when not registered).
    struct Targets {
        cocos2d::Node* wallet = nullptr;
        cocos2d::Node* activity = nullptr;
        cocos2d::Node* sevenDayEvent = nullptr;
        cocos2d::Node* social = nullptr;
        cocos2d::Node* socialPopupFriends = nullptr;
        cocos2d::Node* socialPopupMail = nullptr;
        cocos2d::Node* ballMachine = nullptr;
        cocos2d::Node* equipmentForge = nullptr;
        cocos2d::Node* quest = nullptr;
        cocos2d::Node* challenge = nullptr;
    };

    static constexpr const char* kFreeCountdownKey = "lobby-free-badge-countdown";
    static constexpr const char* kFreeRefreshKey = "lobby-free-badge-refresh";
    static constexpr const char* kActivityRefreshKey = "lobby-activity-badge-refresh";
    static constexpr const char* kPaymentKey = "lobby-payment-pending-badge";
    static constexpr const char* kMailRefreshKey = "lobby-mail-badge-refresh";
    static constexpr const char* kChallengeRefreshKey = "lobby-challenge-badge-refresh";
    static constexpr const char* kQuestAfterMutationKey = "lobby-quest-badge-after-mutation";
    static constexpr const char* kMonumentsRefreshKey = "lobby-monuments-refresh";

    static std::shared_ptr<HudBadges> create(Sources sources);
    ~HudBadges();
    HudBadges(const HudBadges&) = delete;
    HudBadges& operator=(const HudBadges&) = delete;

    // The icons of a new HUD; each shows the kept count at once. clearTargets before the old HUD goes.
    void setTargets(const Targets& targets);
    void clearTargets() { _targets = Targets(); }
    const Targets& targets() const { return _targets; }
    // The social popup's items while it is open (null when it closes).
    void setSocialPopupItems(cocos2d::Node* friends, cocos2d::Node* mail);
    // The lobby is going away: answers still in flight only let it go.
    void detach();

    // On every entry of the lobby: another account starts every count at 0 and the free times unknown.
    void enterForAccount(int64_t accountId);

    void setActivityBadgeCount(int32_t count);
    void setSevenDayEventBadgeCount(int32_t count);
    void setMailBadgeCount(int32_t count);
    // The quest dialog's own state (dropped for another character).
    void applyQuestStateFromDialog(const network::QuestState& state);
    // The seven-day event dialog was created: an activities answer on its way leaves its badge alone.
    void noteSevenDayEventDialogCreated() { ++_sevenDayGeneration; }
    void setBallFreeSecondsRemaining(int64_t seconds);
    void setForgeFreeSecondsRemaining(int64_t seconds);
    void updateFreeActionBadges();
    void updatePaymentBadge();
    void showChallengeCount();
    // The trial tower dialog's pending battles (kept in the profile), and the challenge dialog's own
    // count, each shown on the challenge icon.
    void setTrialTowerMysteryCount(int32_t count);
    void setChallengeBadgeCount(int32_t count);

    void refreshActivityBadge();
    void refreshQuestBadge();
    void refreshMailBadge();
    void refreshChallengeBadge();
    void refreshFreeActionBadges();
    void refreshArenaMonuments();
    void refreshAll();
    // Drops a quest answer on its way and asks again 0.25 s after the last call, on the host node's
    // scheduler.
    void queueQuestBadgeRefresh(cocos2d::Node* scheduler);
    // A quest answer on its way is not applied (the lobby leaves the stage).
    void dropPendingQuestAnswer() { ++_questGeneration; }

    // The lobby's timers, scheduled on (and removed from) the given node.
    void startTimers(cocos2d::Node* scheduler);
    void stopTimers(cocos2d::Node* scheduler);

    int32_t activityBadgeCount() const { return _activityCount; }
    bool activityBadgeKnown() const { return _activityKnown; }
    int32_t sevenDayEventBadgeCount() const { return _sevenDayCount; }
    int32_t questBadgeCount() const { return _questCount; }
    int32_t mailBadgeCount() const { return _mailCount; }
    bool ballFreeKnown() const { return _ball.known; }
    bool forgeFreeKnown() const { return _forge.known; }
    Clock::time_point ballFreeAt() const { return _ball.at; }
    Clock::time_point forgeFreeAt() const { return _forge.at; }
    int64_t badgeOwnerAccountId() const { return _ownerAccountId; }

private:
    explicit HudBadges(Sources sources);

    struct FreeAction {
        bool known = false;
        bool loading = false;
        int64_t generation = 0;
        Clock::time_point at{};
    };

    network::CharacterProfile* profile() const;
    int64_t accountId() const;
    bool shown() const;
    bool dialogOpen(HudDialog dialog) const;
    Clock::time_point now() const;
    int32_t challengeCount() const;
    // Keeps the lobby while a request is out; the returned guard lets it go.
    std::shared_ptr<void> keep();
    void setFreeSeconds(FreeAction& action, int64_t seconds);
    void refreshFree(bool ball);

    Sources _sources;
    Targets _targets;
    int64_t _ownerAccountId = 0;

    int32_t _activityCount = 0;
    bool _activityKnown = false;
    bool _activityLoading = false;
    int32_t _sevenDayCount = 0;
    int64_t _sevenDayGeneration = 0;

    int32_t _questCount = 0;
    bool _questLoading = false;
    bool _questAgain = false;
    int64_t _questGeneration = 0;

    int32_t _mailCount = 0;
    bool _mailLoading = false;
    bool _mailAgain = false;
    int64_t _mailGeneration = 0;

    bool _challengeLoading = false;
    bool _monumentsLoading = false;

    FreeAction _ball;
    FreeAction _forge;
};

} // namespace qarn::lobby
