// The equipment and treasure information card: frame, the header both views share, the equipment
// view (stats, sockets, gem lines, set) and the treasure view (percent options), and its closing.
#include "features/inventory/EquipmentInfoDialog.h"

#include <algorithm>
#include <new>
#include <vector>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "assets/AssetPaths.h"
#include "assets/CocosThread.h"
#include "base/CCConsole.h"
#include "core/SafeRef.h"
#include "core/audio/AudioService.h"
#include "features/inventory/InventoryDrawing.h"
#include "localization/LocalizedText.h"
#include "renderer/CCTexture2D.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/DialogStyle.h"
#include "ui/DialogTextures.h"
#include "ui/EquipmentOwnerName.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/NodeFit.h"
#include "ui/UILayout.h"
#include "ui/ViewportLayout.h"

namespace qarn::inventory {

using cocos2d::Vec2;

namespace {

namespace vi = localization::vi;
// Looks the words up in the localized table by a vi index, so no display text is written into this
// card's code.
const char* text(std::size_t index) { return localization::localVi[index]; }

// The panel's design size, before _panelScale. The background, at() and the outside-tap test all
// build on it, so frame, content and hit area change together.
constexpr float kPanelWidth = 480;
constexpr float kPanelHeight = 640;

const cocos2d::Color4B kBrown(109, 81, 71, 255);
const cocos2d::Color4B kGreen(20, 203, 101, 255);

// (x, y) from the panel's top-left, y downwards, relative to its centre.
Vec2 at(float x, float y) { return Vec2(x - kPanelWidth / 2, kPanelHeight / 2 - y); }

cocos2d::Label* addLabel(cocos2d::Node* parent, const std::string& value, float size, const cocos2d::Color4B& colour,
                         const Vec2& anchor, const Vec2& position)
{
    cocos2d::Label* label = ui::createGameLabel(value, size);
    label->setTextColor(colour);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    parent->addChild(label, 2);
    return label;
}

} // namespace

// Returns null when allocation fails or the item is not one the card supports, so the opener must
// check. A dialog that comes back is autoreleased: it has to be added to a parent before the pool
// is drained, or it is freed.
EquipmentInfoDialog* EquipmentInfoDialog::create(const network::CharacterProfile& profile,
                                                 const network::CharacterInventoryItem& item, Actions actions,
                                                 std::function<void()> onClosed)
{
    auto* dialog = new (std::nothrow) EquipmentInfoDialog();
    if (dialog && dialog->initWithEquipment(profile, item, std::move(actions), std::move(onClosed))) {
        dialog->autorelease();
        return dialog;
    }
    // Not autoreleased yet, so a dialog whose init failed is deleted directly; deleting null after
    // a failed allocation does nothing.
    delete dialog;
    return nullptr;
}

EquipmentInfoDialog::~EquipmentInfoDialog() = default;

bool EquipmentInfoDialog::initWithEquipment(const network::CharacterProfile& profile,
                                            const network::CharacterInventoryItem& item, Actions actions,
                                            std::function<void()> onClosed)
{
    // The same item test guards setEquipment, so _item holds a supported item whenever a view is
    // drawn.
    if (!Node::init() || !isSupportedInfoItem(item))
        return false;
    // Copies, because the card redraws and answers item() long after this call has returned. They
    // are set before buildDialog, which picks the view from _item.type and reads _actions for the
    // buttons.
    _character = profile;
    _item = item;
    _actions = std::move(actions);
    _onClosed = std::move(onClosed);
    buildDialog();
    return _panel != nullptr;
}

// --- Frame ---

void EquipmentInfoDialog::buildDialog()
{
    const ui::ViewportLayout viewport = ui::currentViewport();
    auto* dim = cocos2d::LayerColor::create(cocos2d::Color4B(16, 18, 27, 143), viewport.visible.size.width,
                                            viewport.visible.size.height);
    dim->setPosition(viewport.visible.origin);
    addChild(dim, 0);

    _touchLayer = cocos2d::ui::Layout::create();
    _touchLayer->setContentSize(viewport.visible.size);
    _touchLayer->setPosition(viewport.visible.origin);
    _touchLayer->setTouchEnabled(true);
    _touchLayer->setSwallowTouches(true);
    _touchLayer->addTouchEventListener([this](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
        if (type != cocos2d::ui::Widget::TouchEventType::ENDED || _dismissing || _panel == nullptr)
            return;
        // The current scale is read, so the hit area follows a running animation. The panel is
        // drawn around its position: at scale 0.5 and centre (400, 300) the area runs from x 280
        // to 520 and from y 140 to 460.
        const float scale = _panel->getScale();
        const Vec2 centre = _panel->getPosition();
        const cocos2d::Rect area(centre.x - kPanelWidth / 2 * scale, centre.y - kPanelHeight / 2 * scale,
                                 kPanelWidth * scale, kPanelHeight * scale);
        // The touch position is in world coordinates and the panel's position in the dialog's,
        // hence the conversion before the test.
        if (!area.containsPoint(convertToNodeSpace(_touchLayer->getTouchEndPosition())))
            dismiss();
    });
    addChild(_touchLayer, 1);

    const cocos2d::Rect& safe = viewport.safe;
    // The largest scale that leaves 12 units free in both directions, but not above 1; the 0.1
    // floor keeps it positive in a tiny safe area. With 480 x 400 the width gives 468 / 480 =
    // 0.975 and the height 388 / 640 = 0.606, so 0.606 is used.
    _panelScale = std::min(1.0f, std::min(std::max(0.1f, safe.size.width - 12) / kPanelWidth,
                                          std::max(0.1f, safe.size.height - 12) / kPanelHeight));
    _panel = cocos2d::Node::create();
    _panel->setPosition(safe.getMidX(), safe.getMidY());
    _panel->setScale(_panelScale);
    addChild(_panel, 2);

    if (cocos2d::Sprite* background = createSprite("/assets/imgs/img7321.bin")) {
        ui::stretch(background, kPanelWidth, kPanelHeight);
        _panel->addChild(background, 0);
    }
    // With a null parent the button goes on _panel, not on the content layer, so it outlives the
    // clearing in setEquipment.
    if (cocos2d::MenuItemSprite* close =
            createImageButton("/assets/imgs/img1356.bin", 72, at(470, 12), [this] { dismiss(); }, nullptr))
        close->setName("equipment-info-close");

    // What depends on the item goes under this node, so setEquipment can empty it and draw again
    // without touching the frame, close button or touch layer.
    _contentLayer = cocos2d::Node::create();
    _panel->addChild(_contentLayer, 3);
    if (_item.type == kItemTypeTreasure)
        renderTreasure();
    else
        renderEquipment();
}

// --- Textures and buttons ---

cocos2d::Texture2D* EquipmentInfoDialog::loadTexture(const std::string& path)
{
    return _textures.load(path);
}

cocos2d::Sprite* EquipmentInfoDialog::createSprite(const std::string& path)
{
    cocos2d::Texture2D* texture = loadTexture(path);
    return texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
}

cocos2d::MenuItemSprite* EquipmentInfoDialog::createImageButton(const std::string& path, float width,
                                                                const Vec2& position, std::function<void()> callback,
                                                                cocos2d::Node* parent)
{
    return addImageButton(loadTexture(path), width, position, std::move(callback), parent ? parent : _panel);
}

void EquipmentInfoDialog::addActionButton(const std::function<void()>& action, const char* background,
                                          const char* caption, float width, const Vec2& position,
                                          const std::string& name)
{
    // The handler owns a copy of the action. An empty one still gives a visible button, which
    // shows the feature-in-progress notice when pressed.
    cocos2d::MenuItemSprite* button = createImageButton(
        background, width, position,
        [this, action] {
            if (action)
                action();
            else
                showPendingFeature();
        },
        _contentLayer);
    if (button == nullptr)
        return;
    button->setName(name);
    if (cocos2d::Sprite* label = createSprite(caption)) {
        const cocos2d::Size size = button->getContentSize();
        ui::fitWidth(label, 0.76f * size.width);
        label->setPosition(size.width / 2, size.height / 2);
        button->addChild(label, 2);
    }
}

void EquipmentInfoDialog::showPendingFeature()
{
    ui::GameNotification::showAbove(this, _panel, text(vi::kFeatureInProgress), 12,
                                    ui::GameNotification::Options(0, 2.6f, -155.0f));
}

// --- Views ---

void EquipmentInfoDialog::renderHeader()
{
    const auto loader = [this](const std::string& path) { return createSprite(path); };
    // at(92, 77) becomes (92 - 240, 320 - 77) = (-148, 243), measured from the panel's centre.
    ui::addCollectionSlotVisual(_contentLayer, ui::collectionSlotData(_item), 98, at(92, 77), loader, 1);
    // An unnamed item shows its template id, and a negative level counts as 0: template 512
    // without a name at level 3 reads "512(+3)".
    const std::string name = (_item.name.empty() ? std::to_string(_item.templateId) : _item.name) + "(+" +
                             std::to_string(std::max(0, _item.level)) + ")";
    cocos2d::Label* title = addLabel(_contentLayer, name, 31, cocos2d::Color4B(161, 92, 22, 255), Vec2(0, 0.5f),
                                     at(154, 44));
    title->setName("equipment-info-name");
    ui::fitWidthAtMost(title, 274);
    const ui::EquipmentOwnerName owner = ui::equipmentOwnerName(
        _character.pets, _item.petId, text(vi::kEquipmentOwnerNone), text(vi::kEquipmentOwnerPetPrefix));
    if (cocos2d::Node* line =
            ui::createEquipmentOwnerLine(text(vi::kEquipmentOwnerCaption), owner, 25, cocos2d::Size(270, 34))) {
        line->setPosition(at(154, 81));
        _contentLayer->addChild(line, 2);
    }
    // A treasure's level line starts at 1, so a stored 0 reads as 1; equipment shows its stored
    // level.
    const int level = _item.type == kItemTypeTreasure ? std::max(1, _item.level) : _item.level;
    addLabel(_contentLayer, text(vi::kInventoryLevelPrefix) + std::to_string(level), 22, kBrown, Vec2(0.5f, 0.5f),
             at(92, 149))
        ->setName("equipment-info-level");
}

void EquipmentInfoDialog::renderEquipment()
{
    renderHeader();
    // Stat lines: the first two.
    std::size_t start = 0;
    // Takes up to two lines from the newline-separated text. "A\nB\nC" gives "A" at y 115 and "B"
    // at y 144, and "C" is dropped. An empty text draws none, while an empty line in between still
    // uses up a row.
    for (int i = 0; i < 2 && start < _item.equipmentStats.size(); ++i) {
        std::size_t end = _item.equipmentStats.find('\n', start);
        if (end == std::string::npos)
            end = _item.equipmentStats.size();
        cocos2d::Label* line = addLabel(_contentLayer, _item.equipmentStats.substr(start, end - start), 22, kBrown,
                                        Vec2(0, 1), at(154, 115 + 29.0f * i));
        line->setName("equipment-info-stat-" + std::to_string(i));
        ui::fitWidthAtMost(line, 270);
        // After the last line this is one past the end of the text, and the loop condition stops
        // before substr is called with it.
        start = end + 1;
    }

    EquipmentSectionsLayout layout;
    layout.namePrefix = "equipment-info";
    layout.firstSocket = at(117, 250);
    layout.socketStep = 82;
    layout.gemLineSize = 20;
    layout.gemLineLeft = at(158, 302);
    layout.gemLineRight = at(322, 302);
    layout.gemLineRowStep = 25;
    layout.gemLineWidth = 154;
    layout.setTitleSize = 22;
    layout.setTitle = at(48, 370);
    layout.firstSetMember = at(117, 414);
    layout.setMemberStep = 82;
    layout.setBonusSize = 19;
    layout.firstSetBonus = at(62, 458);
    layout.setBonusRowStep = 28;
    layout.setBonusWidth = 268;
    // Nobody wears the piece: no set piece counts.
    std::function<void(int32_t)> onSocket;
    // Stays empty when the opener gave no socket callback, which passes that fact on to the
    // drawing code. The handler goes through _actions at tap time rather than holding a copy.
    if (_actions.onSocketTapped)
        onSocket = [this](int32_t number) {
            if (_actions.onSocketTapped)
                _actions.onSocketTapped(number);
        };
    drawEquipmentSections(
        _contentLayer, _character, _item, _item.petId > 0, layout,
        [this](const std::string& path) { return createSprite(path); }, std::move(onSocket));

    // Buttons.
    if (_actions.onCollect) {
        addActionButton(_actions.onCollect, "/assets/imgs/img7328.bin", "/assets/imgs/img9980.bin", 137, at(234, 586),
                        "equipment-info-collect");
        return;
    }
    addActionButton(_actions.onUpgrade, "/assets/imgs/img7328.bin", "/assets/imgs/img9957.bin", 116, at(92, 586),
                    "equipment-info-upgrade");
    addActionButton(_actions.onEnchant, "/assets/imgs/img7328.bin", "/assets/imgs/img90002.bin", 116, at(234, 586),
                    "equipment-info-enchant");
    addActionButton(_actions.onUnequip, "/assets/imgs/img7330.bin", "/assets/imgs/img9988.bin", 116, at(376, 586),
                    "equipment-info-unequip");
}

void EquipmentInfoDialog::renderTreasure()
{
    renderHeader();
    const std::vector<TreasurePercentOption> options = parseTreasurePercentOptions(_item.option2s);
    for (std::size_t i = 0; i < options.size(); ++i) {
        // Brown marks an option that is open at the item's enchantLevel, green one that is not.
        // The test uses enchantLevel, not the level shown in the header.
        const bool open = treasureOptionOpen(options[i], _item.enchantLevel);
        cocos2d::Label* line = addLabel(_contentLayer, treasureOptionLine(options[i], _item.enchantLevel), 25,
                                        open ? kBrown : cocos2d::Color4B(45, 196, 64, 255), Vec2(0, 0.5f),
                                        at(72, 230 + 36.0f * i));
        line->setName("equipment-info-option-" + std::to_string(i));
        ui::fitWidthAtMost(line, 340);
    }
    if (_actions.onCollect) {
        addActionButton(_actions.onCollect, "/assets/imgs/img7328.bin", "/assets/imgs/img9980.bin", 120, at(240, 580),
                        "equipment-info-collect");
        return;
    }
    addActionButton(_actions.onTraining, "/assets/imgs/img7328.bin", "/assets/imgs/img14005.bin", 120, at(150, 510),
                    "equipment-info-training");
    addActionButton(_actions.onTreasureExtra, "/assets/imgs/img7328.bin", "/assets/imgs/img14006.bin", 120,
                    at(330, 510), "equipment-info-treasure-extra");
    addActionButton(_actions.onUpgrade, "/assets/imgs/img7328.bin", "/assets/imgs/img9957.bin", 120, at(150, 580),
                    "equipment-info-upgrade");
    addActionButton(_actions.onUnequip, "/assets/imgs/img7330.bin", "/assets/imgs/img9988.bin", 120, at(330, 580),
                    "equipment-info-unequip");
}

// --- Life ---

void EquipmentInfoDialog::present()
{
    _dismissing = false;
    setVisible(true);
    if (_touchLayer)
        _touchLayer->setTouchEnabled(true);
    if (_panel == nullptr)
        return;
    // Also ends a closing sequence still running on the panel, so its final step can no longer
    // remove the dialog. The opening then starts from 0.92 of the fitted scale and, through
    // EaseBackOut, swings slightly past it before settling.
    _panel->stopAllActions();
    _panel->setScale(0.92f * _panelScale);
    _panel->runAction(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.16f, _panelScale)));
}

void EquipmentInfoDialog::setEquipment(const network::CharacterProfile& profile,
                                       const network::CharacterInventoryItem& item)
{
    if (!isSupportedInfoItem(item) || _contentLayer == nullptr)
        return;
    _character = profile;
    _item = item;
    // Drops the old labels and buttons, so pointers to them taken earlier must not be used
    // afterwards. The new buttons are built from the same _actions, since this call replaces just
    // the profile and the item.
    _contentLayer->removeAllChildren();
    if (_item.type == kItemTypeTreasure)
        renderTreasure();
    else
        renderEquipment();
}

void EquipmentInfoDialog::dismiss()
{
    // Does nothing when the thread check fails or a close is already running; the second test
    // keeps one close from starting another.
    if (!threading::CocosThread::require("EquipmentInfoDialog::dismiss") || _dismissing)
        return;
    // Removal from the parent may drop the last reference, and without a panel onClosed still has
    // to run after it.
    memory::SafeRef<EquipmentInfoDialog> hold(this);
    _dismissing = true;
    // Moved out so that the callback travels with the closing sequence and is used up. The source
    // is then set to null because a moved-from std::function has no guaranteed state.
    std::function<void()> onClosed = std::move(_onClosed);
    _onClosed = nullptr;
    if (_panel == nullptr) {
        removeFromParent();
        if (onClosed)
            onClosed();
        return;
    }
    _panel->stopAllActions();
    // Shrinks for 0.12 seconds, then removes the dialog and only after that calls onClosed, so the
    // opener finds the card already out of the scene.
    _panel->runAction(cocos2d::Sequence::create(
        cocos2d::EaseBackIn::create(cocos2d::ScaleTo::create(0.12f, 0.9f * _panelScale)),
        cocos2d::CallFunc::create([this, onClosed] {
            // Held until the callback has run: removal may free the dialog.
            memory::SafeRef<EquipmentInfoDialog> self(this);
            removeFromParent();
            if (onClosed)
                onClosed();
        }),
        nullptr));
}

} // namespace qarn::inventory
