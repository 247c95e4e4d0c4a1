/*
 * Runs the leaderboard dialog: it shows a record of boards, lets the player switch main tabs and
 * sub-tabs, and replaces the record when the server replies. Creation starts from the built-in
 * record, draws it, sends the first request and starts a repeating refresh. The drawn parts are
 * rebuilt from the stored view and the current tab selection, so a change is made by updating that
 * state first and then calling the matching rebuild methods. Once _closing is set, taps, replies
 * and refreshes are ignored, which keeps late callbacks from rebuilding a dialog that is going
 * away.
 */
#include "features/clan/LeaderboardDialog.h"

#include <algorithm>

#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "core/SafeRef.h"
#include "core/audio/AudioService.h"
#include "features/clan/LeaderboardDefaults.h"
#include "features/clan/LeaderboardDrawing.h"
#include "features/clan/PersonalRankingPopup.h"
#include "localization/LocalizedText.h"
#include "network/GameApiClient.h"
#include "renderer/CCTexture2D.h"
#include "ui/DeferredCascade.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/KernalNumber.h"
#include "ui/NodeFit.h"
#include "ui/UILayout.h"
#include "ui/UIScale9Sprite.h"
#include "ui/UIScrollView.h"
#include "ui/ViewportLayout.h"

namespace qarn::leaderboard {
namespace {

namespace vi = localization::vi;
using localization::localVi;

// Positions inside the panel are fixed numbers in this 910 by 592 space, such as the centre (455,
// 296), and only the panel's scale adapts to the screen. Changing the size means moving those
// positions too.
const cocos2d::Size kBoardPanelSize(910, 592);
const cocos2d::Size kRowListSize(862, 412);
constexpr float kFooterY = 51.5f;
// Shared by main tabs and sub-tabs. In touch areas 150 and 148 wide it leaves 18 and 17 on either
// side of a centred caption.
constexpr float kCaptionMaxWidth = 114;
const cocos2d::Color4B kFooterText(74, 58, 48, 255);
// The tab loops use this to index _mainTabs, so the array must hold at least this many entries. It
// counts the tabs drawn, including the two that isMainTabAvailable refuses.
constexpr int kMainTabCount = 5;

// The sub-tab count of a main tab: two player boards, five pet boards, four equipment boards.
int subTabCount(LeaderboardMainTab tab)
{
    switch (tab) {
    case LeaderboardMainTab::Players: return 2;
    case LeaderboardMainTab::Pets: return static_cast<int>(kPetSubTabCount);
    case LeaderboardMainTab::Equipment: return static_cast<int>(kEquipmentSubTabCount);
    default: return 0;
    }
}

// The sprite shows the whole texture, at scale 1 until shrunk.
void showTexture(cocos2d::Sprite* sprite, cocos2d::Texture2D* texture)
{
    // The texture rectangle has to be reset along with the texture, because tab images may differ
    // in size and the sprite would otherwise keep the old crop. The scale reset undoes an earlier
    // width fit, so callers that need a maximum width must fit again afterwards.
    sprite->setTexture(texture);
    sprite->setTextureRect(cocos2d::Rect(cocos2d::Vec2::ZERO, texture->getContentSize()));
    sprite->setScale(1);
}

// Returns the added label so that the caller can measure it and place the next item beside it, or
// null when no label could be made.
cocos2d::Label* footerLabel(cocos2d::Node* footer, const std::string& text, const std::string& name, float size,
                            const cocos2d::Vec2& anchor, const cocos2d::Vec2& position)
{
    cocos2d::Label* label = ui::createGameLabel(text, size);
    if (!label)
        return nullptr;
    label->setName(name);
    label->setTextColor(kFooterText);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    footer->addChild(label, 2);
    return label;
}

// The text as a digit number of the strip (shrunk to `maxWidth` when above 0), else as a label of
// `labelSize` points with a 2-point outline; null when neither can be made.
cocos2d::Node* footerValue(cocos2d::Node* footer, const std::string& text, const char* strip, const std::string& name,
                           const cocos2d::Vec2& anchor, const cocos2d::Vec2& position, float maxWidth, float labelSize,
                           const cocos2d::Color4B& colour, const cocos2d::Color4B& outline,
                           const LeaderboardTextureLoader& loader)
{
    cocos2d::Node* node = createLeaderboardDigitNumber(strip, text, 32, loader);
    ui::fitWidthAtMost(node, maxWidth);
    if (!node) {
        cocos2d::Label* label = ui::createGameLabel(text, labelSize);
        if (!label)
            return nullptr;
        label->setTextColor(colour);
        label->enableOutline(outline, 2);
        node = label;
    }
    node->setName(name);
    node->setAnchorPoint(anchor);
    node->setPosition(position);
    footer->addChild(node, 2);
    return node;
}

// The width after the node's own scaling: a number 300 wide shrunk to scale 0.8 takes up 240.
// Content size alone would leave too large a gap beside a shrunk value.
float shownWidth(const cocos2d::Node* node) { return node->getContentSize().width * node->getScaleX(); }

} // namespace

// Value 0 and values outside 1 to 4 share the default pair, so a name pair always comes back.
TabCaptionAssets mainTabCaptionAssets(LeaderboardMainTab tab)
{
    switch (static_cast<int32_t>(tab)) {
    case 1: return {"img90090", "img90093"};
    case 2: return {"img90091", "img90094"};
    case 3: return {"img90047", "img90045"};
    case 4: return {"img90048", "img90046"};
    default: return {"img90089", "img90092"};
    }
}

TabCaptionAssets playerSubTabAssets(PlayerRankingSubTab tab)
{
    return static_cast<int32_t>(tab) == 1 ? TabCaptionAssets{"img90111", "img90113"}
                                          : TabCaptionAssets{"img90110", "img90112"};
}

TabCaptionAssets petSubTabAssets(PetRankingSubTab tab)
{
    // The image numbers run in step with the enum value: 2 gives img90071 and img90076. Reordering
    // the enum would therefore change the captions, and a value outside 0 to 4 gets the pair of
    // value 0.
    const int32_t value = static_cast<int32_t>(tab);
    if (value < 0 || value > 4)
        return {"img90069", "img90074"};
    return {"img" + std::to_string(90069 + value), "img" + std::to_string(90074 + value)};
}

TabCaptionAssets equipmentSubTabAssets(EquipmentRankingSubTab tab)
{
    // Works like petSubTabAssets but with four values: 3 gives img90105 and img90109, and anything
    // outside 0 to 3 gets the pair of value 0.
    const int32_t value = static_cast<int32_t>(tab);
    if (value < 0 || value > 3)
        return {"img90102", "img90106"};
    return {"img" + std::to_string(90102 + value), "img" + std::to_string(90106 + value)};
}

// Tabs 0 to 2 have boards. Tabs 3 and 4 are drawn and can be tapped, but selectMainTab refuses
// them and can show a notice instead.
bool isMainTabAvailable(LeaderboardMainTab tab)
{
    const int32_t value = static_cast<int32_t>(tab);
    return value >= 0 && value <= 2;
}

LeaderboardDialog::~LeaderboardDialog() = default;

LeaderboardDialog* LeaderboardDialog::create(const network::CharacterProfile& profile)
{
    auto* dialog = new (std::nothrow) LeaderboardDialog();
    // The null check comes first because the nothrow allocation can yield null. No custom loader
    // is passed, so pictures come from the default texture store.
    return cocos2d::detail::finishCreate(
        dialog, dialog && dialog->initialize(makeDefaultLeaderboardViewData(profile), profile, nullptr));
}

// The view, profile and loader must be stored before setupUi, which draws from them at once. A
// missing panel afterwards means that the background or close picture did not load, and creation
// then fails before any request is sent.
bool LeaderboardDialog::initialize(const LeaderboardViewData& view, const network::CharacterProfile& profile,
                                   LeaderboardTextureLoader loader)
{
    if (!BaseDialog::init())
        return false;
    _view = view;
    _profile = profile;
    _loader = std::move(loader);
    setName(kNodeName);
    setupUi();
    if (!_panel)
        return false;
    fetchLeaderboardData();
    scheduleRefresh();
    return true;
}

void LeaderboardDialog::onEnter()
{
    BaseDialog::onEnter();
    // Restarts the refresh if its timer was removed while the dialog was off the scene. The
    // _closing check keeps a dismissed dialog from getting its timer back.
    if (_panel && !_closing)
        scheduleRefresh();
}

void LeaderboardDialog::scheduleRefresh()
{
    // Both initialize and onEnter call this, and the key check keeps one timer running instead of
    // restarting its interval.
    if (!isScheduled(kRefreshKey))
        schedule([this](float) { fetchLeaderboardData(); }, kRefreshSeconds, kRefreshKey);
}

LeaderboardTextureLoader LeaderboardDialog::rowTextureLoader()
{
    // Created on first use and then kept, so later rebuilds find textures that earlier rows
    // already loaded.
    if (!_rowTextures)
        _rowTextures = std::make_shared<memory::TextureRegistry>();
    // Shared, not the dialog: a row's slot keeps its loader and may outlive a rebuild.
    return [loader = _loader, textures = _rowTextures](const std::string& path) -> cocos2d::Texture2D* {
        if (loader) {
            if (cocos2d::Texture2D* texture = loader(path))
                return texture;
        }
        return textures->loadOrGet(path, "main", nullptr);
    };
}

// Asks the supplied loader first and falls back to the default store when there is none or it
// returns null. The result can still be null, and much of the drawing code then leaves out that
// picture.
cocos2d::Texture2D* LeaderboardDialog::texturePath(const std::string& logicalPath)
{
    if (_loader) {
        if (cocos2d::Texture2D* texture = _loader(logicalPath))
            return texture;
    }
    return loadTextureSafe(logicalPath, "main", nullptr);
}

// Leaves _panel null when a required picture is missing, which is how initialize learns of the
// failure. The containers for sub-tabs, list and footer have to exist before the rebuild calls at
// the end, since those return early on a null container.
void LeaderboardDialog::setupUi()
{
    cocos2d::Texture2D* background = texturePath(leaderboardImagePath("img6301"));
    cocos2d::Texture2D* close = texturePath(leaderboardImagePath("img1356"));
    if (!background || !close)
        return;
    const ui::ViewportLayout viewport = ui::currentViewport();
    // Fits a 934 by 672 area, larger than the panel because the main tabs stick out above it, into
    // the safe area less 24. A safe area of 1280 by 720 gives min(1.06, 1.345, 1.036), so about
    // 1.036. The lower bound of 0.1 keeps the scale positive on a tiny viewport.
    const float scale = std::max(0.1f, std::min({1.06f, (viewport.safe.size.width - 24) / 934.f,
                                                 (viewport.safe.size.height - 24) / 672.f}));
    cocos2d::Node* panel = leaderboardPanel("leaderboard-panel", kBoardPanelSize, scale, 16, _content);
    const cocos2d::Size t = background->getContentSize();
    // The stretchable middle leaves out 28 at the left and right and 28 plus 96 vertically, so
    // those borders keep their size. The lower bound of 1 keeps the middle from vanishing with a
    // small picture.
    if (auto* slice = leaderboardNineSlice(
            background, cocos2d::Rect(cocos2d::Vec2::ZERO, t),
            cocos2d::Rect(28, 28, std::max(1.f, t.width - 56), std::max(1.f, t.height - 124)), kBoardPanelSize)) {
        slice->setName("leaderboard-panel-bg");
        slice->setPosition(cocos2d::Vec2(455, 296));
        panel->addChild(slice, 2);
    }
    // Set before buildMainTabs, which adds its nodes to _panel.
    _panel = panel;
    buildMainTabs();
    leaderboardCloseButton(close, "leaderboard-close", cocos2d::Vec2(894, 576), panel, [this] {
        if (_closing)
            return;
        audio::AudioService::instance().playUiClick();
        dismiss(nullptr);
    });

    _subTabs = cocos2d::Node::create();
    _subTabs->setName("leaderboard-subtabs");
    panel->addChild(_subTabs, 4);
    _list = leaderboardList("leaderboard-list-scroll", kRowListSize, cocos2d::Vec2(24, 98));
    panel->addChild(_list, 4);
    _emptyLabel = leaderboardEmptyLabel(localVi[vi::kLeaderboardListEmpty], "leaderboard-list-empty",
                                        cocos2d::Vec2(455, 304));
    if (_emptyLabel)
        panel->addChild(_emptyLabel, 5);
    _footer = cocos2d::Node::create();
    _footer->setName("leaderboard-footer");
    panel->addChild(_footer, 5);

    refreshMainTabs();
    rebuildSubTabs();
    rebuildRows();
    rebuildFooter();
    listenForBackKey(this, [this] {
        if (_closing)
            return false;
        onBackKey();
        return true;
    });
}

void LeaderboardDialog::buildMainTabs()
{
    cocos2d::Texture2D* tabTexture = texturePath(leaderboardImagePath("img9203"));
    for (int i = 0; i < kMainTabCount; ++i) {
        // Tab centres are 156 apart, at 107, 263, 419, 575 and 731, so touch areas 150 wide leave
        // a gap of 6.
        const float x = 107 + 156.f * static_cast<float>(i);
        MainTabVisual& visual = _mainTabs[static_cast<size_t>(i)];
        if (tabTexture) {
            visual.background = cocos2d::Sprite::createWithTexture(tabTexture);
            visual.background->setName("leaderboard-main-tab-bg-" + std::to_string(i));
            visual.background->setPosition(cocos2d::Vec2(x, 607));
            _panel->addChild(visual.background, 1);
            const std::string captionName = "leaderboard-main-tab-caption-" + std::to_string(i);
            cocos2d::Texture2D* caption = texturePath(
                leaderboardImagePath(mainTabCaptionAssets(static_cast<LeaderboardMainTab>(i)).unselected));
            if (caption) {
                visual.caption = cocos2d::Sprite::createWithTexture(caption);
                ui::fitWidthAtMost(visual.caption, kCaptionMaxWidth);
            } else if (cocos2d::Texture2D* stand = texturePath(leaderboardImagePath("img9202"))) {
                // Keeps the caption's place for a refresh whose caption image loads.
                visual.caption = cocos2d::Sprite::createWithTexture(stand);
                visual.caption->setVisible(false);
            }
            if (visual.caption) {
                visual.caption->setName(captionName);
                visual.caption->setPosition(cocos2d::Vec2(75, 42));
                visual.background->addChild(visual.caption, 2);
            }
        }
        // The touch area is separate from the picture and sits above it at order 6, so a tab stays
        // tappable when its picture is missing and whatever order refreshMainTabs gives the
        // background.
        auto* touch = cocos2d::ui::Layout::create();
        touch->setName("leaderboard-main-tab-" + std::to_string(i));
        touch->setContentSize(cocos2d::Size(150, 62));
        touch->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        touch->setPosition(cocos2d::Vec2(x, 610));
        touch->setTouchEnabled(true);
        touch->setSwallowTouches(true);
        touch->addClickEventListener([this, i](cocos2d::Ref*) {
            if (_closing)
                return;
            audio::AudioService::instance().playUiClick();
            selectMainTab(static_cast<LeaderboardMainTab>(i), true);
        });
        _panel->addChild(touch, 6);
        visual.touch = touch;
    }
}

// Updates the existing sprites instead of recreating them, so the touch areas stay in place. A
// picture that fails to load leaves the previous one showing.
void LeaderboardDialog::refreshMainTabs()
{
    cocos2d::Texture2D* selected = texturePath(leaderboardImagePath("img9202"));
    cocos2d::Texture2D* unselected = texturePath(leaderboardImagePath("img9203"));
    for (int i = 0; i < kMainTabCount; ++i) {
        MainTabVisual& visual = _mainTabs[static_cast<size_t>(i)];
        if (!visual.background)
            continue;
        const bool current = static_cast<int>(_mainTab) == i;
        if (cocos2d::Texture2D* texture = current ? selected : unselected)
            showTexture(visual.background, texture);
        // The panel background is at order 2, so the current tab at 5 is drawn in front of its
        // edge and the others at 1 are tucked behind it.
        visual.background->setLocalZOrder(current ? 5 : 1);
        if (!visual.caption)
            continue;
        const TabCaptionAssets assets = mainTabCaptionAssets(static_cast<LeaderboardMainTab>(i));
        if (cocos2d::Texture2D* caption = texturePath(leaderboardImagePath(current ? assets.selected : assets.unselected))) {
            showTexture(visual.caption, caption);
            // Needed after showTexture, which has just set the scale back to 1.
            ui::fitWidthAtMost(visual.caption, kCaptionMaxWidth);
            visual.caption->setVisible(true);
        }
    }
}

void LeaderboardDialog::rebuildSubTabs()
{
    if (!_subTabs)
        return;
    // The divider is a child of the same node and goes too, so it is made again along with the
    // buttons.
    _subTabs->removeAllChildren();
    auto* divider = cocos2d::LayerColor::create(cocos2d::Color4B(232, 202, 146, 225), 858, 2);
    divider->setName("leaderboard-subtab-divider");
    divider->setPosition(cocos2d::Vec2(26, 514));
    _subTabs->addChild(divider, 5);
    cocos2d::Texture2D* selectedBackground = texturePath(leaderboardImagePath("img6634"));
    cocos2d::Texture2D* unselectedBackground = texturePath(leaderboardImagePath("img6635"));
    const int count = subTabCount(_mainTab);
    for (int i = 0; i < count; ++i) {
        TabCaptionAssets assets;
        bool current = false;
        switch (_mainTab) {
        case LeaderboardMainTab::Players:
            assets = playerSubTabAssets(static_cast<PlayerRankingSubTab>(i));
            current = static_cast<int>(_playerSubTab) == i;
            break;
        case LeaderboardMainTab::Pets:
            assets = petSubTabAssets(static_cast<PetRankingSubTab>(i));
            current = static_cast<int>(_petSubTab) == i;
            break;
        // Reached only for equipment, because subTabCount returns 0 for the remaining tabs and the
        // loop body then never runs.
        default:
            assets = equipmentSubTabAssets(static_cast<EquipmentRankingSubTab>(i));
            current = static_cast<int>(_equipmentSubTab) == i;
            break;
        }
        auto* button = cocos2d::ui::Layout::create();
        button->setName("leaderboard-subtab-" + std::to_string(i));
        button->setContentSize(cocos2d::Size(148, 52));
        button->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        button->setPosition(cocos2d::Vec2(104 + 154.f * static_cast<float>(i), 542));
        button->setTouchEnabled(true);
        button->setSwallowTouches(true);
        if (cocos2d::Texture2D* texture = current ? selectedBackground : unselectedBackground) {
            cocos2d::Sprite* background = cocos2d::Sprite::createWithTexture(texture);
            ui::stretch(background, 148, 52);
            background->setPosition(cocos2d::Vec2(74, 26));
            button->addChild(background, 0);
        }
        if (cocos2d::Sprite* caption = cocos2d::Sprite::createWithTexture(
                texturePath(leaderboardImagePath(current ? assets.selected : assets.unselected)))) {
            caption->setName("leaderboard-subtab-caption-" + std::to_string(i));
            ui::fitWidthAtMost(caption, kCaptionMaxWidth);
            caption->setPosition(cocos2d::Vec2(74, 26));
            button->addChild(caption, 2);
        }
        // The tap handler keeps the main tab this button was built for, so it picks the matching
        // select method without reading _mainTab at the time of the tap.
        const LeaderboardMainTab tab = _mainTab;
        button->addClickEventListener([this, tab, i](cocos2d::Ref*) {
            if (_closing)
                return;
            audio::AudioService::instance().playUiClick();
            if (tab == LeaderboardMainTab::Players)
                selectPlayerSubTab(static_cast<PlayerRankingSubTab>(i));
            else if (tab == LeaderboardMainTab::Pets)
                selectPetSubTab(static_cast<PetRankingSubTab>(i));
            else
                selectEquipmentSubTab(static_cast<EquipmentRankingSubTab>(i));
        });
        _subTabs->addChild(button, current ? 4 : 1);
    }
}

void LeaderboardDialog::rebuildRows()
{
    if (!_list)
        return;
    // Scrolling is stopped before the rows go, so that a running scroll does not carry on into the
    // new content.
    _list->stopAutoScroll();
    _list->removeAllChildren();
    const float width = kRowListSize.width;
    // Every row asks for the same few pictures: each is looked up in the stores once.
    const LeaderboardTextureLoader loader = rowTextureLoader();
    std::vector<cocos2d::Node*> rows;
    if (_mainTab == LeaderboardMainTab::Players) {
        const bool stars = _playerSubTab == PlayerRankingSubTab::Stars;
        for (const LeaderboardPlayerRowData& row : stars ? _view.playerStarRows : _view.playerPowerRows) {
            if (row.isStarValue == stars) {
                rows.push_back(createLeaderboardPlayerRow(row, width, loader, nullptr));
                continue;
            }
            // The selected sub-tab decides how the number is shown. A row whose flag disagrees is
            // corrected in a copy, leaving the stored view untouched.
            LeaderboardPlayerRowData shown = row;
            shown.isStarValue = stars;
            rows.push_back(createLeaderboardPlayerRow(shown, width, loader, nullptr));
        }
    } else if (_mainTab == LeaderboardMainTab::Pets) {
        // Clamps the sub-tab to a valid board index: -1 becomes 0 and 7 becomes 4. The equipment
        // branch does the same with an upper limit of 3.
        const size_t board = std::min<size_t>(static_cast<size_t>(std::max(0, static_cast<int>(_petSubTab))), 4);
        for (const LeaderboardPetRowData& row : _view.petRowsBySubTab[board])
            rows.push_back(createLeaderboardPetRow(row, width, loader, [this](const LeaderboardPetRowData& tapped) {
                if (!_closing)
                    openLeaderboardPetInfo(this, tapped);
            }));
    } else if (_mainTab == LeaderboardMainTab::Equipment) {
        const size_t board =
            std::min<size_t>(static_cast<size_t>(std::max(0, static_cast<int>(_equipmentSubTab))), 3);
        for (const LeaderboardEquipmentRowData& row : _view.equipmentRowsBySubTab[board])
            rows.push_back(
                createLeaderboardEquipmentRow(row, width, loader, [this](const LeaderboardEquipmentRowData& tapped) {
                    if (!_closing)
                        openLeaderboardEquipmentInfo(this, tapped);
                }));
    }
    // Reserves 96 per row, and the loop below uses kLeaderboardRowHeight plus a gap of 2, so the
    // two must agree. Five rows need 480, while four need 384 and get the list's own height of
    // 412, so short lists still start at the top.
    const float inner = std::max(kRowListSize.height, 96.f * static_cast<float>(rows.size()));
    _list->setInnerContainerSize(cocos2d::Size(width, inner));
    float y = inner;
    {
        // The guard covers just the adding loop and ends with this block, before the list is moved
        // to its top.
        const ui::DeferredCascade once(_list);
        for (cocos2d::Node* row : rows) {
            y -= kLeaderboardRowHeight;
            row->setPosition(cocos2d::Vec2(0, y));
            _list->addChild(row, 2);
            y -= 2;
        }
    }
    if (_emptyLabel)
        _emptyLabel->setVisible(rows.empty());
    // Comes after the new inner size is set, since that decides where the top is. As setViewData
    // also rebuilds the rows, a server reply brings the list back to the top too.
    _list->jumpToTop();
}

void LeaderboardDialog::rebuildFooter()
{
    // Other main tabs leave the footer empty, because the old content is removed before the tab is
    // checked.
    if (!_footer)
        return;
    _footer->removeAllChildren();
    if (_mainTab == LeaderboardMainTab::Players)
        buildPlayerFooter();
    else if (_mainTab == LeaderboardMainTab::Pets || _mainTab == LeaderboardMainTab::Equipment)
        buildBoardFooter();
}

void LeaderboardDialog::buildBoardFooter()
{
    const bool pets = _mainTab == LeaderboardMainTab::Pets;
    footerLabel(_footer, localVi[pets ? vi::kLeaderboardPetHint : vi::kLeaderboardEquipmentHint],
                "leaderboard-footer-hint", 23, cocos2d::Vec2(0.f, 0.5f), cocos2d::Vec2(36, kFooterY));
    cocos2d::Texture2D* texture = texturePath(leaderboardImagePath("img7328"));
    // Without the button picture the footer shows only the hint, and the personal ranking cannot
    // be opened from it.
    if (!texture)
        return;
    const cocos2d::Size size(134, 56);
    const cocos2d::Size t = texture->getContentSize();
    // Keeps borders of 18 at the sides and 16 at top and bottom unstretched, with a middle of at
    // least 1 for small pictures.
    const cocos2d::Rect caps(18, 16, std::max(1.f, t.width - 36), std::max(1.f, t.height - 32));
    // Called once per button state, because a node can have only one parent and the normal and
    // pressed looks therefore need separate nodes. The pressed one differs only by its tint.
    auto state = [&](bool pressed) {
        auto* node = cocos2d::Node::create();
        node->setContentSize(size);
        if (auto* slice = leaderboardNineSlice(texture, cocos2d::Rect(cocos2d::Vec2::ZERO, t), caps, size)) {
            slice->setPosition(cocos2d::Vec2(size.width / 2, size.height / 2));
            if (pressed)
                slice->setColor(cocos2d::Color3B(210, 232, 255));
            node->addChild(slice);
        }
        return node;
    };
    auto* button = cocos2d::MenuItemSprite::create(state(false), state(true), [this](cocos2d::Ref*) {
        if (_closing)
            return;
        audio::AudioService::instance().playUiClick();
        openPersonalRanking();
    });
    button->setName("leaderboard-personal-ranking-button");
    button->setPosition(cocos2d::Vec2(808, kFooterY));
    if (cocos2d::Sprite* caption = cocos2d::Sprite::createWithTexture(texturePath(leaderboardImagePath("img9933")))) {
        caption->setName("leaderboard-personal-ranking-caption");
        ui::fitWidthAtMost(caption, 108);
        caption->setPosition(cocos2d::Vec2(67, 29));
        button->addChild(caption, 2);
    }
    auto* menu = cocos2d::Menu::create(button, nullptr);
    // A menu places itself at the middle of the screen by default. Moving it to zero makes the
    // button's position count from the footer's origin.
    menu->setPosition(cocos2d::Vec2::ZERO);
    _footer->addChild(menu, 4);
}

void LeaderboardDialog::buildPlayerFooter()
{
    const bool stars = _playerSubTab == PlayerRankingSubTab::Stars;
    const int32_t rank = stars ? _view.ownPlayerStarRank : _view.ownPlayerPowerRank;
    const int64_t value = stars ? _view.ownPlayerStarValue : _view.ownPlayerPowerValue;
    if (cocos2d::Texture2D* texture = texturePath(leaderboardImagePath("img7325"))) {
        const cocos2d::Size t = texture->getContentSize();
        if (auto* card = leaderboardNineSlice(texture, cocos2d::Rect(cocos2d::Vec2::ZERO, t),
                                              cocos2d::Rect(16, 16, std::max(1.f, t.width - 32),
                                                            std::max(1.f, t.height - 32)),
                                              cocos2d::Size(862, 64))) {
            card->setName("leaderboard-footer-card");
            card->setPosition(cocos2d::Vec2(455, kFooterY));
            card->setColor(cocos2d::Color3B(253, 248, 226));
            _footer->addChild(card, 1);
        }
    }
    // The left half is laid out from left to right: the rank value starts 20 after the label's
    // real width, which varies with the text. If the label cannot be made, the value moves up to
    // 62.
    float x = 42;
    if (cocos2d::Label* label = footerLabel(_footer, localVi[vi::kLeaderboardRankLabel], "leaderboard-footer-rank-label",
                                            23, cocos2d::Vec2(0.f, 0.5f), cocos2d::Vec2(x, kFooterY)))
        x += shownWidth(label);
    x += 20;
    footerValue(_footer, rank < 1 ? "-" : std::to_string(rank), kRankDigitsPath, "leaderboard-footer-rank-value",
                cocos2d::Vec2(0.f, 0.5f), cocos2d::Vec2(x, 52.5f), 0, 26, cocos2d::Color4B(46, 114, 178, 255),
                cocos2d::Color4B::WHITE, _loader);
    // The right half runs the other way, from the right edge at 868. A value 120 wide puts the end
    // of its label at 868 - 120 - 18 = 730, and without a value the label takes the edge itself.
    // Negative values are shown as 0.
    x = 868;
    if (cocos2d::Node* metric = footerValue(_footer, std::to_string(std::max<int64_t>(0, value)), kMetricDigitsPath,
                                            "leaderboard-footer-metric-value", cocos2d::Vec2(1.f, 0.5f),
                                            cocos2d::Vec2(x, 52.5f), 240, 25, cocos2d::Color4B(240, 176, 36, 255),
                                            cocos2d::Color4B(82, 46, 14, 255), _loader))
        x -= shownWidth(metric) + 18;
    footerLabel(_footer, localVi[stars ? vi::kLeaderboardStarLabel : vi::kLeaderboardPowerLabel],
                "leaderboard-footer-metric-label", 23, cocos2d::Vec2(1.f, 0.5f), cocos2d::Vec2(x, kFooterY));
}

// After a server reply has been applied, a new profile only triggers another request, so real
// boards are not overwritten by the samples. Before that, the built-in record is made again with
// the new profile's name, level and power.
void LeaderboardDialog::setProfile(const network::CharacterProfile& profile)
{
    _profile = profile;
    if (_replyApplied)
        fetchLeaderboardData();
    else
        setViewData(makeDefaultLeaderboardViewData(profile));
}

// Replaces the record but keeps the selected tabs, so those are not rebuilt. An open personal
// ranking popup is found by its node name and given the new data, as it would otherwise go on
// showing the old rows.
void LeaderboardDialog::setViewData(const LeaderboardViewData& view)
{
    if (_closing)
        return;
    _view = view;
    rebuildRows();
    rebuildFooter();
    if (auto* popup = dynamic_cast<PersonalRankingPopup*>(getChildByName(PersonalRankingPopup::kNodeName)))
        popup->setViewData(_view.personalRanking);
}

void LeaderboardDialog::fetchLeaderboardData()
{
    if (_closing)
        return;
    network::GameApiClient& api = network::GameApiClient::instance();
    // The profile's account id wins, and the session's id is used when the profile has none. If
    // neither is above 0 no request is sent, and the refresh timer tries again later.
    const int64_t accountId = _profile.accountId > 0 ? _profile.accountId : api.session().accountId;
    if (accountId <= 0)
        return;
    memory::SafeRef<LeaderboardDialog> self(this);
    api.getLeaderboard(accountId, "", [self](bool ok, const LeaderboardViewData& view, const network::ApiError&) {
        // The handle's own reference aside, someone must still hold the dialog.
        if (self->getReferenceCount() > 1)
            self->applyReply(ok, view);
    });
}

// A failed reply leaves the current boards on screen until a later refresh succeeds. The flag is
// set only for a reply that is used, because from then on setProfile stops falling back to the
// built-in record.
void LeaderboardDialog::applyReply(bool ok, const LeaderboardViewData& view)
{
    if (!ok || _closing)
        return;
    _replyApplied = true;
    setViewData(view);
}

// Returns true when the tab is available, even if it was already current and nothing had to be
// redrawn, and false when it is refused or the dialog is closing. A refused tab leaves the
// selection unchanged.
bool LeaderboardDialog::selectMainTab(LeaderboardMainTab tab, bool showNotice)
{
    if (_closing)
        return false;
    if (isMainTabAvailable(tab)) {
        if (tab != _mainTab) {
            // Has to be set before the four calls below, since they read _mainTab to decide what
            // to draw.
            _mainTab = tab;
            refreshMainTabs();
            rebuildSubTabs();
            rebuildRows();
            rebuildFooter();
        }
        return true;
    }
    if (showNotice)
        ui::GameNotification::show(this, localVi[vi::kFeatureInProgress],
                                   ui::GameNotification::Options(ui::GameNotification::Notice, 2.6f, 0.f));
    return false;
}

// The choice is remembered even while another main tab is showing, and selectMainTab draws it when
// the player comes back. Unlike the other two sub-tab methods this one also rebuilds the footer,
// because the player's own rank, value and label differ between power and stars.
void LeaderboardDialog::selectPlayerSubTab(PlayerRankingSubTab sub)
{
    if (_closing || sub == _playerSubTab)
        return;
    _playerSubTab = sub;
    if (_mainTab != LeaderboardMainTab::Players)
        return;
    rebuildSubTabs();
    rebuildRows();
    rebuildFooter();
}

void LeaderboardDialog::selectPetSubTab(PetRankingSubTab sub)
{
    if (_closing || sub == _petSubTab)
        return;
    // Stored before the main tab check, so a sub-tab can be chosen in advance. The footer is left
    // alone, as its hint and button are the same for the five pet boards.
    _petSubTab = sub;
    if (_mainTab != LeaderboardMainTab::Pets)
        return;
    rebuildSubTabs();
    rebuildRows();
}

void LeaderboardDialog::selectEquipmentSubTab(EquipmentRankingSubTab sub)
{
    if (_closing || sub == _equipmentSubTab)
        return;
    // Follows the same order as selectPetSubTab: remember the choice first, then redraw only if
    // equipment is the main tab on screen.
    _equipmentSubTab = sub;
    if (_mainTab != LeaderboardMainTab::Equipment)
        return;
    rebuildSubTabs();
    rebuildRows();
}

// At most one popup is open at a time: a second request returns the one already there. The result
// is null when the dialog is closing or the popup cannot be created.
PersonalRankingPopup* LeaderboardDialog::openPersonalRanking()
{
    if (_closing)
        return nullptr;
    if (auto* open = dynamic_cast<PersonalRankingPopup*>(getChildByName(PersonalRankingPopup::kNodeName)))
        return open;
    PersonalRankingPopup* popup = PersonalRankingPopup::create(_view.personalRanking, _loader);
    if (popup)
        popup->show(this, PersonalRankingPopup::kZOrder);
    return popup;
}

// Closes one layer per press, starting with the topmost: first an info card, then the personal
// ranking popup, and finally the dialog. Checking in another order would close something beneath a
// layer that is still showing.
void LeaderboardDialog::onBackKey()
{
    if (closeTopLeaderboardCard(this))
        return;
    if (auto* popup = dynamic_cast<PersonalRankingPopup*>(getChildByName(PersonalRankingPopup::kNodeName))) {
        popup->dismiss(nullptr);
        return;
    }
    dismiss(nullptr);
}

// Only the first call has an effect, and the callback of a later call is dropped. The flag is set
// before anything else so that handlers running during the shutdown already see it.
void LeaderboardDialog::dismiss(const std::function<void()>& onDismissed)
{
    if (_closing)
        return;
    _closing = true;
    // Without this the timer would keep firing until the node is removed, although
    // fetchLeaderboardData would then send nothing.
    unschedule(kRefreshKey);
    if (_list)
        _list->stopAutoScroll();
    // Must come before the base class call, or it would also cancel any closing animation started
    // there on _content.
    if (_content)
        _content->stopAllActions();
    BaseDialog::dismiss(onDismissed);
}

} // namespace qarn::leaderboard
