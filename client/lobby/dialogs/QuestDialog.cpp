// The quest board: its panel, tabs and virtualised list of activity cards, and its open and close.
#include "lobby/dialogs/QuestDialog.h"

#include <algorithm>
#include <cmath>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "assets/CocosThread.h"
#include "base/CCConsole.h"
#include "core/SafeRef.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "renderer/CCTexture2D.h"
#include "ui/GameLabel.h"
#include "ui/NodeFit.h"
#include "ui/RewardInfoPopups.h"
#include "ui/UILayout.h"
#include "ui/UIScrollView.h"
#include "ui/ViewportLayout.h"

namespace qarn::quest {
namespace {

namespace vi = localization::vi;
using threading::CocosThread;

// Serves both as the action button's size on a card and as the width the claimed picture is scaled
// to, so the two match.
constexpr float kButtonSize = 90.1f;

// Scales a tab caption to the tab's width less 16, times the 1.15 the tab itself is drawn at, plus
// a share that adds 2 units to the caption's height. A 100 by 40 caption on a tab 103 wide gets 87
// * 1.15 / 100 + 2 / 40, about 1.05. An empty sprite is left alone, which avoids dividing by zero.
void fitTabCaption(cocos2d::Node* sprite, float tabWidth)
{
    const cocos2d::Size size = sprite->getContentSize();
    if (size.width <= 0.f || size.height <= 0.f)
        return;
    sprite->setScale((tabWidth - 16.f) * 1.15f / size.width + 2.f / size.height);
}

// The texture of a sprite with its full rectangle.
void takeTexture(cocos2d::Sprite* target, cocos2d::Sprite* source)
{
    if (!target || !source || !source->getTexture())
        return;
    cocos2d::Texture2D* texture = source->getTexture();
    target->setTexture(texture);
    // Setting a texture alone keeps the old rectangle, so without this a picture of another size
    // would be cropped and the content size would stay stale.
    target->setTextureRect(cocos2d::Rect(cocos2d::Vec2::ZERO, texture->getContentSize()));
}

// Opacity doesn't cascade by default in cocos2d, so every descendant has to opt in or it would
// stay opaque while the panel fades.
void cascadeOpacity(cocos2d::Node* node)
{
    node->setCascadeOpacityEnabled(true);
    for (cocos2d::Node* child : node->getChildren())
        cascadeOpacity(child);
}

} // namespace

QuestDialog* QuestDialog::create(SpriteLoader spriteLoader)
{
    if (!CocosThread::require("QuestDialog::create"))
        return nullptr;
    auto* dialog = new (std::nothrow) QuestDialog();
    return cocos2d::detail::finishCreate(dialog, dialog && dialog->initDialog(std::move(spriteLoader)));
}

QuestDialog::~QuestDialog() { _reply.reset(); }

// The loader must be stored before buildDialog, which already creates sprites through it. Missing
// pictures don't fail the creation; just a missing panel does.
bool QuestDialog::initDialog(SpriteLoader spriteLoader)
{
    if (!Node::init())
        return false;
    setName(kNodeName);
    _spriteLoader = std::move(spriteLoader);
    buildDialog();
    return _panel != nullptr;
}

cocos2d::Sprite* QuestDialog::createSprite(const std::string& path)
{
    // A supplied loader replaces the texture store completely: when it returns null there is no
    // second try through _textures.
    if (_spriteLoader)
        return _spriteLoader(path);
    std::string error;
    cocos2d::Texture2D* texture = _textures.loadOrGet(path, "main", &error);
    if (!texture) {
        cocos2d::log("Quest preview asset unavailable (%s): %s", path.c_str(), error.c_str());
        return nullptr;
    }
    return cocos2d::Sprite::createWithTexture(texture);
}

const char* QuestDialog::captionAsset(int tab, bool active)
{
    if (tab == 0)
        return active ? "img8005" : "img8006";
    return active ? "img8007" : "img8008";
}

std::string QuestDialog::progressText(const QuestEntry& entry)
{
    return std::to_string(entry.progress) + "/" + std::to_string(entry.target);
}

void QuestDialog::buildDialog()
{
    const ui::ViewportLayout view = ui::currentViewport();
    _backdrop = cocos2d::ui::Layout::create();
    _backdrop->setName("quest-backdrop");
    _backdrop->setContentSize(view.visible.size);
    _backdrop->setPosition(view.visible.origin);
    _backdrop->setBackGroundColorType(cocos2d::ui::Layout::BackGroundColorType::SOLID);
    _backdrop->setBackGroundColor(cocos2d::Color3B::BLACK);
    _backdrop->setBackGroundColorOpacity(150);
    _backdrop->setTouchEnabled(true);
    _backdrop->setSwallowTouches(true);
    addChild(_backdrop, 0);

    // Fits a 1020 by 600 design into the safe area less 24 units, capped at 1.15, then takes 95
    // percent. A 1280 by 720 area gives min(1.15, 1.23, 1.16) * 0.95 = 1.0925; 960 by 540 gives
    // 0.86 * 0.95 = 0.817. The inner max keeps the scale positive on a tiny area.
    const float s = 0.95f *
        std::min({1.15f, std::max(1.f, view.safe.size.width - 24.f) / 1020.f,
                  std::max(1.f, view.safe.size.height - 24.f) / 600.f});
    _panelScale = s;
    _panel = cocos2d::Node::create();
    _panel->setName("quest-panel");
    _panel->setCascadeOpacityEnabled(true);
    _panel->setScale(s);
    // The tabs stick out to the left of the background, so the panel moves right by an amount that
    // grows with its scale: about 40 units at 1.0925.
    _panel->setPosition(view.safeCenter + cocos2d::Vec2(55.f * s - 20.f, -20.f));
    addChild(_panel, 1);

    if (cocos2d::Sprite* background = createSprite(imagePath("img007"))) {
        background->setName("quest-background");
        ui::stretch(background, 870.f, 560.f);
        _panel->addChild(background, 2);
    }

    auto* menu = cocos2d::Menu::create();
    menu->setName("quest-menu");
    menu->setPosition(cocos2d::Vec2::ZERO);
    _panel->addChild(menu, 10);

    for (int i = 0; i < 2; ++i) {
        cocos2d::Sprite* normal = createSprite(imagePath(i == 0 ? "img7908" : "img7909"));
        cocos2d::Sprite* selected = createSprite(imagePath("img7908"));
        // A tab without its pictures is left out together with its caption; switchTab checks both
        // arrays for null.
        if (!normal || !selected)
            continue;
        auto* item = cocos2d::MenuItemSprite::create(normal, selected, [this, i](cocos2d::Ref*) {
            if (_closing || i == static_cast<int>(_tab))
                return;
            audio::AudioService::instance().playUiClick();
            switchTab(static_cast<QuestTab>(i));
        });
        item->setName("quest-tab-" + std::to_string(i));
        const cocos2d::Size size = normal->getContentSize();
        item->setContentSize(size);
        item->setScale(1.15f);
        // The menu item anchors its images at their bottom left corner when it takes them, so
        // centring has to come after the item is created.
        for (cocos2d::Sprite* sprite : {normal, selected}) {
            sprite->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
            sprite->setPosition(cocos2d::Vec2(size.width / 2, size.height / 2));
        }
        // 0.575 is half of the 1.15 scale, so the tab's right edge stays at -417 whatever the
        // picture's width, overlapping the 870 wide background, whose edge is at -435. The second
        // tab is lower by one scaled height plus 9: pictures 60 high give 185 and 107.
        item->setPosition(
            cocos2d::Vec2(-417.f - 0.575f * size.width, 185.f - static_cast<float>(i) * (1.15f * size.height + 9.f)));
        menu->addChild(item);
        _tabItems[i] = item;
        if (cocos2d::Sprite* caption = createSprite(imagePath(captionAsset(i, i == 0)))) {
            caption->setName("quest-tab-caption-" + std::to_string(i));
            fitTabCaption(caption, size.width);
            caption->setPosition(item->getPosition() + cocos2d::Vec2(2.f, -1.f));
            // The caption belongs to the panel, above the menu, and not to the item, so the item's
            // 1.15 scale doesn't reach it and fitTabCaption has to include it.
            _panel->addChild(caption, 11);
            _tabCaptions[i] = caption;
        }
    }

    cocos2d::Sprite* closeNormal = createSprite(imagePath("img1356"));
    cocos2d::Sprite* closeSelected = createSprite(imagePath("img1356"));
    if (closeNormal && closeSelected) {
        ui::stretch(closeNormal, 68.f, 68.f);
        ui::stretch(closeSelected, 68.f, 68.f);
        closeSelected->setColor(cocos2d::Color3B(210, 235, 255));
        auto* close = cocos2d::MenuItemSprite::create(closeNormal, closeSelected, [this](cocos2d::Ref*) { dismiss(); });
        close->setName("quest-close");
        // The item took its size from the unscaled picture; this makes the touch area match the 68
        // units drawn and puts the sprites' centre at 34, 34.
        close->setContentSize(cocos2d::Size(68.f, 68.f));
        for (cocos2d::Sprite* sprite : {closeNormal, closeSelected}) {
            sprite->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
            sprite->setPosition(cocos2d::Vec2(34.f, 34.f));
        }
        close->setPosition(cocos2d::Vec2(432.f, 277.f));
        menu->addChild(close);
    }

    _list = cocos2d::ui::ScrollView::create();
    _list->setName("quest-list");
    _list->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
    _list->setContentSize(cocos2d::Size(kListWidth, kViewportHeight));
    _list->setScale(0.9785f);
    _list->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    _list->setPosition(cocos2d::Vec2(0.f, 7.26749f));
    _list->setClippingEnabled(true);
    _list->setClippingType(cocos2d::ui::Layout::ClippingType::STENCIL);
    _list->setBounceEnabled(true);
    _list->setInertiaScrollEnabled(true);
    _list->setScrollBarEnabled(false);
    _list->setTouchEnabled(true);
    _panel->addChild(_list, 5);

    // Comes last because switchTab returns at once without a list, and it also fills the list,
    // with the empty notice while there are no entries.
    switchTab(kDailyTab);
}

// Setting the same id again changes nothing and keeps the entries. For another id the pending
// reply is dropped before the id changes, so that an answer meant for the former account isn't
// taken for the new one, and the list is emptied.
void QuestDialog::setAccountId(int64_t accountId)
{
    if (!CocosThread::require("QuestDialog::setAccountId") || accountId == _accountId)
        return;
    dropReply();
    _accountId = accountId;
    _entries.clear();
    _businessDate.clear();
    buildList();
}

void QuestDialog::setProfile(const network::CharacterProfile& profile)
{
    if (!CocosThread::require("QuestDialog::setProfile"))
        return;
    _profile = profile;
}

void QuestDialog::setStateCallback(StateCallback callback) { _stateCallback = std::move(callback); }

void QuestDialog::setContinueCallback(ContinueCallback callback) { _continueCallback = std::move(callback); }

// Swaps the pictures of the existing items instead of rebuilding them, so the tabs keep their
// positions and callbacks. It rebuilds the list even when the tab is already current, which
// buildDialog relies on for the first fill; the tap handler filters out repeated taps.
void QuestDialog::switchTab(QuestTab tab)
{
    if (!CocosThread::require("QuestDialog::switchTab") || !_list || (tab != kDailyTab && tab != kOnceTab))
        return;
    _tab = tab;
    for (int i = 0; i < 2; ++i) {
        cocos2d::MenuItemSprite* item = _tabItems[i];
        if (item) {
            auto* image = dynamic_cast<cocos2d::Sprite*>(item->getNormalImage());
            if (image) {
                takeTexture(image, createSprite(imagePath(i == tab ? "img7908" : "img7909")));
                image->setScale(1.f);
                item->setContentSize(image->getContentSize());
                image->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
                image->setPosition(
                    cocos2d::Vec2(image->getContentSize().width / 2, image->getContentSize().height / 2));
            }
        }
        if (cocos2d::Sprite* caption = _tabCaptions[i]) {
            takeTexture(caption, createSprite(imagePath(captionAsset(i, i == tab))));
            // 103 stands in for the tab's width when its item could not be made.
            fitTabCaption(caption, item ? item->getContentSize().width : 103.f);
        }
    }
    buildList();
}

// Rebuilds the rows of the current tab from scratch and scrolls back to the top. _visible holds
// indices into _entries, so any change to the order or number of entries must be followed by this
// call before rows are rendered again.
void QuestDialog::buildList()
{
    if (!_list)
        return;
    _list->stopAutoScroll();
    _list->removeAllChildren();
    _visible.clear();
    // Forces the next render past its offset check, since the cards were just removed and the
    // offset may not have changed.
    _listDirty = true;
    for (size_t i = 0; i < _entries.size(); ++i) {
        // Claimed quests are left out here, but one claimed while its card is shown keeps the
        // card, with the claimed picture, until the list is rebuilt.
        if (_entries[i].kind == static_cast<int>(_tab) && _entries[i].status != kClaimed)
            _visible.push_back(i);
    }
    // Ready quests go first and the stable sort keeps the entries' order within each group: A
    // waiting, B ready, C waiting, D ready becomes B, D, A, C.
    std::stable_sort(_visible.begin(), _visible.end(), [this](size_t a, size_t b) {
        return _entries[a].status == kReady && _entries[b].status != kReady;
    });
    // Never less than the viewport, so a short list still starts at the top edge.
    const float height = std::max(kViewportHeight, static_cast<float>(_visible.size()) * kRowHeight + 10.f);
    _list->setInnerContainerSize(cocos2d::Size(kListWidth, height));
    if (_visible.empty()) {
        if (cocos2d::Label* empty = ui::createGameLabel(localization::localVi[vi::kQuestListEmpty], 20.f)) {
            empty->setName("quest-empty");
            empty->setPosition(cocos2d::Vec2(408.f, 255.f));
            _list->addChild(empty);
        }
    }
    // Must precede the render, which reads the scroll position to choose its rows.
    _list->jumpToTop();
    renderVisibleRows();
}

// Finds a card by its name, so it gives null for a quest whose row is scrolled away or belongs to
// the other tab. Callers treat that as nothing to update.
cocos2d::Node* QuestDialog::card(const std::string& key) const
{
    return _list ? _list->getInnerContainer()->getChildByName("activity-card-" + key) : nullptr;
}

// Keeps cards just for the rows near the viewport: removes those that left the range, then creates
// the missing ones. Moves of less than half a unit since the last render are skipped unless the
// list is dirty.
void QuestDialog::renderVisibleRows()
{
    if (!_list || _visible.empty())
        return;
    const float y = _list->getInnerContainerPosition().y;
    if (!_listDirty && std::fabs(y - _lastRenderedOffset) < 0.5f)
        return;
    _listDirty = false;
    _lastRenderedOffset = y;
    const float H = _list->getInnerContainerSize().height;
    const int n = static_cast<int>(_visible.size());
    // The distance scrolled from the top. The inner container's y is kViewportHeight - H at the
    // top and 0 at the bottom, so with 1000 units to scroll, y = -600 gives 400. Two spare rows on
    // each side are kept ready, and the clamps hold the range within the list when it bounces.
    const float top = H - (kViewportHeight - y);
    const int first = std::max(0, static_cast<int>(std::floor(top / kRowHeight)) - 2);
    const int last = std::min(n - 1, static_cast<int>(std::ceil((top + kViewportHeight) / kRowHeight)) + 2);

    for (int j = 0; j < n; ++j) {
        if (j >= first && j <= last)
            continue;
        if (cocos2d::Node* old = card(_entries[_visible[static_cast<size_t>(j)]].key))
            old->removeFromParent();
    }
    ui::ActivityCardStyle style;
    style.background = imagePath("img8001");
    style.actionCaption = imagePath("img9945");
    style.actionLabel = localization::localVi[vi::kQuestContinue];
    style.actionSize = kButtonSize;
    style.claimedStatus = imagePath("img8009");
    for (int j = first; j <= last; ++j) {
        const QuestEntry& entry = _entries[_visible[static_cast<size_t>(j)]];
        // A card already present is reused as it is; changes in its quest reach it through
        // updateCard, not from here.
        if (card(entry.key))
            continue;
        activity::ActivityCard view;
        // The entry's key travels as the activity id: it comes back in the claim callback for
        // activateQuest and must lead to the name that card() looks up.
        view.activity.activityId = entry.key;
        view.title = entry.name;
        view.progressText = progressText(entry);
        view.description = entry.description;
        view.rewards = entry.rewards;
        view.claimed = entry.status == kClaimed;
        view.claimEnabled = entry.status != kClaimed;
        style.icon = entry.iconPath;
        cocos2d::Node* made = ui::createActivityCard(
            view, kListWidth, 190.f, style, [this](const std::string& path) { return createSprite(path); }, _list,
            [this](const activity::ActivityCard& c) { activateQuest(c.activity.activityId); },
            [this](const activity::ActivityRewardIcon& icon) { showItemInfo(icon); });
        if (!made)
            continue;
        made->setPosition(cocos2d::Vec2(408.f, H - kRowHeight * static_cast<float>(j) - 100.f));
        _list->addChild(made);
        // Only works after addChild, because updateCard finds the node through the list.
        updateCard(entry);
    }
    // New cards start without cascading, so this is repeated after each render or they would not
    // fade with the panel.
    cascadeOpacity(_panel);
}

// Brings a shown card in line with its quest. Waiting with kind 0 and an action shows an active
// continue button; waiting otherwise shows none. Ready shows the claim button, dimmed and inert
// when there are no rewards. Claimed hides the button and shows the claimed picture.
void QuestDialog::updateCard(const QuestEntry& entry)
{
    cocos2d::Node* node = card(entry.key);
    if (!node)
        return;
    const bool waiting = entry.status == kWaiting;
    const bool claimed = entry.status == kClaimed;
    const bool shown = !claimed && (!waiting || (entry.kind == 0 && !entry.action.empty()));
    const bool active = shown && (waiting || !entry.rewards.empty());
    auto* button = dynamic_cast<cocos2d::ui::Layout*>(node->getChildByName("activity-claim-button"));
    if (button) {
        button->setVisible(shown);
        // Touch also depends on _reply and _closing, which the opacity doesn't show, so cards need
        // another update after either changes.
        button->setTouchEnabled(active && !_reply && !_closing);
        if (cocos2d::Node* visual = button->getChildByName("activity-claim-visual"))
            visual->setOpacity(active ? 255 : 135);
        cocos2d::Node* caption = button->getChildByName("activity-action-caption");
        if (caption)
            caption->setVisible(waiting);
        if (auto* label = dynamic_cast<cocos2d::Label*>(button->getChildByName("activity-claim-label"))) {
            label->setString(waiting ? localization::localVi[vi::kQuestContinue]
                                     : localization::localVi[vi::kClaimReward]);
            // The caption picture replaces the text while waiting; a card without that picture
            // falls back to the label.
            label->setVisible(!(waiting && caption));
        }
    }
    if (auto* status = dynamic_cast<cocos2d::Sprite*>(node->getChildByName("activity-claim-status"))) {
        if (claimed) {
            takeTexture(status, createSprite(imagePath("img8009")));
            if (status->getContentSize().width > 0.f)
                status->setScale(kButtonSize / status->getContentSize().width);
        }
        status->setVisible(claimed);
    }
    if (auto* progress = dynamic_cast<cocos2d::Label*>(node->getChildByName("activity-progress-label")))
        progress->setString(progressText(entry));
}

void QuestDialog::updateAllCards()
{
    for (const QuestEntry& entry : _entries)
        updateCard(entry);
}

// Returns the first match or null. The pointer leads into _entries and is valid only until that
// vector changes.
const QuestEntry* QuestDialog::findEntry(const std::string& key) const
{
    for (const QuestEntry& entry : _entries) {
        if (entry.key == key)
            return &entry;
    }
    return nullptr;
}

// Handles the button of a card. A ready quest with rewards sends a claim; a waiting one of kind 0
// stores its action and closes the board, and the action runs after the closing animation. Taps
// during a pending reply or while closing are ignored, so a claim can't be sent twice at once.
void QuestDialog::activateQuest(const std::string& key)
{
    if (!CocosThread::require("QuestDialog::activateQuest") || _closing || _reply)
        return;
    const QuestEntry* entry = findEntry(key);
    if (!entry || entry->status == kClaimed)
        return;
    audio::AudioService::instance().playUiClick();
    if (entry->status == kReady) {
        if (!entry->rewards.empty())
            requestState(true, key);
        return;
    }
    if (entry->kind != 0 || entry->action.empty())
        return;
    // Copied now because the close callback reads them later, when the entry may have changed.
    _pendingAction = entry->action;
    _pendingActionParams = entry->actionParams;
    dismiss();
}

void QuestDialog::showItemInfo(const activity::ActivityRewardIcon& icon)
{
    ui::showRewardInfo(this, icon.templateId, icon.itemType, icon.isPet, icon.rankId, icon.iconPath, icon.name);
}

// Shows the board, on the daily tab, and requests the state. When that tab is already current the
// list isn't rebuilt, so its scroll position stays. onClosed replaces the former callback and runs
// when the closing animation ends.
void QuestDialog::present(ClosedCallback onClosed)
{
    if (!CocosThread::require("QuestDialog::present"))
        return;
    _closedCallback = std::move(onClosed);
    // Must be cleared before the cards are updated, since updateCard keeps buttons untouchable
    // while closing.
    _closing = false;
    _pendingAction.clear();
    _pendingActionParams.clear();
    if (_tab != kDailyTab)
        switchTab(kDailyTab);
    else
        updateAllCards();
    setVisible(true);
    if (_backdrop)
        _backdrop->setTouchEnabled(true);
    if (_list)
        _list->setTouchEnabled(true);
    // Also cancels a closing animation still under way, whose last step would hide the board
    // again.
    _panel->stopAllActions();
    _panel->setScale(_panelScale * 0.94f);
    _panel->setOpacity(0);
    _panel->runAction(cocos2d::Spawn::create(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.24f, _panelScale)),
                                             cocos2d::FadeIn::create(0.2f), nullptr));
    scheduleUpdate();
    requestState(false, "");
}

// Starts the closing animation; hiding and the callbacks follow 0.18 seconds later. _closing stays
// set until the next present, so repeated calls and late taps do nothing.
void QuestDialog::dismiss()
{
    if (!CocosThread::require("QuestDialog::dismiss") || _closing)
        return;
    _closing = true;
    dropReply();
    unscheduleUpdate();
    if (_list) {
        _list->stopAutoScroll();
        _list->setTouchEnabled(false);
    }
    stopAllActions();
    _panel->stopAllActions();
    auto close = [this] {
        // The callbacks may release the dialog; this reference keeps it alive until the lambda
        // ends.
        memory::SafeRef<QuestDialog> keep(this);
        setVisible(false);
        if (_backdrop)
            _backdrop->setTouchEnabled(false);
        // Restores the animated values before the callbacks, so a callback that presents the board
        // again doesn't have its opening state overwritten.
        _panel->setScale(_panelScale);
        _panel->setOpacity(255);
        // Local copies, because a present made inside closed clears the pending action and
        // replaces the stored callback. The action still runs, and always after closed.
        const ClosedCallback closed = _closedCallback;
        const std::string action = _pendingAction;
        const std::string params = _pendingActionParams;
        const ContinueCallback next = _continueCallback;
        if (closed)
            closed();
        if (!action.empty() && next)
            next(action, params);
    };
    _panel->runAction(cocos2d::Sequence::create(
        cocos2d::Spawn::create(cocos2d::EaseBackIn::create(cocos2d::ScaleTo::create(0.18f, _panelScale * 0.9f)),
                               cocos2d::FadeOut::create(0.18f), nullptr),
        cocos2d::CallFunc::create(close), nullptr));
}

} // namespace qarn::quest
