// The checks in front of a request, the confirmation, the one request with its waiting overlay,
// and the reply, applied once the waiting animation has played.
#include "features/upgrading/EnchantDrawing.h"
#include "features/upgrading/EquipmentEnchantDialog.h"

#include <cstdio>

#include "2d/CCActionInstant.h"
#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "animation/AnimationResponseGate.h"
#include "animation/BinAnimationPlayer.h"
#include "assets/BootstrapAssetManager.h"
#include "assets/MaterializedAsset.h"
#include "assets/RemoteAssetManager.h"
#include "core/SafeRef.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "records/SaturatingMath.h"
#include "network/GameApiClient.h"
#include "ui/ConfirmationPanel.h"
#include "ui/GameNotification.h"
#include "ui/PowerChangeNotification.h"
#include "ui/UILayout.h"
#include "ui/VipGate.h"
#include "ui/ViewportLayout.h"

namespace qarn::inventory {

using enchant::imagePath;

namespace {

// showServerWaiting gives the overlay this name and clearServerWaiting finds it by the same name,
// so no pointer to the overlay is kept.
constexpr const char* kWaitingName = "equipment-enchant-server-waiting";

std::string equipmentEnchantRequestFormatted(std::size_t index, long long value)
{
    return localization::formatText(localization::localVi[index], value);
}

// Covers the visible viewport and swallows touches, so the controls beneath cannot be pressed
// while it is up. The caller adds it to a parent.
cocos2d::ui::Layout* viewportLayout()
{
    const ui::ViewportLayout viewport = ui::currentViewport();
    auto* layout = cocos2d::ui::Layout::create();
    layout->setContentSize(viewport.visible.size);
    layout->setPosition(viewport.visible.origin);
    layout->setTouchEnabled(true);
    layout->setSwallowTouches(true);
    return layout;
}

} // namespace

void EquipmentEnchantDialog::showError(const std::string& text)
{
    ui::GameNotification::showAbove(this, _root, text, 12, ui::GameNotification::Options(0, 2.6f, 0.0f));
}

// Refuses or asks, but sends nothing itself: the panel's accept action calls submitEnchant with
// the same mode. It does nothing while a request is out or a panel is already up.
void EquipmentEnchantDialog::showConfirmation(const std::string& mode)
{
    if (_busy || _confirmation)
        return;
    const EnchantRefusal refusal = enchantRefusal(mode, _equipment, _profile.vipLevel, activationCopy() != nullptr,
                                                  selectedMaterialCount(_slots));
    // The VIP refusal has its own prompt instead of an error text, so it is handled before the
    // general case.
    if (refusal == EnchantRefusal::Vip) {
        ui::requireVip(this, _profile.vipLevel, 8);
        return;
    }
    if (refusal != EnchantRefusal::None) {
        showError(enchantRefusalText(refusal, _equipment));
        return;
    }
    // The instant mode quotes a fixed cost and activation quotes none. Any other mode multiplies
    // the selected experience by the coin rate: 500 experience at 3 coins each asks about 1500.
    std::string question;
    if (mode == "enchantInstant")
        question = equipmentEnchantRequestFormatted(localization::vi::kEnchantInstantQuestion, _equipment.enchantInstantCost);
    else if (mode == "enchantActivate")
        question = localization::localVi[localization::vi::kEnchantActivateQuestion];
    else
        question = equipmentEnchantRequestFormatted(localization::vi::kEnchantQuestion,
                             network::saturatingMul(selectedMaterialExp(), _equipment.enchantCoinPerExp));

    ui::ConfirmationPanel panel;
    panel.shadeName = "equipment-enchant-confirmation";
    panel.messageName = "equipment-enchant-question";
    panel.cancelName = "equipment-enchant-cancel";
    panel.acceptName = "equipment-enchant-confirm";
    panel.message = question;
    // The enchant's own: captions 82 wide, no fallback texts, its doubled label, no cross, no growth.
    panel.captionExtent = 82;
    panel.messageSize = 24;
    panel.messageDoubled = true;
    panel.messageBox = cocos2d::Size(940, 320);
    panel.messagePosition = cocos2d::Vec2(0, 38);
    panel.closeCross = false;
    panel.grows = false;
    panel.z = 40;
    // The panel outlives this call, so its accept action captures mode by value rather than the
    // reference passed in.
    _confirmation = ui::addConfirmationPanel(
        this, panel, [this](const std::string& path) { return loadTexture(path); },
        [this](const std::string& path, float width, const cocos2d::Vec2& position, std::function<void()> action,
               cocos2d::Node* parent) { return createImageButton(path, width, position, std::move(action), parent); },
        [this, mode] { submitEnchant(mode); }, [this] { closeConfirmation(); });
}

void EquipmentEnchantDialog::closeConfirmation()
{
    if (_confirmation == nullptr)
        return;
    // The member is cleared before the node is removed, so a second call made during the removal
    // finds null and returns.
    cocos2d::Node* overlay = _confirmation;
    _confirmation = nullptr;
    overlay->removeFromParent();
}

void EquipmentEnchantDialog::submitEnchant(const std::string& mode)
{
    if (_busy)
        return;
    const network::CharacterInventoryItem* copy = activationCopy();
    // An id of 0 tells the request that there is no activation copy.
    const int64_t activationItemId = copy ? copy->id : 0;
    std::vector<network::EquipmentEnchantMaterial> materials;
    // Slots with nothing selected are left out, so the request lists just the materials to be
    // spent.
    for (const auto& slot : _slots)
        if (slot.selected > 0)
            materials.push_back({slot.bagType, slot.item.id, slot.item.templateId, slot.selected});
    closeConfirmation();
    // Stays set until completeEnchant clears it, and blocks both a new confirmation and a second
    // request.
    _busy = true;
    // Each way out of completeEnchant calls the matching endHold. A new return path there must do
    // the same.
    ui::PowerChangeNotification::beginHold(this);
    // A copy, because completeEnchant replaces the dialog's equipment and still needs the old ids
    // and stats to find the piece and compare it.
    const network::CharacterInventoryItem sent = _equipment;
    std::shared_ptr<animation::AnimationResponseGate> gate = showServerWaiting();
    // The reply holds this shared state instead of the dialog. Its dialog pointer is tested just
    // before use, since the dialog may be gone by then.
    std::shared_ptr<AsyncState> async = _async;
    network::GameApiClient::instance().enchantEquipment(
        _profile.accountId, sent.templateId, sent.id, sent.petId, sent.enchantLevel, sent.exp, mode, materials,
        activationItemId,
        [async, gate, sent](bool ok, const network::CharacterProfile& profile, const network::ApiError& error) {
            // The profile and error arrive as references, while the continuation may run later, so
            // it captures copies of them.
            gate->finishAfterResponse([async, ok, profile, error, sent] {
                if (async->dialog)
                    async->dialog->completeEnchant(ok, profile, error.code, error.displayMessage(), sent);
            });
        });
}

// Returns the gate that the reply must pass. The gate also needs markAnimationFinished, which
// comes from the player's completion or, when there is no player, at once.
std::shared_ptr<animation::AnimationResponseGate> EquipmentEnchantDialog::showServerWaiting()
{
    // Removes any earlier overlay first, so that two never share the name.
    clearServerWaiting();
    auto gate = std::make_shared<animation::AnimationResponseGate>();
    auto* overlay = viewportLayout();
    overlay->setName(kWaitingName);
    addChild(overlay, 60);
    const cocos2d::Size size = overlay->getContentSize();
    overlay->addChild(cocos2d::LayerColor::create(cocos2d::Color4B(3, 7, 18, 118), size.width, size.height), 0);
    const std::string path = "/assets/ani/5801.bin";
    assets::MaterializedAsset asset;
    std::string error;
    bool found = assets::RemoteAssetManager::instance().materializeByLogicalPath(path, &asset, &error);
    if (!found) {
        // The remote assets are tried first. The record is reset before the bootstrap lookup so
        // nothing from the failed attempt is left in it.
        asset = assets::MaterializedAsset();
        found = assets::BootstrapAssetManager::instance().materializeByLogicalPath(path, &asset, &error);
    }
    animation::BinAnimationPlayer* player = found ? animation::BinAnimationPlayer::create(asset) : nullptr;
    if (player == nullptr) {
        // With no player nothing would ever report the end of the animation, and the reply would
        // stay held behind the gate.
        gate->markAnimationFinished();
        return gate;
    }
    player->setDisplaySize(cocos2d::Size(190, 190));
    player->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    player->setIgnoreAnchorPointForPosition(false);
    // The player's position is relative to the overlay, so the overlay's own offset is taken off:
    // a root at (640, 360) and an overlay at (0, 40) give (640, 320).
    player->setPosition(_root ? _root->getPosition() - overlay->getPosition()
                              : cocos2d::Vec2(size.width / 2, size.height / 2));
    player->setLoop(false);
    player->setName("equipment-enchant-waiting-animation");
    // Finishing the gate can run completeEnchant, which removes the overlay and this player with
    // it. Going through an action lets the player's own callback return first.
    player->setCompletionCallback(
        [this, gate] { runAction(cocos2d::CallFunc::create([gate] { gate->markAnimationFinished(); })); });
    overlay->addChild(player, 1);
    return gate;
}

void EquipmentEnchantDialog::clearServerWaiting() { removeChildByName(kWaitingName); }

void EquipmentEnchantDialog::completeEnchant(bool ok, const network::CharacterProfile& profile,
                                             const std::string& errorCode, const std::string& errorText,
                                             const network::CharacterInventoryItem& sent)
{
    // Cleared before any return, so a failed reply also leaves the dialog usable.
    _busy = false;
    clearServerWaiting();
    // A pending profile sync ends here even when ok is set: the error text is shown and the
    // profile is not applied.
    if (!ok || errorCode == "PROFILE_SYNC_PENDING") {
        showError(errorText);
        ui::PowerChangeNotification::endHold(this);
        return;
    }
    // Both the id and the template must match what was sent, and the first match is kept. The
    // pointer refers into profile, so it is good only while profile lives.
    const network::CharacterInventoryItem* found = nullptr;
    for (const auto& bag : profile.inventories)
        if (bag.type == "equipment")
            for (const auto& item : bag.items)
                if (!found && item.id == sent.id && item.templateId == sent.templateId)
                    found = &item;
    if (found == nullptr) {
        ui::PowerChangeNotification::endHold(this);
        return;
    }
    setEquipment(profile, *found);
    // The comparison appears only if the old stats were known and differ from the new ones.
    if (!sent.equipmentStats.empty() && sent.equipmentStats != _equipment.equipmentStats) {
        _statsBefore = sent.equipmentStats;
        _showComparison = true;
        // Set just around this rebuild, so later rebuilds of the header do not animate again.
        _animateHeader = true;
        rebuild(_header, &EquipmentEnchantDialog::renderEquipmentHeader);
        _animateHeader = false;
    }
    // The opener's callback may remove this dialog.
    memory::SafeRef<EquipmentEnchantDialog> alive(this);
    if (_onProfileUpdated)
        _onProfileUpdated(profile);
    // Comes after the opener's callback, so whatever that callback updates still falls within the
    // hold.
    ui::PowerChangeNotification::endHold(this);
    ui::GameNotification::showAbove(this, _root, localization::localVi[localization::vi::kEnchantSuccess], 12,
                                    ui::GameNotification::Options(1, 2.0f, -40.0f));
}

} // namespace qarn::inventory
