/*
 * Turns shape calls into a flat list of coloured triangles and hands that list to the renderer on
 * each draw. Outlines go through thickLine and filled shapes through the fan in drawPolygon; both
 * end in triangle, which appends to _positions and _colors in step. Shapes pile up until clear, so
 * content that changes per frame needs a clear before it is drawn again. draw converts the stored
 * floats into packed vertices and splits them into commands small enough for 16-bit indices.
 */
#include "2d/CCDrawNode.h"

#include <algorithm>
#include <cmath>

#include "renderer/CCGLProgram.h"
#include "renderer/CCGLProgramCache.h"
#include "renderer/CCRenderer.h"

namespace cocos2d {

namespace {
// 65535 is 3 * 21845, so no triangle is split between commands, and the highest index, 65534, fits
// an unsigned short.
constexpr size_t kChunk = 65535; // vertices per command, a multiple of 3

// Clamping comes first because a float outside the byte range has no defined conversion; 0.5 gives
// 127.5, which rounds to 128.
GLubyte toByte(float v) { return static_cast<GLubyte>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

// Returns the outline points without repeating the first, so callers close the loop themselves.
// The scales apply after the rotation: angle moves the starting point, while the ellipse axes stay
// parallel to x and y.
std::vector<Vec2> ellipse(const Vec2& c, float r, float angle, unsigned segments, float sx, float sy)
{
    std::vector<Vec2> pts;
    // At least three points are returned even for zero segments, which avoids a division by zero
    // and lets drawCircle read pts[0].
    segments = std::max(segments, 3u);
    float step = 2.f * detail::kPiF / static_cast<float>(segments);
    for (unsigned i = 0; i < segments; ++i) {
        float a = angle + step * static_cast<float>(i);
        pts.emplace_back(c.x + r * std::cos(a) * sx, c.y + r * std::sin(a) * sy);
    }
    return pts;
}
} // namespace

DrawNode* DrawNode::create(float defaultLineWidth)
{
    auto* node = new (std::nothrow) DrawNode();
    node = cocos2d::detail::finishCreate(node, node && node->init());
    if (node)
        node->_lineWidth = defaultLineWidth;
    return node;
}

bool DrawNode::init() { return Node::init(); }

void DrawNode::triangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color)
{
    _positions.push_back(a);
    _positions.push_back(b);
    _positions.push_back(c);
    _colors.insert(_colors.end(), 3, color);
}

// Builds a quad from two triangles by shifting both ends along the normal. From (0,0) to (10,0)
// with halfWidth 1 the normal is (0,1), giving a band from y = -1 to y = 1.
void DrawNode::thickLine(const Vec2& a, const Vec2& b, float halfWidth, const Color4F& color)
{
    Vec2 d(b.x - a.x, b.y - a.y);
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    // Coincident ends have no direction, and dividing by the length would fail, so nothing is
    // added.
    if (len <= 0.f)
        return;
    Vec2 n(-d.y / len * halfWidth, d.x / len * halfWidth);
    Vec2 a0(a.x - n.x, a.y - n.y), a1(a.x + n.x, a.y + n.y);
    Vec2 b0(b.x - n.x, b.y - n.y), b1(b.x + n.x, b.y + n.y);
    triangle(a0, b0, a1, color);
    triangle(a1, b0, b1, color);
}

void DrawNode::drawPoint(const Vec2& point, float pointSize, const Color4F& color)
{
    float h = pointSize / 2;
    drawSolidRect(Vec2(point.x - h, point.y - h), Vec2(point.x + h, point.y + h), color);
}

void DrawNode::drawLine(const Vec2& origin, const Vec2& destination, const Color4F& color)
{
    thickLine(origin, destination, _lineWidth / 2, color);
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color)
{
    Vec2 pts[4] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    drawPoly(pts, 4, true, color);
}

void DrawNode::drawPoly(const Vec2* poli, unsigned int numberOfPoints, bool closePolygon, const Color4F& color)
{
    if (!poli || numberOfPoints < 2)
        return;
    for (unsigned i = 0; i + 1 < numberOfPoints; ++i)
        thickLine(poli[i], poli[i + 1], _lineWidth / 2, color);
    // With two points the closing edge would only retrace the first one.
    if (closePolygon && numberOfPoints > 2)
        thickLine(poli[numberOfPoints - 1], poli[0], _lineWidth / 2, color);
}

void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                          float scaleX, float scaleY, const Color4F& color)
{
    auto pts = ellipse(center, radius, angle, segments, scaleX, scaleY);
    drawPoly(pts.data(), static_cast<unsigned>(pts.size()), true, color);
    if (drawLineToCenter)
        drawLine(pts[0], center, color);
}

void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                          const Color4F& color)
{
    drawCircle(center, radius, angle, segments, drawLineToCenter, 1.f, 1.f, color);
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments, float scaleX,
                               float scaleY, const Color4F& color)
{
    auto pts = ellipse(center, radius, angle, segments, scaleX, scaleY);
    drawSolidPoly(pts.data(), static_cast<unsigned>(pts.size()), color);
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                               const Color4F& color)
{
    drawSolidCircle(center, radius, angle, segments, 1.f, 1.f, color);
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color)
{
    Vec2 pts[4] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    drawSolidPoly(pts, 4, color);
}

void DrawNode::drawSolidPoly(const Vec2* poli, unsigned int numberOfPoints, const Color4F& color)
{
    drawPolygon(poli, static_cast<int>(numberOfPoints), color, 0.f, Color4F(0, 0, 0, 0));
}

// Fills with a fan around verts[0]: four points give triangles 0,1,2 and 0,2,3, which is why the
// shape must be convex. A fully transparent fill or border adds no triangles.
void DrawNode::drawPolygon(const Vec2* verts, int count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor)
{
    if (!verts || count < 3)
        return;
    if (fillColor.a > 0.f) {
        for (int i = 1; i + 1 < count; ++i)
            triangle(verts[0], verts[i], verts[i + 1], fillColor);
    }
    if (borderWidth > 0.f && borderColor.a > 0.f) {
        for (int i = 0; i < count; ++i)
            thickLine(verts[i], verts[(i + 1) % count], borderWidth, borderColor);
    }
}

// The radius serves as half the line width, so the dots at both ends form round caps. If both ends
// coincide, the dots alone remain.
void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color)
{
    thickLine(from, to, radius, color);
    drawDot(from, radius, color);
    drawDot(to, radius, color);
}

void DrawNode::drawDot(const Vec2& pos, float radius, const Color4F& color)
{
    drawSolidCircle(pos, radius, 0.f, 24, color);
}

void DrawNode::drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color)
{
    triangle(p1, p2, p3, color);
}

void DrawNode::clear()
{
    _positions.clear();
    _colors.clear();
}

void DrawNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (_positions.empty())
        return;
    float opacity = getDisplayedOpacity() / 255.f;
    Color3B tint = getDisplayedColor();
    _vertices.resize(_positions.size());
    for (size_t i = 0; i < _positions.size(); ++i) {
        const Color4F& c = _colors[i];
        // Colour is multiplied by the final alpha to suit the default GL_ONE source factor. With
        // full opacity and a white tint, (1, 0.5, 0, 0.5) becomes bytes 128, 64, 0, 128.
        float a = c.a * opacity;
        auto& v = _vertices[i];
        v.vertices = Vec3(_positions[i].x, _positions[i].y, 0);
        v.colors = Color4B(toByte(c.r * a * tint.r / 255.f), toByte(c.g * a * tint.g / 255.f),
                           toByte(c.b * a * tint.b / 255.f), toByte(a));
        v.texCoords = Tex2F(0, 0);
    }
    size_t chunkIndices = std::min(_positions.size(), kChunk);
    // The indices simply count up from 0, so every chunk can share them and they need refilling
    // only when a larger count turns up.
    if (_indices.size() < chunkIndices) {
        _indices.resize(chunkIndices);
        for (size_t i = 0; i < chunkIndices; ++i)
            _indices[i] = static_cast<unsigned short>(i);
    }
    // Rounds up: 70000 vertices make two commands, of 65535 and 4465.
    size_t chunks = (_positions.size() + kChunk - 1) / kChunk;
    // Sized before the loop, because the renderer is given the address of each element and a later
    // resize could move them.
    _commands.resize(chunks);
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP);
    for (size_t c = 0; c < chunks; ++c) {
        size_t begin = c * kChunk;
        size_t count = std::min(kChunk, _positions.size() - begin);
        TrianglesCommand::Triangles t;
        t.verts = &_vertices[begin];
        t.vertCount = static_cast<int>(count);
        t.indices = _indices.data();
        t.indexCount = static_cast<int>(count);
        _commands[c].init(getGlobalZOrder(), nullptr, program, _blendFunc, t, transform, flags);
        renderer->addCommand(&_commands[c]);
    }
}

} // namespace cocos2d
