#pragma once
// A portal standing on the lobby map: a looping sprite-sheet animation with an optional name
// image above it, placed from the layout file "config/map-portals.json" of the bootstrap archive.
// A tap that begins and ends on it (at most 12 units apart) hands its action to the scene's
// handler. Game thread only.
#include <functional>
#include <string>

#include <rapidjson/document.h>

#include "2d/CCNode.h"
#include "core/TextureRegistry.h"
#include "math/CCGeometry.h"

namespace cocos2d {
class Texture2D;
}

namespace qarn::ui {

class MapPortal : public cocos2d::Node {
public:
    using ActionHandler = std::function<void(const std::string& action)>;
    // Empty: the portal's own registry (shipped store, then the downloaded one).
    using TextureLoader = std::function<cocos2d::Texture2D*(const std::string& logicalPath)>;

    static constexpr const char* kConfigName = "config/map-portals.json";
    static constexpr const char* kLobbySceneName = "lobby";
    static constexpr const char* kAnimationName = "portal-animation";
    static constexpr const char* kLabelName = "portal-label";
    static constexpr int kZOrder = 7;
    static constexpr float kDefaultWidth = 170.f;
    static constexpr float kDefaultHeight = 160.f;
    static constexpr float kMinBox = 1.f;
    static constexpr float kMaxBox = 1024.f;
    static constexpr float kDefaultLabelWidth = 180.f;
    static constexpr float kDefaultLabelY = 130.f;
    // The farthest a touch may move between began and ended and still be a tap.
    static constexpr float kTapSlop = 12.f;

    // The layout file's text, or empty when it cannot be read.
    static std::string readConfig();
    // Creates and places the portals of one scene on the parent; how many were placed.
    static int populate(cocos2d::Node* parent, const cocos2d::Rect& mapBounds, const std::string& sceneName,
                        const std::string& layoutText, const ActionHandler& handler, const TextureLoader& loader);
    // Null when the portal object leaves the portal out.
    static MapPortal* create(const rapidjson::Value& portal, ActionHandler handler, TextureLoader loader);
    bool initPortal(const rapidjson::Value& portal, ActionHandler handler, TextureLoader loader);

    bool containsScreenPoint(const cocos2d::Vec2& screenPoint) const;
    const cocos2d::Rect& hitRect() const { return _hitRect; }
    const std::string& action() const { return _action; }

protected:
    MapPortal() = default;

private:
    bool touchBegan(const cocos2d::Vec2& location);
    void touchEnded(const cocos2d::Vec2& location);

    memory::TextureRegistry _textures;
    cocos2d::Vec2 _touchStart;
    cocos2d::Rect _hitRect;
    std::string _action;
    ActionHandler _handler;
};

} // namespace qarn::ui
