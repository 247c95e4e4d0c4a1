/*
 * Builds one dialog in two forms and refills its list from whichever source it has. create stores
 * the mode, loader and session before setupUi, which lays out the frame, then the list, and only
 * then fills it. With a session, populateLive draws the session's vectors and notes their
 * generation; a one-second timer redraws when that number has moved on. Without one,
 * populateSamples filters built-in rows and no timer runs. Callbacks that may outlive the dialog
 * hold a weak copy of _lifeToken, which onExit drops.
 */
#include "features/social/FriendLookupDialog.h"

#include <algorithm>
#include <cmath>

#include "2d/CCDrawNode.h"
#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "2d/CCSpriteFrame.h"
#include "core/audio/AudioService.h"
#include "features/social/FriendDialogParts.h"
#include "features/social/FriendSession.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "renderer/CCTexture2D.h"
#include "ui/AvatarView.h"
#include "ui/DialogStyle.h"
#include "ui/GameLabel.h"
#include "ui/ItemQuantityDialog.h"
#include "ui/UIButton.h"
#include "ui/UILayout.h"
#include "ui/UIScale9Sprite.h"
#include "ui/UIScrollView.h"
#include "ui/UITextField.h"
#include "ui/ViewportLayout.h"

namespace qarn::social {

namespace vi = localization::vi;

namespace {

constexpr const char* kEmptyName = "friends-empty-message";
// Distance between the lower edges of neighbouring rows: a compact row is 96 high, so 4 units stay
// free between two.
constexpr float kRowStep = 100;

// One solid rounded rectangle centred on the origin: four 90-degree corner arcs of 8 steps.
void roundedRect(cocos2d::DrawNode* node, float width, float height, float radius, const cocos2d::Color4F& colour)
{
    // The arcs run counter-clockwise from the right side, 9 points each, 36 in all; the straight
    // edges come from joining the end of one arc to the start of the next. For 522 by 58 with
    // radius 12 the first centre is (249, 17) and the first point (261, 17). The outline must stay
    // convex, because drawSolidPoly fills it as a fan of triangles.
    std::vector<cocos2d::Vec2> points;
    const float cx = width / 2 - radius, cy = height / 2 - radius;
    const cocos2d::Vec2 centres[4] = {{cx, cy}, {-cx, cy}, {-cx, -cy}, {cx, -cy}};
    for (int corner = 0; corner < 4; ++corner) {
        for (int step = 0; step <= 8; ++step) {
            const float angle = static_cast<float>(M_PI / 2 * corner + M_PI / 2 * step / 8);
            points.push_back(centres[corner] + cocos2d::Vec2(std::cos(angle), std::sin(angle)) * radius);
        }
    }
    node->drawSolidPoly(points.data(), static_cast<unsigned>(points.size()), colour);
}

// The border is a full rectangle in the border colour with a smaller one drawn over it, so the
// order of the two calls matters. Taking 4 from each side and 2 from the radius leaves an even
// 2-unit rim: 522 by 58 with radius 12 gets a fill of 518 by 54 with radius 10, whose corner
// centres are the same.
cocos2d::DrawNode* box(float width, float height, float radius, const cocos2d::Color4F& fill,
                       const cocos2d::Color4F& border)
{
    auto* node = cocos2d::DrawNode::create();
    roundedRect(node, width, height, radius, border);
    roundedRect(node, width - 4, height - 4, radius - 2, fill);
    return node;
}

// Changes only the ASCII letters A to Z. The bytes of multi-byte UTF-8 letters pass through
// untouched, so an accented capital still differs from its small form when names are compared.
std::string lower(const std::string& text)
{
    std::string out = text;
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

} // namespace

FriendLookupDialog::FriendLookupDialog()
    : _lifeToken(std::make_shared<int>(0))
{
}

FriendLookupDialog* FriendLookupDialog::create(bool blockedMode, FriendTextureLoader textureLoader,
                                               std::shared_ptr<FriendSession> session)
{
    // The nothrow form gives null instead of throwing, and a failed init deletes the object here
    // because it is not yet in the autorelease pool. From autorelease on, the caller must add the
    // dialog to a parent or retain it.
    auto* dialog = new (std::nothrow) FriendLookupDialog();
    if (!dialog || !dialog->BaseDialog::init()) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    dialog->_blockedMode = blockedMode;
    dialog->_textureLoader = std::move(textureLoader);
    dialog->_friendSession = std::move(session);
    dialog->setName(blockedMode ? kBlockedName : kSearchName);
    dialog->setupUi();
    return dialog;
}

// Hands spriteOf both the injected loader and this dialog's own loadTextureSafe. The result can be
// null, which buildFrame tests for before using the art.
cocos2d::Sprite* FriendLookupDialog::image(const std::string& logicalPath)
{
    return parts::spriteOf(
        _textureLoader, [this](const std::string& path) { return loadTextureSafe(path, "main", nullptr); },
        logicalPath);
}

// The name is the bare image name, so "img1356" becomes "/assets/imgs/img1356.bin". An empty
// caption adds no label, as with the close button, whose picture stands alone.
cocos2d::ui::Button* FriendLookupDialog::button(cocos2d::Node* parent, const std::string& name,
                                                const std::string& caption, const cocos2d::Vec2& position,
                                                const cocos2d::Size& size, std::function<void()> action)
{
    cocos2d::ui::Button* made =
        parts::addImageButton(parent, image("/assets/imgs/" + name + ".bin"), position, size, std::move(action));
    if (!caption.empty()) {
        if (cocos2d::Label* label = ui::createGameLabel(caption, 24)) {
            label->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
            label->setAlignment(cocos2d::TextHAlignment::CENTER);
            label->enableOutline(cocos2d::Color4B(65, 45, 30, 255), 1);
            label->setPosition(cocos2d::Vec2(size.width / 2, size.height / 2));
            made->addChild(label, 2);
        }
    }
    return made;
}

void FriendLookupDialog::setupUi()
{
    const ui::ViewportLayout viewport = ui::currentViewport();
    auto* root = cocos2d::Node::create();
    root->setName("friends-lookup-root");
    root->setContentSize(ui::socialDialogSize());
    root->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    // Subtracting the visible origin turns the safe area's centre into an offset from the visible
    // area's corner.
    root->setPosition(viewport.safeCenter - viewport.visible.origin);
    root->setScale(ui::socialDialogScale(viewport));
    _content->addChild(root);
    // buildFrame must come before populate, since it creates _listView and populate returns at
    // once without it. In block-list mode no search bar is built, so _field stays null.
    buildFrame(root);
    if (!_blockedMode)
        buildSearchBar(root);
    populate(std::string());
    scheduleRefresh();
    parts::closeOnBackKey(this, [this] { dismiss(nullptr); });
}

void FriendLookupDialog::scheduleRefresh()
{
    // Both setupUi and onEnter call this, so the key check keeps a second timer from being
    // requested while one is registered.
    if (!_friendSession || isScheduled(kRefreshKey))
        return;
    schedule(
        [this](float) {
            // populateLive stores the generation it drew, so this stays quiet until the session's
            // number differs: drawn at 5 and now 6, the list is rebuilt at the next tick. The
            // empty filter has no effect, as a live list ignores it.
            if (static_cast<int64_t>(_friendSession->generation) != _renderedGeneration)
                populate(std::string());
        },
        1.0f, kRefreshKey);
}

void FriendLookupDialog::onEnter()
{
    BaseDialog::onEnter();
    // A dialog moved between parents lost its timer in the move's clean-up.
    scheduleRefresh();
}

void FriendLookupDialog::buildFrame(cocos2d::Node* root)
{
    if (_blockedMode) {
        if (cocos2d::Sprite* art = image("/assets/imgs/img007.bin")) {
            const cocos2d::Size a = art->getContentSize();
            // The centre rectangle leaves 14 units on each side unstretched, so the corners keep
            // their shape when the art grows to 740 by 560.
            if (auto* patch = cocos2d::ui::Scale9Sprite::createWithSpriteFrame(
                    art->getSpriteFrame(), cocos2d::Rect(14, 14, a.width - 28, a.height - 28))) {
                patch->setContentSize(cocos2d::Size(740, 560));
                patch->setPosition(cocos2d::Vec2(370, 280));
                root->addChild(patch, 0);
            }
        }
    } else if (cocos2d::Sprite* art = image("/assets/imgs/img6301.bin")) {
        cocos2d::Texture2D* texture = art->getTexture();
        const cocos2d::Size a = art->getContentSize();
        struct Piece {
            cocos2d::Rect cut, centre;
            cocos2d::Size size;
            cocos2d::Vec2 at;
        };
        // Texture rectangles count from the top, so the first piece is the image's bottom 94 units
        // and the second is all above it. On the dialog they meet at y 430: the header covers 430
        // to 560 (centre 495, height 130), the body 0 to 430.
        const Piece pieces[] = {
            {cocos2d::Rect(0, a.height - 94, a.width, 94), cocos2d::Rect(24, 18, a.width - 48, 58),
             cocos2d::Size(740, 130), cocos2d::Vec2(370, 495)},
            {cocos2d::Rect(0, 0, a.width, a.height - 94), cocos2d::Rect(24, 24, a.width - 48, a.height - 94 - 48),
             cocos2d::Size(740, 430), cocos2d::Vec2(370, 215)},
        };
        for (const Piece& piece : pieces) {
            // An image no more than 94 high leaves nothing for the body piece, which is then
            // skipped rather than cut with an empty rectangle.
            if (piece.cut.size.width <= 0 || piece.cut.size.height <= 0)
                continue;
            cocos2d::SpriteFrame* frame = cocos2d::SpriteFrame::createWithTexture(texture, piece.cut);
            if (auto* patch = cocos2d::ui::Scale9Sprite::createWithSpriteFrame(frame, piece.centre)) {
                patch->setContentSize(piece.size);
                patch->setPosition(piece.at);
                // Turned over, the image's bottom band reads as the header at the top.
                patch->setRotation(180);
                root->addChild(patch, 0);
            }
        }
    }
    const char* heading = localization::localVi[_blockedMode ? vi::kFriendBlockedTitle : vi::kFriendSearchTitle];
    if (cocos2d::Label* title = ui::createDialogHeading(heading, 600)) {
        title->setPosition(cocos2d::Vec2(370, 561));
        root->addChild(title, 3);
    }
    cocos2d::ui::Button* close = button(root, "img1356", "", {727, 552}, {64, 64}, [this] { dismiss(nullptr); });
    close->setName("friends-lookup-close");
    // The search list is 400 high instead of 488 and ends at y 423, which leaves room for the
    // search bar centred at 483.
    _listView = _blockedMode ? parts::addList(root, "friends-lookup-list", 30, 36, 680, 488)
                             : parts::addList(root, "friends-lookup-list", 30, 23, 680, 400);
}

void FriendLookupDialog::buildSearchBar(cocos2d::Node* root)
{
    const cocos2d::Vec2 centre(291, 483);
    cocos2d::DrawNode* normal =
        box(522, 58, 12, cocos2d::Color4F(0.42f, 0.18f, 0.045f, 0.98f), cocos2d::Color4F(0.88f, 0.69f, 0.35f, 1));
    normal->setName("friends-search-box");
    normal->setPosition(centre);
    root->addChild(normal, 2);
    // The focus box shares the normal box's centre and is 6 units larger each way, so it stands
    // out by 3 on every side. It starts hidden, and the field's listener keeps exactly one of the
    // two visible.
    cocos2d::DrawNode* focus =
        box(528, 64, 15, cocos2d::Color4F(0.62f, 0.27f, 0.07f, 1), cocos2d::Color4F(1, 0.95f, 0.74f, 1));
    focus->setName("friends-search-focus");
    focus->setPosition(centre);
    focus->setVisible(false);
    root->addChild(focus, 2);

    _field = cocos2d::ui::TextField::create(localization::localVi[vi::kFriendSearchPlaceholder], ui::kGameFontFile, 28);
    _field->setName("friends-search-input");
    // Without this the widget would take its size from its text; the fixed 488 by 54 area keeps
    // the text inside the box, while the touch size of 522 by 58 lets a tap anywhere on the box
    // start typing.
    _field->ignoreContentAdaptWithSize(false);
    _field->setContentSize(cocos2d::Size(488, 54));
    _field->setTextAreaSize(cocos2d::Size(488, 54));
    _field->setTouchSize(cocos2d::Size(522, 58));
    _field->setTouchAreaEnabled(true);
    _field->setTextHorizontalAlignment(cocos2d::TextHAlignment::LEFT);
    _field->setTextVerticalAlignment(cocos2d::TextVAlignment::CENTER);
    _field->setTextColor(cocos2d::Color4B(255, 249, 232, 255));
    _field->setPlaceHolderColor(cocos2d::Color4B(255, 238, 196, 225));
    _field->setCursorEnabled(true);
    _field->setCursorChar('|');
    _field->setMaxLengthEnabled(true);
    _field->setMaxLength(kMaxQueryLength);
    _field->setPosition(centre);
    // The raw pointers are usable here because both boxes are children of the same root as the
    // field and are not removed separately.
    _field->addEventListener([normal, focus](cocos2d::Ref*, cocos2d::ui::TextField::EventType type) {
        if (type == cocos2d::ui::TextField::EventType::ATTACH_WITH_IME) {
            normal->setVisible(false);
            focus->setVisible(true);
        } else if (type == cocos2d::ui::TextField::EventType::DETACH_WITH_IME) {
            normal->setVisible(true);
            focus->setVisible(false);
        }
    });
    root->addChild(_field, 3);

    ui::AssetCaptionButtonStyle style;
    style.size = cocos2d::Size(126, 58);
    style.captionMaxHeight = 26;
    style.captionMaxWidth = 104;
    style.captionOffsetY = 0;
    style.propagateTouches = false;
    cocos2d::ui::Widget* submitButton = ui::createAssetCaptionButton(
        "/assets/imgs/img7328.bin", "/assets/imgs/img90068.bin", cocos2d::Rect(6, 6, 98, 24),
        [this](const std::string& path) { return image(path); }, [this] { submit(); }, style);
    if (submitButton) {
        submitButton->setName("friends-search-submit");
        submitButton->setPosition(cocos2d::Vec2(626, 483));
        root->addChild(submitButton, 5);
    }
}

void FriendLookupDialog::submit()
{
    if (!_field)
        return;
    // Closing the keyboard first also fires the detach event, which brings the normal box back
    // before the search starts.
    _field->detachWithIME();
    const std::string text = _field->getString();
    // Without a session the text filters the samples on the spot. With one, the list keeps its old
    // rows until the reply, and the callback then draws the session's results.
    if (!_friendSession) {
        populate(text);
        return;
    }
    _friendSession->run(this, "search", 0, text, 0, 1, [this] {
        // `run` calls back only while this dialog, its host, still runs.
        populate(std::string());
    });
}

void FriendLookupDialog::onExit()
{
    // Dropping the only strong reference expires the weak copies in pending callbacks, so they
    // return before touching the dialog.
    _lifeToken.reset();
    BaseDialog::onExit();
}

// The filter reaches only the sample rows; a live list shows what the session holds, whatever is
// passed.
void FriendLookupDialog::populate(const std::string& filter)
{
    if (!_listView)
        return;
    if (_friendSession)
        populateLive();
    else
        populateSamples(filter);
}

void FriendLookupDialog::finishList(size_t shown, float height, const std::string& empty,
                                    const cocos2d::Color4B& colour, bool named)
{
    // The message sits at 340, half the 680 list width, and at half the inner height, which for no
    // rows equals the visible height. Every refill ends by jumping to the top, so a scrolled list
    // loses its place.
    if (shown == 0) {
        if (cocos2d::Label* label = ui::createGameLabel(empty, 24)) {
            if (named)
                label->setName(kEmptyName);
            label->setTextColor(colour);
            label->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
            label->setPosition(cocos2d::Vec2(340, height / 2));
            _listView->addChild(label);
        }
    }
    _listView->jumpToTop();
}

void FriendLookupDialog::populateLive()
{
    // Noted before drawing, so the timer does not redraw the same data.
    _renderedGeneration = static_cast<int64_t>(_friendSession->generation);
    _listView->removeAllChildren();
    const std::vector<FriendItemData>& rows = _blockedMode ? _friendSession->blocked : _friendSession->results;
    // The inner area is never lower than the view, so short lists still start at the top. Seven
    // results need 700: the first row sits at 700 - 96 = 604 and the last at 604 - 600 = 4.
    const float height = std::max(_listView->getContentSize().height, rows.size() * kRowStep);
    _listView->setInnerContainerSize(cocos2d::Size(680, height));
    const FriendImageLoader loader = [this](const std::string& path) { return image(path); };
    const std::string caption = localization::localVi[_blockedMode ? vi::kDelete : vi::kFriendAddCaption];
    // Rows are children of the dialog, so their callbacks hold the plain pointer; the token says
    // whether the dialog is still on the scene.
    std::weak_ptr<int> token = _lifeToken;
    for (size_t n = 0; n < rows.size(); ++n) {
        // Each row's callbacks capture this copy, so a later refresh of the session's vectors
        // cannot change which player a tap acts on.
        FriendItemData copy = rows[n];
        copy.compact = true;
        copy.actionCaption = caption;
        copy.isBlocked = _blockedMode;
        FriendItemActions actions;
        auto repopulate = [this, token] {
            // The token is tested first, and the short circuit keeps isRunning from being called
            // on a dialog that is gone.
            if (!token.expired() && isRunning())
                populate(std::string());
        };
        if (_blockedMode) {
            actions.rightAction = [this, copy, repopulate] {
                _friendSession->run(this, "unblock", copy.id, std::string(), 0, 1, repopulate);
            };
        } else {
            actions.rightAction = [this, copy, repopulate] {
                FriendInviteFlow::confirm(this, _friendSession, copy, _textureLoader, repopulate);
            };
        }
        cocos2d::ui::Layout* row = createFriendItem(copy, loader, actions);
        row->setPosition(cocos2d::Vec2(0, height - 96 - n * kRowStep));
        if (!_blockedMode) {
            // An invisible 80 by 80 touch area over the row, at a higher z-order than its parent's
            // content needs to be reached first. Propagation stays on so that a drag begun on it
            // can still scroll the list.
            auto* avatarTap = cocos2d::ui::Layout::create();
            avatarTap->setName("friend-avatar-tap");
            avatarTap->setContentSize(cocos2d::Size(80, 80));
            avatarTap->setPosition(cocos2d::Vec2(20, 12));
            avatarTap->setTouchEnabled(true);
            avatarTap->setSwallowTouches(true);
            avatarTap->setPropagateTouchEvents(true);
            avatarTap->addClickEventListener([this, copy](cocos2d::Ref*) {
                audio::AudioService::instance().playUiClick();
                confirmBlock(copy);
            });
            row->addChild(avatarTap, 6);
        }
        _listView->addChild(row);
    }
    finishList(rows.size(), height, localization::localVi[_blockedMode ? vi::kFriendBlockedEmpty : vi::kFriendNotFound],
               cocos2d::Color4B(255, 238, 196, 255), true);
}

void FriendLookupDialog::populateSamples(const std::string& filter)
{
    _listView->removeAllChildren();
    const std::string needle = lower(filter);
    std::vector<int> shown;
    for (int i = 0; i < 8; ++i) {
        // Block-list mode ignores the filter. Otherwise a row matches by part of its name or by
        // its whole number, 1001 to 1008: "1003" finds index 2, while "100" matches no number.
        if (_blockedMode || needle.empty() || lower(parts::sampleNames()[i]).find(needle) != std::string::npos ||
            needle == std::to_string(1001 + i))
            shown.push_back(i);
    }
    const float height = std::max(_listView->getContentSize().height, shown.size() * kRowStep);
    _listView->setInnerContainerSize(cocos2d::Size(680, height));
    const FriendImageLoader loader = [this](const std::string& path) { return image(path); };
    for (size_t n = 0; n < shown.size(); ++n) {
        // Here n is the place in the list and i the sample's identity, so filtered rows close up
        // without gaps while their data stays put. Index 2 has level 26 and power 385883 wherever
        // it lands.
        const int i = shown[n];
        FriendItemData row;
        row.name = parts::sampleNames()[i];
        row.level = 12 + 7 * i;
        row.avatarPetId = parts::kSamplePets[i];
        row.avatarPath = ui::AvatarView::defaultPath(i == 0, ui::AvatarStyle::Standard);
        row.powerText = localization::formatText(localization::localVi[vi::kFriendPowerFormat], 355883 + 15000 * i);
        row.compact = true;
        row.actionCaption = localization::localVi[_blockedMode ? vi::kDelete : vi::kFriendAddCaption];
        row.isBlocked = _blockedMode;
        FriendItemActions actions;
        actions.rightAction = [this] { parts::toast(this, localization::localVi[vi::kFeatureInProgress]); };
        cocos2d::ui::Layout* item = createFriendItem(row, loader, actions);
        item->setPosition(cocos2d::Vec2(0, height - 96 - n * kRowStep));
        _listView->addChild(item);
    }
    finishList(shown.size(), height, localization::localVi[vi::kFriendNotFound], cocos2d::Color4B(112, 93, 73, 255),
               false);
}

void FriendLookupDialog::confirmBlock(const FriendItemData& row)
{
    if (!_friendSession)
        return;
    ui::QuantityDialogParams params;
    params.mode = static_cast<int32_t>(ui::QuantityDialogMode::Confirm);
    params.itemName = row.name;
    params.message = localization::localVi[vi::kFriendBlockAsk];
    params.confirmIcon = "/assets/imgs/img90019.bin";
    std::weak_ptr<int> token = _lifeToken;
    // Only the id is kept, so the answer still works if a refresh has removed the row meanwhile.
    // For the same reason the question is added to this dialog and not to the row.
    const int64_t target = row.id;
    params.onConfirm = [this, token, target](int32_t) {
        // No completion callback is passed; a resulting change to the list appears when the timer
        // sees a new generation.
        if (!token.expired() && isRunning())
            _friendSession->run(this, "block", target, std::string(), 0, 1, nullptr);
    };
    ui::ItemQuantityDialog* dialog = ui::ItemQuantityDialog::create(params, _textureLoader, nullptr, nullptr);
    if (!dialog)
        return;
    addChild(dialog, 400);
    dialog->present();
}

} // namespace qarn::social
