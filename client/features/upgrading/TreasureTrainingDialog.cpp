/*
 * Shows one treasure's training state in a modal panel and sends training and level-up requests
 * for it. The dialog works on its own copies of the profile and the treasure; buildDialog sets up
 * the fixed frame once, and renderContent draws everything that depends on those copies. A press
 * is checked against TreasureRules first, then send marks the dialog busy and waits for the reply.
 * A successful reply goes through applyUpdatedProfile, which swaps the copies, redraws and tells
 * the owner. While busy, further presses and dismissal are ignored.
 */
#include "features/upgrading/TreasureTrainingDialog.h"

#include <algorithm>
#include <new>

#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCMenuItem.h"
#include "2d/CCProgressTimer.h"
#include "2d/CCSprite.h"
#include "core/SafeRef.h"
#include "features/upgrading/EnchantDrawing.h"
#include "features/upgrading/TreasureDrawing.h"
#include "features/upgrading/TreasureRules.h"
#include "items/ItemRules.h"
#include "localization/LocalizedText.h"
#include "network/GameApiClient.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/GameNotification.h"
#include "ui/NodeFit.h"
#include "ui/PowerChangeNotification.h"
#include "ui/UILayout.h"
#include "ui/ViewportLayout.h"

namespace qarn::inventory {

using enchant::imagePath;
using treasure::design;
using treasure::placeLabel;

namespace {
const cocos2d::Color3B kRowBrown(109, 81, 71);
const cocos2d::Color3B kStatBrown(92, 68, 57);
} // namespace

// A failed allocation gives null, and the && then skips initWithTreasure, so finishCreate receives
// a false result instead of the init running on null.
TreasureTrainingDialog* TreasureTrainingDialog::create(
    const network::CharacterProfile& profile, const network::CharacterInventoryItem& item,
    std::function<void()> onClosed, std::function<void(const network::CharacterProfile&)> onProfileUpdated)
{
    auto* dialog = new (std::nothrow) TreasureTrainingDialog();
    return cocos2d::detail::finishCreate(
        dialog, dialog && dialog->initWithTreasure(profile, item, std::move(onClosed), std::move(onProfileUpdated)));
}

TreasureTrainingDialog::~TreasureTrainingDialog()
{
    // The hold is registered under this pointer, so it must not outlast the dialog.
    ui::PowerChangeNotification::endHold(this);
    _textureCache.clear();
}

// Accepts only treasures of equip slot 5 or 6, the two cases renderAttemptRow has an icon for. The
// copies must be stored before buildDialog, which already draws from them.
bool TreasureTrainingDialog::initWithTreasure(const network::CharacterProfile& profile,
                                              const network::CharacterInventoryItem& item,
                                              std::function<void()> onClosed,
                                              std::function<void(const network::CharacterProfile&)> onProfileUpdated)
{
    if (!cocos2d::Node::init() || item.type != kItemTypeTreasure || (item.equipSlot != 5 && item.equipSlot != 6))
        return false;
    _profile = profile;
    _treasure = item;
    _onClosed = std::move(onClosed);
    _onProfileUpdated = std::move(onProfileUpdated);
    buildDialog();
    // buildDialog returns early when the panel cannot be created; a null panel is therefore the
    // sign of failure.
    return _panel != nullptr;
}

// Undoes what dismiss changed, so touches are blocked again and a later dismiss is accepted.
void TreasureTrainingDialog::present()
{
    _closing = false;
    setVisible(true);
    if (_touchBlocker)
        _touchBlocker->setTouchEnabled(true);
    treasure::popIn(_panel, _panelScale);
}

// Ignored while a request is pending and once closing has begun, so repeated taps do not run the
// closing callback twice.
void TreasureTrainingDialog::dismiss()
{
    if (_closing || _busy)
        return;
    _closing = true;
    // Touches reach what lies behind the dialog from here on, even while the panel is still
    // animating out.
    if (_touchBlocker)
        _touchBlocker->setTouchEnabled(false);
    const std::function<void()> onClosed = _onClosed;
    auto finish = [this, onClosed] {
        // The callback may drop the last outside reference to the dialog; this one keeps it alive
        // until removeFromParent has returned.
        memory::SafeRef<TreasureTrainingDialog> alive(this);
        if (onClosed)
            onClosed();
        removeFromParent();
    };
    // Without a panel there is nothing to animate, so the closing steps run at once.
    if (_panel == nullptr) {
        finish();
        return;
    }
    treasure::popOut(_panel, _panelScale, finish);
}

int64_t TreasureTrainingDialog::copyItemId() const { return treasure::copyItemId(_profile, _treasure); }

int64_t TreasureTrainingDialog::materialQuantity(int32_t templateId) const
{
    return treasure::materialQuantity(_profile, templateId);
}

cocos2d::Texture2D* TreasureTrainingDialog::loadTexture(const std::string& path)
{
    return _textureCache.load(path);
}

cocos2d::Sprite* TreasureTrainingDialog::createSprite(const std::string& path)
{
    return _textureCache.sprite(path);
}

// A null parent means the panel. renderContent passes _content instead, so that its buttons go
// away with the next redraw.
cocos2d::MenuItem* TreasureTrainingDialog::createImageButton(const std::string& path, float width,
                                                             const cocos2d::Vec2& position,
                                                             std::function<void()> callback, cocos2d::Node* parent)
{
    return _textureCache.createImageButton(path, width, position, std::move(callback), parent ? parent : _panel);
}

void TreasureTrainingDialog::buildDialog()
{
    const ui::ViewportLayout viewport = ui::currentViewport();
    auto* dim = cocos2d::LayerColor::create(cocos2d::Color4B(16, 18, 27, 143), viewport.visible.size.width,
                                            viewport.visible.size.height);
    dim->setPosition(viewport.visible.origin);
    addChild(dim, 0);
    // Lies over the dim layer and under the panel, covering the whole visible area and swallowing
    // touches, so that nothing behind the dialog reacts.
    _touchBlocker = cocos2d::ui::Layout::create();
    _touchBlocker->setContentSize(viewport.visible.size);
    _touchBlocker->setPosition(viewport.visible.origin);
    _touchBlocker->setTouchEnabled(true);
    _touchBlocker->setSwallowTouches(true);
    _touchBlocker->addTouchEventListener([this](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
        if (type != cocos2d::ui::Widget::TouchEventType::ENDED || _closing || _panel == nullptr)
            return;
        // The touch position is in world space, so the panel's centre is converted before the two
        // are compared. The rectangle is the 520 by 650 design size times the scale: at 0.5 it
        // reaches 130 to each side and 162.5 up and down. A touch ending outside it closes the
        // dialog.
        const cocos2d::Vec2 centre = _panel->getParent()->convertToWorldSpace(_panel->getPosition());
        const cocos2d::Rect rect(centre.x - 260 * _panelScale, centre.y - 325 * _panelScale, 520 * _panelScale,
                                 650 * _panelScale);
        if (!rect.containsPoint(_touchBlocker->getTouchEndPosition()))
            dismiss();
    });
    addChild(_touchBlocker, 1);
    const cocos2d::Size safe = viewport.safe.size;
    // Shrinks to fit the safe area less 12 units in each direction, and does not enlarge. A safe
    // area of 400 by 600 gives 388 / 520 = 0.746 and 588 / 650 = 0.905, so the scale is 0.746. The
    // inner max keeps the scale positive on a tiny area.
    _panelScale = std::min({1.0f, std::max(0.1f, safe.width - 12) / 520.0f, std::max(0.1f, safe.height - 12) / 650.0f});
    _panel = cocos2d::Node::create();
    if (_panel == nullptr)
        return;
    _panel->setPosition(viewport.safe.getMidX(), viewport.safe.getMidY() - 10);
    _panel->setScale(0.92f * _panelScale);
    addChild(_panel, 2);
    // Everything that changes with the treasure hangs under this node, so a redraw can clear it
    // without touching the panel, its position or its scale.
    _content = cocos2d::Node::create();
    _panel->addChild(_content, 0);
    renderContent();
}

// Draws into an empty _content; applyUpdatedProfile clears it before calling again. An image that
// does not load leaves out its own piece, and the rest is still drawn.
void TreasureTrainingDialog::renderContent()
{
    if (_content == nullptr)
        return;
    // On a redraw these point to nodes that were just removed, and the code below sets them again
    // only if the matching images load.
    _expBar = nullptr;
    _levelUpButton = nullptr;
    const auto loader = [this](const std::string& path) { return createSprite(path); };
    if (cocos2d::Sprite* backdrop = createSprite(imagePath("img5710"))) {
        ui::stretch(backdrop, 520, 650);
        backdrop->setOpacity(250);
        _content->addChild(backdrop, 0);
    }
    if (cocos2d::MenuItem* close = createImageButton(imagePath("img1356"), 70, design(510, 12), [this] { dismiss(); },
                                                     _content))
        close->setName("treasure-training-close");
    ui::addCollectionSlotVisual(_content, ui::collectionSlotData(_treasure), 100, design(260, 76), loader, 2);

    // The ready-made stat text is preferred; the option string scaled by level is the fallback. An
    // option "1,100" at level 4 shows 100 * 16 = 1600 now and 100 * 33 = 3300 for level 5.
    std::vector<treasure::StatLine> current = treasure::parseStats(_treasure.equipmentStats);
    if (current.empty())
        current = treasure::parseFlatOptions(_treasure.options, _treasure.enchantLevel);
    std::vector<treasure::StatLine> next = treasure::parseStats(_treasure.upgradeStats);
    // A missing maximum counts as 10, the last level fallbackTrainingMultiplier tells apart. At
    // the maximum no next values are computed from the options.
    const int32_t maxLevel = _treasure.treasureTrainingMaxLevel < 1 ? 10 : _treasure.treasureTrainingMaxLevel;
    if (next.empty() && _treasure.enchantLevel < maxLevel)
        next = treasure::parseFlatOptions(_treasure.options, _treasure.enchantLevel + 1);
    // Room for three lines at most. Three rows stand closer together, at 157, 184 and 211; two
    // stand at 170 and 201.
    const int rows = static_cast<int>(std::min<std::size_t>(3, current.size()));
    const float first = rows < 3 ? 170.0f : 157.0f;
    const float step = rows < 3 ? 31.0f : 27.0f;
    for (int i = 0; i < rows; ++i) {
        const float y = first + step * i;
        if (cocos2d::Label* now = placeLabel(_content, treasure::statText(current[i]), 23, cocos2d::Vec2(0, 0.5f),
                                             design(74, y), kStatBrown, 5)) {
            now->setName("treasure-training-stat-" + std::to_string(i));
            // Shrinks a long text to its column and leaves a short one at full size: a width of
            // 340 is scaled by 0.5.
            if (now->getContentSize().width > 170)
                now->setScale(170 / now->getContentSize().width);
        }
        // Current and next lines are paired by position, not by name, so both texts must list the
        // stats in the same order. A row without a partner shows a table text instead.
        const std::string then = static_cast<std::size_t>(i) < next.size()
                                     ? treasure::statText(next[i])
                                     : std::string(localization::localVi[treasure::text::kNoNextValue]);
        if (cocos2d::Label* label =
                placeLabel(_content, then, 23, cocos2d::Vec2(0, 0.5f), design(322, y), kStatBrown, 5)) {
            label->setName("treasure-training-next-" + std::to_string(i));
            if (label->getContentSize().width > 172)
                label->setScale(172 / label->getContentSize().width);
        }
    }
    if (rows > 0)
        if (cocos2d::Sprite* arrow = createSprite(imagePath("img14003"))) {
            ui::fitWidth(arrow, 62);
            // Halfway between the first and last row: with three rows 157 + 2 * 27 * 0.5 = 184,
            // level with the middle one.
            arrow->setPosition(design(260, first + (rows - 1) * step * 0.5f));
            _content->addChild(arrow, 3);
        }
    for (float y : {267.0f, 463.0f})
        if (cocos2d::Sprite* divider = createSprite(imagePath("img7313"))) {
            ui::stretch(divider, 420, 2);
            divider->setOpacity(190);
            divider->setPosition(design(260, y));
            _content->addChild(divider, 2);
        }
    if (cocos2d::Sprite* frame = createSprite(imagePath("img8502"))) {
        ui::stretch(frame, 310, 20);
        frame->setPosition(design(315, 303));
        _content->addChild(frame, 1);
    }
    if (cocos2d::Sprite* fill = createSprite(imagePath("img8503"))) {
        _expBar = cocos2d::ProgressTimer::create(fill);
        _expBar->setType(cocos2d::ProgressTimer::Type::BAR);
        // The midpoint at the left edge and a change rate in x only make the bar grow from left to
        // right at full height.
        _expBar->setMidpoint(cocos2d::Vec2(0, 0.5f));
        _expBar->setBarChangeRate(cocos2d::Vec2(1, 0));
        ui::stretch(_expBar, 310, 20);
        _expBar->setPosition(design(315, 303));
        const int64_t exp = std::max<int64_t>(0, _treasure.exp);
        // Integer division rounds down: 150 of 400 shows 37. The divisor is at least 1, so a
        // maximum of 0 does not divide by zero, and the cap at 100 covers experience past the
        // maximum.
        _expBar->setPercentage(
            static_cast<float>(std::min<int64_t>(100, exp * 100 / std::max<int64_t>(1, _treasure.expMax))));
        _content->addChild(_expBar, 2);
    }
    if (cocos2d::Sprite* icon = createSprite(imagePath("img8002"))) {
        ui::fitWidth(icon, 68);
        icon->setPosition(design(91, 303));
        _content->addChild(icon, 2);
    }
    if (cocos2d::Label* text = placeLabel(_content,
                                          std::to_string(std::max<int64_t>(0, _treasure.exp)) + "/" +
                                              std::to_string(std::max<int64_t>(0, _treasure.expMax)),
                                          17, cocos2d::Vec2(0.5f, 0.5f), design(315, 303), cocos2d::Color3B::WHITE, 5))
        text->setName("treasure-training-exp");
    // The counts 1 and 5 must match what submitTraining accepts; another count would draw a button
    // whose press does nothing.
    renderAttemptRow(362, 1, "img14007");
    renderAttemptRow(420, 5, "img14008");
    if (_treasure.treasureTrainingActivationRequired) {
        ui::CollectionSlotData data = ui::collectionSlotData(_treasure);
        // The slot stands for the untouched copy to be given up, so it must not carry the level
        // and star of the trained treasure.
        data.level = -1;
        data.star = 0;
        ui::addCollectionSlotVisual(_content, data, 64, design(260, 507), loader, 2);
        if (cocos2d::Label* count = placeLabel(_content, std::to_string(copyQuantity()) + "/1", 13,
                                               cocos2d::Vec2(1, 0), design(289, 537), cocos2d::Color3B::WHITE, 5)) {
            count->enableOutline(cocos2d::Color4B(20, 20, 20, 255), 1);
            count->setName("treasure-training-copies");
        }
    }
    // Picks only the image and the name. The button keeps its callback in both states, so pressing
    // the disabled look still lets submitLevelUp show the reason.
    const bool enabled = treasure::levelUpEnabled(_profile, _treasure, _busy);
    _levelUpButton = createImageButton(imagePath(enabled ? "img7705" : "img10990"), 145, design(260, 580),
                                       [this] { submitLevelUp(); }, _content);
    if (_levelUpButton) {
        _levelUpButton->setName(enabled ? "treasure-training-level-up" : "treasure-training-level-up-off");
        enchant::addCaption(_levelUpButton, createSprite(imagePath("img9946")), 0.52f);
    }
}

// Draws the owned and needed material, the fee and the button for one attempt count. With 3
// materials and 200 coins per attempt and 12 owned, the row for 5 shows "12/15" and 1000. Negative
// amounts are shown as 0.
void TreasureTrainingDialog::renderAttemptRow(float y, int32_t attempts, const char* caption)
{
    if (cocos2d::Sprite* icon = createSprite(imagePath(_treasure.equipSlot == 5 ? "img14004" : "img14009"))) {
        ui::fitWidth(icon, 42);
        icon->setPosition(design(78, y));
        _content->addChild(icon, 2);
    }
    const int64_t need = std::max<int64_t>(0, _treasure.treasureTrainingMaterialPerAttempt) * attempts;
    const int64_t coins = std::max<int64_t>(0, _treasure.treasureTrainingCoinPerAttempt) * attempts;
    const int64_t owned = std::max<int64_t>(0, materialQuantity(_treasure.treasureTrainingMaterialTemplateId));
    const std::string suffix = std::to_string(attempts);
    if (cocos2d::Label* label = placeLabel(_content, std::to_string(owned) + "/" + std::to_string(need), 21,
                                           cocos2d::Vec2(0, 0.5f), design(112, y), kRowBrown, 5))
        label->setName("treasure-training-material-" + suffix);
    if (cocos2d::Sprite* coin = createSprite(imagePath("img9408"))) {
        ui::fitWidth(coin, 34);
        coin->setPosition(design(218, y));
        _content->addChild(coin, 2);
    }
    if (cocos2d::Label* label =
            placeLabel(_content, std::to_string(coins), 21, cocos2d::Vec2(0, 0.5f), design(246, y), kRowBrown, 5))
        label->setName("treasure-training-coins-" + suffix);
    // The attempt count is captured by value, because the press comes long after this call has
    // returned.
    if (cocos2d::MenuItem* button = createImageButton(imagePath("img7705"), 116, design(400, y),
                                                      [this, attempts] { submitTraining(attempts); }, _content)) {
        button->setName("treasure-training-train-" + suffix);
        enchant::addCaption(button, createSprite(imagePath(caption)), 0.72f);
    }
}

void TreasureTrainingDialog::showError(const std::string& text)
{
    ui::GameNotification::showAbove(this, _panel, text, 12, ui::GameNotification::Options(0, 2.0f, -205.0f));
}

void TreasureTrainingDialog::submitTraining(int32_t attempts)
{
    if (_busy || (attempts != 1 && attempts != 5))
        return;
    // The refusal is itself the index of the message, with kNone meaning go ahead. Checking here
    // saves a request that the local copies already rule out.
    const std::size_t refusal = treasure::trainingRefusal(_profile, _treasure, attempts);
    if (refusal != treasure::text::kNone) {
        showError(localization::localVi[refusal]);
        return;
    }
    send("treasureTrain", attempts, 0);
}

void TreasureTrainingDialog::submitLevelUp()
{
    if (_busy)
        return;
    const std::size_t refusal = treasure::levelUpRefusal(_profile, _treasure);
    if (refusal != treasure::text::kNone) {
        showError(localization::localVi[refusal]);
        return;
    }
    // Sends the id of the copy to give up, or 0 when none is needed. levelUpRefusal has just found
    // a copy in the same profile, so copyItemId does not return -1 here.
    send("treasureTrainLevelUp", 0, _treasure.treasureTrainingActivationRequired ? copyItemId() : 0);
}

// Starts one request and handles its reply. Callers check _busy first, so one request runs at a
// time, and each way out of the reply ends the hold begun here.
void TreasureTrainingDialog::send(const std::string& mode, int32_t attempts, int64_t activationItemId)
{
    _busy = true;
    ui::PowerChangeNotification::beginHold(this);
    // Held until the reply has been handled.
    memory::SafeRef<TreasureTrainingDialog> self(this);
    const std::size_t success =
        mode == "treasureTrain" ? treasure::text::kTrainingSucceeded : treasure::text::kLevelUpSucceeded;
    // The level and experience sent are those of the local copy, the state the player saw when
    // pressing.
    network::GameApiClient::instance().trainTreasure(
        _profile.accountId, _treasure.templateId, _treasure.id, _treasure.petId, _treasure.enchantLevel, _treasure.exp,
        mode, attempts, activationItemId,
        [self, success](bool ok, const network::CharacterProfile& profile, const network::ApiError& error) {
            TreasureTrainingDialog* dialog = self.get();
            // Must come before applyUpdatedProfile: dismiss returns without closing while busy,
            // and renderContent would draw the level-up button as disabled.
            dialog->_busy = false;
            // The dialog has left the running scene. Its nodes are not redrawn and the owner's
            // callback is not called; only the hold is ended.
            if (!dialog->isRunning()) {
                ui::PowerChangeNotification::endHold(dialog);
                return;
            }
            // The local copies stay as they were, so the player can press again after reading the
            // message.
            if (!ok) {
                dialog->showError(error.displayMessage());
                ui::PowerChangeNotification::endHold(dialog);
                return;
            }
            dialog->applyUpdatedProfile(profile);
            ui::PowerChangeNotification::endHold(dialog);
            ui::GameNotification::showAbove(dialog, dialog->_panel, localization::localVi[success], 12,
                                            ui::GameNotification::Options(1, 1.5f, -205.0f));
        });
}

// Finds the treasure again in the new profile by the id and template it had before. If it is gone
// there is nothing left to show, and the dialog closes with its old copies unchanged.
void TreasureTrainingDialog::applyUpdatedProfile(const network::CharacterProfile& profile)
{
    const network::CharacterInventoryItem* found =
        treasure::findItem(profile, "treasure", _treasure.id, _treasure.templateId);
    if (found == nullptr) {
        dismiss();
        return;
    }
    // Copied before the members are replaced, so the value no longer depends on a pointer into the
    // argument.
    const network::CharacterInventoryItem item = *found;
    _profile = profile;
    _treasure = item;
    if (_content) {
        // The old nodes must go first, since renderContent only adds and would otherwise draw the
        // new values over the old ones.
        _content->removeAllChildren();
        renderContent();
    }
    // Called last, when the copies and the picture already agree, so the owner sees the dialog in
    // its new state.
    if (_onProfileUpdated)
        _onProfileUpdated(_profile);
}

} // namespace qarn::inventory
