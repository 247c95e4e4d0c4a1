/*
 * Turns the lobby map's JSON into checked pieces and zones, and works out where each piece is
 * drawn. Text from readRemote goes to parse, which fills the two public vectors; bounds then
 * measures the whole map, and sprite uses that rectangle to turn y-down map coordinates into y-up
 * node positions. Both bounds and sprite look frames up by name in the shared sprite-frame cache,
 * so the atlases must be loaded first. pieceBounds and sprite must keep agreeing that a piece
 * turns about the centre of its scaled frame.
 */
#include "lobby/MapLayout.h"

#include <rapidjson/document.h>

#include <cmath>

#include "2d/CCSprite.h"
#include "2d/CCSpriteFrame.h"
#include "2d/CCSpriteFrameCache.h"
#include "assets/JsonMembers.h"
#include "assets/JsonText.h"
#include "assets/MaterializedAsset.h"
#include "assets/RemoteAssetManager.h"
#include "base/CCPlatformMacros.h"

namespace qarn::lobby {

namespace {

// Present, a JSON number, and as a 32-bit float finite and below the coordinate limit. The value is
// written before the range test, as callers may want to report it.
bool numeric(const rapidjson::Value& object, const char* key, float* out)
{
    double value = 0.0;
    if (!json::readDouble(object, key, &value))
        return false;
    *out = static_cast<float>(value);
    // Testing the float rather than the double catches rounding: 99999.999 becomes 100000 as a
    // float and is refused.
    return std::isfinite(*out) && std::fabs(*out) < MapLayout::kCoordinateLimit;
}

// The text up to its first zero byte, as the map reader has always taken frame and layer names.
std::string cText(const rapidjson::Value* stringValue) { return stringValue ? stringValue->GetString() : ""; }

bool readPiece(const rapidjson::Value& value, MapLayout::Piece* out)
{
    if (!value.IsObject())
        return false;
    const rapidjson::Value* frame = json::findString(value, "frame");
    if (!frame)
        return false;
    MapLayout::Piece piece;
    piece.frame = cText(frame);
    if (!numeric(value, "x", &piece.x) || !numeric(value, "y", &piece.y))
        return false;
    // An absent scale or rotation keeps its default, but one that is present and unusable rejects
    // the piece instead of falling back.
    if (json::findMember(value, "scale") && !numeric(value, "scale", &piece.scale))
        return false;
    if (json::findMember(value, "rotation") && !numeric(value, "rotation", &piece.rotation))
        return false;
    // Both ends are allowed, and as floats are compared, a 0.1 in the text equals kMinScale. Zero
    // and negative scales pass numeric and are stopped here.
    if (!(piece.scale >= MapLayout::kMinScale && piece.scale <= MapLayout::kMaxScale))
        return false;
    piece.foreground = cText(json::findString(value, "layer")) == "foreground";
    *out = std::move(piece);
    return true;
}

bool readZone(const rapidjson::Value& value, MapLayout::Zone* out)
{
    if (!value.IsObject())
        return false;
    const rapidjson::Value* points = json::findArray(value, "points");
    if (!points || points->Size() != 4)
        return false;
    for (rapidjson::SizeType i = 0; i < 4; ++i) {
        const auto& point = (*points)[i];
        if (!point.IsObject() || !numeric(point, "x", &(*out)[i].x) || !numeric(point, "y", &(*out)[i].y))
            return false;
    }
    return true;
}

} // namespace

bool MapLayout::parse(const std::string& text)
{
    rapidjson::Document doc;
    if (!json::parseText(text, &doc) || !doc.IsObject())
        return false;
    const rapidjson::Value* piecesArray = json::findArray(doc, "pieces");
    if (!piecesArray)
        return false;
    const rapidjson::Value* system = json::findString(doc, "coordinateSystem");
    if (!system || cText(system) != kCoordinateSystem)
        return false;
    std::vector<Piece> readPieces;
    for (const auto& value : piecesArray->GetArray()) {
        Piece piece;
        if (!readPiece(value, &piece))
            return false;
        readPieces.push_back(std::move(piece));
        // Tested after the push, so 256 pieces pass and the 257th rejects the document.
        if (readPieces.size() > kMaxPieces)
            return false;
    }
    if (readPieces.empty())
        return false;
    std::vector<Zone> readZones;
    if (const rapidjson::Value* zones = json::findArray(doc, "walkZones")) {
        for (const auto& value : zones->GetArray()) {
            Zone zone;
            if (!readZone(value, &zone))
                return false;
            readZones.push_back(zone);
        }
    }
    pieces = std::move(readPieces);
    walkZones = std::move(readZones);
    return true;
}

// An empty result stands both for a failed lookup and for an asset without such a file. The brace
// must be the very first byte, so leading white space rules a file out.
std::string MapLayout::readRemote(const std::string& logicalPath)
{
    assets::MaterializedAsset asset;
    std::string error;
    if (!assets::RemoteAssetManager::instance().materializeByLogicalPath(logicalPath, &asset, &error))
        return {};
    // `files` is ordered by name, byte-wise.
    for (const auto& [name, file] : asset.files)
        if (!file.bytes.empty() && file.bytes.front() == '{')
            return std::string(file.bytes.begin(), file.bytes.end());
    return {};
}

// Axis-aligned box, in map coordinates, of the scaled frame turned about its centre. A 100 by 50
// frame at (0, 0), scale 1, turned 90 degrees gives a 50 by 100 box at (25, -25); the centre stays
// at (50, 25).
cocos2d::Rect MapLayout::pieceBounds(const Piece& piece, const cocos2d::SpriteFrame& frame)
{
    const float w = frame.getRect().size.width;
    const float h = frame.getRect().size.height;
    const float s = piece.scale;
    const float r = CC_DEGREES_TO_RADIANS(piece.rotation);
    const float c = std::fabs(std::cos(r));
    const float n = std::fabs(std::sin(r));
    const float width = c * w * s + n * h * s;
    const float height = n * w * s + c * h * s;
    return {piece.x + w * s / 2 - width / 2, piece.y + h * s / 2 - height / 2, width, height};
}

bool MapLayout::bounds(cocos2d::Rect* out) const
{
    if (!out || pieces.empty())
        return false;
    auto* cache = cocos2d::SpriteFrameCache::getInstance();
    cocos2d::Rect all;
    for (size_t i = 0; i < pieces.size(); ++i) {
        cocos2d::SpriteFrame* frame = cache->getSpriteFrameByName(pieces[i].frame);
        if (!frame)
            return false;
        const cocos2d::Rect one = pieceBounds(pieces[i], *frame);
        // The first box seeds the union, since a default Rect at (0, 0) would stretch the result
        // to the map's origin.
        all = i == 0 ? one : all.unionWithRect(one);
    }
    if (!(all.size.width > 0 && all.size.height > 0))
        return false;
    *out = all;
    return true;
}

cocos2d::Sprite* MapLayout::sprite(const Piece& piece, const cocos2d::Rect& mapBounds)
{
    cocos2d::SpriteFrame* frame = cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(piece.frame);
    if (!frame)
        return nullptr;
    const cocos2d::Rect& rect = frame->getRect();
    // Zero offset and the trimmed size as full size put the sprite's centre at the centre of the
    // drawn rectangle, which the position below relies on.
    cocos2d::SpriteFrame* exact = cocos2d::SpriteFrame::createWithTexture(frame->getTexture(), rect, frame->isRotated(),
                                                                          cocos2d::Vec2::ZERO, rect.size);
    cocos2d::Sprite* sprite = exact ? cocos2d::Sprite::createWithSpriteFrame(exact) : nullptr;
    if (!sprite)
        return nullptr;
    const float w = rect.size.width;
    const float h = rect.size.height;
    const float s = piece.scale;
    sprite->setScale(s);
    sprite->setRotation(piece.rotation);
    // This is the sprite's centre, with y flipped. With bounds starting at (10, 20) and 500 high,
    // a 40 by 30 frame at (110, 70), scale 2, lands at x = 110 - 10 + 40 = 140 and y = 500 - 50 -
    // 30 = 420.
    sprite->setPosition(piece.x - mapBounds.getMinX() + w * s / 2,
                        mapBounds.size.height - (piece.y - mapBounds.getMinY()) - h * s / 2);
    return sprite;
}

} // namespace qarn::lobby
