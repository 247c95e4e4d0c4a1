#pragma once
// The texts of the costly pieces of the character object (pets, and the bag's equipment and
// treasures with their stat lines, enchant tables and sockets), each kept with everything it was made
// from. A write's answer holds the whole character, so without them every answer made every piece's
// text again, however few of them had changed. Shared by the gateway's threads.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace qarn::server {

class PieceTexts {
public:
    // Past this many bytes of text all are let go, and the next answers make them again.
    static constexpr size_t kKeptBytes = size_t{96} << 20;

    PieceTexts()
        : PieceTexts(kKeptBytes)
    {
    }
    explicit PieceTexts(size_t keptBytes)
        : _keptBytes(keptBytes)
    {
    }

    enum class Kind { Item, Pet };

    // The text last made for the item or pet from exactly `inputs`; null when there is none.
    std::shared_ptr<const std::string> find(Kind kind, int64_t id, const std::string& inputs) const;
    void keep(Kind kind, int64_t id, std::string inputs, std::string text);
    // Texts found so far.
    uint64_t found() const { return _found.load(std::memory_order_relaxed); }

private:
    struct Kept {
        std::string inputs;
        std::shared_ptr<const std::string> text;
    };
    const size_t _keptBytes;
    mutable std::mutex _mutex;
    static uint64_t keyOf(Kind kind, int64_t id) { return static_cast<uint64_t>(id) * 2 + (kind == Kind::Pet); }
    std::unordered_map<uint64_t, Kept> _byPiece;
    size_t _bytes = 0;
    mutable std::atomic<uint64_t> _found{0};
};

} // namespace qarn::server
