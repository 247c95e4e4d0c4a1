#pragma once
// Where an item can be obtained: the item's slot, name and description, and a scrolling list of the
// adventure stages and bosses that drop it (a duck card lists the duck incubator instead). A row
// opens that stage's dialog, the boss dialog of its map or the incubator; when a dialog opened from
// it reports a change the sources are loaded again. It removes itself when closed.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "2d/CCNode.h"
#include "records/AdventureRecords.h"
#include "records/CharacterProfile.h"
#include "ui/ItemInfoDialog.h"

namespace cocos2d {
class Sprite;
namespace ui {
class Layout;
class ScrollView;
} // namespace ui
} // namespace cocos2d

namespace qarn::adventure {

class BossStageDialog;
class StageChallengeDialog;

class ItemSourceDialog : public cocos2d::Node {
public:
    static constexpr const char* kNodeName = "item-source-dialog";
    static constexpr const char* kDuckIncubatorAction = "lobby.open-duck-incubator-from-item-source";
    static constexpr float kListHeight = 414.f;

    static ItemSourceDialog* create(const network::CharacterProfile& profile, const ui::ItemInfoData& item,
                                    const std::vector<network::AdventureItemSource>& sources,
                                    const std::string& notice, std::function<void()> onClosed);
    ~ItemSourceDialog() override;

    void present();
    void dismiss();

    void loadSources();
    void renderSources();
    void prefetchBossMaps();
    void openStage(const network::AdventureItemSource& source);
    void openBossDialog(int mapId, const network::AdventureMapDetail& detail);
    void openDuckIncubator();

    static bool isDuckCardTemplateId(int32_t id);

    cocos2d::ui::ScrollView* sourceList() const { return _sourceList; }
    StageChallengeDialog* stageDialog() const { return _stageDialog; }
    BossStageDialog* bossDialog() const { return _bossDialog; }
    bool loading() const { return _loading; }
    bool bossOpenPending() const { return _bossOpenPending; }
    bool hasBossMap(int mapId) const { return _bossMaps.count(mapId) != 0; }
    const std::vector<network::AdventureItemSource>& currentSources() const { return _sources; }

private:
    bool initWithItem(const network::CharacterProfile& profile, const ui::ItemInfoData& item,
                      const std::vector<network::AdventureItemSource>& sources, bool sourcesKnown,
                      const std::string& notice, std::function<void()> onClosed);
    void buildDialog();
    void addRow(int index, float innerHeight, const std::string& text, bool open, std::function<void()> action);
    void addListText(const std::string& text, float innerHeight);
    void takeSessionProfile();
    void toast(const std::string& text, float seconds, float yOffset);
    cocos2d::Sprite* createSprite(const std::string& path) const;
    void createImageButton(const std::string& path, float width, const cocos2d::Vec2& position,
                           std::function<void()> callback);

    network::CharacterProfile _profile;
    ui::ItemInfoData _item;
    std::function<void()> _onClosed;
    std::vector<network::AdventureItemSource> _sources;
    std::map<int32_t, network::AdventureMapDetail> _bossMaps;
    std::set<int32_t> _bossMapsLoading;
    cocos2d::ui::Layout* _backdrop = nullptr;
    cocos2d::Node* _panel = nullptr;
    cocos2d::ui::ScrollView* _sourceList = nullptr;
    StageChallengeDialog* _stageDialog = nullptr;
    BossStageDialog* _bossDialog = nullptr;
    float _panelScale = 1.f;
    bool _loading = false;
    bool _bossOpenPending = false;
    int32_t _pendingBossMapId = 0;
    bool _sourcesKnown = false;
    bool _dismissing = false;
    std::string _notice;
};

} // namespace qarn::adventure
