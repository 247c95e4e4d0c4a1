/*
 * Turns a region of a texture into one coloured quad and queues it for the renderer when the node
 * is drawn. The setters for texture, frame, rect and flips rebuild coordinates and vertices at
 * once, while the colours, the look at the texels' opacity and the command wait for draw. The two
 * sides meet in _quadCommandCurrent and _texelOpacity: a setter resets them, and draw then makes
 * again what no longer holds. The sprite holds its own references to its texture, program and
 * frame.
 */
#include "2d/CCSprite.h"

#include <algorithm>

#include "2d/CCSpriteFrame.h"
#include "2d/CCSpriteFrameCache.h"
#include "base/CCDirector.h"
#include "renderer/CCGLProgram.h"
#include "renderer/CCGLProgramCache.h"
#include "renderer/CCRenderer.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"

namespace cocos2d {

Sprite::Sprite() = default;

Sprite::~Sprite()
{
    CC_SAFE_RELEASE(_spriteFrame);
    CC_SAFE_RELEASE(_texture);
    CC_SAFE_RELEASE(_glProgram);
}

namespace {
// Shared by the create functions: allocates, runs the given init and hands both outcomes to
// finishCreate. The && keeps a failed nothrow allocation from reaching init.
template <typename F>
Sprite* make(F&& init)
{
    auto* s = new (std::nothrow) Sprite();
    return cocos2d::detail::finishCreate(s, s && init(s));
}
} // namespace

Sprite* Sprite::create()
{
    return make([](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& filename)
{
    return make([&](Sprite* s) { return s->initWithFile(filename); });
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect)
{
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    return texture ? createWithTexture(texture, rect) : nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture)
{
    return make([&](Sprite* s) { return s->initWithTexture(texture); });
}

// Unlike the overload without a rect, this one accepts a null texture: the sprite is made, and
// draw skips it until a texture is set.
Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    return make([&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame)
{
    return make([&](Sprite* s) { return s->initWithSpriteFrame(spriteFrame); });
}

// An unknown name gives a null frame here, which initWithSpriteFrame turns down.
Sprite* Sprite::createWithSpriteFrameName(const std::string& spriteFrameName)
{
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName));
}

bool Sprite::init() { return initWithTexture(nullptr, Rect::ZERO, false); }

bool Sprite::initWithFile(const std::string& filename)
{
    if (filename.empty())
        return false;
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    return texture && initWithTexture(texture);
}

bool Sprite::initWithTexture(Texture2D* texture)
{
    if (!texture)
        return false;
    Size s = texture->getContentSize();
    return initWithTexture(texture, Rect(0, 0, s.width, s.height), false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _flippedX = _flippedY = false;
    _offsetPosition = Vec2::ZERO;
    _unflippedOffsetPositionFromCenter = Vec2::ZERO;
    _quad = V3F_C4B_T2F_Quad();
    Color4B white(255, 255, 255, 255);
    _quad.bl.colors = _quad.br.colors = _quad.tl.colors = _quad.tr.colors = white;
    // This value is neither 0 nor 1, so the first draw that gets as far as the colours finds them
    // stale and makes them.
    _quadColorPremultiplied = kQuadColorUnmade;
    // The texture has to be in place before the rect, because setTextureCoords divides by the
    // texture's size and returns early without one.
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame)
{
    if (!spriteFrame)
        return false;
    if (!initWithTexture(spriteFrame->getTexture(), spriteFrame->getRect(), spriteFrame->isRotated()))
        return false;
    // The init above knows only the texture, rect and rotation. This adds the frame's trim offset,
    // its original size as content size, and its anchor if it has one.
    setSpriteFrame(spriteFrame);
    return true;
}

// Picks the blend that fits the texture's alpha until setBlendFunc has been called; from then on
// the caller's choice stays, even across texture changes. Without a texture the premultiplied
// blend is taken.
void Sprite::updateDefaultBlend()
{
    if (_blendFuncSet)
        return;
    const BlendFunc blend = _texture && !_texture->hasPremultipliedAlpha()
        ? BlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}
        : BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    if (blend != _blendFunc)
        _quadCommandCurrent = false;
    _blendFunc = blend;
}

void Sprite::updateGLProgram()
{
    GLProgram* program =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    if (program == _glProgram)
        return;
    // Retained before the old one is released, so that the count of an object reachable through
    // both cannot touch zero in between.
    CC_SAFE_RETAIN(program);
    CC_SAFE_RELEASE(_glProgram);
    _glProgram = program;
    _quadCommandCurrent = false;
}

void Sprite::setTexture(Texture2D* texture)
{
    if (texture != _texture) {
        CC_SAFE_RETAIN(texture);
        CC_SAFE_RELEASE(_texture);
        _texture = texture;
        forgetTexelOpacity();
        updateGLProgram();
    }
    updateDefaultBlend();
    // An all-zero rect stands for "none chosen yet": a 64x32 texture then gives the rect (0, 0,
    // 64, 32). A rect set earlier is left alone.
    if (_texture && _rect.equals(Rect::ZERO)) {
        Size s = _texture->getContentSize();
        setTextureRect(Rect(0, 0, s.width, s.height));
    }
}

void Sprite::setTexture(const std::string& filename)
{
    setTexture(Director::getInstance()->getTextureCache()->addImage(filename));
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize)
{
    // The order matters: setTextureCoords reads _rectRotated, and updateVertices reads the content
    // size and _rect. The rect's size is in display orientation even when rotated.
    _rectRotated = rotated;
    setContentSize(untrimmedSize);
    _rect = rect;
    setTextureCoords(rect);
    updateVertices();
}

// Places the trimmed rect inside the untrimmed content box. With content 100x80, a rect of 60x40
// and offset (5, -3), the lower left corner is (5 + 20, -3 + 20) = (25, 17) and the upper right is
// (85, 57). Flipping in x negates the offset, so the left edge moves to -5 + 20 = 15 and the
// trimmed margin is mirrored along with the picture.
void Sprite::updateVertices()
{
    Vec2 relative = _unflippedOffsetPositionFromCenter;
    if (_flippedX)
        relative.x = -relative.x;
    if (_flippedY)
        relative.y = -relative.y;
    const Size& content = getContentSize();
    _offsetPosition.x = relative.x + (content.width - _rect.size.width) / 2;
    _offsetPosition.y = relative.y + (content.height - _rect.size.height) / 2;
    float x1 = _offsetPosition.x, y1 = _offsetPosition.y;
    float x2 = x1 + _rect.size.width, y2 = y1 + _rect.size.height;
    _quad.bl.vertices = Vec3(x1, y1, 0);
    _quad.br.vertices = Vec3(x2, y1, 0);
    _quad.tl.vertices = Vec3(x1, y2, 0);
    _quad.tr.vertices = Vec3(x2, y2, 0);
}

void Sprite::setTextureCoords(const Rect& rect)
{
    forgetTexelOpacity();
    if (!_texture)
        return;
    float W = static_cast<float>(_texture->getPixelsWide());
    float H = static_cast<float>(_texture->getPixelsHigh());
    if (W <= 0 || H <= 0)
        return;
    // A rotated region lies on its side, so width and height trade places: the rect (10, 20, 60,
    // 40) covers x 10 to 50 and y 20 to 80 in the texture. The sprite's horizontal axis runs down
    // the texture, which is why a flip in x swaps top and bottom here.
    if (_rectRotated) {
        float left = rect.origin.x / W, right = (rect.origin.x + rect.size.height) / W;
        float top = rect.origin.y / H, bottom = (rect.origin.y + rect.size.width) / H;
        if (_flippedX)
            std::swap(top, bottom);
        if (_flippedY)
            std::swap(left, right);
        _quad.bl.texCoords = Tex2F(left, top);
        _quad.br.texCoords = Tex2F(left, bottom);
        _quad.tl.texCoords = Tex2F(right, top);
        _quad.tr.texCoords = Tex2F(right, bottom);
    } else {
        float left = rect.origin.x / W, right = (rect.origin.x + rect.size.width) / W;
        float top = rect.origin.y / H, bottom = (rect.origin.y + rect.size.height) / H;
        if (_flippedX)
            std::swap(left, right);
        if (_flippedY)
            std::swap(top, bottom);
        // Texture rows count from the top while node space has y up, so the lower vertices take
        // the larger v.
        _quad.bl.texCoords = Tex2F(left, bottom);
        _quad.br.texCoords = Tex2F(right, bottom);
        _quad.tl.texCoords = Tex2F(left, top);
        _quad.tr.texCoords = Tex2F(right, top);
    }
}

void Sprite::setSpriteFrame(const std::string& spriteFrameName)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
    if (frame)
        setSpriteFrame(frame);
}

void Sprite::setSpriteFrame(SpriteFrame* newFrame)
{
    if (!newFrame)
        return;
    if (newFrame != _spriteFrame) {
        newFrame->retain();
        CC_SAFE_RELEASE(_spriteFrame);
        _spriteFrame = newFrame;
    }
    // Set before setTextureRect, whose call to updateVertices reads this offset.
    _unflippedOffsetPositionFromCenter = newFrame->getOffset();
    if (newFrame->getTexture() != _texture)
        setTexture(newFrame->getTexture());
    _rectRotated = newFrame->isRotated();
    setTextureRect(newFrame->getRect(), newFrame->isRotated(), newFrame->getOriginalSize());
    // A frame without an anchor of its own leaves the sprite's anchor as it was.
    if (newFrame->hasAnchorPoint())
        setAnchorPoint(newFrame->getAnchorPoint());
}

// Returns the stored frame while texture, rect and rotation still match it. After a direct
// setTexture or setTextureRect that changed one of them, a new frame is made from the sprite's
// present state.
SpriteFrame* Sprite::getSpriteFrame() const
{
    if (_spriteFrame && _spriteFrame->getTexture() == _texture && _spriteFrame->getRect().equals(_rect) &&
        _spriteFrame->isRotated() == _rectRotated)
        return _spriteFrame;
    return SpriteFrame::createWithTexture(_texture, _rect, _rectRotated, _unflippedOffsetPositionFromCenter,
                                          getContentSize());
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const
{
    return frame && frame->getTexture() == _texture && frame->getRect().equals(_rect) &&
        frame->getOffset().equals(_unflippedOffsetPositionFromCenter);
}

void Sprite::setFlippedX(bool flippedX)
{
    if (_flippedX == flippedX)
        return;
    _flippedX = flippedX;
    // Both steps are needed: the coordinates mirror the texels, the vertices mirror the trim
    // offset. The first also drops the current command.
    setTextureCoords(_rect);
    updateVertices();
}

void Sprite::setFlippedY(bool flippedY)
{
    if (_flippedY == flippedY)
        return;
    _flippedY = flippedY;
    setTextureCoords(_rect);
    updateVertices();
}

// Records what the colours are made from, so that later draws can compare instead of computing.
// Premultiplying scales each channel by opacity and truncates: colour (200, 100, 50) at opacity
// 128 becomes (100, 50, 25) with alpha 128.
void Sprite::updateQuadColor(bool premultiplied)
{
    // The members, as cocos2d-x reads them.
    const Color3B c = _displayedColor;
    const GLubyte o = _displayedOpacity;
    _quadColorKey = quadColorKey();
    _quadColorPremultiplied = premultiplied ? 1 : 0;
    Color4B color(c.r, c.g, c.b, o);
    if (premultiplied) {
        color.r = static_cast<GLubyte>(c.r * o / 255);
        color.g = static_cast<GLubyte>(c.g * o / 255);
        color.b = static_cast<GLubyte>(c.b * o / 255);
    }
    _quad.bl.colors = _quad.br.colors = _quad.tl.colors = _quad.tr.colors = color;
}

BlendFunc Sprite::lookedAtBlend(const GLProgram* program)
{
    // A Clear result is kept even if the texture's stamp moves on, since blending stays correct
    // for opaque texels too. An Opaque result must be checked again, because drawing without
    // blending would show wrong pixels once a texel turns transparent.
    if (_texelOpacity == TexelOpacity::Unknown ||
        (_texelOpacity == TexelOpacity::Opaque && _texelsOpaqueStamp != _texture->opacityStamp())) {
        // Flips and rotation decide which corner has the smallest coordinates, so the bounds are
        // taken over all four.
        float s0 = _quad.bl.texCoords.u, s1 = s0, t0 = _quad.bl.texCoords.v, t1 = t0;
        for (const V3F_C4B_T2F* v : {&_quad.br, &_quad.tl, &_quad.tr}) {
            s0 = std::min(s0, v->texCoords.u);
            s1 = std::max(s1, v->texCoords.u);
            t0 = std::min(t0, v->texCoords.v);
            t1 = std::max(t1, v->texCoords.v);
        }
        _texelOpacity = _texture->isOpaqueIn(s0, t0, s1, t1) ? TexelOpacity::Opaque : TexelOpacity::Clear;
        _texelsOpaqueStamp = _texture->opacityStamp();
    }
    if (_texelOpacity != TexelOpacity::Opaque || _displayedOpacity != 255)
        return _blendFunc;
    // Under either blend an opaque source replaces what is under it, its alpha channel too.
    const bool replaces = _blendFunc == BlendFunc::ALPHA_PREMULTIPLIED || _blendFunc == BlendFunc::ALPHA_NON_PREMULTIPLIED;
    return replaces && program && program->drawsTextureTimesColour() ? BlendFunc::DISABLE : _blendFunc;
}

// The caller has already found a texture and a displayed opacity of 0; neither is checked here.
// With GL_ONE as source factor and straight alpha, a coloured sprite still adds its colour at
// alpha 0, so only a black one may be skipped.
bool Sprite::leavesNoPixel(const Renderer* renderer, uint32_t flags)
{
    if ((flags & FLAGS_RENDER_AS_3D) || renderer->clearFragmentsLeaveMarks())
        return false;
    if (!_glProgram)
        updateGLProgram();
    if (!_glProgram || !_glProgram->drawsTextureTimesColour())
        return false;
    // At opacity 0 every fragment's alpha is 0; its colour is 0 too where the quad's colours are
    // premultiplied or black. The source then adds nothing and the destination is kept whole.
    const bool premultiplied = _texture->hasPremultipliedAlpha();
    const bool black = premultiplied || (_displayedColor.r == 0 && _displayedColor.g == 0 && _displayedColor.b == 0);
    const bool addsNothing =
        _blendFunc.src == GL_SRC_ALPHA || _blendFunc.src == GL_ZERO || (_blendFunc.src == GL_ONE && black);
    const bool keepsDestination = _blendFunc.dst == GL_ONE || _blendFunc.dst == GL_ONE_MINUS_SRC_ALPHA;
    return addsNothing && keepsDestination;
}

void Sprite::prepareQuadCommand(const Mat4& transform, uint32_t flags, bool premultiplied)
{
    if (quadColorKey() != _quadColorKey || _quadColorPremultiplied != (premultiplied ? 1 : 0))
        updateQuadColor(premultiplied);
    // Looked up when the texture changes; a sprite made before there was a GL context asks again.
    if (!_glProgram)
        updateGLProgram();
    const BlendFunc blend = drawnBlend(_glProgram);
    // The blend is compared on its own because opacity can change it without clearing
    // _quadCommandCurrent: an opaque sprite fading from 255 to 200 goes from no blending back to
    // its own blend function.
    if (!quadCommandHolds(transform, flags) || _quadCommand.getBlendType() != blend) {
        _quadCommand.init(_globalZOrder, _texture, _glProgram, blend, &_quad, 1, transform, flags);
        _quadCommandCurrent = true;
    }
}

void Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    // quadCommandHolds learns of a moved transform only from the flags of the present draw, so a
    // command kept through skipped draws could carry an old matrix.
    if (!_texture || _rect.size.width <= 0 || _rect.size.height <= 0) {
        _quadCommandCurrent = false; // the model-view may change meanwhile
        return;
    }
    // A faded-out sprite (a hover glow at rest) would fill its whole quad and change no pixel.
    if (__builtin_expect(_displayedOpacity == 0, 0) && leavesNoPixel(renderer, flags)) {
        _quadCommandCurrent = false; // the model-view may change meanwhile
        return;
    }
    // The quad is read when the command is queued, at the end of this: fetched meanwhile.
    __builtin_prefetch(&_quad);
    __builtin_prefetch(reinterpret_cast<const char*>(&_quad) + 64);
    // Most sprites are drawn frame after frame as they were: their colours and last frame's
    // command still hold. Whatever changed is made again out of line, so this path saves no
    // registers. The quad the command points at is read as the command is queued.
    const bool premultiplied = _texture->hasPremultipliedAlpha();
    // An Unknown texel state needs no test of its own: forgetTexelOpacity clears
    // _quadCommandCurrent with it, so quadCommandHolds fails and the slow path looks at the
    // texels.
    if (quadColorKey() != _quadColorKey || _quadColorPremultiplied != (premultiplied ? 1 : 0) || !_glProgram ||
        (_texelOpacity == TexelOpacity::Opaque && _texelsOpaqueStamp != _texture->opacityStamp()) ||
        !quadCommandHolds(transform, flags))
        prepareQuadCommand(transform, flags, premultiplied);
    renderer->addCommand(&_quadCommand);
}

} // namespace cocos2d
