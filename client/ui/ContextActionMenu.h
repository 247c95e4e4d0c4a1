#pragma once
// A small modal menu: a column of caption buttons, one per action, on a panel with a close button.
// Choosing an entry closes the menu and then runs the entry's action; a tap outside the panel or on
// the close button closes it without one. Game thread only.
#include <functional>
#include <string>
#include <vector>

#include "math/CCGeometry.h"
#include "ui/BaseDialog.h"
#include "ui/DialogStyle.h"

namespace qarn::ui {

struct ContextAction {
    std::string captionPath;
    cocos2d::Rect captionRect;
    std::function<void()> onSelect;
    float referenceHeight = 0.f; // texture height of one caption line; drawn 29 points high
    float referenceCenterY = 0.f; // texture y of that line's centre
    bool enabled = true;

    // A non-positive reference height takes the rectangle's height and middle.
    ContextAction(std::string captionPath, const cocos2d::Rect& captionRect, std::function<void()> onSelect,
                  float referenceHeight = 0.f, float referenceCenterY = 0.f);
};

class ContextActionMenu : public BaseDialog {
public:
    static constexpr const char* kNodeName = "context-action-menu";
    static constexpr float kPanelWidth = 256.f;
    static constexpr float kRowStep = 78.f;

    static ContextActionMenu* create(const std::vector<ContextAction>& actions, const SpriteLoader& loadSprite);
    void setupUi() override;

    // 78 per entry plus 36.
    static float panelHeight(size_t actionCount) { return kRowStep * static_cast<float>(actionCount) + 36.f; }
    cocos2d::Node* panel() const { return _panel; }

protected:
    ContextActionMenu() = default;

private:
    void onOutsideTouch(cocos2d::ui::Widget* outside);

    std::vector<ContextAction> _actions;
    SpriteLoader _loadSprite;
    cocos2d::Node* _panel = nullptr;
};

} // namespace qarn::ui
