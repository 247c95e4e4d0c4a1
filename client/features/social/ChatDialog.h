#pragma once
// The lobby's world chat window: the chat history's lines as speech bubbles (the newest at the
// bottom), a composer that sends through the lobby's callback with a 5 s cooldown of its own, the
// toasts of refused lines, the friend actions of a line's sender, and the strip previews of the two
// newest lines. The lobby keeps one, hidden between uses. Game thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "2d/CCNode.h"
#include "features/social/ChatMailParts.h"
#include "lobby/zone/ChatPreview.h"
#include "network/ChatMessage.h"
#include "records/CharacterProfile.h"

namespace cocos2d {
class Sprite;
namespace ui {
class Layout;
class Scale9Sprite;
class ScrollView;
class TextField;
} // namespace ui
} // namespace cocos2d

namespace qarn::social {
class FriendSession;
}

namespace qarn::chat {

class ChatDialog : public cocos2d::Node, public lobby::zone::ChatPreviewSource {
public:
    static constexpr float DialogPreferredScale = 1.0f;
    static constexpr float MessageListHeight = 456.0f;
    static constexpr float kRowWidth = 872.0f;
    static constexpr float kCooldownSeconds = 5.0f;
    static constexpr const char* kRootName = "chat-dialog-root";
    static constexpr const char* kFieldName = "chat-message-field";
    static constexpr const char* kSendName = "chat-send-message";
    static constexpr const char* kPlayerAreaName = "chat-player-actions";
    static constexpr const char* kBodyName = "chat-message-body";
    static constexpr const char* kRefocusKey = "chat-refocus-after-enter";
    static constexpr const char* kBubblePath = "/assets/kernal/9Atlas53.bin";

    struct RowEntry {
        cocos2d::Node* node = nullptr;
        float height = 0;
    };

    static ChatDialog* create(const network::CharacterProfile& profile, std::function<void()> onClosed);

    // True when the history had moved and was copied.
    bool refreshHistory();
    void setProfile(const network::CharacterProfile& profile);
    void setLatestMessageCallback(std::function<void(const std::string&)> callback);
    void setSendMessageCallback(std::function<bool(const std::string&)> callback);
    void present(std::function<void()> onClosed);
    void dismiss();
    void showChatRejected(const std::string& code, int32_t seconds, int32_t violationCount);
    std::string latestMessagePreview() const;
    std::string previousMessagePreview() const override;
    cocos2d::Node* createLatestMessageAttachmentPreview() override;
    void submitMessage();
    void showPendingFeature();
    void rebuildMessages();
    void onExit() override;

    cocos2d::Texture2D* loadTexture(const std::string& logicalPath) { return _textures.load(logicalPath); }
    cocos2d::Sprite* createSprite(const std::string& logicalPath) { return _textures.sprite(logicalPath); }
    cocos2d::ui::Scale9Sprite* createScale9(const std::string& logicalPath, const cocos2d::Rect& capInsets,
                                            const cocos2d::Size& size);

    // The toast text of a refusal.
    static std::string rejectionText(const std::string& code, int32_t seconds, int32_t violationCount);
    // The one-line preview of a message: its text or its attachment's kind, after "[sender] ".
    static std::string previewOf(const ChatMessage& message);
    // The bubble of a text whose single-line label is `lineWidth` wide: min(650, max(54, w + 44)),
    // and whether the label wraps (at 616).
    static float bubbleWidthFor(float lineWidth);
    static bool wrapsAt616(float lineWidth) { return lineWidth + 44 > 650; }

    const std::vector<ChatMessage>& messages() const { return _messages; }
    bool rowsDirty() const { return _rowsDirty; }
    bool dismissing() const { return _dismissing; }
    double nextSendTime() const { return _nextSendTime; }
    float baseScale() const { return _baseScale; }
    cocos2d::Node* root() const { return _root; }
    cocos2d::ui::ScrollView* scrollView() const { return _scrollView; }
    cocos2d::ui::TextField* inputField() const { return _inputField; }
    const network::CharacterProfile& profile() const { return _profile; }
    const std::function<void(const std::string&)>& latestMessageCallback() const { return _latestMessageCallback; }

protected:
    ChatDialog();
    ~ChatDialog() override;
    bool initWithProfile(const network::CharacterProfile& profile, std::function<void()> onClosed);
    void buildDialog();

private:
    void buildTabs();
    void buildComposer();
    cocos2d::Node* createMessageRow(const ChatMessage& message, float width, float* rowHeight);
    cocos2d::Node* createAttachment(const ChatMessage& message);
    void openSenderActions(const ChatMessage& message);
    void confirmRemoveOrBlock(int64_t targetId, const std::string& name, bool block,
                              const std::shared_ptr<social::FriendSession>& session);
    void finishDismiss();

    network::CharacterProfile _profile;
    std::function<void()> _onClosed;
    std::function<void(const std::string&)> _latestMessageCallback;
    std::function<bool(const std::string&)> _sendMessageCallback;
    std::vector<ChatMessage> _messages;
    int64_t _seenRevision = 0;
    bool _hasSeenRevision = false;
    bool _rowsDirty = false;
    ChatTextureCache _textures{"Chat asset unavailable"};
    cocos2d::Node* _dimLayer = nullptr;
    cocos2d::Node* _root = nullptr;
    cocos2d::ui::ScrollView* _scrollView = nullptr;
    cocos2d::ui::TextField* _inputField = nullptr;
    float _baseScale = 1.0f;
    double _nextSendTime = 0;
    bool _dismissing = false;
};

} // namespace qarn::chat
