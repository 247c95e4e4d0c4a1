// The robbery dialog: its panel, the opponent list, the rob and refresh actions with their checks,
// the reply mailbox and its waiting layer, the will that follows the store, show and hide.
#include "features/challenges/TreasureRobberyDialog.h"

#include <algorithm>
#include <cstdio>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "animation/BinAnimationPlayer.h"
#include "assets/CocosThread.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "battle/BattleLoadingScene.h"
#include "core/PlayerDataStore.h"
#include "core/SafeRef.h"
#include "core/audio/AudioService.h"
#include "features/challenges/RobberyVisual.h"
#include "features/challenges/TreasureRobberyOpponentTemplate.h"
#include "features/duck-incubator/DuckAssets.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "network/GameApiClient.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/ResourcePurchasePrompt.h"
#include "ui/UIListView.h"
#include "ui/ViewportLayout.h"
#include "ui/VipGate.h"

namespace qarn::ui {
namespace {

namespace vi = localization::vi;
using localization::localVi;
using cocos2d::Vec2;

// Index into localVi for the notice shown with a PROFILE_SYNC_PENDING reply.
constexpr int32_t kProfileSyncPending = 1011;
constexpr size_t kRowsShown = 5;
const cocos2d::Color4B kTextColour(109, 81, 71, 255);

// Prefixes the class name for the thread check, so "present" is reported as
// "TreasureRobberyDialog::present". Callers return at once on false, before touching any node.
bool onGameThread(const char* operation)
{
    return threading::CocosThread::require((std::string("TreasureRobberyDialog::") + operation).c_str());
}

// A negative amount means unknown and shows as "--". handleRob likewise skips its will check for a
// negative current value.
std::string willValue(int32_t value) { return value < 0 ? std::string("--") : std::to_string(value); }

// An invisible layer over the visible area that takes every touch reaching it. It lies beneath the
// panel for the dialog's whole life, and again above everything while a reply is awaited.
cocos2d::ui::Layout* touchSwallower(const ViewportLayout& viewport)
{
    auto* layer = cocos2d::ui::Layout::create();
    layer->setContentSize(viewport.visible.size);
    layer->setPosition(viewport.visible.origin);
    layer->setTouchEnabled(true);
    layer->setSwallowTouches(true);
    return layer;
}

// Starts empty, since renderData sets the text. SHRINK takes effect once the caller gives the
// label its dimensions.
cocos2d::Label* infoLabel(const char* name, const Vec2& position)
{
    cocos2d::Label* label = createGameLabel("", 20);
    if (!label)
        return nullptr;
    label->setName(name);
    label->setAnchorPoint(Vec2(0, 0.5f));
    label->setPosition(position);
    label->setTextColor(kTextColour);
    label->setHorizontalAlignment(cocos2d::TextHAlignment::LEFT);
    label->setVerticalAlignment(cocos2d::TextVAlignment::CENTER);
    label->setOverflow(cocos2d::Label::Overflow::SHRINK);
    return label;
}

// Reaches only menus that are direct children of the node, not deeper ones. That is why
// updateRequestButtons passes the panel and each list row separately.
void setMenusEnabled(cocos2d::Node* node, bool enabled)
{
    for (cocos2d::Node* child : node->getChildren()) {
        if (auto* menu = dynamic_cast<cocos2d::Menu*>(child)) {
            for (cocos2d::Node* entry : menu->getChildren()) {
                if (auto* item = dynamic_cast<cocos2d::MenuItem*>(entry))
                    item->setEnabled(enabled);
            }
        }
    }
}

} // namespace

// Opacity passes down only through nodes that have the flag set, so a single one without it would
// keep its subtree fully visible during a fade. Children added later need another call, which is
// why present and dismiss each run it again.
void enableRobberyCascadeOpacity(cocos2d::Node* node)
{
    if (!node)
        return;
    node->setCascadeOpacityEnabled(true);
    for (cocos2d::Node* child : node->getChildren())
        enableRobberyCascadeOpacity(child);
}

TreasureRobberyDialog::~TreasureRobberyDialog() = default;

// Returns an autoreleased dialog that the caller must add to a parent, or null off the game
// thread, for a fragment id of 0 or less, or without the panel background. onClosed is not called
// on failure.
TreasureRobberyDialog* TreasureRobberyDialog::create(const TreasureRobberyData& data, const Actions& actions,
                                                     std::function<void()> onClosed, SpriteLoader spriteLoader)
{
    if (!onGameThread("create"))
        return nullptr;
    auto* dialog = new (std::nothrow) TreasureRobberyDialog();
    if (dialog && dialog->initWithData(data, actions, std::move(onClosed), std::move(spriteLoader))) {
        dialog->autorelease();
        return dialog;
    }
    delete dialog;
    return nullptr;
}

bool TreasureRobberyDialog::initWithData(const TreasureRobberyData& value, const Actions& hooks,
                                         std::function<void()> closed, SpriteLoader loader)
{
    if (!Node::init() || value.fragmentId <= 0)
        return false;
    // The data and the loader must be stored before buildDialog, which already creates sprites
    // through createSprite. renderData then needs the list and labels that buildDialog made.
    data = value;
    actions = hooks;
    onClosed = std::move(closed);
    spriteLoader = std::move(loader);
    setName(kName);
    if (!buildDialog())
        return false;
    renderData();
    // Interval 0 runs the pump every frame. Replies may arrive on another thread, and this is
    // where they are taken over on the game thread.
    schedule([this](float) { pumpReply(); }, 0.f, kPumpKey);
    return true;
}

// A supplied loader replaces the texture cache entirely: if it returns null, the cache is not
// tried.
cocos2d::Sprite* TreasureRobberyDialog::createSprite(const std::string& path)
{
    if (spriteLoader)
        return spriteLoader(path);
    std::string error;
    cocos2d::Texture2D* texture = textures.loadOrGet(path, "main", &error);
    if (!texture) {
        cocos2d::log("Treasure robbery asset unavailable (%s): %s", path.c_str(), error.c_str());
        return nullptr;
    }
    return cocos2d::Sprite::createWithTexture(texture);
}

bool TreasureRobberyDialog::buildDialog()
{
    const ViewportLayout viewport = currentViewport();
    auto* blocker = touchSwallower(viewport);
    blocker->setName("robbery-input-blocker");
    addChild(blocker, 0);

    panel = cocos2d::Node::create();
    panel->setName("treasure-robbery-panel");
    panel->setCascadeOpacityEnabled(true);
    panel->setPosition(viewport.safeCenter);
    // Fits a 648 x 583 area inside the safe area less 24 points, at most 1.15 times enlarged. A
    // 1280 x 720 safe area gives min(1.15, 1.94, 1.19) = 1.15, and 600 x 720 gives 576 / 648 =
    // 0.89. The inner max keeps the scale positive on a tiny viewport.
    panelScale = std::min({1.15f, std::max(1.f, viewport.safe.size.width - 24) / 648.f,
                           std::max(1.f, viewport.safe.size.height - 24) / 583.f});
    panel->setScale(panelScale);
    addChild(panel, 1);

    cocos2d::Sprite* background = createSprite("/assets/imgs/img5710.bin");
    // The background is the one image the dialog cannot do without. Clearing panel matters because
    // other methods take a null panel to mean that nothing was built.
    if (!background) {
        panel->removeFromParent();
        panel = nullptr;
        return false;
    }
    background->setName("robbery-background");
    robbery_visual::fit(background, 620, 555, false);
    panel->addChild(background, 0);

    opponentList = cocos2d::ui::ListView::create();
    opponentList->setName("robbery-opponents");
    opponentList->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
    opponentList->setContentSize(cocos2d::Size(580, 436));
    opponentList->setPosition(Vec2(-290, -177));
    opponentList->setItemsMargin(7);
    opponentList->setScrollBarEnabled(false);
    opponentList->setBounceEnabled(false);
    opponentList->setSwallowTouches(true);
    panel->addChild(opponentList, 2);

    willLabel = infoLabel("robbery-will", Vec2(-286, -219));
    costLabel = infoLabel("robbery-cost", Vec2(-127, -219));
    if (willLabel) {
        willLabel->setDimensions(155, 30);
        panel->addChild(willLabel, 3);
    }
    if (costLabel) {
        costLabel->setDimensions(240, 30);
        panel->addChild(costLabel, 3);
    }
    const auto loader = [this](const std::string& path) { return createSprite(path); };
    robbery_visual::button(panel, "robbery-refresh", "/assets/imgs/img7328.bin", "/assets/imgs/img9907.bin", 137,
                           Vec2(220, -219), loader, [this] { handleRefresh(); });
    robbery_visual::button(panel, "robbery-close", "/assets/imgs/img1356.bin", nullptr, 66, Vec2(304, 267.5f), loader,
                           [this] {
                               // No busy() check is needed here, because dismiss drops a pending
                               // reply itself.
                               if (closing)
                                   return;
                               audio::AudioService::instance().playUiClick();
                               dismiss();
                           });
    return true;
}

// Rebuilds every row and both labels from data, so it must run after data is replaced or
// reordered. The list jumps back to the top each time.
void TreasureRobberyDialog::renderData()
{
    if (!panel)
        return;
    opponentList->removeAllItems();
    const auto loader = [this](const std::string& path) { return createSprite(path); };
    const size_t shown = std::min(kRowsShown, data.opponents.size());
    for (size_t i = 0; i < shown; ++i) {
        // Copied into the callback because data.opponents can be rotated or replaced later, when
        // an index or reference would point at someone else. handleRob looks the id up again.
        const int64_t opponentId = data.opponents[i].opponentId;
        cocos2d::ui::Widget* row = createTreasureRobberyOpponentTemplate(
            data.opponents[i], loader, [this, opponentId](int32_t count) { handleRob(opponentId, count); });
        if (row)
            opponentList->pushBackCustomItem(row);
    }
    if (data.opponents.empty()) {
        auto* row = cocos2d::ui::Layout::create();
        row->setName("robbery-empty-row");
        row->setContentSize(cocos2d::Size(580, 128));
        if (cocos2d::Label* text = createGameLabel(localVi[vi::kRobberyNoOpponents], 23)) {
            text->setName("robbery-empty-text");
            text->setTextColor(kTextColour);
            text->setAnchorPoint(Vec2(0.5f, 0.5f));
            text->setPosition(290, 64);
            row->addChild(text);
        }
        opponentList->pushBackCustomItem(row);
    }
    // The list lays out new rows lazily, so the layout is forced first and jumpToTop works with
    // the new content height.
    opponentList->forceDoLayout();
    opponentList->jumpToTop();
    if (willLabel) {
        willLabel->setString(std::string(localVi[vi::kRobberyWillPrefix]) + willValue(data.willCurrent) + "/" +
                             willValue(data.willMax));
    }
    if (costLabel)
        costLabel->setString(std::string(localVi[vi::kRobberyCostPrefix]) + std::to_string(std::max(0, data.willCost)));
    // Freshly created rows do not know whether a result overlay is open or the dialog is closing,
    // so the enabled state is applied again.
    updateRequestButtons();
}

void TreasureRobberyDialog::updateRequestButtons()
{
    if (!panel)
        return;
    // A pending reply does not disable the buttons: the waiting layer covers them and busy() turns
    // their handlers away. Call this whenever closing or resultOverlay changes.
    const bool enabled = !closing && !resultOverlay;
    setMenusEnabled(panel, enabled);
    if (opponentList) {
        for (cocos2d::ui::Widget* row : opponentList->getItems())
            setMenusEnabled(row, enabled);
        opponentList->setTouchEnabled(enabled);
    }
}

// requestStarting covers the time in which the action callback itself runs, so a callback that
// re-enters a handler cannot start a second request. reply then keeps the dialog busy until
// pumpReply consumes it or the dialog goes away.
bool TreasureRobberyDialog::busy() const { return closing || requestStarting || reply || resultOverlay; }

void TreasureRobberyDialog::toast(const std::string& text)
{
    GameNotification::show(this, text, GameNotification::Options(0, 2.6f, 0.f));
}

// Opens the mailbox for one request and shows the waiting layer. The returned function may be
// called from any thread, because it touches only the shared ReplyState under its mutex and never
// the dialog. An empty function means that no request may start now, so callers test it before
// contacting the server.
TreasureRobberyDialog::Reply TreasureRobberyDialog::beginDataRequest()
{
    if (!onGameThread("beginDataRequest"))
        return {};
    if (closing || !isRunning() || reply || resultOverlay)
        return {};
    reply = std::make_shared<ReplyState>();
    auto* layer = touchSwallower(currentViewport());
    layer->setName(kWaitingName);
    addChild(layer, 200);
    addWaitingAnimation(layer);
    updateRequestButtons();
    // Only the dialog owns the state. Once it lets go, in pumpReply, dismiss or onExit, a late
    // answer finds the pointer expired and does nothing.
    std::weak_ptr<ReplyState> weak = reply;
    return [weak](bool success, const TreasureRobberyData& value, const std::string& message) {
        std::shared_ptr<ReplyState> state = weak.lock();
        if (!state)
            return;
        std::lock_guard<std::mutex> lock(state->mutex);
        // The first answer wins, and repeated calls are ignored.
        if (state->replied)
            return;
        state->data = value;
        state->message = message;
        state->success = success;
        state->replied = true;
    };
}

// Needs reply to be set already, since it writes the flag that pumpReply waits for.
void TreasureRobberyDialog::addWaitingAnimation(cocos2d::Node* layer)
{
    const std::string path = "/assets/ani/5801.bin";
    animation::BinAnimationPlayer* player = animation::BinAnimationPlayer::createPreloadedByLogicalPath(path);
    if (player) {
        player->setIgnoreAnchorPointForPosition(false);
        player->setAnchorPoint(Vec2(0.5f, 0.5f));
        player->setDisplaySize(cocos2d::Size(190, 190));
    } else {
        player = duck_incubator::createDuckAnimation(path, cocos2d::Size(190, 190), "TreasureRobberyDialog");
    }
    // Must return before animationDone is cleared: without a player no completion callback would
    // ever set it, and the reply would wait forever.
    if (!player)
        return;
    {
        std::lock_guard<std::mutex> lock(reply->mutex);
        reply->animationDone = false;
    }
    player->setName("treasure-robbery-loading-animation");
    // Played once, so that it completes. The reply is handled when both the animation and the
    // answer are done, so a fast answer still waits for the animation to end.
    player->setLoop(false);
    std::weak_ptr<ReplyState> weak = reply;
    player->setCompletionCallback([weak] {
        if (std::shared_ptr<ReplyState> state = weak.lock()) {
            std::lock_guard<std::mutex> lock(state->mutex);
            state->animationDone = true;
        }
    });
    cocos2d::Node* background = panel ? panel->getChildByName("robbery-background") : nullptr;
    const ViewportLayout viewport = currentViewport();
    const Vec2 centre = background ? background->convertToWorldSpace(Vec2(background->getContentSize().width / 2,
                                                                          background->getContentSize().height / 2))
                                   : viewport.visibleCenter;
    // The background's centre goes through world coordinates because the panel is scaled and the
    // layer is not its child. Subtracting the offset centres the visible drawing rather than the
    // player's own box.
    player->setPosition(layer->convertToNodeSpace(centre) - player->getVisibleBoundsCenterOffset());
    layer->addChild(player, 1);
}

void TreasureRobberyDialog::removeWaitingLayer()
{
    if (cocos2d::Node* layer = getChildByName(kWaitingName))
        layer->removeFromParent();
}

// Runs every frame: refreshes the will, then takes over a finished reply and routes it by kind,
// which is 0 for an opponent list and otherwise the number of robberies, 1 or 10.
void TreasureRobberyDialog::pumpReply()
{
    if (!onGameThread("pumpReply"))
        return;
    syncResourceValues();
    if (!reply || closing || !isRunning())
        return;
    bool success = false;
    int32_t kind = 0;
    TreasureRobberyData value;
    std::string message;
    {
        // Everything is moved out under the lock and handled after it is released, so no interface
        // code runs while a replying thread could be waiting.
        std::lock_guard<std::mutex> lock(reply->mutex);
        if (!reply->replied || !reply->animationDone)
            return;
        success = reply->success;
        kind = reply->kind;
        value = std::move(reply->data);
        message = std::move(reply->message);
    }
    // Must follow the lock's scope, because the mutex lives inside this state and may be destroyed
    // here. It must also come before the handling below, since a set reply counts as busy and
    // blocks new requests.
    reply.reset();
    removeWaitingLayer();
    if (success && value.errorCode == "PROFILE_SYNC_PENDING" && kind != 1)
        toast(localVi[kProfileSyncPending]);
    // Even a successful reply is refused if it belongs to another fragment or carries preview
    // data. The list and values on screen then stay as they were.
    if (!success || value.fragmentId != data.fragmentId || value.preview) {
        updateRequestButtons();
        if (value.errorCode == "INSUFFICIENT_WILL")
            offerWillPurchase();
        else
            toast(message.empty() ? std::string(localVi[vi::kRobberyUpdateFailed]) : message);
        return;
    }
    if (kind == 0) {
        data = std::move(value);
        renderData();
        return;
    }
    // A robbery reply updates only these two fields. The opponents stay, and the will follows
    // through syncResourceValues on later frames.
    data.summary = std::move(value.summary);
    data.lastResult = std::move(value.lastResult);
    if (kind == 10) {
        const TreasureRobberyResultData& summary = data.summary;
        // The overlay is given 1 to 10 attempts for this very fragment. Anything else ends in a
        // notice, with the dialog still usable.
        if (summary.fragmentId != data.fragmentId || summary.attempts.empty() || summary.attempts.size() > 10) {
            toast(localVi[vi::kRobberyNoTenSummary]);
            updateRequestButtons();
            return;
        }
        showTenRobResult(summary);
        return;
    }
    updateRequestButtons();
    startBattle();
}

// The scene is created before anything is torn down, so a failure leaves the dialog open for
// another try.
void TreasureRobberyDialog::startBattle()
{
    battle::BattleLoadingScene* scene = battle::BattleLoadingScene::createTreasure(
        data.lastResult, network::GameApiClient::instance().session().profile);
    if (!scene) {
        toast(localVi[vi::kRobberyBattleFailed]);
        return;
    }
    // Keeps the dialog alive to the end of the method, as removeFromParent may release the last
    // other reference.
    memory::SafeRef<TreasureRobberyDialog> self(this);
    closing = true;
    // Moved to a local first, because removeFromParent leads to onExit, which clears onClosed and
    // would lose the callback.
    std::function<void()> closed = std::move(onClosed);
    onClosed = nullptr;
    removeFromParent();
    if (closed)
        closed();
    cocos2d::Director::getInstance()->pushScene(scene);
}

// Handles one robbery or ten, and ignores any other count. Preview data leads to sample results
// and returns before any action is called, so the checks on action, opponent and will apply to
// real data only.
void TreasureRobberyDialog::handleRob(int64_t opponentId, int32_t count)
{
    if (!onGameThread("handleRob"))
        return;
    if (busy() || (count != 1 && count != 10))
        return;
    // Ten robberies at once require VIP level 7, except in preview.
    if (!data.preview && count == 10 &&
        !requireVip(this, network::GameApiClient::instance().session().profile.vipLevel, 7))
        return;
    audio::AudioService::instance().playUiClick();
    if (data.preview) {
        if (count == 10)
            showTenRobResult(previewTenRobResult(data.fragmentId, data.willCost));
        else
            showSingleRobPreview();
        return;
    }
    if (!actions.rob) {
        toast(localVi[vi::kRobberyPreviewNoRob]);
        return;
    }
    if (opponentId <= 0 ||
        std::none_of(data.opponents.begin(), data.opponents.end(),
                     [opponentId](const TreasureRobberyOpponentData& o) { return o.opponentId == opponentId; }))
        return;
    // Picks up the store's latest will, so the comparison below does not use a stale amount.
    syncResourceValues();
    // Computed in 64 bits so that the product cannot overflow. A cost of 2 for ten robberies needs
    // 20, so a will of 15 opens the purchase offer. An unknown, negative will passes, and an
    // INSUFFICIENT_WILL reply then leads to the same offer.
    const int64_t needed = static_cast<int64_t>(std::max(0, data.willCost)) * count;
    if (data.willCurrent >= 0 && data.willCurrent < needed) {
        offerWillPurchase();
        return;
    }
    // The action may close the dialog before it returns, yet requestStarting is still written
    // afterwards. This reference keeps the object valid until then.
    memory::SafeRef<TreasureRobberyDialog> self(this);
    requestStarting = true;
    const auto rob = actions.rob;
    if (Reply replyTo = beginDataRequest()) {
        {
            std::lock_guard<std::mutex> lock(reply->mutex);
            // Set before the action starts, so that pumpReply cannot treat the answer as an
            // opponent list.
            reply->kind = count;
        }
        rob(data.fragmentId, opponentId, count, std::move(replyTo));
    }
    requestStarting = false;
}

void TreasureRobberyDialog::handleRefresh()
{
    if (!onGameThread("handleRefresh"))
        return;
    if (busy())
        return;
    audio::AudioService::instance().playUiClick();
    if (data.preview) {
        // Preview has no server to ask, so the first opponent moves to the end: 1 2 3 4 5 becomes
        // 2 3 4 5 1.
        if (data.opponents.size() > 1)
            std::rotate(data.opponents.begin(), data.opponents.begin() + 1, data.opponents.end());
        renderData();
        return;
    }
    if (!actions.loadOpponents) {
        toast(localVi[vi::kRobberyPreviewNoRefresh]);
        return;
    }
    // Same protection as in handleRob: the load action may remove the dialog while it runs.
    memory::SafeRef<TreasureRobberyDialog> self(this);
    requestStarting = true;
    const auto load = actions.loadOpponents;
    if (Reply replyTo = beginDataRequest())
        load(data.fragmentId, std::move(replyTo));
    requestStarting = false;
}

// Serves both the local check in handleRob and a refused reply, by handing the shared purchase
// prompt an error with the matching code. If the prompt does not open, a notice is shown instead.
void TreasureRobberyDialog::offerWillPurchase()
{
    if (!onGameThread("offerWillPurchase"))
        return;
    network::ApiError error;
    error.code = "INSUFFICIENT_WILL";
    const std::weak_ptr<char> alive = lifeToken;
    const bool opened = handleInsufficientResource(this, error, [this, alive](const network::CharacterProfile& profile) {
        // The prompt can outlive the dialog, so the token is tested before any member is touched
        // through this.
        if (alive.expired())
            return;
        TreasureRobberyDialog* dialog = this;
        if (dialog->closing || !dialog->isRunning())
            return;
        dialog->data.willCurrent = profile.willCurrent;
        dialog->data.willMax = profile.willMax;
        dialog->renderData();
    });
    if (!opened)
        toast(localVi[vi::kRobberyNotEnoughWill]);
}

// Polled every frame through pumpReply, so the label is rewritten only when a value has changed.
// Values stand still while a reply or result overlay is pending, and without an account in the
// store the ones from data remain.
void TreasureRobberyDialog::syncResourceValues()
{
    if (data.preview || closing || reply || resultOverlay)
        return;
    const store::PlayerDataStore& store = store::PlayerDataStore::instance();
    if (store.accountId() <= 0)
        return;
    const int will = store.will();
    const int maxWill = store.maxWill();
    if (will == data.willCurrent && maxWill == data.willMax)
        return;
    data.willCurrent = will;
    data.willMax = maxWill;
    if (willLabel) {
        willLabel->setString(localization::formatText(localVi[vi::kRobberyWillFormat], will, maxWill));
    }
}

// Call it once the dialog is in the scene. The panel grows from 94 percent of panelScale, not of
// 1, so it settles at the size that buildDialog fitted to the screen.
void TreasureRobberyDialog::present()
{
    if (!onGameThread("present"))
        return;
    if (closing || !panel)
        return;
    enableRobberyCascadeOpacity(panel);
    panel->stopAllActions();
    panel->setScale(panelScale * 0.94f);
    panel->setOpacity(0);
    panel->runAction(cocos2d::Spawn::create(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.24f, panelScale)),
                                            cocos2d::FadeIn::create(0.2f), nullptr));
}

// Closes with a short animation and calls onClosed at its end. Setting closing first makes
// repeated calls return early and turns handlers away, and dropping reply makes a late answer
// harmless.
void TreasureRobberyDialog::dismiss()
{
    if (!onGameThread("dismiss"))
        return;
    if (closing || !panel)
        return;
    closing = true;
    reply.reset();
    unschedule(kPumpKey);
    removeWaitingLayer();
    stopAllActions();
    panel->stopAllActions();
    if (opponentList)
        opponentList->stopAutoScroll();
    updateRequestButtons();
    // Animates what the player is looking at: the ten-robbery summary if there is one, else the
    // battle result, else the panel.
    cocos2d::Node* target = panel;
    if (resultOverlay) {
        if (cocos2d::Node* summary = resultOverlay->getChildByName("robbery-ten-result-panel"))
            target = summary;
        else if (cocos2d::Node* content = resultOverlay->getChildByName("battle-result-content"))
            target = content;
    }
    enableRobberyCascadeOpacity(target);
    target->stopAllActions();
    // The copy captured by the final callback keeps the dialog alive while the animation holds it,
    // and through removeFromParent.
    memory::SafeRef<TreasureRobberyDialog> self(this);
    target->runAction(cocos2d::Sequence::create(
        cocos2d::Spawn::create(cocos2d::EaseBackIn::create(cocos2d::ScaleTo::create(0.18f, target->getScale() * 0.9f)),
                               cocos2d::FadeOut::create(0.18f), nullptr),
        cocos2d::CallFunc::create([self] {
            TreasureRobberyDialog* dialog = self.get();
            dialog->setVisible(false);
            // Taken out before removeFromParent for the same reason as in startBattle: onExit
            // clears the member.
            std::function<void()> closed = std::move(dialog->onClosed);
            dialog->onClosed = nullptr;
            dialog->removeFromParent();
            if (closed)
                closed();
        }),
        nullptr));
}

// Also runs when the dialog leaves the scene without dismiss. Clearing onClosed means that such a
// removal does not report a close, so the paths that do report one move the callback out first.
void TreasureRobberyDialog::onExit()
{
    if (!onGameThread("onExit"))
        return;
    reply.reset();
    removeWaitingLayer();
    onClosed = nullptr;
    Node::onExit();
    closeTenRobResult(false);
    updateRequestButtons();
}

// Sample data that needs no server. The preview flag makes the handlers answer locally and stops
// the store from overwriting the will. Five names serve five opponents, so the loop bound and
// kNames must change together.
TreasureRobberyData TreasureRobberyDialog::previewData(int32_t fragmentId, int32_t treasureId)
{
    static const char* const kNames[] = {"BóngĐêm", "HoàngLong", "MinhNguyệt", "ThiênKiếm", "LãngKhách"};
    static const int32_t kTemplates[] = {11303, 11401, 42218};
    static const TreasureRobberyChance kChances[] = {TreasureRobberyChance::VeryHigh, TreasureRobberyChance::High,
                                                     TreasureRobberyChance::Normal};
    TreasureRobberyData sample;
    sample.fragmentId = fragmentId;
    sample.artifactId = treasureId;
    sample.preview = true;
    for (int32_t i = 0; i < 5; ++i) {
        TreasureRobberyOpponentData opponent;
        opponent.opponentId = i + 1;
        opponent.name = kNames[i];
        opponent.level = 10;
        opponent.chance = kChances[i % 3];
        for (int32_t j = 0; j < 3; ++j) {
            TreasureRobberyPetData pet;
            // Shifts the templates by one per opponent: the first gets entries 0, 1, 2 and the
            // second 1, 2, 0. The chances repeat after three opponents in the same way.
            pet.templateId = kTemplates[(i + j) % 3];
            pet.rankId = j == 1 ? 4 : 5;
            pet.level = 10;
            pet.ascensionLevel = 1;
            pet.starLevel = j + 1;
            pet.titleLevel = 0;
            pet.classId = (i + j) % 4 + 1;
            opponent.pets.push_back(pet);
        }
        sample.opponents.push_back(std::move(opponent));
    }
    return sample;
}

// Fixed sample for the ten-robbery overlay, the same on every call apart from the fragment and the
// cost.
TreasureRobberyResultData previewTenRobResult(int32_t fragmentId, int32_t willCost)
{
    TreasureRobberyResultData summary;
    summary.fragmentId = fragmentId;
    for (int32_t i = 0; i < 10; ++i) {
        TreasureRobberyAttemptResult attempt;
        attempt.experience = 2;
        attempt.coins = 200;
        // A cost is a negative change: 2 gives -2, and a negative cost counts as 0.
        attempt.willChange = -std::max(0, willCost);
        // The second and seventh attempts win the fragment, so the sample shows both outcomes.
        attempt.fragmentObtained = i == 1 || i == 6;
        summary.attempts.push_back(attempt);
    }
    for (int32_t i = 0; i < 5; ++i) {
        network::AdventureBattleReward reward;
        reward.rewardType = "Diamond";
        reward.quantity = 5;
        summary.rewards.push_back(reward);
    }
    return summary;
}

} // namespace qarn::ui
