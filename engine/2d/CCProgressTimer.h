#pragma once
#include <vector>

#include "2d/CCNode.h"
#include "renderer/CCTrianglesCommand.h"

namespace cocos2d {

class Sprite;

// Shows part of a sprite: a bar growing from the midpoint along the change rate, or a radial
// sweep clockwise from twelve o'clock around the midpoint.
class ProgressTimer : public Node {
public:
    enum class Type { RADIAL, BAR };

    static ProgressTimer* create(Sprite* sp);
    bool initWithSprite(Sprite* sp);

    Type getType() const { return _type; }
    void setType(Type type);
    float getPercentage() const { return _percentage; }
    // Clamped to 0..100.
    void setPercentage(float percentage);
    Sprite* getSprite() const { return _sprite; }
    void setSprite(Sprite* sprite);
    bool isReverseDirection() const { return _reverseDirection; }
    void setReverseDirection(bool value) { _reverseDirection = value; }
    void setReverseProgress(bool reverse) { _reverseDirection = reverse; }
    void setMidpoint(const Vec2& point);
    Vec2 getMidpoint() const { return _midpoint; }
    void setBarChangeRate(const Vec2& barChangeRate) { _barChangeRate = barChangeRate; }
    Vec2 getBarChangeRate() const { return _barChangeRate; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    ~ProgressTimer() override;

protected:
    ProgressTimer() = default;
    // Unit-square points (0..1 of the sprite's box) of the visible shape, as triangles.
    void buildBar(std::vector<Vec2>& tris) const;
    void buildRadial(std::vector<Vec2>& tris) const;

    Type _type = Type::RADIAL;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _barChangeRate{1.f, 1.f};
    float _percentage = 0.f;
    Sprite* _sprite = nullptr;
    bool _reverseDirection = false;
    std::vector<V3F_C4B_T2F> _verts;
    std::vector<unsigned short> _indices;
    TrianglesCommand _command;
};

} // namespace cocos2d
