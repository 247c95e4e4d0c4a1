// Feeds arbitrary bytes to the property list parser and to the sprite-frame reader behind it.
#include <cstdlib>
#include <string>

#include "2d/CCSpriteFrameCache.h"
#include "platform/CCPlistParser.h"
#include "renderer/CCTexture2D.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cocos2d::Value root;
    std::string error;
    if (cocos2d::PlistParser::parse(reinterpret_cast<const char*>(data), size, &root, &error)) {
        if (root.getType() != cocos2d::Value::Type::MAP && root.getType() != cocos2d::Value::Type::VECTOR)
            std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    // A texture object without pixels: the frames only keep a reference to it.
    static auto* texture = new cocos2d::Texture2D();
    auto* cache = cocos2d::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFileContent(std::string(reinterpret_cast<const char*>(data), size), texture);
    cache->removeSpriteFrames();
    return 0;
}
