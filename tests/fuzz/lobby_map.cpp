// Arbitrary bytes as the lobby map document: a document is taken whole or not at all, and what
// is taken keeps every bound the map builder relies on.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "lobby/MapLayout.h"

using qarn::lobby::MapLayout;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MapLayout layout;
    layout.pieces.push_back({"kept.png", 1.f, 2.f, 1.f, 0.f, false});
    if (!layout.parse(std::string(reinterpret_cast<const char*>(data), size))) {
        if (layout.pieces.size() != 1 || layout.pieces[0].frame != "kept.png" || !layout.walkZones.empty())
            std::abort(); // a refused document changes nothing
        return 0;
    }
    if (layout.pieces.empty() || layout.pieces.size() > MapLayout::kMaxPieces)
        std::abort();
    for (const auto& piece : layout.pieces) {
        if (!std::isfinite(piece.x) || !std::isfinite(piece.y) || !std::isfinite(piece.rotation) ||
            std::fabs(piece.x) > MapLayout::kCoordinateLimit || std::fabs(piece.y) > MapLayout::kCoordinateLimit ||
            piece.scale < MapLayout::kMinScale || piece.scale > MapLayout::kMaxScale)
            std::abort();
    }
    for (const auto& zone : layout.walkZones)
        for (const auto& point : zone)
            if (!std::isfinite(point.x) || !std::isfinite(point.y))
                std::abort();
    return 0;
}
