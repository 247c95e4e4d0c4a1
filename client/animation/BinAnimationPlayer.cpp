/*
 * Plays a sprite animation packed into one binary asset: a magic, a header length, a JSON header
 * and an atlas picture. Loading turns it into a list of sprite frames, one slot per frame time,
 * and puts that list in a cache shared between players, so a later player with the same key skips
 * the decoding. Both ways meet in finishInit(), which makes the sprite and starts the updates.
 * update() then moves the slot index through the frame clock, and showFrame() lays out the slot;
 * changes of box or fit mode call it again.
 */
#include "animation/BinAnimationPlayer.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "2d/CCSprite.h"
#include "2d/CCSpriteFrame.h"
#include "animation/AnimationFrameClock.h"
#include "animation/SharedAnimationCache.h"
#include "assets/JsonMembers.h"
#include "assets/JsonText.h"
#include "assets/MaterializedAsset.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "localization/LocalizedText.h"
#include "localization/TextNames.h"
#include "platform/ByteOrder.h"
#include "platform/CCImage.h"
#include "renderer/CCTextureCache.h"

namespace qarn::animation {

using cocos2d::Size;
using cocos2d::SpriteFrame;
using cocos2d::Vec2;

namespace {

constexpr char kMagic[8] = {'A', 'N', 'I', 'B', 'I', 'N', '1', '\0'};
constexpr size_t kHeaderLengthOffset = sizeof kMagic; // u32, the JSON header's length
// Eight magic bytes and four length bytes; the JSON header starts right after them.
constexpr size_t kPreambleBytes = 12;
// A downloaded header could ask for billions of slots through "times"; a timeline this long is
// over half an hour at 30 frames per second.
constexpr uint64_t kMaxTimelineSlots = 65536;

// Always returns false, so a failing step can report and leave in one statement; error may be
// null.
bool fail(std::string* error, size_t textIndex)
{
    if (error)
        *error = localization::localVi[textIndex];
    return false;
}

// JSON numbers are doubles; one past the float range becomes an infinity rather than undefined.
float toFloat(double value)
{
    if (value > std::numeric_limits<float>::max())
        return std::numeric_limits<float>::infinity();
    if (value < -std::numeric_limits<float>::max())
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

bool readNumber(const rapidjson::Value& object, const char* key, float* out)
{
    double value = 0.0;
    if (!json::readDouble(object, key, &value))
        return false;
    *out = toFloat(value);
    return true;
}

float optionalNumber(const rapidjson::Value& object, const char* key)
{
    return toFloat(json::getDouble(object, key, 0.0));
}

// A node counts as shown only if it and its ancestors are visible, since hiding a parent does not
// change the child's own flag.
bool nodeTreeVisible(const cocos2d::Node* node)
{
    for (; node; node = node->getParent())
        if (!node->isVisible())
            return false;
    return true;
}

} // namespace

// ---- construction

BinAnimationPlayer* BinAnimationPlayer::create(const assets::MaterializedAsset& asset, std::string* error)
{
    auto* player = new (std::nothrow) BinAnimationPlayer();
    return cocos2d::detail::finishCreate(player, player && player->initWithAsset(asset, error));
}

BinAnimationPlayer::~BinAnimationPlayer() = default;

bool BinAnimationPlayer::initWithAsset(const assets::MaterializedAsset& asset, std::string* error)
{
    if (!Node::init())
        return false;
    const std::string key = animationCacheKey(asset);
    // Recorded before anything is checked, so a later miss on this path asks for a fresh decode.
    if (!asset.logicalPath.empty())
        logicalPathAnimationCache()[asset.logicalPath] = key;

    auto& cache = sharedAnimationCache();
    // On a hit the asset's file is not looked at, so the format checks below apply to the first
    // load of a key only.
    if (auto cached = cache.find(key); cached != cache.end()) {
        touchCachedAnimation(cached->second);
        return initWithCachedTimeline(cached->second.frames, cached->second.frameRate, error);
    }

    const assets::AssetBinFile* file = asset.fileForRole("animation");
    if (!file || file->bytes.size() < kPreambleBytes)
        return fail(error, localization::vi::kAnimationMissing);
    const uint8_t* bytes = file->bytes.data();
    const uint64_t size = file->bytes.size();
    if (!std::equal(bytes, bytes + sizeof kMagic, reinterpret_cast<const uint8_t*>(kMagic)))
        return fail(error, localization::vi::kAnimationBadMagic);
    const uint64_t headerLength = cocos2d::ext::readLe32(bytes + kHeaderLengthOffset);
    // In 64 bits, so a length near 4 GiB cannot wrap past the check.
    if (headerLength == 0 || kPreambleBytes + headerLength >= size)
        return fail(error, localization::vi::kAnimationTruncated);

    rapidjson::Document header;
    if (!json::parseText(reinterpret_cast<const char*>(bytes + kPreambleBytes), static_cast<size_t>(headerLength),
                         &header) ||
        !header.IsObject())
        return fail(error, localization::vi::kAnimationMetadataMalformed);
    double frameRate = 0.0;
    const rapidjson::Value* framesMember = json::findArray(header, "frames");
    if (!json::readDouble(header, "frameRate", &frameRate) || !framesMember)
        return fail(error, localization::vi::kAnimationMetadataMalformed);
    // A missing rate is an error, but zero or a negative one becomes 1 frame per second, which
    // keeps the frame time positive.
    _frameRate = std::max(1.0f, toFloat(frameRate));

    auto* image = new (std::nothrow) cocos2d::Image();
    if (!image)
        return fail(error, localization::vi::kAnimationAtlasAllocationFailed);
    // The atlas takes up the rest of the file: after a header of 200 bytes it starts at byte 212.
    // The check above guarantees at least one byte for it.
    const uint64_t atlasOffset = kPreambleBytes + headerLength;
    if (!image->initWithImageData(bytes + atlasOffset, static_cast<ssize_t>(size - atlasOffset))) {
        image->release();
        return fail(error, localization::vi::kAnimationAtlasUndecodable);
    }
    // Taken while the image still exists; it becomes the entry's cost in the shared cache.
    const uint64_t textureBytes = estimatedResidentTextureBytes(image->getWidth(), image->getHeight());
    cocos2d::Texture2D* texture = cocos2d::Director::getInstance()->getTextureCache()->addImage(
        image, "memory-animation://" + asset.sourceGroup + "/" + asset.bundleId);
    // Gives up the reference from new, on success and failure alike; from here on only the texture
    // is used.
    image->release();
    if (!texture)
        return fail(error, localization::vi::kAnimationTextureFailed);

    // An entry that is not an object is skipped, while an object with a missing or non-positive
    // size fails the whole load. The slots gathered so far are then cleared, so no partial
    // timeline stays behind.
    for (const auto& entry : framesMember->GetArray()) {
        if (!entry.IsObject())
            continue;
        float x = 0, y = 0, width = 0, height = 0, sourceWidth = 0, sourceHeight = 0;
        if (!readNumber(entry, "x", &x) || !readNumber(entry, "y", &y) || !readNumber(entry, "width", &width) ||
            !readNumber(entry, "height", &height) || !readNumber(entry, "sourceSizeWidth", &sourceWidth) ||
            !readNumber(entry, "sourceSizeHeight", &sourceHeight) || !(width > 0) || !(height > 0) ||
            !(sourceWidth > 0) || !(sourceHeight > 0)) {
            _frames.clear();
            return fail(error, localization::vi::kAnimationMalformedFrame);
        }
        const Vec2 offset(optionalNumber(entry, "offsetX"), optionalNumber(entry, "offsetY"));
        const bool rotated = json::getBool(entry, "rotated", false);
        const rapidjson::Value* timesMember = json::findInt32(entry, "times");
        // A frame can hold several slots: times = 3 at 30 frames per second shows it for 0.1
        // seconds. Zero and negative counts become 1.
        const int times = timesMember ? std::max(1, timesMember->GetInt()) : 1;
        // Tested before any slot is added and summed in 64 bits, so a huge count cannot wrap. With
        // 65530 slots present, times = 6 just fits and 7 is refused.
        if (static_cast<uint64_t>(_frames.size()) + static_cast<uint64_t>(times) > kMaxTimelineSlots) {
            _frames.clear();
            return fail(error, localization::vi::kAnimationMalformedFrame);
        }
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, cocos2d::Rect(x, y, width, height), rotated,
                                                            offset, Size(sourceWidth, sourceHeight));
        if (!frame) {
            _frames.clear();
            return fail(error, localization::vi::kAnimationFrameFailed);
        }
        // The repeated slots share one SpriteFrame, which the vector retains once per slot.
        for (int i = 0; i < times; ++i)
            _frames.pushBack(frame);
    }
    if (_frames.empty())
        return fail(error, localization::vi::kAnimationNoFrames);

    // The copied list shares the frame objects with this player. It is inserted before the sprite
    // is made, so the decoded timeline stays cached even if finishInit() fails.
    CachedAnimation entry;
    entry.frames = _frames;
    entry.frameRate = _frameRate;
    entry.bytes = textureBytes;
    insertSharedAnimation(key, std::move(entry));
    return finishInit(localization::localVi[localization::vi::kAnimationSpriteFailed], error);
}

bool BinAnimationPlayer::initWithCachedTimeline(const cocos2d::Vector<SpriteFrame*>& frames, float frameRate,
                                                std::string* error)
{
    if (frames.empty())
        return fail(error, localization::vi::kAnimationNoFrames);
    _frameRate = frameRate;
    _frames = frames;
    return finishInit(localization::localVi[localization::vi::kAnimationCachedSpriteFailed], error);
}

// Last step of both ways of loading. _frames must not be empty here, because front() is taken
// without a check; both callers see to that.
bool BinAnimationPlayer::finishInit(const char* spriteFailureText, std::string* error)
{
    // Without this, a second init on the same player would leave the old sprite as an extra child.
    if (_sprite) {
        _sprite->removeFromParent();
        _sprite = nullptr;
    }
    cocos2d::Sprite* sprite = cocos2d::Sprite::createWithSpriteFrame(_frames.front());
    if (!sprite) {
        if (error)
            *error = spriteFailureText;
        return false;
    }
    _sprite = sprite;
    addChild(_sprite);
    // The first frame's size is the default box until setDisplaySize() changes it.
    _displaySize = _sprite->getContentSize();
    setContentSize(_displaySize);
    // Has to come before showFrame(), which may lay the picture out by the visible bounds found
    // here.
    detectActiveFrameRange();
    showFrame(0);
    scheduleUpdate();
    return true;
}

// ---- the shared cache

BinAnimationPlayer* BinAnimationPlayer::createPreloadedByLogicalPath(const std::string& logicalPath, std::string* error)
{
    // A miss returns null and leaves error untouched, so a caller cannot count on a text for that
    // case.
    CachedAnimation* entry = findAnimationByLogicalPath(logicalPath);
    if (!entry)
        return nullptr;
    touchCachedAnimation(*entry);
    auto* player = new (std::nothrow) BinAnimationPlayer();
    return cocos2d::detail::finishCreate(player,
                                         player && player->Node::init() &&
                                             player->initWithCachedTimeline(entry->frames, entry->frameRate, error));
}

bool BinAnimationPlayer::preload(const assets::MaterializedAsset& asset, std::string* error)
{
    // Whatever the work autoreleases goes with this pool; the cache entry, the path and the
    // texture are what remain.
    cocos2d::AutoreleasePool pool;
    // This player is a throwaway: initWithAsset() fills the caches as a side effect, and the
    // cached frames outlive the player because the cache retains them.
    auto* player = new (std::nothrow) BinAnimationPlayer();
    if (!player)
        return false;
    const bool ok = player->initWithAsset(asset, error);
    // finishInit() has scheduled updates, and the scheduler must not go on pointing at a player
    // that the next line may destroy.
    player->unscheduleUpdate();
    player->release();
    return ok;
}

bool BinAnimationPlayer::touchPreloadedByLogicalPath(const std::string& logicalPath)
{
    CachedAnimation* entry = findAnimationByLogicalPath(logicalPath);
    if (!entry)
        return false;
    touchCachedAnimation(*entry);
    return true;
}

void BinAnimationPlayer::trimMemoryCache()
{
    if (pruneSharedAnimationCache(std::string()))
        cocos2d::Director::getInstance()->getTextureCache()->removeUnusedTextures();
}

void BinAnimationPlayer::clearMemoryCache()
{
    // The three belong together: a path left behind would name a key that is gone, and the byte
    // total would still count dropped entries.
    sharedAnimationCache().clear();
    logicalPathAnimationCache().clear();
    sharedAnimationCacheBytes() = 0;
    // Comes last because it drops textures nobody else holds, and the cached frames held theirs
    // until the clear. Players still alive keep their textures through their own frames.
    cocos2d::Director::getInstance()->getTextureCache()->removeUnusedTextures();
}

size_t BinAnimationPlayer::cachedMemoryBytes() { return static_cast<size_t>(sharedAnimationCacheBytes()); }

// ---- layout

bool BinAnimationPlayer::showsVisibleRect(const SpriteFrame* frame)
{
    const Size& source = frame->getOriginalSize();
    const Size& size = frame->getRect().size;
    // A rectangle of at most 1 by 1 counts as a blank placeholder, while a strip of 1 by 20 still
    // counts as visible. The size tests also let callers divide by the source size.
    return source.width > 0 && source.height > 0 && size.width > 0 && size.height > 0 &&
        !(size.width <= 1 && size.height <= 1);
}

// One pass yields two things: the slot range to loop over and the box around the visible pictures.
// For square slots of 1, 1, 50, 60 and 1 points the range is 2 to 3. Small slots between two large
// ones stay inside it, and with no large slot at all the range remains the whole timeline.
void BinAnimationPlayer::detectActiveFrameRange()
{
    _activeRangeStart = 0;
    const uint64_t length = static_cast<uint64_t>(_frames.size());
    _activeRangeEnd = length == 0 ? 0 : length - 1;
    _visibleBoundsValid = false;
    bool found = false;
    for (uint64_t i = 0; i < length; ++i) {
        const SpriteFrame* frame = _frames.at(static_cast<ssize_t>(i));
        const Size& size = frame->getRect().size;
        // Slots of a few points or less are lead-ins and tails, not part of the loop.
        if (size.width > 4 && size.height > 4) {
            if (!found)
                _activeRangeStart = i;
            _activeRangeEnd = i;
            found = true;
        }
        if (!showsVisibleRect(frame))
            continue;
        const Size shown = frame->isRotated() ? Size(size.height, size.width) : size;
        const Vec2 half(shown.width / 2, shown.height / 2);
        // Offsets count from the centre of the untrimmed picture. An offset of (10, 0) with a
        // shown size of 40 by 20 gives a box from (-10, -10) to (30, 10).
        const Vec2 lo = frame->getOffset() - half, hi = frame->getOffset() + half;
        if (!_visibleBoundsValid) {
            _visibleBoundsMin = lo;
            _visibleBoundsMax = hi;
            _visibleBoundsValid = true;
        } else {
            _visibleBoundsMin = Vec2(std::min(_visibleBoundsMin.x, lo.x), std::min(_visibleBoundsMin.y, lo.y));
            _visibleBoundsMax = Vec2(std::max(_visibleBoundsMax.x, hi.x), std::max(_visibleBoundsMax.y, hi.y));
        }
    }
}

// Picks one of three layouts: the fit to the visible bounds goes first, then the plain fit of the
// whole source when fill is off, and last the fill. An index past the end shows the last slot.
void BinAnimationPlayer::showFrame(uint64_t index)
{
    if (!_sprite || _frames.empty())
        return;
    const uint64_t i = std::min<uint64_t>(index, static_cast<uint64_t>(_frames.size()) - 1);
    SpriteFrame* frame = _frames.at(static_cast<ssize_t>(i));
    _sprite->setSpriteFrame(frame);
    _sprite->setRotation(_rotate180 ? 180.0f : 0.0f);
    const float dw = _displaySize.width, dh = _displaySize.height;

    if (_fitVisibleBounds && _visibleBoundsValid) {
        Vec2 lo = _visibleBoundsMin, hi = _visibleBoundsMax;
        // A half turn negates both axes, so the corners trade places: (-10, -10) to (30, 10)
        // becomes (-30, -10) to (10, 10).
        if (_rotate180) {
            lo = -_visibleBoundsMax;
            hi = -_visibleBoundsMin;
        }
        // The scale comes from the box around all visible slots, not from this frame, so the
        // figure keeps its size while playing. A display of 300 by 200 and bounds of 100 by 100
        // give min(3, 2) = 2. The floor of 1 avoids dividing by zero.
        const float s = std::min(dw / std::max(1.0f, hi.x - lo.x), dh / std::max(1.0f, hi.y - lo.y));
        _sprite->setScale(s);
        // Brings the centre of the bounds to the middle of the display: with that centre at x =
        // 10, s = 2 and dw = 300, the sprite goes to 150 - 20 = 130.
        _sprite->setPosition(Vec2(dw / 2, dh / 2) - (lo + hi) / 2 * s);
        return;
    }
    // The whole untrimmed source is fitted and centred here; the sprite itself applies the frame's
    // trim offset, so it needs no correction as in the fill layout.
    if (!_fill) {
        _sprite->setPosition(dw / 2, dh / 2);
        const Size& source = frame->getOriginalSize();
        if (source.width > 0 && source.height > 0)
            _sprite->setScale(std::min(dw / source.width, dh / source.height));
        return;
    }
    Size r = frame->getRect().size;
    if (_fillStretch && frame->isRotated())
        r = Size(r.height, r.width);
    // For an empty rectangle the sprite keeps the scale and position of the frame before, which
    // avoids a division by zero.
    if (!(r.width > 0) || !(r.height > 0))
        return;
    const float sx = dw / r.width, sy = dh / r.height;
    if (_fillStretch) {
        _sprite->setScaleX(sx);
        _sprite->setScaleY(sy);
    } else {
        // The larger scale covers the box and spills over on the other axis: a picture of 50 by 50
        // in a box of 200 by 100 gets max(4, 2) = 4 and is drawn 200 by 200.
        _sprite->setScale(std::max(sx, sy));
    }
    // The trimmed picture's centre goes on the box centre.
    const float sign = _rotate180 ? -1.0f : 1.0f;
    const Vec2& offset = frame->getOffset();
    _sprite->setPosition(dw / 2 - offset.x * _sprite->getScaleX() * sign,
                         dh / 2 - offset.y * _sprite->getScaleY() * sign);
}

// Box around the visible pictures, relative to the display's centre. With fitScale the result
// stays in source points and the caller scales it; otherwise each frame is scaled as in the plain
// layout, so a source of 200 by 200 in a box of 100 by 100 counts at half size. The result is not
// valid when no slot is visible.
BinAnimationPlayer::Union BinAnimationPlayer::visibleUnion(bool fitScale) const
{
    Union u;
    const float sign = _rotate180 ? -1.0f : 1.0f;
    for (const SpriteFrame* frame : _frames) {
        if (!showsVisibleRect(frame))
            continue;
        const Size& rect = frame->getRect().size;
        const Size size = frame->isRotated() ? Size(rect.height, rect.width) : rect;
        const Size& source = frame->getOriginalSize();
        const float k =
            fitScale ? 1.0f : std::min(_displaySize.width / source.width, _displaySize.height / source.height);
        const Vec2 centre = frame->getOffset() * k * sign;
        const Vec2 half(size.width * k / 2, size.height * k / 2);
        const Vec2 lo = centre - half, hi = centre + half;
        if (!u.valid) {
            u.lo = lo;
            u.hi = hi;
            u.valid = true;
        } else {
            u.lo = Vec2(std::min(u.lo.x, lo.x), std::min(u.lo.y, lo.y));
            u.hi = Vec2(std::max(u.hi.x, hi.x), std::max(u.hi.y, hi.y));
        }
    }
    return u;
}

Vec2 BinAnimationPlayer::getVisibleBoundsCenterOffset() const
{
    const Union u = visibleUnion(false);
    return u.valid ? (u.lo + u.hi) / 2 : Vec2::ZERO;
}

Vec2 BinAnimationPlayer::getVisibleBoundsAnchorPosition(const Vec2& anchor) const
{
    const Vec2 centre(_displaySize.width / 2, _displaySize.height / 2);
    Union u = visibleUnion(_fitVisibleBounds);
    if (!u.valid)
        return centre;
    if (_fitVisibleBounds) {
        // Has to stay the same formula as in showFrame(), or the anchor would drift away from the
        // drawn picture.
        const float s = std::min(_displaySize.width / std::max(1.0f, u.hi.x - u.lo.x),
                                 _displaySize.height / std::max(1.0f, u.hi.y - u.lo.y));
        // showFrame() puts the middle of the bounds on the display's centre, so the corners are
        // taken relative to that middle before scaling.
        const Vec2 mid = (u.lo + u.hi) / 2;
        u.lo = (u.lo - mid) * s;
        u.hi = (u.hi - mid) * s;
    }
    // The anchor is a fraction of the visible box: (0.5, 0) is the middle of its lower edge, and
    // values outside 0 to 1 are pulled back to the edge.
    const float ax = std::clamp(anchor.x, 0.0f, 1.0f), ay = std::clamp(anchor.y, 0.0f, 1.0f);
    return centre + Vec2(u.lo.x + (u.hi.x - u.lo.x) * ax, u.lo.y + (u.hi.y - u.lo.y) * ay);
}

// ---- settings

void BinAnimationPlayer::setDisplaySize(const Size& size)
{
    // At least 1 each way, so the scales in showFrame() cannot become zero or negative through the
    // box.
    _displaySize = Size(std::max(1.0f, size.width), std::max(1.0f, size.height));
    setContentSize(_displaySize);
    showFrame(_currentFrameIndex);
}

void BinAnimationPlayer::setFillVisibleFrame(bool fill, bool stretch)
{
    _fill = fill;
    _fillStretch = stretch;
    // The two modes exclude each other. showFrame() tests the fit first, so a flag left on would
    // override the fill just asked for.
    if (fill)
        _fitVisibleBounds = false;
    showFrame(_currentFrameIndex);
}

void BinAnimationPlayer::setFitVisibleBounds(bool fit)
{
    _fitVisibleBounds = fit;
    if (fit)
        _fill = false;
    showFrame(_currentFrameIndex);
}

void BinAnimationPlayer::setBlendFunc(const cocos2d::BlendFunc& blend)
{
    if (_sprite)
        _sprite->setBlendFunc(blend);
}

void BinAnimationPlayer::setLoop(bool loop)
{
    _loop = loop;
    // Arms the callback again, even when the value is unchanged. It does not restart a finished
    // player: replaying a one-shot also takes setCurrentFrameIndex(0) and setPaused(false).
    _completionFired = false;
}

void BinAnimationPlayer::setCompletionCallback(std::function<void()> callback)
{
    _completionCallback = std::move(callback);
}

// The frame clock refuses a speed of zero or less, so 0.01 is the slowest. In this argument order
// a NaN also ends up as 0.01.
void BinAnimationPlayer::setPlaybackSpeed(float speed) { _playbackSpeed = std::max(0.01f, speed); }

void BinAnimationPlayer::setPaused(bool paused)
{
    // Without this return, resuming a player that is already running would throw away its partly
    // elapsed frame time.
    if (_stopped == paused)
        return;
    _stopped = paused;
    if (paused) {
        unscheduleUpdate();
    } else {
        // The time gathered before the pause is dropped, so the current frame gets a full frame
        // time after resuming.
        _timeAccumulator = 0.0;
        scheduleUpdate();
    }
}

void BinAnimationPlayer::setRotate180(bool rotate)
{
    _rotate180 = rotate;
    if (_sprite)
        _sprite->setRotation(rotate ? 180.0f : 0.0f);
}

void BinAnimationPlayer::setCurrentFrameIndex(uint64_t index)
{
    // Stored as given: showFrame() limits it for display, and the clock limits it when it next
    // takes a step.
    _currentFrameIndex = index;
    showFrame(index);
}

float BinAnimationPlayer::getDuration() const
{
    // Counts slots, not distinct pictures, and leaves the playback speed out: 60 slots at 30
    // frames per second give 2 seconds.
    return _frameRate > 0 ? static_cast<float>(_frames.size()) / _frameRate : 0.0f;
}

// ---- playback

void BinAnimationPlayer::update(float dt)
{
    // The flag stands both for a pause and for a one-shot that has ended.
    if (_stopped)
        return;
    if (_frames.size() <= 1) {
        // With one slot there is nothing to advance, so a one-shot ends at its first update. This
        // happens before the visibility test, so a hidden player finishes too.
        if (_loop || _completionFired)
            return;
        _completionFired = true;
        _stopped = true;
        unscheduleUpdate();
        // From a copy: the callback may replace itself or remove this player.
        const std::function<void()> callback = _completionCallback;
        if (callback)
            callback();
        return;
    }
    // Time does not pass for a hidden player.
    if (!nodeTreeVisible(this))
        return;
    // The clock works on a copy of the two members, and both are written back even when playback
    // ends in this call.
    AnimationFrameClock clock{_currentFrameIndex, _timeAccumulator};
    const bool ended = advanceAnimationFrameClock(clock, static_cast<uint64_t>(_frames.size()), _activeRangeStart,
                                                  _activeRangeEnd, _loop, dt, _playbackSpeed, _frameRate);
    // Updates often come faster than frames; comparing the index spares the sprite a new layout
    // when no step was taken.
    const bool moved = clock.frameIndex != _currentFrameIndex;
    _currentFrameIndex = clock.frameIndex;
    _timeAccumulator = clock.timeAccumulator;
    if (moved)
        showFrame(_currentFrameIndex);
    if (!ended)
        return;
    // The player is marked as stopped and unscheduled before the callback runs, so a callback that
    // resumes it is not undone afterwards. Nothing touches the members after the call, since the
    // player may be gone by then.
    _stopped = true;
    unscheduleUpdate();
    // Still set when a finished player is resumed without setLoop(); it then stops again without a
    // second callback.
    if (_completionFired)
        return;
    _completionFired = true;
    const std::function<void()> callback = _completionCallback;
    if (callback)
        callback();
}

} // namespace qarn::animation
