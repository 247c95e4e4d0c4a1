/*
 * Builds the pieces of a wallet dialog and hangs each in its parent at a depth fixed by its kind:
 * panels at 0, the framed card at 1, texts and field boxes at 2, section labels and inputs at 3,
 * menu buttons at 4, caption buttons at 5. Image names go through texture() and texturePath(), and
 * the textures found are cut into nine-slices. A missing image leaves a piece out or gives null.
 * drawFramedCard() and field() draw into _contentNode and do nothing until it is set. Each input's
 * listener writes _fieldTexts, and field() reads it back when it builds that name again.
 */
#include "WalletDialogKit.h"

#include <algorithm>
#include <cmath>

#include "2d/CCDrawNode.h"
#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "2d/CCSpriteFrame.h"
#include "core/audio/AudioService.h"
#include "renderer/CCTexture2D.h"
#include "ui/GameLabel.h"
#include "ui/UIButton.h"
#include "ui/UIScale9Sprite.h"
#include "ui/UITextField.h"

namespace qarn::payment {
using cocos2d::Rect;
using cocos2d::Size;
using cocos2d::Vec2;

namespace walletkit {

const cocos2d::Color4B Ink(106, 72, 47, 255);
const cocos2d::Color4B CreamLabel(255, 236, 190, 255);

// Each corner is a quarter arc of nine points, 11.25 degrees apart, around a centre set in by the
// radius. The straight edges need no points of their own, since the last point of one corner joins
// the first of the next. With 548 x 226 and radius 12 the centres lie 262 and 101 from the middle,
// so the first corner runs from (274, 101) to (262, 113) and the next starts at (-262, 113). A
// radius above half the shorter side would make the centres cross and the outline fold.
std::vector<Vec2> roundedOutline(float width, float height, float radius)
{
    std::vector<Vec2> points;
    points.reserve(36);
    const float hx = width / 2 - radius;
    const float hy = height / 2 - radius;
    const Vec2 centres[] = {{hx, hy}, {-hx, hy}, {-hx, -hy}, {hx, -hy}};
    for (int corner = 0; corner < 4; ++corner) {
        for (int k = 0; k <= 8; ++k) {
            const float angle = static_cast<float>((corner * 90.0 + k * 11.25) * M_PI / 180.0);
            points.push_back(centres[corner] + Vec2(std::cos(angle), std::sin(angle)) * radius);
        }
    }
    return points;
}

// The border is a full shape with a smaller one drawn over it, not a ring, so the order of the two
// calls matters and a translucent fill lets some border colour through. The inner radius shrinks
// by 2 along with the sides, but not below 2, to keep the border even round the corners.
cocos2d::DrawNode* roundedBox(float width, float height, float radius, const cocos2d::Color4F& fill,
                              const cocos2d::Color4F& border)
{
    cocos2d::DrawNode* box = cocos2d::DrawNode::create(2);
    const std::vector<Vec2> outer = roundedOutline(width, height, radius);
    box->drawSolidPoly(outer.data(), static_cast<unsigned int>(outer.size()), border);
    const std::vector<Vec2> inner = roundedOutline(width - 4, height - 4, std::max(2.f, radius - 2));
    box->drawSolidPoly(inner.data(), static_cast<unsigned int>(inner.size()), fill);
    return box;
}

cocos2d::ui::Scale9Sprite* nineSlice(cocos2d::Texture2D* texture, const Size& size, float capX, float capY)
{
    if (texture == nullptr)
        return nullptr;
    const Size t(static_cast<float>(texture->getPixelsWide()), static_cast<float>(texture->getPixelsHigh()));
    // Caps are cut down so that a small texture keeps a centre to stretch. For a 30 x 30 texture,
    // caps of 18 and 16 both become (30 - 1) / 2 = 14.5, which leaves a centre of 1 x 1.
    const float cx = std::min(capX, std::max(0.f, (t.width - 1) / 2));
    const float cy = std::min(capY, std::max(0.f, (t.height - 1) / 2));
    auto* frame = cocos2d::SpriteFrame::createWithTexture(texture, Rect(0, 0, t.width, t.height));
    auto* slice = cocos2d::ui::Scale9Sprite::createWithSpriteFrame(
        frame, Rect(cx, cy, std::max(1.f, t.width - 2 * cx), std::max(1.f, t.height - 2 * cy)));
    if (slice != nullptr)
        slice->setContentSize(size);
    return slice;
}

cocos2d::ui::Scale9Sprite* buttonSlice(cocos2d::Texture2D* texture, const Size& size)
{
    return nineSlice(texture, size, 18, 16);
}

// The anchor is the middle of the left edge, so `position` is where the text starts. Without a
// parent the label comes back unattached, and the caller has to add or retain it before the
// autorelease pool lets it go.
cocos2d::Label* sectionLabel(cocos2d::Node* parent, const std::string& text, const Vec2& position, float fontSize)
{
    cocos2d::Label* label = ui::createGameLabel(text, fontSize);
    if (label == nullptr)
        return nullptr;
    label->setAnchorPoint(Vec2(0, 0.5f));
    label->setTextColor(CreamLabel);
    label->setPosition(position);
    if (parent != nullptr)
        parent->addChild(label, 3);
    return label;
}

std::string money(int32_t v) { return formatWalletMoney(v); }

// Works byte by byte on UTF-8 text: the bytes of a multi-byte character are all 0x80 or higher, so
// none of them can match the four tested here.
std::string stripAsciiWhitespace(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    for (const char c : s) {
        if (c != '\t' && c != '\n' && c != '\r' && c != ' ')
            out.push_back(c);
    }
    return out;
}

} // namespace walletkit

namespace {

// The colour is multiplied into the image, so it takes out some red and green while pressed;
// setting white brings the image back unchanged.
const cocos2d::Color3B kTouchTint(210, 230, 255);

// Counts characters, not bytes, by skipping UTF-8 continuation bytes, those of the form 10xxxxxx.
// "đ" is the two bytes C4 91 and counts as 1.
size_t utf8Length(const std::string& s)
{
    return static_cast<size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The texture must not be null; both callers test it first.
Size textureSize(cocos2d::Texture2D* texture)
{
    return Size(static_cast<float>(texture->getPixelsWide()), static_cast<float>(texture->getPixelsHigh()));
}

// Returns a node of the full size even when no slice could be made. Each button state needs a call
// of its own, because a node can have just one parent.
cocos2d::Node* buttonFace(cocos2d::Texture2D* texture, const Size& size, bool pressed)
{
    cocos2d::Node* face = cocos2d::Node::create();
    face->setContentSize(size);
    if (cocos2d::ui::Scale9Sprite* slice = walletkit::buttonSlice(texture, size)) {
        slice->setPosition(size.width / 2, size.height / 2);
        if (pressed)
            slice->setColor(kTouchTint);
        face->addChild(slice);
    }
    return face;
}

// The whole texture as a nine-slice with the engine's default caps, at `size`.
void addWholeSlice(cocos2d::Node* parent, cocos2d::Texture2D* texture, const Vec2& position, const Size& size, int z)
{
    if (parent == nullptr || texture == nullptr)
        return;
    const Size s = textureSize(texture);
    auto* slice = cocos2d::ui::Scale9Sprite::createWithSpriteFrame(
        cocos2d::SpriteFrame::createWithTexture(texture, Rect(0, 0, s.width, s.height)));
    if (slice == nullptr)
        return;
    slice->setContentSize(size);
    slice->setPosition(position);
    parent->addChild(slice, z);
}

} // namespace

cocos2d::Texture2D* WalletDialogKit::texturePath(const std::string& path)
{
    // A loader that is set decides alone: a null from it is returned as it is, with no second try
    // through loadTextureSafe().
    if (_textureLoader)
        return _textureLoader(path);
    return loadTextureSafe(path, "main", nullptr);
}

cocos2d::Texture2D* WalletDialogKit::texture(const std::string& name)
{
    // For example, "img004" becomes "/assets/imgs/img004.bin".
    return texturePath("/assets/imgs/" + name + ".bin");
}

cocos2d::Sprite* WalletDialogKit::spritePath(const std::string& path)
{
    cocos2d::Texture2D* t = texturePath(path);
    return t != nullptr ? cocos2d::Sprite::createWithTexture(t) : nullptr;
}

void WalletDialogKit::panel(cocos2d::Node* parent, const Vec2& position, const Size& size, const std::string& image)
{
    addWholeSlice(parent, texture(image), position, size, 0);
}

void WalletDialogKit::softPanel(cocos2d::Node* parent, const Vec2& position, const Size& size)
{
    if (cocos2d::Texture2D* t = texture("img8445"))
        addWholeSlice(parent, t, position, size, 2);
    else
        panel(parent, position, size, "img004");
}

// Cuts one image into two strips and stacks them into a card of 936 x 500 from y 216 down to -284.
// Both strips are turned by 180 degrees, so the lower part of the image becomes the header at the
// top. With headerHeight 80 the header is centred at 176 and covers 216 to 136; the body is 420
// high, centred at -74, and covers 136 to -284, so the two meet without a gap. The image has to be
// taller than 142 and wider than 48 pixels for the stretched centres to have a size.
void WalletDialogKit::drawFramedCard(float headerHeight)
{
    cocos2d::Texture2D* t = texture("img6301");
    if (t == nullptr || _contentNode == nullptr)
        return;
    const Size s = textureSize(t);
    const float h = headerHeight;
    const auto piece = [&](const Rect& region, const Rect& caps, const Size& size, const Vec2& position,
                           const char* name) {
        auto* slice = cocos2d::ui::Scale9Sprite::createWithSpriteFrame(
            cocos2d::SpriteFrame::createWithTexture(t, region), caps);
        if (slice == nullptr)
            return;
        slice->setContentSize(size);
        slice->setPosition(position);
        slice->setRotation(180);
        slice->setName(name);
        _contentNode->addChild(slice, 1);
    };
    piece(Rect(0, s.height - 94, s.width, 88), Rect(24, 18, s.width - 48, 52), Size(936, h),
          Vec2(0, 216 - h / 2), "wallet-card-header");
    piece(Rect(0, 0, s.width, s.height - 94), Rect(24, 24, s.width - 48, s.height - 142), Size(936, 500 - h),
          Vec2(0, -284 + (500 - h) / 2), "wallet-card-body");
}

cocos2d::Label* WalletDialogKit::text(cocos2d::Node* parent, const std::string& s, float fontSize,
                                      const Vec2& position, float width)
{
    cocos2d::Label* label = ui::createGameLabel(s, fontSize);
    if (label == nullptr)
        return nullptr;
    label->setTextColor(walletkit::Ink);
    label->setPosition(position);
    // A positive width wraps the text inside it, and the height of 0 lets the label grow with the
    // number of lines. With 0 or less the label stays as wide as its text.
    if (width > 0) {
        label->setDimensions(width, 0);
        label->setAlignment(cocos2d::TextHAlignment::CENTER);
    }
    if (parent != nullptr)
        parent->addChild(label, 2);
    return label;
}

cocos2d::MenuItem* WalletDialogKit::button(cocos2d::Node* parent, const std::string& caption, const Vec2& position,
                                           const Size& size, std::function<void()> action, bool selected,
                                           const std::string& selectedImage, const std::string& image,
                                           bool darkCaption, const std::string& nodeName)
{
    const std::string& name = selected ? selectedImage : image;
    cocos2d::Texture2D* t = texture(name);
    // The action is dropped along with the button here, so a null result means that nothing can be
    // tapped.
    if (t == nullptr || parent == nullptr)
        return nullptr;
    auto* item = cocos2d::MenuItemSprite::create(buttonFace(t, size, false), buttonFace(t, size, true),
                                                 [action = std::move(action)](cocos2d::Ref*) {
                                                     audio::AudioService::instance().playUiClick();
                                                     if (action)
                                                         action();
                                                 });
    item->setPosition(position);
    if (!nodeName.empty())
        item->setName(nodeName);
    // This image gets a look of its own: white text with a thicker outline, set one point higher,
    // whatever darkCaption says.
    const bool cancel = name == "img7705";
    if (cocos2d::Label* label = ui::createGameLabel(caption, 22)) {
        if (selected || !darkCaption || cancel) {
            label->setTextColor(cocos2d::Color4B::WHITE);
            label->enableOutline(cocos2d::Color4B(83, 58, 42, 255), cancel ? 2 : 1);
        } else {
            label->setTextColor(cocos2d::Color4B(74, 68, 62, 255));
            label->enableShadow(cocos2d::Color4B(245, 245, 245, 110), Size(0, -1), 0);
        }
        label->setPosition(size.width / 2, size.height / 2 + (cancel ? 1.5f : 0.5f));
        item->addChild(label, 2);
    }
    // A new menu places itself at the middle of the screen; moving it to zero makes the item's
    // position count in the parent's coordinates.
    cocos2d::Menu* menu = cocos2d::Menu::createWithItem(item);
    menu->setPosition(Vec2::ZERO);
    parent->addChild(menu, 4);
    return item;
}

cocos2d::ui::Button* WalletDialogKit::captionButton(cocos2d::Node* parent, const std::string& captionImage,
                                                    const Rect& captionRegion, const Vec2& position, const Size& size,
                                                    std::function<void()> action, bool passTouches,
                                                    float captionYOffset, float captionHeight,
                                                    const std::string& background)
{
    cocos2d::Texture2D* back = texture(background.empty() ? "img7328" : background);
    if (back == nullptr || parent == nullptr)
        return nullptr;
    cocos2d::ui::Button* button = cocos2d::ui::Button::create();
    // The button has no image of its own to take a size from, so it must be told to keep the size
    // set on the next line.
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(size);
    button->setSwallowTouches(true);
    button->setPropagateTouchEvents(passTouches);
    button->setPosition(position);
    cocos2d::ui::Scale9Sprite* slice = walletkit::buttonSlice(back, size);
    if (slice != nullptr) {
        slice->setPosition(size.width / 2, size.height / 2);
        button->addChild(slice, 0);
    }
    if (cocos2d::Texture2D* captionTexture = texture(captionImage);
        captionTexture != nullptr && captionRegion.size.width > 0 && captionRegion.size.height > 0) {
        if (cocos2d::Sprite* caption = cocos2d::Sprite::createWithTexture(captionTexture, captionRegion)) {
            // The smaller of the two ratios keeps the caption's proportions and fits it both ways.
            // For a 140 x 52 button, a 72 x 24 region and captionHeight 25, the ratios are 25 / 24
            // = 1.04 and 104 / 72 = 1.44, so the scale is 1.04.
            const float ch = captionHeight > 0 ? captionHeight : std::max(18.f, size.height - 26);
            const float cw = std::max(36.f, size.width - 36);
            caption->setScale(std::min(ch / captionRegion.size.height, cw / captionRegion.size.width));
            caption->setPosition(size.width / 2, size.height / 2 + captionYOffset);
            caption->setName(kCaptionName);
            button->addChild(caption, 2);
        }
    }
    // The slice is a child of the button, so the plain pointer stays valid while the button can
    // still send events. ENDED and CANCELED both restore the colour.
    button->addTouchEventListener([slice](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
        if (slice == nullptr)
            return;
        const bool down = type == cocos2d::ui::Widget::TouchEventType::BEGAN ||
            type == cocos2d::ui::Widget::TouchEventType::MOVED;
        slice->setColor(down ? kTouchTint : cocos2d::Color3B::WHITE);
    });
    button->addClickEventListener([action = std::move(action)](cocos2d::Ref*) {
        audio::AudioService::instance().playUiClick();
        if (action)
            action();
    });
    parent->addChild(button, 5);
    return button;
}

// Draws two boxes at the same spot, with one visible at a time, and the input above them. The
// listener captures `this`, so the input must not outlive the dialog object.
void WalletDialogKit::field(const std::string& name, const std::string& placeholder, const Vec2& position,
                            float width, bool secret)
{
    if (_contentNode == nullptr)
        return;
    cocos2d::DrawNode* idle = walletkit::roundedBox(width, 52, 12, cocos2d::Color4F(0.42f, 0.18f, 0.045f, 0.98f),
                                                    cocos2d::Color4F(0.88f, 0.69f, 0.35f, 1.f));
    // Three points larger on each side than the idle box, with the radius raised by the same 3 so
    // that the curves stay parallel.
    cocos2d::DrawNode* focus = walletkit::roundedBox(width + 6, 58, 15, cocos2d::Color4F(0.62f, 0.27f, 0.07f, 1.f),
                                                     cocos2d::Color4F(1.f, 0.95f, 0.74f, 1.f));
    idle->setName(name + "-box");
    focus->setName(name + "-focus");
    idle->setPosition(position);
    focus->setPosition(position);
    focus->setVisible(false);
    _contentNode->addChild(idle, 2);
    _contentNode->addChild(focus, 2);

    cocos2d::ui::TextField* input = cocos2d::ui::TextField::create(placeholder, "fonts/ArialRoundedMTBold.TTF", 25);
    input->ignoreContentAdaptWithSize(false);
    // The text area leaves 19 free at each end, while the touch size below covers the whole box,
    // so a tap on its edge still starts typing.
    input->setContentSize(Size(width - 38, 48));
    input->setTouchAreaEnabled(true);
    input->setTouchSize(Size(width, 52));
    input->setName(name);
    input->setPosition(position);
    input->setTextHorizontalAlignment(cocos2d::TextHAlignment::LEFT);
    input->setTextVerticalAlignment(cocos2d::TextVAlignment::CENTER);
    input->setTextColor(cocos2d::Color4B(255, 249, 232, 255));
    input->setPlaceHolderColor(cocos2d::Color4B(255, 238, 196, 225));
    input->setCursorEnabled(true);
    input->setCursorChar('|');
    input->setMaxLengthEnabled(true);
    input->setMaxLength(secret ? kSecretFieldMaxLength : kFieldMaxLength);
    if (secret) {
        input->setPasswordEnabled(true);
        input->setPasswordStyleText("*");
    }
    if (auto kept = _fieldTexts.find(name); kept != _fieldTexts.end() && !kept->second.empty())
        input->setString(kept->second);
    // The boxes and the input are children of the content node and go together at the next redraw.
    input->addEventListener([this, name, idle, focus](cocos2d::Ref* sender, cocos2d::ui::TextField::EventType event) {
        auto* field = static_cast<cocos2d::ui::TextField*>(sender);
        using Event = cocos2d::ui::TextField::EventType;
        if (event == Event::ATTACH_WITH_IME || event == Event::DETACH_WITH_IME) {
            idle->setVisible(event == Event::DETACH_WITH_IME);
            focus->setVisible(event == Event::ATTACH_WITH_IME);
        } else if (event == Event::INSERT_TEXT) {
            // Runs after the text has gone in, so pasted text is cleaned too: "12 34" becomes
            // "1234". The cursor is then put at the end, at 4, counted in characters; a byte count
            // would overshoot with accented letters.
            const std::string cleaned = walletkit::stripAsciiWhitespace(field->getString());
            if (cleaned != field->getString()) {
                field->setString(cleaned);
                field->setCursorPosition(utf8Length(cleaned));
            }
        }
        // Reached on every event, deletions included, so the map follows the input and holds no
        // empty entries from here.
        if (field->getString().empty())
            _fieldTexts.erase(name);
        else
            _fieldTexts[name] = field->getString();
    });
    _contentNode->addChild(input, 3);
}

} // namespace qarn::payment
