/*
 * Builds and runs the level-up popup: a dim layer, a touch blocker and a centred panel with the
 * new level, two reward amounts and up to four features. makeData first turns raw numbers and the
 * feature catalogue into display data, then create passes it to initWithData, which builds the
 * whole tree and starts the opening animation. Pictures that fail to load are replaced or left
 * out, so the popup still opens. A tap outside the panel and the button both lead to close, which
 * fades the node, removes it and then runs the caller's callback. While shown, visit draws the
 * tree as one group above the scene.
 */
#include "ui/CharacterLevelUpPreview.h"

#include <algorithm>
#include <cfloat>
#include <set>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "animation/BinAnimationPlayer.h"
#include "assets/MaterializedAsset.h"
#include "assets/RemoteAssetManager.h"
#include "base/CCConsole.h"
#include "core/ServerCatalogStorage.h"
#include "core/audio/AudioService.h"
#include "localization/TextFormat.h"
#include "renderer/CCRenderer.h"
#include "renderer/CCTexture2D.h"
#include "ui/GameLabel.h"
#include "ui/NodeFit.h"
#include "ui/UILayout.h"
#include "ui/ViewportLayout.h"

namespace qarn::ui {

namespace {

constexpr float kPreviewPanelWidth = 1020.f;
constexpr float kPreviewPanelHeight = 430.f;
const cocos2d::Color4B kGold(255, 198, 60, 255);

std::string formatted(const char* format, int32_t value) { return localization::formatText(format, value); }

} // namespace

// Clamps the numbers, then picks at most four features around the new level. If the catalogue
// cannot be loaded, the data comes back without features and the popup shows none.
CharacterLevelUpPreviewData CharacterLevelUpPreview::makeData(int32_t level, int32_t battleSlotCount,
                                                              int32_t firstRewardAmount, int32_t secondRewardAmount)
{
    CharacterLevelUpPreviewData data;
    data.level = std::max(1, level);
    data.battleSlotCount = std::max(0, battleSlotCount);
    data.firstRewardAmount = std::max(0, firstRewardAmount);
    data.secondRewardAmount = std::max(0, secondRewardAmount);

    std::vector<server::ServerFeatureDefinition> definitions;
    if (!server::ServerCatalogStorage::instance().loadFeatures(&definitions))
        return data;
    std::vector<server::ServerFeatureDefinition> shown;
    for (auto& definition : definitions)
        if (definition.showInLevelUp && !definition.iconAsset.empty() && definition.iconAsset != "null")
            shown.push_back(std::move(definition));
    // The order matters twice: the duplicate filter below keeps the first entry of an icon, hence
    // its lowest unlock level, and the search for the start expects rising levels. Entries equal
    // in both keys stay in catalogue order.
    std::stable_sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) {
        return a.unlockLevel != b.unlockLevel ? a.unlockLevel < b.unlockLevel : a.sortOrder < b.sortOrder;
    });
    std::set<std::string> seen;
    std::vector<server::ServerFeatureDefinition> unique;
    for (auto& definition : shown)
        if (seen.insert(definition.iconAsset).second)
            unique.push_back(std::move(definition));
    size_t start = unique.size();
    for (size_t i = 0; i < unique.size(); ++i)
        if (unique[i].unlockLevel >= data.level) {
            start = i;
            break;
        }
    // With fewer than four entries left, the window moves back to the last four. For unlock levels
    // 2, 5, 8, 12, 20 and level 12, the search stops at index 3 with two left, so start becomes 1
    // and the features are 5, 8, 12 (unlocked) and 20 (locked). If every unlock level lies below
    // the new level, start equals the size and the last four are shown as well.
    if (unique.size() - start < 4)
        start = unique.size() > 4 ? unique.size() - 4 : 0;
    for (size_t i = start; i < unique.size() && data.features.size() < 4; ++i)
        data.features.push_back({"/assets/imgs/" + unique[i].iconAsset + ".bin", unique[i].unlockLevel,
                                 data.level >= unique[i].unlockLevel});
    return data;
}

CharacterLevelUpPreview* CharacterLevelUpPreview::create(const CharacterLevelUpPreviewData& data,
                                                         std::function<void()> onClosed)
{
    auto* preview = new (std::nothrow) CharacterLevelUpPreview();
    return cocos2d::detail::finishCreate(preview, preview && preview->initWithData(data, std::move(onClosed)));
}

// Null is an expected result, logged when a reason is given; callers must check it and draw a
// substitute or nothing.
cocos2d::Texture2D* CharacterLevelUpPreview::loadTexture(const std::string& path)
{
    std::string error;
    cocos2d::Texture2D* texture = assets::RemoteAssetManager::instance().loadTextureByLogicalPath(path, "main", &error);
    if (!texture && !error.empty())
        cocos2d::log("Level-up preview texture unavailable (%s): %s", path.c_str(), error.c_str());
    return texture;
}

cocos2d::Sprite* CharacterLevelUpPreview::createSprite(const std::string& path)
{
    cocos2d::Texture2D* texture = loadTexture(path);
    return texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
}

// Loads an animation that plays twice and then hides itself, or returns null after logging the
// reason. The anchor settings make its position mean its centre, as for the sprites in the panel.
cocos2d::Node* CharacterLevelUpPreview::createAnimation(const std::string& path, const cocos2d::Size& size)
{
    assets::MaterializedAsset asset;
    std::string error;
    if (!assets::RemoteAssetManager::instance().materializeByLogicalPath(path, &asset, &error)) {
        cocos2d::log("Level-up preview animation unavailable (%s): %s", path.c_str(), error.c_str());
        return nullptr;
    }
    animation::BinAnimationPlayer* player = animation::BinAnimationPlayer::create(asset, &error);
    if (!player) {
        cocos2d::log("Level-up preview animation failed (%s): %s", path.c_str(), error.c_str());
        return nullptr;
    }
    player->setDisplaySize(size);
    player->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    player->setIgnoreAnchorPointForPosition(false);
    player->setBlendFunc(cocos2d::BlendFunc::ADDITIVE);
    player->setLoop(false);
    player->setPlaybackSpeed(0.72f);
    // The count is shared so that it survives between calls and stays common to copies of the
    // callback. Looping is off, so the first completion rewinds and restarts playback by hand, and
    // the second hides the node.
    auto completions = std::make_shared<int>(0);
    player->setCompletionCallback([player, completions] {
        if (++*completions == 1) {
            // One replay, then the glow goes.
            player->setCurrentFrameIndex(0);
            player->setLoop(false);
            player->setPaused(false);
        } else {
            player->setVisible(false);
        }
    });
    return player;
}

bool CharacterLevelUpPreview::initWithData(const CharacterLevelUpPreviewData& data, std::function<void()> onClosed)
{
    if (!Node::init())
        return false;
    _onClosed = std::move(onClosed);
    setName(kNodeName);
    setGlobalZOrder(FLT_MAX);
    setCascadeOpacityEnabled(true);

    const ViewportLayout viewport = currentViewport();
    const cocos2d::Rect V = viewport.visible;
    const cocos2d::Rect S = viewport.safe;
    setContentSize(V.size);
    // The node's origin is the corner of the visible rectangle, so positions of direct children
    // are relative to V; this is why the panel's position below subtracts V's minimum.
    setPosition(V.origin);

    if (auto* dim = cocos2d::LayerColor::create(cocos2d::Color4B(7, 11, 24, 222), V.size.width, V.size.height))
        addChild(dim, 0);

    auto* blocker = cocos2d::ui::Layout::create();
    blocker->setName("character-level-up-blocker");
    blocker->setContentSize(V.size);
    blocker->setTouchEnabled(true);
    blocker->setSwallowTouches(true);
    blocker->addTouchEventListener([this, blocker](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
        if (type != cocos2d::ui::Widget::TouchEventType::ENDED || !_panel)
            return;
        // The panel has no content size and its origin is its centre, so absolute coordinates
        // measure the distance from the middle, with the panel's scale already taken out. Only the
        // point where the touch ends counts.
        const cocos2d::Vec2 p = _panel->convertToNodeSpace(blocker->getTouchEndPosition());
        if (std::abs(p.x) > kPanelHalfWidth || std::abs(p.y) > kPanelHalfHeight)
            close();
    });
    addChild(blocker, 1);

    _panel = cocos2d::Node::create();
    _panel->setName("character-level-up-panel");
    _panel->setCascadeOpacityEnabled(true);
    _panel->setPosition(cocos2d::Vec2(S.getMidX() - V.getMinX(), S.getMidY() - V.getMinY()));
    // Fits a 1020 by 560 area into S with a 24 unit allowance, never above 0.88. The height
    // exceeds the 430 of the backdrop because the title plate and the button stick out above and
    // below it. For S of 800 by 480 the ratios are 776/1020 = 0.76 and 456/560 = 0.81, so f is
    // 0.76. The lower bound of 1 keeps the scale positive when S is tiny.
    const float f =
        std::min({0.88f, std::max(1.f, S.size.width - 24.f) / 1020.f, std::max(1.f, S.size.height - 24.f) / 560.f});
    _panel->setScale(0.86f * f);
    _panel->setOpacity(0);
    addChild(_panel, 2);

    if (cocos2d::Sprite* backdrop = createSprite("/assets/imgs/img6710.bin")) {
        stretch(backdrop, kPreviewPanelWidth, kPreviewPanelHeight);
        _panel->addChild(backdrop, 0);
    } else if (auto* plain = cocos2d::LayerColor::create(cocos2d::Color4B(38, 51, 82, 255), kPreviewPanelWidth,
                                                         kPreviewPanelHeight)) {
        // A colour layer is placed by its lower left corner, unlike a sprite, so it is moved back
        // by half its size to be centred.
        plain->setPosition(cocos2d::Vec2(-kPreviewPanelWidth / 2, -kPreviewPanelHeight / 2));
        _panel->addChild(plain, 0);
    }
    if (cocos2d::Node* glow = createAnimation("/assets/ani/71075.bin", cocos2d::Size(1120, 640))) {
        glow->setName("character-level-up-glow");
        glow->setPosition(cocos2d::Vec2(0, 5));
        _panel->addChild(glow, 1);
    }
    if (cocos2d::Sprite* plate = createSprite("/assets/imgs/img1801.bin")) {
        fitInside(plate, 610, 113);
        plate->setPosition(cocos2d::Vec2(0, 224));
        _panel->addChild(plate, 3);
    }

    // Adds a centred, outlined label to the panel above the pictures. It returns null if the label
    // cannot be made, so callers check before naming or changing it.
    auto outlined = [this](const std::string& text, float size, const cocos2d::Vec2& at,
                           const cocos2d::Color4B& color) {
        cocos2d::Label* label = createGameLabel(text, size);
        if (!label)
            return label;
        label->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        label->setTextColor(color);
        label->enableOutline(cocos2d::Color4B(37, 27, 46, 220), 2);
        label->setPosition(at);
        _panel->addChild(label, 5);
        return label;
    };

    if (cocos2d::Sprite* title = createSprite("/assets/imgs/img1802.bin")) {
        fitInside(title, 555, 92);
        title->setPosition(cocos2d::Vec2(0, 239));
        _panel->addChild(title, 4);
    } else {
        outlined("Thăng cấp rồi!", 52, cocos2d::Vec2(0, 232), cocos2d::Color4B(255, 191, 68, 255));
    }
    if (auto* label =
            outlined(formatted("Chúc mừng bạn thăng cấp: Lv %d", data.level), 30, cocos2d::Vec2(0, 152), kGold))
        label->setName("character-level-up-level");
    if (auto* label =
            outlined(formatted("Số T.linh ra trận: %d", data.battleSlotCount), 29, cocos2d::Vec2(0, 111), kGold))
        label->setName("character-level-up-slots");

    const struct {
        float y;
        const char* icon;
        int32_t amount;
        const char* name;
    } rows[] = {{62, "/assets/imgs/img9405.bin", data.firstRewardAmount, "character-level-up-reward-0"},
                {19, "/assets/imgs/img9406.bin", data.secondRewardAmount, "character-level-up-reward-1"}};
    for (const auto& row : rows) {
        outlined("Thưởng thăng cấp", 27, cocos2d::Vec2(-45, row.y), kGold);
        if (cocos2d::Sprite* icon = createSprite(row.icon)) {
            fitInside(icon, 38, 38);
            icon->setPosition(cocos2d::Vec2(108, row.y));
            _panel->addChild(icon, 5);
        }
        if (auto* amount = outlined(formatted("+%d", row.amount), 29, cocos2d::Vec2(142, row.y),
                                    cocos2d::Color4B(255, 246, 229, 255))) {
            // Anchored at the left edge, the number grows to the right and cannot run into the
            // icon, which ends at 108 + 19 = 127.
            amount->setAnchorPoint(cocos2d::Vec2(0.f, 0.5f));
            amount->setName(row.name);
        }
    }

    const size_t n = std::min<size_t>(4, data.features.size());
    for (size_t i = 0; i < n; ++i) {
        const LevelUpFeaturePreview& feature = data.features[i];
        // Centres the row on the panel with a 220 unit step: four features stand at -330, -110,
        // 110 and 330, a single one at 0. Icons are limited to a width of 190, which leaves 30
        // between neighbours.
        const float x = -220.f * static_cast<float>(n - 1) / 2.f + 220.f * static_cast<float>(i);
        if (cocos2d::Sprite* icon = createSprite(feature.iconPath)) {
            fitInside(icon, 190, 108);
            icon->setPosition(cocos2d::Vec2(x, -75));
            _panel->addChild(icon, 5);
        }
        auto* label = feature.unlocked
            ? outlined("Hiện mở", 24, cocos2d::Vec2(x, -151), cocos2d::Color4B(255, 225, 58, 255))
            : outlined(formatted("Cấp %d mở", feature.level), 24, cocos2d::Vec2(x, -151),
                       cocos2d::Color4B(239, 243, 255, 255));
        if (label)
            label->setName("character-level-up-feature-" + std::to_string(i));
    }

    // Without this texture there is no button, and a tap outside the panel remains the way to
    // close.
    if (cocos2d::Texture2D* texture = loadTexture("/assets/imgs/img7328.bin")) {
        cocos2d::Sprite* normal = cocos2d::Sprite::createWithTexture(texture);
        cocos2d::Sprite* pressed = cocos2d::Sprite::createWithTexture(texture);
        pressed->setColor(cocos2d::Color3B(215, 225, 235));
        pressed->setScale(0.97f);
        auto* button = cocos2d::MenuItemSprite::create(normal, pressed, [this](cocos2d::Ref*) {
            audio::AudioService::instance().playUiClick();
            close();
        });
        button->setName("character-level-up-close");
        button->setScale(1.34f);
        button->setPosition(cocos2d::Vec2(0, -245));
        if (cocos2d::Sprite* caption = createSprite("/assets/imgs/img9956.bin")) {
            fitInside(caption, 96, 34);
            const cocos2d::Size size = button->getContentSize();
            // The caption is a child of the button, whose coordinates start at its lower left
            // corner, so half the size is the middle. It also takes on the button's scale of 1.34.
            caption->setPosition(cocos2d::Vec2(size.width / 2, size.height / 2));
            button->addChild(caption, 2);
        }
        auto* menu = cocos2d::Menu::create(button, nullptr);
        // A menu starts out at the middle of the screen; at zero, the button's position counts
        // from the panel's centre.
        menu->setPosition(cocos2d::Vec2::ZERO);
        _panel->addChild(menu, 10);
    }

    // Brings the panel from opacity 0 and 0.86 of its scale to full opacity and f, slightly
    // overshooting on the way. The fade reaches the labels and pictures only because the panel
    // cascades its opacity.
    _panel->runAction(cocos2d::Spawn::create(cocos2d::FadeIn::create(0.16f),
                                             cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.3f, f)), nullptr));
    return true;
}

void CharacterLevelUpPreview::close()
{
    // The blocker and the button can both call this during the 0.12 second fade; without the flag
    // the fade would restart and put off the removal.
    if (_closing)
        return;
    _closing = true;
    if (_panel)
        _panel->setCascadeOpacityEnabled(true);
    stopAllActions();
    runAction(cocos2d::Sequence::create(cocos2d::FadeOut::create(0.12f), cocos2d::CallFunc::create([this] {
                                            // Removal may drop the last outside reference while
                                            // this step still runs, so the retain paired with
                                            // autorelease keeps the node alive until the pool is
                                            // drained. The callback is copied first and runs last,
                                            // when the popup is already off the scene.
                                            retain();
                                            autorelease();
                                            std::function<void()> callback = _onClosed;
                                            removeFromParent();
                                            if (callback)
                                                callback();
                                        }),
                                        nullptr));
}

// Collects the draw commands of the whole tree in one group that carries this node's global order.
// The children keep their own order of 0, so without the group they would be sorted among the
// scene's nodes instead of above them.
void CharacterLevelUpPreview::visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform,
                                    uint32_t parentFlags)
{
    if (!isVisible())
        return;
    // The renderer keeps a pointer to the command until the frame is drawn, so the command is a
    // member and not a local. Each pushGroup needs its popGroup, or later nodes would land in this
    // group; the visibility check therefore returns before the push.
    _group.init(getGlobalZOrder());
    renderer->addCommand(&_group);
    renderer->pushGroup(_group.getRenderQueueID());
    Node::visit(renderer, parentTransform, parentFlags);
    renderer->popGroup();
}

} // namespace qarn::ui
