/*
 * Shows one podium rank as a dialog: leader, clan, level with power, and the day's chests.
 * createLive builds the whole panel with placeholder lines, and show sends two requests once there
 * is a parent. Each answer fills its own lines, so they may arrive in either order and one may
 * fail without touching the other. The rank fixed at creation picks the title image, the leader
 * and the chest entry.
 */
#include "lobby/ArenaMonumentPreviewDialog.h"

#include <algorithm>
#include <cstdio>

#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventKeyboard.h"
#include "base/CCEventListenerKeyboard.h"
#include "core/WeakCallback.h"
#include "core/audio/AudioService.h"
#include "lobby/ArenaPodium.h"
#include "network/GameApiClient.h"
#include "renderer/CCTexture2D.h"
#include "ui/GameLabel.h"
#include "ui/ViewportLayout.h"

namespace qarn::arena {

namespace {

constexpr float kPanelWidth = 560.f;
constexpr float kPanelHeight = 380.f;
constexpr float kTextWidth = 480.f;

cocos2d::Label* addLine(cocos2d::Node* panel, const std::string& text, float size, const cocos2d::Color4B& colour,
                        const char* name, float y)
{
    cocos2d::Label* label = ui::createGameLabel(text, size);
    if (!label)
        return nullptr;
    label->setName(name);
    label->setTextColor(colour);
    label->enableOutline(cocos2d::Color4B(20, 35, 45, 255), 2);
    label->setPosition(kPanelWidth / 2, y);
    panel->addChild(label, 2);
    return label;
}

// Server texts are shown as they are, scaled to the panel, never read as a format.
void setFitted(cocos2d::Label* label, const std::string& text)
{
    if (!label)
        return;
    label->setString(text);
    // Back to full size before the next text is fitted: a text 600 wide gets scale 0.8, and a
    // short one that follows must not inherit it.
    label->setScale(1.f);
    const float width = label->getContentSize().width;
    if (width > kTextWidth)
        label->setScale(kTextWidth / width);
}

} // namespace

ArenaMonumentPreviewDialog* ArenaMonumentPreviewDialog::createLive(int rank)
{
    auto* dialog = new (std::nothrow) ArenaMonumentPreviewDialog();
    if (!dialog || !dialog->BaseDialog::init()) {
        delete dialog;
        return nullptr;
    }
    // Must come before setupUi, which picks the title image by rank; 0 becomes 1 and 7 becomes 3.
    dialog->_rank = std::clamp(rank, 1, 3);
    dialog->setupUi();
    // setupUi returns nothing, so the panel, which it stores as its last step, is the proof that
    // it ran to its end.
    return cocos2d::detail::finishCreate(dialog, dialog->_panel != nullptr);
}

void ArenaMonumentPreviewDialog::setupUi()
{
    setName(kNodeName);
    cocos2d::Texture2D* panelTexture = loadTextureSafe(kPanelPath, "main", nullptr);
    cocos2d::Texture2D* closeTexture = loadTextureSafe(kClosePath, "main", nullptr);
    // Panel and close button are the two images the dialog cannot do without: leaving here keeps
    // _panel null and creation fails. A missing title image only omits the title.
    if (!panelTexture || !closeTexture)
        return;
    const ui::ViewportLayout viewport = ui::currentViewport();
    auto* panel = cocos2d::Node::create();
    panel->setName("arena-monument-preview-panel");
    panel->setContentSize(cocos2d::Size(kPanelWidth, kPanelHeight));
    panel->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    panel->setIgnoreAnchorPointForPosition(false);
    panel->setPosition(viewport.safeCenter - viewport.visible.origin);
    _content->addChild(panel);

    auto* background = cocos2d::Sprite::createWithTexture(panelTexture);
    // Each axis is stretched by itself to fill 560 by 380; the lower bound of 1 keeps a zero-sized
    // texture from causing a division by zero.
    background->setScaleX(kPanelWidth / std::max(1.f, background->getContentSize().width));
    background->setScaleY(kPanelHeight / std::max(1.f, background->getContentSize().height));
    background->setPosition(kPanelWidth / 2, kPanelHeight / 2);
    panel->addChild(background);

    if (cocos2d::Texture2D* titleTexture = loadTextureSafe(arenaPodiumTitleAsset(_rank), "main", nullptr)) {
        auto* title = cocos2d::Sprite::createWithTexture(titleTexture);
        title->setName("arena-monument-preview-title");
        title->setScale(std::min(1.f, 260.f / std::max(1.f, title->getContentSize().width)));
        title->setPosition(kPanelWidth / 2, 320.f);
        panel->addChild(title, 1);
    }
    // Name and chest carry the loading text, one for each request; clan and detail stay empty
    // until the leader is known.
    _name = addLine(panel, kLoadingText, 30, cocos2d::Color4B(55, 235, 40, 255), "arena-monument-preview-name", 250);
    _clan = addLine(panel, "", 24, cocos2d::Color4B(38, 220, 255, 255), "arena-monument-preview-clan", 205);
    _detail = addLine(panel, "", 22, cocos2d::Color4B::WHITE, "arena-monument-preview-detail", 160);
    _chest = addLine(panel, kLoadingText, 22, cocos2d::Color4B(255, 222, 77, 255), "arena-monument-preview-chest", 90);

    cocos2d::Sprite* normal = cocos2d::Sprite::createWithTexture(closeTexture);
    // A second sprite of the same texture, since a node can have only one parent and the tint must
    // not touch the normal state.
    cocos2d::Sprite* pressed = cocos2d::Sprite::createWithTexture(closeTexture);
    pressed->setColor(cocos2d::Color3B(220, 220, 220));
    auto* close = cocos2d::MenuItemSprite::create(normal, pressed, [this](cocos2d::Ref*) {
        // Taps during the closing are ignored, so neither the sound nor the dismissal repeats.
        if (isDismissing())
            return;
        audio::AudioService::instance().playUiClick();
        dismiss(nullptr);
    });
    close->setName("arena-monument-preview-close");
    close->setPosition(kPanelWidth - 24.f, kPanelHeight - 24.f);
    auto* menu = cocos2d::Menu::create(close, nullptr);
    menu->setPosition(cocos2d::Vec2::ZERO);
    panel->addChild(menu, 10);

    auto* keys = cocos2d::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](cocos2d::EventKeyboard::KeyCode code, cocos2d::Event* event) {
        if (code != cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE)
            return;
        // Ends the key here, so that listeners behind the dialog do not also act on it.
        event->stopPropagation();
        dismiss(nullptr);
    };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(keys, this);
    _panel = panel;
}

void ArenaMonumentPreviewDialog::show(cocos2d::Node* parent, int zOrder)
{
    BaseDialog::show(parent, zOrder);
    // Without a parent nothing is sent and _requested stays false, so a later show can still load.
    if (parent)
        load();
}

void ArenaMonumentPreviewDialog::load()
{
    // One load per dialog: showing it again sends nothing, and a failed request is not repeated.
    if (_requested)
        return;
    auto& api = network::GameApiClient::instance();
    const int64_t account = api.session().accountId;
    _requested = true;
    // Answers reach the dialog only while it is still on the running scene.
    api.getArenaMonuments(
        account,
        memory::makeWeakCallback(this, [this](bool ok, const network::ArenaState& state, const network::ApiError&) {
            showLeaders(ok, state);
        }));
    // This request names its rank, while the one above takes none, so showLeaders has to pick the
    // rank out of the answer.
    api.arenaMonumentChests(account, _rank, 0, false,
                            memory::makeWeakCallback(this,
                                                     [this](bool ok, const network::ArenaMonumentChests& chests,
                                                            const network::ApiError&) { showChests(ok, chests); }));
}

void ArenaMonumentPreviewDialog::showLeaders(bool ok, const network::ArenaState& state)
{
    // Only the name line reports the failure; clan and detail keep what they hold.
    if (!ok) {
        setFitted(_name, kUnavailableText);
        return;
    }
    _leadersLoaded = true;
    const auto leader = std::find_if(state.leaders.begin(), state.leaders.end(),
                                     [this](const network::ArenaPlayer& p) { return p.rank == _rank; });
    if (leader == state.leaders.end()) {
        setFitted(_name, kNoLeaderText);
        setFitted(_clan, kNoClanText);
        setFitted(_detail, "");
        return;
    }
    setFitted(_name, leader->name);
    setFitted(_clan, leader->clanName.empty() ? std::string(kNoClanText) : leader->clanName);
    // The casts match the conversions whatever integer types the record uses. Level 45 and power
    // 123456 give "Cấp 45   Lực chiến 123456"; even the longest numbers fit in 96 bytes.
    char detail[96];
    std::snprintf(detail, sizeof(detail), "Cấp %d   Lực chiến %lld", static_cast<int>(leader->level),
                  static_cast<long long>(leader->power));
    setFitted(_detail, detail);
}

void ArenaMonumentPreviewDialog::showChests(bool ok, const network::ArenaMonumentChests& chests)
{
    if (!ok) {
        setFitted(_chest, kUnavailableText);
        return;
    }
    _chestsLoaded = true;
    _chests = chests;
    const auto rank = std::find_if(chests.ranks.begin(), chests.ranks.end(),
                                   [this](const network::ArenaMonumentChestRank& r) { return r.rank == _rank; });
    // A rank absent from the answer reads as 0 chests and lists no rewards.
    const int32_t count = rank == chests.ranks.end() ? 0 : rank->count;
    char line[64];
    std::snprintf(line, sizeof(line), "Rương hôm nay: %d", static_cast<int>(count));
    // Reward names can have any length, so they are appended to a string and never pass through
    // the fixed buffer; two chests and one reward may give "Rương hôm nay: 2  Coin x50". setFitted
    // then shrinks a long line to the text width.
    std::string text = line;
    if (rank != chests.ranks.end())
        for (const network::TrialTowerReward& reward : rank->rewards)
            text += "  " + reward.name + " x" + std::to_string(reward.quantity);
    setFitted(_chest, text);
}

} // namespace qarn::arena
