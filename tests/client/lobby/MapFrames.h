#pragma once
// Sprite frames of a small in-memory atlas put into the engine's sprite-frame cache for one test
// and taken out again at its end.
#include <string>
#include <vector>

#include "2d/CCSpriteFrame.h"
#include "2d/CCSpriteFrameCache.h"
#include "renderer/CCTexture2D.h"

namespace lobbytest {

class MapFrames {
public:
    MapFrames()
    {
        std::vector<unsigned char> pixels(256 * 256 * 4, 200);
        _texture = new cocos2d::Texture2D();
        _texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()),
                               cocos2d::Texture2D::PixelFormat::RGBA8888, 256, 256, cocos2d::Size(256, 256));
    }
    ~MapFrames()
    {
        for (const auto& name : _names)
            cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrameByName(name);
        _texture->release();
    }
    MapFrames(const MapFrames&) = delete;
    MapFrames& operator=(const MapFrames&) = delete;

    // A frame of w x h at (x, y) of the atlas, trimmed by `offset` from its untrimmed size.
    void add(const std::string& name, float x, float y, float w, float h, cocos2d::Vec2 offset = {})
    {
        auto* frame = cocos2d::SpriteFrame::createWithTexture(
            _texture, cocos2d::Rect(x, y, w, h), false, offset,
            cocos2d::Size(w + 2 * std::abs(offset.x), h + 2 * std::abs(offset.y)));
        cocos2d::SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
        _names.push_back(name);
    }
    cocos2d::Texture2D* texture() const { return _texture; }

private:
    cocos2d::Texture2D* _texture = nullptr;
    std::vector<std::string> _names;
};

} // namespace lobbytest
