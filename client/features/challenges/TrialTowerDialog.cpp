// The trial tower's frame and its state: creation on the game thread, the panel with its required
// and optional images, the portal, the buttons, the back key, and the first state from the
// committed profile followed by "trial-tower.state".
#include "features/challenges/TrialTowerDialog.h"

#include <algorithm>
#include <new>

#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "animation/BinAnimationPlayer.h"
#include "assets/CocosThread.h"
#include "assets/MaterializedAsset.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerKeyboard.h"
#include "core/audio/AudioService.h"
#include "features/challenges/ChallengeWidgets.h"
#include "features/duck_incubator/DuckAssets.h"
#include "localization/LocalizedText.h"
#include "network/GameApiClient.h"
#include "renderer/CCTexture2D.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/ViewportLayout.h"

namespace qarn::challenge {
namespace {

using cocos2d::Vec2;
namespace vi = localization::vi;
using localization::localVi;

const cocos2d::Size PanelSize(899, 575);
const cocos2d::Color4B Gold(255, 224, 120, 255);

cocos2d::Label* text(cocos2d::Node* parent, const std::string& value, float size, const Vec2& position,
                     const cocos2d::Color4B& colour)
{
    cocos2d::Label* label = ui::createGameLabel(value, size);
    if (!label)
        return nullptr;
    label->setPosition(position);
    label->setTextColor(colour);
    label->enableOutline(cocos2d::Color4B(18, 25, 40, 255), 1);
    if (parent)
        parent->addChild(label, 4);
    return label;
}

void toast(cocos2d::Node* host, const std::string& value)
{
    ui::GameNotification::show(host, value, ui::GameNotification::Options(ui::GameNotification::Notice, 2.6f));
}

} // namespace

TrialTowerDialog* TrialTowerDialog::create()
{
    if (!threading::CocosThread::require("TrialTowerDialog::create"))
        return nullptr;
    auto* dialog = new (std::nothrow) TrialTowerDialog();
    return cocos2d::detail::finishCreate(dialog, dialog && dialog->initialize());
}

TrialTowerDialog::~TrialTowerDialog()
{
    if (liveness)
        *liveness = nullptr;
}

bool TrialTowerDialog::initialize()
{
    if (!BaseDialog::init())
        return false;
    liveness = std::make_shared<TrialTowerDialog*>(this);
    setName(kNodeName);
    setupUi();
    return uiReady;
}

cocos2d::Sprite* TrialTowerDialog::image(const std::string& path, float width, const Vec2& position, int z,
                                         cocos2d::Node* parent)
{
    std::string error;
    cocos2d::Texture2D* texture = loadTextureSafe(path, "main", &error);
    if (!texture || texture->getContentSize().width <= 0)
        return nullptr;
    auto* sprite = cocos2d::Sprite::createWithTexture(texture);
    widgets::fitSpriteToWidth(sprite, width);
    sprite->setPosition(position);
    (parent ? parent : panel)->addChild(sprite, z);
    return sprite;
}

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
    widgets::fitSpriteToWidth(item, width);
    item->setPosition(position);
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

void TrialTowerDialog::setupUi()
{
    const ui::ViewportLayout viewport = ui::currentViewport();
    panel = cocos2d::Node::create();
    panel->setName("trial-tower-panel");
    panel->setContentSize(PanelSize);
    panel->setAnchorPoint(Vec2(0.5f, 0.5f));
    panel->setPosition(viewport.safeCenter - viewport.visible.origin);
    panel->setScale(std::min({1.12f, std::max(1.f, viewport.safe.size.width - 42) / 930.f,
                              std::max(1.f, viewport.safe.size.height - 42) / 606.f}));
    _content->addChild(panel);

    const Vec2 centre(PanelSize.width / 2, PanelSize.height / 2);
    if (!image("/assets/imgs/img8224.bin", 876, centre, 0, nullptr) ||
        !image("/assets/imgs/img8201.bin", 899, centre, 8, nullptr))
        return;
    buildPortal();
    image("/assets/imgs/img8227.bin", 470, Vec2(450, 525), 2, nullptr);

    auto* titleRow = cocos2d::Node::create();
    titleRow->setPosition(Vec2(450, 525));
    panel->addChild(titleRow, 5);
    cocos2d::Label* caption = text(titleRow, localVi[vi::kTrialTowerPreviousPosition], 23, Vec2::ZERO, Gold);
    floorLabel = text(titleRow, widgets::formatNumber(localVi[vi::kTrialTowerFloor], 1), 23, Vec2::ZERO,
                      cocos2d::Color4B(71, 237, 245, 255));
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
    actionsMenu->setPosition(Vec2::ZERO);
    panel->addChild(actionsMenu, 10);

    struct Side {
        const char* image;
        const char* name;
        float width;
        Vec2 position;
    };
    const Side sides[] = {{"img8203", "trial-tower-rewards", 112, Vec2(105, 448)},
                          {"img8217", "trial-tower-ranking", 112, Vec2(105, 328)},
                          {"img8204", "trial-tower-mystery", 122, Vec2(105, 208)}};
    for (int i = 0; i < 3; ++i) {
        cocos2d::MenuItem* item = button(sides[i].image, sides[i].width, sides[i].position, [this, i] { openSideDialog(i); });
        if (!item)
            continue;
        item->setName(sides[i].name);
        if (i != 2)
            continue;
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
        mysteryBadge->setVisible(false);
    }

    buildOpponent();
    if (!buildActionButtons())
        return;

    freeRefreshLabel = text(panel, widgets::formatNumber(localVi[vi::kTrialTowerFreeRefreshes], 0), 19, Vec2(330, 33), Gold);
    if (freeRefreshLabel)
        freeRefreshLabel->setName("trial-tower-free-refresh-count");

    cocos2d::MenuItem* close = button("img1356", 68, Vec2(878, 555), [this] { dismiss({}); });
    if (!close)
        return;
    close->setName("trial-tower-close");

    auto* keys = cocos2d::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](cocos2d::EventKeyboard::KeyCode code, cocos2d::Event*) {
        if (code != cocos2d::EventKeyboard::KeyCode::KEY_BACK || closing)
            return;
        if (cocos2d::Node* confirm = getChildByName("trial-tower-refresh-confirm")) {
            confirm->removeFromParent();
            return;
        }
        if (getChildByName("trial-tower-subdialog"))
            return;
        audio::AudioService::instance().playUiClick();
        dismiss({});
    };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(keys, this);
    audio::AudioService::instance().preloadUiClick({});

    uiReady = true;
    applyState(network::GameApiClient::instance().session().profile.trialTower);
    loadState();
}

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
        refreshDiamond = image("/assets/imgs/img9407.bin", 24, Vec2::ZERO, 1, refreshPriceNode);
        refreshPriceLabel = ui::createGameLabel("0", 21);
        if (!refreshDiamond || !refreshPriceLabel)
            return false;
        refreshDiamond->setName("trial-tower-refresh-diamond");
        refreshPriceLabel->setName("trial-tower-refresh-price-label");
        refreshPriceLabel->setTextColor(cocos2d::Color4B::WHITE);
        refreshPriceNode->addChild(refreshPriceLabel, 2);
    }
    return true;
}

void TrialTowerDialog::buildPortal()
{
    animation::BinAnimationPlayer* player = animation::BinAnimationPlayer::createPreloadedByLogicalPath(kPortalPath);
    if (!player) {
        assets::MaterializedAsset asset;
        std::string error;
        if (duck_incubator::materializeDuckAsset(kPortalPath, &asset, &error))
            player = animation::BinAnimationPlayer::create(asset, &error);
    }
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
    panel->addChild(player, 1);
}

void TrialTowerDialog::buildOpponent()
{
    // The opponent's figure and card are drawn into this layer by the rest of the tower.
    opponentLayer = cocos2d::Node::create();
    opponentLayer->setName("trial-tower-opponent-layer");
    panel->addChild(opponentLayer, 6);
}

void TrialTowerDialog::applyState(const network::TrialTowerState& next)
{
    state = next;
    if (onBadgeChanged)
        onBadgeChanged(state.mysteryCount);
    if (floorLabel)
        floorLabel->setString(widgets::formatNumber(localVi[vi::kTrialTowerFloor], state.currentFloor));
    if (freeRefreshLabel) {
        freeRefreshLabel->setString(
            widgets::formatNumber(localVi[vi::kTrialTowerFreeRefreshes], state.freeRefreshesRemaining));
        freeRefreshLabel->setVisible(state.freeRefreshesRemaining > 0);
    }
    updateRefreshPrice();
    if (mysteryBadge) {
        mysteryBadge->setVisible(state.mysteryCount > 0);
        if (auto* count = dynamic_cast<cocos2d::Label*>(mysteryBadge->getChildByName("badge-count")))
            count->setString(std::to_string(state.mysteryCount));
    }
}

void TrialTowerDialog::updateRefreshPrice()
{
    if (!refreshPriceNode || !refreshDiamond || !refreshPriceLabel)
        return;
    // A free refresh costs nothing: the price shows only once they are spent.
    const bool priced = state.freeRefreshesRemaining <= 0 && state.nextRefreshPrice > 0;
    refreshPriceNode->setVisible(priced);
    refreshPriceLabel->setString(std::to_string(std::max(0, state.nextRefreshPrice)));
    const float diamondWidth = refreshDiamond->getContentSize().width * refreshDiamond->getScaleX();
    const float labelWidth = refreshPriceLabel->getContentSize().width;
    const float left = -(diamondWidth + 4 + labelWidth) / 2;
    refreshDiamond->setPositionX(left + diamondWidth / 2);
    refreshPriceLabel->setPositionX(left + diamondWidth + 4 + labelWidth / 2);
}

void TrialTowerDialog::loadState()
{
    network::GameApiClient& api = network::GameApiClient::instance();
    if (closing || actionInFlight || api.session().accountId <= 0)
        return;
    actionInFlight = true;
    std::weak_ptr<TrialTowerDialog*> weak = liveness;
    api.getTrialTowerState(api.session().accountId,
                           [weak](bool ok, const network::TrialTowerState& next, const network::ApiError& error) {
                               const auto alive = weak.lock();
                               TrialTowerDialog* self = alive ? *alive : nullptr;
                               if (!self)
                                   return;
                               self->actionInFlight = false;
                               if (self->closing || !self->isRunning())
                                   return;
                               if (ok)
                                   self->applyState(next);
                               else
                                   toast(self, error.displayMessage());
                           });
}

void TrialTowerDialog::notFinished()
{
    if (closing || actionInFlight)
        return;
    toast(this, localVi[vi::kFeatureInProgress]);
}

void TrialTowerDialog::openSideDialog(int index)
{
    (void)index;
    if (getChildByName("trial-tower-refresh-confirm") || getChildByName("trial-tower-subdialog"))
        return;
    notFinished();
}

void TrialTowerDialog::refreshTower() { notFinished(); }

void TrialTowerDialog::challenge() { notFinished(); }

void TrialTowerDialog::sweep() { notFinished(); }

void TrialTowerDialog::dismiss(const std::function<void()>& callback)
{
    if (closing)
        return;
    closing = true;
    actionInFlight = false;
    if (actionsMenu)
        actionsMenu->setEnabled(false);
    BaseDialog::dismiss(callback);
}

void TrialTowerDialog::onExit()
{
    if (liveness)
        *liveness = nullptr;
    liveness = std::make_shared<TrialTowerDialog*>(this);
    actionInFlight = false;
    BaseDialog::onExit();
}

void TrialTowerDialog::onDismissed()
{
    if (std::function<void()> closed = onClosed)
        closed();
}

} // namespace qarn::challenge
