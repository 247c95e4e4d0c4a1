#pragma once
// The lobby's head-up display, built in one pass under one root node of the lobby scene: the
// player card, the resource pills, the world-announcement bar, the chat preview panel and the four
// feature rails (top row, left column, the collapsible scrolling right rail, bottom row). Every
// feature icon goes through one gate and reports a key that may open to the lobby's launcher. The
// HUD is rebuilt from scratch when the avatar, rig, gender or VIP level changes; other values are
// rewritten in place. Game thread only.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "base/ccTypes.h"
#include "lobby/hud/ActionBadge.h"
#include "lobby/hud/HudBadges.h"
#include "lobby/hud/HudFeatures.h"
#include "lobby/hud/HudLayout.h"
#include "math/CCGeometry.h"

namespace cocos2d {
class DrawNode;
class Label;
class MenuItemSprite;
class Node;
class ProgressTimer;
class Sprite;
namespace ui {
class ScrollView;
class Widget;
} // namespace ui
} // namespace cocos2d

namespace qarn::network {
struct CharacterProfile;
}

namespace qarn::memory {
class TextureRegistry;
}

namespace qarn::ui {
class UiActionScope;
}

namespace qarn::lobby {

enum class HudResource { Stamina, Will };

// What a committed profile change asks of the lobby.
struct ProfileChange {
    bool hudRebuild = false; // avatar, rig, gender or VIP level
    bool hudValues = false; // level, experience, power, resources
    bool characterRebuild = false; // rig or gender
};
ProfileChange classifyProfileChange(const network::CharacterProfile& before, const network::CharacterProfile& after);

// A rounded bar of that size centred on (0, 0).
cocos2d::DrawNode* createCapsule(float width, float height, const cocos2d::Color4F& fill,
                                 const cocos2d::Color4F& border, float borderWidth);

// The world-announcement bar as the HUD builds it, added to `parent` at the layout's marquee
// place and hidden until the scroller shows it: its root, the label inside its clipping panel and
// that panel's width. Pictures that do not load are left out.
struct MarqueeBar {
    cocos2d::Node* root = nullptr;
    cocos2d::Label* label = nullptr;
    float clipWidth = 0.f;
};
MarqueeBar addMarqueeBar(cocos2d::Node* parent, const HudLayout& layout, const HudTextureLoader& load);

class LobbyHud {
public:
    static constexpr int kZOrder = 20;
    static constexpr const char* kRootName = "lobby-hud";
    static constexpr const char* kCardName = "lobby-profile-hud";
    static constexpr const char* kRightRailScrollName = "__lobby_right_action_scroll__";
    static constexpr const char* kToggleRailAction = "lobby.toggle-right-action-rail";
    static constexpr const char* kWelcomeText = "Chào mừng bạn đến với Mirelune!";
    static constexpr const char* kResourceValueName = "resource-value";

    struct Options {
        cocos2d::Node* parent = nullptr; // the lobby scene
        std::function<network::CharacterProfile*()> profile;
        std::function<cocos2d::Rect()> safeRect; // empty: the viewport's safe rectangle
        HudTextureLoader loadTexture; // empty: the shipped store, then the downloaded one
        ui::UiActionScope* actionScope = nullptr; // empty: the parent's
        // A tapped feature that passed the gate; true when a launcher opened it.
        std::function<bool(const std::string& key)> launchFeature;
        std::function<void()> openProfile;
        std::function<void()> openChat;
        std::function<void(HudResource)> resourceTapped;
        // The welcome line, once per HUD owner (not per rebuild).
        std::function<void(const std::string& text)> queueWorldAnnouncement;
        // After every build: the scene lays out its chat preview and starts the marquee.
        std::function<void(LobbyHud&)> built;
        HudBadges::Sources badges; // its profile defaults to the one above
    };

    explicit LobbyHud(Options options);
    ~LobbyHud();
    LobbyHud(const LobbyHud&) = delete;
    LobbyHud& operator=(const LobbyHud&) = delete;

    // Builds, or removes the old HUD and builds anew (the rail comes back expanded).
    void build();
    // The same under another parent, for a host that remakes the node the HUD hangs on.
    void buildInto(cocos2d::Node* parent);
    // Rebuilds or rewrites what the change asks for.
    void applyProfileChange(const network::CharacterProfile& before);
    void refreshHudProfileValues();
    void refreshResourceValues();
    void toggleRightActionRail();
    // The gate of every feature icon, after the click sound.
    void tapFeature(const HudFeatureSlot& slot);

    HudBadges& badges() { return *_badges; }
    const std::shared_ptr<HudBadges>& sharedBadges() const { return _badges; }
    const HudLayout& layout() const { return _layout; }

    cocos2d::Node* root() const { return _root; }
    cocos2d::Label* levelLabel() const { return _levelLabel; }
    cocos2d::ProgressTimer* experienceFill() const { return _expFill; }
    cocos2d::Label* experienceLabel() const { return _expLabel; }
    // The digit strip, or the label that stands in for it.
    cocos2d::Node* powerNode() const;
    cocos2d::Node* marqueeRoot() const { return _marqueeRoot; }
    cocos2d::Label* marqueeLabel() const { return _marqueeLabel; }
    float marqueeClipWidth() const { return _marqueeClipWidth; }
    bool marqueePlaying() const { return _marqueePlaying; }
    void setMarqueePlaying(bool playing) { _marqueePlaying = playing; }
    bool welcomeQueued() const { return _welcomeQueued; }
    cocos2d::Node* chatPreviewClip() const { return _chatClip; }
    const std::array<cocos2d::Label*, 4>& chatPreviewLabels() const { return _chatLabels; }
    cocos2d::Sprite* rightRailBackground() const { return _railBackground; }
    cocos2d::Node* rightRailContent() const { return _railContent; }
    cocos2d::MenuItemSprite* rightRailToggle() const { return _railToggle; }
    bool rightRailExpanded() const { return _railExpanded; }
    // An icon by region and key, or null when it was left out.
    cocos2d::Node* icon(HudRegion region, const std::string& key) const;

private:
    ui::UiActionScope* actionScope() const;
    cocos2d::Texture2D* texture(const std::string& path);
    cocos2d::Sprite* sprite(const std::string& path);
    cocos2d::Rect safeRect() const;
    network::CharacterProfile* profile() const;

    void clear();
    void buildCard(const network::CharacterProfile& p);
    void buildResources(const network::CharacterProfile& p);
    void buildTopRail(const network::CharacterProfile& p, HudBadges::Targets* targets);
    void buildMarquee();
    void buildLeftRail(const network::CharacterProfile& p, HudBadges::Targets* targets);
    void buildRightRail(HudBadges::Targets* targets);
    void buildBottomRow(HudBadges::Targets* targets);
    void buildChat();

    cocos2d::Node* addResource(cocos2d::Node* parent, const std::string& iconPath, const std::string& text,
                               const cocos2d::Vec2& position, float width);
    cocos2d::MenuItemSprite* addActionIcon(cocos2d::Node* parent, const std::string& path,
                                           const cocos2d::Vec2& position, float size, const std::string& title,
                                           const std::string& actionId, bool withBadge, bool largeBadge);
    cocos2d::ui::Widget* addScrollableActionIcon(cocos2d::Node* parent, const std::string& path,
                                                 const cocos2d::Vec2& position, float size, const std::string& title,
                                                 std::function<void()> onTap, bool largeBadge);
    cocos2d::MenuItemSprite* addFeatureIcon(HudRegion region, const HudFeatureSlot& slot, const cocos2d::Vec2& at,
                                            float size, bool largeBadge);
    void setPowerText(const std::string& text);

    Options _options;
    std::unique_ptr<memory::TextureRegistry> _textures;
    std::shared_ptr<HudBadges> _badges;
    HudLayout _layout;

    cocos2d::Node* _root = nullptr; // retained
    cocos2d::Label* _levelLabel = nullptr;
    cocos2d::ProgressTimer* _expFill = nullptr;
    cocos2d::Label* _expLabel = nullptr;
    cocos2d::Node* _powerNumber = nullptr;
    cocos2d::Label* _powerLabel = nullptr;
    cocos2d::Node* _marqueeRoot = nullptr;
    cocos2d::Label* _marqueeLabel = nullptr;
    float _marqueeClipWidth = 0.f;
    bool _marqueePlaying = false;
    bool _welcomeQueued = false;
    cocos2d::Node* _chatClip = nullptr;
    std::array<cocos2d::Label*, 4> _chatLabels{};
    cocos2d::Sprite* _railBackground = nullptr;
    cocos2d::Node* _railContent = nullptr;
    cocos2d::MenuItemSprite* _railToggle = nullptr;
    bool _railExpanded = true;
};

} // namespace qarn::lobby
