// The ball machine's frame, its three machines, the state request, the free-draw countdown and
// showing and hiding.
#include "features/ball-machine/BallMachineDialog.h"
#include "features/ball-machine/RewardAssets.h"

#include <algorithm>
#include <cstdio>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "animation/BinAnimationPlayer.h"
#include "assets/RemoteAssetManager.h"
#include "base/CCConsole.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "network/GameApiClient.h"
#include "renderer/CCTexture2D.h"
#include "ui/DialogStyle.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/KernalNumber.h"
#include "ui/NodeFit.h"
#include "ui/UILayout.h"
#include "ui/ViewportLayout.h"

namespace qarn::ballmachine {
namespace {

using cocos2d::Vec2;
namespace vi = localization::vi;

// Builds the dialog once, hidden work first: textures are cached, then the backdrop, the scaled
// root and three machine views are laid out, and their node pointers are kept so later refreshes
// can change texts and images in place. Ticket counts come from the profile, while the countdown,
// the premium caption and the guarantee lines come from the machine state and stay at their
// starting values until a reply has arrived. Presenting resets the flags, starts the one-second
// timer, shows the values already held and asks for fresh state. Dismissing stops the timer and
// shrinks the root, and only the end of that animation hides the node and calls the close
// callback.
constexpr float kDesignWidth = 1180.f;
constexpr float kDesignHeight = 760.f;
// Inventory template ids of the tickets. refreshValues ties the first to machine 0 and the second
// to machine 2; the premium machine has no ticket count, its row holds prices.
constexpr int32_t kBasicTicket = 1001;
constexpr int32_t kLegendTicket = 2099;
const char* const kDigitStrip = "/assets/kernal/digit21.bin";
// The images loaded ahead of the layout. An image left out of this list still works, since
// loadTexture fetches it on first use, but that load then falls in the middle of building or
// refreshing.
const char* const kWarmImages[] = {"img1356", "img6901", "img6902", "img6903", "img6904", "img6905", "img6906",
                                   "img6911", "img6912", "img6913", "img6914", "img6915", "img6918", "img6919",
                                   "img6921", "img6922", "img9407", "img9411", "img9912"};

const char* text(std::size_t index) { return localization::localVi[index]; }
// Turns a position measured from the top left of the 1180 by 760 design area, y down, into the
// root's space, centred with y up. The middle (590, 380) becomes (0, 0), and the close button's
// (1130, 48) becomes (540, 332).
Vec2 design(float x, float y) { return Vec2(x - kDesignWidth / 2, kDesignHeight / 2 - y); }

// Both states share one texture and differ only by the tint on the pressed one. The item comes
// back without size, position or callback, which the caller sets; null when a sprite could not be
// made.
cocos2d::MenuItemSprite* makeImageMenuItem(cocos2d::Texture2D* texture)
{
    auto* normal = cocos2d::Sprite::createWithTexture(texture);
    auto* selected = cocos2d::Sprite::createWithTexture(texture);
    if (!normal || !selected)
        return nullptr;
    selected->setColor(cocos2d::Color3B(220, 240, 255));
    auto* item = cocos2d::MenuItemSprite::create(normal, selected);
    if (item)
        ui::attachActionButtonHover(item, normal);
    return item;
}


// The width as drawn in the parent's space. getContentSize ignores the node's own scale, and the
// row icons are resized by scaling, so the raw width would give wrong gaps.
float scaledWidth(const cocos2d::Node* node) { return node->getContentSize().width * node->getScaleX(); }

cocos2d::Label* systemLabel(const std::string& value, float size)
{
    return cocos2d::Label::createWithSystemFont(value, "sans-serif", size);
}

cocos2d::Label* rowLabel(const std::string& value)
{
    cocos2d::Label* label = systemLabel(value, 29);
    if (label) {
        label->setTextColor(cocos2d::Color4B(24, 17, 11, 255));
        // Anchored at the left middle, so the x given to a row label is its left edge and a longer
        // text grows to the right only.
        label->setAnchorPoint(Vec2(0, 0.5f));
    }
    return label;
}

// Four game-font texts laid out left to right, white and gold in turn, centred on the node's origin.
cocos2d::Node* createGuaranteeTextNode(const std::vector<std::string>& texts, float size)
{
    auto* node = cocos2d::Node::create();
    std::vector<cocos2d::Label*> labels;
    float width = 0, height = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        cocos2d::Label* label = ui::createGameLabel(texts[i], size);
        if (!label)
            continue;
        label->enableBold();
        label->setAnchorPoint(Vec2(0, 0.5f));
        // The colour follows the index in the input, not in the list of created labels, so a label
        // that fails to build does not shift the colours of those after it.
        label->setTextColor(i % 2 == 0 ? cocos2d::Color4B::WHITE : cocos2d::Color4B(255, 222, 55, 255));
        width += label->getContentSize().width;
        height = std::max(height, label->getContentSize().height);
        labels.push_back(label);
    }
    // The first pass had to sum all widths before any label could be placed. With widths of 100,
    // 60 and 40 the labels start at -100, 0 and 60, and the line ends at 100.
    float x = -width / 2;
    for (cocos2d::Label* label : labels) {
        label->setPosition(x, 0);
        x += label->getContentSize().width;
        node->addChild(label);
    }
    node->setContentSize(cocos2d::Size(width, height));
    return node;
}

} // namespace

std::string formatFreeTimer(int64_t seconds)
{
    // Zero and negative both mean the free draw is available, so no clock is shown. Otherwise the
    // hours are not wrapped into days: 3725 gives 01:02:05 and 90000 gives 25:00:00 before the
    // word.
    if (seconds <= 0)
        return text(vi::kBallMachineFree);
    return localization::formatText("%02lld:%02lld:%02lld %s", seconds / 3600, (seconds % 3600) / 60, seconds % 60,
                                    text(vi::kBallMachineFree));
}

int64_t getInventoryItemCount(const network::CharacterProfile& profile, int32_t templateId)
{
    // Summed in 64 bits across all bags, because one template can lie in several stacks. Stacks of
    // 3, -2 and 5 count as 8, the negative one adding nothing rather than lowering the others.
    int64_t total = 0;
    for (const network::CharacterInventoryBag& bag : profile.inventories)
        for (const network::CharacterInventoryItem& item : bag.items)
            if (item.templateId == templateId)
                total += std::max<int64_t>(0, item.quantity);
    return total;
}

namespace {

// In 64 bits: a hostile count near the int limits would overflow the subtraction. The result lies
// between 1 and the pity count, so it fits back.
int32_t guaranteeCount(int32_t pity, int32_t spinsSince)
{
    // The remaining draws, clamped at both ends. For a pity count of 10, 3 draws since the last
    // hit leave 7, 12 draws would leave -2 and show 1, and a negative count of -4 would leave 14
    // and show 10.
    return static_cast<int32_t>(
        std::max<int64_t>(1, std::min<int64_t>(pity, static_cast<int64_t>(pity) - spinsSince)));
}

} // namespace

int32_t premiumGuaranteeCount(const network::BallMachineState& s)
{
    // While the first bonus is unconsumed the next premium draw is shown as the guaranteed one,
    // whatever the pity counters say.
    if (!s.premiumFirstBonusConsumed)
        return 1;
    return guaranteeCount(s.premiumPityCount, s.premiumSpinsSinceLastS);
}

int32_t legendGuaranteeCount(const network::BallMachineState& s)
{
    return guaranteeCount(s.legendPityCount, s.legendSpinsSinceLastSss);
}

// The dialog is returned autoreleased, so the caller must add it to a parent or retain it. It has
// not requested any state or started its timer yet; present does both.
BallMachineDialog* BallMachineDialog::create(const network::CharacterProfile& profile, Closed onClosed,
                                             ProfileUpdated onProfileUpdated)
{
    auto* dialog = new (std::nothrow) BallMachineDialog();
    if (dialog && dialog->initWithProfile(profile, std::move(onClosed), std::move(onProfileUpdated))) {
        dialog->autorelease();
        return dialog;
    }
    delete dialog;
    return nullptr;
}

BallMachineDialog::~BallMachineDialog()
{
    // Gives back the one reference loadTexture took for each cached texture. Sprites hold
    // references of their own, so those still attached as children keep their textures until they
    // are destroyed.
    for (auto& [path, texture] : textureCache)
        texture->release();
    textureCache.clear();
}

bool BallMachineDialog::initWithProfile(const network::CharacterProfile& p, Closed closed, ProfileUpdated updated)
{
    if (!Node::init())
        return false;
    profile = p;
    onClosed = std::move(closed);
    onProfileUpdated = std::move(updated);
    // Warming comes before building so that the sprites made by buildDialog find their textures in
    // the cache. A missing image does not fail the creation; the part that needs it is left out
    // and its pointer stays null.
    warmTextures();
    buildDialog();
    return true;
}

// The single way textures enter the dialog, with the cache owning one reference per path. The
// pointer returned is borrowed and stays valid as long as the dialog lives.
cocos2d::Texture2D* BallMachineDialog::loadTexture(const std::string& path)
{
    auto cached = textureCache.find(path);
    if (cached != textureCache.end())
        return cached->second;
    std::string error;
    cocos2d::Texture2D* texture = loadShippedOrDownloadedTexture(path, &error);
    // A failure is logged but not cached, so a later call for the same path tries again.
    if (!texture) {
        cocos2d::log("Ball machine asset unavailable (%s): %s", path.c_str(), error.c_str());
        return nullptr;
    }
    texture->retain();
    textureCache[path] = texture;
    return texture;
}

cocos2d::Sprite* BallMachineDialog::createSprite(const std::string& path)
{
    cocos2d::Texture2D* texture = loadTexture(path);
    return texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
}

void BallMachineDialog::warmTextures()
{
    for (const char* name : kWarmImages)
        loadTexture(imagePath(name));
    loadTexture(kDigitStrip);
    loadTexture("/assets/kernal/digit0.bin");
    std::string error;
    if (assets::RemoteAssetManager::instance().materializeByLogicalPath(kSpinAnimationPath, &spinAnimationAsset,
                                                                        &error)) {
        // Says that the animation file is in place. The preload below only prepares it ahead of
        // time, and its result does not change the flag.
        spinAnimationReady = true;
        animation::BinAnimationPlayer::preload(spinAnimationAsset, &error);
    }
}

cocos2d::MenuItemSprite* BallMachineDialog::createImageButton(const std::string& path, float width,
                                                              const Vec2& position, std::function<void()> action,
                                                              cocos2d::Node* parent)
{
    cocos2d::Texture2D* texture = loadTexture(path);
    cocos2d::MenuItemSprite* item = texture ? makeImageMenuItem(texture) : nullptr;
    if (!item)
        return nullptr;
    ui::fitWidth(item, width);
    item->setPosition(position);
    // The click sound belongs to buttons made here; the draw buttons set their own callback and do
    // not play it from this file.
    item->setCallback([action](cocos2d::Ref*) {
        audio::AudioService::instance().playUiClick();
        if (action)
            action();
    });
    auto* menu = cocos2d::Menu::createWithItem(item);
    // A cocos2d Menu starts at the centre of the window. Moved to the origin, it lets the item's
    // position be read directly in the parent's coordinates.
    menu->setPosition(Vec2::ZERO);
    (parent ? parent : root)->addChild(menu, 10);
    return item;
}

void BallMachineDialog::buildDialog()
{
    const ui::ViewportLayout viewport = ui::currentViewport();
    backdrop = cocos2d::ui::Layout::create();
    backdrop->setBackGroundColorType(cocos2d::ui::Layout::BackGroundColorType::SOLID);
    backdrop->setBackGroundColor(cocos2d::Color3B(8, 14, 25));
    backdrop->setBackGroundColorOpacity(165);
    backdrop->setContentSize(viewport.visible.size);
    backdrop->setPosition(viewport.visible.origin);
    // The backdrop covers the visible area and swallows touches, so taps beside the machines do
    // not reach what lies beneath. It takes no action itself, so a tap there does not close the
    // dialog.
    backdrop->setTouchEnabled(true);
    backdrop->setSwallowTouches(true);
    addChild(backdrop, 0);

    // The tighter direction decides, with a 2 percent margin, so the whole design area fits the
    // safe area. For a safe area of 1280 by 720 the ratios are about 1.06 and 0.93, and 0.93 is
    // used. The opening and closing animations scale relative to this value, never to 1.
    baseScale = std::min(viewport.safe.size.width * 0.98f / kDesignWidth,
                         viewport.safe.size.height * 0.98f / kDesignHeight);
    root = cocos2d::Node::create();
    root->setName(kRootName);
    root->setPosition(viewport.safeCenter);
    root->setScale(baseScale);
    addChild(root, 2);

    buildHeader();
    buildMachines();
    createImageButton(imagePath("img1356"), 68, design(1130, 48), [this] { dismiss(); }, root);
    // No state has been loaded at this point, so this fills in the ticket counts alone; the
    // premium row and guarantee lines keep what the builders gave them.
    refreshValues();
}

void BallMachineDialog::buildHeader()
{
    if (cocos2d::Sprite* plate = createSprite(imagePath("img6905"))) {
        ui::stretch(plate, 520, 64);
        plate->setPosition(design(590, 60));
        root->addChild(plate, 1);
    }
    if (cocos2d::Label* label = systemLabel(text(vi::kBallMachineRankOrder), 26)) {
        label->setTextColor(cocos2d::Color4B::WHITE);
        label->enableBold();
        label->enableOutline(cocos2d::Color4B(40, 47, 62, 230), 1);
        label->enableShadow(cocos2d::Color4B(0, 0, 0, 180), cocos2d::Size(0, -2), 3);
        label->setPosition(design(590, 60));
        root->addChild(label, 2);
    }
}

void BallMachineDialog::buildMachines()
{
    machines.clear();
    // The builders below assign by index, so the three slots must exist first. Index 0 is basic, 1
    // premium and 2 legend, an order the refresh methods and the name and image tables rely on.
    machines.resize(3);
    buildBasicMachine(design(230, 430));
    buildPremiumMachine(design(590, 430));
    buildLegendMachine(design(950, 430));
}

// Builds the parts common to the machines and returns the view by value. The view only points at
// nodes, which the scene graph owns, so copying it is cheap and the copy stored in machines refers
// to the same nodes.
BallMachineDialog::MachineView BallMachineDialog::buildMachine(size_t index, const Vec2& position)
{
    static const char* const ids[] = {"basic", "premium", "legend"};
    static const char* const titles[] = {"img6913", "img6912", "img6921"};
    static const char* const frames[] = {"img6902", "img6901", "img6919"};
    MachineView view;
    view.machineId = ids[index];
    view.root = cocos2d::Node::create();
    view.root->setName(std::string("ball-machine-") + ids[index]);
    view.root->setPosition(position);
    view.root->setScale(0.92f);
    root->addChild(view.root, 1);
    // Passes a null sprite straight through, so a missing image leaves a null field instead of
    // stopping the build.
    auto place = [&view](cocos2d::Sprite* sprite, float width, const Vec2& at, int z) {
        if (!sprite)
            return sprite;
        ui::fitWidth(sprite, width);
        sprite->setPosition(at);
        view.root->addChild(sprite, z);
        return sprite;
    };
    view.title = place(createSprite(imagePath(titles[index])), 300, Vec2(0, 290), 2);
    // The body lies at a lower z than the frame, so the frame is drawn over it; the banner, its
    // text and the draw buttons follow above.
    view.body = place(createSprite(imagePath("img6911")), 290, Vec2(0, 50), 1);
    view.frame = place(createSprite(imagePath(frames[index])), 360, Vec2(0, 0), 2);
    // The basic machine has no guarantee, so it gets no banner, and setGuaranteeLine does nothing
    // for a view without one. For the others the banner must exist before the line is set. The 10
    // is only what the line shows until the first state reply replaces it.
    if (index > 0) {
        view.guaranteeBanner = createSprite(imagePath("img6903"));
        if (view.guaranteeBanner) {
            ui::stretch(view.guaranteeBanner, 320, 50);
            view.guaranteeBanner->setPosition(0, -32);
            view.root->addChild(view.guaranteeBanner, 3);
        }
        setGuaranteeLine(view, 10, text(index == 1 ? vi::kBallMachinePremiumRank : vi::kBallMachineLegendRank));
    }
    view.ownedRow = cocos2d::Node::create();
    view.ownedRow->setPosition(0, -135);
    view.root->addChild(view.ownedRow, 3);
    return view;
}

void BallMachineDialog::buildTicketRow(MachineView& view, const std::string& ticketImage)
{
    view.ownedLabel = rowLabel(text(vi::kBallMachineOwned));
    view.currencyIcon = createSprite(imagePath(ticketImage));
    view.trailingIcon = createSprite(imagePath("img9411"));
    cocos2d::Label* count = rowLabel("0");
    if (view.currencyIcon)
        ui::stretch(view.currencyIcon, 50, 50);
    if (view.trailingIcon)
        ui::stretch(view.trailingIcon, 42, 42);
    for (cocos2d::Node* node : std::vector<cocos2d::Node*>{view.ownedLabel, view.currencyIcon, count, view.trailingIcon})
        if (node)
            view.ownedRow->addChild(node);
    // Only labels that exist are stored, so code that finds the list non-empty can use its front
    // without a null check.
    if (count)
        view.countLabels.push_back(count);
    layoutOwnedCurrencyRow(view);
}

void BallMachineDialog::buildDrawButtons(MachineView& view, bool withTen)
{
    // Copied into the callbacks below, because the view passed in is a local of the builder and is
    // gone by the time a button is pressed.
    const std::string machineId = view.machineId;
    auto* menu = cocos2d::Menu::create();
    menu->setPosition(Vec2::ZERO);
    view.root->addChild(menu, 10);
    auto button = [&](const Vec2& at, int32_t count) -> cocos2d::MenuItemSprite* {
        cocos2d::Texture2D* texture = loadTexture(imagePath("img6904"));
        cocos2d::MenuItemSprite* item = texture ? makeImageMenuItem(texture) : nullptr;
        if (!item)
            return nullptr;
        ui::fitWidth(item, 116);
        item->setPosition(at);
        item->setCallback([this, machineId, count](cocos2d::Ref*) { performSpin(machineId, count); });
        menu->addChild(item);
        // Collected so that the draw buttons of a machine can be reached together later; a button
        // whose texture failed is absent from the list, not stored as null.
        view.spinButtons.push_back(item);
        return item;
    };
    // The caption is a child of the button's normal image, so its position and width are in that
    // image's own unscaled coordinates and it shrinks along with the button.
    auto caption = [&](cocos2d::MenuItemSprite* item, const char* image, float fraction, const Vec2& at) {
        cocos2d::Node* normal = item ? item->getNormalImage() : nullptr;
        cocos2d::Sprite* sprite = normal ? createSprite(imagePath(image)) : nullptr;
        if (!sprite)
            return sprite;
        ui::fitWidth(sprite, normal->getContentSize().width * fraction);
        sprite->setPosition(at);
        normal->addChild(sprite, 1);
        return sprite;
    };
    auto centre = [](cocos2d::MenuItemSprite* item) {
        // The zero for a missing button is never used as a position, since caption returns early
        // when there is no item.
        return item ? Vec2(item->getNormalImage()->getContentSize() / 2) : Vec2::ZERO;
    };
    if (withTen) {
        cocos2d::MenuItemSprite* once = button(Vec2(-58, -262), 1);
        cocos2d::Sprite* onceCaption = caption(once, "img6914", 0.65f, centre(once));
        cocos2d::MenuItemSprite* ten = button(Vec2(58, -262), 10);
        caption(ten, "img6915", 0.65f, centre(ten));
        // Only the premium machine remembers this caption, because only its single draw can be
        // free and needs the image swapped in refreshPremiumSpinOnceAsset.
        if (view.machineId == "premium")
            view.spinOnceOverlay = onceCaption;
        return;
    }
    cocos2d::MenuItemSprite* once = button(Vec2(0, -262), 1);
    if (!once)
        return;
    const cocos2d::Size size = once->getNormalImage()->getContentSize();
    caption(once, "img6914", 0.62f, Vec2(0.5f * size.width, 0.66f * size.height));
    // A small group under the caption, reading as ticket, times sign and number. Its children are
    // placed around the group's origin: the ticket spans -47 to -15, the sign -16 to 0, and the
    // number starts at 3. The amount is a fixed text and does not follow the state.
    auto* cost = cocos2d::Node::create();
    cost->setPosition(0.5f * size.width, 0.26f * size.height);
    once->getNormalImage()->addChild(cost, 1);
    if (cocos2d::Sprite* ticket = createSprite(imagePath("img6922"))) {
        ui::stretch(ticket, 32, 32);
        ticket->setPosition(-31, 0);
        cost->addChild(ticket);
    }
    if (cocos2d::Sprite* times = createSprite(imagePath("img6918"))) {
        ui::stretch(times, 16, 16);
        times->setPosition(-8, 0);
        cost->addChild(times);
    }
    if (cocos2d::Texture2D* strip = loadTexture(kDigitStrip))
        if (auto* number = ui::KernalNumber::createWithTexture(strip, "20", 21, kDigitStrip)) {
            number->setAnchorPoint(Vec2(0, 0.5f));
            number->setPosition(3, 0);
            cost->addChild(number);
        }
}

void BallMachineDialog::buildBasicMachine(const Vec2& position)
{
    MachineView view = buildMachine(0, position);
    buildTicketRow(view, "img6906");
    buildDrawButtons(view, true);
    // Stored last, since the view is a copy: a field set on the local after this line would not
    // reach machines.
    machines[0] = view;
}

void BallMachineDialog::buildPremiumMachine(const Vec2& position)
{
    MachineView view = buildMachine(1, position);
    if (cocos2d::Label* status = systemLabel(text(vi::kBallMachineLoading), 23)) {
        status->setTextColor(cocos2d::Color4B::WHITE);
        status->enableBold();
        status->setPosition(-75, -84);
        view.root->addChild(status, 3);
        view.statusLabel = status;
    }
    const struct {
        float icon, label;
        const char* amount;
    } prices[] = {{-90, -70, "280"}, {20, 40, "2680"}};
    // The single-draw price comes first in the table and so becomes the front of countLabels,
    // which refreshPremiumRow rewrites. Swapping the entries would make it change the ten-draw
    // price instead.
    for (const auto& price : prices) {
        if (cocos2d::Sprite* diamond = createSprite(imagePath("img9407"))) {
            ui::stretch(diamond, 44, 44);
            diamond->setPosition(price.icon, 0);
            view.ownedRow->addChild(diamond);
        }
        if (cocos2d::Label* label = rowLabel(price.amount)) {
            label->setPosition(price.label, 0);
            view.ownedRow->addChild(label);
            view.countLabels.push_back(label);
        }
    }
    buildDrawButtons(view, true);
    machines[1] = view;
}

void BallMachineDialog::buildLegendMachine(const Vec2& position)
{
    MachineView view = buildMachine(2, position);
    buildTicketRow(view, "img6922");
    buildDrawButtons(view, false);
    machines[2] = view;
}

// Centres label, ticket, number and trailing icon as one group, with three gaps of 7. It must run
// again whenever the number changes its width.
void BallMachineDialog::layoutOwnedCurrencyRow(MachineView& view)
{
    if (!view.ownedLabel || !view.currencyIcon || !view.trailingIcon || view.countLabels.empty())
        return;
    cocos2d::Label* count = view.countLabels.front();
    const float label = scaledWidth(view.ownedLabel), icon = scaledWidth(view.currencyIcon);
    const float number = scaledWidth(count), trailing = scaledWidth(view.trailingIcon);
    // Widths of 60, 50, 30 and 42 plus 21 for the gaps make 203, so the row starts at -101.5. The
    // ticket is then centred at -9.5, the number starts at 22.5 and the last icon is centred at
    // 80.5, ending at 101.5. Icons are placed by their centre, hence the half widths; the two
    // labels by their left edge.
    const float x = -(label + icon + number + trailing + 21) / 2;
    view.ownedLabel->setPosition(x, 0);
    view.currencyIcon->setPosition(x + label + 7 + icon / 2, 0);
    count->setPosition(x + label + icon + 14, 0);
    view.trailingIcon->setPosition(x + label + icon + number + 21 + trailing / 2, 0);
}

void BallMachineDialog::setGuaranteeLine(MachineView& view, int32_t count, const std::string& rankText)
{
    if (!view.root || !view.guaranteeBanner)
        return;
    // The line is rebuilt rather than edited, because its parts are separate labels whose
    // positions depend on each other's widths. Without removing the old one, the texts would pile
    // up on the banner.
    if (view.guaranteeText)
        view.guaranteeText->removeFromParent();
    cocos2d::Node* line = createGuaranteeTextNode({text(vi::kBallMachineGuaranteeMore),
                                                   std::to_string(count) + text(vi::kBallMachineGuaranteeTimes),
                                                   text(vi::kBallMachineGuaranteeGives), rankText},
                                                  26);
    line->setName("ball-machine-guarantee");
    const float width = line->getContentSize().width;
    // Keeps the line inside the 320 wide banner. A line of 400 is scaled to 0.775, while a shorter
    // one keeps its full size.
    if (width > 310)
        line->setScale(310 / width);
    line->setPosition(view.guaranteeBanner->getPosition());
    view.root->addChild(line, 4);
    view.guaranteeText = line;
}

void BallMachineDialog::setProfile(const network::CharacterProfile& p)
{
    profile = p;
    // A hidden dialog only stores the profile; present refreshes the values before anything is
    // seen.
    if (isVisible())
        refreshValues();
}

void BallMachineDialog::refreshValues()
{
    const std::pair<size_t, int32_t> tickets[] = {{0, kBasicTicket}, {2, kLegendTicket}};
    for (const auto& [index, templateId] : tickets) {
        if (index >= machines.size() || machines[index].countLabels.empty())
            continue;
        machines[index].countLabels.front()->setString(std::to_string(getInventoryItemCount(profile, templateId)));
        // A count going from 9 to 10 widens the number, so the row is centred again after each
        // change.
        layoutOwnedCurrencyRow(machines[index]);
    }
    refreshBallMachineStateUi();
}

void BallMachineDialog::refreshPremiumRow()
{
    if (machines.size() < 2)
        return;
    MachineView& premium = machines[1];
    refreshPremiumSpinOnceAsset();
    if (premium.statusLabel)
        premium.statusLabel->setString(formatFreeTimer(state.premiumFreeSecondsRemaining));
    // Once the free draw is available the single-draw price reads 0, and it returns to 280 when a
    // new countdown begins. The ten-draw price is left alone.
    if (!premium.countLabels.empty())
        premium.countLabels.front()->setString(state.premiumFreeSecondsRemaining > 0 ? "280" : "0");
}

void BallMachineDialog::refreshBallMachineStateUi()
{
    // Before the first reply the state holds defaults, and showing them would look like an
    // available free draw and wrong guarantee counts.
    if (!stateLoaded || machines.size() < 3)
        return;
    refreshPremiumRow();
    setGuaranteeLine(machines[1], premiumGuaranteeCount(state), text(vi::kBallMachinePremiumRank));
    setGuaranteeLine(machines[2], legendGuaranteeCount(state), text(vi::kBallMachineLegendRank));
}

void BallMachineDialog::refreshPremiumSpinOnceAsset()
{
    cocos2d::Sprite* caption = machines.size() > 1 ? machines[1].spinOnceOverlay : nullptr;
    if (!caption)
        return;
    // The free image needs a loaded state as well as a finished countdown, since the seconds alone
    // cannot tell an unanswered request from a free draw.
    const bool free = stateLoaded && state.premiumFreeSecondsRemaining <= 0;
    cocos2d::Texture2D* texture = loadTexture(imagePath(free ? "img9912" : "img6914"));
    if (texture && caption->getTexture() != texture) {
        caption->setTexture(texture);
        // setTexture keeps the old texture rectangle, so an image of another size would be cropped
        // or stretched. Setting the rectangle also updates the content size, which the width fit
        // below depends on.
        caption->setTextureRect(cocos2d::Rect(Vec2::ZERO, texture->getContentSize()));
    }
    if (cocos2d::Node* parent = caption->getParent())
        ui::fitWidth(caption, parent->getContentSize().width * (free ? 0.78f : 0.65f));
}

std::string BallMachineDialog::premiumSpinOnceImage() const
{
    cocos2d::Sprite* caption = machines.size() > 1 ? machines[1].spinOnceOverlay : nullptr;
    if (!caption)
        return {};
    // Looks the texture up by pointer, which works because the caption's textures all come from
    // loadTexture and so are in the cache.
    for (const auto& [path, texture] : textureCache)
        if (texture == caption->getTexture())
            return path;
    return {};
}

void BallMachineDialog::update(float seconds)
{
    if (!isVisible() || !stateLoaded || state.premiumFreeSecondsRemaining <= 0)
        return;
    freeTimerAccumulator += seconds;
    if (freeTimerAccumulator < 1.f)
        return;
    // Counts down in whole seconds and carries the rest over, so late ticks lose no time. A tick
    // of 1.4 takes off 1 and keeps 0.4; a next one of 1.1 makes 1.5, takes off 1 and keeps 0.5.
    const int64_t whole = static_cast<int64_t>(freeTimerAccumulator);
    freeTimerAccumulator -= static_cast<float>(whole);
    state.premiumFreeSecondsRemaining = std::max<int64_t>(0, state.premiumFreeSecondsRemaining - whole);
    // Reported once per countdown: from the next tick on, the check at the top returns because
    // nothing remains.
    if (state.premiumFreeSecondsRemaining == 0 && onFreeRemaining)
        onFreeRemaining(0);
    refreshPremiumRow();
}

void BallMachineDialog::loadBallMachineState()
{
    // One request at a time, so presenting again before the reply does not start a second one.
    // Without a positive account id nothing is sent.
    if (stateRequestInFlight || profile.accountId <= 0)
        return;
    stateRequestInFlight = true;
    // The callback uses this, and the reply may come after the dialog has left the scene. The
    // extra reference keeps it alive until then, and the release at the end of the callback
    // balances it on success and failure alike.
    retain();
    network::GameApiClient::instance().getBallMachineState(
        profile.accountId, [this](bool ok, const network::BallMachineState& reply, const network::ApiError& error) {
            stateRequestInFlight = false;
            if (ok) {
                state = reply;
                stateLoaded = true;
                // The reply carries a fresh number of seconds, so the fraction gathered against
                // the old one no longer applies.
                freeTimerAccumulator = 0;
                refreshBallMachineStateUi();
                if (onFreeRemaining)
                    onFreeRemaining(state.premiumFreeSecondsRemaining);
            } else if (isVisible() && isRunning()) {
                const std::string message = error.displayMessage();
                ui::GameNotification::show(this, message.empty() ? text(vi::kBallMachineStateFailed) : message,
                                           ui::GameNotification::Options(0, 2.6f, 0.f));
            }
            // Must stay last, as it can drop the final reference and destroy the dialog.
            release();
        });
}

void BallMachineDialog::present(Closed closed, ProfileUpdated updated)
{
    onClosed = std::move(closed);
    onProfileUpdated = std::move(updated);
    closing = false;
    spinInFlight = false;
    setVisible(true);
    // The timer runs only between present and dismiss, so the held countdown stands still while
    // hidden. The request made below replaces it with the server's figure.
    schedule([this](float dt) { update(dt); }, 1.0f, kFreeTimerKey);
    if (backdrop)
        backdrop->setTouchEnabled(true);
    setSpinButtonsEnabled(true);
    // Shows the held profile and state at once, so the dialog does not wait for the reply with old
    // values.
    refreshValues();
    loadBallMachineState();
    if (root) {
        // Also cancels a closing animation still under way, whose last step would hide the dialog
        // that was just opened.
        root->stopAllActions();
        root->setScale(baseScale * 0.92f);
        root->runAction(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.18f, baseScale)));
    }
}

void BallMachineDialog::dismiss()
{
    // A draw in progress blocks closing, and a second press during the closing animation is
    // ignored, so the close callback is not run twice.
    if (closing || spinInFlight)
        return;
    closing = true;
    unschedule(kFreeTimerKey);
    if (backdrop)
        backdrop->setTouchEnabled(false);
    // With no root there is nothing to animate, yet the dialog must still hide and report that it
    // closed.
    if (!root) {
        hideStep();
        return;
    }
    root->stopAllActions();
    root->runAction(cocos2d::Sequence::create(cocos2d::ScaleTo::create(0.12f, baseScale * 0.92f),
                                              cocos2d::CallFunc::create([this] { hideStep(); }), nullptr));
}

void BallMachineDialog::hideStep()
{
    setVisible(false);
    // The node is hidden, not removed, so it can be presented again. The flag is cleared before
    // the callback, which therefore sees a dialog that has finished closing.
    closing = false;
    if (onClosed)
        onClosed();
}

} // namespace qarn::ballmachine
