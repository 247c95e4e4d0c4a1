// The tower's side panels and the dialog's launcher for them.
#include "features/challenges/TrialTowerPanels.h"

#include <algorithm>
#include <memory>
#include <new>

#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "2d/CCSpriteFrame.h"
#include "assets/AssetPaths.h"
#include "assets/CocosThread.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerKeyboard.h"
#include "core/SafeRef.h"
#include "core/audio/AudioService.h"
#include "features/arena/ArenaCharacterDialog.h"
#include "features/challenges/ChallengeWidgets.h"
#include "features/challenges/TrialTowerDialog.h"
#include "features/challenges/TrialTowerVisuals.h"
#include "items/CollectionSlotData.h"
#include "localization/LocalizedText.h"
#include "network/GameApiClient.h"
#include "renderer/CCTexture2D.h"
#include "ui/AvatarView.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/GameLabel.h"
#include "ui/KernalNumber.h"
#include "ui/NodeFit.h"
#include "ui/RewardInfoPopups.h"
#include "ui/UIListView.h"
#include "ui/UIScale9Sprite.h"
#include "ui/ViewportLayout.h"
#include "ui/WaitingOverlays.h"

namespace qarn::challenge {
namespace {

using cocos2d::Vec2;
namespace vi = localization::vi;
using localization::localVi;

const cocos2d::Color4B Brown(105, 68, 39, 255);
// One name serves three places: inspectCharacter shows the overlay under it, and both its reply
// and the panel's dismiss clear the overlay by it. They must stay the same, or the overlay is not
// found again.
constexpr const char* kInspectionWaiting = "character-inspection-waiting";

std::string img(const std::string& name) { return assets::imageAssetPath(name); }

// Returns null when the label cannot be created, so callers that style the result check it first.
// The parent must not be null here: unlike button, image and frame, there is no fallback to root.
// The z order of 3 puts text above the backgrounds and pictures that share its parent, which use 0
// and 2.
cocos2d::Label* label(cocos2d::Node* parent, const std::string& value, float size, const Vec2& position,
                      const cocos2d::Color4B& colour, const Vec2& anchor)
{
    cocos2d::Label* l = ui::createGameLabel(value, size);
    if (!l)
        return nullptr;
    l->setTextColor(colour);
    l->setAnchorPoint(anchor);
    l->setPosition(position);
    parent->addChild(l, 3);
    return l;
}

std::string floorShort(int32_t floor) { return widgets::formatNumber(localVi[vi::kTrialTowerFloorShort], floor); }

// An icon id of 0 or below means none was given, so the template id stands in: iconId 0 with
// templateId 57 gives 57.
int32_t iconIdOf(const network::TrialTowerReward& reward) { return reward.iconId > 0 ? reward.iconId : reward.templateId; }

// Shared factory of the three panels. fill copies the data in before initialize runs, because
// initialize calls setupUi, which builds the rows from those fields; filling later would give an
// empty list. Returns null off the game thread. If the allocation fails, the && keeps initialize
// from being called on null and finishCreate is told the creation failed.
template <typename Panel, typename Fill>
Panel* makePanel(const char* owner, Fill fill, const cocos2d::Size& size, const char* rootName, float maxScale)
{
    if (!threading::CocosThread::require(owner))
        return nullptr;
    auto* panel = new (std::nothrow) Panel();
    if (panel)
        fill(*panel);
    return cocos2d::detail::finishCreate(panel, panel && panel->initialize(size, rootName, maxScale));
}

} // namespace

// Turns an icon path from the server into an asset path; id counts only when the path is empty.
// Backslashes become slashes first, so the later tests see one separator. "12" gives
// "/assets/icons/12.bin", "12.png" gives "/assets/icons/12.png", "assets\icons\12.bin" gives
// "/assets/icons/12.bin", and a path that already starts with a slash is returned as it is.
std::string logicalIconPath(const std::string& given, int32_t id)
{
    std::string path = given;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.empty())
        return assets::iconAssetPath(id);
    if (path.front() == '/')
        return path;
    if (path.find('/') == std::string::npos)
        return "/assets/icons/" + path + (path.find('.') == std::string::npos ? ".bin" : "");
    return "/" + path;
}

// --- the panel base ----------------------------------------------------------------------------

bool TrialTowerPanel::initialize(const cocos2d::Size& size, const std::string& rootName, float maxScale)
{
    if (!BaseDialog::init())
        return false;
    setName(kNodeName);
    panelSize = size;
    // Only a default: it is set before setupUi so that a panel can replace it there, and the close
    // button is placed after setupUi with whatever value is left.
    closePosition = Vec2(size.width - 8, size.height - 6);
    const ui::ViewportLayout viewport = ui::currentViewport();
    root = cocos2d::Node::create();
    root->setName(rootName);
    root->setContentSize(size);
    root->setAnchorPoint(Vec2(0.5f, 0.5f));
    root->setPosition(viewport.safeCenter - viewport.visible.origin);
    // Takes the smallest of the cap and the two scales that keep the panel plus 40 units inside
    // the safe area less 56. With a safe area of 1280 x 480, the 600 x 580 ranking panel gets
    // min(1, 1224 / 640, 424 / 620), about 0.68. The inner max keeps the scale positive on a tiny
    // viewport.
    root->setScale(std::min({maxScale, std::max(1.f, viewport.safe.size.width - 56) / (size.width + 40),
                             std::max(1.f, viewport.safe.size.height - 56) / (size.height + 40)}));
    root->setCascadeOpacityEnabled(true);
    _content->setCascadeOpacityEnabled(true);
    _content->addChild(root);
    setupUi();
    // setupUi returns nothing, so built carries its result. Each panel sets it on the last line of
    // setupUi, and an early return over a missing required image leaves it false, which makes the
    // whole creation fail. A new panel must set it too.
    if (!built)
        return false;
    if (!button("img1356", 62, closePosition, "trial-tower-subdialog-close", [this] { dismiss({}); }, nullptr))
        return false;
    auto* keys = cocos2d::EventListenerKeyboard::create();
    // The back key is stopped before the dismissing test, so a press during the dismissal does not
    // travel on to the dialog underneath. Scene graph priority ties the listener to this node,
    // which is why the lambda can hold a plain this.
    keys->onKeyReleased = [this](cocos2d::EventKeyboard::KeyCode code, cocos2d::Event* event) {
        if (code != cocos2d::EventKeyboard::KeyCode::KEY_BACK)
            return;
        event->stopPropagation();
        if (dismissing)
            return;
        audio::AudioService::instance().playUiClick();
        dismiss({});
    };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

// Builds a button with its own menu at the parent's origin, so position is in the parent's
// coordinates (root when parent is null). Both states use one texture, the pressed one darkened by
// a grey tint. Returns null when the texture cannot be loaded: initialize treats that as a failure
// for the close button, while a mystery row simply goes without its attack button.
cocos2d::MenuItem* TrialTowerPanel::button(const std::string& name, float width, const Vec2& position,
                                           const std::string& nodeName, std::function<void()> action,
                                           cocos2d::Node* parent)
{
    std::string error;
    cocos2d::Texture2D* texture = loadTextureSafe(img(name), "main", &error);
    if (!texture)
        return nullptr;
    auto* pressed = cocos2d::Sprite::createWithTexture(texture);
    pressed->setColor(cocos2d::Color3B(220, 220, 220));
    auto* item = cocos2d::MenuItemSprite::create(cocos2d::Sprite::createWithTexture(texture), pressed);
    item->setName(nodeName);
    ui::fitWidth(item, width);
    item->setPosition(position);
    // The dismissing test comes before the sound, so a tap that arrives after the panel began to
    // close is silent and does nothing.
    item->setCallback([this, action](cocos2d::Ref*) {
        if (dismissing)
            return;
        audio::AudioService::instance().playUiClick();
        if (action)
            action();
    });
    auto* menu = cocos2d::Menu::createWithItem(item);
    menu->setPosition(Vec2::ZERO);
    (parent ? parent : root)->addChild(menu, 10);
    return item;
}

// Scales the picture to the given width. A null result means the texture is missing, and the
// caller decides what that means: backgrounds and titles in setupUi abort the panel, pictures
// inside a row are just left out.
cocos2d::Sprite* TrialTowerPanel::image(const std::string& path, float width, const Vec2& position,
                                        cocos2d::Node* parent, int z)
{
    std::string error;
    cocos2d::Texture2D* texture = loadTextureSafe(path, "main", &error);
    if (!texture)
        return nullptr;
    auto* sprite = cocos2d::Sprite::createWithTexture(texture);
    ui::fitWidth(sprite, width);
    sprite->setPosition(position);
    (parent ? parent : root)->addChild(sprite, z);
    return sprite;
}

cocos2d::ui::Scale9Sprite* TrialTowerPanel::frame(const std::string& name, const cocos2d::Size& size,
                                                  const Vec2& position, cocos2d::Node* parent, int z)
{
    std::string error;
    cocos2d::Texture2D* texture = loadTextureSafe(img(name), "main", &error);
    if (!texture)
        return nullptr;
    const cocos2d::Size t = texture->getContentSize();
    // The border kept unstretched is 15% of the shorter side, at most 16. A 100 x 60 texture has
    // an inset of 9 and a stretchable centre of 82 x 42; a 200 x 200 one would give 30 and is held
    // to 16.
    const float inset = std::min(16.f, 0.15f * std::min(t.width, t.height));
    auto* sprite = cocos2d::ui::Scale9Sprite::createWithSpriteFrame(
        cocos2d::SpriteFrame::createWithTexture(texture, cocos2d::Rect(0, 0, t.width, t.height)),
        cocos2d::Rect(inset, inset, t.width - 2 * inset, t.height - 2 * inset));
    if (!sprite)
        return nullptr;
    sprite->setContentSize(size);
    sprite->setPosition(position);
    (parent ? parent : root)->addChild(sprite, z);
    return sprite;
}

cocos2d::ui::ListView* TrialTowerPanel::list(const cocos2d::Size& size, const Vec2& position, const std::string& name,
                                             float margin)
{
    auto* view = cocos2d::ui::ListView::create();
    view->setName(name);
    view->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
    view->setContentSize(size);
    view->setPosition(position);
    view->setItemsMargin(margin);
    view->setScrollBarEnabled(false);
    view->setBounceEnabled(false);
    view->setTouchEnabled(true);
    view->setSwallowTouches(true);
    // The z order of 2 equals that of the images on root, and equal values draw in the order they
    // were added. A panel with its background at 2, such as the rewards, therefore has to add the
    // background before its list.
    root->addChild(view, 2);
    return view;
}

// Makes a widget inside a list tappable without blocking scrolling: touches are neither swallowed
// nor kept from the list. A touch counts as a tap only if it ends within 8 units of its start, so
// a move from (100, 200) to (104, 203), a distance of 5, runs the action, and one to (106, 208), a
// distance of 10, is taken as a drag.
void TrialTowerPanel::onTap(cocos2d::ui::Widget* widget, std::function<void()> action)
{
    widget->setTouchEnabled(true);
    widget->setSwallowTouches(false);
    widget->setPropagateTouchEvents(true);
    widget->addTouchEventListener([widget, action](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
        if (type == cocos2d::ui::Widget::TouchEventType::ENDED &&
            widget->getTouchBeganPosition().distance(widget->getTouchEndPosition()) <= 8 && action)
            action();
    });
}

// Closes the panel at once, without an animation, and runs the callback last, when the panel has
// left the tree. A second call returns immediately and its callback is not run.
void TrialTowerPanel::dismiss(const std::function<void()>& callback)
{
    if (dismissing)
        return;
    // The parent may hold the last reference, so the removal below could destroy the panel in the
    // middle of this method. The extra retain, paired with autorelease, keeps it alive until the
    // current pool is drained, which also covers the button or key handler that called dismiss.
    retain();
    autorelease();
    dismissing = true;
    _dismissing = true;
    // An inspection may still be waiting for its reply. Its overlay goes now, and the reply clears
    // it again later before it notices that the panel is dismissing.
    ui::clearCharacterInspectionWaiting(this, kInspectionWaiting);
    setVisible(false);
    unscheduleAllCallbacks();
    if (_content)
        _content->stopAllActions();
    if (_dimLayer)
        _dimLayer->stopAllActions();
    if (root)
        root->stopAllActions();
    onDismissed();
    _textures.clear();
    removeFromParentAndCleanup(true);
    if (callback)
        callback();
}

// --- rewards -----------------------------------------------------------------------------------

TrialTowerRewardsDialog* TrialTowerRewardsDialog::create(const std::vector<network::TrialTowerMilestone>& milestones)
{
    return makePanel<TrialTowerRewardsDialog>(
        "TrialTowerRewardsDialog::create", [&](TrialTowerRewardsDialog& d) { d.milestones = milestones; },
        cocos2d::Size(760, 510), "trial-tower-rewards-panel", 1.f);
}

void TrialTowerRewardsDialog::setupUi()
{
    // Replaces the default corner, which would be (752, 504) for this 760 x 510 panel, and so must
    // run before initialize creates the close button.
    closePosition = Vec2(700, 476);
    cocos2d::Sprite* background = image(img("img5432"), 760, Vec2(380, 255), nullptr, 2);
    if (!background)
        return;
    // image fits the width and lets the height follow the texture, so the background is then
    // stretched to the full panel size.
    ui::stretch(background, 760, 510);
    if (!image(img("img8214"), 330, Vec2(380, 496), nullptr, 2))
        return;
    cocos2d::ui::ListView* view = list(cocos2d::Size(640, 410), Vec2(60, 48), "trial-tower-rewards-list", 0);
    for (const network::TrialTowerMilestone& milestone : milestones)
        view->pushBackCustomItem(createListItem(milestone));
    // A list view normally lays out its items on a later frame. Forcing the layout here gives the
    // content its real height before the jump to the top relies on it.
    view->doLayout();
    view->jumpToTop();
    built = true;
}

cocos2d::ui::Widget* TrialTowerRewardsDialog::createListItem(const network::TrialTowerMilestone& milestone)
{
    auto* row = cocos2d::ui::Layout::create();
    row->setContentSize(cocos2d::Size(640, 140));
    row->setName("trial-tower-reward-floor-" + std::to_string(milestone.floor));
    std::string error;
    // The header strip is optional: without its texture the row still shows the heading and the
    // rewards.
    if (cocos2d::Texture2D* strip = loadTextureSafe(img("img8213"), "main", &error)) {
        auto* header = cocos2d::Sprite::createWithTexture(strip, cocos2d::Rect(0, 0, 644, 42));
        // The scales turn the 644 x 42 cut of the strip into 640 x 32, the full row width. Centred
        // at y 122, it covers 106 to 138 of the 140 high row.
        header->setScale(0.99378884f, 0.7619048f);
        header->setPosition(Vec2(320, 122));
        row->addChild(header, 0);
    }
    if (cocos2d::Label* heading =
            label(row, widgets::formatNumber(localVi[vi::kTrialTowerMilestoneFloor], milestone.floor), 23,
                  Vec2(320, 122), cocos2d::Color4B(255, 243, 196, 255), Vec2(0.5f, 0.5f)))
        heading->enableOutline(cocos2d::Color4B(159, 110, 63, 255), 1);
    const auto loader = [this](const std::string& path) -> cocos2d::Sprite* {
        std::string e;
        cocos2d::Texture2D* texture = loadTextureSafe(path, "main", &e);
        return texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
    };
    for (size_t i = 0; i < milestone.rewards.size(); ++i) {
        const network::TrialTowerReward& reward = milestone.rewards[i];
        // Slots are 88 wide and 104 apart, starting at x 64. The sixth, index 5, is centred at 584
        // and ends at 628, just inside the 640 wide row.
        const Vec2 centre(64 + 104.f * static_cast<float>(i), 56);
        const bool pet = reward.rewardType == "Pet";
        ui::CollectionSlotData data;
        data.templateId = reward.templateId;
        data.itemType = reward.itemType;
        data.petId = pet ? reward.templateId : 0;
        data.rankId = reward.rankId;
        // Diamonds and coins have fixed icons, whatever path came with the reward; everything else
        // goes through logicalIconPath with the icon or template id as the fallback.
        data.iconPath = reward.rewardType == "Diamond" ? "/assets/icons/1.bin"
            : reward.rewardType == "Coin"              ? "/assets/icons/2.bin"
                                                       : logicalIconPath(reward.iconPath, iconIdOf(reward));
        data.isPet = pet;
        data.quantityText = std::to_string(reward.quantity);
        if (ui::CollectionSlotVisual* slot = ui::addCollectionSlotVisual(row, data, 88, centre, loader, 1)) {
            if (slot->icon())
                slot->icon()->setName("trial-tower-reward-icon");
            if (slot->frame())
                slot->frame()->setName("trial-tower-reward-rank-frame");
            if (slot->fragment())
                slot->fragment()->setName("trial-tower-reward-fragment-badge");
        }
        // A reward with neither a template id nor an icon path keeps its slot and quantity but
        // gets no tap area, so showItemInfo is not opened for it.
        if (reward.templateId <= 0 && reward.iconPath.empty())
            continue;
        auto* area = cocos2d::ui::Layout::create();
        area->setName("trial-tower-reward-info-" + std::to_string(i));
        area->setContentSize(cocos2d::Size(88, 88));
        area->setAnchorPoint(Vec2(0.5f, 0.5f));
        area->setPosition(centre);
        row->addChild(area, 10);
        // The reward is captured by value, so the handler does not depend on the vector it was
        // read from.
        onTap(area, [this, reward] { showItemInfo(reward); });
    }
    return row;
}

void TrialTowerRewardsDialog::showItemInfo(const network::TrialTowerReward& reward)
{
    if (dismissing)
        return;
    ui::showRewardInfo(this, reward.templateId, reward.itemType, reward.rewardType == "Pet", reward.rankId,
                       logicalIconPath(reward.iconPath, iconIdOf(reward)), reward.name);
}

// --- ranking -----------------------------------------------------------------------------------

TrialTowerRankingDialog* TrialTowerRankingDialog::create(int32_t highestFloor,
                                                         const std::vector<network::TrialTowerRankingEntry>& entries)
{
    return makePanel<TrialTowerRankingDialog>(
        "TrialTowerRankingDialog::create",
        [&](TrialTowerRankingDialog& d) {
            d.highestFloor = highestFloor;
            d.entries = entries;
        },
        cocos2d::Size(600, 580), "trial-tower-ranking-panel", 1.f);
}

void TrialTowerRankingDialog::setupUi()
{
    cocos2d::ui::Scale9Sprite* background =
        frame("img6301", panelSize, Vec2(panelSize.width / 2, panelSize.height / 2), nullptr, 0);
    if (!background)
        return;
    // The frame is centred on the panel, so a half turn flips the picture but leaves it covering
    // the same rectangle.
    background->setRotation(180);
    background->setName("trial-tower-ranking-background");
    if (!image(img("img8215"), 520, Vec2(282, 574), nullptr, 2))
        return;
    // The caption ends at x 288 and the value starts at 306, so the gap of 18 stays the same
    // however long the translated caption or the floor number is.
    label(root, localVi[vi::kTrialTowerClimbProgress], 24, Vec2(288, 527), Brown, Vec2(1, 0.5f));
    if (cocos2d::Label* value =
            label(root, floorShort(highestFloor), 26, Vec2(306, 527), cocos2d::Color4B(255, 253, 235, 255), Vec2(0, 0.5f)))
        value->enableOutline(cocos2d::Color4B(115, 91, 62, 255), 1);
    cocos2d::ui::ListView* view = list(cocos2d::Size(550, 460), Vec2(25, 25), "trial-tower-ranking-list", 0);
    for (const network::TrialTowerRankingEntry& entry : entries)
        view->pushBackCustomItem(createListItem(entry));
    view->doLayout();
    view->jumpToTop();
    built = true;
}

cocos2d::ui::Widget* TrialTowerRankingDialog::createListItem(const network::TrialTowerRankingEntry& entry)
{
    auto* row = cocos2d::ui::Layout::create();
    const cocos2d::Size size(550, 88);
    row->setContentSize(size);
    row->setName("trial-tower-rank-" + std::to_string(entry.rank));
    if (cocos2d::Node* background = frame("img8445", size, Vec2(size.width / 2, size.height / 2), row, 0))
        background->setName("trial-tower-ranking-row-background");
    static const char* const medals[] = {"img10918", "img10919", "img10920"};
    // Ranks 1 to 3 show a medal, picked by rank - 1, so rank 3 takes img10920. The range test also
    // guards the array index: rank 0 or 4 falls through to the drawn digits.
    if (entry.rank >= 1 && entry.rank <= 3) {
        image(img(medals[entry.rank - 1]), 74, Vec2(58, 44), row, 2);
    } else if (ui::KernalNumber* number =
                   ui::KernalNumber::create("/assets/kernal/digit3.bin", std::to_string(entry.rank), 40)) {
        number->setName("trial-tower-rank-digits");
        // With the anchor point honoured, the digits are centred on (58, 44), the same spot as the
        // medals, however many there are.
        number->setIgnoreAnchorPointForPosition(false);
        number->setAnchorPoint(Vec2(0.5f, 0.5f));
        number->setPosition(Vec2(58, 44));
        row->addChild(number, 3);
    }
    // Id 10915 supplies the picture for a player whose icon path is empty.
    if (ui::AvatarView* avatar = ui::AvatarView::create(logicalIconPath(entry.iconUrl, 10915), 78)) {
        avatar->setName("trial-tower-ranking-avatar");
        avatar->setPosition(Vec2(153, 44));
        row->addChild(avatar, 2);
    }
    if (cocos2d::Label* name =
            label(row, entry.name, 25, Vec2(213, 58), cocos2d::Color4B(57, 52, 46, 255), Vec2(0, 0.5f))) {
        // Long names shrink rather than run into the floor text on the right: a width of 300 gets
        // a scale of 0.75, and 225 or less stays as it is. The left anchor keeps the start at x
        // 213.
        const float width = name->getContentSize().width;
        if (width > 225)
            name->setScale(225 / width);
    }
    label(row, widgets::formatNumber(localVi[vi::kRankingLevelFormat], entry.level), 22, Vec2(213, 26),
          cocos2d::Color4B(146, 58, 13, 255), Vec2(0, 0.5f));
    if (cocos2d::Label* floor = label(row, floorShort(entry.highestFloor), 25, Vec2(526, 44),
                                      cocos2d::Color4B(255, 253, 239, 255), Vec2(1, 0.5f)))
        floor->enableOutline(cocos2d::Color4B(115, 102, 89, 255), 1);
    if (entry.characterId > 0)
        onTap(row, [this, entry] { inspectCharacter(entry); });
    return row;
}

void TrialTowerRankingDialog::inspectCharacter(const network::TrialTowerRankingEntry& entry)
{
    // One inspection at a time: inspecting stays set until the reply, and an open character dialog
    // blocks another. The debounce stands last, so it is consulted only for a tap that passed the
    // other tests.
    if (dismissing || inspecting || entry.characterId <= 0 || getChildByName(arena::ArenaCharacterDialog::kNodeName) ||
        !checkClickDebounce(0.25f))
        return;
    inspecting = true;
    ui::showCharacterInspectionWaiting(this, kInspectionWaiting);
    audio::AudioService::instance().playUiClick();
    // The request can outlast the panel's time on screen, so the reply works through this
    // reference instead of a plain this.
    memory::SafeRef<TrialTowerRankingDialog> self(this);
    const int32_t rank = entry.rank;
    network::GameApiClient::instance().inspectCharacter(
        entry.characterId,
        [self, rank](bool ok, const network::CharacterInspection& inspection, const network::ApiError& error) {
            TrialTowerRankingDialog* panel = self.get();
            // The flag and the overlay are reset before the tests below, so that a failed request
            // or a closed panel cannot leave them set.
            panel->inspecting = false;
            ui::clearCharacterInspectionWaiting(panel, kInspectionWaiting);
            // A panel that was dismissed or has left the scene meanwhile gets neither a toast nor
            // a character dialog.
            if (panel->dismissing || !panel->isRunning() || !panel->getParent())
                return;
            if (!ok) {
                tower_visual::toast(panel, error.displayMessage());
                return;
            }
            arena::ArenaCharacterViewData data = arena::ArenaCharacterDialog::fromInspection(inspection);
            // The rank shown is that of the tapped row, kept from before the request, and replaces
            // whatever the inspection data carried.
            data.player.rank = rank;
            if (arena::ArenaCharacterDialog* dialog = arena::ArenaCharacterDialog::create(data))
                dialog->show(panel, 120);
            else
                tower_visual::toast(panel, localVi[vi::kTrialTowerImagesMissing]);
        },
        false);
}

// --- mystery battles ---------------------------------------------------------------------------

TrialTowerMysteryDialog* TrialTowerMysteryDialog::create(const std::vector<network::TrialTowerMystery>& mysteries,
                                                         std::function<void(const std::string&)> challengeCallback)
{
    return makePanel<TrialTowerMysteryDialog>(
        "TrialTowerMysteryDialog::create",
        [&](TrialTowerMysteryDialog& d) {
            d.mysteries = mysteries;
            d.challengeCallback = std::move(challengeCallback);
        },
        cocos2d::Size(560, 490), "trial-tower-mystery-panel", 1.15f);
}

void TrialTowerMysteryDialog::setupUi()
{
    if (!frame("img007", panelSize, Vec2(panelSize.width / 2, panelSize.height / 2), nullptr, 0))
        return;
    if (!image(img("img8206"), 274, Vec2(280, 485), nullptr, 2))
        return;
    // Rows are 117 high with a margin of 8, so the 430 high list shows three whole ones (3 * 117 +
    // 2 * 8 = 367) and the start of a fourth.
    cocos2d::ui::ListView* view = list(cocos2d::Size(506, 430), Vec2(27, 28), "trial-tower-mystery-list", 8);
    for (const network::TrialTowerMystery& mystery : mysteries)
        view->pushBackCustomItem(createListItem(mystery));
    view->doLayout();
    view->jumpToTop();
    built = true;
}

cocos2d::ui::Widget* TrialTowerMysteryDialog::createListItem(const network::TrialTowerMystery& mystery)
{
    auto* row = cocos2d::ui::Layout::create();
    row->setContentSize(cocos2d::Size(506, 117));
    row->setName("trial-tower-mystery-" + mystery.instanceId);
    image(img("img8207"), 506, Vec2(253, 58.5f), row, 0);
    const char* captions[] = {localVi[vi::kTrialTowerMysteryFloor], localVi[vi::kTrialTowerMysteryAttempts],
                              localVi[vi::kTrialTowerMysteryCountdown]};
    // captions, values and ys share one index, so their order must match. The attempts value is
    // the constant "1", not a field of the mystery, and index 2 has to remain the countdown
    // because the loop picks that label out for the timer.
    const std::string values[] = {floorShort(mystery.sourceFloor), "1", towerClock(mystery.remainingSeconds)};
    const float ys[] = {94, 58, 28};
    cocos2d::Label* countdown = nullptr;
    for (int i = 0; i < 3; ++i) {
        label(row, captions[i], 20, Vec2(268, ys[i]), Brown, Vec2(1, 0.5f));
        cocos2d::Label* value =
            label(row, values[i], 20, Vec2(279, ys[i]), cocos2d::Color4B(255, 248, 201, 255), Vec2(0, 0.5f));
        if (value)
            value->enableOutline(cocos2d::Color4B(143, 112, 70, 255), 1);
        if (i == 2)
            countdown = value;
    }
    if (countdown) {
        countdown->setName("trial-tower-mystery-remaining");
        // The remaining time starts at 0 or above and is shared with the timer, which takes one
        // off each second and stops at 0: 3725 shows 01:02:05, then 01:02:04. This only changes
        // the text; reaching 0 neither removes the row nor disables its attack button.
        auto left = std::make_shared<int64_t>(std::max<int64_t>(0, mystery.remainingSeconds));
        // The timer belongs to the row, which also owns the label it writes to, so the plain
        // pointer lives as long as the timer needs it. The panel's own unscheduleAllCallbacks does
        // not reach the row; the removal with cleanup in dismiss stops it.
        row->schedule(
            [countdown, left](float) {
                if (*left > 0)
                    --*left;
                countdown->setString(towerClock(*left));
            },
            1.f, "trial-tower-mystery-countdown");
    }
    const std::string instanceId = mystery.instanceId;
    button("img8435", 82, Vec2(451, 59), "trial-tower-mystery-attack",
           [this, instanceId] {
               if (!checkClickDebounce(0.3f) || !challengeCallback)
                   return;
               // The callback and the id are copied into the lambda, so it needs nothing from the
               // panel. Passing it to dismiss makes the challenge start only after the panel has
               // left the tree.
               const std::function<void(const std::string&)> callback = challengeCallback;
               dismiss([callback, instanceId] { callback(instanceId); });
           },
           row);
    return row;
}

// --- the dialog's launcher ---------------------------------------------------------------------

void TrialTowerDialog::openSideDialog(int index)
{
    // Refuses to open while the dialog is closing or a refresh confirmation or another side panel
    // is up, so these do not stack.
    if (closing || getChildByName(kRefreshConfirmName) || getChildByName(kSubdialogName))
        return;
    TrialTowerPanel* panel = nullptr;
    // Index 0 opens the rewards, 1 the ranking and 2 the mystery battles. Another index leaves
    // panel null and ends in the same toast as a panel that could not be created.
    if (index == 0) {
        // The panels copy the data they are given, so one that is already open keeps showing the
        // state it was created from when the dialog receives a newer one.
        panel = TrialTowerRewardsDialog::create(state.milestones);
    } else if (index == 1) {
        panel = TrialTowerRankingDialog::create(state.highestFloor, state.ranking);
    } else if (index == 2) {
        // An empty list is answered before a panel is created, with a toast of its own, so it is
        // not confused with the missing images below.
        if (state.mysteries.empty()) {
            tower_visual::toast(this, localVi[vi::kTrialTowerNoMystery]);
            return;
        }
        panel = TrialTowerMysteryDialog::create(state.mysteries,
                                                [this](const std::string& instanceId) { challengeMystery(instanceId); });
    }
    if (!panel) {
        tower_visual::toast(this, localVi[vi::kTrialTowerImagesMissing]);
        return;
    }
    panel->show(this, 200);
}

} // namespace qarn::challenge
