#pragma once
#include <set>
#include <string>
#include <unordered_map>

#include "base/CCRef.h"
#include "base/CCValue.h"

namespace cocos2d {

class SpriteFrame;
class Texture2D;

// Sprite frames by name, read from property lists (frame dictionary formats 0 to 3). The cache
// holds exactly one reference to each frame.
class SpriteFrameCache : public Ref {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    void addSpriteFramesWithFile(const std::string& plist);
    void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName);
    void addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    // Frames whose names are already cached are kept as they are.
    void addSpriteFramesWithFileContent(const std::string& plistContent, Texture2D* texture);
    void addSpriteFramesWithDictionary(const ValueMap& dictionary, Texture2D* texture);
    void addSpriteFrame(SpriteFrame* frame, const std::string& frameName);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    SpriteFrame* getSpriteFrameByName(const std::string& name) const;

    void removeSpriteFrames();
    // Drops the frames that nothing but the cache still holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFramesFromTexture(Texture2D* texture);

    size_t getSpriteFrameCount() const { return _frames.size(); }
    ~SpriteFrameCache() override;

private:
    SpriteFrameCache() = default;
    void erase(const std::string& name);

    std::unordered_map<std::string, SpriteFrame*> _frames;
    std::unordered_map<std::string, std::string> _aliases;
    std::unordered_map<std::string, std::set<std::string>> _framesByFile;
    std::string _loadingFile;
};

} // namespace cocos2d
