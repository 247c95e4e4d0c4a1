// The star tab: the stars now and after one more, five stats before and after, and the cost of
// the next star (items, duplicate pets, coins) with its button, or why the pet cannot rise; and
// the rule of which other pets count as star-up material.
#include <algorithm>

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "features/pet/PetDialog.h"
#include "features/pet/StatComparisonRows.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/NodeFit.h"

namespace qarn::pet {

namespace {

namespace vi = localization::vi;

const char* petStarText(int index) { return localization::localVi[index]; }

// Stat names of the text table: HP, attack, physical and magic defence, speed.
constexpr std::size_t kStatNames[5] = {vi::kStatHp, vi::kStatAttack, vi::kStatPhysicalDefense, vi::kStatMagicDefense,
                                        vi::kStatSpeed};
const cocos2d::Color4B kShort(211, 68, 52, 255);
const cocos2d::Color4B kEnough(58, 143, 62, 255);
const cocos2d::Color4B kMaxText(205, 84, 46, 255);

std::string starTierAsset(int starValue) { return ui::equipmentStarTierAsset(starValue); }

// Images repeat in groups of five: values 1 to 5 give one to five images, 6 gives one again, 10
// gives five and 11 one. A value below 1 still gives one image, so the row for no stars is not
// empty.
int starImageCount(int value) { return value < 1 ? 1 : (value - 1) % 5 + 1; }
// Images are 36 wide but set 32 apart, so neighbours overlap by 4; three images take 36 + 64 =
// 100.
float starRowWidth(int value) { return 36.f + 32.f * static_cast<float>(starImageCount(value) - 1); }

// The x is the left edge of the row, and each sprite is centred 18 to the right of its own edge.
// The spacing must agree with starRowWidth, which renderStar uses to place the arrow and the
// second row.
void drawStarRow(PetDialog& dialog, cocos2d::Node* layer, int value, float x)
{
    const std::string path = value < 1 ? PetDialog::imagePath("img2523") : PetDialog::imagePath(starTierAsset(value));
    for (int i = 0; i < starImageCount(value); ++i) {
        if (cocos2d::Sprite* star = dialog.createSprite(path)) {
            ui::stretch(star, 36, 36);
            star->setPosition(x + 18 + 32 * static_cast<float>(i), 312);
            star->setName("pet-star-image");
            layer->addChild(star, 2);
        }
    }
}

} // namespace

// One value off its start is enough to rule a pet out: a level 1 pet with a single point of exp
// already fails.
bool PetDialog::isPristineDuplicatePet(const network::CharacterPet& pet)
{
    const network::CharacterPetInfo& i = pet.info;
    return i.level == 1 && i.exp == 0 && i.starLevel == 0 && i.ascensionLevel == 0 && i.dotPha == 0 &&
        i.thangTuoc == 0 && i.activatedFateIds.empty();
}

// The id test keeps a pet from counting as its own material. Copies that are active, in support or
// wearing an item are left out too, so the result can be lower than the number of copies owned.
int PetDialog::eligibleDuplicatePetCount(const network::CharacterPet& pet) const
{
    return static_cast<int>(std::count_if(profile.pets.begin(), profile.pets.end(), [&](const network::CharacterPet& p) {
        return p.id != pet.id && p.petTemplateId == pet.petTemplateId && isPristineDuplicatePet(p) && !p.isActive &&
            !p.isSupport && !hasEquippedItem(p);
    }));
}

void PetDialog::renderStar(const network::CharacterPet& pet)
{
    if (!detailLayer)
        return;
    const network::CharacterPetStarUpgrade& upgrade = pet.starUpgrade;
    const int now = std::clamp(pet.info.starLevel, 0, 25);
    // At the maximum both rows show the same stars. Otherwise going from 5 to 6 puts five images
    // beside one, because the image count starts again after each five.
    const int next = upgrade.isMaxLevel ? now : std::min(25, now + 1);

    // Centres both rows, the 36 wide arrow and a gap of 12 on each side of it around 260. From 2
    // to 3 stars that is 68 + 100 + 60 = 228, so the first row starts at 146 and the second ends
    // at 374.
    float x = 260 - (starRowWidth(now) + starRowWidth(next) + 36 + 24) / 2;
    drawStarRow(*this, detailLayer, now, x);
    x += starRowWidth(now) + 12;
    if (cocos2d::Sprite* arrow = createSprite(imagePath("img6518"))) {
        ui::stretch(arrow, 36, 24);
        arrow->setPosition(x + 18, 312);
        detailLayer->addChild(arrow, 2);
    }
    drawStarRow(*this, detailLayer, next, x + 48);

    // Both arrays must keep the order of kStatNames, since the loop below joins name, old value
    // and new value by index alone.
    const int64_t current[5] = {pet.info.hp, pet.info.attack, pet.info.physicalDefense, pet.info.magicDefense,
                                pet.info.speed};
    const network::CharacterPetStats& after = pet.nextStarStats;
    const int64_t nextStats[5] = {after.hp, after.attack, after.physicalDefense, after.magicDefense, after.speed};
    std::vector<StatComparisonRow> rows;
    for (int i = 0; i < 5; ++i) {
        const float y = 263 - 29 * static_cast<float>(i);
        if (cocos2d::Label* name = addLabel(detailLayer, std::string(petStarText(kStatNames[i])) + ":", 25,
                                            cocos2d::Vec2(160, y), cocos2d::Color4B(103, 67, 49, 255)))
            name->setAnchorPoint(cocos2d::Vec2(1, 0.5f));
        cocos2d::Label* value = addLabel(detailLayer, std::to_string(current[i]), 25, cocos2d::Vec2(245, y),
                                         cocos2d::Color4B(91, 64, 55, 255));
        if (value)
            value->setAnchorPoint(cocos2d::Vec2(1, 0.5f));
        cocos2d::Sprite* arrow = createSprite(imagePath("img6518"));
        if (arrow) {
            ui::stretch(arrow, 34, 23);
            arrow->setPosition(275, y);
            detailLayer->addChild(arrow, 2);
        }
        cocos2d::Label* raised = addLabel(detailLayer, std::to_string(nextStats[i]), 25, cocos2d::Vec2(305, y),
                                          cocos2d::Color4B(124, 38, 29, 255));
        if (raised)
            raised->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
        // The row is added even if a label or the arrow could not be created, so the list has five
        // entries and may hold null pointers.
        rows.emplace_back(value, arrow, raised);
    }
    arrangeStatComparisonRows(rows, 160, 490);

    if (upgrade.isMaxLevel) {
        const int cap = network::petGrowthCap(pet.rankId);
        // isMaxLevel also covers a pet that is only held back. At 15 stars or more, but under the
        // cap of its rank, a pet of rank 6 or 7 with thangTuoc below 1 gets the message about the
        // title; the others get the banner for the maximum.
        if (now >= 15 && now < cap && (pet.rankId == 6 || pet.rankId == 7) && pet.info.thangTuoc < 1) {
            if (cocos2d::Label* message =
                    addLabel(detailLayer, petStarText(vi::kPetStarTitleNeeded), 27, cocos2d::Vec2(260, -20), kMaxText)) {
                message->setAlignment(cocos2d::TextHAlignment::CENTER, cocos2d::TextVAlignment::CENTER);
                message->setName("pet-star-title-message");
            }
        } else if (cocos2d::Sprite* banner = createSprite(imagePath("img7368"))) {
            ui::fitWidth(banner, 368);
            banner->setPosition(260, -20);
            banner->setName("pet-star-max");
            detailLayer->addChild(banner, 2);
        } else if (cocos2d::Label* message =
                       addLabel(detailLayer, petStarText(vi::kPetMaxLevel), 28, cocos2d::Vec2(260, -20), kMaxText)) {
            message->setAlignment(cocos2d::TextHAlignment::CENTER, cocos2d::TextVAlignment::CENTER);
            // The text used when the banner image is missing has the banner's name, so a search by
            // name finds whichever was made.
            message->setName("pet-star-max");
        }
        // Leaves before the cost part, so a pet that cannot rise has neither cost slots nor a
        // button.
        return;
    }

    if (cocos2d::Sprite* separator = createSprite(imagePath("img7313"))) {
        ui::stretch(separator, 454, 3);
        separator->setPosition(260, 105);
        detailLayer->addChild(separator, 1);
    }
    if (cocos2d::Label* heading = addLabel(detailLayer, petStarText(vi::kPetStarCostHeading), 26, cocos2d::Vec2(33, 84),
                                           cocos2d::Color4B(103, 67, 49, 255)))
        heading->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
    const auto loader = [this](const std::string& path) { return createSprite(path); };
    // Having exactly what is needed counts as enough: 3/3 gets kEnough and 2/3 gets kShort.
    const auto countLabel = [this](float x, int have, int need) {
        if (cocos2d::Label* label = addLabel(detailLayer, localization::formatText("%d/%d", have, need), 23,
                                             cocos2d::Vec2(x, -53), have < need ? kShort : kEnough))
            label->setName("pet-star-count");
    };
    // Moves 100 to the right per item and keeps its value after the loop, so the duplicate slot
    // follows the last item: with two items it sits at 300.
    float slotX = 100;
    for (const network::CharacterPetUpgradeItem& item : upgrade.items) {
        ui::CollectionSlotData data;
        data.templateId = item.itemTemplateId;
        data.itemType = item.itemType;
        data.rankId = item.rankId;
        ui::addCollectionSlotVisual(detailLayer, data, 90, cocos2d::Vec2(slotX, 11), loader, 2);
        countLabel(slotX, inventoryQuantity(item.itemTemplateId), item.quantity);
        addItemInfoTouch(detailLayer, cocos2d::Vec2(slotX, 11), cocos2d::Size(94, 94), item.itemTemplateId, item.name,
                         item.rankId);
        slotX += 100;
    }
    if (upgrade.duplicatePetQuantity > 0) {
        ui::CollectionSlotData data = ui::collectionSlotData(pet, false);
        // The slot stands for any fresh copy, so the growth values taken from the selected pet are
        // overwritten; otherwise it would show this pet's own stars and level as the requirement.
        data.level = -1;
        data.star = 0;
        data.ascension = 0;
        data.titleLevel = 0;
        if (auto* slot = ui::addCollectionSlotVisual(detailLayer, data, 90, cocos2d::Vec2(slotX, 11), loader, 2))
            slot->setName("pet-star-duplicate-slot");
        countLabel(slotX, eligibleDuplicatePetCount(pet), upgrade.duplicatePetQuantity);
    }
    // The button is built even when something is short. Shortage shows only in the colours of the
    // counts and the price, and a tap goes to starSelectedPet regardless.
    cocos2d::MenuItemSprite* button = createImageButton(
        imagePath("img7328"), 152, cocos2d::Vec2(260, -135), [this] { starSelectedPet(); }, detailLayer);
    if (!button)
        return;
    button->setName("pet-star-action");
    decoratePriceButton(button, imagePath("img90000"), upgrade.coins, "pet-star-price");
}

// Positions are fractions of the button's content size because the parts are its children, which
// lets buttons of different sizes share this layout. A price above the coins owned turns red but
// does not disable the button; a price equal to them stays white.
void PetDialog::decoratePriceButton(cocos2d::MenuItemSprite* button, const std::string& captionPath, int64_t price,
                                    const std::string& priceName)
{
    const cocos2d::Size size = button->getContentSize();
    if (cocos2d::Sprite* caption = createSprite(captionPath)) {
        ui::fitWidth(caption, 0.52f * size.width);
        caption->setPosition(0.5f * size.width, 0.82f * size.height);
        button->addChild(caption, 2);
    }
    if (cocos2d::Label* label =
            addLabel(button, std::to_string(price), 22, cocos2d::Vec2(0.7f * size.width, 0.27f * size.height),
                     profile.coins < price ? cocos2d::Color4B(255, 105, 90, 255) : cocos2d::Color4B::WHITE)) {
        // Anchored on the right so that a longer price grows to the left, away from the coin.
        label->setAnchorPoint(cocos2d::Vec2(1, 0.5f));
        label->enableOutline(cocos2d::Color4B(45, 71, 80, 255), 2);
        label->setName(priceName);
    }
    if (cocos2d::Sprite* coin = createSprite(imagePath("img9408"))) {
        ui::stretch(coin, 23, 23);
        coin->setPosition(0.84f * size.width, 0.27f * size.height);
        button->addChild(coin, 2);
    }
}

} // namespace qarn::pet
