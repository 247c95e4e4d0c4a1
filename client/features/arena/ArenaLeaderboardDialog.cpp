/*
 * Shows the first ten arena ranks in a scrolling list, with the player's own row fixed above it,
 * and opens a character card when a row is tapped. initialize() fills _rows before setupUi() turns
 * them into nodes, and row() draws both kinds of row. A tap goes to showCharacter(), which asks
 * the server for the character and shows the card from the reply. _inspecting and _closing keep
 * taps and late replies from acting at the wrong time.
 */
#include "features/arena/ArenaLeaderboardDialog.h"

#include <algorithm>

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventKeyboard.h"
#include "base/CCEventListenerKeyboard.h"
#include "core/SafeRef.h"
#include "core/audio/AudioService.h"
#include "features/arena/ArenaCharacterDialog.h"
#include "features/arena/ArenaDialogDrawing.h"
#include "features/arena/ArenaItemTemplates.h"
#include "features/arena/ArenaRulesText.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "network/GameApiClient.h"
#include "ui/AvatarView.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/KernalNumber.h"
#include "ui/UILayout.h"
#include "ui/UIScale9Sprite.h"
#include "ui/UIScrollView.h"
#include "ui/ViewportLayout.h"
#include "ui/WaitingOverlays.h"

namespace qarn::arena {

ArenaLeaderboardDialog::~ArenaLeaderboardDialog() = default;

namespace {
const cocos2d::Size kArenaLeaderboardPanelSize(740, 560);
const cocos2d::Size kRowSize(696, 96);
// Ten rows at a step of 100; a row is 96 high, which leaves a gap of 4. A different number of rows
// needs a different height here.
constexpr float kListInner = 1000.f;
const cocos2d::Color4B kLabelBrown(114, 74, 46, 255);
const cocos2d::Color4B kOwnColour(151, 112, 55, 255);
// The waiting overlay is shown and cleared by this name, so both calls must use the same one.
constexpr const char* kWaitingName = "character-inspection-waiting";
constexpr const char* kArenaLeaderboardCharacterDialogName = "arena-character-dialog";

// Shrinks text wider than `maxWidth` and never enlarges it: 564 wide with a limit of 282 gets
// scale 0.5. The anchor keeps the left edge at `position`.
cocos2d::Label* label(cocos2d::Node* parent, const std::string& text, const std::string& name, float fontSize,
                      const cocos2d::Vec2& position, float maxWidth, const cocos2d::Color4B& colour)
{
    cocos2d::Label* l = ui::createGameLabel(text, fontSize);
    if (!l)
        return nullptr;
    l->setName(name);
    l->setTextColor(colour);
    l->setAnchorPoint(cocos2d::Vec2(0.f, 0.5f));
    l->setPosition(position);
    if (l->getContentSize().width > maxWidth)
        l->setScale(maxWidth / l->getContentSize().width);
    parent->addChild(l, 3);
    return l;
}
} // namespace

ArenaLeaderboardDialog* ArenaLeaderboardDialog::create(const ArenaPlayerViewData& ownPlayer,
                                                       const std::vector<ArenaPlayerViewData>& players)
{
    auto* dialog = new (std::nothrow) ArenaLeaderboardDialog();
    return cocos2d::detail::finishCreate(dialog, dialog && dialog->initialize(ownPlayer, players));
}

bool ArenaLeaderboardDialog::initialize(const ArenaPlayerViewData& ownPlayer,
                                        const std::vector<ArenaPlayerViewData>& players)
{
    if (!BaseDialog::init())
        return false;
    setName(kNodeName);
    _ownPlayer = ownPlayer;
    // Makes exactly one row per rank, whatever the order of `players`. The first match wins on a
    // duplicate rank, ranks beyond 10 are dropped, and a gap gets a placeholder: input ranks 3, 1,
    // 1 give real rows 1 and 3 and placeholders for 2 and 4 to 10.
    for (int32_t rank = 1; rank <= 10; ++rank) {
        auto found = std::find_if(players.begin(), players.end(),
                                  [rank](const ArenaPlayerViewData& p) { return p.rank == rank; });
        if (found != players.end())
            _rows.push_back(*found);
        else
            _rows.emplace_back(rank, localization::localVi[localization::vi::kArenaNoOpponents], 1, 0,
                               "/assets/imgs/img10915.bin");
    }
    setupUi();
    // setupUi() returns nothing; it sets _list near its end, after its early exits, so a null list
    // is how a failed build is noticed.
    return _list != nullptr;
}

void ArenaLeaderboardDialog::setupUi()
{
    // Checked before any node is made, so a missing picture ends the build early. The divider and
    // the medals are not in this list and do not stop the dialog.
    for (const char* name : {"img8441", "img1356", "img8445", "img9414", "img10915", "img10916"}) {
        if (!loadTextureSafe(arenaImagePath(name), "main", nullptr))
            return;
    }
    const ui::ViewportLayout viewport = ui::currentViewport();
    // 772 and 592 are the panel's 740 x 560 plus 32. A safe area of 800 x 480 gives 768/772 = 0.99
    // and 448/592 = 0.76, so 0.76 is used; a large screen stops at 1.07.
    const float scale = std::min({1.07f, (viewport.safe.size.width - 32.f) / 772.f,
                                  (viewport.safe.size.height - 32.f) / 592.f});
    cocos2d::Node* panel = arenaPanel("arena-leaderboard-panel", kArenaLeaderboardPanelSize, scale, 0, _content);
    if (auto* slice =
            arenaNineSlice(loadTextureSafe(arenaImagePath("img8441"), "main", nullptr), 24, 62, 24, 24, kArenaLeaderboardPanelSize)) {
        slice->setPosition(cocos2d::Vec2(370, 280));
        panel->addChild(slice);
    }
    if (cocos2d::Label* heading =
            ui::createGameLabel(localization::localVi[localization::vi::kArenaLeaderboardTitle], 29)) {
        heading->setName("arena-leaderboard-heading");
        heading->setTextColor(cocos2d::Color4B(246, 225, 175, 255));
        heading->setPosition(cocos2d::Vec2(370, 523));
        if (heading->getContentSize().width > 560)
            heading->setScale(560 / heading->getContentSize().width);
        panel->addChild(heading, 3);
    }
    cocos2d::Node* own = row(_ownPlayer, true);
    if (!own)
        return;
    // x 22 centres the 696-wide row in the 740-wide panel. The list below ends at y 20 + 360 =
    // 380, which leaves room for the divider at 390.
    own->setPosition(cocos2d::Vec2(22, 395));
    panel->addChild(own, 3);
    if (cocos2d::Sprite* divider = arenaSprite(loadTextureSafe(arenaImagePath("img7706"), "main", nullptr), 690,
                                               cocos2d::Vec2(370, 390), panel, 2))
        divider->setName("arena-leaderboard-divider");
    addCloseButton("arena-leaderboard-close", cocos2d::Vec2(724, 545), panel);

    auto* list = cocos2d::ui::ScrollView::create();
    list->setName("arena-leaderboard-list");
    list->setContentSize(cocos2d::Size(696, 360));
    list->setPosition(cocos2d::Vec2(22, 20));
    list->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
    list->setClippingEnabled(true);
    list->setBounceEnabled(false);
    list->setScrollBarEnabled(false);
    list->setInnerContainerSize(cocos2d::Size(696, kListInner));
    panel->addChild(list, 3);
    for (size_t i = 0; i < _rows.size(); ++i) {
        if (cocos2d::Node* node = row(_rows[i], false)) {
            // y grows upwards, so the first row gets 1000 - 100 = 900 and the tenth gets 0.
            node->setPosition(cocos2d::Vec2(0, kListInner - 100.f * static_cast<float>(i + 1)));
            list->addChild(node);
        }
    }
    list->jumpToTop();
    _list = list;

    closeOnBackKey();
}

// Null when the background does not load: setupUi() gives up if that is the own row and skips a
// list row.
cocos2d::Node* ArenaLeaderboardDialog::row(const ArenaPlayerViewData& player, bool own)
{
    cocos2d::Texture2D* background = loadTextureSafe(arenaImagePath("img8445"), "main", nullptr);
    if (!background)
        return nullptr;
    auto* node = cocos2d::ui::Layout::create();
    node->setName(own ? "arena-leaderboard-own" : "arena-leaderboard-rank-" + std::to_string(player.rank));
    node->setContentSize(kRowSize);
    if (auto* slice = arenaNineSlice(background, 18, 18, 18, 18, kRowSize)) {
        slice->setPosition(cocos2d::Vec2(348, 48));
        node->addChild(slice);
    }
    // The own row shows digits even for ranks 1 to 3. For the others the range test also bounds
    // the kMedals index.
    if (own || player.rank < 1 || player.rank > 3) {
        createArenaRankNumber(player.rank, 33, cocos2d::Vec2(65, 48), node);
    } else {
        static const char* const kMedals[3] = {"img7824", "img7825", "img7826"};
        if (cocos2d::Sprite* medal = arenaSprite(loadTextureSafe(arenaImagePath(kMedals[player.rank - 1]), "main",
                                                                 nullptr),
                                                 75, cocos2d::Vec2(65, 48), node, 2))
            medal->setName("arena-leaderboard-medal");
    }
    if (ui::AvatarView* avatar = ui::AvatarView::create(player.avatar, 80, nullptr)) {
        avatar->setName("arena-leaderboard-avatar");
        avatar->fitToFrame(cocos2d::Rect(132, 12.5f, 80, 80));
        node->addChild(avatar, 2);
    }
    const std::string nameText = localization::formatText("%s(Lv.%d)", player.name, std::max(1, player.level));
    label(node, nameText, "arena-leaderboard-name", 23, cocos2d::Vec2(228, 64), 282,
          own ? kOwnColour : cocos2d::Color4B::BLACK);
    label(node, arenaTitleForRank(player.rank), "arena-leaderboard-title", 22, cocos2d::Vec2(228, 32), 282,
          kOwnColour);
    if (cocos2d::Sprite* caption = arenaSprite(loadTextureSafe(arenaImagePath("img9414"), "main", nullptr), 88,
                                               cocos2d::Vec2(598, 70), node, 2))
        caption->setName("arena-leaderboard-power-caption");
    if (ui::KernalNumber* power = ui::KernalNumber::create(
            "/assets/kernal/digit9.bin", std::to_string(std::max<int64_t>(0, player.power)), 29)) {
        power->setName("arena-leaderboard-power");
        power->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        if (power->getContentSize().width > 178)
            power->setScale(178 / power->getContentSize().width);
        power->setPosition(cocos2d::Vec2(598, 34));
        node->addChild(power, 3);
    }
    node->setTouchEnabled(true);
    // `player` is copied, so the tap does not depend on _rows. The row holding this listener sits
    // in the dialog's own tree, hence the plain `this`.
    node->addClickEventListener([this, player](cocos2d::Ref*) { showCharacter(player); });
    return node;
}

void ArenaLeaderboardDialog::showCharacter(const ArenaPlayerViewData& player)
{
    // Ignores a tap while closing, while a request is running or while a card is open. Ids from
    // -20 to -1 and above 0 pass; 0 and -21 do not. The click sound comes after this, so an
    // ignored tap is silent.
    if (_closing || _inspecting || getChildByName(kArenaLeaderboardCharacterDialogName) || player.characterId == 0 ||
        player.characterId < -20)
        return;
    audio::AudioService::instance().playUiClick();
    _inspecting = true;
    ui::showCharacterInspectionWaiting(this, kWaitingName);
    // The reply can arrive after the dialog has been closed, so the callback holds it through a
    // SafeRef rather than a plain `this`.
    memory::SafeRef<ArenaLeaderboardDialog> self(this);
    network::GameApiClient::instance().inspectCharacter(
        player.characterId,
        [self](bool ok, const network::CharacterInspection& inspection, const network::ApiError& error) {
            ArenaLeaderboardDialog* dialog = self.get();
            // Reset before the exits below, so that a failed request leaves the rows open to
            // another tap.
            dialog->_inspecting = false;
            ui::clearCharacterInspectionWaiting(dialog, kWaitingName);
            // A dialog that is closing or off the stage shows neither the error nor the card.
            if (dialog->_closing || !dialog->isRunning())
                return;
            if (!ok) {
                ui::GameNotification::show(dialog, error.displayMessage());
                return;
            }
            if (auto* card = ArenaCharacterDialog::create(ArenaCharacterDialog::fromInspection(inspection)))
                card->show(dialog, 100);
        },
        true);
}

} // namespace qarn::arena
