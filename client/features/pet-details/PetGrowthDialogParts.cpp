/*
 * Builds the pieces the upgrade dialogs are made of and runs their opening and closing. addLabel
 * and makeImageMenuItem are the base of the buttons, the strip and the cost row, while
 * inventoryQuantity is the one count behind both the strip's figures and firstShortMaterial, so
 * the two agree on what is short. No state is kept here: everything hangs on the nodes handed in,
 * and listeners hold their own copies of the callbacks. Both ways of closing, finishUpgradeReply
 * and shrinkOut, allow for a dialog that dies while a callback of its own is running.
 */
#include "features/pet-details/PetGrowthDialogParts.h"

#include <algorithm>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "core/audio/AudioService.h"
#include "records/ApiError.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/GameLabel.h"
#include "ui/ItemInfoDialog.h"
#include "ui/UILayout.h"
#include "ui/UIScrollView.h"

namespace qarn::pet::growthparts {

using cocos2d::Size;
using cocos2d::Vec2;

cocos2d::Label* addLabel(cocos2d::Node* parent, const std::string& text, float size, const Vec2& position,
                         const cocos2d::Color4B& colour, const Vec2& anchor)
{
    cocos2d::Label* label = ui::createGameLabel(text, size);
    if (!label)
        return nullptr;
    label->setTextColor(colour);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    parent->addChild(label, 5);
    return label;
}

cocos2d::MenuItemSprite* makeImageMenuItem(cocos2d::Texture2D* texture)
{
    if (!texture)
        return nullptr;
    cocos2d::Sprite* normal = cocos2d::Sprite::createWithTexture(texture);
    cocos2d::Sprite* selected = cocos2d::Sprite::createWithTexture(texture);
    if (!normal || !selected)
        return nullptr;
    selected->setColor(cocos2d::Color3B(215, 225, 235));
    return cocos2d::MenuItemSprite::create(normal, selected);
}

cocos2d::MenuItemSprite* addImageButton(cocos2d::Texture2D* texture, float width, const Vec2& position,
                                        const std::function<void()>& action, cocos2d::Node* parent)
{
    cocos2d::MenuItemSprite* item = makeImageMenuItem(texture);
    if (!item)
        return nullptr;
    const float contentWidth = item->getContentSize().width;
    // A picture without width keeps its scale, since the division would have no meaning.
    if (contentWidth > 0)
        item->setScale(width / contentWidth);
    item->setPosition(position);
    item->setCallback([action](cocos2d::Ref*) {
        audio::AudioService::instance().playUiClick();
        if (action)
            action();
    });
    auto* menu = cocos2d::Menu::createWithItem(item);
    // A cocos2d menu starts out at the middle of the window; at zero, the item's position counts
    // in the parent's own coordinates.
    menu->setPosition(Vec2::ZERO);
    parent->addChild(menu, 20);
    return item;
}

// Adds in 64 bits, so several stacks near the int32 limit cannot overflow the sum. A negative
// stack counts as zero instead of eating into the others: stacks of 5, -2 and 3 give 8.
int64_t inventoryQuantity(const network::CharacterProfile& profile, int32_t templateId)
{
    int64_t total = 0;
    for (const network::CharacterInventoryBag& bag : profile.inventories) {
        if (bag.type != "props")
            continue;
        for (const network::CharacterInventoryItem& item : bag.items) {
            if (item.templateId == templateId)
                total += std::max(0, item.quantity);
        }
    }
    return total;
}

// The result points into `items`, so it is valid only while that vector lives unchanged. An empty
// list gives null, the same answer as when nothing is short.
const network::CharacterPetUpgradeItem* firstShortMaterial(const network::CharacterProfile& profile,
                                                           const std::vector<network::CharacterPetUpgradeItem>& items)
{
    for (const network::CharacterPetUpgradeItem& item : items) {
        if (inventoryQuantity(profile, item.itemTemplateId) < item.quantity)
            return &item;
    }
    return nullptr;
}

cocos2d::Node* addMaterialStrip(cocos2d::Node* panel, const network::CharacterProfile& profile,
                                const std::vector<network::CharacterPetUpgradeItem>& items, const StripStyle& style,
                                const SpriteLoader& loader,
                                const std::function<void(const network::CharacterPetUpgradeItem&)>& onTap)
{
    // Slots stand 110 apart with 40 at either end, so five materials need 80 + 110 * 4 = 520. In a
    // view 400 wide the strip scrolls and bounces; in one 600 wide the inner width stays 600 and
    // it does not bounce. Counting at least one keeps the width sensible for an empty list.
    const float m = static_cast<float>(std::max<size_t>(1, items.size()));
    const float innerWidth = std::max(style.view.width, 80 + 110 * (m - 1));
    auto* strip = cocos2d::ui::ScrollView::create();
    strip->setName("pet-growth-materials");
    strip->setDirection(cocos2d::ui::ScrollView::Direction::HORIZONTAL);
    strip->setContentSize(style.view);
    strip->setAnchorPoint(Vec2::ZERO);
    strip->setPosition(style.origin);
    strip->setTouchEnabled(true);
    strip->setSwallowTouches(true);
    strip->setInertiaScrollEnabled(true);
    strip->setBounceEnabled(innerWidth > style.view.width);
    strip->setClippingEnabled(true);
    strip->setScrollBarEnabled(false);
    strip->setInnerContainerSize(Size(innerWidth, style.view.height));
    panel->addChild(strip, 3);
    cocos2d::Node* inner = strip->getInnerContainer();

    // The centre of the first slot. Three centred materials in 600 start at (600 - 220) / 2 = 190.
    // Once the strip overflows, the inner width is exactly 80 + 110 * (m - 1) and the same formula
    // gives 40, so centring never pushes a slot off the left end.
    const float first = style.centred ? (innerWidth - 110 * (m - 1)) / 2 : 40.f;
    for (size_t k = 0; k < items.size(); ++k) {
        const network::CharacterPetUpgradeItem& item = items[k];
        const float x = first + 110.f * static_cast<float>(k);
        ui::CollectionSlotData data;
        data.templateId = item.itemTemplateId;
        data.itemType = item.itemType;
        data.rankId = item.rankId;
        if (auto* slot = ui::addCollectionSlotVisual(inner, data, style.slotSize, Vec2(x, style.slotY), loader, 3))
            slot->setName("material-slot-" + std::to_string(k));
        const int64_t owned = inventoryQuantity(profile, item.itemTemplateId);
        // The pattern takes an int, so the shown count stops at INT32_MAX; the colour below still
        // compares the full 64-bit count.
        const std::string count = format("%d/%d", static_cast<int>(std::min<int64_t>(owned, INT32_MAX)), item.quantity);
        if (auto* label = addLabel(inner, count, style.countSize, Vec2(x, style.countY),
                                   owned < item.quantity ? style.shortColour : style.enoughColour))
            label->setName("material-count-" + std::to_string(k));

        auto* tap = cocos2d::ui::Layout::create();
        tap->setName("material-tap-" + std::to_string(k));
        tap->setContentSize(Size(style.tapSide, style.tapSide));
        tap->setAnchorPoint(Vec2(0.5f, 0.5f));
        tap->setPosition(Vec2(x, style.slotY));
        tap->setTouchEnabled(true);
        // Letting touches through to the strip keeps it scrollable when the drag begins on a slot.
        tap->setSwallowTouches(false);
        tap->setPropagateTouchEvents(true);
        // The listener outlives this call and perhaps the list, so it holds the material by value.
        // The captured `tap` is the widget that owns the listener and needs no reference of its
        // own.
        const network::CharacterPetUpgradeItem copy = item;
        tap->addTouchEventListener([tap, copy, onTap](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
            if (type != cocos2d::ui::Widget::TouchEventType::ENDED)
                return;
            // A drag that scrolls the strip can also end on the slot, so the distance travelled
            // decides whether it was a tap.
            if (tap->getTouchBeganPosition().distance(tap->getTouchEndPosition()) <= 8.f && onTap)
                onTap(copy);
        });
        inner->addChild(tap, 10);
    }
    return strip;
}

// Works in the button's unscaled units: k is the scale that shows the picture `width` wide, and
// the vertical scale is left as the caller set it. Caption and cost row are laid out first, then
// the button is stretched sideways to hold them and both are squeezed back by the same ratio.
void dressCostButton(cocos2d::MenuItemSprite* button, float width, cocos2d::Sprite* caption, cocos2d::Sprite* coin,
                     int64_t coins, const CostButtonStyle& style)
{
    const Size size = button->getContentSize();
    if (size.width <= 0 || size.height <= 0)
        return;
    const float k = width / size.width;
    if (caption) {
        caption->setName("cost-button-caption");
        // With factor 0.5, extra 10 and 8 per unit, a picture 328 wide gives a caption of 164 + 10
        // + 16 = 190.
        const float captionWidth = style.captionWidthFactor * size.width + style.captionWidthExtra +
            style.captionWidthPerUnit * size.width / 164;
        if (caption->getContentSize().width > 0)
            caption->setScale(captionWidth / caption->getContentSize().width);
        caption->setPosition(Vec2(size.width / 2, style.captionY * size.height + style.captionYExtra));
        button->addChild(caption, 2);
    }
    auto* row = cocos2d::Node::create();
    row->setName("cost-button-row");
    row->setPosition(Vec2(size.width / 2, style.costY * size.height + style.costYExtra));
    button->addChild(row, style.costZ);
    cocos2d::Label* amount = addLabel(row, std::to_string(std::max<int64_t>(0, coins)), style.costSize, Vec2::ZERO,
                                      cocos2d::Color4B::WHITE, Vec2(0, 0.5f));
    if (amount) {
        amount->setName("cost-button-amount");
        amount->enableOutline(cocos2d::Color4B(99, 54, 17, 255), 1);
    }
    const float labelWidth = amount ? amount->getContentSize().width : 0.f;
    float rowWidth = labelWidth;
    if (coin) {
        coin->setName("cost-button-coin");
        const Size coinSize = coin->getContentSize();
        if (coinSize.width > 0 && coinSize.height > 0) {
            coin->setScaleX(style.coinSide / coinSize.width);
            coin->setScaleY(style.coinSide / coinSize.height);
        }
        // The number and the coin are centred as one row with a gap of 4. A number 60 wide and a
        // coin of 30 make 94: the number runs from -47 to 13, the coin's centre is at 32 and its
        // right edge at 47.
        rowWidth = labelWidth + 4 + style.coinSide;
        if (amount)
            amount->setPosition(Vec2(-rowWidth / 2, 0));
        coin->setPosition(Vec2(-rowWidth / 2 + labelWidth + 4 + style.coinSide / 2, 0));
        row->addChild(coin, 2);
    }
    // The bounding box includes the caption's scale, so it has to be read before that scale is
    // squeezed below.
    const float captionWidth = caption ? caption->getBoundingBox().size.width : 0.f;
    const float needed = std::max(captionWidth, rowWidth) + 20;
    const float full = std::max(size.width, needed);
    // A picture 200 wide shown at 100 has k = 0.5. If the contents need 250, scaleX becomes 0.625
    // and r is 0.8, so the children end at 0.8 * 0.625 = 0.5 on screen, as if the button had not
    // been stretched. When they fit in 200, r is 1 and nothing changes.
    const float scaleX = full * k / size.width;
    button->setScaleX(scaleX);
    const float r = k / scaleX;
    if (caption)
        caption->setScaleX(caption->getScaleX() * r);
    row->setScaleX(r);
}

void showItemInfo(cocos2d::Node* host, const network::CharacterProfile& profile, int32_t templateId,
                  const std::string& name, int32_t rankId)
{
    if (cocos2d::Node* open = host->getChildByName(ui::ItemInfoDialog::kNodeName))
        open->removeFromParentAndCleanup(true);
    const ui::ItemInfoData data = ui::ItemInfoDialog::fromProfile(profile, templateId, name, rankId, "", "");
    ui::ItemInfoDialog* dialog = ui::ItemInfoDialog::create(data, nullptr, nullptr);
    if (!dialog)
        return;
    dialog->setAdventureSourceProfile(profile);
    host->addChild(dialog, 100);
    dialog->present();
}

// The caller must keep `dialog` alive up to this call, even if it has already left the scene. The
// profile is still read after the dialog is removed, so it must not belong to the dialog.
void finishUpgradeReply(cocos2d::Node* dialog, bool ok, const network::CharacterProfile& profile,
                        const network::ApiError& error,
                        const std::function<void(const network::CharacterProfile&)>& onUpdated, const char* fallback,
                        const std::function<void(const std::string&)>& showNotice)
{
    // An unconfirmed success carries no profile to hand on: the dialog stays, as after a failure.
    if (!ok || error.code == "PROFILE_SYNC_PENDING") {
        if (!dialog->getParent())
            return; // closed from outside meanwhile: nobody to tell
        const std::string message = error.displayMessage();
        showNotice(message.empty() ? std::string(fallback) : message);
        return;
    }
    // Removing the dialog may destroy it together with the callback behind this reference, so a
    // copy is taken first. Whether it was attached must also be read before the removal, which
    // clears the parent.
    const auto updated = onUpdated;
    const bool attached = dialog->getParent() != nullptr;
    dialog->removeFromParent();
    if (attached && updated)
        updated(profile);
}

// Stopping the panel's actions also drops a shrinkOut in progress, along with its close callback.
// The panel starts at 90% and overshoots a little before it settles at `scale`.
void popIn(cocos2d::Node* panel, float scale)
{
    panel->stopAllActions();
    panel->setScale(scale * 0.9f);
    panel->runAction(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.18f, scale)));
}

void shrinkOut(cocos2d::Node* dialog, cocos2d::Node* panel, float scale, std::function<void()> onClose)
{
    if (!panel) {
        // onClose may itself remove the dialog, so this reference keeps it alive for the
        // removeFromParent that follows.
        dialog->retain();
        if (onClose)
            onClose();
        dialog->removeFromParent();
        dialog->release();
        return;
    }
    panel->stopAllActions();
    panel->runAction(
        cocos2d::Sequence::create(cocos2d::EaseBackIn::create(cocos2d::ScaleTo::create(0.14f, scale * 0.88f)),
                                  cocos2d::CallFunc::create([dialog, onClose = std::move(onClose)] {
                                      // The same guard as without a panel: the dialog must outlast
                                      // its own close callback.
                                      dialog->retain();
                                      if (onClose)
                                          onClose();
                                      dialog->removeFromParent();
                                      dialog->release();
                                  }),
                                  nullptr));
}

} // namespace qarn::pet::growthparts
