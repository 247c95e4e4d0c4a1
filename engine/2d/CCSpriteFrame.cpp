/*
 * Describes one region of a texture with its trim offset, original size and optional anchor, as
 * sprites and the frame cache use it. The create functions all end in initWithTexture, and the
 * frame holds a reference to its texture until it is replaced or the frame is destroyed.
 */
#include "2d/CCSpriteFrame.h"

#include "base/CCDirector.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"

namespace cocos2d {

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect)
{
    return create(filename, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize)
{
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    return texture ? createWithTexture(texture, rect, rotated, offset, originalSize) : nullptr;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect)
{
    // An untrimmed frame: no offset, and the original size equals the rect's.
    return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                            const Size& originalSize)
{
    auto* frame = new (std::nothrow) SpriteFrame();
    return cocos2d::detail::finishCreate(frame,
                                         frame && frame->initWithTexture(texture, rect, rotated, offset, originalSize));
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                  const Size& originalSize)
{
    setTexture(texture);
    _rect = rect;
    _rotated = rotated;
    _offset = offset;
    _originalSize = originalSize;
    return true;
}

void SpriteFrame::setTexture(Texture2D* texture)
{
    if (texture == _texture)
        return;
    // Retaining first keeps the old texture's release from ending anything the new one depends on.
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(_texture);
    _texture = texture;
}

SpriteFrame* SpriteFrame::clone() const
{
    auto* copy = createWithTexture(_texture, _rect, _rotated, _offset, _originalSize);
    // Copied only when set, because setAnchorPoint also raises _hasAnchor, and
    // Sprite::setSpriteFrame would then override the sprite's own anchor.
    if (copy && _hasAnchor)
        copy->setAnchorPoint(_anchor);
    return copy;
}

SpriteFrame::~SpriteFrame() { CC_SAFE_RELEASE(_texture); }

} // namespace cocos2d
