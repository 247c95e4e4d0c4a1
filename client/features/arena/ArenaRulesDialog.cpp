/*
 * Lays out the rules text and its two-column table of titles in one vertical scroll view. create
 * runs setupUi, which checks its images, builds the panel and splits the rules entry with
 * splitArenaRules. The body label is measured first, since its wrapped height decides both the
 * inner height and where the table begins. _rulesScroll is filled in near the end and serves as
 * create's sign of success and as the list that a close stops.
 */
#include "features/arena/ArenaRulesDialog.h"

#include <algorithm>

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventKeyboard.h"
#include "base/CCEventListenerKeyboard.h"
#include "core/audio/AudioService.h"
#include "features/arena/ArenaDialogDrawing.h"
#include "features/arena/ArenaItemTemplates.h"
#include "features/arena/ArenaRulesText.h"
#include "localization/LocalizedText.h"
#include "ui/DialogStyle.h"
#include "ui/GameLabel.h"
#include "ui/UIScale9Sprite.h"
#include "ui/UIScrollView.h"
#include "ui/ViewportLayout.h"

namespace qarn::arena {

namespace {
const cocos2d::Size kPanelSize(740, 560);
const cocos2d::Color4B kArenaRulesBrown(82, 62, 44, 255);
constexpr float kScrollWidth = 644.f;
constexpr float kScrollHeight = 402.f;
// Serves both as the distance between table rows and as the gap between body and table.
constexpr float kArenaRulesRowStep = 28.f;

// Adds one table cell whose top left corner is at (x, y), so y is the upper edge of the row.
// Returns null, adding nothing, when the label cannot be made.
cocos2d::Label* rowLabel(const std::string& text, const std::string& name, float x, float y, cocos2d::Node* parent)
{
    cocos2d::Label* label = ui::createGameLabel(text, 22);
    if (!label)
        return nullptr;
    label->setName(name);
    label->setTextColor(kArenaRulesBrown);
    parent->addChild(label, 4);
    label->setAnchorPoint(cocos2d::Vec2(0.f, 1.f));
    label->setPosition(cocos2d::Vec2(x, y));
    ui::applyDialogBodyStyle(label);
    return label;
}
} // namespace

ArenaRulesDialog* ArenaRulesDialog::create()
{
    auto* dialog = new (std::nothrow) ArenaRulesDialog();
    if (!dialog || !dialog->BaseDialog::init()) {
        delete dialog;
        return nullptr;
    }
    dialog->setName(kNodeName);
    dialog->setupUi();
    return cocos2d::detail::finishCreate(dialog, dialog->_rulesScroll != nullptr);
}

void ArenaRulesDialog::setupUi()
{
    cocos2d::Texture2D* background = loadTextureSafe(arenaImagePath("img5432"), "main", nullptr);
    cocos2d::Texture2D* close = loadTextureSafe(arenaImagePath("img1356"), "main", nullptr);
    // Returning here leaves _rulesScroll null, which makes create fail before any node is built.
    if (!background || !close)
        return;
    const ui::ViewportLayout viewport = ui::currentViewport();
    // Fits the panel into the safe area less 32 in each direction and never enlarges it. A safe
    // area of 1000 by 500 gives the smallest of 1, 1.31 and 0.84, so the height decides.
    const float scale = std::min({1.f, (viewport.safe.size.width - 32.f) / kPanelSize.width,
                                  (viewport.safe.size.height - 32.f) / kPanelSize.height});
    cocos2d::Node* panel = arenaPanel("arena-rules-panel", kPanelSize, scale, 0, _content);
    if (auto* slice = arenaNineSlice(background, 24, 24, 24, 24, kPanelSize)) {
        slice->setName("arena-rules-background");
        slice->setPosition(cocos2d::Vec2(kPanelSize.width / 2, kPanelSize.height / 2));
        panel->addChild(slice);
    }
    if (cocos2d::Label* title = ui::createGameLabel(localization::localVi[localization::vi::kArenaRulesTitle], 29)) {
        title->setName("arena-rules-title");
        title->setTextColor(kArenaRulesBrown);
        title->setPosition(cocos2d::Vec2(370, 502));
        panel->addChild(title, 4);
    }
    addCloseButton("arena-rules-close", cocos2d::Vec2(713, 536), panel);

    auto* scroll = cocos2d::ui::ScrollView::create();
    scroll->setName("arena-rules-scroll");
    scroll->setContentSize(cocos2d::Size(kScrollWidth, kScrollHeight));
    scroll->setPosition(cocos2d::Vec2(48, 50));
    scroll->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
    scroll->setBounceEnabled(false);
    scroll->setScrollBarEnabled(true);
    scroll->setClippingEnabled(true);
    panel->addChild(scroll, 3);

    const ArenaRulesText rules = splitArenaRules(localization::localVi[localization::vi::kArenaRules]);
    cocos2d::Label* body = ui::applyDialogBodyStyle(ui::createGameLabel(rules.body, 22));
    float bodyHeight = 0;
    if (body) {
        body->setName("arena-rules-body");
        // The width must be set before the height is read, because wrapping decides the number of
        // lines. The 18 taken off keeps the text away from the scroll view's right edge.
        body->setDimensions(kScrollWidth - 18.f, 0);
        body->setHorizontalAlignment(cocos2d::TextHAlignment::LEFT);
        body->setAnchorPoint(cocos2d::Vec2(0.f, 1.f));
        bodyHeight = body->getContentSize().height;
    }
    const float rows = static_cast<float>(rules.rows.size());
    // Sums the body, one gap, the rows and 8 of margin at top and bottom. A body of 300 with ten
    // rows gives 624; a short text keeps the visible 402, so nothing scrolls.
    const float inner = std::max(kScrollHeight, bodyHeight + kArenaRulesRowStep + kArenaRulesRowStep * rows + 16.f);
    scroll->setInnerContainerSize(cocos2d::Size(kScrollWidth, inner));
    if (body) {
        // Only now is the inner height known, so the body is placed here and not where it was
        // created.
        body->setPosition(cocos2d::Vec2(0, inner - 8.f));
        scroll->addChild(body);
    }
    for (size_t i = 0; i < rules.rows.size(); ++i) {
        // Upper edge of row i. In the example of 624, row 0 starts at 288 and row 9 at 36, which
        // leaves 8 below its step of 28. Without a body label its height counts as 0 and the table
        // moves up.
        const float y = inner - 8.f - bodyHeight - kArenaRulesRowStep - kArenaRulesRowStep * static_cast<float>(i);
        rowLabel(rules.rows[i].first, "arena-rules-rank-name-" + std::to_string(i), 0, y, scroll);
        rowLabel(rules.rows[i].second, "arena-rules-rank-range-" + std::to_string(i), 276, y, scroll);
    }
    scroll->jumpToTop();
    _rulesScroll = scroll;

    closeOnBackKey();
}

} // namespace qarn::arena
