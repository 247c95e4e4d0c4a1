#pragma once
// The lookup dialog the friends dialog opens: in search mode a name or id goes to the friend
// session's "search" and the matches are listed with an add-friend action and an avatar tap that
// offers to block; in block-list mode the blocked players with an unblock action. Without a
// character eight sample rows are filtered locally. Game thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "features/social/FriendInviteFlow.h"
#include "features/social/FriendItem.h"
#include "ui/BaseDialog.h"

namespace cocos2d {
class Sprite;
namespace ui {
class Button;
class ScrollView;
class TextField;
} // namespace ui
} // namespace cocos2d

namespace qarn::social {

class FriendSession;

class FriendLookupDialog : public ui::BaseDialog {
public:
    static constexpr const char* kBlockedName = "friends-blocked-dialog";
    static constexpr const char* kSearchName = "friends-search-dialog";
    static constexpr const char* kRefreshKey = "friends-lookup-refresh";
    static constexpr int kMaxQueryLength = 48;

    static FriendLookupDialog* create(bool blockedMode, FriendTextureLoader textureLoader,
                                      std::shared_ptr<FriendSession> session);

    void setupUi() override;
    void onEnter() override;
    void onExit() override;
    void populate(const std::string& filter);
    void confirmBlock(const FriendItemData& row);
    cocos2d::Sprite* image(const std::string& logicalPath);

    bool blockedMode() const { return _blockedMode; }
    cocos2d::ui::ScrollView* listView() const { return _listView; }
    cocos2d::ui::TextField* searchField() const { return _field; }
    // Runs the search of the field's text, as the submit button does.
    void submit();

protected:
    FriendLookupDialog();

private:
    cocos2d::ui::Button* button(cocos2d::Node* parent, const std::string& name, const std::string& caption,
                                const cocos2d::Vec2& position, const cocos2d::Size& size, std::function<void()> action);
    void buildFrame(cocos2d::Node* root);
    void buildSearchBar(cocos2d::Node* root);
    void scheduleRefresh();
    void populateLive();
    void populateSamples(const std::string& filter);
    void finishList(size_t shown, float height, const std::string& empty, const cocos2d::Color4B& colour, bool named);

    bool _blockedMode = false;
    std::shared_ptr<int> _lifeToken;
    FriendTextureLoader _textureLoader;
    cocos2d::ui::ScrollView* _listView = nullptr;
    std::shared_ptr<FriendSession> _friendSession;
    int64_t _renderedGeneration = -1;
    cocos2d::ui::TextField* _field = nullptr;
};

} // namespace qarn::social
