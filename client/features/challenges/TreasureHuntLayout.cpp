// The treasure hunt's panel: scale and placement, buttons, labels and tabs, the centre with the
// selected treasure and its fragment ring, the tray of eight with its arrows, and the loading of
// its pictures and animations.
#include <algorithm>

#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "animation/BinAnimationPlayer.h"
#include "assets/MaterializedAsset.h"
#include "base/CCConsole.h"
#include "core/audio/AudioService.h"
#include "features/challenges/ChallengeWidgets.h"
#include "features/challenges/TreasureHuntDialog.h"
#include "features/challenges/TreasureHuntVisuals.h"
#include "features/duck-incubator/DuckAssets.h"
#include "localization/LocalizedText.h"
#include "renderer/CCTexture2D.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/GameLabel.h"
#include "ui/NodeFit.h"
#include "ui/UILayout.h"
#include "ui/ViewportLayout.h"

namespace qarn::challenge {
namespace {

using cocos2d::Vec2;
namespace vi = localization::vi;
using localization::localVi;

// Unscaled panel size. Positions under root are measured from the panel's centre, so its edges lie
// at x = -435 and 435 and at y = -280 and 280.
constexpr float kTreasureHuntLayoutPanelWidth = 870.f;
constexpr float kTreasureHuntLayoutPanelHeight = 560.f;

// Leaving a picture out of this list only delays its loading to first use, because the builders go
// through loadTexture again anyway.
const char* const kTreasureHuntLayoutWarmImages[] = {
    "/assets/imgs/img5701.bin", "/assets/imgs/img5702.bin", "/assets/imgs/img5703.bin",  "/assets/imgs/img5704.bin",
    "/assets/imgs/img5706.bin", "/assets/imgs/img5707.bin", "/assets/imgs/img5708.bin",  "/assets/imgs/img5709.bin",
    "/assets/imgs/img5740.bin", "/assets/imgs/img5741.bin", "/assets/imgs/img5742.bin",  "/assets/imgs/img5743.bin",
    "/assets/imgs/img2066.bin", "/assets/imgs/img5745.bin", "/assets/imgs/img9904.bin",  "/assets/imgs/img1356.bin",
    "/assets/imgs/img10944.bin", "/assets/imgs/img1353.bin"};

// Returns null when the label cannot be created, so callers test the result before placing it.
cocos2d::Label* gameLabel(const std::string& text, float size, const cocos2d::Color4B& colour,
                          const cocos2d::Color4B& outline, bool bold)
{
    cocos2d::Label* label = ui::createGameLabel(text, size);
    if (!label)
        return nullptr;
    label->setTextColor(colour);
    if (bold)
        label->enableBold();
    label->enableOutline(outline, 2);
    return label;
}

} // namespace

// Tries the preloaded animation first and materializes the asset only when there is none. Either
// failure is logged and gives null, and buildDialog then shows the centre without the animation.
// Being static, it touches no dialog state and can run before any node exists.
animation::BinAnimationPlayer* TreasureHuntDialog::createBinAnimation(const std::string& path,
                                                                      const cocos2d::Size& size)
{
    animation::BinAnimationPlayer* player = animation::BinAnimationPlayer::createPreloadedByLogicalPath(path);
    if (!player) {
        assets::MaterializedAsset asset;
        std::string error;
        if (!duck_incubator::materializeDuckAsset(path, &asset, &error)) {
            cocos2d::log("TreasureHuntDialog: Cannot materialize animation %s: %s", path.c_str(), error.c_str());
            return nullptr;
        }
        player = animation::BinAnimationPlayer::create(asset, &error);
        if (!player) {
            cocos2d::log("TreasureHuntDialog: Cannot create animation %s: %s", path.c_str(), error.c_str());
            return nullptr;
        }
    }
    // Makes the anchor count when the player is positioned. Together with the middle anchor this
    // puts the animation's centre, not its lower left corner, on the parent's origin.
    player->setIgnoreAnchorPointForPosition(false);
    player->setAnchorPoint(Vec2(0.5f, 0.5f));
    player->setDisplaySize(size);
    return player;
}

// Results are dropped on purpose: the point is to have the registry load the pictures ahead of the
// builders. A picture that fails does not stop the loop.
void TreasureHuntDialog::warmTextures()
{
    for (const char* path : kTreasureHuntLayoutWarmImages)
        loadTexture(path);
}

cocos2d::Texture2D* TreasureHuntDialog::loadTexture(const std::string& path) const
{
    return widgets::loadLogged(textures, path, "TreasureHuntDialog");
}

// Gives null when the picture cannot be loaded, so one missing file costs a single decoration and
// not the whole dialog. The visual helpers receive this function as their loader and get the same
// null.
cocos2d::Sprite* TreasureHuntDialog::createSprite(const std::string& path) const
{
    cocos2d::Texture2D* texture = loadTexture(path);
    return texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
}

// A null parent means root, so root must already exist when a button is made that way. Callers
// check the returned item before naming it or adding children.
cocos2d::MenuItem* TreasureHuntDialog::createImageButton(const std::string& path, float width, const Vec2& position,
                                                          std::function<void()> action, cocos2d::Node* parent)
{
    return widgets::imageButton(loadTexture(path), width, position, std::move(action), parent ? parent : root);
}

// Clears pointers only; the tab, selection, page and lists survive a rebuild. A new node field
// belongs here too, or it would dangle after buildDialog has removed the children.
void TreasureHuntDialog::resetVisualReferences()
{
    dimLayer = nullptr;
    root = nullptr;
    firstTab = secondTab = nullptr;
    firstTabText = secondTabText = nullptr;
    centerNode = nullptr;
    platformSprite = nullptr;
    centerAnimation = nullptr;
    previewSprite = nullptr;
    namePlate = nullptr;
    nameLabel = nullptr;
    fragmentContainer = nullptr;
    trayNode = nullptr;
    leftArrow = rightArrow = nullptr;
    emptyStateLabel = nullptr;
    immunityClockLabel = nullptr;
}

// Builds the whole tree from nothing and can run again on a dialog that already has one. The order
// matters: root comes before whatever is attached to it, the caption before the clock placed
// beside it, and the choice of tab last.
void TreasureHuntDialog::buildDialog()
{
    // The pointers are cleared before the children go, so no field refers to a node that
    // removeAllChildren may free.
    resetVisualReferences();
    removeAllChildren();
    const ui::ViewportLayout viewport = ui::currentViewport();
    const cocos2d::Rect& safe = viewport.safe;

    // The lambda looks root up through this at call time. Root is created only further down, so
    // capturing the pointer itself here would have stored null.
    dimLayer = widgets::createBackdrop(
        cocos2d::Size(kTreasureHuntLayoutPanelWidth, kTreasureHuntLayoutPanelHeight), [this]() -> cocos2d::Node* { return closing ? nullptr : root; },
        [this]() { dismiss(); });
    addChild(dimLayer, 0);

    // Takes the tightest of three limits. For a safe area of 1136 by 640, the width allows 1124 /
    // 870 = 1.29 and the height 616 / 560 = 1.1, so the scale is 1.1 and not the preferred 1.15.
    // The 0.1 floor keeps the result positive when the safe area is smaller than the margins.
    dialogScale = std::min({PreferredDialogScale, std::max(0.1f, safe.size.width - 12) / kTreasureHuntLayoutPanelWidth,
                            std::max(0.1f, safe.size.height - 24) / kTreasureHuntLayoutPanelHeight});
    root = cocos2d::Node::create();
    root->setName("treasure-hunt-root");
    // The offset is in viewport units and is not multiplied by dialogScale, unlike the positions
    // of root's children.
    root->setPosition(Vec2(safe.getMidX() + 25, safe.getMidY() - 23));
    root->setScale(dialogScale);
    // Passes root's opacity on to its direct children, so fading root fades them as well. Nodes
    // deeper down follow only if their own parent has the flag too.
    root->setCascadeOpacityEnabled(true);
    addChild(root, 2);

    if (cocos2d::Sprite* background = createSprite("/assets/imgs/img5701.bin")) {
        background->setName("treasure-hunt-background");
        ui::stretch(background, kTreasureHuntLayoutPanelWidth, kTreasureHuntLayoutPanelHeight);
        root->addChild(background, 1);
    }
    if (cocos2d::MenuItem* close =
            createImageButton("/assets/imgs/img1356.bin", 68, Vec2(427, 270), [this] { dismiss(); }, nullptr))
        close->setName("treasure-hunt-close");
    buildTabs();
    if (cocos2d::MenuItem* immunity = createImageButton("/assets/imgs/img5706.bin", 120, Vec2(-353, 185),
                                                        [this] { onImmunityClicked(); }, nullptr))
        immunity->setName("treasure-immunity-button");
    cocos2d::Label* caption = gameLabel(localVi[vi::kTreasureHuntImmunityCaption], 20, cocos2d::Color4B(80, 240, 80, 255),
                                        cocos2d::Color4B(15, 35, 15, 240), true);
    if (caption) {
        // Anchored at its left edge, so a longer translation grows to the right and the start of
        // the text stays in place.
        caption->setAnchorPoint(Vec2(0, 0.5f));
        caption->setPosition(Vec2(-406, 242));
        root->addChild(caption, 5);
    }
    immunityClockLabel = gameLabel("00:00:00", 21, cocos2d::Color4B::WHITE, cocos2d::Color4B(20, 30, 45, 240), true);
    if (immunityClockLabel) {
        immunityClockLabel->setName("treasure-immunity-clock");
        immunityClockLabel->setAnchorPoint(Vec2(0, 0.5f));
        // The x comes from the caption, whose width depends on the translated text, so the caption
        // has to be finished by now.
        immunityClockLabel->setPosition(Vec2(visual::truceClockX(caption, -290), 242));
        root->addChild(immunityClockLabel, 5);
    }
    if (cocos2d::MenuItem* compose = createImageButton("/assets/imgs/img5709.bin", 138, Vec2(330, -80),
                                                       [this] { onSynthesizeClicked(); }, nullptr)) {
        compose->setName("treasure-compose-button");
        if (cocos2d::Sprite* text = createSprite("/assets/imgs/img9904.bin")) {
            ui::fitWidth(text, 94);
            // Children of a menu item are placed from its lower left corner, so half the content
            // size is the middle. The lettering also takes on any scale the button has.
            const cocos2d::Size size = compose->getContentSize();
            text->setPosition(Vec2(size.width / 2, size.height / 2));
            compose->addChild(text, 2);
        }
    }

    // Groups the platform, animation, preview, name and fragments, so that an empty list can hide
    // them in one step.
    centerNode = cocos2d::Node::create();
    centerNode->setName("formation-center-node");
    centerNode->setPosition(Vec2(0, 65));
    root->addChild(centerNode, 10);
    if ((platformSprite = createSprite("/assets/imgs/img5702.bin"))) {
        ui::stretch(platformSprite, 346, 346);
        centerNode->addChild(platformSprite, 1);
    }
    if ((centerAnimation = createBinAnimation("/assets/ani/71078.bin", cocos2d::Size(340, 340)))) {
        centerAnimation->setPlaybackSpeed(0.7f);
        centerNode->addChild(centerAnimation, 2);
    }
    // Created without a picture and hidden; refreshCenterFormation gives it the selected
    // treasure's icon and shows it.
    previewSprite = cocos2d::Sprite::create();
    previewSprite->setName("treasure-preview");
    previewSprite->setPosition(Vec2(0, 15));
    previewSprite->setVisible(false);
    centerNode->addChild(previewSprite, 3);
    if ((namePlate = createSprite("/assets/imgs/img5707.bin"))) {
        ui::stretch(namePlate, 200, 38);
        namePlate->setPosition(Vec2(0, -65));
        centerNode->addChild(namePlate, 5);
        // The name exists only if its plate was loaded. Otherwise nameLabel stays null and
        // refreshCenterFormation skips it.
        if ((nameLabel = ui::createGameLabel("", 22))) {
            nameLabel->setName("treasure-name");
            visual::configureArtifactNameLabel(nameLabel);
            // The rank 2 style is just a starting look, replaced by the treasure's own rankId on
            // the first refresh that has an item.
            ui::applyRankNameStyle(nameLabel, 2);
            centerNode->addChild(nameLabel, 6);
        }
    }
    fragmentContainer = cocos2d::Node::create();
    centerNode->addChild(fragmentContainer, 10);

    // A child of root and not of centerNode, although both sit at (0, 65): this text has to remain
    // visible exactly when the centre is hidden.
    if ((emptyStateLabel = ui::createGameLabel("", 22))) {
        emptyStateLabel->setName("treasure-empty-state");
        emptyStateLabel->setTextColor(cocos2d::Color4B::WHITE);
        emptyStateLabel->enableOutline(cocos2d::Color4B(15, 25, 40, 255), 2);
        emptyStateLabel->setPosition(Vec2(0, 65));
        root->addChild(emptyStateLabel, 11);
    }
    trayNode = cocos2d::Node::create();
    trayNode->setName("treasure-tray");
    trayNode->setPosition(Vec2(0, -196));
    root->addChild(trayNode, 12);

    auto* arrows = cocos2d::Menu::create();
    // A cocos2d Menu places itself at the middle of the window by default. At zero, the arrows'
    // coordinates are root's own.
    arrows->setPosition(Vec2::ZERO);
    root->addChild(arrows, 25);
    // Builds one arrow. step is the page change for a tap, -1 or 1, while x and outX are the two
    // ends handed to the swing, 4 units apart. A missing picture gives null, which
    // updateTrayArrows tolerates.
    auto arrow = [this, arrows](const char* path, float width, float x, float outX, int step) -> cocos2d::MenuItem* {
        cocos2d::MenuItemSprite* item = widgets::makeImageMenuItem(loadTexture(path));
        if (!item)
            return nullptr;
        // The guard avoids dividing by zero for an empty picture. A picture 96 wide with a wanted
        // width of 48 gets a scale of 0.5.
        if (item->getContentSize().width > 0)
            item->setScale(width / item->getContentSize().width);
        item->setPosition(Vec2(x, -196));
        // Hidden until updateTrayArrows knows the number of pages.
        item->setVisible(false);
        item->setCallback([this, step](cocos2d::Ref*) {
            audio::AudioService::instance().playUiClick();
            // The page is checked again here although the arrows hide at the ends. On page 0 of 3,
            // a step of -1 gives -1 and is ignored, while 1 gives page 1 and rebuilds the tray.
            // The arrows live in their own menu, so that rebuild does not remove the item whose
            // callback is running.
            const int32_t next = trayPage + step;
            if (next >= 0 && next < trayPageCount) {
                trayPage = next;
                buildBottomTray();
            }
        });
        arrows->addChild(item);
        widgets::swingArrow(item, x, outX);
        return item;
    };
    leftArrow = arrow("/assets/imgs/img10944.bin", 48, -410, -414, -1);
    rightArrow = arrow("/assets/imgs/img1353.bin", 50, 410, 414, 1);
    // Comes after the widgets have been assigned, because the refresh functions silently skip null
    // fields and would leave those parts unfilled. It also means that a rebuild returns to the
    // amulet tab.
    switchTab(TreasureHuntTab::Amulet);
}

// Creates both tabs in the look they have while the amulet tab is active; updateTabButtons swaps
// the pictures later. It needs root, so buildDialog calls it after creating that.
void TreasureHuntDialog::buildTabs()
{
    auto* menu = cocos2d::Menu::create();
    menu->setPosition(Vec2::ZERO);
    root->addChild(menu, 15);
    // Returns the item and its lettering as a pair. Both are null if the background fails, but the
    // lettering alone can be null too, and the tab then still works without text.
    auto make = [this, menu](const char* background, const Vec2& position, bool first,
                             TreasureHuntTab tab) -> std::pair<cocos2d::MenuItemSprite*, cocos2d::Sprite*> {
        cocos2d::MenuItemSprite* item = widgets::makeImageMenuItem(loadTexture(background));
        if (!item)
            return {nullptr, nullptr};
        item->setName(first ? "treasure-tab-amulet" : "treasure-tab-wing");
        item->setPosition(position);
        item->setCallback([this, tab](cocos2d::Ref*) {
            audio::AudioService::instance().playUiClick();
            switchTab(tab);
        });
        // The first argument selects the tab and the second its active look. Passing first twice
        // makes the amulet lettering active and the wing lettering inactive.
        cocos2d::Sprite* text = createSprite(visual::tabTextAsset(first, first));
        if (text)
            item->addChild(text, 2);
        menu->addChild(item);
        return {item, text};
    };
    std::tie(firstTab, firstTabText) = make("/assets/imgs/img5703.bin", Vec2(-470, 185), true, TreasureHuntTab::Amulet);
    std::tie(secondTab, secondTabText) = make("/assets/imgs/img5704.bin", Vec2(-470, 107), false, TreasureHuntTab::Wing);
}

// Sets both tabs in one pass from activeTab, so exactly one is given the active look. With Wing
// active, the first tab gets img5704 and its inactive lettering, the second img5703 and its active
// lettering.
void TreasureHuntDialog::updateTabButtons()
{
    const bool firstActive = activeTab == TreasureHuntTab::Amulet;
    cocos2d::Texture2D* active = loadTexture("/assets/imgs/img5703.bin");
    cocos2d::Texture2D* inactive = loadTexture("/assets/imgs/img5704.bin");
    visual::updateTab(firstTab, firstTabText, firstActive ? active : inactive,
                      loadTexture(visual::tabTextAsset(true, firstActive)));
    visual::updateTab(secondTab, secondTabText, firstActive ? inactive : active,
                      loadTexture(visual::tabTextAsset(false, !firstActive)));
}

// Redraws the centre from the current list and selection. It may correct selectedIndex, so after a
// list has shrunk it should run before buildBottomTray, which highlights the slot with that index.
void TreasureHuntDialog::refreshCenterFormation()
{
    const std::vector<TreasureHuntItemData>& list = currentList();
    if (centerNode)
        centerNode->setVisible(!list.empty());
    if (emptyStateLabel) {
        // An empty list that is still loading shows neither the centre nor this text.
        emptyStateLabel->setVisible(list.empty() && !stateLoading);
        emptyStateLabel->setString(emptyText());
    }
    if (list.empty())
        return;
    // A selection left over from a longer list falls back to the first treasure; index 5 in a list
    // of 3 becomes 0. The empty list has already returned, so index 0 exists.
    if (selectedIndex < 0 || selectedIndex >= static_cast<int32_t>(list.size()))
        selectedIndex = 0;
    const TreasureHuntItemData& item = list[selectedIndex];
    if (previewSprite) {
        if (cocos2d::Texture2D* icon = loadTexture(visual::artifactIconPath(item.templateId))) {
            previewSprite->setTexture(icon);
            // setTexture leaves the old texture rectangle in place. Without this reset, the new
            // icon would be cropped to the previous one's size, and the fit below would measure
            // the wrong area.
            previewSprite->setTextureRect(cocos2d::Rect(Vec2::ZERO, icon->getContentSize()));
            const float side = visual::artifactPreviewSize(activeTab == TreasureHuntTab::Wing);
            visual::fit(previewSprite, true, side, side);
            previewSprite->setVisible(true);
        } else {
            // Hides the sprite so that the previous treasure's icon does not remain under the new
            // name.
            previewSprite->setVisible(false);
        }
    }
    if (nameLabel) {
        nameLabel->setString(item.name);
        ui::applyRankNameStyle(nameLabel, item.rankId);
    }
    if (!fragmentContainer)
        return;
    fragmentContainer->removeAllChildren();
    // The ring is laid out for 3 to 6 places: a count of 2 is treated as 3, and 8 as 6.
    const int32_t n = std::clamp(item.fragmentCount, 3, 6);
    const visual::SpriteLoader loader = [this](const std::string& path) { return createSprite(path); };
    // The second condition guards against a fragment list shorter than the count. With a count of
    // 5 and 4 fragments, four slots take their places in a ring of five and the last place stays
    // open.
    for (int32_t i = 0; i < n && i < static_cast<int32_t>(item.fragments.size()); ++i) {
        // A copy, because the click callback keeps it and may run after the treasure lists have
        // been replaced.
        const TreasureHuntFragmentData fragment = item.fragments[i];
        cocos2d::Node* slot = visual::createFragmentSlot(fragment.templateId, fragment.quantity, loader, [this, fragment] {
            audio::AudioService::instance().playUiClick();
            onFragmentClicked(fragment);
        });
        slot->setPosition(visual::fragmentSlotPosition(n, i));
        fragmentContainer->addChild(slot);
    }
}

// Rebuilds the visible page from scratch, then updates the arrows. The page count is worked out
// again each time, so this also suits a list that has changed length.
void TreasureHuntDialog::buildBottomTray()
{
    if (!trayNode)
        return;
    trayNode->removeAllChildren();
    const std::vector<TreasureHuntItemData>& list = currentList();
    trayPageCount = visual::trayPageCount(static_cast<int32_t>(list.size()));
    // Keeps the page valid after the list has shrunk: page 2 becomes 1 when only two pages remain.
    // The count must be at least 1, since std::clamp is undefined when its upper bound lies below
    // the lower.
    trayPage = std::clamp(trayPage, 0, trayPageCount - 1);
    const visual::SpriteLoader loader = [this](const std::string& path) { return createSprite(path); };
    // Eight slots are made whatever the list holds. With 11 treasures, page 1 shows indexes 8, 9
    // and 10, followed by five empty slots.
    for (int32_t k = 0; k < 8; ++k) {
        const int32_t index = trayPage * 8 + k;
        cocos2d::Node* slot = nullptr;
        if (index < static_cast<int32_t>(list.size())) {
            const TreasureHuntItemData& item = list[index];
            // The lambda captures the index and not the item, so a tap selects by position in the
            // list as it stands then.
            slot = visual::createItemSlot(item.templateId, item.rank, index == selectedIndex, loader, [this, index] {
                audio::AudioService::instance().playUiClick();
                selectItem(index);
            });
        } else {
            // Template 0 with an empty callback makes a filler slot that selects nothing.
            slot = visual::createItemSlot(0, "", false, loader, {});
        }
        slot->setPosition(Vec2(visual::traySlotX(k), 0));
        trayNode->addChild(slot);
    }
    updateTrayArrows();
}

// An arrow shows only when there is a page in its direction: page 0 of 3 has just the right one,
// page 1 both, page 2 just the left, and a single page neither.
void TreasureHuntDialog::updateTrayArrows()
{
    if (leftArrow) {
        leftArrow->setVisible(trayPage > 0);
        // Set together with the visibility, so the two always agree on whether the page can be
        // turned.
        leftArrow->setEnabled(trayPage > 0);
    }
    if (rightArrow) {
        rightArrow->setVisible(trayPage < trayPageCount - 1);
        rightArrow->setEnabled(trayPage < trayPageCount - 1);
    }
}

} // namespace qarn::challenge
