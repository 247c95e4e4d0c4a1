#pragma once
// The HUD's chat preview: the latest chat line, or the last two, with the sender's name coloured
// by who sent it, laid out in a clipped area; a line too wide breaks at a space. Game thread only.
#include <optional>
#include <string>

#include "base/ccTypes.h"

namespace cocos2d {
class Label;
class Node;
} // namespace cocos2d

namespace qarn::lobby::zone {

struct PreviewLine {
    std::string prefix; // "[Sender]" with its brackets, or empty
    std::string text;
};

// "[Sender] text" splits at the first "] " of a line that starts with "["; anything else is text.
PreviewLine splitChatPreview(const std::string& preview);

struct PreviewColors {
    cocos2d::Color4B sender;
    cocos2d::Color4B text;
};

// System lines, the own lines ("[" + own display name + "]") and every other line.
PreviewColors chatPreviewColors(const std::string& prefix, const std::string& ownDisplayName);
// The same when who sent the line is known (by the sender's character, not by a name that a rename
// changes): system lines by their prefix, then own or other.
PreviewColors chatPreviewColorsBySender(const std::string& prefix, bool own);

// The chat dialog's side of the preview; absent until the dialog exists.
class ChatPreviewSource {
public:
    virtual ~ChatPreviewSource() = default;
    virtual std::string previousMessagePreview() const = 0;
    // A node showing the latest line's attachment, or null for a line without one.
    virtual cocos2d::Node* createLatestMessageAttachmentPreview() = 0;
};

struct ChatPreviewNodes {
    cocos2d::Node* area = nullptr; // its content size drives the layout
    cocos2d::Label* line1Prefix = nullptr;
    cocos2d::Label* line1Text = nullptr;
    cocos2d::Label* line2Prefix = nullptr;
    cocos2d::Label* line2Text = nullptr;
};

class ChatPreview {
public:
    static constexpr const char* kSystemPrefix = "[Hệ thống]";
    static constexpr float kSenderGap = 7.0f;
    static constexpr float kTopInset = 5.0f;
    static constexpr float kLineStep = 29.0f;
    static constexpr float kAttachmentGap = 44.0f;

    // The nodes belong to the HUD and outlive the preview.
    ChatPreview(const ChatPreviewNodes& nodes, std::string ownDisplayName);
    ~ChatPreview();
    ChatPreview(const ChatPreview&) = delete;
    ChatPreview& operator=(const ChatPreview&) = delete;

    // Rebuilt whole on each call; `source` is null while there is no chat dialog. `latestOwn`, when
    // given, says whether the player sent the latest line; without it the sender's name decides.
    void update(const std::string& latestPreview, ChatPreviewSource* source,
                std::optional<bool> latestOwn = std::nullopt);
    // After a rename: lines known only by their text compare with the new name.
    void setOwnDisplayName(std::string name) { _ownDisplayName = std::move(name); }
    cocos2d::Node* attachment() const { return _attachment; }

private:
    ChatPreviewNodes _nodes;
    std::string _ownDisplayName;
    cocos2d::Node* _attachment = nullptr;
};

} // namespace qarn::lobby::zone
