#pragma once
#include <string>

#include "base/CCRef.h"
#include "math/CCGeometry.h"
#include "math/Vec2.h"

namespace cocos2d {

class Texture2D;

// A region of a texture. The rect origin is top-left in the texture and its size is in display
// orientation; a rotated frame lies turned 90 degrees clockwise in the texture. The offset is the
// trimmed centre against the original centre, y up. Points equal pixels here.
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(const std::string& filename, const Rect& rect);
    static SpriteFrame* create(const std::string& filename, const Rect& rect, bool rotated, const Vec2& offset,
                               const Size& originalSize);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                          const Size& originalSize);

    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                         const Size& originalSize);

    const Rect& getRect() const { return _rect; }
    void setRect(const Rect& rect) { _rect = rect; }
    const Rect& getRectInPixels() const { return _rect; }
    void setRectInPixels(const Rect& rect) { _rect = rect; }
    bool isRotated() const { return _rotated; }
    void setRotated(bool rotated) { _rotated = rotated; }
    const Vec2& getOffset() const { return _offset; }
    void setOffset(const Vec2& offset) { _offset = offset; }
    const Vec2& getOffsetInPixels() const { return _offset; }
    void setOffsetInPixels(const Vec2& offset) { _offset = offset; }
    const Size& getOriginalSize() const { return _originalSize; }
    void setOriginalSize(const Size& size) { _originalSize = size; }
    const Size& getOriginalSizeInPixels() const { return _originalSize; }
    void setOriginalSizeInPixels(const Size& size) { _originalSize = size; }
    bool hasAnchorPoint() const { return _hasAnchor; }
    const Vec2& getAnchorPoint() const { return _anchor; }
    void setAnchorPoint(const Vec2& anchor)
    {
        _anchor = anchor;
        _hasAnchor = true;
    }

    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);

    SpriteFrame* clone() const;
    ~SpriteFrame() override;

protected:
    friend class SpriteFrameCache;
    SpriteFrame() = default;

    Texture2D* _texture = nullptr;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
    Vec2 _anchor;
    bool _hasAnchor = false;
};

} // namespace cocos2d
