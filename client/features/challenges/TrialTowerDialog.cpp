// The trial tower: creation on the game thread, the frame, the state and its redraw, the guard and
// the opponent cards, the refresh with its confirmation, the floor and mystery battles behind the
// waiting animation, and the dialog's lifecycle. Sweeps and side panels have files of their own.
#include "features/challenges/TrialTowerDialog.h"

#include <algorithm>
#include <new>

#include "2d/CCActionInstant.h"
#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "2d/CCTransition.h"
#include "animation/AnimationResponseGate.h"
#include "animation/BinAnimationPlayer.h"
#include "animation/CharacterRigPresentation.h"
#include "animation/LegacyRigLoader.h"
#include "animation/PetRigScreen.h"
#include "assets/CocosThread.h"
#include "assets/MaterializedAsset.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerKeyboard.h"
#include "battle/BattleLoadingScene.h"
#include "cocostudio/CCArmature.h"
#include "core/audio/AudioService.h"
#include "features/challenges/ChallengeWidgets.h"
#include "features/challenges/RobberyVisual.h"
#include "features/challenges/TrialTowerVisuals.h"
#include "features/duck-incubator/DuckAssets.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "network/GameApiClient.h"
#include "renderer/CCTexture2D.h"
#include "ui/AssetUpdateDialog.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/NodeFit.h"
#include "ui/UILayout.h"
#include "ui/ViewportLayout.h"

namespace qarn::challenge {
namespace {

using cocos2d::Vec2;
namespace vi = localization::vi;
using localization::localVi;

const cocos2d::Size PanelSize(899, 575);
// Used both ways in towerRigSource: appended when a path is built from a rig name, and cut off
// when a rig name is read from a path.
constexpr const char* kRigSuffix = ".pet.bin";

// Read from the session on every call, not cached. Callers treat a value of zero or less as having
// no account and return without a message.
int64_t accountId() { return network::GameApiClient::instance().session().accountId; }

// The size test must come first, because without it the subtraction would wrap around for a text
// shorter than the tail.
bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

// The asset path wins over the rig name, and the name is then read back from the path, so the two
// agree. An assetPath of "pets\a.pet.bin" gives the path "/pets/a.pet.bin" and the rig name "a".
// With both fields empty the path stays empty, which renderOpponent tests for.
TowerRigSource towerRigSource(const network::TrialTowerMob& mob)
{
    TowerRigSource out;
    out.path = mob.assetPath;
    std::replace(out.path.begin(), out.path.end(), '\\', '/');
    if (out.path.empty() && !mob.rigName.empty())
        out.path = "assets/pets/" + mob.rigName + kRigSuffix;
    if (!out.path.empty() && out.path.front() != '/')
        out.path = "/" + out.path;
    const size_t slash = out.path.find_last_of('/');
    std::string name = slash == std::string::npos ? out.path : out.path.substr(slash + 1);
    const std::string suffix = kRigSuffix;
    // The name must be longer than the suffix, so a file called just ".pet.bin" does not yield an
    // empty rig name but falls back to the mob's own.
    if (name.size() > suffix.size() && endsWith(name, suffix))
        out.rigName = name.substr(0, name.size() - suffix.size());
    else
        out.rigName = mob.rigName;
    return out;
}

// 3725 seconds gives 01:02:05. Hours are not wrapped into days, so 90000 gives 25:00:00, and a
// negative count shows as zero.
std::string towerClock(int64_t seconds)
{
    // The long long type matches the %lld fields, whichever type int64_t stands for on the
    // platform.
    const long long s = std::max<int64_t>(0, seconds);
    return localization::formatText("%02lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
}

// Returns null when called off the cocos thread, when allocation fails or when initialize fails,
// so callers have to test the result.
TrialTowerDialog* TrialTowerDialog::create()
{
    if (!threading::CocosThread::require("TrialTowerDialog::create"))
        return nullptr;
    auto* dialog = new (std::nothrow) TrialTowerDialog();
    return cocos2d::detail::finishCreate(dialog, dialog && dialog->initialize());
}

TrialTowerDialog::~TrialTowerDialog() = default;

// setupUi returns nothing and reports through the ready flag. It sets the flag after its last
// required piece, so each early return there makes creation fail.
bool TrialTowerDialog::initialize()
{
    if (!BaseDialog::init())
        return false;
    setName(kNodeName);
    setupUi();
    return ready;
}

// Returns null when the texture is missing or has no width, and each caller decides whether that
// matters. A null parent means panelRoot, which must exist by then.
cocos2d::Sprite* TrialTowerDialog::image(const std::string& path, float width, const Vec2& position, int z,
                                         cocos2d::Node* parent)
{
    std::string error;
    cocos2d::Texture2D* texture = loadTextureSafe(path, "main", &error);
    if (!texture || texture->getContentSize().width <= 0)
        return nullptr;
    auto* sprite = cocos2d::Sprite::createWithTexture(texture);
    ui::fitWidth(sprite, width);
    sprite->setPosition(position);
    (parent ? parent : panelRoot)->addChild(sprite, z);
    return sprite;
}

// Both looks share one texture, and the pressed one is just tinted. The item is added to
// actionsMenu, so that menu must be created before the first call.
cocos2d::MenuItem* TrialTowerDialog::button(const std::string& name, float width, const Vec2& position,
                                            std::function<void()> action)
{
    std::string error;
    cocos2d::Texture2D* texture = loadTextureSafe(widgets::imagePath(name), "main", &error);
    if (!texture)
        return nullptr;
    auto* normal = cocos2d::Sprite::createWithTexture(texture);
    auto* selected = cocos2d::Sprite::createWithTexture(texture);
    selected->setColor(cocos2d::Color3B(215, 235, 255));
    auto* item = cocos2d::MenuItemSprite::create(normal, selected);
    ui::fitWidth(item, width);
    item->setPosition(position);
    // The closing test comes before the sound, so a tap during dismissal is neither heard nor
    // acted on.
    item->setCallback([this, action](cocos2d::Ref*) {
        if (closing)
            return;
        audio::AudioService::instance().playUiClick();
        if (action)
            action();
    });
    actionsMenu->addChild(item);
    return item;
}

// The build order matters: image falls back to panelRoot, button needs actionsMenu, and applyState
// at the end fills the labels and nodes made before it. Background, frame, action captions,
// refresh price parts and close button are required; the other pieces may be absent, and later
// code tests for them.
void TrialTowerDialog::setupUi()
{
    const ui::ViewportLayout viewport = ui::currentViewport();
    panelRoot = cocos2d::Node::create();
    panelRoot->setName("trial-tower-panel");
    panelRoot->setContentSize(PanelSize);
    panelRoot->setAnchorPoint(Vec2(0.5f, 0.5f));
    panelRoot->setPosition(viewport.safeCenter - viewport.visible.origin);
    // The panel takes the smallest of the cap, the width fit and the height fit. A safe area of
    // 1280 by 720 gives 1238 / 930 = 1.33 and 678 / 606 = 1.119, so height decides, just under the
    // 1.12 cap. The inner max keeps the scale positive on a tiny viewport.
    panelRoot->setScale(std::min({1.12f, std::max(1.f, viewport.safe.size.width - 42) / 930.f,
                                  std::max(1.f, viewport.safe.size.height - 42) / 606.f}));
    _content->addChild(panelRoot);

    const Vec2 centre(PanelSize.width / 2, PanelSize.height / 2);
    // The frame sits at depth 8, over the portal, title and opponents, while the menu at depth 10
    // stays above the frame.
    if (!image("/assets/imgs/img8224.bin", 876, centre, 0, nullptr) ||
        !image("/assets/imgs/img8201.bin", 899, centre, 8, nullptr))
        return;
    buildPortal();
    image("/assets/imgs/img8227.bin", 470, Vec2(450, 525), 2, nullptr);

    auto* titleRow = cocos2d::Node::create();
    titleRow->setPosition(Vec2(450, 525));
    panelRoot->addChild(titleRow, 5);
    cocos2d::Label* caption =
        tower_visual::text(titleRow, localVi[vi::kTrialTowerPreviousPosition], 23, Vec2::ZERO, tower_visual::kGold);
    floorLabel = tower_visual::text(titleRow, widgets::formatNumber(localVi[vi::kTrialTowerFloor], 1), 23, Vec2::ZERO,
                                    cocos2d::Color4B(71, 237, 245, 255));
    // Both labels are anchored at their left edge and laid out as one centred pair with a gap of
    // 6. With widths 100 and 60 the caption starts at -83 and the floor at 23, ending at 83.
    if (caption && floorLabel) {
        caption->setAnchorPoint(Vec2(0, 0.5f));
        floorLabel->setAnchorPoint(Vec2(0, 0.5f));
        const float w1 = caption->getContentSize().width;
        const float w2 = floorLabel->getContentSize().width;
        caption->setPositionX(-(w1 + w2 + 6) / 2);
        floorLabel->setPositionX(caption->getPositionX() + w1 + 6);
    }

    actionsMenu = cocos2d::Menu::create();
    actionsMenu->setName("trial-tower-actions");
    // At the zero position, item coordinates are the same as panel coordinates, which the
    // positions passed to button rely on.
    actionsMenu->setPosition(Vec2::ZERO);
    panelRoot->addChild(actionsMenu, 10);

    struct Side {
        const char* image;
        const char* name;
        float width;
    };
    const Side sides[] = {{"img8203", "trial-tower-rewards", 112},
                          {"img8217", "trial-tower-ranking", 112},
                          {"img8204", "trial-tower-mystery", 122}};
    // The buttons stand at heights 448, 328 and 208. A missing image skips its button, but the
    // others keep their index, and that index is what openSideDialog receives.
    for (int i = 0; i < 3; ++i) {
        cocos2d::MenuItem* item =
            button(sides[i].image, sides[i].width, Vec2(105, 448 - 120.f * i), [this, i] { openSideDialog(i); });
        if (!item)
            continue;
        item->setName(sides[i].name);
        if (i != 2)
            continue;
        // The badge is a child of the mystery button and is placed 13 units in from its top right
        // corner, in the button's own coordinates.
        mysteryBadge = cocos2d::Node::create();
        mysteryBadge->setName("trial-tower-mystery-badge");
        const cocos2d::Size size = item->getContentSize();
        mysteryBadge->setPosition(Vec2(size.width - 13, size.height - 13));
        item->addChild(mysteryBadge, 20);
        if (cocos2d::Sprite* background = image("/assets/imgs/img7202.bin", 34, Vec2::ZERO, 0, mysteryBadge)) {
            background->setName("badge-background");
            auto* count = cocos2d::Label::createWithSystemFont("1", "Arial", 17);
            count->setName("badge-count");
            count->setTextColor(cocos2d::Color4B::WHITE);
            count->enableOutline(cocos2d::Color4B(110, 20, 10, 255), 1);
            mysteryBadge->addChild(count, 1);
        }
        // Hidden until applyState sees a mystery count above zero.
        mysteryBadge->setVisible(false);
    }

    buildOpponent();
    if (!buildActionButtons())
        return;

    freeRefreshLabel = tower_visual::text(panelRoot, widgets::formatNumber(localVi[vi::kTrialTowerFreeRefreshes], 0),
                                          19, Vec2(330, 33), tower_visual::kGold);
    if (freeRefreshLabel)
        freeRefreshLabel->setName("trial-tower-free-refresh-count");

    cocos2d::MenuItem* close = button("img1356", 68, Vec2(878, 555), [this] { dismiss({}); });
    if (!close)
        return;
    close->setName("trial-tower-close");

    auto* keys = cocos2d::EventListenerKeyboard::create();
    // The layers are tried from the top down: an open confirmation is removed first, and the
    // dialog itself is dismissed when nothing lies over it.
    keys->onKeyReleased = [this](cocos2d::EventKeyboard::KeyCode code, cocos2d::Event* event) {
        if (code != cocos2d::EventKeyboard::KeyCode::KEY_BACK || closing)
            return;
        // One press closes one layer: the challenge hub below must not close with this one.
        if (cocos2d::Node* confirm = getChildByName(kRefreshConfirmName)) {
            event->stopPropagation();
            confirm->removeFromParent();
            return;
        }
        // With a subdialog open the event is left unstopped, so that other listeners can still
        // receive the key.
        if (getChildByName(kSubdialogName))
            return;
        event->stopPropagation();
        audio::AudioService::instance().playUiClick();
        dismiss({});
    };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(keys, this);
    audio::AudioService::instance().preloadUiClick({});

    ready = true;
    // The state held in the session is drawn at once, so the dialog has content while loadState
    // waits for the server's answer.
    applyState(network::GameApiClient::instance().session().profile.trialTower);
    loadState();
}

// A button whose own image is missing is skipped, but a missing caption or a missing part of the
// price row returns false, which makes the whole creation fail.
bool TrialTowerDialog::buildActionButtons()
{
    struct Action {
        const char* image;
        const char* name;
        const char* caption;
        float captionWidth;
        void (TrialTowerDialog::*action)();
    };
    const Action actions[] = {{"img7328", "trial-tower-refresh", "img9907", 76, &TrialTowerDialog::refreshTower},
                              {"img7705", "trial-tower-challenge", "img9924", 64, &TrialTowerDialog::challenge},
                              {"img7705", "trial-tower-sweep", "img9938", 60, &TrialTowerDialog::sweep}};
    for (int i = 0; i < 3; ++i) {
        const Action& a = actions[i];
        // The member pointer is copied into the lambda because the actions array is local and gone
        // by the time the button is tapped.
        cocos2d::MenuItem* item =
            button(a.image, 132, Vec2(302 + 155.f * i, 84), [this, member = a.action] { (this->*member)(); });
        if (!item)
            continue;
        item->setName(a.name);
        const cocos2d::Size size = item->getContentSize();
        cocos2d::Sprite* caption = image(widgets::imagePath(a.caption), a.captionWidth,
                                         Vec2(size.width / 2, size.height / 2), 4, item);
        if (!caption)
            return false;
        caption->setName(std::string("trial-tower-caption-") + a.caption);
        // The width fit may leave a tall caption, so the height is limited too. For a button 60
        // high and a caption 64 high the limit is 48 / 64 = 0.75, and the smaller scale wins.
        if (caption->getContentSize().height > 0)
            caption->setScale(std::min(caption->getScale(), (size.height - 12) / caption->getContentSize().height));
        if (i != 0)
            continue;
        refreshButton = item;
        refreshCaption = caption;
        refreshPriceNode = cocos2d::Node::create();
        refreshPriceNode->setName("trial-tower-refresh-price");
        refreshPriceNode->setPosition(Vec2(size.width * 0.5f, 15));
        item->addChild(refreshPriceNode, 5);
        refreshDiamondIcon = image("/assets/imgs/img9407.bin", 24, Vec2::ZERO, 1, refreshPriceNode);
        refreshPriceLabel = ui::createGameLabel("0", 21);
        if (!refreshDiamondIcon || !refreshPriceLabel)
            return false;
        refreshDiamondIcon->setName("trial-tower-refresh-diamond");
        refreshPriceLabel->setName("trial-tower-refresh-price-label");
        refreshPriceLabel->setTextColor(cocos2d::Color4B::WHITE);
        // The left anchor is what updateRefreshButton counts on when it places the number by its
        // starting edge.
        refreshPriceLabel->setAnchorPoint(Vec2(0, 0.5f));
        refreshPriceNode->addChild(refreshPriceLabel, 2);
    }
    return true;
}

// The portal is decoration: without its animation the method returns and the dialog is still
// created.
void TrialTowerDialog::buildPortal()
{
    std::string error;
    animation::BinAnimationPlayer* player = tower_visual::animationPlayer(kPortalPath, &error);
    if (!player)
        return;
    player->setName("trial-tower-portal-60008");
    player->setIgnoreAnchorPointForPosition(false);
    player->setAnchorPoint(Vec2(0.5f, 0.5f));
    player->setDisplaySize(cocos2d::Size(225, 225));
    player->setFitVisibleBounds(true);
    player->setPosition(Vec2(453, 398));
    player->setPlaybackSpeed(0.5f);
    player->setLoop(true);
    panelRoot->addChild(player, 1);
}

// The opponents get a layer of their own so that renderOpponent can clear everything in it without
// touching the rest of the panel.
void TrialTowerDialog::buildOpponent()
{
    opponentLayer = cocos2d::Node::create();
    opponentLayer->setName("trial-tower-opponent-layer");
    panelRoot->addChild(opponentLayer, 3);
}

// Replaces the whole state and then redraws from it, so it may be called again with any newer
// answer. It can run with optional nodes absent, hence the null tests.
void TrialTowerDialog::applyState(const network::TrialTowerState& next)
{
    state = next;
    sweepDeadline = tower_visual::steadyDeadline(state.sweepRemainingSeconds);
    if (badgeChangedCallback)
        badgeChangedCallback(state.mysteryCount);
    if (floorLabel)
        floorLabel->setString(widgets::formatNumber(localVi[vi::kTrialTowerFloor], state.currentFloor));
    if (freeRefreshLabel) {
        freeRefreshLabel->setString(
            widgets::formatNumber(localVi[vi::kTrialTowerFreeRefreshes], state.freeRefreshesRemaining));
        freeRefreshLabel->setVisible(state.freeRefreshesRemaining > 0);
    }
    updateRefreshButton();
    if (mysteryBadge) {
        mysteryBadge->setVisible(state.mysteryCount > 0);
        // The count label exists only if the badge background loaded, so the lookup may find
        // nothing.
        if (auto* count = dynamic_cast<cocos2d::Label*>(mysteryBadge->getChildByName("badge-count")))
            count->setString(std::to_string(state.mysteryCount));
    }
    renderOpponent();
    // A completed sweep keeps its popup and polling just like a running one; any other status ends
    // both. The isScheduled test leaves an existing poll timer alone when the same status arrives
    // again.
    if (state.sweepStatus == "Running" || state.sweepStatus == "Completed") {
        showSweepPopup();
        updateSweepPopup();
        if (!isScheduled(kSweepPollKey))
            schedule([this](float) { pollSweep(); }, kSweepPollSeconds, kSweepPollKey);
    } else {
        unschedule(kSweepPollKey);
        removeChildByName(kSweepPopupName, true);
    }
}

// Derives the button's look from state and busy, so it has to be called after either of them
// changes.
void TrialTowerDialog::updateRefreshButton()
{
    if (!refreshButton || !refreshCaption || !refreshPriceNode || !refreshDiamondIcon || !refreshPriceLabel)
        return;
    const bool paid = state.freeRefreshesRemaining <= 0;
    refreshPriceNode->setVisible(paid);
    const cocos2d::Size size = refreshButton->getContentSize();
    refreshCaption->setPositionY(paid ? 40 : size.height / 2);
    const float w = refreshCaption->getContentSize().width;
    // Dividing by the button's scale cancels the scale the caption inherits from it. A caption 160
    // wide in a button scaled to 0.5 gets 80 / (160 * 0.5) = 1 when paid, and so appears 80 wide
    // in the panel.
    if (w > 0 && refreshButton->getScaleX() != 0)
        refreshCaption->setScale((paid ? 80.f : 76.f) / (w * refreshButton->getScaleX()));
    refreshPriceLabel->setString(std::to_string(std::max(0, state.nextRefreshPrice)));
    // Icon and number are centred as one row, with 27 units kept for the icon and its gap. A
    // number 33 wide makes a row of 60: it starts at -30, the icon's centre is at -18 and the
    // number begins at -3.
    const float x0 = -(27 + refreshPriceLabel->getContentSize().width) / 2;
    refreshDiamondIcon->setPositionX(x0 + 12);
    refreshPriceLabel->setPositionX(x0 + 27);
    // When no free refresh is left, a price of zero or less means there is nothing to buy, so the
    // button stays disabled.
    refreshButton->setEnabled(!busy && (!paid || state.nextRefreshPrice > 0));
}

// The busy flag is shared with the refresh and battle requests, so a call made while one of them
// is pending is dropped, not queued. The retain keeps the dialog alive until the answer comes, and
// the answer must release it exactly once.
void TrialTowerDialog::loadState()
{
    network::GameApiClient& api = network::GameApiClient::instance();
    if (closing || busy || accountId() <= 0)
        return;
    busy = true;
    retain();
    api.getTrialTowerState(accountId(), [this](bool ok, const network::TrialTowerState& next,
                                               const network::ApiError& error) {
        // Cleared before applyState, which redraws the refresh button from this flag, and cleared
        // even when the dialog is off the scene, or later requests would stay blocked.
        busy = false;
        if (isRunning()) {
            if (ok)
                applyState(next);
            else
                tower_visual::toast(this, error.displayMessage());
        }
        updateRefreshButton();
        // Must come last, since this may be the final reference and destroy the dialog.
        release();
    });
}

// Rebuilds the layer from nothing. The first mob is shown as the large rig and the first five as
// cards, so an empty list gives five empty slots and no rig.
void TrialTowerDialog::renderOpponent()
{
    if (!opponentLayer)
        return;
    opponentLayer->removeAllChildren();
    if (!state.mobs.empty()) {
        const network::TrialTowerMob& mob = state.mobs.front();
        const TowerRigSource source = towerRigSource(mob);
        std::string error;
        if (source.path.empty()) {
            cocos2d::log("Trial Tower mob asset unavailable (mob=%d path=%s): %s", mob.mobTemplateId,
                         source.path.c_str(), error.c_str());
        } else {
            if (cocostudio::Armature* rig = animation::LegacyRigLoader::loadAsset(source.path, source.rigName, &error)) {
                auto* holder = cocos2d::Node::create();
                holder->setName("trial-tower-rig");
                holder->setPosition(Vec2(450, 140));
                holder->addChild(rig);
                opponentLayer->addChild(holder, 3);
                animation::CharacterRigPresentationOptions options;
                options.rigScreen = pet::PetRigScreen::TrialTower;
                options.petTemplateId = mob.petTemplateId;
                options.playbackSpeed = mob.animationSpeed;
                options.mirror = true;
                options.calibrate = false;
                options.measureStandCycle = false;
                // A rig that cannot be presented is taken out again, so the lookup by name below
                // catches a failed load and a failed presentation alike.
                if (!animation::CharacterRigPresentation::presentStanding(rig, options))
                    holder->removeFromParent();
            }
            if (!opponentLayer->getChildByName("trial-tower-rig"))
                cocos2d::log("Trial Tower mob rig unavailable (mob=%d path=%s rig=%s): %s", mob.mobTemplateId,
                             source.path.c_str(), source.rigName.c_str(), error.c_str());
        }
    }
    // The slots run down from 455 in steps of 88, the last at 103. Mobs past the fifth get no
    // card, and a card that cannot be built leaves its slot blank.
    for (int i = 0; i < 5; ++i) {
        const Vec2 position(780, 455 - 88.f * i);
        if (i < static_cast<int>(state.mobs.size())) {
            const network::TrialTowerMob& mob = state.mobs[static_cast<size_t>(i)];
            ui::TreasureRobberyPetData pet;
            pet.templateId = mob.petTemplateId;
            pet.iconPath = mob.iconPath;
            pet.rankId = mob.rankId;
            pet.classId = mob.classId;
            pet.level = mob.level;
            pet.starLevel = mob.starLevel;
            pet.ascensionLevel = mob.ascensionLevel;
            cocos2d::Node* card =
                ui::robbery_visual::petCard(&pet, [this](const std::string& path) { return cardSprite(path); });
            if (!card)
                continue;
            card->setName("trial-tower-opponent-" + std::to_string(i));
            card->setScale(1.0833334f);
            card->setPosition(position);
            opponentLayer->addChild(card, 5);
        } else if (cocos2d::Sprite* empty = image("/assets/imgs/img7326.bin", 72, position, 5, opponentLayer)) {
            empty->setName("trial-tower-empty-slot-" + std::to_string(i));
        }
    }
}

// Accepts several spellings of a path. "duck" becomes "/assets/icons/duck.bin", "duck.png" becomes
// "/assets/icons/duck.png", "assets/x.bin" gains its leading slash, and an absolute path is kept.
// An empty path or a failed load gives null.
cocos2d::Sprite* TrialTowerDialog::cardSprite(const std::string& given)
{
    std::string path = given;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.empty())
        return nullptr;
    if (path.front() != '/') {
        if (path.find('/') == std::string::npos)
            path = "/assets/icons/" + path + (path.find('.') == std::string::npos ? ".bin" : "");
        else
            path = "/" + path;
    }
    std::string error;
    cocos2d::Texture2D* texture = loadTextureSafe(path, "main", &error);
    return texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
}

// Sends nothing itself: it asks for confirmation and leaves the request to submitRefresh. The
// search by name keeps a second press from stacking another confirmation.
void TrialTowerDialog::refreshTower()
{
    if (closing || busy || getChildByName(kRefreshConfirmName))
        return;
    if (state.sweepStatus == "Running") {
        tower_visual::toast(this, localVi[vi::kTrialTowerSweepRunning]);
        return;
    }
    const bool paid = state.freeRefreshesRemaining <= 0;
    const int32_t price = paid ? state.nextRefreshPrice : 0;
    if (paid && price <= 0) {
        tower_visual::toast(this, localVi[vi::kTrialTowerNoPaidRefresh]);
        return;
    }
    ::AssetUpdateDialog::Content content;
    content.title = localVi[vi::kTrialTowerRefreshTitle];
    content.message = paid ? widgets::formatNumber(localVi[vi::kTrialTowerRefreshPaid], price)
                           : std::string(localVi[vi::kTrialTowerRefreshFree]);
    content.actionText = localVi[vi::kAgree];
    content.cancelText = localVi[vi::kCancel];
    content.gameConfirmationStyle = true;
    content.defaultCaptionAssets = true;
    // The run, the price and the paid flag are fixed here as the player sees them, so that
    // submitRefresh can compare them with whatever state holds when the answer is given.
    const int32_t runId = state.runId;
    ::AssetUpdateDialog* confirm = ::AssetUpdateDialog::create(
        content,
        [this, paid, price, runId] {
            removeChildByName(kRefreshConfirmName);
            submitRefresh(paid, price, runId);
        },
        [this] { removeChildByName(kRefreshConfirmName); });
    if (!confirm) {
        tower_visual::toast(this, localVi[vi::kTrialTowerImagesMissing]);
        return;
    }
    confirm->setName(kRefreshConfirmName);
    // Depth 2500 puts the question above the waiting overlay, which uses 2000.
    addChild(confirm, 2500);
}

// Goes ahead only if the run, the kind of refresh and, for a paid one, the price still match what
// was confirmed. A player who agreed to a free refresh that is no longer free gets a message and
// no purchase.
void TrialTowerDialog::submitRefresh(bool purchase, int32_t expectedPrice, int32_t expectedRunId)
{
    if (closing || busy)
        return;
    const bool paid = state.freeRefreshesRemaining <= 0;
    if (state.runId != expectedRunId || purchase != paid || (purchase && state.nextRefreshPrice != expectedPrice)) {
        tower_visual::toast(this, localVi[vi::kTrialTowerRefreshChanged]);
        return;
    }
    if (accountId() <= 0)
        return;
    busy = true;
    updateRefreshButton();
    retain();
    network::GameApiClient::instance().refreshTrialTower(
        accountId(), purchase, [this](bool ok, const network::TrialTowerState& next, const network::ApiError& error) {
            // Must precede applyState and updateRefreshButton, because both set the button from
            // this flag and would leave it disabled.
            busy = false;
            if (isRunning() && !closing) {
                if (ok) {
                    applyState(next);
                    tower_visual::toast(this, localVi[vi::kTrialTowerRefreshDone], ui::GameNotification::Success);
                } else {
                    updateRefreshButton();
                    tower_visual::toast(this, error.displayMessage());
                }
            }
            release();
        });
}

// The debounce is tested last, so presses already refused for another reason never reach it.
void TrialTowerDialog::challenge()
{
    if (closing || busy || getChildByName(kRefreshConfirmName) || !checkClickDebounce(0.25f))
        return;
    if (accountId() <= 0)
        return;
    std::shared_ptr<animation::AnimationResponseGate> gate = beginWaitedRequest();
    // Asks for the floor after the current one, but never beyond the top: with 100 floors,
    // standing on 4 asks for 5 and standing on 100 asks for 100 again.
    const int32_t floor = std::min(state.maxFloor, state.currentFloor + 1);
    const int32_t runId = state.runId;
    network::GameApiClient::instance().startTrialTowerBattle(
        accountId(), floor,
        [this, gate, floor, runId](bool ok, const network::BattleRoom& room, const network::ApiError& error) {
            // The room and the error are copied into the continuation, since it may run after the
            // answer's own references have ended, once the animation is over. The release below
            // pairs with the retain in beginWaitedRequest.
            finishActionWaiting(gate, [this, ok, room, error, floor, runId] { startBattle(ok, room, error, floor, runId); });
            release();
        });
}

// Follows the same path as challenge, but names the battle by its instance and hands startBattle
// zero for both floor and run.
void TrialTowerDialog::challengeMystery(const std::string& instanceId)
{
    if (closing || busy || accountId() <= 0)
        return;
    std::shared_ptr<animation::AnimationResponseGate> gate = beginWaitedRequest();
    network::GameApiClient::instance().startTrialTowerMysteryBattle(
        accountId(), instanceId, [this, gate](bool ok, const network::BattleRoom& room, const network::ApiError& error) {
            finishActionWaiting(gate, [this, ok, room, error] { startBattle(ok, room, error, 0, 0); });
            release();
        });
}

void TrialTowerDialog::startBattle(bool ok, const network::BattleRoom& room, const network::ApiError& error,
                                   int32_t floor, int32_t runId)
{
    if (!ok) {
        tower_visual::toast(this, error.displayMessage());
        return;
    }
    // The way back keeps the dialog until it has reloaded or gone.
    retain();
    // Ties one retain to a shared pointer, so the dialog is released when the last copy of the
    // return callback goes away. If no loading scene is created, the copies end here and the
    // retain is undone at once.
    std::shared_ptr<TrialTowerDialog> keepAlive(this, [](TrialTowerDialog* d) { d->release(); });
    auto* loading = battle::BattleLoadingScene::create(room, network::GameApiClient::instance().session().profile, 0,
                                                       floor, runId, {}, [keepAlive] { keepAlive->loadState(); }, true);
    // Pushing leaves the tower's scene on the stack below the battle, so this dialog is there to
    // reload on return.
    if (loading)
        cocos2d::Director::getInstance()->pushScene(
            cocos2d::TransitionFade::create(0.2f, loading, cocos2d::Color3B(6, 14, 24)));
}

// Every caller must pass the returned gate to finishActionWaiting and then release the dialog in
// the request's answer.
std::shared_ptr<animation::AnimationResponseGate> TrialTowerDialog::beginWaitedRequest()
{
    busy = true;
    updateRefreshButton();
    std::shared_ptr<animation::AnimationResponseGate> gate = showActionWaiting();
    retain(); // released by the request's answer
    return gate;
}

// Covers the dialog with a touch-swallowing overlay and plays the animation once. The gate joins
// two events, the server's answer and the end of the animation, so a quick answer does not cut the
// animation short.
std::shared_ptr<animation::AnimationResponseGate> TrialTowerDialog::showActionWaiting()
{
    clearActionWaiting();
    responseGate = std::make_shared<animation::AnimationResponseGate>();
    // The callbacks stored in the overlay hold the gate weakly, so they do not prolong its life
    // and do nothing once it is gone.
    std::weak_ptr<animation::AnimationResponseGate> weakGate = responseGate;

    const ui::ViewportLayout viewport = ui::currentViewport();
    auto* overlay = cocos2d::ui::Layout::create();
    overlay->setName(kWaitingName);
    overlay->setContentSize(viewport.visible.size);
    overlay->setPosition(Vec2::ZERO);
    overlay->setTouchEnabled(true);
    overlay->setSwallowTouches(true);
    overlay->addChild(cocos2d::LayerColor::create(cocos2d::Color4B(3, 7, 18, 120), viewport.visible.size.width,
                                                  viewport.visible.size.height),
                      0);
    addChild(overlay, 2000);
    waitingOverlay = overlay;

    std::string error;
    animation::BinAnimationPlayer* player = tower_visual::animationPlayer(kWaitingAnimationPath, &error);
    if (!player) {
        cocos2d::log("Trial Tower action animation unavailable: %s", error.c_str());
        // Without an animation its half of the gate is marked at once, and the answer alone
        // finishes the wait. The overlay stays up and still blocks touches.
        responseGate->markAnimationFinished();
        return responseGate;
    }
    player->setName("trial-tower-action-animation-5801");
    player->setIgnoreAnchorPointForPosition(false);
    player->setAnchorPoint(Vec2(0.5f, 0.5f));
    player->setDisplaySize(cocos2d::Size(190, 190));
    player->setFitVisibleBounds(true);
    player->setPosition(Vec2(viewport.visible.size.width / 2, viewport.visible.size.height / 2));
    player->setLoop(false);
    // Finishing the gate can remove the overlay together with this player. Passing through an
    // action on the overlay keeps that from happening inside the player's own callback.
    player->setCompletionCallback([overlay, weakGate] {
        overlay->runAction(cocos2d::CallFunc::create([weakGate] {
            if (auto gate = weakGate.lock())
                gate->markAnimationFinished();
        }));
    });
    overlay->addChild(player, 1);
    // A fallback in case the animation never reports its end. The timer belongs to the overlay and
    // goes away with it.
    overlay->scheduleOnce(
        [weakGate](float) {
            if (auto gate = weakGate.lock())
                gate->markAnimationFinished();
        },
        kFailsafeSeconds, kFailsafeKey);
    return responseGate;
}

// Called from the request's answer; the continuation runs when the gate completes. It is dropped
// if the dialog is closing, off the scene or no longer waiting on this gate. The retain here is
// separate from the request's, as completion may come after the answer has released its own.
void TrialTowerDialog::finishActionWaiting(const std::shared_ptr<animation::AnimationResponseGate>& gate,
                                           std::function<void()> continuation)
{
    if (!gate)
        return;
    retain();
    // The gate keeps its completion, so the completion holds only the gate's address.
    const animation::AnimationResponseGate* identity = gate.get();
    gate->finishAfterResponse([this, identity, continuation] {
        if (!closing && isRunning() && responseGate.get() == identity) {
            // The overlay goes and busy is cleared before the continuation, so whatever it starts
            // finds the dialog idle.
            clearActionWaiting();
            busy = false;
            updateRefreshButton();
            if (continuation)
                continuation();
        }
        release();
    });
}

// Can be called with no wait in progress, in which case it does nothing.
void TrialTowerDialog::clearActionWaiting()
{
    // The member is emptied before the gate is marked, because marking may run the completion
    // straight away. The completion then finds that its gate is no longer the current one, skips
    // the continuation and just releases the dialog.
    std::shared_ptr<animation::AnimationResponseGate> taken = std::move(responseGate);
    responseGate.reset();
    if (waitingOverlay)
        waitingOverlay->removeFromParent();
    waitingOverlay = nullptr;
    if (taken)
        taken->markAnimationFinished();
}

void TrialTowerDialog::dismiss(const std::function<void()>& callback)
{
    if (closing)
        return;
    // Set before any teardown, so button taps, the back key and a pending gate completion are all
    // ignored from here on. A second dismiss returns early and its callback is not called.
    closing = true;
    // Stops the sweep poll along with the dialog's other timers.
    unscheduleAllCallbacks();
    clearActionWaiting();
    if (actionsMenu)
        actionsMenu->setEnabled(false);
    if (_content)
        _content->stopAllActions();
    if (_dimLayer)
        _dimLayer->stopAllActions();
    BaseDialog::dismiss(callback);
}

void TrialTowerDialog::onExit()
{
    // Tested before clearActionWaiting, which empties responseGate. The abandoned completion will
    // skip its own clearing of busy, so without this a dialog that enters the scene again would
    // refuse every request. Requests without a gate clear the flag in their own answers.
    if (responseGate)
        busy = false;
    clearActionWaiting();
    BaseDialog::onExit();
}

void TrialTowerDialog::onDismissed()
{
    // The callback runs from a local copy, so it stays valid even if the call replaces the member
    // or destroys the dialog.
    if (std::function<void()> closed = closedCallback)
        closed();
}

} // namespace qarn::challenge
