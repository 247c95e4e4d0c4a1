/*
 * Sizes, slices and labels the pieces the clan screens are built from, with no state kept between
 * calls. Panels and nine-slices are worked out here and then made by the leaderboard drawing
 * helpers, while labels come from the shared game font. The progress helpers clamp their numbers
 * first, so odd counts still give a drawable bar.
 */
#include "features/clan/ClanDrawing.h"

#include <algorithm>

#include "2d/CCLabel.h"
#include "assets/AssetPaths.h"
#include "features/clan/LeaderboardDrawing.h"
#include "localization/TextFormat.h"
#include "renderer/CCTexture2D.h"
#include "ui/GameLabel.h"
#include "ui/UIScale9Sprite.h"
#include "ui/UIWidget.h"
#include "ui/ViewportLayout.h"

namespace qarn::clan {

std::string clanImagePath(const std::string& name) { return assets::imageAssetPath(name); }

cocos2d::Node* clanPanel(const std::string& name, const cocos2d::Size& size, float cap, float margin,
                         const cocos2d::Size& fit, cocos2d::Node* parent)
{
    const ui::ViewportLayout viewport = ui::currentViewport();
    // The tightest limit wins: a safe area of 1280 × 720 with cap 1.05, margin 36 and fit 972 ×
    // 652 gives min(1.05, 1.28, 1.049), so the height decides.
    const float scale = std::min({cap, (viewport.safe.size.width - margin) / fit.width,
                                  (viewport.safe.size.height - margin) / fit.height});
    // A safe area no larger than the margin makes the quotient zero or negative; the floor keeps
    // the panel from vanishing or being mirrored.
    return leaderboard::leaderboardPanel(name, size, std::max(0.1f, scale), 0, parent);
}

cocos2d::ui::Scale9Sprite* clanNineSlice(cocos2d::Texture2D* texture, const cocos2d::Rect& capInsets,
                                         const cocos2d::Size& size)
{
    if (!texture)
        return nullptr;
    return leaderboard::leaderboardNineSlice(texture, cocos2d::Rect(cocos2d::Vec2::ZERO, texture->getContentSize()),
                                             capInsets, size);
}

cocos2d::Rect clanOverlayCaps(const cocos2d::Size& texture)
{
    return cocos2d::Rect(24, 94, texture.width - 48, texture.height - 126);
}

cocos2d::Label* clanLabel(cocos2d::Node* parent, const std::string& text, float fontSize,
                          const cocos2d::Vec2& position, float maxWidth, const std::string& name,
                          const cocos2d::Color4B& color, int z)
{
    cocos2d::Label* label = ui::createGameLabel(text, fontSize);
    if (!label)
        return nullptr;
    label->setName(name);
    label->setAnchorPoint(cocos2d::Vec2(0.f, 0.5f));
    label->setPosition(position);
    label->setTextColor(color);
    // Content size ignores the node's scale, so this is the unscaled width: 300 against a limit of
    // 240 gives scale 0.8. A limit of 0 or less turns shrinking off.
    const float width = label->getContentSize().width;
    if (maxWidth > 0 && width > maxWidth)
        label->setScale(maxWidth / width);
    if (parent)
        parent->addChild(label, z);
    return label;
}

std::string clanFormat(const char* format, int value) { return localization::formatText(format, value); }

std::string clanFormat(const char* format, long long value) { return localization::formatText(format, value); }


float clanProgressPercent(int64_t value, int64_t goal)
{
    // A goal of at least 1 rules out division by zero; 150 of 100 gives 100 percent, and -5 gives
    // 0.
    const double g = static_cast<double>(std::max<int64_t>(1, goal));
    const double v = std::min(static_cast<double>(std::max<int64_t>(0, value)), g);
    return static_cast<float>(100.0 * v / g);
}

std::string clanProgressText(int64_t value, int64_t goal)
{
    return std::to_string(std::max<int64_t>(0, value)) + "/" + std::to_string(std::max<int64_t>(1, goal));
}

bool clanTouchStayed(const cocos2d::ui::Widget* widget)
{
    return widget && widget->getTouchBeganPosition().distance(widget->getTouchEndPosition()) <= kClanTapSlop;
}

} // namespace qarn::clan
