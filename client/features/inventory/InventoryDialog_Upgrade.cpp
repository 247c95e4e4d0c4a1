// The equipment upgrade preview: a panel over the bag's own with the piece list, the next level's
// values and the two upgrade buttons; one request at a time, its reply applied once the waiting
// animation has played, and a reveal when the level changed.
#include "features/inventory/InventoryDialog.h"

#include <algorithm>
#include <limits>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "animation/AnimationResponseGate.h"
#include "animation/BinAnimationPlayer.h"
#include "assets/BootstrapAssetManager.h"
#include "assets/MaterializedAsset.h"
#include "assets/RemoteAssetManager.h"
#include "base/CCConsole.h"
#include "core/audio/AudioService.h"
#include "features/inventory/InventoryDrawing.h"
#include "localization/LocalizedText.h"
#include "network/GameApiClient.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/EquipmentOwnerName.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/NodeFit.h"
#include "ui/PowerChangeNotification.h"
#include "ui/UILayout.h"
#include "ui/UIScrollView.h"
#include "ui/UpgradeRevealEffect.h"
#include "ui/ViewportLayout.h"

namespace qarn::inventory {

using cocos2d::Vec2;

namespace {

namespace vi = localization::vi;
// Indexes the localized table directly and checks no bounds, so pass only the vi:: constants that
// belong to that table.
const char* inventoryUpgradeText(std::size_t index) { return localization::localVi[index]; }

// The preview, its list and the waiting layer are found again by these names rather than through
// stored pointers, so the node name and every lookup have to use the same constant.
constexpr const char* kPreviewName = "upgrade-preview";
constexpr const char* kListName = "upgrade-item-list";
constexpr const char* kWaitingName = "upgrade-server-waiting";
constexpr int32_t kMaxEquipmentLevel = 120;
// Four columns of 100-wide cells at a step of 106 take 3 * 106 + 100 = 418, just inside this
// width. Changing the cell size or the column count means changing this too.
constexpr float kListWidth = 420;
constexpr float kListHeight = 532;
constexpr float kCellStep = 114;

const cocos2d::Color4B kBrown(109, 81, 71, 255);

// Returns the label so that callers can name it or change its anchor. It goes in at z 2, above the
// plate and separator, which the preview adds at z 1.
cocos2d::Label* upgradeAddLabel(cocos2d::Node* parent, const std::string& value, float size, const Vec2& position)
{
    cocos2d::Label* label = ui::createGameLabel(value, size);
    label->setTextColor(kBrown);
    label->setPosition(position);
    parent->addChild(label, 2);
    return label;
}

// Stretches to exactly the given size, ignoring the picture's proportions. A null sprite is passed
// through as null, so a picture that fails to load is left out and callers test the result before
// naming it.
cocos2d::Sprite* addPicture(cocos2d::Node* parent, cocos2d::Sprite* sprite, const cocos2d::Size& size,
                            const Vec2& position, int z)
{
    if (sprite == nullptr)
        return nullptr;
    ui::stretch(sprite, size.width, size.height);
    sprite->setPosition(position);
    parent->addChild(sprite, z);
    return sprite;
}

// Splits at each newline and keeps empty pieces: "a\nb" gives two lines and "a\n" gives "a" and
// "". Empty text gives no lines at all rather than one empty line, so a piece without stats draws
// no rows.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    if (text.empty())
        return out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return out;
        start = end + 1;
    }
}

// How far the list is scrolled down from its top.
float scrolledFromTop(cocos2d::ui::ScrollView* list)
{
    // The inner container's y runs from (view height - inner height) at the top up to 0 at the
    // bottom. With a view of 532 and an inner height of 684, the top is -152, so y = -100 means 52
    // scrolled. Content no taller than the view has its top at 0.
    const float y = list->getInnerContainerPosition().y;
    return std::max(0.0f, y - std::min(0.0f, list->getContentSize().height - list->getInnerContainerSize().height));
}

} // namespace

// A piece can't pass its owner's level: a level 45 character gives a cap of 45, and from level 120
// on the constant decides.
int32_t InventoryDialog::upgradeLevelCap() const { return std::min(kMaxEquipmentLevel, _character.level); }

// Returns true once the piece has been found among the visible ones and its preview requested.
// onClosed is stored before the search, so it replaces the earlier callback even when the result
// is false. An id of 0 is accepted, a templateId of 0 is not.
bool InventoryDialog::openEquipmentUpgrade(int32_t templateId, int64_t id, std::function<void()> onClosed,
                                           bool previewOnly)
{
    if (templateId <= 0 || id < 0)
        return false;
    _upgradeOnClosed = std::move(onClosed);
    // The search below goes through _visible, which follows the active tab, so the tab has to be
    // switched first.
    if (_activeTab != 1)
        selectTab(1);
    for (std::size_t i = 0; i < _visible.size(); ++i) {
        const network::CharacterInventoryItem* entry = _visible[i];
        if (entry->type != kItemTypeEquipment || entry->templateId != templateId || entry->id != id)
            continue;
        selectItem(i);
        showUpgradePreview(i);
        // For a preview alone, the bag's shade and every other child of the panel are hidden. This
        // has to follow showUpgradePreview, because the loop spares the preview by its name.
        if (previewOnly && _panelRoot) {
            if (cocos2d::Node* shade = getChildByName("inventory-shade"))
                shade->setVisible(false);
            for (cocos2d::Node* child : _panelRoot->getChildren())
                if (child->getName() != kPreviewName)
                    child->setVisible(false);
        }
        return true;
    }
    return false;
}

// Builds the whole preview anew for the piece at this index, both on opening and after a tap on
// another piece or a finished upgrade. An existing preview is replaced, with its scroll distance
// carried over and no opening animation. An index without a visible piece of equipment leaves
// everything as it was.
void InventoryDialog::showUpgradePreview(std::size_t index)
{
    const network::CharacterInventoryItem* found = visibleItem(index);
    if (found == nullptr || found->type != kItemTypeEquipment || _panelRoot == nullptr)
        return;
    _selectedIndex = index;
    const network::CharacterInventoryItem item = *found;

    bool rebuilt = false;
    float distance = 0;
    if (cocos2d::Node* old = _panelRoot->getChildByName(kPreviewName)) {
        if (auto* oldList = dynamic_cast<cocos2d::ui::ScrollView*>(old->getChildByName(kListName))) {
            oldList->stopAutoScroll();
            // The distance from the top is saved instead of the raw position, because the same
            // position means another row once the content height changes. It has to be read before
            // the old preview is removed.
            distance = scrolledFromTop(oldList);
        }
        old->removeFromParentAndCleanup(true);
        rebuilt = true;
    }

    const ui::ViewportLayout viewport = ui::currentViewport();
    const cocos2d::Rect& safe = viewport.safe;
    auto* preview = cocos2d::ui::Layout::create();
    preview->setName(kPreviewName);
    preview->setContentSize(cocos2d::Size(960, 640));
    preview->setAnchorPoint(Vec2(0.5f, 0.5f));
    preview->setTouchEnabled(true);
    preview->setSwallowTouches(true);
    _panelRoot->addChild(preview, 100);
    preview->setPosition(_panelRoot->convertToNodeSpace(Vec2(safe.getMidX(), safe.getMidY())));
    // Fits the 960 x 640 design into the safe area with 7 units free at the sides and 6 above and
    // below, without enlarging it. Dividing by _panelScale makes up for the scale of the panel the
    // preview hangs in. A safe area of 1136 x 640 gives min(1.17, 0.98) = 0.98 before that
    // division.
    const float targetScale =
        std::min(1.0f, std::min((safe.size.width - 14) / 960, (safe.size.height - 12) / 640)) / _panelScale;
    preview->setScale(targetScale);

    // The shade covers the visible rect, with a margin, whatever the preview's own scale.
    const Vec2 low = preview->convertToNodeSpace(viewport.visible.origin);
    const Vec2 high = preview->convertToNodeSpace(viewport.visible.origin + Vec2(viewport.visible.size));
    auto* shade = cocos2d::ui::Layout::create();
    shade->setName("upgrade-preview-shade");
    shade->setPosition(low - Vec2(100, 100));
    shade->setContentSize(cocos2d::Size(high.x - low.x + 200, high.y - low.y + 200));
    shade->setBackGroundColorType(cocos2d::ui::Layout::BackGroundColorType::SOLID);
    shade->setBackGroundColor(cocos2d::Color3B(7, 13, 24));
    shade->setBackGroundColorOpacity(148);
    shade->setTouchEnabled(true);
    shade->setSwallowTouches(true);
    preview->addChild(shade, -1);

    addPicture(preview, createSprite("/assets/imgs/img002.bin"), cocos2d::Size(960, 640), Vec2(480, 320), 0);
    // Rebuilding the preview doesn't touch _upgradeOnClosed, so the callback given at opening
    // still runs when a later rebuild is closed.
    if (cocos2d::MenuItemSprite* close = createImageButton(
            "/assets/imgs/img1356.bin", 64, Vec2(934, 616),
            [this, preview] {
                preview->removeFromParent();
                if (_upgradeOnClosed)
                    _upgradeOnClosed();
            },
            preview))
        close->setName("upgrade-preview-close");

    // The list of every visible piece.
    const auto loader = [this](const std::string& path) { return createSprite(path); };
    auto* list = cocos2d::ui::ScrollView::create();
    list->setName(kListName);
    list->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
    list->setContentSize(cocos2d::Size(kListWidth, kListHeight));
    list->setAnchorPoint(Vec2::ZERO);
    list->setPosition(Vec2(46, 62));
    list->setClippingEnabled(true);
    list->setScrollBarEnabled(false);
    list->setInertiaScrollEnabled(true);
    list->setBounceEnabled(false);
    list->setTouchEnabled(true);
    const std::size_t count = _visible.size();
    // (count + 3) / 4 rounds up to whole rows: 17 pieces need 5 rows, or 570 units. With 16 the
    // rows take 456 and the view height of 532 is used instead, which keeps the first row at the
    // top of the view.
    const float contentHeight = std::max(kListHeight, kCellStep * static_cast<float>((count + 3) / 4));
    list->setInnerContainerSize(cocos2d::Size(kListWidth, contentHeight));
    preview->addChild(list, 1);
    const int32_t cap = upgradeLevelCap();
    for (std::size_t i = 0; i < count; ++i) {
        const network::CharacterInventoryItem& entry = *_visible[i];
        auto* cell = cocos2d::ui::Layout::create();
        cell->setName("upgrade-cell-" + std::to_string(i));
        cell->setContentSize(cocos2d::Size(100, 100));
        // The position is the cell's lower left corner, counted down from the content's top. Piece
        // 5 is in column 1 of row 1, at x = 106 and y = contentHeight - 228.
        cell->setPosition(
            Vec2(106.0f * static_cast<float>(i % 4), contentHeight - kCellStep * static_cast<float>(i / 4 + 1)));
        cell->setTouchEnabled(true);
        // Letting the touch through means a drag that starts on a piece can still reach the list
        // and scroll it.
        cell->setSwallowTouches(false);
        // The listener keeps the index, not the item pointer, and showUpgradePreview looks the
        // piece up again when the tap comes.
        cell->addClickEventListener([this, i](cocos2d::Ref*) {
            audio::AudioService::instance().playUiClick();
            showUpgradePreview(i);
        });
        list->addChild(cell);
        ui::CollectionSlotData data = ui::collectionSlotData(entry);
        data.iconPath = iconPath(entry);
        data.level = std::max(1, entry.level);
        if (ui::CollectionSlotVisual* visual = ui::addCollectionSlotVisual(cell, data, 94, Vec2(50, 50), loader, 1))
            visual->setName("upgrade-cell-slot");
        // A petId other than 0 means the piece is worn, which puts the mark on its cell.
        if (entry.petId != 0)
            if (cocos2d::Sprite* mark =
                    addPicture(cell, createSprite("/assets/imgs/img6517.bin"), cocos2d::Size(26, 26), Vec2(79, 39), 4))
                mark->setName("upgrade-worn-mark");
        if (i == index)
            if (cocos2d::Sprite* frame =
                    addPicture(cell, createSprite("/assets/imgs/img8101.bin"), cocos2d::Size(98, 98), Vec2(50, 50), 5))
                frame->setName("upgrade-selection");
    }
    // Turns the saved distance back into a position, limited to what the new content can scroll.
    // With a height of 684, low0 is -152 and a distance of 52 gives -100 again; with 570, low0 is
    // -38 and the same distance stops at 0, the bottom.
    const float low0 = std::min(0.0f, kListHeight - contentHeight);
    if (rebuilt)
        list->setInnerContainerPosition(Vec2(0, low0 + std::min(distance, -low0)));
    else
        list->jumpToTop();

    // The selected piece.
    const int32_t shown = std::max(1, item.level);
    // At the cap the next level label repeats the current level, and the next values and the cost
    // become "--". A stored level below 1 is shown, and compared here, as 1.
    const bool atCap = shown >= cap;
    ui::CollectionSlotData data = ui::collectionSlotData(item);
    data.iconPath = iconPath(item);
    data.level = shown;
    ui::addCollectionSlotVisual(preview, data, 98, Vec2(560, 538), loader, 1);
    cocos2d::Label* name = upgradeAddLabel(preview, item.name, 27, Vec2(620, 576));
    name->setName("upgrade-preview-name");
    name->setAnchorPoint(Vec2(0, 0.5f));
    name->setDimensions(280, 42);
    name->setAlignment(cocos2d::TextHAlignment::LEFT, cocos2d::TextVAlignment::CENTER);
    const ui::EquipmentOwnerName owner = ui::equipmentOwnerName(
        _character.pets, item.petId, inventoryUpgradeText(vi::kEquipmentOwnerNone), inventoryUpgradeText(vi::kEquipmentOwnerPetPrefix));
    if (cocos2d::Node* line =
            ui::createEquipmentOwnerLine(inventoryUpgradeText(vi::kEquipmentOwnerCaption), owner, 23, cocos2d::Size(280, 34))) {
        line->setPosition(Vec2(620, 540));
        preview->addChild(line, 2);
    }
    const std::string levelPrefix = inventoryUpgradeText(vi::kInventoryLevelPrefix);
    const std::string none = "--";
    upgradeAddLabel(preview, levelPrefix + std::to_string(shown), 24, Vec2(660, 497))->setName("upgrade-preview-level");
    addPicture(preview, createSprite("/assets/imgs/img6518.bin"), cocos2d::Size(36, 30), Vec2(750, 497), 2);
    upgradeAddLabel(preview, levelPrefix + std::to_string(shown < cap ? shown + 1 : shown), 24, Vec2(835, 497))
        ->setName("upgrade-preview-next-level");
    auto* separator = cocos2d::LayerColor::create(cocos2d::Color4B(225, 198, 147, 255), 410, 1);
    separator->setPosition(Vec2(500, 470));
    preview->addChild(separator, 1);

    // Current and next stats are paired by line number, so both texts must list the same stats in
    // the same order. At most four rows are drawn, at y 432, 390, 348 and 306, which keeps them
    // above the cost plate.
    const std::vector<std::string> current = lines(item.equipmentStats);
    const std::vector<std::string> next = lines(item.upgradeStats);
    for (std::size_t r = 0; r < std::min<std::size_t>(current.size(), 4); ++r) {
        const float y = 432 - 42.0f * static_cast<float>(r);
        upgradeAddLabel(preview, current[r], 24, Vec2(627, y))->setName("upgrade-stat-" + std::to_string(r));
        addPicture(preview, createSprite("/assets/imgs/img6518.bin"), cocos2d::Size(36, 30), Vec2(750, y), 2);
        std::string value = none;
        if (!atCap && r < next.size()) {
            // Only the part after the last space is shown, since the left column already names the
            // stat: a next line "Attack 120" would give "120". A line without a space, or a
            // missing line, leaves "--".
            const std::size_t blank = next[r].find_last_of(' ');
            if (blank != std::string::npos)
                value = next[r].substr(blank + 1);
        }
        upgradeAddLabel(preview, value, 24, Vec2(835, y))->setName("upgrade-stat-next-" + std::to_string(r));
    }

    if (cocos2d::Sprite* plate = createSprite("/assets/imgs/img7023.bin")) {
        ui::fitWidth(plate, 410);
        plate->setPosition(Vec2(707, 163));
        preview->addChild(plate, 1);
    }
    upgradeAddLabel(preview, inventoryUpgradeText(vi::kUpgradePreviewCost), 23, Vec2(620, 163));
    addPicture(preview, createSprite("/assets/imgs/img9408.bin"), cocos2d::Size(28, 28), Vec2(755, 163), 2);
    upgradeAddLabel(preview, atCap ? none : std::to_string(item.upgradeCost), 24, Vec2(800, 163))
        ->setName("upgrade-preview-cost");

    if (cocos2d::MenuItemSprite* once = createImageButton(
            "/assets/imgs/img7328.bin", 150, Vec2(600, 80), [this, index] { playUpgradePreview(index, false); },
            preview)) {
        once->setName("upgrade-preview-once");
        if (cocos2d::Sprite* caption = createSprite("/assets/imgs/img9957.bin")) {
            const cocos2d::Size size = once->getContentSize();
            ui::fitWidth(caption, 0.78f * size.width);
            caption->setPosition(size.width / 2, size.height / 2);
            once->addChild(caption, 2);
        }
    }
    if (cocos2d::MenuItemSprite* automatic = createImageButton(
            "/assets/imgs/img10008.bin", 150, Vec2(810, 80), [this, index] { playUpgradePreview(index, true); },
            preview))
        automatic->setName("upgrade-preview-auto");

    // Only a first opening pops in from 92% of the size. A rebuild appears at full scale at once,
    // so choosing pieces one after another doesn't make the panel bounce.
    if (!rebuilt) {
        preview->setScale(0.92f * targetScale);
        preview->runAction(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.16f, targetScale)));
    }
}

// Sends one upgrade request, single or automatic, for the piece at this index. Nothing happens
// while a request is out, while a reveal is on screen or when the index no longer has a piece.
void InventoryDialog::playUpgradePreview(std::size_t index, bool automatic)
{
    if (_upgradeInFlight || getChildByName(ui::kUpgradeEffectName) || visibleItem(index) == nullptr)
        return;
    // A copy, because the reply is handled later, when the visible list may have been rebuilt. Its
    // ids find the piece again and its level is the old level of the reveal.
    const network::CharacterInventoryItem sent = *visibleItem(index);
    _upgradeInFlight = true;
    // The hold begun here and the retain below are both ended at the bottom of completeUpgrade.
    // Any new path after this point must still reach that method, or the power notification stays
    // held and the dialog is never freed.
    ui::PowerChangeNotification::beginHold(this);
    audio::AudioService::instance().preloadEffect(ui::kUpgradeRevealSoundPath, nullptr);
    std::shared_ptr<animation::AnimationResponseGate> gate = showUpgradeWaiting();
    retain();
    // The upgrade goes through equipPet, with the action string choosing a single or an automatic
    // one and the level at sending passed along.
    network::GameApiClient::instance().equipPet(
        _character.accountId, 0, 0, sent.templateId, sent.id, 0,
        [this, gate, sent](bool ok, const network::CharacterProfile& profile, const network::ApiError& error) {
            // The reply may have to wait for the animation, so the profile and the error text are
            // captured by value; the references belong to the network callback and may be gone by
            // then.
            gate->finishAfterResponse([this, ok, profile, errorText = error.displayMessage(), sent] {
                completeUpgrade(ok, profile, errorText, sent);
            });
        },
        automatic ? "upgradeAuto" : "upgrade", sent.level);
}

// Runs once the reply is there and the waiting animation is finished. A dialog that has left the
// scene skips all drawing and the profile callback, yet still clears the flag and gives back the
// hold and the reference.
void InventoryDialog::completeUpgrade(bool ok, const network::CharacterProfile& profile, const std::string& errorText,
                                      const network::CharacterInventoryItem& sent)
{
    _upgradeInFlight = false;
    const bool running = isRunning();
    if (running)
        clearUpgradeWaiting();
    // The owner hears of the new profile first. _closed is read only after this call, so a
    // callback that closes the dialog also stops the refresh below.
    if (ok && running && _profileUpdated)
        _profileUpdated(profile);
    if (running && !_closed) {
        if (ok) {
            // Asked before setProfile, so the answer tells what the player had open, whatever the
            // refresh does to the panel's children.
            const bool previewOpen = _panelRoot && _panelRoot->getChildByName(kPreviewName);
            setProfile(profile);
            if (previewOpen) {
                // The refreshed list may have another order, so the piece is found by template and
                // id instead of by the index it had when the request was sent.
                for (std::size_t i = 0; i < _visible.size(); ++i) {
                    if (_visible[i]->templateId == sent.templateId && _visible[i]->id == sent.id) {
                        playUpgradeEffect(i, sent.level, _visible[i]->level);
                        break;
                    }
                }
            }
        } else {
            ui::GameNotification::showAbove(this, _panelRoot, errorText, 12,
                                            ui::GameNotification::Options(0, 2.6f, -155.0f));
        }
    }
    // The release must stay last: it may drop the final reference and destroy the dialog, so no
    // member may be touched after it.
    ui::PowerChangeNotification::endHold(this);
    release();
}

// Covers the screen with a touch-blocking layer and returns the gate that holds the reply back
// until the animation ends. Every path has to mark the animation finished sooner or later, since
// completeUpgrade waits for it.
std::shared_ptr<animation::AnimationResponseGate> InventoryDialog::showUpgradeWaiting()
{
    auto gate = std::make_shared<animation::AnimationResponseGate>();
    clearUpgradeWaiting();
    const ui::ViewportLayout viewport = ui::currentViewport();
    auto* layer = cocos2d::ui::Layout::create();
    layer->setName(kWaitingName);
    layer->setContentSize(viewport.visible.size);
    layer->setPosition(viewport.visible.origin);
    layer->setTouchEnabled(true);
    layer->setSwallowTouches(true);
    // A layer that leaves the scene mid-wait (a logout) never sees its animation end; the reply
    // then completes the upgrade alone, so the retain and the power hold end.
    layer->setOnExitCallback([gate] { gate->markAnimationFinished(); });
    addChild(layer, 600);
    const cocos2d::Size size = viewport.visible.size;
    layer->addChild(cocos2d::LayerColor::create(cocos2d::Color4B(3, 7, 18, 118), size.width, size.height), 0);

    const std::string path = "/assets/ani/5801.bin";
    assets::MaterializedAsset asset;
    std::string error;
    bool found = assets::RemoteAssetManager::instance().materializeByLogicalPath(path, &asset, &error);
    if (!found) {
        // The downloaded copy is tried first, then the bundled one. The asset is reset in between
        // so that nothing from the failed attempt gets into the second.
        asset = assets::MaterializedAsset();
        found = assets::BootstrapAssetManager::instance().materializeByLogicalPath(path, &asset, &error);
    }
    if (!found) {
        cocos2d::log("Equipment upgrade waiting animation unavailable: %s", error.c_str());
        // Without an animation the layer still blocks touches, but the gate no longer waits for
        // it, so the reply is applied as soon as it arrives.
        gate->markAnimationFinished();
        return gate;
    }
    std::string failure;
    animation::BinAnimationPlayer* player = animation::BinAnimationPlayer::create(asset, &failure);
    if (player == nullptr) {
        cocos2d::log("Equipment upgrade waiting animation failed: %s", failure.c_str());
        gate->markAnimationFinished();
        return gate;
    }
    player->setName("upgrade-waiting-animation");
    player->setDisplaySize(cocos2d::Size(190, 190));
    player->setAnchorPoint(Vec2(0.5f, 0.5f));
    player->setIgnoreAnchorPointForPosition(false);
    player->setPosition(Vec2(size.width / 2, size.height / 2));
    // A looping player would not reach the end that opens the gate.
    player->setLoop(false);
    // Finishing the gate can run completeUpgrade, which removes the layer and this player with it.
    // The action on the dialog moves that out of the player's own callback.
    player->setCompletionCallback(
        [this, gate] { runAction(cocos2d::CallFunc::create([gate] { gate->markAnimationFinished(); })); });
    layer->addChild(player, 1);
    return gate;
}

void InventoryDialog::clearUpgradeWaiting() { removeChildByName(kWaitingName); }

// Shows the reveal for a changed level and refreshes the preview when it ends. A reply that leaves
// the level as it was plays nothing.
void InventoryDialog::playUpgradeEffect(std::size_t index, int oldLevel, int newLevel)
{
    if (getChildByName(ui::kUpgradeEffectName) || visibleItem(index) == nullptr || oldLevel == newLevel)
        return;
    const std::string message =
        formatUtf8(std::numeric_limits<std::size_t>::max(), inventoryUpgradeText(vi::kUpgradeRevealMessage),
                   visibleItem(index)->name.c_str(), oldLevel, newLevel);
    // The index is looked up again after the reveal; if it has no piece by then,
    // showUpgradePreview simply returns.
    ui::playUpgradeRevealEffect(this, message, [this, index] {
        if (_deferred) {
            // The flag is cleared and the profile copied before setProfile runs, so the call can
            // defer again and write to _deferredCharacter without changing the argument it is
            // reading.
            _deferred = false;
            const network::CharacterProfile deferred = _deferredCharacter;
            setProfile(deferred);
        } else {
            showUpgradePreview(index);
        }
    });
}

} // namespace qarn::inventory
