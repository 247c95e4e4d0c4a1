/*
 * Builds the profile hub over the lobby scene and ties its buttons to the callbacks given in the
 * options. openProfileDialog hangs a touch-blocking root on the scene, buildPanel fills it from
 * the current profile, and closeProfileDialog forgets the root at once while it animates out. The
 * texts are read while the panel is built; afterwards the code here updates only the switch
 * markers. The nodes hang on the scene and can outlive this object, so the button callbacks hold a
 * weak token and check it first. A rename or logout in progress keeps the hub open.
 */
#include "lobby/dialogs/ProfileDialog.h"

#include <algorithm>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCDrawNode.h"
#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCMenuItem.h"
#include "2d/CCProgressTimer.h"
#include "2d/CCSprite.h"
#include "animation/CharacterRigPresentation.h"
#include "animation/LegacyRigLoader.h"
#include "base/CCConsole.h"
#include "cocostudio/CCArmature.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "lobby/dialogs/ProfileWidgets.h"
#include "network/GameApiClient.h"
#include "records/CharacterProfile.h"
#include "renderer/CCTexture2D.h"
#include "ui/BaseDialog.h"
#include "ui/DialogTextures.h"
#include "ui/GameNotification.h"
#include "ui/KernalNumber.h"
#include "ui/TimeFormat.h"
#include "ui/UITextField.h"
#include "ui/UiActionScope.h"
#include "ui/ViewportLayout.h"

namespace qarn::lobby {

using namespace profile;

namespace {

constexpr const char* kDigitStrip = "/assets/kernal/digit10.bin";
constexpr float kDigitGlyphHeight = 27.f;
constexpr const char* kMusicMarkerName = "profile-music-off";
constexpr const char* kSoundMarkerName = "profile-sound-off";
constexpr const char* kHideOthersMarkerName = "profile-hide-others-off";
const cocos2d::Color3B kCaptionColour(122, 96, 77);
const cocos2d::Color3B kValueColour(150, 55, 39);

// How each digit is cut out of its cell of the strip: left inset and width as fractions of the
// cell, and a vertical offset as a fraction of the glyph height.
struct DigitMetrics {
    float left;
    float width;
    float offset;
};
// The index is the digit. In a cell 21 wide, digit 1 is cut from 4 units in and is 12 wide, and
// its centre drops by 27 / 18 = 1.5 in the finished number.
constexpr DigitMetrics kMetrics[10] = {
    {0.f, 1.f, -1.f / 18.f},
    {4.f / 21.f, 12.f / 21.f, -1.f / 18.f},
    {0.f, 20.f / 21.f, -1.f / 54.f},
    {0.f, 1.f, -1.f / 54.f},
    {0.f, 1.f, -2.f / 54.f},
    {0.f, 20.f / 21.f, 0.f},
    {0.f, 1.f, -1.f / 54.f},
    {0.f, 1.f, 0.f},
    {0.f, 1.f, 0.f},
    {0.f, 1.f, 0.f},
};

// A design point of the panel (from its top-left corner, y downwards) in the panel node.
cocos2d::Vec2 design(float x, float y)
{
    // The panel node's origin is its centre and its y axis points up, so the design point (0, 0)
    // becomes (-kPanelWidth / 2, kPanelHeight / 2).
    return cocos2d::Vec2(x - ProfileDialog::kPanelWidth / 2.f, ProfileDialog::kPanelHeight / 2.f - y);
}

// Negative values become "0", so the text holds digits only, which digitStripNumber relies on to
// show the whole value.
std::string decimal(int64_t value) { return std::to_string(std::max<int64_t>(0, value)); }

// Searches depth first through every level below the node, leaving out the node itself. The first
// match wins, so a name looked up this way must be unique in the tree. getChildByName would not do
// from the root, as it sees direct children only.
cocos2d::Node* findDescendant(cocos2d::Node* node, const std::string& name)
{
    if (!node)
        return nullptr;
    for (cocos2d::Node* child : node->getChildren()) {
        if (child->getName() == name)
            return child;
        if (cocos2d::Node* found = findDescendant(child, name))
            return found;
    }
    return nullptr;
}

// The digits of the text cut from the strip, with the glyph metrics above; null without a usable strip.
cocos2d::Node* digitStripNumber(cocos2d::Texture2D* strip, const std::string& text)
{
    if (!strip)
        return nullptr;
    const cocos2d::Size size = strip->getContentSize();
    if (size.width <= 0.f || size.height <= 0.f)
        return nullptr;
    // For a strip of 210 by 54 the cell is 21, k is 0.5 and the gap is 0.75. The text "11" then
    // places its first glyph, 6 wide, at x 3 and its second at 6 + 0.75 + 3 = 9.75, for a total
    // width of 12.75.
    const float cell = size.width / 10.f;
    const float k = kDigitGlyphHeight / size.height;
    const float gap = 1.5f * k;
    cocos2d::Node* container = cocos2d::Node::create();
    container->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    float cursor = 0.f;
    bool first = true;
    for (char c : text) {
        // A skipped character takes no room and adds no gap, since the gap goes in only before a
        // second or later drawn glyph.
        if (c < '0' || c > '9')
            continue;
        const int d = c - '0';
        const DigitMetrics& m = kMetrics[d];
        const cocos2d::Rect crop(cell * d + cell * m.left, 0.f, cell * m.width, size.height);
        cocos2d::Sprite* glyph = cocos2d::Sprite::createWithTexture(strip, crop);
        if (!glyph)
            continue;
        glyph->setScale(k);
        if (!first)
            cursor += gap;
        first = false;
        const float scaled = cell * m.width * k;
        glyph->setPosition(cursor + scaled / 2.f, kDigitGlyphHeight * (0.5f + m.offset));
        container->addChild(glyph);
        cursor += scaled;
    }
    // The size is known only after the loop. It makes the centred anchor work and lets the caller
    // shrink a number that is too wide; a text without digits gives a width of zero.
    container->setContentSize(cocos2d::Size(cursor, kDigitGlyphHeight));
    return container;
}

// A left-to-right bar over the fill, stretched to exactly that size.
cocos2d::ProgressTimer* addProgressFill(cocos2d::Node* parent, cocos2d::Sprite* fill, const cocos2d::Size& size,
                                        const cocos2d::Vec2& position, float percent, int z)
{
    if (!parent || !fill)
        return nullptr;
    cocos2d::ProgressTimer* bar = cocos2d::ProgressTimer::create(fill);
    if (!bar)
        return nullptr;
    bar->setType(cocos2d::ProgressTimer::Type::BAR);
    // The midpoint pins the left edge and the change rate lets only the width vary, so 25 percent
    // shows the left quarter at full height.
    bar->setMidpoint(cocos2d::Vec2(0.f, 0.5f));
    bar->setBarChangeRate(cocos2d::Vec2(1.f, 0.f));
    stretch(bar, size.width, size.height);
    bar->setPercentage(std::min(100.f, std::max(0.f, percent)));
    bar->setPosition(position);
    parent->addChild(bar, z);
    return bar;
}

} // namespace

// Adds up the matching items of all bags, since one template may lie in several stacks. Negative
// quantities count as zero: stacks of 5, -3 and 2 give 7.
int inventoryQuantity(const network::CharacterProfile& profile, int32_t templateId)
{
    constexpr int64_t kCap = 2147483647;
    int64_t total = 0;
    for (const auto& bag : profile.inventories)
        for (const auto& item : bag.items)
            if (item.templateId == templateId) {
                total += std::max<int64_t>(0, item.quantity);
                // Stopping at the largest 32-bit value keeps the narrowing cast in range:
                // 2147483000 plus 1000 returns 2147483647.
                if (total >= kCap)
                    return static_cast<int>(kCap);
            }
    return static_cast<int>(total);
}

// The token's value is never read here, only whether it still exists. Callbacks keep weak pointers
// to it, so when this object goes and releases it they turn into no-ops. Storing a strong copy in
// a callback would defeat that.
ProfileDialog::ProfileDialog(Options options)
    : _options(std::move(options))
    , _alive(std::make_shared<bool>(true))
{
}

ProfileDialog::~ProfileDialog() = default;

cocos2d::Texture2D* ProfileDialog::texture(const std::string& path) const
{
    // A supplied loader replaces the default entirely: if it returns null there is no second try,
    // and callers use their fallback drawing or leave the part out.
    if (_options.loadTexture)
        return _options.loadTexture(path);
    return ui::loadDialogTexture(path, "Lobby");
}

const network::CharacterProfile& ProfileDialog::profile() const
{
    // The shared empty record lets callers read fields without a null check. The source is asked
    // on each call, so two calls may return different records.
    static const network::CharacterProfile kNone;
    const network::CharacterProfile* p = _options.profile ? _options.profile() : nullptr;
    return p ? *p : kNone;
}

std::string ProfileDialog::displayName() const
{
    // A supplied callback wins outright, even with an empty result. The default name is used only
    // when the profile's own name is empty.
    if (_options.displayName)
        return _options.displayName();
    const std::string& name = profile().name;
    return name.empty() ? std::string(localization::localVi[localization::vi::kDefaultPlayerName]) : name;
}

network::GameApiClient& ProfileDialog::api() const
{
    return _options.api ? *_options.api : network::GameApiClient::instance();
}

// Takes the tighter of the two axes after margins of 18 and 8, and never enlarges beyond 1.1. The
// 0.1 floor applies to the remaining length in units, not to the scale: a safe width of 10 would
// leave -8 and flip the panel, so 0.1 is divided by the panel width instead.
float ProfileDialog::fitScale() const
{
    const cocos2d::Rect safe = ui::currentViewport().safe;
    return std::min(1.1f,
                    std::min(std::max(0.1f, safe.size.width - 18.f) / kPanelWidth,
                             std::max(0.1f, safe.size.height - 8.f) / kPanelHeight));
}

void ProfileDialog::showNotice(const std::string& text) const
{
    ui::GameNotification::show(_options.scene, text, ui::GameNotification::Options(0, 2.6f, 0.f));
}

void ProfileDialog::openProfileDialog()
{
    // Runs before the checks below, so the social popup closes even when the hub is already open
    // or may not open.
    if (_options.closeSocialPopup)
        _options.closeSocialPopup();
    // The last test comes after the popup is closed, so it sees the state the popup leaves behind.
    if (_profileDialog || !_options.scene || (_options.otherDialogOpen && _options.otherDialogOpen()))
        return;
    const ui::ViewportLayout viewport = ui::currentViewport();
    const float s = fitScale();

    cocos2d::ui::Layout* root = cocos2d::ui::Layout::create();
    root->setContentSize(viewport.visible.size);
    root->setAnchorPoint(cocos2d::Vec2::ZERO);
    root->setPosition(viewport.visible.origin);
    root->setTouchEnabled(true);
    root->setSwallowTouches(true);
    _options.scene->addChild(root, kZOrder);
    // From here on the hub counts as open, and a further call returns early until
    // closeProfileDialog clears the pointer.
    _profileDialog = root;

    root->addChild(cocos2d::LayerColor::create(cocos2d::Color4B(6, 18, 30, 145), viewport.visible.size.width,
                                               viewport.visible.size.height));

    cocos2d::Node* panel = cocos2d::Node::create();
    panel->setName(kPanelName);
    panel->setPosition(viewport.safeCenter - viewport.visible.origin);
    // buildPanel works in unscaled units around the panel's centre, so this one node carries both
    // the fit and the pop-in from 84 percent to full size.
    panel->setScale(0.84f * s);
    root->addChild(panel, 1);
    buildPanel(panel, s);
    panel->runAction(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.22f, s)));
}

void ProfileDialog::buildPanel(cocos2d::Node* panel, float /*scale*/)
{
    // This reference is meant for the building pass only. The callbacks below outlive it and
    // therefore do not capture it; one that needs profile data later must call profile() again.
    const network::CharacterProfile& p = profile();
    const std::weak_ptr<bool> alive = _alive;
    // A button's action, dropped once this hub is gone.
    const auto guarded = [alive](std::function<void()> action) {
        // The wrapper owns the action and also drops the sender argument. The check must come
        // before the call, because most actions capture this and are stored in nodes the scene
        // keeps.
        return [alive, action = std::move(action)](cocos2d::Ref*) {
            if (!alive.expired())
                action();
        };
    };
    const auto click = [] { audio::AudioService::instance().playUiClick(); };
    // A button of the table: its image fitted to the width at the design point, in its own menu.
    const auto button = [&](const std::string& image, float x, float y, float width, int z) {
        cocos2d::MenuItemSprite* item = createImageMenuItem(texture(image));
        // A null result means the button is left out; the callers below test for it before they
        // set a name or a callback.
        if (!item)
            return item;
        fitWidth(item, width);
        item->setPosition(design(x, y));
        addInOwnMenu(panel, item, z);
        return item;
    };
    const auto icon = [&](cocos2d::MenuItemSprite* item, const std::string& image, float fraction) {
        cocos2d::Texture2D* t = item ? texture(image) : nullptr;
        if (!t)
            return;
        cocos2d::Sprite* s = cocos2d::Sprite::createWithTexture(t);
        const cocos2d::Size size = item->getContentSize();
        // Measured in the item's own units, so as a child the icon shrinks along with it: on a
        // button shown 72 wide, a fraction of 0.76 comes out about 55 wide.
        fitWidth(s, size.width * fraction);
        s->setPosition(size.width / 2.f, size.height / 2.f);
        item->addChild(s, 3);
    };
    const auto offMarker = [&](cocos2d::MenuItemSprite* item, const char* name, bool visible) {
        cocos2d::Texture2D* t = item ? texture("/assets/imgs/img6204.bin") : nullptr;
        if (!t)
            return;
        cocos2d::Sprite* marker = cocos2d::Sprite::createWithTexture(t);
        fitWidth(marker, 38.f);
        const cocos2d::Size size = item->getContentSize();
        marker->setPosition(0.78f * size.width, 0.2f * size.height);
        marker->setName(name);
        // The marker is created even when hidden, because the callbacks later look it up by name
        // and only switch its visibility.
        marker->setVisible(visible);
        item->addChild(marker, 4);
    };
    const auto text = [&](const std::string& t, float size, const cocos2d::Color3B& colour, const cocos2d::Vec2& at,
                          int z, const cocos2d::Vec2& anchor = cocos2d::Vec2(0.5f, 0.5f)) {
        cocos2d::Label* l = label(t, size, colour);
        if (l) {
            l->setAnchorPoint(anchor);
            l->setPosition(at);
            panel->addChild(l, z);
        }
        return l;
    };

    // Background and header.
    if (cocos2d::Texture2D* t = texture("/assets/imgs/img9001.bin")) {
        cocos2d::Sprite* background = cocos2d::Sprite::createWithTexture(t);
        stretch(background, kPanelWidth, kPanelHeight);
        panel->addChild(background, 0);
    } else {
        panel->addChild(solidRect(cocos2d::Vec2(-kPanelWidth / 2.f, -kPanelHeight / 2.f),
                                  cocos2d::Vec2(kPanelWidth / 2.f, kPanelHeight / 2.f),
                                  cocos2d::Color4F(0.98f, 0.90f, 0.73f, 1.f)),
                        0);
    }
    if (cocos2d::Texture2D* t = texture("/assets/imgs/img9002.bin")) {
        cocos2d::Sprite* header = cocos2d::Sprite::createWithTexture(t);
        fitWidth(header, 350.f);
        header->setPosition(design(387.f, 2.f));
        panel->addChild(header, 4);
    }

    if (cocos2d::MenuItemSprite* close = button("/assets/imgs/img1356.bin", 772.f, 1.f, 68.f, 10))
        close->setCallback(guarded([this, click] {
            click();
            closeProfileDialog(nullptr);
        }));

    // The character standing on its design point.
    cocos2d::Node* preview = cocos2d::Node::create();
    preview->setName(kPreviewName);
    preview->setPosition(design(195.f, 355.f));
    panel->addChild(preview, 5);
    // Collects the reason for the log line below. It starts with the missing path, is handed to
    // the loader otherwise, and gets a general text if the rig cannot be used and the loader left
    // it empty.
    std::string rigError = p.armatureAssetUrl.empty() ? "no rig path" : "";
    if (!p.armatureAssetUrl.empty()) {
        cocostudio::Armature* rig =
            animation::LegacyRigLoader::loadAppearanceAsset(p.armatureAssetUrl, p.armatureName, &rigError, false);
        if (rig && rig->getAnimation()) {
            preview->addChild(rig);
            animation::CharacterRigPresentationOptions options;
            options.rigScreen = pet::PetRigScreen::ProfileHub;
            options.petTemplateId = 0;
            options.targetHeight = 336.3f;
            options.playbackSpeed = p.armatureAnimationSpeed;
            options.maxSize = cocos2d::Size(230.f * 1.18f, 315.f * 1.18f);
            options.groundPoint = cocos2d::Vec2::ZERO;
            options.mirror = true;
            options.measureStandCycle = true;
            options.calibrate = true;
            // A rig that cannot be posed is taken out again, which leaves the preview empty, the
            // one sign of failure tested below.
            if (!animation::CharacterRigPresentation::presentStanding(rig, options)) {
                rig->removeFromParent();
                rigError = "standing presentation failed";
            }
        } else if (rigError.empty()) {
            rigError = "rig without animation";
        }
    }
    // Covers every way to end up without a character, so the log has a single place. The hub still
    // opens, with the spot left blank.
    if (preview->getChildrenCount() == 0)
        cocos2d::log("Profile dialog character unavailable (%s): %s", p.armatureAssetUrl.c_str(), rigError.c_str());

    if (cocos2d::MenuItemSprite* appearance = button("/assets/imgs/img10994.bin", 174.f, 366.f, 72.f, 6)) {
        appearance->setName("profile-appearance-button");
        icon(appearance, "/assets/imgs/img90034.bin", 0.76f);
        appearance->setCallback(guarded([this, click] {
            click();
            // The scene is searched by name, so a second tap does not stack another dialog. This
            // works only if the created dialog carries that name. Without a factory a notice is
            // shown, and a factory that returns null opens nothing.
            if (_options.scene->getChildByName(kAppearanceDialogName))
                return;
            if (!_options.createAppearanceDialog) {
                showNotice(localization::localVi[localization::vi::kFeatureInProgress]);
                return;
            }
            if (ui::BaseDialog* dialog = _options.createAppearanceDialog())
                dialog->show(_options.scene, kOpenedDialogZOrder);
        }));
    }

    if (cocos2d::MenuItemSprite* vip = button("/assets/imgs/img7377.bin", 292.f, 343.f, 81.f, 6)) {
        vip->setName("profile-vip-button");
        const float w = vip->getContentSize().width;
        const std::string level = decimal(p.vipLevel);
        cocos2d::Node* number = digitStripNumber(texture(kDigitStrip), level);
        // The second way to draw the level, used when the strip texture is missing or has no size.
        if (!number)
            number = ui::KernalNumber::create(kDigitStrip, level, kDigitGlyphHeight);
        if (number) {
            number->setName("profile-vip-number");
            number->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
            const float width = number->getContentSize().width;
            // Only shrinks: a number 124 wide is halved to 62, while a short one keeps its size.
            // The width is read unscaled, which holds because no scale has been set yet.
            if (width > 62.f)
                number->setScale(62.f / width);
            number->setPosition(w / 2.f, 56.5f);
            vip->addChild(number, 3);
        }
        if (cocos2d::Texture2D* t = texture("/assets/imgs/img9005.bin")) {
            cocos2d::Sprite* caption = cocos2d::Sprite::createWithTexture(t);
            caption->setName("profile-vip-label");
            if (caption->getContentSize().width > 56.f)
                fitWidth(caption, 56.f);
            caption->setPosition(w / 2.f, 27.5f);
            vip->addChild(caption, 3);
        }
        vip->setCallback(guarded([this, click] {
            click();
            if (_options.scene->getChildByName(kVipDialogName))
                return;
            if (!_options.createVipDialog) {
                showNotice(localization::localVi[localization::vi::kFeatureInProgress]);
                return;
            }
            if (ui::BaseDialog* dialog = _options.createVipDialog())
                dialog->show(_options.scene, kOpenedDialogZOrder);
        }));
    }

    // Name and id.
    if (cocos2d::Label* name = text(displayName(), 31.f, cocos2d::Color3B(117, 103, 82), design(500.f, 46.f), 4)) {
        name->setName("profile-name");
        name->setDimensions(205.f, 40.f);
        name->setOverflow(cocos2d::Label::Overflow::SHRINK);
        name->setAlignment(cocos2d::TextHAlignment::CENTER, cocos2d::TextVAlignment::CENTER);
    }
    if (cocos2d::Label* id =
            text(localization::formatText(localization::localVi[localization::vi::kPlayerIdFormat], p.id), 20.f,
                 kValueColour, design(500.f, 76.f), 4))
        id->setName("profile-id");

    if (cocos2d::MenuItemSprite* rename = button("/assets/imgs/img7328.bin", 665.f, 51.f, 114.f, 6)) {
        rename->setName("profile-rename-button");
        icon(rename, "/assets/imgs/img90099.bin", 0.72f);
        rename->setCallback(guarded([this, click] {
            click();
            openRenameDialog();
        }));
    }

    // Level and experience.
    if (cocos2d::Label* level =
            text(localization::formatText(localization::localVi[localization::vi::kLevelFormat], std::max(1, p.level)),
                 24.f, kCaptionColour, design(411.f, 112.f), 4))
        level->setName("profile-level");
    if (cocos2d::Texture2D* t = texture("/assets/imgs/img9003.bin")) {
        cocos2d::Sprite* back = cocos2d::Sprite::createWithTexture(t);
        stretch(back, 235.f, 24.f);
        back->setPosition(design(610.f, 112.f));
        panel->addChild(back, 3);
    }
    // The test on expMax prevents a division by zero and shows an empty bar instead. 150 of 600
    // gives 0.25, and experience beyond the maximum stays at a full bar, although the text below
    // still shows the real figures.
    const float ratio =
        p.expMax >= 1 ? std::min(1.f, std::max(0.f, static_cast<float>(p.exp) / static_cast<float>(p.expMax))) : 0.f;
    if (cocos2d::Texture2D* t = texture("/assets/imgs/img9004.bin")) {
        if (cocos2d::ProgressTimer* fill =
                addProgressFill(panel, cocos2d::Sprite::createWithTexture(t), cocos2d::Size(235.f, 24.f),
                                design(610.f, 112.f), 100.f * ratio, 4))
            fill->setName("profile-exp-fill");
    }
    if (cocos2d::Label* exp = text(decimal(p.exp) + "/" + decimal(p.expMax), 20.f, cocos2d::Color3B(255, 244, 216),
                                   design(610.f, 112.f), 5)) {
        outline(exp, cocos2d::Color3B(95, 55, 31), 1);
        exp->setName("profile-exp-text");
    }

    // Titles and arena rank.
    text(localization::localVi[localization::vi::kManyTitles], 22.f, kValueColour, design(355.f, 149.f), 4,
         cocos2d::Vec2(0.f, 0.5f));
    // Below level 12 the rank is shown as 0 whatever the profile holds, and a negative rank also
    // becomes 0.
    const std::string arenaRank = localization::formatText(localization::localVi[localization::vi::kArenaRankFormat],
                                                           p.level >= 12 ? std::max(0, p.arenaRank) : 0);
    if (cocos2d::Label* rank = text(arenaRank, 18.f, kCaptionColour, design(355.f, 177.f), 4, cocos2d::Vec2(0.f, 0.5f)))
        rank->setName("profile-arena-rank");
    if (cocos2d::MenuItemSprite* titles = button("/assets/imgs/img7328.bin", 682.f, 159.f, 114.f, 6)) {
        titles->setName("profile-titles-button");
        icon(titles, "/assets/imgs/img9008.bin", 0.82f);
        if (_options.actionScope)
            _options.actionScope->bind(titles, ui::GameNotification::pendingFeatureAction(),
                                       localization::localVi[localization::vi::kFeatureInProgress], true);
    }

    // Stamina and will.
    const auto row = [&](bool stamina, float y0) {
        const int32_t cur = stamina ? p.staminaCurrent : p.willCurrent;
        const int32_t max = stamina ? p.staminaMax : p.willMax;
        // A full bar shows zero on both clocks, even if the profile still carries recovery
        // seconds. With 80 of 100 the stored seconds are used, with 100 of 100 they are ignored.
        const int32_t next = cur < max ? (stamina ? p.staminaRecoverSeconds : p.willRecoverSeconds) : 0;
        const int32_t full = cur < max ? (stamina ? p.staminaFullRecoverSeconds : p.willFullRecoverSeconds) : 0;
        const std::string prefix = stamina ? "profile-stamina-" : "profile-will-";
        cocos2d::Label* caption = text(
            localization::localVi[stamina ? localization::vi::kStaminaCaption : localization::vi::kWillpowerCaption],
            22.f, kCaptionColour, design(365.f, y0), 4, cocos2d::Vec2(0.f, 0.5f));
        const float captionWidth = caption ? caption->getContentSize().width : 0.f;
        // The value follows the translated caption, whose width varies: a caption 60 wide from x
        // 365 puts the value at 433, a gap of 8.
        if (cocos2d::Label* value = text(decimal(cur) + "/" + decimal(max), 22.f, kValueColour,
                                         design(373.f + captionWidth, y0), 4, cocos2d::Vec2(0.f, 0.5f)))
            value->setName(prefix + "value");
        text(localization::localVi[localization::vi::kRecoveryTime], 20.f, kCaptionColour, design(455.f, y0 + 34.f), 4);
        if (cocos2d::Label* l = text(ui::countdownClock(next), 23.f, kValueColour, design(455.f, y0 + 59.f), 4))
            l->setName(prefix + "next");
        text(localization::localVi[localization::vi::kFullRecovery], 20.f, kCaptionColour, design(650.f, y0 + 34.f), 4);
        if (cocos2d::Label* l = text(ui::countdownClock(full), 23.f, kValueColour, design(650.f, y0 + 59.f), 4))
            l->setName(prefix + "full");
    };
    // Each block spans 59 units: the first has its lines at 220, 254 and 279, the second at 312,
    // 346 and 371. The flag also picks the name prefix, so the labels of the two blocks stay
    // distinct.
    row(true, 220.f);
    row(false, 312.f);

    if (cocos2d::MenuItemSprite* logout = button("/assets/imgs/img10994.bin", 228.f, 437.f, 112.f, 6)) {
        logout->setName("profile-logout-button");
        icon(logout, "/assets/imgs/img90100.bin", 0.76f);
        logout->setCallback(guarded([this, click] {
            click();
            openLogoutConfirm();
        }));
    }

    // The switches: each marker shows its switch's off state.
    audio::AudioService& audio = audio::AudioService::instance();
    if (cocos2d::MenuItemSprite* music = button("/assets/imgs/img6202.bin", 350.f, 437.f, 77.f, 6)) {
        music->setName("profile-music-button");
        offMarker(music, kMusicMarkerName, !audio.isMusicEnabled());
        music->setCallback(guarded([music, click] {
            click();
            // The toggle returns the new state, and the marker shows the opposite. Capturing the
            // raw item is possible because the callback is stored in that same item.
            const bool on = audio::AudioService::instance().toggleMusic();
            if (cocos2d::Node* marker = music->getChildByName(kMusicMarkerName))
                marker->setVisible(!on);
        }));
    }
    if (cocos2d::MenuItemSprite* sound = button("/assets/imgs/img6203.bin", 438.f, 437.f, 77.f, 6)) {
        sound->setName("profile-sound-button");
        offMarker(sound, kSoundMarkerName, !audio.isSoundEnabled());
        sound->setCallback(guarded([sound, click] {
            const bool on = audio::AudioService::instance().toggleSound();
            if (cocos2d::Node* marker = sound->getChildByName(kSoundMarkerName))
                marker->setVisible(!on);
            // Unlike the other buttons, the click comes after the switch and only when sound is
            // now on, so turning sound off makes no click here.
            if (on)
                click();
        }));
    }
    if (cocos2d::MenuItemSprite* hide = button("/assets/imgs/img9006.bin", 526.f, 437.f, 78.f, 6)) {
        hide->setName("profile-hide-others-button");
        const bool hidden = _options.otherPlayersHidden && _options.otherPlayersHidden();
        offMarker(hide, kHideOthersMarkerName, hidden);
        hide->setCallback(guarded([this, hide, click] {
            click();
            // A missing getter reads as not hidden, so the tap then asks for hiding.
            const bool now = !(_options.otherPlayersHidden && _options.otherPlayersHidden());
            if (_options.setOtherPlayersHidden)
                _options.setOtherPlayersHidden(now, true);
            // The state is read back after the setter, so the marker follows what was really
            // applied: if the setter leaves the players visible, the marker stays hidden. Only
            // without a getter does the requested value count. Despite its name, shown is true
            // when the others are hidden.
            const bool shown = _options.otherPlayersHidden ? _options.otherPlayersHidden() : now;
            if (cocos2d::Node* marker = hide->getChildByName(kHideOthersMarkerName))
                marker->setVisible(shown);
        }));
    }
    if (cocos2d::MenuItemSprite* settings = button("/assets/imgs/img9448.bin", 614.f, 437.f, 78.f, 6)) {
        settings->setName("profile-settings-button");
        settings->setCallback(guarded([this, click] {
            click();
            if (!_options.openSettingDialog)
                return;
            const std::weak_ptr<bool> alive = _alive;
            // The markers of the hub that is open when a slider moves.
            _options.openSettingDialog([this, alive] {
                // The settings dialog may call this after the hub was closed, or after it was
                // closed and opened again. The markers are therefore looked up under the current
                // root each time rather than captured as pointers to nodes that may be gone.
                if (alive.expired() || !_profileDialog)
                    return;
                audio::AudioService& a = audio::AudioService::instance();
                if (cocos2d::Node* m = findDescendant(_profileDialog, kMusicMarkerName))
                    m->setVisible(!a.isMusicEnabled());
                if (cocos2d::Node* m = findDescendant(_profileDialog, kSoundMarkerName))
                    m->setVisible(!a.isSoundEnabled());
            });
        }));
    }
    if (cocos2d::MenuItemSprite* collection = button("/assets/imgs/img9447.bin", 702.f, 437.f, 78.f, 6)) {
        collection->setName("profile-collection-button");
        collection->setCallback(guarded([this, click] {
            click();
            if (_options.openPetHandbook)
                _options.openPetHandbook();
        }));
    }

    // The first number is the size of the collection list, the second the total from the profile
    // with negatives raised to 0.
    const std::string collection = localization::formatText(localization::localVi[localization::vi::kCountOfTotal],
                                                            p.petCollections.size(), std::max(0, p.totalPetCount));
    if (cocos2d::Label* count = text(collection, 20.f, cocos2d::Color3B(255, 241, 220), design(702.f, 493.f), 7)) {
        outline(count, cocos2d::Color3B(109, 52, 24), 1);
        count->setName("profile-collection-count");
    }
}

void ProfileDialog::closeProfileDialog(cocos2d::Ref* /*sender*/)
{
    // A pending rename or logout blocks closing, since both still work with the hub's widgets or
    // flags.
    if (!_profileDialog || _renameInProgress || _logoutInProgress)
        return;
    // Takes the field out of text input while its pointer is still valid; the pointer is cleared a
    // few lines below.
    if (_renameField)
        _renameField->didNotSelectSelf();
    // An open confirmation hangs on the scene, not on the hub: close it for real rather than
    // forgetting it, or its overlay would stay with no way to cancel it.
    closeLogoutConfirm();
    cocos2d::ui::Layout* root = _profileDialog;
    // Everything is forgotten before the animation starts. A second tap on the close button then
    // stops at the first check, the settings callback finds no hub, and the hub can be opened
    // again while the old root is still fading out of the scene.
    _profileDialog = nullptr;
    _renameDialog = nullptr;
    _renameField = nullptr;
    _logoutConfirm = nullptr;
    _logoutCancelButton = nullptr;
    _logoutConfirmButton = nullptr;
    root->setTouchEnabled(false);
    // ScaleBy multiplies the present scale, so the fit factor need not be known: a panel at 0.9
    // shrinks towards 0.774.
    if (cocos2d::Node* panel = root->getChildByName(kPanelName))
        panel->runAction(cocos2d::EaseBackIn::create(cocos2d::ScaleBy::create(0.14f, 0.86f)));
    if (_options.closeSettingDialog)
        _options.closeSettingDialog();
    // The delay matches the 0.14 seconds of the shrink above; if one changes, so must the other,
    // or the panel vanishes early or lingers. The sequence runs on the root, so the removal takes
    // the panel and all its buttons along.
    root->runAction(
        cocos2d::Sequence::create(cocos2d::DelayTime::create(0.14f), cocos2d::RemoveSelf::create(true), nullptr));
}

} // namespace qarn::lobby
