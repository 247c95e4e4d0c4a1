#pragma once
// The arena podium on the lobby map: three monuments (rank 1 in the middle and raised), each a base,
// a male or female statue, a plate with the podium title, and the leader's name and clan. The
// layout comes from "config/lobby-monuments.json" of the bootstrap archive; the leaders from the
// server through the lobby. A tap on a statue (began and ended on it, at most 12 units apart)
// opens that leader's preview from level 12 on. Game thread only.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "2d/CCNode.h"
#include "base/ccTypes.h"
#include "core/TextureRegistry.h"
#include "math/CCGeometry.h"
#include "network/ArenaRecords.h"

namespace cocos2d {
class Label;
class Sprite;
class Texture2D;
} // namespace cocos2d

namespace qarn::ui {

class ArenaMonumentGroup : public cocos2d::Node {
public:
    // Empty: the group's own registry (shipped store, then the downloaded one).
    using TextureLoader = std::function<cocos2d::Texture2D*(const std::string& logicalPath)>;

    static constexpr const char* kConfigName = "config/lobby-monuments.json";
    static constexpr const char* kNodeName = "lobby-arena-monuments";
    static constexpr const char* kRankNodePrefix = "arena-monument-rank-";
    static constexpr const char* kPreviewName = "arena-monument-preview";
    static constexpr const char* kLoadingText = "Đang tải...";
    static constexpr const char* kNoLeaderText = "Chưa có hạng";
    static constexpr const char* kNoClanText = "Không";
    static constexpr int kZOrder = 4;
    static constexpr int kPreviewZOrder = 300;
    static constexpr int kPreviewLevel = 12;
    static constexpr float kTapSlop = 12.f;

    // The layout file's text, or empty when it cannot be read.
    static std::string readConfig();
    // Null when the layout text is not a JSON object.
    static ArenaMonumentGroup* create(const std::string& layoutText, const cocos2d::Rect& mapBounds,
                                      TextureLoader loader);
    bool initialize(const std::string& layoutText, const cocos2d::Rect& mapBounds, TextureLoader loader);

    // The three rank nodes again, from the layout and the leaders.
    void rebuild();
    cocos2d::Sprite* image(cocos2d::Node* parent, const std::string& nameOrPath, int z, float width,
                           const cocos2d::Vec2& position);
    cocos2d::Label* label(cocos2d::Node* parent, const std::string& text, float fontSize,
                          const cocos2d::Color4B& colour, const std::string& name, float y);

    // A number of the layout, `fallback` when missing or not a number; element `index` of a
    // three-number array, `fallback` when the array is not exactly three long or the element is not
    // a number.
    float number(const char* key, float fallback) const;
    float offset(const char* key, size_t index, float fallback) const;

    bool containsScreenPoint(const cocos2d::Vec2& screenPoint) const;
    void setPlayers(const std::vector<network::ArenaPlayer>& players);
    // Ends the loading state without leaders; later failures keep what is shown.
    void setUnavailable();

    bool loading() const { return _loading; }
    const std::vector<network::ArenaPlayer>& players() const { return _players; }
    // The tap areas of ranks 1, 2, 3 in the group's node space.
    const std::array<cocos2d::Rect, 3>& hitRects() const { return _hitRects; }

protected:
    ArenaMonumentGroup() = default;

private:
    bool touchBegan(const cocos2d::Vec2& location);
    void touchEnded(const cocos2d::Vec2& location);
    // The rank whose tap area holds the node-space point, or 0.
    int rankAt(const cocos2d::Vec2& nodePoint) const;

    rapidjson::Document _config;
    TextureLoader _textureLoader;
    memory::TextureRegistry _textures;
    std::vector<network::ArenaPlayer> _players;
    std::array<cocos2d::Rect, 3> _hitRects{};
    cocos2d::Vec2 _touchStart;
    bool _loading = true;
};

} // namespace qarn::ui
