/*
 * Builds the chat window once and keeps it showing its own copy of the shared chat history. Lines
 * flow one way: refreshHistory copies a snapshot when the history's revision moves,
 * rebuildMessages turns that copy into rows, and the previews read the same copy. While the window
 * is hidden, _rowsDirty puts the row work off until present. Typed text leaves through
 * submitMessage and the send callback and is not added to the copy, so a sent line shows only once
 * the history holds it and refreshHistory has run. present and dismiss animate one root node and
 * share _dismissing and _baseScale.
 */
#include "features/social/ChatDialog.h"

#include <algorithm>
#include <cmath>

#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "2d/CCSpriteFrame.h"
#include "base/CCDirector.h"
#include "base/CCScheduler.h"
#include "core/SafeRef.h"
#include "core/audio/AudioService.h"
#include "features/social/FriendActions.h"
#include "features/social/FriendInviteFlow.h"
#include "features/social/FriendSession.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "network/ChatHistory.h"
#include "renderer/CCTexture2D.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/ContextActionMenu.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/ItemQuantityDialog.h"
#include "ui/NodeFit.h"
#include "ui/TextFormat.h"
#include "ui/UILayout.h"
#include "ui/UIScale9Sprite.h"
#include "ui/UIScrollView.h"
#include "ui/UITextField.h"
#include "ui/UiClock.h"
#include "ui/ViewportLayout.h"

namespace qarn::chat {

namespace vi = localization::vi;

namespace {


// Base colour of a system line's label, and also handed to colorAnnouncement, so both must work
// from the same value.
const cocos2d::Color3B kSystemText(205, 72, 42);
// Applies only to buttons that have no pressed texture of their own; makeMenuItem ignores it when
// one is given.
const cocos2d::Color3B kPressedTint(225, 238, 248);

// Strips ASCII white space from both ends and keeps it inside: "  hi all \n" becomes "hi all".
// Text made only of white space comes back empty, which submitMessage takes as nothing to send.
std::string trimCopy(const std::string& text)
{
    const char* space = " \t\n\v\f\r";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string::npos)
        return {};
    // Once a first visible character is found, a last one must exist too, so find_last_not_of
    // cannot return npos here.
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

cocos2d::Menu* addMenu(cocos2d::Node* parent, int z)
{
    // A cocos2d Menu starts out centred on the window. Moving it to zero lets its items use the
    // parent's own coordinates.
    auto* menu = cocos2d::Menu::create();
    menu->setPosition(cocos2d::Vec2::ZERO);
    parent->addChild(menu, z);
    return menu;
}

std::string text(int index) { return localization::localVi[index]; }

} // namespace

ChatDialog::ChatDialog() = default;

ChatDialog::~ChatDialog() = default;

ChatDialog* ChatDialog::create(const network::CharacterProfile& profile, std::function<void()> onClosed)
{
    auto* dialog = new (std::nothrow) ChatDialog();
    if (dialog && dialog->initWithProfile(profile, std::move(onClosed))) {
        dialog->autorelease();
        return dialog;
    }
    // Reached when the allocation or the init failed; deleting a null pointer does nothing, so
    // both cases share this path.
    delete dialog;
    return nullptr;
}

bool ChatDialog::initWithProfile(const network::CharacterProfile& profile, std::function<void()> onClosed)
{
    if (!Node::init())
        return false;
    _profile = profile;
    _onClosed = std::move(onClosed);
    // Runs before the scroll view exists, so its rebuildMessages returns at once. The rows are
    // built from this copy at the end of buildDialog.
    refreshHistory();
    buildDialog();
    return true;
}

// Makes a nine-slice sprite from the whole texture and stretches it to `size`. Returns null when
// the texture is missing or has no area, so callers must check and go without the plate.
cocos2d::ui::Scale9Sprite* ChatDialog::createScale9(const std::string& logicalPath, const cocos2d::Rect& capInsets,
                                                    const cocos2d::Size& size)
{
    cocos2d::Texture2D* texture = loadTexture(logicalPath);
    if (!texture || texture->getContentSize().width <= 0 || texture->getContentSize().height <= 0)
        return nullptr;
    const cocos2d::Rect whole(cocos2d::Vec2::ZERO, texture->getContentSize());
    auto* sprite = cocos2d::ui::Scale9Sprite::createWithSpriteFrame(
        cocos2d::SpriteFrame::createWithTexture(texture, whole), capInsets);
    if (sprite)
        sprite->setContentSize(size);
    return sprite;
}

void ChatDialog::buildDialog()
{
    // Destroys whatever the member pointers refer to, which is why they are cleared straight
    // after: a stale _scrollView would get past the null check in rebuildMessages.
    removeAllChildren();
    _root = nullptr;
    _scrollView = nullptr;
    _inputField = nullptr;
    const ui::ViewportLayout view = ui::currentViewport();

    _dimLayer = addDimLayer(this, 165);

    // Fits the 920 by 644 design into the safe area less an 18 margin, and never enlarges it. A
    // safe area of 800 by 600 gives min(1, 782/920, 582/644) = 0.85. The 0.1 floor keeps the scale
    // positive when the area is smaller than the margin.
    _baseScale = std::min({DialogPreferredScale, std::max(0.1f, view.safe.size.width - 18) / 920.0f,
                           std::max(0.1f, view.safe.size.height - 18) / 644.0f});
    _root = cocos2d::Node::create();
    _root->setName(kRootName);
    // popIn and popOut fade only the root, so its opacity has to pass down to the children.
    _root->setCascadeOpacityEnabled(true);
    _root->setPosition(view.safeCenter.x, view.safeCenter.y - 10);
    _root->setScale(_baseScale);
    addChild(_root, 2);

    if (cocos2d::Sprite* panel = createSprite(imagePath("img008"))) {
        ui::stretch(panel, 920, 590);
        panel->setPosition(0, -12);
        _root->addChild(panel, 0);
    }
    buildTabs();

    cocos2d::Menu* closeMenu = addMenu(_root, 20);
    if (auto* close = makeMenuItem(loadTexture(imagePath("img1356")), nullptr, kPressedTint, [this](cocos2d::Ref*) {
            audio::AudioService::instance().playUiClick();
            dismiss();
        })) {
        close->setPosition(456, 285);
        closeMenu->addChild(close);
    }

    _scrollView = cocos2d::ui::ScrollView::create();
    _scrollView->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
    _scrollView->setContentSize(cocos2d::Size(892, MessageListHeight));
    _scrollView->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    _scrollView->setPosition(cocos2d::Vec2(0, 35));
    _scrollView->setBounceEnabled(true);
    _scrollView->setInertiaScrollEnabled(true);
    _scrollView->setScrollBarEnabled(false);
    _scrollView->setClippingEnabled(true);
    _scrollView->setTouchEnabled(true);
    _root->addChild(_scrollView, 4);

    // The composer is built first, but the rows need only the scroll view; rebuildMessages must
    // come after that one is created.
    buildComposer();
    rebuildMessages();
}

// Lays three tabs 174 apart, at x = -354, -180 and -6. The first has the selected look and its tap
// only clicks, since its page is the one on show; the other two answer with the pending-feature
// toast. A tab whose texture fails to load is skipped without moving the others.
void ChatDialog::buildTabs()
{
    cocos2d::Menu* menu = addMenu(_root, 12);
    const char* titles[3] = {"img7708", "img7712", "img7713"};
    for (int i = 0; i < 3; ++i) {
        auto* tab = makeMenuItem(loadTexture(imagePath(i == 0 ? "img6634" : "img6635")), nullptr, kPressedTint,
                                 [this, i](cocos2d::Ref*) {
                                     audio::AudioService::instance().playUiClick();
                                     if (i != 0)
                                         showPendingFeature();
                                 });
        if (!tab)
            continue;
        tab->setPosition(-354 + 174.0f * i, 304);
        tab->setScale(1.08f);
        if (cocos2d::Sprite* title = createSprite(imagePath(titles[i]))) {
            title->setPosition(tab->getContentSize().width / 2, tab->getContentSize().height / 2 + 1);
            tab->addChild(title, 2);
        }
        menu->addChild(tab);
    }
}

void ChatDialog::buildComposer()
{
    cocos2d::Menu* menu = addMenu(_root, 12);
    if (auto* side = makeMenuItem(loadTexture(imagePath("img7703")), loadTexture(imagePath("img7704")), kPressedTint,
                                  [this](cocos2d::Ref*) {
                                      audio::AudioService::instance().playUiClick();
                                      showPendingFeature();
                                  })) {
        side->setPosition(-402, -253);
        menu->addChild(side);
    }
    if (auto* input = createScale9(imagePath("img7707"), cocos2d::Rect(22, 18, 546, 22), cocos2d::Size(624, 60))) {
        input->setPosition(-38, -253);
        _root->addChild(input, 8);
    }

    _inputField = cocos2d::ui::TextField::create(localization::localVi[vi::kChatPlaceholder], ui::kGameFontFile, 22);
    _inputField->setName(kFieldName);
    // Without this the field would size itself to its text, and the fixed content size set next
    // would not hold.
    _inputField->ignoreContentAdaptWithSize(false);
    _inputField->setContentSize(cocos2d::Size(586, 54));
    _inputField->setTouchAreaEnabled(true);
    // The touch area is a little larger than the text box, 610 by 60 against 586 by 54, so taps
    // near the edge of the input plate still focus the field.
    _inputField->setTouchSize(cocos2d::Size(610, 60));
    _inputField->setTextHorizontalAlignment(cocos2d::TextHAlignment::LEFT);
    _inputField->setTextVerticalAlignment(cocos2d::TextVAlignment::CENTER);
    _inputField->setTextColor(cocos2d::Color4B(77, 62, 50, 255));
    _inputField->setPlaceHolderColor(cocos2d::Color4B(135, 118, 96, 210));
    _inputField->setCursorEnabled(true);
    _inputField->setCursorChar('|');
    _inputField->setMaxLengthEnabled(true);
    _inputField->setMaxLength(100);
    _inputField->setPosition(cocos2d::Vec2(-38, -253));
    _root->addChild(_inputField, 10);

    const cocos2d::Rect plateInsets(20, 12, 46, 28);
    const cocos2d::Size plateSize(142, 62);
    // Two separate plates are needed because a node can have only one parent, and each gets its
    // own icon for the same reason. They are built here rather than by makeMenuItem, which takes
    // plain textures and cannot stretch a nine-slice.
    auto* normal = createScale9(imagePath("img7367"), plateInsets, plateSize);
    auto* pressed = createScale9(imagePath("img7367"), plateInsets, plateSize);
    // Without both plates the dialog has no send button, yet the text field is already in place
    // and submitMessage still works.
    if (!normal || !pressed)
        return;
    pressed->setColor(cocos2d::Color3B(218, 238, 248));
    for (cocos2d::Node* plate : {static_cast<cocos2d::Node*>(normal), static_cast<cocos2d::Node*>(pressed)}) {
        if (cocos2d::Sprite* icon = createSprite(imagePath("img9913"))) {
            icon->setPosition(71, 31);
            plate->addChild(icon, 2);
        }
    }
    auto* send = cocos2d::MenuItemSprite::create(normal, pressed, [this](cocos2d::Ref*) {
        audio::AudioService::instance().playUiClick();
        submitMessage();
    });
    send->setName(kSendName);
    send->setPosition(364, -253);
    menu->addChild(send);
}

// Does nothing while the revision is the one already copied, so it is cheap to call often. After a
// copy it rebuilds the rows if the dialog is visible, else leaves them dirty, and then reports the
// newest preview to the callback, even if that preview has not changed.
bool ChatDialog::refreshHistory()
{
    const ChatHistory& history = ChatHistory::instance();
    if (_hasSeenRevision && history.revision() == _seenRevision)
        return false;
    // The snapshot is taken for the current account and character, so _profile must be up to date
    // before this runs.
    _messages = history.snapshot(_profile.accountId, _profile.id);
    _seenRevision = history.revision();
    _hasSeenRevision = true;
    _rowsDirty = true;
    if (isVisible())
        rebuildMessages();
    if (_latestMessageCallback)
        _latestMessageCallback(latestMessagePreview());
    return true;
}

void ChatDialog::setProfile(const network::CharacterProfile& profile)
{
    // Either id differing counts as another character.
    const bool otherCharacter = profile.id != _profile.id || profile.accountId != _profile.accountId;
    _profile = profile;
    if (otherCharacter) {
        // Forces a new snapshot even when the revision has not moved, because the copy held
        // belongs to the previous character. The send cooldown is dropped with it; a profile
        // update for the same character keeps both.
        _hasSeenRevision = false;
        _nextSendTime = 0;
    }
    refreshHistory();
}

// Calls the new callback at once with the current preview, so its owner need not wait for the next
// line. With no messages that preview is an empty string.
void ChatDialog::setLatestMessageCallback(std::function<void(const std::string&)> callback)
{
    _latestMessageCallback = std::move(callback);
    if (_latestMessageCallback)
        _latestMessageCallback(latestMessagePreview());
}

void ChatDialog::setSendMessageCallback(std::function<bool(const std::string&)> callback)
{
    _sendMessageCallback = std::move(callback);
}

// The 44 is padding around the text. A label 5 wide gives the minimum of 54, one 300 wide gives
// 344, and one 700 wide stops at 650.
float ChatDialog::bubbleWidthFor(float lineWidth) { return std::min(650.0f, std::max(54.0f, lineWidth + 44)); }

// Kind 1 is drawn as a pet and kind 2 as equipment, both with a level of at least 1 and stars.
// Every other kind is drawn as a counted item, with a negative quantity shown as 0. The node
// returned has no parent yet, so the caller must add it to one.
cocos2d::Node* ChatDialog::createAttachment(const ChatMessage& message)
{
    ui::CollectionSlotData data;
    data.rank = message.rank;
    data.rankId = message.rankId;
    data.iconPath = message.iconPath;
    if (message.kind == 1) {
        data.isPet = true;
        data.level = std::max(1, message.level);
        data.star = message.starLevel;
    } else if (message.kind == 2) {
        data.itemType = 1;
        data.level = std::max(1, message.level);
        data.star = message.starLevel;
    } else {
        data.itemType = message.itemType;
        data.quantityText = std::to_string(std::max(0, message.quantity));
    }
    auto* content = cocos2d::Node::create();
    ui::addCollectionSlotVisual(
        content, data, 84, cocos2d::Vec2::ZERO, [this](const std::string& path) { return createSprite(path); }, 0);
    return content;
}

// Builds one row with its origin at the bottom left: the bubble at the bottom, the sender's name
// above it, and 54 more height than the bubble. Own lines sit at the right edge, others at the
// left. Returns null without writing *rowHeight when a text label cannot be made.
cocos2d::Node* ChatDialog::createMessageRow(const ChatMessage& message, float width, float* rowHeight)
{
    cocos2d::Size bubble(54, 54);
    cocos2d::Node* content = nullptr;
    cocos2d::Label* body = nullptr;
    if (message.kind != 0) {
        bubble = cocos2d::Size(126, 114);
        content = createAttachment(message);
    } else {
        body = ui::createGameLabel(message.text, 22);
        if (!body)
            return nullptr;
        body->setName(kBodyName);
        body->setTextColor(message.system ? cocos2d::Color4B(kSystemText) : cocos2d::Color4B(72, 63, 55, 255));
        body->setAlignment(cocos2d::TextHAlignment::LEFT, cocos2d::TextVAlignment::CENTER);
        body->setLineBreakWithoutSpace(false);
        // Must be read before wrapping, since bubbleWidthFor and wrapsAt616 both expect the
        // single-line width.
        const float lineWidth = body->getContentSize().width;
        bubble.width = bubbleWidthFor(lineWidth);
        if (wrapsAt616(lineWidth))
            body->setMaxLineWidth(616);
        if (message.system)
            ui::colorAnnouncement(body, message.playerName, kSystemText);
        // Read after wrapping, so the bubble grows with the number of lines.
        bubble.height = std::max(54.0f, body->getContentSize().height + 20);
    }
    const float height = bubble.height + 54;
    auto* row = cocos2d::Node::create();
    row->setContentSize(cocos2d::Size(width, height));
    // Requires a real id, so a line with character id 0 is never taken as the player's own, even
    // if the profile's id is 0 too.
    const bool ownRow = message.characterId >= 1 && message.characterId == _profile.id;
    // An own attachment bubble, 126 wide in a row of 872, starts at x = 746.
    const float left = ownRow ? width - bubble.width : 0;

    auto* name = ui::createGameLabel("[" + message.sender + "]", 23);
    if (name) {
        name->setTextColor(message.system
                               ? cocos2d::Color4B(44, 151, 202, 255)
                               : (ownRow ? cocos2d::Color4B(34, 142, 194, 255) : cocos2d::Color4B(31, 139, 188, 255)));
        name->setAnchorPoint(ownRow ? cocos2d::Vec2(1, 0.5f) : cocos2d::Vec2(0, 0.5f));
        name->setPosition(ownRow ? width : 0, bubble.height + 20);
        row->addChild(name, 3);
    }
    if (auto* plate = createScale9(kBubblePath, cocos2d::Rect(20, 20, 8, 10), bubble)) {
        plate->setAnchorPoint(cocos2d::Vec2::ZERO);
        if (ownRow) {
            // Mirrors the bubble for own lines. With its anchor at the left edge, a flipped plate
            // extends to the left of its position, so it is placed at the bubble's right edge
            // instead.
            plate->setScaleX(-1);
            plate->setPosition(left + bubble.width, 0);
        } else {
            plate->setPosition(left, 0);
        }
        row->addChild(plate, 1);
    }
    if (body) {
        body->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
        body->setPosition(left + 17, bubble.height / 2 - 5);
        row->addChild(body, 2);
    } else if (content) {
        content->setPosition(left + bubble.width / 2, bubble.height / 2 - 5.5f);
        row->addChild(content, 2);
    }
    // Only another player's line with a real character id opens the actions menu; system lines and
    // the player's own lines get no touch area.
    if (!message.system && !message.own && !ownRow && message.characterId > 0) {
        auto* area = cocos2d::ui::Layout::create();
        area->setName(kPlayerAreaName);
        area->setContentSize(cocos2d::Size(width, bubble.height + 40));
        area->setTouchEnabled(true);
        area->setSwallowTouches(true);
        area->setPropagateTouchEvents(true);
        // The click comes later, when _messages may have been replaced by a new snapshot, so the
        // handler keeps its own copy rather than the reference.
        const ChatMessage copy = message;
        area->addClickEventListener([this, copy](cocos2d::Ref*) { openSenderActions(copy); });
        row->addChild(area, 10);
    }
    *rowHeight = height;
    return row;
}

// Throws all rows away and builds them again in two passes, because the inner height must be known
// before the rows are placed. The list ends up scrolled to the newest line.
void ChatDialog::rebuildMessages()
{
    if (!_scrollView)
        return;
    _scrollView->removeAllChildren();
    std::vector<RowEntry> rows;
    // The starting 14 is the gap of 8 below the lowest row plus 6 spare above the top one.
    float total = 14;
    for (const ChatMessage& message : _messages) {
        RowEntry entry;
        entry.node = createMessageRow(message, kRowWidth, &entry.height);
        if (!entry.node)
            continue;
        total += entry.height + 8;
        rows.push_back(entry);
    }
    // The inner area is never shorter than the view. With two rows of 108 and 168 the total is 14
    // + 116 + 176 = 306, so 456 is used and the rows rest at the bottom.
    const float inner = std::max(MessageListHeight, total);
    _scrollView->setInnerContainerSize(cocos2d::Size(892, inner));
    float y = 8;
    // Goes from newest to oldest while y climbs. If the newest row is 108 high it sits at 8 and
    // the next one at 124.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        it->node->setAnchorPoint(cocos2d::Vec2::ZERO);
        it->node->setPosition(10, y);
        _scrollView->addChild(it->node);
        y += it->height + 8;
    }
    _scrollView->jumpToBottom();
    _rowsDirty = false;
}

void ChatDialog::openSenderActions(const ChatMessage& message)
{
    // Ignores taps while the dialog is closing, or while a menu or a lookup's loading node is
    // already on it, so repeated taps do not stack menus.
    if (_dismissing || getChildByName(ui::ContextActionMenu::kNodeName) ||
        getChildByName(social::FriendSession::kLoadingName))
        return;
    audio::AudioService::instance().playUiClick();
    social::FriendInviteFlow::lookup(
        this, message.characterId,
        [this](const std::shared_ptr<social::FriendSession>& session, const social::FriendItemData& row) {
            // Copied out because the menu's handler runs after this callback has returned, when
            // the row reference may no longer be valid. The session is held by shared pointer for
            // the same reason.
            const int64_t target = row.id;
            const std::string name = row.name;
            social::FriendActions::menu(
                this, row, session, [this](const std::string& path) { return createSprite(path); },
                [this, target, name, session](bool block) { confirmRemoveOrBlock(target, name, block, session); },
                true);
        });
}

// Asks before acting: `block` picks both the question and the action later run on the session.
// Nothing is sent unless the player confirms.
void ChatDialog::confirmRemoveOrBlock(int64_t targetId, const std::string& name, bool block,
                                      const std::shared_ptr<social::FriendSession>& session)
{
    ui::QuantityDialogParams params;
    params.mode = static_cast<int32_t>(ui::QuantityDialogMode::Confirm);
    params.itemName = name;
    params.message = text(block ? vi::kChatBlockAsk : vi::kChatRemoveAsk);
    params.confirmIcon = "/assets/imgs/img90019.bin";
    // The confirmation is a child of the dialog: while it can be confirmed the dialog lives.
    params.onConfirm = [this, session, targetId, block](int32_t) {
        if (isRunning() && session)
            session->run(this, block ? "block" : "remove", targetId, std::string(), 0, 1, nullptr);
    };
    ui::ItemQuantityDialog* dialog = ui::ItemQuantityDialog::create(
        params, [this](const std::string& path) { return loadTexture(path); }, nullptr, nullptr);
    if (!dialog)
        return;
    addChild(dialog, 700);
    dialog->present();
}

// Trims the line, applies the local cooldown, then hands the line to the send callback. An empty
// line is dropped without a toast. A missing callback or one that returns false shows the
// not-connected toast, keeps the typed text and starts no cooldown, so the player can try again at
// once.
void ChatDialog::submitMessage()
{
    if (!_inputField)
        return;
    const std::string line = trimCopy(_inputField->getString());
    if (line.empty())
        return;
    const double now = ui::uiClockSeconds();
    // After a send at 10.0 the next is allowed from 15.0. A try at 12.3 leaves 2.7 and shows 3
    // seconds; a remainder too small to survive the rounding still shows 1.
    if (now < _nextSendTime) {
        // A stepped clock lands a hair past whole seconds: whole seconds left stay whole.
        const int32_t left = static_cast<int32_t>(std::ceil(_nextSendTime - now - 1e-6));
        showChatRejected("CHAT_COOLDOWN", std::max(1, left), 0);
        return;
    }
    if (_sendMessageCallback && _sendMessageCallback(line)) {
        _nextSendTime = now + kCooldownSeconds;
        _inputField->setString("");
        _inputField->didNotSelectSelf();
        return;
    }
    showChatRejected("CHAT_NOT_CONNECTED", 0, 0);
}

// Picks the text by code and brings the numbers into a range fit to show. Unknown codes fall
// through to the not-connected text, which is also how CHAT_NOT_CONNECTED gets its wording.
std::string ChatDialog::rejectionText(const std::string& code, int32_t seconds, int32_t violationCount)
{
    auto format = [](int index, int32_t value) {
        return localization::formatText(localization::localVi[index], value);
    };
    // The warning count shown stays between 1 and 3, whatever count is passed in.
    if (code == "CHAT_PROFANITY_WARNING")
        return format(vi::kChatProfanityWarning, std::clamp(violationCount, 1, 3));
    // Rounds seconds up to whole minutes, with at least one: 0 and 60 give 1, 61 gives 2. The sum
    // is done in 64 bits so that adding 59 to a very large value cannot overflow.
    if (code == "CHAT_MUTED")
        return format(vi::kChatMuted, static_cast<int32_t>(std::max<int64_t>(1, (std::max<int64_t>(0, seconds) + 59) / 60)));
    if (code == "CHAT_MODERATION_UNAVAILABLE")
        return text(vi::kChatModerationUnavailable);
    if (code == "CHAT_COOLDOWN")
        return std::string(localization::localVi[vi::kChatCooldownBefore]) + std::to_string(std::max(1, seconds)) +
            localization::localVi[vi::kChatCooldownAfter];
    if (code == "CHAT_INVALID")
        return localization::localVi[vi::kChatInvalid];
    return localization::localVi[vi::kChatNotConnected];
}

void ChatDialog::showChatRejected(const std::string& code, int32_t seconds, int32_t violationCount)
{
    ui::GameNotification::show(this, rejectionText(code, seconds, violationCount),
                               ui::GameNotification::Options(0, 2.5f, 65));
}

void ChatDialog::showPendingFeature()
{
    ui::GameNotification::show(this, localization::localVi[vi::kFeatureInProgress],
                               ui::GameNotification::Options(0, 2.8f, 65));
}

// Text wins over the attachment's kind, which is named only when the text is empty. An empty
// message of any other kind leaves just the sender's prefix, or nothing if the sender is empty
// too.
std::string ChatDialog::previewOf(const ChatMessage& message)
{
    std::string body = message.text;
    if (body.empty()) {
        if (message.kind == 1)
            body = localization::localVi[vi::kChatPreviewPet];
        else if (message.kind == 2)
            body = localization::localVi[vi::kChatPreviewEquipment];
        else if (message.kind == 3)
            body = localization::localVi[vi::kChatPreviewItem];
    }
    return message.sender.empty() ? body : "[" + message.sender + "] " + body;
}

std::string ChatDialog::latestMessagePreview() const
{
    return _messages.empty() ? std::string() : previewOf(_messages.back());
}

std::string ChatDialog::previousMessagePreview() const
{
    return _messages.size() < 2 ? std::string() : previewOf(_messages[_messages.size() - 2]);
}

// Builds a new node on each call, and returns null when the newest line has no attachment of kind
// 1 to 3. Unlike createMessageRow, it does not draw unknown kinds as items.
cocos2d::Node* ChatDialog::createLatestMessageAttachmentPreview()
{
    if (_messages.empty())
        return nullptr;
    const ChatMessage& last = _messages.back();
    if (last.kind < 1 || last.kind > 3)
        return nullptr;
    return createAttachment(last);
}

// An empty onClosed keeps the callback set earlier. Calling this during a closing animation
// reopens the dialog, since popIn stops the root's actions and with them the pending
// finishDismiss.
void ChatDialog::present(std::function<void()> onClosed)
{
    if (onClosed)
        _onClosed = std::move(onClosed);
    _dismissing = false;
    // Must come before refreshHistory, which rebuilds rows only when visible. The check of
    // _rowsDirty below then covers lines that were copied while the dialog was hidden.
    setVisible(true);
    refreshHistory();
    if (_rowsDirty)
        rebuildMessages();
    if (!_root)
        return;
    popIn(_root, _baseScale, 0.94f, 0.2f, 0.16f);
}

// Starts the closing animation; the dialog is hidden and onClosed called only when it ends.
// Further calls in the meantime are ignored, so onClosed does not run twice for one closing.
void ChatDialog::dismiss()
{
    if (_dismissing)
        return;
    _dismissing = true;
    getScheduler()->unschedule(kRefocusKey, this);
    if (_inputField)
        _inputField->didNotSelectSelf();
    if (!_root) {
        finishDismiss();
        return;
    }
    popOut(_root, _baseScale * 0.92f, 0.15f, [this] { finishDismiss(); });
}

void ChatDialog::finishDismiss()
{
    setVisible(false);
    if (_root) {
        // Undoes what popOut left behind, a root shrunk to 0.92 of its scale and fully faded.
        _root->setScale(_baseScale);
        _root->setOpacity(255);
    }
    // Cleared before the callback runs, so a callback that presents the dialog again does not have
    // its state overwritten afterwards.
    _dismissing = false;
    if (_onClosed)
        _onClosed();
}

// Ends text input before the node leaves the scene, as it can be removed without dismiss having
// been called.
void ChatDialog::onExit()
{
    getScheduler()->unschedule(kRefocusKey, this);
    if (_inputField)
        _inputField->didNotSelectSelf();
    Node::onExit();
}

} // namespace qarn::chat
