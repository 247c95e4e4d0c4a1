/*
 * Draws the character's bag as a tabbed, scrolling grid with a detail area, and launches the
 * dialogs that work on a single item. A new character enters through setProfile, which swaps
 * _character and leads to renderActiveBag; that rebuilds _visible, sizes the list and redraws
 * slots and details. _selectedIndex and the launchers' indices refer to _visible, so they mean
 * something only for the current tab and order. Sub-dialogs come from factories in a shared
 * registry, and their results return through callbacks that update the bag first and then tell its
 * opener. Closing only hides the node, so present can open the same bag again.
 */
#include "features/inventory/InventoryDialog.h"

#include <algorithm>
#include <map>
#include <new>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "base/CCConsole.h"
#include "renderer/CCTexture2D.h"
#include "assets/CocosThread.h"
#include "core/audio/AudioService.h"
#include "features/inventory/InventoryDrawing.h"
#include "features/upgrading/EquipmentForgeRewardDialog.h"
#include "localization/LocalizedText.h"
#include "ui/DialogStyle.h"
#include "ui/DialogTextures.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/ItemQuantityDialog.h"
#include "ui/NodeFit.h"
#include "ui/PowerChangeNotification.h"
#include "ui/UILayout.h"
#include "ui/UIScrollView.h"
#include "ui/ViewportLayout.h"
#include "ui/WaitingOverlays.h"

namespace qarn::inventory {

using cocos2d::Vec2;

namespace {

// Only warmTextureLookup reads this list. Drawing code names its images itself and loads them
// through loadTexture, so an image left out here is simply requested when it is first drawn.
constexpr const char* kFixedImages[] = {
    "/assets/imgs/img002.bin",   "/assets/imgs/img1356.bin",  "/assets/imgs/img2067.bin",  "/assets/imgs/img2068.bin",
    "/assets/imgs/img2069.bin",  "/assets/imgs/img2070.bin",  "/assets/imgs/img2071.bin",  "/assets/imgs/img2072.bin",
    "/assets/imgs/img2073.bin",  "/assets/imgs/img5718.bin",  "/assets/imgs/img7313.bin",  "/assets/imgs/img7314.bin",
    "/assets/imgs/img7315.bin",  "/assets/imgs/img7367.bin",  "/assets/imgs/img7330.bin",  "/assets/imgs/img7328.bin",
    "/assets/imgs/img7906.bin",  "/assets/imgs/img9408.bin",  "/assets/imgs/img7365.bin",  "/assets/imgs/img9957.bin",
    "/assets/imgs/img9962.bin",  "/assets/imgs/img90002.bin", "/assets/imgs/img90011.bin", "/assets/imgs/img9984.bin",
    "/assets/imgs/img8101.bin",  "/assets/imgs/img8102.bin",  "/assets/imgs/img9510.bin",  "/assets/imgs/img90087.bin",
    "/assets/imgs/img14005.bin", "/assets/imgs/img14006.bin",
};

const cocos2d::Color3B kInventoryPressedTint(220, 240, 255);

} // namespace

// Builds a button inside a menu of its own, with position given in the parent's coordinates. The
// width is reached by scaling the item: a 144 wide texture with width 72 gets scale 0.5. Children
// added to the button later must therefore be laid out in its unscaled content size. Returns null
// when the texture, the parent or a sprite is missing, so callers have to check.
cocos2d::MenuItemSprite* addImageButton(cocos2d::Texture2D* texture, float width, const Vec2& position,
                                        std::function<void()> callback, cocos2d::Node* parent)
{
    if (texture == nullptr || parent == nullptr)
        return nullptr;
    auto* normal = cocos2d::Sprite::createWithTexture(texture);
    auto* selected = cocos2d::Sprite::createWithTexture(texture);
    if (normal == nullptr || selected == nullptr)
        return nullptr;
    selected->setColor(kInventoryPressedTint);
    auto* item = cocos2d::MenuItemSprite::create(normal, selected);
    if (item == nullptr)
        return nullptr;
    ui::attachActionButtonHover(item, normal);
    // A zero width would make the division below meaningless, so such an item keeps its scale.
    if (item->getContentSize().width > 0)
        item->setScale(width / item->getContentSize().width);
    item->setPosition(position);
    // The click sound plays before the action and also when there is no action.
    item->setCallback([callback = std::move(callback)](cocos2d::Ref*) {
        audio::AudioService::instance().playUiClick();
        if (callback)
            callback();
    });
    auto* menu = cocos2d::Menu::createWithItem(item);
    // A menu is placed at the centre of the window by default; moving it to zero makes the item's
    // position count from the parent's origin.
    menu->setPosition(Vec2::ZERO);
    parent->addChild(menu, 8);
    return item;
}

// Adapts addImageButton to dialogs that name images by path. The returned maker owns loadTexture
// and calls it once for each button made, so whatever that function captures must live as long as
// the maker does.
ui::ConfirmationButtonMaker bagButtonMaker(std::function<cocos2d::Texture2D*(const std::string&)> loadTexture)
{
    return [loadTexture = std::move(loadTexture)](const std::string& path, float width, const Vec2& position,
                                                  std::function<void()> action, cocos2d::Node* parent) {
        return addImageButton(loadTexture(path), width, position, std::move(action), parent);
    };
}

// One registry for the whole program, created on first use. The launchers test a factory before
// calling it and show a notice when it is empty, so the bag works with only some of them
// registered.
InventorySubDialogs& inventorySubDialogs()
{
    static InventorySubDialogs dialogs;
    return dialogs;
}

// A failed allocation skips the init call and passes false on to finishCreate, as does a failed
// init.
InventoryDialog* InventoryDialog::create(const network::CharacterProfile& profile, std::function<void()> onClosed)
{
    auto* dialog = new (std::nothrow) InventoryDialog();
    return cocos2d::detail::finishCreate(dialog, dialog && dialog->initWithProfile(profile, std::move(onClosed)));
}

// The hold is identified by this dialog's address, so it has to end before that address stops
// being valid.
InventoryDialog::~InventoryDialog()
{
    ui::PowerChangeNotification::endHold(this);
}

bool InventoryDialog::initWithProfile(const network::CharacterProfile& profile, std::function<void()> onClosed)
{
    if (!cocos2d::Node::init())
        return false;
    // The character must be in place before buildDialog, which ends by rendering the active bag
    // from it.
    _character = profile;
    _onClosed = std::move(onClosed);
    warmTextureLookup();
    buildDialog();
    return _panelRoot != nullptr;
}

// --- Panel ---

void InventoryDialog::buildDialog()
{
    const ui::ViewportLayout viewport = ui::currentViewport();
    auto* shade = cocos2d::LayerColor::create(cocos2d::Color4B(16, 18, 27, 143), viewport.visible.size.width,
                                              viewport.visible.size.height);
    shade->setPosition(viewport.visible.origin);
    shade->setName("inventory-shade");
    addChild(shade, 0);

    // The blocker lies above the shade and below the panel. Touches that no panel control takes
    // end here instead of reaching the scene behind the bag.
    _touchBlocker = cocos2d::ui::Layout::create();
    _touchBlocker->setContentSize(viewport.visible.size);
    _touchBlocker->setPosition(viewport.visible.origin);
    _touchBlocker->setTouchEnabled(true);
    _touchBlocker->setSwallowTouches(true);
    addChild(_touchBlocker, 1);

    const cocos2d::Rect& safe = viewport.safe;
    // Fits a 1007 by 575 design area into the safe area without ever enlarging it. A safe area of
    // 800 by 480 gives 786 / 1007 = 0.78 and 468 / 575 = 0.81, so s is 0.78 and the panel scale
    // about 0.82. The inner limits of 0.1 keep the scale positive on a tiny or empty area.
    const float s = std::min({1.0f, std::max(0.1f, safe.size.width - 14) / 1007.0f,
                              std::max(0.1f, safe.size.height - 12) / 575.0f});
    _panelRoot = cocos2d::Node::create();
    // The tabs stick out on the left, at a negative panel x, so the panel moves right to balance
    // them, by about 45 units when s is 1.
    _panelRoot->setPosition(safe.getMidX() + 108 * s * 0.42f, safe.getMidY() + 5);
    _panelScale = 1.05f * s;
    _panelRoot->setScale(_panelScale);
    addChild(_panelRoot, 2);

    if (cocos2d::Sprite* background = createSprite("/assets/imgs/img002.bin")) {
        ui::stretch(background, 899, 609);
        background->setPosition(0, -17);
        _panelRoot->addChild(background, 0);
    }
    // A null parent means the panel root, which is why the root is created before any button.
    createImageButton("/assets/imgs/img1356.bin", 72, panelPoint(887, 12), [this] { dismiss(); }, nullptr);
    buildTabs();

    _capacityLabel = ui::createGameLabel("", 22);
    _capacityLabel->setTextColor(cocos2d::Color4B(109, 81, 71, 255));
    _capacityLabel->setPosition(panelPoint(202, 76));
    _panelRoot->addChild(_capacityLabel, 3);

    if (cocos2d::MenuItemSprite* expand = createImageButton("/assets/imgs/img7367.bin", 98, panelPoint(382, 76),
                                                            [this] { showStorageExpansionConfirmation(); }, nullptr)) {
        if (cocos2d::Sprite* icon = createSprite("/assets/imgs/img90087.bin")) {
            // The icon is a child of the scaled button, so it is sized and centred in the button's
            // own unscaled coordinates.
            const cocos2d::Size size = expand->getContentSize();
            ui::fitWidth(icon, 0.82f * size.width);
            icon->setPosition(size.width / 2, size.height / 2);
            expand->addChild(icon, 2);
        }
    }
    if (cocos2d::Sprite* divider = createSprite("/assets/imgs/img7313.bin")) {
        ui::stretch(divider, 380, 2);
        divider->setPosition(panelPoint(231, 122));
        divider->setOpacity(170);
        _panelRoot->addChild(divider, 2);
    }

    _list = cocos2d::ui::ScrollView::create();
    _list->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
    _list->setBounceEnabled(true);
    _list->setInertiaScrollEnabled(true);
    _list->setScrollBarEnabled(false);
    _list->setClippingEnabled(true);
    _list->setContentSize(cocos2d::Size(408, 404));
    _list->setAnchorPoint(Vec2::ZERO);
    _list->setPosition(panelPoint(35, 541));
    _panelRoot->addChild(_list, 3);
    // The slots must exist before the first render, which calls updateVisibleSlots.
    buildSlotPool();
    _list->addEventListener([this](cocos2d::Ref*, cocos2d::ui::ScrollView::EventType type) {
        using Type = cocos2d::ui::ScrollView::EventType;
        // Moving the container from code raises these events too. The methods that do so set this
        // flag and refresh the slots themselves once the position is final.
        if (_scrollEventsSuppressed)
            return;
        if (type == Type::SCROLL_TO_TOP || type == Type::SCROLL_TO_BOTTOM || type == Type::SCROLLING ||
            type == Type::CONTAINER_MOVED)
            updateVisibleSlots(false);
    });

    if (cocos2d::Sprite* divider = createSprite("/assets/imgs/img7313.bin")) {
        ui::stretch(divider, 385, 2);
        divider->setPosition(panelPoint(673, 178));
        divider->setOpacity(185);
        _panelRoot->addChild(divider, 2);
    }
    // The first render also draws the details, so this node has to exist before it.
    _detailNode = cocos2d::Node::create();
    _panelRoot->addChild(_detailNode, 3);
    renderActiveBag(true);
}

// Fills three parallel vectors that share one position per button. A tab whose button cannot be
// made is skipped, so a position is not always a tab number: if img7314 does not load, tab 0 is
// missing and position 0 stands for tab 1. _tabIndices holds that mapping. Tab 0 is drawn as the
// active one here; later changes go through restyleTabs.
void InventoryDialog::buildTabs()
{
    _tabButtons.clear();
    _tabCaptions.clear();
    _tabIndices.clear();
    for (std::size_t i = 0; i < 5; ++i) {
        cocos2d::MenuItemSprite* button =
            createImageButton(imagePath(i == 0 ? "img7314" : "img7315"), 108, panelPoint(-42.5f, 76 + 82.0f * i),
                              [this, i] { selectTab(i); }, nullptr);
        if (button == nullptr)
            continue;
        cocos2d::Sprite* caption = createSprite(imagePath(i == 0 ? Tabs[i].activeCaption : Tabs[i].inactiveCaption));
        // An empty sprite stands in for a missing caption, so the tab stays usable and restyleTabs
        // has a sprite to give a texture to later.
        if (caption == nullptr)
            caption = cocos2d::Sprite::create();
        const cocos2d::Size size = button->getContentSize();
        ui::fitWidth(caption, 0.84f * size.width);
        caption->setPosition(size.width / 2, size.height / 2);
        button->addChild(caption, 2);
        _tabButtons.push_back(button);
        _tabCaptions.push_back(caption);
        _tabIndices.push_back(i);
    }
}

// Changes the textures of the existing sprites rather than building new buttons, which keeps the
// menus and callbacks in place. A texture that does not load leaves the old picture showing.
void InventoryDialog::restyleTabs()
{
    cocos2d::Texture2D* active = loadTexture(imagePath("img7314"));
    cocos2d::Texture2D* inactive = loadTexture(imagePath("img7315"));
    for (std::size_t b = 0; b < _tabButtons.size(); ++b) {
        const std::size_t tab = _tabIndices[b];
        cocos2d::Texture2D* texture = tab == _activeTab ? active : inactive;
        auto* normal = dynamic_cast<cocos2d::Sprite*>(_tabButtons[b]->getNormalImage());
        auto* selected = dynamic_cast<cocos2d::Sprite*>(_tabButtons[b]->getSelectedImage());
        if (texture != nullptr) {
            // Setting a texture on a sprite does not change its texture rectangle, so the
            // rectangle is set along with it; otherwise an image of another size would be cropped
            // or overrun.
            const cocos2d::Rect rect(Vec2::ZERO, texture->getContentSize());
            if (normal)
                normal->setTexture(texture), normal->setTextureRect(rect);
            if (selected) {
                selected->setTexture(texture);
                selected->setTextureRect(rect);
                selected->setColor(kInventoryPressedTint);
            }
        }
        cocos2d::Texture2D* caption =
            loadTexture(imagePath(tab == _activeTab ? Tabs[tab].activeCaption : Tabs[tab].inactiveCaption));
        if (caption != nullptr && _tabCaptions[b] != nullptr) {
            _tabCaptions[b]->setTexture(caption);
            _tabCaptions[b]->setTextureRect(cocos2d::Rect(Vec2::ZERO, caption->getContentSize()));
            // Clears the scale that was fitted to the previous caption before the new one is
            // measured.
            _tabCaptions[b]->setScale(1.0f);
            ui::fitWidth(_tabCaptions[b], 0.84f * _tabButtons[b]->getContentSize().width);
        }
    }
}

// An index of 5 or more is ignored. Choosing the tab that is already active only scrolls it back
// to the top and keeps the selection, while another tab starts with its first item selected and no
// kept scroll position.
void InventoryDialog::selectTab(std::size_t index)
{
    if (index >= 5)
        return;
    // Stops a running fling first, so it cannot carry on in the newly chosen list.
    if (_list)
        _list->stopAutoScroll();
    if (index == _activeTab) {
        resetListScrollToTop();
        return;
    }
    _activeTab = index;
    _selectedIndex = 0;
    // Reads _activeTab, so it has to follow the assignment above.
    restyleTabs();
    renderActiveBag(false);
}

// Returns the first bag whose type matches the active tab, or null when the character has none.
// The pointer leads into _character and must not be kept across an assignment to it.
const network::CharacterInventoryBag* InventoryDialog::activeBag() const
{
    for (const network::CharacterInventoryBag& bag : _character.inventories)
        if (bag.type == Tabs[_activeTab].bagType)
            return &bag;
    return nullptr;
}

// Rebuilds everything that depends on the active bag, in a fixed order: items, cell and row
// counts, container size, scroll position, slots, details. With preserveScroll the distance from
// the top is kept, not the raw container position, because the raw value changes meaning when the
// number of rows changes.
void InventoryDialog::renderActiveBag(bool preserveScroll)
{
    if (_list == nullptr || _capacityLabel == nullptr)
        return;
    const float listHeight = _list->getContentSize().height;
    cocos2d::Node* inner = _list->getInnerContainer();
    // The container's y runs from list height minus inner height, at the top, up to 0 at the
    // bottom. With a 404 high list and an 820 high container the top is -416, so a y of -316 means
    // 100 scrolled.
    const float oldTop = std::min(0.0f, listHeight - inner->getContentSize().height);
    const float kept = preserveScroll ? std::max(0.0f, inner->getPositionY() - oldTop) : 0.0f;

    _visible.clear();
    const network::CharacterInventoryBag* bag = activeBag();
    if (bag != nullptr)
        _visible = sortBagItems(_activeTab, *bag);
    const int capacity = bag != nullptr ? std::max(0, bag->maxSlots) : 0;
    const int visibleCount = static_cast<int>(_visible.size());
    // Items beyond the capacity still get cells: 30 items in a bag of 24 make 30 cells. With
    // neither items nor capacity, the grid shows 12 empty cells.
    _cellCount = std::max(visibleCount, capacity);
    if (_cellCount < 1)
        _cellCount = 12;
    _capacityLabel->setString(formatUtf8(64, localization::localVi[localization::vi::kInventoryCapacity],
                                         visibleCount, capacity));
    // Rounds up to full rows of four: 12 cells give 3 rows and 13 give 4. The sum is done in 64
    // bits so that adding 3 cannot overflow.
    _rowCount = static_cast<int>(std::max<int64_t>(1, (static_cast<int64_t>(_cellCount) + 3) / 4));
    // Never smaller than the list itself: 3 rows need only 310, so the container becomes 404 high
    // and has nothing to scroll.
    _innerHeight = std::max(listHeight, _rowCount * 102.0f + 4);
    // The empty case is handled apart because size() - 1 would wrap around to a huge unsigned
    // value.
    _selectedIndex = _visible.empty() ? 0 : std::min(_selectedIndex, _visible.size() - 1);

    _list->stopAutoScroll();
    // Resizing and moving the container below would otherwise call updateVisibleSlots from the
    // listener while the layout is only half changed.
    _scrollEventsSuppressed = true;
    _list->setInnerContainerSize(cocos2d::Size(_list->getContentSize().width, _innerHeight));
    _firstVisibleRow = -1;
    const float m = std::min(0.0f, listHeight - _innerHeight);
    // Applies the kept distance to the new height and stops at the bottom. With 100 kept and 10
    // rows, the height is 1024, m is -620 and y becomes -520. With 4 rows the height is 412, m is
    // -8, and y ends at 0.
    _list->setInnerContainerPosition(Vec2(0, m + std::min(kept, -m)));
    updateVisibleSlots(true);
    _scrollEventsSuppressed = false;
    renderDetail();
}

void InventoryDialog::resetListScrollToTop()
{
    if (_list == nullptr)
        return;
    _list->stopAutoScroll();
    // Restores the earlier value instead of clearing the flag, so a caller that has already
    // suppressed events keeps them suppressed.
    const bool suppressed = _scrollEventsSuppressed;
    _scrollEventsSuppressed = true;
    _firstVisibleRow = -1;
    _list->jumpToTop();
    updateVisibleSlots(true);
    _scrollEventsSuppressed = suppressed;
}

// --- Profile ---

void InventoryDialog::setProfile(const network::CharacterProfile& profile)
{
    // The same non-empty stamp means the same content, so nothing is redrawn. A character without
    // a stamp is always applied.
    if (!profile.contentStamp.empty() && profile.contentStamp == _character.contentStamp)
        return;
    // An open sell dialog gets the new character before the checks below, so it stays current even
    // when the bag itself postpones or skips drawing.
    if (cocos2d::Node* sell = getChildByName("equipment-sell-dialog")) {
        (void)sell;
        if (_sellSubDialog.setProfile)
            _sellSubDialog.setProfile(profile);
    }
    // Compares the old character with the new one, so it must run before _character is
    // overwritten.
    trackNewInventoryItems(_character, profile);
    // While the upgrade effect is on screen the bag must not change beneath it. The character is
    // set aside, and a later one replaces it.
    if (getChildByName("upgrade-effect")) {
        _deferredCharacter = profile;
        _deferred = true;
        return;
    }
    // A hidden bag only stores the character; the flag makes present do the drawing at the next
    // opening.
    if (!isVisible()) {
        _character = profile;
        _staleWhileHidden = true;
        return;
    }
    _staleWhileHidden = false;
    const bool previewOpen = _panelRoot && _panelRoot->getChildByName("upgrade-preview");
    // Remembers where each item stood, keyed by template id and id, such as "3001:77". This is
    // used only on tab 1 with the upgrade preview open, so an upgrade does not shuffle the list
    // behind the preview.
    std::map<std::string, std::size_t> positions;
    if (previewOpen && _activeTab == 1)
        for (std::size_t i = 0; i < _visible.size(); ++i)
            positions[std::to_string(_visible[i]->templateId) + ":" + std::to_string(_visible[i]->id)] = i;
    bool hadSelection = _selectedIndex < _visible.size();
    // The selection is saved as two numbers rather than as a pointer, because the assignment to
    // _character below replaces the items.
    const int32_t selectedTemplate = hadSelection ? _visible[_selectedIndex]->templateId : 0;
    const int64_t selectedId = hadSelection ? _visible[_selectedIndex]->id : 0;
    _character = profile;
    warmTextureLookup();
    renderActiveBag(true);
    if (previewOpen && !_closed && !positions.empty()) {
        // Known items return to their former order, and new ones follow in the order the normal
        // sort gave them. If the old order was A, B, C and the sort now gives C, D, A, B, the
        // result is A, B, C, D.
        std::stable_sort(_visible.begin(), _visible.end(), [&](const auto* a, const auto* b) {
            const auto pa = positions.find(std::to_string(a->templateId) + ":" + std::to_string(a->id));
            const auto pb = positions.find(std::to_string(b->templateId) + ":" + std::to_string(b->id));
            if (pa == positions.end())
                return false;
            return pb == positions.end() || pa->second < pb->second;
        });
    }
    bool found = false;
    if (hadSelection) {
        // Finds the selected item again at its new index. If it is gone, the selection stays at
        // the same position, limited to the end of the list.
        for (std::size_t i = 0; i < _visible.size(); ++i) {
            if (_visible[i]->templateId == selectedTemplate && _visible[i]->id == selectedId) {
                _selectedIndex = i;
                found = true;
                break;
            }
        }
    }
    _selectedIndex = _visible.empty() ? 0 : std::min(_selectedIndex, _visible.size() - 1);
    // renderActiveBag drew the slots before the reordering and before the selection was found
    // again, so both slots and details are drawn once more.
    updateVisibleSlots(true);
    renderDetail();
    // The preview is shown anew for the same item. When that item no longer exists, the preview is
    // removed rather than moved to a neighbour.
    if (previewOpen && !_closed && found)
        showUpgradePreview(_selectedIndex);
    else if (_panelRoot)
        _panelRoot->removeChildByName("upgrade-preview");
}

void InventoryDialog::setProfileUpdateCallback(std::function<void(const network::CharacterProfile&)> callback)
{
    _profileUpdated = std::move(callback);
}

void InventoryDialog::notifyProfileUpdated()
{
    if (_profileUpdated)
        _profileUpdated(_character);
}

void InventoryDialog::focusEquipmentTab()
{
    // The tab changes only when the thread check passes, since selectTab works directly on nodes.
    if (!threading::CocosThread::require("InventoryDialog::focusEquipmentTab"))
        return;
    selectTab(1);
}

// --- Showing and closing ---

void InventoryDialog::present(std::function<void()> onClosed)
{
    // Takes the place of the callback given to create or to an earlier opening, even when the new
    // one is empty.
    _onClosed = std::move(onClosed);
    _closed = false;
    setVisible(true);
    // Catches up on a character that arrived while the bag was hidden.
    if (_staleWhileHidden) {
        _staleWhileHidden = false;
        warmTextureLookup();
        _selectedIndex = 0;
        renderActiveBag(true);
    }
    // Each opening starts on tab 0 at the top, whatever was showing at the last close.
    if (_activeTab != 0)
        selectTab(0);
    else
        resetListScrollToTop();
    if (_touchBlocker)
        _touchBlocker->setTouchEnabled(true);
    // A closing animation may still be running. Stopping it also drops its last step, which would
    // hide the bag that has just been reopened.
    _panelRoot->stopAllActions();
    _panelRoot->setScale(0.92f * _panelScale);
    _panelRoot->runAction(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.16f, _panelScale)));
}

void InventoryDialog::cleanup()
{
    cocos2d::Node::cleanup();
    finishCompositionFailure();
}

// Removal by name and removeFromParent on a child also arrive here, so a sub-dialog that closes
// itself is dropped from the records as well. After the base call the child may already be
// destroyed, so from there on only its address is compared.
void InventoryDialog::removeChild(cocos2d::Node* child, bool cleanup)
{
    const bool sale = child && child == _sellSubDialog.node;
    cocos2d::Node::removeChild(child, cleanup);
    // The action removing it keeps it allocated until its step returns.
    if (sale)
        _sellSubDialog = {};
    _layeredSubDialogs.erase(std::remove_if(_layeredSubDialogs.begin(), _layeredSubDialogs.end(),
                                            [child](const InventorySubDialog& sub) { return sub.node == child; }),
                             _layeredSubDialogs.end());
}

// Closes one layer per call: an open sell dialog takes the request and the bag stays. The bag
// itself refuses to close while an upgrade or a composition is in flight, and a second call during
// the closing animation does nothing.
void InventoryDialog::dismiss()
{
    if (auto* sell = dynamic_cast<ui::ItemQuantityDialog*>(getChildByName("inventory-item-sell-dialog"))) {
        sell->dismiss();
        return;
    }
    if (getChildByName("equipment-sell-dialog")) {
        if (_sellSubDialog.dismiss)
            _sellSubDialog.dismiss();
        else
            removeChildByName("equipment-sell-dialog");
        return;
    }
    if (_closed || _upgradeInFlight || _compositionInFlight)
        return;
    ++_presentationGeneration;
    removeChildByName("inventory-item-use-dialog");
    ui::clearCharacterInspectionWaiting(this, "inventory-item-sell-waiting");
    removeChildByName("item-use-reward-dialog");
    closeEquipmentFragmentConfirmation();
    removeChildByName("upgrade-effect");
    clearUpgradeWaiting();
    // A sub-dialog holds the character of this opening; it must not come back at the next.
    while (!_layeredSubDialogs.empty())
        removeChild(_layeredSubDialogs.back().node);
    // The preview closes with the bag, so the lobby's kept bag opens without it.
    _panelRoot->removeChildByName("upgrade-preview");
    _deferred = false;
    _closed = true;
    // Moved out before the animation starts, so the callback belongs to this closing alone and
    // present can set another. A moved-from function has no guaranteed state, hence the explicit
    // null below.
    std::function<void()> onClosed = std::move(_onClosed);
    _onClosed = nullptr;
    _panelRoot->stopAllActions();
    // The panel shrinks first, and hiding waits for the end. Until then the blocker keeps taking
    // touches, so a quick tap does not reach the scene behind. The opener's callback runs last,
    // when the bag is already hidden and its scale restored.
    _panelRoot->runAction(cocos2d::Sequence::create(
        cocos2d::EaseBackIn::create(cocos2d::ScaleTo::create(0.12f, 0.9f * _panelScale)),
        cocos2d::CallFunc::create([this, onClosed] {
            setVisible(false);
            if (_touchBlocker)
                _touchBlocker->setTouchEnabled(false);
            _panelRoot->setScale(_panelScale);
            _textures.clear();
            if (onClosed)
                onClosed();
        }),
        nullptr));
}

// Closes at most one overlay and returns whether there was one. A false result tells the caller
// that nothing lies above the bag. Named dialogs are tried before the layered ones, so their order
// here decides which goes first.
bool InventoryDialog::dismissTopOverlay()
{
    if (auto* sell = dynamic_cast<ui::ItemQuantityDialog*>(getChildByName("inventory-item-sell-dialog"))) {
        sell->dismiss();
        return true;
    }
    if (getChildByName("equipment-sell-dialog")) {
        if (_sellSubDialog.dismiss)
            _sellSubDialog.dismiss();
        else
            removeChildByName("equipment-sell-dialog");
        return true;
    }
    if (cocos2d::Node* rewards = getChildByName("item-use-reward-dialog")) {
        // The reward grid closes itself through its own dismissal when its owner provides one.
        if (const auto& close = inventorySubDialogs().dismissRewardGrid)
            close(rewards);
        else
            rewards->removeFromParent();
        return true;
    }
    if (auto* use = dynamic_cast<ui::ItemQuantityDialog*>(getChildByName("inventory-item-use-dialog"))) {
        use->dismiss();
        return true;
    }
    if (_layeredSubDialogs.empty())
        return false;
    // The one drawn on top: the highest z, the later opened among equals.
    auto top = _layeredSubDialogs.rbegin();
    // Walks from the newest to the oldest and moves only on a strictly higher z. With enchant at
    // 500, refresh at 4000 and gem socket at 500 opened in that order, it starts at gem socket,
    // moves to refresh and stays there.
    for (auto it = _layeredSubDialogs.rbegin(); it != _layeredSubDialogs.rend(); ++it)
        if (it->node->getLocalZOrder() > top->node->getLocalZOrder())
            top = it;
    if (top->dismiss)
        top->dismiss();
    else
        removeChild(top->node);
    return true;
}

// --- Textures and drawing ---

cocos2d::Texture2D* InventoryDialog::loadTexture(const std::string& path)
{
    return _textures.load(path);
}

// Returns null when the texture is not available, so callers test the result and leave that
// picture out.
cocos2d::Sprite* InventoryDialog::createSprite(const std::string& path)
{
    cocos2d::Texture2D* texture = loadTexture(path);
    return texture != nullptr ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
}

cocos2d::MenuItemSprite* InventoryDialog::createImageButton(const std::string& path, float width,
                                                            const Vec2& position, std::function<void()> callback,
                                                            cocos2d::Node* parent)
{
    return addImageButton(loadTexture(path), width, position, std::move(callback),
                          parent != nullptr ? parent : _panelRoot);
}

void InventoryDialog::warmTextureLookup()
{
    for (const char* path : kFixedImages)
        loadTexture(path);
    for (const TabConfig& tab : Tabs) {
        loadTexture(imagePath(tab.activeCaption));
        loadTexture(imagePath(tab.inactiveCaption));
    }
}

// --- Launchers ---

const network::CharacterInventoryItem* InventoryDialog::visibleItem(std::size_t index) const
{
    // An index past the end gives null, which lets the launchers accept an index from before the
    // list changed.
    return index < _visible.size() ? _visible[index] : nullptr;
}

// Results that arrive when the bag is not on stage are dropped. The opener receives the profile
// passed in rather than _character, because setProfile may have set it aside for later or skipped
// it.
void InventoryDialog::applyChangedProfile(const network::CharacterProfile& profile)
{
    if (!isRunning())
        return;
    setProfile(profile);
    if (_profileUpdated)
        _profileUpdated(profile);
}

// Only one dialog of a given name stays open: an older one is removed first. The new one is named,
// added and recorded before present runs, so it can already be found and removed if present closes
// it at once.
void InventoryDialog::openSubDialog(InventorySubDialog sub, const char* name, int z)
{
    if (sub.node == nullptr)
        return;
    removeChildByName(name);
    sub.node->setName(name);
    addChild(sub.node, z);
    // The sell dialog is tracked in _sellSubDialog instead, so that field must be assigned before
    // this call or the dialog would be listed as layered.
    if (sub.node != _sellSubDialog.node)
        _layeredSubDialogs.push_back(sub);
    if (sub.present)
        sub.present();
}

void InventoryDialog::showPendingFeature(cocos2d::Node* anchor)
{
    ui::GameNotification::showAbove(this, anchor, localization::localVi[localization::vi::kFeatureInProgress], 12,
                                    ui::GameNotification::Options(ui::GameNotification::Notice, 2.6f, -155.0f));
}

// The item plays no part. This only shows the in-progress notice, and the launchers use it as the
// fallback when no factory is registered.
void InventoryDialog::showGemCombineDialog(const network::CharacterInventoryItem& /*item*/)
{
    ui::GameNotification::show(this, localization::localVi[localization::vi::kFeatureInProgress]);
}

void InventoryDialog::showEquipmentSellDialog()
{
    if (getChildByName("equipment-sell-dialog"))
        return;
    const auto& factory = inventorySubDialogs().equipmentSell;
    if (!factory) {
        showGemCombineDialog(network::CharacterInventoryItem());
        return;
    }
    // The account is captured at opening. A result is applied only while the bag is on stage, with
    // a positive character id and the same account, so an answer for another account cannot
    // overwrite this bag.
    const int64_t account = _character.accountId;
    _sellSubDialog = factory(_character, [this, account](const network::CharacterProfile& profile) {
        if (isRunning() && profile.id > 0 && profile.accountId == account)
            applyChangedProfile(profile);
    });
    openSubDialog(_sellSubDialog, "equipment-sell-dialog", 700);
}

// Does nothing for a missing item or one that is not equipment. The dialog's result goes through
// applyChangedProfile, so the bag and its opener are updated together.
void InventoryDialog::showEquipmentEnchantDialog(std::size_t index)
{
    const network::CharacterInventoryItem* item = visibleItem(index);
    if (item == nullptr || item->type != kItemTypeEquipment)
        return;
    const auto& factory = inventorySubDialogs().equipmentEnchant;
    if (!factory) {
        showGemCombineDialog(*item);
        return;
    }
    openSubDialog(factory(_character, *item, [this](const network::CharacterProfile& p) { applyChangedProfile(p); }),
                  "equipment-enchant-dialog", 500);
}

// Opens at z 600, above the enchant and gem socket dialogs at 500, and only for treasure
// equipment.
void InventoryDialog::showTreasureEnhanceDialog(std::size_t index)
{
    const network::CharacterInventoryItem* item = visibleItem(index);
    if (item == nullptr || !isTreasureEquipment(*item))
        return;
    const auto& factory = inventorySubDialogs().treasureEnhance;
    if (!factory) {
        showGemCombineDialog(*item);
        return;
    }
    openSubDialog(factory(_character, *item, [this](const network::CharacterProfile& p) { applyChangedProfile(p); }),
                  "treasure-enhance-dialog", 600);
}

// Shares the treasure check and the z with the enhance dialog, but uses its own name, so opening
// one does not remove the other.
void InventoryDialog::showTreasureTrainingDialog(std::size_t index)
{
    const network::CharacterInventoryItem* item = visibleItem(index);
    if (item == nullptr || !isTreasureEquipment(*item))
        return;
    const auto& factory = inventorySubDialogs().treasureTraining;
    if (!factory) {
        showGemCombineDialog(*item);
        return;
    }
    openSubDialog(factory(_character, *item, [this](const network::CharacterProfile& p) { applyChangedProfile(p); }),
                  "treasure-training-dialog", 600);
}

void InventoryDialog::showGemSocketDialog(const network::CharacterInventoryItem& item, int32_t socketNumber)
{
    // Socket numbers run from 1 to 4; 0 and 5 are refused.
    if (item.type != kItemTypeEquipment || socketNumber <= 0 || socketNumber >= 5)
        return;
    const auto& factory = inventorySubDialogs().gemSocket;
    if (!factory) {
        showGemCombineDialog(item);
        return;
    }
    // The callback keeps these two numbers instead of the item, since the reference may lead into
    // _character, which the callback overwrites.
    const int32_t templateId = item.templateId;
    const int64_t id = item.id;
    // The socket editor's character always applies, without the stamp check.
    openSubDialog(factory(_character, item, socketNumber,
                          [this, templateId, id](const network::CharacterProfile& profile) {
                              _character = profile;
                              warmTextureLookup();
                              renderActiveBag(true);
                              // The new order may have moved the edited piece, so it is looked up
                              // and selected again. If it is gone, the selection that
                              // renderActiveBag limited to the list stays.
                              for (std::size_t i = 0; i < _visible.size(); ++i)
                                  if (_visible[i]->type == kItemTypeEquipment && _visible[i]->templateId == templateId &&
                                      _visible[i]->id == id) {
                                      selectItem(i);
                                      break;
                                  }
                              // Comes last, so the opener is told once the bag already shows the
                              // new character.
                              notifyProfileUpdated();
                          }),
                  "gem-socket-dialog", 500);
}

void InventoryDialog::showRefreshDialog(const network::CharacterInventoryItem& item, bool treasure)
{
    // An open refresh dialog is kept and the second request ignored, whereas openSubDialog alone
    // would replace it.
    if (getChildByName("refresh-dialog"))
        return;
    const auto& factory = inventorySubDialogs().refresh;
    if (!factory) {
        showGemCombineDialog(item);
        return;
    }
    // The factory is told the kind of item by number, 2 for a treasure and 1 otherwise. At z 4000
    // the dialog lies above the other sub-dialogs opened here, so dismissTopOverlay picks it first
    // among the layered ones.
    openSubDialog(factory(_character, treasure ? 2 : 1, item.id, item.templateId,
                          [this](const network::CharacterProfile& profile) {
                              setProfile(profile);
                              if (_profileUpdated)
                                  _profileUpdated(profile);
                          }),
                  "refresh-dialog", 4000);
}

} // namespace qarn::inventory
