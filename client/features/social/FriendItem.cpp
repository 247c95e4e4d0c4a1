/*
 * Builds one player row as a widget: background, avatar, labels, then the buttons its kind calls
 * for, and last the tap that opens the player. The data alone picks the layout, and `kindOf`
 * splits it into a full friend row, a request to answer and a search result. All positions are in
 * the row's own coordinates, measured from its middle height. The buttons stand on the right, and
 * `tapEdge` marks where the tappable part to their left ends, so positions and edge must change
 * together.
 */
#include "features/social/FriendItem.h"

#include <algorithm>

#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "ui/AvatarView.h"
#include "ui/DialogStyle.h"
#include "ui/GameLabel.h"
#include "ui/UIButton.h"
#include "ui/UILayout.h"
#include "ui/UIScale9Sprite.h"

namespace qarn::social {

namespace vi = localization::vi;

namespace {

enum class RowKind { Full, Request, Lookup };

// For a compact row the action caption is only tested for being empty; its text is not drawn here,
// since the captions are pictures.
RowKind kindOf(const FriendItemData& data)
{
    if (!data.compact)
        return RowKind::Full;
    return data.actionCaption.empty() ? RowKind::Request : RowKind::Lookup;
}

void addLabel(cocos2d::Node* row, const char* name, const std::string& text, float fontSize,
              const cocos2d::Vec2& position, const cocos2d::Color4B& colour, float maxWidth)
{
    cocos2d::Label* label = ui::createGameLabel(text, fontSize);
    if (!label)
        return;
    label->setName(name);
    label->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
    label->setPosition(position);
    label->setTextColor(colour);
    const float width = label->getContentSize().width;
    // Text that is too wide is shrunk, not cut: 300 wide with 270 allowed gives a scale of 0.9.
    // The anchor at the left middle keeps its start and its line in place. Shorter text is not
    // enlarged.
    if (width > maxWidth)
        label->setScale(maxWidth / width);
    row->addChild(label, 3);
}

void addGiftButton(cocos2d::Node* row, const char* name, const FriendImageLoader& image, const char* path, float x,
                   float mid, const std::function<void()>& action, bool enabled)
{
    auto* button = cocos2d::ui::Button::create();
    button->setName(name);
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(cocos2d::Size(friend_item::kGiftSize, friend_item::kGiftSize));
    button->setPosition(cocos2d::Vec2(x, mid + 4));
    button->setSwallowTouches(true);
    // Lets a scroll view around the row follow a drag that begins on the button, which swallowing
    // the touch would otherwise keep from it.
    button->setPropagateTouchEvents(true);
    // A disabled button takes no touch, so a tap on it falls through to the row, where `tapEdge`
    // decides.
    button->setTouchEnabled(enabled);
    if (cocos2d::Sprite* sprite = image ? image(path) : nullptr) {
        const cocos2d::Size size = sprite->getContentSize();
        // The smaller ratio fits the whole picture without distorting it; a picture twice as wide
        // as high is limited by its width. A size of zero is left unscaled, as it cannot be
        // divided by.
        if (size.width > 0 && size.height > 0)
            sprite->setScale(std::min(friend_item::kGiftSize / size.width, friend_item::kGiftSize / size.height));
        sprite->setPosition(cocos2d::Vec2(friend_item::kGiftSize / 2, friend_item::kGiftSize / 2));
        button->addChild(sprite);
    }
    if (enabled) {
        button->addClickEventListener([action](cocos2d::Ref*) {
            audio::AudioService::instance().playUiClick();
            if (action)
                action();
        });
    }
    row->addChild(button, 5);
}

// Holds plain pointers, so the strings must outlive the call that uses them; the callers here pass
// literals.
struct CaptionSpec {
    const char* name;
    const char* background;
    const char* caption;
    cocos2d::Rect rect;
};

void addCaptionButton(cocos2d::Node* row, const CaptionSpec& spec, const FriendImageLoader& image,
                      const ui::AssetCaptionButtonStyle& style, const cocos2d::Vec2& position,
                      const std::function<void()>& action, bool enabled)
{
    // Stays empty for a disabled button, so the button gets no click handler at all.
    std::function<void()> onClick;
    if (enabled)
        onClick = [action] {
            if (action)
                action();
        };
    cocos2d::ui::Widget* button =
        ui::createAssetCaptionButton(spec.background, spec.caption, spec.rect, image, onClick, style);
    if (!button)
        return;
    button->setName(spec.name);
    button->setPosition(position);
    button->setTouchEnabled(enabled);
    row->addChild(button, 5);
}

std::string levelName(const FriendItemData& data)
{
    return data.name + " (" + localization::formatText(localization::localVi[vi::kFriendLevelFormat], data.level) + ")";
}

} // namespace

float friend_item::tapEdge(const FriendItemData& data)
{
    // The edge lies left of the first button's centre: 492 - 432 = 60 in a compact row, 660 - 615
    // = 45 with a claim button and 764 - 719 = 45 without. Moving a button means changing its edge
    // here as well.
    if (data.compact)
        return 432;
    return data.pendingWill ? 615 : 719;
}

cocos2d::ui::Layout* createFriendItem(const FriendItemData& data, const FriendImageLoader& image,
                                      const FriendItemActions& actions)
{
    auto* row = cocos2d::ui::Layout::create();
    row->setName(friend_item::kNodeName);
    const RowKind kind = kindOf(data);
    const cocos2d::Size size = data.compact ? cocos2d::Size(friend_item::kCompactWidth, friend_item::kCompactHeight)
                                            : cocos2d::Size(friend_item::kFullWidth, friend_item::kFullHeight);
    row->setContentSize(size);
    const float mid = size.height / 2;

    // The sprite only supplies its frame; the stretchable background made from it is what joins
    // the row. Without a loader or a picture the row simply has no background.
    if (cocos2d::Sprite* art = image ? image("/assets/imgs/img8445.bin") : nullptr) {
        if (auto* background = cocos2d::ui::Scale9Sprite::createWithSpriteFrame(art->getSpriteFrame())) {
            background->setContentSize(size);
            background->setPosition(cocos2d::Vec2(size.width / 2, mid));
            row->addChild(background, 0);
        }
    }

    const ui::AvatarView::SpriteLoader loader = image;
    // A pet id other than 0 wins over the avatar path.
    ui::AvatarView* avatar = data.avatarPetId != 0 ? ui::AvatarView::createPet(data.avatarPetId, 0, loader)
                                                   : ui::AvatarView::create(data.avatarPath, 0, loader);
    if (avatar) {
        const float side = data.compact ? 80 : 92;
        // Centres the square on mid + 4, the height the buttons use too: with a side of 80 it runs
        // from mid - 36 to mid + 44.
        avatar->fitToFrame(cocos2d::Rect(20, mid + 4 - side / 2, side, side));
        row->addChild(avatar, 2);
    }

    // A claim button takes room on the right, so the second column moves from 426 to 380 and the
    // upper line gets tighter limits. The name then ends by 140 + 220 = 360, before 380, and the
    // status by 380 + 210 = 590, before the tap edge at 615. Otherwise they end by 410 and 696,
    // before 426 and 719.
    const bool narrow = !data.compact && data.pendingWill;
    const cocos2d::Color4B nameColour(74, 59, 49, 255);
    const cocos2d::Color4B detailColour(112, 93, 73, 255);
    const float sideX = data.pendingWill ? 380 : 426;
    if (data.compact) {
        addLabel(row, "friend-name", levelName(data), 24, {116, mid + 18}, nameColour, 270);
        addLabel(row, "friend-power", data.powerText, 22, {116, mid - 16}, detailColour, 270);
    } else {
        addLabel(row, "friend-name", levelName(data), 24, {140, mid + 25}, nameColour, narrow ? 220 : 270);
        addLabel(row, "friend-status", data.statusText, 22, {sideX, mid + 25},
                 data.online ? cocos2d::Color4B(49, 147, 49, 255) : cocos2d::Color4B(158, 109, 88, 255),
                 narrow ? 210 : 270);
        addLabel(row, "friend-power", data.powerText, 22, {140, mid - 19}, detailColour, 270);
        addLabel(row, "friend-intimacy", data.intimacyText, 22, {sideX, mid - 19}, detailColour, 270);
    }

    switch (kind) {
    case RowKind::Full:
        // The flower button gives its place at 764 to the claim button when there is something to
        // claim, and moves to 660.
        addGiftButton(row, "friend-gift-flower", image, "/assets/imgs/img7203.bin", data.pendingWill ? 660 : 764, mid,
                      actions.leftAction, true);
        if (data.pendingWill)
            addGiftButton(row, "friend-claim-will", image, "/assets/imgs/img7212.bin", 764, mid, actions.claimAction,
                          true);
        // The same place shows either the sent mark, disabled and without an action, or the button
        // that sends.
        if (data.sentWill)
            addGiftButton(row, "friend-will-sent", image, "/assets/imgs/img7211.bin", 868, mid, nullptr, false);
        else
            addGiftButton(row, "friend-gift-will", image, "/assets/imgs/img7210.bin", 868, mid, actions.rightAction,
                          true);
        break;
    // In a request row the left action cancels and the right one accepts.
    case RowKind::Request: {
        ui::AssetCaptionButtonStyle style;
        style.captionMaxHeight = 31;
        style.captionMaxWidth = 96;
        style.captionOffsetY = 0;
        addCaptionButton(row,
                         {"friend-request-cancel", "/assets/imgs/img7330.bin", "/assets/imgs/img9971.bin",
                          cocos2d::Rect(17, 7, 44, 28)},
                         image, style, {492, mid + 4}, actions.leftAction, true);
        addCaptionButton(row,
                         {"friend-request-accept", "/assets/imgs/img7328.bin", "/assets/imgs/img9972.bin",
                          cocos2d::Rect(3, 6, 77, 29)},
                         image, style, {614, mid + 4}, actions.rightAction, true);
        break;
    }
    case RowKind::Lookup: {
        if (data.isFriend && !data.isBlocked)
            return row; // already a friend: nothing to offer, not even a tap
        ui::AssetCaptionButtonStyle style;
        style.size = cocos2d::Size(126, 58);
        style.captionMaxHeight = 26;
        style.captionMaxWidth = 104;
        style.captionOffsetY = 0;
        // Blocked wins over requested: a row that is both gets the blocked picture and a live
        // button. Only a request already sent to a player who is not blocked disables it.
        const bool sent = data.requested && !data.isBlocked;
        const CaptionSpec spec = data.isBlocked ? CaptionSpec{"friend-single-action", "/assets/imgs/img7330.bin",
                                                              "/assets/imgs/img9967.bin", cocos2d::Rect(16, 8, 45, 22)}
            : sent ? CaptionSpec{"friend-single-action", "/assets/imgs/img10990.bin", "/assets/imgs/img9976.bin",
                                 cocos2d::Rect(3, 7, 77, 23)}
                   : CaptionSpec{"friend-single-action", "/assets/imgs/img7328.bin", "/assets/imgs/img9968.bin",
                                 cocos2d::Rect(3, 8, 105, 27)};
        addCaptionButton(row, spec, image, style, {596, mid + 4}, actions.rightAction, !sent);
        break;
    }
    }

    // Without an open action the row is left as it is and gets no listener.
    if (actions.openAction) {
        row->setTouchEnabled(true);
        row->setSwallowTouches(true);
        row->setPropagateTouchEvents(true);
        const float edge = friend_item::tapEdge(data);
        const std::function<void()> open = actions.openAction;
        // The listener belongs to the row, so the plain pointer is valid whenever it runs; a
        // retaining handle would make the row hold itself alive.
        row->addTouchEventListener([row, edge, open](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
            if (type != cocos2d::ui::Widget::TouchEventType::ENDED)
                return;
            const cocos2d::Vec2 begin = row->getTouchBeganPosition();
            const cocos2d::Vec2 end = row->getTouchEndPosition();
            // A finger that moved further than the slop was dragging the list, not tapping; a
            // distance equal to the slop still counts as a tap.
            if (begin.distance(end) > friend_item::kTapSlop)
                return;
            // Touch positions are in world coordinates, so the end point is converted before it
            // meets the edge, wherever the list has scrolled to. With an edge of 615, a tap at 614
            // opens the player and one at 615 does not.
            if (row->convertToNodeSpace(end).x < edge)
                open();
        });
    }
    return row;
}

} // namespace qarn::social
