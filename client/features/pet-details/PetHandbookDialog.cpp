/*
 * Shows the pet catalogue as a modal dialog with five tabs, swipeable pages of cards and page
 * dots. Creation builds the nodes once; after that selectTab filters and sorts the catalogue into
 * _visibleEntries, and renderRoster turns that list into pages, marking each card by a lookup in
 * the sorted _owned list. _currentPage is shared by swipes, dots and rebuilds, and _jumping
 * silences the page view's listener while code moves the pages. A tap on a card opens a preview,
 * whose collect action closes this dialog first and then runs the collect callback. Closing only
 * hides the dialog, so present can show it again.
 */
#include "features/pet-details/PetHandbookDialog.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCDrawNode.h"
#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "assets/AssetPaths.h"
#include "core/audio/AudioService.h"
#include "features/pet-details/PetDetailsDrawing.h"
#include "features/pet-details/PetHandbookPreviewDialog.h"
#include "renderer/CCTexture2D.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/DeferredCascade.h"
#include "ui/DialogStyle.h"
#include "ui/DialogTextures.h"
#include "ui/GameLabel.h"
#include "ui/NodeFit.h"
#include "ui/UILayout.h"
#include "ui/UIPageView.h"
#include "ui/ViewportLayout.h"

namespace qarn::pet {

namespace {

using drawing::imagePath;

// The label picture of a tab while it is chosen and while it is not. The chosen one also serves as
// the dialog's heading.
struct Tab {
    const char* selectedLabel;
    const char* otherLabel;
};

// The index is the tab number. Tab 0 lists every pet; tabs 1 to 4 list the pets whose `element`
// equals the index, so the order of these rows matters.
constexpr Tab kTabs[5] = {{"img1106", "img1111"},
                          {"img1107", "img1112"},
                          {"img1108", "img1113"},
                          {"img1109", "img1114"},
                          {"img1110", "img1115"}};
constexpr float kTabWidth = 118;
constexpr float kTabLabelWidth = 82.6f;
constexpr float kHeadingWidth = 105;
// How far a finger may travel on a card and still count as tapping it.
constexpr float kTapSlop = 8;
// Card centres measured from the middle of a page. Columns are 129 apart, except for 176 between
// the third and the fourth, which splits a page into two blocks of three by three.
const float kColumnX[6] = {-346, -217, -88, 88, 217, 346};
const float kRowY[3] = {160, 15, -130};

std::string petIconPath(int32_t templateId) { return assets::iconAssetPath(templateId); }


} // namespace

PetHandbookDialog::~PetHandbookDialog() = default;

PetHandbookDialog* PetHandbookDialog::create(const network::CharacterProfile& profile)
{
    auto* dialog = new (std::nothrow) PetHandbookDialog();
    return cocos2d::detail::finishCreate(dialog, dialog && dialog->initWithProfile(profile));
}

bool PetHandbookDialog::initWithProfile(const network::CharacterProfile& profile)
{
    if (!Node::init())
        return false;
    // The order matters: the cards drawn by selectTab look up the owned list, and without the page
    // view from buildDialog renderRoster would return without drawing anything.
    _profile = profile;
    updateOwnedList();
    warmTextures();
    buildDialog();
    selectTab(0);
    return true;
}

// Merges the collected templates with those of the pets held now, leaving out pets without a
// positive template id. The result must stay sorted, because renderRoster searches it by halving.
// Collected 7 and 3 with pets of 3 and 9 give 3, 7, 9.
void PetHandbookDialog::updateOwnedList()
{
    _owned = _profile.petCollections;
    for (const network::CharacterPet& pet : _profile.pets) {
        if (pet.petTemplateId > 0)
            _owned.push_back(pet.petTemplateId);
    }
    std::sort(_owned.begin(), _owned.end());
    _owned.erase(std::unique(_owned.begin(), _owned.end()), _owned.end());
}

// Asks for the pictures before the first layout. The results are ignored, so a missing picture
// does not stop the dialog; the code that uses one checks for it again.
void PetHandbookDialog::warmTextures()
{
    std::vector<std::string> names = {"img1101", "img1102", "img1103"};
    for (int id = 1106; id <= 1115; ++id)
        names.push_back("img" + std::to_string(id));
    names.push_back("img1356");
    names.push_back("img2064");
    for (int id = 2067; id <= 2073; ++id)
        names.push_back("img" + std::to_string(id));
    for (const std::string& name : names)
        loadTexture(imagePath(name));
    loadTexture("/assets/kernal/page-current.bin");
    loadTexture("/assets/kernal/page-other.bin");
}

cocos2d::Texture2D* PetHandbookDialog::loadTexture(const std::string& path)
{
    return _textures.load(path);
}

// Null for a picture that is missing or has no width, so callers have to cope without the sprite.
cocos2d::Sprite* PetHandbookDialog::createSprite(const std::string& path)
{
    cocos2d::Texture2D* texture = loadTexture(path);
    if (!texture || texture->getContentSize().width <= 0)
        return nullptr;
    return cocos2d::Sprite::createWithTexture(texture);
}

// Setting a sprite's texture leaves its old rectangle in place, so the rectangle is set as well,
// or a picture of another size would be cut. The item's content size follows because the menu
// tests touches against it. The pressed sprite keeps its tint, which belongs to the sprite and not
// to the texture.
void PetHandbookDialog::setMenuTexture(cocos2d::MenuItemSprite* item, cocos2d::Texture2D* texture)
{
    if (!item || !texture)
        return;
    const cocos2d::Rect rect(cocos2d::Vec2::ZERO, texture->getContentSize());
    for (cocos2d::Node* image : {item->getNormalImage(), item->getSelectedImage()}) {
        if (auto* sprite = dynamic_cast<cocos2d::Sprite*>(image)) {
            sprite->setTexture(texture);
            sprite->setTextureRect(rect);
        }
    }
    item->setContentSize(rect.size);
}

cocos2d::MenuItemSprite* PetHandbookDialog::createImageButton(const std::string& path, float width,
                                                              const cocos2d::Vec2& position,
                                                              const std::function<void()>& callback,
                                                              cocos2d::Node* parent)
{
    cocos2d::Texture2D* texture = loadTexture(path);
    if (!texture || texture->getContentSize().width <= 0)
        return nullptr;
    auto* normal = cocos2d::Sprite::createWithTexture(texture);
    auto* selected = cocos2d::Sprite::createWithTexture(texture);
    selected->setColor(cocos2d::Color3B(220, 240, 255));
    auto* item = cocos2d::MenuItemSprite::create(normal, selected, [callback](cocos2d::Ref*) {
        audio::AudioService::instance().playUiClick();
        if (callback)
            callback();
    });
    ui::attachActionButtonHover(item, normal);
    ui::fitWidth(item, width);
    item->setPosition(position);
    // Without a parent the item is returned outside any menu, and the caller has to put it into
    // one before it can be pressed.
    if (parent) {
        auto* menu = cocos2d::Menu::createWithItem(item);
        menu->setPosition(cocos2d::Vec2::ZERO);
        parent->addChild(menu, 10);
    }
    return item;
}

void PetHandbookDialog::buildDialog()
{
    // The tab lists hold plain pointers to children, so they are emptied together with them; the
    // other node members are assigned anew below.
    removeAllChildren();
    _tabItems.clear();
    _tabLabels.clear();
    const ui::ViewportLayout viewport = ui::currentViewport();

    _dimLayer = cocos2d::ui::Layout::create();
    _dimLayer->setContentSize(viewport.visible.size);
    _dimLayer->setPosition(viewport.visible.origin);
    // Covers the visible area and swallows touches, so nothing beneath the dialog reacts while it
    // is open.
    _dimLayer->setTouchEnabled(true);
    _dimLayer->setSwallowTouches(true);
    _dimLayer->setBackGroundColorType(cocos2d::ui::Layout::BackGroundColorType::SOLID);
    _dimLayer->setBackGroundColor(cocos2d::Color3B(6, 14, 24));
    _dimLayer->setBackGroundColorOpacity(160);
    addChild(_dimLayer, 0);

    const cocos2d::Size safe = viewport.safe.size;
    // Fits a 1040 by 690 layout into 98% of the safe area, at most 1.06, then enlarges it by 2%. A
    // safe area of 1280 by 720 gives 1.206 across and 1.023 down; the smaller one wins and becomes
    // about 1.043. The floor of 0.1 keeps the scale positive even for an empty area.
    _panelScale =
        std::min({1.06f, std::max(0.1f, 0.98f * safe.width) / 1040.f, std::max(0.1f, 0.98f * safe.height) / 690.f}) *
        1.02f;
    _panel = cocos2d::Node::create();
    _panel->setName("handbook-panel");
    _panel->setPosition(viewport.safe.getMidX(), viewport.safe.getMidY() - 10);
    _panel->setScale(_panelScale);
    addChild(_panel, 1);

    _content = cocos2d::Node::create();
    // The tabs reach left to -465 - 59 = -524 and the close button reaches right to 450. The shift
    // turns that into -500 to 474, which is closer to the middle of the panel.
    _content->setPosition(24, 0);
    _panel->addChild(_content, 2);

    if (cocos2d::Sprite* background = createSprite(imagePath("img1101"))) {
        ui::stretch(background, 870, 620);
        _content->addChild(background, 1);
    } else {
        // Without the background picture a plain rectangle of the same 870 by 620 stands in, so
        // the layout holds.
        auto* drawn = cocos2d::DrawNode::create();
        drawn->drawSolidRect(cocos2d::Vec2(-435, -310), cocos2d::Vec2(435, 310),
                             cocos2d::Color4F(0.96f, 0.92f, 0.8f, 1.f));
        _content->addChild(drawn, 1);
    }

    _heading = createSprite(imagePath("img1106"));
    if (_heading) {
        ui::fitWidth(_heading, kHeadingWidth);
        _heading->setPosition(0, 268);
        _content->addChild(_heading, 5);
    }

    if (auto* close = createImageButton(
            imagePath("img1356"), 60, cocos2d::Vec2(420, 286), [this] { dismiss(); }, _content))
        close->setName("handbook-close");

    buildTabs();

    _pageView = cocos2d::ui::PageView::create();
    _pageView->setDirection(cocos2d::ui::ScrollView::Direction::HORIZONTAL);
    _pageView->setBounceEnabled(true);
    _pageView->setInertiaScrollEnabled(true);
    _pageView->setScrollBarEnabled(false);
    _pageView->setClippingEnabled(true);
    _pageView->setContentSize(cocos2d::Size(820, 440));
    _pageView->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    _pageView->setPosition(cocos2d::Vec2::ZERO);
    _pageView->setName("handbook-pages");
    // A swipe changes the page without passing through selectPage, so the page is read back from
    // the view once the scroll has settled, and the dots are redrawn to match.
    _pageView->addEventListener(static_cast<cocos2d::ui::ScrollView::ccScrollViewCallback>(
        [this](cocos2d::Ref*, cocos2d::ui::ScrollView::EventType type) {
            if (type != cocos2d::ui::ScrollView::EventType::AUTOSCROLL_ENDED || !_pageView || _jumping)
                return;
            _currentPage = static_cast<int>(_pageView->getCurrentPageIndex());
            renderPages(static_cast<int>(_pageView->getItems().size()));
        }));
    _content->addChild(_pageView, 3);

    _pageDots = cocos2d::Node::create();
    _pageDots->setName("handbook-page-dots");
    _pageDots->setPosition(0, -230);
    _content->addChild(_pageDots, 4);
}

void PetHandbookDialog::buildTabs()
{
    float previousY = 190;
    float previousHeight = 0;
    bool first = true;
    for (int i = 0; i < 5; ++i) {
        cocos2d::Texture2D* background = loadTexture(imagePath(i == _selectedTab ? "img1102" : "img1103"));
        if (!background || background->getContentSize().width <= 0) {
            // Empty places keep both lists in step with the tab numbers, which selectTab uses as
            // indices.
            _tabItems.push_back(nullptr);
            _tabLabels.push_back(nullptr);
            continue;
        }
        auto* normal = cocos2d::Sprite::createWithTexture(background);
        auto* selected = cocos2d::Sprite::createWithTexture(background);
        selected->setColor(cocos2d::Color3B(220, 240, 255));
        auto* item = cocos2d::MenuItemSprite::create(normal, selected, [this, i](cocos2d::Ref*) {
            audio::AudioService::instance().playUiClick();
            selectTab(i);
        });
        item->setName("handbook-tab-" + std::to_string(i));
        ui::fitWidth(item, kTabWidth);
        const float height = item->getContentSize().height * std::fabs(item->getScaleY());
        // Each tab stands 5 below the lower edge of the one before. With tabs 60 high the centres
        // are 190, 190 - 30 - 5 - 30 = 125, then 60. The flag, rather than i == 0, gives the top
        // place to the first tab that has a picture.
        const float y = first ? 190 : previousY - previousHeight / 2 - 5 - height / 2;
        first = false;
        previousY = y;
        previousHeight = height;
        item->setPosition(-465, y);

        cocos2d::Sprite* label =
            createSprite(imagePath(i == _selectedTab ? kTabs[i].selectedLabel : kTabs[i].otherLabel));
        if (label) {
            ui::fitWidth(label, kTabLabelWidth);
            // The label is a child of the tab's picture, so it is placed in the picture's unscaled
            // coordinates and scales along with the tab.
            label->setPosition(normal->getContentSize().width / 2, normal->getContentSize().height / 2);
            normal->addChild(label, 1);
        }
        _tabItems.push_back(item);
        _tabLabels.push_back(label);
        auto* menu = cocos2d::Menu::createWithItem(item);
        menu->setPosition(cocos2d::Vec2::ZERO);
        _content->addChild(menu, 2);
    }
}

// Restyles the existing tabs instead of building them again, then refills the list from its first
// page. A number outside 0 to 4 changes nothing.
void PetHandbookDialog::selectTab(int tab)
{
    if (tab < 0 || tab > 4)
        return;
    _selectedTab = tab;
    _currentPage = 0;
    for (size_t i = 0; i < _tabItems.size(); ++i) {
        const bool selected = static_cast<int>(i) == tab;
        if (cocos2d::MenuItemSprite* item = _tabItems[i]) {
            setMenuTexture(item, loadTexture(imagePath(selected ? "img1102" : "img1103")));
            // The old scale was made for the old picture, and the two pictures may differ in size,
            // so the width is fitted afresh.
            item->setScale(1);
            ui::fitWidth(item, kTabWidth);
        }
        // A label exists only where buildTabs also made an item, so _tabItems[i] can be used below
        // without a check of its own.
        if (cocos2d::Sprite* label = _tabLabels[i]) {
            cocos2d::Texture2D* texture =
                loadTexture(imagePath(selected ? kTabs[i].selectedLabel : kTabs[i].otherLabel));
            if (texture) {
                label->setTexture(texture);
                label->setTextureRect(cocos2d::Rect(cocos2d::Vec2::ZERO, texture->getContentSize()));
                label->setScale(1);
                ui::fitWidth(label, kTabLabelWidth);
                if (cocos2d::Node* image = _tabItems[i]->getNormalImage())
                    label->setPosition(image->getContentSize().width / 2, image->getContentSize().height / 2);
            }
        }
    }
    if (_heading) {
        if (cocos2d::Texture2D* texture = loadTexture(imagePath(kTabs[tab].selectedLabel))) {
            _heading->setTexture(texture);
            _heading->setTextureRect(cocos2d::Rect(cocos2d::Vec2::ZERO, texture->getContentSize()));
            _heading->setScale(1);
            ui::fitWidth(_heading, kHeadingWidth);
        }
    }
    // The list holds pointers to the catalogue's own rows, so the catalogue must stay in place for
    // as long as they are kept.
    _visibleEntries.clear();
    for (const PetHandbookEntry& row : allHandbookPets()) {
        if (tab == 0 || row.element == tab)
            _visibleEntries.push_back(&row);
    }
    // Highest rank first and, within a rank, the highest template id. Rank 3 id 10, rank 5 id 2
    // and rank 3 id 12 come out as ids 2, 12, 10.
    std::stable_sort(_visibleEntries.begin(), _visibleEntries.end(),
                     [](const PetHandbookEntry* a, const PetHandbookEntry* b) {
                         if (a->rankId != b->rankId)
                             return a->rankId > b->rankId;
                         return a->templateId > b->templateId;
                     });
    renderRoster();
}

// Rounds up, so a last page that is only partly filled still counts: at 18 cards a page, 19
// entries make (19 + 17) / 18 = 2. An empty list still has one page, which keeps the clamp in
// renderRoster valid.
int PetHandbookDialog::pageCount() const
{
    const int n = static_cast<int>(_visibleEntries.size());
    return std::max(1, (n + kCardsPerPage - 1) / kCardsPerPage);
}

// Fills the left block row by row, then the right one. Place 4 is column 1, row 1, at (-217, 15);
// place 11 is column 5, row 0, at (346, 160). Only 0 to 17 are valid, since 18 would read past the
// rows, so kCardsPerPage must not exceed 18.
cocos2d::Vec2 PetHandbookDialog::cardOffset(int d)
{
    const int column = d < 9 ? d % 3 : (d - 9) % 3 + 3;
    const int row = d < 9 ? d / 3 : (d - 9) / 3;
    return cocos2d::Vec2(kColumnX[column], kRowY[row]);
}

void PetHandbookDialog::renderRoster()
{
    if (!_pageView)
        return;
    // Keeps the listener quiet while a running scroll is stopped and the old pages go, so it
    // cannot overwrite _currentPage with a page that is being dropped.
    _jumping = true;
    _pageView->stopAutoScroll();
    _pageView->removeAllPages();
    _jumping = false;
    const int pages = pageCount();
    // selectTab comes here with page 0, but setProfile keeps the page the player was on, so it is
    // brought into range before use.
    _currentPage = std::clamp(_currentPage, 0, pages - 1);
    const cocos2d::Size pageSize = _pageView->getContentSize();
    {
        // Each page added would cascade colour and opacity over every page before it: once at the end.
        ui::DeferredCascade once(_pageView);
        for (int p = 0; p < pages; ++p) {
            auto* page = cocos2d::ui::Layout::create();
            page->setContentSize(pageSize);
            const size_t begin = static_cast<size_t>(p) * kCardsPerPage;
            const size_t end = std::min(_visibleEntries.size(), begin + kCardsPerPage);
            {
                // Each card added would cascade over the cards before it: the page cascades once,
                // after the page view.
                const ui::DeferredCascade cards(page, once);
                for (size_t j = begin; j < end; ++j) {
                    const PetHandbookEntry& entry = *_visibleEntries[j];
                    auto* card = cocos2d::Node::create();
                    card->setName("handbook-card-" + std::to_string(entry.templateId));
                    card->setPosition(cocos2d::Vec2(pageSize.width / 2, pageSize.height / 2) +
                                      cardOffset(static_cast<int>(j - begin)));
                    page->addChild(card, 2);
                    renderPetCard(card, entry, std::binary_search(_owned.begin(), _owned.end(), entry.templateId),
                                  101);
                }
            }
            _pageView->addPage(page);
        }
    }
    // The pages are new, so the view has to be put back on the chosen one before the dots are
    // drawn.
    jumpToPage(_currentPage);
    renderPages(pages);
}

void PetHandbookDialog::renderPetCard(cocos2d::Node* card, const PetHandbookEntry& entry, bool owned, float size)
{
    ui::CollectionSlotData data;
    data.templateId = entry.templateId;
    data.rank = entry.rankLetter;
    data.iconPath = petIconPath(entry.templateId);
    data.isPet = true;
    ui::CollectionSlotVisual* slot = ui::addCollectionSlotVisual(
        card, std::move(data), size * 1.05f, cocos2d::Vec2::ZERO,
        [this](const std::string& path) { return createSprite(path); }, 1);
    // A pet that is not owned stays readable: its icon is darkened to grey and its frame made
    // partly transparent. The slot, its icon and its frame may each be missing.
    if (slot && !owned) {
        if (cocos2d::Sprite* icon = slot->icon())
            icon->setColor(cocos2d::Color3B(115, 115, 115));
        if (cocos2d::Sprite* frame = slot->frame())
            frame->setOpacity(155);
    }

    // The name if there is one, else the title, else nothing. Both may be null, which must not
    // reach std::string.
    const std::string caption = entry.name && *entry.name ? entry.name : (entry.title ? entry.title : "");
    // Made outlined, so that its text is laid out once.
    if (cocos2d::Label* label = ui::createGameLabel(caption, size * 0.186f + 3, ui::GameLabelFace{false, 1})) {
        label->setPosition(0, -size * 0.58f - 5);
        label->setTextColor(cocos2d::Color4B(197, 148, 27, 255));
        label->enableOutline(cocos2d::Color4B(104, 72, 33, 255), 1);
        const float width = label->getContentSize().width;
        // Long captions shrink to fit and short ones keep their size. On a card of 101 the limit
        // is about 115, so a caption 150 wide is scaled to about 0.77.
        if (width > size * 1.14f)
            label->setScale(size * 1.14f / width);
        card->addChild(label, 4);
    }

    auto* area = cocos2d::ui::Layout::create();
    area->setContentSize(cocos2d::Size(size * 1.1f, size * 1.25f));
    area->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    area->setPosition(cocos2d::Vec2::ZERO);
    area->setTouchEnabled(true);
    // Leaves touches to the page view too, so a swipe may begin on a card.
    area->setSwallowTouches(false);
    area->setName("handbook-pet-open-" + std::to_string(entry.templateId));
    const int32_t templateId = entry.templateId;
    // The area is the sender: two captures keep the listener in std::function's own storage.
    area->addTouchEventListener([this, templateId](cocos2d::Ref* sender, cocos2d::ui::Widget::TouchEventType type) {
        using Type = cocos2d::ui::Widget::TouchEventType;
        const auto* area = static_cast<const cocos2d::ui::Widget*>(sender);
        switch (type) {
        // One flag serves all the cards, so it is cleared when a touch begins and again when it
        // ends or is cancelled.
        case Type::BEGAN: _touchMoved = false; return;
        case Type::MOVED:
            // Remembers that the finger once went too far. A swipe that goes out 60 points and
            // comes back to 3 would pass the distance check at its end, but it is not a tap.
            if (area->getTouchMovePosition().distance(area->getTouchBeganPosition()) > kTapSlop)
                _touchMoved = true;
            return;
        case Type::CANCELED: _touchMoved = false; return;
        case Type::ENDED: {
            const bool tap =
                !_touchMoved && area->getTouchEndPosition().distance(area->getTouchBeganPosition()) <= kTapSlop;
            _touchMoved = false;
            if (!tap)
                return;
            audio::AudioService::instance().playUiClick();
            openPreview(templateId);
            return;
        }
        }
    });
    card->addChild(area, 5);
}

// A neighbouring page slides in, while one further away is shown at once without running through
// the pages between. The page is stored before the view moves, so the dots change right away and
// not when the scroll ends.
void PetHandbookDialog::selectPage(int page)
{
    const int pages = pageCount();
    if (page < 0 || page >= pages)
        return;
    const int previous = _currentPage;
    _currentPage = page;
    if (_pageView) {
        if (std::abs(page - previous) <= 1)
            _pageView->scrollToPage(page, 0.18f);
        else
            jumpToPage(page);
    }
    renderPages(pages);
}

void PetHandbookDialog::jumpToPage(int page)
{
    // A jump ends a running scroll, whose end must not move the page chosen here.
    _jumping = true;
    _pageView->setCurrentPageIndex(page);
    _jumping = false;
}

// Draws the dots again from nothing around the middle: three of them stand at -34, 0 and 34. A
// single page shows none.
void PetHandbookDialog::renderPages(int count)
{
    if (!_pageDots)
        return;
    _pageDots->removeAllChildren();
    if (count <= 1)
        return;
    for (int i = 0; i < count; ++i) {
        const cocos2d::Vec2 position(34.f * i - 34.f * (count - 1) / 2, 0);
        const std::string path =
            i == _currentPage ? "/assets/kernal/page-current.bin" : "/assets/kernal/page-other.bin";
        // Pressing a dot leads back here through selectPage and removes that very dot, so its
        // callback must do nothing after the call.
        if (auto* dot = createImageButton(
                path, 22, position, [this, i] { selectPage(i); }, _pageDots))
            dot->setName("handbook-page-dot-" + std::to_string(i));
    }
}

void PetHandbookDialog::openPreview(int32_t templateId)
{
    // One preview at a time, and none while the dialog is closing or hidden. A second tap finds
    // the open preview by its name and is ignored.
    if (_closing || !isVisible() || getChildByName(kPreviewName))
        return;
    const PetHandbookEntry* entry = findHandbookPet(templateId);
    if (!entry)
        return;
    PetHandbookPreviewDialog* preview = PetHandbookPreviewDialog::create(*entry, _profile);
    if (!preview)
        return;
    preview->setCollectCallback([this] { collectFromPreview(); });
    preview->show(this, 100);
}

// Puts the collect action behind the close callback, so the order is: the panel shrinks, the
// dialog hides, the caller's callback runs, then collecting starts. Without a collect callback
// nothing happens and the dialog stays open.
void PetHandbookDialog::collectFromPreview()
{
    if (!_onCollect)
        return;
    // Copies, because dismiss empties _onClose before calling it and the callback may do away with
    // the dialog; the chained function therefore uses no member.
    std::function<void()> previous = _onClose;
    std::function<void()> collect = _onCollect;
    _onClose = [previous, collect] {
        if (previous)
            previous();
        collect();
    };
    dismiss();
}

// Opens the dialog, also after an earlier dismiss, always on the first tab. If the panel is still
// shrinking, stopping its actions cancels that close, and the callback given here replaces the one
// that was waiting.
void PetHandbookDialog::present(const std::function<void()>& onClose)
{
    _closing = false;
    _onClose = onClose;
    selectTab(0);
    setVisible(true);
    if (_dimLayer)
        _dimLayer->setTouchEnabled(true);
    if (_panel) {
        _panel->stopAllActions();
        _panel->setScale(0.92f * _panelScale);
        _panel->runAction(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.24f, _panelScale)));
    }
}

// Closes once: _closing turns further calls away until present clears it, and it also keeps
// openPreview from opening anything during the animation. An open preview goes at once, and the
// dim layer stops taking touches before the panel has finished shrinking.
void PetHandbookDialog::dismiss()
{
    if (_closing)
        return;
    _closing = true;
    if (cocos2d::Node* preview = getChildByName(kPreviewName))
        preview->removeFromParent();
    if (_dimLayer)
        _dimLayer->setTouchEnabled(false);
    const auto finish = [this] {
        setVisible(false);
        // The callback is moved out first because it may call present, which stores a new one, or
        // remove the dialog. Nothing of the dialog is touched after it runs.
        std::function<void()> onClose = std::move(_onClose);
        _onClose = nullptr;
        if (onClose)
            onClose();
    };
    // With no panel to animate, the close completes within this call.
    if (!_panel) {
        finish();
        return;
    }
    _panel->stopAllActions();
    _panel->runAction(
        cocos2d::Sequence::create(cocos2d::EaseBackIn::create(cocos2d::ScaleTo::create(0.15f, 0.82f * _panelScale)),
                                  cocos2d::CallFunc::create(finish), nullptr));
}

// An equal content stamp means there is nothing to redraw, which spares rebuilding every card. A
// profile without a stamp cannot be compared and is always taken over. Tab and page stay as they
// are, and only the marking of owned pets can change.
void PetHandbookDialog::setProfile(const network::CharacterProfile& profile)
{
    if (!profile.contentStamp.empty() && profile.contentStamp == _profile.contentStamp)
        return;
    _profile = profile;
    updateOwnedList();
    renderRoster();
}

void PetHandbookDialog::setCollectCallback(const std::function<void()>& onCollect) { _onCollect = onCollect; }

} // namespace qarn::pet
