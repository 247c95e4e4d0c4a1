#pragma once
// The rounded plate with a name that floats over characters and pets: a nine-slice background
// stretched around a game-font label and optional nodes before and after it, the row kept centred.
// Game thread only.
#include <string>

#include "2d/CCNode.h"
#include "base/ccTypes.h"

namespace cocos2d {
class Label;
namespace ui {
class Scale9Sprite;
}
} // namespace cocos2d

namespace qarn::ui {

struct NameplateStyle {
    float fontSize = 20.f;
    float height = 34.f;
    float minWidth = 84.f;
    float paddingLeft = 16.f;
    float paddingRight = 16.f;
    cocos2d::Color4B textColor = cocos2d::Color4B(255, 255, 255, 255);
    std::string backgroundPath = "/assets/kernal/9Atlas31.bin";
};

class Nameplate : public cocos2d::Node {
public:
    static Nameplate* create(const std::string& text, const NameplateStyle& style = NameplateStyle());
    static const char* backgroundPath() { return "/assets/kernal/9Atlas31.bin"; }

    void setText(const std::string& text);
    void setLeadingNode(cocos2d::Node* node, float gap);
    void setTrailingNode(cocos2d::Node* node, float gap);
    cocos2d::Node* decorationRoot() const { return _contentRoot; }
    cocos2d::Label* label() const { return _label; }
    cocos2d::ui::Scale9Sprite* background() const { return _background; }
    float backgroundScale() const { return _backgroundScale; }

protected:
    Nameplate() = default;

private:
    bool initWithText(const std::string& text, const NameplateStyle& style);
    void replaceNode(cocos2d::Node** slot, cocos2d::Node* node);
    void layoutContent();

    NameplateStyle _style;
    cocos2d::ui::Scale9Sprite* _background = nullptr;
    cocos2d::Label* _label = nullptr;
    cocos2d::Node* _contentRoot = nullptr;
    cocos2d::Node* _leading = nullptr;
    cocos2d::Node* _trailing = nullptr;
    float _backgroundScale = 1.f;
    float _leadingGap = 5.f;
    float _trailingGap = 3.f;
};

} // namespace qarn::ui
