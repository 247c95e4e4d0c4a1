#pragma once
// The arena screen: the own card and rank, honor that builds up and is claimed, the podium, the
// opponents the server offers and the buttons to the leaderboard, reports, shop and rules. It asks
// for the state on entering, every 20 s, when an honor period ends, on "arena-changed" and after
// each action, and redraws only when the reply changes what is shown. Game thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "features/arena/ArenaViewData.h"
#include "records/CharacterProfile.h"
#include "ui/BaseDialog.h"

namespace cocos2d {
class EventListenerCustom;
class MenuItemSprite;
class Sprite;
class Texture2D;
namespace ui {
class ScrollView;
}
} // namespace cocos2d

namespace qarn::network {
struct ArenaState;
struct BattleRoom;
} // namespace qarn::network

namespace qarn::arena {

class ArenaDialog : public ui::BaseDialog {
public:
    ~ArenaDialog() override;
    static constexpr const char* kNodeName = "arena-dialog";
    static constexpr const char* kCountdownKey = "arena-countdown";
    static constexpr const char* kRefreshKey = "arena-refresh";
    static constexpr const char* kOpenBattleKey = "arena-open-battle";
    static constexpr const char* kChangedEvent = "arena-changed";
    static constexpr const char* kStateLoading = "arena-state-loading";
    static constexpr const char* kInspectionLoading = "arena-inspection-loading";
    static constexpr const char* kBattleLoading = "arena-battle-loading";
    static constexpr const char* kHonorShopName = "arena-honor-shop";
    static constexpr float kCountdownSeconds = 1.f;
    static constexpr float kRefreshSeconds = 20.f;
    static constexpr float kOpenBattleSeconds = 0.2f;

    // Null when the panel's images are missing.
    static ArenaDialog* create(const std::string& genderText);

    void setProfile(const network::CharacterProfile& profile);
    void onEnter() override;
    void onExit() override;
    // Refused while the battle-loading overlay is up.
    void dismiss(const std::function<void()>& onDismissed) override;

    void claimHonor();
    void showLeaderboard();
    void showReports();
    void showHonorShop();
    void showRules();
    void showChallenge(const ArenaPlayerViewData& opponent);
    void showCharacter(const ArenaPlayerViewData& player);
    void startBattle(const ArenaPlayerViewData& opponent);
    void replayBattle(const std::string& battleId);
    // Takes the view; the screen is rebuilt only when samePresentation finds it changed.
    void setViewData(const ArenaViewData& view);

    // Read by the lobby's hosting and by tests.
    const ArenaViewData& view() const { return _view; }
    const network::CharacterProfile& profile() const { return _profile; }
    const std::string& offerId() const { return _offerId; }
    int64_t revision() const { return _revision; }
    uint64_t stateSerial() const { return _stateSerial; }
    bool stateLoading() const { return _stateLoading; }
    bool refreshQueued() const { return _refreshQueued; }
    bool stateLoaded() const { return _stateLoaded; }
    bool battleLoading() const { return _battleLoading; }
    bool claiming() const { return _claiming; }
    bool inspecting() const { return _inspecting; }
    bool closing() const { return _closing; }
    cocos2d::Node* contentNode() const { return _arenaContent; }
    cocos2d::ui::ScrollView* opponentList() const { return _opponentList; }
    cocos2d::MenuItemSprite* claimButton() const { return _claimButton; }
    bool hasOpenOverlay() const;

    // The battle flow's return: the committed profile is copied and, after a fight, the challenge
    // dialog goes at once; the next onEnter reloads the state.
    void finishBattleReturn(bool replay);

protected:
    ArenaDialog() = default;
    void setupUi() override;
    bool initialize(const std::string& genderText);

private:
    void refreshState();
    void applyState(uint64_t serial, bool ok, const network::ArenaState& state, const std::string& errorText);
    void countdownTick();
    void refreshTick();
    bool beginBattleLoading();
    void cancelBattleLoading();
    void finishBattleLoading(const network::BattleRoom& room, bool replay, bool watchedAsDefender,
                             const std::string& opponentGender, const std::string& opponentAvatar);
    void toast(const std::string& text);
    void stopListScroll();
    void renderKeepingOffset();

    // Drawing (ArenaDialog_Layout.cpp).
    void render();
    void setLoading(const std::string& name, bool show);
    void onBackKey();
    cocos2d::Sprite* image(const std::string& path, float width, const cocos2d::Vec2& position,
                           cocos2d::Node* parent, int z);
    cocos2d::MenuItemSprite* button(const std::string& name, const std::string& image, float width,
                                    const cocos2d::Vec2& position, const std::string& caption,
                                    const std::string& captionImage, cocos2d::Node* parent,
                                    std::function<void()> onClick);

    ArenaViewData _view;
    network::CharacterProfile _profile;
    cocos2d::Node* _panel = nullptr;
    cocos2d::Node* _arenaContent = nullptr;
    cocos2d::ui::ScrollView* _opponentList = nullptr;
    cocos2d::MenuItemSprite* _claimButton = nullptr;
    cocos2d::EventListenerCustom* _changedListener = nullptr;
    std::string _offerId;
    int64_t _revision = 0;
    uint64_t _stateSerial = 0;
    bool _uiReady = false;
    bool _closing = false;
    bool _stateLoading = false;
    bool _refreshQueued = false;
    bool _stateLoaded = false;
    bool _inspecting = false;
    bool _battleLoading = false;
    bool _claiming = false;
};

} // namespace qarn::arena
