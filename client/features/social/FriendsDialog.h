#pragma once
// The friends dialog: in list mode the player's friends with their gift buttons, the friend count
// and the action bar (block list, duel reports, search, requests, claim all); in requests mode the
// incoming requests with reject and accept. Both draw what the shared friend session holds, redraw
// only on a new generation, and start actions through it. Without a character it shows preview
// rows and sends nothing. Game thread only.
#include <cstdint>
#include <memory>

#include "features/social/FriendInviteFlow.h"
#include "features/social/FriendItem.h"
#include "ui/BaseDialog.h"

namespace cocos2d {
class Label;
class Sprite;
namespace ui {
class Button;
class ScrollView;
} // namespace ui
} // namespace cocos2d

namespace qarn::social {

class FriendSession;

class FriendsDialog : public ui::BaseDialog {
public:
    static constexpr const char* kListName = "friends-dialog";
    static constexpr const char* kRequestsName = "friend-requests-dialog";
    static constexpr const char* kGiftName = "friends-gift-dialog";
    static constexpr const char* kStateRefreshKey = "friends-state-refresh";
    static constexpr float kStateRefreshSeconds = 15;
    static constexpr const char* kRequestPollKey = "friends-request-refresh";
    static constexpr float kRequestPollSeconds = 1;

    static FriendsDialog* create(FriendTextureLoader textureLoader, bool requestsMode,
                                 std::shared_ptr<FriendSession> session);
    static FriendsDialog* createRequests(FriendTextureLoader textureLoader, std::shared_ptr<FriendSession> session);

    void setupUi() override;
    void onEnter() override;
    void onExit() override;

    void renderLive();
    // A flower gift (true) or a will gift.
    void gift(const FriendItemData& row, bool flower);
    // Asks before blocking (true) or removing the friend.
    void confirmFriendAction(const FriendItemData& row, bool block);
    void openRequests();
    void placeholder();
    cocos2d::Sprite* image(const std::string& logicalPath);

    bool requestsMode() const { return _requestsMode; }
    const std::shared_ptr<FriendSession>& friendSession() const { return _friendSession; }
    cocos2d::ui::ScrollView* listView() const { return _listView; }
    cocos2d::Label* countLabel() const { return _countLabel; }
    int64_t renderedGeneration() const { return _renderedGeneration; }

protected:
    FriendsDialog();
    // The steps of `create` on a dialog just allocated (a subclass's); null and deleted on failure.
    static FriendsDialog* setUp(FriendsDialog* dialog, FriendTextureLoader textureLoader, bool requestsMode,
                                std::shared_ptr<FriendSession> session);

private:
    cocos2d::Sprite* art(const std::string& name);
    void picture(cocos2d::Node* parent, const std::string& name, const cocos2d::Vec2& position,
                 const cocos2d::Size& size);
    cocos2d::ui::Button* button(cocos2d::Node* parent, const std::string& name, const cocos2d::Vec2& position,
                                const cocos2d::Size& size, std::function<void()> action);
    void buildActionBar(cocos2d::Node* panel);
    void wireLive();
    void scheduleLive();
    void installOnChanged();
    void placePreviewRows();
    void runState();
    void runFriendAction(const std::string& action, int64_t target, int32_t templateId = 0, int32_t quantity = 1);
    FriendItemActions rowActions(const FriendItemData& row);
    bool alive(const std::weak_ptr<int>& token) const;

    FriendTextureLoader _textureLoader;
    std::shared_ptr<int> _lifeToken;
    bool _requestsMode = false;
    std::shared_ptr<FriendSession> _friendSession;
    cocos2d::ui::ScrollView* _listView = nullptr;
    cocos2d::Label* _countLabel = nullptr;
    int64_t _renderedGeneration = -2;
    cocos2d::Node* _panel = nullptr;
};

} // namespace qarn::social
