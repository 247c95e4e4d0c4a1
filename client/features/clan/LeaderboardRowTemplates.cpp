/*
 * Builds the rows of the player, pet and equipment boards and opens the detail card of a pet or
 * piece. A row starts from a shared card with its rank badge, then gets its picture, its texts
 * and, counted back from the right edge, its value. Pictures go through one lookup, the caller's
 * loader and then the stores, and a part that can't be made is left out or replaced while the row
 * still comes back. Open detail cards are found by node name, which keeps a second one of the same
 * kind from opening in a parent.
 */
#include "features/clan/LeaderboardRowTemplates.h"

#include <algorithm>
#include <utility>

#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCSprite.h"
#include "2d/CCSpriteFrame.h"
#include "assets/AssetPaths.h"
#include "core/audio/AudioService.h"
#include "features/pet-details/PetInfoDialog.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "records/CharacterProfile.h"
#include "renderer/CCTexture2D.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/DeferredCascade.h"
#include "ui/DialogTextures.h"
#include "ui/GameLabel.h"
#include "ui/ItemInfoDialog.h"
#include "ui/KernalNumber.h"
#include "ui/NodeFit.h"
#include "ui/UILayout.h"
#include "ui/UIScale9Sprite.h"

namespace qarn::leaderboard {
namespace {

namespace vi = localization::vi;
using localization::localVi;

constexpr float kRowCentreY = 51.5f;
constexpr int kCardZ = 180;
const cocos2d::Vec2 kSlotCentre(148, kRowCentreY);
const cocos2d::Color4B kRankFallbackColour(46, 114, 178, 255);
const cocos2d::Color4B kOwnerColour(94, 66, 48, 255);

// Paths every row asks for, each made once rather than once per row.
enum class RowPicture { Card, StarIcon, AttackCaption, RankDigits, MetricDigits };
// The value of `which` is the index, so the paths must stand in the order of the enum. The strings
// are made at the first call and the reference stays valid afterwards.
const std::string& rowPicturePath(RowPicture which)
{
    static const std::string paths[] = {"/assets/imgs/img8445.bin", "/assets/imgs/img6630.bin",
                                        "/assets/imgs/img6608.bin", kRankDigitsPath, kMetricDigitsPath};
    return paths[static_cast<int>(which)];
}

// Adds a text whose position is the middle of its left edge, so long and short names start at the
// same x. Null when no label could be made, which callers check before they style it.
cocos2d::Label* rowLabel(cocos2d::Node* parent, const std::string& text, const std::string& name, float size,
                         const cocos2d::Vec2& position, float maxWidth)
{
    cocos2d::Label* label = ui::createGameLabel(text, size);
    if (!label)
        return nullptr;
    label->setName(name);
    label->setAnchorPoint(cocos2d::Vec2(0.f, 0.5f));
    label->setPosition(position);
    ui::fitWidthAtMost(label, maxWidth);
    parent->addChild(label, 2);
    return label;
}

// The card every row stands on; the row is laid out even without its picture.
cocos2d::ui::Layout* createRowCardBackground(float width, const LeaderboardTextureLoader& loader,
                                             const std::string& name)
{
    auto* card = cocos2d::ui::Layout::create();
    card->setName(name);
    card->setContentSize(cocos2d::Size(width, kLeaderboardRowHeight));
    card->setAnchorPoint(cocos2d::Vec2::ZERO);
    // Lets a fade of the card reach the parts that are added to it.
    card->setCascadeOpacityEnabled(true);
    cocos2d::Texture2D* texture = loadLeaderboardTexture(rowPicturePath(RowPicture::Card), loader);
    // The insets keep borders of 24 at the sides and 18 at top and bottom unstretched: a 100 by 80
    // picture has a centre of 52 by 44. A picture of 36 or less in either direction is passed over
    // and the card stays bare.
    if (texture && texture->getContentSize().width > 36 && texture->getContentSize().height > 36) {
        const cocos2d::Size t = texture->getContentSize();
        auto* frame = cocos2d::SpriteFrame::createWithTexture(texture, cocos2d::Rect(0, 0, t.width, t.height));
        if (auto* slice = cocos2d::ui::Scale9Sprite::createWithSpriteFrame(
                frame, cocos2d::Rect(24, 18, t.width - 48, t.height - 36))) {
            slice->setContentSize(cocos2d::Size(width, kLeaderboardRowHeight));
            slice->setPosition(cocos2d::Vec2(width / 2, kLeaderboardRowHeight / 2));
            slice->setName("leaderboard-row-bg");
            card->addChild(slice, 0);
        }
    }
    return card;
}

// The row's card named by its kind and place, with the rank badge on it.
cocos2d::ui::Layout* rankedCard(const char* kind, int32_t rank, float width, const LeaderboardTextureLoader& loader)
{
    cocos2d::ui::Layout* card =
        createRowCardBackground(width, loader, std::string("leaderboard-") + kind + "-row-" + std::to_string(rank));
    if (cocos2d::Node* badge = createLeaderboardRankBadge(rank, cocos2d::Vec2(58, kRowCentreY), loader, 64, 32))
        card->addChild(badge, 2);
    return card;
}

// Places the value back from the right edge, in one of two layouts. With a star, icon and number
// stand side by side: in a row 900 wide the icon is centred at 714 and the number starts at 748
// and ends by 876. Without one, the caption stands over the number, both centred at 782, and the
// number takes at most 684 to 880. Picture and number are independent, so one still shows when the
// other can't be made.
void attachRightMetric(cocos2d::Node* row, float width, bool star, int64_t value,
                       const LeaderboardTextureLoader& loader)
{
    const std::string text = std::to_string(std::max<int64_t>(0, value));
    if (star) {
        const float x = width - 186;
        if (cocos2d::Sprite* icon = spriteFromPath(rowPicturePath(RowPicture::StarIcon), loader)) {
            ui::fitInside(icon, 44, 44);
            icon->setName("leaderboard-star-icon");
            icon->setPosition(cocos2d::Vec2(x, kRowCentreY));
            row->addChild(icon, 2);
        }
        if (ui::KernalNumber* number =
                createLeaderboardDigitNumber(rowPicturePath(RowPicture::MetricDigits), text, 32, loader)) {
            number->setName("leaderboard-row-value");
            number->setAnchorPoint(cocos2d::Vec2(0.f, 0.5f));
            number->setPosition(cocos2d::Vec2(x + 34, kRowCentreY));
            ui::fitWidthAtMost(number, 128);
            row->addChild(number, 3);
        }
        return;
    }
    const float x = width - 118;
    if (cocos2d::Sprite* caption = spriteFromPath(rowPicturePath(RowPicture::AttackCaption), loader)) {
        ui::fitWidth(caption, 96);
        caption->setName("leaderboard-attack-caption");
        caption->setPosition(cocos2d::Vec2(x, 68.5f));
        row->addChild(caption, 2);
    }
    if (ui::KernalNumber* number =
            createLeaderboardDigitNumber(rowPicturePath(RowPicture::MetricDigits), text, 30, loader)) {
        number->setName("leaderboard-row-value");
        number->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        number->setPosition(cocos2d::Vec2(x, 36));
        ui::fitWidthAtMost(number, 196);
        row->addChild(number, 3);
    }
}

// A transparent area over the slot; only the slot reacts, not the card.
void addSlotTouch(cocos2d::Node* row, const std::string& name, std::function<void()> onTap)
{
    // Covers x 104.5 to 191.5 and y 11 to 92 round the slot's centre. It lies at z 10, above the
    // slot's z 2, and swallows the touch so that listeners further down don't get it as well.
    auto* touch = cocos2d::ui::Layout::create();
    touch->setName(name);
    touch->setContentSize(cocos2d::Size(87, 81));
    touch->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    touch->setPosition(kSlotCentre);
    touch->setTouchEnabled(true);
    touch->setSwallowTouches(true);
    touch->addClickEventListener([onTap = std::move(onTap)](cocos2d::Ref*) {
        audio::AudioService::instance().playUiClick();
        onTap();
    });
    row->addChild(touch, 10);
}

void addOwnerLine(cocos2d::Node* card, const std::string& ownerName, const std::string& name, float width)
{
    // The text may run to 225 points from the right edge and the widest attack value begins at
    // 216, so they don't meet: in a row 900 wide, 675 against 684. Below a width of 588 the floor
    // of 160 takes over.
    if (cocos2d::Label* owner = rowLabel(card, std::string(localVi[vi::kLeaderboardOwnerPrefix]) + ownerName, name, 20,
                                         cocos2d::Vec2(203, 35), std::max(160.f, width - 428)))
        owner->setTextColor(kOwnerColour);
}

} // namespace

std::string leaderboardImagePath(const std::string& name) { return assets::imageAssetPath(name); }

cocos2d::Texture2D* loadLeaderboardTexture(const std::string& path, const LeaderboardTextureLoader& loader)
{
    if (path.empty())
        return nullptr;
    // The loader may be empty, and its null for a path isn't final: the stores are asked next.
    if (loader) {
        if (cocos2d::Texture2D* texture = loader(path))
            return texture;
    }
    return ui::loadStoreTexture(path, nullptr);
}

cocos2d::Sprite* spriteFromPath(const std::string& path, const LeaderboardTextureLoader& loader)
{
    cocos2d::Texture2D* texture = loadLeaderboardTexture(path, loader);
    return texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
}

ui::AvatarView::SpriteLoader makeSpriteFactory(const LeaderboardTextureLoader& loader)
{
    // The loader is copied into the function, so the result may outlive the caller's reference.
    return [loader](const std::string& path) { return spriteFromPath(path, loader); };
}

ui::KernalNumber* createLeaderboardDigitNumber(const std::string& assetPath, const std::string& text, float height,
                                               const LeaderboardTextureLoader& loader)
{
    if (text.empty() || height <= 0)
        return nullptr;
    if (cocos2d::Texture2D* texture = loadLeaderboardTexture(assetPath, loader))
        return ui::KernalNumber::createWithTexture(texture, text, height, assetPath);
    return ui::KernalNumber::create(assetPath, text, height);
}

// Tries a medal, then picture digits, then a plain label, and takes the first that can be made.
// Rank 2 gets the second medal, or the digit 2 when that picture is missing; rank 12 goes straight
// to digits; a rank below 1 shows a dash. The caller adds the badge to a parent, and `position` is
// its centre there.
cocos2d::Node* createLeaderboardRankBadge(int32_t rank, const cocos2d::Vec2& position,
                                          const LeaderboardTextureLoader& loader, float maxWidth, float digitHeight)
{
    static const char* const kMedals[3] = {"img7824", "img7825", "img7826"};
    if (rank >= 1 && rank <= 3) {
        if (cocos2d::Sprite* medal = spriteFromPath(leaderboardImagePath(kMedals[rank - 1]), loader)) {
            ui::fitWidth(medal, maxWidth);
            medal->setName("leaderboard-rank-medal");
            medal->setPosition(position);
            return medal;
        }
    }
    const std::string text = rank < 1 ? "-" : std::to_string(rank);
    if (ui::KernalNumber* digits =
            createLeaderboardDigitNumber(rowPicturePath(RowPicture::RankDigits), text, digitHeight, loader)) {
        digits->setName("leaderboard-rank-digit");
        digits->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        ui::fitWidthAtMost(digits, maxWidth);
        digits->setPosition(position);
        return digits;
    }
    cocos2d::Label* label = ui::createGameLabel(text, 26);
    if (!label)
        return nullptr;
    label->setName("leaderboard-rank-fallback");
    label->setTextColor(kRankFallbackColour);
    label->enableOutline(cocos2d::Color4B::WHITE, 2);
    label->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    label->setPosition(position);
    return label;
}

// A bar 38 points high, placed by its lower left corner. With an empty `name` the node stays
// unnamed.
cocos2d::Node* createLeaderboardSectionHeader(const std::string& title, float width, bool highlighted,
                                              const LeaderboardTextureLoader& loader, const std::string& name)
{
    constexpr float kHeight = 38;
    auto* bar = cocos2d::Node::create();
    bar->setContentSize(cocos2d::Size(width, kHeight));
    bar->setAnchorPoint(cocos2d::Vec2::ZERO);
    if (!name.empty())
        bar->setName(name);
    cocos2d::Texture2D* texture =
        loadLeaderboardTexture(leaderboardImagePath(highlighted ? "img6604" : "img6605"), loader);
    cocos2d::ui::Scale9Sprite* slice = nullptr;
    if (texture) {
        const cocos2d::Size t = texture->getContentSize();
        auto* frame = cocos2d::SpriteFrame::createWithTexture(texture, cocos2d::Rect(0, 0, t.width, t.height));
        // The floor of 1 keeps the centre rectangle from vanishing on a small picture: a width of
        // 30 would give 30 - 36 = -6, while a width of 100 gives 64.
        slice = cocos2d::ui::Scale9Sprite::createWithSpriteFrame(
            frame, cocos2d::Rect(18, 8, std::max(1.f, t.width - 36), std::max(1.f, t.height - 16)));
    }
    if (slice) {
        slice->setContentSize(cocos2d::Size(width, kHeight));
        slice->setPosition(cocos2d::Vec2(width / 2, kHeight / 2));
        slice->setColor(highlighted ? cocos2d::Color3B(152, 108, 66) : cocos2d::Color3B(166, 120, 72));
        slice->setName("leaderboard-section-bg");
        bar->addChild(slice, 0);
    } else {
        bar->addChild(cocos2d::LayerColor::create(highlighted ? cocos2d::Color4B(140, 92, 48, 255)
                                                              : cocos2d::Color4B(152, 104, 54, 255),
                                                  width, kHeight),
                      0);
    }
    if (cocos2d::Label* label = ui::createGameLabel(title, 22)) {
        label->setName("leaderboard-section-title");
        label->setTextColor(cocos2d::Color4B::WHITE);
        label->enableShadow(cocos2d::Color4B(54, 34, 18, 170), cocos2d::Size(0, -1), 1);
        label->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        label->setPosition(cocos2d::Vec2(width / 2, kHeight / 2));
        ui::fitWidthAtMost(label, width - 36);
        bar->addChild(label, 2);
    }
    return bar;
}

cocos2d::Node* createLeaderboardPlayerRow(const LeaderboardPlayerRowData& row, float width,
                                          const LeaderboardTextureLoader& loader, PlayerRowTap onTap)
{
    cocos2d::ui::Layout* card = rankedCard("player", row.rank, width, loader);
    // The card cascades its colour and opacity once, not once per part added.
    const ui::DeferredCascade once(card);

    const ui::AvatarView::SpriteLoader sprites = makeSpriteFactory(loader);
    const std::string defaultPath = ui::AvatarView::defaultPath(row.female, ui::AvatarStyle::Standard);
    // A pet template of 1 or more wins over the portrait; without one the player's own portrait is
    // used, or the default picture when that is empty.
    ui::AvatarView* avatar = row.petTemplateId < 1
        ? ui::AvatarView::create(row.portraitAsset.empty() ? defaultPath : row.portraitAsset, 0, sprites)
        : ui::AvatarView::createPet(row.petTemplateId, 0, sprites);
    // When the chosen picture gives no avatar the default one is tried, and the row goes without
    // if that fails too.
    if (!avatar)
        avatar = ui::AvatarView::create(defaultPath, 0, sprites);
    if (avatar) {
        avatar->setName("leaderboard-player-avatar");
        // The centre of this frame is (148, 51.5), the same as the slot's on the other two boards.
        avatar->fitToFrame(cocos2d::Rect(108, 11.5f, 80, 80));
        card->addChild(avatar, 2);
    }
    if (cocos2d::Label* name = rowLabel(card, row.name, "leaderboard-player-name", 23, cocos2d::Vec2(205, 65),
                                        std::max(140.f, width - 430)))
        name->setTextColor(cocos2d::Color4B(48, 36, 30, 255));
    const std::string level = localization::formatText(localVi[vi::kRankingLevelFormat], std::max(1, row.level));
    if (cocos2d::Label* label = ui::createGameLabel(level, 20)) {
        label->setName("leaderboard-player-level");
        label->setTextColor(cocos2d::Color4B(108, 68, 46, 255));
        label->setAnchorPoint(cocos2d::Vec2(0.f, 0.5f));
        label->setPosition(cocos2d::Vec2(205, 35));
        card->addChild(label, 2);
    }
    attachRightMetric(card, width, row.isStarValue, row.value, loader);
    if (onTap) {
        card->setTouchEnabled(true);
        // The whole card reacts here, unlike the other rows. The record is copied into the handler
        // because the tap comes after this call, when the caller's list may have been replaced.
        card->addClickEventListener([row, onTap = std::move(onTap)](cocos2d::Ref*) {
            audio::AudioService::instance().playUiClick();
            onTap(row);
        });
    }
    return card;
}

cocos2d::Node* createLeaderboardPetRow(const LeaderboardPetRowData& row, float width,
                                       const LeaderboardTextureLoader& loader, PetRowTap onTap)
{
    cocos2d::ui::Layout* card = rankedCard("pet", row.rank, width, loader);
    const ui::DeferredCascade once(card);
    if (ui::CollectionSlotVisual* slot = ui::addCollectionSlotVisual(card, ui::collectionSlotData(row.pet, false), 81,
                                                                     kSlotCentre, makeSpriteFactory(loader), 2)) {
        slot->setName("leaderboard-pet-slot");
        slot->ensurePetRankEffect(ui::PetFrameLayout::Compact);
    }
    // The handler carries its own copy of the row, as in the player row. Without a handler no
    // touch area is made.
    if (onTap)
        addSlotTouch(card, "leaderboard-pet-slot-touch", [row, onTap = std::move(onTap)] { onTap(row); });

    static const char* const kElements[4] = {"img7347", "img7348", "img7349", "img7350"};
    // Classes 1 to 4 pick their own picture, class 3 the third; a value outside that range takes
    // the first, which also keeps the index within the table.
    const int element = row.pet.classId >= 1 && row.pet.classId <= 4 ? row.pet.classId : 1;
    if (cocos2d::Sprite* icon = spriteFromPath(leaderboardImagePath(kElements[element - 1]), loader)) {
        ui::fitInside(icon, 31, 31);
        icon->setName("leaderboard-pet-element");
        icon->setPosition(cocos2d::Vec2(218, 65));
        card->addChild(icon, 2);
    }
    const std::string& petName = row.pet.nameEnglish.empty() ? row.pet.name : row.pet.nameEnglish;
    if (cocos2d::Label* name =
            rowLabel(card, petName, "leaderboard-pet-name", 22, cocos2d::Vec2(240, 65), std::max(120.f, width - 463)))
        ui::applyRankNameStyle(name, row.pet.rankId);
    addOwnerLine(card, row.ownerName, "leaderboard-pet-owner", width);
    // The row's own power counts when it is above 0, else the pet record's: 0 and 5200 show 5200.
    attachRightMetric(card, width, false, row.power > 0 ? row.power : row.pet.info.power, loader);
    return card;
}

cocos2d::Node* createLeaderboardEquipmentRow(const LeaderboardEquipmentRowData& row, float width,
                                             const LeaderboardTextureLoader& loader, EquipmentRowTap onTap)
{
    cocos2d::ui::Layout* card = rankedCard("equipment", row.rank, width, loader);
    const ui::DeferredCascade once(card);
    ui::CollectionSlotData data = ui::collectionSlotData(row.item);
    // Set by hand so that the slot is treated as a piece, whatever the conversion put there.
    // `data` is moved from just below and must not be used after that.
    data.isPet = false;
    if (ui::CollectionSlotVisual* slot =
            ui::addCollectionSlotVisual(card, std::move(data), 81, kSlotCentre, makeSpriteFactory(loader), 2))
        slot->setName("leaderboard-equipment-slot");
    if (onTap)
        addSlotTouch(card, "leaderboard-equipment-slot-touch", [row, onTap = std::move(onTap)] { onTap(row); });
    if (cocos2d::Label* name = rowLabel(card, row.item.name, "leaderboard-equipment-name", 22, cocos2d::Vec2(203, 65),
                                        std::max(160.f, width - 428)))
        ui::applyRankNameStyle(name, row.item.rankId);
    addOwnerLine(card, row.ownerName, "leaderboard-equipment-owner", width);
    attachRightMetric(card, width, false, row.power, loader);
    return card;
}

// Closes at most one card's worth per call and tells whether it found one, an answer that fits the
// handler of listenForBackKey. The pet card is looked for first, so with both open the item card
// waits for a later call. A node with the right name but another type is passed over. `parent`
// must not be null.
bool closeTopLeaderboardCard(cocos2d::Node* parent)
{
    if (auto* card = dynamic_cast<pet::PetInfoDialog*>(parent->getChildByName(pet::PetInfoDialog::kNodeName))) {
        card->dismissTopOverlay();
        return true;
    }
    if (auto* card = dynamic_cast<ui::ItemInfoDialog*>(parent->getChildByName(ui::ItemInfoDialog::kNodeName))) {
        card->dismiss();
        return true;
    }
    return false;
}

void openLeaderboardPetInfo(cocos2d::Node* parent, const LeaderboardPetRowData& row)
{
    // A second tap while a card is open finds it by name and does nothing.
    if (!parent || parent->getChildByName(pet::PetInfoDialog::kNodeName))
        return;
    pet::PetInfoViewData data;
    data.pet = row.pet;
    data.items = row.equippedItems;
    // A record without a positive id gets one made from its place: rank 5 gives 910005, and a rank
    // below 1 gives 910001.
    if (data.pet.id <= 0)
        data.pet.id = 910000 + std::max(1, row.rank);
    if (pet::PetInfoDialog* card = pet::PetInfoDialog::create(data, pet::PetInfoDialogOptions()))
        card->show(parent, kCardZ);
}

void openLeaderboardEquipmentInfo(cocos2d::Node* parent, const LeaderboardEquipmentRowData& row)
{
    if (!parent || parent->getChildByName(ui::ItemInfoDialog::kNodeName))
        return;
    const network::CharacterInventoryItem& item = row.item;
    ui::ItemInfoData data;
    data.templateId = item.templateId;
    data.itemType = item.type > 0 ? item.type : 1;
    data.rankId = item.rankId;
    // The icon id counts when positive, else the template id: 0 and 532 give 532. If neither is
    // positive, the path is made for 0.
    data.iconPath = assets::iconAssetPath(std::max(0, item.iconId > 0 ? item.iconId : item.templateId));
    data.name = item.name;
    data.description = item.detail;
    data.sellPrice = item.sellPrice;
    data.hasEquipment = true;
    data.inventoryItem = item;
    // The line before copied the record's raw type, so the corrected one is put back; a type of 0
    // thus reads 1 in both places.
    data.inventoryItem.type = data.itemType;
    ui::ItemInfoDialog* card = ui::ItemInfoDialog::create(data, {}, {});
    if (!card)
        return;
    // The card shows the wearer only when the row's pet is the one wearing the piece.
    network::CharacterProfile wearer;
    // Asking for a positive id first keeps a piece with petId 0 from matching an owner pet whose
    // id is also 0. Without a match the profile stays empty.
    if (item.petId > 0 && item.petId == row.ownerPet.id)
        wearer.pets.push_back(row.ownerPet);
    card->setAdventureSourceProfile(wearer);
    // Named before it is added: the check at the top and closeTopLeaderboardCard both look for
    // this name.
    card->setName(ui::ItemInfoDialog::kNodeName);
    parent->addChild(card, kCardZ);
    card->present();
}

} // namespace qarn::leaderboard
