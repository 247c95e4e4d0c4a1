/*
 * Shows one item in a modal panel, or acts as a bare wrapper around the equipment overlay that a
 * registered presenter supplies. The data is built in layers, from the caller's values through the
 * cached template and the bag to the reward rules, and the panel is refreshed when the template
 * request answers. The calls go create, source profile, present: present sends the request only if
 * a profile with an account is already set. One flag says that the overlay stands in for the
 * panel, another that closing has begun, which turns away repeated taps and late answers. Each
 * request holds a reference to the dialog until it answers, and closing removes the node before
 * the opener is told.
 */
#include "ui/ItemInfoDialog.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "assets/AssetPaths.h"
#include "assets/CocosThread.h"
#include "base/CCConsole.h"
#include "core/SafeRef.h"
#include "core/audio/AudioService.h"
#include "items/RewardIdentifiers.h"
#include "localization/LocalizedText.h"
#include "network/GameApiClient.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/DialogTextures.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/NodeFit.h"
#include "ui/UILayout.h"
#include "ui/ViewportLayout.h"

namespace qarn::ui {

namespace {

namespace vi = localization::vi;
using localization::localVi;

// Upper limit of the panel scale; buildDialog goes below it when the safe area is too small.
constexpr float PreferredDialogScale = 1.05f;
// In panel coordinates, whose origin is the centre of the panel, as for the other positions in
// buildDialog.
const cocos2d::Vec2 ItemIconPosition(-149, 214);
// Width and height serve both the background and the test for taps outside the panel, so a new
// size moves both together.
constexpr float kInfoPanelWidth = 426;
constexpr float kInfoPanelHeight = 573;
const cocos2d::Color4B kTextColour(76, 61, 51, 255);

std::string iconOf(int32_t id)
{
    return assets::iconAssetPath(id);
}

std::string imagePath(const std::string& name)
{
    return "/assets/imgs/" + name + ".bin";
}

cocos2d::Texture2D* loadInfoTexture(const std::string& path)
{
    return loadDialogTexture(path, "Item info");
}

cocos2d::Sprite* createSprite(const std::string& path)
{
    return createDialogSprite(path, "Item info");
}

// Returns null when the texture or the menu item can't be made, and then nothing is added to the
// panel. Callers that go on to use the button must check for that.
cocos2d::MenuItemSprite* createImageButton(cocos2d::Node* panel, const std::string& path, float width,
                                           const cocos2d::Vec2& position, std::function<void()> action)
{
    cocos2d::Texture2D* texture = loadInfoTexture(path);
    if (!texture)
        return nullptr;
    // Both states use the same texture; the pressed one differs by its tint alone.
    cocos2d::Sprite* normal = cocos2d::Sprite::createWithTexture(texture);
    cocos2d::Sprite* pressed = cocos2d::Sprite::createWithTexture(texture);
    pressed->setColor(cocos2d::Color3B(215, 225, 235));
    cocos2d::MenuItemSprite* item =
        cocos2d::MenuItemSprite::create(normal, pressed, [action = std::move(action)](cocos2d::Ref*) {
            // The sound comes before the action, which may close the dialog, and it plays even if
            // no action was given.
            audio::AudioService::instance().playUiClick();
            if (action)
                action();
        });
    if (!item)
        return nullptr;
    fitWidth(item, width);
    item->setPosition(position);
    // A menu at zero keeps the button's position in panel coordinates. Its z of 20 puts it over
    // the panel's other children, which go up to 5.
    cocos2d::Menu* menu = cocos2d::Menu::create();
    menu->setPosition(cocos2d::Vec2::ZERO);
    menu->addChild(item);
    panel->addChild(menu, 20);
    return item;
}

// Makes a label and hangs it on the panel. Returns null if the label can't be made, so the callers
// check before they set its box or alignment.
cocos2d::Label* panelLabel(cocos2d::Node* panel, const char* name, const std::string& text, float size,
                           const cocos2d::Vec2& anchor, const cocos2d::Vec2& position, const cocos2d::Color4B& colour,
                           int z)
{
    cocos2d::Label* label = createGameLabel(text, size);
    if (!label)
        return nullptr;
    // The name is optional; null leaves the label unnamed.
    if (name)
        label->setName(name);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    label->setTextColor(colour);
    panel->addChild(label, z);
    return label;
}

// Completes type, rank and icon by the reward rules, as an item with no pet and no rank letter.
void resolveAsItem(ItemInfoData& data)
{
    // The call needs somewhere to put a pet and a rank letter, but neither is kept. Type, rank id
    // and icon path go in with their present values and may come back changed.
    int32_t petId = 0;
    std::string rank;
    resolveCanonicalSlotItemMetadata(data.templateId, false, &data.itemType, &petId, &data.rankId, &rank,
                                     &data.iconPath);
}

// The template's name, text, sell price and icon; its type and rank where it gives them.
void takeTemplate(ItemInfoData& data, const network::ItemTemplateInfo& info)
{
    // A type, rank or icon id of 0 or less counts as not given and leaves the old value. With rank
    // 3 in the data and rankId 0 in the template, the rank stays 3.
    if (info.itemType > 0)
        data.itemType = info.itemType;
    if (info.rankId > 0)
        data.rankId = info.rankId;
    // Name and description are replaced even by empty text, so fromProfile checks for an empty
    // name after this, not before.
    data.name = info.name;
    data.description = info.detail;
    data.sellPrice = std::max(0, info.sellPrice);
    if (info.iconId > 0)
        data.iconPath = iconOf(info.iconId);
}

// Returns the first match in bag order, or null. The pointer leads into the profile itself, so it
// must not outlive the profile or a change to its bags.
const network::CharacterInventoryItem* findInventoryItem(const network::CharacterProfile& profile,
                                                         int32_t templateId)
{
    for (const network::CharacterInventoryBag& bag : profile.inventories)
        for (const network::CharacterInventoryItem& item : bag.items)
            if (item.templateId == templateId)
                return &item;
    return nullptr;
}

// The piece as the template gives it: unworn, level 1, no upgrades, empty sockets.
network::CharacterInventoryItem baseState(const network::CharacterInventoryItem& item)
{
    // Works on a copy, so the player's own piece in the profile stays as it is.
    network::CharacterInventoryItem base = item;
    base.id = 0;
    base.petId = 0;
    base.quantity = 1;
    base.level = 1;
    base.levelExp = 0;
    base.levelExpMax = 0;
    base.enchantLevel = 0;
    base.exp = 0;
    base.expMax = 0;
    base.upgradeStats.clear();
    base.upgradeCost = 0;
    base.enchantActivated = false;
    base.enchantNextStats.clear();
    base.enchantPreviews.clear();
    // Without base stats the piece keeps its present stats, so that the overlay is not left with
    // an empty list.
    if (!base.equipmentBaseStats.empty())
        base.equipmentStats = base.equipmentBaseStats;
    // The sockets themselves stay, with their rank and level conditions; just the gems are taken
    // out.
    for (network::EquipmentSocket& socket : base.gemSockets) {
        socket.gemTemplateId = 0;
        socket.gemIconId = 0;
        socket.gemName.clear();
        socket.gemStats.clear();
        socket.unsocketCost = 0;
        // Lock state is worked out again for level 1. A socket allowed by rank with required level
        // 1 is open, one with required level 10 is locked even if the player's own piece had
        // opened it.
        socket.isUnlocked = socket.rankAllowed && socket.requiredLevel <= 1;
    }
    return base;
}

} // namespace

// Adds up over all bags, since one template can lie in several stacks.
int64_t ItemInfoDialog::ownedQuantity(const network::CharacterProfile& profile, int32_t templateId)
{
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    int64_t total = 0;
    for (const network::CharacterInventoryBag& bag : profile.inventories)
        for (const network::CharacterInventoryItem& item : bag.items) {
            // Skipping quantities of 0 or less also keeps the subtraction below from overflowing,
            // as it would with a negative number.
            if (item.templateId != templateId || item.quantity <= 0)
                continue;
            // Compares before adding, because the sum itself could overflow. With total at kMax -
            // 5 and a stack of 10, kMax - 10 is less than total, so kMax is returned.
            if (total > kMax - item.quantity)
                return kMax;
            total += item.quantity;
        }
    return total;
}

// A negative count, such as the -1 for not counted yet, is shown as 0.
std::string ItemInfoDialog::ownedQuantityText(int64_t count)
{
    return std::string(localVi[vi::kItemOwnedQuantity]) + std::to_string(std::max<int64_t>(0, count));
}

// Later sources override earlier ones: the caller's values, then the cached template, then the bag
// item. The icon fallback, the reward rules and the default name follow in that order, as each
// looks at what the steps before it left.
ItemInfoData ItemInfoDialog::fromProfile(const network::CharacterProfile& profile, int32_t templateId,
                                         const std::string& name, int32_t rankId, const std::string& iconPath,
                                         const std::string& description)
{
    ItemInfoData data;
    data.templateId = templateId;
    data.name = name;
    data.rankId = rankId;
    data.iconPath = iconPath;
    data.description = description;
    data.ownedCount = ownedQuantity(profile, templateId);

    network::ItemTemplateInfo info;
    // Looks in the cache and sends nothing; the dialog asks the server itself once it is
    // presented.
    const bool cached = network::GameApiClient::instance().tryGetCachedItemTemplateInfo(templateId, &info);
    if (cached)
        takeTemplate(data, info);

    if (const network::CharacterInventoryItem* item = findInventoryItem(profile, templateId)) {
        // The bag item's type wins even over a cached template.
        data.itemType = item->type;
        // Texts, rank, price and icon come from the bag item only when no template was cached, and
        // empty or zero fields there keep the caller's values. The price has no such test and is
        // taken as it is, with negatives raised to 0.
        if (!cached) {
            if (!item->name.empty())
                data.name = item->name;
            if (!item->detail.empty())
                data.description = item->detail;
            if (item->rankId > 0)
                data.rankId = item->rankId;
            data.sellPrice = std::max(0, item->sellPrice);
            // An item without an icon id uses its template id instead: iconId 0 with templateId
            // 512 gives icon 512.
            const int32_t icon = item->iconId >= 1 ? item->iconId : item->templateId;
            if (icon > 0)
                data.iconPath = iconOf(icon);
        }
        // Type 1 opens the equipment overlay. It gets the base state, so the overlay describes the
        // template's piece and not the player's upgraded one.
        if (item->type == 1) {
            data.hasEquipment = true;
            data.inventoryItem = baseState(*item);
        }
    }

    // Has to come before resolveAsItem, which receives the icon path and may replace it. With a
    // template id of 0 or less there is nothing to build a path from, and an icon path still empty
    // at the end makes create return null.
    if (data.iconPath.empty() && templateId > 0)
        data.iconPath = iconOf(templateId);
    resolveAsItem(data);
    if (data.name.empty())
        data.name = localVi[vi::kItemDefaultName];
    return data;
}

ItemInfoDialog* ItemInfoDialog::create(const ItemInfoData& data, std::function<void()> onCollect,
                                       std::function<void()> onClosed)
{
    // A failed allocation gives null here instead of an exception, and the check before
    // initWithData keeps it from being called on null.
    auto* dialog = new (std::nothrow) ItemInfoDialog();
    return cocos2d::detail::finishCreate(
        dialog, dialog && dialog->initWithData(data, std::move(onCollect), std::move(onClosed)));
}

// Decides once, for the life of the dialog, between the overlay and the dialog's own panel. A
// false return makes create give null.
bool ItemInfoDialog::initWithData(const ItemInfoData& data, std::function<void()> onCollect,
                                  std::function<void()> onClosed)
{
    if (!init() || data.iconPath.empty())
        return false;
    _data = data;
    // Negative means that the caller didn't count. The session's profile is used then, or 0 if the
    // session has no character.
    if (_data.ownedCount < 0) {
        const network::GameSession& session = network::GameApiClient::instance().session();
        _data.ownedCount = session.hasCharacter ? ownedQuantity(session.profile, _data.templateId) : 0;
    }
    _onCollect = std::move(onCollect);
    _onClosed = std::move(onClosed);

    // Type 6 counts as a treasure in slot 5 or 6 only; in other slots it gets the ordinary panel.
    const bool treasure =
        _data.itemType == 6 && (_data.inventoryItem.equipSlot == 5 || _data.inventoryItem.equipSlot == 6);
    if (_data.hasEquipment && (_data.itemType == 1 || treasure)) {
        // Without a registered presenter the dialog can't be made; there is no fall back to the
        // plain panel.
        const auto& presenter = popupPresenters().equipmentInfo;
        if (!presenter)
            return false;
        // The source profile is still empty at this point. The overlay gets the real one when
        // setAdventureSourceProfile passes it on.
        _equipment = presenter(
            _sourceProfile, _data.inventoryItem, [this] { handleCollect(); },
            [this] {
                // Clearing the flag stops calls from being forwarded to an overlay that is
                // closing, and _dismissing makes a further dismiss return at once.
                _hasEquipmentDialog = false;
                _equipment = EquipmentInfoPopup();
                _dismissing = true;
                // The overlay is a child of this node and is still inside its own close callback.
                // Waiting for the next scheduler update keeps it from being removed in the middle
                // of that call.
                scheduleOnce(
                    [this](float) {
                        // Removal may drop the last reference, so the dialog is held until the
                        // opener's callback has returned.
                        memory::SafeRef<ItemInfoDialog> hold(this);
                        const std::function<void()> onClosed = _onClosed;
                        removeFromParent();
                        if (onClosed)
                            onClosed();
                    },
                    0.0f, "remove-equipment-item-info-wrapper");
            });
        if (!_equipment.node)
            return false;
        // In this mode no panel, labels or touch layer exist, which is why other methods test
        // those pointers or this flag first.
        _hasEquipmentDialog = true;
        addChild(_equipment.node);
        return true;
    }
    return buildDialog();
}

// Builds the plain panel. Missing images or labels are left out without failing; a missing touch
// layer does fail the dialog.
bool ItemInfoDialog::buildDialog()
{
    const ViewportLayout viewport = currentViewport();
    setName(kNodeName);
    setContentSize(viewport.visible.size);
    // The dialog sits at the visible origin, so positions of its direct children are relative to
    // that and not to the world.
    setPosition(viewport.visible.origin);

    _touchLayer = cocos2d::ui::Layout::create();
    if (!_touchLayer)
        return false;
    _touchLayer->setContentSize(viewport.visible.size);
    _touchLayer->setTouchEnabled(true);
    // Keeps touches from reaching the nodes beneath the dialog.
    _touchLayer->setSwallowTouches(true);
    _touchLayer->addTouchEventListener([this](cocos2d::Ref* sender, cocos2d::ui::Widget::TouchEventType type) {
        auto* widget = dynamic_cast<cocos2d::ui::Widget*>(sender);
        if (!widget || !_panel || _dismissing)
            return;
        // Converting to panel space undoes the panel's scale, so the limits are plain panel units
        // around the centre. The half width is 213: a point at x 213 is still inside, one at 214
        // is outside.
        const auto outside = [this](const cocos2d::Vec2& world) {
            const cocos2d::Vec2 p = _panel->convertToNodeSpace(world);
            return std::abs(p.x) > kInfoPanelWidth / 2 || std::abs(p.y) > kInfoPanelHeight / 2;
        };
        switch (type) {
        case cocos2d::ui::Widget::TouchEventType::BEGAN:
            // The start is remembered because closing needs both ends outside. A drag that begins
            // on the panel and ends beside it leaves the dialog open.
            _touchBeganOutside = outside(widget->getTouchBeganPosition());
            break;
        case cocos2d::ui::Widget::TouchEventType::CANCELED:
            _touchBeganOutside = false;
            break;
        case cocos2d::ui::Widget::TouchEventType::ENDED: {
            const bool close = _touchBeganOutside && outside(widget->getTouchEndPosition());
            _touchBeganOutside = false;
            if (close)
                dismiss();
            break;
        }
        default:
            break;
        }
    });
    addChild(_touchLayer, 0);

    // The smallest of the three scales wins. A safe area of 516 by 800 gives 498 / 498 = 1 by
    // width and 782 / 609 = 1.28 by height, so the scale is 1. The 0.1 floor keeps it positive on
    // a tiny area.
    _panelScale = std::min({PreferredDialogScale, std::max(0.1f, viewport.safe.size.width - 18) / 498.0f,
                            std::max(0.1f, viewport.safe.size.height - 18) / 609.0f});
    _panel = cocos2d::Node::create();
    // Without this, the fades in present and dismiss would not reach the panel's children.
    _panel->setCascadeOpacityEnabled(true);
    // The safe centre is a world point, so the dialog's own origin is taken off. Centre (480, 360)
    // with origin (0, 40) gives (480, 310), including the shift of 10 down.
    _panel->setPosition(viewport.safeCenter.x - viewport.visible.origin.x,
                        viewport.safeCenter.y - viewport.visible.origin.y - 10);
    _panel->setScale(_panelScale);
    addChild(_panel, 1);

    if (cocos2d::Sprite* background = createSprite(imagePath("img7321"))) {
        stretch(background, kInfoPanelWidth, kInfoPanelHeight);
        _panel->addChild(background, 0);
    }
    // The button is centred close to the panel's corner and hangs over the edge, where the touch
    // layer alone would see a tap as outside.
    createImageButton(_panel, imagePath("img1356"), 72, cocos2d::Vec2(209, 281.5f), [this] { dismiss(); });

    CollectionSlotData slot;
    slot.templateId = _data.templateId;
    slot.itemType = _data.itemType;
    slot.rankId = _data.rankId;
    slot.iconPath = _data.iconPath;
    _iconSlot = addCollectionSlotVisual(_panel, slot, 100, ItemIconPosition,
                                        [](const std::string& path) { return createSprite(path); }, 2);

    // Anchored at its left middle: from x -91 the 266 wide box ends at 175, inside the panel's
    // edge at 213.
    _nameLabel = panelLabel(_panel, "item-info-name", _data.name, 29, cocos2d::Vec2(0, 0.5f),
                            cocos2d::Vec2(-91, 232), cocos2d::Color4B(192, 132, 22, 255), 5);
    if (_nameLabel) {
        _nameLabel->enableBold();
        _nameLabel->setDimensions(266, 70);
        _nameLabel->setAlignment(cocos2d::TextHAlignment::LEFT, cocos2d::TextVAlignment::CENTER);
    }
    _ownedLabel = panelLabel(_panel, "item-info-owned-quantity", ownedQuantityText(_data.ownedCount), 21,
                             cocos2d::Vec2(0, 0.5f), cocos2d::Vec2(-91, 177), kTextColour, 5);
    if (_ownedLabel) {
        // The label is made even when hidden, and setAdventureSourceProfile still keeps its text
        // up to date.
        _ownedLabel->setVisible(_data.showOwnedDetails);
        _ownedLabel->setDimensions(266, 28);
        // Long counts shrink to fit the single line instead of wrapping.
        _ownedLabel->setOverflow(cocos2d::Label::Overflow::SHRINK);
        _ownedLabel->setAlignment(cocos2d::TextHAlignment::LEFT, cocos2d::TextVAlignment::CENTER);
    }
    _descriptionLabel = panelLabel(_panel, "item-info-description", _data.description, 24, cocos2d::Vec2(0, 1),
                                   cocos2d::Vec2(-154, 119), kTextColour, 4);
    if (_descriptionLabel) {
        // Hangs from its top edge at 119 and so ends at -125, above the price row.
        _descriptionLabel->setDimensions(308, 244);
        _descriptionLabel->setAlignment(cocos2d::TextHAlignment::LEFT, cocos2d::TextVAlignment::TOP);
        _descriptionLabel->setVisible(!_data.description.empty());
    }

    if (_data.showOwnedDetails) {
        // A row 38 high, 5 above the collect button (taken as 64.53719 high, centred at -236).
        const float rowY = -236.0f + 64.53719f / 2 + 5 + 38.0f / 2;
        // rowY comes to about -179.73, which puts the row's top at about -160.73.
        if (cocos2d::Sprite* row = createSprite(imagePath("img5721"))) {
            stretch(row, 258, 38);
            row->setPosition(0, rowY);
            _panel->addChild(row, 2);
        }
        // The caption ends at -8, the coin covers -4 to 28 and the price starts at 31, so caption
        // and price grow away from the coin.
        panelLabel(_panel, "item-info-price-caption", localVi[vi::kItemSellPrice], 23, cocos2d::Vec2(1, 0.5f),
                   cocos2d::Vec2(-8, rowY), kTextColour, 4);
        if (cocos2d::Sprite* coin = createSprite(imagePath("img9408"))) {
            stretch(coin, 32, 32);
            coin->setPosition(12, rowY);
            _panel->addChild(coin, 4);
        }
        // Limited again here, since the data can come from a caller that filled the price in
        // itself.
        _priceLabel = panelLabel(_panel, "item-info-price", std::to_string(std::max(0, _data.sellPrice)), 23,
                                 cocos2d::Vec2(0, 0.5f), cocos2d::Vec2(31, rowY), kTextColour, 4);
        if (cocos2d::MenuItemSprite* collect = createImageButton(_panel, imagePath("img7328"), 137,
                                                                 cocos2d::Vec2(0, -236), [this] { handleCollect(); })) {
            collect->setName("item-info-collect");
            if (cocos2d::Sprite* caption = createSprite(imagePath("img9980"))) {
                const cocos2d::Size button = collect->getContentSize();
                // The test avoids dividing by zero. The caption ends up 0.72 of the button's
                // width: a button of 200 and a caption of 180 give a scale of 0.8.
                if (caption->getContentSize().width > 0)
                    caption->setScale(0.72f * button.width / caption->getContentSize().width);
                // Children of the button are placed from its lower left corner, not from its
                // centre.
                caption->setPosition(button.width / 2, button.height / 2 + 1);
                collect->addChild(caption, 2);
            }
        }
    }
    return _panel != nullptr;
}

// Call this before present, or no template is requested. It may be called again with a newer
// profile; the count, its label and the overlay are then brought up to date.
void ItemInfoDialog::setAdventureSourceProfile(const network::CharacterProfile& profile)
{
    _sourceProfile = profile;
    // A profile without an account id is stored but doesn't count as a source, so no request is
    // sent with it.
    _hasSourceProfile = profile.accountId > 0;
    _data.ownedCount = ownedQuantity(profile, _data.templateId);
    if (_ownedLabel)
        _ownedLabel->setString(ownedQuantityText(_data.ownedCount));
    if (_hasEquipmentDialog && _equipment.setEquipment)
        _equipment.setEquipment(_sourceProfile, _data.inventoryItem);
}

// Opens the dialog, or opens it again while it is closing, as _dismissing is cleared in both
// modes.
void ItemInfoDialog::present()
{
    if (_hasEquipmentDialog) {
        _dismissing = false;
        if (_equipment.present)
            _equipment.present();
        return;
    }
    if (!_panel)
        return;
    _dismissing = false;
    setVisible(true);
    if (_touchLayer)
        _touchLayer->setTouchEnabled(true);
    // Stops a closing animation that may still run; its last step would remove the dialog just
    // shown.
    _panel->stopAllActions();
    // Starts a little small and transparent; the ease goes slightly past the full scale before it
    // settles.
    _panel->setScale(0.9f * _panelScale);
    _panel->setOpacity(0);
    _panel->runAction(cocos2d::Spawn::create(
        cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.18f, _panelScale)), cocos2d::FadeIn::create(0.14f),
        nullptr));
    requestTemplateInfo();
}

// One request at a time. The pending flag is cleared on failure too, so the next present can try
// again.
void ItemInfoDialog::requestTemplateInfo()
{
    if (_templatePending || _dismissing || _data.templateId <= 0 || !_hasSourceProfile ||
        _sourceProfile.accountId <= 0)
        return;
    _templatePending = true;
    // Keeps the dialog alive until the answer arrives, even if it is closed meanwhile. The release
    // in the callback is its counterpart, so the callback has to run exactly once.
    retain();
    network::GameApiClient::instance().getItemTemplateInfo(
        _sourceProfile.accountId, _data.templateId,
        [this](bool ok, const network::ItemTemplateInfo& info, const network::ApiError&) {
            _templatePending = false;
            // An answer for a dialog that was removed or is closing is dropped.
            if (ok && getParent() && !_dismissing)
                applyTemplateInfo(info);
            // Must stay last, since it can delete the dialog.
            release();
        });
}

void ItemInfoDialog::applyTemplateInfo(const network::ItemTemplateInfo& info)
{
    // Ignores an answer about another template.
    if (info.templateId != _data.templateId)
        return;
    takeTemplate(_data, info);
    // Runs after the template was taken in, so that the reward rules work on the new type, rank
    // and icon.
    resolveAsItem(_data);

    if (_nameLabel)
        _nameLabel->setString(_data.name);
    if (_descriptionLabel) {
        _descriptionLabel->setString(_data.description);
        _descriptionLabel->setVisible(!_data.description.empty());
    }
    // Null when the dialog was made without the owned details.
    if (_priceLabel)
        _priceLabel->setString(std::to_string(_data.sellPrice));
    if (_iconSlot) {
        CollectionSlotData slot;
        slot.templateId = _data.templateId;
        slot.itemType = _data.itemType;
        slot.rankId = _data.rankId;
        slot.iconPath = _data.iconPath;
        _iconSlot->setData(slot);
    }
}

// A callback from the opener takes over entirely, and the dialog then stays open unless the
// callback closes it. Without one, the sources are asked for if a profile is set; failing that,
// the button just closes the dialog.
void ItemInfoDialog::handleCollect()
{
    if (_onCollect) {
        _onCollect();
        return;
    }
    if (_hasSourceProfile && _data.templateId > 0) {
        requestAdventureSources();
        return;
    }
    dismiss();
}

void ItemInfoDialog::requestAdventureSources()
{
    if (_sourcesPending || _dismissing || !_hasSourceProfile || _sourceProfile.accountId <= 0 ||
        _data.templateId <= 0)
        return;
    // Further taps on the button are ignored until the answer is in.
    _sourcesPending = true;
    // Balanced by a release on both ways out of the callback.
    retain();
    network::GameApiClient::instance().getAdventureItemSources(
        _sourceProfile.accountId, _data.templateId,
        [this](bool ok, const std::vector<network::AdventureItemSource>& sources, const network::ApiError& error) {
            _sourcesPending = false;
            cocos2d::Node* parent = getParent();
            if (!parent || _dismissing) {
                release();
                return;
            }
            // An older source popup under the same parent is found by name and replaced.
            parent->removeChildByName("item-source-dialog");
            std::string notice;
            // A failed request still opens the popup, with the server's message as the notice or a
            // general one if that is empty.
            if (!ok) {
                notice = error.displayMessage();
                if (notice.empty())
                    notice = localVi[vi::kItemSourcesUnavailable];
            }
            const auto& presenter = popupPresenters().itemSource;
            PresentedPopup popup;
            if (presenter)
                popup = presenter(_sourceProfile, _data, sources, notice, nullptr);
            if (popup.node) {
                // The popup needs a name for the lookup above to find it next time; one that it
                // brought along is kept.
                if (popup.node->getName().empty())
                    popup.node->setName("item-source-dialog");
                // At least 100 and above this dialog: a dialog at z 20 gives 100, one at z 150
                // gives 151.
                parent->addChild(popup.node, std::max(100, getLocalZOrder() + 1));
                if (popup.present)
                    popup.present();
                // This dialog goes once the popup is in place. If no popup could be made, it stays
                // open and shows a notice instead.
                finishWithoutAnimation();
            } else {
                GameNotification::show(this, localVi[vi::kItemSourcesUnavailable],
                                       GameNotification::Options(GameNotification::Notice, 2.5f, -20.0f));
            }
            release();
        });
}

// Closes at once, for when the source popup takes the dialog's place. The opener's callback runs
// after the removal, as it does in dismiss.
void ItemInfoDialog::finishWithoutAnimation()
{
    _dismissing = true;
    if (_touchLayer)
        _touchLayer->setTouchEnabled(false);
    memory::SafeRef<ItemInfoDialog> hold(this);
    const std::function<void()> onClosed = _onClosed;
    removeFromParent();
    if (onClosed)
        onClosed();
}

void ItemInfoDialog::dismiss()
{
    // Stops here if the thread check fails, because the nodes and actions below belong to the
    // cocos thread.
    if (!threading::CocosThread::require("ItemInfoDialog::dismiss"))
        return;
    if (_dismissing)
        return;
    memory::SafeRef<ItemInfoDialog> hold(this);
    // The overlay closes itself, and its close callback then removes this wrapper. _dismissing is
    // left alone here, as that callback sets it.
    if (_hasEquipmentDialog) {
        if (_equipment.dismiss)
            _equipment.dismiss();
        return;
    }
    _dismissing = true;
    if (_touchLayer)
        _touchLayer->setTouchEnabled(false);
    // Copied, so that finish has its own callback to run once the dialog is off its parent.
    const std::function<void()> onClosed = _onClosed;
    const auto finish = [this, onClosed] {
        memory::SafeRef<ItemInfoDialog> keep(this);
        removeFromParent();
        if (onClosed)
            onClosed();
    };
    if (!_panel) {
        finish();
        return;
    }
    // Ends an opening animation that may still run, so that the two don't both drive scale and
    // opacity.
    _panel->stopAllActions();
    // The scale takes 0.13 s and the fade 0.11 s; finish waits for the longer one.
    _panel->runAction(cocos2d::Sequence::create(
        cocos2d::Spawn::create(cocos2d::EaseBackIn::create(cocos2d::ScaleTo::create(0.13f, 0.9f * _panelScale)),
                               cocos2d::FadeOut::create(0.11f), nullptr),
        cocos2d::CallFunc::create(finish), nullptr));
}

} // namespace qarn::ui
