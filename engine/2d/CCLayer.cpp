/*
 * Builds and draws rectangular nodes that start at the window's size, filled with one colour or a
 * linear gradient. Every create call allocates, runs an init function and hands the outcome to
 * finishCreate. Drawing goes through one path: LayerColor::draw asks the virtual cornerColors for
 * four colours, turns them into vertices and queues a triangle command. The gradient overrides
 * only that colour step, so size, blending and submission are shared.
 */
#include "2d/CCLayer.h"

#include "base/CCDirector.h"
#include "base/ccUTF8.h"
#include "renderer/CCGLProgram.h"
#include "renderer/CCGLProgramCache.h"
#include "renderer/CCRenderer.h"

#include <algorithm>
#include <cmath>

namespace cocos2d {

// The anchor stays at the centre as the pivot for rotation and scale, while the position places
// the lower-left corner.
Layer::Layer()
{
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Layer::~Layer() = default;

Layer* Layer::create()
{
    auto* ret = new (std::nothrow) Layer();
    return cocos2d::detail::finishCreate(ret, ret && ret->init());
}

bool Layer::init()
{
    setContentSize(_director->getWinSize());
    return true;
}

std::string Layer::getDescription() const { return StringUtils::format("<Layer | Tag = %d>", _tag); }

namespace {
// The init callback runs only if the allocation succeeded, since the nothrow new yields null on
// failure and && stops there.
template <typename T, typename F>
T* makeLayer(F&& init)
{
    auto* layer = new (std::nothrow) T();
    return cocos2d::detail::finishCreate(layer, layer && init(layer));
}

// Clamping keeps the cast in range, and rounding instead of truncating lets a byte divided by 255
// come back unchanged; 0.5 becomes 128.
GLubyte unitToByte(float v) { return static_cast<GLubyte>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }
} // namespace

LayerColor::LayerColor() = default;
LayerColor::~LayerColor() = default;

LayerColor* LayerColor::create()
{
    return makeLayer<LayerColor>([](LayerColor* l) { return l->init(); });
}

LayerColor* LayerColor::create(const Color4B& color)
{
    return makeLayer<LayerColor>([&](LayerColor* l) { return l->initWithColor(color); });
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height)
{
    return makeLayer<LayerColor>([&](LayerColor* l) { return l->initWithColor(color, width, height); });
}

bool LayerColor::init()
{
    Size s = _director->getWinSize();
    return initWithColor(Color4B(0, 0, 0, 0), s.width, s.height);
}

bool LayerColor::initWithColor(const Color4B& color)
{
    Size s = _director->getWinSize();
    return initWithColor(color, s.width, s.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height)
{
    // The qualified call matters: a virtual init() would land in LayerColor::init, which calls
    // back here without end. It also sets the window size, so the requested size has to be set
    // after it.
    if (!Layer::init())
        return false;
    _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

// Resizing needs no vertex update, because draw rebuilds the corners from the content size each
// time.
void LayerColor::changeWidthAndHeight(float w, float h) { setContentSize(Size(w, h)); }
void LayerColor::changeWidth(float w) { setContentSize(Size(w, _contentSize.height)); }
void LayerColor::changeHeight(float h) { setContentSize(Size(_contentSize.width, h)); }

void LayerColor::cornerColors(Color4F out[4]) const
{
    Color3B c = getDisplayedColor();
    Color4F f(c.r / 255.f, c.g / 255.f, c.b / 255.f, getDisplayedOpacity() / 255.f);
    for (int i = 0; i < 4; ++i)
        out[i] = f;
}

void LayerColor::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    const Size& s = getContentSize();
    if (s.width <= 0 || s.height <= 0)
        return;
    Color4F colors[4];
    cornerColors(colors);
    // The order bl, br, tl, tr must match cornerColors and the index list.
    const Vec3 corners[4] = {Vec3(0, 0, 0), Vec3(s.width, 0, 0), Vec3(0, s.height, 0), Vec3(s.width, s.height, 0)};
    bool opaque = true;
    for (int i = 0; i < 4; ++i) {
        _verts[i].vertices = corners[i];
        _verts[i].colors = Color4B(unitToByte(colors[i].r), unitToByte(colors[i].g), unitToByte(colors[i].b), unitToByte(colors[i].a));
        _verts[i].texCoords = Tex2F(0, 0);
        // One corner with alpha 254 is enough to keep blending on.
        opaque = opaque && _verts[i].colors.a == 255;
    }
    // Alpha blending of an opaque layer leaves its own colours, as drawing it unblended does; on
    // software GL the unblended fill is the cheaper one.
    const bool alphaBlend = _blendFunc == BlendFunc::ALPHA_NON_PREMULTIPLIED || _blendFunc == BlendFunc::ALPHA_PREMULTIPLIED;
    const BlendFunc blend = opaque && alphaBlend ? BlendFunc::DISABLE : _blendFunc;
    // The triangles point at member arrays and the queued command is a member too, so they outlive
    // this call; locals would be gone by the time the renderer reads them.
    TrianglesCommand::Triangles t;
    t.verts = _verts;
    t.vertCount = 4;
    t.indices = _indices;
    t.indexCount = 6;
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP);
    _command.init(getGlobalZOrder(), nullptr, program, blend, t, transform, flags);
    renderer->addCommand(&_command);
}

LayerGradient::LayerGradient() = default;
LayerGradient::~LayerGradient() = default;

LayerGradient* LayerGradient::create()
{
    return makeLayer<LayerGradient>([](LayerGradient* l) { return l->init(); });
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end)
{
    return makeLayer<LayerGradient>([&](LayerGradient* l) { return l->initWithColor(start, end); });
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& v)
{
    return makeLayer<LayerGradient>([&](LayerGradient* l) { return l->initWithColor(start, end, v); });
}

bool LayerGradient::init() { return initWithColor(Color4B(0, 0, 0, 255), Color4B(0, 0, 0, 255)); }

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end)
{
    return initWithColor(start, end, Vec2(0, -1));
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Vec2& v)
{
    _endColor = Color3B(end.r, end.g, end.b);
    _endOpacity = end.a;
    _startOpacity = start.a;
    _alongVector = v;
    _compressedInterpolation = true;
    // The node's own opacity starts at 255 because the start and end alphas are kept separately
    // and multiplied by it in cornerColors; passing start.a here would apply it twice.
    return LayerColor::initWithColor(Color4B(start.r, start.g, start.b, 255));
}

void LayerGradient::cornerColors(Color4F out[4]) const
{
    float h = std::sqrt(_alongVector.x * _alongVector.x + _alongVector.y * _alongVector.y);
    // A zero vector has no direction and would divide by zero below, so the fill is flat in the
    // node's displayed colour and opacity.
    if (h == 0) {
        LayerColor::cornerColors(out);
        return;
    }
    const float c = std::sqrt(2.0f);
    float ux = _alongVector.x / h, uy = _alongVector.y / h;
    if (_compressedInterpolation) {
        // Scales the direction so that |ux| + |uy| equals c, which makes the extreme weights
        // exactly 0 and 1. For (0, -1) the top corners get 1 and the bottom ones 0; without this
        // step they would get about 0.85 and 0.15.
        float k = 1.f / (std::fabs(ux) + std::fabs(uy)) * c;
        ux *= k;
        uy *= k;
    }
    float opacity = getDisplayedOpacity() / 255.f;
    Color3B start = getDisplayedColor();
    Color4F S(start.r / 255.f, start.g / 255.f, start.b / 255.f, _startOpacity / 255.f * opacity);
    Color4F E(_endColor.r / 255.f, _endColor.g / 255.f, _endColor.b / 255.f, _endOpacity / 255.f * opacity);
    // Each weight is the share of the start colour at that corner, highest where the vector
    // begins. For (1, 1) they are 1, 0.5, 0.5 and 0, running from bottom left to top right.
    const float weights[4] = {(c + ux + uy) / (2 * c), (c - ux + uy) / (2 * c), (c + ux - uy) / (2 * c),
                              (c - ux - uy) / (2 * c)};
    for (int i = 0; i < 4; ++i) {
        float w = weights[i];
        out[i] = Color4F(E.r + (S.r - E.r) * w, E.g + (S.g - E.g) * w, E.b + (S.b - E.b) * w, E.a + (S.a - E.a) * w);
    }
}

} // namespace cocos2d
