/*
 * Builds the clan's main screen: header, member list, feature tiles, action row and footer.
 * setupUi creates the fixed parts and three containers, and renderData empties and refills those
 * containers from _data, so new data needs no new panel. A tile goes through openFeature, which
 * opens one overlay at a time as a named child of this dialog. Those names are the shared state
 * between opening, hasOpenOverlay and the back key, which decides by them whether the dialog
 * itself may close.
 */
#include "features/clan/ClanDialog.h"

#include <algorithm>

#include "2d/CCDrawNode.h"
#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "assets/AssetPaths.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventKeyboard.h"
#include "base/CCEventListenerKeyboard.h"
#include "base/ccUTF8.h"
#include "core/audio/AudioService.h"
#include "features/clan/ClanDrawing.h"
#include "features/clan/ClanListItem.h"
#include "features/clan/ClanTechnologyDialog.h"
#include "features/clan/LeaderboardDrawing.h"
#include "features/shop/ShopDialog.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "network/GameApiClient.h"
#include "renderer/CCTexture2D.h"
#include "ui/NodeFit.h"
#include "ui/RoundedRect.h"
#include "ui/UIButton.h"
#include "ui/UIScale9Sprite.h"
#include "ui/UIScrollView.h"

namespace qarn::clan {
namespace {

namespace vi = localization::vi;
using localization::localVi;

// The members' viewport is the 590 by 426 backing less 8 points on each side, which matches its
// position in setupUi.
const cocos2d::Size kMembersViewport(574, 410);
const cocos2d::Size kFeaturesViewport(414, 426);
const cocos2d::Color4B kClanBrown(113, 82, 42, 255);
const cocos2d::Color4B kClanCopper(151, 80, 33, 255);
// Counted in Unicode code points, not bytes, so a precomposed accented letter counts as one.
constexpr size_t kAnnouncementLimit = 60;
constexpr float kAnnouncementWidth = 505;

// The order is the tile index: it fixes the tile's name, its two pictures and the case taken in
// openFeature.
const char* const kFeatureKeys[] = {"tech", "shop", "beast", "dungeon", "war"};

} // namespace

// Ids outside the emblem range still give a picture: 0 becomes 601 and 999 becomes 610.
std::string clanEmblemPath(int32_t emblemIconId)
{
    return assets::iconAssetPath(std::clamp(emblemIconId, 601, 610));
}

ClanDialog::~ClanDialog() = default;

ClanDialog* ClanDialog::create(const ClanViewData& data)
{
    auto* dialog = new (std::nothrow) ClanDialog();
    return cocos2d::detail::finishCreate(dialog, dialog && dialog->initialize(data));
}

// Sample data for a full screen. The member table can grow freely, since the loop takes its
// length.
ClanViewData ClanDialog::previewData()
{
    struct Member {
        const char* nickname;
        int32_t level;
        int64_t contribution;
        int32_t role;
        const char* avatar;
    };
    const Member members[] = {
        {"TieuLong", 82, 1860, 2, "img10916"}, {"HoaMai", 85, 23440, 1, "img10916"},
        {"BachVan", 83, 8480, 1, "img10916"},  {"ThanhPhong", 78, 15980, 0, "img10915"},
        {"MinhKhoa", 80, 9200, 0, "img10915"}, {"LacDuong", 79, 3500, 0, "img10915"},
        {"ThienAn", 81, 7800, 0, "img10915"},  {"GiaHuy", 82, 6250, 0, "img10915"},
    };
    ClanViewData data;
    data.clanName = "Long Vân";
    data.announcement = localVi[vi::kClanSampleAnnouncement];
    for (size_t i = 0; i < std::size(members); ++i) {
        ClanMemberItemData m;
        m.memberId = static_cast<int64_t>(i) + 1;
        m.nickname = members[i].nickname;
        m.avatarPath = clanImagePath(members[i].avatar);
        m.memberLevel = members[i].level;
        m.contribution = members[i].contribution;
        m.role = members[i].role;
        // Rows 6 to 8 went offline 1, 2 and 3 hours ago.
        m.offlineHours = static_cast<int64_t>(i) - 4;
        // Offline hours run from -4 for the first row to 3 for the last, so zero and below count
        // as online: the first five rows.
        m.online = m.offlineHours <= 0;
        data.members.push_back(m);
    }
    return data;
}

// Sample data overlaid with what a row of the clan list knows. The announcement and the members
// beyond the first name remain samples.
ClanViewData ClanDialog::previewFor(const ClanListItemData& row)
{
    ClanViewData data = previewData();
    data.clanId = row.clanId;
    data.clanName = row.clanName;
    data.clanLevel = row.clanLevel;
    data.memberCount = row.memberCount;
    data.memberCapacity = row.memberCapacity;
    // Spreads the ten emblems over the ids in turn: clan 1 gets 601, clan 10 gets 610 and clan 11
    // gets 601 again. An id of 0 or less gets 601, which also keeps the remainder from being
    // negative.
    data.emblemIconId = row.clanId > 0 ? 601 + static_cast<int32_t>((row.clanId - 1) % 10) : 601;
    if (!data.members.empty())
        data.members.front().nickname = row.leaderName;
    return data;
}

// Turns a notice into a single line of at most 60 code points. Text that is not valid UTF-8 gives
// an empty string.
std::string ClanDialog::announcementText(const std::string& text)
{
    std::u32string points;
    if (!cocos2d::StringUtils::UTF8ToUTF32(text, points))
        return "";
    std::u32string cleaned;
    for (char32_t c : points) {
        // Checked before each code point, so collapsed spaces count once towards the limit and
        // dropped leading ones not at all.
        if (cleaned.size() >= kAnnouncementLimit)
            break;
        // Spaces, control characters and the two Unicode line separators become one space per run,
        // and none at the start: "  Hi\n\nthere " ends as "Hi there".
        if (c < 33 || c == 0x2028 || c == 0x2029) {
            if (!cleaned.empty() && cleaned.back() != U' ')
                cleaned.push_back(U' ');
            continue;
        }
        cleaned.push_back(c);
    }
    // At most one space can stand at the end, because runs were collapsed above. The cut at 60 can
    // leave one too, and the result is then 59 long.
    if (!cleaned.empty() && cleaned.back() == U' ')
        cleaned.pop_back();
    std::string out;
    return cocos2d::StringUtils::UTF32ToUTF8(cleaned, out) ? out : "";
}

// Fits the cleaned notice into two lines by measuring: the label wraps it, and code points are
// taken off the end until the line count is low enough.
void ClanDialog::setAnnouncement(cocos2d::Label* label, const std::string& text)
{
    if (!label)
        return;
    // The notice goes into the text table's format as a plain text, never as a format itself.
    auto shown = [](const std::string& body) {
        std::string format = localVi[vi::kClanAnnouncementFormat];
        const size_t at = format.find("%s");
        return at == std::string::npos ? format + body : format.replace(at, 2, body);
    };
    // A height of 0 leaves the label free to grow, so getStringNumLines counts the lines the text
    // really needs. The fixed height must come after the loop.
    label->setDimensions(kAnnouncementWidth, 0);
    label->setLineHeight(26);
    // Lets a long run without spaces wrap inside the width too.
    label->setLineBreakWithoutSpace(true);
    const std::string cleaned = announcementText(text);
    label->setString(shown(cleaned));
    std::u32string points;
    cocos2d::StringUtils::UTF8ToUTF32(cleaned, points);
    // Cutting by code point keeps the UTF-8 whole. The loop ends after at most 60 passes, as each
    // removes one, and a notice that fits at once gets no ellipsis.
    while (label->getStringNumLines() > 2 && !points.empty()) {
        points.pop_back();
        std::string body;
        cocos2d::StringUtils::UTF32ToUTF8(points, body);
        label->setString(shown(body + "\u2026"));
    }
    // Two lines of 26 need 52 points, so 56 holds them; clamping cuts what might still run over.
    label->setDimensions(kAnnouncementWidth, 56);
    label->setOverflow(cocos2d::Label::Overflow::CLAMP);
}

// Draws a filled shape over a slightly larger one, which leaves a dark rim. The inner radius is 18
// because the outer 20 loses the 2-point inset, so the rim stays even round the corners.
cocos2d::DrawNode* ClanDialog::checkInBacking(const cocos2d::Size& size)
{
    cocos2d::DrawNode* node = cocos2d::DrawNode::create();
    if (!node)
        return nullptr;
    node->setContentSize(size);
    ui::drawSolidRoundedRect(node, cocos2d::Rect(0, 0, size.width, size.height), 20,
                             cocos2d::Color4F(0.47f, 0.26f, 0.12f, 1));
    ui::drawSolidRoundedRect(node, cocos2d::Rect(2, 2, size.width - 4, size.height - 4), 18,
                             cocos2d::Color4F(0.68f, 0.48f, 0.31f, 1));
    return node;
}

// Success is judged by the two lists: setupUi returns before creating them when the pictures
// cannot be preloaded.
bool ClanDialog::initialize(const ClanViewData& data)
{
    if (!BaseDialog::init())
        return false;
    setName(kNodeName);
    _data = data;
    setupUi();
    return _members != nullptr && _features != nullptr;
}

// Returns a nine-slice of the named picture centred on `position`, or null without the texture.
// With a null parent the caller adds it, which is how setupUi chooses its own z order.
cocos2d::Node* ClanDialog::frame(const std::string& name, const cocos2d::Size& size, const cocos2d::Vec2& position,
                                 cocos2d::Node* parent)
{
    cocos2d::Texture2D* texture = loadTextureSafe(clanImagePath(name), "main", nullptr);
    if (!texture)
        return nullptr;
    const cocos2d::Size t = texture->getContentSize();
    // The border is 15 percent of the shorter side, at most 20: a 100 by 60 texture gives 9, a 400
    // by 200 one gives 20. Small textures thus keep a middle that can stretch.
    const float inset = std::min(20.f, 0.15f * std::min(t.width, t.height));
    auto* slice = clanNineSlice(texture, cocos2d::Rect(inset, inset, t.width - 2 * inset, t.height - 2 * inset), size);
    if (!slice)
        return nullptr;
    slice->setPosition(position);
    if (parent)
        parent->addChild(slice);
    return slice;
}

// The containers must exist before renderData runs at the end, and _features before
// buildFeatureTiles fills it. If preloading fails, nothing is built.
void ClanDialog::setupUi()
{
    std::vector<std::string> paths;
    for (const char* name :
         {"img004",   "img7014",  "img8445",  "img10906", "img10907", "img10908", "img10909",
          "img10910", "img10911", "img10912", "img10913", "img10914", "img10915", "img10916",
          "img10965", "img10966", "img10967", "img10968", "img10969", "img90014", "img90015",
          "img90016", "img90099", "img7328",  "img1356"})
        paths.push_back(clanImagePath(name));
    paths.push_back(clanEmblemPath(_data.emblemIconId));
    if (!preload(paths))
        return;
    _panel = buildPanel(
        "clan-panel", cocos2d::Size(kPanelWidth, kPanelHeight), 1, 30, cocos2d::Size(1114, 714), "img004",
        [](const cocos2d::Size& t) { return cocos2d::Rect(22, 28, t.width - 44, 190); }, "clan-background");
    _header = cocos2d::Node::create();
    _header->setName("clan-header");
    _panel->addChild(_header, 3);
    _footerValues = cocos2d::Node::create();
    _footerValues->setName("clan-footer-values");
    _panel->addChild(_footerValues, 3);

    if (cocos2d::DrawNode* backing = checkInBacking(cocos2d::Size(590, 426))) {
        backing->setName("clan-members-brown-backing");
        backing->setPosition(cocos2d::Vec2(26, 108));
        _panel->addChild(backing, 1);
    }
    // The centre (321, 321) is that of the backing, which starts at (26, 108) and measures 590 by
    // 426. At z 2 the rim lies over the backing and under the list.
    if (cocos2d::Node* rim = frame("img7014", cocos2d::Size(590, 426), cocos2d::Vec2(321, 321), nullptr)) {
        rim->setOpacity(90);
        _panel->addChild(rim, 2);
    }
    _members = leaderboard::leaderboardList("clan-members-list", kMembersViewport, cocos2d::Vec2(34, 116));
    _panel->addChild(_members, 3);
    _features = leaderboard::leaderboardList("clan-features-list", kFeaturesViewport, cocos2d::Vec2(640, 108));
    // Five tiles with a step of 130 need 650 points, more than the viewport's 426, so the list
    // scrolls. A sixth tile would need this height and the start position in buildFeatureTiles
    // changed together.
    _features->setInnerContainerSize(cocos2d::Size(414, 650));
    _panel->addChild(_features, 3);
    _scrollLists = {_members, _features};
    buildFeatureTiles();
    buildActionButtons(_panel);

    if (cocos2d::Sprite* bar = image(clanImagePath("img10906"))) {
        const float width = bar->getContentSize().width;
        if (width > 0)
            bar->setScaleX(1028 / width);
        bar->setPosition(cocos2d::Vec2(540, 104));
        _panel->addChild(bar, 2);
    }
    addCloseButton("clan-close", cocos2d::Vec2(1067, 670), 70, _panel, 10);
    auto* keys = cocos2d::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](cocos2d::EventKeyboard::KeyCode code, cocos2d::Event* event) {
        if (code == cocos2d::EventKeyboard::KeyCode::KEY_BACK)
            onBackKey(event);
    };
    // Tied to this node in the scene graph, so the listener goes away with the dialog.
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    renderData();
}

void ClanDialog::buildFeatureTiles()
{
    for (int i = 0; i < 5; ++i) {
        auto* tile = cocos2d::ui::Button::create();
        tile->setName(std::string("clan-feature-") + kFeatureKeys[i]);
        tile->ignoreContentAdaptWithSize(false);
        tile->setContentSize(cocos2d::Size(414, 122));
        tile->setAnchorPoint(cocos2d::Vec2::ZERO);
        // Places the tiles from the top down at y 528, 398, 268, 138 and 8; the first ends exactly
        // at the content's height of 650.
        tile->setPosition(cocos2d::Vec2(0, 528 - 130.f * static_cast<float>(i)));
        // Passes touches on to the list as well, so a drag that starts on a tile can scroll it.
        tile->setPropagateTouchEvents(true);
        tile->setSwallowTouches(true);
        // frame's computed border is replaced, as this picture needs uneven caps; the cast is
        // needed because frame returns a plain Node.
        if (auto* backing = dynamic_cast<cocos2d::ui::Scale9Sprite*>(
                frame("img10909", cocos2d::Size(414, 122), cocos2d::Vec2(207, 61), tile)))
            backing->setCapInsets(cocos2d::Rect(132, 14, 184, 79));
        // The names are built from the index: icons run from img10965 to img10969 and titles below
        // from img10910 to img10914. These must stay in the order of kFeatureKeys.
        if (cocos2d::Sprite* icon = image(clanImagePath("img1096" + std::to_string(5 + i)))) {
            ui::fitWidth(icon, 111);
            icon->setPosition(cocos2d::Vec2(73, 61));
            tile->addChild(icon, 2);
        }
        if (cocos2d::Sprite* title = image(clanImagePath("img1091" + std::to_string(i)))) {
            ui::fitInside(title, 241, 82);
            title->setPosition(cocos2d::Vec2(284, 61));
            tile->addChild(title, 2);
        }
        tile->addTouchEventListener([this, i, tile](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
            // ENDED also arrives when a drag is released over the tile, so clanTouchStayed is
            // asked too; otherwise scrolling could open a feature.
            if (type == cocos2d::ui::Widget::TouchEventType::ENDED && clanTouchStayed(tile))
                openFeature(i);
        });
        _features->addChild(tile);
    }
    _features->jumpToTop();
}

// Lays out four framed pictures. The anchor is the centre, so the table's positions are centres,
// while the children are placed from the node's lower left corner.
void ClanDialog::buildActionButtons(cocos2d::Node* panel)
{
    struct Action {
        const char* name;
        const char* icon;
        cocos2d::Size size;
        cocos2d::Vec2 position;
    };
    const Action actions[] = {
        {"clan-rename", "img90099", cocos2d::Size(140, 62), cocos2d::Vec2(538, 635)},
        {"clan-donate", "img90014", cocos2d::Size(166, 74), cocos2d::Vec2(109, 57)},
        {"clan-diary", "img90015", cocos2d::Size(166, 74), cocos2d::Vec2(802, 57)},
        {"clan-manage", "img90016", cocos2d::Size(166, 74), cocos2d::Vec2(984, 57)},
    };
    for (const Action& action : actions) {
        auto* node = cocos2d::Node::create();
        node->setName(action.name);
        node->setContentSize(action.size);
        node->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        node->setIgnoreAnchorPointForPosition(false);
        node->setPosition(action.position);
        const cocos2d::Vec2 centre(action.size.width / 2, action.size.height / 2);
        frame("img7328", action.size, centre, node);
        if (cocos2d::Sprite* icon = image(clanImagePath(action.icon))) {
            // Leaves room for the frame's border: 166 by 74 gives the icon at most 146 by 49.
            ui::fitInside(icon, action.size.width - 20, action.size.height - 25);
            icon->setPosition(centre);
            node->addChild(icon, 2);
        }
        panel->addChild(node, 4);
    }
}

// Rebuilds everything that depends on _data and leaves the panel, tiles and action row alone. It
// can run repeatedly, and does nothing before setupUi has made its containers.
void ClanDialog::renderData()
{
    if (!_header || !_footerValues || !_members)
        return;
    _header->removeAllChildren();
    _footerValues->removeAllChildren();
    // Stops scrolling left over from the old rows, which would otherwise go on moving the new
    // ones.
    _members->stopAutoScroll();
    _members->removeAllChildren();

    if (cocos2d::Sprite* emblem = image(clanEmblemPath(_data.emblemIconId))) {
        emblem->setName("clan-avatar");
        ui::fitWidth(emblem, 112);
        emblem->setPosition(cocos2d::Vec2(80, 605));
        _header->addChild(emblem, 2);
    }
    if (cocos2d::Sprite* change = image(clanImagePath("img10908"))) {
        change->setName("clan-avatar-change");
        ui::fitWidth(change, 100);
        change->setPosition(cocos2d::Vec2(80, 565));
        _header->addChild(change, 4);
    }
    if (cocos2d::Sprite* nameBackground = image(clanImagePath("img10907"))) {
        nameBackground->setName("clan-name-background");
        ui::stretch(nameBackground, 310, 36);
        nameBackground->setPosition(cocos2d::Vec2(303, 637));
        _header->addChild(nameBackground, 2);
    }
    if (cocos2d::Label* name = clanLabel(_header, _data.clanName, 29, cocos2d::Vec2(158, 637), 286, "clan-name",
                                         cocos2d::Color4B(255, 246, 212, 255)))
        name->enableOutline(kClanBrown, 2);
    if (cocos2d::Label* notice = clanLabel(_header, "", 23, cocos2d::Vec2(148, 599), 505, "clan-announcement",
                                           cocos2d::Color4B(178, 135, 84, 255))) {
        notice->setAnchorPoint(cocos2d::Vec2(0, 1));
        setAnnouncement(notice, _data.announcement);
    }
    clanLabel(_header, clanFormat(localVi[vi::kClanIdFormat], static_cast<long long>(_data.clanId)), 27,
              cocos2d::Vec2(744, 638), 300, "clan-id", kClanBrown);
    const std::string members = localization::formatText(
        localVi[vi::kClanMemberCountFormat], std::max(0, _data.memberCount), std::max(0, _data.memberCapacity));
    clanLabel(_header, members, 27, cocos2d::Vec2(744, 600), 300, "clan-member-count", kClanBrown);
    clanLabel(_header, clanFormat(localVi[vi::kClanLevelFormat], std::max(1, _data.clanLevel)), 27,
              cocos2d::Vec2(744, 562), 300, "clan-level", kClanBrown);

    // At least the viewport's height, so that a short list starts at the top and not at the
    // bottom. If rows were 100 high, eight would give 800 with the first at y 700 and the last at
    // 0; two would give 410, with rows at 310 and 210.
    const float height = std::max(kMembersViewport.height,
                                  kRosterRowHeight * static_cast<float>(_data.members.size()));
    _members->setInnerContainerSize(cocos2d::Size(kMembersViewport.width, height));
    const ClanSpriteLoader loader = [this](const std::string& path) { return image(path); };
    for (size_t i = 0; i < _data.members.size(); ++i) {
        // A row that cannot be built leaves a gap, as positions follow the index.
        if (cocos2d::Node* row = createClanMemberItem(_data.members[i], loader)) {
            row->setPosition(cocos2d::Vec2(0, height - kRosterRowHeight - kRosterRowHeight * static_cast<float>(i)));
            _members->addChild(row);
        }
    }
    // Comes after the content size and the rows are set, because the top depends on that size.
    _members->jumpToTop();

    struct FooterRow {
        const char* key;
        size_t title;
        int64_t value;
        float y;
    };
    const FooterRow rows[] = {
        {"clan-account-balance", vi::kClanFundCaption, _data.clanFund, 70},
        {"clan-personal-contribution", vi::kClanTodayContributionCaption, _data.todayContribution, 31},
    };
    for (const FooterRow& row : rows) {
        cocos2d::Label* title = clanLabel(_footerValues, localVi[row.title], 25, cocos2d::Vec2(210, row.y), 490,
                                          row.key, cocos2d::Color4B(165, 139, 81, 255));
        // The value starts 6 points after the caption's x of 210 plus its visible width, so the
        // scale counts: a caption 100 wide at scale 0.8 puts it at 296. Without a caption it
        // stands at 216.
        const float x = 216 + (title ? title->getContentSize().width * title->getScaleX() : 0);
        clanLabel(_footerValues, std::to_string(std::max<int64_t>(0, row.value)), 27, cocos2d::Vec2(x, row.y), 130,
                  std::string(row.key) + "-value", kClanCopper);
    }
}

// Looks for direct children by name, so an overlay added under another name or parent would not
// count.
bool ClanDialog::hasOpenOverlay() const
{
    return getChildByName(ClanBeastDialog::kNodeName) || getChildByName(ClanTechnologyDialog::kNodeName) ||
        getChildByName(kShopName);
}

// `index` is the tile's place in kFeatureKeys. The overlay check keeps a second feature from
// opening over the first, and the debounce is asked last.
void ClanDialog::openFeature(int index)
{
    if (_closing || hasOpenOverlay() || !checkClickDebounce(kClanClickDebounce))
        return;
    audio::AudioService::instance().playUiClick();
    switch (index) {
    case 0: {
        // Sample technologies, but with this clan's level and fund put in before the dialog is
        // created.
        ClanTechnologyViewData data = ClanTechnologyDialog::previewData();
        data.clanLevel = _data.clanLevel;
        data.clanFund = _data.clanFund;
        if (ClanTechnologyDialog* dialog = ClanTechnologyDialog::create(data))
            dialog->show(this, kOverlayZ);
        else
            toast(localVi[vi::kClanImagesMissing]);
        return;
    }
    case 1: openShop(); return;
    case 2: openBeastDialog(); return;
    default: toast(localVi[vi::kFeatureInProgress]); return;
    }
}

void ClanDialog::openShop()
{
    const network::CharacterProfile profile = network::GameApiClient::instance().session().profile;
    shop::ShopDialog* shop = shop::ShopDialog::create(profile, shop::ShopType::Guild, nullptr);
    if (!shop) {
        toast(localVi[vi::kClanImagesMissing]);
        return;
    }
    // The name makes hasOpenOverlay and the back key see the shop, and the closing callback finds
    // it by the same name.
    shop->setName(kShopName);
    addChild(shop, kOverlayZ);
    shop->present([this] {
        // The shop calls this from its own closing action: it goes at the end of the frame.
        if (cocos2d::Node* open = getChildByName(kShopName)) {
            // Balanced by the autorelease: removal gives up the parent's reference, and this one
            // keeps the shop alive until the pool is drained.
            open->retain();
            open->removeFromParent();
            open->autorelease();
        }
    });
}

void ClanDialog::openBeastDialog()
{
    // Repeats part of openFeature's check, which covers calls that do not come from a tile.
    if (_closing || hasOpenOverlay())
        return;
    if (ClanBeastDialog* dialog = ClanBeastDialog::create(ClanBeastDialog::previewData()))
        dialog->show(this, kOverlayZ);
    else
        toast(localVi[vi::kClanImagesMissing]);
}

// Handles the topmost thing first: the shop is dismissed from here, other overlays are left to
// themselves, and with none open this dialog closes.
void ClanDialog::onBackKey(cocos2d::Event* event)
{
    if (auto* shop = dynamic_cast<shop::ShopDialog*>(getChildByName(kShopName))) {
        event->stopPropagation();
        shop->dismiss();
        return;
    }
    // The event is passed on unstopped, so an overlay's own listener can still act on it.
    // Dismissing here would take the overlay's parent away as well.
    if (hasOpenOverlay())
        return;
    event->stopPropagation();
    dismiss(nullptr);
}

} // namespace qarn::clan
