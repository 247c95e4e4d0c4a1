// The detail pane: the selected item's header, stats, sockets, set, treasure options, description,
// price and the action buttons that fit it. Rebuilt from scratch on every call.
#include "features/inventory/InventoryDialog.h"

#include <algorithm>

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "assets/AssetPaths.h"
#include "core/audio/AudioService.h"
#include "features/inventory/InventoryDrawing.h"
#include "localization/LocalizedText.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/EquipmentOwnerName.h"
#include "ui/GameLabel.h"
#include "ui/NodeFit.h"
#include "ui/UILayout.h"

namespace qarn::inventory {

using cocos2d::Vec2;

namespace {

namespace vi = localization::vi;
const char* inventoryDetailText(std::size_t index) { return localization::localVi[index]; }

const cocos2d::Color4B kInventoryDetailBrown(109, 81, 71, 255);
const cocos2d::Color4B kInventoryDetailGreen(20, 203, 101, 255);

// Panel coordinates without the shift that `at` in renderDetail applies; the socket and set
// sections are laid out with it, so their numbers are final positions.
Vec2 plain(float x, float y) { return panelPoint(x, y); }

// The parent holds the label; the returned pointer is for further styling and goes stale once the
// pane is cleared.
cocos2d::Label* detailAddLabel(cocos2d::Node* parent, const std::string& value, float size, const cocos2d::Color4B& colour,
                         const Vec2& anchor, const Vec2& position, int z)
{
    cocos2d::Label* label = ui::createGameLabel(value, size);
    label->setTextColor(colour);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    parent->addChild(label, z);
    return label;
}

// "a:  b" becomes "a: b"; a line without ":" stays as it is.
std::string joinedStatLine(const std::string& line)
{
    // Only the first colon is treated: "HP:   120" and "HP:120" both become "HP: 120", and any
    // later colon is kept as it is. A line ending in the colon gains one trailing space.
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos)
        return line;
    std::size_t rest = colon + 1;
    while (rest < line.size() && (line[rest] == ' ' || line[rest] == '\t'))
        ++rest;
    return line.substr(0, colon) + ": " + line.substr(rest);
}

} // namespace

// Sorts the selected item into equipment, treasure, gem, fragment or plain from the active tab and
// its type together, then draws the header, the sections of that kind and its buttons. State such
// as the compose button's enabled flag is read here, so a change to it shows after the next call.
void InventoryDialog::renderDetail()
{
    if (_detailNode == nullptr)
        return;
    // This also drops the old buttons and the closures they hold, so pointers to nodes of the pane
    // must not be kept across a call.
    _detailNode->removeAllChildren();
    if (_visible.empty() || _selectedIndex >= _visible.size())
        return;
    // A copy, because the button callbacks below capture the item and can run long after this
    // call.
    const network::CharacterInventoryItem item = *_visible[_selectedIndex];
    // Tab and type must both match; an item of another type under the equipment or treasure tab is
    // drawn as a plain item and gets the sell and use buttons.
    const bool equipmentPiece = _activeTab == 1 && item.type == kItemTypeEquipment;
    const bool treasurePiece = _activeTab == 2 && isTreasureEquipment(item);
    const bool equipmentLike = equipmentPiece || treasurePiece;
    const bool gem = _activeTab == 4 && item.type == kItemTypeGem;
    const bool fragment = _activeTab == 3 && item.type == kItemTypeEquipmentFragment;
    const bool worn = item.petId != 0;
    // Equipment-like items move everything above y 400 up and left a little.
    const auto at = [equipmentLike](float x, float y) {
        // For an equipment-like item (612, 82) becomes (602, 57), while y 400 and beyond is left
        // alone. Action buttons and the price row call panelPoint directly and do not move.
        return (equipmentLike && y < 400) ? panelPoint(x - 10, y - 25) : panelPoint(x, y);
    };
    const auto loader = [this](const std::string& path) { return createSprite(path); };

    // Header.
    ui::CollectionSlotData data = ui::collectionSlotData(item);
    data.iconPath = iconPath(item);
    ui::addCollectionSlotVisual(_detailNode, data, 98, gem ? at(548, 85) : at(548, 102), loader, 1);
    // An item without a name shows the localized placeholder followed by its template id, so two
    // unnamed kinds can still be told apart.
    std::string name = item.name.empty() ? inventoryDetailText(vi::kInventoryUnnamedItem) + std::to_string(item.templateId) : item.name;
    if (equipmentLike)
        name += "(+" + std::to_string(std::max(0, item.level)) + ")";
    cocos2d::Label* nameLabel = detailAddLabel(_detailNode, name, equipmentLike ? 31 : 26, cocos2d::Color4B(161, 92, 22, 255),
                                         Vec2(0, 0.5f), gem ? at(612, 64) : at(612, 82), 2);
    nameLabel->setAlignment(cocos2d::TextHAlignment::LEFT, cocos2d::TextVAlignment::CENTER);
    // An equipment-like name stays on one line and is fitted to 260; other names get a box 260
    // wide and 54 high to wrap in.
    if (equipmentLike)
        ui::fitWidthAtMost(nameLabel, 260);
    else
        nameLabel->setDimensions(260, 54);

    // The reset button sits 18 lower on a worn piece, as do the stat lines, since the owner line
    // takes the space under the name. If its image is missing, the button and its icon are both
    // left out.
    if (equipmentLike) {
        if (cocos2d::MenuItemSprite* reset =
                createImageButton("/assets/imgs/img7330.bin", 116, at(827, worn ? 160 : 142),
                                  [this, item, treasurePiece] { showRefreshDialog(item, treasurePiece); }, _detailNode)) {
            reset->setName("inventory-refresh-open");
            if (cocos2d::Sprite* icon = createSprite("/assets/imgs/img90011.bin")) {
                const cocos2d::Size size = reset->getContentSize();
                ui::fitWidth(icon, 0.72f * size.width);
                icon->setPosition(size.width / 2, size.height / 2);
                reset->addChild(icon, 2);
            }
        }
        if (worn) {
            const ui::EquipmentOwnerName owner = ui::equipmentOwnerName(
                _character.pets, item.petId, inventoryDetailText(vi::kEquipmentOwnerNone), inventoryDetailText(vi::kEquipmentOwnerPetPrefix));
            if (cocos2d::Node* line = ui::createEquipmentOwnerLine(inventoryDetailText(vi::kEquipmentOwnerCaption), owner, 25,
                                                                   cocos2d::Size(260, 34))) {
                line->setPosition(at(612, 114));
                _detailNode->addChild(line, 2);
            }
        }
    }

    // Stays 0 for other kinds and for a fragment whose detail gives no count; the text then shows
    // the plain quantity instead of held against required.
    const int32_t required = fragment ? equipmentFragmentRequiredQuantity(item.detail) : 0;
    const std::string quantityText =
        required > 0 ? formatUtf8(64, inventoryDetailText(vi::kInventoryFragmentQuantity), std::max(0, item.quantity), required)
                     : formatUtf8(64, inventoryDetailText(vi::kInventoryQuantity), std::max(0, item.quantity));
    cocos2d::Label* quantity = detailAddLabel(_detailNode, quantityText, gem ? 24 : equipmentLike ? 22 : 21, kInventoryDetailBrown,
                                        Vec2(0, 0.5f), gem ? at(612, 104) : at(612, 132), 2);
    // Equipment-like items reuse the quantity label for their level, centred under the icon, so
    // their quantity is not shown.
    if (equipmentLike) {
        quantity->setString(inventoryDetailText(vi::kInventoryLevelPrefix) + std::to_string(item.level));
        quantity->setAnchorPoint(Vec2(0.5f, 0.5f));
        quantity->setPosition(at(548, 172));
    }
    // The level comes from the catalog by template id, not from item.level; a result of 0 or less
    // draws no line.
    if (gem && gemCatalogLevel(item.templateId) > 0)
        detailAddLabel(_detailNode, inventoryDetailText(vi::kInventoryLevelPrefix) + std::to_string(gemCatalogLevel(item.templateId)), 24,
                 kInventoryDetailBrown, Vec2(0.5f, 0.5f), at(548, 158), 2);

    if (equipmentPiece) {
        // Stat lines: at most two.
        std::size_t start = 0;
        // Walks the text by newlines: for "A: 1\nB: 2\nC: 3" the ends are 4 and 9, and the third
        // line is dropped. After a last line without a newline, start is size + 1, which ends the
        // loop. An empty line still counts as one of the two.
        for (int n = 0; n < 2 && start < item.equipmentStats.size(); ++n) {
            std::size_t end = item.equipmentStats.find('\n', start);
            if (end == std::string::npos)
                end = item.equipmentStats.size();
            cocos2d::Label* line = detailAddLabel(_detailNode, joinedStatLine(item.equipmentStats.substr(start, end - start)),
                                            22, kInventoryDetailBrown, Vec2(0, 1), at(612, (worn ? 136.0f : 118.0f) + 28.0f * n), 2);
            // From x 602 after the shift, a width of 158 ends at 760, about where the 116-wide
            // reset button centred at 817 begins.
            ui::fitWidthAtMost(line, 158);
            start = end + 1;
        }
        // The two gem line columns start 152 apart (597 and 749), so the line width of 144 leaves
        // a gap of 8. Change these values together.
        EquipmentSectionsLayout layout;
        layout.namePrefix = "inventory";
        layout.firstSocket = plain(559, 224);
        layout.socketStep = 76;
        layout.gemLineSize = 19;
        layout.gemLineLeft = plain(597, 273);
        layout.gemLineRight = plain(749, 273);
        layout.gemLineRowStep = 23;
        layout.gemLineWidth = 144;
        layout.setTitleSize = 21;
        layout.setTitle = plain(510, 334);
        layout.firstSetMember = plain(559, 376);
        layout.setMemberStep = 76;
        layout.setBonusSize = 18;
        layout.firstSetBonus = plain(525, 418);
        layout.setBonusRowStep = 27;
        layout.setBonusWidth = 255;
        // The socket callback supplies just the socket number; the item it belongs to travels in
        // the closure.
        drawEquipmentSections(_detailNode, _character, item, worn, layout, loader,
                              [this, item](int32_t number) { showGemSocketDialog(item, number); });
    }

    if (treasurePiece) {
        const std::vector<TreasurePercentOption> options = parseTreasurePercentOptions(item.option2s);
        for (std::size_t i = 0; i < options.size(); ++i) {
            // The enchant level decides whether an option is open: open ones are brown, the others
            // green. Rows are 34 apart, so after the shift the first two sit at y 198 and 232.
            const bool open = treasureOptionOpen(options[i], item.enchantLevel);
            detailAddLabel(_detailNode, treasureOptionLine(options[i], item.enchantLevel), 25,
                     open ? cocos2d::Color4B(109, 81, 71, 255) : cocos2d::Color4B(45, 196, 64, 255), Vec2(0, 0.5f),
                     at(518, 223 + 34.0f * i), 2)
                ->setName("inventory-treasure-option-" + std::to_string(i));
        }
    }

    if (_activeTab == 4 && !item.equipmentStats.empty()) {
        std::string stats = item.equipmentStats;
        // Puts a plus before values that start with a digit: "HP: 50" becomes "HP: +50", while
        // "HP: -5" and "HP: +5" stay. The search resumes past the separator, so an insertion is
        // not matched again, and the size test covers text that ends in ": ".
        for (std::size_t pos = stats.find(": "); pos != std::string::npos; pos = stats.find(": ", pos + 2)) {
            if (pos + 2 < stats.size() && stats[pos + 2] >= '0' && stats[pos + 2] <= '9')
                stats.insert(pos + 2, "+");
        }
        cocos2d::Label* label = detailAddLabel(_detailNode, stats, 24, kInventoryDetailGreen, Vec2(0, 0.5f), at(612, 138), 2);
        label->setDimensions(260, 54);
        label->setAlignment(cocos2d::TextHAlignment::LEFT, cocos2d::TextVAlignment::CENTER);
        label->setName("inventory-gem-stats");
    }

    // Made for every kind but hidden for equipment-like items, whose sections use this area; a
    // lookup by name therefore finds the label either way. The box spans y 223 to 403.
    cocos2d::Label* description = detailAddLabel(_detailNode, item.detail, 22, kInventoryDetailBrown, Vec2(0, 1), at(492, 223), 2);
    description->setDimensions(360, 180);
    description->setAlignment(cocos2d::TextHAlignment::LEFT, cocos2d::TextVAlignment::TOP);
    description->setLineSpacing(4);
    description->setVisible(!equipmentLike);
    description->setName("inventory-detail-description");

    // Actions.
    if (_activeTab == 3 && !fragment)
        return;
    // Returns null when the button cannot be made, so callers must check before using the result.
    // The icon is a child in the button's own space: on a content width of 100 it is 78 wide and
    // centred at 50.
    const auto button = [this](const char* background, const char* icon, float x, float y, float width,
                               std::function<void()> action, const char* buttonName) {
        cocos2d::MenuItemSprite* made =
            createImageButton(background, width, panelPoint(x, y), std::move(action), _detailNode);
        if (made == nullptr)
            return made;
        made->setName(buttonName);
        if (cocos2d::Sprite* sprite = createSprite(icon)) {
            const cocos2d::Size size = made->getContentSize();
            ui::fitWidth(sprite, 0.78f * size.width);
            sprite->setPosition(size.width / 2, size.height / 2);
            made->addChild(sprite, 2);
        }
        return made;
    };
    // Capturing the item by reference works because this lambda is called only within
    // renderDetail; a callback that is stored needs the copy instead. A negative price shows as 0.
    const auto priceRow = [this, &item](float y) {
        detailAddLabel(_detailNode, inventoryDetailText(vi::kItemSellPrice), 24, cocos2d::Color4B(95, 65, 57, 255), Vec2(0.5f, 0.5f),
                 panelPoint(615, y), 2);
        if (cocos2d::Sprite* coin = createSprite("/assets/imgs/img9408.bin")) {
            ui::fitWidth(coin, 32);
            coin->setPosition(panelPoint(704, y));
            _detailNode->addChild(coin, 2);
        }
        detailAddLabel(_detailNode, std::to_string(std::max(0, item.sellPrice)), 24, cocos2d::Color4B(118, 80, 71, 255),
                 Vec2(0, 0.5f), panelPoint(728, y), 2)
            ->setName("inventory-detail-price");
    };
    constexpr const char* kAction = "/assets/imgs/img7328.bin";
    constexpr const char* kCancel = "/assets/imgs/img7330.bin";
    // The order matters: the last branch takes whatever is left on tabs 0 to 2, so the treasure
    // and equipment branches must come before it. The gem branch goes by tab alone, whatever the
    // item's type.
    if (fragment) {
        // Disabled while a composition is out, so a pane redrawn during the wait does not offer a
        // second one.
        if (cocos2d::MenuItemSprite* compose =
                button(kAction, "/assets/imgs/img9904.bin", 690, 515, 135,
                       [this, item] { showEquipmentFragmentConfirmation(item); }, "inventory-compose"))
            compose->setEnabled(!_compositionInFlight);
    } else if (_activeTab == 4) {
        button(kAction, "/assets/imgs/img9904.bin", 690, 515, 135, [this, item] { showGemCombineDialog(item); },
               "inventory-gem-combine");
    } else if (treasurePiece) {
        // These launchers take an index into the visible list, and the callbacks read
        // _selectedIndex when tapped, not when drawn. The fragment, gem and plain item buttons
        // carry their item copy instead.
        button(kAction, "/assets/imgs/img9957.bin", 555, 547, 110,
               [this] { showTreasureEnhanceDialog(_selectedIndex); }, "inventory-treasure-enhance");
        button(kAction, "/assets/imgs/img14005.bin", 680, 547, 110,
               [this] { showTreasureTrainingDialog(_selectedIndex); }, "inventory-treasure-training");
        button(kAction, "/assets/imgs/img14006.bin", 805, 547, 110, [this] { showPendingFeature(_panelRoot); },
               "inventory-treasure-pending");
    } else if (equipmentPiece) {
        priceRow(505);
        // The sell dialog is opened without an item or index, unlike the two buttons after it,
        // which act on the selected piece.
        button(kCancel, "/assets/imgs/img9962.bin", 565, 547, 110, [this] { showEquipmentSellDialog(); },
               "inventory-equipment-sell");
        button(kAction, "/assets/imgs/img9957.bin", 690, 547, 110, [this] { showUpgradePreview(_selectedIndex); },
               "inventory-equipment-upgrade");
        button(kAction, "/assets/imgs/img90002.bin", 815, 547, 110,
               [this] { showEquipmentEnchantDialog(_selectedIndex); }, "inventory-equipment-enchant");
    } else if (_activeTab <= 2) {
        // Plain items have two wider buttons at y 515 instead of three at 547, and their price row
        // is 50 higher than the one for equipment.
        priceRow(455);
        button(kCancel, "/assets/imgs/img9962.bin", 615, 515, 126, [this, item] { showItemSellDialog(item); },
               "inventory-item-sell");
        button(kAction, "/assets/imgs/img9984.bin", 765, 515, 126, [this, item] { showItemUseDialog(item); },
               "inventory-item-use");
    }
}

} // namespace qarn::inventory
