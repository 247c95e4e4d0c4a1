#pragma once
// The drawing operations of the account wallet dialog, which derives from this: images by short
// name, nine-slice panels, the framed card of a tab, labels, image buttons with text or image
// captions, and text fields whose typed text survives every redraw. Game thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "WalletItems.h"
#include "base/ccTypes.h"
#include "math/CCGeometry.h"
#include "ui/BaseDialog.h"

namespace cocos2d {
class DrawNode;
class Label;
class MenuItem;
class Node;
class Sprite;
class Texture2D;
namespace ui {
class Button;
class Scale9Sprite;
}
} // namespace cocos2d

namespace qarn::payment {

namespace walletkit {

extern const cocos2d::Color4B Ink;
extern const cocos2d::Color4B CreamLabel;

// The 36 points of a rounded rectangle centred at the origin: nine per corner, top right first,
// counter-clockwise.
std::vector<cocos2d::Vec2> roundedOutline(float width, float height, float radius);
// A 2-point border in `border` around the fill; not yet added anywhere.
cocos2d::DrawNode* roundedBox(float width, float height, float radius, const cocos2d::Color4F& fill,
                              const cocos2d::Color4F& border);
// The whole texture as a nine-slice at `size`, the centre cut by the caps (at least 1 x 1); null
// without a texture.
cocos2d::ui::Scale9Sprite* nineSlice(cocos2d::Texture2D* texture, const cocos2d::Size& size, float capX, float capY);
// A button image as a nine-slice with the buttons' caps.
cocos2d::ui::Scale9Sprite* buttonSlice(cocos2d::Texture2D* texture, const cocos2d::Size& size);
cocos2d::Label* sectionLabel(cocos2d::Node* parent, const std::string& text, const cocos2d::Vec2& position,
                             float fontSize);
std::string money(int32_t v);
// Without tab, line feed, carriage return and space; every other byte stays in order.
std::string stripAsciiWhitespace(const std::string& s);

} // namespace walletkit

class WalletDialogKit : public ui::BaseDialog {
public:
    static constexpr int kFieldMaxLength = 24;
    static constexpr int kSecretFieldMaxLength = 32;
    static constexpr const char* kCaptionName = "asset-button-caption";

    const std::map<std::string, std::string>& fieldTexts() const { return _fieldTexts; }

protected:
    // The preview's texture loader; empty outside preview mode.
    cocos2d::Texture2D* texturePath(const std::string& path);
    cocos2d::Texture2D* texture(const std::string& name);
    cocos2d::Sprite* spritePath(const std::string& path);

    void panel(cocos2d::Node* parent, const cocos2d::Vec2& position, const cocos2d::Size& size,
               const std::string& image);
    void softPanel(cocos2d::Node* parent, const cocos2d::Vec2& position, const cocos2d::Size& size);
    void drawFramedCard(float headerHeight);
    cocos2d::Label* text(cocos2d::Node* parent, const std::string& s, float fontSize, const cocos2d::Vec2& position,
                         float width);
    cocos2d::MenuItem* button(cocos2d::Node* parent, const std::string& caption, const cocos2d::Vec2& position,
                              const cocos2d::Size& size, std::function<void()> action, bool selected,
                              const std::string& selectedImage, const std::string& image, bool darkCaption,
                              const std::string& nodeName = std::string());
    cocos2d::ui::Button* captionButton(cocos2d::Node* parent, const std::string& captionImage,
                                       const cocos2d::Rect& captionRegion, const cocos2d::Vec2& position,
                                       const cocos2d::Size& size, std::function<void()> action, bool passTouches,
                                       float captionYOffset, float captionHeight,
                                       const std::string& background = std::string());
    void field(const std::string& name, const std::string& placeholder, const cocos2d::Vec2& position, float width,
               bool secret);

    cocos2d::Node* _contentNode = nullptr;
    WalletTextureLoader _textureLoader;
    std::map<std::string, std::string> _fieldTexts;
};

} // namespace qarn::payment
