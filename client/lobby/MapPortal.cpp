/*
 * Builds tappable portal nodes from a JSON layout and reports taps on them. The text from
 * readConfig is handed to populate, which picks the entries of one scene, creates a node for each
 * and places it in the parent's y-up coordinates. initPortal lays out the animation and label
 * around the node's origin, derives the tap rectangle from what they cover, and registers the
 * touch listener last. A touch claimed by touchBegan leaves its start point for touchEnded, which
 * decides whether it was a tap.
 */
#include "lobby/MapPortal.h"

#include <algorithm>

#include "2d/CCSprite.h"
#include "animation/BinAnimationPlayer.h"
#include "assets/BootstrapAssetManager.h"
#include "assets/BootstrapResources.h"
#include "assets/JsonMembers.h"
#include "assets/JsonText.h"
#include "assets/MaterializedAsset.h"
#include "assets/RemoteAssetManager.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerTouch.h"
#include "base/CCTouch.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "renderer/CCTexture2D.h"
#include "ui/GameNotification.h"

namespace qarn::ui {

namespace {

// Tries the preloaded animation first, then the remote assets, then the bootstrap ones, so a path
// the remote manager cannot supply can still be shown. Null when all of them fail.
animation::BinAnimationPlayer* animationFor(const std::string& path)
{
    if (auto* cached = animation::BinAnimationPlayer::createPreloadedByLogicalPath(path))
        return cached;
    assets::MaterializedAsset asset;
    std::string error;
    if (!assets::RemoteAssetManager::instance().materializeByLogicalPath(path, &asset, &error) &&
        !assets::BootstrapAssetManager::instance().materializeByLogicalPath(path, &asset, &error))
        return nullptr;
    return animation::BinAnimationPlayer::create(asset, &error);
}

bool inBoxRange(float side) { return side >= MapPortal::kMinBox && side <= MapPortal::kMaxBox; }

float numberMember(const rapidjson::Value& object, const char* key, float fallback)
{
    return static_cast<float>(json::getDouble(object, key, fallback));
}

} // namespace

std::string MapPortal::readConfig()
{
    std::string text;
    std::string error;
    if (!assets::BootstrapResources::instance().readString(kConfigName, &text, &error))
        return {};
    return text;
}

int MapPortal::populate(cocos2d::Node* parent, const cocos2d::Rect& mapBounds, const std::string& sceneName,
                        const std::string& layoutText, const ActionHandler& handler, const TextureLoader& loader)
{
    if (!parent)
        return 0;
    rapidjson::Document document;
    if (!json::parseText(layoutText, &document) || !document.IsObject())
        return 0;
    const rapidjson::Value* portals = json::findArray(document, "portals");
    if (!portals)
        return 0;
    int placed = 0;
    for (const rapidjson::Value& entry : portals->GetArray()) {
        if (!entry.IsObject() || json::getString(entry, "scene") != sceneName)
            continue;
        // Only the JSON boolean false turns a portal off.
        if (!json::getBool(entry, "enabled", true))
            continue;
        // An entry that cannot be built is skipped without stopping the rest, so the returned
        // count may be lower than the number of entries for the scene.
        MapPortal* portal = create(entry, handler, loader);
        if (!portal)
            continue;
        const float x = numberMember(entry, "x", 0.f);
        const float y = numberMember(entry, "y", 0.f);
        // Same y flip as MapLayout::sprite but without the half-size terms, because the portal's
        // origin is its foot. With bounds starting at (10, 20) and 500 high, a portal at (110, 70)
        // stands at (100, 450).
        portal->setPosition(x - mapBounds.getMinX(), mapBounds.size.height - (y - mapBounds.getMinY()));
        parent->addChild(portal, kZOrder);
        ++placed;
    }
    return placed;
}

MapPortal* MapPortal::create(const rapidjson::Value& portal, ActionHandler handler, TextureLoader loader)
{
    auto* node = new (std::nothrow) MapPortal();
    return cocos2d::detail::finishCreate(node, node && node->initPortal(portal, std::move(handler), std::move(loader)));
}

bool MapPortal::initPortal(const rapidjson::Value& portal, ActionHandler handler, TextureLoader loader)
{
    if (!Node::init())
        return false;
    _action = json::getString(portal, "action");
    // The action is all that a tap hands over, so an entry without one is refused before any asset
    // is loaded.
    if (_action.empty())
        return false;
    setName(json::getString(portal, "id"));
    const float width = numberMember(portal, "width", kDefaultWidth);
    const float height = numberMember(portal, "height", kDefaultHeight);
    if (!inBoxRange(width) || !inBoxRange(height))
        return false;
    animation::BinAnimationPlayer* player =
        animationFor("/assets/ani/" + json::getString(portal, "animation") + ".bin");
    if (!player)
        return false;
    player->setDisplaySize(cocos2d::Size(width, height));
    player->setFitVisibleBounds(true);
    // What is drawn stands with its bottom centre on the portal's origin.
    const cocos2d::Vec2 foot = player->getVisibleBoundsAnchorPosition(cocos2d::Vec2(0.5f, 0.f));
    player->setPosition(-foot);
    const cocos2d::Vec2 low = player->getVisibleBoundsAnchorPosition(cocos2d::Vec2::ZERO) - foot;
    const cocos2d::Vec2 high = player->getVisibleBoundsAnchorPosition(cocos2d::Vec2::ONE) - foot;
    // Subtracting the foot moves the corners into the portal's own space. If the foot is (70, 10)
    // and the corners are (20, 10) and (120, 90), the rectangle starts at (-50, 0) and measures
    // 100 by 80.
    _hitRect = cocos2d::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
    player->setLoop(true);
    player->setName(kAnimationName);
    addChild(player);

    const std::string labelPath = "/assets/homeMaps/" + json::getString(portal, "label") + ".bin";
    std::string error;
    cocos2d::Texture2D* texture = loader ? loader(labelPath) : _textures.loadOrGet(labelPath, "main", &error);
    // The label is optional: without a texture the portal still works, and its tap area is the
    // animation alone.
    if (cocos2d::Sprite* label = texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr) {
        const float labelWidth = numberMember(portal, "labelWidth", kDefaultLabelWidth);
        // The guard avoids dividing by zero. One factor scales both sides, so a 360-wide image
        // with labelWidth 180 is halved in height too.
        if (label->getContentSize().width > 0)
            label->setScale(labelWidth / label->getContentSize().width);
        label->setPosition(0.f, numberMember(portal, "labelY", kDefaultLabelY));
        label->setName(kLabelName);
        addChild(label, 2);
        // The tap area covers the label as well; a label lower than the animation's top keeps
        // the whole animation tappable.
        const cocos2d::Rect box = label->getBoundingBox();
        // The box already includes the label's scale and position, so it must be read after both
        // are set. An animation area of 100 by 80 from (-50, 0) and a label spanning -90 to 90
        // across and 110 to 150 up give 180 by 150 from (-90, 0), the gap between them included.
        const float left = std::min(_hitRect.getMinX(), box.getMinX());
        const float right = std::max(_hitRect.getMaxX(), box.getMaxX());
        const float bottom = _hitRect.getMinY();
        const float top = std::max(_hitRect.getMaxY(), box.getMaxY());
        _hitRect = cocos2d::Rect(left, bottom, right - left, std::max(0.f, top - bottom));
    }

    _handler = std::move(handler);
    auto* listener = cocos2d::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](cocos2d::Touch* touch, cocos2d::Event*) {
        return touchBegan(touch->getLocation());
    };
    listener->onTouchEnded = [this](cocos2d::Touch* touch, cocos2d::Event*) { touchEnded(touch->getLocation()); };
    // Scene-graph priority offers the touch to nodes drawn on top first and ties the listener,
    // whose callbacks hold a bare this, to the portal's lifetime.
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

// Converting at call time follows any scrolling or scaling of the map. Only the portal's own
// visible flag is checked, not that of its ancestors.
bool MapPortal::containsScreenPoint(const cocos2d::Vec2& screenPoint) const
{
    if (!isVisible())
        return false;
    return _hitRect.containsPoint(convertToNodeSpace(screenPoint));
}

bool MapPortal::touchBegan(const cocos2d::Vec2& location)
{
    if (!containsScreenPoint(location))
        return false;
    _touchStart = location;
    return true;
}

void MapPortal::touchEnded(const cocos2d::Vec2& location)
{
    // Only the end points count, not the path between them. From (100, 100), a release at (106,
    // 108) is 10 away and passes, while (109, 112) is 15 away and does not. The area is tested
    // again because the portal may have moved or been hidden meanwhile.
    if (location.distance(_touchStart) > kTapSlop || !containsScreenPoint(location))
        return;
    audio::AudioService::instance().playUiClick();
    if (_handler)
        _handler(_action);
    else
        GameNotification::show(this, localization::localVi[localization::vi::kFeatureInProgress]);
}

} // namespace qarn::ui
