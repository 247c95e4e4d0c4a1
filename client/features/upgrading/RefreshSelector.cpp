// The reset dialog's candidate selector: the current tab's choices in pages of three rows of six,
// one pending mark with its name, and a confirm that writes it into the tab's selection.
#include "features/upgrading/RefreshDialog.h"

#include <algorithm>

#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "ui/GameLabel.h"
#include "ui/UILayout.h"
#include "ui/UIPageView.h"
#include "ui/ViewportLayout.h"

namespace qarn::refresh {

namespace vi = localization::vi;
using localization::localVi;

namespace {
constexpr int kColumns = 6;
// The page view and its pages share this size, so one page fills the view. The cells fit inside
// it: the last column ends at 20 + 111 * 5 + 94 = 669 of 690, the top row at 217 + 94 = 311 of
// 315.
const cocos2d::Size kPageArea(690, 315);
// A cell's name is this prefix plus its index in _choices. selectPending finds the cells by it, so
// building and searching must keep the same form.
const std::string kCandidatePrefix = "refresh-candidate-";
const std::string kHighlightName = "refresh-candidate-selected";
} // namespace

// Builds the overlay anew for each opening. A non-null _selectorOverlay doubles as the open flag,
// so a second call returns early, as does one made while the dialog is closing, executing or
// asking for confirmation.
void RefreshDialog::openSelector()
{
    if (_selectorOverlay || _closing || _executing || _confirmation)
        return;
    // The saved selection becomes an index before the pages are built, because buildSelectorPage
    // reads _pendingIndex to show the mark. Both ids must match; without a match it stays -1.
    _pendingIndex = -1;
    const Selection& selection = _selections[_tab];
    for (size_t i = 0; i < _choices.size(); ++i)
        if (_choices[i].id() == selection.id && _choices[i].templateId() == selection.templateId) {
            _pendingIndex = static_cast<int>(i);
            break;
        }

    const cocos2d::Size size = getContentSize();
    _selectorOverlay = cocos2d::ui::Layout::create();
    _selectorOverlay->setName("refresh-selector");
    _selectorOverlay->setContentSize(size);
    // The overlay is as large as the dialog and swallows touches, so taps don't reach the controls
    // beneath it.
    _selectorOverlay->setTouchEnabled(true);
    _selectorOverlay->setSwallowTouches(true);
    _selectorOverlay->addChild(cocos2d::LayerColor::create(cocos2d::Color4B(7, 13, 24, 148), size.width, size.height),
                               0);
    addChild(_selectorOverlay, kSelectorZ);

    const ui::ViewportLayout viewport = ui::currentViewport();
    const cocos2d::Size safe = viewport.safe.size;
    auto* panel = cocos2d::Node::create();
    panel->setName("refresh-selector-panel");
    panel->setPosition(viewport.safeCenter - viewport.visible.origin + cocos2d::Vec2(0, 20));
    // The tighter side of the safe area decides. For 1280 x 720 the width gives 1254.4 / 922 =
    // 1.36 and the height 648 / 583 = 1.11, so 1.11 is used. The 0.1 floors keep the scale above
    // zero for an empty area.
    panel->setScale(std::min(std::max(0.1f, safe.width * 0.98f) / 922.f, std::max(0.1f, safe.height * 0.9f) / 583.f));
    _selectorOverlay->addChild(panel, 1);

    image(panel, "/assets/imgs/img7907.bin", {759, 425}, {0, 0}, 0);
    if (auto* close = button(panel, "img1356", 68, {370, 205}, [this] { closeSelector(); }))
        close->setName("refresh-selector-close");
    _nameLabel = ui::createGameLabel("", 20);
    if (_nameLabel) {
        _nameLabel->setName("refresh-selector-name");
        _nameLabel->setTextColor(cocos2d::Color4B(125, 82, 48, 255));
        _nameLabel->setPosition(0, 188);
        _nameLabel->setDimensions(500, 26);
        _nameLabel->setOverflow(cocos2d::Label::Overflow::SHRINK);
        _nameLabel->setAlignment(cocos2d::TextHAlignment::CENTER, cocos2d::TextVAlignment::CENTER);
        panel->addChild(_nameLabel, 10);
    }

    _pageView = cocos2d::ui::PageView::create();
    _pageView->setName("refresh-selector-pages");
    _pageView->setContentSize(kPageArea);
    _pageView->setPosition(cocos2d::Vec2(-345, -145));
    _pageView->setDirection(cocos2d::ui::ScrollView::Direction::HORIZONTAL);
    _pageView->setClippingEnabled(true);
    _pageView->setScrollBarEnabled(false);
    _pageView->setTouchEnabled(true);
    _pageView->addEventListener([this](cocos2d::Ref*, cocos2d::ui::ScrollView::EventType type) {
        if (type == cocos2d::ui::ScrollView::EventType::AUTOSCROLL_ENDED)
            refreshPageDots();
    });
    panel->addChild(_pageView, 2);
    const int n = static_cast<int>(_choices.size());
    // Rounds up: with eighteen cells to a page, 19 choices give 2 pages. An empty list still gets
    // one page, which carries the empty text.
    const int pages = std::max(1, (n + kPageSize - 1) / kPageSize);
    for (int p = 0; p < pages; ++p) {
        auto* page = cocos2d::ui::Layout::create();
        page->setContentSize(kPageArea);
        buildSelectorPage(page, p);
        _pageView->addPage(page);
    }

    _pageDots = cocos2d::Node::create();
    _pageDots->setName("refresh-selector-dots");
    _pageDots->setPosition(0, -176);
    panel->addChild(_pageDots, 5);

    _confirmButton = button(panel, "img7328", 138, {0, -260}, [this] { confirmSelection(); });
    if (_confirmButton) {
        _confirmButton->setName("refresh-selector-confirm");
        if (cocos2d::Sprite* caption = sprite("/assets/imgs/img90019.bin")) {
            if (caption->getContentSize().height > 0)
                caption->setScale(26.f / caption->getContentSize().height);
            const cocos2d::Size own = _confirmButton->getContentSize();
            caption->setPosition(own.width / 2, own.height / 2);
            _confirmButton->addChild(caption, 2);
        }
        // Disabled until the first tap when the tab has no saved choice; selectPending enables it.
        _confirmButton->setEnabled(_pendingIndex >= 0);
    }

    // Opens at the saved choice: index 20 lies on page 20 / 18 = 1. This must follow the adding of
    // the pages and precede the dots, which read the current page.
    _pageView->setCurrentPageIndex(_pendingIndex >= 0 ? _pendingIndex / kPageSize : 0);
    refreshPageDots();
    if (_nameLabel && _pendingIndex >= 0)
        _nameLabel->setString(_choices[static_cast<size_t>(_pendingIndex)].name());
}

void RefreshDialog::buildSelectorPage(cocos2d::ui::Layout* page, int pageIndex)
{
    const int n = static_cast<int>(_choices.size());
    for (int k = 0; k < kPageSize; ++k) {
        const int index = pageIndex * kPageSize + k;
        // k runs along the rows from the top left while y grows upwards, so later rows subtract.
        // For k = 8 the column is 2 and the row 1, giving the corner (242, 113).
        const cocos2d::Vec2 corner(20.f + 111.f * static_cast<float>(k % kColumns),
                                   217.f - 104.f * static_cast<float>(k / kColumns));
        if (index >= n) {
            image(page, _tab == Pet ? "/assets/imgs/img2064.bin" : "/assets/imgs/img7902.bin", {94, 94},
                  corner + cocos2d::Vec2(47, 47), 0);
            continue;
        }
        auto* cell = cocos2d::ui::Layout::create();
        cell->setName(kCandidatePrefix + std::to_string(index));
        cell->setContentSize(cocos2d::Size(94, 94));
        cell->setPosition(corner);
        cell->setTouchEnabled(true);
        // Touches pass on to the page view below, so a drag that starts on a cell can still turn
        // the page.
        cell->setSwallowTouches(false);
        cell->addClickEventListener([this, index](cocos2d::Ref*) {
            audio::AudioService::instance().playUiClick();
            selectPending(index);
        });
        page->addChild(cell, 1);
        renderCard(cell, _choices[static_cast<size_t>(index)], 94);
        // Each cell gets its own mark, hidden unless pending, so a later tap just switches
        // visibility and no page is rebuilt.
        if (cocos2d::Sprite* mark = image(cell, "/assets/imgs/img7916.bin", {78.96f, 67.68f}, {47, 47}, 20)) {
            mark->setName(kHighlightName);
            mark->setVisible(index == _pendingIndex);
        }
    }
    if (n == 0) {
        const size_t text = _tab == Pet ? vi::kRefreshNoPets : _tab == Equipment ? vi::kRefreshNoEquipment
                                                                                 : vi::kRefreshNoTreasures;
        if (cocos2d::Label* empty = ui::createGameLabel(localVi[text], 23)) {
            empty->setName("refresh-selector-empty");
            empty->setTextColor(cocos2d::Color4B(140, 96, 65, 255));
            empty->setPosition(345, 157);
            page->addChild(empty, 10);
        }
    }
}

// The other pointers refer to nodes under the overlay, so they are cleared together with it; the
// guards elsewhere rely on null meaning closed.
void RefreshDialog::closeSelector()
{
    if (_selectorOverlay)
        _selectorOverlay->removeFromParent();
    _selectorOverlay = nullptr;
    _pageView = nullptr;
    _pageDots = nullptr;
    _nameLabel = nullptr;
    _confirmButton = nullptr;
    _pendingIndex = -1;
}

void RefreshDialog::selectPending(int index)
{
    if (_selectorOverlay == nullptr || index < 0 || index >= static_cast<int>(_choices.size()))
        return;
    // Tapping the marked cell again takes the mark off.
    _pendingIndex = index == _pendingIndex ? -1 : index;
    if (_nameLabel)
        _nameLabel->setString(_pendingIndex >= 0 ? _choices[static_cast<size_t>(_pendingIndex)].name() : std::string());
    // Enabled even when the mark was just removed, since confirming with -1 is how the tab's
    // selection gets cleared.
    if (_confirmButton)
        _confirmButton->setEnabled(true);
    if (_pageView == nullptr)
        return;
    // With -1 the name becomes "refresh-candidate--1", which no cell has, so all the marks go out.
    // The whole name is compared, so 1 doesn't light 11.
    const std::string pending = kCandidatePrefix + std::to_string(_pendingIndex);
    for (cocos2d::ui::Widget* page : _pageView->getItems())
        for (cocos2d::Node* cell : page->getChildren())
            if (cell->getName().compare(0, kCandidatePrefix.size(), kCandidatePrefix) == 0)
                if (cocos2d::Node* mark = cell->getChildByName(kHighlightName))
                    mark->setVisible(cell->getName() == pending);
}

void RefreshDialog::confirmSelection()
{
    // A pending index of -1 passes on purpose and leaves the selection empty; an index past the
    // end of _choices is refused.
    if (_selectorOverlay == nullptr || _confirmButton == nullptr || !_confirmButton->isEnabled() ||
        _pendingIndex >= static_cast<int>(_choices.size()))
        return;
    Selection& selection = _selections[_tab];
    selection = Selection();
    if (_pendingIndex >= 0) {
        const Choice& choice = _choices[static_cast<size_t>(_pendingIndex)];
        selection = Selection{choice.id(), choice.templateId()};
    }
    // Comes after the selection is written, because closing resets _pendingIndex to -1.
    closeSelector();
    renderSelection();
}

void RefreshDialog::refreshPageDots()
{
    if (_pageDots == nullptr || _pageView == nullptr)
        return;
    // The dots are rebuilt from nothing on each call, and a single page shows none.
    _pageDots->removeAllChildren();
    const int pages = static_cast<int>(_pageView->getItems().size());
    if (pages <= 1)
        return;
    const int current = static_cast<int>(_pageView->getCurrentPageIndex());
    for (int i = 0; i < pages; ++i) {
        cocos2d::Sprite* dot =
            sprite(i == current ? "/assets/kernal/page-current.bin" : "/assets/kernal/page-other.bin");
        if (dot == nullptr)
            continue;
        if (dot->getContentSize().width > 0)
            dot->setScale(18.f / dot->getContentSize().width);
        // Centres the row on the node: three pages give x = -26, 0 and 26, two give -13 and 13.
        dot->setPosition((static_cast<float>(i) - static_cast<float>(pages - 1) / 2.f) * 26.f, 0);
        dot->setName(i == current ? "refresh-page-dot-current" : "refresh-page-dot");
        _pageDots->addChild(dot);
    }
}

} // namespace qarn::refresh
