/*
 * Builds one dialog in two forms, the friends list with its action bar and the smaller list of
 * incoming requests, and fills either from a FriendSession or, without one, from sample rows. User
 * actions go through runFriendAction to the session, which applies the reply; renderLive then
 * rebuilds the rows when the session's generation differs from the one last drawn. The friends
 * list hears of replies through the session's single onChanged slot, while the requests list looks
 * for changes on a timer. Leaving the stage drops the life token that delayed callbacks check, and
 * entering again makes a new one.
 */
#include "features/social/FriendsDialog.h"

#include <algorithm>

#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "assets/AssetPaths.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerCustom.h"
#include "core/SafeRef.h"
#include "features/arena/ArenaReportsDialog.h"
#include "features/social/FriendActions.h"
#include "features/social/FriendDialogParts.h"
#include "features/social/FriendLookupDialog.h"
#include "features/social/FriendSession.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "network/GameApiClient.h"
#include "renderer/CCTexture2D.h"
#include "ui/AvatarView.h"
#include "ui/DialogStyle.h"
#include "ui/GameLabel.h"
#include "ui/ItemQuantityDialog.h"
#include "ui/UIButton.h"
#include "ui/UIScale9Sprite.h"
#include "ui/UIScrollView.h"
#include "ui/ViewportLayout.h"

namespace qarn::social {

namespace vi = localization::vi;

namespace {

constexpr const char* kPanelName = "friends-panel";
constexpr const char* kEmptyName = "friends-empty-message";
constexpr const char* kGiftIcon = "/assets/imgs/img90019.bin";
// The cap shown in the count label until renderLive puts in the session's maxFriends.
constexpr int kPreviewCap = 30;

// rowHeight is the height of a row itself and step the distance from one row to the next, so the
// gap between rows is their difference.
struct Geometry {
    cocos2d::Size list;
    cocos2d::Vec2 listOrigin;
    float rowHeight;
    float step;
};

// The friends list starts 117 up from the panel's bottom, which leaves room for the action bar
// centred at height 52; the requests panel has no bar and starts at 28.
Geometry geometryOf(bool requests)
{
    if (requests)
        return {cocos2d::Size(680, 502), cocos2d::Vec2(30, 28), friend_item::kCompactHeight, 100};
    return {cocos2d::Size(936, 503), cocos2d::Vec2(32, 117), friend_item::kFullHeight, 124};
}

std::string countText(int shown, int cap)
{
    return localization::formatText(localization::localVi[vi::kFriendCountFormat], shown, cap);
}

// Stretches a frame's middle and keeps its borders. For list art of 100 by 200 the centre is 52 by
// 74, leaving 24 at each side, 94 at one end and 32 at the other; other art keeps 14 all round.
// Returns null when the art is missing, and the caller then draws no background.
cocos2d::Node* ninePatch(cocos2d::Sprite* art, bool list, const cocos2d::Size& size)
{
    if (!art)
        return nullptr;
    const cocos2d::Size a = art->getContentSize();
    const cocos2d::Rect centre =
        list ? cocos2d::Rect(24, 94, a.width - 48, a.height - 126) : cocos2d::Rect(14, 14, a.width - 28, a.height - 28);
    auto* patch = cocos2d::ui::Scale9Sprite::createWithSpriteFrame(art->getSpriteFrame(), centre);
    if (!patch)
        return nullptr;
    patch->setContentSize(size);
    patch->setPosition(cocos2d::Vec2(size.width / 2, size.height / 2));
    return patch;
}

} // namespace

// The token exists from construction because setupUi installs the session callback before the
// dialog first enters the stage.
FriendsDialog::FriendsDialog()
    : _lifeToken(std::make_shared<int>(0))
{
}

FriendsDialog* FriendsDialog::create(FriendTextureLoader textureLoader, bool requestsMode,
                                     std::shared_ptr<FriendSession> session)
{
    return setUp(new (std::nothrow) FriendsDialog(), std::move(textureLoader), requestsMode, std::move(session));
}

// The mode, loader and session must be in place before setupUi, which reads all three. A session
// that was passed in is shared with its giver; otherwise one is created only when a character
// exists. With neither, the dialog stays on sample rows and sends nothing.
FriendsDialog* FriendsDialog::setUp(FriendsDialog* dialog, FriendTextureLoader textureLoader, bool requestsMode,
                                    std::shared_ptr<FriendSession> session)
{
    if (!dialog || !dialog->BaseDialog::init()) {
        // Not yet autoreleased at this point, so it has to be deleted by hand; deleting null does
        // nothing.
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    dialog->_textureLoader = std::move(textureLoader);
    dialog->_requestsMode = requestsMode;
    dialog->_friendSession = std::move(session);
    if (!dialog->_friendSession && network::GameApiClient::instance().session().hasCharacter)
        dialog->_friendSession = FriendSession::create();
    dialog->setName(requestsMode ? kRequestsName : kListName);
    dialog->setupUi();
    return dialog;
}

FriendsDialog* FriendsDialog::createRequests(FriendTextureLoader textureLoader, std::shared_ptr<FriendSession> session)
{
    return create(std::move(textureLoader), true, std::move(session));
}

cocos2d::Sprite* FriendsDialog::image(const std::string& logicalPath)
{
    return parts::spriteOf(
        _textureLoader, [this](const std::string& path) { return loadTextureSafe(path, "main", nullptr); },
        logicalPath);
}

cocos2d::Sprite* FriendsDialog::art(const std::string& name) { return image("/assets/imgs/" + name + ".bin"); }

// Fits the art inside the given size without distorting it: art of 880 by 56 in a box of 440 by 56
// gets the smaller ratio, 0.5. Missing art is simply left out.
void FriendsDialog::picture(cocos2d::Node* parent, const std::string& name, const cocos2d::Vec2& position,
                            const cocos2d::Size& size)
{
    cocos2d::Sprite* sprite = art(name);
    if (!sprite)
        return;
    const cocos2d::Size a = sprite->getContentSize();
    if (a.width > 0 && a.height > 0)
        sprite->setScale(std::min(size.width / a.width, size.height / a.height));
    sprite->setPosition(position);
    parent->addChild(sprite, 3);
}

cocos2d::ui::Button* FriendsDialog::button(cocos2d::Node* parent, const std::string& name,
                                           const cocos2d::Vec2& position, const cocos2d::Size& size,
                                           std::function<void()> action)
{
    return parts::addImageButton(parent, art(name), position, size, std::move(action));
}

// Builds the panel from back to front and connects the session last, because wireLive may draw at
// once and needs the list view to exist.
void FriendsDialog::setupUi()
{
    const Geometry geometry = geometryOf(_requestsMode);
    const ui::ViewportLayout viewport = ui::currentViewport();
    const cocos2d::Size panelSize = _requestsMode ? ui::socialDialogSize() : cocos2d::Size(1000, 650);
    // The friends panel shrinks to fit but never grows past 1. In a safe area of 1280 by 720 the
    // width allows 1244 / 1032 and the height 684 / 694, so the scale is about 0.986.
    const float scale = _requestsMode ? ui::socialDialogScale(viewport)
                                      : std::min({1.0f, (viewport.safe.size.width - 36) / (1000 + 32),
                                                  (viewport.safe.size.height - 36) / (650 + 44)});

    _panel = cocos2d::Node::create();
    _panel->setName(kPanelName);
    _panel->setContentSize(panelSize);
    _panel->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    // The safe centre is turned into a position measured from the visible area's origin.
    _panel->setPosition(viewport.safeCenter - viewport.visible.origin);
    _panel->setScale(scale);
    _content->addChild(_panel);

    if (cocos2d::Node* background = ninePatch(art(_requestsMode ? "img007" : "img6301"), !_requestsMode, panelSize))
        _panel->addChild(background, 0);
    picture(_panel, _requestsMode ? "img7215" : "img7213", {panelSize.width / 2, panelSize.height + 1}, {440, 56});
    cocos2d::ui::Button* close =
        button(_panel, "img1356", {panelSize.width - 13, panelSize.height - 8}, {70, 70}, [this] { dismiss(nullptr); });
    close->setName("friends-close");

    _listView = parts::addList(_panel, "friends-list", geometry.listOrigin.x, geometry.listOrigin.y,
                               geometry.list.width, geometry.list.height);
    // With a session the list starts out empty and waits for renderLive, so no sample row is ever
    // mixed with real ones.
    if (!_friendSession)
        placePreviewRows();
    else
        _listView->setInnerContainerSize(cocos2d::Size(geometry.list.width, 12));
    _listView->jumpToTop();

    if (!_requestsMode) {
        // The 8 matches the number of sample rows; a live list starts from 0.
        _countLabel = ui::createGameLabel(countText(_friendSession ? 0 : 8, kPreviewCap), 24);
        if (_countLabel) {
            _countLabel->setName("friends-count");
            _countLabel->setAlignment(cocos2d::TextHAlignment::CENTER);
            _countLabel->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
            _countLabel->setTextColor(cocos2d::Color4B(123, 91, 48, 255));
            _countLabel->setLineSpacing(3);
            _countLabel->setPosition(cocos2d::Vec2(120, 52));
            const float width = _countLabel->getContentSize().width;
            // Text wider than 184 is scaled down to that width, so 230 becomes 0.8.
            if (width > 184)
                _countLabel->setScale(184 / width);
            _panel->addChild(_countLabel, 3);
        }
        buildActionBar(_panel);
    }
    parts::closeOnBackKey(this, [this] { dismiss(nullptr); });
    if (_friendSession)
        wireLive();
}

void FriendsDialog::buildActionBar(cocos2d::Node* panel)
{
    // a and b give the point of the caption art, in its own pixels from the top left, that is to
    // sit at the button's anchor position.
    struct Entry {
        float x;
        const char* caption;
        float a, b;
        std::function<void()> action;
    };
    // The order matters: the index becomes part of each button's name, and the first entry gets
    // different button art.
    const Entry entries[] = {
        {292, "img90035", 57, 17,
         [this] {
             // The lookup is added as a child under this name, so a second tap while it is open
             // does nothing. The other openers use the same check with their own names.
             if (getChildByName(FriendLookupDialog::kBlockedName))
                 return;
             if (FriendLookupDialog* lookup = FriendLookupDialog::create(true, _textureLoader, _friendSession))
                 lookup->show(this, 200);
         }},
        {444, "img9925", 57, 18,
         [this] {
             if (getChildByName(arena::ArenaReportsDialog::kNodeName))
                 return;
             // A live dialog leaves the reports to FriendActions; the six alternating entries
             // below serve only the sample form.
             if (_friendSession) {
                 FriendActions::reports(this, _friendSession);
                 return;
             }
             std::vector<arena::ArenaReportViewData> preview;
             for (int i = 0; i < 6; ++i) {
                 const bool even = i % 2 == 0;
                 preview.emplace_back(even, parts::sampleNames()[even ? 0 : 1] + (even ? " (Lv.26)" : " (Lv.19)"),
                                      ui::AvatarView::defaultPath(even, ui::AvatarStyle::Standard));
             }
             if (auto* reports = arena::ArenaReportsDialog::create(preview))
                 reports->show(this, 200);
         }},
        {596, "img9968", 55.5f, 18,
         [this] {
             if (getChildByName(FriendLookupDialog::kSearchName))
                 return;
             if (FriendLookupDialog* lookup = FriendLookupDialog::create(false, _textureLoader, _friendSession))
                 lookup->show(this, 200);
         }},
        {748, "img9969", 56, 18, [this] { openRequests(); }},
        {900, "img9982", 56.5f, 18,
         [this] {
             // Target 0 because this action names no single friend.
             if (_friendSession)
                 runFriendAction("claim-all", 0);
             else
                 placeholder();
         }},
    };
    int index = 0;
    for (const Entry& entry : entries) {
        cocos2d::ui::Button* bar =
            button(panel, index == 0 ? "img7330" : "img7328", {entry.x, 52}, {144, 65}, entry.action);
        bar->setName("friends-action-" + std::to_string(index));
        if (cocos2d::Sprite* caption = art(entry.caption)) {
            const cocos2d::Size c = caption->getContentSize();
            caption->setName("friends-action-caption");
            caption->setScale(1.1f);
            // Turns the pixel point into an anchor point, flipping the vertical axis because
            // anchors count from the bottom. A caption of 114 by 36 with the point 57, 18 gives
            // 0.5, 0.5. Art without a size keeps its default anchor and avoids a division by zero.
            if (c.width > 0 && c.height > 0)
                caption->setAnchorPoint(cocos2d::Vec2(entry.a / c.width, 1 - entry.b / c.height));
            caption->setPosition(cocos2d::Vec2(72, 34.5f));
            bar->addChild(caption, 3);
        }
        ++index;
    }
}

// The session has one onChanged slot and the friends list owns it. A requests dialog sharing the
// session must not take it, or the list beneath would stop updating, so it draws the current state
// here and polls afterwards.
void FriendsDialog::wireLive()
{
    if (_requestsMode) {
        renderLive();
    } else {
        installOnChanged();
        // The listener is bound to this node and is removed with it. An event that arrives during
        // a request is dropped, since run would send nothing anyway.
        auto* changed = cocos2d::EventListenerCustom::create("friends-changed", [this](cocos2d::EventCustom*) {
            if (_friendSession && !_friendSession->busy && isRunning())
                runState();
        });
        _eventDispatcher->addEventListenerWithSceneGraphPriority(changed, this);
    }
    scheduleLive();
}

// Starts the opening read and the repeating timer for the current mode. onEnter calls it again
// when the repeating timer is gone, so both must be set up here together.
void FriendsDialog::scheduleLive()
{
    if (_requestsMode) {
        // A delay of zero puts the read on the first tick after the dialog is running; run needs a
        // running host to show its loading mark and outcome.
        scheduleOnce(
            [this](float) {
                if (!_friendSession->busy)
                    runState();
            },
            0, "friends-request-state");
        // This timer sends nothing. It only draws what the session already holds, and renderLive
        // returns early when the generation is unchanged, so frequent ticks cost little.
        schedule(
            [this](float) {
                if (!_friendSession->busy)
                    renderLive();
            },
            kRequestPollSeconds, kRequestPollKey);
        return;
    }
    scheduleOnce([this](float) { runState(); }, 0, "friends-initial-state");
    schedule(
        [this](float) {
            if (_friendSession->busy)
                return;
            // While one of these children is open the periodic read waits for a later tick, so
            // this timer does not replace the lists underneath it.
            for (const char* open :
                 {kRequestsName, FriendLookupDialog::kBlockedName, FriendLookupDialog::kSearchName, kGiftName}) {
                if (getChildByName(open))
                    return;
            }
            runState();
        },
        kStateRefreshSeconds, kStateRefreshKey);
}

void FriendsDialog::installOnChanged()
{
    // The session may outlive the dialog: the token, gone with the dialog, guards the pointer (a
    // retaining handle here would make a cycle through the session the dialog holds).
    std::weak_ptr<int> token = _lifeToken;
    // Assigning replaces any callback set before, so the latest friends list to install itself is
    // the one told of replies.
    _friendSession->onChanged = [this, token] {
        if (alive(token))
            renderLive();
    };
}

// onExit drops the token and the callback, so a dialog that comes back needs both again. The token
// has to be made first, because installOnChanged captures it.
void FriendsDialog::onEnter()
{
    BaseDialog::onEnter();
    if (!_lifeToken)
        _lifeToken = std::make_shared<int>(0);
    if (!_requestsMode && _friendSession)
        installOnChanged();
    // A dialog moved from one parent to another (the lobby adds it, then shows it) lost its timers
    // in the move's clean-up; they start again, with the opening read.
    if (_friendSession && !isScheduled(_requestsMode ? kRequestPollKey : kStateRefreshKey))
        scheduleLive();
}

// Callbacks that captured the old token stay dead even if the dialog enters again, because onEnter
// makes a different one. The session may live on elsewhere, so the friends list also takes its
// callback out; a requests dialog leaves the slot alone, as it belongs to the list.
void FriendsDialog::onExit()
{
    _lifeToken.reset();
    if (!_requestsMode && _friendSession)
        _friendSession->onChanged = nullptr;
    BaseDialog::onExit();
}

bool FriendsDialog::alive(const std::weak_ptr<int>& token) const { return !token.expired() && isRunning(); }

void FriendsDialog::runState() { runFriendAction("state", 0); }

// The dialog passes itself as host, so the loading mark and toasts appear on it. No done callback
// is needed, since new state is drawn through onChanged or the polling timer. Without a session
// the call does nothing.
void FriendsDialog::runFriendAction(const std::string& action, int64_t target, int32_t templateId, int32_t quantity)
{
    if (_friendSession)
        _friendSession->run(this, action, target, std::string(), templateId, quantity, nullptr);
}

void FriendsDialog::placeholder() { parts::toast(this, localization::localVi[vi::kFeatureInProgress]); }

// The child gets the same session, so accepting a request there also updates the friends list here
// through onChanged.
void FriendsDialog::openRequests()
{
    if (getChildByName(kRequestsName))
        return;
    if (FriendsDialog* requests = createRequests(_textureLoader, _friendSession))
        requests->show(this, 200);
}

// Each action holds its own copy of the row, because the caller's copy is gone after the loop and
// the session's lists are refilled by the next reply.
FriendItemActions FriendsDialog::rowActions(const FriendItemData& row)
{
    FriendItemActions actions;
    // Rows are children of the dialog: a retaining handle would keep the dialog alive through them.
    FriendsDialog* self = this;
    // For a request, left rejects and right accepts; for a friend, left gives a flower and right a
    // will.
    if (_requestsMode) {
        actions.leftAction = [self, row] { self->runFriendAction("reject", row.id); };
        actions.rightAction = [self, row] { self->runFriendAction("accept", row.id); };
        actions.openAction = [self, row] { FriendActions::inspect(self, row.id); };
        return actions;
    }
    actions.leftAction = [self, row] { self->gift(row, true); };
    actions.rightAction = [self, row] { self->gift(row, false); };
    actions.claimAction = [self, row] { self->runFriendAction("claim", row.id); };
    actions.openAction = [self, row] {
        FriendActions::menu(
            self, row, self->_friendSession, [self](const std::string& path) { return self->image(path); },
            [self, row](bool block) { self->confirmFriendAction(row, block); }, false);
    };
    return actions;
}

// Rebuilds every row from the session while keeping the reader's place. The scroll offset must be
// read before the rows are removed and the container resized, since it is measured against the old
// height.
void FriendsDialog::renderLive()
{
    if (!_friendSession || !_listView)
        return;
    const int64_t generation = static_cast<int64_t>(_friendSession->generation);
    // Replies that failed also lead here through onChanged; their generation has not moved, so the
    // rows already drawn stay.
    if (_renderedGeneration == generation)
        return;
    const bool first = _renderedGeneration < 0;
    cocos2d::Node* inner = _listView->getInnerContainer();
    const float viewHeight = _listView->getContentSize().height;
    // The distance scrolled down from the top. With a view of 503 and ten friends the content is
    // 1248 high, its top position is -745, and a container at -545 gives 200.
    const float savedFromTop = inner->getPositionY() - (viewHeight - inner->getContentSize().height);
    _renderedGeneration = generation;
    const std::vector<FriendItemData>& rows = _requestsMode ? _friendSession->requests : _friendSession->friends;
    _listView->removeAllChildren();

    const Geometry geometry = geometryOf(_requestsMode);
    // Never lower than the view, so a short list still starts at the top: two friends need only
    // 256 and get the full 503.
    const float height = std::max(viewHeight, rows.size() * geometry.step + 8);
    _listView->setInnerContainerSize(cocos2d::Size(_listView->getContentSize().width, height));
    const FriendImageLoader loader = [this](const std::string& path) { return image(path); };
    for (size_t n = 0; n < rows.size(); ++n) {
        // Compact is a matter of this view, so it is set on a copy and the session's row stays as
        // it was.
        FriendItemData copy = rows[n];
        copy.compact = _requestsMode;
        cocos2d::ui::Layout* row = createFriendItem(copy, loader, rowActions(copy));
        // Positions count from the bottom, so row 0 sits 8 below the top edge and each later row
        // one step lower.
        row->setPosition(cocos2d::Vec2(0, height - 8 - geometry.rowHeight - n * geometry.step));
        _listView->addChild(row);
    }
    if (rows.empty()) {
        const char* text = localization::localVi[_requestsMode ? vi::kFriendNoRequests : vi::kFriendNoFriends];
        // The message is a child of the list like the rows, so the next render clears it with
        // them.
        if (cocos2d::Label* empty = ui::createGameLabel(text, 24)) {
            empty->setName(kEmptyName);
            empty->setTextColor(cocos2d::Color4B(255, 238, 196, 255));
            empty->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
            empty->setPosition(cocos2d::Vec2(_listView->getContentSize().width / 2, height / 2));
            _listView->addChild(empty);
        }
    }
    if (first) {
        _listView->jumpToTop();
    } else {
        // Puts the same distance from the top back. If ten friends became nine, the content is
        // 1124 high and bottom is -621, so 200 down gives -421. With four friends, bottom is -1
        // and the sum 199 is cut to 0, the lowest the content can be scrolled.
        const float bottom = viewHeight - height;
        inner->setPositionY(std::max(bottom, std::min(0.0f, bottom + savedFromTop)));
    }
    // Only the friends list creates this label; the cap now comes from the last applied reply.
    if (_countLabel)
        _countLabel->setString(countText(static_cast<int>(rows.size()), _friendSession->maxFriends));
}

// Draws eight sample rows with the same placement as renderLive. Levels run from 12 to 61 in steps
// of 7, and rows 0, 3 and 6 are online. The loop reads index 0 to 7, so the tables it uses need at
// least eight entries.
void FriendsDialog::placePreviewRows()
{
    static const int kPower[8] = {355883, 588510, 193563, 235609, 448150, 219600, 365100, 501632};
    const Geometry geometry = geometryOf(_requestsMode);
    const float height = 8 * geometry.step + 12;
    _listView->setInnerContainerSize(cocos2d::Size(_listView->getContentSize().width, height));
    const FriendImageLoader loader = [this](const std::string& path) { return image(path); };
    for (int n = 0; n < 8; ++n) {
        FriendItemData row;
        row.name = parts::sampleNames()[n];
        row.avatarPetId = parts::kSamplePets[n];
        row.avatarPath = ui::AvatarView::defaultPath(n == 0, ui::AvatarStyle::Standard);
        row.level = 12 + 7 * n;
        row.online = n % 3 == 0;
        row.statusText = row.online ? std::string(localization::localVi[vi::kFriendOnline])
                                    : localization::formatText(localization::localVi[vi::kFriendDaysAgoFormat], 15);
        row.powerText = localization::formatText(localization::localVi[vi::kFriendPowerFormat], kPower[n]);
        row.intimacyText = localization::formatText(localization::localVi[vi::kFriendIntimacyFormat], 0);
        row.compact = _requestsMode;
        // Only the two side buttons answer, with a notice; claim and open stay unset because a
        // sample row has no player behind it.
        FriendItemActions actions;
        actions.leftAction = [this] { placeholder(); };
        actions.rightAction = [this] { placeholder(); };
        cocos2d::ui::Layout* item = createFriendItem(row, loader, actions);
        item->setName("friend-row-" + std::to_string(n));
        item->setPosition(cocos2d::Vec2(0, height - 8 - geometry.rowHeight - n * geometry.step));
        _listView->addChild(item);
    }
}

// Opens one gift dialog at a time. A will already sent to this friend stops the call before
// anything opens. The counts are taken now, so a reply arriving while the dialog is open does not
// change what it offers.
void FriendsDialog::gift(const FriendItemData& row, bool flower)
{
    if (!_friendSession || getChildByName(kGiftName) || (!flower && row.sentWill))
        return;
    ui::QuantityDialogParams params;
    params.confirmText = localization::localVi[vi::kFriendGiftConfirm];
    params.confirmIcon = kGiftIcon;
    // Sub-dialogs are children: the token, released on exit and with the dialog, guards the pointer.
    std::weak_ptr<int> token = _lifeToken;
    FriendsDialog* self = this;
    const int64_t target = row.id;
    if (flower) {
        const int32_t owned = _friendSession->ownedOf(FriendSession::kFlowerTemplate);
        params.mode = static_cast<int32_t>(ui::QuantityDialogMode::Quantity);
        params.itemTemplateId = FriendSession::kFlowerTemplate;
        params.itemName = localization::localVi[vi::kFriendFlowerTitle];
        params.ownedQuantity = owned;
        // The amount is limited to what is owned, and with none owned the dialog still opens but
        // cannot be confirmed.
        params.maxQuantity = owned;
        params.message = localization::localVi[vi::kFriendFlowerNote];
        params.confirmEnabled = owned > 0;
        params.onConfirm = [self, token, target](int32_t quantity) {
            if (self->alive(token))
                self->runFriendAction("gift", target, FriendSession::kFlowerTemplate, quantity);
        };
    } else {
        // A copy, since the choice check below runs later and must not depend on the session's
        // map, which each applied reply clears.
        const std::map<int32_t, int32_t> owned = _friendSession->owned;
        // Either size is enough to enable confirming. With no large and three small the total is
        // 3, and canConfirmChoice then accepts only the small one.
        const int32_t total = _friendSession->ownedOf(FriendSession::kWillTemplate) +
            _friendSession->ownedOf(FriendSession::kSmallWillTemplate);
        params.mode = static_cast<int32_t>(ui::QuantityDialogMode::RewardChoice);
        params.ownedQuantity = total;
        params.maxQuantity = 1;
        params.message = localization::localVi[vi::kFriendWillNote];
        params.hint = params.message;
        params.confirmEnabled = total > 0;
        const std::pair<int32_t, std::size_t> choices[] = {{FriendSession::kWillTemplate, vi::kFriendWillLarge},
                                                           {FriendSession::kSmallWillTemplate, vi::kFriendWillSmall}};
        for (const auto& [templateId, text] : choices) {
            network::ItemUseChoice choice;
            choice.templateId = templateId;
            choice.name = localization::localVi[text];
            choice.quantity = 1;
            choice.itemType = 2;
            choice.iconPath = assets::iconAssetPath(templateId);
            params.choices.push_back(choice);
        }
        params.canConfirmChoice = [owned](int32_t templateId) {
            auto it = owned.find(templateId);
            return it != owned.end() && it->second > 0;
        };
        // The dialog's quantity is ignored, because exactly one will goes out per gift.
        params.onConfirmChoice = [self, token, target](int32_t, int32_t templateId) {
            if (self->alive(token))
                self->runFriendAction("gift", target, templateId, 1);
        };
    }
    ui::ItemQuantityDialog* dialog = ui::ItemQuantityDialog::create(params, _textureLoader, nullptr, nullptr);
    if (!dialog)
        return;
    // The name is what the check at the top of this method and the refresh timer look for, so it
    // must be set for either to notice the open dialog.
    dialog->setName(kGiftName);
    addChild(dialog, 400);
    dialog->present();
}

// Asks before blocking or removing. The same flag picks the question and the action sent, so the
// two always match.
void FriendsDialog::confirmFriendAction(const FriendItemData& row, bool block)
{
    ui::QuantityDialogParams params;
    params.mode = static_cast<int32_t>(ui::QuantityDialogMode::Confirm);
    params.itemName = row.name;
    params.message = localization::localVi[block ? vi::kFriendBlockAsk : vi::kFriendRemoveAsk];
    params.confirmIcon = kGiftIcon;
    // Sub-dialogs are children: the token, released on exit and with the dialog, guards the pointer.
    std::weak_ptr<int> token = _lifeToken;
    FriendsDialog* self = this;
    // Only the id is kept for the later action, so the row may be rebuilt or vanish while the
    // question is open.
    const int64_t target = row.id;
    params.onConfirm = [self, token, target, block](int32_t) {
        if (self->alive(token) && self->_friendSession)
            self->runFriendAction(block ? "block" : "remove", target);
    };
    ui::ItemQuantityDialog* dialog = ui::ItemQuantityDialog::create(params, _textureLoader, nullptr, nullptr);
    if (!dialog)
        return;
    addChild(dialog, 500);
    dialog->present();
}

} // namespace qarn::social
