/*
 * Shows where an item can be obtained: its icon, name and description on the left, and on the
 * right a scrolling list of adventure stages, or one duck incubator row for the ids in
 * DuckCardTemplateIds. present() draws the list from _sources, and a reload replaces _sources and
 * draws it again. A tapped row opens a regular stage's dialog as a child, or a boss dialog beside
 * this one once the map detail is in _bossMaps. Server callbacks hold a reference on this dialog
 * and touch its display only while it has a parent. When an opened dialog closes, the profile is
 * taken from the session, and a reported change reloads the list.
 */
#include "ItemSourceDialog.h"

#include <algorithm>
#include <new>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCScene.h"
#include "2d/CCSprite.h"
#include "AdventureDrawing.h"
#include "BossStageDialog.h"
#include "StageChallengeDialog.h"
#include "base/CCDirector.h"
#include "core/ServerCatalogStorage.h"
#include "localization/LocalizedText.h"
#include "network/GameApiClient.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/NodeFit.h"
#include "ui/UiActionScope.h"
#include "ui/UILayout.h"
#include "ui/UIScrollView.h"
#include "ui/ViewportLayout.h"

namespace qarn::adventure {
namespace {

namespace vi = localization::vi;
using localization::localVi;

constexpr StoreOrder kItemSourceOrder = StoreOrder::ShippedFirst;
// Items with these ids get the single incubator row in renderSources(), whatever _sources holds.
constexpr int32_t DuckCardTemplateIds[] = {10000, 20000, 30000, 40000, 50000, 60000, 70000};
// Distance between the centres of neighbouring rows: a row is 78 tall, which leaves a gap of 8.
constexpr float kRowPitch = 86.f;
const cocos2d::Color4B kListTextColour(245, 232, 210, 255);

// Both the map and the stage must be unlocked. The row colours and the check in openStage() share
// this test, so a grey row is also one that refuses to open.
bool rowOpen(const network::AdventureItemSource& source)
{
    return source.isMapUnlocked && source.stage.isUnlocked;
}

// A stage without modes yields false. A mode's own lock is not considered here, just its enabled
// flag and a positive id.
bool hasPlayableMode(const network::AdventureMapStage& stage)
{
    return std::any_of(stage.modes.begin(), stage.modes.end(),
                       [](const network::AdventureStageMode& m) { return m.isEnabled && m.stageModeId > 0; });
}

// The row colour and the tap handler both ask here, so they judge the feature by the same
// arguments; only the level varies.
server::ServerFeatureAccess duckAccess(int32_t level)
{
    return server::ServerCatalogStorage::instance().featureAccess("duck_incubator", level, 11, true, true);
}

} // namespace

bool ItemSourceDialog::isDuckCardTemplateId(int32_t id)
{
    return std::find(std::begin(DuckCardTemplateIds), std::end(DuckCardTemplateIds), id) !=
           std::end(DuckCardTemplateIds);
}

// Returns null when initWithItem() refuses the data. It marks the sources as known, so present()
// draws the given list at once instead of requesting it; a non-empty notice is shown as a toast
// and also replaces the default text of an empty list.
ItemSourceDialog* ItemSourceDialog::create(const network::CharacterProfile& profile, const ui::ItemInfoData& item,
                                           const std::vector<network::AdventureItemSource>& sources,
                                           const std::string& notice, std::function<void()> onClosed)
{
    auto* dialog = new (std::nothrow) ItemSourceDialog();
    if (!dialog || !dialog->initWithItem(profile, item, sources, true, notice, std::move(onClosed))) {
        // Not yet autoreleased at this point, so a failed dialog has to be deleted directly.
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

ItemSourceDialog::~ItemSourceDialog() = default;

// Needs a positive account id, a positive template id and an icon path; otherwise it fails before
// anything is built. The item and sources are copied, so the caller's objects need not outlive the
// call.
bool ItemSourceDialog::initWithItem(const network::CharacterProfile& profile, const ui::ItemInfoData& item,
                                    const std::vector<network::AdventureItemSource>& sources, bool sourcesKnown,
                                    const std::string& notice, std::function<void()> onClosed)
{
    if (!cocos2d::Node::init() || profile.accountId <= 0 || item.templateId <= 0 || item.iconPath.empty())
        return false;
    _profile = profile;
    _item = item;
    _sources = sources;
    _sourcesKnown = sourcesKnown;
    _notice = notice;
    _onClosed = std::move(onClosed);
    buildDialog();
    return _panel != nullptr;
}

cocos2d::Sprite* ItemSourceDialog::createSprite(const std::string& path) const
{
    return adventure::createSprite(path, kItemSourceOrder);
}

// Leaves the button out when no menu item could be made. The node name is fixed, so a second
// button made here would carry the same name as the close button.
void ItemSourceDialog::createImageButton(const std::string& path, float width, const cocos2d::Vec2& position,
                                         std::function<void()> callback)
{
    cocos2d::MenuItemSprite* item = makeImageMenuItem(loadTexture(path, kItemSourceOrder), cocos2d::Color3B(215, 225, 235));
    if (!item)
        return;
    ui::fitWidth(item, width);
    item->setPosition(position);
    item->setName("item-source-close");
    setClickAction(item, std::move(callback));
    addInMenu(item, _panel, 20);
}

// Builds the fixed parts once and leaves the list empty; renderSources() fills it. A missing image
// or label is skipped without stopping the rest.
void ItemSourceDialog::buildDialog()
{
    const ui::ViewportLayout viewport = ui::currentViewport();
    const cocos2d::Rect& visible = viewport.visible;
    const cocos2d::Rect& safe = viewport.safe;
    setName(kNodeName);
    setContentSize(visible.size);
    setPosition(visible.origin);

    _backdrop = createBackdrop(visible.size, cocos2d::Color3B(8, 13, 23), 135);
    addChild(_backdrop, 0);

    // The layout is designed for 1050 by 600 and takes the tighter fit, capped at 1.03. A safe
    // area of 960 by 540 gives 968/1050 = 0.922 and 566/600 = 0.943, so 0.922 is used; 1280 by 720
    // hits the cap. The inner 0.1 keeps the scale positive for a degenerate area.
    _panelScale = std::min({1.03f, std::max(0.1f, safe.size.width + 8) / 1050.f,
                            std::max(0.1f, safe.size.height + 26) / 600.f});
    _panel = cocos2d::Node::create();
    // Without cascading, the fades in present() and dismiss() would not reach the panel's
    // children.
    _panel->setCascadeOpacityEnabled(true);
    // This node already sits at the visible origin, so that origin is subtracted from the safe
    // area's centre.
    _panel->setPosition(safe.getMidX() - visible.origin.x, safe.getMidY() - visible.origin.y - 14);
    _panel->setScale(_panelScale);
    addChild(_panel, 1);

    ui::CollectionSlotData slot;
    // Children are placed relative to the panel's centre. The left frame spans x from -517 to -67
    // and the right one from -51 to 515, so both fit in the 1050 design width.
    slot.templateId = _item.templateId;
    slot.itemType = _item.itemType;
    slot.rankId = _item.rankId;
    slot.iconPath = _item.iconPath;
    ui::addCollectionSlotVisual(_panel, slot, 112, cocos2d::Vec2(-443, 220),
                                [this](const std::string& path) { return createSprite(path); }, 4);

    if (auto* name = ui::createGameLabel(_item.name, 29)) {
        name->setName("item-source-name");
        name->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
        name->setPosition(-380, 225);
        name->setDimensions(320, 64);
        name->setAlignment(cocos2d::TextHAlignment::LEFT, cocos2d::TextVAlignment::CENTER);
        name->setTextColor(cocos2d::Color4B(246, 222, 31, 255));
        name->enableOutline(cocos2d::Color4B(67, 54, 19, 230), 1);
        name->enableBold();
        _panel->addChild(name, 5);
    }
    if (auto* line = createSprite(imagePath("img9503"))) {
        ui::stretch(line, 438, 17);
        line->setPosition(-292, 157);
        _panel->addChild(line, 3);
    }
    if (auto* frame = createSprite(imagePath("img5710"))) {
        ui::stretch(frame, 450, 430);
        frame->setPosition(-292, -66);
        frame->setOpacity(238);
        _panel->addChild(frame, 1);
    }
    if (auto* description = ui::createGameLabel(_item.description, 23)) {
        description->setAnchorPoint(cocos2d::Vec2(0, 1));
        description->setPosition(-494, 122);
        description->setDimensions(404, 366);
        description->setAlignment(cocos2d::TextHAlignment::LEFT, cocos2d::TextVAlignment::TOP);
        description->setTextColor(cocos2d::Color4B(70, 57, 48, 255));
        _panel->addChild(description, 4);
    }
    if (auto* frame = createSprite(imagePath("img8441"))) {
        ui::stretch(frame, 566, 560);
        frame->setPosition(232, -2);
        _panel->addChild(frame, 0);
    }
    if (auto* title = ui::createGameLabel(localVi[vi::kItemSourcesTitle], 27)) {
        title->setPosition(232, 237);
        title->setTextColor(cocos2d::Color4B(255, 239, 204, 255));
        title->enableOutline(cocos2d::Color4B(96, 55, 30, 230), 1);
        _panel->addChild(title, 4);
    }
    createImageButton(imagePath("img1356"), 72, cocos2d::Vec2(508, 277), [this] { dismiss(); });

    _sourceList = cocos2d::ui::ScrollView::create();
    _sourceList->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
    _sourceList->setContentSize(cocos2d::Size(512, kListHeight));
    _sourceList->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE);
    _sourceList->setPosition(cocos2d::Vec2(232, -22));
    _sourceList->setTouchEnabled(true);
    _sourceList->setSwallowTouches(true);
    _sourceList->setBounceEnabled(true);
    _sourceList->setInertiaScrollEnabled(true);
    _sourceList->setClippingEnabled(true);
    _sourceList->setScrollBarEnabled(false);
    _panel->addChild(_sourceList, 3);
}

void ItemSourceDialog::addListText(const std::string& text, float innerHeight)
{
    if (auto* label = ui::createGameLabel(text, 23)) {
        label->setName("item-source-text");
        label->setTextColor(kListTextColour);
        label->setPosition(256, innerHeight / 2);
        _sourceList->getInnerContainer()->addChild(label, 3);
    }
}

// Places row index counted from the top of the inner container. The action is attached even to a
// closed row, since the handlers behind it tell the player why it cannot open.
void ItemSourceDialog::addRow(int index, float innerHeight, const std::string& text, bool open,
                              std::function<void()> action)
{
    auto* row = cocos2d::ui::Layout::create();
    row->setName("item-source-row-" + std::to_string(index));
    row->setContentSize(cocos2d::Size(500, 78));
    row->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE);
    // Cocos y grows upwards, so rows are measured down from the top: 4 of margin plus half of the
    // 78 height. With an inner height of 524, row 0 is centred at 481 and row 5 at 51.
    row->setPosition(cocos2d::Vec2(256, innerHeight - 4 - 39 - kRowPitch * index));
    row->setTouchEnabled(true);
    // The row must let touches through to the scroll view, or a drag that starts on a row would
    // not move the list.
    row->setSwallowTouches(false);
    row->setPropagateTouchEvents(true);
    _sourceList->getInnerContainer()->addChild(row, index + 1);

    const cocos2d::Color3B tint = open ? cocos2d::Color3B(225, 255, 191) : cocos2d::Color3B(178, 178, 178);
    cocos2d::Sprite* background = createSprite(imagePath("img8445"));
    if (background) {
        ui::stretch(background, 500, 78);
        background->setPosition(250, 39);
        background->setColor(tint);
        background->setName("row-background");
        row->addChild(background, 0);
    }
    if (auto* label = ui::createGameLabel(text, 30)) {
        label->setName("row-label");
        label->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
        label->setPosition(40, 39);
        label->setTextColor(open ? cocos2d::Color4B(126, 66, 39, 255) : cocos2d::Color4B(95, 95, 95, 255));
        row->addChild(label, 2);
    }
    // The listener belongs to the row, so the raw row and background pointers live as long as it
    // does. Background may be null when its image is missing.
    row->addTouchEventListener([row, background, tint, action = std::move(action)](
                                   cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
        using Type = cocos2d::ui::Widget::TouchEventType;
        if (type == Type::BEGAN) {
            if (background)
                background->setColor(cocos2d::Color3B::WHITE);
            return;
        }
        // A cancelled touch also restores the tint; otherwise a row would stay white after the
        // list takes over the drag.
        if (type != Type::ENDED && type != Type::CANCELED)
            return;
        if (background)
            background->setColor(tint);
        // A drag scrolls the list; only a touch that stayed within 8 points is a tap.
        if (type == Type::ENDED && row->getTouchBeganPosition().distance(row->getTouchEndPosition()) <= 8.f && action)
            action();
    });
}

// Rebuilds the whole list from the current state. The loading text comes first, then the incubator
// row, then the empty text, then the stages, so _loading must be cleared before calling this with
// new results.
void ItemSourceDialog::renderSources()
{
    if (!_sourceList || !_sourceList->getInnerContainer())
        return;
    _sourceList->getInnerContainer()->removeAllChildren();
    const bool duck = isDuckCardTemplateId(_item.templateId);
    const int n = duck ? 1 : static_cast<int>(_sources.size());
    // Six sources need 86 * 6 + 8 = 524. The inner container is never shorter than the list
    // itself, so a few rows still start at the top.
    const float height = std::max(kListHeight, kRowPitch * n + 8);
    _sourceList->setInnerContainerSize(cocos2d::Size(512, height));
    if (_loading) {
        addListText(localVi[vi::kItemSourcesLoading], height);
        return;
    }
    if (duck) {
        const server::ServerFeatureAccess access = duckAccess(_profile.level);
        addRow(0, height, localVi[vi::kItemSourcesDuckIncubator], access.canOpen(), [this] { openDuckIncubator(); });
        _sourceList->jumpToTop();
        return;
    }
    if (_sources.empty()) {
        addListText(_notice.empty() ? std::string(localVi[vi::kItemSourcesNone]) : _notice, height);
        return;
    }
    for (int i = 0; i < n; ++i) {
        const network::AdventureItemSource& source = _sources[i];
        // An unnamed stage is shown as its map name and order, with the order raised to at least
        // 1: order 0 on a map gives the map name followed by 1.
        const std::string text = !source.stage.stageName.empty()
                                     ? source.stage.stageName
                                     : source.mapName + " " + std::to_string(std::max(1, source.stage.stageOrder));
        // The source is captured by value because a reload replaces _sources while the row may
        // still hold its action.
        addRow(i, height, text, rowOpen(source), [this, source] { openStage(source); });
    }
    _sourceList->jumpToTop();
}

void ItemSourceDialog::toast(const std::string& text, float seconds, float yOffset)
{
    ui::GameNotification::show(this, text, ui::GameNotification::Options(0, seconds, yOffset));
}

// Keeps the present copy when the session has no character.
void ItemSourceDialog::takeSessionProfile()
{
    const network::GameSession& session = network::GameApiClient::instance().session();
    if (session.hasCharacter)
        _profile = session.profile;
}

// Requests the list again, with one request at a time; a call during a running one is dropped. On
// failure the old sources are cleared and the error text becomes both the list text and a toast.
void ItemSourceDialog::loadSources()
{
    if (_loading)
        return;
    _loading = true;
    _notice.clear();
    renderSources();
    // Keeps the dialog alive until the reply, which releases it as its last step. Every path
    // through the callback must reach that release.
    retain();
    network::GameApiClient::instance().getAdventureItemSources(
        _profile.accountId, _item.templateId,
        [this](bool ok, const std::vector<network::AdventureItemSource>& sources, const network::ApiError& error) {
            _loading = false;
            // Without a parent the dialog has been removed meanwhile, so the reply is discarded.
            if (getParent()) {
                _notice.clear();
                if (ok) {
                    _sources = sources;
                    renderSources();
                    if (!sources.empty())
                        prefetchBossMaps();
                } else {
                    const std::string text = error.displayMessage();
                    _notice = text.empty() ? std::string(localVi[vi::kItemSourcesUnavailable]) : text;
                    _sources.clear();
                    renderSources();
                    toast(_notice, 2.5f, -20);
                }
            }
            release();
        });
}

// Fetches the map detail that a boss dialog needs, once per map, so that a later tap can open it
// at once. It also serves a waiting tap: openStage() records the map and calls this, and the reply
// opens the dialog.
void ItemSourceDialog::prefetchBossMaps()
{
    for (const network::AdventureItemSource& source : _sources) {
        const int32_t mapId = source.mapId;
        // Skips maps already stored or on their way. Two boss stages of one map therefore cause a
        // single request.
        if (source.stage.stageType != "boss" || mapId <= 0 || _bossMaps.count(mapId) || _bossMapsLoading.count(mapId))
            continue;
        _bossMapsLoading.insert(mapId);
        retain();
        network::GameApiClient::instance().getAdventureMap(
            _profile.accountId, mapId,
            [this, mapId](bool ok, const network::AdventureMapDetail& detail, const network::ApiError& error) {
                // Erased on failure too, so a later tap can request the map again.
                _bossMapsLoading.erase(mapId);
                if (getParent()) {
                    // Only the map the player tapped opens on arrival. If map 7 is awaited and map
                    // 3 arrives first, map 3 is just stored.
                    const bool waiting = _pendingBossMapId == mapId;
                    // A successful reply with locked or no bosses counts as unavailable and is not
                    // stored. The player hears of it only if waiting for this map.
                    if (!ok || !detail.bossStagesUnlocked || detail.bossStages.empty()) {
                        if (waiting) {
                            _bossOpenPending = false;
                            _pendingBossMapId = 0;
                            const std::string text = ok ? std::string() : error.displayMessage();
                            toast(text.empty() ? std::string(localVi[vi::kMapUnavailable]) : text, 2.6f, 0);
                        }
                    } else {
                        _bossMaps[mapId] = detail;
                        if (waiting) {
                            _bossOpenPending = false;
                            _pendingBossMapId = 0;
                            openBossDialog(mapId, _bossMaps[mapId]);
                        }
                    }
                }
                release();
            });
    }
}

// Checks run from locked to disabled to already busy, so the player gets the most specific
// message, and a tap while another dialog is open does nothing.
void ItemSourceDialog::openStage(const network::AdventureItemSource& source)
{
    if (!rowOpen(source)) {
        toast(localVi[vi::kStageLocked], 2.f, -20);
        return;
    }
    if (!source.stage.isEnabled || !hasPlayableMode(source.stage)) {
        toast(localVi[vi::kMapUnavailable], 2.5f, -20);
        return;
    }
    if (_stageDialog || _bossDialog)
        return;
    const std::string& type = source.stage.stageType;
    if (type == "boss") {
        auto found = _bossMaps.find(source.mapId);
        if (found != _bossMaps.end()) {
            openBossDialog(source.mapId, found->second);
        } else if (!_bossOpenPending) {
            _bossOpenPending = true;
            _pendingBossMapId = source.mapId;
            prefetchBossMaps();
        }
        return;
    }
    if (type != "regular") {
        toast(localVi[vi::kMapUnavailable], 2.6f, 0);
        return;
    }
    StageChallengeDialog* dialog = StageChallengeDialog::create(source.stage, source.mapId, source.mapName, _profile);
    _stageDialog = dialog;
    if (!dialog)
        return;
    addChild(dialog, 100);
    // The field is cleared first so that dismiss() and further taps work again. The profile is
    // taken before the reload, which uses its account id.
    dialog->present([this, dialog](bool changed) {
        if (_stageDialog == dialog)
            _stageDialog = nullptr;
        // Removed once its own close has finished.
        dialog->retain();
        dialog->removeFromParent();
        takeSessionProfile();
        if (changed)
            loadSources();
        runAction(cocos2d::CallFunc::create([dialog] { dialog->release(); }));
    });
}

// Detail may refer to an entry of _bossMaps, which the close handler clears, so it is read before
// present() and not captured.
void ItemSourceDialog::openBossDialog(int mapId, const network::AdventureMapDetail& detail)
{
    if (_bossDialog)
        return;
    if (!detail.bossStagesUnlocked || detail.bossStages.empty()) {
        toast(localVi[vi::kMapUnavailable], 2.6f, 0);
        return;
    }
    BossStageDialog* dialog = BossStageDialog::create(_profile, mapId, detail.mapName, detail.bossStages);
    if (!dialog) {
        toast(localVi[vi::kMapUnavailable], 2.6f, 0);
        return;
    }
    // The parent is checked before _bossDialog is set; a dialog that was never attached would
    // otherwise block taps and dismiss() for good.
    cocos2d::Node* parent = getParent();
    if (!parent)
        return;
    _bossDialog = dialog;
    // Beside this dialog, above it.
    parent->addChild(dialog, std::max(100, getLocalZOrder() + 1));
    dialog->present([this, dialog](bool changed) {
        if (_bossDialog == dialog)
            _bossDialog = nullptr;
        // Removed once its own close has finished.
        dialog->retain();
        dialog->removeFromParent();
        takeSessionProfile();
        if (changed) {
            // The stored details predate the change, so they are dropped; a successful reload that
            // finds sources fetches the boss maps anew.
            _bossMaps.clear();
            loadSources();
        }
        // The extra reference is released by an action, after the dialog's own closing code has
        // returned. Releasing it here could destroy the dialog while that code is still running.
        runAction(cocos2d::CallFunc::create([dialog] { dialog->release(); }));
    });
}

// Explains the first obstacle found: feature unavailable, then level too low, where the server's
// message is preferred over the local text with the unlock level.
void ItemSourceDialog::openDuckIncubator()
{
    const server::ServerFeatureAccess access = duckAccess(_profile.level);
    if (!access.implemented || !access.enabled) {
        toast(localVi[vi::kFeatureInProgress], 2.6f, 0);
        return;
    }
    if (!access.levelReached) {
        toast(!access.message.empty()
                  ? access.message
                  : formatBounded(255, localVi[vi::kItemSourcesDuckIncubatorLevel], access.unlockLevel),
              2.6f, 0);
        return;
    }
    cocos2d::Scene* running = cocos2d::Director::getInstance()->getRunningScene();
    ui::UiActionScope* scope = running ? ui::getUiActionScope(running) : nullptr;
    // The running scene's action scope has to handle the request. This dialog closes only if it
    // does, so an unhandled tap leaves the list open with a toast.
    if (scope && scope->dispatch(kDuckIncubatorAction, this, ""))
        dismiss();
    else
        toast(localVi[vi::kFeatureInProgress], 2.6f, 0);
}

// Starts from 0.9 of the panel scale and zero opacity, then springs to full size. The owner must
// have attached the dialog, since server replies are ignored without a parent.
void ItemSourceDialog::present()
{
    if (!_panel)
        return;
    _dismissing = false;
    setVisible(true);
    _backdrop->setTouchEnabled(true);
    _panel->stopAllActions();
    _panel->setOpacity(0);
    _panel->setScale(_panelScale * 0.9f);
    _panel->runAction(cocos2d::Spawn::create(
        cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.18f, _panelScale)), cocos2d::FadeIn::create(0.14f),
        nullptr));
    if (_sourcesKnown) {
        renderSources();
        prefetchBossMaps();
        if (!_notice.empty())
            toast(_notice, 2.5f, -20);
    } else {
        loadSources();
    }
}

// Refuses while a stage or boss dialog is open, because their close handlers still use this
// object, and while a close is already running.
void ItemSourceDialog::dismiss()
{
    if (_dismissing || _stageDialog || _bossDialog)
        return;
    _dismissing = true;
    if (_backdrop)
        _backdrop->setTouchEnabled(false);
    // Moved out so the owner's callback can be handed over once; the member is reset explicitly
    // because a moved-from function has an unspecified state.
    std::function<void()> onClosed = std::move(_onClosed);
    _onClosed = nullptr;
    _panel->stopAllActions();
    _panel->runAction(cocos2d::Sequence::create(
        cocos2d::Spawn::create(cocos2d::EaseBackIn::create(cocos2d::ScaleTo::create(0.13f, _panelScale * 0.9f)),
                               cocos2d::FadeOut::create(0.11f), nullptr),
        cocos2d::CallFunc::create([this, onClosed] {
            if (onClosed)
                onClosed();
            removeFromParent();
        }),
        nullptr));
}

} // namespace qarn::adventure
