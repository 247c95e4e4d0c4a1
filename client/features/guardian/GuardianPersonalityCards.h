#pragma once
// The two small cards over the personality panel: what one add of points costs (once or ten
// times), and the success rate and cost of a breakthrough. They talk to no server: the panel hands
// each the numbers and an on-confirm action; without one a confirming tap only tells that the
// screen is a preview. Game thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "ui/UILayout.h"

namespace cocos2d {
class LayerColor;
class Menu;
class MenuItem;
class MenuItemSprite;
class Texture2D;
} // namespace cocos2d

namespace qarn::guardian {

using TextureLoader = std::function<cocos2d::Texture2D*(const std::string& logicalPath)>;

// A menu item of the texture, its pressed image tinted (210, 232, 255), scaled to the width when
// above 0; null without texture.
cocos2d::MenuItemSprite* makeImageMenuItem(cocos2d::Texture2D* texture, float width);
// The pop-in of a card (from 0.9 of its scale, fading in) over its dim layer.
void popIn(cocos2d::Node* card, cocos2d::LayerColor* dim, float scale);
// The pop-out; then `self` leaves its parent and onClosed runs. Without a card, at once.
void popOut(cocos2d::Node* self, cocos2d::Node* card, cocos2d::LayerColor* dim, float scale,
            std::function<void()> onClosed);

// The card both dialogs share: dim layer, frame, close button, material slots, pop-in and pop-out.
class GuardianPersonalityCard : public cocos2d::ui::Layout {
public:
    void present();
    void dismiss();
    bool isClosing() const { return _closing; }
    cocos2d::Node* card() const { return _card; }
    float cardScale() const { return _cardScale; }

    // The icon fitted into 60 x 60 at (x, iconY) and its amount below, brown or red.
    void addMaterialSlot(const std::string& name, const std::string& iconPath, const std::string& amountText,
                         bool enough, float x, float iconY, float amountY);

protected:
    struct Look {
        const char* prefix; // "guardian-personality-add" ...
        float height;
        float lift;
        float designHeight; // of the fitting rule
    };
    bool initCard(TextureLoader loader, std::function<void()> onClosed, const cocos2d::Vec2& anchor, float scale,
                  const Look& look);
    cocos2d::MenuItem* createActionButton(const std::string& captionPath, float captionWidth, float captionYOffset,
                                          const std::string& name, std::function<void()> action);
    cocos2d::Node* addLine(const std::string& text, float fontSize, const cocos2d::Vec2& position,
                           const std::string& suffix);
    std::string name(const std::string& suffix) const { return std::string(_prefix) + "-" + suffix; }

    TextureLoader _loader;
    std::function<void()> _onClosed;
    cocos2d::LayerColor* _dim = nullptr;
    cocos2d::Node* _card = nullptr;
    cocos2d::Menu* _menu = nullptr;
    float _cardScale = 1.0f;
    bool _closing = false;
    const char* _prefix = "";
};

class GuardianPersonalityAddDialog : public GuardianPersonalityCard {
public:
    struct Request {
        std::function<void(int32_t count)> onConfirm;
        int32_t pointsMin = 10;
        int32_t pointsMax = 30;
        int32_t starStoneTemplateId = 1013;
        int32_t heartGemTemplateId = 1106;
        std::string name = "Công";
        int64_t coinCost = 200000;
        int64_t starStonesHeld = 3670;
        int64_t starStoneCost = 200;
        int64_t heartGemsHeld = 10;
        int64_t heartGemCost = 5;
        int64_t pointsLimit = 12000;
        int32_t tier = 6;
    };

    static GuardianPersonalityAddDialog* create(TextureLoader loader, const Request& request,
                                                const cocos2d::Vec2& anchor, float scale,
                                                std::function<void()> onClosed);
    const Request& request() const { return _request; }

private:
    bool buildUi(const cocos2d::Vec2& anchor, float scale);
    Request _request;
};

class GuardianPersonalityBreakthroughDialog : public GuardianPersonalityCard {
public:
    struct Request {
        std::function<void()> onConfirm;
        int32_t starStoneTemplateId = 1013;
        int32_t heartGemTemplateId = 1106;
        std::string name = "HP";
        int64_t successRate = 40;
        int64_t coinCost = 1000000;
        int64_t starStonesHeld = 4002;
        int64_t starStoneCost = 6000;
        int64_t heartGemsHeld = 18;
        int64_t heartGemCost = 200;
        int64_t pointsLimit = 36000;
        int32_t tier = 5;
    };

    static GuardianPersonalityBreakthroughDialog* create(TextureLoader loader, const Request& request,
                                                         const cocos2d::Vec2& anchor, float scale,
                                                         std::function<void()> onClosed);
    const Request& request() const { return _request; }

private:
    bool buildUi(const cocos2d::Vec2& anchor, float scale);
    Request _request;
};

} // namespace qarn::guardian
