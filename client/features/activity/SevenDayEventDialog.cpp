/*
 * Shows a pet to browse and claim beside a scrolling list of seven day cards, and keeps both in
 * step with the server's state. Loads and claim replies both end in applyState(), which copies the
 * event into _event and _data and redraws what changed. submitClaim() sends day and pet claims
 * alike, and its in-flight flag holds off loads, pet switching and further claims. Redraws set off
 * by taps wait for a scheduled callback, since the tapped node may be among those removed. Once
 * _closing is set, timers, taps and late replies leave the view alone.
 */
#include "SevenDayEventDialog.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>

#include "2d/CCActionEase.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCProgressTimer.h"
#include "2d/CCSprite.h"
#include "2d/CCSpriteFrame.h"
#include "2d/CCTransition.h"
#include "ActivityDialog.h"
#include "animation/CharacterRigPresentation.h"
#include "animation/LegacyRigLoader.h"
#include "assets/AssetPaths.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerKeyboard.h"
#include "cocostudio/CCArmature.h"
#include "core/SafeRef.h"
#include "core/audio/AudioService.h"
#include "features/adventure/SweepRewardDialog.h"
#include "features/ball-machine/BallMachineRewardDialog.h"
#include "items/RewardIdentifiers.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "network/GameApiClient.h"
#include "network/SevenDayEventClaim.h"
#include "records/ApiError.h"
#include "renderer/CCTexture2D.h"
#include "ui/ActivityCard.h"
#include "ui/AssetUpdateDialog.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/ItemInfoDialog.h"
#include "ui/NodeFit.h"
#include "ui/RewardInfoPopups.h"
#include "ui/UIScale9Sprite.h"
#include "ui/UIScrollView.h"
#include "ui/ViewportLayout.h"

using namespace cocos2d;

namespace qarn::activity {
namespace {

namespace vi = localization::vi;
using SevenDayEvent = network::DailyActivityState::SevenDayEvent;

// Keys of scheduled callbacks. Each job needs its own, because closeConfirmation() cancels the two
// confirm jobs by key while the clock and the refreshes go on.
constexpr const char* kClockTimer = "seven-day-event-clock";
constexpr const char* kLiveRefresh = "seven-day-event-refresh-live";
constexpr const char* kRefresh = "seven-day-event-refresh";
constexpr const char* kSwitchPet = "seven-day-event-switch-pet";
constexpr const char* kConfirmSubmit = "seven-day-event-confirm-submit";
constexpr const char* kConfirmCancel = "seven-day-event-confirm-cancel";
// Node names, by which the confirmation and the reward grid are found again among the dialog's
// children.
constexpr const char* kSevenDayEventConfirmName = "seven-day-event-confirm";
constexpr const char* kRewardsName = "seven-day-event-rewards";
constexpr int kDays = 7;
// Has to equal the number of rows in rewardPets(): the index clamp in initialize() and the
// wrap-around in changePet() both count on it.
constexpr int kPets = 8;
constexpr float kListWidth = 680.f;
// Seven cards at the pitch of 166 that renderDays() uses: 7 * 166 = 1162.
constexpr float kListHeight = 1162.f;
const Color4B kCream(255, 237, 190, 255);

std::string sevenDayEventText(size_t key) { return localization::localVi[key]; }
std::string img(const std::string& name) { return assets::imageAssetPath(name); }


// With a null parent the label comes back unattached and the caller has to add it. The result is
// null when no label could be made, so callers test it before styling.
Label* sevenDayLabel(const std::string& value, float size, const Vec2& position, const Color4B& colour, Node* parent)
{
    Label* l = ui::createGameLabel(value, size);
    if (!l)
        return nullptr;
    l->setPosition(position);
    l->setTextColor(colour);
    if (parent)
        parent->addChild(l, 5);
    return l;
}

// Used both to fill a card and to find the tapped reward again, so the two sides compare the same
// icon path and ids.
ActivityRewardIcon iconOf(const network::DailyActivity::Reward& r)
{
    ActivityRewardIcon icon(ui::rewardIconPath(r.rewardType, r.iconPath), std::to_string(r.quantity), r.rank, r.name,
                            r.templateId, r.rankId, r.rewardType == "Item");
    icon.itemType = r.itemType;
    icon.isPet = r.rewardType == "Pet";
    return icon;
}

std::string bundleName(const std::string& assetUrl)
{
    // "/assets/pets/sikula.pet.bin" gives "sikula". Without a slash find_last_of returns npos, and
    // npos + 1 wraps to 0, so the whole string is kept.
    std::string name = assetUrl.substr(assetUrl.find_last_of('/') + 1);
    const std::string suffix = ".pet.bin";
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.resize(name.size() - suffix.size());
    return name;
}

} // namespace

// Built once, on the first call. Each dialog copies the list and lets applyState() overwrite the
// copy's details, so these values show until the first state arrives. The row order is the
// browsing order.
const std::vector<network::CharacterPet>& rewardPets()
{
    // Plain records, no engine objects: safe to outlive the engine.
    static const std::vector<network::CharacterPet> pets = [] {
        struct Row {
            int32_t id;
            const char* name;
            const char* rig;
            int32_t classId;
        };
        const Row rows[kPets] = {
            {51230, "Zizerav", "fenghuang", 2}, {52129, "Demon", "sikula", 1},    {52330, "Griffin", "gelifen", 3},
            {51429, "Zovuro", "annu", 4},       {52225, "Zova", "moshite", 2},    {52131, "DidEdo", "baibai", 1},
            {52332, "Odin", "Valkyrie", 3},     {52432, "Pellora", "poyi", 4},
        };
        std::vector<network::CharacterPet> out;
        for (const Row& row : rows) {
            network::CharacterPet pet;
            pet.petTemplateId = row.id;
            pet.name = row.name;
            pet.nameEnglish = row.name;
            pet.rank = "SSS";
            pet.rankId = 7;
            pet.classId = row.classId;
            pet.assetUrl = std::string("/assets/pets/") + row.rig + ".pet.bin";
            pet.iconPet = std::to_string(row.id);
            pet.armatureAnimationSpeed = 1.25f;
            out.push_back(std::move(pet));
        }
        return out;
    }();
    return pets;
}

SevenDayEventDialog* SevenDayEventDialog::create(const network::CharacterProfile& profile, network::GameApiClient* api)
{
    auto* dialog = new SevenDayEventDialog();
    if (dialog->initForProfile(profile, api)) {
        dialog->autorelease();
        return dialog;
    }
    delete dialog;
    return nullptr;
}

// Only the account id is kept from the profile; a null api means the shared client. The dialog
// starts out with empty view data, and the first load waits for onEnter().
bool SevenDayEventDialog::initForProfile(const network::CharacterProfile& profile, network::GameApiClient* api)
{
    _api = api ? api : &network::GameApiClient::instance();
    _accountId = profile.accountId;
    return initialize(SevenDayEventViewData());
}

SevenDayEventDialog::~SevenDayEventDialog() = default;

bool SevenDayEventDialog::initialize(const SevenDayEventViewData& data)
{
    if (!BaseDialog::init())
        return false;
    _data = data;
    _pets = rewardPets();
    // renderPet() indexes _pets without a check of its own, so the index has to be in range from
    // here on.
    _data.selectedPetIndex = std::clamp(_data.selectedPetIndex, 0, kPets - 1);
    // A claimed pet overrides the wanted selection; template id 0 stands for no claim.
    for (size_t i = 0; i < _pets.size(); ++i)
        if (_data.claimedPetTemplateId != 0 && _pets[i].petTemplateId == _data.claimedPetTemplateId)
            _data.selectedPetIndex = static_cast<int32_t>(i);
    std::string error;
    // The frame and the close button's image are required, and the dialog is not made without
    // them. Other images may be missing: the code that draws them tests for null and goes on.
    if (!loadTextureSafe(img("img8446"), "main", &error) || !loadTextureSafe(img("img1356"), "main", &error))
        return false;
    setName("seven-day-event-dialog");
    setupUi();
    return true;
}

// An installed _clock takes the place of the steady clock. The steady clock does not follow
// changes to the device's date, so the countdown cannot be moved by setting the time.
int64_t SevenDayEventDialog::monotonicMs() const
{
    if (_clock)
        return _clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

Sprite* SevenDayEventDialog::sprite(const std::string& path)
{
    // A texture that fails to load gives null instead of an empty sprite, so every user of this
    // helper has to test the result.
    Texture2D* texture = loadTextureSafe(path, "main", nullptr);
    return texture ? Sprite::createWithTexture(texture) : nullptr;
}

Sprite* SevenDayEventDialog::image(const std::string& name, const Size& size, const Vec2& position, Node* parent,
                                   int z)
{
    Sprite* s = sprite(img(name));
    if (!s)
        return nullptr;
    ui::stretch(s, size.width, size.height);
    s->setPosition(position);
    if (parent)
        parent->addChild(s, z);
    return s;
}

MenuItem* SevenDayEventDialog::button(const std::string& nodeName, const std::string& imageName, const Size& size,
                                      const Vec2& position, const std::string& captionImageName, Node* parent,
                                      std::function<void()> callback)
{
    // Two sprites of the same image are needed because the menu item takes each as a child of its
    // own and only the pressed one is tinted.
    Sprite* normal = sprite(img(imageName));
    Sprite* pressed = sprite(img(imageName));
    // Nothing is added to the parent in this case, and the stored _previous and _next may
    // therefore be null.
    if (!normal || !pressed)
        return nullptr;
    pressed->setColor(Color3B(210, 235, 255));
    auto* item = MenuItemSprite::create(normal, pressed);
    ui::stretch(item, size.width, size.height);
    item->setName(nodeName);
    item->setPosition(position);
    if (!captionImageName.empty()) {
        if (Sprite* caption = sprite(img(captionImageName))) {
            const Size c = caption->getContentSize();
            const Size b = item->getContentSize();
            // Fits the caption into 68% of the item's width and 46% of its height without
            // distortion. A 272 by 46 caption on a 200 by 100 item gets min(0.5, 1) = 0.5. A
            // caption with no size is skipped, which avoids a division by zero.
            if (c.width > 0 && c.height > 0)
                caption->setScale(std::min(0.68f * b.width / c.width, 0.46f * b.height / c.height));
            caption->setPosition(b.width / 2, b.height / 2);
            item->addChild(caption, 2);
        }
    }
    // Taps during the closing animation are dropped before the click sound, so a button that is
    // fading out neither sounds nor acts.
    item->setCallback([this, callback = std::move(callback)](Ref*) {
        if (_closing)
            return;
        audio::AudioService::instance().playUiClick();
        if (callback)
            callback();
    });
    Menu* menu = Menu::create(item, nullptr);
    // cocos2d places a new Menu at the middle of the window; at zero, the item's position counts
    // in the parent's own coordinates.
    menu->setPosition(Vec2::ZERO);
    parent->addChild(menu, 10);
    return item;
}

void SevenDayEventDialog::setupUi()
{
    const ui::ViewportLayout viewport = ui::currentViewport();
    _panel = Node::create();
    _panel->setName("seven-day-event-panel");
    _panel->setContentSize(Size(kPanelWidth, kPanelHeight));
    _panel->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    _panel->setCascadeOpacityEnabled(true);
    // The safe centre is taken relative to the corner of the visible area, since the panel is
    // placed inside _content and not in world coordinates.
    _panel->setPosition(viewport.safeCenter - viewport.visible.origin);
    // The panel shrinks to fit but is never enlarged, and the smaller ratio keeps its shape. A
    // panel 1100 wide in a safe width of 598 gets (598 - 48) / 1100 = 0.5, with 24 free on each
    // side.
    _panel->setScale(std::min({1.f, (viewport.safe.size.width - 48.f) / kPanelWidth,
                               (viewport.safe.size.height - 48.f) / kPanelHeight}));
    _content->addChild(_panel);

    if (Texture2D* frame = loadTextureSafe(img("img8446"), "main", nullptr)) {
        const Size t = frame->getContentSize();
        // Only the middle 60% of the frame image stretches in both directions; the outer fifths
        // keep the corners undistorted at the panel's size.
        auto* background = cocos2d::ui::Scale9Sprite::createWithSpriteFrame(
            SpriteFrame::createWithTexture(frame, Rect(Vec2::ZERO, t)),
            Rect(0.2f * t.width, 0.2f * t.height, 0.6f * t.width, 0.6f * t.height));
        background->setContentSize(_panel->getContentSize());
        background->setPosition(kPanelWidth / 2, kPanelHeight / 2);
        _panel->addChild(background, 0);
    }
    if (Label* title = sevenDayLabel(sevenDayEventText(vi::kSevenDayEvent), 32, Vec2(550.f, 602.f), Color4B(255, 224, 135, 255), _panel)) {
        title->enableOutline(Color4B(91, 48, 24, 255), 2);
        title->enableBold();
    }
    button("seven-day-event-close", "img1356", Size(82.f, 82.f), Vec2(1073.f, 608.f), "", _panel,
           [this] { dismiss(nullptr); });

    _leftContent = Node::create();
    _leftContent->setName("seven-day-event-left-content");
    _leftContent->setPosition(10.f, 0.f);
    _panel->addChild(_leftContent, 2);
    sevenDayLabel(sevenDayEventText(vi::kSevenDayEventPickPet), 21, Vec2(192.f, 557.f), kCream, _leftContent);
    // renderPet() empties this node on every redraw. The browse buttons hang on _leftContent
    // instead, so they survive and keep the pointers stored here.
    _petArea = Node::create();
    _leftContent->addChild(_petArea, 2);
    _previous = button("seven-day-event-previous", "img10944", Size(39.f, 57.f), Vec2(42.f, 335.f), "", _leftContent,
                       [this] { changePet(-1); });
    _next = button("seven-day-event-next", "img1353", Size(39.f, 57.f), Vec2(345.f, 335.f), "", _leftContent,
                   [this] { changePet(+1); });
    // Emptied by each renderProgress(), the pet claim button included, so no pointer to that
    // button is kept.
    _progressArea = Node::create();
    _leftContent->addChild(_progressArea, 3);

    _timeLabel = sevenDayLabel("", 21, Vec2(735.f, 557.f), kCream, _panel);
    if (_timeLabel)
        _timeLabel->setName("seven-day-event-time");

    _daysList = cocos2d::ui::ScrollView::create();
    _daysList->setName("seven-day-event-days");
    _daysList->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
    _daysList->setContentSize(Size(kListWidth, 497.f));
    _daysList->setPosition(Vec2(396.f, 26.f));
    _daysList->setBounceEnabled(false);
    _daysList->setInertiaScrollEnabled(true);
    _daysList->setClippingEnabled(true);
    _daysList->setScrollBarEnabled(false);
    _daysList->setTouchEnabled(true);
    _panel->addChild(_daysList, 5);

    // Nothing is loaded yet: the pet comes from the built-in list, the days show a loading text
    // and the progress stands at 0/7.
    renderPet();
    renderDays();
    renderProgress();
    updateClock();
    schedule(
        [this](float) {
            if (!_closing)
                updateClock();
        },
        1.f, kClockTimer);
    // The listener is tied to this node in the scene graph, so cocos2d removes it together with
    // the node.
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](EventKeyboard::KeyCode code, Event* event) {
        // KEY_BACK has the same value as KEY_ESCAPE in cocos2d-x, so Android's back button arrives
        // here as well.
        if (code != EventKeyboard::KeyCode::KEY_ESCAPE || _closing)
            return;
        // Keeps the same key press from reaching listeners further down, which could otherwise
        // close something beneath this dialog.
        event->stopPropagation();
        handleBackKey();
    };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(keys, this);
}

// Plays in place on a dialog that is already in the scene. The content's running actions are
// stopped and its start values set first, so that an earlier animation cannot work against this
// one.
void SevenDayEventDialog::playOpening()
{
    _dismissing = false;
    if (_content) {
        _content->stopAllActions();
        _content->setScale(kClosedContentScale);
        _content->setOpacity(0);
        _content->runAction(Spawn::create(EaseBackOut::create(ScaleTo::create(kShowScaleSeconds, 1.0f)),
                                          FadeIn::create(kShowFadeSeconds), nullptr));
    }
    if (_dimLayer) {
        _dimLayer->setOpacity(0);
        _dimLayer->runAction(FadeTo::create(kShowFadeSeconds, static_cast<GLubyte>(kDimOpacity)));
    }
}

void SevenDayEventDialog::renderPet()
{
    if (!_petArea)
        return;
    _petArea->removeAllChildren();
    const network::CharacterPet& pet = _pets[static_cast<size_t>(_data.selectedPetIndex)];
    Node* heading = Node::create();
    heading->setName("seven-day-event-pet-heading");
    _petArea->addChild(heading, 6);
    image("img8227", Size(320.f, 49.f), Vec2(192.f, 507.f), heading, 1);
    image("img2081", Size(44.f, 30.f), Vec2(61.f, 509.f), heading, 3);
    // Classes 1 to 3 have their own icon; any other value falls to the fourth.
    const char* classIcon = pet.classId == 1 ? "img7347" : pet.classId == 2 ? "img7348" : pet.classId == 3 ? "img7349"
                                                                                                          : "img7350";
    image(classIcon, Size(34.f, 34.f), Vec2(112.f, 509.f), heading, 3);
    if (Label* name = ui::createGameLabel(pet.nameEnglish, 28)) {
        name->setName("seven-day-event-pet-name");
        name->setTextColor(Color4B::WHITE);
        name->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
        name->setPosition(140.f, 509.f);
        ui::applyRankNameStyle(name, 7);
        // Shrinks a long name to the room left in the heading: one 232 wide gets the scale 0.75
        // and ends up 174 wide. Shorter names keep their size.
        if (name->getContentSize().width > 174.f)
            name->setScale(174.f / name->getContentSize().width);
        heading->addChild(name, 4);
    }
    float ground = 224.f;
    if (Sprite* pedestal = sprite(img("img1116"))) {
        ui::fitWidth(pedestal, 270.f);
        pedestal->setPosition(192.f, 224.f);
        _petArea->addChild(pedestal, 1);
        // The standing point lies 48 units of the pedestal's own image below its centre, so it
        // follows the scale: at scale 0.5 it is 224 - 24 = 200. Without a pedestal the pet stands
        // at 224.
        ground = 224.f - 48.f * pedestal->getScaleY();
    }
    std::string error;
    bool presented = false;
    if (cocostudio::Armature* rig = animation::LegacyRigLoader::loadAsset(pet.assetUrl, bundleName(pet.assetUrl), &error);
        rig && rig->getAnimation()) {
        rig->setName("seven-day-event-rig");
        _petArea->addChild(rig, 2);
        animation::CharacterRigPresentationOptions options;
        options.rigScreen = pet::PetRigScreen::SevenDayEvent;
        options.petTemplateId = pet.petTemplateId;
        options.playbackSpeed = pet.armatureAnimationSpeed;
        options.groundPoint = Vec2(192.f, ground);
        options.mirror = true;
        presented = animation::CharacterRigPresentation::presentStanding(rig, options);
        // A rig that loaded but could not be presented has to go, or it would stay on screen
        // together with the icon drawn below.
        if (!presented)
            rig->removeFromParent();
    }
    if (!presented) {
        if (Sprite* icon = sprite(assets::iconAssetPath(pet.iconPet))) {
            icon->setName("seven-day-event-pet-icon");
            const Size s = icon->getContentSize();
            // The longer side becomes 220, so an icon of 110 by 80 is doubled. An empty size would
            // divide by zero and is left unscaled.
            if (s.width > 0 && s.height > 0)
                icon->setScale(220.f / std::max(s.width, s.height));
            icon->setPosition(192.f, ground + 115.f);
            _petArea->addChild(icon, 2);
        }
        cocos2d::log("Seven day event rig unavailable (%s): %s", pet.assetUrl.c_str(), error.c_str());
    }
    const std::string counter = localization::formatText("%d / 8", _data.selectedPetIndex + 1);
    if (Label* index = sevenDayLabel(counter, 20, Vec2(192.f, 145.f), Color4B::WHITE, _petArea))
        index->setName("seven-day-event-pet-index");
    // Whether browsing is allowed depends on the claimed pet, which may have changed since the
    // last draw.
    updateBrowseButtons();
}

void SevenDayEventDialog::updateBrowseButtons()
{
    // Browsing stops for good once a pet is claimed, and for a time while a claim runs or the
    // question is open, so the pet on show stays the one being asked about.
    const bool enabled = _data.claimedPetTemplateId == 0 && !_claimInFlight && !_confirmationOpen;
    for (MenuItem* item : {_previous, _next})
        if (item)
            item->setEnabled(enabled);
}

void SevenDayEventDialog::renderDays()
{
    if (!_daysList)
        return;
    // Read before the children go and the container is resized, to put the player back at the same
    // place afterwards.
    const Vec2 offset = _daysList->getInnerContainerPosition();
    // False for an empty list and for one holding the loading text, so the first real cards start
    // at the top and only later redraws restore the position.
    const bool hadCards = _daysList->getChildrenCount() > 0 &&
                          _daysList->getChildByName("seven-day-event-days-loading") == nullptr;
    _daysList->removeAllChildren();
    _daysList->setInnerContainerSize(Size(kListWidth, kListHeight));
    if (!_loaded) {
        if (Label* l = sevenDayLabel(sevenDayEventText(vi::kActivityLoading), 22, Vec2(340.f, 1082.f), Color4B::WHITE, nullptr)) {
            l->setName("seven-day-event-days-loading");
            _daysList->addChild(l);
        }
        _daysList->jumpToTop();
        return;
    }
    const bool over = expired();
    ui::ActivityCardStyle style;
    style.compact = true;
    style.background = img("img1208");
    style.actionCaption = img("img9903");
    style.claimedStatus = img("img1204");
    const std::string pending = img(over ? "img37007" : "img9993");
    for (int i = 0; i < kDays; ++i) {
        ActivityCard card;
        card.activity.activityId = "seven-day-event-" + std::to_string(i + 1);
        // Until a state is applied there may be fewer than seven milestones, so the size is tested
        // before each index.
        if (static_cast<size_t>(i) < _event.milestones.size())
            card.activity.status = _event.milestones[static_cast<size_t>(i)].status;
        card.title = localization::formatText(localization::localVi[vi::kSevenDayEventDay], i + 1);
        card.claimed = _data.claimed[static_cast<size_t>(i)];
        // Both sides have to agree: the server's flag says the day can be claimed, and the local
        // countdown says that time is not up. The flag alone could be older than the end of the
        // event.
        card.ready = !over && static_cast<size_t>(i) < _event.milestones.size() &&
                     _event.milestones[static_cast<size_t>(i)].canClaim;
        // Every day's button goes dead while any claim is running, not only the tapped one.
        card.claimEnabled = card.ready && !card.claimed && !_claimInFlight;
        // A day claimed in time keeps its claimed look after the event ends.
        card.expired = over && !card.claimed;
        for (const auto& reward : _data.rewards[static_cast<size_t>(i)])
            card.rewards.push_back(iconOf(reward));
        style.lockedStatus = pending;
        Node* node = ui::createActivityCard(
            card, kListWidth, 155.f, style, [this](const std::string& path) { return sprite(path); }, _daysList,
            [this, i](const ActivityCard&) { claimDay(i); },
            [this, i](const ActivityRewardIcon& tapped) {
                // The card hands back only an icon, so the reward is found by building each
                // reward's icon again and comparing pet flag, template id and path. Where two
                // rewards share all three, the first is shown.
                for (const auto& reward : _data.rewards[static_cast<size_t>(i)]) {
                    const ActivityRewardIcon icon = iconOf(reward);
                    if (icon.isPet == tapped.isPet && icon.templateId == tapped.templateId &&
                        icon.iconPath == tapped.iconPath) {
                        showItemInfo(reward);
                        return;
                    }
                }
            });
        if (!node)
            continue;
        // The first card sits at 1162 - 82.5 = 1079.5 and the seventh at 1162 - 996 - 82.5 = 83.5.
        // The pitch of 166 leaves 11 between cards 155 high.
        node->setPosition(340.f, kListHeight - 166.f * static_cast<float>(i) - 82.5f);
        _daysList->addChild(node);
    }
    if (!hadCards)
        _daysList->jumpToTop();
    else
        _daysList->setInnerContainerPosition(offset);
}

void SevenDayEventDialog::renderProgress()
{
    if (!_progressArea)
        return;
    _progressArea->removeAllChildren();
    const int32_t n = claimedDayCount();
    sevenDayLabel(sevenDayEventText(vi::kSevenDayEventProgress), 18, Vec2(192.f, 124.f), kCream, _progressArea);
    if (Sprite* track = image("img7303", Size(268.f, 20.f), Vec2(192.f, 99.f), _progressArea, 1))
        track->setColor(Color3B(110, 100, 90));
    if (Sprite* fillSprite = sprite(img("img7304"))) {
        auto* fill = ProgressTimer::create(fillSprite);
        fill->setType(ProgressTimer::Type::BAR);
        // The midpoint on the left edge and a change rate in x alone make the bar grow from left
        // to right.
        fill->setMidpoint(Vec2(0.f, 0.5f));
        fill->setBarChangeRate(Vec2(1.f, 0.f));
        ui::stretch(fill, 268.f, 20.f);
        // Three claimed days give 100 * 3 / 7, about 42.9%. The cast to float comes before the
        // division, so the fraction is kept.
        fill->setPercentage(100.f * static_cast<float>(n) / kDays);
        fill->setPosition(192.f, 99.f);
        fill->setName("seven-day-event-progress-fill");
        _progressArea->addChild(fill, 2);
    }
    if (Label* count = sevenDayLabel(std::to_string(n) + "/7", 17, Vec2(192.f, 99.f), Color4B::WHITE, _progressArea))
        count->enableOutline(Color4B(29, 54, 62, 255), 1);
    // The pet needs all seven days claimed as well as the server's consent. The same value picks
    // the button's image and enables it, so look and behaviour cannot drift apart.
    const bool enabled = !_claimInFlight && _data.claimedPetTemplateId == 0 && n == kDays && !expired() && _loaded &&
                         _event.canClaimPet;
    MenuItem* claim = button("seven-day-event-claim-pet", enabled ? "img7328" : "img10990", Size(150.f, 55.f),
                             Vec2(192.f, 53.f), _data.claimedPetTemplateId != 0 ? "img9974" : "img9903",
                             _progressArea, [this] { claimPet(); });
    if (claim)
        claim->setEnabled(enabled);
}

int32_t SevenDayEventDialog::claimedDayCount() const
{
    return static_cast<int32_t>(std::count(_data.claimed.begin(), _data.claimed.end(), true));
}

// Counts down locally from the seconds the server sent. With 90 left and 5999 ms passed since the
// state arrived, 5 whole seconds are taken off and 85 remain. Neither the elapsed time nor the
// result goes below 0.
int64_t SevenDayEventDialog::remainingSeconds() const
{
    const int64_t since = std::max<int64_t>(0, monotonicMs() - _stateReceivedMs) / 1000;
    return std::max<int64_t>(0, _event.remainingSeconds - since);
}

// False before the first state, and for an event without an end time, whose zero seconds do not
// mean that it is over.
bool SevenDayEventDialog::expired() const { return _loaded && !_event.endsAt.empty() && remainingSeconds() == 0; }

void SevenDayEventDialog::updateClock()
{
    if (!_timeLabel)
        return;
    if (!_loaded) {
        // A failed load leaves its message in _statusText, and it stays on show here until a new
        // load clears it.
        _timeLabel->setString(_statusText.empty() ? sevenDayEventText(vi::kActivityLoading) : _statusText);
        return;
    }
    // 93784 seconds read as 1 day, 2 hours, 3 minutes and 4 seconds.
    const long long s = remainingSeconds();
    _timeLabel->setString(localization::formatText(localization::localVi[vi::kSevenDayEventTimeLeft], s / 86400,
                                                   s % 86400 / 3600, s % 3600 / 60, s % 60));
    const bool atZero = s == 0;
    // Runs every second, so the costly redraw happens only when the countdown reaches zero, or
    // leaves it again because a newer state brought more time.
    if (atZero != _clockAtZero) {
        _clockAtZero = atZero;
        renderDays();
        renderProgress();
        updateBadge();
    }
}

// Two claimable days and a claimable pet make 3. The seconds tested are those the server sent, not
// the local countdown, so a caller holding an older event has to check the passed time itself, as
// updateBadge() does.
int32_t SevenDayEventDialog::countClaimableRewards(const SevenDayEvent& event)
{
    if (!event.present || !event.configured || event.expired || event.remainingSeconds <= 0)
        return 0;
    int32_t count = static_cast<int32_t>(std::count_if(event.milestones.begin(), event.milestones.end(),
                                                       [](const auto& m) { return m.canClaim && !m.claimed; }));
    if (event.canClaimPet && event.claimedPetTemplateId == 0)
        ++count;
    return count;
}

void SevenDayEventDialog::updateBadge()
{
    // Before the first state there is nothing to report, and sending 0 would wipe a count the
    // receiver may already show.
    if (_badgeCallback && _loaded)
        _badgeCallback(expired() ? 0 : countClaimableRewards(_event));
}

void SevenDayEventDialog::setBadgeCountCallback(std::function<void(int32_t)> callback)
{
    _badgeCallback = std::move(callback);
    // A callback set after loading gets the count at once instead of waiting for the next state.
    updateBadge();
}

void SevenDayEventDialog::setCloseCallback(std::function<void()> callback) { _closeCallback = std::move(callback); }

// Runs on every entry to the scene, also on the return from the reward scene that showPetReward()
// pushes. That return is when a profile refresh left pending by a claim is sent and the state is
// loaded anew.
void SevenDayEventDialog::onEnter()
{
    BaseDialog::onEnter();
    if (_profileRefreshPending && _accountId > 0) {
        memory::SafeRef<SevenDayEventDialog> self(this);
        _api->refreshCharacterProfile(_accountId, [self](bool ok, const network::CharacterProfile&,
                                                         const network::ApiError&) {
            // Cleared on success only, so a failed refresh is tried again on the next entry.
            if (ok)
                self.get()->_profileRefreshPending = false;
        });
    }
    loadState();
    // Scheduling under the same key on a later entry does not add a second timer. The ticks may
    // come at any time, as loadState() itself skips the unsuitable ones.
    schedule([this](float) { loadState(); }, 60.f, kLiveRefresh);
}

void SevenDayEventDialog::loadState()
{
    // One load at a time, and none while a claim runs, whose reply brings a state of its own, or
    // while the player is answering the question. An account id below 1 has nothing to load.
    if (_closing || _loadInFlight || _claimInFlight || _confirmationOpen || _accountId < 1)
        return;
    _loadInFlight = true;
    _statusText.clear();
    memory::SafeRef<SevenDayEventDialog> self(this);
    _api->getActivities(_accountId, [self](bool ok, const network::DailyActivityState& state,
                                           const network::ApiError& error) {
        SevenDayEventDialog* dialog = self.get();
        // Cleared ahead of the early return below: left set, it would block every later load once
        // the dialog is back in the scene.
        dialog->_loadInFlight = false;
        // A dialog covered by a pushed scene is not running. Its reply is dropped, and the regular
        // loads fetch the state again later.
        if (dialog->_closing || !dialog->isRunning())
            return;
        if (ok && state.sevenDayEvent.present) {
            dialog->applyState(state.sevenDayEvent);
            return;
        }
        // A reply without the event is reported as missing data, a failed call with its own
        // message. If a state was loaded before, the next clock tick puts the countdown back over
        // this text.
        dialog->_statusText = ok ? sevenDayEventText(vi::kSevenDayEventNoData) : error.displayMessage();
        if (dialog->_timeLabel)
            dialog->_timeLabel->setString(dialog->_statusText);
        showActivityToast(dialog, dialog->_statusText);
    });
}

void SevenDayEventDialog::applyState(const SevenDayEvent& event)
{
    // The loops below index seven milestones without further checks, so any other number is
    // refused as a whole and the old state stays.
    if (!event.present || event.milestones.size() != kDays)
        return;
    // Drops a late reply that is older than what is shown. An equal revision goes through, because
    // it still brings a fresh countdown.
    if (_loaded && event.revision < _event.revision)
        return;
    // Has to be worked out before _event is overwritten, since it compares the new state with the
    // one on screen.
    const bool daysChanged = !_loaded || event.revision != _event.revision ||
                             event.configurationToken != _event.configurationToken ||
                             event.businessDate != _event.businessDate || event.status != _event.status ||
                             event.expired != _event.expired;
    bool petChanged = !_loaded || event.claimedPetTemplateId != _event.claimedPetTemplateId;
    _event = event;
    _loaded = true;
    // Belongs with the event's remaining seconds: remainingSeconds() measures from this moment, so
    // storing one without the other would skew the countdown.
    _stateReceivedMs = monotonicMs();
    _statusText.clear();
    for (size_t i = 0; i < kDays; ++i) {
        _data.claimed[i] = event.milestones[i].claimed;
        _data.rewards[i] = event.milestones[i].rewards;
    }
    _data.claimedPetTemplateId = event.claimedPetTemplateId;
    // The server's choices only refresh the details of pets already in the list, matched by id.
    // Unknown ids are ignored, so the number and order of pets hold and the selected index stays
    // valid.
    for (const network::BallMachinePetReward& choice : event.petChoices) {
        for (network::CharacterPet& pet : _pets) {
            if (pet.petTemplateId != choice.petTemplateId)
                continue;
            // Compared before the copy below. A state that changes nothing here keeps the standing
            // rig, where a redraw at each minute's load would restart it.
            petChanged = petChanged || choice.name != pet.nameEnglish || choice.assetUrl != pet.assetUrl ||
                         choice.classId != pet.classId || choice.rank != pet.rank || choice.iconAsset != pet.iconPet;
            pet.nameEnglish = choice.name;
            pet.name = choice.name;
            pet.assetUrl = choice.assetUrl;
            pet.classId = choice.classId;
            pet.rank = choice.rank;
            pet.rankId = choice.rankId;
            pet.iconPet = choice.iconAsset;
        }
    }
    // Brings the claimed pet into view, whichever one the player was looking at.
    for (size_t i = 0; i < _pets.size(); ++i)
        if (_data.claimedPetTemplateId != 0 && _pets[i].petTemplateId == _data.claimedPetTemplateId)
            _data.selectedPetIndex = static_cast<int32_t>(i);
    // The server's flag, not expired(): a state of the same revision whose time ran out renders no
    // days above, so the clock step below must still see the change and show them expired.
    _clockAtZero = event.expired;
    if (daysChanged) {
        renderDays();
        renderProgress();
    }
    if (petChanged)
        renderPet();
    // Comes after the renders, because it may draw days and progress once more when the local
    // countdown disagrees with the server's flag.
    updateClock();
    updateBadge();
}

void SevenDayEventDialog::claimDay(int32_t dayIndex)
{
    // The range test stands before the milestone lookup, so a bad index is never used.
    if (!_loaded || _claimInFlight || _closing || expired() || dayIndex < 0 || dayIndex >= kDays ||
        !_event.milestones[static_cast<size_t>(dayIndex)].canClaim)
        return;
    // The card's index counts from 0 and the claim's day from 1, so index 2 is sent as day 3. The
    // 0 in second place means no pet.
    submitClaim(dayIndex + 1, 0);
}

void SevenDayEventDialog::changePet(int32_t delta)
{
    if (_closing || _switchPending || _claimInFlight || _confirmationOpen || _data.claimedPetTemplateId != 0)
        return;
    // Lets in one step at a time and keeps confirmPet() out until the pet on show and the selected
    // index agree again.
    _switchPending = true;
    scheduleOnce(
        [this, delta](float) {
            if (!_closing) {
                // Adding kPets keeps the sum from going negative: from 0 one step back gives (0 -
                // 1 + 8) % 8 = 7, and from 7 one step on gives 0.
                _data.selectedPetIndex = (_data.selectedPetIndex + delta + kPets) % kPets;
                renderPet();
            }
            _switchPending = false;
        },
        0.f, kSwitchPet);
}

void SevenDayEventDialog::claimPet() { confirmPet(); }

void SevenDayEventDialog::confirmPet()
{
    if (_closing || _claimInFlight || _confirmationOpen || _switchPending || !_loaded || !_event.canClaimPet ||
        expired())
        return;
    const network::CharacterPet pet = _pets[static_cast<size_t>(_data.selectedPetIndex)];
    const std::string message =
        localization::formatText(localization::localVi[vi::kSevenDayEventPetQuestion], pet.nameEnglish);
    // The answer is bound to the pet named in the question, not to whatever is selected when the
    // player confirms.
    const int32_t templateId = pet.petTemplateId;
    auto* confirm = createActivityConfirmation(
        sevenDayEventText(vi::kNoticeTitle), message, sevenDayEventText(vi::kConfirm), sevenDayEventText(vi::kCancel),
        [this, templateId] {
            if (_closing || _claimInFlight)
                return;
            // Closing removes the confirmation whose own button is calling right now, so it waits
            // for the scheduler, by which time the button's callback has returned.
            scheduleOnce(
                [this, templateId](float) {
                    closeConfirmation();
                    // Checked again because the time may have run out, or a load sent before the
                    // question opened may have landed, while the player was deciding.
                    if (!expired() && _event.canClaimPet)
                        submitClaim(0, templateId);
                },
                0.f, kConfirmSubmit);
        },
        [this] { scheduleOnce([this](float) { closeConfirmation(); }, 0.f, kConfirmCancel); });
    if (!confirm)
        return;
    confirm->setName(kSevenDayEventConfirmName);
    addChild(confirm, 160);
    // Set only after the confirmation really exists. With the flag on and nothing to close, loads
    // and browsing would stay blocked.
    _confirmationOpen = true;
    refreshClaims();
}

void SevenDayEventDialog::closeConfirmation()
{
    // Drops an answer that was given but not yet carried out, so a back key pressed right after
    // the confirm button still cancels the claim.
    unschedule(kConfirmSubmit);
    unschedule(kConfirmCancel);
    _confirmationOpen = false;
    removeChildByName(kSevenDayEventConfirmName);
    if (!_closing)
        refreshClaims();
}

// Claim taps come from the very cards and button that these renders remove, so the redraw waits
// until the tap's callback is over. The shared key folds several requests before the next tick
// into one redraw.
void SevenDayEventDialog::refreshClaims()
{
    scheduleOnce(
        [this](float) {
            if (_closing)
                return;
            renderDays();
            renderProgress();
            updateBrowseButtons();
        },
        0.f, kRefresh);
}

// Either day or petTemplateId is 0: (3, 0) claims the third day, (0, id) the pet.
void SevenDayEventDialog::submitClaim(int32_t day, int32_t petTemplateId)
{
    if (_claimInFlight || _closing || !_loaded)
        return;
    // A retry of the same claim keeps its request id and event snapshot, so the server receives
    // the same request again. After an unsettled failure on day 3, another tap on day 3 reuses the
    // id, while a tap on day 4 draws a new one.
    if (_requestId.empty() || _pendingDay != day || _pendingPet != petTemplateId) {
        _requestId = _requestIdDraw ? makeRequestId(_requestIdDraw) : makeRequestId();
        // _event may be replaced by a load between two attempts; the snapshot keeps the retry
        // identical to the first try.
        _claimSnapshot = _event;
        _pendingDay = day;
        _pendingPet = petTemplateId;
    }
    // Set ahead of the redraw, which reads it to show the buttons disabled.
    _claimInFlight = true;
    refreshClaims();
    memory::SafeRef<SevenDayEventDialog> self(this);
    _api->claimSevenDayEvent(_accountId, _claimSnapshot, day, petTemplateId, _requestId,
                             [self](bool ok, const network::SevenDayEventClaimResult& result,
                                    const network::ApiError& error) { self.get()->finishClaim(ok, result, error); });
}

void SevenDayEventDialog::finishClaim(bool ok, const network::SevenDayEventClaimResult& result,
                                      const network::ApiError& error)
{
    // Cleared before any return, or a dialog that comes back to the scene could neither load nor
    // claim.
    _claimInFlight = false;
    if (_closing || !isRunning())
        return;
    if (!ok) {
        // Only a settled failure ends the request. After any other one the id is kept, and the
        // next try of the same claim goes out as a repeat.
        if (settledFailure(error))
            _requestId.clear();
        showActivityToast(this, error.displayMessage());
        refreshClaims();
        loadState();
        return;
    }
    _requestId.clear();
    applyState(result.state);
    // Needed even after applyState(): with an unchanged revision that draws no days, and the
    // buttons would stay disabled as they were during the claim.
    refreshClaims();
    // When the reply brings no character, the profile has to be fetched separately; onEnter() does
    // so on the next entry.
    _profileRefreshPending = !result.hasCharacter;
    // A replayed result answers a claim that was already carried out, so the state is taken over
    // but the reward is not presented a second time.
    if (result.replayed)
        return;
    if (result.hasPet) {
        showPetReward(result.pet);
        return;
    }
    if (!result.rewards.empty()) {
        if (auto* grid = adventure::SweepRewardDialog::create(result.rewards, nullptr, false, "")) {
            grid->setName(kRewardsName);
            addChild(grid, 150);
        }
    }
}

void SevenDayEventDialog::showPetReward(const network::BallMachinePetReward& pet)
{
    ballmachine::RewardDialogOptions options;
    options.revealMode = 2;
    ballmachine::PetRewardItem item;
    item.instanceId = std::to_string(pet.instanceId);
    item.petTemplateId = pet.petTemplateId;
    item.name = pet.name;
    item.rank = pet.rank;
    item.rankId = pet.rankId;
    item.classId = pet.classId;
    item.assetUrl = pet.assetUrl;
    item.iconAsset = pet.iconAsset;
    item.quote = pet.quote;
    item.newForCollection = true;
    item.alreadyCollected = false;
    options.primaryReward = item;
    // The single pet is both the primary reward and the whole reward list.
    options.rewards = {item};
    if (auto* scene = ballmachine::BallMachineRewardDialog::createScene(options, {}, {}, {}))
        Director::getInstance()->pushScene(TransitionFade::create(0.2f, scene, Color3B::BLACK));
}

void SevenDayEventDialog::showItemInfo(const network::DailyActivity::Reward& reward)
{
    if (_closing || _confirmationOpen)
        return;
    ui::showRewardInfo(this, reward.templateId, reward.itemType, reward.rewardType == "Pet", reward.rankId,
                       ui::rewardIconPath(reward.rewardType, reward.iconPath), reward.name);
}

// Each press closes one layer: first the question, then the item information, then the reward
// grid, and the dialog itself only when none of them is open.
void SevenDayEventDialog::handleBackKey()
{
    if (_closing)
        return;
    if (_confirmationOpen) {
        closeConfirmation();
        return;
    }
    // The cast gives null both for a missing child and for one of another type, and the key then
    // moves on to the next layer.
    if (auto* info = dynamic_cast<ui::ItemInfoDialog*>(getChildByName(ui::ItemInfoDialog::kNodeName))) {
        info->dismiss();
        return;
    }
    if (auto* grid = dynamic_cast<adventure::SweepRewardDialog*>(getChildByName(kRewardsName))) {
        grid->dismiss(false);
        return;
    }
    dismiss(nullptr);
}

void SevenDayEventDialog::dismiss(const std::function<void()>& onDismissed)
{
    if (_closing)
        return;
    // Comes before _closing is set, so it also schedules a redraw; unscheduleAllCallbacks() below
    // removes that together with the clock and the minute refresh.
    closeConfirmation();
    // From here a second dismiss() returns at the top without running its callback, and replies
    // still under way find the flag and leave the view alone.
    _closing = true;
    unscheduleAllCallbacks();
    BaseDialog::dismiss(onDismissed);
}

void SevenDayEventDialog::onDismissed()
{
    if (_closeCallback)
        _closeCallback();
}

} // namespace qarn::activity
