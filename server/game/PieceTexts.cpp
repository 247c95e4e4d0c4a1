/*
 * Keeps finished piece texts in memory under one lock, and hands one back when the caller's inputs
 * match byte for byte. A returned text is shared, so it outlives a later replacement or clearing.
 */
#include "game/PieceTexts.h"

namespace qarn::server {

std::shared_ptr<const std::string> PieceTexts::find(Kind kind, int64_t id, const std::string& inputs) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    const auto it = _byPiece.find(keyOf(kind, id));
    if (it == _byPiece.end() || it->second.inputs != inputs)
        return nullptr;
    _found.fetch_add(1, std::memory_order_relaxed);
    return it->second.text;
}

void PieceTexts::keep(Kind kind, int64_t id, std::string inputs, std::string text)
{
    const size_t bytes = inputs.size() + text.size();
    const uint64_t key = keyOf(kind, id);
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _byPiece.find(key);
    if (it != _byPiece.end()) {
        _bytes -= it->second.inputs.size() + it->second.text->size();
        _byPiece.erase(it);
    }
    // The replaced entry has already been taken off _bytes, so making one piece's text again
    // counts its size once.
    if (_bytes + bytes > _keptBytes) {
        _byPiece.clear();
        _bytes = 0;
    }
    _byPiece.emplace(key, Kept{std::move(inputs), std::make_shared<const std::string>(std::move(text))});
    _bytes += bytes;
}

} // namespace qarn::server
