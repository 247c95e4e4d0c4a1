// The panel: dim layer, touch blocker, frame and close control, progress bar, material grid,
// action bar, and the picture helpers every part of the dialog draws with.
#include "features/upgrading/EnchantDrawing.h"
#include "features/upgrading/EquipmentEnchantDialog.h"

#include <algorithm>
#include <cmath>

#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "base/CCConsole.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "records/SaturatingMath.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/DialogStyle.h"
#include "ui/GameLabel.h"
#include "ui/NodeFit.h"
#include "ui/UIButton.h"
#include "ui/UILayout.h"
#include "ui/UIScrollView.h"
#include "ui/ViewportLayout.h"

namespace qarn::inventory {
namespace enchant {

// Builds both button states from one texture and tells them apart by a tint on the pressed sprite,
// so no second picture is needed. Returns null when the texture is missing, which
// createImageButton() passes on to its caller.
cocos2d::MenuItemSprite* makeImageMenuItem(cocos2d::Texture2D* texture)
{
    if (texture == nullptr)
        return nullptr;
    auto* normal = cocos2d::Sprite::createWithTexture(texture);
    auto* pressed = cocos2d::Sprite::createWithTexture(texture);
    if (normal == nullptr || pressed == nullptr)
        return nullptr;
    pressed->setColor(cocos2d::Color3B(210, 230, 255));
    auto* item = cocos2d::MenuItemSprite::create(normal, pressed);
    if (item)
        ui::attachActionButtonHover(item, normal);
    return item;
}

// Renders the text at twice the requested size and halves the node's scale, which keeps it sharp
// when the panel is enlarged: size 15 is rasterized at 30 and shown at 15. Anyone measuring such a
// label must multiply its content size by its scale, and an animation must return it to 0.5, not
// 1.
cocos2d::Label* createEnchantLabel(const std::string& text, float size)
{
    cocos2d::Label* label = ui::createGameLabel(text, size * 2);
    if (label)
        label->setScale(0.5f);
    return label;
}

// Works in the button's own unscaled units, because a child inherits its parent's scale. On a
// button whose picture is 200 wide, a share of 0.68 makes the caption 136 wide, and it shrinks or
// grows with the button. Either argument may be null, so callers can pass a failed createSprite()
// straight in.
void addCaption(cocos2d::Node* button, cocos2d::Sprite* caption, float widthShare)
{
    if (button == nullptr || caption == nullptr)
        return;
    const cocos2d::Size size = button->getContentSize();
    ui::fitWidth(caption, size.width * widthShare);
    caption->setPosition(size.width / 2, size.height / 2);
    button->addChild(caption, 2);
}

} // namespace enchant

using enchant::design;
using enchant::imagePath;

namespace {

// Like the header's label helper, but with a free anchor, as the bar and the hint need centred
// text too.
cocos2d::Label* placeLabel(cocos2d::Node* parent, const std::string& text, float size, const cocos2d::Vec2& anchor,
                           const cocos2d::Vec2& position, const cocos2d::Color3B& color, int z)
{
    cocos2d::Label* label = enchant::createEnchantLabel(text, size);
    if (label == nullptr)
        return nullptr;
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    label->setTextColor(cocos2d::Color4B(color));
    parent->addChild(label, z);
    return label;
}

} // namespace

// Every picture of the dialog comes through here, so repeated drawing asks the registry for the
// path again instead of loading directly. A failure is logged and returned as null, and the
// drawing code leaves that picture out.
cocos2d::Texture2D* EquipmentEnchantDialog::loadTexture(const std::string& path) const
{
    std::string error;
    cocos2d::Texture2D* texture = _textures.loadOrGet(path, "main", &error);
    if (texture == nullptr)
        cocos2d::log("Equipment enchant asset unavailable (%s): %s", path.c_str(), error.c_str());
    return texture;
}

cocos2d::Sprite* EquipmentEnchantDialog::createSprite(const std::string& path) const
{
    cocos2d::Texture2D* texture = loadTexture(path);
    return texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
}

// Returns the menu item, but what is added to the parent is a menu wrapped around it, so to remove
// the button completely its menu must go as well. The result is null when the picture can't be
// loaded, and callers must check it.
cocos2d::MenuItemSprite* EquipmentEnchantDialog::createImageButton(const std::string& path, float width,
                                                                   const cocos2d::Vec2& position,
                                                                   std::function<void()> callback,
                                                                   cocos2d::Node* parent)
{
    cocos2d::MenuItemSprite* item = enchant::makeImageMenuItem(loadTexture(path));
    if (item == nullptr)
        return nullptr;
    const float own = item->getContentSize().width;
    // The scale is uniform and set by width alone, so the height follows the picture. The test
    // avoids a division by zero for a texture without width.
    if (own > 0 && width > 0)
        item->setScale(width / own);
    item->setPosition(position);
    item->setCallback([callback](cocos2d::Ref*) {
        if (callback) {
            audio::AudioService::instance().playUiClick();
            // The action may remove the button, and with it this callback.
            const std::function<void()> run = callback;
            run();
        }
    });
    auto* menu = cocos2d::Menu::createWithItem(item);
    // A cocos2d menu places itself at the middle of the window by default. At zero, the item's
    // position is simply a position in the parent.
    menu->setPosition(cocos2d::Vec2::ZERO);
    (parent ? parent : _root)->addChild(menu, 8);
    return item;
}

// Stacks three layers: the dim colour at 0, the touch blocker at 1 and the panel at 2. The first
// two cover the whole visible area, while the panel is fitted to the safe area.
void EquipmentEnchantDialog::buildDialog()
{
    const ui::ViewportLayout viewport = ui::currentViewport();
    auto* dim = cocos2d::LayerColor::create(cocos2d::Color4B(10, 14, 24, 150), viewport.visible.size.width,
                                            viewport.visible.size.height);
    dim->setPosition(viewport.visible.origin);
    addChild(dim, 0);
    // Swallows touches that the panel above it leaves unused, so the screen beneath can't be
    // operated while the dialog is open.
    _blocker = cocos2d::ui::Layout::create();
    _blocker->setContentSize(viewport.visible.size);
    _blocker->setPosition(viewport.visible.origin);
    _blocker->setTouchEnabled(true);
    _blocker->setSwallowTouches(true);
    addChild(_blocker, 1);
    const cocos2d::Size safe = viewport.safe.size;
    // Takes the tighter of the two directions, leaving 12 units in each, and caps it at 1.55. A
    // safe area of 800 by 400 gives 788 / 615 = 1.28 and 388 / 405 = 0.96, so the height decides.
    // The lower bound of 0.1 keeps the scale positive on a tiny area.
    _panelScale = std::min(1.55f, std::min(std::max(0.1f, safe.width - 12) / 615.0f,
                                           std::max(0.1f, safe.height - 12) / 405.0f));
    _root = cocos2d::Node::create();
    if (_root == nullptr)
        return;
    // Rounding keeps the centre on whole units, so the panel's origin doesn't fall on a fraction.
    _root->setPosition(std::round(viewport.safe.getMidX()), std::round(viewport.safe.getMidY()));
    _root->setScale(_panelScale);
    addChild(_root, 2);
    if (cocos2d::Sprite* background = createSprite(imagePath("img006"))) {
        ui::stretch(background, 615, 405);
        _root->addChild(background, 0);
    }
    _closeControl = createImageButton(imagePath("img1356"), 48, design(604, 26), [this] { dismiss(); }, _root);
    if (_closeControl == nullptr) {
        // Without its picture the panel would keep no way out: the blocker swallows every touch.
        auto* button = cocos2d::ui::Button::create();
        button->setTitleText(localization::localVi[localization::vi::kClose]);
        button->setTitleFontSize(22);
        button->setPosition(design(604, 26));
        button->setName("equipment-enchant-close");
        button->addClickEventListener([this](cocos2d::Ref*) { dismiss(); });
        _root->addChild(button, 8);
        _closeControl = button;
    }
    // The order matters. The header and the bar are first drawn with no slots, which means nothing
    // is selected; the grid then fills _slots, and the action bar reads them for its price. Each
    // container is stored in its member before its render method runs, since those methods return
    // at once on a null container.
    for (auto [field, render] : {std::pair{&_header, &EquipmentEnchantDialog::renderEquipmentHeader},
                                 std::pair{&_progress, &EquipmentEnchantDialog::renderProgressBar},
                                 std::pair{&_materials, &EquipmentEnchantDialog::renderMaterialGrid},
                                 std::pair{&_actions, &EquipmentEnchantDialog::renderActionButtons}}) {
        *field = cocos2d::Node::create();
        _root->addChild(*field, 2);
        (this->*render)();
    }
}

// The level text is the one the selection reaches, while the bar and its numbers measure the
// previewed experience against what the present level needs.
void EquipmentEnchantDialog::renderProgressBar()
{
    if (_progress == nullptr)
        return;
    const PreviewState preview = calculatePreviewState();
    const std::string text =
        localization::formatText(localization::localVi[localization::vi::kEnchantLevel], preview.level);
    if (cocos2d::Label* level = placeLabel(_progress, text, 16, cocos2d::Vec2(0, 0.5f), design(24, 176),
                                           cocos2d::Color3B(230, 185, 45), 2)) {
        level->enableOutline(cocos2d::Color4B(60, 40, 20, 200), 2);
        level->setName("equipment-enchant-level");
    }
    if (cocos2d::Sprite* backing = createSprite(imagePath("img10403"))) {
        ui::stretch(backing, 500, 15);
        backing->setPosition(design(338, 176));
        _progress->addChild(backing, 1);
    }
    // The cast avoids integer division, which would give 0 for any unfinished level. With 30 of
    // 120 the fraction is 0.25 and the fill is 125 wide; 150 of 120 is held at a full bar. A
    // maximum below 1 leaves nothing to divide by and counts as full.
    const double fraction = _current.expMax < 1
                                ? 1.0
                                : std::min(1.0, std::max(0.0, static_cast<double>(preview.totalExp) / _current.expMax));
    _progressFill = createSprite(imagePath("img10404"));
    if (_progressFill) {
        // Anchored at its left edge so that it grows to the right. The backing is 500 wide and
        // centred on 338, so its left edge is 338 - 250 = 88, the same x as used here.
        _progressFill->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
        _progressFill->setPosition(design(88, 176));
        ui::stretch(_progressFill, static_cast<float>(500 * fraction), 13);
        _progress->addChild(_progressFill, 2);
    }
    // These numbers aren't clamped like the fill, so a selection that goes past the level shows as
    // 150/120 over a full bar.
    _progressLabel = placeLabel(_progress, std::to_string(preview.totalExp) + "/" + std::to_string(_current.expMax),
                                14, cocos2d::Vec2(0.5f, 0.5f), design(503, 176), cocos2d::Color3B::WHITE, 2);
    if (_progressLabel)
        _progressLabel->enableOutline(cocos2d::Color4B(65, 42, 28, 220), 2);
}

void EquipmentEnchantDialog::refreshProgressVisual()
{
    // Both nodes are children of _progress and go away with its other children. Clearing the
    // pointers first means they can't dangle if the new ones are not created.
    _progressFill = nullptr;
    _progressLabel = nullptr;
    rebuild(_progress, &EquipmentEnchantDialog::renderProgressBar);
}

// Gathers the slots afresh from _profile and _equipment and fills in the node pointers while
// drawing the cells. Running it again therefore replaces the earlier selection, which is why a
// quantity change never calls it.
void EquipmentEnchantDialog::renderMaterialGrid()
{
    if (_materials == nullptr)
        return;
    _slots = gatherEnchantMaterials(_profile, _equipment);
    if (cocos2d::Sprite* divider = createSprite(imagePath("img7313"))) {
        ui::stretch(divider, 420, 2);
        divider->setPosition(design(241, 359));
        divider->setOpacity(180);
        _materials->addChild(divider, 2);
    }
    auto* scroll = cocos2d::ui::ScrollView::create();
    scroll->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
    scroll->setContentSize(cocos2d::Size(420, 158));
    scroll->setAnchorPoint(cocos2d::Vec2::ZERO);
    scroll->setPosition(design(31, 356));
    scroll->setTouchEnabled(true);
    scroll->setSwallowTouches(true);
    scroll->setBounceEnabled(true);
    scroll->setInertiaScrollEnabled(true);
    scroll->setScrollBarEnabled(false);
    scroll->setName("equipment-enchant-materials");
    _materials->addChild(scroll, 3);
    // Rounds up to full rows of five: 11 slots give 15 / 5 = 3 rows and a height of 246. With no
    // slots one row is still counted, and the inner height never falls below the 158 of the
    // visible window.
    const int rows = std::max(1, static_cast<int>((_slots.size() + 4) / 5));
    const float innerHeight = std::max(158.0f, rows * 82.0f);
    scroll->setInnerContainerSize(cocos2d::Size(420, innerHeight));
    const auto loader = [this](const std::string& path) { return createSprite(path); };
    for (std::size_t i = 0; i < _slots.size(); ++i) {
        // The reference and the pointers stored through it stay good because _slots isn't resized
        // inside this loop.
        MaterialSlot& slot = _slots[i];
        auto* cell = cocos2d::Node::create();
        // Coordinates start at the bottom, so rows are counted down from the top of the inner
        // area. Index 7 is column 2 of row 1: x is 41 + 154 = 195, and at a height of 246 y is 246
        // - 37 - 82 = 127. The integer division i / 5 is intended.
        cell->setPosition(41 + 77.0f * (i % 5), innerHeight - 37 - 82.0f * (i / 5));
        scroll->getInnerContainer()->addChild(cell, 3);
        slot.cell = cell;
        // A slot with neither id is an empty place: it keeps its cell but gets no picture, touch
        // area or minus button. adjustMaterialQuantity() applies the same test.
        if (slot.item.templateId < 1 && slot.item.iconId < 1)
            continue;
        ui::CollectionSlotData data = ui::collectionSlotData(slot.item);
        // Has the same "selected/available" form that adjustMaterialQuantity() writes later, so
        // the label doesn't change shape on the first tap.
        if (slot.item.type != 1)
            data.quantityText = "0/" + std::to_string(slot.available);
        ui::CollectionSlotVisual* visual =
            ui::addCollectionSlotVisual(cell, data, 66, cocos2d::Vec2::ZERO, loader, 2);
        // May be null, so code that updates the text has to check it.
        slot.quantityLabel = visual ? visual->quantity() : nullptr;
        if (slot.hasOwner)
            if (cocos2d::Sprite* marker = createSprite(imagePath("img6517"))) {
                ui::fitWidth(marker, 18);
                marker->setPosition(20.46f, -5.28f);
                cell->addChild(marker, 5);
            }
        auto* touch = cocos2d::ui::Layout::create();
        touch->setContentSize(cocos2d::Size(66, 66));
        touch->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        touch->setTouchEnabled(true);
        // Leaves the touch available to listeners behind the cell, so a drag that starts on an
        // item can still reach the scroll view.
        touch->setSwallowTouches(false);
        // Captures the index and not the slot, since _slots can be replaced later;
        // adjustMaterialQuantity() checks the index against the current size.
        touch->addClickEventListener([this, i](cocos2d::Ref*) {
            audio::AudioService::instance().playUiClick();
            toggleMaterialSlot(i);
        });
        cell->addChild(touch, 7);
        // Its menu sits at z 8, above the touch area at 7, and a cocos2d menu swallows the touches
        // it handles, so taking one off doesn't also add one. It stays hidden until the first unit
        // is selected.
        slot.minusButton = createImageButton(imagePath("img10406"), 29, cocos2d::Vec2(22.44f, 22.44f),
                                             [this, i] { adjustMaterialQuantity(i, -1); }, cell);
        if (slot.minusButton)
            slot.minusButton->setVisible(false);
    }
    scroll->jumpToTop();
    placeLabel(_materials, localization::localVi[localization::vi::kEnchantMaterialHint], 12,
               cocos2d::Vec2(0.5f, 0.5f), design(241, 375), cocos2d::Color3B(210, 140, 55), 3);
}

// Draws two offers, each a price row with its button below. It is redrawn after every accepted
// quantity change, because the first price depends on the selection.
void EquipmentEnchantDialog::renderActionButtons()
{
    if (_actions == nullptr)
        return;
    const auto row = [this](float y, const char* icon, int64_t price) {
        if (cocos2d::Sprite* backing = createSprite(imagePath("img7906"))) {
            ui::stretch(backing, 142, 42);
            backing->setPosition(design(535, y));
            backing->setOpacity(125);
            _actions->addChild(backing, 0);
        }
        if (cocos2d::Sprite* image = createSprite(imagePath(icon))) {
            ui::stretch(image, 32, 32);
            image->setPosition(design(490, y));
            _actions->addChild(image, 1);
        }
        placeLabel(_actions, std::to_string(price), 20, cocos2d::Vec2(0, 0.5f), design(515, y),
                   cocos2d::Color3B(78, 56, 46), 2);
    };
    const auto button = [this](float y, const char* mode, const char* caption, float share) {
        // The callback gets its own string, as it runs long after this lambda has returned.
        const std::string chosen = mode;
        cocos2d::MenuItem* item = createImageButton(imagePath("img10409"), 130, design(535, y),
                                                    [this, chosen] { showConfirmation(chosen); }, _actions);
        if (item) {
            item->setName(std::string("equipment-enchant-") + mode);
            enchant::addCaption(item, createSprite(imagePath(caption)), share);
        }
    };
    // The coin price grows with the selection: 300 experience at 5 coins each shows 1500. A
    // saturating product stops at the type's limit instead of wrapping round to a wrong or
    // negative price.
    row(214, "img9408", network::saturatingMul(selectedMaterialExp(), _equipment.enchantCoinPerExp));
    button(262, "enchant", "img90002", 0.68f);
    // Taken straight from the piece, so this price stays the same whatever materials are selected.
    row(308, "img9407", _equipment.enchantInstantCost);
    button(356, "enchantInstant", "img90003", 0.88f);
}

} // namespace qarn::inventory
