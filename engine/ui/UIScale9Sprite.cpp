/*
 * Turns a sprite frame and its cap insets into a small textured mesh and queues that mesh with the
 * renderer on every draw. The factories end in initWithSpriteFrame or init, and a file is first
 * wrapped in a frame of its texture. Setters only store state such as the insets, the content size
 * or the rendering type. draw then calls rebuildGeometry, which derives positions, texture
 * coordinates and colours from that state. The inset getters and setters work through
 * getEffectiveCapInsets, so they see the same cut rectangle as the mesh.
 */
#include "ui/UIScale9Sprite.h"

#include <algorithm>

#include "2d/CCSpriteFrame.h"
#include "2d/CCSpriteFrameCache.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/ccUTF8.h"
#include "renderer/CCGLProgram.h"
#include "renderer/CCGLProgramCache.h"
#include "renderer/CCRenderer.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"
#include "renderer/ccShaders.h"

namespace cocos2d::ui {

namespace {

const char* kGrayProgramKey = "ShaderUIGrayScale";

// The tint is multiplied in before the grey value is taken, so a dark tint still darkens the
// result; alpha passes through unchanged.
const char* kGrayFrag = R"(
precision mediump float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D CC_Texture0;
uniform float CC_alpha_value;
void main()
{
    vec4 c = texture2D(CC_Texture0, v_texCoord);
#ifdef CC_ALPHA_TEST
    if (c.a <= CC_alpha_value) discard;
#endif
    c = c * v_fragmentColor;
    float grey = dot(c.rgb, vec3(0.2126, 0.7152, 0.0722));
    gl_FragColor = vec4(grey, grey, grey, c.a);
}
)";

// Compiles the grey program on first use and shares it through the program cache. Without a GL
// context, or when creation fails, it returns null and caches nothing, so a later call tries
// again.
GLProgram* grayProgram()
{
    auto* cache = GLProgramCache::getInstance();
    if (GLProgram* program = cache->getGLProgram(kGrayProgramKey))
        return program;
    if (!Texture2D::isGLContextAvailable())
        return nullptr;
    GLProgram* program = GLProgram::createWithByteArrays(ccPositionTextureColor_vert, kGrayFrag);
    if (program)
        cache->addGLProgram(program, kGrayProgramKey);
    return program;
}

// Common tail of the factories: init runs only when the allocation succeeded, and its result tells
// finishCreate whether the object is usable.
template <typename F>
Scale9Sprite* make(F&& init)
{
    auto* ret = new (std::nothrow) Scale9Sprite();
    return cocos2d::detail::finishCreate(ret, ret && init(ret));
}

// Source and target edges of the three slices along one axis: caps a and b (source pixels) over a
// target length; caps shrink together when the length cannot hold both.
void sliceAxis(float a, float b, float sourceLength, float targetLength, float src[4], float dst[4])
{
    // Source edges keep the caps at full size even when the target caps shrink, so a squeezed
    // corner still shows its whole image.
    src[0] = 0.0f;
    src[1] = a;
    src[2] = sourceLength - b;
    src[3] = sourceLength;
    float ta = a, tb = b;
    // With caps of 30 and 30 on a target of 40, k is 2/3 and both caps become 20. The target edges
    // are then 0, 20, 20, 40, so the centre has no width. Testing a + b > 0 keeps the division
    // from a zero divisor.
    if (a + b > targetLength && a + b > 0.0f) {
        const float k = targetLength / (a + b);
        ta = a * k;
        tb = b * k;
    }
    dst[0] = 0.0f;
    dst[1] = ta;
    dst[2] = targetLength - tb;
    dst[3] = targetLength;
}

} // namespace

Scale9Sprite::Scale9Sprite() = default;

Scale9Sprite::~Scale9Sprite() = default;

Scale9Sprite* Scale9Sprite::create()
{
    return make([](Scale9Sprite* s) { return s->init(); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file)
{
    return make([&](Scale9Sprite* s) { return s->initWithFile(file); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets)
{
    return make([&](Scale9Sprite* s) { return s->initWithFile(file, rect, capInsets); });
}

// Passing Rect::ZERO as the frame rectangle makes initWithFile take the whole texture.
Scale9Sprite* Scale9Sprite::create(const Rect& capInsets, const std::string& file)
{
    return make([&](Scale9Sprite* s) { return s->initWithFile(file, Rect::ZERO, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets)
{
    return make([&](Scale9Sprite* s) { return s->initWithSpriteFrame(spriteFrame, capInsets); });
}

// An unknown name is logged and gives null, so callers must check the result.
Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& spriteFrameName, const Rect& capInsets)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
    if (!frame) {
        log("Scale9Sprite: no sprite frame named '%s'", spriteFrameName.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame, capInsets);
}

bool Scale9Sprite::init()
{
    if (!Sprite::init())
        return false;
    _originalSize = Size::ZERO;
    _capInsets = Rect::ZERO;
    _geometryDirty = true;
    return true;
}

bool Scale9Sprite::initWithFile(const std::string& file) { return initWithFile(file, Rect::ZERO, Rect::ZERO); }

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets)
{
    if (file.empty())
        return false;
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(file);
    if (!texture) {
        log("Scale9Sprite: cannot load '%s'", file.c_str());
        return false;
    }
    Rect frameRect = rect;
    // Rect::ZERO stands for the whole texture, so its size has to be known, and the texture
    // loaded, before the frame is made.
    if (frameRect.equals(Rect::ZERO)) {
        const Size s = texture->getContentSize();
        frameRect = Rect(0, 0, s.width, s.height);
    }
    return initWithSpriteFrame(SpriteFrame::createWithTexture(texture, frameRect), capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame)
{
    return initWithSpriteFrame(spriteFrame, Rect::ZERO);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets)
{
    if (!spriteFrame || !Sprite::initWithSpriteFrame(spriteFrame))
        return false;
    setCapInsets(capInsets);
    return true;
}

// Swapping the frame this way also resets the insets to the centre third; use the two-argument
// form to keep special insets.
void Scale9Sprite::setSpriteFrame(SpriteFrame* spriteFrame) { setSpriteFrame(spriteFrame, Rect::ZERO); }

// A null frame is ignored and the current frame, size and insets stay. Otherwise a content size
// set earlier is lost and must be set again afterwards.
void Scale9Sprite::setSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets)
{
    if (!spriteFrame)
        return;
    Sprite::setSpriteFrame(spriteFrame);
    _originalSize = spriteFrame->getRect().size;
    Sprite::setContentSize(_originalSize);
    setCapInsets(capInsets);
}

void Scale9Sprite::setCapInsets(const Rect& capInsets)
{
    _capInsets = capInsets;
    _geometryDirty = true;
}

// For a 90 by 60 frame the default gives origin (30, 20) and size (30, 20).
Rect Scale9Sprite::getEffectiveCapInsets() const
{
    const float w = _rect.size.width, h = _rect.size.height;
    if (_capInsets.equals(Rect::ZERO))
        return Rect(w / 3.0f, h / 3.0f, w / 3.0f, h / 3.0f);
    // Insets reaching past the frame are cut to it.
    const float left = std::clamp(_capInsets.origin.x, 0.0f, w);
    const float top = std::clamp(_capInsets.origin.y, 0.0f, h);
    // Using left as the lower bound keeps the width from going negative. On a frame 100 wide, an
    // origin of 80 with width 50 gives left 80 and right 100, so the centre is 20 wide and the
    // right cap is 0.
    const float right = std::clamp(_capInsets.origin.x + _capInsets.size.width, left, w);
    const float bottom = std::clamp(_capInsets.origin.y + _capInsets.size.height, top, h);
    return Rect(left, top, right - left, bottom - top);
}

float Scale9Sprite::getInsetLeft() const { return getEffectiveCapInsets().origin.x; }

float Scale9Sprite::getInsetTop() const { return getEffectiveCapInsets().origin.y; }

float Scale9Sprite::getInsetRight() const
{
    const Rect c = getEffectiveCapInsets();
    return _rect.size.width - c.origin.x - c.size.width;
}

float Scale9Sprite::getInsetBottom() const
{
    const Rect c = getEffectiveCapInsets();
    return _rect.size.height - c.origin.y - c.size.height;
}

// Moves the left edge and recomputes the width so that the right cap stays put. On a frame 90 wide
// with default insets, setInsetLeft(10) stores a width of 90 - 10 - 30 = 50. The effective values
// of the other edges are stored too, so they become explicit and no longer follow a later frame as
// thirds.
void Scale9Sprite::setInsetLeft(float inset)
{
    const float right = getInsetRight();
    const Rect c = getEffectiveCapInsets();
    setCapInsets(Rect(inset, c.origin.y, _rect.size.width - inset - right, c.size.height));
}

void Scale9Sprite::setInsetTop(float inset)
{
    const float bottom = getInsetBottom();
    const Rect c = getEffectiveCapInsets();
    setCapInsets(Rect(c.origin.x, inset, c.size.width, _rect.size.height - inset - bottom));
}

// Only the width changes, so the left cap stays: 90 - 30 - 10 gives a centre of 50 for an inset of
// 10.
void Scale9Sprite::setInsetRight(float inset)
{
    const Rect c = getEffectiveCapInsets();
    setCapInsets(Rect(c.origin.x, c.origin.y, _rect.size.width - c.origin.x - inset, c.size.height));
}

void Scale9Sprite::setInsetBottom(float inset)
{
    const Rect c = getEffectiveCapInsets();
    setCapInsets(Rect(c.origin.x, c.origin.y, c.size.width, _rect.size.height - c.origin.y - inset));
}

void Scale9Sprite::setContentSize(const Size& size)
{
    Sprite::setContentSize(size);
    _geometryDirty = true;
}

void Scale9Sprite::setScale9Enabled(bool enabled)
{
    setRenderingType(enabled ? RenderingType::SLICE : RenderingType::SIMPLE);
}

void Scale9Sprite::setRenderingType(RenderingType type)
{
    _renderingType = type;
    _geometryDirty = true;
}

std::string Scale9Sprite::getDescription() const { return StringUtils::format("<Scale9Sprite | Tag = %d>", _tag); }

void Scale9Sprite::rebuildGeometry()
{
    _geometryDirty = false;
    // The counts are cleared before the checks, so an early return leaves an empty mesh, which
    // draw skips, rather than the previous one.
    _vertCount = _indexCount = 0;
    if (!_texture || _rect.size.width <= 0 || _rect.size.height <= 0)
        return;
    const float texW = static_cast<float>(_texture->getPixelsWide());
    const float texH = static_cast<float>(_texture->getPixelsHigh());
    if (texW <= 0 || texH <= 0)
        return;

    float srcX[4], dstX[4], srcY[4], dstY[4];
    if (_renderingType == RenderingType::SLICE) {
        const Rect c = getEffectiveCapInsets();
        const float right = _rect.size.width - c.origin.x - c.size.width;
        const float bottom = _rect.size.height - c.origin.y - c.size.height;
        sliceAxis(c.origin.x, right, _rect.size.width, _contentSize.width, srcX, dstX);
        // Source rows count from the top, target rows from the bottom.
        sliceAxis(c.origin.y, bottom, _rect.size.height, _contentSize.height, srcY, dstY);
    }
    // The grid has n edges per axis: 4 for nine slices, 2 for one stretched quad.
    const int n = _renderingType == RenderingType::SLICE ? 4 : 2;
    if (n == 2) {
        srcX[0] = srcY[0] = dstX[0] = dstY[0] = 0.0f;
        srcX[1] = _rect.size.width;
        srcY[1] = _rect.size.height;
        dstX[1] = _contentSize.width;
        dstY[1] = _contentSize.height;
    }

    Color3B color = getDisplayedColor();
    const GLubyte opacity = getDisplayedOpacity();
    Color4B vertexColor(color.r, color.g, color.b, opacity);
    // Premultiplied textures need the tint scaled by opacity as well, or faded sprites would blend
    // too bright. The product is computed as int, so 200 * 128 / 255 gives 100 without overflow.
    if (_texture->hasPremultipliedAlpha()) {
        vertexColor.r = static_cast<GLubyte>(color.r * opacity / 255);
        vertexColor.g = static_cast<GLubyte>(color.g * opacity / 255);
        vertexColor.b = static_cast<GLubyte>(color.b * opacity / 255);
    }

    // Both edge lists count from the top; vertex rows count up from the bottom.
    for (int r = 0; r < n; ++r) {
        // For a frame 60 high with caps of 20 and a content height of 100, dstY is 0, 20, 80, 100.
        // Row 0 then gets y 0 and source row 60, and row 1 gets y 20 and source row 40.
        const float yTarget = _contentSize.height - dstY[n - 1 - r];
        const float ySource = srcY[n - 1 - r];
        for (int col = 0; col < n; ++col) {
            V3F_C4B_T2F& v = _verts[r * n + col];
            float x = dstX[col];
            float y = yTarget;
            // Flipping mirrors positions and leaves texture coordinates alone, so unequal caps
            // change sides together with their image.
            if (_flippedX)
                x = _contentSize.width - x;
            if (_flippedY)
                y = _contentSize.height - y;
            v.vertices = Vec3(x, y, 0.0f);
            v.colors = vertexColor;
            const float sx = srcX[col];
            // A rotated frame lies turned by a quarter in its texture: the frame's height runs
            // along u, backwards, and its width along v. _rect.size still holds the unrotated
            // size.
            if (_rectRotated) {
                v.texCoords =
                    Tex2F((_rect.origin.x + _rect.size.height - ySource) / texW, (_rect.origin.y + sx) / texH);
            } else {
                v.texCoords = Tex2F((_rect.origin.x + sx) / texW, (_rect.origin.y + ySource) / texH);
            }
        }
    }
    _vertCount = n * n;
    int k = 0;
    // Each cell gives two triangles that share the diagonal from tl to br. The first cell with n =
    // 4 yields 0, 1, 4 and 5, 4, 1. Nine cells fill exactly the 54 entries of _indices; a finer
    // grid would need larger arrays.
    for (int r = 0; r + 1 < n; ++r) {
        for (int col = 0; col + 1 < n; ++col) {
            const auto bl = static_cast<unsigned short>(r * n + col);
            const auto br = static_cast<unsigned short>(bl + 1);
            const auto tl = static_cast<unsigned short>(bl + n);
            const auto tr = static_cast<unsigned short>(tl + 1);
            const unsigned short quad[6] = {bl, br, tl, tr, tl, br};
            for (unsigned short i : quad)
                _indices[k++] = i;
        }
    }
    _indexCount = k;
}

void Scale9Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    // Colour, opacity and flips change without telling this class, so the 16 vertices are rebuilt.
    rebuildGeometry();
    if (_vertCount == 0 || _contentSize.width <= 0 || _contentSize.height <= 0)
        return;
    GLProgram* program = nullptr;
    // When the grey program is not available, the sprite is drawn with the normal one instead of
    // disappearing.
    if (_brightState == State::GRAY)
        program = grayProgram();
    if (!program)
        program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    // The command refers to the member arrays rather than to locals, because the renderer
    // processes it after draw has returned.
    TrianglesCommand::Triangles triangles;
    triangles.verts = _verts;
    triangles.vertCount = _vertCount;
    triangles.indices = _indices;
    triangles.indexCount = _indexCount;
    // Every slice samples within the frame, whose texels the sprite's quad spans.
    _trianglesCommand.init(getGlobalZOrder(), _texture, program, drawnBlend(program), triangles, transform, flags);
    renderer->addCommand(&_trianglesCommand);
}

} // namespace cocos2d::ui
