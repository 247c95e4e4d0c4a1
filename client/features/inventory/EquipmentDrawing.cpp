// What the bag's detail pane and the information card both draw of a piece of equipment.
#include "features/inventory/InventoryDrawing.h"

#include <algorithm>

#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "assets/AssetPaths.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "records/CharacterProfile.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/GameLabel.h"
#include "ui/NodeFit.h"
#include "ui/UILayout.h"

namespace qarn::inventory {

// A socketed gem takes precedence over the socket's own picture. A gem without an icon id uses its
// template id instead: icon 0 with template 501 asks for icon 501.
std::string socketPicturePath(const network::EquipmentSocket& socket)
{
    if (socket.gemTemplateId > 0)
        return assets::iconAssetPath(socket.gemIconId > 0 ? socket.gemIconId : socket.gemTemplateId);
    return imagePath(socket.assetId);
}

std::vector<std::string> gemStatLines(const network::CharacterInventoryItem& item)
{
    std::vector<std::string> lines;
    for (const network::EquipmentSocket& socket : item.gemSockets) {
        if (socket.gemTemplateId <= 0 || socket.gemStats.empty())
            continue;
        std::string line = socket.gemStats;
        // The plus goes in after the first ": ", turning "HP: 120" into "HP: +120"; text without
        // that separator is kept as it is.
        const std::size_t sep = line.find(": ");
        if (sep != std::string::npos)
            line.insert(sep + 2, "+");
        lines.push_back(line);
    }
    return lines;
}

// Gives the slots, 1 to 4, filled by pieces of the item's set that carry the same petId as the
// item. They come in bag order, not sorted. Whether the item itself is worn is not checked here;
// drawEquipmentSections decides that before calling.
std::vector<int32_t> wornSetSlots(const network::CharacterProfile& profile, const network::CharacterInventoryItem& item)
{
    const network::EquipmentSetInfo& set = item.equipmentSet;
    std::vector<int32_t> slots;
    for (const network::CharacterInventoryBag& bag : profile.inventories) {
        if (bag.type != "equipment")
            continue;
        for (const network::CharacterInventoryItem& other : bag.items) {
            // The rank must match as well as the set key, so the same piece at another rank does
            // not count. A slot is taken once even if two entries match it, because the size of
            // the result is compared with the pieces a bonus requires.
            if (other.type == kItemTypeEquipment && other.petId == item.petId && other.rankId == set.rankId &&
                equipmentSetKey(other.templateId) == set.setKey && other.equipSlot >= 1 && other.equipSlot <= 4 &&
                std::find(slots.begin(), slots.end(), other.equipSlot) == slots.end())
                slots.push_back(other.equipSlot);
        }
    }
    return slots;
}

// Joins the positive values with two spaces, so 100 hp and 5 speed read as the hp name with
// "+100", two spaces, then the speed name with "+5". A bonus with no positive value gives an empty
// string.
std::string setBonusStats(const network::EquipmentSetBonus& bonus)
{
    namespace vi = localization::vi;
    // The order of these pairs is the order in which the stats are shown.
    const std::pair<int64_t, std::size_t> parts[] = {
        {bonus.hp, vi::kStatHp},
        {bonus.attack, vi::kStatAttack},
        {bonus.physicalDefense, vi::kStatPhysicalDefense},
        {bonus.magicDefense, vi::kInventoryStatMagicDefense},
        {bonus.speed, vi::kStatSpeed},
    };
    std::string stats;
    for (const auto& [value, nameIndex] : parts)
        if (value > 0)
            stats += (stats.empty() ? "" : "  ") + std::string(localization::localVi[nameIndex]) + "+" +
                     std::to_string(value);
    return stats;
}

namespace {

const cocos2d::Color4B kEquipmentSectionBrown(109, 81, 71, 255);
const cocos2d::Color4B kEquipmentSectionGreen(20, 203, 101, 255);

cocos2d::Label* addSectionLabel(cocos2d::Node* parent, const std::string& value, float size,
                                const cocos2d::Color4B& colour, const cocos2d::Vec2& anchor,
                                const cocos2d::Vec2& position, const std::string& name)
{
    cocos2d::Label* label = ui::createGameLabel(value, size);
    label->setTextColor(colour);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    label->setName(name);
    parent->addChild(label, 2);
    return label;
}

} // namespace

// Draws from top to bottom of the data: up to four sockets, up to four gem lines, then the set's
// title, members and bonuses. Pictures that createSprite cannot supply are skipped and the rest is
// still drawn. Node names are built from layout.namePrefix, with sockets numbered from 1 and the
// other parts from 0. An empty onSocketTapped makes the sockets display only.
void drawEquipmentSections(cocos2d::Node* parent, const network::CharacterProfile& character,
                           const network::CharacterInventoryItem& item, bool worn, const EquipmentSectionsLayout& layout,
                           const std::function<cocos2d::Sprite*(const std::string&)>& createSprite,
                           std::function<void(int32_t)> onSocketTapped)
{
    namespace vi = localization::vi;
    const std::string& prefix = layout.namePrefix;
    for (std::size_t i = 0; i < std::min<std::size_t>(item.gemSockets.size(), 4); ++i) {
        const network::EquipmentSocket& socket = item.gemSockets[i];
        const std::string number = std::to_string(i + 1);
        // Sockets run in a row: with the first at x 100 and a step of 70, the third (i = 2) stands
        // at 240.
        const cocos2d::Vec2 p = layout.firstSocket + cocos2d::Vec2(layout.socketStep * i, 0);
        if (cocos2d::Sprite* frame = createSprite("/assets/imgs/img12004.bin")) {
            ui::fitWidth(frame, 64);
            frame->setPosition(p);
            frame->setName(prefix + "-socket-frame-" + number);
            parent->addChild(frame, 2);
        }
        // The frame is already in place, so a socket that the rank does not allow, or that accepts
        // no gem stats, stays visible as a bare frame.
        if (!socket.rankAllowed || socket.allowedGemStats.empty())
            continue;
        const bool withGem = socket.gemTemplateId > 0;
        if (cocos2d::Sprite* picture = createSprite(socketPicturePath(socket))) {
            ui::fitWidth(picture, withGem ? 59 : 53);
            picture->setColor(socket.isUnlocked ? cocos2d::Color3B::WHITE : cocos2d::Color3B(150, 150, 150));
            picture->setPosition(p);
            picture->setName(prefix + "-socket-picture-" + number);
            parent->addChild(picture, 3);
        }
        // Only a socket without a gem gets words over its picture: the empty text when unlocked,
        // otherwise the level that it requires.
        if (!withGem) {
            cocos2d::Label* label = ui::createGameLabel(
                socket.isUnlocked ? std::string(localization::localVi[vi::kInventorySocketEmpty])
                                  : localization::localVi[vi::kInventorySocketLevelPrefix] +
                                        std::to_string(socket.requiredLevel),
                15);
            label->enableOutline(cocos2d::Color4B(40, 20, 20, 255), 1);
            label->setPosition(p);
            label->setName(prefix + "-socket-label-" + number);
            parent->addChild(label, 4);
        }
        // The touch area is a separate 66 x 66 layout above frame, picture and label, so a tap
        // works even if a picture failed to load. Locked sockets get none.
        if (socket.isUnlocked && onSocketTapped) {
            auto* touch = cocos2d::ui::Layout::create();
            touch->setContentSize(cocos2d::Size(66, 66));
            touch->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
            touch->setPosition(p);
            touch->setTouchEnabled(true);
            touch->setSwallowTouches(true);
            touch->setName(prefix + "-socket-" + number);
            // Copied into the listener by value, since the loop is long over when a tap arrives.
            // The callback receives the 1-based number.
            const int32_t tapped = static_cast<int32_t>(i + 1);
            touch->addTouchEventListener(
                [onSocketTapped, tapped](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
                    // The listener also hears the began, moved and cancelled events; reacting to
                    // the end alone gives one call per tap.
                    if (type != cocos2d::ui::Widget::TouchEventType::ENDED)
                        return;
                    audio::AudioService::instance().playUiClick();
                    onSocketTapped(tapped);
                });
            parent->addChild(touch, 6);
        }
    }

    const std::vector<std::string> gemLines = gemStatLines(item);
    for (std::size_t j = 0; j < std::min<std::size_t>(gemLines.size(), 4); ++j) {
        const cocos2d::Vec2 column = j % 2 == 0 ? layout.gemLineLeft : layout.gemLineRight;
        cocos2d::Label* line = addSectionLabel(parent, gemLines[j], layout.gemLineSize, kEquipmentSectionGreen,
                                               cocos2d::Vec2(0.5f, 0.5f),
                                               column - cocos2d::Vec2(0, layout.gemLineRowStep * (j / 2)),
                                               prefix + "-gem-line-" + std::to_string(j));
        ui::fitWidthAtMost(line, layout.gemLineWidth);
    }

    const network::EquipmentSetInfo& set = item.equipmentSet;
    // Past this point everything belongs to the set, so an item without members or bonuses ends
    // here, before the title.
    if (set.members.empty() || set.bonuses.empty())
        return;
    // For an item that is not worn the list stays empty, which greys every member icon and leaves
    // each bonus that requires at least one piece brown.
    const std::vector<int32_t> wornSlots = worn ? wornSetSlots(character, item) : std::vector<int32_t>();
    const int wornCount = static_cast<int>(wornSlots.size());
    addSectionLabel(parent, localization::localVi[vi::kInventorySetTitle], layout.setTitleSize, kEquipmentSectionBrown,
                    cocos2d::Vec2(0, 0.5f), layout.setTitle, prefix + "-set-title");
    for (std::size_t k = 0; k < std::min<std::size_t>(set.members.size(), 4); ++k) {
        const network::EquipmentSetMember& member = set.members[k];
        ui::CollectionSlotData data;
        data.templateId = member.templateId;
        data.itemType = kItemTypeEquipment;
        // Members are shown with the rank of the item being viewed, matching the rule that set
        // pieces count only at the set's rank.
        data.rank = item.rank;
        data.rankId = item.rankId;
        data.iconPath = assets::iconAssetPath(member.iconId > 0 ? member.iconId : member.templateId);
        ui::CollectionSlotVisual* visual = ui::addCollectionSlotVisual(
            parent, data, 62, layout.firstSetMember + cocos2d::Vec2(layout.setMemberStep * k, 0), createSprite, 2);
        if (visual == nullptr)
            continue;
        visual->setName(prefix + "-set-member-" + std::to_string(k));
        // Compared by slot, not template, because wornSetSlots has already matched the set and
        // rank.
        if (visual->icon() && std::find(wornSlots.begin(), wornSlots.end(), member.equipSlot) == wornSlots.end())
            visual->icon()->setColor(cocos2d::Color3B(135, 135, 135));
    }
    for (std::size_t l = 0; l < std::min<std::size_t>(set.bonuses.size(), 3); ++l) {
        const network::EquipmentSetBonus& bonus = set.bonuses[l];
        cocos2d::Label* pieces =
            addSectionLabel(parent, formatUtf8(48, localization::localVi[vi::kInventorySetPieces], bonus.requiredPieces),
                            layout.setBonusSize, kEquipmentSectionBrown, cocos2d::Vec2(0, 0.5f),
                            layout.firstSetBonus - cocos2d::Vec2(0, layout.setBonusRowStep * l),
                            prefix + "-set-pieces-" + std::to_string(l));
        // The pieces label is anchored at its left edge, so its x plus its width is where it ends:
        // x 20 and width 60 put the stats at 92. The gap thus follows the length of the localized
        // text.
        const cocos2d::Vec2 right(pieces->getPositionX() + pieces->getContentSize().width + 12, pieces->getPositionY());
        // Green marks a bonus that is reached: with two pieces worn, a bonus requiring 2 is green
        // and one requiring 4 stays brown.
        cocos2d::Label* line = addSectionLabel(
            parent, setBonusStats(bonus), layout.setBonusSize,
            wornCount >= bonus.requiredPieces ? kEquipmentSectionGreen : kEquipmentSectionBrown, cocos2d::Vec2(0, 0.5f),
            right, prefix + "-set-bonus-" + std::to_string(l));
        ui::fitWidthAtMost(line, layout.setBonusWidth);
    }
}

} // namespace qarn::inventory
