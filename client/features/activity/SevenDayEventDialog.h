#pragma once
// The seven-day event the lobby opens: seven day gifts and a final SSS pet picked from eight, the
// event's countdown, a refresh from the server every 60 s, the claims with their request id kept
// while an answer may still be applied, the reward grid or the pet reveal of what was granted, and
// the claimable count for the lobby's badge. Game thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "records/CharacterProfile.h"
#include "records/DailyActivityState.h"
#include "records/PetRecords.h"
#include "records/RewardRecords.h"
#include "ui/BaseDialog.h"

namespace cocos2d {
class Label;
class MenuItem;
class Sprite;
namespace ui {
class ScrollView;
} // namespace ui
} // namespace cocos2d

namespace qarn::network {
class GameApiClient;
struct SevenDayEventClaimResult;
struct ApiError;
} // namespace qarn::network

namespace qarn::activity {

struct SevenDayEventViewData {
    std::array<bool, 7> claimed{};
    std::array<std::vector<network::DailyActivity::Reward>, 7> rewards;
    int32_t selectedPetIndex = 0;
    int32_t claimedPetTemplateId = 0;
};

// The eight pets of the final reward, in the order the server's choices follow.
const std::vector<network::CharacterPet>& rewardPets();

class SevenDayEventDialog : public ui::BaseDialog {
public:
    static constexpr float kPanelWidth = 1100.f;
    static constexpr float kPanelHeight = 635.f;
    using MonotonicClock = std::function<int64_t()>;

    // `api` null: the application's client.
    static SevenDayEventDialog* create(const network::CharacterProfile& profile,
                                       network::GameApiClient* api = nullptr);
    ~SevenDayEventDialog() override;

    bool initialize(const SevenDayEventViewData& data);
    static int32_t countClaimableRewards(const network::DailyActivityState::SevenDayEvent& event);
    void setBadgeCountCallback(std::function<void(int32_t)> callback);
    void setCloseCallback(std::function<void()> callback);
    // Tests step their own monotonic milliseconds and draw the request ids' bytes.
    void setMonotonicClock(MonotonicClock clock) { _clock = std::move(clock); }
    void setRequestIdSource(std::function<uint32_t()> draw) { _requestIdDraw = std::move(draw); }

    void onEnter() override;
    void dismiss(const std::function<void()>& onDismissed) override;
    void setupUi() override;
    void onDismissed() override;
    // The opening of `show` for a dialog its opener has already added.
    void playOpening();

    // What the lobby's adapter and the tests use.
    void applyState(const network::DailyActivityState::SevenDayEvent& event);
    void loadState();
    void claimDay(int32_t dayIndex);
    void changePet(int32_t delta);
    void claimPet();
    void confirmPet();
    void closeConfirmation();
    void handleBackKey();
    int64_t remainingSeconds() const;
    bool expired() const;
    int32_t claimedDayCount() const;

    const SevenDayEventViewData& viewData() const { return _data; }
    const network::DailyActivityState::SevenDayEvent& event() const { return _event; }
    const std::vector<network::CharacterPet>& pets() const { return _pets; }
    const std::string& requestId() const { return _requestId; }
    const std::string& statusText() const { return _statusText; }
    int32_t pendingClaimDay() const { return _pendingDay; }
    int32_t pendingPetTemplateId() const { return _pendingPet; }
    bool loaded() const { return _loaded; }
    bool loadInFlight() const { return _loadInFlight; }
    bool claimInFlight() const { return _claimInFlight; }
    bool confirmationOpen() const { return _confirmationOpen; }
    bool profileRefreshPending() const { return _profileRefreshPending; }
    bool closing() const { return _closing; }
    cocos2d::Node* panel() const { return _panel; }
    cocos2d::Node* petArea() const { return _petArea; }
    cocos2d::Node* progressArea() const { return _progressArea; }
    cocos2d::ui::ScrollView* daysList() const { return _daysList; }
    cocos2d::Label* timeLabel() const { return _timeLabel; }
    cocos2d::MenuItem* previousButton() const { return _previous; }
    cocos2d::MenuItem* nextButton() const { return _next; }

protected:
    SevenDayEventDialog() = default;
    // What `create` does for a subclass made with new.
    bool initForProfile(const network::CharacterProfile& profile, network::GameApiClient* api);

private:
    void renderPet();
    void renderDays();
    void renderProgress();
    void updateClock();
    void updateBadge();
    void refreshClaims();
    void updateBrowseButtons();
    void submitClaim(int32_t day, int32_t petTemplateId);
    void finishClaim(bool ok, const network::SevenDayEventClaimResult& result, const network::ApiError& error);
    void showItemInfo(const network::DailyActivity::Reward& reward);
    void showPetReward(const network::BallMachinePetReward& pet);
    int64_t monotonicMs() const;
    cocos2d::Sprite* sprite(const std::string& path);
    cocos2d::Sprite* image(const std::string& name, const cocos2d::Size& size, const cocos2d::Vec2& position,
                           cocos2d::Node* parent, int z);
    cocos2d::MenuItem* button(const std::string& nodeName, const std::string& imageName, const cocos2d::Size& size,
                              const cocos2d::Vec2& position, const std::string& captionImageName,
                              cocos2d::Node* parent, std::function<void()> callback);

    network::GameApiClient* _api = nullptr;
    int64_t _accountId = 0;
    SevenDayEventViewData _data;
    std::vector<network::CharacterPet> _pets;
    network::DailyActivityState::SevenDayEvent _event;
    network::DailyActivityState::SevenDayEvent _claimSnapshot;
    int64_t _stateReceivedMs = 0;
    int32_t _pendingDay = -1;
    int32_t _pendingPet = 0;
    std::string _requestId;
    std::string _statusText;
    std::function<void(int32_t)> _badgeCallback;
    std::function<void()> _closeCallback;
    MonotonicClock _clock;
    std::function<uint32_t()> _requestIdDraw;
    bool _profileRefreshPending = false;
    bool _loaded = false;
    bool _loadInFlight = false;
    bool _claimInFlight = false;
    bool _confirmationOpen = false;
    bool _clockAtZero = false;
    bool _switchPending = false;
    bool _closing = false;
    cocos2d::Node* _panel = nullptr;
    cocos2d::Node* _leftContent = nullptr;
    cocos2d::Node* _petArea = nullptr;
    cocos2d::Node* _progressArea = nullptr;
    cocos2d::ui::ScrollView* _daysList = nullptr;
    cocos2d::Label* _timeLabel = nullptr;
    cocos2d::MenuItem* _previous = nullptr;
    cocos2d::MenuItem* _next = nullptr;
};

} // namespace qarn::activity
