#pragma once
// The base of the client's modal dialogs: a full-screen dim layer, a content node the dialog
// builds its panel into, a touch listener that keeps every touch away from what lies beneath, the
// opening and closing animations, a close that runs once and then calls back, the dialog's own
// textures (released when it closes) and a click debounce. Game thread only.
#include <functional>
#include <limits>
#include <string>

#include "core/TextureRegistry.h"
#include "ui/UILayout.h"

namespace cocos2d {
class LayerColor;
class Texture2D;
} // namespace cocos2d

namespace qarn::ui {

class BaseDialog : public cocos2d::ui::Layout {
public:
    // Timings and levels of the opening and closing animations.
    static constexpr float kDimOpacity = 160.f;
    static constexpr float kClosedContentScale = 0.85f;
    static constexpr float kShowScaleSeconds = 0.25f;
    static constexpr float kShowFadeSeconds = 0.2f;
    static constexpr float kDismissScaleSeconds = 0.18f;
    static constexpr float kDismissFadeSeconds = 0.15f;

    bool init() override;

    // Detaches the dialog from another parent it has, adds it under `parent` at `zOrder` and plays
    // the opening; on the parent it is on, it moves nothing and cleans nothing. A null parent does
    // nothing.
    virtual void show(cocos2d::Node* parent, int zOrder);
    // Plays the closing once, then onDismissed, releases the textures, runs the callback (the
    // dialog is still attached) and removes the dialog. Later calls do nothing.
    virtual void dismiss(const std::function<void()>& onDismissed);
    virtual void setupUi() = 0;
    virtual void onDismissed() { }

    bool isDismissing() const { return _dismissing; }

protected:
    BaseDialog() = default;
    ~BaseDialog() override;

    void setupTouchSwallow();
    // The texture of a logical asset path, loaded once for this dialog (shipped store first) and
    // kept until it closes; null with the reason in `error`.
    cocos2d::Texture2D* loadTextureSafe(const std::string& logicalPath, const std::string& role, std::string* error);
    // False while less than `interval` seconds have passed since the last accepted click.
    bool checkClickDebounce(float interval);

    cocos2d::Node* _content = nullptr;
    cocos2d::LayerColor* _dimLayer = nullptr;
    memory::TextureRegistry _textures;
    // Monotonic seconds of the last accepted click; before the first, any click is accepted.
    double _lastClickTime = -std::numeric_limits<double>::infinity();
    bool _dismissing = false;

private:
    void finishDismiss(const std::function<void()>& onDismissed);
};

// Resumes the timers and actions of every closing dialog in the tree, so that a tree paused while a
// dialog of it was closing lets that dialog finish and leave instead of freezing its touch swallowing.
void resumeClosingDialogs(cocos2d::Node* tree);

} // namespace qarn::ui
