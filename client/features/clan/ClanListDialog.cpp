/*
 * Shows a scrolling table of clans and leads from a picked row to that clan's own screen. Creation
 * stores the items and builds the panel, heading strip, list, close button and footer; the rows
 * are then laid out by the same routine that later replaces them. A tap on a row builds the clan
 * screen first and only then dismisses this one, handing over in the dismissal callback. Row and
 * footer taps are ignored while the dialog is closing or within the click debounce.
 */
#include "features/clan/ClanListDialog.h"

#include <algorithm>

#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "core/SafeRef.h"
#include "core/audio/AudioService.h"
#include "features/clan/ClanDialog.h"
#include "features/clan/ClanDrawing.h"
#include "features/clan/LeaderboardDrawing.h"
#include "localization/LocalizedText.h"
#include "renderer/CCTexture2D.h"
#include "ui/GameLabel.h"
#include "ui/NodeFit.h"
#include "ui/UIButton.h"
#include "ui/UIScale9Sprite.h"
#include "ui/UIScrollView.h"

namespace qarn::clan {
namespace {

namespace vi = localization::vi;
using localization::localVi;

// Visible part of the list, used both to create it and as the least height of its content, so the
// two must stay equal.
const cocos2d::Size kClanListViewport(888, 428);

} // namespace

ClanListDialog::~ClanListDialog() = default;

ClanListDialog* ClanListDialog::create(const std::vector<ClanListItemData>& items)
{
    auto* dialog = new (std::nothrow) ClanListDialog();
    return cocos2d::detail::finishCreate(dialog, dialog && dialog->initialize(items));
}

// Ids and ranks both run from 1 to 8, and each name array must hold at least eight entries because
// k - 1 indexes it. Clans 1 (26/26) and 5 (25/25) are full, the others stand at 25/27.
std::vector<ClanListItemData> ClanListDialog::previewItems()
{
    const char* const names[] = {"Long Vân",  "Thiên Ưng", "Hỏa Phượng", "Bạch Hổ",
                                 "Thanh Long", "Huyền Vũ",  "Kỳ Lân",     "Phong Vũ"};
    const char* const leaders[] = {"TieuLong", "HaiDang", "PhuongVy", "QuocBao",
                                   "NgocAnh",  "DucTri",  "KimNgan",  "VanKhoa"};
    std::vector<ClanListItemData> items;
    for (int k = 1; k <= 8; ++k) {
        ClanListItemData item;
        item.clanId = k;
        item.rank = k;
        item.clanName = names[k - 1];
        item.leaderName = leaders[k - 1];
        item.clanLevel = 10;
        item.memberCount = k == 1 ? 26 : 25;
        item.memberCapacity = k == 1 ? 26 : (k == 5 ? 25 : 27);
        item.canApply = true;
        items.push_back(item);
    }
    return items;
}

bool ClanListDialog::initialize(const std::vector<ClanListItemData>& items)
{
    if (!BaseDialog::init())
        return false;
    setName(kNodeName);
    // Must be stored before the build, which fills the rows from this member.
    _items = items;
    setupUi();
    // The build returns nothing, so the list pointer tells the outcome: it is still null when
    // preloading failed and the build stopped early.
    return _list != nullptr;
}

void ClanListDialog::setupUi()
{
    std::vector<std::string> paths;
    for (const char* name : {"img6301", "img10901", "img10902", "img10918", "img10919", "img10920", "img8445",
                             "img90017", "img90018", "img9975", "img7705", "img7328", "img1356"})
        paths.push_back(clanImagePath(name));
    if (!preload(paths))
        return;
    cocos2d::Node* panel = buildPanel("clan-list-panel", cocos2d::Size(kPanelWidth, kPanelHeight), 1.05f, 36,
                                      cocos2d::Size(972, 652), "img6301", clanOverlayCaps, "clan-list-background");
    if (cocos2d::Sprite* bar = image(clanImagePath("img10901"))) {
        // A missing bar image is skipped rather than failing the dialog, and the width test avoids
        // dividing by zero. Centred at 470, the 888-wide bar spans x 26 to 914, exactly the list's
        // width.
        if (bar->getContentSize().width > 0)
            bar->setScaleX(888 / bar->getContentSize().width);
        bar->setPosition(cocos2d::Vec2(470, 572));
        panel->addChild(bar, 1);
    }
    const float columns[] = {ClanListColumns::rank(), ClanListColumns::name(), ClanListColumns::leader(),
                             ClanListColumns::level(), ClanListColumns::members()};
    const size_t headings[] = {vi::kClanRankHeading, vi::kClanNameHeading, vi::kClanLeader, vi::kClanLevelHeading,
                               vi::kClanMember};
    // The two arrays run in parallel: a column added to one needs its entry at the same index in
    // the other.
    for (size_t i = 0; i < std::size(columns); ++i) {
        cocos2d::Label* heading = ui::createGameLabel(localVi[headings[i]], 27);
        if (!heading)
            continue;
        heading->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        // Column offsets are relative to a row, and rows start at x 0 inside a list placed at x
        // 26, so the same 26 is added to keep headings over their cells.
        heading->setPosition(cocos2d::Vec2(26 + columns[i], 572));
        heading->setTextColor(cocos2d::Color4B(255, 245, 192, 255));
        heading->enableOutline(cocos2d::Color4B(113, 85, 47, 255), 1);
        heading->setName("clan-list-heading-" + std::to_string(i));
        panel->addChild(heading, 2);
    }
    // Offsets are row-relative like the columns, so the first separator lands at 184 in the panel.
    for (float x : {158.f, 350.f, 552.f, 640.f}) {
        if (cocos2d::Sprite* separator = image(clanImagePath("img10902"))) {
            if (separator->getContentSize().height > 0)
                separator->setScaleY(28 / separator->getContentSize().height);
            separator->setPosition(cocos2d::Vec2(26 + x, 572));
            separator->setName("clan-list-heading-separator");
            panel->addChild(separator, 2);
        }
    }
    _list = leaderboard::leaderboardList("clan-list-scroll", kClanListViewport, cocos2d::Vec2(26, 103));
    panel->addChild(_list, 3);
    _scrollLists.push_back(_list);
    // Has to follow the creation of the list, since without one the call returns at once and no
    // row appears.
    setItems(_items);
    addCloseButton("clan-list-close", cocos2d::Vec2(928, 608), 68, panel, 8);
    buildFooterButtons(panel);
    leaderboard::listenForBackKey(this, [this] {
        dismiss(nullptr);
        return true;
    });
}

void ClanListDialog::buildFooterButtons(cocos2d::Node* panel)
{
    const char* names[] = {"clan-list-search", "clan-list-create"};
    const char* captions[] = {"img90017", "img90018"};
    for (int i = 0; i < 2; ++i) {
        auto* button = cocos2d::ui::Button::create();
        button->setName(names[i]);
        // While a widget adapts to its content it takes its renderer's size and disregards a given
        // one. Turning that off first lets 144 × 64 hold, and the face and caption at (72, 32)
        // rely on it for their centring.
        button->ignoreContentAdaptWithSize(false);
        button->setContentSize(cocos2d::Size(144, 64));
        button->setPosition(cocos2d::Vec2(i == 0 ? 682 : 840, 54));
        if (cocos2d::Sprite* face = image(clanImagePath("img7328"))) {
            ui::stretch(face, 144, 64);
            face->setPosition(cocos2d::Vec2(72, 32));
            button->addChild(face);
        }
        if (cocos2d::Sprite* caption = image(clanImagePath(captions[i]))) {
            ui::fitInside(caption, 124, 34);
            caption->setPosition(cocos2d::Vec2(72, 32));
            button->addChild(caption, 2);
        }
        button->addClickEventListener([this](cocos2d::Ref*) {
            // The closing flag is tested first, so a tap during dismissal never reaches the
            // debounce check.
            if (_closing || !checkClickDebounce(kClanClickDebounce))
                return;
            audio::AudioService::instance().playUiClick();
            toast(localVi[vi::kFeatureInProgress]);
        });
        panel->addChild(button, 4);
    }
}

// Replaces all rows and scrolls back to the top. While closing or without a list it does nothing,
// and the given items are not stored.
void ClanListDialog::setItems(const std::vector<ClanListItemData>& items)
{
    if (_closing || !_list)
        return;
    // The build passes this very member in; assigning a vector to itself leaves its contents
    // intact.
    _items = items;
    // Ends any scrolling still under way, which would otherwise go on moving the new content.
    _list->stopAutoScroll();
    _list->removeAllChildren();
    // Never less than the viewport, so a short list hangs from the top edge instead of the bottom;
    // an empty one gets 428.
    const float height = std::max(kClanListViewport.height, kRowHeight * static_cast<float>(_items.size()));
    _list->setInnerContainerSize(cocos2d::Size(kClanListViewport.width, height));
    const ClanSpriteLoader loader = [this](const std::string& path) { return image(path); };
    for (size_t i = 0; i < _items.size(); ++i) {
        cocos2d::Node* row =
            createClanListItem(_items[i], loader, [this](const ClanListItemData& picked) { openClan(picked); });
        // A row that could not be made leaves a gap, because positions come from the index and the
        // later rows do not move up.
        if (!row)
            continue;
        // The y axis points up, so the first row sits one row height below the top of the content.
        // When the rows fill more than the viewport, the last one lands at y 0.
        row->setPosition(cocos2d::Vec2(0, height - kRowHeight - kRowHeight * static_cast<float>(i)));
        _list->addChild(row);
    }
    _list->jumpToTop();
}

void ClanListDialog::openClan(const ClanListItemData& row)
{
    if (_closing || !checkClickDebounce(kClanClickDebounce))
        return;
    audio::AudioService::instance().playUiClick();
    // Built while the list is still on screen: if it fails, the player stays here and sees a
    // message instead of losing both dialogs.
    ClanDialog* clan = ClanDialog::create(ClanDialog::previewFor(row));
    if (!clan) {
        toast(localVi[vi::kClanImagesMissing]);
        return;
    }
    // Read before the dismissal starts, as this dialog may no longer have a parent when the
    // callback runs.
    cocos2d::Node* parent = getParent();
    if (!parent)
        return; // the autoreleased dialog goes unshown
    memory::SafeRef<cocos2d::Node> host(parent);
    memory::SafeRef<ClanDialog> next(clan);
    // The callback holds both references by value and does not touch this dialog, so the clan
    // screen and its host last until it is shown.
    dismiss([host, next] { next->show(host.get(), kClanDialogZ); });
}

} // namespace qarn::clan
