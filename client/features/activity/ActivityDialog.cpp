// The hub's panel: textures, frame, tab bar, tab switching, showing and hiding.
#include "ActivityDialog.h"

#include <algorithm>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "assets/AssetPaths.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "network/GameApiClient.h"
#include "renderer/CCTexture2D.h"
#include "ui/DialogStyle.h"
#include "ui/DialogTextures.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/NodeFit.h"
#include "ui/UILayout.h"
#include "ui/UIScrollView.h"
#include "ui/ViewportLayout.h"

using namespace cocos2d;

namespace qarn::activity {
namespace {

// The size the panel is laid out for; buildDialog scales _root so that this fits the safe area.
constexpr float kDesignWidth = 926.f;
constexpr float kDesignHeight = 601.f;
// Vertical distance between the centres of neighbouring tabs. The first centre lies
// kFirstTabOffset below the top of the scrolled content.
constexpr float kTabPitch = 125.f;
constexpr float kTabWidth = 130.f;
constexpr float kFirstTabOffset = 66.f;
constexpr float kTabListWidth = 196.f;
constexpr float kTabListHeight = 520.f;
// In _root's coordinates, where (0, 0) is the middle of the frame.
const Vec2 kTabScrollOrigin(-448.f, -264.f);
constexpr float kSelectorX = 176.f;
// A touch on a tab that travels this far or further counts as a scroll, not a tap.
constexpr float kActivityTapSlop = 10.f;

// The hub's images in warming order; the bare numbers are image names too.
const char* const kWarmImages[] = {
    "img1207",  "img9993",  "img1204",  "img1203",  "img5910",  "img1356",  "img1271",  "img1272",  "img1277",
    "img1278",  "img1275",  "img1276",  "img1299",  "img1300",  "img1279",  "img1280",  "img1286",  "img7328",
    "img10998", "img9903",  "img9944",  "img8001",  "img7023",  "img7313",  "img7014",  "img8101",  "img9405",
    "img9406",  "img9407",  "img9408",  "img7705",  "img9901",  "img9902",  "img1213",  "img1214",  "img1215",
    "img1223",  "img7915",  "img7916",  "img8411",  "img5718",  "img004",   "img7330",  "img9971",  "img90019",
    "img8424",  "img10990", "img2067",  "img2068",  "img2069",  "img2070",  "img2071",  "img2072",  "img2073",
    "img2064",  "img9510",  "img7906",  "img7202",  "img37007", "13",       "14",       "15",       "16",
    "17",       "18",       "19",       "img6634",  "img6635",  "img1281",  "img1282",  "img1291",  "img1292",
    "img7312",  "img10701", "img10702", "img10703", "img10704", "img10705", "img10706", "img10707", "img1273",
    "img1274",  "img1209",  "img1210",  "img1211",  "img1212",  "img1217",  "img1218",  "img1219",  "img7377",
    "img9936",  "img9974",
};
// These are complete paths, unlike the names in kWarmImages, which go through imagePath first.
const char* const kWarmIcons[] = {
    "/assets/icons/1.bin",     "/assets/icons/2.bin",     "/assets/icons/6.bin",     "/assets/icons/7.bin",
    "/assets/icons/1013.bin",  "/assets/icons/1016.bin",  "/assets/icons/1019.bin",  "/assets/icons/1096.bin",
    "/assets/icons/1097.bin",  "/assets/icons/1098.bin",  "/assets/icons/2099.bin",  "/assets/icons/8077.bin",
    "/assets/icons/11102.bin", "/assets/icons/11103.bin", "/assets/icons/11201.bin", "/assets/icons/52332.bin",
    ActivityGiftIconPath,
};

// What buildTabs needs for one tab. The images are bare names, turned into paths only when a
// texture is loaded.
struct TabConfig {
    std::string normalImage;
    std::string selectedImage;
    ActivityTab tab;
};

// Picks the image name by the tab's numeric value, so the rows must follow the order of
// ActivityTab. A new enum value needs a row at its own index, or the lookup reads past the table.
std::string tabImage(ActivityTab tab, bool selected)
{
    static const char* const names[8][2] = {
        {"img1275", "img1276"}, {"img1279", "img1280"}, {"img1271", "img1272"}, {"img1277", "img1278"},
        {"img1273", "img1274"}, {"img1299", "img1300"}, {"img1281", "img1282"}, {"img1291", "img1292"},
    };
    return names[static_cast<int32_t>(tab)][selected ? 1 : 0];
}

// The seven-day tab keeps its image's proportions; the others fill the item.
void layoutTabSprite(Sprite* sprite, ActivityTab tab, const Size& itemSize)
{
    if (!sprite)
        return;
    if (tab == ActivityTab::SevenDay) {
        // The height decides the scale and the width follows from it. An empty image is left
        // unscaled to avoid dividing by zero.
        if (sprite->getContentSize().height > 0)
            sprite->setScale(itemSize.height / sprite->getContentSize().height);
    } else {
        ui::stretch(sprite, itemSize.width, itemSize.height);
    }
    sprite->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    sprite->setPosition(itemSize.width / 2, itemSize.height / 2);
}

} // namespace

// Returns null when there is no normal texture, so callers have to test the result. Without a
// selected texture the pressed look is the normal picture with a light tint.
MenuItemSprite* makeImageMenuItem(Texture2D* normalTexture, Texture2D* selectedTexture)
{
    if (!normalTexture)
        return nullptr;
    Sprite* normal = Sprite::createWithTexture(normalTexture);
    Sprite* pressed = Sprite::createWithTexture(selectedTexture ? selectedTexture : normalTexture);
    if (!normal || !pressed)
        return nullptr;
    if (!selectedTexture)
        pressed->setColor(Color3B(220, 240, 255));
    MenuItemSprite* item = MenuItemSprite::create(normal, pressed);
    if (item)
        ui::attachActionButtonHover(item, normal);
    return item;
}

std::string imagePath(const std::string& name) { return assets::imageAssetPath(name); }

std::string titleForTab(ActivityTab tab)
{
    namespace vi = localization::vi;
    switch (tab) {
    case ActivityTab::CheckIn: return localization::localVi[vi::kActivityTabCheckIn];
    case ActivityTab::MonthlyCard: return localization::localVi[vi::kActivityTabMonthlyCard];
    case ActivityTab::SevenDay: return localization::localVi[vi::kActivityTabSevenDay];
    case ActivityTab::GrowthPlan: return localization::localVi[vi::kActivityTabGrowthPlan];
    case ActivityTab::EventGifts: return localization::localVi[vi::kActivityTabEventGifts];
    case ActivityTab::PointsWheel: return localization::localVi[vi::kActivityTabPointsWheel];
    case ActivityTab::CollectionEvent: return localization::localVi[vi::kActivityTabCollectionEvent];
    // Gifts has no case of its own and gets its title here.
    default: return localization::localVi[vi::kActivityTabGifts];
    }
}

// Follows cocos2d's creation pattern: the returned dialog is autoreleased, so the caller must add
// it to a parent or retain it. A failed init deletes the object and returns null.
ActivityDialog* ActivityDialog::create(const network::CharacterProfile& profile, std::function<void()> closeCallback,
                                       network::GameApiClient* api)
{
    auto* dialog = new ActivityDialog();
    // Set before initWithProfile, which already starts the first refresh.
    dialog->_api = api ? api : &network::GameApiClient::instance();
    if (dialog->initWithProfile(profile, std::move(closeCallback))) {
        dialog->autorelease();
        return dialog;
    }
    delete dialog;
    return nullptr;
}

ActivityDialog::~ActivityDialog()
{
    stopPointsWheelAnimations();
}

// Order matters: the profile and token are stored before anything is built, the textures are
// requested before buildDialog uses them, and the refresh runs once there are nodes to update.
bool ActivityDialog::initWithProfile(const network::CharacterProfile& profile, std::function<void()> closeCallback)
{
    if (!Node::init())
        return false;
    if (!_api)
        _api = &network::GameApiClient::instance();
    // Its value is never of interest, only its lifetime: claimActivity keeps weak copies to learn
    // whether the hub still exists.
    _lifetimeToken = std::make_shared<int>(0);
    _profile = profile;
    _closeCallback = std::move(closeCallback);
    _closing = false;
    warmTextures();
    buildDialog();
    refreshActivities();
    // finishDismiss only hides the hub, so the timer can go on ticking while nothing is shown; the
    // visibility test skips those rounds. The interval is 15 seconds.
    schedule(
        [this](float) {
            if (isVisible())
                refreshActivities();
        },
        15.f, "activity-refresh");
    return true;
}

void ActivityDialog::warmTextures()
{
    for (const char* name : kWarmImages)
        loadTexture(imagePath(name));
    for (const char* path : kWarmIcons)
        loadTexture(path);
}

Texture2D* ActivityDialog::loadTexture(const std::string& path) const
{
    // The hub leaves a missing picture out without a message.
    return _textures.load(path);
}

// Returns null for a missing texture, which is why callers wrap the result in an if and simply
// leave that picture out.
Sprite* ActivityDialog::createSprite(const std::string& path) const
{
    Texture2D* texture = loadTexture(path);
    return texture ? Sprite::createWithTexture(texture) : nullptr;
}

// Scales the picture evenly to the given width: an image 136 wide asked for at 68 gets scale 0.5,
// and a width of 0 keeps its natural size. Without a parent the button goes to _root, which must
// exist by then.
MenuItem* ActivityDialog::createImageButton(const std::string& path, float width, const Vec2& position,
                                            std::function<void()> callback, Node* parent)
{
    MenuItemSprite* item = makeImageMenuItem(loadTexture(path), nullptr);
    if (!item)
        return nullptr;
    if (item->getContentSize().width > 0 && width > 0)
        item->setScale(width / item->getContentSize().width);
    item->setPosition(position);
    // The click sounds before the callback runs, and also when no callback was given.
    item->setCallback([callback = std::move(callback)](Ref*) {
        audio::AudioService::instance().playUiClick();
        if (callback)
            callback();
    });
    Menu* menu = Menu::create(item, nullptr);
    // With the menu at the origin, the item's position counts directly in the parent's
    // coordinates.
    menu->setPosition(Vec2::ZERO);
    (parent ? parent : _root)->addChild(menu, 10);
    return item;
}

// The panel's outline in _root's coordinates, centred on the origin: x from -447 to 447 and y from
// -284.5 to 284.5. handleOutsideTap measures taps against it.
Rect ActivityDialog::frameRect() { return Rect(-447.f, -284.5f, 894.f, 569.f); }

// Builds the whole node tree: the dim layer behind, then _root with the frame, the tabs and the
// content area, and last the starting tab.
void ActivityDialog::buildDialog()
{
    removeAllChildren();
    // removeAllChildren has just dropped these nodes, so the pointers must not outlive it.
    _root = nullptr;
    _contentArea = nullptr;
    _titleLabel = nullptr;
    const ui::ViewportLayout viewport = ui::currentViewport();

    _dimLayer = cocos2d::ui::Layout::create();
    _dimLayer->setContentSize(viewport.visible.size);
    _dimLayer->setPosition(viewport.visible.origin);
    _dimLayer->setBackGroundColorType(cocos2d::ui::Layout::BackGroundColorType::SOLID);
    _dimLayer->setBackGroundColor(Color3B::BLACK);
    _dimLayer->setBackGroundColorOpacity(180);
    _dimLayer->setTouchEnabled(true);
    // Keeps touches that miss the panel from reaching the scene behind; the listener below uses
    // them to close the hub.
    _dimLayer->setSwallowTouches(true);
    _dimLayer->addTouchEventListener([this](Ref*, cocos2d::ui::Widget::TouchEventType type) {
        if (type == cocos2d::ui::Widget::TouchEventType::ENDED)
            handleOutsideTap(_dimLayer->getTouchBeganPosition(), _dimLayer->getTouchEndPosition());
    });
    addChild(_dimLayer, 0);

    const Rect& safe = viewport.safe;
    // The smallest of the three limits wins. A safe area of 800 by 500 allows 788 / 926 = 0.85
    // across and 488 / 601 = 0.81 down, so the scale is 0.81 unless the preferred one is smaller
    // still. The 0.1 floor keeps the scale positive on a tiny area.
    _uiScale = std::min({ActivityDialogPreferredScale, std::max(0.1f, safe.size.width - 12.f) / kDesignWidth,
                         std::max(0.1f, safe.size.height - 12.f) / kDesignHeight});
    _root = Node::create();
    _root->setName("activity-dialog-root");
    // Without this the fades on _root in present and dismiss would not reach its children. The
    // content area needs the same setting to pass the opacity on.
    _root->setCascadeOpacityEnabled(true);
    // The shift of 16 to the left and down is in design units, so it shrinks with the panel.
    _root->setPosition(viewport.safeCenter.x - 16.f * _uiScale, viewport.safeCenter.y - 16.f * _uiScale);
    _root->setScale(_uiScale);
    addChild(_root, 2);

    buildFrame();
    buildTabs();
    // Has to exist before switchTab, which fills it and skips the content when it is null.
    _contentArea = Node::create();
    _contentArea->setName("activity-content-area");
    _contentArea->setCascadeOpacityEnabled(true);
    _root->addChild(_contentArea, 5);
    switchTab(shouldShowSevenDayTab() ? ActivityTab::SevenDay : ActivityTab::Gifts);
}

// Adds the frame, the title ribbon and the close button. The title sits inside the ribbon, so
// without the ribbon picture there is no title either and _titleLabel stays null; switchTab allows
// for that.
void ActivityDialog::buildFrame()
{
    if (Sprite* frame = createSprite(imagePath("img1203"))) {
        frame->setPosition(Vec2::ZERO);
        _root->addChild(frame, 1);
    }
    if (Sprite* ribbon = createSprite(imagePath("img5910"))) {
        ribbon->setName("activity-title-ribbon");
        ribbon->setPosition(20.f, 255.5f);
        _root->addChild(ribbon, 8);
        _titleLabel = ui::createGameLabel(titleForTab(_activeTab), 27);
        if (_titleLabel) {
            _titleLabel->setTextColor(Color4B(255, 245, 180, 255));
            _titleLabel->enableOutline(Color4B(138, 55, 10, 255), 2);
            _titleLabel->enableBold();
            _titleLabel->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
            const Size size = ribbon->getContentSize();
            // Counted in the ribbon's own coordinates: the middle, lowered by 6.
            _titleLabel->setPosition(size.width * 0.5f, size.height * 0.5f - 6.f);
            ribbon->addChild(_titleLabel, 2);
        }
    }
    createImageButton(imagePath("img1356"), 68.f, Vec2(445.f, 280.5f), [this] { dismiss(); }, _root);
}

// Builds the tab column from scratch, so it can run again when the set of tabs changes. It removes
// the old list and clears the pointers into it before it adds new ones; without a _root it stops
// there and leaves no tabs.
void ActivityDialog::buildTabs()
{
    if (_tabList)
        _tabList->removeFromParent();
    _tabMenu = nullptr;
    _tabList = nullptr;
    _tabSelector = nullptr;
    _tabs.clear();
    if (!_root)
        return;

    std::vector<TabConfig> configs;
    // The order of the add calls is the order of the tabs from top to bottom.
    auto add = [&](ActivityTab tab) { configs.push_back({tabImage(tab, false), tabImage(tab, true), tab}); };
    if (shouldShowSevenDayTab())
        add(ActivityTab::SevenDay);
    for (ActivityTab tab : {ActivityTab::Gifts, ActivityTab::EventGifts, ActivityTab::CheckIn, ActivityTab::MonthlyCard,
                            ActivityTab::GrowthPlan})
        add(tab);
    // The last two tabs are optional and appear only while the activity state lists their event
    // names.
    const auto& events = _activityState.enabledEvents;
    if (std::find(events.begin(), events.end(), "points_wheel") != events.end())
        add(ActivityTab::PointsWheel);
    if (std::find(events.begin(), events.end(), "collection_event") != events.end())
        add(ActivityTab::CollectionEvent);

    // Five tabs need 4 * 125 + 66 + 77 = 643, which puts the first centre at 577 and the last at
    // 77 above the bottom. Fewer tabs still fill the visible 520.
    const float n = static_cast<float>(configs.size());
    const float contentHeight = std::max(kTabListHeight, (n - 1) * kTabPitch + kFirstTabOffset + 77.f);
    _tabList = cocos2d::ui::ScrollView::create();
    _tabList->setName("activity-tab-list");
    _tabList->setContentSize(Size(kTabListWidth, kTabListHeight));
    _tabList->setPosition(kTabScrollOrigin);
    _tabList->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
    _tabList->setInnerContainerSize(Size(kTabListWidth, contentHeight));
    _tabList->setTouchEnabled(true);
    _tabList->setClippingEnabled(true);
    _tabList->setBounceEnabled(false);
    _tabList->setScrollBarEnabled(false);
    _root->addChild(_tabList, 10);

    _tabMenu = Menu::create();
    _tabMenu->setPosition(Vec2::ZERO);
    // The menu takes no touches itself, as it would claim them before the list could scroll. Each
    // tab gets a touch layer that activates its item instead.
    _tabMenu->setEnabled(false);
    _tabList->addChild(_tabMenu, 10);

    // The seven-day tab is as tall as a regular one.
    float regularHeight = 0.f;
    // A picture of 260 by 200 shown 130 wide gives a height of 100. If it is missing the value
    // stays 0, and the seven-day tab falls back to its own height.
    if (Texture2D* gifts = loadTexture(imagePath("img1275")))
        if (gifts->getContentSize().width > 0)
            regularHeight = kTabWidth * gifts->getContentSize().height / gifts->getContentSize().width;

    for (size_t i = 0; i < configs.size(); ++i) {
        const TabConfig& config = configs[i];
        // Counts down from the top: with a content height of 643 the tabs sit at 577, 452, 327 and
        // so on.
        const Vec2 centre(kTabListWidth / 2, contentHeight - kFirstTabOffset - kTabPitch * static_cast<float>(i));
        Texture2D* normalTexture = loadTexture(imagePath(config.normalImage));
        Texture2D* selectedTexture = loadTexture(imagePath(config.selectedImage));
        if (!normalTexture || !selectedTexture)
            continue; // a gap: later tabs keep their places
        Sprite* normal = Sprite::createWithTexture(normalTexture);
        Sprite* selected = Sprite::createWithTexture(selectedTexture);
        ui::fitWidth(normal, kTabWidth);
        ui::fitWidth(selected, kTabWidth);
        // Read after fitWidth, so it is the height on screen rather than that of the texture.
        const float displayedHeight = normal->getContentSize().height * normal->getScaleY();
        Size itemSize(kTabWidth, displayedHeight);
        if (config.tab == ActivityTab::SevenDay) {
            const float h = regularHeight > 0 ? regularHeight : displayedHeight;
            const Size own = normal->getContentSize();
            // The width follows the picture's proportions: 300 by 200 at a height of 100 makes the
            // item 150 wide.
            itemSize = Size(own.height > 0 ? h * own.width / own.height : kTabWidth, h);
        }
        // A copy for the click handler, because configs is gone when buildTabs returns.
        const ActivityTab tab = config.tab;
        MenuItemSprite* item = MenuItemSprite::create(normal, selected, [this, tab](Ref*) {
            audio::AudioService::instance().playUiClick();
            switchTab(tab);
        });
        // MenuItemSprite takes its size from the unscaled sprite; the displayed size must replace
        // it, since switchTab later lays the sprite out again from the item's size.
        item->setContentSize(itemSize);
        item->setName("activity-tab-" + std::to_string(static_cast<int32_t>(tab)));
        layoutTabSprite(normal, tab, itemSize);
        layoutTabSprite(selected, tab, itemSize);
        item->setPosition(centre);
        ui::attachActionButtonHover(item, normal);
        _tabMenu->addChild(item);

        cocos2d::ui::Layout* touch = cocos2d::ui::Layout::create();
        touch->setName("activity-tab-touch-" + std::to_string(static_cast<int32_t>(tab)));
        touch->setContentSize(itemSize);
        touch->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        touch->setPosition(centre);
        touch->setTouchEnabled(true);
        // Not swallowing, together with passing events on, lets a drag that starts on a tab still
        // scroll the list.
        touch->setSwallowTouches(false);
        touch->setPropagateTouchEvents(true);
        // The plain pointers hold because the touch layer and the item both live inside _tabList
        // and are removed together with it.
        touch->addTouchEventListener([touch, item](Ref*, cocos2d::ui::Widget::TouchEventType type) {
            if (type == cocos2d::ui::Widget::TouchEventType::ENDED &&
                touch->getTouchBeganPosition().distance(touch->getTouchEndPosition()) < kActivityTapSlop)
                item->activate();
        });
        _tabList->addChild(touch, 11);

        if (Sprite* badgeImage = createSprite(imagePath("img7202"))) {
            // The picture's width decides where the badge goes; for the seven-day tab the regular
            // tab width stands in for it.
            const float imageWidth = tab == ActivityTab::SevenDay ? kTabWidth : normal->getContentSize().width *
                                                                                     normal->getScaleX();
            const float imageHeight = normal->getContentSize().height * normal->getScaleY();
            Node* badge = Node::create();
            badge->setName("activity-tab-badge");
            // Starts hidden and without a number; the badges are brought up to date at the end of
            // buildTabs.
            badge->setVisible(false);
            // Near the picture's upper right corner, 24 in from both edges: a tab of 130 by 100
            // puts the badge at (106, 76).
            badge->setPosition(itemSize.width / 2 + imageWidth / 2 - 24.f, itemSize.height / 2 + imageHeight / 2 - 24.f);
            ui::stretch(badgeImage, 38.f, 38.f);
            badge->addChild(badgeImage, 1);
            Label* count = Label::createWithSystemFont("", ui::kSystemFontName, 15);
            count->setName("activity-tab-badge-count");
            count->setTextColor(Color4B::WHITE);
            badge->addChild(count, 2);
            item->addChild(badge, 20);
        }
        // Tabs skipped for a missing texture are not stored, so a position in _tabs need not equal
        // the tab's slot or its enum value.
        _tabs.push_back({item, normal, selected, tab, config.normalImage, config.selectedImage});
    }

    // A child of the list rather than of a tab, so it scrolls along with the tabs and can slide
    // from one to another.
    if (Sprite* selector = createSprite(imagePath("img1286"))) {
        ui::fitWidth(selector, 36.f);
        selector->setPosition(kSelectorX, contentHeight - kFirstTabOffset);
        selector->setName("activity-tab-selector");
        _tabList->addChild(selector, 12);
        _tabSelector = selector;
    }
    _tabList->jumpToTop();
    updateEventGiftBadges();
}

// Searches by value because _tabs leaves out tabs that are not offered. It returns -1 for those,
// and callers must test for it before indexing.
int32_t ActivityDialog::tabIndex(ActivityTab tab) const
{
    for (size_t i = 0; i < _tabs.size(); ++i)
        if (_tabs[i].tab == tab)
            return static_cast<int32_t>(i);
    return -1;
}

// Makes a tab active: it drops everything tied to the old content, updates the title, the tab
// pictures and the selector, scrolls the tab into view and builds the new content. Calling it with
// the active tab is a full rebuild, which finishClaim relies on.
void ActivityDialog::switchTab(ActivityTab tab)
{
    stopPointsWheelAnimations();
    removeChildByName("activity-membership-purchase-confirm");
    // These point into the content removed further down. Clearing them first keeps later updates,
    // such as setClaimButtonEnabled, away from destroyed nodes.
    _activityList = nullptr;
    _collectionEventList = nullptr;
    _collectionEventIntroLabel = nullptr;
    _collectionEventDaysLabel = nullptr;
    _collectionEventCards.clear();
    _eventGiftSubTabs.clear();
    _activeTab = tab;
    if (_titleLabel) {
        _titleLabel->setString(titleForTab(tab));
        if (Node* parent = _titleLabel->getParent())
            _titleLabel->setPositionX(parent->getContentSize().width / 2);
    }
    // For a tab without a button this is -1: no tab looks selected and the selector stays put, but
    // the content is still built.
    const int32_t index = tabIndex(tab);
    for (size_t i = 0; i < _tabs.size(); ++i) {
        TabItem& item = _tabs[i];
        if (!item.menuItem || item.normalImage.empty())
            continue;
        const bool isSelected = static_cast<int32_t>(i) == index;
        Texture2D* texture = loadTexture(imagePath(isSelected ? item.selectedImage : item.normalImage));
        if (texture && item.normalSprite) {
            // The menu item's normal sprite carries the selected look by swapping its texture.
            item.normalSprite->setTexture(texture);
            // setTexture keeps the old rectangle, so it has to be set to the new picture's size,
            // and the scale worked out again after that.
            item.normalSprite->setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
            layoutTabSprite(item.normalSprite, item.tab, item.menuItem->getContentSize());
        }
    }
    if (_tabSelector && index >= 0 && _tabList) {
        MenuItem* item = _tabs[static_cast<size_t>(index)].menuItem;
        // A slide still running from an earlier switch would pull the selector elsewhere.
        _tabSelector->stopAllActions();
        _tabSelector->runAction(EaseSineOut::create(MoveTo::create(0.18f, Vec2(kSelectorX, item->getPositionY()))));
        const float itemHalf = item->getContentSize().height / 2;
        const float bottom = item->getPositionY() - itemHalf;
        const float top = item->getPositionY() + itemHalf;
        // Scrolls just enough to leave a margin of 5 around the tab. With a content height of 643
        // scrolled to the top, y is -123; a last tab centred at 77 and 100 high has its lower edge
        // at 27 - 123 = -96, so y rises by 101 to -22.
        Vec2 inner = _tabList->getInnerContainerPosition();
        if (bottom + inner.y < 5.f)
            inner.y += 5.f - (bottom + inner.y);
        else if (top + inner.y > kTabListHeight - 5.f)
            inner.y -= (top + inner.y) - (kTabListHeight - 5.f);
        // The scroll range runs from 520 minus the content height up to 0; the clamp keeps the
        // margin from pushing the list beyond either end.
        const float lowest = kTabListHeight - _tabList->getInnerContainerSize().height;
        inner.y = std::min(0.f, std::max(lowest, inner.y));
        // Scrolling still under way would otherwise overwrite the position set next.
        _tabList->stopAutoScroll();
        _tabList->setInnerContainerPosition(inner);
    }
    if (_contentArea) {
        _contentArea->removeAllChildren();
        buildTabContent(tab);
    }
}

// Called only by switchTab with _contentArea just emptied, so a builder can add its nodes without
// clearing anything first.
void ActivityDialog::buildTabContent(ActivityTab tab)
{
    if (tab == ActivityTab::Gifts) {
        buildGiftPackContent();
        return;
    }
    if (tab == ActivityTab::EventGifts) {
        buildEventGiftPackContent();
        return;
    }
    if (tab == ActivityTab::CollectionEvent) {
        buildCollectionEventContent();
        return;
    }
    if (tab == ActivityTab::CheckIn) {
        buildCheckInContent();
        return;
    }
    if (tab == ActivityTab::SevenDay) {
        buildSevenDayContent();
        return;
    }
    if (tab == ActivityTab::MonthlyCard) {
        buildMonthlyCardContent();
        return;
    }
    if (tab == ActivityTab::GrowthPlan) {
        buildGrowthPlanContent();
        return;
    }
    if (tab == ActivityTab::PointsWheel) {
        buildPointsWheelContent();
        return;
    }
    // The other tabs come with their own features; until then they say so.
    buildUnavailableContent();
}

void ActivityDialog::buildUnavailableContent()
{
    Label* notice = ui::createGameLabel(localization::localVi[localization::vi::kFeatureInProgress], 24);
    if (!notice)
        return;
    notice->setName("activity-unavailable");
    notice->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    notice->setTextColor(Color4B(110, 60, 20, 255));
    notice->setPosition(100.f, -10.f);
    _contentArea->addChild(notice, 1);
}

// Shows the hub again on its starting tab. An empty callback keeps the one given earlier.
void ActivityDialog::present(std::function<void()> closeCallback)
{
    if (closeCallback)
        _closeCallback = std::move(closeCallback);
    _closing = false;
    // Reset before switchTab, so that the content is built from the starting values.
    _activeEventGiftSubTab = EventGiftSubTab::Daily;
    _wheelPoints = kPointsWheelStartPoints;
    const ActivityTab tab = shouldShowSevenDayTab() ? ActivityTab::SevenDay : ActivityTab::Gifts;
    switchTab(tab);
    const int32_t index = tabIndex(tab);
    // switchTab has just started a slide to the tab; on opening, the selector should already be
    // there, so the slide is cancelled and the position set directly.
    if (_tabSelector) {
        _tabSelector->stopAllActions();
        if (index >= 0)
            _tabSelector->setPosition(kSelectorX, _tabs[static_cast<size_t>(index)].menuItem->getPositionY());
    }
    setVisible(true);
    refreshActivities();
    if (_root) {
        // Also cancels a closing animation still in progress, whose last step would hide the hub
        // again.
        _root->stopAllActions();
        // Starts at 94 percent and fully transparent, then grows to _uiScale while fading in.
        _root->setScale(_uiScale * 0.94f);
        _root->setOpacity(0);
        _root->runAction(Spawn::create(EaseBackOut::create(ScaleTo::create(0.24f, _uiScale)),
                                       FadeIn::create(0.2f), nullptr));
    }
}

// Ignored while a close is already running or a claim is waiting for its reply. It takes the open
// sub-dialogs down first, then shrinks and fades the panel; the hub is hidden only when that has
// finished.
void ActivityDialog::dismiss()
{
    if (_closing || _submitting)
        return;
    removeChildByName("activity-membership-purchase-confirm");
    removeChildByName("check-in-makeup-confirm");
    closeGiftCodeDialog();
    closeCheckInMilestoneDialog();
    stopPointsWheelAnimations();
    _closing = true;
    if (_root) {
        _root->stopAllActions();
        // finishDismiss has to come after the Spawn, or the hub would vanish before the animation
        // is seen.
        _root->runAction(Sequence::create(
            Spawn::create(EaseBackIn::create(ScaleTo::create(0.18f, _uiScale * 0.9f)), FadeOut::create(0.18f),
                          nullptr),
            CallFunc::create([this] { finishDismiss(); }), nullptr));
    } else {
        finishDismiss();
    }
}

// Restores the scale and opacity the closing animation changed, so the panel is whole the next
// time it is shown.
void ActivityDialog::finishDismiss()
{
    setVisible(false);
    if (_root) {
        _root->setScale(_uiScale);
        _root->setOpacity(255);
    }
    _closing = false;
    // Runs last, when the hub is hidden and no longer marked as closing, so the callback may
    // present it again.
    if (_closeCallback)
        _closeCallback();
}

// Closes the hub only if the touch both began and ended outside the frame; a drag that crosses the
// edge in either direction leaves it open.
void ActivityDialog::handleOutsideTap(const Vec2& beganWorld, const Vec2& endedWorld)
{
    if (_closing || _submitting || _giftCodeDialog || !_root)
        return;
    // These dialogs are recognised by their node names as direct children of the hub, and a tap
    // beside one of them must not close the hub underneath.
    for (const char* modal : {"check-in-makeup-confirm", "activity-membership-purchase-confirm", "item-info-dialog",
                              "check-in-milestone-dialog"})
        if (getChildByName(modal))
            return;
    const Rect frame = frameRect();
    // Converting into _root's space removes its position and scale, so the fixed frame applies on
    // each screen size: at scale 0.8 a point 400 to the right of the centre becomes 500, beyond
    // the edge at 447.
    if (!frame.containsPoint(_root->convertToNodeSpace(beganWorld)) &&
        !frame.containsPoint(_root->convertToNodeSpace(endedWorld)))
        dismiss();
}

// Already false during the closing animation, although the hub can still be seen then.
bool ActivityDialog::showing() const { return !_closing && isRunning() && isVisible(); }

} // namespace qarn::activity
