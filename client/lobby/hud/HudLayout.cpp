/*
 * Turns a safe rectangle into positions and sizes for the HUD's parts. forSafeRect works out the
 * free band between the player card and the right rail; the pills, top icons and marquee are
 * centred in that band, while the card, rails, bottom row and chat hang from the rectangle's
 * edges. Build the struct through forSafeRect, since left, right and available do not follow a
 * later change of safe.
 */
#include "lobby/hud/HudLayout.h"

#include <algorithm>
#include <cmath>

namespace qarn::lobby {

HudLayout HudLayout::forSafeRect(const cocos2d::Rect& safe)
{
    HudLayout layout;
    layout.safe = safe;
    // For a safe rect of 1280 by 720 at the origin, left is 265.6, right is 1136 and available is
    // 870.4.
    layout.left = safe.getMinX() + 8.f + kCardWidth * kCardScale + 20.f;
    layout.right = safe.getMaxX() - 16.f - kRailWidth - 12.f;
    layout.available = std::max(0.f, layout.right - layout.left);
    return layout;
}

cocos2d::Vec2 HudLayout::cardPosition() const { return cocos2d::Vec2(safe.getMinX() + 8.f, safe.getMaxY() - 8.f); }

float HudLayout::pillWidth(float widestText) const
{
    // The slot is a quarter of the band after three gaps. With 600 available it is 109.5, which
    // beats the 138 that a 60 point text asks for.
    const float slot = std::max(84.f, (available - 3.f * kPillGap) / 4.f);
    return std::min(slot, std::clamp(widestText + 78.f, 120.f, 156.f));
}

cocos2d::Vec2 HudLayout::pillCenter(int index, float pillWidth) const
{
    const float total = 4.f * pillWidth + 3.f * kPillGap;
    const float first = (left + right - total) / 2.f + pillWidth / 2.f;
    return cocos2d::Vec2(first + static_cast<float>(index) * (pillWidth + kPillGap), safe.getMaxY() - 38.f);
}

float HudLayout::topStep() const { return std::min(kTopPreferredStep, (available - kTopIconSize) / 6.f); }

cocos2d::Vec2 HudLayout::topIcon(int index) const
{
    const float step = topStep();
    const float first = (left + right) / 2.f - 3.f * step;
    return cocos2d::Vec2(first + static_cast<float>(index) * step, safe.getMaxY() - 106.f);
}

float HudLayout::marqueeWidth() const { return std::min(kMarqueeMaxWidth, std::max(320.f, available - 18.f)); }

cocos2d::Vec2 HudLayout::marqueePosition() const { return cocos2d::Vec2((left + right) / 2.f, safe.getMaxY() - 178.f); }

int HudLayout::leftCount() const
{
    const float top = safe.getMaxY() - 230.f;
    const float lowest = safe.getMinY() + 158.f;
    // A height of 720 gives floor(332 / 104) + 1 = 4 icons, and 640 gives 3; the outer clamp keeps
    // very low screens at 0.
    const int fit = static_cast<int>(std::floor((top - lowest) / kLeftStep)) + 1;
    return std::max(0, std::min(kLeftMax, fit));
}

cocos2d::Vec2 HudLayout::leftIcon(int index) const
{
    return cocos2d::Vec2(safe.getMinX() + 64.f, safe.getMaxY() - 230.f - kLeftStep * static_cast<float>(index));
}

cocos2d::Vec2 HudLayout::railToggle() const
{
    return cocos2d::Vec2(railRightEdge() - kRailWidth + 58.f, railTop() - 48.f);
}

cocos2d::Rect HudLayout::railScrollFrame() const
{
    const float bottom = railBottom() + 4.f;
    const float height = std::max(kActionIconSize, (railTop() - 100.f) - bottom);
    return cocos2d::Rect(railRightEdge() - kRailWidth, bottom, kRailWidth, height);
}

float HudLayout::railInnerHeight(float viewHeight, int entries)
{
    // Five entries need 112 + 4 × 102 = 520 points; a taller view wins, so the first entry stays
    // at the view's top.
    return std::max(viewHeight, 112.f + static_cast<float>(std::max(1, entries) - 1) * kRailEntryStep);
}

float HudLayout::railEntryY(float innerHeight, int index)
{
    return innerHeight - 52.f - kRailEntryStep * static_cast<float>(index);
}

cocos2d::Vec2 HudLayout::bottomIcon(int index) const
{
    return cocos2d::Vec2(safe.getMaxX() - 74.f - static_cast<float>(3 - index) * 104.f, safe.getMinY() + 64.f);
}

float HudLayout::chatWidth() const { return std::clamp(safe.size.width * 0.43f, 480.f, 540.f); }

cocos2d::Vec2 HudLayout::chatPosition() const { return cocos2d::Vec2(safe.getMinX() + 16.f, safe.getMinY() + 12.f); }

} // namespace qarn::lobby
