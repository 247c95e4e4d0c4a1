#pragma once
// The client's general modal message box: a title, a message and one or two image buttons over a
// dimmed screen. It swallows every touch its buttons do not take and reports the pressed button
// through one of two callbacks, each run at most once. Images are looked up in the shipped store
// first, since the start-up scenes show it before any download. Game thread only.
#include <functional>
#include <string>

#include "2d/CCNode.h"
#include "math/CCGeometry.h"

namespace cocos2d {
class Label;
}

class AssetUpdateDialog : public cocos2d::Node {
public:
    struct Content {
        std::string title; // no title label when empty
        std::string message;
        std::string actionText; // caption of the action button without a caption image
        std::string cancelText; // the cancel button exists only when this is not empty
        std::string actionCaptionAsset;
        std::string cancelCaptionAsset;
        bool gameConfirmationStyle = false;
        bool defaultCaptionAssets = false;
    };
    using Callback = std::function<void()>;

    static constexpr const char* DialogActionButton = "/assets/imgs/img7328.bin";
    static constexpr const char* DialogCancelButton = "/assets/imgs/img7330.bin";
    static constexpr const char* DialogActionText = "/assets/imgs/img9972.bin";
    static constexpr const char* DialogCancelText = "/assets/imgs/img9971.bin";
    static constexpr const char* HomeLoginDialogFrame = "/assets/imgs/img5432.bin";
    static constexpr const char* kGameConfirmationPanel = "/assets/imgs/img004.bin";
    static constexpr const char* kActionId = "dialog.action";
    static constexpr const char* kCancelId = "dialog.cancel";

    // Null when the node or its action scope cannot be made, or, in the game confirmation layout,
    // without a usable panel image.
    static AssetUpdateDialog* create(const Content& content, Callback onAction, Callback onCancel);

    bool initWithContent(const Content& content, Callback onAction, Callback onCancel);
    // Replaces the message text, keeping its box and place.
    void setMessage(const std::string& text);

    // The handlers of the two actions: each clears both callbacks before running its own.
    void onAction(cocos2d::Ref* sender);
    void onCancel(cocos2d::Ref* sender);

    cocos2d::Label* messageLabel() const { return _messageLabel; }

protected:
    bool addGameConfirmationContent(const Content& content, const cocos2d::Vec2& centre, const cocos2d::Rect& safeRect);
    bool addHomeLoginDialogFrame(const cocos2d::Vec2& centre);
    void addFallbackFrame(const cocos2d::Vec2& centre);
    bool addImageActionButton(const cocos2d::Vec2& centre, const std::string& text, bool forCancel, float offsetX,
                              bool defaultCaptionAssets, const std::string& captionAsset);

private:
    Callback _actionCallback;
    cocos2d::Label* _messageLabel = nullptr;
    Callback _cancelCallback;
};
