// The card's lifecycle, its layout (all but the equipment and skills sections), the back key and
// the fitting of the card into the safe area.
#include "features/pet-details/PetInfoDialog.h"

#include <algorithm>
#include <new>

#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "animation/CharacterRigPresentation.h"
#include "animation/LegacyRigLoader.h"
#include "animation/PetRigName.h"
#include "assets/AssetPaths.h"
#include "base/CCConsole.h"
#include "cocostudio/CCArmature.h"
#include "core/audio/AudioService.h"
#include "features/pet-details/PetDetailsDrawing.h"
#include "features/pet-details/PetSkillInfoDialog.h"
#include "localization/LocalizedText.h"
#include "renderer/CCTexture2D.h"
#include "ui/GameLabel.h"
#include "ui/KernalNumber.h"
#include "ui/NodeFit.h"
#include "ui/ViewportLayout.h"

namespace qarn::pet {

namespace {

// Lays the pet card out once, on a fixed canvas of 1246 by 720, and then scales the result to the
// device. The sections called from setupUi read the stored view data and options and hang their
// nodes under _petContent, leaving out a picture whose texture does not load. fitIntoSafeArea
// measures what was drawn, so it has to run after every section. Only then is _ready set, and
// initialize returns it. Closing runs through dismiss, which _closing limits to one run, while the
// escape key goes through dismissTopOverlay and closes one layer per press.
const cocos2d::Size DesignSize(1246, 720);
constexpr float kPedestalX = 345;
// Text table rows of the stat captions, in row order.
constexpr int kStatTexts[6] = {724, 378, 379, 380, 381, 382};

// A pet without an asset path, or whose path yields no rig name, gives null and leaves `error`
// untouched, so addRig then shows the icon without writing a log line.
cocostudio::Armature* createPetRig(const network::CharacterPet& pet, std::string* error)
{
    const std::string name = animation::petRigName(pet.assetUrl);
    if (pet.assetUrl.empty() || name.empty())
        return nullptr;
    return animation::LegacyRigLoader::loadAsset(pet.assetUrl, name, error, false);
}

} // namespace

PetInfoDialog* PetInfoDialog::create(const PetInfoViewData& data, const PetInfoDialogOptions& options)
{
    auto* dialog = new (std::nothrow) PetInfoDialog();
    // The nothrow allocation can give null, and the && keeps initialize from being called on it.
    return cocos2d::detail::finishCreate(dialog, dialog && dialog->initialize(data, options));
}

bool PetInfoDialog::initialize(const PetInfoViewData& data, const PetInfoDialogOptions& options)
{
    if (!BaseDialog::init())
        return false;
    // Both copies must be in place before setupUi, because the sections read them while they
    // build.
    _viewData = data;
    _options = options;
    setName(kNodeName);
    setupUi();
    return _ready;
}

void PetInfoDialog::show(cocos2d::Node* parent, int zOrder)
{
    BaseDialog::show(parent, zOrder);
    if (!_dimLayer)
        return;
    _dimLayer->setName("pet-info-backdrop");
    // An action still running on the dim layer would compete with this fade for the opacity, so it
    // is stopped before the layer starts again from 0.
    _dimLayer->stopAllActions();
    _dimLayer->setOpacity(0);
    _dimLayer->runAction(cocos2d::FadeTo::create(0.2f, _options.backdropOpacity));
}

void PetInfoDialog::dismiss(const std::function<void()>& onDismissed)
{
    // A second call returns here without running its own callback.
    if (_closing)
        return;
    // Set before the base closes the card, so that a repeated dismiss or a tap on a worn item
    // during closing does nothing.
    _closing = true;
    if (BaseDialog::_content)
        BaseDialog::_content->stopAllActions();
    BaseDialog::dismiss(onDismissed);
}

void PetInfoDialog::dismissTopOverlay()
{
    if (dismissItemDialog())
        return;
    // With no popup open the lookup gives null, the cast passes it on, and the card itself is
    // closed below.
    if (auto* popup = dynamic_cast<PetSkillInfoDialog*>(getChildByName(kSkillDialogName))) {
        popup->dismiss();
        return;
    }
    dismiss(nullptr);
}

cocos2d::Sprite* PetInfoDialog::sprite(const std::string& logicalPath)
{
    // Null when the texture cannot be loaded; callers test for it and leave that picture out.
    cocos2d::Texture2D* texture = loadTextureSafe(logicalPath, "main", nullptr);
    return texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
}

cocos2d::Label* PetInfoDialog::text(const std::string& value, float size, const cocos2d::Vec2& position,
                                    const cocos2d::Color4B& colour, cocos2d::Node* parent, int z)
{
    cocos2d::Label* label = ui::createGameLabel(value, size);
    if (!label)
        return nullptr;
    label->setTextColor(colour);
    label->setPosition(position);
    if (parent)
        parent->addChild(label, z);
    return label;
}

// The match is exact and case-sensitive: "SS" gives img2080, while "ss", an empty string or an
// unlisted letter falls through to img2075.
std::string PetInfoDialog::rankBadge(const std::string& letter)
{
    static const char* const kBadges[][2] = {{"C", "img2076"}, {"B", "img2077"},  {"A", "img2078"},
                                             {"S", "img2079"}, {"SS", "img2080"}, {"SSS", "img2081"}};
    for (const auto& badge : kBadges) {
        if (letter == badge[0])
            return badge[1];
    }
    return "img2075";
}

std::string PetInfoDialog::elementBadge(int32_t classId)
{
    switch (classId) {
    case 1: return "img7347";
    case 3: return "img7349";
    case 4: return "img7350";
    // Covers class 2 as well as every value without a case of its own.
    default: return "img7348";
    }
}

std::string PetInfoDialog::iconPath(const network::CharacterPet& pet)
{
    // A pet with no icon name and template id 1203 gives "1203", which has no slash and so goes
    // through iconAssetPath.
    const std::string icon = pet.iconPet.empty() ? std::to_string(pet.petTemplateId) : pet.iconPet;
    return icon.find('/') == std::string::npos ? assets::iconAssetPath(icon) : icon;
}

float PetInfoDialog::fittingScale(const cocos2d::Size& safe, const cocos2d::Size& bounds)
{
    // Starting at 1 means the card is shrunk but never enlarged. For a safe area of 1280 by 720
    // and bounds of 1246 by 720, the width allows 1256 / 1246, the height 700 / 720, and the
    // result is about 0.97. An empty side is skipped to avoid dividing by zero, and the floor of
    // 0.1 also catches a safe area smaller than the margins.
    float scale = 1.0f;
    if (bounds.width > 0)
        scale = std::min(scale, (safe.width - 24) / bounds.width);
    if (bounds.height > 0)
        scale = std::min(scale, (safe.height - 20) / bounds.height);
    return std::max(0.1f, scale);
}

void PetInfoDialog::includeVisualBounds(cocos2d::Node* node, cocos2d::Node* root, cocos2d::Rect& rect, bool& found)
{
    if (!node || !node->isVisible())
        return;
    // A drawn node counts with its own box and its children are not visited; any other node is
    // only a container, searched for drawn nodes below it.
    const bool drawn = dynamic_cast<cocos2d::Sprite*>(node) || dynamic_cast<cocos2d::Label*>(node) ||
        dynamic_cast<cocostudio::Armature*>(node);
    if (!drawn) {
        for (cocos2d::Node* child : node->getChildren())
            includeVisualBounds(child, root, rect, found);
        return;
    }
    // The box is in the parent's space, so each corner is taken through the world into the root's
    // space. Converting all four keeps the result right even if a node in between is rotated.
    const cocos2d::Rect box = node->getBoundingBox();
    if (box.size.width <= 0 || box.size.height <= 0)
        return;
    cocos2d::Node* parent = node->getParent();
    const cocos2d::Vec2 corners[4] = {{box.getMinX(), box.getMinY()},
                                      {box.getMaxX(), box.getMinY()},
                                      {box.getMinX(), box.getMaxY()},
                                      {box.getMaxX(), box.getMaxY()}};
    for (const cocos2d::Vec2& corner : corners) {
        const cocos2d::Vec2 world = parent ? parent->convertToWorldSpace(corner) : corner;
        const cocos2d::Vec2 local = root->convertToNodeSpace(world);
        // The first corner seeds the rectangle. Merging into the default one instead would always
        // pull the point (0, 0) into the bounds.
        if (!found) {
            rect = cocos2d::Rect(local.x, local.y, 0, 0);
            found = true;
            continue;
        }
        rect.merge(cocos2d::Rect(local.x, local.y, 0, 0));
    }
}

void PetInfoDialog::setupUi()
{
    _petContent = cocos2d::Node::create();
    _petContent->setName("pet-info-content");
    _petContent->setContentSize(DesignSize);
    _petContent->setAnchorPoint(cocos2d::Vec2::ZERO);
    BaseDialog::_content->addChild(_petContent, 1);

    // The height the pet stands at. Without a pedestal it stays 126; with one scaled to 0.5 it
    // becomes 126 - 48 * 0.5 = 102, so the pet's feet follow the size of the picture.
    float baseline = 126;
    if (cocos2d::Sprite* pedestal = sprite(drawing::imagePath("img1116"))) {
        ui::fitWidth(pedestal, 310);
        pedestal->setPosition(kPedestalX, 126);
        baseline = 126 - 48 * pedestal->getScaleY();
        pedestal->setName("pet-info-pedestal");
        _petContent->addChild(pedestal, 1);
    }
    addRig(baseline);
    addIdentity();
    addStats();
    if (_options.includeEquipment)
        addEquipment();
    if (_options.includeSkills)
        addSkills();
    addCloseButton();

    drawing::closeOnEscape(this, [this] {
        dismissTopOverlay();
        return true;
    });

    fitIntoSafeArea();
    _ready = true;
}

void PetInfoDialog::addRig(float baseline)
{
    const network::CharacterPet& pet = _viewData.pet;
    std::string error;
    cocostudio::Armature* rig = createPetRig(pet, &error);
    bool shown = false;
    // A rig without an animation object is treated like a missing one and leads to the icon.
    if (rig && rig->getAnimation()) {
        rig->setName("pet-info-rig");
        _petContent->addChild(rig, 2);
        animation::CharacterRigPresentationOptions options;
        options.rigScreen = PetRigScreen::PetInfo;
        options.petTemplateId = pet.petTemplateId;
        options.playbackSpeed = pet.armatureAnimationSpeed;
        options.maxSize = cocos2d::Size::ZERO;
        options.groundPoint = cocos2d::Vec2(kPedestalX, baseline);
        options.mirror = true;
        options.calibrate = true;
        options.measureStandCycle = false;
        shown = animation::CharacterRigPresentation::presentStanding(rig, options);
        // Takes the failed rig off the card again, so the icon does not share the pedestal with
        // it.
        if (!shown)
            rig->removeFromParent();
    }
    if (shown)
        return;
    if (cocos2d::Sprite* icon = sprite(iconPath(pet))) {
        ui::stretch(icon, 260, 260);
        // Half of the icon's 260 height, so its lower edge rests on the baseline.
        icon->setPosition(kPedestalX, baseline + 130);
        icon->setName("pet-info-rig-fallback");
        _petContent->addChild(icon, 2);
    }
    if (!error.empty())
        cocos2d::log("Pet info rig unavailable (%s): %s", pet.assetUrl.c_str(), error.c_str());
}

void PetInfoDialog::addIdentity()
{
    const network::CharacterPet& pet = _viewData.pet;
    if (cocos2d::Sprite* plate = sprite(drawing::imagePath("img8227"))) {
        ui::stretch(plate, 550, 67);
        plate->setPosition(850, 625);
        plate->setName("pet-info-identity-background");
        _petContent->addChild(plate, 3);
    }
    if (cocos2d::Sprite* rank = sprite(drawing::imagePath(rankBadge(pet.rank)))) {
        ui::fitWidth(rank, 64);
        rank->setPosition(625, 627);
        rank->setName("pet-info-rank");
        _petContent->addChild(rank, 4);
    }
    if (cocos2d::Sprite* element = sprite(drawing::imagePath(elementBadge(pet.classId)))) {
        ui::stretch(element, 42, 42);
        element->setPosition(700, 627);
        element->setName("pet-info-element");
        _petContent->addChild(element, 4);
    }
    const std::string& name = pet.nameEnglish.empty() ? pet.name : pet.nameEnglish;
    if (cocos2d::Label* label =
            text(name, 31, cocos2d::Vec2(740, 627), cocos2d::Color4B(255, 239, 183, 255), _petContent, 4)) {
        label->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
        label->setName("pet-info-name");
        styleName(label, pet.rankId);
        // Measured after styleName, so a change of size made by the style is counted. A name 200
        // wide is scaled to 0.75 and spans x 740 to 890, which keeps it clear of the ascension
        // digits at 895.
        const float width = label->getContentSize().width;
        if (width > 150)
            label->setScale(150 / width);
    }
    if (pet.info.ascensionLevel > 0) {
        if (auto* digits = ui::KernalNumber::create("/assets/kernal/digit0.bin",
                                                    "+" + std::to_string(pet.info.ascensionLevel), 32)) {
            digits->setName("pet-info-ascension");
            digits->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
            digits->setPosition(895, 627);
            _petContent->addChild(digits, 4);
        }
    }
    auto* stars = cocos2d::Node::create();
    stars->setName("pet-info-stars");
    stars->setPosition(350.5f, 533);
    _petContent->addChild(stars, 5);
    addStars(stars, pet.info.starLevel);
}

void PetInfoDialog::addStats()
{
    const network::CharacterPetInfo& info = _viewData.pet.info;
    // The order must match kStatTexts, since one index picks both the caption and the value. Rows
    // run down from y 557 in steps of 42, the last at 347.
    const int64_t values[6] = {info.level, info.hp, info.attack, info.physicalDefense, info.magicDefense, info.speed};
    const cocos2d::Color4B white(255, 255, 255, 255);
    for (int i = 0; i < 6; ++i) {
        const float y = 557 - 42.f * i;
        const std::string index = std::to_string(i);
        if (cocos2d::Label* label =
                text(localization::localVi[kStatTexts[i]], 28, cocos2d::Vec2(620, y), white, _petContent, 4)) {
            label->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
            label->setName("pet-info-stat-label-" + index);
        }
        // A negative stat is shown as 0.
        if (cocos2d::Label* value = text(std::to_string(std::max<int64_t>(0, values[i])), 28, cocos2d::Vec2(760, y),
                                         white, _petContent, 4)) {
            value->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
            value->setName("pet-info-stat-value-" + index);
        }
    }
}

void PetInfoDialog::addCloseButton()
{
    cocos2d::Texture2D* texture = loadTextureSafe(drawing::imagePath("img1356"), "main", nullptr);
    if (!texture)
        return;
    auto* normal = cocos2d::Sprite::createWithTexture(texture);
    // A node can have only one parent, so the pressed state needs a sprite of its own; the tint
    // then touches that state alone.
    auto* selected = cocos2d::Sprite::createWithTexture(texture);
    selected->setColor(cocos2d::Color3B(215, 235, 255));
    auto* close = cocos2d::MenuItemSprite::create(normal, selected, [this](cocos2d::Ref*) {
        audio::AudioService::instance().playUiClick();
        dismiss(nullptr);
    });
    close->setName("pet-info-close");
    if (close->getContentSize().width > 0)
        close->setScale(68 / close->getContentSize().width);
    close->setPosition(1110, 627);
    auto* menu = cocos2d::Menu::createWithItem(close);
    // A menu places itself at the middle of the window by default; at zero, the button's position
    // is read in the card's coordinates.
    menu->setPosition(cocos2d::Vec2::ZERO);
    _petContent->addChild(menu, 20);
}

void PetInfoDialog::fitIntoSafeArea()
{
    const ui::ViewportLayout viewport = ui::currentViewport();
    cocos2d::Rect bounds;
    bool found = false;
    // Measured in the card's own space, so the position and scale of its parents do not enter the
    // result.
    includeVisualBounds(_petContent, _petContent, bounds, found);
    if (!found)
        bounds = cocos2d::Rect(0, 0, DesignSize.width, DesignSize.height);

    auto* layout = cocos2d::Node::create();
    layout->setName("pet-info-layout");
    layout->setContentSize(bounds.size);
    layout->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    layout->setPosition(viewport.safeCenter - viewport.visible.origin);
    layout->setScale(fittingScale(viewport.safe.size, bounds.size));

    // The parent may hold the last reference, so this one keeps the card alive until the layout
    // node owns it. Removing without cleanup leaves its running actions and scheduled updates in
    // place.
    _petContent->retain();
    _petContent->removeFromParentAndCleanup(false);
    // Moves the lower left corner of the drawn area onto the layout's origin: bounds starting at
    // (100, 40) put the card at (-100, -40). The layout is anchored at its middle, so the drawn
    // area, not the canvas, ends up centred in the safe area.
    _petContent->setPosition(-bounds.origin.x, -bounds.origin.y);
    layout->addChild(_petContent);
    _petContent->release();
    BaseDialog::_content->addChild(layout, 1);
}

} // namespace qarn::pet
