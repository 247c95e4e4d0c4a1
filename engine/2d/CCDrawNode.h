/*
 * Declares a node that stores shapes as triangles and redraws them every frame until they are
 * cleared. Shape calls fix the geometry at once, using the line width of that moment, whereas
 * opacity, tint and blend function are read at draw time. The buffers filled by draw are members,
 * so the pointers passed to the renderer outlive the call.
 */
#pragma once
#include <vector>

#include "2d/CCNode.h"
#include "base/ccTypes.h"
#include "renderer/CCTrianglesCommand.h"

namespace cocos2d {

// Immediate-style shapes kept as coloured triangles; lines are quads of the line width.
// Colours are scaled by the node's displayed opacity when drawn.
class DrawNode : public Node {
public:
    static constexpr float DEFAULT_LINE_WIDTH = 2.f;

    static DrawNode* create(float defaultLineWidth = DEFAULT_LINE_WIDTH);
    bool init() override;

    void drawPoint(const Vec2& point, float pointSize, const Color4F& color);
    void drawLine(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawPoly(const Vec2* poli, unsigned int numberOfPoints, bool closePolygon, const Color4F& color);
    void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                    float scaleX, float scaleY, const Color4F& color);
    void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                    const Color4F& color);
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments, float scaleX,
                         float scaleY, const Color4F& color);
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments, const Color4F& color);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawSolidPoly(const Vec2* poli, unsigned int numberOfPoints, const Color4F& color);
    // Convex polygon with an optional border extruded borderWidth to both sides of each edge.
    void drawPolygon(const Vec2* verts, int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    void drawDot(const Vec2& pos, float radius, const Color4F& color);
    void drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color);
    void clear();

    void setLineWidth(float lineWidth) { _lineWidth = lineWidth; }
    float getLineWidth() const { return _lineWidth; }
    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    // Three per stored triangle, so a solid rectangle adds 6.
    size_t getVertexCount() const { return _positions.size(); }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    DrawNode() = default;
    void triangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color);
    void thickLine(const Vec2& a, const Vec2& b, float halfWidth, const Color4F& color);

    // Full width; the outline methods halve it. A change affects later shapes only.
    float _lineWidth = DEFAULT_LINE_WIDTH;
    // The default expects colours already multiplied by alpha, which is how draw writes them.
    BlendFunc _blendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    // Runs parallel to _colors: entry i of both describes one vertex, and they must grow and be
    // cleared together.
    std::vector<Vec2> _positions;
    std::vector<Color4F> _colors;
    // Rebuilt from _positions and _colors on each non-empty draw, so edits made here are lost.
    std::vector<V3F_C4B_T2F> _vertices;
    // Holds 0, 1, 2 and so on, shared by all commands; each command counts from its own first
    // vertex.
    std::vector<unsigned short> _indices;
    std::vector<TrianglesCommand> _commands;
};

} // namespace cocos2d
