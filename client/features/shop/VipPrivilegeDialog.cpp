#include "VipPrivilegeDialog.h"

#include "AccountWalletDialog.h"

#include <algorithm>
#include <cstdio>

#include "2d/CCDrawNode.h"
#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCProgressTimer.h"
#include "2d/CCSprite.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerKeyboard.h"
#include "base/CCScheduler.h"
#include "core/SafeRef.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "network/GameApiClient.h"
#include "renderer/CCTexture2D.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/DialogStyle.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/ItemQuantityDialog.h"
#include "ui/KernalNumber.h"
#include "items/RewardIdentifiers.h"
#include "ui/RewardInfoPopups.h"
#include "ui/UIRichText.h"
#include "ui/UIScrollView.h"
#include "ui/ViewportLayout.h"
#include "ui/WaitingOverlays.h"

namespace qarn::vip {
namespace vi = localization::vi;
using cocos2d::Size;
using cocos2d::Vec2;

namespace {

constexpr const char* kRefreshKey = "vip-refresh";
constexpr const char* kConfirmName = "vip-confirm";
constexpr const char* kLoadingName = "vip-loading";
constexpr const char* kGameFont = "fonts/ArialRoundedMTBold.TTF";
constexpr const char* kDigitSymbols = "0123456789+-";
constexpr float kRefreshSeconds = 15.f;
constexpr float kDebounceSeconds = 0.25f;
const cocos2d::Color3B kPressedTint(220, 235, 255);

network::GameApiClient& api() { return network::GameApiClient::instance(); }

std::string formatText(std::size_t index, long long value)
{
    return localization::formatText(localization::localVi[index], value);
}

std::string formatLevel(std::size_t index, int32_t value)
{
    return localization::formatText(localization::localVi[index], value);
}

std::string errorText(const std::string& code, std::size_t fallback)
{
    const char* text = localization::errorTextForCode(code);
    return text != nullptr ? text : localization::localVi[fallback];
}

cocos2d::Label* label(const std::string& text, float size, const cocos2d::Color3B& colour)
{
    cocos2d::Label* l = ui::createGameLabel(text, size);
    if (l != nullptr)
        l->setColor(colour);
    return l;
}

float widthOf(cocos2d::Node* node) { return node != nullptr ? node->getContentSize().width * node->getScaleX() : 0.f; }

// Left-anchored nodes laid out in a row with the gaps between present neighbours, centred on x.
void layoutRow(cocos2d::Node* parent, const std::vector<std::pair<cocos2d::Node*, float>>& items, float centreX,
               const std::vector<float>& ys, int z)
{
    float total = 0.f;
    bool first = true;
    for (const auto& [node, gap] : items) {
        if (node == nullptr)
            continue;
        total += (first ? 0.f : gap) + widthOf(node);
        first = false;
    }
    float x = centreX - total / 2.f;
    first = true;
    for (size_t i = 0; i < items.size(); ++i) {
        cocos2d::Node* node = items[i].first;
        if (node == nullptr)
            continue;
        if (!first)
            x += items[i].second;
        first = false;
        node->setAnchorPoint(Vec2(0.f, 0.5f));
        node->setPosition(x, ys[i]);
        parent->addChild(node, z);
        x += widthOf(node);
    }
}

const char* rankLetter(int32_t rankId)
{
    static const char* const kLetters[] = {"D", "C", "B", "A", "S", "SS", "SSS"};
    return rankId >= 1 && rankId <= 7 ? kLetters[rankId - 1] : "";
}

} // namespace

void VipPrivilegeDialog::openWalletExchange()
{
    payment::AccountWalletDialog* wallet = payment::AccountWalletDialog::create(api().session().profile, {});
    if (wallet == nullptr)
        return;
    wallet->show(this, 100);
    wallet->showExchange();
}

VipPrivilegeDialog* VipPrivilegeDialog::create(const network::CharacterProfile& profile, TextureLoader textureLoader)
{
    auto* dialog = new (std::nothrow) VipPrivilegeDialog();
    if (dialog != nullptr && dialog->initialize(profile, std::move(textureLoader))) {
        dialog->autorelease();
        return dialog;
    }
    delete dialog;
    return nullptr;
}

bool VipPrivilegeDialog::initialize(const network::CharacterProfile& profile, TextureLoader textureLoader)
{
    if (!BaseDialog::init())
        return false;
    _profile = profile;
    _textureLoader = std::move(textureLoader);
    const int32_t max = maxSampleVipLevel();
    if (_profile.vipLevel > 0)
        _currentVip = std::min(max, _profile.vipLevel);
    else
        _currentVip = _textureLoader ? std::min(max, DefaultPreviewVip) : 0;
    _viewedVip = std::clamp(_currentVip, 1, max);
    setName("vip-privilege-dialog");
    setupUi();
    return true;
}

// --- Drawing ---

cocos2d::Texture2D* VipPrivilegeDialog::loadUiTexture(const std::string& path)
{
    if (path.empty())
        return nullptr;
    if (_textureLoader)
        return _textureLoader(path);
    return loadTextureSafe(path, "main", nullptr);
}

cocos2d::Sprite* VipPrivilegeDialog::createUiSprite(const std::string& path)
{
    cocos2d::Texture2D* texture = loadUiTexture(path);
    return texture != nullptr ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
}

cocos2d::Node* createStripDigits(cocos2d::Texture2D* strip, int32_t value, float height)
{
    if (strip == nullptr || height <= 0.f)
        return nullptr;
    const float textureWidth = static_cast<float>(strip->getPixelsWide());
    const float textureHeight = static_cast<float>(strip->getPixelsHigh());
    const float cell = textureWidth / 12.f;
    if (cell <= 0.f || textureHeight <= 0.f)
        return nullptr;
    cocos2d::Node* node = cocos2d::Node::create();
    node->setAnchorPoint(Vec2(0.f, 0.5f));
    node->setIgnoreAnchorPointForPosition(false);
    const std::string symbols = kDigitSymbols;
    const float glyphWidth = height * cell / textureHeight;
    float x = 0.f;
    for (char c : std::to_string(std::max(0, value))) {
        const size_t k = symbols.find(c);
        if (k == std::string::npos)
            continue;
        cocos2d::Sprite* glyph =
            cocos2d::Sprite::createWithTexture(strip, cocos2d::Rect(cell * static_cast<float>(k), 0.f, cell, textureHeight));
        if (glyph == nullptr)
            continue;
        glyph->setScale(height / textureHeight);
        glyph->setPosition(x + glyphWidth / 2.f, height / 2.f);
        node->addChild(glyph);
        x += glyphWidth;
    }
    node->setContentSize(Size(x, height));
    return node;
}

cocos2d::Node* VipPrivilegeDialog::createVipDigits(int32_t value, float height)
{
    if (_textureLoader)
        return createStripDigits(_textureLoader(DigitFontAsset), value, height);
    ui::KernalNumber* number = ui::KernalNumber::create(DigitFontAsset, std::to_string(std::max(0, value)), height);
    if (number != nullptr)
        number->setAnchorPoint(Vec2(0.f, 0.5f));
    return number;
}

cocos2d::MenuItemSprite* VipPrivilegeDialog::createImageButton(const std::string& path, const Size& size,
                                                               const Vec2& position, Callback callback,
                                                               cocos2d::Node* parent, int z, bool mirrored, bool hover)
{
    if (parent == nullptr)
        return nullptr;
    cocos2d::Texture2D* texture = loadUiTexture(path);
    if (texture == nullptr)
        return nullptr;
    cocos2d::Sprite* normal = cocos2d::Sprite::createWithTexture(texture);
    cocos2d::Sprite* pressed = cocos2d::Sprite::createWithTexture(texture);
    if (normal == nullptr || pressed == nullptr)
        return nullptr;
    pressed->setColor(kPressedTint);
    normal->setFlippedX(mirrored);
    pressed->setFlippedX(mirrored);
    cocos2d::MenuItemSprite* item = cocos2d::MenuItemSprite::create(normal, pressed, [callback](cocos2d::Ref*) {
        audio::AudioService::instance().playUiClick();
        if (callback)
            callback();
    });
    if (item == nullptr)
        return nullptr;
    const Size content = item->getContentSize();
    if (content.width > 0.f && content.height > 0.f) {
        item->setScaleX(size.width / content.width);
        item->setScaleY(size.height / content.height);
    }
    item->setPosition(position);
    if (hover) {
        ui::attachActionButtonHover(item, normal);
        if (mirrored) {
            for (cocos2d::Node* child : item->getChildren()) {
                if (auto* sprite = dynamic_cast<cocos2d::Sprite*>(child))
                    sprite->setFlippedX(true);
            }
        }
    }
    cocos2d::Menu* menu = cocos2d::Menu::createWithItem(item);
    menu->setPosition(Vec2::ZERO);
    parent->addChild(menu, z);
    return item;
}

cocos2d::Node* createFormattedVipLineNode(const VipFormattedLine& line, float fontSize, float width)
{
    if (line.runs.empty())
        return nullptr;
    if (line.runs.size() == 1) {
        const VipStyledRun& run = line.runs.front();
        cocos2d::Label* l = ui::createGameLabel(run.text, fontSize);
        if (l == nullptr)
            return nullptr;
        l->setTextColor(run.color);
        l->setLineSpacing(2.f);
        l->setAnchorPoint(Vec2(0.f, 1.f));
        l->setDimensions(width, 0.f);
        l->setAlignment(cocos2d::TextHAlignment::LEFT, cocos2d::TextVAlignment::TOP);
        return l;
    }
    cocos2d::ui::RichText* rich = cocos2d::ui::RichText::create();
    if (rich == nullptr)
        return nullptr;
    rich->ignoreContentAdaptWithSize(false);
    rich->setContentSize(Size(width, 0.f));
    rich->setWrapMode(cocos2d::ui::RichText::WRAP_PER_WORD);
    rich->setHorizontalAlignment(cocos2d::ui::RichText::HorizontalAlignment::LEFT);
    rich->setAnchorPoint(Vec2(0.f, 1.f));
    for (size_t i = 0; i < line.runs.size(); ++i) {
        const VipStyledRun& run = line.runs[i];
        auto* element = cocos2d::ui::RichElementText::create(static_cast<int>(i), cocos2d::Color3B(run.color),
                                                             run.color.a, run.text, kGameFont, fontSize);
        if (element != nullptr)
            rich->pushBackElement(element);
    }
    rich->formatText();
    return rich;
}

cocos2d::ProgressTimer* addVipExpProgressBar(cocos2d::Node* parent, const Vec2& centre, float width, int64_t value,
                                             int64_t maximum,
                                             const std::function<cocos2d::Sprite*(const std::string&)>& spriteFactory,
                                             float height)
{
    if (parent == nullptr || !spriteFactory)
        return nullptr;
    auto stretch = [&](cocos2d::Node* node) {
        const Size s = node->getContentSize();
        if (s.width > 0.f && s.height > 0.f) {
            node->setScaleX(width / s.width);
            node->setScaleY(height / s.height);
        }
        node->setPosition(centre);
    };
    if (cocos2d::Sprite* track = spriteFactory(ExpTrackAsset)) {
        stretch(track);
        parent->addChild(track, 1);
    }
    float ratio = 0.f;
    if (maximum >= 1)
        ratio = std::clamp(static_cast<float>(value) / static_cast<float>(maximum), 0.f, 1.f);
    cocos2d::Sprite* fill = spriteFactory(ExpFillAsset);
    if (fill == nullptr)
        return nullptr;
    cocos2d::ProgressTimer* bar = cocos2d::ProgressTimer::create(fill);
    if (bar == nullptr)
        return nullptr;
    bar->setType(cocos2d::ProgressTimer::Type::BAR);
    bar->setMidpoint(Vec2(0.f, 0.5f));
    bar->setBarChangeRate(Vec2(1.f, 0.f));
    stretch(bar);
    bar->setPercentage(ratio * 100.f);
    parent->addChild(bar, 2);
    return bar;
}

void drawDashedHorizontalLine(cocos2d::Node* parent, float fromX, float toX, float y, float dashLength,
                              float gapLength, float thickness, const cocos2d::Color4F& colour, int z)
{
    if (parent == nullptr || !(fromX < toX))
        return;
    cocos2d::DrawNode* draw = cocos2d::DrawNode::create();
    const float half = thickness / 2.f;
    for (float x = fromX; x < toX; x += dashLength + gapLength)
        draw->drawSolidRect(Vec2(x, y - half), Vec2(std::min(toX, x + dashLength), y + half), colour);
    parent->addChild(draw, z);
}

// --- Panel ---

void VipPrivilegeDialog::setupUi()
{
    const ui::ViewportLayout viewport = ui::currentViewport();
    _panel = cocos2d::Node::create();
    _panel->setName("vip-panel");
    _panel->setPosition(viewport.safeCenter - viewport.visible.origin);
    const float scale = std::max(0.1f, std::min({1.f, (viewport.safe.size.width - 36.f) / 887.f,
                                                 (viewport.safe.size.height - 24.f) / 603.f}));
    _panel->setScale(scale);
    _content->addChild(_panel, 1);

    if (cocos2d::Sprite* background = createUiSprite(PanelBackgroundAsset)) {
        background->setName("vip-background");
        const Size s = background->getContentSize();
        if (s.width > 0.f && s.height > 0.f) {
            background->setScaleX(863.f / s.width);
            background->setScaleY(579.f / s.height);
        }
        _panel->addChild(background, 0);
    } else {
        cocos2d::DrawNode* plain = cocos2d::DrawNode::create();
        plain->setName("vip-background");
        plain->drawSolidRect(Vec2(-431.5f, -289.5f), Vec2(431.5f, 289.5f), cocos2d::Color4F(0.96f, 0.9f, 0.78f, 1.f));
        _panel->addChild(plain, 0);
    }

    if (cocos2d::MenuItemSprite* exchange = createImageButton(
            ExchangeButtonBgAsset, Size(113.f, 53.f), Vec2(-345.f, 227.5f),
            [this] {
                if (!checkClickDebounce(kDebounceSeconds))
                    return;
                openWalletExchange();
            },
            _panel, 8, false, true)) {
        exchange->setName("vip-exchange-button");
        if (cocos2d::Sprite* caption = createUiSprite(ExchangeButtonTextAsset)) {
            caption->setName("vip-exchange-caption");
            caption->setScaleX(0.96f / exchange->getScaleX());
            caption->setScaleY(0.96f / exchange->getScaleY());
            const Size c = exchange->getContentSize();
            caption->setPosition(c.width / 2.f, c.height / 2.f + 1.f / exchange->getScaleY());
            exchange->addChild(caption, 4);
        }
    }
    if (cocos2d::MenuItemSprite* close = createImageButton(
            CloseButtonAsset, Size(68.f, 70.f), Vec2(421.5f, 279.5f), [this] { dismiss({}); }, _panel, 12, false,
            true))
        close->setName("vip-close-button");

    buildNextLevelLine();

    if (cocos2d::Sprite* badge = createUiSprite(VipBadgeAsset)) {
        badge->setName("vip-current-badge");
        badge->setScale(0.94f);
        badge->setAnchorPoint(Vec2(0.f, 0.5f));
        badge->setPosition(-268.f, 207.5f);
        _panel->addChild(badge, 4);
    }
    if (cocos2d::Node* digits = createVipDigits(_currentVip, 30.f)) {
        digits->setName("vip-current-number");
        digits->setAnchorPoint(Vec2(0.f, 0.5f));
        digits->setPosition(-200.f, 207.5f);
        _panel->addChild(digits, 4);
    }
    drawDashedHorizontalLine(_panel, -395.f, 395.f, -146.f, 7.f, 5.f, 1.6f,
                             cocos2d::Color4F(0.67f, 0.55f, 0.42f, 0.78f), 2);

    _dynamicRoot = cocos2d::Node::create();
    _dynamicRoot->setName("vip-dynamic-root");
    _panel->addChild(_dynamicRoot, 3);
    rebuildDynamicContent();

    auto* keys = cocos2d::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](cocos2d::EventKeyboard::KeyCode code, cocos2d::Event* event) {
        if (code == cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE && !_closing)
            event->stopPropagation();
    };
    keys->onKeyReleased = [this](cocos2d::EventKeyboard::KeyCode code, cocos2d::Event* event) {
        if (code != cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE || _closing)
            return;
        event->stopPropagation();
        dismiss({});
    };
    // On the panel, so a full rebuild drops it with the panel.
    _eventDispatcher->addEventListenerWithSceneGraphPriority(keys, _panel);
}

void VipPrivilegeDialog::buildNextLevelLine()
{
    const int32_t max = maxSampleVipLevel();
    const cocos2d::Color3B white(255, 255, 255);
    cocos2d::Node* barHolder = cocos2d::Node::create();
    barHolder->setName("vip-exp-bar");
    _panel->addChild(barHolder, 3);
    auto sprites = [this](const std::string& path) { return createUiSprite(path); };
    if (_currentVip < max) {
        const SampleVipTier& cur = sampleTierForLevel(_currentVip);
        const SampleVipTier& next = sampleTierForLevel(_currentVip + 1);
        const int64_t base = _currentVip < 1 ? 0 : cur.diamonds;
        const int64_t span = std::max<int64_t>(1, next.diamonds - base);
        // A total below 0 is no total: it counts as nothing recharged (and cannot overflow the sum).
        const int64_t recharged = std::max<int64_t>(0, _profile.tongKimCuongDaNap);
        const int64_t remaining = std::max<int64_t>(0, next.diamonds - recharged);
        cocos2d::Label* text = label(formatText(vi::kVipNextLevelFormat, remaining), 22.f, white);
        if (text != nullptr)
            text->setName("vip-next-text");
        cocos2d::Node* digits = createVipDigits(_currentVip + 1, 29.f);
        if (digits != nullptr)
            digits->setName("vip-next-number");
        layoutRow(_panel, {{text, 0.f}, {digits, 7.f}}, 52.f, {252.5f, 253.5f}, 4);
        addVipExpProgressBar(barHolder, Vec2(106.f, 207.5f), 453.f, std::max<int64_t>(0, span - remaining), span,
                             sprites, 24.f);
    } else {
        if (cocos2d::Label* text = label(localization::localVi[vi::kVipMaxLevel], 22.f, white)) {
            text->setName("vip-next-text");
            text->setPosition(52.f, 252.5f);
            _panel->addChild(text, 4);
        }
        addVipExpProgressBar(barHolder, Vec2(106.f, 207.5f), 453.f, 100, 100, sprites, 24.f);
    }
}

void VipPrivilegeDialog::addLevelMark(int32_t level, float centreX, const std::string& digitsName)
{
    cocos2d::Sprite* badge = createUiSprite(VipBadgeAsset);
    if (badge != nullptr)
        badge->setScale(25.f / std::max(1.f, badge->getContentSize().height));
    cocos2d::Node* digits = createVipDigits(level, 24.f);
    if (digits != nullptr)
        digits->setName(digitsName);
    layoutRow(_dynamicRoot, {{badge, 0.f}, {digits, 3.f}}, centreX, {38.f, 38.f}, 3);
}

const network::DailyActivity* VipPrivilegeDialog::findActivity(int32_t level) const
{
    const std::string id = "vip_" + std::to_string(level);
    for (const network::DailyActivity& activity : _activityState.activities) {
        if (activity.activityId == id)
            return &activity;
    }
    return nullptr;
}

void VipPrivilegeDialog::rebuildDynamicContent()
{
    if (_dynamicRoot == nullptr)
        return;
    _dynamicRoot->removeAllChildren();
    const SampleVipTier& tier = sampleTierForLevel(_viewedVip);
    const int32_t max = maxSampleVipLevel();
    const cocos2d::Color3B brown(VipBodyBrownColor);

    // Heading.
    cocos2d::Sprite* badge = createUiSprite(VipBadgeAsset);
    if (badge != nullptr)
        badge->setScale(31.f / std::max(1.f, badge->getContentSize().height));
    cocos2d::Node* digits = createVipDigits(_viewedVip, 30.f);
    if (digits != nullptr)
        digits->setName("vip-subheading-number");
    cocos2d::Label* heading = label(localization::localVi[vi::kVipPrivilegeHeading], 26.f, brown);
    layoutRow(_dynamicRoot, {{badge, 0.f}, {digits, 4.f}, {heading, 10.f}}, 0.f, {141.f, 141.f, 140.f}, 2);

    if (_viewedVip > 1) {
        addLevelMark(_viewedVip - 1, -356.f, "vip-prev-number");
        if (cocos2d::MenuItemSprite* prev = createImageButton(
                ArrowAsset, Size(56.f, 80.f), Vec2(-356.f, -26.f), [this] { setViewedVip(_viewedVip - 1); },
                _dynamicRoot, 6, false, true))
            prev->setName("vip-prev-button");
    }
    if (_viewedVip < max) {
        addLevelMark(_viewedVip + 1, 356.f, "vip-next-tier-number");
        if (cocos2d::MenuItemSprite* next = createImageButton(
                ArrowAsset, Size(56.f, 80.f), Vec2(356.f, -26.f), [this] { setViewedVip(_viewedVip + 1); },
                _dynamicRoot, 6, true, true))
            next->setName("vip-next-button");
    }

    if (!tier.lines.empty()) {
        if (cocos2d::Node* requirement = createFormattedVipLineNode(tier.lines.front(), 20.f, 550.f)) {
            requirement->setName("vip-requirement-line");
            requirement->setAnchorPoint(Vec2(0.f, 0.5f));
            if (requirement->getContentSize().width > 528.f)
                requirement->setScale(528.f / requirement->getContentSize().width);
            requirement->setPosition(-248.f, 88.f);
            _dynamicRoot->addChild(requirement, 3);
        }
    }

    // Privilege list.
    std::vector<std::pair<cocos2d::Node*, float>> rows;
    float total = 0.f;
    for (size_t i = 1; i < tier.lines.size(); ++i) {
        cocos2d::Node* node = createFormattedVipLineNode(tier.lines[i], 19.5f, 505.f);
        if (node == nullptr)
            continue;
        const float height = std::max(28.f, std::max(22.f, node->getContentSize().height) + 5.f);
        rows.emplace_back(node, height);
        total += height;
    }
    auto* list = cocos2d::ui::ScrollView::create();
    list->setName("vip-privileges-scroll");
    list->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
    list->setContentSize(Size(515.f, 196.f));
    list->setAnchorPoint(Vec2::ZERO);
    list->setPosition(Vec2(-234.f, -126.f));
    list->setScrollBarEnabled(false);
    list->setBounceEnabled(false);
    list->setClippingEnabled(true);
    const float inner = std::max(196.f, total + 2.f);
    list->setInnerContainerSize(Size(515.f, inner));
    float y = inner - 1.f;
    for (const auto& [node, height] : rows) {
        node->setAnchorPoint(Vec2(0.f, 1.f));
        node->setPosition(0.f, y);
        list->addChild(node, 1);
        y -= height;
    }
    list->jumpToTop();
    _dynamicRoot->addChild(list, 2);

    if (cocos2d::Label* title = label(formatLevel(vi::kVipGiftTitleFormat, _viewedVip), 22.f, brown)) {
        title->setName("vip-gift-title");
        title->setAnchorPoint(Vec2(0.f, 0.5f));
        title->setPosition(-392.f, -208.f);
        _dynamicRoot->addChild(title, 3);
    }

    // Gifts: the server's activity, else (preview only) the built-in row.
    const network::DailyActivity* activity = findActivity(_viewedVip);
    std::vector<SampleGiftItem> gifts;
    if (activity != nullptr && !activity->rewards.empty()) {
        for (const network::DailyActivity::Reward& reward : activity->rewards) {
            SampleGiftItem g;
            g.templateId = reward.templateId;
            g.itemType = reward.itemType;
            g.rankId = reward.rankId;
            g.petId = reward.petId;
            g.quantity = static_cast<int32_t>(reward.quantity);
            g.name = reward.name;
            g.iconPath = ui::rewardIconPath(reward.rewardType, reward.iconPath);
            g.isPet = reward.rewardType == "Pet";
            gifts.push_back(g);
        }
    } else if (previewMode()) {
        gifts.assign(tier.gifts.begin(), tier.gifts.end());
    }
    if (gifts.empty()) {
        if (cocos2d::Label* none = label(localization::localVi[vi::kRewardsNotConfigured], 20.f, brown)) {
            none->setName("vip-gift-missing");
            none->setPosition(-70.f, -208.f);
            _dynamicRoot->addChild(none, 3);
        }
    }
    auto* giftList = cocos2d::ui::ScrollView::create();
    giftList->setName("vip-gift-list");
    giftList->setDirection(cocos2d::ui::ScrollView::Direction::HORIZONTAL);
    giftList->setContentSize(Size(400.f, 104.f));
    giftList->setPosition(Vec2(-220.f, -260.f));
    giftList->setClippingEnabled(true);
    giftList->setBounceEnabled(false);
    giftList->setScrollBarEnabled(false);
    giftList->setInertiaScrollEnabled(true);
    giftList->setTouchEnabled(!gifts.empty());
    giftList->setInnerContainerSize(Size(std::max(400.f, 6.f + 98.f * static_cast<float>(gifts.size())), 104.f));
    _dynamicRoot->addChild(giftList, 3);
    auto sprites = [this](const std::string& path) { return createUiSprite(path); };
    for (size_t i = 0; i < gifts.size(); ++i) {
        const SampleGiftItem& g = gifts[i];
        const Vec2 centre(52.f + 98.f * static_cast<float>(i), 52.f);
        ui::CollectionSlotData data;
        data.templateId = g.templateId;
        data.itemType = g.itemType;
        data.petId = g.petId;
        data.rankId = g.rankId;
        data.rank = rankLetter(g.rankId);
        data.iconPath = g.iconPath;
        data.isPet = g.isPet;
        if (g.isPet)
            data.level = 1;
        if (cocos2d::Node* slot =
                ui::addCollectionSlotVisual(giftList->getInnerContainer(), data, 84.f, centre, sprites, 3))
            slot->setName("vip-gift-slot-" + std::to_string(i));
        if (g.quantity > 1) {
            if (cocos2d::Label* count = ui::createGameLabel(std::to_string(g.quantity), 20.f)) {
                count->setName("vip-gift-quantity-" + std::to_string(i));
                count->enableBold();
                count->setTextColor(cocos2d::Color4B(255, 255, 255, 255));
                count->enableOutline(cocos2d::Color4B(28, 18, 12, 255), 2);
                count->setAnchorPoint(Vec2(1.f, 0.f));
                count->setPosition(centre + Vec2(35.28f, -36.12f));
                giftList->getInnerContainer()->addChild(count, 6);
            }
        }
        auto* tap = cocos2d::ui::Layout::create();
        tap->setName("vip-gift-tap-" + std::to_string(i));
        tap->setContentSize(Size(84.f, 84.f));
        tap->setAnchorPoint(Vec2(0.5f, 0.5f));
        tap->setPosition(centre);
        tap->setTouchEnabled(true);
        tap->setSwallowTouches(true);
        tap->setPropagateTouchEvents(true);
        tap->addClickEventListener([this, g](cocos2d::Ref*) {
            audio::AudioService::instance().playUiClick();
            ui::showRewardInfo(this, g.templateId, g.itemType, g.isPet, g.rankId, g.iconPath, g.name);
        });
        giftList->getInnerContainer()->addChild(tap, 7);
    }

    // Claim button.
    const bool claimed = activity != nullptr && activity->claimed;
    const bool claimable = !claimed && !gifts.empty() && activity != nullptr && activity->canClaim;
    cocos2d::MenuItemSprite* claim = createImageButton(
        claimed ? ClaimedButtonBgAsset : ClaimButtonBgAsset, Size(124.f, 56.f), Vec2(265.f, -208.f),
        [this, claimed] {
            if (checkClickDebounce(kDebounceSeconds) && !claimed)
                claimVip();
        },
        _dynamicRoot, 6, false, claimable);
    if (claim != nullptr) {
        claim->setName(claimed ? "vip-claimed-button" : "vip-claim-button");
        claim->setCascadeOpacityEnabled(true);
        claim->setOpacity(!claimed && !claimable ? 135 : 255);
        claim->setEnabled(!claimed && !_busy);
        if (cocos2d::Sprite* caption = createUiSprite(claimed ? ClaimedButtonTextAsset : ClaimButtonTextAsset)) {
            caption->setName("vip-claim-caption");
            caption->setScaleX(0.94f / claim->getScaleX());
            caption->setScaleY(0.94f / claim->getScaleY());
            const Size c = claim->getContentSize();
            caption->setPosition(c.width / 2.f, c.height / 2.f + 2.f / claim->getScaleY());
            claim->addChild(caption, 4);
        }
    }
}

void VipPrivilegeDialog::setViewedVip(int32_t level)
{
    const int32_t clamped = std::clamp(level, MinSampleVip, maxSampleVipLevel());
    if (clamped == _viewedVip)
        return;
    _viewedVip = clamped;
    rebuildDynamicContent();
}

void VipPrivilegeDialog::toast(const std::string& text)
{
    ui::GameNotification::show(this, text, ui::GameNotification::Options(0, 2.6f, 0.f));
}

// --- Claim ---

void VipPrivilegeDialog::claimVip()
{
    if (_busy || getChildByName(kConfirmName) != nullptr)
        return;
    const network::DailyActivity* activity = findActivity(_viewedVip);
    if (activity != nullptr && activity->claimed)
        return;
    if (_currentVip < _viewedVip) {
        toast(formatLevel(vi::kVipClaimNeedsLevel, _viewedVip));
        return;
    }
    if (activity == nullptr || activity->rewards.empty()) {
        toast(localization::localVi[vi::kRewardsNotConfigured]);
        return;
    }
    if (!activity->canClaim) {
        const std::string code = activity->status.empty() ? "VIP_LEVEL_REQUIRED" : activity->status;
        const char* text = localization::errorTextForCode(code);
        if (text == nullptr)
            text = localization::errorTextForCode("VIP_LEVEL_REQUIRED");
        toast(text != nullptr ? text : "");
        return;
    }
    ui::QuantityDialogParams params;
    params.mode = 0;
    params.message = formatLevel(vi::kVipClaimConfirm, _viewedVip);
    params.confirmIcon = ClaimConfirmIcon;
    // The token lives as long as the dialog, so a live token vouches for the pointer; retaining
    // the dialog here would tie it to its own child.
    const std::weak_ptr<int32_t> alive = _aliveToken;
    const network::DailyActivity copy = *activity;
    VipPrivilegeDialog* self = this;
    ui::ItemQuantityDialog* confirm = ui::ItemQuantityDialog::create(
        params, _textureLoader,
        [self, alive, copy](int32_t) {
            if (!alive.expired())
                self->confirmAccepted(copy);
        },
        nullptr);
    if (confirm == nullptr)
        return;
    confirm->setName(kConfirmName);
    addChild(confirm, 100);
    confirm->present();
}

void VipPrivilegeDialog::confirmAccepted(const network::DailyActivity& activity)
{
    if (!isRunning() || _busy)
        return;
    _busy = true;
    ui::showCharacterInspectionWaiting(this, kLoadingName);
    memory::SafeRef<VipPrivilegeDialog> self(this);
    api().claimActivity(_profile.accountId, activity, "", [self, activity](bool ok, const network::ApiError& error) {
        if (VipPrivilegeDialog* dialog = self.get())
            dialog->claimAnswered(ok, error, activity);
    });
}

void VipPrivilegeDialog::claimAnswered(bool ok, const network::ApiError& error, const network::DailyActivity& activity)
{
    _busy = false;
    ui::clearCharacterInspectionWaiting(this, kLoadingName);
    if (!isRunning() || _closing)
        return;
    if (ok) {
        for (network::DailyActivity& a : _activityState.activities) {
            if (a.activityId == activity.activityId) {
                a.claimed = true;
                a.canClaim = false;
            }
        }
        rebuildDynamicContent();
        ui::showActivityClaimRewards(this, activity);
    } else {
        toast(errorText(error.code, vi::kActionFailed));
    }
    refreshVip();
}

// --- Refresh ---

void VipPrivilegeDialog::onEnter()
{
    BaseDialog::onEnter();
    if (previewMode())
        return;
    refreshVip();
    schedule([this](float) { refreshVip(); }, kRefreshSeconds, kRefreshKey);
}

void VipPrivilegeDialog::refreshVip()
{
    if (_busy || _closing || !isRunning() || previewMode())
        return;
    _busy = true;
    const int64_t accountId = _profile.accountId;
    memory::SafeRef<VipPrivilegeDialog> self(this);
    api().getActivities(accountId, [self, accountId](bool ok, const network::DailyActivityState& state,
                                                     const network::ApiError& error) {
        if (VipPrivilegeDialog* dialog = self.get())
            dialog->refreshAnswered(ok, state, error, accountId);
    });
}

void VipPrivilegeDialog::refreshAnswered(bool ok, const network::DailyActivityState& state,
                                         const network::ApiError& error, int64_t accountId)
{
    _busy = false;
    if (!isRunning() || _closing)
        return;
    if (api().session().accountId != accountId)
        return;
    if (!ok) {
        toast(errorText(error.code, vi::kActionFailed));
        return;
    }
    _activityState = state;
    const network::CharacterProfile committed = api().session().profile;
    const bool full = committed.vipLevel != _currentVip || committed.tongKimCuongDaNap != _profile.tongKimCuongDaNap;
    _profile = committed;
    _currentVip = committed.vipLevel;
    if (!full) {
        rebuildDynamicContent();
        return;
    }
    if (_panel != nullptr)
        _panel->removeFromParent();
    _panel = nullptr;
    _dynamicRoot = nullptr;
    setupUi();
}

void VipPrivilegeDialog::dismiss(const std::function<void()>& callback)
{
    if (_closing || _busy)
        return;
    unschedule(kRefreshKey);
    _closing = true;
    BaseDialog::dismiss(callback);
}

} // namespace qarn::vip
