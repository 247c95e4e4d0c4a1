/*
 * Builds the treasure hunt's slots and badges, restyles its tabs, and computes the positions, page
 * counts, asset paths and clock text that go with them. The functions keep no state between calls:
 * images come through the caller's SpriteLoader, and a missing image leaves that layer out instead
 * of failing the widget. The item and fragment slots both build on createSlot, which stacks its
 * layers by z order, and fit scales the images into their boxes. Returned nodes are not yet
 * attached to a parent.
 */
#include "features/challenges/TreasureHuntVisuals.h"

#include <algorithm>
#include <cmath>

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "assets/AssetPaths.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "renderer/CCTexture2D.h"
#include "ui/UILayout.h"

namespace qarn::challenge::visual {
namespace {

using cocos2d::Vec2;

// Null means no loader or no image, and nothing was added to the parent, so callers fit the sprite
// only when they get one back.
cocos2d::Sprite* addImage(cocos2d::Node* parent, const SpriteLoader& loader, const std::string& path,
                          const char* name, int z)
{
    cocos2d::Sprite* sprite = loader ? loader(path) : nullptr;
    if (!sprite)
        return nullptr;
    sprite->setName(name);
    parent->addChild(sprite, z);
    return sprite;
}

} // namespace

std::string tabTextAsset(bool first, bool active)
{
    if (first)
        return active ? "/assets/imgs/img5740.bin" : "/assets/imgs/img5742.bin";
    return active ? "/assets/imgs/img5741.bin" : "/assets/imgs/img5743.bin";
}

void updateTab(cocos2d::MenuItemSprite* button, cocos2d::Sprite* textSprite, cocos2d::Texture2D* background,
               cocos2d::Texture2D* text)
{
    if (!button)
        return;
    // Background and text are updated independently: a null background keeps the old one, and the
    // text is then laid out against the button's existing size.
    if (background) {
        const cocos2d::Rect rect(Vec2::ZERO, background->getContentSize());
        for (cocos2d::Node* image : {button->getNormalImage(), button->getSelectedImage()}) {
            if (auto* sprite = dynamic_cast<cocos2d::Sprite*>(image)) {
                sprite->setTexture(background);
                // setTexture leaves the old texture rectangle in place, so a background of another
                // size would be cropped or overrun without this.
                sprite->setTextureRect(rect);
            }
        }
        button->setContentSize(background->getContentSize());
        // Scales by width alone and lets the height follow: a 200 wide background gets scale 0.5.
        if (background->getContentSize().width > 0)
            button->setScale(100.f / background->getContentSize().width);
    }
    if (!textSprite || !text)
        return;
    textSprite->setTexture(text);
    textSprite->setTextureRect(cocos2d::Rect(Vec2::ZERO, text->getContentSize()));
    // Read after the background step, which may just have changed the size.
    const cocos2d::Size size = button->getContentSize();
    fit(textSprite, true, size.width * 0.65f, size.height * 0.45f);
    const float textHeight = text->getContentSize().height;
    // Dividing by the button's scale makes the extra height 2 points after both scales apply. With
    // text 40 high and a button scale of 0.5 this adds 0.1, and 40 x 0.1 x 0.5 = 2.
    if (textHeight > 0 && button->getScale() > 0)
        textSprite->setScale(textSprite->getScale() + 2.f / (textHeight * button->getScale()));
    textSprite->setPosition(Vec2(size.width / 2, size.height / 2));
}

float truceClockX(cocos2d::Label* label, float fallback)
{
    if (!label)
        return fallback;
    // Treats the label's x as its left edge, so the label needs a left anchor. At x 20, width 100
    // and scale 0.8 the clock goes to 20 + 80 + 14 = 114.
    return label->getPositionX() + label->getContentSize().width * label->getScaleX() + 14;
}

void configureArtifactNameLabel(cocos2d::Label* label)
{
    if (!label)
        return;
    label->setPosition(Vec2(0, -65));
    label->setDimensions(184, 34);
    label->setOverflow(cocos2d::Label::Overflow::SHRINK);
    label->setAlignment(cocos2d::TextHAlignment::CENTER, cocos2d::TextVAlignment::CENTER);
    label->enableBold();
}

std::string artifactIconPath(int32_t templateId)
{
    // Widened before the multiplication, so a large template id cannot overflow 32 bits.
    return assets::iconAssetPath(static_cast<long long>(templateId) * 100);
}

float artifactPreviewSize(bool wing) { return wing ? 270.f : 170.f; }

// Uniform scaling keeps the proportions: 100 x 50 into 80 x 80 gives scale 0.8, so 80 x 40.
// Otherwise each axis is stretched to fill the box. A node without size is left as it is, which
// avoids dividing by zero.
void fit(cocos2d::Node* sprite, bool uniform, float width, float height)
{
    if (!sprite)
        return;
    const cocos2d::Size size = sprite->getContentSize();
    if (size.width <= 0 || size.height <= 0)
        return;
    if (uniform) {
        sprite->setScale(std::min(width / size.width, height / size.height));
    } else {
        sprite->setScaleX(width / size.width);
        sprite->setScaleY(height / size.height);
    }
}

// Offset of a fragment from the ring's centre, with index 0 at the top. Out-of-range input is
// clamped: a count of 2 uses the layout for 3, and an index past the end takes the last position.
Vec2 fragmentSlotPosition(int32_t count, int32_t index)
{
    const int32_t n = std::clamp(count, 3, 6);
    const int32_t i = std::clamp(index, 0, n - 1);
    if (n == 4) {
        static const Vec2 cross[4] = {Vec2(0, 145), Vec2(155, 0), Vec2(0, -145), Vec2(-155, 0)};
        return cross[i];
    }
    // Angles in degrees, counter-clockwise from the right. Each table needs as many entries as its
    // count, because i is clamped to n - 1.
    static const float three[] = {90, -30, 210};
    static const float five[] = {90, 18, 306, 234, 162};
    static const float six[] = {90, 30, 330, 270, 210, 150};
    const float degrees = n == 3 ? three[i] : n == 5 ? five[i] : six[i];
    const float radians = degrees * 3.1415927f / 180.f;
    // Low slots are pushed further down, then the lower three of six are raised by 20. For six,
    // index 3 at 270 degrees goes from -150 to -156 to -136, while index 2 at 330 degrees goes
    // from -75 straight to -55.
    float y = 150.f * std::sin(radians);
    if (y < -90.f)
        y -= n == 5 ? 10.f : 6.f;
    if (n == 6 && i >= 2 && i <= 4)
        y += 20.f;
    // A horizontal radius larger than the vertical 150 makes the ring an ellipse.
    const float r = n == 5 ? 160.f : 176.f;
    return Vec2(r * std::cos(radians), y);
}

// Eight slots to a page: 8 items need one page, 9 need two, and an empty tray still has one.
int32_t trayPageCount(int32_t count) { return count <= 0 ? 1 : (count - 1) / 8 + 1; }

// Centres eight slots around x = 0, from -336 for k = 0 to 336 for k = 7.
float traySlotX(int32_t k) { return (static_cast<float>(k) - 3.5f) * 96.f; }

std::string rankFrameAsset(const std::string& rank)
{
    if (rank == "D")
        return "/assets/imgs/img2067.bin";
    if (rank == "B")
        return "/assets/imgs/img2069.bin";
    if (rank == "A")
        return "/assets/imgs/img2070.bin";
    if (rank == "S")
        return "/assets/imgs/img2071.bin";
    if (rank == "SS")
        return "/assets/imgs/img2072.bin";
    if (rank == "SSS")
        return "/assets/imgs/img2073.bin";
    // Any rank not matched above, an empty one included, gets this frame.
    return "/assets/imgs/img2068.bin";
}

std::string immunityClockText(double seconds, bool syncPending)
{
    if (syncPending)
        return localization::localVi[localization::vi::kTreasureHuntSyncPending];
    // NaN and negatives show zero; anything past the largest double below 2^63 (infinity too) shows
    // that, so the conversion to a 64-bit count stays defined.
    constexpr double kMostSeconds = 9223372036854774784.0;
    const double rounded = std::isnan(seconds) ? 0.0 : std::clamp(std::ceil(seconds), 0.0, kMostSeconds);
    const long long t = static_cast<long long>(rounded);
    const long long hours = t / 3600;
    // 3661.2 seconds round up to 3662 and show as 01:01:02. 360000 seconds show as 100:00:00.
    return localization::formatText("%02lld:%02lld:%02lld", hours, t / 60 - hours * 60, t % 60);
}

// Images stay at the slot's origin, so its position is its visual centre. Z orders are icon 2,
// frame 3, selection 6 and touch 10. createFragmentSlot relies on the gap to put its badge at 7,
// below the touch layer.
cocos2d::Node* createSlot(int32_t templateId, const std::string& rank, float size, bool selected,
                          const SpriteLoader& spriteLoader, std::function<void()> onClick, bool withFrame)
{
    auto* slot = cocos2d::Node::create();
    slot->setContentSize(cocos2d::Size(size, size));
    if (cocos2d::Sprite* icon = addImage(slot, spriteLoader, assets::iconAssetPath(templateId),
                                         "slot-icon", 2))
        fit(icon, true, size - 2, size - 2);
    if (withFrame) {
        if (cocos2d::Sprite* frame = addImage(slot, spriteLoader, rankFrameAsset(rank), "slot-frame", 3))
            fit(frame, false, size, size);
    }
    if (selected) {
        if (cocos2d::Sprite* ring = addImage(slot, spriteLoader, "/assets/imgs/img2066.bin", "slot-selection", 6))
            fit(ring, false, size + 6, size + 6);
    }
    if (onClick) {
        auto* touch = cocos2d::ui::Layout::create();
        touch->setName("slot-touch");
        touch->setContentSize(cocos2d::Size(size, size));
        // A Layout is anchored at its lower left corner by default, which would shift the touch
        // area away from the centred images.
        touch->setAnchorPoint(Vec2(0.5f, 0.5f));
        touch->setTouchEnabled(true);
        touch->setSwallowTouches(true);
        touch->addTouchEventListener([onClick](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
            // ENDED arrives only when the finger lifts inside the layer. Sliding off gives
            // CANCELED and no click.
            if (type == cocos2d::ui::Widget::TouchEventType::ENDED)
                onClick();
        });
        slot->addChild(touch, 10);
    }
    return slot;
}

cocos2d::Node* createItemSlot(int32_t templateId, const std::string& rank, bool selected,
                              const SpriteLoader& spriteLoader, std::function<void()> onClick)
{
    // Ids below 1 give a placeholder without a touch layer, so onClick is dropped.
    if (templateId < 1) {
        auto* empty = cocos2d::Node::create();
        empty->setName("treasure-empty-slot");
        empty->setContentSize(cocos2d::Size(90, 90));
        if (cocos2d::Sprite* background =
                addImage(empty, spriteLoader, "/assets/imgs/img5745.bin", "slot-empty-background", 1))
            fit(background, false, 88, 88);
        return empty;
    }
    cocos2d::Node* slot = createSlot(templateId, rank, 91, selected, spriteLoader, std::move(onClick), true);
    slot->setName("treasure-item-slot");
    return slot;
}

cocos2d::Node* createFragmentSlot(int32_t templateId, int32_t quantity, const SpriteLoader& spriteLoader,
                                  std::function<void()> onClick)
{
    cocos2d::Node* slot = createSlot(templateId, "", 86, false, spriteLoader, std::move(onClick), false);
    slot->setName("treasure-fragment-slot");
    cocos2d::Node* badge = createQuantityBadge(quantity, spriteLoader);
    // The 40 x 26 badge becomes about 42.6 x 27.7. Its right edge lies near 49.4, past the slot's
    // half width of 43, and its bottom near -41.9, just inside.
    badge->setScale(1.0657895f);
    badge->setPosition(Vec2(28.078947f, -28.078947f));
    slot->addChild(badge, 7);
    return slot;
}

cocos2d::Node* createQuantityBadge(int32_t quantity, const SpriteLoader& spriteLoader)
{
    auto* badge = cocos2d::Node::create();
    badge->setName("treasure-quantity-badge");
    if (cocos2d::Sprite* image = addImage(badge, spriteLoader, "/assets/imgs/img5708.bin", "badge-image", 1))
        fit(image, false, 40, 26);
    // Negative quantities show as 0. The fixed box with SHRINK below makes long numbers smaller
    // instead of letting them leave the badge.
    auto* count = cocos2d::Label::createWithSystemFont(std::to_string(std::max(0, quantity)), "Arial", 18);
    count->setName("badge-count");
    count->setAnchorPoint(Vec2(0.5f, 0.5f));
    count->setAlignment(cocos2d::TextHAlignment::CENTER, cocos2d::TextVAlignment::CENTER);
    count->setDimensions(36, 24);
    count->setOverflow(cocos2d::Label::Overflow::SHRINK);
    count->setTextColor(cocos2d::Color4B::WHITE);
    count->enableBold();
    count->enableOutline(cocos2d::Color4B(26, 73, 8, 220), 1);
    badge->addChild(count, 2);
    return badge;
}

} // namespace qarn::challenge::visual
