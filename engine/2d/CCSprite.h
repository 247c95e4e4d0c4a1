#pragma once
#include <string>

#include "2d/CCNode.h"
#include "base/ccTypes.h"
#include "renderer/CCQuadCommand.h"

namespace cocos2d {

class GLProgram;
class SpriteFrame;
class Texture2D;

// A textured quad. The texture rect is in texture pixels with its origin at the top left.
class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame);
    static Sprite* createWithSpriteFrameName(const std::string& spriteFrameName);

    bool init() override;
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* spriteFrame);
    virtual bool initWithFile(const std::string& filename);

    // Keeps the current rect; a sprite without one takes the whole texture.
    virtual void setTexture(Texture2D* texture);
    virtual void setTexture(const std::string& filename);
    Texture2D* getTexture() const { return _texture; }
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    const Vec2& getOffsetPosition() const { return _offsetPosition; }

    virtual void setSpriteFrame(SpriteFrame* newFrame);
    virtual void setSpriteFrame(const std::string& spriteFrameName);
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;

    void setFlippedX(bool flippedX);
    void setFlippedY(bool flippedY);
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    void setBlendFunc(const BlendFunc& blendFunc)
    {
        if (blendFunc != _blendFunc)
            _quadCommandCurrent = false;
        _blendFunc = blendFunc;
        _blendFuncSet = true;
    }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    // Node-space quad as last built, and its colours as of the last draw.
    const V3F_C4B_T2F_Quad& getQuad() const { return _quad; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    ~Sprite() override;

    Sprite();

protected:
    void updateDefaultBlend();
    void setTextureCoords(const Rect& rect);
    void updateVertices();
    // Makes the quad's colours from what quadColorKey() reads and the texture's premultiplication.
    [[gnu::noinline]] void updateQuadColor(bool premultiplied);
    // Whether last frame's command still holds for this draw. The global order is read as
    // cocos2d-x reads it, from the member.
    bool quadCommandHolds(const Mat4& transform, uint32_t flags) const
    {
        return _quadCommandCurrent && !(flags & FLAGS_DIRTY_MASK) && &transform == &_modelViewTransform &&
            _quadCommand.getGlobalOrder() == _globalZOrder &&
            _quadCommand.is3D() == ((flags & FLAGS_RENDER_AS_3D) != 0);
    }
    // Whether drawing it now, at opacity 0, would change no pixel nor leave any other mark.
    [[gnu::noinline]] bool leavesNoPixel(const Renderer* renderer, uint32_t flags);
    // Draw's slow path: the colours, program and command made again where they no longer hold.
    [[gnu::noinline]] void prepareQuadCommand(const Mat4& transform, uint32_t flags, bool premultiplied);
    void updateGLProgram();
    // The blend its command draws with `program`: none where every pixel it draws is opaque (the
    // texels its quad samples, its opacity, a blend and program that keep them so), which leaves
    // the very pixels blending would, at less cost to a software rasteriser; its own otherwise.
    BlendFunc drawnBlend(const GLProgram* program)
    {
        // Most sprites: texels known to be clear, nothing more to look at.
        return _texelOpacity == TexelOpacity::Clear ? _blendFunc : lookedAtBlend(program);
    }
    [[gnu::noinline]] BlendFunc lookedAtBlend(const GLProgram* program);
    // Its texture or texture coordinates changed: the texels are looked at again as the next draw
    // makes the command again.
    void forgetTexelOpacity()
    {
        _texelOpacity = TexelOpacity::Unknown;
        _quadCommandCurrent = false;
    }

    // What draw reads every frame first, next to the quad and the command it fills. Whatever
    // changes the texture, program or blend function clears _quadCommandCurrent, so that draw
    // need not read the command's copies of them.
    Texture2D* _texture = nullptr;
    GLProgram* _glProgram = nullptr; // retained
    Rect _rect;
    BlendFunc _blendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    // What the quad's colours were last made from: displayed opacity and colour (quadColorKey), and
    // whether the texture was premultiplied (kQuadColorUnmade when they must be made again).
    static constexpr uint8_t kQuadColorUnmade = 0xFF;
    uint32_t quadColorKey() const
    {
        return uint32_t(_displayedOpacity) | uint32_t(_displayedColor.r) << 8 | uint32_t(_displayedColor.g) << 16 |
            uint32_t(_displayedColor.b) << 24;
    }
    uint32_t _quadColorKey = 0;
    uint8_t _quadColorPremultiplied = kQuadColorUnmade;
    // The command was made by this sprite's last draw, from its model-view as it still is and
    // the texture, program and blend function as they still are.
    bool _quadCommandCurrent = false;
    // Whether the texels the quad samples are opaque: looked at in the first draw after the
    // texture or its coordinates change; once found opaque, again whenever the texture's opacity
    // stamp moves on from _texelsOpaqueStamp. In the padding before the quad: draw reads it.
    enum class TexelOpacity : uint8_t { Unknown, Clear, Opaque };
    TexelOpacity _texelOpacity = TexelOpacity::Unknown;
    V3F_C4B_T2F_Quad _quad{};
    QuadCommand _quadCommand;

    SpriteFrame* _spriteFrame = nullptr;
    bool _rectRotated = false;
    Vec2 _offsetPosition;
    Vec2 _unflippedOffsetPositionFromCenter;
    bool _flippedX = false;
    bool _flippedY = false;
    bool _blendFuncSet = false;
    uint64_t _texelsOpaqueStamp = 0;
};

} // namespace cocos2d
