/*
 * Turns one CollectionSlotData record into a stack of child sprites, labels and effects inside a
 * 94-unit box, which the node's scale brings to the display size. The free functions at the end
 * build that record from an inventory item or a pet and add a filled slot to a parent. setData is
 * the centre: it completes the record, then passes each part to image, label or updateAscension,
 * which reuse the node already there. Animated frames come apart from this: the item frame waits
 * until the slot is running, and the pet frame is made when ensurePetRankEffect is called, after
 * setData has stored its rank and title.
 */
#include "ui/CollectionSlotVisual.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>
#include <utility>

#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "animation/BinAnimationPlayer.h"
#include "animation/PetStarFrameEffect.h"
#include "assets/AssetPaths.h"
#include "assets/BootstrapAssetManager.h"
#include "assets/MaterializedAsset.h"
#include "assets/RemoteAssetManager.h"
#include "records/InventoryRecords.h"
#include "records/PetRecords.h"
#include "renderer/CCTexture2D.h"
#include "ui/DeferredCascade.h"
#include "ui/GameLabel.h"
#include "ui/KernalNumber.h"
#include "ui/NodeFit.h"

namespace qarn::ui {

namespace {

constexpr float kCentre = CollectionSlotVisual::kBoxSize / 2;
constexpr const char* kDigitAsset = "/assets/kernal/digit0.bin";
// Indexed by SlotLayer, so the order must match the enum. A layer added there without a name here
// would leave a null pointer at the end of the array, and image would hand it to setName.
constexpr const char* kLayerNames[CollectionSlotVisual::LayerCount] = {
    "slot-pet-base",   "slot-icon",    "slot-rank-frame", "slot-fragment-badge", "slot-level-badge",
    "slot-quantity-background", "slot-assignment", "slot-element", "slot-selection", "slot-star-0",
    "slot-star-1",     "slot-star-2",  "slot-star-3",     "slot-star-4"};

// An empty name stays empty instead of becoming a path, because image reads an empty path as the
// order to hide the layer.
std::string imagePath(const std::string& name) { return name.empty() ? std::string() : assets::imageAssetPath(name); }

// Icon and element pictures keep their proportions inside the box they are given; the other layers
// are stretched to fill theirs.
bool fittedLayer(int layer)
{
    return layer == CollectionSlotVisual::Icon || layer == CollectionSlotVisual::Element;
}

} // namespace

// Works in display units, not in the slot's 94-unit box. The roster ratio turns a 122 card into a
// 127 frame, and Formation turns 100 into 109. TitlePortrait ignores the card size: 108 with a
// title, 105 without.
float CollectionSlotStyle::petFrameDisplaySize(PetFrameLayout layout, float d, int32_t titleLevel)
{
    switch (layout) {
    case PetFrameLayout::Compact:
        return d + 5.0f;
    case PetFrameLayout::Roster:
        return d * 127.0f / 122.0f;
    case PetFrameLayout::Formation:
        return d * 1.04f + 5.0f;
    case PetFrameLayout::Header:
        return d + 10.0f;
    case PetFrameLayout::TitlePortrait:
        return titleLevel > 0 ? 108.0f : 105.0f;
    }
    return d + 5.0f;
}

bool ItemRankFrameEffect::supportsItemType(int32_t itemType)
{
    return itemType == 1 || itemType == 6 || itemType == 8 || itemType == 9;
}

// Rank 5 has no animation although 4, 6 and 7 do. The empty result is also how create and setData
// learn that there is nothing to play.
std::string ItemRankFrameEffect::animationPath(int32_t rankId)
{
    switch (rankId) {
    case 4:
        return "/assets/ani/71108.bin";
    case 6:
        return "/assets/ani/71114.bin";
    case 7:
        return "/assets/ani/71109.bin";
    default:
        return {};
    }
}

// The animated border reaches past the box it surrounds: for a 94 box, rank 6 gives 107.16 and the
// others 99.64.
float ItemRankFrameEffect::borderSizeMultiplier(int32_t rankId)
{
    return rankId == 6 ? 1.14f : 1.06f;
}

cocos2d::Node* ItemRankFrameEffect::create(int32_t rankId, const cocos2d::Size& size)
{
    const std::string path = animationPath(rankId);
    // Written as a negated comparison so that a NaN size is refused along with zero and negative
    // ones.
    if (path.empty() || !(size.width > 0) || !(size.height > 0))
        return nullptr;
    // A preloaded player is the quick way. Otherwise the file is materialized from the remote
    // store, then from the bootstrap store, and a null result leaves the slot with its still frame
    // alone.
    animation::BinAnimationPlayer* player = animation::BinAnimationPlayer::createPreloadedByLogicalPath(path);
    if (!player) {
        assets::MaterializedAsset asset;
        std::string error;
        if (!assets::RemoteAssetManager::instance().materializeByLogicalPath(path, &asset, &error) &&
            !assets::BootstrapAssetManager::instance().materializeByLogicalPath(path, &asset, &error))
            return nullptr;
        player = animation::BinAnimationPlayer::create(asset, &error);
        if (!player)
            return nullptr;
    }
    const float multiplier = borderSizeMultiplier(rankId);
    player->setDisplaySize(cocos2d::Size(size.width * multiplier, size.height * multiplier));
    player->setFillVisibleFrame(true, true);
    player->setPlaybackSpeed(0.8f);
    player->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    player->setIgnoreAnchorPointForPosition(false);
    // Lets a fade or tint of the slot reach the animation as it reaches the sprites.
    player->setCascadeColorEnabled(true);
    player->setCascadeOpacityEnabled(true);
    return player;
}

// The loader is kept for the slot's whole life and called again by later setData calls, so
// whatever it captures must stay valid as long as the slot does.
CollectionSlotVisual* CollectionSlotVisual::create(float displaySize, SpriteLoader spriteLoader)
{
    if (!(displaySize > 0) || !spriteLoader)
        return nullptr;
    auto* slot = new (std::nothrow) CollectionSlotVisual();
    slot = cocos2d::detail::finishCreate(slot, slot && slot->init());
    if (!slot)
        return nullptr;
    slot->_loader = std::move(spriteLoader);
    slot->setName("collection-slot");
    slot->setContentSize(cocos2d::Size(kBoxSize, kBoxSize));
    slot->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    slot->setIgnoreAnchorPointForPosition(false);
    slot->setCascadeColorEnabled(true);
    slot->setCascadeOpacityEnabled(true);
    // Children are laid out in box units whatever the display size: at 122 the scale is about
    // 1.298, and a point at 47 stays the centre.
    slot->setScale(displaySize / kBoxSize);
    return slot;
}

CollectionSlotVisual::~CollectionSlotVisual() = default;

void CollectionSlotVisual::image(SlotLayer layer, std::string path, const cocos2d::Size& size,
                                 const cocos2d::Vec2& position, int z)
{
    Layer& slot = _layers[layer];
    if (path.empty()) {
        // The sprite and its stored path are kept while hidden, so showing the same picture again
        // needs no loader call.
        if (slot.sprite)
            slot.sprite->setVisible(false);
        return;
    }
    // The stored path changes only after a successful load. A path that failed is therefore asked
    // for again at the next call, while a return to the earlier path reuses the texture still in
    // place.
    if (path != slot.path || !slot.sprite) {
        cocos2d::Sprite* loaded = _loader ? _loader(path) : nullptr;
        if (!loaded || !loaded->getTexture()) {
            if (slot.sprite)
                slot.sprite->setVisible(false);
            return;
        }
        if (!slot.sprite) {
            // The loader's sprite becomes the layer, its picture already in place.
            slot.sprite = loaded;
            loaded->setName(kLayerNames[layer]);
            addChild(loaded, z);
        } else {
            // From the second picture on, the loaded sprite only supplies its texture and size.
            // setTexture keeps the old rectangle, so without the next call a picture of another
            // size would be cropped and scaled by the previous one's measures.
            slot.sprite->setTexture(loaded->getTexture());
            slot.sprite->setTextureRect(cocos2d::Rect(cocos2d::Vec2::ZERO, loaded->getContentSize()));
        }
        slot.path = std::move(path);
    }
    cocos2d::Sprite* sprite = slot.sprite;
    sprite->setVisible(true);
    sprite->setPosition(position);
    // Read after a possible texture change, since both scalings divide by it; an empty picture is
    // hidden before that division.
    const cocos2d::Size content = sprite->getContentSize();
    if (!(content.width > 0 && content.height > 0)) {
        sprite->setVisible(false);
        return;
    }
    // The smaller ratio wins: a 120 x 100 icon in a 90 x 90 box gets min(0.75, 0.9) = 0.75 and
    // shows at 90 x 75.
    if (fittedLayer(layer))
        sprite->setScale(std::min(size.width / content.width, size.height / content.height));
    else
        stretch(sprite, size.width, size.height);
}

// The field is the slot's own pointer, filled on first use. Name, face, font size, colour, outline
// and z are fixed at that moment; later calls change only text, box, position and visibility.
void CollectionSlotVisual::label(cocos2d::Label*& field, const char* name, const std::string& text, float fontSize,
                                 const cocos2d::Vec2& position, int z, bool bold, const cocos2d::Size& box)
{
    if (text.empty()) {
        if (field)
            field->setVisible(false);
        return;
    }
    const bool boxed = box.width > 0 && box.height > 0;
    if (!field) {
        // Made in its final face and box before its text, so that the text is laid out once: each
        // of these setters lays out again what the label holds.
        constexpr int kOutline = 2;
        // Boxed text is left out here and set further down, once the dimensions and the shrink
        // rule are in place. Bold labels get no outline, the others one of 2.
        cocos2d::Label* made =
            createGameLabel(boxed ? std::string() : text, fontSize, GameLabelFace{bold, bold ? 0 : kOutline});
        if (!made)
            return;
        made->setName(name);
        made->setTextColor(cocos2d::Color4B::WHITE);
        if (!bold)
            made->enableOutline(cocos2d::Color4B(38, 30, 27, 255), kOutline);
        addChild(made, z);
        field = made;
    }
    if (boxed) {
        field->setDimensions(box.width, box.height);
        field->setAlignment(cocos2d::TextHAlignment::CENTER, cocos2d::TextVAlignment::CENTER);
        field->setOverflow(cocos2d::Label::Overflow::SHRINK);
    }
    // Skips a new layout when the text is unchanged, which is also the case right after an unboxed
    // label is made with its text.
    if (field->getString() != text)
        field->setString(text);
    field->setVisible(true);
    field->setPosition(position);
}

// Safe to call repeatedly on a pooled slot because each layer is passed on every call, with an
// empty path or text when the new data lacks it; leaving one out would keep the previous record's
// picture on show.
void CollectionSlotVisual::setData(CollectionSlotData data)
{
    // A new slot's layers come one by one, each cascading over the layers before it: once, at the end.
    std::optional<DeferredCascade> layersOnce;
    if (getChildrenCount() == 0)
        layersOnce.emplace(this);
    _data = std::move(data);
    // Fills in the stored copy, so everything below must read d and not the moved-from argument.
    completeCollectionSlotData(_data);
    const CollectionSlotData& d = _data;

    const int32_t petRank = d.isPet ? rewardRankId(d.rank, d.rankId) : 0;
    // The old animated pet frame belongs to the previous rank or title and is dropped. It is not
    // rebuilt here: the owner calls ensurePetRankEffect again after setData, and that reads the
    // two values stored now.
    if (petRank != _petFrameRank || d.titleLevel != _petFrameTitle) {
        removeChildByName("slot-pet-rank-effect");
        _petFrameRank = petRank;
        _petFrameTitle = d.titleLevel;
    }

    const cocos2d::Vec2 centre(kCentre, kCentre);
    const bool petLike = d.isPet || d.itemType == 7;
    // The last argument is the z that stacks the parts: base 0, icon 1, level badge 2, frame 3,
    // fragment mark 4, level text 5, stars and markers 6, plate 7, quantity and ascension 8,
    // selection 9.
    image(PetBase, d.itemType == 7 ? "/assets/imgs/img2064.bin" : std::string(), cocos2d::Size(87.59091f, 87.59091f),
          centre, 0);
    const float iconSide = petLike ? 86.29508f : 90.0f;
    image(Icon, rewardItemIconPath(d.iconPath, d.templateId, d.itemType, d.petId), cocos2d::Size(iconSide, iconSide),
          centre, 1);
    // A pet's title frame takes the place of its rank frame; a null asset falls back to the rank.
    const char* titleFrame =
        d.isPet && d.titleLevel >= 1 ? pet::PetStarFrameEffect::frameAssetForTitleLevel(d.titleLevel) : nullptr;
    const std::string frameName = titleFrame ? std::string(titleFrame) : rewardRankFrameId(d.rank, d.rankId);
    image(RankFrame, imagePath(frameName), cocos2d::Size(kBoxSize, kBoxSize), centre, 3);
    image(FragmentBadge, isDecoratedFragmentReward(d.itemType) ? "/assets/imgs/img9510.bin" : std::string(),
          cocos2d::Size(39, 39), cocos2d::Vec2(74, 74), 4);
    image(LevelBadge, d.level >= 0 ? "/assets/imgs/img7365.bin" : std::string(), CollectionSlotStyle::levelSize(),
          CollectionSlotStyle::levelPosition(), 2);
    // A negative level hides both badge and text, while level 0 still shows as 1.
    label(_levelLabel, "slot-level", d.level >= 0 ? std::to_string(std::max(1, d.level)) : std::string(), 18.0f,
          CollectionSlotStyle::levelPosition(), 5, true);

    // Types 8 and 10 get an 81-wide plate centred in the box. The others get a 62-wide one centred
    // at 54, with the text moved 5 further right to 59. The text boxes, 75 and 56, are narrower
    // than their plates.
    const bool wide = d.itemType == 8 || d.itemType == 10;
    const cocos2d::Vec2 platePosition = wide ? cocos2d::Vec2(47, 18) : cocos2d::Vec2(54, 18);
    std::string plate;
    if (!d.quantityText.empty())
        plate = d.itemType == 10 ? "/assets/imgs/img12007.bin" : "/assets/imgs/img7906.bin";
    image(QuantityBackground, plate, wide ? cocos2d::Size(81, 23) : cocos2d::Size(62, 23), platePosition, 7);
    label(_quantityLabel, "slot-quantity", d.quantityText, 20.0f,
          platePosition + (wide ? cocos2d::Vec2::ZERO : cocos2d::Vec2(5, 0)), 8, false,
          cocos2d::Size(wide ? 75.0f : 56.0f, 23.0f));

    // A star value of 7 gives two stars with the second tier's picture. The first sits at x = 47 -
    // (94 - 21.68) / 2 = 10.84 and the next 16.92 further on, so neighbours overlap slightly.
    const int32_t stars = equipmentVisibleStarCount(d.star);
    const std::string starPath = stars > 0 ? imagePath(equipmentStarTierAsset(d.star)) : std::string();
    const float firstStar = rosterEquipmentFirstStarX(kCentre, kBoxSize, 21.68f);
    // Runs over all five layers, not just the visible ones, so that stars left from a higher value
    // are hidden.
    for (int i = 0; i < 5; ++i)
        image(static_cast<SlotLayer>(Star0 + i), i < stars ? starPath : std::string(), cocos2d::Size(21.68f, 21.68f),
              cocos2d::Vec2(firstStar + static_cast<float>(i) * kBoxSize * 0.18f, 13.16f), 6);

    std::string assignment;
    // The active marker wins when both flags are set, as they share one layer.
    if (d.isActive)
        assignment = "/assets/imgs/img7361.bin";
    else if (d.isSupport)
        assignment = "/assets/imgs/img7917.bin";
    image(Assignment, assignment, cocos2d::Size(25.38f, 25.38f), cocos2d::Vec2(78.96f, 36.66f), 6);
    // Elements 1 to 4 map to img7347 to img7350; other values hide the layer.
    image(Element, d.element >= 1 && d.element <= 4 ? "/assets/imgs/img" + std::to_string(7346 + d.element) + ".bin"
                                                    : std::string(),
          cocos2d::Size(20.68f, 20.68f), cocos2d::Vec2(78.96f, 58.28f), 6);
    image(Selection, d.selected ? "/assets/imgs/img7916.bin" : std::string(), cocos2d::Size(78.96f, 67.68f), centre, 9);

    updateAscension(d.ascension);

    const int32_t effectRank =
        !d.isPet && ItemRankFrameEffect::supportsItemType(d.itemType) ? rewardRankId(d.rank, d.rankId) : 0;
    const std::string effectPath = ItemRankFrameEffect::animationPath(effectRank);
    // Paths are compared, not ranks: a change between two ranks without animation leaves both
    // empty and does nothing, and an unchanged path keeps the running animation from starting
    // over.
    if (effectPath != _rankEffectPath) {
        if (_rankEffect) {
            _rankEffect->removeFromParent();
            _rankEffect = nullptr;
        }
        _rankEffectPath = effectPath;
        _rankEffectRank = effectRank;
        // A slot not yet on stage only remembers the path and rank; onEnter makes the effect
        // later, so slots that are never shown load no animation.
        if (isRunning())
            refreshRankEffect();
    }
}

void CollectionSlotVisual::updateAscension(int32_t value)
{
    if (value == _ascensionValue)
        return;
    if (_ascension) {
        _ascension->removeFromParent();
        _ascension = nullptr;
    }
    // Stored before the digits are made, so the same value returns early next time even if no
    // number could be created.
    _ascensionValue = value;
    if (value <= 0)
        return;
    const std::string text = "+" + std::to_string(value);
    KernalNumber* number = KernalNumber::create(kDigitAsset, text, 22.56f);
    if (!number && _loader) {
        // The screen's own loader may have the strip when the stores do not.
        if (cocos2d::Sprite* strip = _loader(kDigitAsset))
            number = KernalNumber::createWithTexture(strip->getTexture(), text, 22.56f, kDigitAsset);
    }
    if (!number)
        return;
    number->setName("slot-ascension");
    // Anchored by its top right corner, so longer numbers grow to the left and stay inside the
    // box.
    number->setAnchorPoint(cocos2d::Vec2(1.0f, 1.0f));
    number->setPosition(92.12f, 92.12f);
    addChild(number, 8);
    _ascension = number;
}

void CollectionSlotVisual::refreshRankEffect()
{
    // Makes the call repeatable: setData and onEnter may both reach it, yet one effect exists at a
    // time. After a failed creation the pointer stays null and the next onEnter tries again.
    if (_rankEffect || _rankEffectPath.empty())
        return;
    cocos2d::Node* effect = ItemRankFrameEffect::create(_rankEffectRank, cocos2d::Size(kBoxSize, kBoxSize));
    if (!effect)
        return;
    effect->setName("slot-rank-effect");
    effect->setPosition(kCentre, kCentre);
    // Shares z 3 with the still rank frame; among siblings of equal z the one added later is drawn
    // on top.
    addChild(effect, 3);
    _rankEffect = effect;
    // setVisible may have run before the effect existed, so a hidden slot has to pass its state on
    // here.
    if (!isVisible())
        pet::PetStarFrameEffect::setRunning(effect, false);
}

void CollectionSlotVisual::onEnter()
{
    // The base call comes first so that the slot already counts as running, and addChild then
    // enters the new effect at once.
    cocos2d::Node::onEnter();
    refreshRankEffect();
}

void CollectionSlotVisual::setVisible(bool visible)
{
    cocos2d::Node::setVisible(visible);
    // Hiding a node stops its drawing but not its scheduled updates, so the effect is switched
    // separately.
    if (_rankEffect)
        pet::PetStarFrameEffect::setRunning(_rankEffect, visible);
}

cocos2d::Node* CollectionSlotVisual::ensurePetRankEffect(PetFrameLayout layout)
{
    // An existing frame is returned whatever layout is asked for; the layout counts only when the
    // frame is made, until setData removes it for a new rank or title.
    if (cocos2d::Node* existing = getChildByName("slot-pet-rank-effect"))
        return existing;
    // The floor keeps the divisions below finite when the slot is scaled to zero, and the absolute
    // value covers mirrored slots.
    const float scaleX = std::max(0.0001f, std::abs(getScaleX()));
    const float scaleY = std::max(0.0001f, std::abs(getScaleY()));
    // The side is worked out in display units and divided by the scale because the frame is a
    // child of the scaled slot. For a roster card of 122 the side is 127, passed as about 97.85
    // box units and shown at 127 again.
    const float side = CollectionSlotStyle::petFrameDisplaySize(layout, kBoxSize * scaleX, _petFrameTitle);
    cocos2d::Node* frame = pet::PetStarFrameEffect::createForProgression(_petFrameRank, _petFrameTitle,
                                                                         cocos2d::Size(side / scaleX, side / scaleY));
    if (!frame)
        return nullptr;
    frame->setName("slot-pet-rank-effect");
    frame->setPosition(kCentre, kCentre);
    addChild(frame, 10);
    return frame;
}

// The upper bounds are inclusive to agree with equipmentVisibleStarCount: 10 is five stars of the
// second picture, 11 one star of the third. Above 20 the picture stays the same while the count
// goes on cycling, so 21 and 26 look alike.
std::string equipmentStarTierAsset(int32_t star)
{
    if (star <= 5)
        return "img7324";
    if (star <= 10)
        return "img7371";
    if (star <= 15)
        return "img7372";
    if (star <= 20)
        return "img19001";
    return "img19002";
}

int32_t equipmentVisibleStarCount(int32_t value)
{
    // Taking 1 off before the remainder makes multiples of five show five stars instead of none.
    return value > 0 ? (value - 1) % 5 + 1 : 0;
}

float rosterEquipmentFirstStarX(float centre, float width, float starSize)
{
    // Puts the left edge of the first star on the left edge of the given width.
    return centre - (width - starSize) / 2;
}

RankNameStyle rankNameStyle(int32_t rankId)
{
    switch (rankId) {
    case 1:
        return {cocos2d::Color4B(184, 190, 198, 255), cocos2d::Color4B(38, 42, 48, 255)};
    case 2:
        return {cocos2d::Color4B(80, 255, 120, 255), cocos2d::Color4B(20, 40, 15, 255)};
    case 3:
        return {cocos2d::Color4B(65, 181, 255, 255), cocos2d::Color4B(15, 40, 70, 255)};
    case 4:
        return {cocos2d::Color4B(255, 111, 207, 255), cocos2d::Color4B(70, 18, 52, 255)};
    case 5:
    case 6:
    case 7:
        return {cocos2d::Color4B(255, 214, 90, 255), cocos2d::Color4B(80, 48, 12, 255)};
    default:
        return {cocos2d::Color4B::WHITE, cocos2d::Color4B(38, 42, 48, 255)};
    }
}

void applyRankNameStyle(cocos2d::Label* label, int32_t rankId)
{
    if (!label)
        return;
    const RankNameStyle style = rankNameStyle(rankId);
    label->setTextColor(style.textColor);
    label->enableOutline(style.outlineColor, 2);
}

CollectionSlotData collectionSlotData(const network::CharacterInventoryItem& item)
{
    CollectionSlotData data;
    data.templateId = item.templateId;
    data.itemType = item.type;
    data.petId = item.petId;
    data.rankId = item.rankId;
    data.rank = item.rank;
    // An item without an icon id of its own uses its template id to find the picture.
    data.iconPath = assets::iconAssetPath(item.iconId >= 1 ? item.iconId : item.templateId);
    // Type 6 items carry a level and stars only in equip slots 5 and 6. For the rest, level and
    // star keep the defaults of CollectionSlotData.
    const bool treasure = item.type == 6 && (item.equipSlot == 5 || item.equipSlot == 6);
    if (item.type == 1 || treasure) {
        data.level = std::max(1, item.level);
        // The record's star value ("nangSao").
        data.star = item.enchantLevel;
    }
    return data;
}

// Without markers both team flags are cleared, so a list can show the same pet with no team sign.
CollectionSlotData collectionSlotData(const network::CharacterPet& pet, bool withMarkers)
{
    CollectionSlotData data;
    data.isPet = true;
    data.templateId = pet.petTemplateId;
    data.petId = pet.petTemplateId;
    // The server sends the icon as a whole logical path; a bare name is a file under the icons.
    if (pet.iconPet.empty())
        data.iconPath = assets::iconAssetPath(pet.petTemplateId);
    else
        data.iconPath = pet.iconPet.find('/') == std::string::npos ? assets::iconAssetPath(pet.iconPet) : pet.iconPet;
    data.rank = pet.rank;
    data.rankId = pet.rankId;
    data.level = std::max(1, pet.info.level);
    data.star = pet.info.starLevel;
    data.ascension = pet.info.ascensionLevel;
    data.titleLevel = pet.info.thangTuoc;
    data.isActive = withMarkers && pet.isActive;
    data.isSupport = withMarkers && pet.isSupport;
    return data;
}

CollectionSlotVisual* addCollectionSlotVisual(cocos2d::Node* parent, CollectionSlotData data, float displaySize,
                                              const cocos2d::Vec2& position,
                                              const CollectionSlotVisual::SpriteLoader& spriteLoader, int z)
{
    if (!parent)
        return nullptr;
    CollectionSlotVisual* slot = CollectionSlotVisual::create(displaySize, spriteLoader);
    if (!slot)
        return nullptr;
    slot->setPosition(position);
    // Adding before filling works in either state: if the parent is running, onEnter finds no
    // effect path yet and setData then makes the effect; if not, setData only records it and
    // onEnter makes it later.
    parent->addChild(slot, z);
    slot->setData(std::move(data));
    return slot;
}

CollectionSlotVisual* addPetRosterCardVisual(cocos2d::Node* parent, const network::CharacterPet& pet,
                                             const CollectionSlotVisual::SpriteLoader& spriteLoader,
                                             bool withMarkers, const std::string& iconOverride)
{
    CollectionSlotData data = collectionSlotData(pet, withMarkers);
    if (!iconOverride.empty())
        data.iconPath = iconOverride;
    // Centred at 58 with a side of 122, the card reaches from -3 to 119 in the parent.
    return addCollectionSlotVisual(parent, std::move(data), 122.0f, cocos2d::Vec2(58, 58), spriteLoader, 1);
}

// Adds new sprites on each call and keeps no record of them, so a caller that refreshes a row has
// to remove the old stars itself.
void addRosterStarsInternal(cocos2d::Node* parent, int32_t starValue, const cocos2d::Vec2& centre, float starSize,
                            float spacing, int z, const CollectionSlotVisual::SpriteLoader& spriteLoader)
{
    if (!parent || !spriteLoader || starValue <= 0 || !(starSize > 0))
        return;
    const int32_t n = equipmentVisibleStarCount(starValue);
    // Half the row's span is taken off the centre: three stars 20 apart around x = 100 stand at
    // 80, 100 and 120.
    const float firstX = centre.x - static_cast<float>(n - 1) * spacing / 2;
    const std::string path = imagePath(equipmentStarTierAsset(starValue));
    for (int32_t i = 0; i < n; ++i) {
        // Loaded once per star because a node can have only one parent. A star that fails to load
        // leaves its place empty and the others do not move.
        cocos2d::Sprite* star = spriteLoader(path);
        if (!star)
            continue;
        stretch(star, starSize, starSize);
        star->setPosition(firstX + static_cast<float>(i) * spacing, centre.y);
        parent->addChild(star, z);
    }
}

} // namespace qarn::ui
