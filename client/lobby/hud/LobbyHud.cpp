/*
 * Builds the lobby HUD as one node tree under the parent given in the options and keeps its values
 * in step with the character profile. build() tears the old tree down, computes the layout,
 * creates the parts from it and then hands the collected badge targets to the badge object. Later
 * changes arrive through applyProfileChange, which either rebuilds the tree or only rewrites texts
 * and the experience bar. Member pointers into the tree are borrowed, valid from one build to the
 * next clear(), and null where an asset or label could not be made.
 */
#include "lobby/hud/LobbyHud.h"

#include <algorithm>
#include <cmath>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCDrawNode.h"
#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCProgressTimer.h"
#include "2d/CCScene.h"
#include "2d/CCSprite.h"
#include "2d/CCSpriteFrame.h"
#include "animation/BinAnimationPlayer.h"
#include "assets/BootstrapAssetManager.h"
#include "assets/RemoteAssetManager.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "core/TextureRegistry.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "lobby/hud/HudFormat.h"
#include "records/CharacterProfile.h"
#include "renderer/CCTexture2D.h"
#include "ui/AvatarView.h"
#include "ui/DialogStyle.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/KernalNumber.h"
#include "ui/NodeFit.h"
#include "ui/UIButton.h"
#include "ui/UILayout.h"
#include "ui/UIScrollView.h"
#include "ui/UiActionScope.h"
#include "ui/ViewportLayout.h"

namespace qarn::lobby {

namespace {

constexpr const char* kRailExpandedIcon = "/assets/imgs/img9467.bin";
constexpr const char* kRailCollapsedIcon = "/assets/imgs/img9466.bin";
constexpr const char* kChatAnimationPath = "/assets/ani/9009.bin";
// The order is stamina, will, diamonds, coins and must match resourceTexts. The paths also serve
// as the pills' node names, and addResource recognises the first two by their file names, so a
// changed path has to be followed there.
constexpr const char* kResourceIcons[4] = {"/assets/imgs/img9405.bin", "/assets/imgs/img9406.bin",
                                           "/assets/imgs/img9407.bin", "/assets/imgs/img9408.bin"};

// A button made from one whole texture, for the rail's scrolling icons.
class TextureButton : public cocos2d::ui::Button {
public:
    static TextureButton* create(cocos2d::Texture2D* texture)
    {
        if (!texture)
            return nullptr;
        // The frame spans the full texture, so the button's unscaled width equals the texture
        // width that addScrollableActionIcon divides by.
        const cocos2d::Size size = texture->getContentSize();
        cocos2d::SpriteFrame* frame =
            cocos2d::SpriteFrame::createWithTexture(texture, cocos2d::Rect(0, 0, size.width, size.height));
        auto* button = new (std::nothrow) TextureButton();
        // The frame and the allocation are tested before init(), so a failure of either one
        // reaches finishCreate as false and the caller gets a button only when everything worked.
        button = cocos2d::detail::finishCreate(button, frame && button && button->init());
        if (button) {
            button->loadTextureNormal(frame);
            // Normal and pressed share one frame; the press feedback comes from the zoom that
            // addScrollableActionIcon turns on.
            button->loadTexturePressed(frame);
        }
        return button;
    }

protected:
    ~TextureButton() override = default;
    // The shared create() tail deletes an instance whose init failed.
    friend TextureButton* cocos2d::detail::finishCreate<>(TextureButton*, bool);
};

using ui::fitWidth;

void playClick() { audio::AudioService::instance().playUiClick(); }

// A transparent touch area that acts when a touch ends on it.
cocos2d::ui::Layout* touchArea(const cocos2d::Size& size, const cocos2d::Vec2& anchor, std::function<void()> onTap)
{
    auto* area = cocos2d::ui::Layout::create();
    area->setContentSize(size);
    area->setAnchorPoint(anchor);
    area->setTouchEnabled(true);
    // Swallowing keeps a tap on the area from also reaching listeners below it, such as the lobby
    // scene behind the HUD.
    area->setSwallowTouches(true);
    area->addTouchEventListener([onTap](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
        if (type != cocos2d::ui::Widget::TouchEventType::ENDED)
            return;
        // The click sound comes before the callback and is played even when the callback is empty.
        playClick();
        if (onTap)
            onTap();
    });
    return area;
}

cocos2d::Label* label(const std::string& text, float size, const cocos2d::Color4B& color)
{
    // The result may be null, which is why callers test it before styling or adding the label.
    cocos2d::Label* l = ui::createGameLabel(text, size);
    if (l)
        l->setTextColor(color);
    return l;
}

bool sameRig(const network::CharacterProfile& a, const network::CharacterProfile& b)
{
    // All three fields take part, so the same armature id with another asset URL still counts as a
    // different rig.
    return a.armatureId == b.armatureId && a.armatureName == b.armatureName && a.armatureAssetUrl == b.armatureAssetUrl;
}

} // namespace

// Sorts the differences by how much work they need. The flags are independent: a step from level 9
// to 10 sets only hudValues, a new icon URL sets hudRebuild without characterRebuild, and a new
// gender sets both rebuild flags.
ProfileChange classifyProfileChange(const network::CharacterProfile& before, const network::CharacterProfile& after)
{
    ProfileChange change;
    const bool rig = !sameRig(before, after);
    const bool gender = before.gender != after.gender;
    change.characterRebuild = rig || gender;
    // The avatar and the VIP number are not held in members that a refresh could update, so a
    // change of icon or VIP level needs a rebuild of the tree.
    change.hudRebuild = rig || gender || before.iconUrl != after.iconUrl || before.vipLevel != after.vipLevel;
    change.hudValues = before.level != after.level || before.exp != after.exp || before.expMax != after.expMax ||
        before.power != after.power || before.staminaCurrent != after.staminaCurrent ||
        before.staminaMax != after.staminaMax || before.willCurrent != after.willCurrent ||
        before.willMax != after.willMax || before.diamonds != after.diamonds || before.coins != after.coins;
    return change;
}

cocos2d::DrawNode* createCapsule(float width, float height, const cocos2d::Color4F& fill,
                                 const cocos2d::Color4F& border, float borderWidth)
{
    auto* node = cocos2d::DrawNode::create();
    // The radius is half the shorter side. A capsule of 200 by 78 has r = 39 and half circle
    // centres at x = ±61; when the width is no larger than the height, inner is 0 and the shape
    // becomes a circle.
    const float r = std::min(width, height) / 2.f;
    const float inner = std::max(0.f, width / 2.f - r);
    // A polygon around two half circles, so that fill and border share one outline.
    std::vector<cocos2d::Vec2> outline;
    const int segments = 16;
    // The right half circle runs from -90 to 90 degrees and the left one from 90 to 270, so the 34
    // points go round counterclockwise and the straight edges arise between the two arcs. The
    // shape is centred on the node's origin.
    for (int i = 0; i <= segments; ++i) {
        const float a = CC_DEGREES_TO_RADIANS(-90.f + 180.f * static_cast<float>(i) / segments);
        outline.emplace_back(inner + r * std::cos(a), r * std::sin(a));
    }
    for (int i = 0; i <= segments; ++i) {
        const float a = CC_DEGREES_TO_RADIANS(90.f + 180.f * static_cast<float>(i) / segments);
        outline.emplace_back(-inner + r * std::cos(a), r * std::sin(a));
    }
    node->drawPolygon(outline.data(), static_cast<int>(outline.size()), fill, std::max(0.f, borderWidth), border);
    return node;
}

LobbyHud::LobbyHud(Options options)
    : _options(std::move(options))
    , _textures(std::make_unique<memory::TextureRegistry>())
{
    // The badges read the same profile as the HUD unless the options give them a source of their
    // own. The sources are copied, so _options.badges stays as it was passed in.
    HudBadges::Sources sources = _options.badges;
    if (!sources.profile)
        sources.profile = _options.profile;
    _badges = HudBadges::create(std::move(sources));
}

LobbyHud::~LobbyHud()
{
    // clear() takes the targets away from the badges and removes the tree first; only then is the
    // badge object detached.
    clear();
    _badges->detach();
}

cocos2d::Rect LobbyHud::safeRect() const
{
    // A callback in the options overrides the current viewport. It is asked on each build, so a
    // changed viewport takes effect with the next build() and not before.
    return _options.safeRect ? _options.safeRect() : ui::currentViewport().safe;
}

network::CharacterProfile* LobbyHud::profile() const { return _options.profile ? _options.profile() : nullptr; }

ui::UiActionScope* LobbyHud::actionScope() const
{
    if (_options.actionScope)
        return _options.actionScope;
    // The lobby's scope lives on the scene, whatever node the HUD hangs on.
    cocos2d::Node* parent = _options.parent;
    cocos2d::Node* scene = parent ? parent->getScene() : nullptr;
    return ui::getUiActionScope(scene ? scene : parent);
}

cocos2d::Texture2D* LobbyHud::texture(const std::string& path)
{
    // A loader from the options replaces the registry completely, including the log message below.
    // Either way null is a normal answer, and callers leave out the part concerned.
    if (_options.loadTexture)
        return _options.loadTexture(path);
    std::string error;
    cocos2d::Texture2D* t = _textures->loadOrGet(path, "main", &error);
    if (!t)
        cocos2d::log("Lobby asset unavailable (%s): %s", path.c_str(), error.c_str());
    return t;
}

cocos2d::Sprite* LobbyHud::sprite(const std::string& path)
{
    cocos2d::Texture2D* t = texture(path);
    return t ? cocos2d::Sprite::createWithTexture(t) : nullptr;
}

// Brings the object back to its state without a tree and may be called repeatedly. The options and
// _welcomeQueued are kept, since they have to outlast a rebuild.
void LobbyHud::clear()
{
    // The badge targets are nodes of the tree, so they are dropped before the tree goes away.
    _badges->clearTargets();
    if (_root) {
        _root->removeFromParent();
        // Balances the retain() in build(). After this the nodes may be gone, so every borrowed
        // pointer below has to be reset as well.
        _root->release();
        _root = nullptr;
    }
    _levelLabel = nullptr;
    _expFill = nullptr;
    _expLabel = nullptr;
    _powerNumber = nullptr;
    _powerLabel = nullptr;
    _marqueeRoot = nullptr;
    _marqueeLabel = nullptr;
    _marqueeClipWidth = 0.f;
    _marqueePlaying = false;
    _chatClip = nullptr;
    _chatLabels = {};
    _railBackground = nullptr;
    _railContent = nullptr;
    _railToggle = nullptr;
}

// Replaces the whole tree. Without a parent or a profile the old tree is still removed and the HUD
// stays empty; the built callback is then not called.
void LobbyHud::build()
{
    clear();
    _railExpanded = true;
    network::CharacterProfile* p = profile();
    if (!_options.parent || !p)
        return;
    _root = cocos2d::Node::create();
    // The extra reference keeps _root valid for clear() even if the parent drops its children
    // first.
    _root->retain();
    _root->setName(kRootName);
    _options.parent->addChild(_root, kZOrder);
    // The layout must be set before the first part is built, because the build methods and the
    // rail toggle read it from the member.
    _layout = HudLayout::forSafeRect(safeRect());

    // buildRightRail binds its toggle button to this action id, so the registration comes first.
    if (ui::UiActionScope* scope = actionScope())
        scope->registerAction(kToggleRailAction, [this](const ui::UiActionContext&) { toggleRightActionRail(); });

    // The build methods fill in the icons that can carry a live badge. A target whose icon was not
    // created, or whose feature is still locked, is left at its default.
    HudBadges::Targets targets;
    buildCard(*p);
    buildResources(*p);
    buildTopRail(*p, &targets);
    buildMarquee();
    buildLeftRail(*p, &targets);
    buildRightRail(&targets);
    buildBottomRow(&targets);
    buildChat();
    _badges->setTargets(targets);
    // Runs the same path as later updates, so a fresh tree and a refreshed one end up with the
    // same texts and the same shrinking.
    refreshHudProfileValues();
    if (_options.built)
        _options.built(*this);
}

void LobbyHud::buildInto(cocos2d::Node* parent)
{
    clear();
    // The new parent is stored in the options, so later rebuilds and the notices shown by
    // tapFeature use it too.
    _options.parent = parent;
    build();
}

// The argument has to be a copy taken before the profile was updated, because the new state is
// read through profile(); passing the live object would compare it with itself and change nothing.
void LobbyHud::applyProfileChange(const network::CharacterProfile& before)
{
    const network::CharacterProfile* p = profile();
    if (!p)
        return;
    const ProfileChange change = classifyProfileChange(before, *p);
    // A rebuild also refreshes the values, so the two cases exclude each other. characterRebuild
    // is not acted on here.
    if (change.hudRebuild)
        build();
    else if (change.hudValues)
        refreshHudProfileValues();
}

void LobbyHud::buildCard(const network::CharacterProfile& p)
{
    auto* card = cocos2d::Node::create();
    card->setName(kCardName);
    // The position is the card's top left corner, so children use positive x and negative y. The
    // card's scale applies to them as well: a width of 220 shows as 237.6 points, the figure
    // HudLayout reserves.
    card->setPosition(_layout.cardPosition());
    card->setScale(HudLayout::kCardScale);
    _root->addChild(card);

    if (cocos2d::Sprite* background = sprite("/assets/imgs/img9402.bin")) {
        background->setAnchorPoint(cocos2d::Vec2(0.f, 1.f));
        fitWidth(background, HudLayout::kCardWidth);
        card->addChild(background, 0);
    }
    // The placeholder is created even when an avatar follows, because its bounding box is the
    // frame the avatar is fitted into. It is hidden once the avatar exists and remains the picture
    // when there is none.
    cocos2d::Sprite* placeholder = sprite("/assets/imgs/img5435.bin");
    if (placeholder) {
        placeholder->setName("lobby-profile-avatar-placeholder");
        fitWidth(placeholder, 108.f);
        placeholder->setPosition(54.f, -53.f);
        card->addChild(placeholder, 1);
    }
    if (ui::AvatarView* avatar = ui::AvatarView::create(p, ui::AvatarStyle::Hud, 0.f)) {
        avatar->setName("lobby-profile-avatar");
        avatar->fitToFrame(placeholder ? placeholder->getBoundingBox() : cocos2d::Rect(0.f, -106.f, 108.f, 106.f));
        card->addChild(avatar, 2);
        if (placeholder)
            placeholder->setVisible(false);
    }
    if (cocos2d::Sprite* levelBadge = sprite("/assets/imgs/img9410.bin")) {
        fitWidth(levelBadge, 38.f);
        levelBadge->setPosition(89.f, -20.f);
        card->addChild(levelBadge, 4);
    }
    // Levels below 1 are shown as 1, here and in refreshHudProfileValues. If the label cannot be
    // made the member stays null and the refresh skips it.
    if ((_levelLabel = label(std::to_string(std::max(1, p.level)), 18.f, cocos2d::Color4B::WHITE))) {
        _levelLabel->setName("lobby-profile-level");
        _levelLabel->enableOutline(cocos2d::Color4B(8, 61, 75, 255), 1);
        _levelLabel->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        _levelLabel->setPosition(89.f, -20.f);
        card->addChild(_levelLabel, 5);
    }
    const float percent = experiencePercent(p.exp, p.expMax);
    if (cocos2d::Sprite* track = sprite("/assets/imgs/img9403.bin")) {
        ui::stretch(track, 104.f, 9.f);
        track->setPosition(165.f, -40.f);
        card->addChild(track, 3);
    }
    // The fill has the same size and centre as the track and lies one z level above it. Without
    // its texture _expFill is null, while the percent label is still shown.
    _expFill = addExactProgressFill(card, sprite("/assets/imgs/img9404.bin"), cocos2d::Size(104.f, 9.f),
                                    cocos2d::Vec2(165.f, -40.f), percent, 4);
    if ((_expLabel = label(formatExperiencePercent(percent), 13.f, cocos2d::Color4B(28, 244, 255, 255)))) {
        _expLabel->setName("lobby-profile-exp");
        _expLabel->enableOutline(cocos2d::Color4B(7, 65, 81, 255), 1);
        _expLabel->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        _expLabel->setPosition(165.f, -33.f);
        card->addChild(_expLabel, 4);
    }
    if (cocos2d::Sprite* powerFrame = sprite("/assets/imgs/img9414.bin")) {
        fitWidth(powerFrame, 95.f);
        powerFrame->setPosition(151.f, -67.f);
        card->addChild(powerFrame, 3);
    }
    const std::string power = std::to_string(std::max<int64_t>(0, p.power));
    // The digit image number is preferred and the plain label is the fallback, so at most one of
    // _powerNumber and _powerLabel is set. powerNode() relies on that.
    if ((_powerNumber = ui::KernalNumber::create("/assets/kernal/digit9.bin", power, 26.f))) {
        _powerNumber->setName("lobby-profile-power");
        _powerNumber->setPosition(98.f, -92.f);
        card->addChild(_powerNumber, 4);
    } else if ((_powerLabel = label(power, 25.f, cocos2d::Color4B(255, 217, 42, 255)))) {
        _powerLabel->setName("lobby-profile-power");
        _powerLabel->setAnchorPoint(cocos2d::Vec2(0.f, 0.5f));
        _powerLabel->setPosition(98.f, -92.f);
        card->addChild(_powerLabel, 4);
    }
    // A power of more than six characters, such as 1234567, is shrunk here so that it stays inside
    // its space on the card.
    fitHudPowerValue(powerNode(), power);

    if (cocos2d::Sprite* vipFrame = sprite("/assets/imgs/img9401.bin")) {
        fitWidth(vipFrame, 68.f);
        vipFrame->setPosition(34.f, -112.f);
        card->addChild(vipFrame, 4);
    }
    if (cocos2d::Sprite* vipBadge = sprite("/assets/imgs/img9415.bin")) {
        fitWidth(vipBadge, 22.f);
        vipBadge->setPosition(57.f, -132.f);
        card->addChild(vipBadge, 5);
    }
    const std::string vip = std::to_string(std::max(0, p.vipLevel));
    if (ui::KernalNumber* vipNumber = ui::KernalNumber::create("/assets/kernal/digit0.bin", vip, 32.f)) {
        vipNumber->setName("lobby-profile-vip");
        vipNumber->setPosition(68.f, -130.f);
        card->addChild(vipNumber, 5);
    } else if (cocos2d::Label* vipLabel = label(vip, 31.f, cocos2d::Color4B(255, 210, 45, 255))) {
        vipLabel->setName("lobby-profile-vip");
        vipLabel->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        vipLabel->setPosition(82.f, -130.f);
        card->addChild(vipLabel, 5);
    }
    // The touch area lies above the card's other children at z 20 and hangs from the top left
    // corner like the background. The callback is looked up when the tap comes, so it is simply
    // ignored if none is set.
    cocos2d::ui::Layout* area = touchArea(cocos2d::Size(HudLayout::kCardWidth, 150.f), cocos2d::Vec2(0.f, 1.f), [this] {
        if (_options.openProfile)
            _options.openProfile();
    });
    area->setName("lobby-profile-touch");
    card->addChild(area, 20);
}

cocos2d::Node* LobbyHud::addResource(cocos2d::Node* parent, const std::string& iconPath, const std::string& text,
                                     const cocos2d::Vec2& position, float width)
{
    auto* pill = cocos2d::Node::create();
    // The name is how refreshResourceValues finds the pill again, and the content size below is
    // where it reads the width. The parts are placed around the node's origin, which is the pill's
    // centre.
    pill->setName(iconPath);
    pill->setPosition(position);
    pill->setContentSize(cocos2d::Size(width, 34.f));
    parent->addChild(pill);

    if (cocos2d::Sprite* background = sprite("/assets/imgs/img9409.bin")) {
        ui::stretch(background, width, 34.f);
        pill->addChild(background);
    }
    if (cocos2d::Sprite* icon = sprite(iconPath)) {
        fitWidth(icon, 50.f);
        icon->setPosition(-width / 2.f, 0.f);
        pill->addChild(icon, 2);
    }
    if (cocos2d::Sprite* plus = sprite("/assets/imgs/img9411.bin")) {
        fitWidth(plus, 42.f);
        plus->setPosition(width / 2.f, 0.f);
        pill->addChild(plus, 2);
    }
    const bool stamina = iconPath.find("img9405") != std::string::npos;
    // Only stamina and will react to a tap, although each pill draws a plus sign. The area of 60
    // by 46 points is centred on that sign at the right end, so the rest of the pill does not
    // respond.
    if (stamina || iconPath.find("img9406") != std::string::npos) {
        const HudResource resource = stamina ? HudResource::Stamina : HudResource::Will;
        cocos2d::ui::Layout* area = touchArea(cocos2d::Size(60.f, 46.f), cocos2d::Vec2(0.5f, 0.5f), [this, resource] {
            if (_options.resourceTapped)
                _options.resourceTapped(resource);
        });
        area->setName("resource-touch");
        area->setPosition(cocos2d::Vec2(width / 2.f, 0.f));
        pill->addChild(area, 20);
    }
    if (cocos2d::Label* value = label(text, 18.f, cocos2d::Color4B::WHITE)) {
        value->setName(kResourceValueName);
        value->enableOutline(cocos2d::Color4B(57, 58, 48, 220), 1);
        value->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        // The text has the pill width less 72 points, but at least 36. A pill of 138 leaves 66, so
        // a text 80 points wide is scaled to 0.825. refreshResourceValues repeats this rule and
        // must change together with it.
        const float room = std::max(36.f, width - 72.f);
        const float w = value->getContentSize().width;
        if (w > room)
            value->setScale(room / w);
        pill->addChild(value, 3);
    }
    return pill;
}

namespace {

std::array<std::string, 4> resourceTexts(const network::CharacterProfile& p)
{
    // Stamina and will are written as current/maximum without a cap, so a current value above the
    // maximum shows as it is; diamonds and coins use the compact form.
    return {std::to_string(p.staminaCurrent) + "/" + std::to_string(p.staminaMax),
            std::to_string(p.willCurrent) + "/" + std::to_string(p.willMax), formatCompactNumber(p.diamonds),
            formatCompactNumber(p.coins)};
}

} // namespace

void LobbyHud::buildResources(const network::CharacterProfile& p)
{
    const std::array<std::string, 4> texts = resourceTexts(p);
    float widest = 0.f;
    for (const std::string& text : texts) {
        // These labels only measure and never join the tree. Their size of 18 must equal the one
        // in addResource, otherwise the pill width would not suit the text.
        if (cocos2d::Label* measure = ui::createGameLabel(text, 18.f))
            widest = std::max(widest, measure->getContentSize().width);
    }
    // One width serves the four pills, taken from the widest text, which keeps their centres
    // evenly spaced. It stays fixed until the next build; longer texts shrink instead.
    const float width = _layout.pillWidth(widest);
    for (int i = 0; i < 4; ++i)
        addResource(_root, kResourceIcons[i], texts[static_cast<size_t>(i)], _layout.pillCenter(i, width), width);
}

// Makes a menu icon scaled to the wanted width and binds it to an action of the UI scope. Null
// means that a texture or sprite was missing and nothing was added to the parent, so callers must
// test the result before using it.
cocos2d::MenuItemSprite* LobbyHud::addActionIcon(cocos2d::Node* parent, const std::string& path,
                                                 const cocos2d::Vec2& position, float size, const std::string& title,
                                                 const std::string& actionId, bool withBadge, bool largeBadge)
{
    cocos2d::Texture2D* t = texture(path);
    if (!t)
        return nullptr;
    cocos2d::Sprite* normal = cocos2d::Sprite::createWithTexture(t);
    cocos2d::Sprite* selected = cocos2d::Sprite::createWithTexture(t);
    if (!normal || !selected)
        return nullptr;
    selected->setColor(cocos2d::Color3B(220, 240, 255));
    cocos2d::MenuItemSprite* item = cocos2d::MenuItemSprite::create(normal, selected);
    if (!item)
        return nullptr;
    ui::attachActionButtonHover(item, normal);
    // An empty action id binds the item to the pending feature action. addFeatureIcon passes an
    // empty id and then sets a callback of its own.
    if (ui::UiActionScope* scope = actionScope())
        scope->bind(item, actionId.empty() ? ui::GameNotification::pendingFeatureAction() : actionId, title, true);
    const float width = item->getContentSize().width;
    // The scale comes from the width alone, which keeps the proportions: an image 120 wide at size
    // 96 gets 0.8. The test avoids a division by zero.
    if (width > 0.f)
        item->setScale(size / width);
    if (withBadge)
        attachActionBadge(item, largeBadge, 0, [this](const std::string& p) { return texture(p); });
    item->setPosition(position);
    cocos2d::Menu* menu = cocos2d::Menu::createWithItem(item);
    // A new Menu is placed at the middle of the window. Moving it to zero makes the item's
    // position count in the parent's coordinates.
    menu->setPosition(cocos2d::Vec2::ZERO);
    parent->addChild(menu);
    return item;
}

// The counterpart of addActionIcon for the scrolling rail. It uses a ui widget, which passes its
// touches on to the enclosing ScrollView, so a drag can also start on top of an icon.
cocos2d::ui::Widget* LobbyHud::addScrollableActionIcon(cocos2d::Node* parent, const std::string& path,
                                                       const cocos2d::Vec2& position, float size,
                                                       const std::string& title, std::function<void()> onTap,
                                                       bool largeBadge)
{
    cocos2d::Texture2D* t = texture(path);
    // The width is checked up front because the scale below divides by it.
    if (!parent || !t || t->getContentSize().width <= 0.f)
        return nullptr;
    TextureButton* button = TextureButton::create(t);
    if (!button)
        return nullptr;
    button->setPressedActionEnabled(true);
    button->setPosition(position);
    button->setScale(size / t->getContentSize().width);
    attachActionBadge(button, largeBadge, 0, [this](const std::string& p) { return texture(p); });
    // The listener belongs to the button, so the captured button pointer is valid whenever it
    // runs. With a callback the tap ends there; without one the pending feature action is
    // dispatched with the title.
    button->addTouchEventListener(
        [this, onTap, title, button](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
            if (type != cocos2d::ui::Widget::TouchEventType::ENDED)
                return;
            playClick();
            if (onTap) {
                onTap();
                return;
            }
            ui::UiActionScope* scope = actionScope();
            if (scope)
                scope->dispatch(ui::GameNotification::pendingFeatureAction(), button, title);
        });
    parent->addChild(button);
    return button;
}

cocos2d::MenuItemSprite* LobbyHud::addFeatureIcon(HudRegion region, const HudFeatureSlot& slot, const cocos2d::Vec2& at,
                                                  float size, bool largeBadge)
{
    cocos2d::MenuItemSprite* item = addActionIcon(_root, slot.iconPath(), at, size, slot.title, "", true, largeBadge);
    if (!item)
        return nullptr;
    // The name made from region and key is what icon() searches for, so both sides have to use
    // hudIconName.
    item->setName(hudIconName(region, slot.key));
    // The callback holds its own copy of the slot and so does not depend on how long the caller's
    // reference lives.
    const HudFeatureSlot copy = slot;
    // A menu item has a single callback, so this one takes the place of any set before and sends
    // the tap to tapFeature.
    item->setCallback([this, copy](cocos2d::Ref*) {
        playClick();
        tapFeature(copy);
    });
    return item;
}

void LobbyHud::tapFeature(const HudFeatureSlot& slot)
{
    const network::CharacterProfile* p = profile();
    // The profile is read at the moment of the tap, so a level gained since the build already
    // counts. Without a profile the level is taken as 1.
    const FeatureTapAnswer answer = answerFeatureTap(slot, p ? p->level : 1);
    if (answer.launch) {
        // True from launchFeature means the feature was opened. A missing callback and a false
        // answer both lead to the pending notice, so an open feature without a screen still gets a
        // reply.
        if (_options.launchFeature && _options.launchFeature(slot.key))
            return;
        ui::GameNotification::show(_options.parent, featurePendingText());
        return;
    }
    ui::GameNotification::show(_options.parent, answer.notice);
}

void LobbyHud::buildTopRail(const network::CharacterProfile& p, HudBadges::Targets* targets)
{
    const std::vector<HudFeatureSlot>& slots = hudFeatureSlots(HudRegion::Top);
    for (size_t i = 0; i < slots.size(); ++i) {
        const HudFeatureSlot& slot = slots[i];
        // The position follows the slot index, so an icon that could not be made leaves a gap and
        // the others keep their places.
        cocos2d::MenuItemSprite* item =
            addFeatureIcon(HudRegion::Top, slot, _layout.topIcon(static_cast<int>(i)), slot.iconSize, false);
        if (!item)
            continue;
        // The wallet target does not depend on the level. The targets below are set only for
        // features open at this level; a locked icon is still drawn and its tap answered by
        // tapFeature.
        if (slot.key == "top_up") {
            targets->wallet = item;
            continue;
        }
        if (!hudFeatureOpen(slot, p.level))
            continue;
        if (slot.key == "activities")
            targets->activity = item;
        else if (slot.key == "social")
            targets->social = item;
        else if (slot.key == "seven_day_event")
            targets->sevenDayEvent = item;
    }
}

// Builds the announcement bar without a LobbyHud, from a parent, a layout and a texture loader.
// Without a parent the returned bar is left at its defaults; a missing texture only drops the
// picture concerned.
MarqueeBar addMarqueeBar(cocos2d::Node* parent, const HudLayout& layout, const HudTextureLoader& load)
{
    MarqueeBar bar;
    if (!parent)
        return bar;
    const auto sprite = [&load](const char* path) -> cocos2d::Sprite* {
        cocos2d::Texture2D* t = load ? load(path) : nullptr;
        return t ? cocos2d::Sprite::createWithTexture(t) : nullptr;
    };
    const float w = layout.marqueeWidth();
    auto* marquee = cocos2d::Node::create();
    marquee->setName("lobby-world-announcement");
    marquee->setPosition(layout.marqueePosition());
    marquee->setScale(1.2f);
    // With cascading on, fading the bar's root also fades its children. The bar starts hidden, and
    // whoever has a text to show makes it visible.
    marquee->setCascadeOpacityEnabled(true);
    marquee->setVisible(false);
    parent->addChild(marquee, 100);
    bar.root = marquee;

    if (cocos2d::Sprite* background = sprite("/assets/imgs/img3701.bin")) {
        ui::stretch(background, w, 36.f);
        marquee->addChild(background, 0);
    }
    if (cocos2d::Sprite* horn = sprite("/assets/imgs/img3702.bin")) {
        fitWidth(horn, 58.f);
        horn->setPosition(-w / 2.f + 8.f, 0.f);
        marquee->addChild(horn, 6);
    }
    if (cocos2d::Sprite* light = sprite("/assets/imgs/img3703.bin")) {
        fitWidth(light, 25.f);
        light->setPosition(-w / 2.f + 21.f, 1.f);
        // One pulse lasts a second, half of it down to opacity 120 and half back up to 255. The
        // closing nullptr ends the argument list and is required.
        light->runAction(cocos2d::RepeatForever::create(cocos2d::Sequence::create(
            cocos2d::FadeTo::create(0.5f, 120), cocos2d::FadeTo::create(0.5f, 255), nullptr)));
        marquee->addChild(light, 7);
    }
    auto* clip = cocos2d::ui::Layout::create();
    // The text window is 12 points narrower than the bar on each side: a bar of 540 gives 516,
    // starting at x = -258. The lower limit of 1 keeps the clip from having no width.
    bar.clipWidth = std::max(1.f, w - 24.f);
    clip->setContentSize(cocos2d::Size(bar.clipWidth, 36.f));
    clip->setAnchorPoint(cocos2d::Vec2::ZERO);
    clip->setPosition(cocos2d::Vec2(-w / 2.f + 12.f, -18.f));
    clip->setClippingEnabled(true);
    marquee->addChild(clip, 2);
    if ((bar.label = label("", 20.f, cocos2d::Color4B(225, 67, 48, 255)))) {
        bar.label->setAnchorPoint(cocos2d::Vec2(0.f, 0.5f));
        bar.label->enableBold();
        // With its anchor at the left middle, the label starts at the window's left edge and is
        // centred in the height of 36.
        bar.label->setPosition(0.f, 18.f);
        clip->addChild(bar.label);
    }
    return bar;
}

void LobbyHud::buildMarquee()
{
    const MarqueeBar bar = addMarqueeBar(_root, _layout, [this](const std::string& path) { return texture(path); });
    _marqueeRoot = bar.root;
    _marqueeLabel = bar.label;
    _marqueeClipWidth = bar.clipWidth;
    // The flag survives clear(), so the welcome is queued once per object and not on each rebuild.
    // It is set before the call, so a rebuild started from the callback would not queue it again.
    if (!_welcomeQueued) {
        _welcomeQueued = true;
        if (_options.queueWorldAnnouncement)
            _options.queueWorldAnnouncement(localization::localVi[localization::vi::kWorldWelcome]);
    }
}

void LobbyHud::buildLeftRail(const network::CharacterProfile& p, HudBadges::Targets* targets)
{
    const std::vector<HudFeatureSlot>& slots = hudFeatureSlots(HudRegion::Left);
    const int count = _layout.leftCount();
    // The height of the safe area decides how many slots fit, for example three at 640 points and
    // four at 720. The slots beyond that are not drawn here.
    for (int i = 0; i < count && i < static_cast<int>(slots.size()); ++i) {
        const HudFeatureSlot& slot = slots[static_cast<size_t>(i)];
        cocos2d::MenuItemSprite* item = addFeatureIcon(HudRegion::Left, slot, _layout.leftIcon(i), slot.iconSize, true);
        if (!item || !hudFeatureOpen(slot, p.level))
            continue;
        if (slot.key == "ball_machine")
            targets->ballMachine = item;
        else if (slot.key == "equipment_forge")
            targets->equipmentForge = item;
    }
}

void LobbyHud::buildRightRail(HudBadges::Targets* targets)
{
    const float right = _layout.railRightEdge();
    const float top = _layout.railTop();
    if ((_railBackground = sprite("/assets/imgs/img9417.bin"))) {
        _railBackground->setName("lobby-right-rail-background");
        ui::stretch(_railBackground, HudLayout::kRailWidth, _layout.railBackgroundHeight());
        // Anchored at its top right corner, the background keeps its upper edge in place when
        // toggleRightActionRail changes the vertical scale, so it appears to roll up.
        _railBackground->setAnchorPoint(cocos2d::Vec2(1.f, 1.f));
        _railBackground->setPosition(right, top);
        _railBackground->setOpacity(225);
        _root->addChild(_railBackground, -1);
    }
    _railContent = cocos2d::Node::create();
    _railContent->setName("lobby-right-rail");
    _railContent->setCascadeOpacityEnabled(true);
    _root->addChild(_railContent);

    // The toggle is a child of _root and not of _railContent, otherwise it would slide out and
    // fade together with the icons and the rail could not be opened again.
    _railToggle =
        addActionIcon(_root, kRailExpandedIcon, _layout.railToggle(), HudLayout::kActionIconSize,
                      localization::localVi[localization::vi::kCollapseRail], kToggleRailAction, false, false);
    if (_railToggle)
        _railToggle->setName("lobby-right-rail-toggle");

    // This is a copy, since an entry may be added for this layout while the slot table itself must
    // stay unchanged.
    std::vector<HudFeatureSlot> shown = hudFeatureSlots(HudRegion::Right);
    // When the left rail has no room for its four icons, the garden entry moves here so that it
    // can still be reached. Its slot has to exist in the table, because the pointer is
    // dereferenced directly.
    if (_layout.leftCount() < HudLayout::kLeftMax)
        shown.push_back(*findHudFeatureSlot("garden"));
    const int n = static_cast<int>(shown.size());

    const cocos2d::Rect frame = _layout.railScrollFrame();
    auto* scroll = cocos2d::ui::ScrollView::create();
    scroll->setName(kRightRailScrollName);
    scroll->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
    scroll->setBounceEnabled(true);
    scroll->setInertiaScrollEnabled(true);
    scroll->setScrollBarEnabled(false);
    scroll->setClippingEnabled(true);
    scroll->setContentSize(frame.size);
    scroll->setAnchorPoint(cocos2d::Vec2::ZERO);
    scroll->setPosition(frame.origin);
    // A frame 490 high with six entries gets an inner height of 622 and scrolls; with four entries
    // 418 would do, so 490 is used and the content fits without scrolling.
    const float inner = HudLayout::railInnerHeight(frame.size.height, n);
    scroll->setInnerContainerSize(cocos2d::Size(HudLayout::kRailWidth, inner));
    _railContent->addChild(scroll, 1);

    for (int i = 0; i < n; ++i) {
        const HudFeatureSlot slot = shown[static_cast<size_t>(i)];
        // Rows are counted from the top of the inner container: with an inner height of 622 the
        // first icon is at y = 570 and the next at 468. The x of 58 is half the rail width.
        cocos2d::ui::Widget* button = addScrollableActionIcon(
            scroll, slot.iconPath(), cocos2d::Vec2(58.f, HudLayout::railEntryY(inner, i)), slot.iconSize, slot.title,
            [this, slot] { tapFeature(slot); }, true);
        if (!button)
            continue;
        // The garden entry is also named with the Right region here, so icon() finds it under the
        // region in which it is shown.
        button->setName(hudIconName(HudRegion::Right, slot.key));
        if (slot.key == "quest")
            targets->quest = button;
    }
    // Called once the inner size and the entries are in place, so that the list opens at its first
    // entry.
    scroll->jumpToTop();
}

void LobbyHud::buildBottomRow(HudBadges::Targets* targets)
{
    const std::vector<HudFeatureSlot>& slots = hudFeatureSlots(HudRegion::Bottom);
    for (size_t i = 0; i < slots.size(); ++i) {
        const HudFeatureSlot& slot = slots[i];
        // Bottom icons use the common action size and not the slot's own. bottomIcon counts from
        // the right edge: index 3 is outermost and lower indexes follow to its left in steps of
        // 104.
        cocos2d::MenuItemSprite* item = addFeatureIcon(HudRegion::Bottom, slot, _layout.bottomIcon(static_cast<int>(i)),
                                                       HudLayout::kActionIconSize, true);
        if (item && slot.key == "challenge")
            targets->challenge = item;
    }
}

// Builds an empty preview: background, animation, four blank labels and a touch area. The texts
// are not written here; the label and clip pointers are kept for that.
void LobbyHud::buildChat()
{
    const float c = _layout.chatWidth();
    auto* panel = cocos2d::Node::create();
    panel->setName("lobby-chat-preview");
    panel->setPosition(_layout.chatPosition());
    _root->addChild(panel, 5);

    if (cocos2d::Sprite* background = sprite("/assets/imgs/img9409.bin")) {
        ui::stretch(background, c, 82.f);
        background->setPosition(c / 2.f, 41.f);
        background->setOpacity(215);
        panel->addChild(background);
    }
    cocos2d::DrawNode* capsule =
        createCapsule(c - 4.f, 78.f, cocos2d::Color4F(1.f, 1.f, 1.f, 0.6f), cocos2d::Color4F(0.f, 0.f, 0.f, 0.f), 0.f);
    capsule->setPosition(c / 2.f, 41.f);
    panel->addChild(capsule, 1);

    std::string error;
    assets::MaterializedAsset asset;
    // The remote asset manager is asked first and the bootstrap one only if that fails. The error
    // is cleared in between, so the log below reports the last step that failed, which may also be
    // the creation of the player.
    bool have = assets::RemoteAssetManager::instance().materializeByLogicalPath(kChatAnimationPath, &asset, &error);
    if (!have) {
        error.clear();
        have = assets::BootstrapAssetManager::instance().materializeByLogicalPath(kChatAnimationPath, &asset, &error);
    }
    animation::BinAnimationPlayer* player = have ? animation::BinAnimationPlayer::create(asset, &error) : nullptr;
    if (player) {
        player->setDisplaySize(cocos2d::Size(84.f, 84.f));
        player->setPlaybackSpeed(0.12f);
        player->setPosition(-6.72f, -1.f);
        panel->addChild(player, 3);
    } else {
        cocos2d::log("Lobby chat animation unavailable: %s", error.c_str());
    }

    auto* clip = cocos2d::ui::Layout::create();
    // The window starts at x = 78, right of the animation, and ends at 78 + c - 94, which is 16
    // points before the panel's right edge.
    clip->setContentSize(cocos2d::Size(c - 94.f, 70.f));
    clip->setAnchorPoint(cocos2d::Vec2::ZERO);
    clip->setPosition(cocos2d::Vec2(78.f, 4.f));
    clip->setClippingEnabled(true);
    panel->addChild(clip, 4);
    _chatClip = clip;
    const float sizes[4] = {23.f, 22.f, 23.f, 22.f};
    for (size_t i = 0; i < 4; ++i) {
        cocos2d::Label* line = label("", sizes[i], cocos2d::Color4B::WHITE);
        if (!line)
            continue;
        line->setAnchorPoint(cocos2d::Vec2(0.f, 1.f));
        // The labels form two rows of 35 points: the first two hang from y = 70, the other two
        // from y = 35. Each one starts at the left edge of the window.
        line->setPosition(0.f, i < 2 ? 70.f : 35.f);
        clip->addChild(line);
        _chatLabels[i] = line;
    }
    // The area covers the whole panel above the texts and the animation, so a tap anywhere on the
    // preview opens the chat.
    cocos2d::ui::Layout* area = touchArea(cocos2d::Size(c, 82.f), cocos2d::Vec2::ZERO, [this] {
        if (_options.openChat)
            _options.openChat();
    });
    area->setName("lobby-chat-touch");
    panel->addChild(area, 10);
}

// Finds a feature icon by region and key, or gives null when there is no tree or no such icon. The
// result is borrowed and becomes invalid with the next rebuild.
cocos2d::Node* LobbyHud::icon(HudRegion region, const std::string& key) const
{
    if (!_root)
        return nullptr;
    const std::string name = hudIconName(region, key);
    if (region == HudRegion::Right) {
        auto* scroll = _railContent ? _railContent->getChildByName(kRightRailScrollName) : nullptr;
        auto* view = dynamic_cast<cocos2d::ui::ScrollView*>(scroll);
        // A ScrollView puts added children into its inner container, so a search on the view's own
        // children would not find the icons.
        return view ? view->getInnerContainer()->getChildByName(name) : nullptr;
    }
    // Menu items sit alone in their menus.
    for (cocos2d::Node* child : _root->getChildren()) {
        if (cocos2d::Node* item = child->getChildByName(name))
            return item;
    }
    return nullptr;
}

cocos2d::Node* LobbyHud::powerNode() const
{
    // Null when neither form of the number could be created; fitHudPowerValue receives that null
    // too.
    if (_powerNumber)
        return _powerNumber;
    return _powerLabel;
}

void LobbyHud::setPowerText(const std::string& text)
{
    if (auto* number = dynamic_cast<ui::KernalNumber*>(_powerNumber))
        number->setValue(text);
    else if (_powerLabel)
        _powerLabel->setString(text);
    // The fit runs after each new text, because it starts from a reset scale and depends on the
    // length: a value that drops back to six characters regains its full size.
    fitHudPowerValue(powerNode(), text);
}

void LobbyHud::refreshResourceValues()
{
    const network::CharacterProfile* p = profile();
    if (!_root || !p)
        return;
    const std::array<std::string, 4> texts = resourceTexts(*p);
    for (size_t i = 0; i < 4; ++i) {
        // The pills are found by the icon path that addResource gave them as a name, so no
        // pointers to them need to be kept or reset.
        cocos2d::Node* pill = _root->getChildByName(kResourceIcons[i]);
        auto* value = pill ? dynamic_cast<cocos2d::Label*>(pill->getChildByName(kResourceValueName)) : nullptr;
        if (!value)
            continue;
        value->setString(texts[i]);
        const float room = std::max(36.f, pill->getContentSize().width - 72.f);
        // The content size does not include the scale, so the fit can be repeated. A pill of 120
        // has room for 48: a text of 60 gets 0.8, and a shorter one later goes back to 1.
        value->setScale(std::min(1.f, room / std::max(1.f, value->getContentSize().width)));
    }
    setPowerText(std::to_string(std::max<int64_t>(0, p->power)));
}

// Rewrites level, experience, resources and power in the existing tree. Does nothing without a
// tree or a profile; avatar and VIP number are left alone because their changes lead to a rebuild.
void LobbyHud::refreshHudProfileValues()
{
    const network::CharacterProfile* p = profile();
    if (!_root || !p)
        return;
    if (_levelLabel)
        _levelLabel->setString(std::to_string(std::max(1, p->level)));
    const float percent = experiencePercent(p->exp, p->expMax);
    if (_expFill)
        _expFill->setPercentage(percent);
    if (_expLabel)
        _expLabel->setString(formatExperiencePercent(percent));
    refreshResourceValues();
}

// Opens or closes the right rail. Background, content and toggle are animated separately, and
// nothing happens, not even the change of state, unless all three exist.
void LobbyHud::toggleRightActionRail()
{
    if (!_railBackground || !_railContent || !_railToggle)
        return;
    _railExpanded = !_railExpanded;
    // A toggle may come while the last animation is still running. Stopping it matters most when
    // reopening, since the pending Hide of the closing sequence would otherwise make the opened
    // content vanish.
    _railContent->stopAllActions();
    _railToggle->stopAllActions();
    if (auto* scroll = dynamic_cast<cocos2d::ui::ScrollView*>(_railContent->getChildByName(kRightRailScrollName)))
        scroll->setTouchEnabled(_railExpanded);

    const float height = _railExpanded ? _layout.railBackgroundHeight() : HudLayout::kRailCollapsedHeight;
    _railBackground->stopAllActions();
    // The content size is the unscaled image height, so the target scale is the wanted height over
    // it: 104 points on an image 520 high gives 0.2. The horizontal scale stays as it is.
    const float contentHeight = _railBackground->getContentSize().height;
    if (contentHeight > 0.f)
        _railBackground->runAction(cocos2d::EaseSineInOut::create(
            cocos2d::ScaleTo::create(0.24f, _railBackground->getScaleX(), height / contentHeight)));

    if (_railExpanded) {
        // The closing sequence ended with Hide, so the content has to be made visible before it
        // slides and fades in.
        _railContent->setVisible(true);
        _railContent->runAction(
            cocos2d::Spawn::create(cocos2d::EaseBackOut::create(cocos2d::MoveTo::create(0.26f, cocos2d::Vec2::ZERO)),
                                   cocos2d::FadeTo::create(0.18f, 255), nullptr));
    } else {
        // The shift of 132 is the rail width of 116 plus the margin of 16, which brings the rail's
        // left edge exactly to the safe area's right edge. Hide runs only after the slide and the
        // fade have both finished.
        _railContent->runAction(cocos2d::Sequence::create(
            cocos2d::Spawn::create(cocos2d::EaseBackIn::create(cocos2d::MoveTo::create(
                                       0.22f, cocos2d::Vec2(HudLayout::kRailCollapsedShift, 0.f))),
                                   cocos2d::FadeOut::create(0.16f), nullptr),
            cocos2d::Hide::create(), nullptr));
    }

    cocos2d::Texture2D* t = texture(_railExpanded ? kRailExpandedIcon : kRailCollapsedIcon);
    // Without a usable texture the toggle keeps its old image; the rail itself has already changed
    // state by then.
    if (!t || t->getContentSize().width <= 0.f || t->getContentSize().height <= 0.f)
        return;
    const cocos2d::Size size = t->getContentSize();
    _railToggle->setNormalImage(cocos2d::Sprite::createWithTexture(t));
    _railToggle->setSelectedImage(cocos2d::Sprite::createWithTexture(t));
    // The two images may differ in size, so the content size and the base scale are taken from the
    // new one.
    _railToggle->setContentSize(size);
    _railToggle->setRotation(0.f);
    const float base = HudLayout::kActionIconSize / size.width;
    // A short pop: with an image 120 wide the base is 0.8, so the button starts at 0.704 and
    // springs back to 0.8, the same scale addActionIcon would give it.
    _railToggle->setScale(0.88f * base);
    _railToggle->runAction(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.18f, base)));
}

} // namespace qarn::lobby
