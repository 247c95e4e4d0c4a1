#pragma once
// The treasure robbery: the opponents holding a fragment, robbing one of them once (a battle) or ten
// times (a summary), refreshing the list and recovering will. The dialog never calls the server
// itself: it calls its hooks and takes their replies from a locked mailbox it reads every frame,
// so a reply may come from any thread and is dropped once the dialog has let go of the mailbox.
// With sample data every action plays locally. Game thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "2d/CCNode.h"
#include "core/TextureRegistry.h"
#include "features/challenges/TreasureRobberyRecords.h"

namespace cocos2d {
class Label;
class Sprite;
namespace ui {
class ListView;
}
} // namespace cocos2d

namespace qarn::ui {

class TreasureRobberyDialog : public cocos2d::Node {
public:
    using Actions = TreasureRobberyActions;
    using Reply = TreasureRobberyActions::Reply;
    using SpriteLoader = std::function<cocos2d::Sprite*(const std::string& logicalPath)>;

    // The mailbox of one request; the dialog holds the only strong reference.
    struct ReplyState {
        std::mutex mutex;
        int32_t kind = 0; // 0 list reload, 1 single attempt, 10 ten attempts
        bool replied = false;
        bool animationDone = true;
        bool success = false;
        TreasureRobberyData data;
        std::string message;
    };

    static constexpr const char* kName = "treasure-robbery-dialog";
    static constexpr const char* kPumpKey = "robbery-reply-pump";
    static constexpr const char* kWaitingName = "treasure-robbery-waiting";

    static TreasureRobberyDialog* create(const TreasureRobberyData& data, const Actions& actions,
                                         std::function<void()> onClosed, SpriteLoader spriteLoader);
    static TreasureRobberyData previewData(int32_t fragmentId, int32_t treasureId);

    void present();
    void dismiss();
    void handleRob(int64_t opponentId, int32_t count);
    void handleRefresh();
    // The reply to hand to a hook, or empty when no request may start.
    Reply beginDataRequest();
    void pumpReply();
    void showTenRobResult(const TreasureRobberyResultData& summary);
    void closeTenRobResult(bool showPanel);
    void showSingleRobPreview();
    void offerWillPurchase();
    void onExit() override;
    cocos2d::Sprite* createSprite(const std::string& logicalPath);

    // Read by the tests.
    const TreasureRobberyData& currentData() const { return data; }
    bool isClosing() const { return closing; }
    bool requestOutstanding() const { return reply != nullptr; }
    cocos2d::Node* panelNode() const { return panel; }
    cocos2d::Node* resultNode() const { return resultOverlay; }
    cocos2d::ui::ListView* opponentsView() const { return opponentList; }
    cocos2d::Label* willText() const { return willLabel; }
    cocos2d::Label* costText() const { return costLabel; }
    float scale() const { return panelScale; }

protected:
    TreasureRobberyDialog() = default;
    ~TreasureRobberyDialog() override;
    bool initWithData(const TreasureRobberyData& data, const Actions& actions, std::function<void()> onClosed,
                      SpriteLoader spriteLoader);

private:
    bool buildDialog();
    void renderData();
    void updateRequestButtons();
    void syncResourceValues();
    void removeWaitingLayer();
    void addWaitingAnimation(cocos2d::Node* layer);
    void startBattle();
    void toast(const std::string& text);
    bool busy() const;

    TreasureRobberyData data;
    Actions actions;
    std::function<void()> onClosed;
    SpriteLoader spriteLoader;
    memory::TextureRegistry textures;
    cocos2d::Node* panel = nullptr;
    cocos2d::ui::ListView* opponentList = nullptr;
    cocos2d::Label* willLabel = nullptr;
    cocos2d::Label* costLabel = nullptr;
    cocos2d::Node* resultOverlay = nullptr;
    float panelScale = 1.f;
    bool closing = false;
    bool requestStarting = false;
    std::shared_ptr<ReplyState> reply;
    // Expires with the dialog: the will prompt is the dialog's own child, so it must not hold it.
    std::shared_ptr<char> lifeToken = std::make_shared<char>();
};

// Opacity cascading on the node and everything below it, so a fade reaches every part.
void enableRobberyCascadeOpacity(cocos2d::Node* node);
// The ten-attempt sample summary: the fragment on the second and the seventh attempt.
TreasureRobberyResultData previewTenRobResult(int32_t fragmentId, int32_t willCost);

} // namespace qarn::ui
