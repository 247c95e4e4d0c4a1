/*
 * Builds the panel of battle rows and switches its list area between rows, a waiting overlay and a
 * centred message. create stores the reports and runs setupUi, which builds the list and fills it
 * through setReports. Later, setLoading, setReports and setLoadError each go through clearList
 * first, so one state does not stay under the next. All three do nothing once the dialog is
 * closing. A click on a row's replay button reaches the owner as a battle id through the callback.
 */
#include "features/arena/ArenaReportsDialog.h"

#include <algorithm>

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventKeyboard.h"
#include "base/CCEventListenerKeyboard.h"
#include "core/audio/AudioService.h"
#include "features/arena/ArenaDialogDrawing.h"
#include "features/arena/ArenaItemTemplates.h"
#include "localization/LocalizedText.h"
#include "renderer/CCTexture2D.h"
#include "ui/AvatarView.h"
#include "ui/DialogStyle.h"
#include "ui/GameLabel.h"
#include "ui/UIButton.h"
#include "ui/UILayout.h"
#include "ui/UIScale9Sprite.h"
#include "ui/UIScrollView.h"
#include "ui/ViewportLayout.h"
#include "ui/WaitingOverlays.h"

namespace qarn::arena {

ArenaReportsDialog::~ArenaReportsDialog() = default;

namespace {
const cocos2d::Size kListSize(696, 460);
const cocos2d::Vec2 kListPosition(22, 30);
// Rows are 88 high, so this step leaves 2 between them. Five rows take 450 and fit the list's 460;
// a sixth makes 540 and the list scrolls.
constexpr float kRowStep = 90.f;
const cocos2d::Color4B kArenaReportsBrown(82, 62, 44, 255);
const cocos2d::Color4B kHeading(246, 225, 175, 255);
constexpr const char* kLoadingName = "arena-reports-loading";
// Names the wrapper node of a message, not its label, so that clearList finds it whichever message
// is shown.
constexpr const char* kStatusName = "arena-reports-status";
} // namespace

ArenaReportsDialog* ArenaReportsDialog::create(const std::vector<ArenaReportViewData>& reports)
{
    auto* dialog = new (std::nothrow) ArenaReportsDialog();
    if (!dialog || !dialog->BaseDialog::init()) {
        delete dialog;
        return nullptr;
    }
    dialog->setName(kNodeName);
    // Must be stored before setupUi, which fills the list from this member.
    dialog->_reports = reports;
    dialog->setupUi();
    return cocos2d::detail::finishCreate(dialog, dialog->_list != nullptr);
}

void ArenaReportsDialog::setupUi()
{
    // The images are checked before anything is built: an early return leaves _list null, and
    // create reports that as failure.
    for (const char* name : {"img8441", "img1356", "img8445", "img7809", "img7810", "img10915", "img10916", "img7837"}) {
        if (!loadTextureSafe(arenaImagePath(name), "main", nullptr))
            return;
    }
    const ui::ViewportLayout viewport = ui::currentViewport();
    _panel = arenaPanel("arena-reports-panel", ui::socialDialogSize(), ui::socialDialogScale(viewport), 0, _content);
    const cocos2d::Size size = ui::socialDialogSize();
    if (auto* slice = arenaNineSlice(loadTextureSafe(arenaImagePath("img8441"), "main", nullptr), 24, 62, 24, 24,
                                     size)) {
        slice->setPosition(cocos2d::Vec2(size.width / 2, size.height / 2));
        _panel->addChild(slice);
    }
    if (cocos2d::Label* title = ui::createGameLabel(localization::localVi[localization::vi::kArenaReportsCaption], 29)) {
        title->setName("arena-reports-title");
        title->setTextColor(kHeading);
        title->setPosition(cocos2d::Vec2(370, 523));
        _panel->addChild(title, 3);
    }
    addCloseButton("arena-reports-close", cocos2d::Vec2(724, 545), _panel);

    auto* list = cocos2d::ui::ScrollView::create();
    list->setName("arena-reports-list");
    list->setContentSize(kListSize);
    list->setPosition(kListPosition);
    list->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
    list->setClippingEnabled(true);
    list->setBounceEnabled(false);
    list->setScrollBarEnabled(false);
    _panel->addChild(list, 3);
    // Set before setReports, which returns at once while _list is null.
    _list = list;
    setReports(_reports);

    closeOnBackKey();
}

// Removes the rows from the screen but leaves _reports as it was, so reports() still gives the
// last list while the overlay is up.
void ArenaReportsDialog::setLoading()
{
    if (_closing || !_list)
        return;
    clearList();
    ui::showCharacterInspectionWaiting(this, kLoadingName);
}

// Lays the rows out from the top of an inner container whose y axis points up. Seven reports give
// a height of 630, with row 0 at y 540 and row 6 at 0. Two reports keep the list's own 460, with
// the rows at 370 and 280 and the free space below them.
void ArenaReportsDialog::setReports(const std::vector<ArenaReportViewData>& reports)
{
    if (_closing || !_list)
        return;
    _reports = reports;
    // Has to run before the new inner size is set, because it resets that size to the visible one.
    clearList();
    const float inner = std::max(kListSize.height, kRowStep * static_cast<float>(_reports.size()));
    _list->setInnerContainerSize(cocos2d::Size(kListSize.width, inner));
    for (size_t i = 0; i < _reports.size(); ++i) {
        cocos2d::Node* node = row(_reports[i], i);
        node->setPosition(cocos2d::Vec2(0, inner - kRowStep * static_cast<float>(i + 1)));
        _list->addChild(node);
    }
    if (_reports.empty())
        showMessage(localization::localVi[localization::vi::kArenaNoReports], "arena-reports-empty");
    _list->jumpToTop();
}

// Like setLoading, this leaves _reports untouched; only the rows on screen are replaced by the
// text.
void ArenaReportsDialog::setLoadError(const std::string& text)
{
    if (_closing || !_list)
        return;
    clearList();
    showMessage(text, "arena-reports-error");
}

bool ArenaReportsDialog::acceptsData() const { return !_closing && isRunning(); }

// Removes whatever the list area shows: the overlay, the rows and the message. It uses _list and
// _panel unchecked, so callers test _list first.
void ArenaReportsDialog::clearList()
{
    ui::clearCharacterInspectionWaiting(this, kLoadingName);
    _list->stopAutoScroll();
    _list->removeAllChildren();
    _list->setInnerContainerSize(kListSize);
    // The message hangs on the panel, not in the list, so removing the list's children does not
    // reach it.
    if (cocos2d::Node* status = _panel->getChildByName(kStatusName))
        status->removeFromParent();
}

// Puts a text over the middle of the list at (370, 260). It does not remove an earlier message, so
// clearList has to come first.
void ArenaReportsDialog::showMessage(const std::string& text, const std::string& name)
{
    auto* status = cocos2d::Node::create();
    status->setName(kStatusName);
    if (cocos2d::Label* label = ui::createGameLabel(text, 24)) {
        label->setName(name);
        label->setTextColor(kHeading);
        // A width of 650 with height 0 wraps long text and lets the label grow downwards as far as
        // it needs.
        label->setDimensions(650, 0);
        label->setHorizontalAlignment(cocos2d::TextHAlignment::CENTER);
        label->setPosition(kListPosition + cocos2d::Vec2(kListSize.width / 2, kListSize.height / 2));
        status->addChild(label);
    }
    _panel->addChild(status, 4);
}

// Returns the row without a parent; setReports places and adds it. A Layout is anchored at its
// bottom left corner, which is why the caller's y is the row's lower edge. The index serves only
// to name the node.
cocos2d::Node* ArenaReportsDialog::row(const ArenaReportViewData& report, size_t index)
{
    auto* node = cocos2d::ui::Layout::create();
    node->setName("arena-report-" + std::to_string(index));
    node->setContentSize(cocos2d::Size(696, 88));
    if (auto* slice = arenaNineSlice(loadTextureSafe(arenaImagePath("img8445"), "main", nullptr), 18, 18, 18, 18,
                                     cocos2d::Size(696, 88))) {
        slice->setPosition(cocos2d::Vec2(348, 44));
        node->addChild(slice);
    }
    if (report.draw) {
        if (cocos2d::Label* draw = ui::createGameLabel(localization::localVi[localization::vi::kBattleResultDraw], 23)) {
            draw->setName("arena-report-draw");
            draw->setTextColor(kArenaReportsBrown);
            draw->setPosition(cocos2d::Vec2(52, 44));
            node->addChild(draw, 3);
        }
    } else if (cocos2d::Sprite* mark =
                   arenaSprite(loadTextureSafe(arenaImagePath(report.won ? "img7809" : "img7810"), "main", nullptr),
                               60, cocos2d::Vec2(52, 44), node, 2)) {
        mark->setName(report.won ? "arena-report-win" : "arena-report-loss");
        // Brings the mark to a height of 60, so an image 80 high gets scale 0.75. The test avoids
        // dividing by zero.
        if (mark->getContentSize().height > 0)
            mark->setScale(60.f / mark->getContentSize().height);
    }
    if (ui::AvatarView* avatar = ui::AvatarView::create(report.opponentAvatar, 0)) {
        avatar->setName("arena-report-avatar");
        avatar->fitToFrame(cocos2d::Rect(96, 12, 72, 72));
        node->addChild(avatar, 2);
    }
    if (cocos2d::Label* name = ui::createGameLabel(report.opponentName, 26)) {
        name->setName("arena-report-name");
        name->setTextColor(kArenaReportsBrown);
        name->setAnchorPoint(cocos2d::Vec2(0.f, 0.5f));
        name->setPosition(cocos2d::Vec2(210, 44));
        // Shrinks a long name instead of cutting it: 500 wide becomes scale 0.74. From x 210 it
        // then ends at 580 at most, clear of the replay button, which begins at 614.
        if (name->getContentSize().width > 370)
            name->setScale(370 / name->getContentSize().width);
        node->addChild(name, 3);
    }
    auto* replay = cocos2d::ui::Button::create();
    replay->setName("arena-report-replay");
    // The button has no texture of its own. Without this it would take its size from that missing
    // content and ignore the 60 by 60 set next.
    replay->ignoreContentAdaptWithSize(false);
    replay->setContentSize(cocos2d::Size(60, 60));
    replay->setTouchEnabled(true);
    // Touches are passed up to the list, so a drag that begins on the button can still scroll.
    replay->setPropagateTouchEvents(true);
    replay->setPosition(cocos2d::Vec2(644, 44));
    replay->setEnabled(report.replayAvailable);
    cocos2d::Sprite* icon =
        arenaSprite(loadTextureSafe(arenaImagePath("img7837"), "main", nullptr), 60, cocos2d::Vec2(30, 30), replay, 0);
    // The icon is a child of the button that holds this listener, so the captured pointer lives as
    // long as it is needed. Any event after BEGAN, a move included, restores the white tint.
    replay->addTouchEventListener([icon](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
        if (icon)
            icon->setColor(type == cocos2d::ui::Widget::TouchEventType::BEGAN ? cocos2d::Color3B(220, 220, 220)
                                                                            : cocos2d::Color3B::WHITE);
    });
    // The report is captured by value: the reference points into _reports, whose elements the next
    // setReports replaces.
    replay->addClickEventListener([this, report](cocos2d::Ref*) {
        if (_closing || !checkClickDebounce(0.3f))
            return;
        audio::AudioService::instance().playUiClick();
        if (_replayCallback && report.replayAvailable)
            _replayCallback(report.battleId);
    });
    node->addChild(replay, 4);
    return node;
}

} // namespace qarn::arena
