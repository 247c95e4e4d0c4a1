#pragma once
#include <string>

#include "2d/CCSprite.h"
#include "renderer/CCTrianglesCommand.h"

namespace cocos2d {

class SpriteFrame;

namespace ui {

// A sprite frame drawn as nine slices: the corners keep their size, the edges stretch along one
// axis and the centre along both, so the frame can take any content size. The cap insets are the
// centre rectangle in frame pixels (origin top-left); Rect::ZERO means the centre third. When the
// content is smaller than the two caps together, the caps shrink in proportion and the centre
// vanishes. With scale 9 off (SIMPLE) the whole frame is stretched.
class Scale9Sprite : public Sprite {
public:
    enum class State { NORMAL, GRAY };
    enum class RenderingType { SIMPLE, SLICE };

    static Scale9Sprite* create();
    static Scale9Sprite* create(const std::string& file);
    static Scale9Sprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* create(const Rect& capInsets, const std::string& file);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets = Rect::ZERO);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& spriteFrameName,
                                                   const Rect& capInsets = Rect::ZERO);

    bool init() override;
    virtual bool initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets);
    bool initWithFile(const std::string& file) override;
    virtual bool initWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets);
    bool initWithSpriteFrame(SpriteFrame* spriteFrame) override;

    // A new frame; the content size becomes the frame's size.
    virtual void setSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets);
    void setSpriteFrame(SpriteFrame* spriteFrame) override;
    using Sprite::setSpriteFrame;

    void setCapInsets(const Rect& capInsets);
    // The insets as given (Rect::ZERO when the default centre third is in use).
    const Rect& getCapInsets() const { return _capInsets; }
    // The centre rectangle actually used, in frame pixels.
    Rect getEffectiveCapInsets() const;
    float getInsetLeft() const;
    float getInsetTop() const;
    float getInsetRight() const;
    float getInsetBottom() const;
    void setInsetLeft(float inset);
    void setInsetTop(float inset);
    void setInsetRight(float inset);
    void setInsetBottom(float inset);

    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }
    // The frame's own size.
    const Size& getOriginalSize() const { return _originalSize; }
    void setContentSize(const Size& size) override;

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _renderingType == RenderingType::SLICE; }
    void setRenderingType(RenderingType type);
    RenderingType getRenderingType() const { return _renderingType; }
    // GRAY draws the frame in shades of grey (a disabled button without its own image).
    void setState(State state) { _brightState = state; }
    State getState() const { return _brightState; }

    // Vertices of the last build, node space (16 for slices, 4 for simple); for layout checks.
    const V3F_C4B_T2F* getVertices() const { return _verts; }
    int getVertexCount() const { return _vertCount; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    std::string getDescription() const override;

    Scale9Sprite();
    ~Scale9Sprite() override;

protected:
    void rebuildGeometry();

    Size _originalSize;
    Rect _capInsets;
    RenderingType _renderingType = RenderingType::SLICE;
    State _brightState = State::NORMAL;
    bool _geometryDirty = true;
    V3F_C4B_T2F _verts[16];
    unsigned short _indices[54] = {};
    int _vertCount = 0;
    int _indexCount = 0;
    TrianglesCommand _trianglesCommand;

private:
    CC_DISALLOW_COPY_AND_ASSIGN(Scale9Sprite);
};

} // namespace ui
} // namespace cocos2d
