// The incubator's frame: creation, layout, tabs and machine, the cost display, the rules and
// profile requests, the waiting overlay, opening, closing and profile updates.
#include "features/duck-incubator/DuckIncubatorDialog.h"

#include <algorithm>
#include <new>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "animation/AnimationResponseGate.h"
#include "animation/BinAnimationPlayer.h"
#include "assets/MaterializedAsset.h"
#include "base/CCConsole.h"
#include "core/audio/AudioService.h"
#include "features/duck-incubator/DuckAssets.h"
#include "features/duck-incubator/DuckRewardReveal.h"
#include "localization/LocalizedText.h"
#include "network/GameApiClient.h"
#include "renderer/CCTexture2D.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/NodeFit.h"
#include "ui/UILayout.h"
#include "ui/UIPageView.h"
#include "ui/ViewportLayout.h"

namespace qarn::duck_incubator {
namespace {

using cocos2d::Vec2;
namespace vi = localization::vi;

// Base names that warmTextures passes through imagePath while the dialog is being built, so later
// tab switches and slot redraws ask the registry for textures it has already been asked to load.
const char* const kWarmImages[] = {
    "img10001", "img10002", "img10004", "img10005", "img10006", "img10007", "img10008", "img10009", "img10010",
    "img10011", "img10012", "img10013", "img10014", "img10015", "img5707",  "img7311",  "img7314",  "img7315",
    "img1356",  "img9418",  "img9408",  "img7907",  "img2064",  "img2067",  "img2068",  "img2069",  "img2070",
    "img2071",  "img2072",  "img2073",  "img2083",  "img2084",  "img2085",  "img2086",  "img2087",  "img2088",
    "img2089",  "img2090",  "img2091",  "img2092",  "img7365",  "img7916",  "img004",   "img7330",  "img7328",
    "img90019", "img7906",  "img5718",  "img1803"};
// Pins the length of the list, so adding or removing a name fails to compile until the number here
// is changed too.
static_assert(sizeof(kWarmImages) / sizeof(kWarmImages[0]) == 49, "the incubator warms 49 images");
const char* const kWarmAnimations[] = {"/assets/ani/71053.bin", "/assets/ani/71054.bin", "/assets/ani/71152.bin",
                                       "/assets/ani/71055.bin", "/assets/ani/71036.bin"};
// Centres in machineLayer's space, indexed by fuse slot: 0 to 2 run down the left side and 3 to 5
// down the right, mirrored in x. The middle pair sits 40 units further out, which bows the two
// columns around the machine.
const Vec2 kFuseSlotPositions[6] = {Vec2(-175, 180), Vec2(-215, 60), Vec2(-175, -60),
                                    Vec2(175, 180),  Vec2(215, 60),  Vec2(175, -60)};

std::string formatNumber(long long value) { return std::to_string(value); }

// Both states share one texture, and the pressed one differs by a pale blue tint. Returns null
// when either sprite can't be made, so callers must check before placing the item.
cocos2d::MenuItemSprite* makeImageMenuItem(cocos2d::Texture2D* texture)
{
    auto* normal = cocos2d::Sprite::createWithTexture(texture);
    auto* selected = cocos2d::Sprite::createWithTexture(texture);
    if (!normal || !selected)
        return nullptr;
    selected->setColor(cocos2d::Color3B(210, 235, 255));
    return cocos2d::MenuItemSprite::create(normal, selected);
}

} // namespace

// Two-step creation: a dialog whose initWithProfile fails is deleted here and null is returned. A
// successful one is autoreleased, so the caller has to add it to a parent or retain it to keep it.
DuckIncubatorDialog* DuckIncubatorDialog::create(const network::CharacterProfile& profile)
{
    auto* dialog = new (std::nothrow) DuckIncubatorDialog();
    if (dialog && dialog->initWithProfile(profile)) {
        dialog->autorelease();
        return dialog;
    }
    delete dialog;
    return nullptr;
}

DuckIncubatorDialog::~DuckIncubatorDialog()
{
    // The one-shot steps are keyed on this node; none may run after it.
    if (_scheduler)
        _scheduler->unscheduleAllForTarget(this);
}

bool DuckIncubatorDialog::initWithProfile(const network::CharacterProfile& p)
{
    if (!Node::init())
        return false;
    // The order matters: warmTextures reads the pets and bags of the stored profile, and buildTabs
    // picks its images by comparing with tab. The closing selectTab finds the tab unchanged, so it
    // clears no slots and serves to bring the machine's pictures, visibility and touch state in
    // line.
    profile = p;
    tab = Tab::Hatch;
    warmTextures();
    buildDialog();
    selectTab(Tab::Hatch);
    return true;
}

// Loads the fixed images, the page dots, the icons of the owned pets and duck cards, then the
// animations. A missing asset doesn't stop the rest or fail the dialog, since the results aren't
// checked.
void DuckIncubatorDialog::warmTextures()
{
    for (const char* name : kWarmImages)
        loadTexture(imagePath(name));
    loadTexture("/assets/kernal/page-current.bin");
    loadTexture("/assets/kernal/page-other.bin");
    for (const auto& pet : profile.pets)
        loadTexture(petIconPath(pet));
    for (const auto& bag : profile.inventories) {
        for (const auto& item : bag.items) {
            // An item without its own icon falls back to its template id: iconId 0 with template
            // 640 loads icon 640, while iconId 12 loads icon 12. The outer max keeps a negative
            // number out of the path.
            if (item.type == kDuckCardItemType && item.quantity > 0 && isDuckCardTemplateId(item.templateId))
                loadTexture(iconPath(std::max(0, item.iconId >= 1 ? item.iconId : item.templateId)));
        }
    }
    for (const char* path : kWarmAnimations) {
        assets::MaterializedAsset asset;
        std::string error;
        if (materializeDuckAsset(path, &asset, &error))
            animation::BinAnimationPlayer::preload(asset, &error);
    }
}

// Null means the path was empty or the load failed, and callers are expected to carry on without
// the picture. An empty path is not logged. The method can be const because the registry it fills
// is mutable.
cocos2d::Texture2D* DuckIncubatorDialog::loadTexture(const std::string& path) const
{
    if (path.empty())
        return nullptr;
    std::string error;
    cocos2d::Texture2D* texture = textures.loadOrGet(path, "main", &error);
    if (!texture && !error.empty())
        cocos2d::log("Duck incubator asset unavailable (%s): %s", path.c_str(), error.c_str());
    return texture;
}

cocos2d::Sprite* DuckIncubatorDialog::createSprite(const std::string& path) const
{
    cocos2d::Texture2D* texture = loadTexture(path);
    return texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
}

// Returns null when the image can't be loaded, in which case no button exists, so callers test the
// result before using it. The returned item belongs to the menu added under the parent, or under
// panel when parent is null, and lives as long as that menu does.
cocos2d::MenuItemSprite* DuckIncubatorDialog::createImageButton(const std::string& path, float width,
                                                                const Vec2& position, std::function<void()> callback,
                                                                cocos2d::Node* parent)
{
    cocos2d::Texture2D* texture = loadTexture(path);
    cocos2d::MenuItemSprite* item = texture ? makeImageMenuItem(texture) : nullptr;
    if (!item)
        return nullptr;
    ui::fitWidth(item, width);
    item->setPosition(position);
    item->setCallback([callback](cocos2d::Ref*) {
        audio::AudioService::instance().playUiClick();
        if (callback)
            callback();
    });
    // A menu of its own per button, placed at the origin, makes the item's position count directly
    // in the parent's coordinates.
    auto* menu = cocos2d::Menu::createWithItem(item);
    menu->setPosition(Vec2::ZERO);
    (parent ? parent : panel)->addChild(menu, 10);
    return item;
}

// Swaps the picture of both states in place, keeping the callback and the pressed tint. The item's
// scale is left alone, so after a texture of another size the caller has to call fitWidth again,
// as selectTab and refreshMachineVisuals do.
void DuckIncubatorDialog::setMenuTexture(cocos2d::MenuItemSprite* item, cocos2d::Texture2D* texture) const
{
    if (!item || !texture)
        return;
    // Setting a sprite's texture doesn't change the part of it that is drawn, so the rectangle is
    // set to the full new image as well.
    const cocos2d::Rect rect(Vec2::ZERO, texture->getContentSize());
    for (cocos2d::Node* image : {item->getNormalImage(), item->getSelectedImage()}) {
        if (auto* sprite = dynamic_cast<cocos2d::Sprite*>(image))
            sprite->setTexture(texture), sprite->setTextureRect(rect);
    }
    // The menu tests touches against the item's content size, so it must follow the new image.
    item->setContentSize(texture->getContentSize());
}

// An invisible rectangle over a slot that opens the selector for that slot. Hatch slots 0 and 1
// and fuse slots 0 to 5 overlap in number, so the areas of the tab not shown must be switched off,
// which refreshMachineVisuals does.
cocos2d::ui::Layout* DuckIncubatorDialog::createTouchArea(const cocos2d::Size& size, const Vec2& centre, int slot)
{
    auto* area = cocos2d::ui::Layout::create();
    area->setContentSize(size);
    area->setAnchorPoint(Vec2(0.5f, 0.5f));
    area->setPosition(centre);
    area->setTouchEnabled(true);
    area->setSwallowTouches(true);
    area->addTouchEventListener([this, slot](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
        // Reacts to a finger lifted inside the area, so sliding off cancels the tap. Taps during
        // an animation are dropped, which keeps the slots from changing under it.
        if (type != cocos2d::ui::Widget::TouchEventType::ENDED || animating)
            return;
        audio::AudioService::instance().playUiClick();
        openPetSelector(slot);
    });
    machineLayer->addChild(area, 10);
    return area;
}

void DuckIncubatorDialog::toastAbove(cocos2d::Node* anchor, const std::string& text, bool success)
{
    const ui::GameNotification::Options options = success
                                                      ? ui::GameNotification::Options(ui::GameNotification::Success, 1.8f)
                                                      : ui::GameNotification::Options(ui::GameNotification::Notice, 2.6f);
    ui::GameNotification::showAbove(this, anchor, text, 10, options);
}

// Builds the node tree from nothing and sets the member pointers to it. The panel must exist
// before the buttons and tabs, machineLayer before the touch areas, and the slot anchors and
// labels before the final refreshMaterialSlots.
void DuckIncubatorDialog::buildDialog()
{
    removeAllChildren();
    const ui::ViewportLayout viewport = ui::currentViewport();
    touchLayer = createDimLayer(cocos2d::Color3B(6, 14, 24), 160);
    addChild(touchLayer, 0);

    // Fits a 922 by 583 design into 98% of the safe width and 90% of its height, the tighter side
    // deciding. For a safe area of 1280 by 720 that is min(1254.4 / 922, 648 / 583) = min(1.36,
    // 1.11), so 1.11. The 0.1 floors keep the scale above zero for an empty area.
    baseScale = std::min(std::max(0.1f, 0.98f * viewport.safe.size.width) / 922.f,
                         std::max(0.1f, 0.9f * viewport.safe.size.height) / 583.f);
    panel = cocos2d::Node::create();
    // The tabs reach left to -442 - 63 = -505 and the close button right to 388 + 34 = 422, so the
    // drawn content is centred near x = -42. Moving the panel right by 42 scaled units centres the
    // whole in the safe area.
    panel->setPosition(viewport.safeCenter.x + 42 * baseScale, viewport.safeCenter.y);
    panel->setScale(baseScale);
    addChild(panel, 1);

    if (cocos2d::Sprite* background = createSprite(imagePath("img10001"))) {
        ui::stretch(background, 784, 583);
        panel->addChild(background, 1);
    }
    if (cocos2d::Label* description = ui::createGameLabel(localization::localVi[vi::kDuckDescription], 21)) {
        description->setTextColor(cocos2d::Color4B(255, 230, 130, 255));
        description->setPosition(0, 263);
        panel->addChild(description, 5);
    }
    createImageButton(imagePath("img1356"), 68, Vec2(388, 275.5f), [this] { dismiss(); }, panel);
    createImageButton(imagePath("img9418"), 96, Vec2(301, 215), [this] { handleBallMachine(); }, panel);
    buildTabs();

    machineLayer = cocos2d::Node::create();
    panel->addChild(machineLayer, 3);
    machineSprite = createSprite(imagePath("img10004"));
    if (machineSprite) {
        ui::stretch(machineSprite, 577, 460);
        machineSprite->setPosition(0, 22);
        machineLayer->addChild(machineSprite, 1);
    }
    hatchAnchorA = cocos2d::Node::create();
    hatchAnchorA->setPosition(-190, 108);
    // With cascading opacity a fade on the anchor also reaches the pet drawn beneath it.
    hatchAnchorA->setCascadeOpacityEnabled(true);
    machineLayer->addChild(hatchAnchorA, 4);
    hatchAnchorB = cocos2d::Node::create();
    hatchAnchorB->setPosition(190, 108);
    hatchAnchorB->setCascadeOpacityEnabled(true);
    machineLayer->addChild(hatchAnchorB, 4);
    // The touch areas are siblings of the anchors, not children, so hiding an anchor leaves its
    // area active and both have to be switched.
    hatchSlotTouch[0] = createTouchArea(cocos2d::Size(106, 106), hatchAnchorA->getPosition(), 0);
    hatchSlotTouch[1] = createTouchArea(cocos2d::Size(106, 106), hatchAnchorB->getPosition(), 1);
    for (int i = 0; i < 6; ++i) {
        auto* anchor = cocos2d::Node::create();
        anchor->setPosition(kFuseSlotPositions[i]);
        anchor->setScale(0.9f);
        anchor->setVisible(false);
        anchor->setCascadeOpacityEnabled(true);
        machineLayer->addChild(anchor, 4);
        fuseSlotNodes[i] = anchor;
        fuseSlotTouch[i] = createTouchArea(cocos2d::Size(96, 96), kFuseSlotPositions[i], i);
        fuseSlotTouch[i]->setVisible(false);
    }
    resultNode = cocos2d::Node::create();
    resultNode->setPosition(0, -20);
    machineLayer->addChild(resultNode, 4);
    if (cocos2d::Sprite* frame = createSprite(imagePath("img10002"))) {
        ui::stretch(frame, 120, 120);
        resultNode->addChild(frame, 2);
    }
    leftArrow = createSprite(imagePath("img10006"));
    if (leftArrow) {
        ui::stretch(leftArrow, 145.37634f, 88);
        leftArrow->setPosition(-131.29033f, 2);
        machineLayer->addChild(leftArrow, 3);
    }
    rightArrow = createSprite(imagePath("img10006"));
    if (rightArrow) {
        ui::stretch(rightArrow, 145.37634f, 88);
        // Mirrors the same arrow image for the right side. The flip negates the scale stretch has
        // just set, so it must come after that call.
        rightArrow->setScaleX(-rightArrow->getScaleX());
        rightArrow->setPosition(131.29033f, 2);
        machineLayer->addChild(rightArrow, 3);
    }

    if (cocos2d::Sprite* bar = createSprite(imagePath("img5707"))) {
        ui::stretch(bar, 180, 42);
        bar->setPosition(-210, -162);
        panel->addChild(bar, 4);
    }
    if (cocos2d::Sprite* coin = createSprite(imagePath("img9408"))) {
        ui::stretch(coin, 36, 36);
        coin->setPosition(-280, -162);
        panel->addChild(coin, 5);
    }
    costLabel = ui::createGameLabel("--", 20);
    costLabel->setTextColor(cocos2d::Color4B::WHITE);
    // Anchored at its left edge, so a longer price grows to the right, away from the coin.
    costLabel->setAnchorPoint(Vec2(0, 0.5f));
    costLabel->setPosition(-255, -162);
    panel->addChild(costLabel, 5);

    if (auto* autoSelect =
            createImageButton(imagePath("img10008"), 133, Vec2(-210, -215), [this] { handleAutoSelect(); }, panel))
        autoSelect->setName(kAutoSelectName);
    actionButton = createImageButton(imagePath("img10009"), 133, Vec2(0, -215), [this] { handleHatchOrFuse(); }, panel);
    if (actionButton)
        actionButton->setName(kActionName);
    batchButton = createImageButton(imagePath("img10011"), 133, Vec2(210, -215), [this] { handleHatchTen(); }, panel);
    hintLabel = ui::createGameLabel(localization::localVi[vi::kDuckHatchHint], 17);
    hintLabel->setTextColor(cocos2d::Color4B(255, 235, 140, 255));
    hintLabel->setPosition(0, -260);
    panel->addChild(hintLabel, 5);
    refreshMaterialSlots();
}

void DuckIncubatorDialog::buildTabs()
{
    tabButtons.clear();
    tabLabels.clear();
    for (int i = 0; i < 2; ++i) {
        // The loop index doubles as the Tab value, so the order of the enum decides the order from
        // top to bottom and which captions are used.
        const Tab target = static_cast<Tab>(i);
        cocos2d::Texture2D* texture = loadTexture(imagePath(target == tab ? "img7314" : "img7315"));
        cocos2d::MenuItemSprite* item = texture ? makeImageMenuItem(texture) : nullptr;
        if (!item)
            continue;
        if (auto* pressed = item->getSelectedImage())
            pressed->setColor(cocos2d::Color3B(220, 240, 255));
        ui::fitWidth(item, 126);
        item->setPosition(-442, 195 - 96 * i);
        item->setCallback([this, target](cocos2d::Ref*) {
            audio::AudioService::instance().playUiClick();
            selectTab(target);
        });
        const char* caption = i == 0 ? (target == tab ? "img10012" : "img10013") : (target == tab ? "img10014" : "img10015");
        if (cocos2d::Sprite* label = createSprite(imagePath(caption))) {
            ui::fitWidth(label, 93.76f);
            const cocos2d::Size size = item->getContentSize();
            // A sprite's children are placed from its lower left corner, so the caption's position
            // is a fraction of the image size and not an offset from the centre.
            label->setPosition(0.52f * size.width, 0.5f * size.height);
            item->getNormalImage()->addChild(label, 1);
            tabLabels.push_back(label);
        }
        auto* menu = cocos2d::Menu::createWithItem(item);
        menu->setPosition(Vec2::ZERO);
        panel->addChild(menu, 4);
        tabButtons.push_back(item);
    }
}

void DuckIncubatorDialog::selectTab(Tab t)
{
    // The slots have to stay as they are while a request, an animation or an open confirmation
    // depends on them, so a tab tap is ignored until then.
    if (animating || requestInFlight || confirmLayer)
        return;
    closePetSelector();
    // Choosing the current tab again keeps the filled slots; a real change empties them, since
    // pets and cards don't carry over between tabs.
    if (t != tab)
        clearMaterialIds();
    // Set before the refreshes below, because they read the member to decide what to show.
    tab = t;
    for (size_t i = 0; i < tabButtons.size(); ++i) {
        const bool current = static_cast<int>(i) == static_cast<int>(tab);
        setMenuTexture(tabButtons[i], loadTexture(imagePath(current ? "img7314" : "img7315")));
        ui::fitWidth(tabButtons[i], 126);
        if (i < tabLabels.size()) {
            const char* caption = i == 0 ? (current ? "img10012" : "img10013") : (current ? "img10014" : "img10015");
            if (cocos2d::Texture2D* texture = loadTexture(imagePath(caption))) {
                tabLabels[i]->setTexture(texture);
                tabLabels[i]->setTextureRect(cocos2d::Rect(Vec2::ZERO, texture->getContentSize()));
                ui::fitWidth(tabLabels[i], 93.76f);
            }
        }
    }
    refreshMachineVisuals();
    refreshMaterialSlots();
}

void DuckIncubatorDialog::handleBallMachine()
{
    if (requestInFlight || animating)
        return;
    if (openBallMachineCallback)
        openBallMachineCallback();
    else
        dismiss();
}

// Applies the current tab to the machine: background, slots, arrows, action button and hint. It
// changes no selection and can be called repeatedly.
void DuckIncubatorDialog::refreshMachineVisuals()
{
    const bool hatch = tab == Tab::Hatch;
    if (machineSprite) {
        if (cocos2d::Texture2D* texture = loadTexture(imagePath(hatch ? "img10004" : "img10007"))) {
            machineSprite->setTexture(texture);
            machineSprite->setTextureRect(cocos2d::Rect(Vec2::ZERO, texture->getContentSize()));
        }
        // Stretched again after the texture swap, because the two machine images need not have the
        // same size and the scale depends on it.
        ui::stretch(machineSprite, 577, 460);
        machineSprite->setPosition(0, hatch ? 22 : -2);
    }
    for (cocos2d::Node* node : {static_cast<cocos2d::Node*>(hatchAnchorA), static_cast<cocos2d::Node*>(hatchAnchorB),
                                static_cast<cocos2d::Node*>(hatchSlotTouch[0]),
                                static_cast<cocos2d::Node*>(hatchSlotTouch[1]), static_cast<cocos2d::Node*>(leftArrow),
                                static_cast<cocos2d::Node*>(rightArrow)}) {
        // The machine's arrows are null when their image failed to load, hence the check.
        if (node)
            node->setVisible(hatch);
    }
    for (int i = 0; i < 6; ++i) {
        fuseSlotNodes[i]->setVisible(!hatch);
        fuseSlotTouch[i]->setVisible(!hatch);
        fuseSlotTouch[i]->setTouchEnabled(!hatch);
    }
    hatchSlotTouch[0]->setTouchEnabled(hatch);
    hatchSlotTouch[1]->setTouchEnabled(hatch);
    // The result frame sits below the centre between the two pets when hatching, and higher up
    // between the card columns when fusing.
    resultNode->setPosition(0, hatch ? -20 : 60);
    if (actionButton) {
        setMenuTexture(actionButton, loadTexture(imagePath(hatch ? "img10009" : "img10010")));
        ui::fitWidth(actionButton, 133);
    }
    hintLabel->setString(localization::localVi[hatch ? vi::kDuckHatchHint : vi::kDuckFuseHint]);
}

void DuckIncubatorDialog::refreshCurrency()
{
    refreshBatchButton();
    const int64_t cost = currentCoinCost();
    // A negative cost stands for a price that isn't known and shows as dashes, while a price of
    // zero is shown as 0.
    costLabel->setString(cost < 0 ? std::string("--") : formatNumber(cost));
}

void DuckIncubatorDialog::refreshBatchButton()
{
    if (!batchButton)
        return;
    // The button stays enabled and opaque whatever the rules or slots hold, so a tap reaches
    // handleHatchTen even while the rules are still loading.
    batchButton->setEnabled(true);
    batchButton->setOpacity(255);
}

// Fetches the ranks and prices. While the request is out rulesLoaded is false, so makeBatchPlan
// returns an empty plan and doesn't work with old prices; a failure leaves it false until the next
// load.
void DuckIncubatorDialog::loadBatchRules()
{
    if (rulesLoading)
        return;
    rulesLoading = true;
    rulesLoaded = false;
    refreshBatchButton();
    // The reply captures a bare this, so the dialog holds itself until the release at the end of
    // the callback. A new early return in the callback would have to release too.
    retain();
    network::GameApiClient::instance().getDuckIncubatorState(
        profile.accountId, [this](bool ok, const network::DuckIncubatorState& s, const network::ApiError& error) {
            rulesLoading = false;
            if (ok) {
                state = s;
                rulesLoaded = true;
            }
            // The reply may come after the dialog has left the scene, when the flags are still
            // updated but the nodes are left alone. The error toast also needs the dialog visible,
            // since a closed one is merely hidden.
            if (isRunning()) {
                refreshBatchButton();
                refreshCurrency();
                if (!ok && isVisible())
                    toastAbove(batchButton, error.displayMessage(), false);
            }
            release();
        });
}

// Replaces the profile with the server's. On failure profileSynced keeps its value, so if it was
// false, present asks again at the next opening. It holds the dialog alive for the reply as
// loadBatchRules does.
void DuckIncubatorDialog::refreshBatchProfile()
{
    retain();
    network::GameApiClient::instance().refreshCharacterProfile(
        profile.accountId, [this](bool ok, const network::CharacterProfile& p, const network::ApiError&) {
            if (ok) {
                profileSynced = true;
                // Stored before the listener is told, so the listener receives the dialog's own
                // copy with the slots already checked against it.
                setProfile(p);
                if (profileUpdateCallback)
                    profileUpdateCallback(profile);
            }
            release();
        });
}

// Covers the screen during a request. The gate ties the reply to the animation's first full pass,
// so a quick answer doesn't cut the animation short; after that pass the animation loops until the
// reply arrives.
void DuckIncubatorDialog::showServerWaiting()
{
    clearServerWaiting();
    auto gate = std::make_shared<animation::AnimationResponseGate>();
    responseGate = gate;
    waitingLayer = createDimLayer(cocos2d::Color3B(3, 7, 18), 118);
    waitingLayer->setName(kWaitingName);
    addChild(waitingLayer, kWaitingZ);
    animation::BinAnimationPlayer* player =
        createDuckAnimation("/assets/ani/5801.bin", cocos2d::Size(190, 190), "DuckIncubatorDialog");
    if (!player) {
        // With no animation to wait for, its half of the gate is marked done at once; otherwise
        // the reply would wait for an ending that never comes.
        gate->markAnimationFinished();
        return;
    }
    // The panel's position is in its parent's space, so it goes through world space into the
    // waiting layer's to centre the animation on the panel rather than the screen.
    const Vec2 centre = panel ? waitingLayer->convertToNodeSpace(panel->getParent()->convertToWorldSpace(panel->getPosition()))
                              : Vec2(waitingLayer->getContentSize() / 2);
    player->setPosition(centre);
    player->setLoop(false);
    std::weak_ptr<animation::AnimationResponseGate> weakGate = gate;
    player->setCompletionCallback([this, player, weakGate] {
        auto current = weakGate.lock();
        // Ignores a player whose overlay has since been closed or replaced, because its gate is
        // then gone or no longer the current one.
        if (!current || current != responseGate || !waitingLayer)
            return;
        player->setCompletionCallback(nullptr);
        player->setLoop(true);
        player->setCurrentFrameIndex(0);
        player->setPaused(false);
        // Comes last because it may run the held reply, which can remove the waiting layer and
        // this player with it. The local shared pointer keeps the gate alive through the call.
        current->markAnimationFinished();
    });
    waitingLayer->addChild(player, 1);
}

void DuckIncubatorDialog::clearServerWaiting()
{
    if (waitingLayer)
        waitingLayer->removeFromParent();
    waitingLayer = nullptr;
    responseGate.reset();
}

// The base cleanup stops this node's actions and scheduled steps before the gate is marked done.
// The local copy of the gate keeps it alive while the reply is handled.
void DuckIncubatorDialog::cleanup()
{
    cocos2d::Node::cleanup();
    // The handling may reset the member gate.
    if (std::shared_ptr<animation::AnimationResponseGate> gate = responseGate)
        gate->markAnimationFinished();
}

// Shows the kept dialog again, asking for fresh rules at each opening but for the profile only
// when it isn't known to be in step with the server.
void DuckIncubatorDialog::present(std::function<void()> closed)
{
    onClosed = std::move(closed);
    const Tab remembered = tab;
    tab = Tab::Hatch;
    setVisible(true);
    loadBatchRules();
    if (!profileSynced)
        refreshBatchProfile();
    touchLayer->setTouchEnabled(true);
    if (remembered == Tab::Fuse) {
        // Back to the hatch tab with empty slots, as a first opening shows it.
        tab = Tab::Fuse;
        // The tab was put back to Fuse because selectTab clears the slots and changes the visuals
        // for a real change of tab.
        selectTab(Tab::Hatch);
    } else {
        refreshMaterialSlots();
    }
    // Stops a closing animation still under way, whose last step would otherwise hide the dialog
    // just reopened.
    panel->stopAllActions();
    panel->setScale(0.88f * baseScale);
    panel->runAction(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.2f, baseScale)));
}

// Refused while a request is out, since its reply still works on this screen. Otherwise it drops
// overlays, preview and selection at once, then shrinks the panel and hides the dialog when that
// ends.
void DuckIncubatorDialog::dismiss()
{
    if (requestInFlight)
        return;
    stopAllActions();
    closeOperationConfirmation();
    clearServerWaiting();
    clearHatchPreview();
    closePetSelector();
    clearMaterialIds();
    // Switched off before the animation rather than after it, so the fading screen no longer takes
    // touches through this layer.
    touchLayer->setTouchEnabled(false);
    auto finish = [this] {
        setVisible(false);
        // Runs from a copy, since the callback may call present again and replace onClosed while
        // it is still executing.
        std::function<void()> closed = onClosed;
        if (closed)
            closed();
    };
    if (!panel) {
        finish();
        return;
    }
    // A second dismiss during the 0.15 seconds restarts the shrink and drops the first sequence,
    // so the closed callback isn't run twice for one closing.
    panel->stopAllActions();
    panel->runAction(cocos2d::Sequence::create(cocos2d::EaseBackIn::create(cocos2d::ScaleTo::create(0.15f, 0.82f * baseScale)),
                                               cocos2d::CallFunc::create(finish), nullptr));
}

// The new data is stored in any case, but slots are left untouched during a request or animation,
// which still rely on them. Otherwise selections the new profile no longer supports are emptied.
void DuckIncubatorDialog::setProfile(const network::CharacterProfile& p)
{
    profile = p;
    if (requestInFlight || animating)
        return;
    for (int64_t& id : selectedPetIds) {
        const network::CharacterPet* pet = id ? findPet(profile, id) : nullptr;
        if (id && (!pet || isFormationPet(profile, *pet)))
            id = 0;
    }
    if (selectedPetIds[0] && selectedPetIds[1] == selectedPetIds[0])
        selectedPetIds[1] = 0;
    // Counts per card template how many earlier slots have been kept, so the slots together never
    // hold more than the player owns. With three slots of one card and a quantity of 2, the counts
    // before them are 0, 1 and 2, and the third slot is cleared.
    std::vector<std::pair<int32_t, int64_t>> kept;
    for (int32_t& card : selectedCardIds) {
        if (!card)
            continue;
        auto it = std::find_if(kept.begin(), kept.end(), [card](const auto& entry) { return entry.first == card; });
        const int64_t already = it == kept.end() ? 0 : it->second;
        if (!isDuckCardTemplateId(card) || already >= inventoryQuantity(profile, card)) {
            card = 0;
            continue;
        }
        if (it == kept.end())
            kept.emplace_back(card, 1);
        else
            ++it->second;
    }
    refreshCurrency();
    refreshMaterialSlots();
    // An open selector lists candidates from the old profile, so it is drawn again.
    if (selectorLayer)
        renderPetSelector();
}

int32_t DuckIncubatorDialog::rewardIconForItemTemplate(int32_t templateId) const
{
    return defaultDuckRewardIconIdForItemTemplate(templateId);
}

// Turns the server's ranks and the player's holdings into the planner's input for the current tab.
// It spends and sends nothing. Until both rules and profile are up to date it returns an empty
// plan.
DuckBatchPlan DuckIncubatorDialog::makeBatchPlan() const
{
    if (!rulesLoaded || !profileSynced)
        return DuckBatchPlan();
    const bool hatch = tab == Tab::Hatch;
    std::vector<BatchRule> rules;
    for (const auto& rule : state.ranks) {
        BatchRule r;
        r.rank = rule.rank;
        r.cardTemplateId = rule.cardTemplateId;
        r.rankId = rule.rankId;
        r.coinCost = hatch ? rule.hatchCoinCost : rule.fuseCoinCost;
        if (!hatch) {
            // A rank can be fused when its result card belongs to some rank in the list. A result
            // template of 702, for example, is looked up among the ranks' card templates, and the
            // match's rankId becomes nextRankId; without a match the rank stays disabled.
            r.enabled = false;
            if (rule.fuseResultCardTemplateId > 0) {
                auto next = std::find_if(state.ranks.begin(), state.ranks.end(), [&](const auto& other) {
                    return other.cardTemplateId == rule.fuseResultCardTemplateId;
                });
                if (next != state.ranks.end()) {
                    r.enabled = true;
                    r.nextRankId = next->rankId;
                }
            }
        }
        rules.push_back(r);
    }
    std::vector<BatchPet> pets;
    std::vector<BatchCards> cards;
    if (hatch) {
        for (const auto& pet : profile.pets) {
            // Pets in the formation or wearing an item are kept out, so the planner can't choose
            // them as material.
            if (!isFormationPet(profile, pet) && !hasEquippedItem(pet))
                pets.push_back({pet.id, pet.rank, pet.info.level, pet.info.starLevel, pet.info.ascensionLevel});
        }
    } else {
        for (const auto& rule : state.ranks)
            cards.push_back({rule.cardTemplateId, inventoryQuantity(profile, rule.cardTemplateId)});
    }
    return planDuckBatch(hatch, rules, pets, cards, state.fuseMaterialQuantity);
}

// Converts the direction to degrees (57.29578 is 180 / pi) and negates it, because node rotation
// runs clockwise while atan2 runs counter-clockwise. The -90 makes zero a downward arrow: down
// gives -90 + 90 = 0, right gives -90 and up gives -180. Equal points count as right.
float hatchArrowRotation(const Vec2& from, const Vec2& to)
{
    return -90.f - std::atan2(to.y - from.y, to.x - from.x) * 57.29578f;
}

} // namespace qarn::duck_incubator
