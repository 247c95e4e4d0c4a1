#pragma once
// The leaderboards: five main tabs (players, pets, equipment and two not yet available), the
// sub-tabs of the current one, the rows and a footer with the player's own place or the way to the
// personal ranking. It shows the built-in record until the server's first reply and asks again
// every 300 s while open. Game thread only.
#include <array>
#include <vector>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/TextureRegistry.h"
#include "features/clan/LeaderboardRowTemplates.h"
#include "records/CharacterProfile.h"
#include "records/LeaderboardRecords.h"
#include "ui/BaseDialog.h"

namespace cocos2d {
class Label;
class Sprite;
namespace ui {
class Layout;
class ScrollView;
} // namespace ui
} // namespace cocos2d

namespace qarn::leaderboard {

class PersonalRankingPopup;

// Image names of a tab's caption, selected and unselected.
struct TabCaptionAssets {
    std::string selected;
    std::string unselected;
};

TabCaptionAssets mainTabCaptionAssets(LeaderboardMainTab tab);
TabCaptionAssets playerSubTabAssets(PlayerRankingSubTab tab);
TabCaptionAssets petSubTabAssets(PetRankingSubTab tab);
TabCaptionAssets equipmentSubTabAssets(EquipmentRankingSubTab tab);
bool isMainTabAvailable(LeaderboardMainTab tab);

class LeaderboardDialog : public ui::BaseDialog {
public:
    ~LeaderboardDialog() override;
    static constexpr const char* kNodeName = "leaderboard-dialog";
    static constexpr const char* kRefreshKey = "leaderboard-periodic-refresh";
    static constexpr float kRefreshSeconds = 300.f;

    struct MainTabVisual {
        cocos2d::Sprite* background = nullptr;
        cocos2d::Sprite* caption = nullptr;
        cocos2d::ui::Layout* touch = nullptr;
    };

    // Null when the panel's images are missing.
    static LeaderboardDialog* create(const network::CharacterProfile& profile);
    bool initialize(const LeaderboardViewData& view, const network::CharacterProfile& profile,
                    LeaderboardTextureLoader loader);

    // Before the first server reply: the built-in record of the new profile. After one: the shown
    // boards stay and the request is made again (its cache answers within five minutes).
    void setProfile(const network::CharacterProfile& profile);
    void setViewData(const LeaderboardViewData& view);
    void fetchLeaderboardData();
    bool selectMainTab(LeaderboardMainTab tab, bool showNotice);
    void selectPlayerSubTab(PlayerRankingSubTab sub);
    void selectPetSubTab(PetRankingSubTab sub);
    void selectEquipmentSubTab(EquipmentRankingSubTab sub);
    void refreshMainTabs();
    void rebuildSubTabs();
    void rebuildRows();
    void rebuildFooter();
    PersonalRankingPopup* openPersonalRanking();
    cocos2d::Texture2D* texturePath(const std::string& logicalPath);
    void dismiss(const std::function<void()>& onDismissed) override;
    void setupUi() override;
    // A move between parents (the lobby's `show`) clears the node's timers; entering sets the
    // refresh again.
    void onEnter() override;

    const LeaderboardViewData& viewData() const { return _view; }
    const network::CharacterProfile& profile() const { return _profile; }
    LeaderboardMainTab mainTab() const { return _mainTab; }
    PlayerRankingSubTab playerSubTab() const { return _playerSubTab; }
    PetRankingSubTab petSubTab() const { return _petSubTab; }
    EquipmentRankingSubTab equipmentSubTab() const { return _equipmentSubTab; }
    bool replyApplied() const { return _replyApplied; }
    bool closing() const { return _closing; }
    cocos2d::Node* panel() const { return _panel; }
    cocos2d::Node* subTabs() const { return _subTabs; }
    cocos2d::ui::ScrollView* list() const { return _list; }
    cocos2d::Label* emptyLabel() const { return _emptyLabel; }
    cocos2d::Node* footer() const { return _footer; }
    const MainTabVisual& mainTabVisual(size_t index) const { return _mainTabs.at(index); }

protected:
    LeaderboardDialog() = default;

private:
    void onBackKey();
    void scheduleRefresh();
    void buildMainTabs();
    void buildPlayerFooter();
    void buildBoardFooter();
    void applyReply(bool ok, const LeaderboardViewData& view);
    // The caller's loader first, then the stores through a registry the rows share.
    LeaderboardTextureLoader rowTextureLoader();

    network::CharacterProfile _profile;
    LeaderboardViewData _view;
    LeaderboardTextureLoader _loader;
    std::shared_ptr<memory::TextureRegistry> _rowTextures;
    LeaderboardMainTab _mainTab = LeaderboardMainTab::Players;
    PlayerRankingSubTab _playerSubTab = PlayerRankingSubTab::Power;
    PetRankingSubTab _petSubTab = PetRankingSubTab::All;
    EquipmentRankingSubTab _equipmentSubTab = EquipmentRankingSubTab::Board0;
    cocos2d::Node* _panel = nullptr;
    cocos2d::Node* _subTabs = nullptr;
    cocos2d::ui::ScrollView* _list = nullptr;
    cocos2d::Label* _emptyLabel = nullptr;
    cocos2d::Node* _footer = nullptr;
    std::array<MainTabVisual, 5> _mainTabs{};
    bool _closing = false;
    // Set by the first successful reply; from then on a new profile keeps the server's boards.
    bool _replyApplied = false;
};

} // namespace qarn::leaderboard
