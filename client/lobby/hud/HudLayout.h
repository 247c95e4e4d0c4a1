#pragma once
// Where the HUD's parts go inside the safe rectangle of the viewport (design points). Pure
// geometry, so that every viewport's layout can be checked without building nodes.
#include "math/CCGeometry.h"

namespace qarn::lobby {

struct HudLayout {
    static constexpr float kCardScale = 1.08f;
    static constexpr float kCardWidth = 220.f;
    static constexpr float kPillGap = 54.f;
    static constexpr float kTopIconSize = 88.f;
    static constexpr float kTopPreferredStep = 100.f;
    static constexpr float kActionIconSize = 96.f;
    static constexpr float kLeftStep = 104.f;
    static constexpr int kLeftMax = 4;
    static constexpr float kRailWidth = 116.f;
    static constexpr float kRailCollapsedHeight = 104.f;
    static constexpr float kRailEntryStep = 102.f;
    static constexpr float kRailCollapsedShift = 132.f;
    static constexpr float kMarqueeMaxWidth = 540.f;

    cocos2d::Rect safe;
    float left = 0.f; // right of the player card
    float right = 0.f; // left of the right rail
    float available = 0.f; // max(0, right - left)

    static HudLayout forSafeRect(const cocos2d::Rect& safe);

    cocos2d::Vec2 cardPosition() const;

    // The pill width for the widest of the four value texts.
    float pillWidth(float widestText) const;
    cocos2d::Vec2 pillCenter(int index, float pillWidth) const;

    float topStep() const;
    cocos2d::Vec2 topIcon(int index) const;

    float marqueeWidth() const;
    cocos2d::Vec2 marqueePosition() const;

    int leftCount() const;
    cocos2d::Vec2 leftIcon(int index) const;

    float railRightEdge() const { return safe.getMaxX() - 16.f; }
    float railTop() const { return safe.getMaxY() - 6.f; }
    float railBottom() const { return safe.getMinY() + 120.f; }
    float railBackgroundHeight() const { return railTop() - railBottom(); }
    cocos2d::Vec2 railToggle() const;
    // The scroll view's frame: its origin (anchor (0, 0)) and size.
    cocos2d::Rect railScrollFrame() const;
    static float railInnerHeight(float viewHeight, int entries);
    static float railEntryY(float innerHeight, int index);

    cocos2d::Vec2 bottomIcon(int index) const;

    float chatWidth() const;
    cocos2d::Vec2 chatPosition() const;
};

} // namespace qarn::lobby
