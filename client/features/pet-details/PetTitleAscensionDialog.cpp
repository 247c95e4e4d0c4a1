/*
 * Builds the title upgrade modal from copies of a profile and a pet, checks the requirements
 * against those copies and sends the upgrade request. create fills the state first and then builds
 * the nodes; present starts the opening animation and dismiss the closing one. performUpgrade
 * shows the first unmet requirement as a notice, or sets _upgradePending and sends. While that
 * flag is set, a second upgrade and a dismiss are both refused. The reply clears the flag and goes
 * to a shared helper together with the profile callback.
 */
#include "features/pet-details/PetTitleAscensionDialog.h"

#include <algorithm>
#include <cmath>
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


// Rounds halves away from zero, so 12.5 shows as 13. NaN and infinity become 0, because llround
// has no defined result for them.
long long roundedPercent(double value) { return std::isfinite(value) ? std::llround(value) : 0; }

} // namespace

PetTitleAscensionDialog::~PetTitleAscensionDialog() = default;

// Takes its own copies, so the caller's records may change or go away afterwards. buildDialog
// reads _profile and _pet, so they must be set before it runs.
PetTitleAscensionDialog* PetTitleAscensionDialog::create(
    const network::CharacterProfile& profile, const network::CharacterPet& pet,
    std::function<void(const network::CharacterProfile&)> onProfileUpdated, std::function<void()> onClose)
{
    auto* dialog = new (std::nothrow) PetTitleAscensionDialog();
    // Covers both a failed allocation and a failed init; deleting null does nothing.
    if (!dialog || !dialog->init()) {
        delete dialog;
        return nullptr;
    }
    dialog->_profile = profile;
    dialog->_pet = pet;
    dialog->_onProfileUpdated = std::move(onProfileUpdated);
    dialog->_onClose = std::move(onClose);
    dialog->buildDialog();
    return cocos2d::detail::finishCreate(dialog, dialog->_panel != nullptr);
}

// Limits what is displayed: -1 shows as 0 and a value above the cap as the cap. performUpgrade
// uses the unlimited value from the record instead.
int32_t PetTitleAscensionDialog::currentLevel() const
{
    return std::clamp(_pet.info.thangTuoc, 0, network::kPetTitleLevelCap);
}

// At the cap this equals currentLevel, so both portraits then show the same title.
int32_t PetTitleAscensionDialog::nextLevel() const { return std::min(network::kPetTitleLevelCap, currentLevel() + 1); }

std::string PetTitleAscensionDialog::titleName() const
{
    const std::string& name = _pet.titleAscensionUpgrade.titleName;
    return name.empty() ? std::string(localVi[vi::kPetTitleName]) : name;
}

cocos2d::Texture2D* PetTitleAscensionDialog::loadTexture(const std::string& path)
{
    return ui::loadDialogTexture(path, "Pet title ascension");
}

cocos2d::Sprite* PetTitleAscensionDialog::createSprite(const std::string& path)
{
    cocos2d::Texture2D* texture = loadTexture(path);
    return texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
}

// Lays everything out around the panel's centre and leaves the dialog without an animation;
// present has to be called for that.
void PetTitleAscensionDialog::buildDialog()
{
    const ui::ViewportLayout viewport = ui::currentViewport();
    const cocos2d::Rect& visible = viewport.visible;
    const cocos2d::Rect& safe = viewport.safe;
    setContentSize(visible.size);
    // The dialog starts at the visible origin, so children use positions relative to it. That is
    // why the panel subtracts the origin from the safe area's centre below.
    setPosition(visible.origin);
    setName(kNodeName);

    // Swallows touches for everything beneath the dialog. It has no listener, so a tap beside the
    // panel does not close it.
    _backdrop = cocos2d::ui::Layout::create();
    _backdrop->setContentSize(visible.size);
    _backdrop->setTouchEnabled(true);
    _backdrop->setSwallowTouches(true);
    _backdrop->setBackGroundColorType(cocos2d::ui::Layout::BackGroundColorType::SOLID);
    _backdrop->setBackGroundColor(cocos2d::Color3B(7, 11, 24));
    _backdrop->setBackGroundColorOpacity(185);
    addChild(_backdrop, 0);

    // Shrinks to fit but never enlarges. The 610 by 728 used here leaves room around the 520 by
    // 700 background. A safe area of 1136 by 640 gives min(1116 / 610, 620 / 728), about 0.85.
    _uiScale = std::min(
        1.f, std::min(std::max(0.1f, safe.size.width - 20) / 610.f, std::max(0.1f, safe.size.height - 20) / 728.f));
    _panel = cocos2d::Node::create();
    _panel->setName("pet-title-ascension-panel");
    _panel->setPosition(Vec2(safe.getMidX() - visible.origin.x, safe.getMidY() - visible.origin.y - 10));
    _panel->setScale(_uiScale);
    addChild(_panel, 1);

    if (cocos2d::Sprite* background = createSprite(drawing::imagePath("img7321"))) {
        ui::stretch(background, 520, 700);
        _panel->addChild(background, 0);
    }

    const std::string name = titleName();
    const Color4B brown(98, 72, 61, 255);
    cocos2d::Label* header = addLabel(_panel, name, 29, Vec2(0, 309), Color4B(100, 71, 53, 255));
    if (header)
        header->setName("title-header");
    if (cocos2d::Sprite* bar = createSprite(drawing::imagePath("img5721"))) {
        // The bar follows the header's height, which is why the header is made first: 40 high
        // gives a bar of 52, while 30 high stays at the minimum of 44. Without a header the bar is
        // 48.
        ui::stretch(bar, 480, header ? std::max(44.f, header->getContentSize().height + 12) : 48.f);
        bar->setPosition(Vec2(0, 309));
        _panel->addChild(bar, 2);
    }
    if (cocos2d::Sprite* emblem = createSprite(drawing::imagePath("img9205"))) {
        ui::stretch(emblem, 64, 64);
        emblem->setPosition(Vec2(-208, 309));
        _panel->addChild(emblem, 3);
    }
    if (auto* close = addImageButton(
            loadTexture(drawing::imagePath("img1356")), 78, Vec2(245, 324), [this] { dismiss(); }, _panel))
        close->setName("title-close");

    addPetPortrait(_panel, Vec2(-122, 218), currentLevel());
    addPetPortrait(_panel, Vec2(122, 218), nextLevel());
    if (cocos2d::Sprite* arrow = createSprite(drawing::imagePath("img6518"))) {
        ui::stretch(arrow, 48, 38);
        arrow->setPosition(Vec2(0, 218));
        _panel->addChild(arrow, 4);
    }

    auto* rows = cocos2d::Node::create();
    rows->setPosition(Vec2(60, 7));
    _panel->addChild(rows, 2);
    const auto& now = _pet.titleAscensionUpgrade.currentPercent;
    const auto& next = _pet.titleAscensionUpgrade.nextPercent;
    // The two arrays must keep the same order as each other and as the stat names in the text
    // table, because one index i selects from all three.
    const double nowValues[] = {now.hp, now.attack, now.physicalDefense, now.magicDefense, now.speed};
    const double nextValues[] = {next.hp, next.attack, next.physicalDefense, next.magicDefense, next.speed};
    for (int i = 0; i < 5; ++i) {
        // Rows run downwards from y 112 to -24 in steps of 34, relative to the rows node.
        const float y = 112.f - 34.f * i;
        const std::string index = std::to_string(i);
        // The current value is anchored at its right edge and the next one at its left, so both
        // grow away from the arrow however long the text is.
        if (auto* label =
                addLabel(rows, format(localVi[vi::kPetTitleStatNow], localVi[vi::kPetBaseStatHp + i], roundedPercent(nowValues[i])),
                         23, Vec2(-33, y), brown, Vec2(1, 0.5f)))
            label->setName("title-stat-now-" + index);
        if (cocos2d::Sprite* arrow = createSprite(drawing::imagePath("img6518"))) {
            ui::stretch(arrow, 35, 28);
            arrow->setPosition(Vec2(3, y));
            rows->addChild(arrow, 3);
        }
        if (auto* label = addLabel(rows, format(localVi[vi::kPetTitleStatNext], roundedPercent(nextValues[i])), 23, Vec2(34, y),
                                   Color4B(218, 126, 43, 255), Vec2(0, 0.5f)))
            label->setName("title-stat-next-" + index);
    }

    if (auto* line = addLabel(_panel, format(localVi[vi::kPetTitleLevelLine], currentLevel()), 24, Vec2(-16, -74),
                              Color4B(222, 54, 190, 255)))
        line->setName("title-level-line");
    // The notice text is made at the time of the tap, from the title name the dialog holds.
    if (auto* info = addImageButton(
            loadTexture(drawing::imagePath("img5418")), 58, Vec2(190, -74),
            [this] { showNotice(format(localVi[vi::kPetTitleInfo], titleName().c_str())); }, _panel))
        info->setName("title-info");

    auto* divider = cocos2d::LayerColor::create(Color4B(225, 198, 147, 255), 472, 2);
    divider->setPosition(Vec2(-236, -108));
    _panel->addChild(divider, 1);

    StripStyle strip;
    // With this origin the strip is centred on the panel and spans y -235 to -115, just below the
    // divider at -108.
    strip.view = Size(360, 120);
    strip.origin = Vec2(-180, -235);
    strip.centred = true;
    strip.shortColour = Color4B(200, 42, 39, 255);
    strip.enoughColour = Color4B(91, 64, 55, 255);
    // The strip helper gets this dialog's sprite loader and tap action as callbacks. Both capture
    // this, and so may run only while the dialog is alive.
    addMaterialStrip(
        _panel, _profile, _pet.titleAscensionUpgrade.items, strip,
        [this](const std::string& path) { return createSprite(path); },
        [this](const network::CharacterPetUpgradeItem& item) {
            showItemInfo(item.itemTemplateId, item.name, item.rankId);
        });

    if (auto* button = addImageButton(
            loadTexture(drawing::imagePath("img7705")), 164, Vec2(0, -280), [this] { performUpgrade(); }, _panel)) {
        button->setName("title-upgrade");
        CostButtonStyle style{0.58f, 1.f, 1.f, 0.69f, 1.f, 0.25f, 2.f, 2, 19.f, 21.f};
        // The width 164 must match the one given to addImageButton above, since the cost is laid
        // out over that button.
        dressCostButton(button, 164, createSprite(drawing::imagePath("img30008")),
                        createSprite(drawing::imagePath("img9408")), _pet.titleAscensionUpgrade.coins, style);
    }
}

// Draws the same pet at a chosen title level: the slot data is taken from the pet, then only its
// title level is replaced. The sign of x decides the node's name, so the current portrait has to
// be on the left.
void PetTitleAscensionDialog::addPetPortrait(cocos2d::Node* parent, const Vec2& position, int32_t titleLevel)
{
    ui::CollectionSlotData data = ui::collectionSlotData(_pet, false);
    data.titleLevel = titleLevel;
    ui::CollectionSlotVisual* slot = ui::addCollectionSlotVisual(
        parent, data, 98, position, [this](const std::string& path) { return createSprite(path); }, 2);
    if (!slot)
        return;
    slot->setName(position.x < 0 ? "title-portrait-current" : "title-portrait-next");
    slot->ensurePetRankEffect(ui::PetFrameLayout::TitlePortrait);
}

// Undoes what dismiss changed, the flag and the backdrop's touch state, before the panel pops in.
// The panel check also covers _backdrop, which buildDialog creates earlier.
void PetTitleAscensionDialog::present()
{
    if (!_panel)
        return;
    _closing = false;
    setVisible(true);
    _backdrop->setTouchEnabled(true);
    popIn(_panel, _uiScale);
}

void PetTitleAscensionDialog::dismiss()
{
    if (_closing)
        return;
    // While a request is out the dialog stays open and says so, as its reply still has to be shown
    // here.
    if (_upgradePending) {
        showNotice(localVi[vi::kPetTitlePending]);
        return;
    }
    _closing = true;
    _backdrop->setTouchEnabled(false);
    // The callback is moved out and the member cleared, so it can't be handed over twice. The
    // explicit null is needed because a moved-from std::function has no specified content.
    std::function<void()> onClose = std::move(_onClose);
    _onClose = nullptr;
    shrinkOut(this, _panel, _uiScale, std::move(onClose));
}

int64_t PetTitleAscensionDialog::inventoryQuantity(int32_t itemTemplateId) const
{
    // The namespace is required: inside the class the bare name finds this method, which hides the
    // helper. The count comes from the profile copy taken in create.
    return growthparts::inventoryQuantity(_profile, itemTemplateId);
}

void PetTitleAscensionDialog::showItemInfo(int32_t itemTemplateId, const std::string& name, int32_t rankId)
{
    growthparts::showItemInfo(this, _profile, itemTemplateId, name, rankId);
}

void PetTitleAscensionDialog::showNotice(const std::string& text)
{
    ui::GameNotification::showAbove(this, _panel, text, 8, ui::GameNotification::Options(0, 2.2f, -220.f));
}

// Checks run from rank to materials and stop at the first failure, so the player sees one reason
// at a time. Having exactly the required amount passes: 500 coins for a cost of 500 is enough.
void PetTitleAscensionDialog::performUpgrade()
{
    if (_upgradePending)
        return;
    const network::CharacterPetTitleAscensionUpgrade& up = _pet.titleAscensionUpgrade;
    const network::CharacterPetInfo& info = _pet.info;
    const std::string name = titleName();
    std::string refusal;
    if (!up.rankEligible)
        refusal = localVi[vi::kPetRankTooLow];
    else if (up.isMaxLevel || info.thangTuoc >= network::kPetTitleLevelCap)
        refusal = format(localVi[vi::kPetTitleMaxLevel], name.c_str());
    else if (info.level < up.requiredPetLevel)
        refusal = format(localVi[vi::kPetTitleNeedsLevel], up.requiredPetLevel, name.c_str());
    else if (info.starLevel < up.requiredStarLevel)
        refusal = format(localVi[vi::kPetTitleNeedsStars], up.requiredStarLevel, name.c_str());
    else if (info.ascensionLevel < up.requiredAscensionLevel)
        refusal = format(localVi[vi::kPetTitleNeedsAscension], up.requiredAscensionLevel, name.c_str());
    else if (_profile.coins < up.coins)
        refusal = localVi[vi::kPetTitleNoCoins];
    else if (const network::CharacterPetUpgradeItem* item = firstShortMaterial(_profile, up.items))
        refusal = format(localVi[vi::kPetMaterialShort], item->name.c_str(),
                         static_cast<int>(std::min<int64_t>(inventoryQuantity(item->itemTemplateId), INT32_MAX)),
                         item->quantity);
    // An empty refusal means that every check passed.
    if (!refusal.empty()) {
        showNotice(refusal);
        return;
    }
    _upgradePending = true;
    // Keeps the dialog alive until the reply, even if its parent drops it meanwhile. Each retain
    // needs the release at the end of the callback, or the dialog would leak.
    retain();
    // Sends the title level as the record has it, not the limited one from currentLevel.
    network::GameApiClient::instance().ascendPetTitle(
        _profile.accountId, _pet.id, info.thangTuoc,
        [this](bool ok, const network::CharacterProfile& profile, const network::ApiError& error) {
            // Cleared before the reply is handled, so that a dismiss or a new attempt from then on
            // is not refused as pending.
            _upgradePending = false;
            finishUpgradeReply(this, ok, profile, error, _onProfileUpdated, localVi[vi::kPetTitleFailed],
                               [this](const std::string& text) { showNotice(text); });
            // Must stay the last statement: it may destroy the dialog, after which no member can
            // be touched.
            release();
        });
}

} // namespace qarn::pet
