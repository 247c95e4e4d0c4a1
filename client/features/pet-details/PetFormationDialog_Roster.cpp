// The lower part of the formation editor: the class tabs, the roster pages (only the current page
// and its neighbours hold cards), the page dots, and the tap that places a pet.
#include <algorithm>
#include <cstdlib>

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "animation/PetStarFrameEffect.h"
#include "core/audio/AudioService.h"
#include "features/pet-details/PetDetailsDrawing.h"
#include "features/pet-details/PetFormationDialog.h"
#include "localization/LocalizedText.h"
#include "renderer/CCTexture2D.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/GameLabel.h"
#include "ui/NodeFit.h"
#include "ui/UILayout.h"
#include "ui/UIPageView.h"

namespace qarn::petformation {

namespace {

using pet::drawing::imagePath;

constexpr const char* ActiveTabLabels[5] = {"img90069", "img90070", "img90071", "img90072", "img90073"};
constexpr const char* InactiveTabLabels[5] = {"img90074", "img90075", "img90076", "img90077", "img90078"};
namespace vi = localization::vi;

// Turns layout coordinates, measured from the top left with y downwards, into panel coordinates
// with y upwards: (520, 345) becomes (0, 0), and the first tab's (68, 268) becomes (-452, 77).
cocos2d::Vec2 petFormationRosterPanelPoint(float x, float y) { return cocos2d::Vec2(x - 520, 345 - y); }

void setSpriteTexture(cocos2d::Node* node, cocos2d::Texture2D* texture)
{
    auto* sprite = dynamic_cast<cocos2d::Sprite*>(node);
    if (!sprite || !texture)
        return;
    sprite->setTexture(texture);
    // setTexture leaves the old rectangle in place, so without this line art of another size would
    // be cropped or overrun. It also resets the sprite's content size, which is why a caller that
    // needs a fixed size must fit the sprite again.
    sprite->setTextureRect(cocos2d::Rect(cocos2d::Vec2::ZERO, texture->getContentSize()));
}

} // namespace

// Draws tab 0 as the active one, matching the initial classFilter; later changes of art go through
// selectFilter.
void PetFormationDialog::buildTabs()
{
    filterTabButtons.clear();
    filterTabLabels.clear();
    for (int i = 0; i < 5; ++i) {
        cocos2d::MenuItemSprite* button = createImageButton(
            imagePath(i == 0 ? "img7908" : "img7909"), 105, petFormationRosterPanelPoint(68, 268 + 84.f * i),
            [this, i] { selectFilter(i); }, nullptr);
        cocos2d::Sprite* label = nullptr;
        if (button) {
            button->setName("pet-formation-tab-" + std::to_string(i));
            label = createSprite(imagePath(i == 0 ? ActiveTabLabels[0] : InactiveTabLabels[i]));
            if (label) {
                ui::stretch(label, 110, 32);
                const cocos2d::Size size = button->getContentSize();
                label->setPosition(size.width / 2, size.height / 2);
                button->addChild(label, 2);
            }
        }
        // Pushed even when null, so that an index means the same class in both vectors;
        // selectFilter reads them in parallel and skips the gaps.
        filterTabButtons.push_back(button);
        filterTabLabels.push_back(label);
    }
}

// Creates the page view and the dot layer without any content; renderRoster adds the pages and
// renderPages the dots. panelRoot must already exist.
void PetFormationDialog::buildRoster()
{
    if (cocos2d::Sprite* frame = createSprite(imagePath("img7907"))) {
        ui::stretch(frame, 872, 486);
        frame->setPosition(petFormationRosterPanelPoint(545, 447));
        panelRoot->addChild(frame, 1);
    }
    rosterPageView = cocos2d::ui::PageView::create();
    rosterPageView->setDirection(cocos2d::ui::ScrollView::Direction::HORIZONTAL);
    rosterPageView->setBounceEnabled(true);
    rosterPageView->setInertiaScrollEnabled(true);
    rosterPageView->setScrollBarEnabled(false);
    rosterPageView->setContentSize(cocos2d::Size(812, 360));
    rosterPageView->setAnchorPoint(cocos2d::Vec2::ZERO);
    // With the anchor at the lower left, the view covers x -376 to 436 and y -255 to 105 of the
    // panel.
    rosterPageView->setPosition(cocos2d::Vec2(-376, -255));
    rosterPageView->setName("pet-formation-pages");
    // The cast picks the ScrollView overload of addEventListener. The PageView callback reports
    // only page turns, while onRosterEvent also needs the movement events and the end of the
    // scroll.
    rosterPageView->addEventListener(static_cast<cocos2d::ui::ScrollView::ccScrollViewCallback>(
        [this](cocos2d::Ref*, cocos2d::ui::ScrollView::EventType type) { onRosterEvent(static_cast<int>(type)); }));
    panelRoot->addChild(rosterPageView, 3);
    pageDotLayer = cocos2d::Node::create();
    pageDotLayer->setName("pet-formation-page-dots");
    panelRoot->addChild(pageDotLayer, 4);
}

void PetFormationDialog::onRosterEvent(int type)
{
    using Event = cocos2d::ui::ScrollView::EventType;
    if (!rosterPageView || rebuildingRoster)
        return;
    switch (static_cast<Event>(type)) {
    case Event::SCROLLING:
    case Event::CONTAINER_MOVED:
    // While the strip moves, the neighbouring pages have to show, since part of one slides into
    // view.
    case Event::SCROLLING_BEGAN: setRosterTransitionPagesVisible(true); return;
    case Event::AUTOSCROLL_ENDED:
        // The page changes only once the strip has settled. It must be set before the calls below,
        // which measure each page's distance from currentPage.
        currentPage = static_cast<int32_t>(rosterPageView->getCurrentPageIndex());
        materializeRosterPages();
        refreshActiveRosterStarFrames();
        renderPages(static_cast<int>(rosterPageView->getItems().size()));
        return;
    default: return;
    }
}

// An index outside 0 to 4 changes nothing. Any other restarts at the first page, as the old page
// number has no meaning in another class's roster, and a missing tab button does not stop the
// roster from being rebuilt.
void PetFormationDialog::selectFilter(int index)
{
    if (index < 0 || index > 4)
        return;
    classFilter = index;
    currentPage = 0;
    for (int i = 0; i < static_cast<int>(filterTabButtons.size()); ++i) {
        cocos2d::MenuItemSprite* button = filterTabButtons[i];
        if (!button)
            continue;
        cocos2d::Texture2D* background = loadTexture(imagePath(i == index ? "img7908" : "img7909"));
        setSpriteTexture(button->getNormalImage(), background);
        setSpriteTexture(button->getSelectedImage(), background);
        if (cocos2d::Sprite* label = filterTabLabels[i]) {
            setSpriteTexture(label, loadTexture(imagePath(i == index ? ActiveTabLabels[i] : InactiveTabLabels[i])));
            // The new texture may differ in size, so the label is fitted again from scale 1 and
            // not from the scale of the previous art.
            label->setScale(1);
            ui::stretch(label, 110, 32);
        }
    }
    renderRoster();
}

// Rebuilds the pages from scratch. Call it after any change to the set or order of visible pets,
// because later scrolling cuts its pages from visibleRoster and counts on the page total made
// here.
void PetFormationDialog::renderRoster()
{
    if (!rosterPageView)
        return;
    rebuildVisibleRoster();
    const int count = static_cast<int>(visibleRoster.size());
    // Rounds up: 36 pets give 2 pages, 37 give 3. An empty class still gets one page, which
    // carries the notice that there are no pets.
    const int pages = std::max(1, (count + kRosterPerPage - 1) / kRosterPerPage);
    currentPage = std::clamp(currentPage, 0, pages - 1);
    rebuildingRoster = true;
    // These views hold raw pointers to the cards, so they go before removeAllPages destroys the
    // cards.
    rosterStarFrames.clear();
    rosterPageView->removeAllPages();
    for (int p = 0; p < pages; ++p) {
        auto* page = cocos2d::ui::Layout::create();
        page->setContentSize(rosterPageView->getContentSize());
        rosterPageView->addPage(page);
    }
    materializeRosterPages();
    rosterPageView->setCurrentPageIndex(currentPage);
    rebuildingRoster = false;
    // New pages start out visible; this hides the neighbours until a scroll begins.
    refreshActiveRosterStarFrames();
    renderPages(pages);
}

void PetFormationDialog::materializeRosterPages()
{
    if (!rosterPageView)
        return;
    auto& pages = rosterPageView->getItems();
    for (int i = 0; i < static_cast<int>(pages.size()); ++i) {
        cocos2d::Node* page = pages.at(i);
        const bool near = std::abs(i - currentPage) <= 1;
        // Having no children is the mark of a page not yet built, so a page that stays near is not
        // drawn twice. Moving from page 3 to 4 fills page 5, empties page 2 and leaves 3 and 4
        // alone.
        if (near && page->getChildrenCount() == 0) {
            renderRosterPage(i);
        } else if (!near && page->getChildrenCount() > 0) {
            // The page's entries must leave the list before its cards are destroyed, or
            // setRosterTransitionPagesVisible would reach freed effects.
            rosterStarFrames.erase(std::remove_if(rosterStarFrames.begin(), rosterStarFrames.end(),
                                                  [i](const RosterStarFrameView& v) { return v.rosterPage == i; }),
                                   rosterStarFrames.end());
            page->removeAllChildren();
        }
    }
}

void PetFormationDialog::renderRosterPage(int p)
{
    if (!rosterPageView || p < 0 || p >= static_cast<int>(rosterPageView->getItems().size()))
        return;
    cocos2d::Node* page = rosterPageView->getItems().at(p);
    const int count = static_cast<int>(visibleRoster.size());
    // Page p takes its slice of visibleRoster: with 40 pets, page 1 shows indices 18 to 35 and
    // page 2 the last four, 36 to 39.
    for (int i = kRosterPerPage * p; i < std::min(count, kRosterPerPage * (p + 1)); ++i) {
        const network::CharacterPet& pet = *visibleRoster[i];
        const int l = i - kRosterPerPage * p;
        auto* card = cocos2d::ui::Layout::create();
        card->setContentSize(cocos2d::Size(98, 98));
        card->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        // Six cards to a row and three rows, filled from the top left: l = 7 is column 1, row 1,
        // at (207, 186).
        card->setPosition(cocos2d::Vec2(75 + 132.f * (l % 6), 306 - 120.f * (l / 6)));
        card->setTouchEnabled(true);
        // The card lets the touch through, so a drag that begins on a card can still turn the
        // page.
        card->setSwallowTouches(false);
        card->setName("pet-formation-card-" + std::to_string(pet.id));
        // The listener keeps the id and not the reference, so a later tap does not depend on the
        // record the card was drawn from.
        const int64_t petId = pet.id;
        card->addTouchEventListener([this, petId](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
            if (type != cocos2d::ui::Widget::TouchEventType::ENDED)
                return;
            audio::AudioService::instance().playUiClick();
            selectPet(petId);
        });
        int marker = 0;
        containsAssignedPet(pet.id, &marker);
        renderPetCard(card, pet, 98, marker, false);
        cocos2d::Node* effect = nullptr;
        if (auto* visual = dynamic_cast<ui::CollectionSlotVisual*>(card->getChildByName("collection-slot"))) {
            effect = visual->ensurePetRankEffect(ui::PetFrameLayout::Formation);
            // Effects on a neighbour are built stopped, as that page is hidden at rest;
            // setRosterTransitionPagesVisible starts them when it comes into view.
            pet::PetStarFrameEffect::setRunning(effect, p == currentPage);
        }
        rosterStarFrames.push_back(RosterStarFrameView{card, effect, p});
        page->addChild(card);
    }
    if (visibleRoster.empty()) {
        if (cocos2d::Label* label = ui::createGameLabel(localization::localVi[vi::kPetFormationEmptyClass], 24)) {
            label->setPosition(396, 170);
            label->setTextColor(cocos2d::Color4B(140, 96, 65, 255));
            label->setName("pet-formation-empty-class");
            page->addChild(label);
        }
    }
}

// Keeps page visibility and running effects in step. With page 2 current, false shows page 2 alone
// and true shows 1, 2 and 3; pages farther away stay hidden either way.
void PetFormationDialog::setRosterTransitionPagesVisible(bool flag)
{
    if (!rosterPageView)
        return;
    const auto shown = [this, flag](int page) {
        const int d = std::abs(page - currentPage);
        return d == 0 || (flag && d == 1);
    };
    auto& pages = rosterPageView->getItems();
    for (int i = 0; i < static_cast<int>(pages.size()); ++i)
        pages.at(i)->setVisible(shown(i));
    for (const RosterStarFrameView& view : rosterStarFrames)
        pet::PetStarFrameEffect::setRunning(view.rankEffect, shown(view.rosterPage));
}

void PetFormationDialog::refreshActiveRosterStarFrames() { setRosterTransitionPagesVisible(false); }

void PetFormationDialog::renderPages(int count)
{
    if (!pageDotLayer)
        return;
    pageDotLayer->removeAllChildren();
    // Centres the row on x = 25 of the panel, the middle of the roster frame, for any count: three
    // dots stand at -6, 25 and 56.
    const float start = 545 - (count - 1) * 31.f / 2;
    for (int i = 0; i < count; ++i) {
        const char* path = i == currentPage ? "/assets/kernal/page-current.bin" : "/assets/kernal/page-other.bin";
        if (auto* dot = createImageButton(path, 21, cocos2d::Vec2(start + 31.f * i - 520, -305),
                                          [this, i] { selectPage(i); }, pageDotLayer))
            dot->setName("pet-formation-page-dot-" + std::to_string(i));
    }
}

void PetFormationDialog::selectPage(int page)
{
    if (page == currentPage)
        return;
    const int previous = currentPage;
    // A page past the last would leave the roster blank.
    const int last = rosterPageView ? static_cast<int>(rosterPageView->getItems().size()) - 1 : 0;
    currentPage = std::clamp(page, 0, std::max(0, last));
    // Checked again because clamping can lead back to the same page: asking for page 9 while on
    // the last page does nothing.
    if (currentPage == previous)
        return;
    materializeRosterPages();
    refreshActiveRosterStarFrames();
    if (rosterPageView) {
        // A neighbour can be scrolled to because both pages hold cards; AUTOSCROLL_ENDED then
        // hides the page left behind. A longer move jumps, since from page 0 to 4 the strip would
        // pass over empty pages.
        if (std::abs(currentPage - previous) < 2) {
            setRosterTransitionPagesVisible(true);
            rosterPageView->scrollToPage(currentPage, 0.18f);
        } else {
            rebuildingRoster = true;
            rosterPageView->setCurrentPageIndex(currentPage);
            rebuildingRoster = false;
        }
    }
    renderPages(rosterPageView ? static_cast<int>(rosterPageView->getItems().size()) : 1);
}

} // namespace qarn::petformation
