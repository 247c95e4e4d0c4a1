/*
 * Shows a player's mailbox as a scrolling list with a detail card above it, both drawn from the
 * list of mail samples that a server reply fills. Opening the dialog starts a load; the reply is
 * converted record by record, and the content area is rebuilt from the result. A tap on a row
 * opens the card and reports the mail as read, and closing the card tells the server, which may
 * answer that the mail is deleted. Replies find their mail by id, because the list can change
 * while a request is out. Flags for loading, claiming and dismissing block overlapping work and
 * decide what a late reply may redraw.
 */
#include "features/social/MailDialog.h"

#include <algorithm>
#include <limits>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "core/PlayerDataStore.h"
#include "core/SafeRef.h"
#include "core/audio/AudioService.h"
#include "items/RewardIdentifiers.h"
#include "localization/LocalizedText.h"
#include "network/GameApiClient.h"
#include "renderer/CCTexture2D.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/DeferredCascade.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/NodeFit.h"
#include "ui/RewardInfoPopups.h"
#include "ui/UILayout.h"
#include "ui/UIScrollView.h"
#include "ui/ViewportLayout.h"

namespace qarn::mail {

namespace vi = localization::vi;

namespace {


// How far a touch may move from its start and still open a mail; past this it counts as a scroll
// of the list.
constexpr float kTapSlop = 12;

std::string text(int index) { return localization::localVi[index]; }

network::GameApiClient& api() { return network::GameApiClient::instance(); }

const cocos2d::Color3B kPressedTint(220, 240, 255);

// A label's outline; none when its size is 0.
struct Outline {
    cocos2d::Color4B colour;
    int size = 0;
};

// The label made in its final face, so that its text is laid out once.
cocos2d::Label* addLabel(cocos2d::Node* parent, const std::string& value, float size, const cocos2d::Color3B& color,
                         bool bold, const cocos2d::Vec2& anchor, const cocos2d::Vec2& position, int z,
                         const Outline& outline = {})
{
    cocos2d::Label* label = ui::createGameLabel(value, size, ui::GameLabelFace{bold, outline.size});
    if (!label)
        return nullptr;
    label->setTextColor(cocos2d::Color4B(color));
    // Size 0 means no outline, in the label's face as well as here, so the two stay in step.
    if (outline.size > 0)
        label->enableOutline(outline.colour, outline.size);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    parent->addChild(label, z);
    return label;
}

// The first node of that name under the node, depth first.
cocos2d::Node* findNamed(cocos2d::Node* node, const std::string& name)
{
    // Null gives null, so lookups can be nested: a missing row makes the search for its ribbon end
    // without a result.
    if (!node)
        return nullptr;
    // A child's own name is tested before its subtree, so an outer match wins over one nested
    // inside it.
    for (cocos2d::Node* child : node->getChildren()) {
        if (child->getName() == name)
            return child;
        if (cocos2d::Node* found = findNamed(child, name))
            return found;
    }
    return nullptr;
}

const cocos2d::Vec2 kMiddleLeft(0, 0.5f);
const cocos2d::Vec2 kMiddleRight(1, 0.5f);
const cocos2d::Vec2 kCentre(0.5f, 0.5f);

} // namespace

const std::vector<std::string>& MailDialog::imageIds()
{
    // Built once on the first call; the returned reference stays valid for the rest of the run.
    static const std::vector<std::string> ids = {
        "img6301", "img6302",  "img6303", "img6304", "img6306", "img1356", "img7313", "img7328", "img9903", "img9910",
        "img9982", "img10990", "img9974", "img8001", "img8411", "img9407", "img9408", "img5718", "img7906", "img9510",
        "img2064", "img2067",  "img2068", "img2069", "img2070", "img2071", "img2072", "img2073"};
    return ids;
}

MailDialog* MailDialog::create(const network::CharacterProfile& profile, std::function<void()> onClosed)
{
    // A failed allocation or init gives null. On success the dialog is autoreleased, so the caller
    // must add it to a parent or retain it before the current frame ends.
    auto* dialog = new (std::nothrow) MailDialog();
    if (dialog && dialog->initWithProfile(profile, std::move(onClosed))) {
        dialog->autorelease();
        return dialog;
    }
    delete dialog;
    return nullptr;
}

bool MailDialog::initWithProfile(const network::CharacterProfile& profile, std::function<void()> onClosed)
{
    if (!Node::init())
        return false;
    _profile = profile;
    _onClosed = std::move(onClosed);
    _dismissing = false;
    // Runs before the build, so the sprites made there find their images already requested through
    // the same cache.
    warmTextures();
    // The build reads this list: empty, with no load running and no status text, it draws the
    // empty-mailbox message until the first load.
    _mails.clear();
    buildDialog();
    return true;
}

void MailDialog::warmTextures()
{
    for (const std::string& id : imageIds())
        loadTexture(chat::imagePath(id));
}

MailItemSample MailDialog::sampleOf(const network::CharacterMail& mail, const network::CharacterProfile& profile)
{
    MailItemSample out;
    out.id = mail.id;
    out.subject = mail.subject;
    out.sender = mail.sender;
    // Keeps the first ten characters, which is the day when the text is an ISO timestamp. A
    // shorter or empty text is taken whole, since a substring from position 0 does not throw.
    out.expiryText = text(vi::kMailExpires) + mail.expiresAt.substr(0, 10);
    out.unread = !mail.isRead;
    out.hasAttachments = mail.hasAttachments;
    out.claimed = mail.isClaimed;
    out.content = mail.content;
    for (const network::CharacterMail::Reward& r : mail.rewards) {
        MailRewardSample reward;
        reward.kind = r.rewardType;
        reward.iconPath = ui::rewardIconPath(r.rewardType, r.iconPath);
        // Clamped before narrowing so that a large amount cannot wrap: 3000000000 becomes
        // 2147483647, and -5 becomes 0.
        reward.quantity = static_cast<int32_t>(std::clamp<int64_t>(r.quantity, 0, std::numeric_limits<int32_t>::max()));
        reward.rankId = r.rankId;
        reward.itemType = r.itemType;
        reward.templateId = r.templateId;
        network::ItemTemplateInfo info;
        // The cached template decides the item type. Failing that, an item of the same template in
        // the player's bags supplies it; if there is none either, the type stays 0.
        if (api().tryGetCachedItemTemplateInfo(r.templateId, &info)) {
            reward.templateItemType = info.itemType;
        } else {
            for (const auto& bag : profile.inventories)
                for (const auto& item : bag.items)
                    if (item.templateId == r.templateId)
                        reward.templateItemType = item.type;
        }
        reward.petId = r.petId;
        reward.rank = r.rank;
        out.rewards.push_back(std::move(reward));
    }
    return out;
}

int32_t MailDialog::badgeCountOf(const std::vector<MailItemSample>& mails)
{
    // A mail counts once even when it is both unread and unclaimed. A read mail still counts while
    // its attachments wait, so opening it does not clear the badge by itself.
    return static_cast<int32_t>(std::count_if(mails.begin(), mails.end(), [](const MailItemSample& m) {
        return m.unread || (m.hasAttachments && !m.claimed);
    }));
}

cocos2d::Node* MailDialog::createImageButton(const std::string& path, float width, const cocos2d::Vec2& position,
                                             std::function<void()> callback, cocos2d::Node* parent)
{
    // The callback is copied into the item, because the parameter is gone by the time of a tap. An
    // empty callback still gives the click sound.
    auto* item = chat::makeMenuItem(loadTexture(path), nullptr, kPressedTint, [callback](cocos2d::Ref*) {
        audio::AudioService::instance().playUiClick();
        if (callback)
            callback();
    });
    if (!item)
        return nullptr;
    ui::fitWidth(item, width);
    item->setPosition(position);
    // A cocos2d menu starts out at the middle of the window; moving it to zero makes the item's
    // position count in the parent's own coordinates. With no parent given the button goes on the
    // root, which must then exist.
    auto* menu = cocos2d::Menu::create();
    menu->setPosition(cocos2d::Vec2::ZERO);
    menu->addChild(item);
    (parent ? parent : _root)->addChild(menu, 10);
    return item;
}

void MailDialog::buildDialog()
{
    removeAllChildren();
    // The card and its overlay were children just removed, so both pointers are cleared before
    // anything can use them.
    _detailOverlay = nullptr;
    _detailRoot = nullptr;
    const ui::ViewportLayout view = ui::currentViewport();
    _dimLayer = chat::addDimLayer(this, 180);

    // The largest scale up to the preferred 1.1 at which a 684 by 611 box fits the safe area less
    // 12 units. For a safe area of 1000 by 600 the height decides: 588 / 611 gives about 0.96. The
    // 0.1 floors keep the scale above zero on a tiny area.
    _baseScale = std::min({DialogPreferredScale, std::max(0.1f, view.safe.size.width - 12) / 684.0f,
                           std::max(0.1f, view.safe.size.height - 12) / 611.0f});
    _root = cocos2d::Node::create();
    _root->setName(kRootName);
    // Opacity set on the root must reach its children, or the dialog could not fade as a whole.
    _root->setCascadeOpacityEnabled(true);
    // The shift of 15 is multiplied by the scale, so it stays the same in proportion to the
    // artwork on any screen.
    _root->setPosition(view.safeCenter.x - 15 * _baseScale, view.safeCenter.y - 15 * _baseScale);
    _root->setScale(_baseScale);
    addChild(_root, 2);
    buildFrame();
    buildContent();
}

void MailDialog::buildFrame()
{
    // The root's origin is the middle of the dialog, so positions here run negative to the left
    // and below. A missing image leaves a gap and the rest is still built.
    if (cocos2d::Sprite* background = createSprite(chat::imagePath("img6301"))) {
        background->setPosition(0, 0);
        _root->addChild(background, 1);
    }
    addLabel(_root, text(vi::kMailTitle), 32, cocos2d::Color3B(255, 245, 185), true, kCentre, cocos2d::Vec2(0, 282.5f), 3,
             {cocos2d::Color4B(115, 45, 10, 255), 2});
    createImageButton(
        chat::imagePath("img1356"), 68, cocos2d::Vec2(323, 286.5f), [this] { dismiss(); }, nullptr);
    addLabel(_root, text(vi::kMailHint), 17, cocos2d::Color3B(75, 50, 30), true, kMiddleLeft, cocos2d::Vec2(-303, -236), 4);

    auto* menu = cocos2d::Menu::create();
    menu->setPosition(cocos2d::Vec2::ZERO);
    _root->addChild(menu, 10);
    struct Button {
        cocos2d::Size size;
        cocos2d::Vec2 position;
        const char* caption;
        float captionWidth;
        std::function<void()> action;
    };
    // The two buttons share one plate image and differ in caption, size and action. The first
    // plays no click here, because the claim plays it once its own checks have passed.
    const Button buttons[2] = {
        {cocos2d::Size(136, 54), cocos2d::Vec2(95, -236), "img9982", 100, [this] { claimAllMails(); }},
        {cocos2d::Size(132, 54), cocos2d::Vec2(239, -236), "img9910", 94,
         [this] {
             audio::AudioService::instance().playUiClick();
             toast(localization::localVi[vi::kFeatureInProgress]);
         }},
    };
    for (const Button& b : buttons) {
        // Copied out of the array, which ends with this method while the menu item lives on.
        auto action = b.action;
        auto* item = chat::makeMenuItem(loadTexture(chat::imagePath("img7328")), nullptr, kPressedTint,
                                        [action](cocos2d::Ref*) { action(); });
        if (!item)
            continue;
        ui::stretch(item, b.size.width, b.size.height);
        item->setPosition(b.position);
        if (cocos2d::Sprite* caption = createSprite(chat::imagePath(b.caption))) {
            // The caption keeps its proportions inside the stretched plate.
            const cocos2d::Size plate = item->getContentSize();
            ui::fitWidth(caption, b.captionWidth);
            // The plate is stretched unevenly and a child inherits that, so the caption's scale is
            // divided by the plate's. A fitted scale of 0.5 on a plate at 0.8 by 0.5 becomes 0.625
            // by 1, which shows as 0.5 both ways.
            caption->setScale(caption->getScaleX() / item->getScaleX(), caption->getScaleY() / item->getScaleY());
            caption->setPosition(plate.width / 2, plate.height / 2);
            item->addChild(caption, 2);
        }
        menu->addChild(item);
    }
}

void MailDialog::buildContent()
{
    // The area node is made once and later only emptied, so a redraw leaves the frame and the
    // buttons alone.
    if (!_contentArea) {
        _contentArea = cocos2d::Node::create();
        _contentArea->setName(kContentName);
        _root->addChild(_contentArea, 5);
    }
    _contentArea->removeAllChildren();
    if (_loading || _mails.empty()) {
        // Loading comes first, then the text of a failed load, then the plain empty message.
        const std::string message = _loading ? text(vi::kMailLoading) : (!_statusText.empty() ? _statusText : text(vi::kMailEmpty));
        if (cocos2d::Label* label = addLabel(_contentArea, message, 20, cocos2d::Color3B(255, 240, 210), false, kCentre,
                                             cocos2d::Vec2(0, 36), 6, {cocos2d::Color4B(85, 50, 25, 220), 1}))
            label->setName(kMessageName);
        return;
    }
    auto* list = cocos2d::ui::ScrollView::create();
    list->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
    list->setContentSize(cocos2d::Size(606, 444));
    list->setAnchorPoint(kCentre);
    list->setPosition(cocos2d::Vec2(0, 36));
    list->setBounceEnabled(true);
    list->setInertiaScrollEnabled(true);
    list->setScrollBarEnabled(false);
    list->setClippingEnabled(true);
    // Rows are 114 high at a pitch of 122, which leaves 8 between them. Four mails need 8 + 488 =
    // 496; three need 374 and are raised to the view's height of 444.
    const float inner = std::max(444.0f, 8 + 122.0f * _mails.size());
    list->setInnerContainerSize(cocos2d::Size(606, inner));
    {
        const ui::DeferredCascade once(list);
        for (size_t i = 0; i < _mails.size(); ++i) {
            cocos2d::ui::Layout* row = createMailRow(_mails[i], i, 597, 114);
            // The container's y grows upward, so rows are counted down from its top. With a height
            // of 444 the first centre is at 379, its upper edge 8 below the top, and the second is
            // at 257.
            row->setPosition(cocos2d::Vec2(303, inner - 8 - 57 - 122.0f * i));
            list->addChild(row);
        }
    }
    // A rebuild starts at the first mail again; the earlier scroll position is not kept.
    list->jumpToTop();
    _contentArea->addChild(list, 5);
}

cocos2d::ui::Layout* MailDialog::createMailRow(const MailItemSample& mail, size_t index, float width, float height)
{
    auto* row = cocos2d::ui::Layout::create();
    // The name carries the position in the mail list, and the detail card uses it to find this
    // row's ribbon. The two must keep the same order.
    row->setName(kRowPrefix + std::to_string(index));
    row->setContentSize(cocos2d::Size(width, height));
    row->setAnchorPoint(kCentre);
    // The row listens for taps but neither swallows the touch nor stops it from propagating, so a
    // drag that starts on a row can still scroll the list.
    row->setTouchEnabled(true);
    row->setSwallowTouches(false);
    row->setPropagateTouchEvents(true);
    // A layout's children are placed from its lower left corner; this node moves the origin to the
    // middle of the row.
    auto* centre = cocos2d::Node::create();
    centre->setPosition(width / 2, height / 2);
    row->addChild(centre);
    if (cocos2d::Sprite* background = createSprite(chat::imagePath("img6302"))) {
        ui::stretch(background, width, height);
        centre->addChild(background, 1);
    }
    if (cocos2d::Sprite* icon = createSprite(chat::imagePath("img6303"))) {
        ui::fitWidth(icon, 100);
        icon->setPosition(-width / 2 + 62, 1);
        centre->addChild(icon, 3);
        if (mail.unread) {
            if (cocos2d::Sprite* ribbon = createSprite(chat::imagePath("img6304"))) {
                // Added under a name so that opening the mail can hide it without a rebuild.
                ribbon->setName(kUnreadRibbonName);
                // On the icon, in its own units: the icon is scaled, the ribbon keeps its width.
                ui::fitWidth(ribbon, 38 / icon->getScaleX());
                // Centred 20 to the right of the icon's middle and 20 below its top edge, as
                // measured on the row.
                ribbon->setPosition(20 / icon->getScaleX() + icon->getContentSize().width / 2,
                                    icon->getContentSize().height - 20 / icon->getScaleY());
                icon->addChild(ribbon, 5);
            }
        }
    }
    const float x = -width / 2 + 124;
    addLabel(centre, mail.subject, 21, cocos2d::Color3B(255, 245, 220), true, kMiddleLeft, cocos2d::Vec2(x, 26), 3,
             {cocos2d::Color4B(90, 60, 30, 220), 1});
    // The sender starts where this label ends, so its width is needed first; without the label the
    // sender is not drawn either.
    if (cocos2d::Label* from = addLabel(centre, text(vi::kMailFrom), 17, cocos2d::Color3B(120, 95, 75), true, kMiddleLeft,
                                        cocos2d::Vec2(x, -6), 3))
        addLabel(centre, mail.sender, 17, cocos2d::Color3B(145, 55, 25), true, kMiddleLeft,
                 cocos2d::Vec2(x + from->getContentSize().width, -6), 3);
    addLabel(centre, mail.expiryText, 16, cocos2d::Color3B(135, 110, 90), false, kMiddleLeft, cocos2d::Vec2(x, -28), 3);

    // A tap: the touch ends near where it began and never strayed (the list scrolls otherwise).
    struct Track {
        cocos2d::Vec2 start;
        bool strayed = false;
    };
    // Shared, because the listener outlives this method and must keep the state from one touch
    // event to the next.
    auto track = std::make_shared<Track>();
    row->addTouchEventListener([this, row, index, track](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
        switch (type) {
        case cocos2d::ui::Widget::TouchEventType::BEGAN:
            track->start = row->getTouchBeganPosition();
            track->strayed = false;
            break;
        case cocos2d::ui::Widget::TouchEventType::MOVED:
            // Once set, the flag holds until the next touch begins: a finger that moves 30 away
            // and returns to within 3 does not open the mail.
            track->strayed = track->strayed || row->getTouchMovePosition().distance(track->start) > kTapSlop;
            break;
        case cocos2d::ui::Widget::TouchEventType::ENDED:
            // The end point is tested too, in case the touch ended far away without a move event
            // in between. A distance of exactly 12 still counts as a tap.
            if (!track->strayed && row->getTouchEndPosition().distance(track->start) <= kTapSlop) {
                audio::AudioService::instance().playUiClick();
                showMailDetail(index);
            }
            break;
        case cocos2d::ui::Widget::TouchEventType::CANCELED: break;
        }
    });
    return row;
}

void MailDialog::toast(const std::string& message)
{
    // The toast goes on the scene, so replies after a dismiss still show it over the lobby.
    ui::GameNotification::show(this, message, ui::GameNotification::Options(0, 2.6f, 0));
}

bool MailDialog::inRunningScene() const { return isRunning(); }

MailItemSample* MailDialog::findMail(int64_t id)
{
    // The pointer is into the vector and holds only until the list changes. Null means the mail
    // has left the list, which a reply must expect.
    for (MailItemSample& mail : _mails)
        if (mail.id == id)
            return &mail;
    return nullptr;
}

void MailDialog::updateBadgeCount()
{
    if (_badgeCountCallback)
        _badgeCountCallback(badgeCountOf(_mails));
}

void MailDialog::reportProfile()
{
    // Hands on the profile from the data store, not the dialog's own copy, which stays as it is
    // until it is set anew.
    if (_profileUpdateCallback)
        _profileUpdateCallback(store::PlayerDataStore::instance().profile());
}

void MailDialog::loadMailbox()
{
    // A second call while a load runs is dropped, so two replies cannot race to fill the list.
    // Without an account id nothing is sent and the content stays as it was.
    if (_loading || _profile.accountId <= 0)
        return;
    // Set before the rebuild below, which reads it to show the loading message.
    _loading = true;
    _statusText.clear();
    _mails.clear();
    buildContent();
    memory::SafeRef<MailDialog> keep(this); // until the callback is gone, answered or dropped
    api().getMailbox(_profile.accountId,
                     [this, keep](bool ok, const network::MailboxState& state, const network::ApiError& error) {
                         // Cleared ahead of both rebuilds, or they would draw the loading message
                         // again.
                         _loading = false;
                         if (ok) {
                             std::vector<MailItemSample> mails;
                             for (const network::CharacterMail& mail : state.mails)
                                 mails.push_back(sampleOf(mail, _profile));
                             _mails = std::move(mails);
                             buildContent();
                             updateBadgeCount();
                         } else {
                             // The list was emptied when the load began, so the rebuild shows this
                             // text in place of rows. The badge is not reported and keeps its last
                             // count.
                             _statusText = error.displayMessage();
                             buildContent();
                         }
                     });
}

void MailDialog::showMailDetail(size_t index)
{
    if (index >= _mails.size())
        return;
    // Must come before the new id is stored: closing resets the selected id and tells the server
    // about the mail shown until now.
    closeMailDetail();
    // A reference into the list, used down to the end of the method, so nothing in between may add
    // or remove mails.
    MailItemSample& mail = _mails[index];
    _selectedMailId = mail.id;
    if (mail.unread) {
        // Marked read at once, ahead of the server's answer. If the request fails, reloading the
        // mailbox brings back the server's state, unless the dialog is being dismissed.
        mail.unread = false;
        // The ribbon is hidden in place, since a rebuild would throw the list back to the top.
        if (cocos2d::Node* ribbon =
                findNamed(findNamed(_contentArea, kRowPrefix + std::to_string(index)), kUnreadRibbonName))
            ribbon->setVisible(false);
        updateBadgeCount();
        const int64_t id = mail.id;
        memory::SafeRef<MailDialog> keep(this); // until the callback is gone, answered or dropped
        api().readMail(_profile.accountId, id, [this, keep, id](bool ok, const network::ApiError&) {
            if (ok) {
                // The card was closed or moved to another mail before this answer, so its close
                // request went out before the read was confirmed; it is sent again now.
                if (_selectedMailId != id)
                    removeClosedMail(id);
            } else if (!_dismissing) {
                loadMailbox();
            }
        });
    }
    const ui::ViewportLayout view = ui::currentViewport();
    auto* overlay = cocos2d::ui::Layout::create();
    overlay->setBackGroundColorType(cocos2d::ui::Layout::BackGroundColorType::SOLID);
    overlay->setBackGroundColor(cocos2d::Color3B::BLACK);
    overlay->setBackGroundColorOpacity(160);
    overlay->setContentSize(view.visible.size);
    overlay->setPosition(view.visible.origin);
    overlay->setTouchEnabled(true);
    // Swallowing keeps touches from reaching the list underneath while the card is open.
    overlay->setSwallowTouches(true);
    overlay->addTouchEventListener([this](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
        if (type == cocos2d::ui::Widget::TouchEventType::ENDED)
            closeMailDetail();
    });
    addChild(overlay, 20);
    _detailOverlay = overlay;

    // Same rule as for the dialog, with a cap of 1.2 and a box of 584 by 579: a safe height of 600
    // allows 588 / 579, about 1.02.
    const float scale = std::min({1.2f, std::max(0.1f, view.safe.size.width - 12) / 584.0f,
                                  std::max(0.1f, view.safe.size.height - 12) / 579.0f});
    auto* card = cocos2d::Node::create();
    card->setName(kDetailRootName);
    card->setCascadeOpacityEnabled(true);
    card->setPosition(view.safeCenter.x - 15 * scale, view.safeCenter.y - 15 * scale);
    addChild(card, 21);
    // Stored before the rewards and the claim button are built, because both attach themselves
    // through this pointer.
    _detailRoot = card;
    if (cocos2d::Sprite* panel = createSprite(chat::imagePath("img6306")))
        card->addChild(panel, 1);
    createImageButton(
        chat::imagePath("img1356"), 68, cocos2d::Vec2(273, 270.5f), [this] { closeMailDetail(); }, card);
    const cocos2d::Color3B caption(135, 110, 85);
    const cocos2d::Color3B value(80, 50, 25);
    // Captions end at -145 and values start at -125, so the gap of 20 holds whatever the length of
    // the texts.
    addLabel(card, text(vi::kMailFrom), 17, caption, true, kMiddleRight, cocos2d::Vec2(-145, 229), 3);
    addLabel(card, mail.sender, 17, value, true, kMiddleLeft, cocos2d::Vec2(-125, 229), 3);
    addLabel(card, text(vi::kMailSubject), 17, caption, true, kMiddleRight, cocos2d::Vec2(-145, 180), 3);
    addLabel(card, mail.subject, 17, value, true, kMiddleLeft, cocos2d::Vec2(-125, 180), 3);
    // A mail without content shows its subject as the body. The anchor is the upper left corner,
    // so the 160 high box runs from 120 down to -40 and stays above the divider at -65.
    if (cocos2d::Label* body =
            addLabel(card, mail.content.empty() ? mail.subject : mail.content, 18, cocos2d::Color3B(175, 85, 35), true,
                     cocos2d::Vec2(0, 1), cocos2d::Vec2(-240, 120), 3)) {
        body->setDimensions(480, 160);
        body->setAlignment(cocos2d::TextHAlignment::LEFT, cocos2d::TextVAlignment::TOP);
    }
    if (cocos2d::Sprite* divider = createSprite(chat::imagePath("img7313"))) {
        ui::stretch(divider, 480, 2);
        divider->setPosition(0, -65);
        divider->setOpacity(185);
        card->addChild(divider, 3);
    } else {
        auto* bar = cocos2d::LayerColor::create(cocos2d::Color4B(225, 198, 147, 200), 480, 2);
        // A colour layer is placed by its lower left corner, unlike the centred sprite, so -240
        // makes it cover the same width.
        bar->setPosition(-240, -65);
        card->addChild(bar, 3);
    }
    if (mail.hasAttachments && !mail.rewards.empty())
        buildRewards(mail);
    auto* claimArea = cocos2d::Node::create();
    claimArea->setName(kClaimAreaName);
    claimArea->setPosition(0, -232);
    card->addChild(claimArea, 10);
    // A mail without attachments gets the same inactive plate as one already claimed.
    updateDetailClaimButton(mail.hasAttachments && !mail.claimed);

    chat::popIn(card, scale, 0.92f, 0.2f, 0.16f);
}

void MailDialog::buildRewards(const MailItemSample& mail)
{
    auto* list = cocos2d::ui::ScrollView::create();
    list->setName(kAttachmentListName);
    list->setDirection(cocos2d::ui::ScrollView::Direction::HORIZONTAL);
    list->setContentSize(cocos2d::Size(480, 104));
    list->setAnchorPoint(kCentre);
    list->setPosition(cocos2d::Vec2(0, -123));
    list->setTouchEnabled(true);
    list->setClippingEnabled(true);
    list->setBounceEnabled(false);
    list->setInertiaScrollEnabled(true);
    list->setScrollBarEnabled(false);
    // Slots are 104 apart: five need 520 and scroll, while four need 416 and are widened to the
    // 480 of the view.
    list->setInnerContainerSize(cocos2d::Size(std::max(480.0f, 104.0f * mail.rewards.size()), 104));
    for (size_t i = 0; i < mail.rewards.size(); ++i) {
        const MailRewardSample& reward = mail.rewards[i];
        ui::CollectionSlotData data;
        data.templateId = reward.templateId;
        data.itemType = reward.templateItemType;
        data.petId = reward.petId;
        data.isPet = reward.kind == "Pet";
        data.rank = reward.rank;
        data.rankId = reward.rankId;
        data.iconPath = reward.iconPath;
        if (data.isPet)
            data.level = std::max(1, reward.itemType);
        else
            data.quantityText = std::to_string(reward.quantity);
        auto* holder = cocos2d::Node::create();
        // A 94 wide slot in a step of 104 leaves 5 free on either side, so neighbours are 10
        // apart.
        holder->setPosition(5 + 104.0f * i, 5);
        list->addChild(holder);
        ui::addCollectionSlotVisual(
            holder, data, 94, cocos2d::Vec2(47, 47), [this](const std::string& path) { return createSprite(path); }, 1);
        ui::bindRewardInfo(holder, this, 94, cocos2d::Vec2(47, 47), data, "");
    }
    list->jumpToLeft();
    _detailRoot->addChild(list, 4);
}

void MailDialog::updateDetailClaimButton(bool claimable)
{
    // Claim replies can arrive after the card has closed; there is then no button to change.
    if (!_detailRoot)
        return;
    cocos2d::Node* area = _detailRoot->getChildByName(kClaimAreaName);
    if (!area)
        return;
    area->removeAllChildren();
    if (claimable) {
        // The button keeps the id and looks up the position at the tap, since other mails may have
        // been removed after the card opened.
        const int64_t id = _selectedMailId;
        auto* item = chat::makeMenuItem(loadTexture(chat::imagePath("img7328")), nullptr, kPressedTint,
                                        [this, id](cocos2d::Ref*) {
                                            for (size_t i = 0; i < _mails.size(); ++i)
                                                if (_mails[i].id == id) {
                                                    claimMailReward(i);
                                                    return;
                                                }
                                        });
        if (!item)
            return;
        ui::stretch(item, 120, 52);
        if (cocos2d::Sprite* caption = createSprite(chat::imagePath("img9903"))) {
            ui::fitWidth(caption, 86);
            // Undoes the plate's uneven stretch for the caption, as on the buttons of the frame.
            caption->setScale(caption->getScaleX() / item->getScaleX(), caption->getScaleY() / item->getScaleY());
            caption->setPosition(item->getContentSize().width / 2, item->getContentSize().height / 2);
            item->addChild(caption, 2);
        }
        auto* menu = cocos2d::Menu::create(item, nullptr);
        menu->setPosition(cocos2d::Vec2::ZERO);
        item->setPosition(cocos2d::Vec2::ZERO);
        area->addChild(menu);
        return;
    }
    if (cocos2d::Sprite* plate = createSprite(chat::imagePath("img10990"))) {
        ui::stretch(plate, 120, 52);
        area->addChild(plate);
        if (cocos2d::Sprite* caption = createSprite(chat::imagePath("img9974"))) {
            ui::fitWidth(caption, 96);
            // A sibling of the plate, not its child, so the plate's stretch does not affect it and
            // no correction is needed.
            area->addChild(caption, 1);
        }
    }
}

void MailDialog::closeMailDetail()
{
    const int64_t id = _selectedMailId;
    // Zeroed before the request goes out, so that later replies see the card as closed. An id of 0
    // means no card was open, and nothing is sent.
    _selectedMailId = 0;
    if (id > 0)
        removeClosedMail(id);
    if (_detailOverlay) {
        // Removed at once, without a fade, so the list takes touches again while the card is still
        // shrinking.
        _detailOverlay->removeFromParent();
        _detailOverlay = nullptr;
    }
    if (_detailRoot) {
        cocos2d::Node* card = _detailRoot;
        // Forgotten before the animation starts: a new card can open meanwhile, and a second close
        // leaves this one alone. The card removes itself after 0.14 seconds.
        _detailRoot = nullptr;
        // Stops an opening animation that may still run, which would otherwise work against the
        // closing one.
        card->stopAllActions();
        card->runAction(cocos2d::Sequence::create(
            cocos2d::Spawn::create(
                cocos2d::EaseBackIn::create(cocos2d::ScaleTo::create(0.14f, card->getScale() * 0.9f)),
                cocos2d::FadeOut::create(0.14f), nullptr),
            cocos2d::RemoveSelf::create(), nullptr));
    }
}

void MailDialog::removeClosedMail(int64_t mailId)
{
    memory::SafeRef<MailDialog> keep(this); // until the callback is gone, answered or dropped
    api().closeMail(_profile.accountId, mailId, [this, keep, mailId](bool ok, bool deleted, const network::ApiError&) {
        // The server decides whether the mail goes; if it was kept, or the request failed, the row
        // stays.
        if (ok && deleted) {
            _mails.erase(std::remove_if(_mails.begin(), _mails.end(),
                                        [mailId](const MailItemSample& m) { return m.id == mailId; }),
                         _mails.end());
            // The mail leaves the list in either case, but the drawing is skipped for a dialog
            // that is closing or outside the running scene. The next load draws the rows anew.
            if (!_dismissing && inRunningScene()) {
                buildContent();
                updateBadgeCount();
            }
        }
    });
}

void MailDialog::claimMailReward(size_t index)
{
    // One single claim runs at a time, with 0 meaning none. The click sound comes after this
    // check, so a refused tap is silent.
    if (index >= _mails.size() || _mails[index].claimed || !_mails[index].hasAttachments || _claimingMailId != 0)
        return;
    audio::AudioService::instance().playUiClick();
    const int64_t id = _mails[index].id;
    _claimingMailId = id;
    memory::SafeRef<MailDialog> keep(this); // until the callback is gone, answered or dropped
    api().claimMail(_profile.accountId, id, [this, keep, id](bool ok, const network::ApiError& error) {
        // Cleared on success and failure alike, or no further mail could be claimed.
        _claimingMailId = 0;
        if (ok) {
            if (MailItemSample* mail = findMail(id)) {
                mail->claimed = true;
                mail->unread = false;
            }
            // With the card still open its button is switched and the mail stays until the card
            // closes. With the card gone, nothing else would report the close after the claim, so
            // it is sent here.
            if (_selectedMailId == id)
                updateDetailClaimButton(false);
            else
                removeClosedMail(id);
            updateBadgeCount();
            reportProfile();
            toast(text(vi::kMailClaimed));
        } else {
            toast(error.displayMessage());
        }
    });
}

void MailDialog::claimAllMails()
{
    if (_claimAllRunning || _claimingMailId != 0 || _loading || _profile.accountId <= 0)
        return;
    // Asks the server only when something is left to claim; otherwise the player gets a message
    // and no request is made.
    const bool any = std::any_of(_mails.begin(), _mails.end(),
                                 [](const MailItemSample& m) { return m.hasAttachments && !m.claimed; });
    if (!any) {
        toast(text(vi::kMailNothingToClaim));
        return;
    }
    audio::AudioService::instance().playUiClick();
    _claimAllRunning = true;
    memory::SafeRef<MailDialog> keep(this); // until the callback is gone, answered or dropped
    api().claimAllMails(_profile.accountId, [this, keep](bool ok, const network::ApiError& error) {
        _claimAllRunning = false;
        if (ok) {
            // The reply carries no list, so the local mails are brought up to date here:
            // attachments count as claimed, and mails without attachments become read too.
            for (MailItemSample& mail : _mails) {
                if (mail.hasAttachments)
                    mail.claimed = true;
                mail.unread = false;
            }
            // Does nothing when no card is open.
            updateDetailClaimButton(false);
            buildContent();
            updateBadgeCount();
            reportProfile();
            toast(text(vi::kMailClaimedAll));
        } else {
            toast(error.displayMessage());
        }
    });
}

void MailDialog::present(std::function<void()> onClosed)
{
    // An empty callback keeps the one given earlier, at creation or at a former opening.
    if (onClosed)
        _onClosed = std::move(onClosed);
    _dismissing = false;
    setVisible(true);
    // The load starts before the opening animation, so the dialog appears with its loading message
    // instead of the previous rows.
    loadMailbox();
    if (!_root)
        return;
    chat::popIn(_root, _baseScale, 0.94f, 0.24f, 0.2f);
}

void MailDialog::dismiss()
{
    // With a card open, the first call closes just the card; a second call is needed to leave the
    // mailbox.
    if (_detailRoot) {
        closeMailDetail();
        return;
    }
    if (_dismissing)
        return;
    // Ignores further taps during the closing animation, and tells late replies not to redraw or
    // reload.
    _dismissing = true;
    if (!_root) {
        finishDismiss();
        return;
    }
    chat::popOut(_root, 0.9f * _baseScale, 0.18f, [this] { finishDismiss(); });
}

void MailDialog::finishDismiss()
{
    // The dialog is hidden, not removed, so the root's scale and opacity are put back for the next
    // opening.
    setVisible(false);
    if (_root) {
        _root->setScale(_baseScale);
        _root->setOpacity(255);
    }
    // Cleared before the callback, which may present the dialog again at once.
    _dismissing = false;
    if (_onClosed)
        _onClosed();
}

} // namespace qarn::mail
