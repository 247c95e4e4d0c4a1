#pragma once
// Plays a sprite-sheet animation asset (ANIBIN1: JSON frame header and one atlas picture). The
// decoded timeline is shared by every player of the same asset through a process-wide cache.
#include <cstdint>
#include <functional>
#include <string>

#include "2d/CCNode.h"
#include "base/CCVector.h"
#include "base/ccTypes.h"
#include "math/CCGeometry.h"
#include "math/Vec2.h"

namespace cocos2d {
class Sprite;
class SpriteFrame;
} // namespace cocos2d

namespace qarn::assets {
struct MaterializedAsset;
}

namespace qarn::animation {

class BinAnimationPlayer : public cocos2d::Node {
public:
    // Null (with the reason in `error`, when given) when the asset cannot be played.
    static BinAnimationPlayer* create(const assets::MaterializedAsset& asset, std::string* error = nullptr);

    // The shared cache. A player straight from the timeline cached for a logical path, or null
    // (error untouched) when that path has not been decoded or was evicted.
    static BinAnimationPlayer* createPreloadedByLogicalPath(const std::string& logicalPath,
                                                            std::string* error = nullptr);
    // Decodes the asset into the cache without keeping a player.
    static bool preload(const assets::MaterializedAsset& asset, std::string* error = nullptr);
    // Marks the timeline of a logical path recently used; false when it is not cached.
    static bool touchPreloadedByLogicalPath(const std::string& logicalPath);
    // Drops least recently used timelines while the cache is above its limit.
    static void trimMemoryCache();
    static void clearMemoryCache();
    static size_t cachedMemoryBytes();

    ~BinAnimationPlayer() override;

    bool initWithAsset(const assets::MaterializedAsset& asset, std::string* error = nullptr);
    bool initWithCachedTimeline(const cocos2d::Vector<cocos2d::SpriteFrame*>& frames, float frameRate,
                                std::string* error = nullptr);

    // Each side at least 1; also the node's content size.
    void setDisplaySize(const cocos2d::Size& size);
    void setFillVisibleFrame(bool fill, bool stretch);
    void setFitVisibleBounds(bool fit);
    // The centre of the frames' visible union relative to the display box's centre (plain layout).
    cocos2d::Vec2 getVisibleBoundsCenterOffset() const;
    // A point of that union at a normalised anchor, in the player's own coordinates.
    cocos2d::Vec2 getVisibleBoundsAnchorPosition(const cocos2d::Vec2& anchor) const;
    void setBlendFunc(const cocos2d::BlendFunc& blend);
    // Also re-arms the one-shot completion.
    void setLoop(bool loop);
    void setCompletionCallback(std::function<void()> callback);
    void setPlaybackSpeed(float speed);
    void setPaused(bool paused);
    bool isPaused() const { return _stopped; }
    void setRotate180(bool rotate);
    void setCurrentFrameIndex(uint64_t index);
    float getFrameRate() const { return _frameRate; }
    float getDuration() const;

    void detectActiveFrameRange();
    void showFrame(uint64_t index);
    void update(float dt) override;

protected:
    BinAnimationPlayer() = default;

private:
    struct Union {
        bool valid = false;
        cocos2d::Vec2 lo, hi;
    };
    // Frames that count towards the visible bounds.
    static bool showsVisibleRect(const cocos2d::SpriteFrame* frame);
    Union visibleUnion(bool fitScale) const;
    bool finishInit(const char* spriteFailureText, std::string* error);

    cocos2d::Sprite* _sprite = nullptr;
    cocos2d::Vector<cocos2d::SpriteFrame*> _frames;
    cocos2d::Size _displaySize;
    uint64_t _currentFrameIndex = 0;
    uint64_t _activeRangeStart = 0;
    uint64_t _activeRangeEnd = 0;
    float _frameRate = 30.0f;
    float _playbackSpeed = 1.0f;
    double _timeAccumulator = 0.0;
    bool _visibleBoundsValid = false;
    cocos2d::Vec2 _visibleBoundsMin;
    cocos2d::Vec2 _visibleBoundsMax;
    bool _fill = false;
    bool _fillStretch = false;
    bool _fitVisibleBounds = false;
    bool _loop = true;
    bool _completionFired = false;
    bool _stopped = false;
    bool _rotate180 = false;
    std::function<void()> _completionCallback;
};

} // namespace qarn::animation
