#pragma once
// The lobby's quest board: daily and one-time quests on two tabs as activity cards, a claim for a
// finished quest and a jump to the feature that advances a waiting daily one. The server owns the
// list; every answer replaces it. Answers land in a mailbox the dialog empties once per frame, so
// an answer for a dialog that was closed, or switched to another account, is dropped. The lobby
// creates it once, hidden, and presents and dismisses it; it hides itself when closed. Game thread
// only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "2d/CCNode.h"
#include "core/TextureRegistry.h"
#include "records/ApiError.h"
#include "records/CharacterProfile.h"
#include "records/QuestRecords.h"
#include "ui/ActivityCard.h"

namespace cocos2d {
class MenuItemSprite;
class Sprite;
namespace ui {
class Layout;
class ScrollView;
} // namespace ui
} // namespace cocos2d

namespace qarn::quest {

enum QuestTab : int { kDailyTab = 0, kOnceTab = 1 };

// One quest as the dialog shows it.
struct QuestEntry {
    std::string key; // sent back with a claim; the card is "activity-card-" + key
    std::string name;
    std::string action; // the feature a waiting daily quest leads to; empty for none
    std::string actionParams; // a JSON object text that goes with the action
    std::string description;
    std::string iconPath = "/assets/icons/3004.bin";
    int kind = 0; // 0 daily, 1 one-time; also the tab it is listed on
    int status = 0; // 0 waiting, 1 ready, 2 claimed
    int64_t progress = 0;
    int64_t target = 1;
    std::vector<activity::ActivityRewardIcon> rewards;
};

class QuestDialog : public cocos2d::Node {
public:
    using SpriteLoader = std::function<cocos2d::Sprite*(const std::string& logicalPath)>;
    using ClosedCallback = std::function<void()>;
    using ContinueCallback = std::function<void(const std::string& action, const std::string& params)>;
    using StateCallback = std::function<void(const network::QuestState&)>;

    static constexpr const char* kNodeName = "quest-dialog";
    static constexpr const char* kWaitingName = "quest-waiting";
    static constexpr const char* kWaitingAnimationPath = "/assets/ani/5801.bin";
    static constexpr float kRowHeight = 200.f;
    static constexpr float kViewportHeight = 510.f;
    static constexpr float kListWidth = 816.f;

    enum Status : int { kWaiting = 0, kReady = 1, kClaimed = 2 };

    // The mailbox of the one request in flight. The dialog holds the only strong reference; the
    // request and the waiting animation write through weak ones.
    struct Reply {
        std::mutex mutex;
        bool ready = false;
        bool success = false;
        bool release = true; // false while a claim's waiting animation still plays
        network::QuestState state;
        network::ApiError error;
    };

    // An empty loader reads pictures from the asset stores through the dialog's own registry.
    static QuestDialog* create(SpriteLoader spriteLoader);

    bool initDialog(SpriteLoader spriteLoader);
    void setAccountId(int64_t accountId);
    void setProfile(const network::CharacterProfile& profile);
    void setStateCallback(StateCallback callback);
    void setContinueCallback(ContinueCallback callback);
    // Shows the dialog (animated) and asks for the state.
    void present(ClosedCallback onClosed);
    // Closes (animated), then hides, reports the close and, when a quest was continued, its action.
    void dismiss();
    void update(float seconds) override;
    void switchTab(QuestTab tab);
    // The card button: a claim for a ready quest, a jump for a waiting daily one with an action.
    void activateQuest(const std::string& key);
    // A reward slot's tap: the reward's pet preview or item information over the dialog.
    void showItemInfo(const activity::ActivityRewardIcon& icon);
    void requestState(bool claim, const std::string& key);
    void applyState(const network::QuestState& state);

    // For the lobby and the tests: what the dialog holds and shows.
    int64_t accountId() const { return _accountId; }
    const std::string& businessDate() const { return _businessDate; }
    const std::vector<QuestEntry>& entries() const { return _entries; }
    const std::vector<size_t>& visibleIndices() const { return _visible; }
    QuestTab currentTab() const { return _tab; }
    bool isClosing() const { return _closing; }
    bool replyPending() const { return _reply != nullptr; }
    float panelScale() const { return _panelScale; }
    cocos2d::Node* panel() const { return _panel; }
    cocos2d::ui::ScrollView* list() const { return _list; }
    cocos2d::ui::Layout* backdrop() const { return _backdrop; }
    cocos2d::MenuItemSprite* tabItem(int tab) const { return tab == 0 || tab == 1 ? _tabItems[tab] : nullptr; }
    cocos2d::Node* card(const std::string& key) const;

    static std::string imagePath(const std::string& name) { return "/assets/imgs/" + name + ".bin"; }
    static const char* captionAsset(int tab, bool active);
    static std::string progressText(const QuestEntry& entry);
    // Same quests, positions, texts, kinds, statuses and rewards; progress values do not count.
    static bool sameShape(const std::vector<QuestEntry>& a, const std::vector<QuestEntry>& b);
    static std::vector<QuestEntry> entriesOf(const network::QuestState& state);

protected:
    QuestDialog() = default;
    ~QuestDialog() override;
    // The shared create() tail deletes an instance whose init failed.
    friend QuestDialog* cocos2d::detail::finishCreate<>(QuestDialog*, bool);

private:
    cocos2d::Sprite* createSprite(const std::string& path);
    void buildDialog();
    void buildList();
    void renderVisibleRows();
    void updateCard(const QuestEntry& entry);
    void updateAllCards();
    void showWaiting();
    void pumpReply();
    void dropReply();
    const QuestEntry* findEntry(const std::string& key) const;

    SpriteLoader _spriteLoader;
    memory::TextureRegistry _textures;
    ClosedCallback _closedCallback;
    ContinueCallback _continueCallback;
    StateCallback _stateCallback;
    int64_t _accountId = 0;
    network::CharacterProfile _profile;
    std::string _businessDate;
    std::string _pendingAction;
    std::string _pendingActionParams;
    std::shared_ptr<Reply> _reply;
    std::vector<QuestEntry> _entries;
    std::vector<size_t> _visible;
    float _lastRenderedOffset = 0.f;
    bool _listDirty = true;
    QuestTab _tab = kDailyTab;
    cocos2d::ui::Layout* _backdrop = nullptr;
    cocos2d::Node* _panel = nullptr;
    cocos2d::ui::ScrollView* _list = nullptr;
    cocos2d::MenuItemSprite* _tabItems[2] = {nullptr, nullptr};
    cocos2d::Sprite* _tabCaptions[2] = {nullptr, nullptr};
    float _panelScale = 1.f;
    bool _closing = false;
};

} // namespace qarn::quest
