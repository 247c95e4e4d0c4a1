#pragma once
// The lobby map document: sprite pieces of the two lobby atlases placed in map coordinates (x to
// the right, y downwards, frames measured by their trimmed atlas rectangle) and the walk zones.
#include <array>
#include <string>
#include <vector>

#include "math/CCGeometry.h"

namespace cocos2d {
class Sprite;
class SpriteFrame;
} // namespace cocos2d

namespace qarn::lobby {

class MapLayout {
public:
    static constexpr const char* kCoordinateSystem = "trimmed-top-left";
    static constexpr size_t kMaxPieces = 256;
    static constexpr float kMinScale = 0.1f;
    static constexpr float kMaxScale = 4.0f;
    static constexpr float kCoordinateLimit = 100000.0f;

    struct Piece {
        std::string frame;
        float x = 0.f;
        float y = 0.f;
        float scale = 1.f;
        float rotation = 0.f; // degrees, clockwise
        bool foreground = false;
    };
    using Zone = std::array<cocos2d::Vec2, 4>;

    std::vector<Piece> pieces;
    std::vector<Zone> walkZones;

    // Replaces pieces and zones only when the whole document is valid.
    bool parse(const std::string& text);
    // The first file, by name, of the downloaded asset that starts with "{"; empty otherwise.
    static std::string readRemote(const std::string& logicalPath);
    // Union of every piece's bounds; false when a frame is not in the sprite-frame cache or the
    // union is empty.
    bool bounds(cocos2d::Rect* out) const;
    static cocos2d::Rect pieceBounds(const Piece& piece, const cocos2d::SpriteFrame& frame);
    // A sprite of the piece's frame rectangle (trim offset dropped), scaled and rotated, placed in a
    // layer whose origin is the bottom-left corner of `mapBounds`; null when the frame is missing.
    static cocos2d::Sprite* sprite(const Piece& piece, const cocos2d::Rect& mapBounds);
};

} // namespace qarn::lobby
