/*
 * Builds and runs the personal ranking dialog: a scaled panel with a close button and a scrolling
 * list filled from a stored copy of the view. initialize keeps the view and the loader, then
 * setupUi makes the panel and calls rebuildSections, which setViewData runs again for new data.
 * Tapped pet and equipment rows open their cards over the dialog itself, so the back key closes
 * such a card before the dialog. Once _closing is set, the close button, the back key and further
 * dismiss calls do nothing.
 */
#include "features/clan/PersonalRankingPopup.h"

#include <algorithm>

#include "2d/CCLabel.h"
#include "core/audio/AudioService.h"
#include "features/clan/LeaderboardDrawing.h"
#include "localization/LocalizedText.h"
#include "renderer/CCTexture2D.h"
#include "ui/UIScale9Sprite.h"
#include "ui/UIScrollView.h"
#include "ui/ViewportLayout.h"

namespace qarn::leaderboard {
namespace {

const cocos2d::Size kPopupPanelSize(840, 540);
// Placed at (22, 18) in the panel, the list leaves equal margins: 22 + 796 + 22 = 840 and 18 + 504
// + 18 = 540.
const cocos2d::Size kSectionListSize(796, 504);
// The steps must match the placing in rebuildSections: a 38-point bar plus a gap of 4 is 42, a
// 94-point row plus a gap of 2 is 96.
constexpr float kBarStep = 42;
constexpr float kRowStep = 96;

} // namespace

PersonalRankingPopup::~PersonalRankingPopup() = default;

PersonalRankingPopup* PersonalRankingPopup::create(const PersonalRankingViewData& view, LeaderboardTextureLoader loader)
{
    auto* popup = new (std::nothrow) PersonalRankingPopup();
    return cocos2d::detail::finishCreate(popup, popup && popup->initialize(view, std::move(loader)));
}

bool PersonalRankingPopup::initialize(const PersonalRankingViewData& view, LeaderboardTextureLoader loader)
{
    if (!BaseDialog::init())
        return false;
    // Both members are set before setupUi, which loads its images through _loader and fills the
    // list from _view.
    _view = view;
    _loader = std::move(loader);
    setName(kNodeName);
    setupUi();
    // setupUi sets _panel only after both required images are found, so null here means it gave up
    // early.
    return _panel != nullptr;
}

cocos2d::Texture2D* PersonalRankingPopup::texturePath(const std::string& logicalPath)
{
    if (_loader) {
        if (cocos2d::Texture2D* texture = _loader(logicalPath))
            return texture;
    }
    return loadTextureSafe(logicalPath, "main", nullptr);
}

void PersonalRankingPopup::setupUi()
{
    bool fromBody = true;
    cocos2d::Texture2D* body = texturePath(leaderboardImagePath("img007"));
    if (!body) {
        fromBody = false;
        body = texturePath(leaderboardImagePath("img6301"));
    }
    cocos2d::Texture2D* close = texturePath(leaderboardImagePath("img1356"));
    if (!body || !close)
        return;

    const ui::ViewportLayout viewport = ui::currentViewport();
    // Fits the 840 x 540 panel with 12 points free on each side, between 0.1 and 1.06. A safe area
    // of 800 x 480 gives min(1.06, 776 / 864, 456 / 564), about 0.81.
    const float scale = std::max(0.1f, std::min({1.06f, (viewport.safe.size.width - 24) / 864.f,
                                                 (viewport.safe.size.height - 24) / 564.f}));
    cocos2d::Node* panel = leaderboardPanel("personal-ranking-panel", kPopupPanelSize, scale, 0, _content);

    const cocos2d::Size t = body->getContentSize();
    cocos2d::Rect frame;
    if (fromBody) {
        // Trims the sides and takes 13 off the height: a 100 x 100 image gives the frame (2, 0,
        // 96, 87), and the caps below become (24, 24, 48, 39). The minimums keep both rectangles
        // from collapsing on a small image.
        const float inset = std::min(2.f, t.width * 0.1f);
        frame = cocos2d::Rect(inset, 0, std::max(4.f, t.width - 2 * inset), std::max(4.f, t.height - 13));
    } else {
        frame = cocos2d::Rect(0, 0, t.width, std::max(60.f, t.height - 96));
    }
    const cocos2d::Rect caps(24, 24, std::max(1.f, frame.size.width - 48), std::max(1.f, frame.size.height - 48));
    if (auto* slice = leaderboardNineSlice(body, frame, caps, kPopupPanelSize)) {
        slice->setName("personal-ranking-body-bg");
        slice->setPosition(cocos2d::Vec2(420, 270));
        panel->addChild(slice, 1);
    }
    leaderboardCloseButton(close, "personal-ranking-close", cocos2d::Vec2(826, 526), panel, [this] {
        if (_closing)
            return;
        audio::AudioService::instance().playUiClick();
        dismiss(nullptr);
    });

    _list = leaderboardList("personal-ranking-scroll", kSectionListSize, cocos2d::Vec2(22, 18));
    panel->addChild(_list, 3);
    _emptyLabel = leaderboardEmptyLabel(localization::localVi[localization::vi::kPersonalRankingEmpty],
                                        "personal-ranking-empty", cocos2d::Vec2(420, 270));
    if (_emptyLabel)
        panel->addChild(_emptyLabel, 4);
    _panel = panel;
    rebuildSections();
    listenForBackKey(this, [this] {
        if (_closing)
            return false;
        onBackKey();
        return true;
    });
}

void PersonalRankingPopup::onBackKey()
{
    if (closeTopLeaderboardCard(this))
        return;
    dismiss(nullptr);
}

void PersonalRankingPopup::setViewData(const PersonalRankingViewData& view)
{
    _view = view;
    rebuildSections();
}

void PersonalRankingPopup::rebuildSections()
{
    if (!_list)
        return;
    // Scrolling is stopped first, as the rows and the inner size it works on are about to change.
    _list->stopAutoScroll();
    _list->removeAllChildren();

    float total = 0;
    for (const PersonalRankingSectionData& section : _view.sections) {
        total += section.headerTitle.empty() ? 0 : kBarStep;
        total += section.subHeaderTitle.empty() ? 0 : kBarStep;
        total += kRowStep *
            static_cast<float>(section.playerRows.size() + section.petRows.size() + section.equipmentRows.size());
    }
    // The total stays 0 only when no section has a title or a row; a lone title bar is enough to
    // hide the label.
    if (_emptyLabel)
        _emptyLabel->setVisible(total == 0);
    const float width = kSectionListSize.width;
    // At least the height of the view, so a short list starts at the top. One bar and three rows
    // need 42 + 288 = 330, but inner stays 504: the bar lands at y 466 and the first row at 368.
    const float inner = std::max(kSectionListSize.height, total);
    _list->setInnerContainerSize(cocos2d::Size(width, inner));

    float y = inner;
    auto place = [this, &y](cocos2d::Node* node, float height) {
        // The space is used up even when the node is null, which keeps the positions in step with
        // the total above.
        y -= height;
        if (node) {
            node->setPosition(cocos2d::Vec2(0, y));
            _list->addChild(node, 2);
        }
    };
    // Rows take the caller's loader as it is: their pictures live in the engine's cache.
    const LeaderboardTextureLoader& loader = _loader;
    for (size_t i = 0; i < _view.sections.size(); ++i) {
        const PersonalRankingSectionData& section = _view.sections[i];
        if (!section.headerTitle.empty()) {
            place(createLeaderboardSectionHeader(section.headerTitle, width, false, loader,
                                                 "personal-ranking-section-" + std::to_string(i)),
                  38);
            y -= 4;
        }
        if (!section.subHeaderTitle.empty()) {
            place(createLeaderboardSectionHeader(section.subHeaderTitle, width, true, loader,
                                                 "personal-ranking-subsection-" + std::to_string(i)),
                  38);
            y -= 4;
        }
        for (const LeaderboardPlayerRowData& row : section.playerRows) {
            place(createLeaderboardPlayerRow(row, width, loader, nullptr), kLeaderboardRowHeight);
            y -= 2;
        }
        for (const LeaderboardPetRowData& row : section.petRows) {
            // The card is opened on the dialog, not on the list, because onBackKey looks for it
            // there and a rebuild clears the list's children.
            place(createLeaderboardPetRow(row, width, loader,
                                          [this](const LeaderboardPetRowData& tapped) {
                                              openLeaderboardPetInfo(this, tapped);
                                          }),
                  kLeaderboardRowHeight);
            y -= 2;
        }
        for (const LeaderboardEquipmentRowData& row : section.equipmentRows) {
            place(createLeaderboardEquipmentRow(row, width, loader,
                                                [this](const LeaderboardEquipmentRowData& tapped) {
                                                    openLeaderboardEquipmentInfo(this, tapped);
                                                }),
                  kLeaderboardRowHeight);
            y -= 2;
        }
    }
    _list->jumpToTop();
}

void PersonalRankingPopup::dismiss(const std::function<void()>& onDismissed)
{
    // A repeated call returns here without running its callback; _closing is not reset in this
    // class.
    if (_closing)
        return;
    _closing = true;
    if (_list)
        _list->stopAutoScroll();
    if (_content)
        _content->stopAllActions();
    BaseDialog::dismiss(onDismissed);
}

} // namespace qarn::leaderboard
