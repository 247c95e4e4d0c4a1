/*
 * Draws a chosen part of a sprite, either a bar or a radial sweep, by cutting its quad into
 * triangles. The setters only store state; draw() rebuilds the shape whenever it runs. buildBar()
 * or buildRadial() first produces triangles in unit coordinates, and draw() then maps those points
 * onto the sprite's quad for both position and texture coordinates. The sprite is retained but not
 * added as a child, so it serves purely as a source of texture, quad, colour and blend function.
 */
#include "2d/CCProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "2d/CCSprite.h"
#include "renderer/CCGLProgram.h"
#include "renderer/CCGLProgramCache.h"
#include "renderer/CCRenderer.h"
#include "renderer/CCTexture2D.h"

namespace cocos2d {

ProgressTimer* ProgressTimer::create(Sprite* sp)
{
    auto* timer = new (std::nothrow) ProgressTimer();
    return cocos2d::detail::finishCreate(timer, timer && timer->initWithSprite(sp));
}

bool ProgressTimer::initWithSprite(Sprite* sp)
{
    if (!Node::init())
        return false;
    _percentage = 0.f;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _type = Type::RADIAL;
    _reverseDirection = false;
    setMidpoint(Vec2(0.5f, 0.5f));
    setBarChangeRate(Vec2(1, 1));
    setSprite(sp);
    return true;
}

ProgressTimer::~ProgressTimer() { CC_SAFE_RELEASE(_sprite); }

void ProgressTimer::setSprite(Sprite* sprite)
{
    if (sprite == _sprite)
        return;
    // The new sprite is retained before the old one is released, so an object kept alive only
    // through the old sprite survives the swap. A null sprite is allowed: the content size becomes
    // zero and draw() returns early.
    CC_SAFE_RETAIN(sprite);
    CC_SAFE_RELEASE(_sprite);
    _sprite = sprite;
    setContentSize(_sprite ? _sprite->getContentSize() : Size::ZERO);
}

void ProgressTimer::setType(Type type) { _type = type; }

void ProgressTimer::setPercentage(float percentage)
{
    // NaN would pass through std::clamp unchanged because its comparisons are false. Infinities
    // also end up as 0 here, not as 100.
    if (!std::isfinite(percentage))
        percentage = 0.f;
    _percentage = std::clamp(percentage, 0.f, 100.f);
}

void ProgressTimer::setMidpoint(const Vec2& point)
{
    _midpoint = Vec2(std::clamp(point.x, 0.f, 1.f), std::clamp(point.y, 0.f, 1.f));
}

void ProgressTimer::buildBar(std::vector<Vec2>& tris) const
{
    float alpha = _percentage / 100.f;
    // Visible fraction per axis: a rate of 1 follows the percentage, a rate of 0 keeps the full
    // size. Rate (1, 0) at 25% gives (0.25, 1).
    Vec2 offset(1.f - _barChangeRate.x + alpha * _barChangeRate.x, 1.f - _barChangeRate.y + alpha * _barChangeRate.y);
    // The fraction is split around the midpoint in proportion to the room on each side. With 0.25
    // visible, midpoint 0.5 spans 0.375 to 0.625, and midpoint 0 spans 0 to 0.25, which reversing
    // turns into 0.75 to 1.
    Vec2 mn(_midpoint.x - offset.x * _midpoint.x, _midpoint.y - offset.y * _midpoint.y);
    Vec2 mx(_midpoint.x + offset.x * (1.f - _midpoint.x), _midpoint.y + offset.y * (1.f - _midpoint.y));
    if (_reverseDirection) {
        // Mirrored along each axis that changes, so the bar fills from the other end.
        if (_barChangeRate.x > 0) {
            float l = 1.f - mx.x;
            mx.x = 1.f - mn.x;
            mn.x = l;
        }
        if (_barChangeRate.y > 0) {
            float l = 1.f - mx.y;
            mx.y = 1.f - mn.y;
            mn.y = l;
        }
    }
    // A rate above 1 can make the fraction negative and swap the ends: rate 2 at 25% gives -0.5.
    // Such a shape adds no triangles.
    if (mx.x <= mn.x || mx.y <= mn.y)
        return;
    Vec2 a(mn.x, mn.y), b(mx.x, mn.y), c(mx.x, mx.y), d(mn.x, mx.y);
    tris.insert(tris.end(), {a, b, c, a, c, d});
}

void ProgressTimer::buildRadial(std::vector<Vec2>& tris) const
{
    float alpha = _percentage / 100.f;
    if (alpha <= 0.f)
        return;
    const Vec2 mid = _midpoint;
    // Where a ray from the midpoint at `angle` (clockwise from up) leaves the unit square.
    auto boundary = [&](float angle) {
        float dx = std::sin(angle), dy = std::cos(angle);
        // The nearest edge in the ray's direction wins. Axes with a tiny component are skipped to
        // avoid dividing by almost zero; sine and cosine are never both tiny, so t is always
        // replaced.
        float t = 1e9f;
        if (dx > 1e-6f)
            t = std::min(t, (1.f - mid.x) / dx);
        if (dx < -1e-6f)
            t = std::min(t, -mid.x / dx);
        if (dy > 1e-6f)
            t = std::min(t, (1.f - mid.y) / dy);
        if (dy < -1e-6f)
            t = std::min(t, -mid.y / dy);
        return Vec2(mid.x + dx * t, mid.y + dy * t);
    };
    float sweep = alpha * 2.f * detail::kPiF;
    float dir = _reverseDirection ? -1.f : 1.f;
    // Corner angles, so the fan follows the square's edges.
    std::vector<float> angles{0.f};
    const Vec2 corners[4] = {Vec2(1, 1), Vec2(1, 0), Vec2(0, 0), Vec2(0, 1)};
    std::vector<float> cornerAngles;
    for (const auto& c : corners) {
        // Passing x before y to atan2 measures clockwise from up. Multiplying by dir turns this
        // into distance along the sweep, so both directions can share the ascending logic below.
        float a = std::atan2(c.x - mid.x, c.y - mid.y) * dir;
        if (a < 0)
            a += 2.f * detail::kPiF;
        cornerAngles.push_back(a);
    }
    std::sort(cornerAngles.begin(), cornerAngles.end());
    for (float a : cornerAngles) {
        // Strict bounds keep out corners that coincide with the start or the end, which would add
        // empty triangles. At 25% from the centre the angles are 0, 45 and 90 degrees, giving two
        // triangles that meet at the top right corner.
        if (a > 0.f && a < sweep)
            angles.push_back(a);
    }
    angles.push_back(sweep);
    for (size_t i = 0; i + 1 < angles.size(); ++i) {
        Vec2 p = boundary(angles[i] * dir), q = boundary(angles[i + 1] * dir);
        tris.insert(tris.end(), {mid, p, q});
    }
}

void ProgressTimer::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (!_sprite || !_sprite->getTexture() || _percentage <= 0.f)
        return;
    std::vector<Vec2> tris;
    if (_type == Type::BAR)
        buildBar(tris);
    else
        buildRadial(tris);
    if (tris.empty())
        return;
    const V3F_C4B_T2F_Quad& q = _sprite->getQuad();
    // The sprite's quad spans its box from its offset; map unit points into both spaces.
    Vec2 origin(q.bl.vertices.x, q.bl.vertices.y);
    Vec2 extent(q.tr.vertices.x - q.bl.vertices.x, q.tr.vertices.y - q.bl.vertices.y);
    Color3B tint = getDisplayedColor();
    Color3B sc = _sprite->getColor();
    // Both opacities multiply: 128 and 128 give 64. The product is computed as int, so it does not
    // overflow a byte before the division.
    GLubyte opacity = static_cast<GLubyte>(getDisplayedOpacity() * _sprite->getOpacity() / 255);
    Color4B color(static_cast<GLubyte>(tint.r * sc.r / 255), static_cast<GLubyte>(tint.g * sc.g / 255),
                  static_cast<GLubyte>(tint.b * sc.b / 255), opacity);
    // Premultiplied textures need vertex colours scaled by opacity as well, otherwise a fading
    // sprite would keep its full brightness. A channel of 200 at opacity 128 becomes 100.
    if (_sprite->getTexture()->hasPremultipliedAlpha()) {
        color.r = static_cast<GLubyte>(color.r * opacity / 255);
        color.g = static_cast<GLubyte>(color.g * opacity / 255);
        color.b = static_cast<GLubyte>(color.b * opacity / 255);
    }
    // The buffers are members because the queued command keeps pointers to them and is executed
    // after draw() has returned.
    _verts.resize(tris.size());
    _indices.resize(tris.size());
    for (size_t i = 0; i < tris.size(); ++i) {
        float u = tris[i].x, v = tris[i].y;
        auto lerpTex = [&](float a, float b, float c, float d) {
            // bilinear over bl, br, tl, tr
            return (a * (1 - u) + b * u) * (1 - v) + (c * (1 - u) + d * u) * v;
        };
        auto& out = _verts[i];
        out.vertices = Vec3(origin.x + extent.x * u, origin.y + extent.y * v, 0);
        out.colors = color;
        out.texCoords = Tex2F(lerpTex(q.bl.texCoords.u, q.br.texCoords.u, q.tl.texCoords.u, q.tr.texCoords.u),
                              lerpTex(q.bl.texCoords.v, q.br.texCoords.v, q.tl.texCoords.v, q.tr.texCoords.v));
        // Vertices are not shared, so the indices simply count up. A full sweep has at most five
        // triangles, 15 vertices, well within unsigned short.
        _indices[i] = static_cast<unsigned short>(i);
    }
    TrianglesCommand::Triangles t;
    t.verts = _verts.data();
    t.vertCount = static_cast<int>(_verts.size());
    t.indices = _indices.data();
    t.indexCount = static_cast<int>(_indices.size());
    // This program applies no model-view matrix in the shader; the transform given to the command
    // positions the vertices instead.
    GLProgram* program =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    _command.init(getGlobalZOrder(), _sprite->getTexture(), program, _sprite->getBlendFunc(), t, transform, flags);
    renderer->addCommand(&_command);
}

} // namespace cocos2d
