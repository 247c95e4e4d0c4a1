/*
 * Builds a modal panel from copies of one profile and one pet and turns a tap on its cost button
 * into one server request. create runs initWithPet, which stores the copies and lays out the whole
 * panel; present then pops it in and dismiss shrinks it away. performUpgrade tests the needs
 * locally, shows the first one that fails as a notice, and otherwise sends the request.
 * _upgradeInFlight blocks both a second request and closing until the reply has come, and
 * _closingPanel keeps one closing from starting twice.
 */
#include "features/pet-details/PetBreakthroughDialog.h"

#include <algorithm>
#include <new>

#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "features/pet-details/PetDetailsDrawing.h"
#include "features/pet-details/PetGrowthDialogParts.h"
#include "localization/LocalizedText.h"
#include "network/GameApiClient.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/DialogTextures.h"
#include "ui/GameNotification.h"
#include "ui/KernalNumber.h"
#include "ui/NodeFit.h"
#include "ui/UILayout.h"
#include "ui/ViewportLayout.h"

namespace qarn::pet {

namespace {

using cocos2d::Color4B;
using cocos2d::Size;
using cocos2d::Vec2;
using namespace growthparts;
using localization::localVi;

namespace vi = localization::vi;

// The lowest rank id performUpgrade lets through: a pet of rank 4 is refused even when its record
// says rankEligible.
constexpr int32_t kMinRankId = 5;
const Color4B kBrown(91, 64, 55, 255);

} // namespace

PetBreakthroughDialog::~PetBreakthroughDialog() = default;

PetBreakthroughDialog* PetBreakthroughDialog::create(
    const network::CharacterProfile& profile, const network::CharacterPet& pet,
    std::function<void(const network::CharacterProfile&)> onProfileUpdated, std::function<void()> onClosed)
{
    // A failed allocation gives null here, and the && below then passes false on without calling
    // initWithPet on it.
    auto* dialog = new (std::nothrow) PetBreakthroughDialog();
    return cocos2d::detail::finishCreate(
        dialog, dialog && dialog->initWithPet(profile, pet, std::move(onProfileUpdated), std::move(onClosed)));
}

bool PetBreakthroughDialog::initWithPet(const network::CharacterProfile& profile, const network::CharacterPet& pet,
                                        std::function<void(const network::CharacterProfile&)> onProfileUpdated,
                                        std::function<void()> onClosed)
{
    if (!Node::init())
        return false;
    // The copies must be in place before buildDialog, which reads them. Nothing in this class
    // refreshes them, so every check later on is made against the state at opening.
    _profile = profile;
    _pet = pet;
    _onProfileUpdated = std::move(onProfileUpdated);
    _onClosed = std::move(onClosed);
    buildDialog();
    return _panelRoot != nullptr;
}

const char* PetBreakthroughDialog::statName(const std::string& key)
{
    // Keys are compared whole and with case, so "attack" matches neither spelling and falls
    // through to the HP text.
    if (key == "Cong" || key == "Attack")
        return localVi[vi::kStatAttack];
    if (key == "VatThu" || key == "PhysicalDefense")
        return localVi[vi::kStatPhysicalDefense];
    if (key == "MaThu" || key == "MagicDefense")
        return localVi[vi::kStatMagicDefense];
    if (key == "TocDo" || key == "Speed")
        return localVi[vi::kStatSpeed];
    return localVi[vi::kStatHp];
}

cocos2d::Texture2D* PetBreakthroughDialog::loadTexture(const std::string& path)
{
    return ui::loadDialogTexture(path, "Pet breakthrough");
}

cocos2d::Sprite* PetBreakthroughDialog::createSprite(const std::string& path)
{
    // A texture that can't be loaded gives null, so callers test the result and leave that one
    // picture out while the rest of the panel is still built.
    cocos2d::Texture2D* texture = loadTexture(path);
    return texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
}

cocos2d::MenuItem* PetBreakthroughDialog::createImageButton(const std::string& path, float width, const Vec2& position,
                                                            const std::function<void()>& callback,
                                                            cocos2d::Node* parent)
{
    return addImageButton(loadTexture(path), width, position, callback, parent);
}

void PetBreakthroughDialog::buildDialog()
{
    const ui::ViewportLayout viewport = ui::currentViewport();
    const cocos2d::Rect& visible = viewport.visible;
    const cocos2d::Rect& safe = viewport.safe;
    // The node starts at the visible origin, so its children are placed relative to that corner
    // and not to the screen's zero point.
    setContentSize(visible.size);
    setPosition(visible.origin);
    setName(kNodeName);

    // Covers the whole visible area below the panel and swallows touches, which keeps the screens
    // underneath from reacting while the dialog is up.
    _backdropLayout = cocos2d::ui::Layout::create();
    _backdropLayout->setContentSize(visible.size);
    _backdropLayout->setTouchEnabled(true);
    _backdropLayout->setSwallowTouches(true);
    _backdropLayout->setBackGroundColorType(cocos2d::ui::Layout::BackGroundColorType::SOLID);
    _backdropLayout->setBackGroundColor(cocos2d::Color3B(7, 11, 24));
    _backdropLayout->setBackGroundColorOpacity(185);
    addChild(_backdropLayout, 0);

    // Shrinks a 590 by 700.5 design to the safe area less 20 units, never above 0.9. With a safe
    // area of 1280 by 720 the height decides: 700 / 700.5 is about 0.999, times 0.9 gives about
    // 0.899. The 0.1 floor keeps the scale positive on a tiny or empty area.
    _panelScale = 0.9f *
        std::min({1.f, std::max(0.1f, safe.size.width - 20) / 590.f, std::max(0.1f, safe.size.height - 20) / 700.5f});
    _panelRoot = cocos2d::Node::create();
    _panelRoot->setName("pet-breakthrough-panel");
    // Subtracting the visible origin turns the safe centre into this node's coordinates. The
    // panel's own zero point is its middle, so all positions inside it run both ways from there.
    _panelRoot->setPosition(Vec2(safe.getMidX() - visible.origin.x, safe.getMidY() - visible.origin.y - 10));
    _panelRoot->setScale(_panelScale);
    addChild(_panelRoot, 1);

    if (cocos2d::Sprite* background = createSprite(drawing::imagePath("img005"))) {
        ui::stretch(background, 500, 672.5f);
        _panelRoot->addChild(background, 0);
    }
    if (auto* close = createImageButton(
            drawing::imagePath("img1356"), 78, Vec2(245, 313), [this] { dismiss(); }, _panelRoot))
        close->setName("breakthrough-close");

    addHeader();
    for (float y : {220.f, -48.f}) {
        auto* divider = cocos2d::LayerColor::create(Color4B(225, 198, 147, 255), 428, 2);
        // A LayerColor is placed by its lower left corner, so x -214 centres the 428 wide line.
        divider->setPosition(Vec2(-214, y));
        _panelRoot->addChild(divider, 1);
    }
    addRequirements();
    addLabel(_panelRoot, localVi[vi::kPetBreakthroughMaterialsHeading], 26, Vec2(-190, -91), kBrown, Vec2(0, 0.5f));

    StripStyle strip;
    strip.view = Size(380, 120);
    strip.origin = Vec2(-190, -230);
    strip.centred = false;
    strip.slotSize = 80;
    strip.slotY = 66;
    strip.countY = 15;
    strip.countSize = 22;
    strip.shortColour = Color4B(218, 42, 38, 255);
    strip.enoughColour = kBrown;
    strip.tapSide = 88;
    // The helper gets the sprite loader and the tap action as callbacks, so its pictures come
    // through this dialog's loader and a tap opens the item info on this dialog.
    addMaterialStrip(
        _panelRoot, _profile, _pet.breakthroughUpgrade.items, strip,
        [this](const std::string& path) { return createSprite(path); },
        [this](const network::CharacterPetUpgradeItem& item) {
            showItemInfo(item.itemTemplateId, item.name, item.rankId);
        });

    // createImageButton returns the base MenuItem type. A null from a missing texture stays null
    // through the cast, and the name and the cost are then skipped.
    if (auto* button = dynamic_cast<cocos2d::MenuItemSprite*>(createImageButton(
            drawing::imagePath("img7705"), 160, Vec2(0, -277), [this] { performUpgrade(); }, _panelRoot))) {
        button->setName("breakthrough-upgrade");
        CostButtonStyle style{0.64f, 0.f, 0.f, 0.68f, 0.f, 0.25f, 0.f, 3, 22.f, 23.f};
        dressCostButton(button, 160, createSprite(drawing::imagePath("img20002")),
                        createSprite(drawing::imagePath("img9408")), _pet.breakthroughUpgrade.coins, style);
    }
}

void PetBreakthroughDialog::addHeader()
{
    auto* header = cocos2d::Node::create();
    header->setName("breakthrough-header");
    header->setPosition(Vec2(-210, 277));
    _panelRoot->addChild(header, 3);
    cocos2d::Label* title =
        addLabel(header, localVi[vi::kPetBreakthroughHeader], 34, Vec2::ZERO, Color4B(208, 166, 31, 255), Vec2(0, 0.5f));
    if (title) {
        title->enableBold();
        title->enableOutline(Color4B(114, 79, 18, 255), 1);
    }
    // A negative stored level shows as +0. A level of 3 shows +3 and +4, and at the cap both
    // numbers are the same.
    const int32_t current = std::max(0, _pet.info.dotPha);
    const int32_t next = std::min(network::kPetBreakthroughLevelCap, current + 1);
    // x is the left edge of the next piece. With a title 200 wide the current number starts at
    // 208; if that is 40 wide, the arrow fills 262 to 309 and the next number starts at 323. The
    // fallbacks of 120 and 62 keep the later pieces in place when the title or the number is
    // missing.
    float x = title ? title->getContentSize().width + 8 : 120.f;
    if (auto* now = ui::KernalNumber::create("/assets/kernal/digit8.bin", "+" + std::to_string(current), 36)) {
        now->setName("breakthrough-current");
        now->setAnchorPoint(Vec2(0, 0.5f));
        now->setPosition(Vec2(x, 0));
        header->addChild(now, 5);
        x += now->getContentSize().width + 14;
    } else {
        x += 62;
    }
    if (cocos2d::Sprite* arrow = createSprite(drawing::imagePath("img6518"))) {
        ui::stretch(arrow, 47, 36);
        arrow->setPosition(Vec2(x + 23.5f, 0));
        header->addChild(arrow, 4);
    }
    if (auto* after = ui::KernalNumber::create("/assets/kernal/digit8.bin", "+" + std::to_string(next), 36)) {
        after->setName("breakthrough-next");
        after->setAnchorPoint(Vec2(0, 0.5f));
        after->setPosition(Vec2(x + 61, 0));
        header->addChild(after, 5);
    }
}

void PetBreakthroughDialog::addRequirements()
{
    const network::CharacterPetBreakthroughUpgrade& up = _pet.breakthroughUpgrade;
    // Labels are anchored at their left middle, so captions line up at x -190 and values at -48
    // whatever their length.
    const auto row = [this](const std::string& text, float x, float y, const char* name) {
        if (auto* label = addLabel(_panelRoot, text, 27, Vec2(x, y), kBrown, Vec2(0, 0.5f)))
            label->setName(name);
    };
    row(format(localVi[vi::kPetBreakthroughStatLabel], statName(up.stat)), -190, 157, "breakthrough-stat");
    // The explicit int64_t is needed because the literal 0 is an int and std::max takes two
    // arguments of one type.
    row(localVi[vi::kPetStatPlus] + std::to_string(std::max<int64_t>(0, up.statBonus)), -48, 157, "breakthrough-bonus");
    row(localVi[vi::kPetBreakthroughLevelRow], -190, 109, "breakthrough-level-caption");
    row(std::to_string(std::max(0, up.requiredPetLevel)), -48, 109, "breakthrough-level");
    row(localVi[vi::kPetBreakthroughAscensionRow], -190, 61, "breakthrough-ascension-caption");
    if (auto* ascension = ui::KernalNumber::create("/assets/kernal/digit8.bin",
                                                   "+" + std::to_string(std::max(0, up.requiredAscensionLevel)), 30)) {
        ascension->setName("breakthrough-ascension");
        ascension->setAnchorPoint(Vec2(0, 0.5f));
        ascension->setPosition(Vec2(-48, 61));
        _panelRoot->addChild(ascension, 5);
    }
    row(localVi[vi::kPetBreakthroughStarsRow], -190, 13, "breakthrough-stars-caption");
    const int32_t stars = std::max(0, up.requiredStarLevel);
    // Stars run in tiers of five: 5 gives (5 - 1) % 5 + 1 = 5 pictures, while 7 gives 2 pictures
    // of the asset chosen for 7. Zero is handled apart and draws none.
    const int32_t count = stars < 1 ? 0 : (stars - 1) % 5 + 1;
    const std::string path = drawing::imagePath(ui::equipmentStarTierAsset(stars));
    for (int32_t i = 0; i < count; ++i) {
        if (cocos2d::Sprite* star = createSprite(path)) {
            star->setName("breakthrough-star");
            ui::stretch(star, 36, 36);
            // The first star is 36 wide around -30, so its left edge meets the value column at
            // -48. The step of 31 makes neighbours overlap by 5.
            star->setPosition(Vec2(-30 + 31.f * i, 13));
            _panelRoot->addChild(star, 4);
        }
    }
}

// Undoes the flag and the touch switch that dismiss sets, so the close button and the backdrop
// work again, then pops the panel in to the scale buildDialog worked out.
void PetBreakthroughDialog::present()
{
    if (!_panelRoot)
        return;
    _closingPanel = false;
    setVisible(true);
    _backdropLayout->setTouchEnabled(true);
    popIn(_panelRoot, _panelScale);
}

void PetBreakthroughDialog::dismiss()
{
    if (_closingPanel)
        return;
    // Closing is refused with a notice while a request is out, so the player still sees how it
    // ends.
    if (_upgradeInFlight) {
        showNotice(localVi[vi::kPetBreakthroughPending]);
        return;
    }
    _closingPanel = true;
    _backdropLayout->setTouchEnabled(false);
    // A copy is given away instead of the member, so _onClosed stays filled.
    std::function<void()> onClosed = _onClosed;
    shrinkOut(this, _panelRoot, _panelScale, std::move(onClosed));
}

int64_t PetBreakthroughDialog::inventoryQuantity(int32_t templateId) const
{
    // The namespace is required: inside the class the bare name finds this one-argument member,
    // which hides the free function. The same goes for showItemInfo below.
    return growthparts::inventoryQuantity(_profile, templateId);
}

void PetBreakthroughDialog::showItemInfo(int32_t templateId, const std::string& name, int32_t rankId)
{
    growthparts::showItemInfo(this, _profile, templateId, name, rankId);
}

void PetBreakthroughDialog::showNotice(const std::string& text)
{
    ui::GameNotification::showAbove(this, _panelRoot, text, 8, ui::GameNotification::Options(0, 2.2f, -180.f));
}

void PetBreakthroughDialog::performUpgrade()
{
    if (_upgradeInFlight)
        return;
    const network::CharacterPetBreakthroughUpgrade& up = _pet.breakthroughUpgrade;
    const network::CharacterPetInfo& info = _pet.info;
    // Stays empty when every test passes, which is the go-ahead further down. A held material
    // count above INT32_MAX is capped before it is narrowed to int for the text.
    std::string refusal;
    // The order decides which reason the player reads: rank, cap, pet level, ascension, stars,
    // coins, then materials. A pet that lacks both level and coins is told about the level.
    if (!up.rankEligible || _pet.rankId < kMinRankId)
        refusal = localVi[vi::kPetRankTooLow];
    else if (up.isMaxLevel || info.dotPha >= network::kPetBreakthroughLevelCap)
        refusal = localVi[vi::kPetBreakthroughMax];
    else if (info.level < up.requiredPetLevel)
        refusal = format(localVi[vi::kPetBreakthroughNeedsLevel], up.requiredPetLevel);
    else if (info.ascensionLevel < up.requiredAscensionLevel)
        refusal = format(localVi[vi::kPetBreakthroughNeedsAscension], up.requiredAscensionLevel);
    else if (info.starLevel < up.requiredStarLevel)
        refusal = format(localVi[vi::kPetBreakthroughNeedsStars], up.requiredStarLevel);
    else if (_profile.coins < up.coins)
        refusal = localVi[vi::kPetBreakthroughNoCoins];
    else if (const network::CharacterPetUpgradeItem* item = firstShortMaterial(_profile, up.items))
        refusal = format(localVi[vi::kPetMaterialShort], item->name.c_str(),
                         static_cast<int>(std::min<int64_t>(inventoryQuantity(item->itemTemplateId), INT32_MAX)),
                         item->quantity);
    if (!refusal.empty()) {
        showNotice(refusal);
        return;
    }
    // Set before the call goes out, so the reply handler finds it set however soon it runs.
    _upgradeInFlight = true;
    // Keeps the dialog alive until the reply, whose handler uses this; the matching release is the
    // handler's last step.
    retain();
    network::GameApiClient::instance().breakthroughPet(
        _profile.accountId, _pet.id, info.dotPha,
        [this](bool ok, const network::CharacterProfile& profile, const network::ApiError& error) {
            // Cleared before the reply is handled, so the dialog already counts as idle there and,
            // if it stays up after a failure, the button can send again.
            _upgradeInFlight = false;
            finishUpgradeReply(this, ok, profile, error, _onProfileUpdated, localVi[vi::kPetBreakthroughFailed],
                               [this](const std::string& text) { showNotice(text); });
            // Must stay last: it may drop the final reference and delete the dialog.
            release();
        });
}

} // namespace qarn::pet
