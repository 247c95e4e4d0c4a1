// The bulk equipment sale: list, ticks, confirmation and the reply slot the frame update applies.
#include "features/inventory/EquipmentSellDialog.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "base/CCDirector.h"
#include "core/audio/AudioService.h"
#include "features/inventory/InventoryDrawing.h"
#include "localization/LocalizedText.h"
#include "network/GameApiClient.h"
#include "renderer/CCTexture2D.h"
#include "ui/AssetUpdateDialog.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/DialogStyle.h"
#include "ui/DialogTextures.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/NodeFit.h"
#include "ui/UILayout.h"
#include "ui/UIScrollView.h"
#include "ui/ViewportLayout.h"

namespace qarn::inventory {

using cocos2d::Vec2;

namespace {

namespace vi = localization::vi;
const char* equipmentSellText(std::size_t index) { return localization::localVi[index]; }

constexpr const char* kConfirmName = "equipment-sell-confirm";
// Six columns of 90 fill the list's width of 540, and a row pitch of 110 leaves 2 units between
// cells 108 high.
constexpr int kColumns = 6;
constexpr float kColumnPitch = 90.0f;
constexpr float kRowPitch = 110.0f;

// (x, y) from the top-left of the 615 x 412 panel, y downwards.
Vec2 equipmentSellAt(float x, float y) { return Vec2(x - 307.5f, 206.0f - y); }

// Made at twice the size and shown at half, so the glyphs have spare resolution when the panel is
// enlarged. getContentSize therefore gives twice the visible width, and a later setScale replaces
// the 0.5.
cocos2d::Label* label(const std::string& value, float size)
{
    cocos2d::Label* out = ui::createGameLabel(value, size * 2);
    out->setScale(0.5f);
    out->setTextColor(cocos2d::Color4B(95, 65, 40, 255));
    return out;
}

// Half scale (the label is made at twice its size), less where that is wider than 0.88 of the button.
void fitCaption(cocos2d::Node* caption, const cocos2d::Node* item)
{
    ui::refitWidthAtMost(caption, 0.88f * item->getContentSize().width, 0.5f);
}

void toast(cocos2d::Node* host, const std::string& message, int32_t kind)
{
    ui::GameNotification::show(host, message, ui::GameNotification::Options(kind, 2.6f, 0.0f));
}

} // namespace

EquipmentSellDialog* EquipmentSellDialog::create(const network::CharacterProfile& profile,
                                                 std::function<void(const network::CharacterProfile&)> onProfileUpdated)
{
    auto* dialog = new (std::nothrow) EquipmentSellDialog();
    return cocos2d::detail::finishCreate(dialog,
                                         dialog && dialog->initWithProfile(profile, std::move(onProfileUpdated)));
}

EquipmentSellDialog::~EquipmentSellDialog() = default;

bool EquipmentSellDialog::initWithProfile(const network::CharacterProfile& profile,
                                          std::function<void(const network::CharacterProfile&)> onProfileUpdated)
{
    if (!cocos2d::Node::init())
        return false;
    _onProfileUpdated = std::move(onProfileUpdated);
    _response = std::make_shared<Response>();
    _saleHook = [](int64_t account, const std::vector<network::EquipmentEnchantMaterial>& items,
                   ReplyCallback reply) {
        network::GameApiClient::instance().sellEquipment(account, items, std::move(reply));
    };
    // The order matters: setProfile fills the list and the summary that buildDialog makes, and
    // without scheduleUpdate a reply would stay in its slot unread.
    buildDialog();
    setProfile(profile);
    scheduleUpdate();
    return _panel != nullptr;
}

// The identity used for ticks, worn pieces and duplicates, for example "512:37" for template 512
// and id 37. setProfile writes the same form by hand for the pets' slots, so both must change
// together.
std::string EquipmentSellDialog::key(const network::CharacterInventoryItem& item)
{
    return std::to_string(item.templateId) + ":" + std::to_string(item.id);
}

cocos2d::Sprite* EquipmentSellDialog::sprite(const std::string& path)
{
    return _textures.sprite(path);
}

cocos2d::MenuItemSprite* EquipmentSellDialog::button(const std::string& image, const std::string& caption,
                                                     const Vec2& position, std::function<void()> callback, float width,
                                                     float height)
{
    // Three sprites of one image, because a node can have just one parent and the item holds all
    // three. If one fails to load there is no button, so callers must accept null.
    cocos2d::Sprite* normal = sprite(imagePath(image));
    cocos2d::Sprite* selected = sprite(imagePath(image));
    cocos2d::Sprite* disabled = sprite(imagePath(image));
    if (normal == nullptr || selected == nullptr || disabled == nullptr)
        return nullptr;
    if (height > 0) {
        for (cocos2d::Sprite* s : {normal, selected, disabled}) {
            ui::stretch(s, width, height);
            s->setAnchorPoint(Vec2::ZERO);
            s->setPosition(Vec2::ZERO);
        }
    }
    auto* item = cocos2d::MenuItemSprite::create(normal, selected, disabled, [callback](cocos2d::Ref*) {
        audio::AudioService::instance().playUiClick();
        if (callback)
            callback();
    });
    if (item == nullptr)
        return nullptr;
    // A positive height means stretched sprites: the item gets the shown size as its touch area
    // and its scale stays 1. With height 0 the whole item is scaled in proportion: 48 wanted from
    // an image 96 wide gives 0.5. The max avoids a division by zero.
    if (height > 0)
        item->setContentSize(cocos2d::Size(width, height));
    else
        item->setScale(width / std::max(1.0f, item->getContentSize().width));
    item->setPosition(position);
    if (!caption.empty()) {
        // Dividing by the item's scale makes the caption size independent of it: at scale 0.5 the
        // label is made at 68, and 68 x 0.5 x 0.5 shows as 17, unless fitCaption has to shrink it.
        cocos2d::Label* words = ui::createGameLabel(caption, 2 * 17.0f / item->getScale());
        words->setTextColor(cocos2d::Color4B::WHITE);
        words->enableOutline(cocos2d::Color4B(64, 39, 21, 255), 2);
        words->setName("button-caption");
        words->setPosition(item->getContentSize().width / 2, item->getContentSize().height / 2);
        fitCaption(words, item);
        item->addChild(words, 2);
    }
    item->setCascadeColorEnabled(true);
    auto* menu = cocos2d::Menu::create(item, nullptr);
    // Menu::create places a menu at the middle of the window; at zero, the item's position counts
    // in panel coordinates.
    menu->setPosition(Vec2::ZERO);
    _panel->addChild(menu, 10);
    ui::attachActionButtonHover(item, normal);
    // Sprites other than the three states, such as one added by the hover call, get the stretched
    // size too, so this must run after it. The caption is a Label and not a Sprite, so the cast
    // passes over it.
    if (height > 0)
        for (cocos2d::Node* child : item->getChildren())
            if (auto* glow = dynamic_cast<cocos2d::Sprite*>(child);
                glow && glow != normal && glow != selected && glow != disabled)
                ui::stretch(glow, width, height);
    return item;
}

void EquipmentSellDialog::buildDialog()
{
    const ui::ViewportLayout viewport = ui::currentViewport();
    addTouchShade(this, viewport.visible, cocos2d::Color3B(10, 14, 24), 150, 0);

    const cocos2d::Rect& safe = viewport.safe;
    // Leaves 28 units free across and 12 down, and stops at 1.55. For a safe area of 800 x 480 the
    // width gives 772 / 615 = 1.255 and the height 468 / 412 = 1.136, so 1.136 wins.
    _panelScale = std::min({1.55f, (safe.size.width - 28) / 615.0f, (safe.size.height - 12) / 412.0f});
    _panel = cocos2d::Node::create();
    _panel->setName("equipment-sell-panel");
    _panel->setPosition(std::round(safe.getMidX()), std::round(safe.getMidY()));
    _panel->setScale(_panelScale);
    addChild(_panel, 1);

    // One image drawn as two strips, so each can be stretched by its own amount: the top 68.5
    // percent becomes 615 x 320 and the rest 615 x 92, together the 412 of the panel. A texture
    // 200 high is cut at 137.
    if (cocos2d::Sprite* upper = sprite(imagePath("img004"))) {
        const cocos2d::Size size = upper->getTexture()->getContentSize();
        const float r = std::round(0.685f * size.height);
        upper->setTextureRect(cocos2d::Rect(0, 0, size.width, r));
        ui::stretch(upper, 615, 320);
        upper->setPosition(equipmentSellAt(307.5f, 160));
        upper->setName("equipment-sell-white");
        _panel->addChild(upper, 1);
        if (cocos2d::Sprite* lower = sprite(imagePath("img004")); lower && size.height > r) {
            lower->setTextureRect(cocos2d::Rect(0, r, size.width, size.height - r));
            ui::stretch(lower, 615, 92);
            lower->setPosition(equipmentSellAt(307.5f, 366));
            _panel->addChild(lower, 1);
        }
    }
    cocos2d::Label* title = label(equipmentSellText(vi::kEquipmentSellTitle), 26);
    title->setPosition(equipmentSellAt(307.5f, 32));
    _panel->addChild(title, 2);
    cocos2d::Label* subtitle = label(equipmentSellText(vi::kEquipmentSellSubtitle), 15);
    subtitle->setPosition(equipmentSellAt(307.5f, 65));
    _panel->addChild(subtitle, 2);

    if (auto* close = button("img1356", "", equipmentSellAt(603, 25), [this] { dismiss(); }, 48, 0))
        close->setName("equipment-sell-close");
    if (cocos2d::Sprite* well = sprite(imagePath("img007"))) {
        ui::stretch(well, 579, 250);
        well->setPosition(equipmentSellAt(307.5f, 202));
        well->setName("equipment-sell-well");
        _panel->addChild(well, 4);
    }

    _list = cocos2d::ui::ScrollView::create();
    _list->setName("equipment-sell-list");
    _list->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
    _list->setContentSize(cocos2d::Size(540, ListHeight));
    _list->setAnchorPoint(Vec2::ZERO);
    _list->setPosition(equipmentSellAt(36, 311));
    _list->setTouchEnabled(true);
    _list->setSwallowTouches(true);
    _list->setBounceEnabled(false);
    _list->setClippingEnabled(true);
    _list->setClippingType(cocos2d::ui::Layout::ClippingType::STENCIL);
    _list->setScrollBarEnabled(false);
    _panel->addChild(_list, 5);

    _summary = label("", 17);
    _summary->setAnchorPoint(Vec2(0, 0.5f));
    _summary->setPosition(equipmentSellAt(30, 330));
    _panel->addChild(_summary, 3);

    _selectAll = button("img7328", equipmentSellText(vi::kEquipmentSellSelectAll), equipmentSellAt(100, 371), [this] { toggleAll(); }, 120, 48);
    if (_selectAll)
        _selectAll->setName("equipment-sell-select-all");
    _sell = button("img7330", equipmentSellText(vi::kInventorySellConfirm), equipmentSellAt(515, 371), [this] { showConfirmation(); }, 120, 48);
    if (_sell)
        _sell->setName("equipment-sell-submit");
}

void EquipmentSellDialog::setProfile(const network::CharacterProfile& profile)
{
    // Ignored while a sale is under way or the dialog is closing, which is why update clears
    // _submitting before it calls this.
    if (_submitting || _dismissing)
        return;
    // An open confirmation quotes a count and a sum from the old list, so it is withdrawn before
    // the list changes.
    cancelConfirmation();
    _character = profile;
    _listed.clear();
    // A piece a pet's slot still holds is worn, whatever its own wearer field says.
    std::set<std::string> worn;
    for (const auto& pet : _character.pets)
        for (const auto& slot : pet.itemBody)
            worn.insert(std::to_string(slot.templateId) + ":" + std::to_string(slot.itemId));
    std::set<std::string> seen;
    for (const auto& bag : _character.inventories) {
        if (bag.type != "equipment")
            continue;
        for (const auto& item : bag.items) {
            const std::string k = key(item);
            // Listed are single, unworn pieces of rank 1 to 7 without the isCongDon flag. The
            // insert into seen comes last, so a piece refused by an earlier test does not enter
            // the set and cannot keep its tick there.
            if (item.type != kItemTypeEquipment || item.petId != 0 || item.quantity != 1 || item.isCongDon ||
                item.rankId < 1 || item.rankId > 7 || item.id < 0 || worn.count(k) || !seen.insert(k).second)
                continue;
            _listed.push_back(item);
        }
    }
    // Ticks survive a new profile when their piece is still listed: {a, b} against a list of {b,
    // c} leaves {b}. This keeps the selection a subset of the list, which the size comparisons in
    // toggleAll and refreshSelection rely on.
    for (auto it = _selection.begin(); it != _selection.end();)
        it = seen.count(*it) ? std::next(it) : _selection.erase(it);
    renderItems();
    refreshSelection();
}

void EquipmentSellDialog::renderItems()
{
    if (_list == nullptr)
        return;
    _list->removeAllChildren();
    _checkMarks.clear();
    const std::size_t n = _listed.size();
    // Rows are rounded up: 13 pieces give (13 + 5) / 6 = 3 rows, or 330. The inner height is not
    // less than ListHeight, so a short list still starts at the top.
    const float innerHeight =
        std::max(ListHeight, static_cast<float>((n + kColumns - 1) / kColumns) * kRowPitch);
    _list->setInnerContainerSize(cocos2d::Size(540, innerHeight));
    const ui::CollectionSlotVisual::SpriteLoader loader = [this](const std::string& path) { return sprite(path); };
    for (std::size_t i = 0; i < n; ++i) {
        const network::CharacterInventoryItem& item = _listed[i];
        auto* cell = cocos2d::ui::Layout::create();
        cell->setContentSize(cocos2d::Size(90, 108));
        cell->setName("equipment-sell-item-" + std::to_string(i));
        // Positions count from the bottom of the inner container, so rows are subtracted from its
        // height. Index 7 is column 1 of the second row: x 90, y innerHeight - 220.
        cell->setPosition(Vec2(static_cast<float>(i % kColumns) * kColumnPitch,
                               innerHeight - static_cast<float>(i / kColumns + 1) * kRowPitch));
        cell->setTouchEnabled(true);
        // Touches pass on to the list, so a drag that starts on a cell can still scroll it.
        cell->setSwallowTouches(false);
        cell->setPropagateTouchEvents(true);
        // The captured index stays valid because the cells are rebuilt whenever _listed changes.
        cell->addTouchEventListener([this, i, cell](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
            if (type != cocos2d::ui::Widget::TouchEventType::ENDED)
                return;
            if (cell->getTouchEndPosition().distance(cell->getTouchBeganPosition()) < kTickSlop)
                toggle(i);
        });
        _list->addChild(cell);
        if (auto* visual = ui::addCollectionSlotVisual(cell, ui::collectionSlotData(item), 66, Vec2(45, 74), loader, 1))
            visual->setName("equipment-slot");
        cocos2d::Sprite* check = sprite(imagePath("img7916"));
        if (check != nullptr) {
            ui::stretch(check, 55.44f, 47.52f);
            check->setPosition(45, 74);
            cell->addChild(check, 4);
        }
        // Pushed even when null, so that index i means the same piece here as in _listed.
        _checkMarks.push_back(check);
        cocos2d::Label* name = label(item.name, 12);
        name->setTextColor(cocos2d::Color4B(255, 243, 212, 255));
        name->setPosition(45, 32);
        if (name->getContentSize().width * name->getScale() > 82)
            name->setScale(82 / name->getContentSize().width);
        cell->addChild(name, 3);
        // The same price rule as in selectedCoin: rank times 1000, so rank 3 shows 3000. Both must
        // agree, or the cells would not add up to the summary.
        cocos2d::Label* price = label(std::to_string(static_cast<int64_t>(item.rankId) * 1000), 13);
        price->setTextColor(cocos2d::Color4B(255, 232, 155, 255));
        price->setPosition(51, 13);
        cell->addChild(price, 3);
        if (cocos2d::Sprite* coin = sprite(imagePath("img9408"))) {
            ui::stretch(coin, 15, 15);
            coin->setPosition(18, 13);
            cell->addChild(coin, 3);
        }
    }
    if (n == 0) {
        cocos2d::Label* empty = label(equipmentSellText(vi::kEquipmentSellEmpty), 20);
        empty->setTextColor(cocos2d::Color4B(255, 243, 212, 255));
        empty->setPosition(270, 111.5f);
        _list->addChild(empty);
    }
    _list->jumpToTop();
}

int64_t EquipmentSellDialog::selectedCoin() const
{
    int64_t total = 0;
    for (const auto& item : _listed)
        if (_selection.count(key(item)))
            total += static_cast<int64_t>(item.rankId) * 1000;
    return total;
}

void EquipmentSellDialog::refreshSelection()
{
    for (std::size_t i = 0; i < _checkMarks.size() && i < _listed.size(); ++i)
        if (_checkMarks[i] != nullptr)
            _checkMarks[i]->setVisible(_selection.count(key(_listed[i])) > 0);
    if (_summary != nullptr)
        _summary->setString(formatUtf8(256, equipmentSellText(vi::kEquipmentSellSummary), static_cast<int>(_selection.size()),
                                       static_cast<long long>(selectedCoin())));
    // Both buttons stay enabled even with nothing ticked, so that pressing sell can answer with
    // the notice in showConfirmation.
    for (cocos2d::MenuItemSprite* b : {_selectAll, _sell}) {
        if (b == nullptr)
            continue;
        b->setEnabled(true);
        b->setColor(cocos2d::Color3B::WHITE);
    }
    if (_selectAll != nullptr)
        if (auto* caption = dynamic_cast<cocos2d::Label*>(_selectAll->getChildByName("button-caption"))) {
            // The test for an empty list is needed because 0 of 0 would otherwise count as
            // everything ticked.
            const bool all = !_listed.empty() && _selection.size() == _listed.size();
            caption->setString(equipmentSellText(all ? vi::kEquipmentSellDeselectAll : vi::kEquipmentSellSelectAll));
            fitCaption(caption, _selectAll);
        }
}

void EquipmentSellDialog::toggle(std::size_t index)
{
    if (_submitting || _confirming || _dismissing || index >= _listed.size())
        return;
    audio::AudioService::instance().playUiClick();
    const std::string k = key(_listed[index]);
    if (!_selection.erase(k))
        _selection.insert(k);
    refreshSelection();
}

void EquipmentSellDialog::toggleAll()
{
    if (_submitting || _confirming || _dismissing)
        return;
    // A partial selection is completed, and only a full one is cleared: 3 of 5 becomes 5, and 5 of
    // 5 becomes none.
    if (_selection.size() == _listed.size())
        _selection.clear();
    else
        for (const auto& item : _listed)
            _selection.insert(key(item));
    refreshSelection();
}

void EquipmentSellDialog::showConfirmation()
{
    if (_submitting || _confirming || _dismissing)
        return;
    if (_selection.empty()) {
        toast(this, equipmentSellText(vi::kEquipmentSellNone), ui::GameNotification::Notice);
        return;
    }
    // From here on ticks are locked, so the count and sum in the message are those of the pieces
    // submitSale sends.
    _confirming = true;
    refreshSelection();
    ::AssetUpdateDialog::Content content;
    content.title = equipmentSellText(vi::kEquipmentSellTitle);
    content.message = formatUtf8(512, equipmentSellText(vi::kEquipmentSellMessage), static_cast<int>(_selection.size()),
                                 static_cast<long long>(selectedCoin()));
    content.actionText = equipmentSellText(vi::kAgree);
    content.cancelText = equipmentSellText(vi::kCancel);
    content.gameConfirmationStyle = true;
    content.defaultCaptionAssets = true;
    auto* confirm = ::AssetUpdateDialog::create(
        content, [this] { submitSale(); }, [this] { cancelConfirmation(); });
    if (confirm == nullptr) {
        _confirming = false;
        refreshSelection();
        return;
    }
    confirm->setName(kConfirmName);
    addChild(confirm, 100);
}

void EquipmentSellDialog::cancelConfirmation()
{
    _confirming = false;
    removeChildByName(kConfirmName);
    if (_summary != nullptr)
        refreshSelection();
}

void EquipmentSellDialog::submitSale()
{
    // _confirming must still be set, so a second press on agree does nothing once the first has
    // gone through.
    if (!_confirming || _submitting || _dismissing || _selection.empty())
        return;
    _confirming = false;
    removeChildByName(kConfirmName);
    // Set before the request goes out; it blocks ticking, a new profile and closing until update
    // takes the reply.
    _submitting = true;
    refreshSelection();
    std::vector<network::EquipmentEnchantMaterial> materials;
    for (const auto& item : _listed) {
        if (!_selection.count(key(item)))
            continue;
        network::EquipmentEnchantMaterial material;
        material.bagType = "equipment";
        material.itemId = item.id;
        material.templateId = item.templateId;
        material.quantity = 1;
        materials.push_back(material);
    }
    // Held weakly: a reply that comes after the dialog is gone finds no slot and is dropped. The
    // handler just stores data under the mutex and leaves the display to update, so it need not
    // run on the game thread.
    std::weak_ptr<Response> slot = _response;
    _saleHook(_character.accountId, materials,
              [slot](bool ok, const network::CharacterProfile& profile, const network::ApiError& error) {
                  const std::shared_ptr<Response> response = slot.lock();
                  if (!response)
                      return;
                  std::lock_guard<std::mutex> lock(response->mutex);
                  response->ok = ok;
                  response->profile = profile;
                  response->error = error;
                  response->ready = true;
              });
}

void EquipmentSellDialog::update(float /*dt*/)
{
    bool ok = false;
    network::CharacterProfile profile;
    network::ApiError error;
    {
        // The lock covers just the taking over of the reply and ends before any display work.
        // Clearing ready makes each reply count once.
        std::lock_guard<std::mutex> lock(_response->mutex);
        if (!_response->ready)
            return;
        _response->ready = false;
        ok = _response->ok;
        profile = std::move(_response->profile);
        error = std::move(_response->error);
    }
    _submitting = false;
    if (!ok) {
        // A failure may still bring a profile. It is taken over only when it belongs to the shown
        // account; otherwise the list and the ticks stay as they were for another try.
        if (profile.accountId > 0 && profile.accountId == _character.accountId)
            setProfile(profile);
        else
            refreshSelection();
        toast(this, error.displayMessage(), ui::GameNotification::Notice);
        return;
    }
    // An ok reply with this code does not have its profile applied: the ticks are cleared and the
    // dialog closes without calling _onProfileUpdated.
    if (error.code == "PROFILE_SYNC_PENDING") {
        _selection.clear();
        refreshSelection();
        // Shown on the parent where there is one, because the dialog is about to remove itself.
        toast(getParent() != nullptr ? getParent() : this, error.displayMessage(), ui::GameNotification::Success);
        dismiss();
        return;
    }
    _selection.clear();
    setProfile(profile);
    toast(this, equipmentSellText(vi::kEquipmentSellDone), ui::GameNotification::Success);
    // Called last and with the local copy, so no member is touched once the opener has taken over.
    if (_onProfileUpdated)
        _onProfileUpdated(profile);
}

void EquipmentSellDialog::present()
{
    if (_panel == nullptr)
        return;
    _panel->stopAllActions();
    _panel->setScale(0.9f * _panelScale);
    _panel->runAction(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.16f, _panelScale)));
}

void EquipmentSellDialog::dismiss()
{
    // A running sale keeps the dialog open, so its reply still has somewhere to arrive.
    if (_submitting || _dismissing)
        return;
    // With a confirmation open, the first close press takes back just the confirmation.
    if (_confirming) {
        cancelConfirmation();
        return;
    }
    _dismissing = true;
    _panel->stopAllActions();
    // Run on the dialog and not on the panel, because RemoveSelf removes the node it runs on;
    // TargetedAction aims the shrinking at the panel.
    runAction(cocos2d::Sequence::create(
        cocos2d::TargetedAction::create(_panel, cocos2d::ScaleTo::create(0.1f, 0.9f * _panelScale)),
        cocos2d::RemoveSelf::create(), nullptr));
}

} // namespace qarn::inventory
